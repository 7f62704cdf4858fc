// The Edit, Preferences, View, Page and Window commands driven as a user drives them: actions triggered,
// tool buttons pressed and released, modal dialogs answered by the test hook, messages recorded. The
// auto-repeat timer is ticked by hand (tmrPageTimer), so the counts never depend on the clock.
#include "charting/chart.h"
#include "charting/series.h"
#include "charting/seriesline.h"
#include "documents/uChild.h"
#include "shell/uMain.h"
#include "tests/shell/shell_env.h"

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Every test starts with one blank document in an otherwise empty window area; Child points at the
// active test document and is reassigned whenever a case closes it and opens a new one.
class EditViewCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        Env.SeedSettings();
        Main = std::make_unique<TfmRavuvi>();
        Main->ParamStr = {"ravuvi"};
        Main->show();
        // Start-up made Chart1 from a template this folder does not have; the tests build their own.
        for (TfmChild* child : Main->MDIChildren())
            delete Main->SubWindowOf(child);
        // Whatever start-up reported is dropped here, so each test's recorder holds only the
        // messages its own steps caused.
        Env.Recorder.Clear();
        Child = AddWindow("Chart1");
    }
    void TearDown() override
    {
        Main.reset();
        DeleteClosedWindows();
    }

    // Builds a document window directly rather than through File > New: the caption doubles as its
    // file name, WA_DeleteOnClose lets a close free it, and it is made active before the actions
    // are refreshed, so checks made right after the call see it.
    TfmChild* AddWindow(const QString& caption)
    {
        auto* child = new TfmChild(Main.get());
        QMdiSubWindow* sub = Main->MDIArea->addSubWindow(child);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        child->FileName = caption;
        child->setWindowTitle(caption);
        child->SetState(dsSaved);
        sub->resize(300, 200);
        sub->show();
        Main->MDIArea->setActiveSubWindow(sub);
        Main->UpdateActions();
        return child;
    }
    // Closes a window without its save question.
    void CloseWindow(TfmChild* child)
    {
        // Marking the document saved first is what lets close() go through unasked;
        // DeleteClosedWindows then disposes of the frame, and UpdateActions brings the commands in
        // line with one window fewer.
        child->SetState(dsSaved);
        Main->SubWindowOf(child)->close();
        DeleteClosedWindows();
        Main->UpdateActions();
    }
    // Series of the given type codes (1 line ... 6 pie, 8 shape, 12 an add function), in order.
    void AddSeries(std::initializer_list<int> codes)
    {
        // An ASSERT in a void helper returns only from the helper, so a refused code stops the
        // adding while the calling test runs on with the failure recorded.
        for (int code : codes)
            ASSERT_NE(Child->AddNewSeries(code, ""), nullptr) << code;
    }
    // Selection is rebuilt from nothing, so an empty list leaves no series selected.
    void Select(std::initializer_list<int> indexes)
    {
        Child->UnselectAllSeries();
        for (int i : indexes)
            Child->SelectSeries(Child->Chart1->Series(i), true);
    }
    TChart* Chart() const { return Child->Chart1; }
    // A line series of count points (x = i, y = i), so the axes' extents are known.
    TChartSeries* Line(int count)
    {
        // Series are added in call order, so the first Line of a test is series 0 and the second
        // series 1, which is what Select({0}) and Select({1}) refer to.
        auto* line = new TLineSeries(Chart());
        for (int i = 0; i < count; ++i)
            line->AddXY(i, i);
        Chart()->AddSeries(line);
        return line;
    }
    // Span of an axis; the zoom checks expect it to shrink or grow, the scroll checks expect it
    // unchanged.
    double Range(TChartAxis* axis) const { return axis->Maximum - axis->Minimum; }

    TShellEnvironment Env;
    std::unique_ptr<TfmRavuvi> Main;
    TfmChild* Child = nullptr;
};

// Expected enabled states of the eight Edit commands, in the order the case table gives them.
struct TEditEnabling {
    bool Delete, PasteData, Copy, Cut, Paste, SelectAll, AddSeries, Data;
};

}  // namespace

// Which Edit and View commands are offered, by what the active chart holds, what is selected and what
// lies on the series clipboard.
TEST_F(EditViewCommands, EnablingRulesByChartContents)
{
    // Traced rows: a lone pie offers Select All and Data but not Add Series; once selected it adds
    // Delete, Copy and Cut and loses Select All; a line with a selected function offers Delete but
    // not Copy or Cut; two series on the clipboard turn Paste Data off; analysis on turns Select
    // All off; a turned 3D view turns off only the cross-hair.
    const struct {
        const char* Case;
        std::initializer_list<int> Codes;
        std::initializer_list<int> Copied;    // selected and copied first
        std::initializer_list<int> Selected;  // then the selection
        bool Analysis;
        bool Turned3D;                         // 3D and not orthogonal
        TEditEnabling Edit;
        bool Zoom, CrossHair, Axes, Walls, Legend;
    } cases[] = {
        {"no series", {}, {}, {}, false, false, {false, false, false, false, false, false, true, false},
         false, false, true, true, false},
        {"a pie", {6}, {}, {}, false, false, {false, false, false, false, false, true, false, true},
         true, false, false, false, true},
        {"a pie, selected", {6}, {}, {0}, false, false, {true, false, true, true, false, false, false, true},
         true, false, false, false, true},
        {"only a shape", {8}, {}, {}, false, false, {false, false, false, false, false, true, true, false},
         true, true, true, true, true},
        {"two shapes", {8, 8}, {}, {}, false, false, {false, false, false, false, false, true, true, true},
         true, true, true, true, true},
        {"a shape and a pie after it", {8, 6}, {}, {}, false, false,
         {false, false, false, false, false, true, true, true}, true, true, true, true, true},
        {"a function series selected", {1, 12}, {}, {1}, false, false,
         {true, false, false, false, false, true, true, true}, true, true, true, true, true},
        {"a line and a function selected", {1, 12}, {}, {0, 1}, false, false,
         {true, false, false, false, false, false, true, true}, true, true, true, true, true},
        {"one series on the clipboard, one selected", {1, 2}, {0}, {1}, false, false,
         {true, true, true, true, true, true, true, true}, true, true, true, true, true},
        {"one series on the clipboard, none selected", {1, 2}, {0}, {}, false, false,
         {false, false, false, false, true, true, true, true}, true, true, true, true, true},
        {"two series on the clipboard", {1, 2}, {0, 1}, {0}, false, false,
         {true, false, true, true, true, true, true, true}, true, true, true, true, true},
        {"chart analysis on", {1, 2}, {}, {}, true, false, {false, false, false, false, false, false, true, true},
         true, true, true, true, true},
        {"a turned 3D view", {1}, {}, {}, false, true, {false, false, false, false, false, true, true, true},
         true, false, true, true, true},
    };
    // Each row starts from a fresh window, an empty series clipboard and analysis off, so nothing
    // carries over from the row before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        CloseWindow(Child);
        Main->ClearSeriesClipboard();
        Main->ViewCrossHair->setChecked(false);
        Child = AddWindow("Chart1");
        AddSeries(c.Codes);
        // Copying needs a selection of its own, which the Selected list then replaces.
        if (c.Copied.size() > 0) {
            Select(c.Copied);
            Child->CopySelectedSeries();
        }
        Select(c.Selected);
        // View3D and Orthogonal are set together, so a row is either plain 2D or 3D turned off the
        // orthogonal view.
        Chart()->View3D = c.Turned3D;
        Chart()->View3DOptions->Orthogonal = !c.Turned3D;
        Main->ViewCrossHair->setChecked(c.Analysis);
        Main->UpdateActions();

        EXPECT_EQ(Main->EditDelete->isEnabled(), c.Edit.Delete);
        EXPECT_EQ(Main->EditPasteData->isEnabled(), c.Edit.PasteData);
        EXPECT_EQ(Main->EditCopy->isEnabled(), c.Edit.Copy);
        EXPECT_EQ(Main->EditCut->isEnabled(), c.Edit.Cut);
        EXPECT_EQ(Main->EditPasteAll->isEnabled(), c.Edit.Paste);
        EXPECT_EQ(Main->EditSelectAll->isEnabled(), c.Edit.SelectAll);
        EXPECT_EQ(Main->EditAddGraph->isEnabled(), c.Edit.AddSeries);
        EXPECT_EQ(Main->EditData->isEnabled(), c.Edit.Data);
        // Zoom In and Zoom Out are expected to be offered together.
        EXPECT_EQ(Main->ViewZoomIn->isEnabled(), c.Zoom);
        EXPECT_EQ(Main->ViewZoomOut->isEnabled(), c.Zoom);
        EXPECT_EQ(Main->ViewCrossHair->isEnabled(), c.CrossHair);
        EXPECT_EQ(Main->ToolBtnAxes->isEnabled(), c.Axes);
        EXPECT_EQ(Main->ToolBtnWalls->isEnabled(), c.Walls);
        EXPECT_EQ(Main->ToolBtnLegend->isEnabled(), c.Legend);
        // Title, foot and 3D are always there to switch.
        EXPECT_TRUE(Main->ToolBtn3D->isEnabled());
        EXPECT_TRUE(Main->ToolBtnTitle->isEnabled());
        // Nothing is zoomed yet: no actual size, no scrolling.
        EXPECT_FALSE(Main->ViewActualSize->isEnabled());
        EXPECT_FALSE(Main->ViewScrollLeft->isEnabled());
        // The menu items and tool buttons show their action's state.
        EXPECT_EQ(Main->miCopy->isEnabled(), c.Edit.Copy);
        EXPECT_EQ(Main->tbtnPasteData->isEnabled(), c.Edit.PasteData);
    }

    // Without a document window nothing of these is offered, the clipboard notwithstanding.
    CloseWindow(Child);
    // ToolBtn3D and ToolBtnTitle are in this list although they were enabled in every row above,
    // so "always there" holds only while a document is open.
    for (QAction* action : {Main->EditDelete, Main->EditPasteData, Main->EditCopy, Main->EditCut,
                            Main->EditPasteAll, Main->EditSelectAll, Main->EditAddGraph, Main->EditData,
                            Main->ViewZoomIn, Main->ViewCrossHair, Main->ToolBtn3D, Main->ToolBtnTitle,
                            Main->PageFirst, Main->PageNext, Main->WindowNext})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
}

// What each Edit command does to the chart and the document state, refused pastes included.
TEST_F(EditViewCommands, EditCommandsAndTheStateAfterwards)
{
    // Action is a pointer to a member of the main window, so one loop can trigger any command;
    // Message null means no message is expected. Traced row: Cut with series 0 of {1, 2} selected
    // leaves one series, one on the clipboard, none selected, and the document modified; Copy
    // leaves it saved.
    const struct {
        const char* Case;
        std::initializer_list<int> Codes;
        std::initializer_list<int> Copied;
        std::initializer_list<int> Selected;
        QAction* TfmRavuvi::*Action;
        int SeriesAfter;
        int ClipboardAfter;
        int SelectedAfter;
        std::uint8_t State;
        const char* Message;
    } cases[] = {
        {"Delete", {1, 2}, {}, {1}, &TfmRavuvi::EditDelete, 1, 0, 0, dsModified, nullptr},
        {"Copy", {1, 2}, {}, {0, 1}, &TfmRavuvi::EditCopy, 2, 2, 2, dsSaved, nullptr},
        {"Cut", {1, 2}, {}, {0}, &TfmRavuvi::EditCut, 1, 1, 0, dsModified, nullptr},
        {"Paste", {1}, {0}, {}, &TfmRavuvi::EditPasteAll, 2, 1, 0, dsModified, nullptr},
        {"Paste refused: a pie into a chart with series", {1, 6}, {1}, {}, &TfmRavuvi::EditPasteAll, 2, 1, 0,
         dsSaved, "Can't paste the Series!"},
        {"Paste Data", {1, 4}, {0}, {1}, &TfmRavuvi::EditPasteData, 2, 1, 1, dsModified, nullptr},
        {"Paste Data refused: a line's points into a pie", {1, 6}, {0}, {1}, &TfmRavuvi::EditPasteData, 2, 1, 1,
         dsSaved, "Can't paste the Series Data!"},
        {"Select All", {1, 2, 4}, {}, {1}, &TfmRavuvi::EditSelectAll, 3, 0, 3, dsSaved, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        CloseWindow(Child);
        Main->ClearSeriesClipboard();
        Child = AddWindow("Chart1");
        AddSeries(c.Codes);
        if (c.Copied.size() > 0) {
            Select(c.Copied);
            Child->CopySelectedSeries();
        }
        Select(c.Selected);
        // The state and the message log are reset after the setup, so the checks below see what
        // the triggered command alone did.
        Child->SetState(dsSaved);
        Env.Recorder.Clear();
        Main->UpdateActions();
        // Reads the action through the member pointer off the main window instance.
        QAction* action = (*Main).*c.Action;
        // Each case's command must be offered first, so a refused paste is told apart from one the
        // menu never allowed.
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(Chart()->SeriesCount(), c.SeriesAfter);
        EXPECT_EQ(Main->SeriesClipboard.size(), c.ClipboardAfter);
        EXPECT_EQ(Child->SelectedSeries.size(), c.SelectedAfter);
        EXPECT_EQ(Child->State, c.State);
        // A refused paste leaves series count and state as they were and posts exactly one message
        // with the given text.
        if (c.Message) {
            ASSERT_EQ(Env.Recorder.Count(), 1);
            EXPECT_EQ(Env.Recorder.Last().Text, c.Message);
        } else {
            EXPECT_EQ(Env.Recorder.Count(), 0) << Env.MessageTexts().join("; ").toStdString();
        }
    }
}

TEST_F(EditViewCommands, PasteDataTakesThePointsAndUndoesTheZoom)
{
    // Series 0 holds 4 points and series 1 holds 9; after Paste Data the target's Y values equal
    // the source's four, so the point count follows the clipboard, not the target.
    TChartSeries* source = Line(4);
    TChartSeries* target = Line(9);
    Select({0});
    Main->UpdateActions();
    Main->EditCopy->trigger();
    Select({1});
    // Zooming by 105 percent puts the chart in the zoomed state the paste is expected to undo.
    Chart()->ZoomPercent(105);
    ASSERT_TRUE(Chart()->Zoomed());
    Main->UpdateActions();
    ASSERT_TRUE(Main->EditPasteData->isEnabled());
    Main->EditPasteData->trigger();
    EXPECT_EQ(target->YValues->Values(), source->YValues->Values());
    EXPECT_FALSE(Chart()->Zoomed());
    EXPECT_EQ(Child->State, dsModified);
}

TEST_F(EditViewCommands, ShortCutsAreClearedAndGivenBackWithTheZoomKeysUntouched)
{
    // The keys ClearShortCuts removes and SetShortCuts puts back; the kept list below holds keys
    // neither call may touch.
    const struct {
        QAction* TfmRavuvi::*Action;
        QKeySequence Keys;
    } taken[] = {
        {&TfmRavuvi::ViewScrollLeft, QKeySequence(Qt::Key_Left)},
        {&TfmRavuvi::ViewScrollRight, QKeySequence(Qt::Key_Right)},
        {&TfmRavuvi::ViewScrollUp, QKeySequence(Qt::Key_Up)},
        {&TfmRavuvi::ViewScrollDown, QKeySequence(Qt::Key_Down)},
        {&TfmRavuvi::EditCut, QKeySequence("Ctrl+X")},
        {&TfmRavuvi::EditCopy, QKeySequence("Ctrl+C")},
        {&TfmRavuvi::EditPasteAll, QKeySequence("Ctrl+V")},
        {&TfmRavuvi::EditPasteData, QKeySequence("Ctrl+Alt+V")},
        {&TfmRavuvi::EditDelete, QKeySequence(Qt::Key_Delete)},
        {&TfmRavuvi::EditSelectAll, QKeySequence("Ctrl+A")},
        {&TfmRavuvi::EditData, QKeySequence("Ctrl+D")},
    };
    const struct {
        QAction* TfmRavuvi::*Action;
        QKeySequence Keys;
    } kept[] = {
        {&TfmRavuvi::ViewZoomIn, QKeySequence(Qt::Key_PageUp)},
        {&TfmRavuvi::ViewZoomOut, QKeySequence(Qt::Key_PageDown)},
        {&TfmRavuvi::ViewActualSize, QKeySequence(Qt::Key_Home)},
        {&TfmRavuvi::EditAddGraph, QKeySequence("Ctrl+I")},
        {&TfmRavuvi::WindowNext, QKeySequence("Ctrl+W")},
    };
    // given true expects every taken action to hold its key, false expects each to be empty; the
    // kept keys are expected in both cases.
    auto expectKeys = [&](bool given) {
        for (const auto& t : taken)
            EXPECT_EQ(((*Main).*t.Action)->shortcut(), given ? t.Keys : QKeySequence())
                << ((*Main).*t.Action)->objectName().toStdString();
        for (const auto& k : kept)
            EXPECT_EQ(((*Main).*k.Action)->shortcut(), k.Keys) << ((*Main).*k.Action)->objectName().toStdString();
    };
    expectKeys(true);
    Main->ClearShortCuts();
    expectKeys(false);
    Main->SetShortCuts();
    expectKeys(true);

    // The data table takes them for its own keys and gives them back, also when it fails.
    Line(3);
    Main->UpdateActions();
    ModalHook modal;
    // The hook runs while the data editor is modal: the keys must be gone at that moment, and the
    // throw stands for the editor failing, after which the keys must be back and exactly one
    // message recorded.
    modal.Then([&](QDialog*) -> int {
        expectKeys(false);
        throw std::runtime_error("editor broke");
    });
    Main->EditData->trigger();
    ASSERT_EQ(modal.Count(), 1);
    expectKeys(true);
    ASSERT_EQ(Env.Recorder.Count(), 1);
    EXPECT_EQ(Env.Recorder.Last().Text, "editor broke(#UnknownError at fmRavuvi::EditAddGraphExecute)");
}

// Zoom In shows 100/105 of each axis range about its middle, Zoom Out 100/95; Actual Size gives back the
// automatic bounds. Scrolling moves by 2 percent of the range, and only while zoomed.
TEST_F(EditViewCommands, ZoomFactorsAndScrolling)
{
    Line(101);  // x and y from 0 to 100
    Main->UpdateActions();
    TChartAxis* bottom = Chart()->BottomAxis;
    TChartAxis* left = Chart()->LeftAxis;
    // Captured before any zoom, so Actual Size can be checked against it later.
    const double range = Range(bottom);
    const double middle = (bottom->Minimum + bottom->Maximum) / 2;
    ASSERT_GT(range, 0);

    // With a range of 100, one Zoom In gives about 95.238, a second about 90.703, and the Zoom Out
    // after them about 95.477.
    Main->ViewZoomIn->trigger();
    EXPECT_NEAR(Range(bottom), range * 100 / 105, 1e-9);
    // The middle of the axis stays where it was; only the span changes.
    EXPECT_NEAR((bottom->Minimum + bottom->Maximum) / 2, middle, 1e-9);
    Main->ViewZoomIn->trigger();
    EXPECT_NEAR(Range(bottom), range * 100 / 105 * 100 / 105, 1e-9);
    Main->ViewZoomOut->trigger();
    EXPECT_NEAR(Range(bottom), range * 100 / 105 * 100 / 105 * 100 / 95, 1e-9);
    // Zooming is a view of the chart, not an edit of it.
    EXPECT_EQ(Child->State, dsSaved);

    // Zoomed: Actual Size and the four scrolls are offered.
    for (QAction* action : {Main->ViewActualSize, Main->ViewScrollLeft, Main->ViewScrollRight,
                            Main->ViewScrollUp, Main->ViewScrollDown})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();

    // Dx and Dy are signed shares of the range: Left lowers the bottom axis minimum by 2 percent,
    // Up raises the left axis minimum by 2 percent.
    const struct {
        QAction* TfmRavuvi::*Action;
        double Dx, Dy;  // in shares of the range
    } scrolls[] = {
        {&TfmRavuvi::ViewScrollLeft, -0.02, 0},
        {&TfmRavuvi::ViewScrollRight, 0.02, 0},
        {&TfmRavuvi::ViewScrollUp, 0, 0.02},
        {&TfmRavuvi::ViewScrollDown, 0, -0.02},
    };
    for (const auto& s : scrolls) {
        // Start and span are read again before every scroll, since the scrolls add up and each is
        // measured on its own.
        const double x0 = bottom->Minimum, y0 = left->Minimum;
        const double xRange = Range(bottom), yRange = Range(left);
        ((*Main).*s.Action)->trigger();
        EXPECT_NEAR(bottom->Minimum - x0, s.Dx * xRange, 1e-9) << ((*Main).*s.Action)->objectName().toStdString();
        EXPECT_NEAR(left->Minimum - y0, s.Dy * yRange, 1e-9) << ((*Main).*s.Action)->objectName().toStdString();
        // Scrolling shifts the bottom axis without changing its span.
        EXPECT_NEAR(Range(bottom), xRange, 1e-9);
    }

    Main->ViewActualSize->trigger();
    EXPECT_FALSE(Chart()->Zoomed());
    EXPECT_NEAR(Range(bottom), range, 1e-9);
    EXPECT_TRUE(bottom->Automatic);
    // Once the zoom is undone, Actual Size and scrolling are withdrawn again.
    EXPECT_FALSE(Main->ViewActualSize->isEnabled());
    EXPECT_FALSE(Main->ViewScrollRight->isEnabled());
}

TEST_F(EditViewCommands, PagingAndThePageCounter)
{
    // 50 points at 10 a page give the 5 pages the steps below walk through.
    Line(50);
    Chart()->MaxPointsPerPage = 10;
    Main->UpdateActions();
    ASSERT_EQ(Chart()->NumPages(), 5);
    // The first step has no action and checks the state before any command; Page counts from 1 and
    // Counter is the page/pages text the counter shows.
    const struct {
        QAction* TfmRavuvi::*Action;
        int Page;
        bool First, Previous, Next, Last;
        const char* Counter;
    } steps[] = {
        {nullptr, 1, false, false, true, true, "1/5"},
        {&TfmRavuvi::PageNext, 2, true, true, true, true, "2/5"},
        {&TfmRavuvi::PageLast, 5, true, true, false, false, "5/5"},
        {&TfmRavuvi::PagePrevious, 4, true, true, true, true, "4/5"},
        {&TfmRavuvi::PageFirst, 1, false, false, true, true, "1/5"},
    };
    for (const auto& s : steps) {
        if (s.Action)
            ((*Main).*s.Action)->trigger();
        SCOPED_TRACE(s.Counter);
        EXPECT_EQ(Chart()->Page(), s.Page);
        EXPECT_EQ(Main->PageFirst->isEnabled(), s.First);
        EXPECT_EQ(Main->PagePrevious->isEnabled(), s.Previous);
        EXPECT_EQ(Main->PageNext->isEnabled(), s.Next);
        EXPECT_EQ(Main->PageLast->isEnabled(), s.Last);
        EXPECT_EQ(Main->stNumPage->text(), s.Counter);
    }
    // Paging shows another part of the chart; the document is unchanged.
    EXPECT_EQ(Child->State, dsSaved);
    // With the last document gone the counter is emptied.
    CloseWindow(Child);
    EXPECT_EQ(Main->stNumPage->text(), "");
}

// A held button repeats its command once per tick from the 11th tick on; the click on release runs it
// once more, as any click does.
TEST_F(EditViewCommands, HeldPageButtonRepeatsAfterTenTicks)
{
    // 40 points at one a page give 40 pages, so even 20 ticks never reach the last page.
    Line(40);
    Chart()->MaxPointsPerPage = 1;
    Main->tlbPages->setVisible(true);
    Main->UpdateActions();
    // Traced: 20 ticks from page 1 advance on ticks 11 to 20, ten steps to page 11, and the
    // release adds one for page 12; 11 ticks give page 2, then 3.
    const struct {
        int Ticks;
        int PageWhileHeld;
    } cases[] = {{1, 1}, {10, 1}, {11, 2}, {20, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ticks);
        // Each row starts again from page 1.
        Main->PageFirst->trigger();
        // The press sets repeat code 2 for Next and starts tmrPage at 100 ms; the test never runs
        // the event loop while holding, so only the hand-called ticks count.
        QTest::mousePress(Main->tbtnNext, Qt::LeftButton);
        EXPECT_EQ(Main->RepeatCode, 2);
        EXPECT_TRUE(Main->tmrPage->isActive());
        EXPECT_EQ(Main->tmrPage->interval(), 100);
        for (int i = 0; i < c.Ticks; ++i)
            Main->tmrPageTimer();
        EXPECT_EQ(Chart()->Page(), c.PageWhileHeld);
        QTest::mouseRelease(Main->tbtnNext, Qt::LeftButton);
        EXPECT_EQ(Chart()->Page(), c.PageWhileHeld + 1);
        // The release clears the code and the tick count and stops the timer.
        EXPECT_EQ(Main->RepeatCode, 0);
        EXPECT_EQ(Main->RepeatTicks, 0);
        EXPECT_FALSE(Main->tmrPage->isActive());
    }

    // Previous counts down the same way.
    QTest::mousePress(Main->tbtnPrevious, Qt::LeftButton);
    // Previous uses repeat code 1. The last row above ended on page 12; 13 ticks step back three
    // times, to 9.
    EXPECT_EQ(Main->RepeatCode, 1);
    for (int i = 0; i < 13; ++i)
        Main->tmrPageTimer();
    EXPECT_EQ(Chart()->Page(), 9);
    QTest::mouseRelease(Main->tbtnPrevious, Qt::LeftButton);
    // Repeating reports nothing through the message sandbox.
    EXPECT_TRUE(Env.Recorder.Calls.empty());
}

TEST_F(EditViewCommands, HeldScrollButtonsRepeatEvery50Milliseconds)
{
    // Ten Zoom Ins leave about (100/105)^10, roughly 0.614, of the span, so the chart is zoomed
    // and the scroll buttons are offered.
    Line(101);
    Main->tlbView->setVisible(true);
    Main->UpdateActions();
    for (int i = 0; i < 10; ++i)
        Main->ViewZoomIn->trigger();
    ASSERT_TRUE(Chart()->Zoomed());
    const struct {
        // Codes 3 to 6 are the repeat codes for left, right, up and down; Dx and Dy give the
        // direction each moves.
        QToolButton* TfmRavuvi::*Button;
        std::uint8_t Code;
        double Dx, Dy;
    } cases[] = {
        {&TfmRavuvi::tbtnLeft, 3, -1, 0},
        {&TfmRavuvi::tbtnRight, 4, 1, 0},
        {&TfmRavuvi::tbtnUp, 5, 0, 1},
        {&TfmRavuvi::tbtnDown, 6, 0, -1},
    };
    TChartAxis* bottom = Chart()->BottomAxis;
    TChartAxis* left = Chart()->LeftAxis;
    for (const auto& c : cases) {
        QToolButton* button = (*Main).*c.Button;
        SCOPED_TRACE(button->objectName().toStdString());
        const double x0 = bottom->Minimum, y0 = left->Minimum;
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_EQ(Main->RepeatCode, c.Code);
        // Scroll buttons repeat at 50 ms, against 100 ms for the page buttons.
        EXPECT_EQ(Main->tmrPage->interval(), 50);
        // Ten quiet ticks, then three scrolls; the release adds the click's own.
        for (int i = 0; i < 13; ++i)
            Main->tmrPageTimer();
        QTest::mouseRelease(button, Qt::LeftButton);
        // Ticks 11 to 13 scroll three times and the release once more: 4 scrolls, 8 percent of the
        // range.
        const int scrolls = 4;
        // Guards against a pass where nothing moved, which the ratio checks below could not tell
        // apart for a zero direction.
        EXPECT_GT(std::abs(bottom->Minimum - x0) + std::abs(left->Minimum - y0), 0);
        // Each scroll moves by 2 percent of a range that scrolling does not change.
        EXPECT_NEAR((bottom->Minimum - x0) / Range(bottom), c.Dx * 0.02 * scrolls, 1e-9);
        EXPECT_NEAR((left->Minimum - y0) / Range(left), c.Dy * 0.02 * scrolls, 1e-9);
        EXPECT_FALSE(Main->tmrPage->isActive());
    }
}

// The repeat can never run on by itself: disabling, hiding, the window losing the mouse and the last
// document going each end it.
TEST_F(EditViewCommands, RepeatStopsWithoutARelease)
{
    // 5 points at one a page give 5 pages.
    Line(5);
    Chart()->MaxPointsPerPage = 1;
    Main->tlbPages->setVisible(true);
    Main->UpdateActions();
    auto hold = [&] {
        Main->PageFirst->trigger();
        QTest::mousePress(Main->tbtnNext, Qt::LeftButton);
        EXPECT_TRUE(Main->tmrPage->isActive());
    };
    auto expectStopped = [&](const char* why) {
        EXPECT_EQ(Main->RepeatCode, 0) << why;
        EXPECT_EQ(Main->RepeatTicks, 0) << why;
        EXPECT_FALSE(Main->tmrPage->isActive()) << why;
    };

    // Reaching the last page disables Next, which ends the repeat there.
    hold();
    // Pages 2 to 5 come on ticks 11 to 14; by then Next is disabled and the repeat has ended, so
    // the remaining ticks move nothing.
    for (int i = 0; i < 30; ++i)
        Main->tmrPageTimer();
    EXPECT_EQ(Chart()->Page(), 5);
    EXPECT_FALSE(Main->tbtnNext->isEnabled());
    expectStopped("disabled");

    hold();
    Main->tlbPages->setVisible(false);
    expectStopped("hidden");
    Main->tlbPages->setVisible(true);
    // The press from hold() still needs its release, given once the bar is shown again.
    QTest::mouseRelease(Main->tbtnNext, Qt::LeftButton);

    hold();
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(Main.get(), &deactivate);
    expectStopped("window deactivated");
    QTest::mouseRelease(Main->tbtnNext, Qt::LeftButton);

    // A timer that runs with its button up stops at its next tick and does nothing.
    Main->PageFirst->trigger();
    // Starts repeating Next at 100 ms with no button down; 12 ticks pass the ten-tick wait, yet
    // the page stays 1.
    Main->StartRepeat(2, 100);
    for (int i = 0; i < 12; ++i)
        Main->tmrPageTimer();
    EXPECT_EQ(Chart()->Page(), 1);
    expectStopped("button up");

    hold();
    // With the only document closed, the next tick finds nothing to page and ends the repeat.
    Main->SubWindowOf(Child)->close();
    DeleteClosedWindows();
    Main->tmrPageTimer();
    expectStopped("no document");
}

TEST_F(EditViewCommands, ElementTogglesFollowTheChartAndMarkTheDocument)
{
    Line(3);
    const struct {
        QAction* TfmRavuvi::*Action;
        QToolButton* TfmRavuvi::*Button;
        // Reads the chart setting each toggle controls; the lambdas capture nothing, so they
        // convert to plain function pointers.
        bool (*Get)(const TChart&);
    } toggles[] = {
        {&TfmRavuvi::ToolBtn3D, &TfmRavuvi::tbtn3D, [](const TChart& c) { return c.View3D(); }},
        {&TfmRavuvi::ToolBtnAxes, &TfmRavuvi::tbtnAxes, [](const TChart& c) { return c.AxisVisible(); }},
        {&TfmRavuvi::ToolBtnLegend, &TfmRavuvi::tbtnLegend, [](const TChart& c) { return c.Legend->Visible(); }},
        {&TfmRavuvi::ToolBtnTitle, &TfmRavuvi::tbtnTitle, [](const TChart& c) { return c.Title->Visible(); }},
        {&TfmRavuvi::ToolBtnFoot, &TfmRavuvi::tbtnFoot, [](const TChart& c) { return c.Foot->Visible(); }},
        {&TfmRavuvi::ToolBtnWalls, &TfmRavuvi::tbtnWalls, [](const TChart& c) { return c.View3DWalls(); }},
    };
    for (const auto& t : toggles) {
        QAction* action = (*Main).*t.Action;
        QToolButton* button = (*Main).*t.Button;
        SCOPED_TRACE(action->objectName().toStdString());
        // Reset per toggle, so each first click is shown to mark the document by itself.
        Child->SetState(dsSaved);
        Main->UpdateActions();
        const bool before = t.Get(*Chart());
        EXPECT_EQ(action->isChecked(), before);
        EXPECT_EQ(button->isChecked(), before);
        // The first click flips the setting and the button with it; the second puts the setting
        // back.
        button->click();
        EXPECT_EQ(t.Get(*Chart()), !before);
        EXPECT_EQ(button->isChecked(), !before);
        EXPECT_EQ(Child->State, dsModified);
        button->click();
        EXPECT_EQ(t.Get(*Chart()), before);
    }
    // A change made elsewhere (a dialog, the 3 key) shows on the button at the next update.
    Chart()->Foot->Visible = true;
    Main->UpdateActions();
    EXPECT_TRUE(Main->tbtnFoot->isChecked());
    // With no document every button is up.
    CloseWindow(Child);
    // Closing the last document leaves no chart to mirror, so the buttons and actions read
    // unchecked.
    EXPECT_FALSE(Main->tbtnFoot->isChecked());
    EXPECT_FALSE(Main->ToolBtnTitle->isChecked());
}

TEST_F(EditViewCommands, ChartAnalysisToggle)
{
    // Two series, both selected, so turning analysis on can be seen to drop the selection.
    Line(3);
    Line(4);
    Select({0, 1});
    Main->UpdateActions();
    ASSERT_TRUE(Main->ViewCrossHair->isEnabled());
    Main->tbtnCrossHair->click();
    EXPECT_TRUE(Main->ViewCrossHair->isChecked());
    EXPECT_TRUE(Main->tbtnCrossHair->isChecked());
    EXPECT_TRUE(Main->miCrossHair->isChecked());
    EXPECT_TRUE(Child->SelectedSeries.isEmpty());
    // Selecting all is off while analysing.
    EXPECT_FALSE(Main->EditSelectAll->isEnabled());

    // Switching it off takes the cross-hair and its readout away.
    Child->MouseMode = 15;
    // A visible cross-hair, marker and readout are faked here so that switching analysis off has
    // something to take away.
    Child->CrossPos = QPoint(20, 30);
    Child->MarkerPos = QPoint(5, 6);
    Main->StatusBar->SetPanelText(2, "X: 1  Y: 2");
    Main->ViewCrossHair->trigger();
    EXPECT_FALSE(Main->tbtnCrossHair->isChecked());
    EXPECT_EQ(Child->CrossPos, QPoint(-1, -1));
    EXPECT_EQ(Child->MarkerPos.x(), -1);
    EXPECT_EQ(Main->StatusBar->PanelText(2), "");
    EXPECT_TRUE(Main->EditSelectAll->isEnabled());
    // Switching analysis is not an edit, so the document stays saved.
    EXPECT_EQ(Child->State, dsSaved);
}

// The property dialogs: each made with the document window as its owner, OK marks the document,
// Cancel leaves it; the cross-hair goes after every dialog but the legend's; the series dialog shows the
// series' own colours.
TEST_F(EditViewCommands, PropertyDialogsAndTheStateAfterwards)
{
    AddSeries({1, 2});
    // The program's own dialogs set aside: a Preferences command without a dialog is not offered.
    Main->PrefDialogs = {};
    Main->OptionsDialog = nullptr;
    Main->UpdateActions();
    for (QAction* action : {Main->PrefCanvas, Main->PrefTitle, Main->PrefLegend, Main->PrefAxis,
                            Main->PrefWalls, Main->PrefSeries, Main->PrefOptions})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();

    // Collects the owner each factory is handed, to check every dialog is made with the document
    // window as its parent.
    QList<QWidget*> owners;
    // Factories are keyed by the action's tag, 1 to 6, and name their dialog after it; every one
    // carries a BackImageFile property, but only the Canvas OK row expects the document to take it
    // over.
    for (int tag = 1; tag <= 6; ++tag)
        Main->PrefDialogs[static_cast<std::size_t>(tag)] = [&owners, tag](QWidget* owner) {
            owners << owner;
            auto dialog = std::make_unique<QDialog>(owner);
            dialog->setObjectName(QString("dialog%1").arg(tag));
            dialog->setProperty("BackImageFile", "/pictures/back.bmp");
            return dialog;
        };
    Main->UpdateActions();
    // Rows run Canvas and Title both ways; CrossHairGone is false only for Legend, and
    // SelectionKept is false only for Series, whether OK or Cancel.
    const struct {
        QAction* TfmRavuvi::*Action;
        int Result;
        std::uint8_t State;
        bool CrossHairGone;
        bool SelectionKept;
        QString BackImageFile;
    } cases[] = {
        {&TfmRavuvi::PrefCanvas, mrOk, dsModified, true, true, "/pictures/back.bmp"},
        {&TfmRavuvi::PrefCanvas, mrCancel, dsSaved, true, true, ""},
        {&TfmRavuvi::PrefTitle, mrOk, dsModified, true, true, ""},
        {&TfmRavuvi::PrefTitle, mrCancel, dsSaved, true, true, ""},
        {&TfmRavuvi::PrefLegend, mrOk, dsModified, false, true, ""},
        {&TfmRavuvi::PrefAxis, mrOk, dsModified, true, true, ""},
        {&TfmRavuvi::PrefWalls, mrCancel, dsSaved, true, true, ""},
        {&TfmRavuvi::PrefSeries, mrCancel, dsSaved, true, false, ""},
        {&TfmRavuvi::PrefSeries, mrOk, dsModified, true, false, ""},
    };
    for (const auto& c : cases) {
        QAction* action = (*Main).*c.Action;
        SCOPED_TRACE(action->objectName().toStdString() + (c.Result == mrOk ? " OK" : " Cancel"));
        Child->SetState(dsSaved);
        Child->BackImageFile.clear();
        // A visible cross-hair is set up before each dialog so that its removal, or its keeping
        // for Legend, can be seen.
        Child->MouseMode = 15;
        Child->CrossPos = QPoint(20, 30);
        Select({1});
        owners.clear();
        ModalHook modal;
        modal.Then([&](QDialog*) { return c.Result; });
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        // The tag of the triggered action picks the factory, so exactly one dialog, named for that
        // tag, must have been shown.
        EXPECT_EQ(modal.ObjectNames, QStringList({QString("dialog%1").arg(Tag(action))}));
        EXPECT_EQ(owners, QList<QWidget*>({Child}));
        EXPECT_EQ(Child->State, c.State);
        EXPECT_EQ(Child->CrossPos == QPoint(-1, -1), c.CrossHairGone);
        EXPECT_EQ(Child->SelectedSeries.size(), c.SelectionKept ? 1 : 0);
        EXPECT_EQ(Child->BackImageFile, c.BackImageFile);
        // Each dialog is made for one use.
        EXPECT_TRUE(Child->findChildren<QDialog*>().isEmpty());
    }
    EXPECT_TRUE(Env.Recorder.Calls.empty());
}

TEST_F(EditViewCommands, PreferencesMenuOffersAxesAndWallsOnlyWithoutALeadingPie)
{
    // Plain dialogs are enough here; only the menu's enabling is checked.
    for (int tag = 1; tag <= 6; ++tag)
        Main->PrefDialogs[static_cast<std::size_t>(tag)] = [](QWidget* owner) {
            return std::make_unique<QDialog>(owner);
        };
    // Rows run in order: the empty row follows the lone pie and expects what that row left. A pie
    // behind a shape, {8, 6}, keeps Axes and Walls offered.
    const struct {
        std::initializer_list<int> Codes;
        bool Series, Axis, Walls;
    } cases[] = {
        {{1}, true, true, true},
        {{6}, true, false, false},
        {{}, false, false, false},  // no series: Axes and Walls keep what the pie left them
        {{8, 6}, true, true, true},
    };
    for (const auto& c : cases) {
        Chart()->RemoveAllSeries();
        // Any series objects still parented to the chart after removal are deleted too, so each
        // row starts from its own series only.
        qDeleteAll(Chart()->findChildren<TChartSeries*>());
        AddSeries(c.Codes);
        Main->UpdateActions();
        // The title editor is shown before the menu opens, to check that opening Preferences hides
        // it.
        Child->mmTitle->show();
        Main->mmSettingsClick();
        EXPECT_EQ(Main->miGraph->isEnabled(), c.Series);
        EXPECT_EQ(Main->miAxis->isEnabled(), c.Axis);
        EXPECT_EQ(Main->miWalls->isEnabled(), c.Walls);
        EXPECT_TRUE(Main->miCanvas->isEnabled());
        EXPECT_TRUE(Child->mmTitle->isHidden());
    }
}

// Options: what the dialog is shown, and what its OK changes, in order.
TEST_F(EditViewCommands, OptionsShowTheSettingsAndApplyThem)
{
    // Language files are copied and language 0 loaded, so the language row's switch to 1 can be
    // seen in the menu titles.
    Env.CopyLanguageFiles();
    Main->CurLang = 0;
    Main->LoadMesResources();
    TfmChild* first = Child;
    Child = AddWindow("Chart2");
    // The size shown under unit 2 is kept to compare with what the unit row's change to 0 shows.
    Main->SelUnit = 2;
    Child->ShowChartSize();
    const QString sizeInCm = Main->StatusBar->PanelText(0);

    // ASaveTimeBefore is the stored minutes before OK, ShownUpDown and ShownBox what the dialog
    // received. Traced: stored 0 shows 5 with the box unchecked, and setting only the minutes to
    // 12 keeps the box off, so 0 is stored and the timer stays stopped; box on with 3 gives an
    // interval of 180000 ms.
    const struct {
        const char* Case;
        int ASaveTimeBefore;
        int ShownUpDown;
        bool ShownBox;
        std::function<void(TfmRavuvi::TOptionsValues&)> Change;
        std::uint8_t State;
        int ASaveTime;
        bool TimerOn;
    } cases[] = {
        {"unit only", 5, 5, true, [](auto& v) { v.SelUnit = 0; }, dsSaved, 5, true},
        {"auto-save off shows 5 and an empty box", 0, 5, false, [](auto& v) { v.ASaveTime = 12; }, dsSaved, 0,
         false},
        {"auto-save unchecked stores 0", 7, 7, true, [](auto& v) { v.AutoSave = false; }, dsSaved, 0, false},
        {"auto-save on again", 0, 5, false, [](auto& v) { v.AutoSave = true; v.ASaveTime = 3; }, dsSaved, 3, true},
        {"language", 5, 5, true, [](auto& v) { v.CurLang = 1; }, dsModified, 5, true},
    };
    // All rows share one main window; the minutes are reset each row, while the unit and language
    // changes carry over and are checked after the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Main->ASaveTime = c.ASaveTimeBefore;
        Child->SetState(dsSaved);
        TfmRavuvi::TOptionsValues shown;
        // Stands in for the dialog: keeps what it was shown, applies the row's change, and answers
        // OK by returning true.
        Main->OptionsDialog = [&](TfmRavuvi::TOptionsValues& values) {
            shown = values;
            c.Change(values);
            return true;
        };
        Main->UpdateActions();
        ASSERT_TRUE(Main->PrefOptions->isEnabled());
        Main->PrefOptions->trigger();
        EXPECT_EQ(shown.ASaveTime, c.ShownUpDown);
        EXPECT_EQ(shown.AutoSave, c.ShownBox);
        // Only the language row marks the active document.
        EXPECT_EQ(Child->State, c.State);
        EXPECT_EQ(Main->ASaveTime, c.ASaveTime);
        EXPECT_EQ(Main->tmrAutoSave->isActive(), c.TimerOn);
        if (c.TimerOn) {
            EXPECT_EQ(Main->tmrAutoSave->interval(), c.ASaveTime * 60000);
        }
    }
    // The unit change showed the size in pixels at once.
    EXPECT_EQ(Main->SelUnit, 0);
    EXPECT_NE(Main->StatusBar->PanelText(0), sizeInCm);
    EXPECT_TRUE(Main->StatusBar->PanelText(0).contains("pixels")) << Main->StatusBar->PanelText(0).toStdString();
    // The language change reloaded the main window's table and menus; only the active document is marked.
    EXPECT_EQ(Main->CurLang, 1);
    EXPECT_NE(Main->mmFile->title(), "&File");
    EXPECT_EQ(first->State, dsSaved);

    // Cancel changes nothing.
    Main->OptionsDialog = [](TfmRavuvi::TOptionsValues& values) {
        // Returning false is Cancel, so the unit edited in the callback must be dropped.
        values.SelUnit = 3;
        return false;
    };
    Main->PrefOptions->trigger();
    EXPECT_EQ(Main->SelUnit, 0);
}

TEST_F(EditViewCommands, TilingCascadingAndNextWindow)
{
    // Geometry is checked against the window area's viewport, which this resize gives a known,
    // fixed size.
    Main->resize(900, 700);
    TfmChild* second = AddWindow("Chart2");
    TfmChild* third = AddWindow("Chart3");
    const QList<TfmChild*> windows{Child, second, third};
    const QRect area = Main->MDIArea->viewport()->rect();

    // Tiled vertically the windows stand side by side; a viewport 870 wide would put their left
    // edges at 0, 290 and 580.
    Main->miTileVert->trigger();
    for (int i = 0; i < 3; ++i) {
        const QRect r = Main->SubWindowOf(windows[i])->geometry();
        EXPECT_EQ(r.top(), 0);
        EXPECT_EQ(r.height(), area.height());
        EXPECT_EQ(r.left(), area.width() * i / 3);
        // Integer division leaves each width within one pixel of a third.
        EXPECT_NEAR(r.width(), area.width() / 3, 1);
    }
    Main->miTileHoriz->trigger();
    for (int i = 0; i < 3; ++i) {
        const QRect r = Main->SubWindowOf(windows[i])->geometry();
        EXPECT_EQ(r.left(), 0);
        EXPECT_EQ(r.width(), area.width());
        EXPECT_EQ(r.top(), area.height() * i / 3);
        EXPECT_NEAR(r.height(), area.height() / 3, 1);
    }
    // Maximizing one window first shows that Cascade brings every window back to normal size.
    Main->SubWindowOf(second)->showMaximized();
    Main->miCascade->trigger();
    // Each window stands down and to the right of the one behind it, all of one size.
    QList<QRect> frames;
    for (TfmChild* w : windows) {
        EXPECT_FALSE(Main->SubWindowOf(w)->isMaximized());
        frames << Main->SubWindowOf(w)->geometry();
    }
    // Sorted by left edge, since the cascade order need not follow the window list.
    std::sort(frames.begin(), frames.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    for (int i = 1; i < frames.size(); ++i) {
        EXPECT_GT(frames[i].left(), frames[i - 1].left());
        EXPECT_GT(frames[i].top(), frames[i - 1].top());
        EXPECT_EQ(frames[i].size(), frames[0].size());
    }
    // A usable size: at least two thirds of the frame each way, and every window inside the frame.
    EXPECT_GE(frames[0].width(), area.width() * 2 / 3);
    EXPECT_GE(frames[0].height(), area.height() * 2 / 3);
    for (const QRect& frame : frames)
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height();

    // Next Window goes to the previous window of the frame's order, round the ends.
    Main->MDIArea->setActiveSubWindow(Main->SubWindowOf(third));
    Main->UpdateActions();
    ASSERT_TRUE(Main->WindowNext->isEnabled());
    // From the third window Next steps to the second, then the first, then wraps round to the
    // third.
    const TfmChild* expected[] = {second, Child, third};
    for (const TfmChild* e : expected) {
        Main->WindowNext->trigger();
        EXPECT_EQ(Main->ActiveMDIChild(), e);
    }

    // One window: nothing to arrange or switch to.
    CloseWindow(second);
    CloseWindow(third);
    EXPECT_FALSE(Main->WindowNext->isEnabled());
    // With one window the arrange commands must leave this geometry exactly as set.
    QMdiSubWindow* only = Main->SubWindowOf(Child);
    only->setGeometry(10, 20, 200, 150);
    for (QAction* item : {Main->miTileVert, Main->miTileHoriz, Main->miCascade})
        item->trigger();
    EXPECT_EQ(only->geometry(), QRect(10, 20, 200, 150));
}

TEST_F(EditViewCommands, CtrlWGoesToTheNextWindowNotToTheFramesClose)
{
    TfmChild* second = AddWindow("Chart2");
    UserKeys keys(Main.get());
    Main->UpdateActions();
    ASSERT_EQ(Main->ActiveMDIChild(), second);
    // Ctrl+W belongs to WindowNext; had the frame's close taken it, the window count would drop to
    // one.
    keys.Type(QKeySequence("Ctrl+W"));
    EXPECT_EQ(Main->ActiveMDIChild(), Child);
    keys.Type(QKeySequence("Ctrl+W"));
    EXPECT_EQ(Main->ActiveMDIChild(), second);
    EXPECT_EQ(Main->MDIChildCount(), 2);
}

// A command that is not offered does nothing by its key either.
TEST_F(EditViewCommands, ShortcutsOfCommandsNotOfferedDoNothing)
{
    // Each dialog is named for its tag, so modal.ObjectNames tells which one a key opened.
    for (int tag = 1; tag <= 6; ++tag)
        Main->PrefDialogs[static_cast<std::size_t>(tag)] = [tag](QWidget* owner) {
            auto dialog = std::make_unique<QDialog>(owner);
            dialog->setObjectName(QString("dialog%1").arg(tag));
            return dialog;
        };
    UserKeys keys(Main.get());
    // Ctrl+F5 opens Axes (dialog4), Ctrl+F7 Walls (dialog5), Ctrl+F8 Series (dialog6); a pie, or
    // no series, must open nothing.
    const struct {
        const char* Name;
        std::initializer_list<int> Codes;
        const char* Keys;
        QStringList Shown;
    } cases[] = {
        {"Axes of a pie", {6}, "Ctrl+F5", {}},
        {"Walls of a pie", {6}, "Ctrl+F7", {}},
        {"Series without series", {}, "Ctrl+F8", {}},
        {"Axes of a line", {1}, "Ctrl+F5", {"dialog4"}},
        {"Walls of a line", {1}, "Ctrl+F7", {"dialog5"}},
        {"Series of a line", {1}, "Ctrl+F8", {"dialog6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Chart()->RemoveAllSeries();
        qDeleteAll(Chart()->findChildren<TChartSeries*>());
        AddSeries(c.Codes);
        Child->SetState(dsSaved);
        Main->UpdateActions();
        ModalHook modal;
        // An opened dialog answers OK, so the document state shows whether any dialog ran at all.
        modal.DefaultResult = mrOk;
        keys.Type(QKeySequence(c.Keys));
        EXPECT_EQ(modal.ObjectNames, c.Shown);
        EXPECT_EQ(Child->State, c.Shown.isEmpty() ? dsSaved : dsModified);
    }
}

TEST_F(EditViewCommands, ToolBarsMenuShowsAndSwitchesTheToolBars)
{
    // Each View > Toolbars item paired with the tool bar it switches.
    const struct {
        QAction* TfmRavuvi::*Item;
        QToolBar* TfmRavuvi::*Bar;
    } rows[] = {
        {&TfmRavuvi::miStandard, &TfmRavuvi::tlbStandard},
        {&TfmRavuvi::miPage, &TfmRavuvi::tlbPages},
        {&TfmRavuvi::miDisplay, &TfmRavuvi::tlbDisplay},
        {&TfmRavuvi::miToolView, &TfmRavuvi::tlbView},
    };
    for (const auto& r : rows) {
        QAction* item = (*Main).*r.Item;
        QToolBar* bar = (*Main).*r.Bar;
        SCOPED_TRACE(bar->objectName().toStdString());
        const bool shown = !bar->isHidden();
        // Opening the menu sets each item's check from its bar's visibility, before and after the
        // item is triggered.
        Main->miToolBarsClick();
        EXPECT_EQ(item->isChecked(), shown);
        item->trigger();
        EXPECT_EQ(bar->isHidden(), shown);
        Main->miToolBarsClick();
        EXPECT_EQ(item->isChecked(), !shown);
    }
}
