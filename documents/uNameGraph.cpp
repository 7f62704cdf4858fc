/*
 * Builds the Series Name dialog: a sunken panel holding the name editor, then the OK, Cancel and
 * Help buttons with their signals and tab order, and finally the language texts. Each time the
 * dialog is shown, the focus goes to the name editor. Help opens the topic stored on the Help
 * button.
 */
#include "documents/uNameGraph.h"

#include "app/dialogkit.h"
#include "app/except.h"
#include "app/loadres.h"
#include "platform/system.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {

// "fmSeriesName" and "Buttons" together: the caption and the four shared button captions.
constexpr int LanguageEntries = 5;
// One topic number serves both the dialog and its Help button.
constexpr int HelpContext = 59;

}  // namespace

TfmGraphName::TfmGraphName(QWidget* owner) : QDialog(owner)
{
    SetupFixedDialog(this, "fmGraphName", "Series Name", QSize(285, 72), HelpContext);

    Panel = new QFrame(this);
    Panel->setObjectName("Panel");
    Panel->setFrameShape(QFrame::StyledPanel);
    Panel->setFrameShadow(QFrame::Sunken);
    Panel->setGeometry(6, 6, 273, 32);

    edName = new QLineEdit(Panel);
    edName->setObjectName("edName");
    edName->setGeometry(5, 5, 263, 22);

    NewOkCancelHelp(this, btnOk, btnCancel, btnHelp, 43, {48, 128, 208});
    // btnHelpClick reads the topic back from this property.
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

    // The texts are loaded last because LoadDialogTexts is handed the buttons, so they must
    // already exist.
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
    // Runs after the base class's showEvent, so the editor takes the focus on every showing.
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
