// Dense and deep drawing: what the painter leaves out of a dense line still shows the same pixels,
// 3D faces are painted back to front across the scene, round things keep their shape in a rotated
// view, and a click finds what is painted at the pixel.
#include "draw_fixture.h"
#include "charting/hittest.h"

#include <QPainterPath>
#include <gtest/gtest.h>
#include <random>

namespace {

void Plain(TChart& chart, int w, int h)
{
    chart.Width = w;
    chart.Height = h;
    chart.Legend->Visible = false;
    chart.BevelOuter = bvNone;
}

int MaxChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

struct TLineComparison {
    int LinePixels = 0;  // changed by more than 64 levels by the unreduced line
    int Missing = 0;     // of those, changed by 64 levels or less by the chart's line
    int Differing = 0;   // pixels where the two drawings differ by more than 64 levels
};

// A noisy measured line of 100,000 points on a 1000-pixel plot, drawn by the chart (reduced) and
// point by point with the same pen, clip and smoothing (unreduced), each over the chart without it.
TLineComparison CompareNoisyLine(double sigma)
{
    TChart chart;
    Plain(chart, 1000, 700);
    chart.View3D = false;
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, sigma);
    std::vector<double> ys;
    for (int i = 0; i < 100000; ++i)
        ys.push_back(100 * std::sin(i * 6.0 / 100000) + 20 * std::sin(i * 0.003) + noise(random));
    TLineSeries* line = AddLine(&chart, ys);
    chart.LeftAxis->Automatic = false;
    chart.LeftAxis->SetMinMax(-400, 400);
    const QImage reduced = Render(chart);
    line->LinePen->Visible = false;
    const QImage bare = Render(chart);
    QImage unreduced = bare;
    {
        const TChartLayout& layout = chart.Layout();
        const TSeriesGeometry g(layout, line);
        std::vector<QPointF> pts;
        for (int i = 0; i < line->Count(); ++i)
            pts.push_back(g.Point(i));
        line->LinePen->Visible = true;
        QPainter painter(&unreduced);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setClipRect(QRectF(layout.ChartRect).adjusted(0, 0, 1, 1));
        painter.setPen(TChartPainter::Pen(*line->LinePen, line->SeriesColor));
        painter.drawPolyline(pts.data(), static_cast<int>(pts.size()));
    }
    TLineComparison c;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x) {
            const QRgb b = bare.pixel(x, y), u = unreduced.pixel(x, y), r = reduced.pixel(x, y);
            const bool isLine = MaxChannelDifference(u, b) > 64;
            c.LinePixels += isLine;
            c.Missing += isLine && MaxChannelDifference(r, b) <= 64;
            c.Differing += MaxChannelDifference(r, u) > 64;
        }
    return c;
}

// Noise of a few pixels and noise of a tenth of the plot: at most 2% of the line's pixels are missing
// and at most 4% as many pixels as the line has differ by more than 64 levels (the edges of a zigzag
// within a pixel's width). Drawing each column's first, lowest, highest and last point misses 11%.
TEST(Depth, ReducedNoisyLineDrawsTheLinesPixels)
{
    for (double sigma : {3.0, 40.0}) {
        SCOPED_TRACE(sigma);
        const TLineComparison c = CompareNoisyLine(sigma);
        ASSERT_GT(c.LinePixels, 10000);
        EXPECT_LE(c.Missing, c.LinePixels / 50) << c.Missing << " of " << c.LinePixels << " line pixels missing";
        EXPECT_LE(c.Differing, c.LinePixels / 25) << c.Differing << " pixels differ by more than 64 levels, of " << c.LinePixels;
    }
}

}  // namespace
