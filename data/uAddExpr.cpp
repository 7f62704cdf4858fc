/*
 * A dialog that asks for a name for the owner's current formula, the text of its edFormula field,
 * and stores the pair as "name=formula" in the owner's FormulaList, then saves the expression
 * file. The constructor lays out fixed widgets, wires OK, Cancel and Help, and loads the language
 * texts. OK refuses a blank name and a name holding "=". For a name the owner's combo box already
 * lists, it asks whether to replace that formula (Yes), close without a change (No) or type
 * another name (Cancel). A new name is added both to the list and to the combo box.
 */
#include "data/uAddExpr.h"

#include "app/dialogkit.h"
#include "app/except.h"
#include "app/loadres.h"
#include "data/uFormula.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/sysutils.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {

// "fmAddFormula" and "Buttons" together: the caption and the four shared button captions.
constexpr int LanguageEntries = 5;
// One help topic serves the dialog setup, the Help button's property and ShowHelp below.
constexpr int HelpContext = 74;

}  // namespace

TfmAddFormula::TfmAddFormula(TfmFunction* owner)
    : QDialog(owner), Owner(owner), Messages(std::make_unique<TStringList>())
{
    SetupFixedDialog(this, "fmAddFormula", "Function Name", QSize(285, 72), HelpContext);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(6, 6, 273, 32);
    edName = new QLineEdit(panel);
    edName->setObjectName("edName");
    edName->setGeometry(5, 5, 263, 22);

    // Fills btnOk, btnCancel and btnHelp, which every line below uses.
    NewOkCancelHelp(this, btnOk, btnCancel, btnHelp, 43, {48, 128, 208});
    // Enter means OK wherever the focus is: no button takes it over by having the focus.
    for (QPushButton* button : {btnOk, btnCancel, btnHelp})
        button->setAutoDefault(false);
    // With auto-default off on all three buttons, OK is the only button that Enter triggers.
    btnOk->setDefault(true);
    btnHelp->setProperty("HelpContext", HelpContext);
    connect(btnOk, &QPushButton::clicked, this, &TfmAddFormula::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfmAddFormula::btnHelpClick);
    setTabOrder(edName, btnOk);
    setTabOrder(btnOk, btnCancel);
    setTabOrder(btnCancel, btnHelp);

    LoadMesResources();
}

TfmAddFormula::~TfmAddFormula() = default;

void TfmAddFormula::LoadMesResources()
{
    Guarded({.Label = "(#UnknownError at fmAddFormula::LoadMesResources)"}, [this] {
        LoadDialogTexts(this, "fmAddFormula", "Buttons", LanguageEntries, Messages.get(), {btnOk, btnCancel, btnHelp});
    });
}

void TfmAddFormula::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, so the user can type the name straight away.
    edName->setFocus();
}

void TfmAddFormula::btnOkClick()
{
    Guarded({.Label = "(#UnknownError at fmAddFormula::btnOkClick)", .Messages = Messages.get()}, [this] {
        const QString name = edName->text();
        // A name of blanks alone names nothing either.
        if (name.trimmed().isEmpty()) {
            MessageDlg(Messages->Values("WarBlank"), mtWarning, {mbOK}, 0);
            return;
        }
        // The file keeps a name up to its first "=": one inside it would cut the name and spoil the formula.
        if (const qsizetype eq = name.indexOf('='); eq >= 0) {
            MessageDlg(Messages->Values("WarNameEqual"), mtWarning, {mbOK}, 0);
            edName->setFocus();
            // Marks the first "=" so the user sees what to remove; for "a=b" the character at
            // index 1 is selected.
            edName->setSelection(static_cast<int>(eq), 1);
            return;
        }
        TfmFunction& owner = *Owner;
        const QString formula = owner.edFormula->text();
        // Exact, case-sensitive match of the typed name against each name in the owner's combo
        // box.
        for (int i = 0; i < owner.cbFormulaList->count(); ++i) {
            if (owner.cbFormulaList->itemText(i) != name)
                continue;
            switch (MessageDlg(Format(Messages->Values("WarSameName"), {name}), mtWarning,
                               {mbYes, mbNo, mbCancel}, 0)) {
            case mrYes:
                // When SetFormula reports false for the name, the pair goes in as a new list
                // entry; the combo box already shows the name, so AddListName is not called.
                if (!owner.FormulaList.SetFormula(name, formula))
                    owner.FormulaList.Add(name + "=" + formula);
                owner.SaveExprFile();
                accept();
                return;
            case mrNo:
                // No ends the dialog through reject, so nothing is stored or saved.
                reject();
                return;
            default:
                // Another name can be typed.
                edName->setFocus();
                return;
            }
        }
        // A new name goes into both the formula list and the combo box before the file is written.
        owner.FormulaList.Add(name + "=" + formula);
        owner.AddListName(name);
        owner.SaveExprFile();
        accept();
    });
}

void TfmAddFormula::btnHelpClick()
{
    ShowHelp(HelpContext);
}
