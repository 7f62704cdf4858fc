// The data table editor: which series get a table, the table's columns and cell texts, loading a table
// into its series, the table states and the close question.
#include "charting/axis.h"
#include "platform/sysutils.h"
#include "tests/data/data_fixture.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QImage>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <cmath>

namespace {

QStringList Titles(const TStringGrid* grid)
{
    QStringList titles;
    for (int c = 0; c < grid->ColCount(); ++c)
        titles << grid->Cells(c, 0);
    return titles;
}

}  // namespace

// Every kind with data of its own gets a table with its columns; shapes and function series get none, and
// Gantt, arrow and bubble series are told from plain point series.
TEST_F(DataEditorTest, ListedSeriesAndTheirColumns)
{
    Add<TLineSeries>("line");
    Add<TChartShape>("shape");
    Add<TBarSeries>("bar");
    Add<THorizBarSeries>("hbar");
    Add<TAreaSeries>("area");
    Add<TPointSeries>("point");
    Add<TPieSeries>("pie");
    Add<TFastLineSeries>("fast");
    Add<TGanttSeries>("gantt");
    Add<TArrowSeries>("arrow");
    Add<TBubbleSeries>("bubble");
    auto* function = Add<TLineSeries>("function");
    function->SetFunction(new TAverageTeeFunction(function));
    Open();

    const struct {
        const char* Title;
        QStringList Columns;
        TChartSeries* (*Pointer)(const TfmData&);
    } expected[] = {
        {"line", {"Number", "X", "Y", "Label"}, [](const TfmData& d) -> TChartSeries* { return d.LineSeries; }},
        {"bar", {"Number", "X", "Y", "Label"}, [](const TfmData& d) -> TChartSeries* { return d.BarSeries; }},
        {"hbar", {"Number", "X", "Y", "Label"}, [](const TfmData& d) -> TChartSeries* { return d.HorizBarSeries; }},
        {"area", {"Number", "X", "Y", "Label"}, [](const TfmData& d) -> TChartSeries* { return d.AreaSeries; }},
        {"point", {"Number", "X", "Y", "Label"}, [](const TfmData& d) -> TChartSeries* { return d.PointSeries; }},
        {"pie", {"Number", "Values", "Label"}, [](const TfmData& d) -> TChartSeries* { return d.PieSeries; }},
        {"fast", {"Number", "X", "Y", "Label"}, [](const TfmData& d) -> TChartSeries* { return d.FastLineSeries; }},
        {"gantt", {"Number", "Start X", "Y", "End X", "Connect to", "Label"},
         [](const TfmData& d) -> TChartSeries* { return d.GanttSeries; }},
        {"arrow", {"Number", "XStart", "YStart", "XEnd", "YEnd", "Label"},
         [](const TfmData& d) -> TChartSeries* { return d.ArrowSeries; }},
        {"bubble", {"Number", "X", "Y", "Radius", "Label"},
         [](const TfmData& d) -> TChartSeries* { return d.BubbleSeries; }},
    };
    ASSERT_EQ(Editor->lvSeries->topLevelItemCount(), static_cast<int>(std::size(expected)));
    ASSERT_EQ(Editor->Grids.size(), static_cast<qsizetype>(std::size(expected)));
    for (int i = 0; i < static_cast<int>(std::size(expected)); ++i) {
        SCOPED_TRACE(expected[i].Title);
        Editor->SelectItem(i);
        EXPECT_EQ(Editor->lvSeries->topLevelItem(i)->text(0), expected[i].Title);
        EXPECT_EQ(Titles(Grid()), expected[i].Columns);
        EXPECT_EQ(Editor->CurrentSeries->Title(), expected[i].Title);
        EXPECT_EQ(Editor->pnlTable->currentWidget(), Grid());
        // Exactly one kind pointer is set, the one of the series' kind.
        const TChartSeries* const pointers[] = {Editor->LineSeries, Editor->BarSeries, Editor->HorizBarSeries,
                                                Editor->AreaSeries, Editor->PointSeries, Editor->PieSeries,
                                                Editor->FastLineSeries, Editor->GanttSeries, Editor->ArrowSeries,
                                                Editor->BubbleSeries};
        EXPECT_EQ(std::count(std::begin(pointers), std::end(pointers), nullptr), 9);
        EXPECT_EQ(expected[i].Pointer(*Editor), Editor->CurrentSeries);
    }
}

TEST_F(DataEditorTest, ChartWithoutTablesShowsNoneAndCommandsDoNothing)
{
    Add<TChartShape>("shape");
    Open();
    EXPECT_EQ(Editor->lvSeries->topLevelItemCount(), 0);
    EXPECT_EQ(Editor->CurrentGrid, nullptr);
    for (QAction* action : {Editor->DataLoad, Editor->DataLoadAll, Editor->EditDataCut, Editor->EditDataCopy,
                            Editor->EditDataPaste, Editor->EditDataDelete, Editor->EditDataSelectAll,
                            Editor->EditDeleteRow, Editor->EditInsertRow}) {
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
    }
    EXPECT_EQ(Messages.Count(), 0);
    EXPECT_TRUE(Editor->close());
}

// Numbers in the general 15-digit form with the user's decimal separator; dates in the axis' format,
// mapped to a form that reads back; "Connect to" as a 1-based row; labels as they stand.
TEST_F(DataEditorTest, CellTexts)
{
    FixedFormatSettings comma(',', '.');
    auto* line = AddLine("line", {{1.5, 1.0 / 3, "first"}, {-2e-7, 12345678901234567.0, ""}});
    auto* gantt = Add<TGanttSeries>("gantt");
    gantt->AddGantt(1, 2, 3, "a");
    const int second = gantt->AddGantt(4, 5, 6, "b");
    gantt->NextTask->Value[second] = 0;
    auto* dates = Add<TPointSeries>("dates");
    dates->XValues->DateTime = true;
    dates->YValues->DateTime = true;
    Chart()->BottomAxis->DateTimeFormat = "dd mmm";
    Chart()->LeftAxis->DateTimeFormat = "hh:nn";
    const TDateTime when = EncodeDate(2024, 3, 25) + EncodeTime(14, 30, 0, 0);
    dates->AddXY(when, when, "d");
    auto* pie = Add<TPieSeries>("pie");
    pie->PieValues->DateTime = true;
    pie->Add(when, "slice");
    Open();

    Editor->SelectItem(0);
    EXPECT_EQ(Rows(), QStringList({"1,5|0,333333333333333|first", "-2E-7|1,23456789012346E16|"}));
    EXPECT_EQ(Grid()->Cells(0, 1), "1");
    EXPECT_EQ(Grid()->Cells(0, 2), "2");
    Editor->SelectItem(1);
    EXPECT_EQ(Rows(), QStringList({"1|3|2|0|a", "4|6|5|1|b"}));
    Editor->SelectItem(2);
    EXPECT_EQ(Rows(), QStringList({"25/03|14:30|d"}));
    Editor->SelectItem(3);
    EXPECT_EQ(Rows(), QStringList({DateTimeToStr(when) + "|slice"}));
    EXPECT_EQ(line->Count(), 2);
}

TEST_F(DataEditorTest, DateFormatFollowsTheAxis)
{
    auto* series = Add<TPointSeries>("p");
    const struct {
        const char* Axis;
        const char* Cell;
    } cases[] = {
        {"dd mmm y", "ddddd"}, {"yyy, dd mmmm", "ddddd"}, {"dd-mmm-yyy", "ddddd"}, {"dddddd", "ddddd"},
        {"mmmm yyy", "ddddd"}, {"yyy, mmmm", "ddddd"},    {"dd mmm", "dd/mm"},     {"mmmm", "dd/mm"},
        {"", ""},              {"hh:nn:ss", "hh:nn:ss"},  {"dd/mm/yyyy", "dd/mm/yyyy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Axis);
        Chart()->BottomAxis->DateTimeFormat = c.Axis;
        Chart()->LeftAxis->DateTimeFormat = "x";
        EXPECT_EQ(TfmData::DateFormatFor(series, 0), c.Cell);
        EXPECT_EQ(TfmData::DateFormatFor(series, 2), c.Cell);
        EXPECT_EQ(TfmData::DateFormatFor(series, 1), "x");
        EXPECT_EQ(TfmData::DateFormatFor(series, 3), "x");
    }
    // Series on the top and right axes take those axes' formats.
    series->HorizAxis = aTopAxis;
    series->VertAxis = aRightAxis;
    Chart()->TopAxis->DateTimeFormat = "mmmm";
    Chart()->RightAxis->DateTimeFormat = "yyyy";
    EXPECT_EQ(TfmData::DateFormatFor(series, 0), "dd/mm");
    EXPECT_EQ(TfmData::DateFormatFor(series, 1), "yyyy");
}

// A cell the user did not change loads the exact value it was filled with, whatever its text lost; a
// changed cell loads what its text says.
TEST_F(DataEditorTest, UntouchedCellsLoadTheirExactValues)
{
    auto* series = AddLine("line", {{1.0 / 3, 2.0 / 3, "a"}, {0.1 + 0.2, 1e-300, "b"}});
    series->XValues->DateTime = false;
    auto* dates = Add<TPointSeries>("dates");
    dates->XValues->DateTime = true;
    Chart()->BottomAxis->DateTimeFormat = "dd mmm";  // shows "dd/mm": neither year nor time
    const TDateTime when = EncodeDate(2031, 12, 24) + EncodeTime(23, 59, 58, 123);
    dates->AddXY(when, 5);
    const std::vector<double> xs = series->XValues->Values(), ys = series->YValues->Values();
    Open();

    Table()->SetCells(2, 2, "7,25");
    Editor->SetTableState(0, tsModified);
    Editor->DataLoadExecute();
    EXPECT_EQ(series->XValues->Values(), xs);
    EXPECT_EQ(series->YValues->Values(), std::vector<double>({ys[0], 7.25}));
    EXPECT_EQ(series->Label(1), "b");

    Editor->SelectItem(1);
    Editor->SetTableState(1, tsModified);
    Editor->DataLoadExecute();
    ASSERT_EQ(dates->Count(), 1);
    EXPECT_EQ(dates->XValues->Value[0], when);
    EXPECT_EQ(Messages.Count(), 0);
}

// A date cell shown in a short axis format and changed by the user keeps what its format does not show
// from the value it had: "03/01" of "dd/mm" keeps the year and the time, "14:45" of "hh:nn" the date and
// the seconds. A new row takes them from the row above, and a table without one from today's date.
TEST_F(DataEditorTest, EditedDateCellsKeepWhatTheirFormatDoesNotShow)
{
    FixedClock clock(EncodeDate(2025, 6, 1) + EncodeTime(10, 0, 0, 0));
    // "dd/mm" puts the day first whatever the locale's own order: the cell reads back in the order it shows.
    for (const char* locale : {"en_GB", "en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        FixedFormatSettings settings(FormatSettingsFromLocale(QLocale(QString::fromLatin1(locale))));
        Editor.reset();
        Chart()->RemoveAllSeries();
        auto* dates = Add<TPointSeries>("dates");
        dates->XValues->DateTime = true;
        dates->YValues->DateTime = true;
        Chart()->BottomAxis->DateTimeFormat = "dd mmm";  // the table shows "dd/mm"
        Chart()->LeftAxis->DateTimeFormat = "hh:nn";
        const TDateTime x = EncodeDate(2031, 12, 24) + EncodeTime(23, 59, 58, 123);
        const TDateTime y = EncodeDate(2019, 7, 4) + EncodeTime(14, 30, 25, 0);
        dates->AddXY(x, y);
        auto* empty = Add<TPointSeries>("empty");
        empty->XValues->DateTime = true;
        empty->YValues->DateTime = true;
        Open();
        const auto edit = [&](int col, int row, const QString& text) {
            Grid()->setFocus();
            Grid()->SetCurrentCell(col, row);
            QTest::keyClick(Grid(), Qt::Key_F2);
            QWidget* editor = QApplication::focusWidget();
            ASSERT_NE(editor, Grid());
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
        };
        EXPECT_EQ(Table()->Cells(1, 1), FormatDateTime("dd/mm", x));
        edit(1, 1, "03/01");
        edit(2, 1, "14:45");
        // Inserting a row is the Insert Row dialog's work, tested with it; here the row is only needed.
        ASSERT_TRUE(Editor->InsertRow(1, false));
        edit(1, 2, "05/01");
        edit(2, 2, "09:15");
        Editor->DataLoadExecute();
        EXPECT_EQ(Messages.Count(), 0);
        ASSERT_EQ(dates->Count(), 2);
        const TDateTime xTime = EncodeTime(23, 59, 58, 123);
        EXPECT_EQ(dates->XValues->Value[0], EncodeDate(2031, 1, 3) + xTime);
        EXPECT_EQ(dates->YValues->Value[0], EncodeDate(2019, 7, 4) + EncodeTime(14, 45, 25, 0));
        EXPECT_EQ(dates->XValues->Value[1], EncodeDate(2031, 1, 5) + xTime);
        EXPECT_EQ(dates->YValues->Value[1], EncodeDate(2019, 7, 4) + EncodeTime(9, 15, 25, 0));

        Editor->SelectItem(1);
        edit(1, 1, "03/01");
        edit(2, 1, "14:45");
        Editor->DataLoadExecute();
        ASSERT_EQ(empty->Count(), 1);
        EXPECT_EQ(empty->XValues->Value[0], EncodeDate(2025, 1, 3));
        EXPECT_EQ(empty->YValues->Value[0], EncodeDate(2025, 6, 1) + EncodeTime(14, 45, 0, 0));
    }
}

// The first value cell that does not read stops the load with its column and row, becomes the current
// cell, and the series keeps every point it had.
TEST_F(DataEditorTest, BadCellRefusesTheLoadAndChangesNothing)
{
    struct TCell {
        int Col, Row;
        const char* Text;
    };
    struct TCase {
        const char* Name;
        int Kind;  // 0 line, 1 Gantt, 2 date-time x
        std::vector<TCell> Typed;
        int Col, Row;  // the cell reported
    };
    const TCase cases[] = {
        {"empty value", 0, {{2, 3, ""}}, 2, 3},
        {"letters", 0, {{1, 2, "abc"}}, 1, 2},
        {"the first bad cell by row, then column", 0, {{2, 3, ""}, {1, 3, "1..2"}, {2, 2, "1e999"}}, 2, 2},
        {"an empty label is no bad cell", 0, {{3, 1, ""}, {1, 3, "-"}}, 1, 3},
        {"connect to past the last row", 1, {{4, 2, "4"}}, 4, 2},
        {"connect to below zero", 1, {{4, 1, "-1"}}, 4, 1},
        {"connect to a fraction", 1, {{4, 3, "1,5"}}, 4, 3},
        {"not a date", 2, {{1, 1, "31/31/2020 x"}}, 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.Clear();
        Child = std::make_unique<TfmChild>();
        TChartSeries* series = nullptr;
        if (c.Kind == 1) {
            auto* gantt = Add<TGanttSeries>("g");
            for (int i = 0; i < 3; ++i)
                gantt->AddGantt(i, i + 1, i);
            series = gantt;
        } else {
            series = AddLine("s", {{1, 10, "a"}, {2, 20, "b"}, {3, 30, "c"}});
            series->XValues->DateTime = c.Kind == 2;
        }
        series->SetPointColor(1, clRed);
        Open();
        const auto before = series->YValues->Values();
        for (const TCell& cell : c.Typed)
            Table()->SetCells(cell.Col, cell.Row, cell.Text);
        Editor->SetTableState(0, tsModified);
        Editor->DataLoadExecute();

        ASSERT_EQ(Messages.Count(), 1);
        EXPECT_EQ(Messages.Last().Text, QString("The Table has invalid data at '%1, %2 cell!.").arg(c.Col).arg(c.Row));
        EXPECT_EQ(Messages.Last().Type, mtWarning);
        EXPECT_EQ(Messages.Last().Buttons, TMsgDlgButtons({mbOK, mbHelp}));
        EXPECT_EQ(Messages.Last().HelpContext, 85);
        EXPECT_EQ(Grid()->Col(), c.Col);
        EXPECT_EQ(Grid()->Row(), c.Row);
        EXPECT_EQ(series->Count(), 3);
        EXPECT_EQ(series->YValues->Values(), before);
        EXPECT_EQ(series->PointColor(1), clRed);
        EXPECT_EQ(Editor->TableState(0), tsModified);
        EXPECT_EQ(Editor->Sorts, 0);
        Editor.reset();
    }
}

// The cell drawing tells a value the load would refuse by its red text.
TEST_F(DataEditorTest, CellsThatDoNotReadShowRed)
{
    AddLine("s", {{1, 2, "a"}});
    Open();
    auto colour = [this](int col) {
        return Table()->data(Table()->index(0, col - 1), Qt::ForegroundRole);
    };
    EXPECT_FALSE(colour(1).isValid());
    Table()->SetCells(1, 1, "x");
    Table()->SetCells(2, 1, "");
    Table()->SetCells(3, 1, "not a number");
    EXPECT_EQ(colour(1).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(colour(2).isValid());  // empty: nothing to draw
    EXPECT_FALSE(colour(3).isValid());  // labels never read
}

// Loading replaces every point with the rows, in the kind's terms, and recomputes the function series.
TEST_F(DataEditorTest, LoadReplacesThePointsOfEachKind)
{
    auto* line = AddLine("line", {{1, 1, "a"}, {2, 2, "b"}});
    line->SetPointColor(0, clRed);
    auto* average = Add<TLineSeries>("average");
    average->SetFunction(new TAverageTeeFunction(average));
    average->DataSources->Add(line);
    auto* gantt = Add<TGanttSeries>("gantt");
    gantt->AddGantt(0, 1, 0);
    auto* arrow = Add<TArrowSeries>("arrow");
    arrow->AddArrow(0, 0, 1, 1);
    auto* bubble = Add<TBubbleSeries>("bubble");
    bubble->AddBubble(0, 0, 1);
    auto* pie = Add<TPieSeries>("pie");
    pie->Add(1);
    Open();

    auto type = [this](int item, const QStringList& rows) {
        Editor->SelectItem(item);
        const TStringList lines(rows);
        Table()->ReplaceRows(1, Table()->DataRows(), lines.List());
        Editor->SetTableState(item, tsModified);
        Editor->DataLoadExecute();
    };
    type(0, {"10\t4\tx", "20\t8\t"});
    EXPECT_EQ(line->XValues->Values(), std::vector<double>({10, 20}));
    EXPECT_EQ(line->YValues->Values(), std::vector<double>({4, 8}));
    EXPECT_EQ(line->Label(0), "x");
    EXPECT_EQ(line->Label(1), "");
    EXPECT_EQ(line->PointColor(0), clTeeColor);
    // The average of the line's 2 points is recomputed at once.
    EXPECT_EQ(average->YValues->Values(), std::vector<double>({6}));

    type(1, {"1\t2\t3\t0\tfirst", "4\t5\t6\t3\t", "7\t8\t9\t1\t"});
    EXPECT_EQ(gantt->StartValues->Values(), std::vector<double>({1, 4, 7}));
    EXPECT_EQ(gantt->YValues->Values(), std::vector<double>({2, 5, 8}));
    EXPECT_EQ(gantt->EndValues->Values(), std::vector<double>({3, 6, 9}));
    EXPECT_EQ(gantt->NextTask->Values(), std::vector<double>({-1, 2, 0}));

    type(2, {"1\t2\t3\t4\tarrow"});
    EXPECT_EQ(arrow->EndXValues->Values(), std::vector<double>({3}));
    EXPECT_EQ(arrow->EndYValues->Values(), std::vector<double>({4}));
    EXPECT_EQ(arrow->Label(0), "arrow");

    type(3, {"1\t2\t0,5\t"});
    EXPECT_EQ(bubble->RadiusValues->Values(), std::vector<double>({0.5}));

    type(4, {"3\tthree", "4\tfour"});
    EXPECT_EQ(pie->PieValues->Values(), std::vector<double>({3, 4}));
    EXPECT_EQ(pie->XValues->Values(), std::vector<double>({0, 1}));
    EXPECT_EQ(pie->Label(1), "four");

    EXPECT_EQ(Messages.Count(), 0);
    EXPECT_EQ(Editor->Sorts, 5);
    EXPECT_EQ(Editor->TableState(4), tsLoaded);
    EXPECT_EQ(Editor->StatusText(), "Loaded");
}

// Typing marks the table Modified; a load makes it Loaded; the load commands follow the states.
TEST_F(DataEditorTest, TableStatesAndLoadCommands)
{
    auto* series = AddLine("s", {{1, 2, "a"}});
    AddLine("t", {{1, 2, "a"}});
    Open();
    EXPECT_EQ(Editor->StatusText(), "");
    EXPECT_FALSE(Editor->DataLoad->isEnabled());
    EXPECT_FALSE(Editor->DataLoadAll->isEnabled());

    // The user types into a cell.
    Grid()->setFocus();
    Grid()->SetCurrentCell(2, 1);
    UserKeys(Editor.get()).Text("9");
    ASSERT_NE(QApplication::focusWidget(), Grid());  // the cell editor
    UserKeys(Editor.get()).Type(QKeySequence(Qt::Key_Return));
    QApplication::processEvents();  // the editor hands its text over once control returns
    EXPECT_EQ(Grid()->Cells(2, 1), "9");
    EXPECT_EQ(Editor->TableState(0), tsModified);
    EXPECT_EQ(Editor->StatusText(), "Modified");
    EXPECT_TRUE(Editor->DataLoad->isEnabled());
    EXPECT_TRUE(Editor->DataLoadAll->isEnabled());

    // The other table is not modified and says so.
    Editor->SelectItem(1);
    EXPECT_EQ(Editor->StatusText(), "");
    EXPECT_FALSE(Editor->DataLoad->isEnabled());
    EXPECT_TRUE(Editor->DataLoadAll->isEnabled());

    Editor->SelectItem(0);
    UserKeys(Editor.get()).Type(QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_EQ(series->YValues->Values(), std::vector<double>({9}));
    EXPECT_EQ(Editor->TableState(0), tsLoaded);
    EXPECT_EQ(Editor->StatusText(), "Loaded");
    EXPECT_FALSE(Editor->DataLoad->isEnabled());
    EXPECT_FALSE(Editor->DataLoadAll->isEnabled());

    // A command given while the user is still typing in a cell sees what was typed.
    Grid()->SetCurrentCell(1, 1);
    UserKeys(Editor.get()).Type(QKeySequence(Qt::Key_4));  // opens the cell editor with the key
    ASSERT_NE(QApplication::focusWidget(), Grid());
    UserKeys(Editor.get()).Text("2");
    UserKeys(Editor.get()).Type(QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_EQ(series->XValues->Values(), std::vector<double>({42}));
    EXPECT_EQ(Editor->TableState(0), tsLoaded);

        // An editor closed without a change leaves the table as it was.
    UserKeys(Editor.get()).Type(QKeySequence(Qt::Key_F2));
    UserKeys(Editor.get()).Type(QKeySequence(Qt::Key_Return));
    QApplication::processEvents();
    EXPECT_EQ(Editor->TableState(0), tsLoaded);
}

// Load All loads the Modified tables in list order and stops at the first that does not read; the
// document orders its series once in any case.
TEST_F(DataEditorTest, LoadAllStopsAtTheFirstBadTable)
{
    auto* a = AddLine("a", {{1, 1, ""}});
    auto* b = AddLine("b", {{1, 1, ""}});
    auto* c = AddLine("c", {{1, 1, ""}});
    auto* d = AddLine("d", {{1, 1, ""}});
    Open();
    for (int item : {0, 1, 2, 3}) {
        Editor->SelectItem(item);
        Table()->SetCells(2, 1, item == 2 ? "bad" : QString::number(10 + item));
        if (item != 1)
            Editor->SetTableState(item, tsModified);
    }
    Editor->SelectItem(3);
    Editor->DataLoadAllExecute();
    EXPECT_EQ(a->YValues->Values(), std::vector<double>({10}));
    EXPECT_EQ(b->YValues->Values(), std::vector<double>({1}));  // not Modified: not loaded
    EXPECT_EQ(c->YValues->Values(), std::vector<double>({1}));
    EXPECT_EQ(d->YValues->Values(), std::vector<double>({1}));  // after the bad table: not reached
    EXPECT_EQ(Messages.Texts(), QStringList({"The Table has invalid data at '2, 1 cell!."}));
    EXPECT_EQ(Editor->TableState(0), tsLoaded);
    EXPECT_EQ(Editor->TableState(2), tsModified);
    EXPECT_EQ(Editor->Sorts, 1);
    // The table on show stays on show; the bad table's current cell is the bad one.
    EXPECT_EQ(Editor->ItemIndex(), 3);
    EXPECT_EQ(Editor->Grids[2]->Row(), 1);
    EXPECT_EQ(Editor->Grids[2]->Col(), 2);
}

// Closing asks about each Modified table in list order.
TEST_F(DataEditorTest, CloseQuestionPerModifiedTable)
{
    struct TCase {
        const char* Name;
        std::vector<int> Modified;
        std::vector<int> Answers;
        bool BadSecond;
        int Questions;
        bool Closed;
        int ShownAfter;  // -1: not checked
        int Sorts;
        std::vector<double> FirstY, SecondY;
    };
    const TCase cases[] = {
        {"nothing modified: no question", {}, {}, false, 0, true, -1, 0, {1}, {1}},
        {"No, then Cancel", {0, 1}, {mrNo, mrCancel}, false, 2, false, 1, 1, {1}, {1}},
        {"Yes to both", {0, 1}, {mrYes, mrYes}, false, 2, true, -1, 1, {10}, {11}},
        {"Yes to a table that does not read", {0, 1}, {mrNo, mrYes}, true, 2, false, 0, 1, {1}, {1}},
        {"only the second modified", {1}, {mrYes}, false, 1, true, -1, 1, {1}, {11}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.Clear();
        Child = std::make_unique<TfmChild>();
        auto* first = AddLine("first", {{1, 1, ""}});
        auto* second = AddLine("second", {{1, 1, ""}});
        Open();
        for (int item : c.Modified) {
            Editor->Grids[item]->Table()->SetCells(2, 1, c.BadSecond && item == 1 ? "" : QString::number(10 + item));
            Editor->SetTableState(item, tsModified);
        }
        for (int answer : c.Answers)
            Messages.Answer(answer);
        const bool closed = Editor->close();

        EXPECT_EQ(closed, c.Closed);
        EXPECT_EQ(Editor->isVisible(), !c.Closed);
        ASSERT_GE(Messages.Count(), c.Questions);
        for (int q = 0; q < c.Questions; ++q) {
            const TMessageCall& call = Messages.Calls[static_cast<std::size_t>(q)];
            const QString title = c.Modified[static_cast<std::size_t>(q)] == 0 ? "first" : "second";
            EXPECT_EQ(call.Text, "Table Data of '" + title + "' don't loaded to Series.\r\nAre you want load?");
            EXPECT_EQ(call.Type, mtWarning);
            EXPECT_EQ(call.Buttons, TMsgDlgButtons({mbYes, mbNo, mbCancel}));
            EXPECT_EQ(call.HelpContext, 0);
        }
        if (c.ShownAfter >= 0) {
            EXPECT_EQ(Editor->ItemIndex(), c.ShownAfter);
        }
        EXPECT_EQ(Editor->Sorts, c.Sorts);
        EXPECT_EQ(first->YValues->Values(), c.FirstY);
        EXPECT_EQ(second->YValues->Values(), c.SecondY);
        Editor.reset();
    }
}

// An empty series starts with one empty row to type into; its table stays unchanged until typed.
TEST_F(DataEditorTest, SeriesWithoutPointsStartsWithOneEmptyRow)
{
    auto* series = Add<TBubbleSeries>("empty");
    Open();
    EXPECT_EQ(Grid()->RowCount(), 2);
    EXPECT_EQ(Rows(), QStringList({"|||"}));
    EXPECT_FALSE(Editor->DataLoad->isEnabled());
    EXPECT_TRUE(Editor->close());
    EXPECT_EQ(series->Count(), 0);
    EXPECT_EQ(Messages.Count(), 0);
}

TEST_F(DataEditorTest, EscCancelsTheCellEditAndKeepsTheEditorOpen)
{
    AddLine("s", {{1, 2, "a"}});
    Open();
    UserKeys keys(Editor.get());
    Grid()->SetCurrentCell(2, 1);
    keys.Text("9");
    ASSERT_NE(QApplication::focusWidget(), Grid());  // the cell editor
    keys.Type(QKeySequence("Esc"));
    EXPECT_TRUE(Editor->isVisible());
    EXPECT_EQ(Grid()->Cells(2, 1), "2");
    // A second Esc, on the grid itself, does not close the editor either.
    EXPECT_EQ(QApplication::focusWidget(), Grid());
    keys.Type(QKeySequence("Esc"));
    EXPECT_TRUE(Editor->isVisible());
    EXPECT_TRUE(Messages.Calls.empty());
}

// The top-left cell over the row numbers is the Number column's title and shows it.
TEST_F(DataEditorTest, TheCornerCellShowsNumber)
{
    AddLine("s", {{1, 2, "a"}});
    Open();
    auto* corner = Grid()->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    ASSERT_TRUE(corner->isVisible());
    // The title fits the corner, and the corner draws it: text pixels, as dark as the column titles'.
    QFont bold = corner->font();
    bold.setBold(true);
    EXPECT_LE(QFontMetrics(bold).horizontalAdvance("Number"), corner->width());
    const QImage image = corner->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 96;
    EXPECT_GT(dark, 20);
}
