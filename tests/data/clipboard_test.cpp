// The data table's clipboard, row and import commands.
#include "tests/data/data_fixture.h"

#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QTest>

namespace {

// A point table of n rows: X = row, Y = 10 * row, label "l" + row.
QStringList PointRows(int n)
{
    QStringList rows;
    for (int i = 1; i <= n; ++i)
        rows << QString("%1|%2|l%1").arg(i).arg(10 * i);
    return rows;
}

}  // namespace

class TableCommandsTest : public DataEditorTest {
protected:
    TPointSeries* OpenPoints(int n)
    {
        auto* series = Add<TPointSeries>("points");
        for (int i = 1; i <= n; ++i)
            series->AddXY(i, 10 * i, QString("l%1").arg(i));
        Open();
        return Series = series;
    }
    TPointSeries* Series = nullptr;
};

// Table text: TAB between the cells of a row, CR LF after every row, never the Number column.
TEST_F(TableCommandsTest, CopyGivesTableText)
{
    OpenPoints(4);
    Editor->SelectCells(2, 3, 2, 4);
    Editor->EditDataCopyExecute();
    EXPECT_EQ(ClipboardText(), "20\tl2\r\n30\tl3\r\n40\tl4\r\n");

    // Whole rows selected over the Number column.
    Editor->SelectCells(0, 3, 1, 2);
    EXPECT_EQ(Grid()->Selection().Left, 0);
    Editor->EditDataCopyExecute();
    EXPECT_EQ(ClipboardText(), "1\t10\tl1\r\n2\t20\tl2\r\n");

    // Ctrl+C in the grid does the same.
    Editor->SelectCells(1, 1, 3, 3);
    Grid()->setFocus();
    UserKeys(Editor.get()).Type(QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(ClipboardText(), "3\r\n");
    EXPECT_EQ(Messages.Count(), 0);
    EXPECT_EQ(Editor->TableState(0), tsNone);
}

// A press on the Number column selects whole rows (left 0); a press on a cell selects cells.
TEST_F(TableCommandsTest, RowSelectionOverTheNumberColumn)
{
    OpenPoints(4);
    QHeaderView* numbers = Grid()->verticalHeader();
    const int y2 = numbers->sectionViewportPosition(1) + 5, y3 = numbers->sectionViewportPosition(2) + 5;
    QTest::mousePress(numbers->viewport(), Qt::LeftButton, {}, QPoint(5, y2));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, y3), numbers->viewport()->mapToGlobal(QPointF(5, y3)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(numbers->viewport(), &move);
    QTest::mouseRelease(numbers->viewport(), Qt::LeftButton, {}, QPoint(5, y3));
    EXPECT_EQ(Grid()->Selection(), (TGridRect{0, 2, 3, 3}));

    const QRect cell = Grid()->visualRect(Table()->index(0, 1));
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(Grid()->Selection(), (TGridRect{2, 1, 2, 1}));
}

// Cut copies, then empties the selection; Delete empties it; both mark the table Modified.
TEST_F(TableCommandsTest, CutAndDelete)
{
    OpenPoints(3);
    Editor->SelectCells(1, 2, 2, 2);
    Editor->EditDataCutExecute();
    EXPECT_EQ(ClipboardText(), "2\t20\r\n");
    EXPECT_EQ(Rows(), QStringList({"1|10|l1", "||l2", "3|30|l3"}));
    EXPECT_EQ(Editor->TableState(0), tsModified);

    Editor->SetTableState(0, tsNone);
    Editor->SelectCells(0, 3, 3, 3);
    UserKeys(Editor.get()).Type(QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(Rows(), QStringList({"1|10|l1", "||l2", "||"}));
    EXPECT_EQ(Editor->TableState(0), tsModified);
    EXPECT_EQ(Series->Count(), 3);  // nothing reaches the series before a load
}

// Inside an open cell editor Delete and the clipboard keys work on the cell's text, not on the table.
TEST_F(TableCommandsTest, CellEditorKeepsItsOwnKeys)
{
    OpenPoints(2);
    Grid()->setFocus();
    Grid()->SetCurrentCell(3, 1);
    UserKeys(Editor.get()).Type(QKeySequence(Qt::Key_F2));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, Grid());
    UserKeys(Editor.get()).Type(QKeySequence(Qt::Key_Home));
    UserKeys(Editor.get()).Type(QKeySequence(Qt::Key_Delete));
    UserKeys(Editor.get()).Type(QKeySequence(Qt::Key_Return));
    QApplication::processEvents();
    EXPECT_EQ(Rows(), QStringList({"1|10|1", "2|20|l2"}));
    EXPECT_EQ(Editor->TableState(0), tsModified);
}

// Each refused paste names its reason, changes no cell and leaves the table's state as it was.
TEST_F(TableCommandsTest, PasteRefusals)
{
    struct TCase {
        const char* Name;
        const char* Text;  // null: an image and no text
        TGridRect Selection;
        const char* Message;
        int Help;
    };
    const TCase cases[] = {
        {"no text", nullptr, {1, 1, 1, 1}, "Can't paste data from clipboard!", 83},
        {"empty text", "", {1, 1, 1, 1}, "There is invalid data at the clipboard!", 84},
        {"lines of unequal fields", "1\t2\r\n3\r\n", {1, 1, 3, 3}, "There is invalid data at the clipboard!", 84},
        {"block wider than the selection", "1\t2\r\n", {1, 1, 1, 3}, "There is invalid data at the clipboard!", 84},
        {"block wider than the rest of the row", "1\t2\r\n", {3, 1, 3, 3}, "There is invalid data at the clipboard!", 84},
        {"more lines than selected rows", "1\t2\r\n3\t4\r\n5\t6\r\n", {1, 1, 2, 2},
         "There is invalid data at the clipboard!", 84},
        {"row paste wider than the table", "1\t2\t3\t4\r\n", {0, 1, 3, 1},
         "There is invalid data at the clipboard!", 84},
    };
    OpenPoints(3);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.Clear();
        if (c.Text) {
            SetClipboardText(c.Text);
        } else {
            auto* data = new QMimeData;
            data->setImageData(QImage(2, 2, QImage::Format_RGB32));
            QGuiApplication::clipboard()->setMimeData(data);
        }
        Editor->SetTableState(0, tsLoaded);
        Editor->SelectCells(c.Selection.Left, c.Selection.Right, c.Selection.Top, c.Selection.Bottom);
        Editor->EditDataPasteExecute();
        ASSERT_EQ(Messages.Count(), 1);
        EXPECT_EQ(Messages.Last().Text, c.Message);
        EXPECT_EQ(Messages.Last().Type, mtError);
        EXPECT_EQ(Messages.Last().Buttons, TMsgDlgButtons({mbOK, mbHelp}));
        EXPECT_EQ(Messages.Last().HelpContext, c.Help);
        EXPECT_EQ(Rows(), PointRows(3));
        EXPECT_EQ(Editor->TableState(0), tsLoaded);
    }
}

TEST_F(TableCommandsTest, PasteEnabledOnlyWithTextOnTheClipboard)
{
    OpenPoints(1);
    QGuiApplication::clipboard()->clear();
    Editor->UpdateActions();
    EXPECT_FALSE(Editor->EditDataPaste->isEnabled());
    SetClipboardText("1");
    Editor->UpdateActions();
    EXPECT_TRUE(Editor->EditDataPaste->isEnabled());
}

// A block lands at the selection's top-left cell; the selection's other cells keep their text.
TEST_F(TableCommandsTest, PasteOverABlock)
{
    OpenPoints(4);
    SetClipboardText("a\tb\r\nc\td\r\n");
    Editor->SelectCells(2, 3, 2, 4);
    UserKeys(Editor.get()).Type(QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_EQ(Rows(), QStringList({"1|10|l1", "2|a|b", "3|c|d", "4|40|l4"}));
    EXPECT_EQ(Editor->TableState(0), tsModified);
    EXPECT_EQ(Messages.Count(), 0);

    // A block copied from the table goes back where it came from.
    Editor->SelectCells(1, 2, 1, 1);
    Editor->EditDataCopyExecute();
    Editor->SelectCells(1, 2, 4, 4);
    Editor->EditDataPasteExecute();
    EXPECT_EQ(Rows().last(), "1|10|l4");
}

// Text copied from an editor or another program often ends with one line break too many: the empty line
// after it is no row. Pasted by its key, as the user pastes.
TEST_F(TableCommandsTest, TrailingEmptyLinesAreNotData)
{
    OpenPoints(4);
    UserKeys keys(Editor.get());
    for (const char* text : {"a\tb\r\nc\td\r\n\r\n", "a\tb\nc\td\n\n\n"}) {
        SCOPED_TRACE(text);
        SetClipboardText(text);
        Editor->SelectCells(2, 3, 2, 3);
        Editor->UpdateActions();
        keys.Type(QKeySequence("Ctrl+V"));
        EXPECT_EQ(Rows(), QStringList({"1|10|l1", "2|a|b", "3|c|d", "4|40|l4"}));
        EXPECT_EQ(Messages.Count(), 0);
    }
    // A file read for import likewise.
    const QString file = Folder.Write("data.txt", "1\t2\t3\n4\t5\t6\n\n");
    Editor->ImportDialog = true;
    Editor->Import = {{1, 2, 3}, 0, 1};
    ASSERT_TRUE(Editor->ImportFile(file));
    EXPECT_EQ(Editor->ImportFieldCount, 3);
    EXPECT_EQ(Rows(), QStringList({"1|2|3", "4|5|6"}));
    EXPECT_EQ(Messages.Count(), 0);
}

// Lines pasted over rows selected by the Number column replace those rows; short lines get empty cells.
TEST_F(TableCommandsTest, PasteAsWholeRows)
{
    OpenPoints(4);
    SetClipboardText("5\t6\tx\r\n7\t8\ty\r\n9\t10\tz\r\n");
    Editor->SelectCells(0, 3, 2, 3);
    Editor->EditDataPasteExecute();
    EXPECT_EQ(Rows(), QStringList({"1|10|l1", "5|6|x", "7|8|y", "9|10|z", "4|40|l4"}));
    EXPECT_EQ(Grid()->Cells(0, 5), "5");
    EXPECT_EQ(Editor->TableState(0), tsModified);

    SetClipboardText("1\t2\r\n3\t4\r\n");
    Editor->SelectCells(0, 3, 1, 1);
    Editor->EditDataPasteExecute();
    EXPECT_EQ(Rows(), QStringList({"1|2|", "3|4|", "5|6|x", "7|8|y", "9|10|z", "4|40|l4"}));

    // With every row selected the table holds exactly the pasted rows.
    SetClipboardText("0\t0\tonly\r\n");
    Editor->SelectCells(0, 3, 1, Grid()->RowCount() - 1);
    Editor->EditDataPasteExecute();
    EXPECT_EQ(Rows(), QStringList({"0|0|only"}));
    EXPECT_EQ(Messages.Count(), 0);
}

// Row operations move whole cells: an untouched cell still loads its exact value afterwards.
TEST_F(TableCommandsTest, RowOperationsKeepExactValues)
{
    auto* series = Add<TLineSeries>("thirds");
    for (int i = 1; i <= 4; ++i)
        series->AddXY(i / 3.0, i / 7.0, "a\tb");
    Open();
    SetClipboardText("9\t9\r\n");
    Editor->SelectCells(0, 3, 1, 1);
    Editor->EditDataPasteExecute();
    Editor->SelectCells(1, 3, 2, 2);
    Editor->EditDeleteRowExecute();
    Editor->DataLoadExecute();
    ASSERT_EQ(Messages.Count(), 0);
    EXPECT_EQ(series->XValues->Values(), std::vector<double>({9, 3 / 3.0, 4 / 3.0}));
    EXPECT_EQ(series->YValues->Values(), std::vector<double>({9, 3 / 7.0, 4 / 7.0}));
    EXPECT_EQ(series->Label(1), "a\tb");
}

TEST_F(TableCommandsTest, DeleteRows)
{
    OpenPoints(5);
    Editor->SelectCells(1, 2, 2, 3);
    EXPECT_TRUE(Editor->EditDeleteRow->isEnabled());
    UserKeys(Editor.get()).Type(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(Rows(), QStringList({"1|10|l1", "4|40|l4", "5|50|l5"}));
    EXPECT_EQ(Grid()->Cells(0, 3), "3");
    EXPECT_EQ(Editor->TableState(0), tsModified);

    // Deleting every row leaves one empty row; Delete Row is off until the table has three rows.
    Editor->SelectCells(0, 3, 1, 3);
    Editor->EditDeleteRowExecute();
    EXPECT_EQ(Rows(), QStringList({"||"}));
    EXPECT_FALSE(Editor->EditDeleteRow->isEnabled());
    SetClipboardText("1\t1\r\n2\t2\r\n");
    Editor->SelectCells(0, 3, 1, 1);
    Editor->EditDataPasteExecute();
    EXPECT_EQ(Grid()->RowCount(), 3);
    EXPECT_FALSE(Editor->EditDeleteRow->isEnabled());
    Editor->EditDeleteRowExecute();
    EXPECT_EQ(Grid()->RowCount(), 3);
    EXPECT_EQ(Series->Count(), 5);
}

// Empty rows go before or after the current row and leave the table's state alone.
TEST_F(TableCommandsTest, InsertRows)
{
    OpenPoints(10);
    Editor->SetTableState(0, tsLoaded);
    Grid()->SetCurrentCell(2, 1);
    ASSERT_TRUE(Editor->InsertRow(5, true));
    ASSERT_EQ(Grid()->RowCount(), 16);
    EXPECT_EQ(Rows().mid(0, 6), QStringList({"||", "||", "||", "||", "||", "1|10|l1"}));
    EXPECT_EQ(Grid()->Cells(0, 15), "15");
    EXPECT_EQ(Editor->TableState(0), tsLoaded);

    Grid()->SetCurrentCell(1, 15);
    ASSERT_TRUE(Editor->InsertRow(2, false));
    EXPECT_EQ(Rows().mid(14), QStringList({"10|100|l10", "||", "||"}));

    // Through the command and its dialog.
    Editor->InsertDialog = true;
    Editor->InsertCount = 3;
    EXPECT_TRUE(Editor->EditInsertRow->isEnabled());
    Grid()->SetCurrentCell(1, 1);
    UserKeys(Editor.get()).Type(QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(Grid()->RowCount(), 21);
    EXPECT_EQ(Editor->TableState(0), tsLoaded);
    EXPECT_EQ(Messages.Count(), 0);
}

// No command takes a table past 32767 rows; a refusal changes nothing.
TEST_F(TableCommandsTest, RowLimit)
{
    OpenPoints(3);
    Table()->InsertEmptyRows(1, MaxTableRows - 4);
    ASSERT_EQ(Table()->DataRows(), MaxTableRows - 1);
    const QString maxPoints = "Maximum number points at the Series must be 32767.";

    EXPECT_FALSE(Editor->InsertRow(2, true));
    EXPECT_TRUE(Editor->InsertRow(1, true));
    EXPECT_EQ(Table()->DataRows(), MaxTableRows);
    EXPECT_FALSE(Editor->InsertRow(1, false));

    SetClipboardText("1\t2\r\n3\t4\r\n");
    Editor->SelectCells(0, 3, 1, 1);
    Editor->EditDataPasteExecute();
    EXPECT_EQ(Table()->DataRows(), MaxTableRows);
    // Two lines over two rows keep the count.
    Editor->SelectCells(0, 3, 1, 2);
    Editor->EditDataPasteExecute();
    EXPECT_EQ(Grid()->Cells(1, 2), "3");

    EXPECT_EQ(Messages.Texts(), QStringList({maxPoints, maxPoints, maxPoints}));
    for (const TMessageCall& call : Messages.Calls) {
        EXPECT_EQ(call.Type, mtWarning);
        EXPECT_EQ(call.Buttons, TMsgDlgButtons({mbOK}));
        EXPECT_EQ(call.HelpContext, 0);
    }
}

TEST_F(TableCommandsTest, CountFields)
{
    const struct {
        QStringList Lines;
        int Fields;
    } cases[] = {
        {{}, -2}, {{""}, 1}, {{"a\tb", "c\td"}, 2}, {{"a\t", "\t"}, 2}, {{"a\tb", "c"}, -1}, {{"a", "b\t"}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfmData::CountFields(TStringList(c.Lines)), c.Fields) << c.Lines.join('/').toStdString();
}

// A text file fills the table through the column map of the import dialog.
TEST_F(TableCommandsTest, ImportFromTextFile)
{
    OpenPoints(2);
    const QString file = Folder.Write("data.txt", "a\tb\tc\n1\t2\t3\n4\t5\t6\n7\t8\t9\nlast\t\t\n");
    Editor->ImportDialog = true;
    EXPECT_TRUE(Editor->miImport->isEnabled());

    Editor->Import = {{1, 3, -1}, 1, 3};
    CommonDialogHook files;
    files.ThenFile(file);
    Editor->miImportClick();
    EXPECT_EQ(files.Kinds, QStringList({"open"}));
    EXPECT_EQ(Editor->ImportFieldCount, 3);
    EXPECT_EQ(Rows(), QStringList({"1|3|", "4|6|", "7|9|"}));
    EXPECT_EQ(Editor->TableState(0), tsModified);

    // The trailing TABs of a line are its empty last fields.
    Editor->Import = {{2, 1, 3}, 4, 4};
    ASSERT_TRUE(Editor->ImportFile(file));
    EXPECT_EQ(Rows(), QStringList({"|last|"}));
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(TableCommandsTest, ImportRefusals)
{
    OpenPoints(2);
    Editor->ImportDialog = true;
    const struct {
        const char* Name;
        const char* File;  // null: a file that does not exist
        TImportParams Params;
        const char* Message;
        TMsgDlgType Type;
        int Help;
    } cases[] = {
        {"unequal lines", "1\t2\n3\t4\t5\n", {{1, 2, -1}, 0, 1}, "bad.txt file contains an invalid data!", mtError, 86},
        {"empty file", "", {{1, 2, -1}, 0, 0}, "bad.txt file contains an invalid data!", mtError, 86},
        {"not readable", nullptr, {{1, 2, -1}, 0, 0}, "Can't open the bad.txt File!", mtError, 77},
        {"too many lines", "1\n", {{1, -1, -1}, 0, MaxTableRows}, "Maximum number points at the Series must be 32767.",
         mtWarning, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.Clear();
        const QString path = c.File ? Folder.Write("bad.txt", c.File) : Folder.FilePath("sub/bad.txt");
        Editor->Import = c.Params;
        EXPECT_FALSE(Editor->ImportFile(path));
        ASSERT_EQ(Messages.Count(), 1);
        EXPECT_EQ(Messages.Last().Text, c.Message);
        EXPECT_EQ(Messages.Last().Type, c.Type);
        EXPECT_EQ(Messages.Last().HelpContext, c.Help);
        EXPECT_EQ(Rows(), PointRows(2));
    }
    // A FIFO by the chosen name is refused before anything could wait on it.
    {
        FifoGuard fifo(Folder.FilePath("pipe.txt"));
        ASSERT_TRUE(fifo.Made());
        Messages.Clear();
        EXPECT_FALSE(Editor->ImportFile(Folder.FilePath("pipe.txt")));
        EXPECT_FALSE(fifo.Released()) << "the import waited on the FIFO";
        ASSERT_EQ(Messages.Count(), 1);
        EXPECT_EQ(Messages.Last().Text, "Can't open the pipe.txt File!");
        EXPECT_EQ(Rows(), PointRows(2));
    }
    // A range or field number outside the file is refused rather than read.
    const TStringList lines(QStringList{"1\t2", "3\t4"});
    EXPECT_FALSE(Editor->ImportData(lines, 2, {1, 3, -1}, 0, 1));
    EXPECT_FALSE(Editor->ImportData(lines, 2, {1, 2, -1}, 1, 2));
    EXPECT_FALSE(Editor->ImportData(lines, 2, {1, 2, -1}, 1, 0));
    EXPECT_EQ(Rows(), PointRows(2));
}

// Select All selects every data cell and is off while that is the selection.
TEST_F(TableCommandsTest, SelectAll)
{
    OpenPoints(3);
    Editor->SelectCells(2, 2, 2, 2);
    EXPECT_TRUE(Editor->EditDataSelectAll->isEnabled());
    UserKeys(Editor.get()).Type(QKeySequence(Qt::CTRL | Qt::Key_A));
    EXPECT_EQ(Grid()->Selection(), (TGridRect{1, 1, 3, 3}));
    EXPECT_FALSE(Editor->EditDataSelectAll->isEnabled());
}
