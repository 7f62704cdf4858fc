#include "tests/data/data_fixture.h"
#include "tests/data/formula_fixture.h"

#include "data/uImport.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QApplication>

namespace {

const QStringList FileLines = {"a\tb\tc", "1\t2\t3", "4\t5\t6", "7\t8\t9", "last\t\t"};

class ImportTest : public DataEditorTest {
protected:
    // An editor on a table of the series kind given, with two rows of points.
    template <class T>
    void OpenTable()
    {
        auto* series = Add<T>("data");
        series->Clear();
        series->AddXY(1, 10, "l1");
        series->AddXY(2, 20, "l2");
        Open();
        Before = Rows();
    }
    // The Import dialog on the file's lines, as the editor shows it.
    TfmImport& OpenDialog(const QStringList& lines = FileLines, int fieldCount = 3)
    {
        Dialog = std::make_unique<TfmImport>(Editor.get());
        Dialog->SetContent(lines);
        Dialog->SetFieldCount(fieldCount);
        Dialog->show();
        return *Dialog;
    }
    void TearDown() override
    {
        Dialog.reset();
        DataEditorTest::TearDown();
    }

    std::unique_ptr<TfmImport> Dialog;
    QStringList Before;
};

// The edits as the user fills them: first row, last row, then the column fields from 1.
struct TFill {
    const char* First;
    const char* Last;
    std::vector<const char*> Columns;
};

void Fill(TfmImport& dialog, const TFill& fill)
{
    dialog.edFirstRow->setText(QString::fromUtf8(fill.First));
    dialog.edLastRow->setText(QString::fromUtf8(fill.Last));
    QLineEdit* columns[] = {dialog.edCol1, dialog.edCol2, dialog.edCol3, dialog.edCol4, dialog.edCol5};
    for (std::size_t i = 0; i < std::size(columns); ++i)
        columns[i]->setText(i < fill.Columns.size() ? QString::fromUtf8(fill.Columns[i]) : QString());
}

}  // namespace

// Only as many column fields show as the table has data columns, each named after its column.
TEST_F(ImportTest, DialogShowsTheTableColumnsAndTheFile)
{
    OpenTable<TPieSeries>();
    TfmImport& pie = OpenDialog();
    EXPECT_EQ(pie.windowTitle(), "Import");
    EXPECT_EQ(pie.lbCol1->text(), "Values:");
    EXPECT_EQ(pie.lbCol2->text(), "Label:");
    for (QWidget* w : std::initializer_list<QWidget*>{pie.lbCol1, pie.edCol1, pie.lbCol2, pie.edCol2})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{pie.lbCol3, pie.edCol3, pie.lbCol4, pie.edCol4, pie.lbCol5,
                                                      pie.edCol5})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(pie.edFirstRow->text(), "");
    EXPECT_EQ(pie.edLastRow->text(), "5");
    EXPECT_EQ(pie.mmContent->toPlainText().split('\n'), FileLines);
    EXPECT_TRUE(pie.mmContent->isReadOnly());
    EXPECT_EQ(pie.focusWidget(), pie.edFirstRow);

    HelpRecorder help;
    pie.btnHelp->click();
    EXPECT_EQ(help.Contexts, std::vector<int>{19});

    Dialog.reset();
    Editor.reset();
    Child = std::make_unique<TfmChild>();
    OpenTable<TArrowSeries>();
    TfmImport& arrows = OpenDialog();
    EXPECT_EQ(arrows.lbCol1->text(), "XStart:");
    EXPECT_EQ(arrows.lbCol4->text(), "YEnd:");
    EXPECT_EQ(arrows.lbCol5->text(), "Label:");
    EXPECT_TRUE(arrows.edCol5->isVisible());
    EXPECT_EQ(Messages.Count(), 0);
}

// OK checks the edits in the order of the layout and stops at the first failure: its message shows, the edit
// keeps what was typed and takes the focus, and the dialog stays open.
TEST_F(ImportTest, OkRefusesWhatCannotBeImported)
{
    OpenTable<TPointSeries>();  // X, Y, Label
    const struct {
        const char* Name;
        TFill Fill;
        QString Message;  // empty: accepted
        TMsgDlgButtons Buttons;
        int Help;
        const char* Focus;
    } cases[] = {
        {"nothing typed", {"", "5", {}}, BuiltIn("WarConvert"), {mbOK, mbHelp}, 76, "edFirstRow"},
        {"first row 0", {"0", "5", {"1"}}, BuiltIn("WarValue", {1, 5}), {mbOK}, 0, "edFirstRow"},
        {"first row past the file", {"6", "5", {"1"}}, BuiltIn("WarValue", {1, 5}), {mbOK}, 0, "edFirstRow"},
        {"field 0", {"1", "5", {"0"}}, BuiltIn("WarValue", {1, 3}), {mbOK}, 0, "edCol1"},
        {"field past the line", {"1", "5", {"1", "4"}}, BuiltIn("WarValue", {1, 3}), {mbOK}, 0, "edCol2"},
        {"field not a number", {"1", "5", {"1", "", "x"}}, BuiltIn("WarConvert"), {mbOK, mbHelp}, 76, "edCol3"},
        // The layout checks column 3 before column 2.
        {"two bad fields", {"1", "5", {"1", "9", "9"}}, BuiltIn("WarValue", {1, 3}), {mbOK}, 0, "edCol3"},
        {"last row past the file", {"1", "6", {"1"}}, BuiltIn("WarValue", {1, 5}), {mbOK}, 0, "edLastRow"},
        {"last row empty", {"1", "", {"1"}}, BuiltIn("WarConvert"), {mbOK, mbHelp}, 76, "edLastRow"},
        {"last row above the first", {"4", "2", {"1"}}, BuiltIn("WarValue", {4, 5}), {mbOK}, 0, "edLastRow"},
        {"no column", {"1", "5", {}}, BuiltIn("WarMinCol"), {mbOK}, 0, "edCol1"},
        {"one line", {"3", "3", {"", "", "2"}}, {}, {}, 0, nullptr},
        {"every line", {"1", "5", {"3", "2", "1"}}, {}, {}, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.Clear();
        TfmImport& dialog = OpenDialog();
        Fill(dialog, c.Fill);
        dialog.btnOk->click();
        if (c.Message.isEmpty()) {
            EXPECT_EQ(Messages.Count(), 0);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), mrOk);
            continue;
        }
        ASSERT_EQ(Messages.Count(), 1);
        EXPECT_EQ(Messages.Last().Text, c.Message);
        EXPECT_EQ(Messages.Last().Type, mtWarning);
        EXPECT_EQ(Messages.Last().Buttons, c.Buttons);
        EXPECT_EQ(Messages.Last().HelpContext, c.Help);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.ValidationFailed);
        ASSERT_TRUE(dialog.focusWidget());
        EXPECT_EQ(dialog.focusWidget()->objectName(), c.Focus);
        EXPECT_EQ(dialog.edFirstRow->text(), QString::fromUtf8(c.Fill.First));
        EXPECT_EQ(dialog.edLastRow->text(), QString::fromUtf8(c.Fill.Last));
    }
    // Cancel and Esc check nothing.
    for (int key : {0, int(Qt::Key_Escape)}) {
        Messages.Clear();
        TfmImport& dialog = OpenDialog();
        if (key) {
            dialog.edFirstRow->setFocus();
            UserKeys(&dialog).Type(QKeySequence(key));
        }
        else
            dialog.btnCancel->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(Messages.Count(), 0);
    }
}

// A range longer than a table can hold is refused in the dialog, which keeps what the user typed.
TEST_F(ImportTest, RangeLongerThanATableIsRefused)
{
    OpenTable<TPointSeries>();
    QStringList lines;
    for (int i = 0; i < MaxTableRows + 10; ++i)
        lines << QString::number(i);
    TfmImport& dialog = OpenDialog(lines, 1);
    EXPECT_EQ(dialog.edLastRow->text(), QString::number(MaxTableRows + 10));
    Fill(dialog, {"1", "32768", {"1"}});
    dialog.btnOk->click();
    EXPECT_EQ(Messages.Texts(), QStringList{BuiltIn("WarMaxPoints")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.edLastRow);
    dialog.edFirstRow->setText("2");
    dialog.btnOk->click();
    EXPECT_FALSE(dialog.isVisible());
    std::vector<int> map;
    int first = 0, last = 0;
    dialog.GetImportParams(3, map, first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, MaxTableRows);
}

// The column map has one entry per table column asked for: the field typed, -1 for an empty field or a
// column the dialog has no field for; the range comes back 0-based.
TEST_F(ImportTest, ParamsComeBackAsTheEditorReadsThem)
{
    OpenTable<TPointSeries>();
    TfmImport& dialog = OpenDialog();
    Fill(dialog, {"2", "4", {"3", "", "1"}});
    dialog.btnOk->click();
    ASSERT_EQ(dialog.result(), mrOk);
    std::vector<int> map;
    int first = -5, last = -5;
    dialog.GetImportParams(3, map, first, last);
    EXPECT_EQ(map, (std::vector<int>{3, -1, 1}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    dialog.GetImportParams(7, map, first, last);
    EXPECT_EQ(map, (std::vector<int>{3, -1, 1, -1, -1, -1, -1}));
    EXPECT_EQ(dialog.ColumnText(3), "1");
    EXPECT_EQ(dialog.ColumnText(6), "");
}

// ---- the editor's Source > Import... through the dialog -------------------------------------------------------

namespace {

// The user's answers in the Import dialog; an empty first row cancels.
ModalHook::Action Answer(const TFill& fill, int* fieldCount = nullptr)
{
    return [=](QDialog* d) {
        auto* dialog = qobject_cast<TfmImport*>(d);
        EXPECT_TRUE(dialog);
        if (!dialog)
            return static_cast<int>(mrCancel);
        dialog->show();
        if (fieldCount)
            *fieldCount = dialog->FieldCount;
        Fill(*dialog, fill);
        // Enter in an edit presses OK.
        QTest::keyClick(*fill.First ? dialog->edCol1 : dialog->edFirstRow, *fill.First ? Qt::Key_Return : Qt::Key_Escape);
        return dialog->result() == QDialog::Accepted ? static_cast<int>(mrOk) : static_cast<int>(mrCancel);
    };
}

}  // namespace

TEST_F(ImportTest, TabSeparatedFileFillsTheTable)
{
    OpenTable<TPointSeries>();
    Editor->SetTableState(0, tsLoaded);
    ASSERT_TRUE(Editor->miImport->isEnabled());
    const QString file = Folder.Write("data.txt", FileLines.join("\r\n").toUtf8() + "\r\n");
    CommonDialogHook files;
    ModalHook modal;

    // Cancelled in the dialog: nothing changes.
    files.ThenFile(file);
    modal.Then(Answer({"", "", {}}));
    Editor->miImport->trigger();
    EXPECT_EQ(modal.ClassNames, QStringList{"TfmImport"});
    EXPECT_EQ(Rows(), Before);
    EXPECT_EQ(Editor->TableState(0), tsLoaded);

    const struct {
        const char* Name;
        TFill Fill;
        QStringList Rows;
    } cases[] = {
        {"lines 2 to 4, fields 1 and 3", {"2", "4", {"1", "3"}}, {"1|3|", "4|6|", "7|9|"}},
        {"every field moved", {"1", "2", {"3", "1", "2"}}, {"c|a|b", "3|1|2"}},
        {"empty trailing fields", {"5", "5", {"2", "3", "1"}}, {"||last"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Editor->SetTableState(0, tsLoaded);
        int fieldCount = 0;
        files.ThenFile(file);
        modal.Then(Answer(c.Fill, &fieldCount));
        Editor->miImport->trigger();
        EXPECT_EQ(fieldCount, 3);
        EXPECT_EQ(Rows(), c.Rows);
        EXPECT_EQ(Grid()->Cells(0, Grid()->RowCount() - 1), QString::number(c.Rows.size()));
        EXPECT_EQ(Editor->TableState(0), tsModified);
    }
    EXPECT_EQ(Messages.Count(), 0);
}

// UTF-8 text, with or without a byte order mark, with LF, CR LF or CR line ends.
TEST_F(ImportTest, TextIsReadAsUtf8)
{
    OpenTable<TPointSeries>();
    ModalHook modal;
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"LF", "1\t2\tДелий\n3\t4\tΩ\n"},
        {"CR LF and a byte order mark", "\xEF\xBB\xBF" "1\t2\tДелий\r\n3\t4\tΩ"},
        {"CR", "1\t2\tДелий\r3\t4\tΩ\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        modal.Then(Answer({"1", "2", {"1", "2", "3"}}));
        ASSERT_TRUE(Editor->ImportFile(Folder.Write("utf8.txt", c.Bytes)));
        EXPECT_EQ(Rows(), QStringList({"1|2|Делий", "3|4|Ω"}));
    }
    EXPECT_EQ(Messages.Count(), 0);
}

// A large valid file is streamed: the dialog learns its line count and previews its first lines, and only
// the lines chosen are taken. Neither its size nor its line count is held against it.
TEST_F(ImportTest, LargeFileImportsTheChosenRows)
{
    OpenTable<TPointSeries>();
    constexpr int lineCount = 826145;
    QByteArray bytes;
    bytes.reserve(64 * lineCount);
    for (int i = 1; i <= lineCount; ++i)
        bytes += QByteArray::number(i) + "\t" + QByteArray::number(i) + ".25\tpoint " + QByteArray::number(i) +
                 " of a long file of tab separated values\r\n";
    ASSERT_GT(bytes.size(), 50 * 1000 * 1000);
    const QString path = Folder.Write("large.txt", bytes);
    bytes.clear();

    const struct {
        const char* Name;
        TFill Fill;
        QString FirstRow, LastRow;
        int Rows;
    } cases[] = {
        {"the last rows a table takes", {"793379", "826145", {"1", "2", "3"}},
         "793379|793379.25|point 793379 of a long file of tab separated values",
         "826145|826145.25|point 826145 of a long file of tab separated values", MaxTableRows},
        {"three rows at the start", {"1", "3", {"2", "", "1"}}, "1.25||1", "3.25||3", 3},
    };
    ModalHook modal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QString lastRow;
        int previewLines = 0;
        modal.Then([&](QDialog* d) {
            auto* dialog = qobject_cast<TfmImport*>(d);
            dialog->show();
            lastRow = dialog->edLastRow->text();
            previewLines = dialog->mmContent->document()->blockCount();
            return Answer(c.Fill)(d);
        });
        ASSERT_TRUE(Editor->ImportFile(path));
        EXPECT_EQ(lastRow, QString::number(lineCount));
        EXPECT_EQ(previewLines, MaxImportPreviewLines);
        const QStringList rows = Rows();
        ASSERT_EQ(rows.size(), c.Rows);
        EXPECT_EQ(rows.first(), c.FirstRow);
        EXPECT_EQ(rows.last(), c.LastRow);
    }
    EXPECT_EQ(Messages.Count(), 0);
}

// A line of 15 MB imports into one cell that paints as the start of its text, opens an editor and closes
// it untouched without cutting the cell short, and goes through the clipboard whole.
TEST_F(ImportTest, LongCellPaintsEditsAndPastesWhole)
{
    OpenTable<TPointSeries>();
    const QString longText(15 * 1000 * 1000, u'7');
    const QString path = Folder.Write("long.txt", ("1\t" + longText + "\tlabel\n").toUtf8());
    ModalHook modal;
    modal.Then(Answer({"1", "1", {"1", "2", "3"}}));
    ASSERT_TRUE(Editor->ImportFile(path));
    // Compared as truth values: a failure must not print megabytes.
    ASSERT_TRUE(Grid()->Cells(2, 1) == longText);

    // The cell shows only what a cell could show; the window paints it.
    TDataTableModel* table = Grid()->Table();
    const QModelIndex cell = table->index(0, 1);
    EXPECT_EQ(table->data(cell, Qt::DisplayRole).toString(), longText.left(MaxShownCellText) + QChar(0x2026));
    EXPECT_TRUE(table->data(cell, Qt::EditRole).toString() == longText);
    EXPECT_FALSE(Grid()->viewport()->grab().isNull());

    // An editor opened on it and closed untouched keeps the whole text.
    Grid()->setFocus();
    Grid()->SetCurrentCell(2, 1);
    QTest::keyClick(Grid(), Qt::Key_F2);
    ASSERT_NE(QApplication::focusWidget(), Grid());  // the cell editor
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Grid()->Cells(2, 1).size(), longText.size());

    // Copied and pasted over the next column's cell, it arrives whole. The editor is active again, as
    // after any modal dialog, so its shortcuts reach it.
    Editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Editor.get()));
    Editor->SelectCells(2, 2, 1, 1);
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardText().size(), longText.size() + 2);
    EXPECT_TRUE(ClipboardText() == longText + "\r\n");
    Editor->SelectCells(3, 3, 1, 1);
    QTest::keyClick(Grid(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(Grid()->Cells(3, 1) == longText);
    EXPECT_FALSE(Grid()->viewport()->grab().isNull());
    EXPECT_EQ(Messages.Count(), 0);
}

// A file that holds no table text is refused with a message before the dialog shows; the table keeps its rows.
TEST_F(ImportTest, FilesThatCannotBeImportedAreRefused)
{
    OpenTable<TPointSeries>();
    QDir(Folder.Path()).mkpath("folder.txt");
    {
        // A sparse file one byte past the bound: refused unread, without blaming its data.
        QFile huge(Folder.FilePath("huge.txt"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(MaxImportFileSize + 1));
    }
    const struct {
        const char* Name;
        QByteArray Bytes;  // empty with a name: the file as prepared above
        const char* File;
        QString Message;
        int Help;
    } cases[] = {
        {"a folder", {}, "folder.txt", "Can't open the folder.txt File!", 77},
        {"no file", {}, "none.txt", "Can't open the none.txt File!", 77},
        {"too large to read", {}, "huge.txt", "Can't open the huge.txt File!", 77},
        {"not UTF-8", "1\t2\n\xE9t\xE9\t3\n", "latin.txt", "latin.txt file contains an invalid data!", 86},
        {"UTF-16", QByteArray("\xFF\xFE" "1\0\t\0" "2\0", 8), "wide.txt", "wide.txt file contains an invalid data!", 86},
        {"NUL characters", QByteArray("1\t2\n3\0\t4\n", 9), "nul.txt", "nul.txt file contains an invalid data!", 86},
        {"unequal lines", "1\t2\n3\t4\t5\n", "bad.txt", "bad.txt file contains an invalid data!", 86},
        {"empty", "", "empty.txt", "empty.txt file contains an invalid data!", 86},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.Clear();
        const QString path =
            c.Bytes.isEmpty() && QString(c.Name) != "empty" ? Folder.FilePath(c.File) : Folder.Write(c.File, c.Bytes);
        EXPECT_FALSE(Editor->ImportFile(path));  // the strict seams fail the test on any modal dialog
        ASSERT_EQ(Messages.Count(), 1);
        EXPECT_EQ(Messages.Last().Text, c.Message);
        EXPECT_EQ(Messages.Last().Type, mtError);
        EXPECT_EQ(Messages.Last().Buttons, TMsgDlgButtons({mbOK, mbHelp}));
        EXPECT_EQ(Messages.Last().HelpContext, c.Help);
        EXPECT_EQ(Rows(), Before);
    }
}

TEST_F(ImportTest, ShippedLanguagesNameEveryControl)
{
    OpenTable<TPointSeries>();
    const struct {
        const char* File;
        QString Caption, Params, Contents, First, Last, Ok;
    } languages[] = {
        {"English.ini", "Import", "Import parameters", "File contents", "First row:", "Last row:", "Ok"},
        {"Russian.ini", "Импорт", "Параметры импорта", "Содержимое файла", "Первая строка:", "Последняя строка:", "ОК"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.File);
        QFile::remove(Folder.FilePath("English.ini"));
        ASSERT_TRUE(QFile::copy(QString(RAVUVI_SOURCE_DIR "/resources/") + l.File, Folder.FilePath("English.ini")));
        TfmImport& dialog = OpenDialog();
        EXPECT_EQ(dialog.windowTitle(), l.Caption);
        EXPECT_EQ(dialog.gbImport->title(), l.Params);
        EXPECT_EQ(dialog.gbContents->title(), l.Contents);
        EXPECT_EQ(dialog.lbFirstRow->text(), l.First);
        EXPECT_EQ(dialog.lbLastRow->text(), l.Last);
        EXPECT_EQ(dialog.btnOk->text(), l.Ok);
        // The column labels name the table's columns in every language.
        EXPECT_EQ(dialog.lbCol2->text(), "Y:");
    }
}
