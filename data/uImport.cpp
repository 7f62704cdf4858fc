/*
 * The import dialog shows a file's lines read-only and asks which first and last line to take and,
 * for each data column of the editor's current table, which field of a line fills it. FormShow
 * shows only as many column fields as that table has data columns, and puts the line count given
 * to SetContent into the last-row edit. On OK, done runs FormClose: edFirstRowExit checks every
 * edit, and at least one column must be filled, or the dialog stays open. GetImportParams then
 * reads the choices back as zero-based rows and a map from column to field number.
 */
#include "data/uImport.h"

#include "app/dialogkit.h"
#include "app/except.h"
#include "app/loadres.h"
#include "data/datagrid.h"
#include "data/uData.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/sysutils.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

namespace {

// "fmImport" and "Buttons" together: the caption, the Tags 6, 7, 20 and 21, and the four shared buttons.
// The column labels take the table's titles instead.
constexpr int LanguageEntries = 9;
// Passed both to SetupFixedDialog and to the Help button's property, which btnHelpClick reads
// back.
constexpr int HelpContext = 19;
// The row edits carry these tags, and the column edits carry their column number 1 to 5, so the
// checks and ColumnText find an edit by its tag and not by where it was made.
constexpr int TagFirstRow = 6;
constexpr int TagLastRow = 7;
// No table gets more than five column fields; DataColumns clamps to this.
constexpr int MaxColumns = 5;

}  // namespace

TfmImport::TfmImport(TfmData* owner) : QDialog(owner), Messages(std::make_unique<TStringList>())
{
    SetupFixedDialog(this, "fmImport", "Import", QSize(528, 328), HelpContext);

    gbImport = new QGroupBox("Import parameters", this);
    gbImport->setObjectName("gbImport");
    SetTag(gbImport, 20);
    gbImport->setGeometry(8, 4, 178, 282);

    // Created in the order of the layout, which is the order OK checks them in.
    auto field = [this](QLabel*& label, QLineEdit*& edit, const char* labelName, const char* editName, int tag,
                        const char* caption, int y) {
        label = new QLabel(QString::fromUtf8(caption), gbImport);
        label->setObjectName(labelName);
        SetTag(label, tag);
        label->setGeometry(10, y, 104, 22);
        edit = new QLineEdit(gbImport);
        edit->setObjectName(editName);
        SetTag(edit, tag);
        edit->setGeometry(118, y, 50, 22);
        label->setBuddy(edit);
    };
    field(lbFirstRow, edFirstRow, "lbFirstRow", "edFirstRow", TagFirstRow, "First row:", 24);
    field(lbCol1, edCol1, "lbCol1", "edCol1", 1, "Col1:", 104);
    // Every column label starts as "Col1:"; FormShow replaces each shown one with its column's
    // title.
    field(lbCol3, edCol3, "lbCol3", "edCol3", 3, "Col1:", 164);
    field(lbCol4, edCol4, "lbCol4", "edCol4", 4, "Col1:", 194);
    field(lbCol2, edCol2, "lbCol2", "edCol2", 2, "Col1:", 134);
    field(lbLastRow, edLastRow, "lbLastRow", "edLastRow", TagLastRow, "Last row:", 54);
    field(lbCol5, edCol5, "lbCol5", "edCol5", 5, "Col1:", 224);

    gbContents = new QGroupBox("File contents", this);
    gbContents->setObjectName("gbContents");
    SetTag(gbContents, 21);
    gbContents->setGeometry(194, 4, 326, 282);
    mmContent = new QPlainTextEdit(gbContents);
    mmContent->setObjectName("mmContent");
    SetTag(mmContent, 0);
    mmContent->setGeometry(10, 22, 306, 250);
    // The text is view-only; a fixed-pitch font without wrapping keeps a file's fields under each
    // other.
    mmContent->setReadOnly(true);
    mmContent->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Click focus keeps the memo out of the Tab order.
    mmContent->setFocusPolicy(Qt::ClickFocus);
    mmContent->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    NewOkCancelHelp(this, btnOk, btnCancel, btnHelp, 294, {283, 364, 445});
    // Enter means OK wherever the focus is: no button takes it over by having the focus.
    for (QPushButton* button : {btnOk, btnCancel, btnHelp})
        button->setAutoDefault(false);
    btnOk->setDefault(true);
    btnHelp->setProperty("HelpContext", HelpContext);

    // The keyboard goes down the form as the eye does.
    QWidget* order[] = {edFirstRow, edLastRow, edCol1, edCol2, edCol3, edCol4, edCol5, btnOk, btnCancel, btnHelp};
    // Starting at 1 links each widget to the one before it, so ten entries make nine links.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfmImport::btnHelpClick);

    // FieldCount is the upper bound for a column's field number in edFirstRowExit.
    FieldCount = 0;
    ValidationFailed = false;
    DataEditor = owner;
    LoadMesResources();
}

TfmImport::~TfmImport() = default;

void TfmImport::LoadMesResources()
{
    // No message table exists yet: out of memory shows the fixed text and ends the program.
    Guarded({.Label = "(Unknown Error at #fmImport::LoadMesResources)", .TerminateOnMemory = true}, [this] {
        LoadDialogTexts(this, "fmImport", "Buttons", LanguageEntries, Messages.get(),
                        {gbImport, lbFirstRow, lbLastRow, gbContents, btnOk, btnCancel, btnHelp});
    });
}

QString TfmImport::Message(const char* key) const
{
    return Messages->Values(QString::fromLatin1(key));
}

void TfmImport::SetContent(const QStringList& lines, int lineCount)
{
    // The count is kept apart from the memo, which would split a line at a paragraph separator of its own.
    FLineCount = lineCount < 0 ? static_cast<int>(lines.size()) : lineCount;
    mmContent->setPlainText(lines.join(u'\n'));
}

int TfmImport::DataColumns() const
{
    const TStringGrid* grid = DataEditor ? DataEditor->CurrentGrid : nullptr;
    // Column 0 is left out: a grid of 8 columns gives 5 (the clamp), 1 column gives 0, and no grid
    // gives 0.
    return grid ? std::clamp(grid->ColCount() - 1, 0, MaxColumns) : 0;
}

void TfmImport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show that the program itself asks for centres the dialog and fills the
    // fields; later or window-system shows keep what the user typed.
    if (event->spontaneous() || Shown)
        return;
    Shown = true;
    CentreOnScreen(this);
    FormShow();
}

void TfmImport::FormShow()
{
    const int columns = DataColumns();
    const TStringGrid* grid = DataEditor ? DataEditor->CurrentGrid : nullptr;
    const auto labels = ColumnLabels();
    const auto edits = ColumnEdits();
    for (int c = 1; c <= MaxColumns; ++c) {
        QLabel* label = labels[static_cast<std::size_t>(c - 1)];
        QLineEdit* edit = edits[static_cast<std::size_t>(c - 1)];
        // Only as many column fields show as the table has data columns.
        const bool shown = c <= columns;
        // A grid exists here, as columns is above 0 only when there is one.
        if (shown)
            label->setText(grid->Cells(c, 0) + ":");
        label->setVisible(shown);
        edit->setVisible(shown);
    }
    // The last row defaults to the whole content, up to the final line.
    edLastRow->setText(QString::number(FLineCount));
    edFirstRow->setFocus();
}

QString TfmImport::ColumnText(int column) const
{
    for (QLineEdit* edit : ColumnEdits())
        if (Tag(edit) == column)
            return edit->text();
    return {};
}

void TfmImport::GetImportParams(int columnCount, std::vector<int>& columnMap, int& first, int& last) const
{
    columnMap.assign(static_cast<std::size_t>(std::max(columnCount, 0)), -1);
    for (int i = 0; i < columnCount; ++i) {
        const QString text = ColumnText(i + 1);
        // Empty or non-numeric text becomes -1, no field; field numbers keep the user's one-based
        // value.
        columnMap[static_cast<std::size_t>(i)] = text.isEmpty() ? -1 : StrToIntDef(text, -1);
    }
    // Rows become zero-based: "1" gives 0, while empty or invalid text gives -1.
    first = StrToIntDef(edFirstRow->text(), 0) - 1;
    last = StrToIntDef(edLastRow->text(), 0) - 1;
}

bool TfmImport::edFirstRowExit()
{
    // Points at the edit being checked when the Guarded block ends, so the focus can go back to
    // it.
    QLineEdit* failing = nullptr;
    TCatchPattern pattern{.Label = "(#Unknown Error at fmImport::edFirstRowExit)",
                          .Messages = Messages.get(),
                          .ConvertsText = true,
                          .ConvertType = mtWarning};
    pattern.OnOwn = [](const Exception& e) { MessageDlg(e.Message, mtWarning, {mbOK}, 0); };
    const bool passed = Guarded(pattern, [&] {
        auto check = [&](QLineEdit* edit, int min, int max) {
            failing = edit;
            // Text that is not a number makes StrToInt fail, which ends the check with failing
            // still set to this edit.
            const int value = StrToInt(edit->text());
            if (value < min || value > max)
                throw ECustomErr1(Format(Message("WarValue"), {min, max}));
            return value;
        };
        const int columns = DataColumns();
        int first = 0;
        int last = 0;
        // Each edit's tag chooses its check; a column field beyond the table's columns, or one
        // left empty, is skipped.
        for (QLineEdit* edit : {edFirstRow, edCol1, edCol3, edCol4, edCol2, edLastRow, edCol5}) {
            const int tag = Tag(edit);
            if (tag == TagFirstRow)
                first = check(edit, 1, FLineCount);
            else if (tag == TagLastRow)
                last = check(edit, 1, FLineCount);
            else if (tag <= columns && !edit->text().isEmpty())
                check(edit, 1, FieldCount);
        }
        // The import takes the lines from the first to the last: a last row above the first is refused
        // with the range it may take.
        failing = edLastRow;
        // First 5 and last 3 are refused, with a message naming the range 5 to the line count.
        if (last < first)
            throw ECustomErr1(Format(Message("WarValue"), {first, FLineCount}));
        // Refused here rather than by the editor, so the user keeps what was typed.
        if (last - first + 1 > MaxTableRows)
            throw ECustomErr1(Message("WarMaxPoints"));
        failing = nullptr;
    });
    if (!passed) {
        // FormClose reads this flag, since it does not use the return value.
        ValidationFailed = true;
        // The edit keeps what the user typed.
        if (failing && failing->isVisible() && failing->isEnabled())
            failing->setFocus();
    }
    return passed;
}

void TfmImport::FormClose(TCloseAction& action)
{
    // Only an OK runs the checks; Cancel and the close box end the dialog without them.
    if (result() != QDialog::Accepted)
        return;
    edFirstRowExit();
    if (ValidationFailed) {
        // Cleared so that the next OK starts without an earlier refusal.
        ValidationFailed = false;
        action = caNone;
        return;
    }
    const auto edits = ColumnEdits();
    const int columns = DataColumns();
    // The columns that count are the shown fields that hold text.
    const bool anyColumn = std::any_of(edits.begin(), edits.end(), [columns](const QLineEdit* edit) {
        return Tag(edit) <= columns && !edit->text().isEmpty();
    });
    if (!anyColumn) {
        MessageDlg(Message("WarMinCol"), mtWarning, {mbOK}, 0);
        if (edCol1->isVisible() && edCol1->isEnabled())
            edCol1->setFocus();
        action = caNone;
    }
}

void TfmImport::btnHelpClick()
{
    ShowHelp(btnHelp->property("HelpContext").toInt());
}

void TfmImport::done(int result)
{
    // Only accept may be held back; every other result closes the dialog at once.
    if (result == QDialog::Accepted) {
        // FormClose reads the modal result the dialog is closing with.
        const int previous = this->result();
        // The result is set before FormClose, which reads result() and would otherwise see the
        // previous value.
        setResult(result);
        TCloseAction action = caHide;
        FormClose(action);
        if (action == caNone) {
            // On a refusal the old result comes back and QDialog::done is skipped, so the dialog
            // stays open.
            setResult(previous);
            return;
        }
    }
    QDialog::done(result);
}
