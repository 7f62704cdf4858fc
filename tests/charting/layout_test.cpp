// The layout against hand-computed numbers, and the hit tests (also through the widget's signals).
#include "draw_fixture.h"
#include "charting/hittest.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A chart whose parts take no room: no title, legend, axes, frame or bevel.
void Bare(TChart& chart, int w = 400, int h = 250)
{
    chart.Width = w;
    chart.Height = h;
    chart.View3D = false;
    chart.Legend->Visible = false;
    chart.AxisVisible = false;
    chart.BevelOuter = bvNone;
    chart.MarginLeft = 0;
    chart.MarginRight = 0;
    chart.MarginTop = 0;
    chart.MarginBottom = 0;
}

// A dense series' points are mapped onto the screen all at once, and its boxes' corners box by box:
// each lands exactly where the projection maps it alone, in every view, turned with and without
// perspective, far out as well.
TEST(Layout, PointsMappedAtOnceLandWhereEachIsMapped)
{
    struct TCase {
        const char* Name;
        TView View;
        int Perspective;
    };
    const TCase cases[] = {{"flat", TView::Flat, 0}, {"orthogonal", TView::Orthogonal, 0},
                           {"turned", TView::Rotated, 0}, {"turned, in perspective", TView::Rotated, 60}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TChart chart;
        Bare(chart);
        SetView(chart, c.View);
        chart.View3DOptions->Perspective = c.Perspective;
        chart.View3DOptions->Rotation = 335;
        chart.View3DOptions->Elevation = 350;
        const TChartProjection& P = chart.Layout().Projection;
        std::vector<QPointF> plane;
        for (int k = 0; k < 50; ++k)
            plane.emplace_back(k * 9.7 - 40, 300 - k * 13.3);
        plane.emplace_back(1e6, -1e6);
        for (double z : {0.0, 7.25, 40.0}) {
            std::vector<QPointF> screen = plane;
            P.MapAll(screen, z);
            for (std::size_t k = 0; k < plane.size(); ++k) {
                const QPointF one = P.Map(plane[k], z);
                EXPECT_TRUE(screen[k].x() == one.x() && screen[k].y() == one.y()) << k << " at depth " << z;
            }
        }
        for (std::size_t k = 0; k + 1 < plane.size(); ++k) {
            const QPointF a = plane[k], b = plane[k + 1];
            const double z0 = k * 0.37, z1 = z0 + 3.5 + k % 4;
            QPointF corners[8];
            P.MapBox(a.x(), a.y(), b.x(), b.y(), z0, z1, corners);
            for (std::size_t n = 0; n < 8; ++n) {
                const QPointF one = P.Map(n & 1 ? b.x() : a.x(), n & 2 ? b.y() : a.y(), n & 4 ? z1 : z0);
                EXPECT_TRUE(corners[n].x() == one.x() && corners[n].y() == one.y()) << "box " << k << ", corner " << n;
            }
        }
    }
}

// A dense bubble series' lists are read once and its discs worked out from them elsewhere: each disc
// is the one the series' point gives alone, from whatever point the part shown starts at.
TEST(Layout, BubblesReadFromTheirListsAreEachBubble)
{
    TChart chart;
    Bare(chart);
    auto* bubble = new TBubbleSeries(&chart);
    chart.AddSeries(bubble);
    for (int p = 0; p < 100; ++p)
        bubble->AddBubble(p * 1.5, (p * 37 % 23) - 11.0, 0.5 + p % 7);
    const TSeriesGeometry g(chart.Layout(), bubble);
    ASSERT_TRUE(g.Valid());
    for (const auto& [first, last] : {std::pair(0, 99), std::pair(17, 64), std::pair(99, 99)}) {
        SCOPED_TRACE(first);
        const TSeriesGeometry::TBubbleLists lists = g.BubbleLists(first, last);
        ASSERT_TRUE(lists);
        std::vector<QRectF> discs;
        g.Bubbles(first, last, discs);
        ASSERT_EQ(discs.size(), static_cast<std::size_t>(last - first + 1));
        for (int i = first; i <= last; ++i) {
            const auto k = static_cast<std::size_t>(i - first);
            EXPECT_EQ(g.Bubble(lists, k), g.Bubble(i)) << i;
            EXPECT_EQ(discs[k], g.Bubble(i)) << i;
        }
    }
    // Points past the lists are not read from them.
    EXPECT_FALSE(g.BubbleLists(50, 100));
    EXPECT_FALSE(g.BubbleLists(-1, 10));
}

TEST(Layout, ChartRectAnd3DOffsets)
{
    // The plot keeps 2 pixels from the room's edges; the room is the chart less its margins (percent
    // of the size); an orthogonal 3D chart gives the depth (Chart3DPercent of the smaller side, at
    // most a third of it) to the right and the top.
    const struct {
        const char* what;
        int marginLeft, marginTop;
        bool view3D;
        int percent;
        QRect chartRect;
        int depth;
    } rows[] = {
        {"flat, no margins", 0, 0, false, 15, QRect(QPoint(2, 2), QPoint(397, 247)), 0},
        {"flat, 10% margins", 10, 10, false, 15, QRect(QPoint(42, 27), QPoint(357, 222)), 0},
        {"3D at 20%", 0, 0, true, 20, QRect(QPoint(2, 52), QPoint(347, 247)), 50},
        {"3D at 100% is a third", 0, 0, true, 100, QRect(QPoint(2, 85), QPoint(314, 247)), 83},
    };
    for (const auto& row : rows) {
        TChart chart;
        Bare(chart);
        AddLine(&chart, {1, 2});
        chart.MarginLeft = row.marginLeft;
        chart.MarginRight = row.marginLeft;
        chart.MarginTop = row.marginTop;
        chart.MarginBottom = row.marginTop;
        chart.View3D = row.view3D;
        chart.Chart3DPercent = row.percent;
        const TChartLayout& L = chart.Layout();
        EXPECT_EQ(L.ChartRect, row.chartRect) << row.what;
        EXPECT_EQ(L.Width3D, row.depth) << row.what;
        // The model hears of the same numbers.
        EXPECT_EQ(chart.ChartRect(), row.chartRect) << row.what;
        EXPECT_EQ(chart.Width3D(), row.depth) << row.what;
        EXPECT_EQ(chart.Height3D(), row.depth) << row.what;
    }
}

TEST(Layout, AxisScaleAndPositions)
{
    TChart chart;
    Bare(chart);
    AddLine(&chart, {1, 2});
    chart.BottomAxis->SetMinMax(0, 100);
    chart.LeftAxis->SetMinMax(-1, 1);
    const TChartLayout& L = chart.Layout();
    const TAxisLayout* bottom = L.AxisLayout(chart.BottomAxis);
    ASSERT_NE(bottom, nullptr);
    // 0..100 onto pixels 2..397.
    EXPECT_DOUBLE_EQ(bottom->Scale.Map(50), 199.5);
    EXPECT_EQ(chart.BottomAxis->CalcPosValue(50), 200);  // the model maps through the same scale
    EXPECT_DOUBLE_EQ(L.AxisLayout(chart.LeftAxis)->Scale.Map(1), 2);
    EXPECT_EQ(chart.BottomAxis->PosAxis, 247);
    EXPECT_EQ(chart.LeftAxis->PosAxis, 2);
    // Labels at the increment, each with its text.
    chart.AxisVisible = true;
    chart.BottomAxis->Increment = 25;
    const TAxisLayout* b = chart.Layout().AxisLayout(chart.BottomAxis);
    ASSERT_EQ(b->Labels.size(), 5u);
    EXPECT_EQ(b->Labels[2].Text, QStringLiteral("50"));
    EXPECT_NEAR(b->Labels[2].Rect.center().x(), b->Scale.Map(50), 1);
    EXPECT_GT(b->Labels[2].Rect.top(), chart.ChartRect().bottom());
}

TEST(Layout, AutomaticMarginsOfMarkersAndBars)
{
    TChart chart;
    Bare(chart);
    auto* points = new TPointSeries(&chart);
    chart.AddSeries(points);
    points->AddXY(0, 0);
    points->AddXY(10, 10);
    points->Pointer->HorizSize = 6;
    const TAxisLayout* bottom = chart.Layout().AxisLayout(chart.BottomAxis);
    // The markers' half width and a pixel stay free at both ends; the bounds stay the values'.
    EXPECT_DOUBLE_EQ(bottom->Scale.Map(0), 2 + 7);
    EXPECT_DOUBLE_EQ(bottom->Scale.Map(10), 397 - 7);
    EXPECT_EQ(chart.BottomAxis->Minimum, 0);
    chart.RemoveSeries(points);
    auto* bars = new TBarSeries(&chart);
    chart.AddSeries(bars);
    bars->AddXY(1, 5);
    bars->AddXY(2, 5);
    bars->AddXY(3, 5);
    // Half a slot beyond the first and last bar: 0.5 .. 3.5 over the plot.
    const TAxisLayout* b = chart.Layout().AxisLayout(chart.BottomAxis);
    EXPECT_DOUBLE_EQ(b->Scale.Minimum, 0.5);
    EXPECT_DOUBLE_EQ(b->Scale.Maximum, 3.5);
    const QRectF bar = TSeriesGeometry(chart.Layout(), bars).Bar(1);
    // Slot of 395/3 pixels, 70% of it wide, centred on x = 2, from the origin 0 to 5.
    EXPECT_NEAR(bar.width(), 395.0 / 3 * 0.7, 1e-9);
    EXPECT_NEAR(bar.center().x(), 199.5, 1e-9);
    EXPECT_NEAR(bar.bottom(), 247, 1e-9);
}

TEST(Layout, TitlesLegendAndPies)
{
    TChart chart;
    Bare(chart);
    chart.Title->Text = TStringList(QStringList{"A", "B"});
    chart.Foot->Visible = true;
    chart.Foot->Text = TStringList(QStringList{"Foot"});
    chart.Legend->Visible = true;
    chart.Legend->Alignment = laRight;
    chart.Legend->HorizMargin = 10;
    chart.Legend->ShadowSize = 0;
    auto* pie = new TPieSeries(&chart);
    chart.AddSeries(pie);
    pie->Add(1);
    pie->Add(3);
    pie->Circled = true;
    const TChartLayout& L = chart.Layout();
    EXPECT_EQ(L.TitleRect.top(), 2);
    EXPECT_EQ(chart.Title->TitleRect, L.TitleRect);
    EXPECT_GT(L.TitleRect.height(), 2 * QFontMetrics(ChartFont(chart.Title->Font)).height() - 1);
    EXPECT_EQ(L.FootRect.bottom(), 250 - 2 - 1);
    EXPECT_EQ(chart.Legend->RectLegend, L.LegendRect);
    EXPECT_EQ(L.LegendRect.right(), 399);
    EXPECT_EQ(L.LegendItems.size(), 2u);  // one pie: its values
    EXPECT_LE(L.ChartRect.right(), L.LegendRect.left() - 10 - 1);
    EXPECT_GT(L.ChartRect.top(), L.TitleRect.bottom());
    EXPECT_LT(L.ChartRect.bottom(), L.FootRect.top());
    // A circled pie fills the shorter side of the plot, less 2 pixels.
    ASSERT_EQ(L.Pies.size(), 1u);
    const double radius = std::min(L.ChartRect.width(), L.ChartRect.height()) / 2.0 - 2;
    EXPECT_DOUBLE_EQ(L.Pies[0].XRadius, radius);
    EXPECT_DOUBLE_EQ(L.Pies[0].YRadius, radius);
    EXPECT_EQ(pie->XRadius(), static_cast<int>(std::lround(radius)));
    // Slices: a quarter and three quarters, from the rotation angle counter-clockwise.
    ASSERT_EQ(L.Pies[0].Slices.size(), 2u);
    EXPECT_DOUBLE_EQ(L.Pies[0].Slices[0].Span, 90);
    EXPECT_DOUBLE_EQ(L.Pies[0].Slices[1].Start, 90);
    pie->CustomXRadius = 50;
    EXPECT_DOUBLE_EQ(chart.Layout().Pies[0].XRadius, 50);
}

TEST(Layout, PagingShowsOnePageOfPoints)
{
    TChart chart;
    Bare(chart);
    TLineSeries* s = AddLine(&chart, {1, 2, 3, 4, 5, 6, 7});
    chart.MaxPointsPerPage = 3;
    chart.Page = 2;
    const TSeriesLayout* sl = chart.Layout().SeriesLayout(s);
    EXPECT_EQ(sl->First, 3);
    EXPECT_EQ(sl->Last, 5);
    chart.Page = 3;
    EXPECT_EQ(chart.Layout().SeriesLayout(s)->First, 6);
    EXPECT_EQ(chart.Layout().SeriesLayout(s)->Last, 6);
}

// ---------------------------------------------------------------------------------------------------

TEST(HitTest, PartsUnderThePosition)
{
    for (TView view : {TView::Flat, TView::Orthogonal}) {
        TChart chart;
        chart.Width = 500;
        chart.Height = 300;
        SetView(chart, view);
        chart.Title->Text = TStringList(QStringList{"Title"});
        auto* bars = new TBarSeries(&chart);
        chart.AddSeries(bars);
        for (double v : {4.0, 8.0, 2.0})
            bars->Add(v);
        const TChartLayout& L = chart.Layout();
        const TSeriesGeometry g(L, bars);
        const TSeriesLayout* sl = L.SeriesLayout(bars);
        // The middle of the second bar's front face.
        const QPoint onBar = L.Projection.Map(g.Bar(1).center(), sl->Z0 + (sl->Z1 - sl->Z0) * 0.15).toPoint();
        TChartHit hit = chart.HitTest(onBar);
        EXPECT_EQ(hit.Part, TChartPart::Series) << ViewName(view);
        EXPECT_EQ(hit.Series, bars);
        EXPECT_EQ(hit.ValueIndex, 1);
        // Above the lowest bar, inside the plot.
        const QRectF low = g.Bar(2);
        EXPECT_EQ(chart.HitTest(QPoint(int(low.center().x()), int(low.top()) - 20)).Part, TChartPart::ChartRect) << ViewName(view);
        EXPECT_EQ(chart.HitTest(L.TitleRect.center()).Part, TChartPart::Title);
        const QPoint onLegend = L.LegendItems[2].Rect.center();
        hit = chart.HitTest(onLegend);
        EXPECT_EQ(hit.Part, TChartPart::Legend);
        EXPECT_EQ(hit.LegendIndex, 2);
        EXPECT_EQ(hit.ValueIndex, 2);
        const TAxisLayout* left = L.AxisLayout(chart.LeftAxis);
        hit = chart.HitTest(left->Labels.front().Rect.center().toPoint());
        EXPECT_EQ(hit.Part, TChartPart::Axis) << ViewName(view) << " " << left->HitRect.x() << "," << left->HitRect.y() << " "
                                              << left->HitRect.width() << "x" << left->HitRect.height() << " label "
                                              << left->Labels.front().Rect.center().x() << "," << left->Labels.front().Rect.center().y();
        EXPECT_EQ(hit.Axis, chart.LeftAxis.get());
        EXPECT_EQ(chart.HitTest(QPoint(2, 298)).Part, TChartPart::Background);
        EXPECT_EQ(chart.HitTest(QPoint(600, 10)).Part, TChartPart::None);
    }
}

TEST(HitTest, LinesPiesAndBubbles)
{
    TChart chart;
    chart.Width = 400;
    chart.Height = 300;
    chart.View3D = false;
    TLineSeries* line = AddLine(&chart, {0, 10, 0});
    const TSeriesGeometry g(chart.Layout(), line);
    // On the first piece, nearer its end: the second point.
    const QPointF a = g.Point(0), b = g.Point(1);
    const QPointF nearB = a + (b - a) * 0.8;
    EXPECT_EQ(SeriesClicked(chart.Layout(), line, nearB), 1);
    EXPECT_EQ(SeriesClicked(chart.Layout(), line, nearB + QPointF(0, 30)), -1);

    TChart pieChart;
    pieChart.Width = 400;
    pieChart.Height = 300;
    pieChart.View3D = false;
    auto* pie = new TPieSeries(&pieChart);
    pieChart.AddSeries(pie);
    pie->Add(1);
    pie->Add(3);
    const TPieLayout& p = pieChart.Layout().Pies.front();
    // The first slice spans 0..90 degrees: up and right of the centre.
    EXPECT_EQ(SeriesClicked(pieChart.Layout(), pie, p.Center + QPointF(p.XRadius / 2, -p.YRadius / 2)), 0);
    EXPECT_EQ(SeriesClicked(pieChart.Layout(), pie, p.Center + QPointF(-p.XRadius / 2, p.YRadius / 2)), 1);
    EXPECT_EQ(SeriesClicked(pieChart.Layout(), pie, p.Center + QPointF(p.XRadius * 1.1, 0)), -1);

    TChart bubbleChart;
    bubbleChart.Width = 400;
    bubbleChart.Height = 300;
    bubbleChart.View3D = false;
    auto* bubble = new TBubbleSeries(&bubbleChart);
    bubbleChart.AddSeries(bubble);
    bubble->AddBubble(1, 1, 1);
    bubble->AddBubble(5, 5, 0.5);
    const QRectF disc = TSeriesGeometry(bubbleChart.Layout(), bubble).Bubble(1);
    EXPECT_EQ(SeriesClicked(bubbleChart.Layout(), bubble, disc.center()), 1);
}

TEST(HitTest, TheWidgetEmitsTheClickOfThePartThenMouseDown)
{
    TChart chart;
    chart.Width = 400;
    chart.Height = 300;
    chart.View3D = false;
    auto* bars = new TBarSeries(&chart);
    chart.AddSeries(bars);
    bars->Add(5);
    bars->Add(7);
    QSignalSpy series(&chart, &TChart::OnClickSeries);
    QSignalSpy background(&chart, &TChart::OnClickBackground);
    QSignalSpy axis(&chart, &TChart::OnClickAxis);
    QSignalSpy legend(&chart, &TChart::OnClickLegend);
    QSignalSpy down(&chart, &TChart::OnMouseDown);
    QSignalSpy up(&chart, &TChart::OnMouseUp);
    const QPoint onBar = TSeriesGeometry(chart.Layout(), bars).Bar(1).center().toPoint();
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::ShiftModifier, onBar);
    ASSERT_EQ(series.count(), 1);
    EXPECT_EQ(series[0][0].value<TChartSeries*>(), bars);
    EXPECT_EQ(series[0][1].toInt(), 1);
    EXPECT_EQ(series[0][3].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(up.count(), 1);
    QTest::mouseClick(&chart, Qt::RightButton, {}, chart.Legend->RectLegend.center());
    EXPECT_EQ(legend.count(), 1);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(chart.LeftAxis->PosAxis - 12, chart.ChartRect().center().y()));
    EXPECT_EQ(axis.count(), 1);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(background.count(), 1);
}

}  // namespace
