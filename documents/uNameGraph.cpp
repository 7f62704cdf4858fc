#include "documents/uNameGraph.h"

#include "platform/system.h"
#include "shell/except.h"
#include "shell/loadres.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {

// "fmSeriesName" and "Buttons" together: the caption and the four shared button captions.
constexpr int LanguageEntries = 5;
constexpr int HelpContext = 59;

}  // namespace

TfmGraphName::TfmGraphName(QWidget* owner) : QDialog(owner)
{
    setObjectName("fmGraphName");
    setWindowTitle("Series Name");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(285, 72);
    setProperty("HelpContext", HelpContext);

    Panel = new QFrame(this);
    Panel->setObjectName("Panel");
    Panel->setFrameShape(QFrame::StyledPanel);
    Panel->setFrameShadow(QFrame::Sunken);
    Panel->setGeometry(6, 6, 273, 32);

    edName = new QLineEdit(Panel);
    edName->setObjectName("edName");
    edName->setGeometry(5, 5, 263, 22);

    auto button = [this](QPushButton*& field, const char* name, int tag, const char* caption, int left) {
        field = new QPushButton(QString::fromUtf8(caption), this);
        field->setObjectName(name);
        SetTag(field, tag);
        field->setGeometry(left, 43, 75, 25);
    };
    button(btnOk, "btnOk", 100, "Ok", 48);
    button(btnCancel, "btnCancel", 101, "Cancel", 128);
    button(btnHelp, "btnHelp", 102, "Help", 208);
    btnHelp->setProperty("HelpContext", HelpContext);
    btnOk->setDefault(true);
    // Only OK answers Enter, wherever the focus is; Esc is the dialog's own Cancel.
    btnCancel->setAutoDefault(false);
    btnHelp->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfmGraphName::btnHelpClick);
    setTabOrder(edName, btnOk);
    setTabOrder(btnOk, btnCancel);
    setTabOrder(btnCancel, btnHelp);

    LoadMesResources();
}

void TfmGraphName::LoadMesResources()
{
    Guarded({.Label = "(#UnknownError at fmSeriesName::LoadMesResources)"}, [this] {
        LoadDialogTexts(this, "fmSeriesName", "Buttons", LanguageEntries, nullptr, {btnOk, btnCancel, btnHelp});
    });
}

void TfmGraphName::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfmGraphName::FormShow()
{
    edName->setFocus();
}

void TfmGraphName::btnHelpClick()
{
    ShowHelp(btnHelp->property("HelpContext").toInt());
}
