/*
 * Lists the owner's formula list, whole lines, and deletes the ones the user selects after one
 * Yes/No/Cancel question. Each show refills the list from the owner. On Yes, every selected line
 * leaves the owner's formula list, and its name leaves the owner's combo box. The file is then
 * saved once and the dialog closes.
 */
#include "data/uDelExpr.h"

#include "app/dialogkit.h"
#include "app/except.h"
#include "app/loadres.h"
#include "data/uFormula.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/sysutils.h"

#include <QListWidget>
#include <QPushButton>

namespace {

// "fmDelFormulas" and "Buttons" together: the caption and the four shared button captions.
constexpr int LanguageEntries = 5;
constexpr int HelpContext = 74;

}  // namespace

TfmDelFormulas::TfmDelFormulas(TfmFunction* owner)
    : QDialog(owner), Owner(owner), Messages(std::make_unique<TStringList>())
{
    SetupFixedDialog(this, "fmDelFormulas", "Delete Functions", QSize(285, 230), HelpContext);

    lbxFormulas = new QListWidget(this);
    lbxFormulas->setObjectName("lbxFormulas");
    lbxFormulas->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbxFormulas->setGeometry(6, 6, 273, 184);

    NewOkCancelHelp(this, btnOk, btnCancel, btnHelp, 198, {48, 128, 208});
    // Enter means OK wherever the focus is: no button takes it over by having the focus.
    for (QPushButton* button : {btnOk, btnCancel, btnHelp})
        button->setAutoDefault(false);
    btnOk->setDefault(true);
    btnHelp->setProperty("HelpContext", HelpContext);
    connect(btnOk, &QPushButton::clicked, this, &TfmDelFormulas::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfmDelFormulas::btnHelpClick);

    LoadMesResources();
}

TfmDelFormulas::~TfmDelFormulas() = default;

void TfmDelFormulas::LoadMesResources()
{
    Guarded({.Label = "(#UnknownError at fmDelFormulas::LoadMesResources)"}, [this] {
        LoadDialogTexts(this, "fmDelFormulas", "Buttons", LanguageEntries, Messages.get(), {btnOk, btnCancel, btnHelp});
    });
}

void TfmDelFormulas::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfmDelFormulas::FormShow()
{
    // The whole lines, in the list's own (sorted) order.
    lbxFormulas->clear();
    lbxFormulas->addItems(Owner->FormulaList.Lines());
}

void TfmDelFormulas::btnOkClick()
{
    Guarded({.Label = "(#Unknown Error at fmDelFormulas::btnOkClick)", .Messages = Messages.get()}, [this] {
        const QList<QListWidgetItem*> selected = lbxFormulas->selectedItems();
        if (selected.isEmpty())
            return;
        // A single selection names the formula (the text before its first "="); several give only
        // their count.
        const QString question =
            selected.size() == 1
                ? Format(Messages->Values("WarDelFormula"), {TFormulaList::NameOf(selected.front()->text())})
                : Format(Messages->Values("WarDelFormulas"), {static_cast<unsigned>(selected.size())});
        // Yes goes on to delete. No closes the dialog with nothing deleted. Cancel, or any other
        // answer, leaves the dialog open with its selection.
        switch (MessageDlg(question, mtWarning, {mbYes, mbNo, mbCancel}, 0)) {
        case mrYes:
            break;
        case mrNo:
            reject();
            return;
        default:
            return;
        }
        TfmFunction& owner = *Owner;
        for (QListWidgetItem* item : selected) {
            const QString line = item->text();
            // IndexOfLine matches the whole line exactly; a line not found gives -1, which Delete
            // ignores.
            owner.FormulaList.Delete(owner.FormulaList.IndexOfLine(line));
            owner.RemoveListName(TFormulaList::NameOf(line));
            // The pointers were gathered before the loop, and each item is deleted once, which
            // also takes it out of lbxFormulas.
            delete item;
        }
        // Saved once after all the removals rather than per line.
        owner.SaveExprFile();
        accept();
    });
}

void TfmDelFormulas::btnHelpClick()
{
    ShowHelp(HelpContext);
}
