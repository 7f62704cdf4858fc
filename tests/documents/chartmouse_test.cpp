// The document window's mouse interaction and in-place title editing, driven with synthetic mouse and
// key events on Chart1 of an offscreen document window.
#include "charting/chart.h"
#include "documents/chartmouse.h"
#include "documents/uChild.h"
#include "shell/uMain.h"
#include "tests/shell/shell_env.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A drag of the title: where it is aligned, where the drag ends (from the title's centre c), and the
// alignment it then takes.
struct TTitleDrag {
    const char* Name;
    TAlignment From;
    // Receives the x of the title's centre, so a case can release relative to it or at a fixed
    // threshold.
    std::function<int(int c)> ReleaseX;
    TAlignment To;
};

// Fixture with one main window and its first document. SetUp pins the chart's size, title, foot,
// legend and series so that positions and alignments in the tests come out the same every run.
// TearDown destroys the main window before DeleteClosedWindows runs.
class ChartMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings are seeded before TfmRavuvi is constructed.
        Env.SeedSettings();
        Main = std::make_unique<TfmRavuvi>();
        Main->ParamStr = {"ravuvi"};
        Main->show();
        // The document under test is the first MDI child present once the main window is shown.
        Doc = Main->MDIChildren().first();
        Chart = Doc->Chart1;
        // A flat chart with a centred title, the legend on the right and one line series from 0 to 20,
        // whatever the default template holds.
        Chart->View3D = false;
        Chart->Width = 429;
        Chart->Height = 313;
        Chart->Title->Visible = true;
        Chart->Title->Text = TStringList(QStringList{"Chart"});
        Chart->Title->Alignment = taCenter;
        Chart->Foot->Visible = false;
        Chart->Foot->Text = TStringList(QStringList{"Foot"});
        Chart->Legend->Visible = true;
        Chart->Legend->Alignment = laRight;
        // The series is cleared and refilled with 21 points, y = 10x for x from 0 to 20. The tests
        // set the axes to 0..20 and 0..200 to match.
        Series = Doc->AddNewSeries(1, "Line");
        Series->Clear();
        for (int i = 0; i <= 20; ++i)
            Series->AddXY(i, i * 10);
        // dsOpened is the unmodified state that the tests compare against dsModified.
        Doc->SetState(dsOpened);
        Main->SelUnit = 0;
        // Layout computes TitleRect, RectLegend and ChartRect, which the tests read to find where
        // to point.
        Chart->Layout();
    }
    void TearDown() override
    {
        Main.reset();
        DeleteClosedWindows();
    }

    // Each drag from the title's centre gives the alignment of its case; even a plain click is an edit.
    void ExpectTitleDrags(const std::vector<TTitleDrag>& cases)
    {
        // Each case resets the alignment, lays out again and sets dsOpened, so both the alignment
        // and the dsModified check concern that drag alone.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            Chart->Title->Alignment = c.From;
            Chart->Layout();
            Doc->SetState(dsOpened);
            const QPoint centre = Chart->Title->TitleRect.center();
            // The release stays on the centre's row; only x changes.
            Drag(centre, {c.ReleaseX(centre.x()), centre.y()});
            EXPECT_EQ(static_cast<TAlignment>(Chart->Title->Alignment), c.To);
            EXPECT_EQ(Doc->State, dsModified);
            EXPECT_EQ(Doc->MouseMode, mmIdle);
            EXPECT_FALSE(Doc->DragFeedback->isVisible());
        }
    }
    // The mouse resting over the chart without a button held.
    void Hover(QPoint p)
    {
        // A move with no button held, sent straight to the chart so that its hover classification
        // runs.
        QMouseEvent move(QEvent::MouseMove, p, Chart->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Chart, &move);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Hovering first sets the mode under the mouse (title, legend, edge) before the press acts
        // on it.
        Hover(from);
        QTest::mousePress(Chart, Qt::LeftButton, modifiers, from);
        QTest::mouseMove(Chart, to);
        QTest::mouseRelease(Chart, Qt::LeftButton, modifiers, to);
    }
    // The pixel of a value pair on the series' axes.
    QPoint PixelOf(double x, double y) const
    {
        // Converts x through BottomAxis and y through LeftAxis with CalcPosValue; y pixels grow
        // downwards.
        return {Chart->BottomAxis->CalcPosValue(x), Chart->LeftAxis->CalcPosValue(y)};
    }
    QPoint PlotCentre() const { return Chart->ChartRect().center(); }
    Qt::CursorShape Cursor() const { return Chart->cursor().shape(); }
    // Panel 2 of the status bar holds the analysis readout.
    QString Readout() const { return Main->StatusBar->PanelText(2); }

    TShellEnvironment Env;
    std::unique_ptr<TfmRavuvi> Main;
    TfmChild* Doc = nullptr;
    TChart* Chart = nullptr;
    TChartSeries* Series = nullptr;
};

}  // namespace

TEST_F(ChartMouse, HoverClassifiesThePositionAndSetsTheCursor)
{
    // The foot is shown so that it can be hovered.
    Chart->Foot->Visible = true;
    Chart->Layout();
    const int w = Chart->Width, h = Chart->Height;
    // A point 5 pixels in from the right or bottom edge counts as that edge. A point 3 pixels in
    // from both counts as the corner. The legend's own top-left corner still counts as the legend.
    const struct {
        const char* Name;
        QPoint Pos;
        int Mode;
        Qt::CursorShape Cursor;
    } cases[] = {
        {"title", Chart->Title->TitleRect.center(), mmOverTitle, Qt::PointingHandCursor},
        {"foot", Chart->Foot->TitleRect.center(), mmOverFoot, Qt::PointingHandCursor},
        {"legend", Chart->Legend->RectLegend.center(), mmOverLegend, Qt::PointingHandCursor},
        {"legend's edge", Chart->Legend->RectLegend.topLeft(), mmOverLegend, Qt::PointingHandCursor},
        {"right edge", {w - 5, h / 2}, mmOverRightEdge, Qt::SizeHorCursor},
        {"bottom edge", {w / 3, h - 5}, mmOverBottomEdge, Qt::SizeVerCursor},
        {"corner", {w - 3, h - 3}, mmOverCorner, Qt::SizeFDiagCursor},
        {"plot area", PlotCentre(), mmIdle, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Hover(c.Pos);
        EXPECT_EQ(Doc->MouseMode, c.Mode);
        EXPECT_EQ(Cursor(), c.Cursor);
    }
    // A hidden foot is not there to grab.
    Chart->Foot->Visible = false;
    // The foot's TitleRect is left from the earlier layout; once the foot is hidden, hovering
    // there must not give mmOverFoot.
    Hover(Chart->Foot->TitleRect.center());
    EXPECT_NE(Doc->MouseMode, mmOverFoot);
}

TEST_F(ChartMouse, DraggedTitleTakesItsNewAlignment)
{
    // t: the threshold, half the chart less the legend beside it.
    const int t = Chart->Width / 2 - Chart->Legend->RectLegend.width();
    // A centred title moves 40 pixels either way to left or right, but a 4-pixel move keeps it
    // centred. A left title released left of t becomes centred, and right of t it becomes
    // right-aligned. A right title released at t becomes left-aligned, and 20 pixels left of its
    // centre it becomes centred. A plain click keeps any alignment. t is 429/2 less the legend's
    // width.
    ExpectTitleDrags({
        {"centred dragged left", taCenter, [](int c) { return c - 40; }, taLeftJustify},
        {"centred dragged right", taCenter, [](int c) { return c + 40; }, taRightJustify},
        {"centred moved 4 pixels", taCenter, [](int c) { return c + 4; }, taCenter},
        {"left clicked", taLeftJustify, [](int c) { return c; }, taLeftJustify},
        {"left dragged, released left of t", taLeftJustify, [t](int) { return t - 1; }, taCenter},
        {"left released right of t", taLeftJustify, [t](int) { return t + 1; }, taRightJustify},
        {"right clicked", taRightJustify, [](int c) { return c; }, taRightJustify},
        {"right dragged past t", taRightJustify, [t](int) { return t; }, taLeftJustify},
        {"right dragged, right of t", taRightJustify, [](int c) { return c - 20; }, taCenter},
    });
}

TEST_F(ChartMouse, ALegendAboveOrBelowLeavesTheTitleAlignmentAlone)
{
    // A legend across the top is wider than half the chart: it must not move the threshold.
    Chart->Legend->Alignment = laTop;
    Chart->Legend->Visible = true;
    Chart->Layout();
    // The assertion makes sure the legend would move the threshold if it were subtracted. With it
    // above the chart, t stays at 429/2 = 214.
    ASSERT_GT(Chart->Legend->RectLegend.width(), Chart->Width / 4);
    const int t = Chart->Width / 2;
    ExpectTitleDrags({
        {"left clicked", taLeftJustify, [](int c) { return c; }, taLeftJustify},
        {"left dragged, released left of the middle", taLeftJustify, [t](int) { return t - 1; }, taCenter},
        {"left released right of the middle", taLeftJustify, [t](int) { return t + 1; }, taRightJustify},
    });
    // And a left-aligned title opens its editor on a double click.
    Chart->Title->Alignment = taLeftJustify;
    Chart->Layout();
    const QPoint centre = Chart->Title->TitleRect.center();
    Hover(centre);
    // A left-aligned title also opens its editor on a double click, and its alignment is left
    // unchanged.
    QTest::mouseDClick(Chart, Qt::LeftButton, {}, centre);
    EXPECT_FALSE(Doc->mmTitle->isHidden());
    EXPECT_EQ(static_cast<TAlignment>(Chart->Title->Alignment), taLeftJustify);
}

TEST_F(ChartMouse, TitleOutlineFollowsTheDragOnceItIsLongEnough)
{
    const QRect title = Chart->Title->TitleRect;
    const QPoint centre = title.center();
    Hover(centre);
    QTest::mousePress(Chart, Qt::LeftButton, {}, centre);
    EXPECT_EQ(Doc->MouseMode, mmDragTitle);

    // A 4-pixel move across is within the drag threshold even though it moves 30 down. There is no
    // outline yet, and LastDragPos x stays -1.
    QTest::mouseMove(Chart, centre + QPoint(4, 30));
    EXPECT_TRUE(Doc->DragFeedback->Outline.isNull());
    EXPECT_EQ(Doc->LastDragPos.x(), -1);

    // At 25 pixels across the drag begins, and the 30 down is dropped.
    QTest::mouseMove(Chart, centre + QPoint(-25, 30));
    // Only across: a title stays on its line.
    EXPECT_EQ(Doc->DragFeedback->Outline, title.translated(-25, 0));
    EXPECT_EQ(Cursor(), Qt::DragMoveCursor);
    EXPECT_TRUE(Doc->DragFeedback->isVisible());

    // Back within the threshold the outline goes.
    QTest::mouseMove(Chart, centre + QPoint(2, 0));
    EXPECT_TRUE(Doc->DragFeedback->Outline.isNull());
    QTest::mouseRelease(Chart, Qt::LeftButton, {}, centre + QPoint(2, 0));
    // The release restores the arrow cursor.
    EXPECT_EQ(Cursor(), Qt::ArrowCursor);
}

TEST_F(ChartMouse, PressRightAfterADoubleClickStartsNoDrag)
{
    const QPoint centre = Chart->Title->TitleRect.center();
    Hover(centre);
    QTest::mouseDClick(Chart, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(Doc->DblClicked);
    // MouseMode is set back to mmOverTitle by hand. A press while DblClicked is still set must
    // then leave it there instead of starting mmDragTitle.
    Doc->MouseMode = mmOverTitle;
    QTest::mousePress(Chart, Qt::LeftButton, {}, centre);
    EXPECT_EQ(Doc->MouseMode, mmOverTitle);
    QTest::mouseRelease(Chart, Qt::LeftButton, {}, centre);
    // The next move ends the double click.
    Hover(centre + QPoint(1, 0));
    EXPECT_FALSE(Doc->DblClicked);
}

TEST_F(ChartMouse, DraggedLegendTakesTheSideOfItsTriangle)
{
    // Releases are near the middle of each edge: 15 pixels from the bottom or top, 20 from the
    // left or right. Each case starts from laRight and dsOpened.
    const int w = Chart->Width, h = Chart->Height;
    const struct {
        QPoint Release;
        TLegendAlignment To;
    } cases[] = {
        {{w / 2, h - 15}, laBottom},
        {{20, h / 2}, laLeft},
        {{w / 2, 15}, laTop},
        {{w - 20, h / 2}, laRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.To));
        Doc->SetState(dsOpened);
        Chart->Legend->Alignment = laRight;
        Chart->Layout();
        Drag(Chart->Legend->RectLegend.center(), c.Release);
        EXPECT_EQ(static_cast<TLegendAlignment>(Chart->Legend->Alignment), c.To);
        EXPECT_EQ(Doc->State, dsModified);
    }
}

TEST_F(ChartMouse, LegendOutlineTurnsWhereTheLegendWouldTurn)
{
    const QRect legend = Chart->Legend->RectLegend;
    ASSERT_GT(legend.height(), legend.width());  // a column on the right
    const QPoint start = legend.center();
    Hover(start);
    QTest::mousePress(Chart, Qt::LeftButton, {}, start);
    EXPECT_EQ(Doc->MouseMode, mmDragLegend);
    EXPECT_EQ(Cursor(), Qt::DragMoveCursor);

    // Still in the right triangle: the column moves along.
    QTest::mouseMove(Chart, start + QPoint(-10, 5));
    EXPECT_EQ(Doc->DragFeedback->Outline, legend.translated(-10, 5));

    // In the top triangle the outline is a row.
    const QPoint top(Chart->Width / 2, 10);
    QTest::mouseMove(Chart, top);
    const QRect turned = Doc->DragFeedback->Outline;
    // The top triangle turns the column into a row of the same size with its width and height
    // swapped.
    EXPECT_EQ(turned.size(), legend.size().transposed());
    // Turned about the point where the legend was grabbed.
    EXPECT_EQ(turned.left(), start.x() - (start.y() - legend.top()) + (top.x() - start.x()));
    QTest::mouseRelease(Chart, Qt::LeftButton, {}, top);
    EXPECT_EQ(static_cast<TLegendAlignment>(Chart->Legend->Alignment), laTop);
}

TEST_F(ChartMouse, DraggingAnEdgeResizesTheChart)
{
    // The right edge released at x 300 gives a width of 300. Released at -40, it gives
    // MinChartDragSize.
    const int w = Chart->Width, h = Chart->Height;
    const struct {
        const char* Name;
        QPoint Grab;
        QPoint Release;
        QSize Size;
    } cases[] = {
        {"right edge", {w - 5, h / 2}, {300, h / 2}, {300, h}},
        {"bottom edge", {w / 3, h - 5}, {w / 3, 200}, {w, 200}},
        {"corner", {w - 3, h - 3}, {500, 400}, {500, 400}},
        {"right edge past the left", {w - 5, h / 2}, {-40, h / 2}, {MinChartDragSize, h}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Chart->Width = w;
        Chart->Height = h;
        Doc->SetState(dsOpened);
        Hover(c.Grab);
        QTest::mousePress(Chart, Qt::LeftButton, {}, c.Grab);
        QTest::mouseMove(Chart, c.Release);
        // The outline shows the new size on the chart and on the window around it.
        const QRect outline = Doc->DragFeedback->Outline;
        // While the width changes, the outline's right follows the mouse by Release.x - Grab.x.
        // For example, 429 + (300 - 424) = 305 for the right edge, and 429 + (500 - 426) = 503 for
        // the corner. In the last case the outline still follows the mouse past the minimum; only
        // the released size is held at MinChartDragSize.
        EXPECT_EQ(outline.right(), w + (c.Size.width() == w ? 0 : c.Release.x() - c.Grab.x()));
        EXPECT_FALSE(Doc->DragFeedback->WindowOutline.isNull());
        QTest::mouseRelease(Chart, Qt::LeftButton, {}, c.Release);
        EXPECT_EQ(QSize(Chart->Width, Chart->Height), c.Size);
        EXPECT_EQ(Chart->size(), c.Size);
        EXPECT_EQ(Doc->State, dsModified);
        // Panel 0 of the status bar shows the new size, which includes the width followed by "
        // pixels".
        EXPECT_EQ(Main->StatusBar->PanelText(0), Doc->ChartSizeText());
        EXPECT_TRUE(Main->StatusBar->PanelText(0).contains(QString::number(c.Size.width()) + " pixels"));
        EXPECT_FALSE(Doc->DragFeedback->isVisible());
    }
}

TEST_F(ChartMouse, RectangleZoomAndUndo)
{
    Chart->BottomAxis->SetMinMax(0, 20);
    Chart->LeftAxis->SetMinMax(0, 200);
    Chart->Layout();
    // From (5, 150) to (15, 50) runs from top-left to bottom-right on screen, since y pixels grow
    // downwards.
    const QPoint from = PixelOf(5, 150), to = PixelOf(15, 50);

    Hover(from);
    QTest::mousePress(Chart, Qt::LeftButton, {}, from);
    EXPECT_EQ(Doc->MouseMode, mmZoomRect);
    QTest::mouseMove(Chart, to);
    // The rubber band is shown while the mouse is dragged.
    EXPECT_EQ(Doc->DragFeedback->Outline, QRect(from, to));
    EXPECT_EQ(Doc->DragFeedback->OutlineWidth, 1);
    EXPECT_TRUE(Doc->DragFeedback->isVisible());
    QTest::mouseRelease(Chart, Qt::LeftButton, {}, to);

    EXPECT_TRUE(Chart->Zoomed());
    EXPECT_NEAR(Chart->BottomAxis->Minimum, 5, 0.1);
    EXPECT_NEAR(Chart->BottomAxis->Maximum, 15, 0.1);
    EXPECT_NEAR(Chart->LeftAxis->Minimum, 50, 1);
    EXPECT_NEAR(Chart->LeftAxis->Maximum, 150, 1);
    // Zooming changes the view but not the document, which stays dsOpened.
    EXPECT_EQ(Doc->State, dsOpened);
    EXPECT_FALSE(Doc->DragFeedback->isVisible());

    // Too small a rectangle does nothing.
    Chart->Layout();
    const double minimum = Chart->BottomAxis->Minimum;
    Drag(PlotCentre(), PlotCentre() + QPoint(4, 40));
    Drag(PlotCentre(), PlotCentre() + QPoint(40, 4));
    EXPECT_DOUBLE_EQ(Chart->BottomAxis->Minimum, minimum);

    // Up and to the left undoes the zoom.
    Drag(PlotCentre(), PlotCentre() - QPoint(30, 30));
    EXPECT_FALSE(Chart->Zoomed());
    EXPECT_DOUBLE_EQ(Chart->BottomAxis->Minimum, 0);
    EXPECT_DOUBLE_EQ(Chart->BottomAxis->Maximum, 20);
}

TEST_F(ChartMouse, TheRubberBandIsVisibleOnTheScreen)
{
    // The band is 120 by 80 pixels about the plot's centre.
    const QPoint from = PlotCentre() - QPoint(60, 40), to = PlotCentre() + QPoint(60, 40);
    const QImage before = Doc->grab().toImage();
    Hover(from);
    QTest::mousePress(Chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(Chart, to);
    const QImage during = Doc->grab().toImage();
    // Released next to its start point, the band is too small to zoom, so the later grabs are
    // unaffected.
    QTest::mouseRelease(Chart, Qt::LeftButton, {}, from + QPoint(1, 1));
    // Along the band's top edge the pixels change; inside they do not.
    const QPoint edge = Chart->mapTo(Doc, QPoint(PlotCentre().x() + 7, from.y()));
    const QPoint inside = Chart->mapTo(Doc, PlotCentre() + QPoint(7, 0));
    EXPECT_NE(before.pixel(edge), during.pixel(edge));
    EXPECT_EQ(before.pixel(inside), during.pixel(inside));
}

TEST_F(ChartMouse, ShiftDragPansAZoomedChart)
{
    // Not zoomed: a Shift drag neither pans nor zooms.
    Chart->BottomAxis->SetMinMax(0, 20);
    Chart->LeftAxis->SetMinMax(0, 200);
    Chart->Layout();
    Drag(PlotCentre(), PlotCentre() + QPoint(40, 30), Qt::ShiftModifier);
    EXPECT_FALSE(Chart->Zoomed());
    EXPECT_DOUBLE_EQ(Chart->BottomAxis->Minimum, 0);
    EXPECT_DOUBLE_EQ(Chart->LeftAxis->Maximum, 200);

    // Zooms directly with ZoomRect, so the Shift drag below starts from a zoomed chart.
    Chart->ZoomRect(QRect(PixelOf(5, 150), PixelOf(15, 50)));
    Chart->Layout();
    const double left = Chart->BottomAxis->Minimum, bottom = Chart->LeftAxis->Minimum;
    const QPoint from = PlotCentre(), to = PlotCentre() + QPoint(30, 20);
    // ddx and ddy are the value differences between the two pixels on each axis. After the pan,
    // each axis minimum must have moved by exactly that amount.
    const double ddx = Chart->BottomAxis->CalcPosPoint(to.x()) - Chart->BottomAxis->CalcPosPoint(from.x());
    const double ddy = Chart->LeftAxis->CalcPosPoint(to.y()) - Chart->LeftAxis->CalcPosPoint(from.y());

    Hover(from);
    QTest::mousePress(Chart, Qt::LeftButton, Qt::ShiftModifier, from);
    EXPECT_EQ(Doc->MouseMode, mmPan);
    EXPECT_EQ(Cursor(), Qt::ClosedHandCursor);
    QTest::mouseMove(Chart, to);
    EXPECT_NEAR(Chart->BottomAxis->Minimum, left + ddx, 1e-9);
    EXPECT_NEAR(Chart->LeftAxis->Minimum, bottom + ddy, 1e-9);
    // PanPos holds the last mouse position, so the next move pans on from there.
    EXPECT_EQ(Doc->PanPos, to);
    QTest::mouseRelease(Chart, Qt::LeftButton, Qt::ShiftModifier, to);
    EXPECT_EQ(Doc->MouseMode, mmIdle);
    EXPECT_EQ(Cursor(), Qt::ArrowCursor);
    EXPECT_TRUE(Chart->Zoomed());
}

TEST_F(ChartMouse, ChartAnalysisReadsOutValuesAndDifferencesToTheMarker)
{
    Chart->BottomAxis->SetMinMax(0, 20);
    Chart->LeftAxis->SetMinMax(0, 200);
    // The "0" format makes the readout show whole numbers.
    Chart->BottomAxis->AxisValuesFormat = "0";
    Chart->LeftAxis->AxisValuesFormat = "0";
    Chart->Layout();
    Main->ViewCrossHair->setChecked(true);

    const QPoint first = PixelOf(5, 50);
    // The first hover enters mmChartAnalysis. The second one, at the same point, shows the cross
    // and the readout.
    Hover(first);
    EXPECT_EQ(Doc->MouseMode, mmChartAnalysis);
    Hover(first);
    EXPECT_EQ(Cursor(), Qt::CrossCursor);
    // The readout is "X=" then "Y=", separated by two spaces.
    EXPECT_EQ(Readout(), "X=5  Y=50");
    EXPECT_EQ(Doc->CrossPos, first);
    ASSERT_TRUE(Doc->DragFeedback->CrossShown);
    EXPECT_EQ(Doc->DragFeedback->CrossVertical.x1(), first.x());
    EXPECT_EQ(Doc->DragFeedback->CrossHorizontal.y1(), first.y());

    // M leaves the cross where it is as the marker.
    UserKeys keys(Main.get());
    ASSERT_EQ(QApplication::focusWidget(), Doc);
    // An x of -1 in CrossPos means no cross is shown.
    keys.Text("m");
    EXPECT_EQ(Doc->MarkerPos, first);
    EXPECT_EQ(Doc->CrossPos.x(), -1);
    EXPECT_TRUE(Doc->DragFeedback->MarkerShown);

    Hover(PixelOf(8, 80));
    // With a marker set, each value is followed by its difference from the marker in brackets: 8 -
    // 5 = 3 and 80 - 50 = 30.
    EXPECT_EQ(Readout(), "X=8(3)  Y=80(30)");

    // Outside the plot the cross goes and the readout stays.
    Hover(QPoint(2, 2));
    EXPECT_FALSE(Doc->DragFeedback->CrossShown);
    EXPECT_EQ(Readout(), "X=8(3)  Y=80(30)");

    // Esc takes cross-hair and marker off.
    keys.Type(QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(Doc->MarkerPos.x(), -1);
    EXPECT_FALSE(Doc->DragFeedback->MarkerShown);
    Hover(PixelOf(8, 80));
    EXPECT_EQ(Readout(), "X=8  Y=80");

    // A press does not zoom while analysing.
    Drag(PixelOf(5, 150), PixelOf(15, 50));
    EXPECT_FALSE(Chart->Zoomed());

    // Switched off, the next move leaves analysis and the one after classifies again.
    Main->ViewCrossHair->setChecked(false);
    // After unchecking, the test calls ViewCrossHairExecute itself; the readout is then empty.
    Main->ViewCrossHairExecute();
    EXPECT_TRUE(Readout().isEmpty());
    Hover(Chart->Title->TitleRect.center());
    Hover(Chart->Title->TitleRect.center());
    EXPECT_EQ(Doc->MouseMode, mmOverTitle);
}

TEST_F(ChartMouse, LeavingTheChartTakesTheCrossOffAndKeepsTheMarker)
{
    Main->ViewCrossHair->setChecked(true);
    const QPoint first = PlotCentre();
    Hover(first);
    Hover(first);
    // The marker is set at the first point, then the mouse moves 20 right and 10 down so the cross
    // is shown away from it.
    Doc->SetMarker();
    Hover(first + QPoint(20, 10));
    ASSERT_TRUE(Doc->DragFeedback->CrossShown);

    // A context menu opening over the chart makes it leave, but the mouse is still there.
    QCursor::setPos(Chart->mapToGlobal(first + QPoint(20, 10)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Chart, &leave);
    EXPECT_TRUE(Doc->DragFeedback->CrossShown);

    // Over the window beside the chart the hover ends and the cross goes; the marker stays.
    Chart->Width = 300;
    const QPoint outside(350, 50);
    // The move is sent to Doc, not to Chart.
    QMouseEvent move(QEvent::MouseMove, outside, Doc->mapToGlobal(outside), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Doc, &move);
    EXPECT_EQ(Doc->MouseMode, mmIdle);
    EXPECT_FALSE(Doc->DragFeedback->CrossShown);
    EXPECT_EQ(Doc->CrossPos.x(), -1);
    EXPECT_TRUE(Doc->DragFeedback->MarkerShown);

    // Switching analysis off takes the marker off too.
    Main->ViewCrossHair->setChecked(false);
    Main->ViewCrossHairExecute();
    EXPECT_FALSE(Doc->DragFeedback->MarkerShown);
    EXPECT_EQ(Doc->MarkerPos.x(), -1);
    EXPECT_FALSE(Doc->DragFeedback->isVisible());
}

TEST_F(ChartMouse, NoCrossHairWherePixelsDoNotMapToValues)
{
    Main->ViewCrossHair->setChecked(true);
    const struct {
        const char* Name;
        std::function<void()> Arrange;
    } cases[] = {
        {"3D turned", [this] {
             Chart->View3D = true;
             Chart->View3DOptions->Orthogonal = false;
         }},
        {"a pie first", [this] {
             Chart->View3D = false;
             Chart->View3DOptions->Orthogonal = true;
             Doc->AddNewSeries(6, "Pie");
             // The exchange makes the pie series 0.
             Chart->ExchangeSeries(0, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Arrange();
        Chart->Layout();
        // A title hover is still classified; only the plot centre must stay out of analysis and
        // show no cross.
        Hover(Chart->Title->TitleRect.center());
        EXPECT_EQ(Doc->MouseMode, mmOverTitle);
        Hover(Chart->ChartRect().center());
        EXPECT_NE(Doc->MouseMode, mmChartAnalysis);
        EXPECT_FALSE(Doc->DragFeedback->CrossShown);
    }
}

TEST_F(ChartMouse, AnalysisEndsWhenTheSeriesGo)
{
    Main->ViewCrossHair->setChecked(true);
    Hover(PlotCentre());
    Hover(PlotCentre());
    ASSERT_EQ(Doc->MouseMode, mmChartAnalysis);
    // The series is deleted during analysis. The next move must leave analysis without adding to
    // Env.Messages.
    delete Series;
    Hover(PlotCentre() + QPoint(3, 3));
    EXPECT_EQ(Doc->MouseMode, mmIdle);
    EXPECT_FALSE(Doc->DragFeedback->CrossShown);
    EXPECT_TRUE(Env.Messages.empty());
}

TEST_F(ChartMouse, TheWindowOutsideTheChartEndsTheHover)
{
    // As in the test above, a 300-pixel chart leaves window space at x 350.
    Chart->Width = 300;
    Chart->Layout();
    Hover(Chart->Title->TitleRect.center());
    ASSERT_EQ(Doc->MouseMode, mmOverTitle);
    const QPoint outside(350, 50);
    QMouseEvent move(QEvent::MouseMove, outside, Doc->mapToGlobal(outside), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Doc, &move);
    EXPECT_EQ(Doc->MouseMode, mmIdle);
    EXPECT_EQ(Cursor(), Qt::ArrowCursor);
}

// ---------------------------------------------------------------------------------------------------------
// In-place title editing

TEST_F(ChartMouse, DoubleClickOnTheTitleOpensItsEditorOverIt)
{
    Chart->Title->Font->Color = clRed;
    const QRect title = Chart->Title->TitleRect;
    Hover(title.center());
    QTest::mouseDClick(Chart, Qt::LeftButton, {}, title.center());
    ASSERT_FALSE(Doc->mmTitle->isHidden());
    // The editor sits 2 pixels left of and 3 above the title and is 5 wider and 6 taller. Its text
    // is black even though the font is red, and the cursor starts at position 0.
    EXPECT_EQ(Doc->mmTitle->geometry(), QRect(title.left() - 2, title.top() - 3, title.width() + 5, title.height() + 6));
    EXPECT_EQ(Doc->mmTitle->toPlainText(), "Chart");
    EXPECT_EQ(Doc->mmTitle->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(Doc->mmTitle->textCursor().position(), 0);
    EXPECT_TRUE(Doc->mmFoot->isHidden());
    // Filling the memo is no edit.
    EXPECT_EQ(Doc->State, dsOpened);

    // A hidden foot opens nothing.
    Doc->mmTitle->hide();
    Chart->Foot->Visible = true;
    Chart->Layout();
    const QPoint foot = Chart->Foot->TitleRect.center();
    Chart->Foot->Visible = false;
    Chart->Layout();
    Hover(foot);
    QTest::mouseDClick(Chart, Qt::LeftButton, {}, foot);
    EXPECT_TRUE(Doc->mmFoot->isHidden());
}

TEST_F(ChartMouse, TypingGoesStraightIntoTheTitle)
{
    UserKeys keys(Main.get());
    // OpenTitleEditor opens the memo directly and gives it the focus.
    Doc->OpenTitleEditor(Doc->mmTitle);
    ASSERT_EQ(QApplication::focusWidget(), Doc->mmTitle);
    const QRect before = Chart->Title->TitleRect;
    keys.Type(QKeySequence(Qt::Key_End));
    keys.Text(" of sales");
    // Each keystroke goes into Title->Text at once and marks the document modified.
    EXPECT_EQ(Chart->Title->Text->List(), QStringList{"Chart of sales"});
    EXPECT_EQ(Doc->State, dsModified);
    // The memo grows with the text.
    Chart->Layout();
    EXPECT_GT(Chart->Title->TitleRect.width(), before.width());
    // The memo keeps the title's width plus 5, the same margin it had when it opened.
    EXPECT_EQ(Doc->mmTitle->width(), Chart->Title->TitleRect.width() + 5);

    // Enter starts a second line.
    keys.Type(QKeySequence(Qt::Key_Return));
    keys.Text("2024");
    EXPECT_EQ(Chart->Title->Text->List(), (QStringList{"Chart of sales", "2024"}));

    // Esc ends the editing and keeps the text.
    keys.Type(QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(Doc->mmTitle->isHidden());
    EXPECT_EQ(Chart->Title->Text->List(), (QStringList{"Chart of sales", "2024"}));
}

TEST_F(ChartMouse, EscInTheTitleEditorGivesTheKeysBackToTheWindow)
{
    UserKeys keys(Main.get());
    Main->UpdateActions();
    // A series on the series clipboard, copied with its key.
    Doc->SelectSeries(Series, false);
    Main->UpdateActions();
    keys.Type(QKeySequence("Ctrl+C"));
    ASSERT_EQ(Main->SeriesClipboard.size(), 1);
    Doc->UnselectAllSeries();

    const QRect title = Chart->Title->TitleRect;
    Hover(title.center());
    QTest::mouseDClick(Chart, Qt::LeftButton, {}, title.center());
    ASSERT_EQ(QApplication::focusWidget(), Doc->mmTitle);
    keys.Type(QKeySequence("End"));
    keys.Text("!");
    EXPECT_EQ(Chart->Title->Text->List(), QStringList{"Chart!"});
    keys.Type(QKeySequence("Esc"));
    EXPECT_TRUE(Doc->mmTitle->isHidden());
    // Esc gives the focus back to Doc.
    EXPECT_EQ(QApplication::focusWidget(), Doc);

    // The keys are the window's again: typing changes no title, 3 toggles the 3D view, Ctrl+V pastes the
    // series, and Esc unselects.
    keys.Text("x");
    EXPECT_EQ(Chart->Title->Text->List(), QStringList{"Chart!"});
    // "3" turns the 3D view on after SetUp turned it off.
    keys.Text("3");
    EXPECT_TRUE(Chart->View3D);
    EXPECT_EQ(Chart->Title->Text->List(), QStringList{"Chart!"});
    Main->UpdateActions();
    keys.Type(QKeySequence("Ctrl+V"));
    EXPECT_EQ(Chart->SeriesCount(), 2);
    EXPECT_EQ(Chart->Title->Text->List(), QStringList{"Chart!"});
    Doc->SelectSeries(Series, false);
    keys.Type(QKeySequence("Esc"));
    EXPECT_TRUE(Doc->SelectedSeries.isEmpty());
}

TEST_F(ChartMouse, EmptyingTheMemoKeepsTheLastText)
{
    UserKeys keys(Main.get());
    Doc->OpenTitleEditor(Doc->mmFoot);
    ASSERT_EQ(QApplication::focusWidget(), Doc->mmFoot);
    keys.Type(QKeySequence(Qt::Key_End));
    // Backspace at the end turns "Foot" into "Foo". Emptying the memo afterwards leaves "Foo" in
    // the foot and doesn't touch the title.
    keys.Type(QKeySequence(Qt::Key_Backspace));
    EXPECT_EQ(Chart->Foot->Text->List(), QStringList{"Foo"});
    keys.Type(QKeySequence(Qt::CTRL | Qt::Key_A));
    keys.Type(QKeySequence(Qt::Key_Delete));
    EXPECT_TRUE(Doc->mmFoot->toPlainText().isEmpty());
    EXPECT_EQ(Chart->Foot->Text->List(), QStringList{"Foo"});
    EXPECT_EQ(Chart->Title->Text->List(), QStringList{"Chart"});
}

TEST_F(ChartMouse, TheMemoTakesTheEditShortcutsWhileItHasTheFocus)
{
    ASSERT_FALSE(Main->EditCopy->shortcut().isEmpty());
    Doc->OpenTitleEditor(Doc->mmTitle);
    // A focus-in is sent directly. It clears the window's edit and scroll shortcuts so that those
    // keys reach the memo.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(Doc->mmTitle, &in);
    EXPECT_TRUE(Main->EditCopy->shortcut().isEmpty());
    EXPECT_TRUE(Main->EditDelete->shortcut().isEmpty());
    EXPECT_TRUE(Main->ViewScrollLeft->shortcut().isEmpty());
    // The zoom keys stay.
    EXPECT_FALSE(Main->ViewZoomIn->shortcut().isEmpty());

    // Another window taking the focus for a while does not give them back; leaving the memo does.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(Doc->mmTitle, &away);
    EXPECT_TRUE(Main->EditCopy->shortcut().isEmpty());
    UserKeys keys(Main.get());
    Doc->mmTitle->setFocus();
    keys.Type(QKeySequence(Qt::Key_Escape));
    // Esc leaves the memo and puts back Ctrl+C and Del.
    EXPECT_EQ(Main->EditCopy->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_EQ(Main->EditDelete->shortcut(), QKeySequence("Del"));
}

// ---------------------------------------------------------------------------------------------------------
// Clicks on the chart's parts

TEST_F(ChartMouse, ClickedPartDecidesTheContextMenu)
{
    Chart->BottomAxis->SetMinMax(0, 20);
    Chart->LeftAxis->SetMinMax(0, 200);
    Chart->Layout();
    TChartSeries* other = Doc->AddNewSeries(1, "Other");
    other->Clear();
    other->AddXY(0, 190);
    other->AddXY(20, 190);
    Chart->Layout();
    const QPoint onSeries = PixelOf(10, 100);
    const QPoint onOther = PixelOf(10, 190);
    // The axis point is 8 pixels below the plot's bottom, on its centre column.
    const QPoint axis(Chart->ChartRect().center().x(), Chart->ChartRect().bottom() + 8);
    const QPoint plot = PixelOf(10, 30);
    const struct {
        const char* Name;
        QPoint Pos;
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Modifiers;
        // The part numbers are those the cases show: 1 title, 3 legend, 4 axis, 5 plot area, 6
        // series.
        int Part;
        // The expected selection after the click. The cases run in order, so a right click keeps
        // the two series selected by the cases before it.
        QList<TChartSeries*> Selected;
        QAction* TfmChild::*Item;
    } cases[] = {
        {"series", onSeries, Qt::LeftButton, {}, 6, {Series}, &TfmChild::ppmSeries},
        {"shift adds a series", onOther, Qt::LeftButton, Qt::ShiftModifier, 6, {Series, other}, &TfmChild::ppmSeries},
        {"right click keeps the selection", onSeries, Qt::RightButton, {}, 6, {Series, other}, &TfmChild::ppmSeries},
        {"plot area", plot, Qt::LeftButton, {}, 5, {}, &TfmChild::ppmWalls},
        {"title", Chart->Title->TitleRect.center(), Qt::LeftButton, {}, 1, {}, &TfmChild::ppmTitle},
        {"legend", Chart->Legend->RectLegend.center(), Qt::RightButton, {}, 3, {}, &TfmChild::ppmLegend},
        {"axis", axis, Qt::RightButton, {}, 4, {}, &TfmChild::ppmAxis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Hover(c.Pos);
        QTest::mouseClick(Chart, c.Button, c.Modifiers, c.Pos);
        EXPECT_EQ(Doc->ClickedPart, c.Part);
        EXPECT_EQ(std::vector<TChartSeries*>(Doc->SelectedSeries.begin(), Doc->SelectedSeries.end()),
                  std::vector<TChartSeries*>(c.Selected.begin(), c.Selected.end()));
        // PopupMenuPopup must show the menu item of the clicked part.
        Doc->PopupMenuPopup();
        EXPECT_TRUE((Doc->*c.Item)->isVisible());
    }
}

TEST_F(ChartMouse, ClicksHideTheMemosExceptOnTheirOwnElement)
{
    Doc->OpenTitleEditor(Doc->mmTitle);
    // A hit one pixel inside the title's left keeps the memo open and gives part 1. A hit on the
    // plot centre hides it.
    Doc->BackgroundHitTest(Chart->Title->TitleRect.left() + 1, Chart->Title->TitleRect.center().y());
    EXPECT_FALSE(Doc->mmTitle->isHidden());
    EXPECT_EQ(Doc->ClickedPart, 1);
    Doc->BackgroundHitTest(PlotCentre().x(), PlotCentre().y());
    EXPECT_TRUE(Doc->mmTitle->isHidden());

    Doc->OpenTitleEditor(Doc->mmTitle);
    // A legend click hides the memo and gives part 3.
    Doc->Chart1ClickLegend(Qt::LeftButton, {}, 0, 0);
    EXPECT_TRUE(Doc->mmTitle->isHidden());
    EXPECT_EQ(Doc->ClickedPart, 3);
}

TEST_F(ChartMouse, SeriesClicksSelectNothingWhileAnalysing)
{
    Main->ViewCrossHair->setChecked(true);
    Chart->BottomAxis->SetMinMax(0, 20);
    Chart->LeftAxis->SetMinMax(0, 200);
    Chart->Layout();
    // With analysis on, a series click records part 6 but selects nothing.
    Doc->Chart1ClickSeries(Series, 10, Qt::LeftButton, {}, 0, 0);
    EXPECT_TRUE(Doc->SelectedSeries.isEmpty());
    EXPECT_EQ(Doc->ClickedPart, 6);
}

// ---------------------------------------------------------------------------------------------------------
// Scrolling by the View commands

TEST_F(ChartMouse, ScrollAxesMovesByTwoPercentWithinTheValues)
{
    // A step is 2% of the axis range: 0.2 of 10 and 2 of 100. Direction 0 is left, 1 right, 2 up
    // and 3 down, and 4 moves nothing. An axis doesn't move where the values end at its edge.
    const struct {
        const char* Name;
        int Direction;
        double LastX;  // the series' values reach this far right and up (x 10)
        double Bottom[2];
        double Left[2];
    } cases[] = {
        {"right, values beyond", 1, 20, {0.2, 10.2}, {0, 100}},
        {"right, values end at the edge", 1, 10, {0, 10}, {0, 100}},
        {"left, values before", 0, 20, {-0.2, 9.8}, {0, 100}},
        {"up", 2, 20, {0, 10}, {2, 102}},
        {"down, values end at the edge", 3, 20, {0, 10}, {0, 100}},
        {"no such direction", 4, 20, {0, 10}, {0, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Series->Clear();
        // The left case starts at -5, so there are values left of the axis minimum of 0.
        for (double x = c.Direction == 0 ? -5 : 0; x <= c.LastX; ++x)
            Series->AddXY(x, x * 10);
        // Every case starts from 0..10 across and 0..100 up.
        Chart->BottomAxis->SetMinMax(0, 10);
        Chart->LeftAxis->SetMinMax(0, 100);
        Doc->ScrollAxes(static_cast<std::uint8_t>(c.Direction));
        EXPECT_NEAR(Chart->BottomAxis->Minimum, c.Bottom[0], 1e-9);
        EXPECT_NEAR(Chart->BottomAxis->Maximum, c.Bottom[1], 1e-9);
        EXPECT_NEAR(Chart->LeftAxis->Minimum, c.Left[0], 1e-9);
        EXPECT_NEAR(Chart->LeftAxis->Maximum, c.Left[1], 1e-9);
    }
}
