// The chart: zoom and undo, zoom by percent, paging, size properties and the Draw entry point.
#include "chart_fixture.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct TZoomFixture : ::testing::Test {
    TChart chart;
    TZoomFixture()
    {
        chart.SetChartRect(QRect(QPoint(0, 0), QPoint(100, 100)));
        AddLine(&chart, {0, 50, 100});  // x 1..3, y 0..100
        chart.BottomAxis->SetMinMax(0, 100);
        chart.BottomAxis->Automatic = true;  // the zoom must give this back
        chart.LeftAxis->SetMinMax(0, 100);
    }
};

TEST_F(TZoomFixture, ZoomRectShowsTheDraggedRectangleAndUndoGivesTheScaleBack)
{
    QSignalSpy zoom(&chart, &TChart::OnZoom);
    QSignalSpy undo(&chart, &TChart::OnUndoZoom);
    chart.BottomAxis->Automatic = false;
    // Dragged from right to left and bottom to top: the corners may come in any order.
    chart.ZoomRect(QRect(QPoint(60, 40), QPoint(20, 10)));
    EXPECT_TRUE(chart.Zoomed());
    EXPECT_EQ(zoom.count(), 1);
    EXPECT_NEAR(chart.BottomAxis->Minimum, 20, 1e-9);
    EXPECT_NEAR(chart.BottomAxis->Maximum, 60, 1e-9);
    EXPECT_NEAR(chart.LeftAxis->Minimum, 60, 1e-9);  // pixels grow downwards, values upwards
    EXPECT_NEAR(chart.LeftAxis->Maximum, 90, 1e-9);
    // A second zoom narrows further; the undo still goes back to before the first.
    chart.ZoomRect(QRect(QPoint(0, 0), QPoint(50, 50)));
    EXPECT_NEAR(chart.BottomAxis->Maximum, 40, 1e-9);
    chart.UndoZoom();
    EXPECT_FALSE(chart.Zoomed());
    EXPECT_EQ(undo.count(), 1);
    EXPECT_EQ(chart.BottomAxis->Minimum, 0);
    EXPECT_EQ(chart.BottomAxis->Maximum, 100);
    EXPECT_FALSE(chart.BottomAxis->Automatic);
    EXPECT_EQ(chart.LeftAxis->Maximum, 100);
    chart.UndoZoom();  // not zoomed: nothing
    EXPECT_EQ(undo.count(), 1);
}

TEST_F(TZoomFixture, UndoZoomRestoresAutomaticScaling)
{
    chart.ZoomRect(QRect(QPoint(10, 10), QPoint(30, 30)));
    EXPECT_FALSE(chart.BottomAxis->Automatic);
    chart.UndoZoom();
    EXPECT_TRUE(chart.BottomAxis->Automatic);
    EXPECT_EQ(chart.BottomAxis->Minimum, 1);  // the series' extent again
    EXPECT_EQ(chart.BottomAxis->Maximum, 3);
}

TEST_F(TZoomFixture, ZoomPercentAboutTheMiddle)
{
    chart.BottomAxis->SetMinMax(0, 100);
    struct Row {
        double percent;
        double low;
        double high;
    };
    const Row rows[] = {
        {105, 50 - 50 * 100 / 105.0, 50 + 50 * 100 / 105.0},  // View > Zoom In
        {95, 50 - 50 * 100 / 105.0 * 100 / 95, 50 + 50 * 100 / 105.0 * 100 / 95},  // then Zoom Out
    };
    for (const Row& row : rows) {
        chart.ZoomPercent(row.percent);
        EXPECT_NEAR(chart.LeftAxis->Minimum, row.low, 1e-9) << row.percent;
        EXPECT_NEAR(chart.LeftAxis->Maximum, row.high, 1e-9) << row.percent;
        EXPECT_NEAR(chart.BottomAxis->Maximum, row.high, 1e-9) << row.percent;
    }
    EXPECT_TRUE(chart.Zoomed());
    chart.UndoZoom();
    EXPECT_EQ(chart.LeftAxis->Maximum, 100);
}

TEST_F(TZoomFixture, TinyZoomRectanglesDoNothing)
{
    chart.ZoomRect(QRect(QPoint(10, 10), QPoint(10, 30)));
    chart.ZoomRect(QRect(QPoint(10, 30), QPoint(40, 30)));
    EXPECT_FALSE(chart.Zoomed());
}

TEST(ChartPaging, PagesFollowThePointsPerPage)
{
    TChart chart;
    auto* series = new TLineSeries(&chart);
    chart.AddSeries(series);
    for (int i = 0; i < 600; ++i)
        series->AddXY(i, i);
    EXPECT_EQ(chart.NumPages(), 1);
    chart.MaxPointsPerPage = 250;
    EXPECT_EQ(chart.NumPages(), 3);
    QSignalSpy pageChange(&chart, &TChart::OnPageChange);
    EXPECT_EQ(chart.BottomAxis->Minimum, 0);
    EXPECT_EQ(chart.BottomAxis->Maximum, 249);
    chart.NextPage();
    chart.NextPage();
    chart.NextPage();  // already on the last page
    EXPECT_EQ(chart.Page, 3);
    EXPECT_EQ(pageChange.count(), 2);
    // The short last page keeps the scale of a full page unless ScaleLastPage is set.
    chart.ScaleLastPage = false;
    EXPECT_EQ(chart.BottomAxis->Minimum, 500);
    EXPECT_EQ(chart.BottomAxis->Maximum, 749);
    chart.ScaleLastPage = true;
    EXPECT_EQ(chart.BottomAxis->Maximum, 599);
    chart.MaxPointsPerPage = 0;
    EXPECT_EQ(chart.Page, 1);
    EXPECT_EQ(chart.BottomAxis->Maximum, 599);
}

TEST(ChartWidget, SizePropertiesAndTheWidgetAgree)
{
    TChart chart;
    chart.Width = 300;
    chart.Height = 120;
    EXPECT_EQ(chart.width(), 300);
    EXPECT_EQ(chart.height(), 120);
    chart.show();
    chart.resize(640, 480);
    EXPECT_EQ(chart.Width, 640);
    EXPECT_EQ(chart.Height, 480);
    EXPECT_EQ(chart.ChartRect(), QRect(QPoint(12, 9), QPoint(627, 470)));
}

TEST(ChartWidget, DrawFillsTheGivenRectangleWithTheChartColour)
{
    TChart chart;
    chart.Color = clRed;
    chart.PrintResolution = -50;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    chart.Draw(painter, QRect(10, 10, 10, 10));
    painter.end();
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

TEST(ChartWidget, TitleTextKeepsItsLines)
{
    TChart chart;
    chart.Title->Text = TStringList(QStringList{"Sales", "2004 Q1"});
    TChart other;
    other.Title->Assign(chart.Title);
    EXPECT_EQ(other.Title->Text->List(), (QStringList{"Sales", "2004 Q1"}));
}

}  // namespace

namespace {

TEST(ChartSeriesColours, NewSeriesGoRoundThePalette)
{
    TChart chart;
    const int n = 2 * PaletteSize() + 5;
    for (int i = 0; i < n; ++i)
        AddLine(&chart, {1, 2});
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(TColor(chart.Series(i)->SeriesColor), DefaultPaletteColor(i % PaletteSize())) << i;
    // A series given a colour of its own leaves the palette to the others.
    TChart mixed;
    AddLine(&mixed, {1})->SeriesColor = DefaultPaletteColor(1);
    EXPECT_EQ(TColor(AddLine(&mixed, {1})->SeriesColor), DefaultPaletteColor(0));
    EXPECT_EQ(TColor(AddLine(&mixed, {1})->SeriesColor), DefaultPaletteColor(2));
}

}  // namespace
