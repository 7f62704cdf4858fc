// Dense and deep drawing: what the painter leaves out of a dense line still shows the same pixels,
// 3D faces are painted back to front across the scene, round things keep their shape in a rotated
// view, and a click finds what is painted at the pixel.
#include "draw_fixture.h"
#include "charting/hittest.h"
#include "charting/shaftlayer.h"
#include "charting/spanlayer.h"

#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <utility>

namespace {

// The fixture's plain chart, but in the view the chart has.
void Bare(TChart& chart, int w, int h)
{
    chart.Width = w;
    chart.Height = h;
    chart.Legend->Visible = false;
    chart.BevelOuter = bvNone;
}

struct TLineComparison {
    int LinePixels = 0;  // changed by more than 64 levels by the unreduced line
    int Missing = 0;     // of those, changed by 64 levels or less by the chart's line
    int Differing = 0;   // pixels where the two drawings differ by more than 64 levels
};

// A noisy measured line of 100,000 points on a 1000-pixel plot, drawn by the chart (reduced) and
// point by point with the same pen, clip and smoothing (unreduced), each over the chart without it:
// a line flat, or a fast line (a line at the front of its depth) in a view.
TLineComparison CompareNoisyLine(double sigma, int code = 1, TView view = TView::Flat)
{
    TChart chart;
    Bare(chart, 1000, 700);
    SetView(chart, view);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, sigma);
    TChartSeries* line = CreateSeriesOfCode(code, &chart);
    chart.AddSeries(line);
    for (int i = 0; i < 100000; ++i)
        line->AddXY(i, 100 * std::sin(i * 6.0 / 100000) + 20 * std::sin(i * 0.003) + noise(random));
    TChartPen& pen = code == 7 ? *static_cast<TFastLineSeries*>(line)->LinePen : *static_cast<TCustomSeries*>(line)->LinePen;
    chart.LeftAxis->Automatic = false;
    chart.LeftAxis->SetMinMax(-400, 400);
    const QImage reduced = Render(chart);
    pen.Visible = false;
    const QImage bare = Render(chart);
    QImage unreduced = bare;
    {
        const TChartLayout& layout = chart.Layout();
        const TSeriesGeometry g(layout, line);
        const double z = layout.Is3D ? layout.SeriesLayout(line)->Z0 : 0;
        std::vector<QPointF> pts;
        for (int i = 0; i < line->Count(); ++i)
            pts.push_back(layout.Projection.Map(g.Point(i), z));
        pen.Visible = true;
        QPainter painter(&unreduced);
        painter.setRenderHint(QPainter::Antialiasing, true);
        if (layout.Is3D)
            painter.setClipRegion(QRegion(layout.BoxHull().toPolygon()));
        else
            painter.setClipRect(QRectF(layout.ChartRect).adjusted(0, 0, 1, 1));
        painter.setPen(TChartPainter::Pen(pen, line->SeriesColor));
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
// In the orthogonal view a fast line lies a part of a pixel off the pixel columns: a filled column is
// spread over two, and where it has no filled neighbour the row shows a part of its colour where
// the strokes would show more: at most 3% of the line's pixels are missing. In the turned view a
// filled column is a stroke a pixel wide down the middle of a column the view turns and narrows:
// of a thin noisy line at most 8% are missing and 12% differ.
TEST(Depth, ReducedNoisyLineDrawsTheLinesPixels)
{
    const struct {
        int Code;
        TView View;
        double Sigma;
        int MissingPercent, DifferingPercent;
    } cases[] = {{1, TView::Flat, 3, 2, 4},       {1, TView::Flat, 40, 2, 4},     {7, TView::Orthogonal, 3, 3, 4},
                 {7, TView::Orthogonal, 40, 3, 4}, {7, TView::Rotated, 3, 8, 12}, {7, TView::Rotated, 40, 8, 12}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Code << " " << ViewName(k.View) << " " << k.Sigma);
        const TLineComparison c = CompareNoisyLine(k.Sigma, k.Code, k.View);
        ASSERT_GT(c.LinePixels, 10000);
        EXPECT_LE(c.Missing, c.LinePixels * k.MissingPercent / 100) << c.Missing << " of " << c.LinePixels << " line pixels missing";
        EXPECT_LE(c.Differing, c.LinePixels * k.DifferingPercent / 100)
            << c.Differing << " pixels differ by more than 64 levels, of " << c.LinePixels;
    }
}

// A background of every level in each channel, for blending over.
// Over a background: how many pixels the rasteriser's picture changes, and by how many levels at
// most the layer's picture differs from it.
std::pair<int, int> CompareBlended(const QImage& background, const QImage& filled, const QImage& blended)
{
    int changed = 0, worst = 0;
    for (int y = 0; y < filled.height(); ++y)
        for (int x = 0; x < filled.width(); ++x) {
            changed += filled.pixel(x, y) != background.pixel(x, y);
            worst = std::max(worst, MaxChannelDifference(filled.pixel(x, y), blended.pixel(x, y)));
        }
    return {changed, worst};
}

// Dense columns blended at once give the pixels the rasteriser gives them filled one by one, within
// a few levels: tall spans a part of a pixel off the pixel grid, overlapping their neighbours, single
// rows, spans running out of the layer's bounds, in an opaque and a translucent colour, over a
// background of every level; with the layer on the picture, and larger than it and shifted, so that
// the spans cross the edges of the pieces the layer is blended in and leave some of them empty.
TEST(Depth, SpansBlendedAtOnceGiveTheRasterisersPixels)
{
    std::vector<QRectF> spans;
    for (int k = 0; k < 40; ++k) {
        const double x = 10 + k + 0.37, low = 20 + (k * 7) % 23 + 0.61, high = 120 - (k * 5) % 31 - 0.27;
        spans.emplace_back(x, low, 1, high - low);
        spans.emplace_back(x - 0.4, low + 3.2, 0.4, 11.5);  // a column's strokes reaching into the next
        spans.emplace_back(x + 1, high - 0.8, 0.4, 0.5);      // within one row
    }
    spans.emplace_back(5.5, -10.25, 1, 40);      // above the bounds
    spans.emplace_back(54.75, 100.5, 0.5, 80);   // below them
    for (const QRectF& bounds : {QRectF(0, 0, 64, 140), QRectF(-37.5, -21, 300, 400)})
        for (const QColor& color : {QColor(20, 40, 200), QColor(200, 30, 10, 140)}) {
            SCOPED_TRACE(testing::Message() << color.alpha() << " " << bounds.x());
            const QImage background = EveryLevel(64, 140);
            QImage filled = background, blended = background;
            {
                QPainter painter(&filled);
                painter.setRenderHint(QPainter::Antialiasing, true);
                for (const QRectF& r : spans)
                    painter.fillRect(r, color);
            }
            {
                QPainter painter(&blended);
                painter.setRenderHint(QPainter::Antialiasing, true);
                TSpanLayer layer(bounds, color);
                for (const QRectF& r : spans)
                    layer.Fill(r);
                layer.Paint(painter);
            }
            const auto [changed, worst] = CompareBlended(background, filled, blended);
            EXPECT_GT(changed, 2000);
            EXPECT_LE(worst, 3);
        }
}

// Nearly upright lines with round caps laid by pixel column and blended at once give the pixels the
// rasteriser gives them stroked one by one, within a few levels (a wider pen's ends within a tenth of
// a pixel): lines a part of a pixel off the grid at both ends, leaning either way by up to a quarter
// pixel, from under two pixels long to a hundred, overlapping each other, crossing the layer's edges,
// one running far beyond them both ways, lines of no length (nothing), with a thin and a wider pen,
// in an opaque and a translucent colour, over a background of every level.
TEST(Depth, ShaftsLaidByColumnGiveTheRasterisersPixels)
{
    std::mt19937 random(23);
    std::uniform_real_distribution<double> at(-4, 68), top(-6, 120), length(1.6, 100), lean(-0.24, 0.24);
    std::vector<std::pair<QPointF, QPointF>> lines;
    for (int k = 0; k < 300; ++k) {
        const QPointF a(at(random), top(random));
        const double l = k < 60 ? length(random) / 12 + 1.5 : length(random);
        lines.emplace_back(a, a + QPointF(lean(random) * std::min(1.0, l / 10), k % 2 ? l : -l));
    }
    lines.emplace_back(QPointF(20.3, 30.7), QPointF(20.3, 30.7));
    lines.emplace_back(QPointF(40.4, -1e6), QPointF(40.45, 1e6));
    for (double width : {1.5, 3.0})
        for (const QColor& color : {QColor(20, 40, 200), QColor(200, 30, 10, 140)}) {
            SCOPED_TRACE(testing::Message() << width << " " << color.alpha());
            const QImage background = EveryLevel(64, 140);
            QImage stroked = background, blended = background;
            {
                QPainter painter(&stroked);
                painter.setRenderHint(QPainter::Antialiasing, true);
                QPen pen(color, width);
                pen.setCapStyle(Qt::RoundCap);
                painter.setPen(pen);
                for (const auto& [a, b] : lines)
                    painter.drawLine(a, b);
            }
            {
                QPainter painter(&blended);
                painter.setRenderHint(QPainter::Antialiasing, true);
                TShaftLayer layer(QRect(0, 0, 64, 140), width / 2, color);
                for (const auto& [a, b] : lines) {
                    ASSERT_TRUE(TShaftLayer::Takes(a, b));
                    layer.Add(a, b);
                }
                layer.Paint(painter);
            }
            const auto [changed, worst] = CompareBlended(background, stroked, blended);
            EXPECT_GT(changed, 3000);
            // The rasteriser flattens a wider pen's round caps into a few straight pieces, which
            // cut up to a tenth of a pixel off the disc the layer takes.
            EXPECT_LE(worst, width < 2 ? 6 : 32);
            // Laid and blended a stripe of columns at a time, each stripe on a thread of its own:
            // the same pixels, to the bit, across the stripes' edges too.
            QImage striped = background;
            {
                QPainter painter(&striped);
                painter.setRenderHint(QPainter::Antialiasing, true);
                TShaftLayer layer(QRect(0, 0, 64, 140), width / 2, color);
                std::vector<std::size_t> stripes;
                const TShaftLayer::TEach apart = [&](std::size_t count, const std::function<void(std::size_t)>& one) {
                    stripes.push_back(count);
                    std::vector<std::thread> threads;
                    for (std::size_t k = 0; k < count; ++k)
                        threads.emplace_back(one, k);
                    for (std::thread& thread : threads)
                        thread.join();
                };
                layer.AddAll(lines, apart);
                layer.Paint(painter, nullptr, apart);
                ASSERT_EQ(stripes.size(), 2u);
                EXPECT_GT(stripes[0], 1u);
                EXPECT_GT(stripes[1], 1u);
            }
            EXPECT_TRUE(striped == blended);
            // Laid and worked out ahead by a thread gone before the layer is blended, with
            // another layer laid and blended meanwhile on the blending thread: the same pixels.
            QImage ahead = background, meanwhile = background;
            {
                TShaftLayer layer(QRect(0, 0, 64, 140), width / 2, color);
                std::thread([&] {
                    for (const auto& [a, b] : lines)
                        layer.Add(a, b);
                    layer.WorkOut();
                }).join();
                {
                    QPainter painter(&meanwhile);
                    painter.setRenderHint(QPainter::Antialiasing, true);
                    TShaftLayer other(QRect(0, 0, 64, 140), width / 2, QColor(10, 160, 30));
                    for (std::size_t k = 0; k < lines.size(); k += 3)
                        other.Add(lines[k].first + QPointF(0.4, 2), lines[k].second + QPointF(0.4, 2));
                    other.Paint(painter);
                }
                QPainter painter(&ahead);
                painter.setRenderHint(QPainter::Antialiasing, true);
                layer.Paint(painter);
            }
            EXPECT_TRUE(ahead == blended);
            EXPECT_FALSE(meanwhile == background);
        }
}

// Stairs of columns side by side blended at once give the pixels the rasteriser gives each stair's
// outline, within a few levels: columns a part of a pixel off the pixel grid, so that two of them
// share each pixel column, of ragged reach, with ends wider than a column, stairs overlapping at
// their ends and one running out of the layer's bounds, in an opaque and a translucent colour, over
// a background of every level.
TEST(Depth, StairsBlendedAtOnceGiveTheRasterisersPixels)
{
    struct TStair {
        double From;
        int Columns;
        double EndReach;  // how far the first and last columns reach beyond their pixel column
    };
    const double shift = 0.37;
    const std::vector<TStair> stairs = {{4, 18, 0.3}, {21, 14, 0.8}, {35, 20, 0.55}, {54, 12, 0}};
    std::vector<std::vector<QRectF>> columns;
    std::vector<QPolygonF> outlines;
    for (const TStair& stair : stairs) {
        std::vector<QRectF>& runs = columns.emplace_back();
        for (int c = 0; c < stair.Columns; ++c) {
            const double x = stair.From + c + shift, low = 18.6 + (c * 7) % 13 - (stair.From > 50 ? 30 : 0), high = 110.3 - (c * 5) % 17;
            const double left = c == 0 ? x - stair.EndReach : x, right = c + 1 == stair.Columns ? x + 1 + stair.EndReach : x + 1;
            runs.emplace_back(QPointF(left, low), QPointF(right, high));
        }
        QPolygonF outline;
        for (const QRectF& r : runs)
            outline << r.topLeft() << r.topRight();
        for (auto r = runs.rbegin(); r != runs.rend(); ++r)
            outline << r->bottomRight() << r->bottomLeft();
        outlines.push_back(outline);
    }
    const QRectF bounds(0, 0, 72, 130);
    for (const QColor& color : {QColor(20, 40, 200), QColor(200, 30, 10, 140)}) {
        SCOPED_TRACE(color.alpha());
        const QImage background = EveryLevel(72, 130);
        QImage filled = background, blended = background;
        {
            QPainter painter(&filled);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            for (const QPolygonF& outline : outlines)
                painter.drawPolygon(outline);
        }
        {
            QPainter painter(&blended);
            painter.setRenderHint(QPainter::Antialiasing, true);
            TSpanLayer layer(bounds, color);
            for (const std::vector<QRectF>& runs : columns)
                layer.FillSideBySide(runs);
            layer.Paint(painter);
        }
        const auto [changed, worst] = CompareBlended(background, filled, blended);
        EXPECT_GT(changed, 4000);
        EXPECT_LE(worst, 3);
    }
}

// Dense ribbon columns through the depth filled at once give the pixels of their union, within an
// eighth of a pixel's coverage where an edge runs down a pixel column: boxes of noisy reach swept
// up and right by a part of a pixel, with a gap between two of them, and one running out of the
// layer's bounds, in an opaque and a translucent colour; with the layer on the picture, and larger
// than it and shifted across the edges of the pieces the layer is blended in.
TEST(Depth, SolidsFilledAtOnceGiveTheirUnionsPixels)
{
    std::vector<QPolygonF> solids;
    QPainterPath whole;
    const QPointF depth(3.3, -2.7);
    for (int k = 0; k < 30; ++k) {
        // From the 14th on a gap below the four before: no reach in common.
        const double x = 6.37 + k, top = k == 13 ? 60.2 : 20.4 + (k * 7) % 23, high = k >= 9 && k <= 12 ? 45.5 : 110.6 - (k * 5) % 31;
        const QRectF front(x, top, 1, high - top), back = front.translated(depth);
        solids.push_back(QPolygonF({front.topLeft(), back.topLeft(), back.topRight(), back.bottomRight(), front.bottomRight(), front.bottomLeft()}));
        QPainterPath piece;
        piece.addPolygon(solids.back());
        piece.closeSubpath();
        whole = whole.united(piece);
    }
    solids.push_back(QPolygonF({QPointF(40.5, 100), QPointF(44.5, 100), QPointF(44.5, 160), QPointF(40.5, 160)}));
    QPainterPath below;
    below.addRect(QRectF(40.5, 100, 4, 60));
    whole = whole.united(below);
    for (const QRectF& bounds : {QRectF(0, 0, 48, 130), QRectF(-37.5, -21, 300, 400)})
        for (const QColor& color : {QColor(20, 40, 200), QColor(200, 30, 10, 140)}) {
            SCOPED_TRACE(testing::Message() << color.alpha() << " " << bounds.x());
            const QImage background = EveryLevel(48, 130);
            QImage filled = background, layered = background, full = background;
            {
                QPainter painter(&filled);
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.fillPath(whole, color);
            }
            QPainter(&full).fillRect(full.rect(), color);
            {
                QPainter painter(&layered);
                TSpanLayer layer(bounds, color);
                layer.FillUnion(solids);
                layer.Paint(painter);
            }
            // Inside and outside the union the same to a level or so; at its rims (the pixels the path
            // covers in part) within an eighth of the colour.
            int inside = 0, worst = 0, worstOffRim = 0;
            for (int y = 0; y < filled.height(); ++y)
                for (int x = 0; x < filled.width(); ++x) {
                    const QRgb f = filled.pixel(x, y);
                    inside += f == full.pixel(x, y);
                    const int d = MaxChannelDifference(f, layered.pixel(x, y));
                    worst = std::max(worst, d);
                    if (f == full.pixel(x, y) || f == background.pixel(x, y))
                        worstOffRim = std::max(worstOffRim, d);
                }
            EXPECT_GT(inside, 2000);
            EXPECT_LE(worst, 40);
            EXPECT_LE(worstOffRim, 3);
        }
}

// The chart painted at scale, leaving out what cannot show or painting everything (reduced, when
// given, instead of hide: a chart painted a hair smaller than its pixels is reduced but hides nothing).
QImage PaintHiding(const TChart& chart, bool hide, double scale = 1, std::optional<bool> reduced = {})
{
    QImage image(static_cast<int>(std::ceil(chart.Width * scale)), static_cast<int>(std::ceil(chart.Height * scale)), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    painter.scale(scale, scale);
    TChartPainter chartPainter(chart, chart.Layout());
    chartPainter.Reduce = reduced.value_or(hide);
    chartPainter.Paint(painter);
    return image;
}

// How many pixels of a and b differ, and the first of them.
int DifferingPixels(const QImage& a, const QImage& b, QPoint& first)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    return differing;
}

// A union worked out once and filled later gives the pixels of its polygons filled; rows hidden
// are left as they are and every other pixel is the same; the rows reported solid are the colour
// itself. Boxes through a depth, tilted strips, a gap between them and a piece running out of the
// layer, hidden rows in the middle, at the top and below the pieces, a union worked out over more
// columns than the layer's, over a background of every level.
TEST(Depth, UnionsLeaveHiddenRowsAndFillTheRestAsBefore)
{
    std::vector<QPolygonF> solids;
    const QPointF depth(4.6, -3.1);
    for (int k = 0; k < 40; ++k) {
        const double x = 3.3 + k * (k < 20 ? 1.0 : 1.3), top = 15.7 + (k * 11) % 17, bottom = k == 25 ? 60.5 : 120.2 - (k * 7) % 19;
        const QRectF front(x, top, 1, bottom - top), back = front.translated(depth);
        solids.push_back(QPolygonF({front.topLeft(), back.topLeft(), back.topRight(), back.bottomRight(), front.bottomRight(), front.bottomLeft()}));
        // A strip leaning a little, as a turned stroke does.
        solids.push_back(QPolygonF({QPointF(x + 0.1, top + 5), QPointF(x + 1.1, top + 5), QPointF(x + 3.2, bottom + 9), QPointF(x + 2.2, bottom + 9)}));
    }
    const QColor color(30, 160, 40);
    const QRect bounds(0, 0, 64, 140);
    const QImage background = EveryLevel(bounds.width(), bounds.height());
    // Hidden: a run in the middle of each column, one from the top, one below everything, none.
    std::vector<std::pair<int, int>> hidden;
    for (int x = -3; x < 70; ++x)
        hidden.emplace_back(x % 7 == 0 ? 0 : x % 7 == 1 ? 131 : 30 + (x * 3) % 20, x % 5 == 0 ? 0 : x % 7 == 1 ? 140 : 70 + (x * 5) % 30);
    auto paint = [&](const std::function<void(TSpanLayer&)>& fill, bool hide) {
        QImage image = background;
        QPainter painter(&image);
        TSpanLayer layer(bounds, color);
        if (hide)
            layer.Hide(-3, hidden);
        fill(layer);
        layer.Paint(painter);
        return image;
    };
    const QImage filled = paint([&](TSpanLayer& l) { l.FillUnion(solids); }, false);
    const TSpanLayer::TUnion shape = TSpanLayer::Union(solids, bounds.adjusted(-9, 0, 5, 0));
    QPoint first;
    EXPECT_EQ(DifferingPixels(filled, paint([&](TSpanLayer& l) { l.FillUnion(shape); }, false), first), 0) << first.x() << "," << first.y();
    for (bool worked : {false, true}) {
        SCOPED_TRACE(worked);
        const QImage left = worked ? paint([&](TSpanLayer& l) { l.FillUnion(shape); }, true) : paint([&](TSpanLayer& l) { l.FillUnion(solids); }, true);
        int kept = 0, changed = 0, wrong = 0;
        for (int y = 0; y < bounds.height(); ++y)
            for (int x = 0; x < bounds.width(); ++x) {
                const auto& [t, b] = hidden[static_cast<std::size_t>(x + 3)];
                const bool inside = y >= t && y < b;
                kept += inside && filled.pixel(x, y) != background.pixel(x, y);
                changed += !inside && filled.pixel(x, y) != background.pixel(x, y);
                wrong += left.pixel(x, y) != (inside ? background : filled).pixel(x, y);
            }
        EXPECT_GT(kept, 1000);
        EXPECT_GT(changed, 1000);
        EXPECT_EQ(wrong, 0);
    }
    int solid = 0, notSolid = 0;
    TSpanLayer::SolidRows(shape, bounds, [&](int column, int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            ++solid;
            notSolid += filled.pixel(column, y) != color.rgb();
        }
    });
    EXPECT_GT(solid, 2000);
    EXPECT_EQ(notSolid, 0);
    // And no more than the pixels the union covers whole: the solid rows of each column are all of
    // them but those where the union meets no more than its edges.
    int whole = 0;
    for (int y = 0; y < bounds.height(); ++y)
        for (int x = 0; x < bounds.width(); ++x)
            whole += filled.pixel(x, y) == color.rgb();
    EXPECT_GE(solid, whole * 9 / 10);
}

// A picture painted with and without leaving out what later series cover, and how many pixels differ.
int HiddenPartsDiffer(const TChart& chart)
{
    QPoint first;
    return DifferingPixels(PaintHiding(chart, false), PaintHiding(chart, true), first);
}

// A dense picture painted reduced against painted whole, over the chart without its series: the
// pixels the whole picture covers (more than 64 levels from the bare chart), those where the two
// differ by more than 64 levels, and those one covers solidly that the other leaves nearly bare.
struct TReducedComparison {
    int Covered = 0, Differing = 0, BareInOne = 0;
};

TReducedComparison CompareReduced(TChart& chart)
{
    const QImage reduced = PaintHiding(chart, true);
    const QImage whole = PaintHiding(chart, false);
    std::vector<bool> active;
    for (TChartSeries* s : chart.SeriesList()) {
        active.push_back(s->Active);
        s->Active = false;
    }
    const QImage bare = PaintHiding(chart, false);
    for (std::size_t k = 0; k < active.size(); ++k)
        chart.SeriesList()[k]->Active = active[k];
    TReducedComparison c;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x) {
            const QRgb b = bare.pixel(x, y), w = whole.pixel(x, y), r = reduced.pixel(x, y);
            c.Covered += MaxChannelDifference(w, b) > 64;
            c.Differing += MaxChannelDifference(w, r) > 64;
            c.BareInOne += (MaxChannelDifference(w, b) > 200) != (MaxChannelDifference(r, b) > 200) &&
                           std::min(MaxChannelDifference(w, b), MaxChannelDifference(r, b)) < 8;
        }
    return c;
}

// The chart painted reduced is the whole one within a level or two: no more than a thousandth as
// many pixels as the series cover (c) differ by more than 4 levels.
void ExpectWithinLevels(const TChart& chart, const TReducedComparison& c)
{
    const QImage reduced = PaintHiding(chart, true), whole = PaintHiding(chart, false);
    int off = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            off += MaxChannelDifference(whole.pixel(x, y), reduced.pixel(x, y)) > 4;
    EXPECT_LE(off, c.Covered / 1000) << off << " pixels differ by more than 4 levels, of " << c.Covered;
}

// The chart painted reduced keeps the whole one's pixels as the tolerance has it (the series covering
// more than covered pixels): none the whole one covers left bare, and no more than one in a hundred
// of those it covers off by more than 64 levels. What was compared goes into kept.
void ExpectReducedWithinTolerance(TChart& chart, int covered, TReducedComparison* kept = nullptr)
{
    const TReducedComparison c = CompareReduced(chart);
    if (kept)
        *kept = c;
    ASSERT_GT(c.Covered, covered);
    EXPECT_LE(c.Differing, c.Covered / 100) << c.Differing << " pixels differ by more than 64 levels, of " << c.Covered;
    EXPECT_EQ(c.BareInOne, 0) << "of " << c.Covered;
}

// The same, and flat or orthogonal the whole picture within a level or two.
void ExpectReducedKeepsThePicture(TChart& chart, TView view, int covered)
{
    TReducedComparison c;
    ExpectReducedWithinTolerance(chart, covered, &c);
    if (testing::Test::HasFatalFailure())
        return;
    if (view != TView::Rotated)
        ExpectWithinLevels(chart, c);
}

// A series of the kind code with count points of noise from -100 to 100 (above 0 only when upper).
TChartSeries* AddNoise(TChart& chart, int code, int count, std::mt19937& random, bool upper = false)
{
    TChartSeries* s = CreateSeriesOfCode(code, &chart);
    chart.AddSeries(s);
    std::uniform_real_distribution<double> value(-100, 100);
    for (int i = 0; i < count; ++i)
        s->AddXY(i, upper ? std::abs(value(random)) : value(random));
    return s;
}

// Dense series over each other, each spread over the whole plot so the later ones cover most of the
// earlier ones' pixel columns: lines, fast lines and areas with one-pixel pens (which cover), a wide
// and a dashed pen between them (which do not), in every view. Leaving out what is covered must not
// change one pixel.
TEST(Depth, DenseSeriesHiddenByLaterOnesLeaveThePictureAsItWas)
{
    const struct {
        int Code;  // line 1, area 4, fast line 7
        bool Upper;  // only over the upper half, so its columns cover part of what is behind them
        int Width;
        TPenStyle Style;
    } kinds[] = {{4, false, 1, psSolid}, {1, false, 1, psSolid}, {7, false, 1, psSolid}, {1, false, 3, psSolid},
                 {7, true, 1, psSolid},  {4, false, 1, psSolid}, {1, false, 1, psDash},  {1, true, 1, psSolid},
                 {7, false, 1, psSolid}};
    for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated}) {
        SCOPED_TRACE(ViewName(view));
        TChart chart;
        Bare(chart, 360, 240);
        SetView(chart, view);
        std::mt19937 random(11);
        for (const auto& kind : kinds) {
            TChartSeries* s = AddNoise(chart, kind.Code, 8000, random, kind.Upper);
            TChartPen& pen = kind.Code == 7 ? *static_cast<TFastLineSeries*>(s)->LinePen : *static_cast<TCustomSeries*>(s)->LinePen;
            pen.Width = kind.Width;
            pen.Style = kind.Style;
        }
        EXPECT_EQ(HiddenPartsDiffer(chart), 0);
    }
}

// Dense areas in the depth over each other and under lines, each over the whole plot, so the
// later ones cover most of what the earlier ones fill: with their black outlines, with none, a
// dashed and a wide one (not filled by column), hatched (no solid face), stacked (no level base),
// some only over the upper half and the front one on its own at the back of the depth, in both
// views. Leaving out what later areas paint opaque must not change one pixel.
TEST(Depth, DenseAreasHiddenByLaterOnesInTheDepthLeaveThePictureAsItWas)
{
    const struct {
        int Code;  // line 1, area 4
        bool Upper;
        int Width;  // of the outline, 0 for none
        TPenStyle Style;
        TBrushStyle Brush;
        TMultiArea Multi;
    } kinds[] = {{4, false, 1, psSolid, bsSolid, maNone},   {4, true, 1, psSolid, bsSolid, maNone},   {4, false, 0, psSolid, bsSolid, maNone},
                 {4, false, 1, psDash, bsSolid, maNone},    {4, true, 3, psSolid, bsSolid, maNone},   {4, false, 1, psSolid, bsDiagCross, maNone},
                 {1, true, 1, psSolid, bsSolid, maNone},    {4, false, 1, psSolid, bsSolid, maStacked}, {4, true, 1, psSolid, bsSolid, maStacked},
                 {4, true, 0, psSolid, bsSolid, maNone},    {4, false, 1, psSolid, bsSolid, maNone}};
    for (TView view : {TView::Orthogonal, TView::Rotated})
        for (int count : {6000, 300}) {
            SCOPED_TRACE(testing::Message() << ViewName(view) << " " << count);
            TChart chart;
            Bare(chart, 380, 260);
            SetView(chart, view);
            std::mt19937 random(23);
            for (const auto& kind : kinds) {
                auto* s = static_cast<TCustomSeries*>(AddNoise(chart, kind.Code, count, random, kind.Upper));
                s->LinePen->Visible = kind.Width > 0;
                s->LinePen->Width = std::max(1, kind.Width);
                s->LinePen->Style = kind.Style;
                if (auto* area = qobject_cast<TAreaSeries*>(s)) {
                    area->AreaBrush = kind.Brush;
                    area->MultiArea = kind.Multi;
                }
            }
            EXPECT_EQ(HiddenPartsDiffer(chart), 0);
        }
}

// A flat dense area's face filled in pieces gives the pixels of the face filled whole: alone with
// no outline (all of its face shows), with random values and with values in steps (long level
// stretches of its top), to an axis' minimum on and off a pixel's edge.
TEST(Depth, DenseAreaFaceInPiecesChangesNoPixel)
{
    const struct {
        double Step;     // values rounded to it (0: not rounded)
        double Minimum;  // of the vertical axis: the face's base
    } cases[] = {{0, -120}, {10, -117.3}, {0, -100.45}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Step << " " << k.Minimum);
        TChart chart;
        Bare(chart, 420, 260);
        SetView(chart, TView::Flat);
        chart.LeftAxis->Automatic = false;
        chart.LeftAxis->SetMinMax(k.Minimum, 120);
        auto* area = static_cast<TAreaSeries*>(CreateSeriesOfCode(4, &chart));
        chart.AddSeries(area);
        area->LinePen->Visible = false;
        area->AreaLinesPen->Visible = false;
        std::mt19937 random(13);
        std::uniform_real_distribution<double> value(-100, 100);
        for (int i = 0; i < 9000; ++i)
            area->AddXY(i, k.Step > 0 ? std::round(value(random) / k.Step) * k.Step : value(random));
        QPoint first;
        EXPECT_EQ(DifferingPixels(PaintHiding(chart, false), PaintHiding(chart, true), first), 0) << first.x() << "," << first.y();
    }
}

// What is worked out pixel by pixel is for the raster's own pixels: an SVG of dense lines, areas and
// fast lines in every view holds their shapes, not pictures of them.
TEST(Depth, DenseSeriesStayShapesInAnSvg)
{
    for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated}) {
        SCOPED_TRACE(ViewName(view));
        TChart chart;
        Bare(chart, 360, 240);
        SetView(chart, view);
        std::mt19937 random(17);
        for (int code : {4, 1, 7})
            AddNoise(chart, code, 8000, random);
        const QByteArray svg = chart.ToSvg();
        EXPECT_TRUE(svg.contains("<path"));
        EXPECT_FALSE(svg.contains("<image"));
    }
}

// A dense line, and a dense area's top, in front of another line in both 3D views: a run of dense
// pixel columns is one solid through the depth. Between the lowest and highest point a column
// shares with its neighbours, every pixel of its front face shows the series' colour or a shade of
// it, and of the pixels the same series drawn from its points covers (every piece of the top a band
// through the depth, and the area's front face), at most 1% show neither: the antialiased rims where
// the two drawings round differently. The area's outline and lines are hidden: they stroke its
// front face black.
TEST(Depth, DenseRibbonInFrontIsSolid)
{
    for (int code : {1, 4})
        for (TView view : {TView::Orthogonal, TView::Rotated}) {
            SCOPED_TRACE(testing::Message() << code << " " << ViewName(view));
            TChart chart;
            Bare(chart, 360, 240);
            SetView(chart, view);
            chart.LeftAxis->Automatic = false;
            chart.LeftAxis->SetMinMax(-100, 100);
            std::mt19937 random(3);
            auto* front = static_cast<TCustomSeries*>(AddNoise(chart, code, 8000, random));
            TChartSeries* behind = AddNoise(chart, 1, 8000, random);
            front->SeriesColor = RGB(0, 0, 220);
            behind->SeriesColor = RGB(220, 0, 0);
            if (auto* area = qobject_cast<TAreaSeries*>(front)) {
                area->LinePen->Visible = false;
                area->AreaLinesPen->Visible = false;
            }
            const QImage image = Render(chart);
            auto shows = [](const QImage& picture, QPoint at) {
                const QColor c = picture.pixelColor(at);
                return c.blue() > c.red() + 60 && c.blue() > c.green() + 60;
            };
            const TChartLayout& layout = chart.Layout();
            const auto& P = layout.Projection;
            const TSeriesGeometry g(layout, front);
            const double z0 = layout.SeriesLayout(front)->Z0, z1 = layout.SeriesLayout(front)->Z1;
            std::vector<QPointF> pts;
            QPolygonF face;  // the area's front face
            for (int i = 0; i < front->Count(); ++i) {
                pts.push_back(g.Point(i));
                face << P.Map(g.Point(i), z0);
            }
            for (int i = front->Count(); i-- > 0;)
                face << P.Map(g.Point(i).x(), g.AreaBase(i), z0);

            struct Reach {
                double Low = 1e300, High = -1e300;
                int Points = 0;
            };
            std::map<int, Reach> columns;
            for (const QPointF& q : pts) {
                Reach& r = columns[static_cast<int>(std::floor(q.x()))];
                r.Low = std::min(r.Low, q.y());
                r.High = std::max(r.High, q.y());
                ++r.Points;
            }
            // Columns with two dense ones on each side: the pieces between sparse points are edged,
            // and a front face pixel may be shared with the next column.
            auto dense = [&](int x) {
                const auto it = columns.find(x);
                return it != columns.end() && it->second.Points >= 10;
            };
            int probed = 0, holes = 0;
            for (const auto& [x, r] : columns) {
                double low = r.Low, high = r.High;
                bool run = true;
                for (int near = x - 2; near <= x + 2; ++near) {
                    run = run && dense(near);
                    if (run) {
                        low = std::max(low, columns[near].Low);
                        high = std::min(high, columns[near].High);
                    }
                }
                if (!run)
                    continue;
                for (int y = static_cast<int>(std::ceil(low)) + 1; y + 1 < high; ++y) {
                    const QPointF m = P.Map(QPointF(x + 0.5, y + 0.5), z0);
                    const QPoint at(static_cast<int>(std::floor(m.x())), static_cast<int>(std::floor(m.y())));
                    ++probed;
                    holes += !shows(image, at);
                }
            }
            EXPECT_GT(probed, 10000);
            EXPECT_EQ(holes, 0) << holes << " of " << probed << " front face pixels do not show the series";

            QImage unreduced = image;
            {
                QPainter painter(&unreduced);
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.setClipRegion(QRegion(layout.BoxHull().toPolygon()));
                painter.fillRect(unreduced.rect(), Qt::white);  // the series is drawn over nothing
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0, 0, 220));
                for (std::size_t k = 0; k + 1 < pts.size(); ++k)
                    painter.drawPolygon(QPolygonF({P.Map(pts[k], z0), P.Map(pts[k + 1], z0), P.Map(pts[k + 1], z1), P.Map(pts[k], z1)}));
                if (code == 4)
                    painter.drawPolygon(face, Qt::WindingFill);
            }
            int covered = 0, missing = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (shows(unreduced, {x, y})) {
                        ++covered;
                        missing += !shows(image, {x, y});
                    }
            EXPECT_GT(covered, 10000);
            EXPECT_LE(missing, covered / 100) << missing << " of " << covered << " pixels of the series drawn from its points do not show it";
        }
}

// Bars and horizontal bars of several series, dense and wide, side by side, stacked and over each
// other, with a pen of a pixel, none, a wide one and a hatched brush between them, in every view:
// leaving out the bars that later ones cover must not change one pixel. Boxes in 3D of bars merged
// by pixel also leave out the faces that show only along their edges, and are laid on a face layer
// (the hatched ones painted between them): there at most 1% as many pixels as the bars cover differ
// by more than 64 levels, and none either covers solidly is bare in the other.
TEST(Depth, DenseBarsHiddenByLaterOnesLeaveThePictureAsItWas)
{
    const struct {
        int Width;  // of the pen, 0 for none
        TBrushStyle Brush;
    } looks[] = {{1, bsSolid}, {0, bsSolid}, {3, bsSolid}, {1, bsSolid}, {1, bsBDiagonal}, {0, bsSolid}};
    for (int count : {1500, 12})
        for (int code : {2, 3})
            for (TMultiBar multi : {mbSide, mbNone, mbStacked})
                for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated}) {
                    SCOPED_TRACE(testing::Message() << count << " " << code << " " << multi << " " << ViewName(view));
                    TChart chart;
                    Bare(chart, 360, 240);
                    SetView(chart, view);
                    std::mt19937 random(5);
                    for (const auto& look : looks) {
                        auto* bar = static_cast<TCustomBarSeries*>(AddNoise(chart, code, count, random));
                        bar->MultiBar = multi;
                        bar->BarPen->Visible = look.Width > 0;
                        bar->BarPen->Width = std::max(1, look.Width);
                        bar->BarBrush->Style = look.Brush;
                    }
                    if (count < 100 || view == TView::Flat) {
                        EXPECT_EQ(HiddenPartsDiffer(chart), 0);
                        continue;
                    }
                    ExpectReducedWithinTolerance(chart, 10000);
                }
}

// Gantt series of many more tasks than pixels across, a third of them of no length and the rest a
// few pixels long or less than one, flat and in both 3D views. The tasks are laid on a face layer
// (pens one pixel wide or none); in 3D the boxes less than a pixel across leave out the faces turned
// away from the viewer and only outline the faces no wider than the pen, the others the faces turned
// away that are seen edge on. With pens one and two pixels wide and none, in one colour, a colour
// per task or see-through, the picture differs from the whole one only along the edges of those
// faces and by a level or two elsewhere.
TEST(Depth, DenseGanttTasksLeaveThePictureAsItWas)
{
    struct TCase {
        const char* Name;
        std::function<void(TGanttSeries*)> Set;
    };
    const TCase cases[] = {
        {"one colour", nullptr},
        {"a colour per task", [](TGanttSeries* g) { g->ColorEachPoint = true; }},
        {"see-through", [](TGanttSeries* g) { g->SeriesColor = 0x70000000 | RGB(30, 120, 200); }},
    };
    for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated})
        for (const TCase& k : cases) {
            SCOPED_TRACE(testing::Message() << ViewName(view) << ", " << k.Name);
            TChart chart;
            Bare(chart, 360, 240);
            SetView(chart, view);
            std::mt19937 random(13);
            std::uniform_real_distribution<double> at(0, 4000), value(-100, 100), length(0, 40);
            for (int width : {1, 0, 2}) {
                auto* gantt = new TGanttSeries(&chart);
                chart.AddSeries(gantt);
                gantt->Pointer->Pen->Visible = width > 0;
                gantt->Pointer->Pen->Width = std::max(1, width);
                if (k.Set)
                    k.Set(gantt);
                for (int p = 0; p < 4000; ++p) {
                    const double start = at(random);
                    gantt->AddGantt(start, start + (p % 3 == 0 ? 0 : length(random)), value(random));
                }
            }
            TReducedComparison c;
            ExpectReducedWithinTolerance(chart, 10000, &c);
            if (view != TView::Flat || HasFatalFailure())
                continue;
            // Flat, nothing is left out that could show: the layer's tasks, shaded top to bottom, are
            // the painter's within a level or two.
            ExpectWithinLevels(chart, c);
        }
}

// Gantt series dense enough for their tasks (in 3D their faces) to be laid on a layer, but not for
// any face to be left out, and long enough for the cover to be walked in parts: on a plot tall
// enough for both to run in bands of rows, in one colour and a colour per task, with a pen and
// without. Nothing that could show is left out: the picture keeps the whole one's pixels as the
// tolerance has it, and flat or orthogonal (upright outlines, which the layer strokes as the
// painter does; flat, each task shaded down its own ramp) differs from it by no more than a level
// or two, across the bands' edges too.
TEST(Depth, DenseGanttFacesLaidInBandsLeaveThePictureAsItWas)
{
    for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated})
        for (bool each : {false, true}) {
            SCOPED_TRACE(testing::Message() << ViewName(view) << (each ? ", a colour per task" : ", one colour"));
            TChart chart;
            Bare(chart, 700, 320);
            SetView(chart, view);
            std::mt19937 random(17);
            std::uniform_real_distribution<double> at(0, 4500), value(-100, 100), length(0, 60);
            for (int width : {1, 0, 1}) {
                auto* gantt = new TGanttSeries(&chart);
                chart.AddSeries(gantt);
                gantt->Pointer->Pen->Visible = width > 0;
                gantt->ColorEachPoint = each;
                for (int p = 0; p < 4500; ++p) {
                    const double start = at(random);
                    gantt->AddGantt(start, start + length(random), value(random));
                }
            }
            ExpectReducedKeepsThePicture(chart, view, 50000);
        }
}

// More dense Gantt series than the painter holds layers for at once, laid in bands of rows, each in
// a colour of its own over a strip of values that overlaps its neighbours' (so that every series
// shows in several bands, and what shows of each depends on the order they are blended in): the
// picture is the whole one as the tolerance has it, and flat or orthogonal within a level or two.
// The series with the most tasks showing is laid before the others and held until its turn: alike
// series (the one laid first among those painted before and after it), and one in front with many
// times their tasks over the whole height of the plot (flat, laid in more, thinner bands).
TEST(Depth, ManyDenseGanttSeriesLaidInBandsKeepTheirOrder)
{
    for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated})
        for (int front : {0, 30000}) {
            SCOPED_TRACE(testing::Message() << ViewName(view) << ", " << front << " tasks in front");
            TChart chart;
            Bare(chart, 700, 320);
            SetView(chart, view);
            std::mt19937 random(23);
            std::uniform_real_distribution<double> at(0, 4500), length(0, 60);
            for (int k = 0; k < 10; ++k) {
                if (k == 9 && front == 0)
                    break;
                auto* gantt = new TGanttSeries(&chart);
                chart.AddSeries(gantt);
                std::uniform_real_distribution<double> value(k == 9 ? -100 : -100 + 15 * k, k == 9 ? 100 : -40 + 15 * k);
                for (int p = 0; p < (k == 9 ? front : 4500); ++p) {
                    const double start = at(random);
                    gantt->AddGantt(start, start + length(random) / (k == 9 ? 4 : 1), value(random));
                }
            }
            if (front == 0 || view == TView::Flat) {
                ExpectReducedKeepsThePicture(chart, view, 50000);
                continue;
            }
            // In 3D the front series is dense enough to leave out faces seen edge on (see
            // DenseGanttTasksLeaveThePictureAsItWas): the tolerance alone holds.
            ExpectReducedWithinTolerance(chart, 50000);
        }
}

// Dense Gantt series one after another are looked at together, each part of the plot's rows going
// on to the next series without waiting for the others; one with fewer tasks between two of them
// has each looked at alone. Between four dense series crowded into the middle of the plot's rows
// (where most tasks are hidden), three as dense with every task far right of the plot (which
// paint and hide nothing) or three with no tasks: in every view, with a pen and without, in one
// colour, a colour per task and with no fill (in front), the two pictures are the same pixel for
// pixel.
TEST(Depth, DenseGanttSeriesTogetherPaintAsEachAlone)
{
    for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated}) {
        SCOPED_TRACE(ViewName(view));
        QImage pictures[2];
        for (bool alone : {false, true}) {
            TChart chart;
            Bare(chart, 700, 320);
            SetView(chart, view);
            chart.BottomAxis->Automatic = false;
            chart.BottomAxis->SetMinMax(0, 4560);
            chart.LeftAxis->Automatic = false;
            chart.LeftAxis->SetMinMax(-110, 110);
            std::mt19937 random(23);
            std::uniform_real_distribution<double> at(0, 4500), value(-30, 30), length(0, 60);
            // The front one without fill: what it is thought to hide shows through it.
            const TColor colors[] = {RGB(200, 40, 40), RGB(40, 160, 40), RGB(120, 60, 160), clNone};
            for (int k = 0; k < 7; ++k) {
                auto* gantt = new TGanttSeries(&chart);
                chart.AddSeries(gantt);
                gantt->SeriesColor = colors[k / 2];
                gantt->ColorEachPoint = k == 4;
                gantt->Pointer->Pen->Visible = k != 2;
                const double far = k % 2 ? 1e6 : 0;
                for (int p = 0; p < 4500; ++p) {
                    const double start = at(random), end = start + length(random), y = value(random);
                    if (!(k % 2 && alone))
                        gantt->AddGantt(far + start, far + end, y);
                }
            }
            pictures[alone] = Render(chart);
        }
        QPoint first;
        EXPECT_EQ(DifferingPixels(pictures[0], pictures[1], first), 0) << "first at " << first.x() << ", " << first.y();
    }
}

// The front face of a box of the plot at depth z, in pixels of the picture.
QPoint FrontPoint(const TChart& chart, QPointF plane, double z)
{
    return chart.Layout().Projection.Map(plane, z).toPoint();
}

double BarFront(const TChart& chart, const TChartSeries* s)
{
    double z0 = 0, z1 = 0;
    TChartPainter::BarDepth(*chart.Layout().SeriesLayout(s), z0, z1);
    return z0;
}

// Faces meet across series: each case draws two bar series in 3D and probes a pixel of the first
// series' front face that the other series' faces painted over when faces were ordered per series.
TEST(Depth, BarFacesArePaintedBackToFrontAcrossTheScene)
{
    const QColor red(220, 0, 0), blue(0, 0, 220);
    struct Case {
        const char* what;
        TMultiBar multi;
        bool horizontal;
        std::vector<double> first, second;
        int index;                               // the first series' bar probed
        std::function<QPointF(const QRectF&)> at;  // where on its front face
    };
    const std::vector<Case> cases = {
        {"side by side: the next category's first bar", mbSide, false, {5, 6, 7, 8, 7, 6, 5, 6, 7, 8, 7, 6}, {5, 6, 7, 8, 7, 6, 5, 6, 7, 8, 7, 6}, 6,
         [](const QRectF& r) { return QPointF(r.left() + 2, r.center().y()); }},
        {"horizontal side by side: the next category's first bar", mbSide, true, {5, 6, 7, 8, 7, 6, 5, 6, 7, 8, 7, 6},
         {5, 6, 7, 8, 7, 6, 5, 6, 7, 8, 7, 6}, 6, [](const QRectF& r) { return QPointF(r.center().x(), r.bottom() - 2); }},
        {"stacked below zero: the box above the lower one", mbStacked, false, {-5, -5, -5}, {-5, -5, -5}, 1,
         [](const QRectF& r) { return QPointF(r.center().x(), r.bottom() - 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TChart chart;
        Bare(chart, 600, 400);
        chart.View3D = true;
        chart.View3DOptions->Orthogonal = true;
        chart.Chart3DPercent = 40;
        TCustomBarSeries* bars[2];
        for (int k = 0; k < 2; ++k) {
            bars[k] = c.horizontal ? static_cast<TCustomBarSeries*>(new THorizBarSeries(&chart)) : new TBarSeries(&chart);
            chart.AddSeries(bars[k]);
            bars[k]->MultiBar = c.multi;
            bars[k]->SeriesColor = k == 0 ? RGB(220, 0, 0) : RGB(0, 0, 220);
            bars[k]->BarPen->Visible = false;
            bars[k]->Dark3D = false;
            for (double v : k == 0 ? c.first : c.second)
                bars[k]->Add(v);
        }
        const QRectF r = TSeriesGeometry(chart.Layout(), bars[0]).Bar(c.index);
        const QPoint probe = FrontPoint(chart, c.at(r), BarFront(chart, bars[0]));
        const QImage image = Render(chart);
        EXPECT_TRUE(Near(image.pixelColor(probe), red)) << image.pixelColor(probe).name().toStdString() << " at " << probe.x() << ","
                                                         << probe.y();
    }
}

// A rotation of 90 to 270 degrees turns the box round: the series at the back of the depth is in front.
TEST(Depth, RotatedRoundTheBackSeriesIsInFront)
{
    for (int rotation : {180, 345}) {
        SCOPED_TRACE(rotation);
        TChart chart;
        Bare(chart, 600, 400);
        chart.View3D = true;
        chart.View3DOptions->Orthogonal = false;
        chart.View3DOptions->Rotation = rotation;
        chart.View3DOptions->Elevation = 350;
        chart.View3DOptions->Perspective = 0;
        chart.Chart3DPercent = 60;
        for (int k = 0; k < 2; ++k) {
            auto* area = new TAreaSeries(&chart);
            chart.AddSeries(area);
            area->SeriesColor = k == 0 ? RGB(220, 0, 0) : RGB(0, 0, 220);
            area->LinePen->Visible = false;
            area->AreaLinesPen->Visible = false;
            for (int i = 0; i < 5; ++i)
                area->AddXY(i, 10);
        }
        chart.LeftAxis->Automatic = false;
        chart.LeftAxis->SetMinMax(0, 20);
        const QRect plot = chart.Layout().ChartRect;
        const QPoint probe = chart.Layout().Projection.Map(QPointF(plot.center().x(), plot.bottom() - plot.height() / 4.0), chart.Layout().Projection.Depth / 2).toPoint();
        const QImage image = Render(chart);
        const QColor front = rotation == 180 ? QColor(0, 0, 220) : QColor(220, 0, 0);
        EXPECT_TRUE(Near(image.pixelColor(probe), front, 60)) << image.pixelColor(probe).name().toStdString();
    }
}

// Clicks on a 3D chart through the widget: each lands on a pixel the test first finds painted in the
// expected series' colour, and the chart must report that series. A line ribbon stands in front of an
// area, flat and turned; bars of one slot meet in 3D.
TEST(Depth, ClicksFindWhatIsPaintedAtThePixel)
{
    struct Click {
        const char* what;
        TView view;
        int rotation;
        int scene;       // 0: a line before an area, 1: bars side by side, 2: a dense line before another
        double across;   // scene 0: the fraction of the ribbon's depth (below 0: the area); scene 1: the bar;
                         // scene 2: the fraction of the plot's width
        bool onFirst;    // the first series (red) is expected, else the second (blue)
    };
    const std::vector<Click> clicks = {
        {"line ribbon at 25% of its depth", TView::Orthogonal, 345, 0, 0.25, true},
        {"line ribbon at 50% of its depth", TView::Orthogonal, 345, 0, 0.5, true},
        {"line ribbon at 75% of its depth", TView::Orthogonal, 345, 0, 0.75, true},
        {"rotated line ribbon at 25% of its depth", TView::Rotated, 345, 0, 0.25, true},
        {"rotated line ribbon at 50% of its depth", TView::Rotated, 345, 0, 0.5, true},
        {"rotated line ribbon at 75% of its depth", TView::Rotated, 345, 0, 0.75, true},
        {"the area below the line", TView::Orthogonal, 345, 0, -1, false},
        {"a bar's front where the bar before it meets it", TView::Orthogonal, 345, 1, 6, true},
        {"a dense line ribbon's front between its reduced columns' slabs", TView::Orthogonal, 345, 2, 0.5, true},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.what);
        TChart chart;
        Bare(chart, 600, 400);
        chart.resize(600, 400);
        SetView(chart, c.view);
        chart.View3DOptions->Rotation = c.rotation;
        chart.View3DOptions->Perspective = 0;
        chart.Chart3DPercent = 40;
        TChartSeries* series[2];
        QPointF plane;
        double z = 0;
        if (c.scene == 0) {
            auto* line = new TLineSeries(&chart);
            auto* area = new TAreaSeries(&chart);
            series[0] = line;
            series[1] = area;
            for (TChartSeries* s : series)
                chart.AddSeries(s);
            for (int i = 0; i < 5; ++i) {
                line->AddXY(i, 12);
                area->AddXY(i, 8);
            }
            chart.LeftAxis->Automatic = false;
            chart.LeftAxis->SetMinMax(0, 20);
            const TChartLayout& layout = chart.Layout();
            const TSeriesGeometry g(layout, c.across >= 0 ? series[0] : series[1]);
            const TSeriesLayout* sl = layout.SeriesLayout(c.across >= 0 ? series[0] : series[1]);
            if (c.across >= 0) {
                plane = (g.Point(1) + g.Point(2)) / 2;
                z = sl->Z0 + (sl->Z1 - sl->Z0) * c.across;
            } else {
                plane = QPointF((g.Point(1).x() + g.Point(2).x()) / 2, (g.Point(1).y() + g.AreaBase(1)) / 2 + 20);
                z = sl->Z0;
            }
        } else if (c.scene == 2) {
            std::mt19937 random(3);
            for (TChartSeries*& s : series)
                s = AddNoise(chart, 1, 8000, random);
            // The middle of the pixel column's reach, on the ribbon's front.
            const TSeriesGeometry g(chart.Layout(), series[0]);
            const double x = std::floor(chart.Layout().ChartRect.left() + chart.Layout().ChartRect.width() * c.across);
            double low = 1e300, high = -1e300;
            for (int i = 0; i < series[0]->Count(); ++i)
                if (std::floor(g.Point(i).x()) == x) {
                    low = std::min(low, g.Point(i).y());
                    high = std::max(high, g.Point(i).y());
                }
            ASSERT_LT(low, high);
            plane = QPointF(x + 0.5, (low + high) / 2);
            z = chart.Layout().SeriesLayout(series[0])->Z0;
        } else {
            for (int k = 0; k < 2; ++k) {
                series[k] = new TBarSeries(&chart);
                chart.AddSeries(series[k]);
                for (double v : {5, 6, 7, 8, 7, 6, 5, 6, 7, 8, 7, 6})
                    series[k]->Add(v);
            }
            const QRectF r = TSeriesGeometry(chart.Layout(), series[0]).Bar(static_cast<int>(c.across));
            plane = QPointF(r.left() + 2, r.center().y());
            z = BarFront(chart, series[0]);
        }
        series[0]->SeriesColor = RGB(220, 0, 0);
        series[1]->SeriesColor = RGB(0, 0, 220);
        const QPoint at = chart.Layout().Projection.Map(plane, z).toPoint();
        const QImage image = Render(chart);
        // Shaded faces: the hue tells the series.
        const QColor seen = image.pixelColor(at);
        ASSERT_TRUE(c.onFirst ? seen.red() > seen.blue() + 60 : seen.blue() > seen.red() + 60)
            << "the test's pixel does not show the series: " << seen.name().toStdString() << " at " << at.x() << "," << at.y();
        QSignalSpy clicked(&chart, &TChart::OnClickSeries);
        QTest::mouseClick(&chart, Qt::LeftButton, {}, at);
        ASSERT_EQ(clicked.count(), 1) << "no series at " << at.x() << "," << at.y();
        EXPECT_EQ(clicked[0][0].value<TChartSeries*>(), series[c.onFirst ? 0 : 1]) << "point " << clicked[0][1].toInt();
    }
}

// A bare chart of w x h with one pie.
TPieSeries* AddPie(TChart& chart, int w, int h, bool view3D)
{
    Bare(chart, w, h);
    chart.View3D = view3D;
    auto* pie = new TPieSeries(&chart);
    chart.AddSeries(pie);
    return pie;
}

// Of the cuts of the pie at the two edges of the slice, how many show a blue face in the image: the
// pixel half the pie's thickness below the middle of the cut, as the pie stands (not exploded).
int BlueCutFaces(const QImage& image, const TPieLayout& layout, const TPieLayout::TSlice& slice)
{
    int seen = 0;
    for (double degrees : {slice.Start, slice.Start + slice.Span}) {
        const double a = degrees * 3.14159265358979 / 180;
        const QPointF rim(layout.Center.x() + layout.XRadius * std::cos(a), layout.Center.y() - layout.YRadius * std::sin(a));
        const QColor c = image.pixelColor(((layout.Center + rim) / 2 + QPointF(0, layout.Thickness / 2)).toPoint());
        seen += c.blue() > 150 && c.red() < 60;
    }
    return seen;
}

// An exploded slice of a 3D pie leaves a gap: the slices' cut faces show in it, not the panel behind.
TEST(Depth, ExplodedPieSlicesHaveCutFaces)
{
    TChart chart;
    TPieSeries* pie = AddPie(chart, 500, 400, true);
    pie->Add(1);
    pie->Add(1.2);
    pie->SetPointColor(0, RGB(0, 0, 220));
    pie->SetPointColor(1, RGB(220, 0, 0));
    pie->ExplodeBiggest = 40;
    pie->Dark3D = false;
    const TPieLayout& layout = chart.Layout().Pies.front();
    ASSERT_GT(layout.Thickness, 4);
    const TPieLayout::TSlice* still = nullptr;
    for (const TPieLayout::TSlice& slice : layout.Slices)
        if (slice.Offset.isNull())
            still = &slice;
    ASSERT_NE(still, nullptr);
    // Of the two cuts of the slice that stays, the one whose face hangs outside its own top.
    EXPECT_GE(BlueCutFaces(Render(chart), layout, *still), 1);
}

// A dense pie in a tall narrow room is a tall oval. Its slices narrower than a pixel where they meet
// the rim are drawn together. By the ends of the short axis, where the rim runs fast, a slice of half
// a degree is three pixels wide there and keeps its own colour beside a wider one; by the ends of the
// long axis it would be a fifth of a pixel.
TEST(Depth, DenseOvalPieMergesOnlySlicesNarrowerThanAPixelAtTheRim)
{
    TChart chart;
    TPieSeries* pie = AddPie(chart, 80, 700, false);
    pie->PiePen->Visible = false;
    // From 0 degrees: a blue slice of 0.6 degrees, a red one of 0.5 and blue ones of a twentieth.
    pie->Add(0.6, {}, RGB(0, 0, 200));
    pie->Add(0.5, {}, RGB(230, 0, 0));
    for (int i = 0; i < 7178; ++i)
        pie->Add(0.05, {}, RGB(0, 0, 200));
    const TPieLayout& layout = chart.Layout().Pies.front();
    ASSERT_GT(layout.YRadius, 5 * layout.XRadius);
    const TPieLayout::TSlice& red = layout.Slices[1];
    const double mid = (red.Start + red.Span / 2) * 3.14159265358979 / 180;
    ASSERT_LT(std::abs(std::sin(mid)), 0.2);  // by the end of the short axis, where the rim runs fast
    const QImage image = Render(chart);
    // Just inside the rim, in the middle of the red slice.
    const QPointF rim(layout.Center.x() + (layout.XRadius - 1.5) * std::cos(mid), layout.Center.y() - (layout.YRadius - 1.5) * std::sin(mid));
    const QColor seen = image.pixelColor(rim.toPoint());
    EXPECT_GT(seen.red(), 150) << seen.name().toStdString();
}

// A pie of the count of slices of random sizes alike (every WideEvery-th, when set, 150 times as
// wide), in a room of width x height in the view, painted at the scale.
struct TDensePie {
    const char* Name;
    int Width, Height;
    TView View;
    int Slices;
    std::function<void(TPieSeries*)> Setup;
    int WideEvery = 0;
    double Scale = 1;
};

TPieSeries* AddDensePie(TChart& chart, const TDensePie& c)
{
    TPieSeries* pie = AddPie(chart, c.Width, c.Height, false);
    SetView(chart, c.View);
    std::mt19937 random(13);
    std::uniform_real_distribution<double> value(0.2, 1);
    for (int i = 0; i < c.Slices; ++i)
        pie->Add(c.WideEvery > 0 && i % c.WideEvery == c.WideEvery / 2 ? 150 : value(random));
    if (c.Setup)
        c.Setup(pie);
    return pie;
}

// Where a dense pie's slices are no wider at the rim than its pen, their outlines cover them, and
// the pie is painted as the sectors they cover: it shows what the slices painted one by one show.
// At most 1% as many pixels as the pie covers differ by more than 64 levels, and no pixel either
// drawing covers solidly is left bare: in a thin oval room (many pies side by side) and a round one,
// with wide slices among the narrow ones, exploded, hatched, with a wide pen, in 3D (where the cuts
// inside a run are left out) and on a screen of twice the pixels.
TEST(Depth, DensePieOutlinedSlicesShowAsPaintedOneByOne)
{
    const std::vector<TDensePie> cases = {
        {"thin oval", 60, 700, TView::Flat, 16000, nullptr},
        {"round, wide slices among them", 400, 400, TView::Flat, 9000, nullptr, 1500},
        {"exploded", 400, 400, TView::Flat, 9000, [](TPieSeries* pie) { pie->ExplodeBiggest = 30; }, 4500},
        {"hatched", 400, 400, TView::Flat, 9000, [](TPieSeries* pie) { pie->UsePatterns = true; }},
        {"wide pen", 400, 400, TView::Flat, 5000, [](TPieSeries* pie) { pie->PiePen->Width = 2; }},
        {"3D", 400, 400, TView::Orthogonal, 9000, nullptr},
        {"rotated 3D", 400, 400, TView::Rotated, 9000, nullptr},
        {"exploded to the front in 3D", 400, 400, TView::Orthogonal, 9000,
         [](TPieSeries* pie) {
             pie->ExplodeBiggest = 30;
             pie->RotationAngle = 180;
         },
         4500},
        {"twice the pixels", 80, 700, TView::Flat, 8000, nullptr, 0, 2},
    };
    for (const TDensePie& c : cases) {
        SCOPED_TRACE(c.Name);
        TChart chart;
        TPieSeries* pie = AddDensePie(chart, c);
        const QImage reduced = PaintHiding(chart, true, c.Scale);
        const QImage whole = PaintHiding(chart, false, c.Scale);
        pie->Active = false;
        const QImage bare = PaintHiding(chart, false, c.Scale);
        int covered = 0, differing = 0, bareInOne = 0;
        for (int y = 0; y < bare.height(); ++y)
            for (int x = 0; x < bare.width(); ++x) {
                const QRgb b = bare.pixel(x, y), w = whole.pixel(x, y), r = reduced.pixel(x, y);
                covered += MaxChannelDifference(w, b) > 64;
                differing += MaxChannelDifference(w, r) > 64;
                bareInOne += (MaxChannelDifference(w, b) > 200) != (MaxChannelDifference(r, b) > 200) && std::min(MaxChannelDifference(w, b), MaxChannelDifference(r, b)) < 8;
            }
        printf("%s: covered %d differing %d bareInOne %d\n", c.Name, covered, differing, bareInOne);
        ASSERT_GT(covered, 20000);
        EXPECT_LE(differing, covered / 100) << differing << " pixels differ by more than 64 levels, of " << covered;
        EXPECT_EQ(bareInOne, 0) << "of " << covered;
    }
}

// An exploded slice of a dense 3D pie leaves a gap in front: the cut faces of the slices beside it
// show in the gap, as in a pie of a few slices, though the cuts between the dense slices are left out.
TEST(Depth, DensePieExplodedInFrontShowsTheCutsBesideTheGap)
{
    TChart chart;
    TPieSeries* pie = AddPie(chart, 500, 400, true);
    // A quarter of the pie, from 225 to 315 degrees: in front, its cuts well off the upright.
    pie->Add(1800, {}, RGB(220, 0, 0));
    for (int i = 0; i < 5400; ++i)
        pie->Add(1, {}, RGB(0, 0, 220));
    pie->RotationAngle = 225;
    pie->ExplodeBiggest = 40;
    pie->Dark3D = false;
    const TPieLayout& layout = chart.Layout().Pies.front();
    ASSERT_GT(layout.Thickness, 4);
    const TPieLayout::TSlice& moved = layout.Slices.front();
    ASSERT_FALSE(moved.Offset.isNull());
    // Both cuts beside the gap face the front.
    EXPECT_EQ(BlueCutFaces(Render(chart), layout, moved), 2);
}

// A pie whose outlines do not cover its slices is painted slice by slice, exactly as before: a
// small pie with a few narrow slices in a row, a pie of slices a pen and a half wide, dense pies with
// a dashed pen, a pen of no colour or none, and a dense pie painted on fewer pixels than the chart's.
TEST(Depth, PieSlicesTheOutlinesDoNotCoverPaintAsBefore)
{
    const std::vector<TDensePie> cases = {
        {"small, narrow slices in a row", 300, 300, TView::Flat, 12,
         [](TPieSeries* pie) {
             for (int i = 0; i < 10; ++i)
                 pie->Add(0.002);
         }},
        {"slices a pen and a half wide", 400, 400, TView::Flat, 0,
         [](TPieSeries* pie) {
             for (int i = 0; i < 700; ++i)
                 pie->Add(1);
         }},
        {"dashed pen", 400, 400, TView::Flat, 9000, [](TPieSeries* pie) { pie->PiePen->Style = psDash; }},
        {"pen of no colour", 400, 400, TView::Flat, 9000, [](TPieSeries* pie) { pie->PiePen->Color = clNone; }},
        {"no pen", 400, 400, TView::Flat, 9000, [](TPieSeries* pie) { pie->PiePen->Visible = false; }},
        {"3D without a pen", 400, 400, TView::Rotated, 9000, [](TPieSeries* pie) { pie->PiePen->Visible = false; }},
        {"half the pixels", 400, 400, TView::Flat, 9000, nullptr, 0, 0.5},
    };
    for (const TDensePie& c : cases) {
        SCOPED_TRACE(c.Name);
        TChart chart;
        AddDensePie(chart, c);
        QPoint first(-1, -1);
        EXPECT_EQ(DifferingPixels(PaintHiding(chart, true, c.Scale), PaintHiding(chart, false, c.Scale), first), 0)
            << "first at " << first.x() << ", " << first.y();
    }
}

// Each bar style keeps its shape in 3D: it differs from the plain box in the bar's region, and it
// reaches into the depth (its top, half way back, is painted in the bar's colour).
TEST(Depth, BarStylesShowTheirShapeIn3D)
{
    auto render = [](TBarStyle style, QRect* region, QPoint* deep) {
        TChart chart;
        Bare(chart, 500, 400);
        chart.View3D = true;
        chart.Chart3DPercent = 40;
        auto* bar = new TBarSeries(&chart);
        chart.AddSeries(bar);
        bar->SeriesColor = RGB(0, 0, 220);
        bar->BarStyle = style;
        bar->Add(4);
        bar->Add(8);
        bar->Add(6);
        chart.LeftAxis->Automatic = false;
        chart.LeftAxis->SetMinMax(0, 10);
        const TChartLayout& layout = chart.Layout();
        double z0 = 0, z1 = 0;
        TChartPainter::BarDepth(*layout.SeriesLayout(bar), z0, z1);
        const QRectF r = TSeriesGeometry(layout, bar).Bar(1);
        *region = QPolygonF({layout.Projection.Map(r.topLeft(), z0), layout.Projection.Map(r.bottomRight(), z1)}).boundingRect().toAlignedRect();
        *deep = layout.Projection.Map(QPointF(r.center().x(), r.top() + 2), (z0 + z1) / 2).toPoint();
        return Render(chart);
    };
    QRect region;
    QPoint deep;
    const QImage box = render(bsRectangle, &region, &deep);
    for (TBarStyle style : {bsEllipse, bsArrow, bsRectGradient, bsCilinder}) {
        SCOPED_TRACE(int(style));
        const QImage image = render(style, &region, &deep);
        int differing = 0;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x)
                differing += MaxChannelDifference(image.pixel(x, y), box.pixel(x, y)) > 40;
        EXPECT_GT(differing, region.width() * region.height() / 20);
        const QColor seen = image.pixelColor(deep);
        EXPECT_TRUE(seen.blue() > seen.red() + 60 && seen.blue() > seen.green() + 30) << seen.name().toStdString();
    }
}

// A chart seen turned well away from the front, without perspective.
void Turned(TChart& chart)
{
    Bare(chart, 600, 450);
    chart.View3D = true;
    chart.View3DOptions->Orthogonal = false;
    chart.View3DOptions->Rotation = 300;
    chart.View3DOptions->Elevation = 320;
    chart.View3DOptions->Perspective = 0;
}

// A turned view: a circle shape stays within the projection of its figure's rectangle, and a
// bubble is a ball of the plot: its radius on the screen is its widest projected radius.
TEST(Depth, RoundThingsAreProjectedInATurnedView)
{
    TChart chart;
    Turned(chart);
    auto* shape = new TChartShape(&chart);
    chart.AddSeries(shape);
    shape->Style = chasCircle;
    shape->X0 = 1;
    shape->Y0 = 1;
    shape->X1 = 4;
    shape->Y1 = 3;
    shape->Brush->Color = RGB(0, 0, 220);
    shape->Pen->Visible = false;
    chart.LeftAxis->Automatic = false;
    chart.LeftAxis->SetMinMax(0, 4);
    chart.BottomAxis->Automatic = false;
    chart.BottomAxis->SetMinMax(0, 5);
    const TChartLayout& layout = chart.Layout();
    const QRectF r = TSeriesGeometry(layout, shape).ShapeRect();
    const double z = layout.SeriesLayout(shape)->Z0;
    const QPolygonF figure({layout.Projection.Map(r.topLeft(), z), layout.Projection.Map(r.topRight(), z),
                            layout.Projection.Map(r.bottomRight(), z), layout.Projection.Map(r.bottomLeft(), z)});
    const QImage image = Render(chart);
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (!(c.blue() > 150 && c.red() < 60 && c.green() < 60))
                continue;
            // Half a pixel of smoothing around the outline still belongs to it.
            const bool in = figure.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill) ||
                            figure.containsPoint(QPointF(x, y), Qt::OddEvenFill) || figure.containsPoint(QPointF(x + 1, y + 1), Qt::OddEvenFill);
            (in ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 1000);
    EXPECT_LE(outside, inside / 100) << outside << " of the circle's pixels outside its figure";

    TChart balls;
    Turned(balls);
    auto* bubble = new TBubbleSeries(&balls);
    balls.AddSeries(bubble);
    bubble->SeriesColor = RGB(0, 0, 220);
    bubble->Pointer->Draw3D = false;
    bubble->Pointer->Pen->Visible = false;
    bubble->AddBubble(5, 5, 1.5);
    balls.LeftAxis->Automatic = false;
    balls.LeftAxis->SetMinMax(0, 10);
    balls.BottomAxis->Automatic = false;
    balls.BottomAxis->SetMinMax(0, 10);
    const TChartLayout& bl = balls.Layout();
    const TSeriesLayout* sl = bl.SeriesLayout(bubble);
    const double bz = (sl->Z0 + sl->Z1) / 2;
    const QRectF disc = TSeriesGeometry(bl, bubble).Bubble(0);
    const QPointF c = bl.Projection.Map(disc.center(), bz);
    const double plane = disc.width() / 2;
    auto projected = [&](QPointF step, double dz) {
        const QPointF q = bl.Projection.Map(disc.center() + step * plane, bz + dz * plane) - c;
        return std::hypot(q.x(), q.y());
    };
    // A ball of the plot's radius: on the screen as wide as its widest projected radius.
    double widest = 0;
    for (int a = 0; a < 36; ++a)
        for (int e = -9; e <= 9; ++e) {
            const double ta = a * 3.14159265358979 / 18, te = e * 3.14159265358979 / 18;
            widest = std::max(widest, projected({std::cos(te) * std::cos(ta), std::cos(te) * std::sin(ta)}, std::sin(te)));
        }
    const QImage drawn = Render(balls);
    auto ball = [&](int x) {
        const QColor seen = drawn.pixelColor(x, c.toPoint().y());
        return seen.blue() > 150 && seen.red() < 60;
    };
    int left = c.toPoint().x(), right = left;
    while (left > 0 && ball(left - 1))
        --left;
    while (right + 1 < drawn.width() && ball(right + 1))
        ++right;
    const double radius = (right - left + 1) / 2.0;
    EXPECT_NEAR(radius, widest, 2) << "plot radius " << plane;
}

// Dense shapes: five series of 900 markers, Gantt tasks, arrows or bubbles over one small plot, so the
// later series hide most of the earlier ones. Leaving out what lies under the opaque insides of the
// shapes painted after it changes no pixel: the chart is painted with the shapes left out and with
// every shape, in each view, and the two pictures are compared pixel for pixel.
struct TDenseShapes {
    const char* Name;
    int Code;
    std::function<void(TChartSeries*, int)> Setup;  // the series and its place in the chart
};

void FillDense(TChartSeries* s, std::mt19937& random)
{
    std::uniform_real_distribution<double> at(0, 100), value(-10, 10), size(0.1, 1.6), step(-6, 6);
    for (int p = 0; p < 900; ++p) {
        const double x = at(random), y = value(random);
        if (auto* gantt = qobject_cast<TGanttSeries*>(s))
            gantt->AddGantt(x, x + std::abs(step(random)), y);
        else if (auto* arrow = qobject_cast<TArrowSeries*>(s))
            arrow->AddArrow(x, y, x + step(random) / 3, y + step(random));
        else if (auto* bubble = qobject_cast<TBubbleSeries*>(s))
            bubble->AddBubble(x, y, size(random));
        else
            s->AddXY(x, y);
    }
}

// The dense chart of kind code with the case's set-up, in the view.
void DenseChart(TChart& chart, const TDenseShapes& c, TView view)
{
    Bare(chart, 360, 260);
    SetView(chart, view);
    std::mt19937 random(11);
    for (int k = 0; k < 5; ++k) {
        TChartSeries* s = CreateSeriesOfCode(c.Code, &chart);
        chart.AddSeries(s);
        if (auto* line = qobject_cast<TLineSeries*>(s))
            line->Pointer->Visible = true;
        if (c.Setup)
            c.Setup(s, k);
        FillDense(s, random);
    }
}

TEST(Depth, ShapesLeftOutUnderLaterOnesChangeNoPixel)
{
    auto pointer = [](TSeriesPointerStyle style, int width, bool draw3D) {
        return [=](TChartSeries* s, int) {
            TSeriesPointer& ptr = *static_cast<TCustomSeries*>(s)->Pointer;
            ptr.Style = style;
            ptr.Pen->Width = width;
            ptr.Draw3D = draw3D;
            ptr.HorizSize = 6;
            ptr.VertSize = 5;
        };
    };
    // 200 bubbles of under a pixel of radius, with the style set (not so many that the series is
    // stamped).
    auto tiny = [](std::function<void(TBubbleSeries*)> style) {
        return [=](TChartSeries* s, int k) {
            auto* bubble = static_cast<TBubbleSeries*>(s);
            if (style)
                style(bubble);
            std::mt19937 random(static_cast<unsigned>(29 + k));
            std::uniform_real_distribution<double> at(0, 100), value(-10, 10), size(0, 0.05);
            for (int p = 0; p < 200; ++p)
                bubble->AddBubble(at(random), value(random), size(random));
        };
    };
    const std::vector<TDenseShapes> cases = {
        {"squares", 5, pointer(psRectangle, 1, true)},
        {"circles with a wide outline", 5, pointer(psCircle, 3, true)},
        {"flat circles", 5, pointer(psCircle, 1, false)},
        {"triangles", 5, pointer(psTriangle, 1, true)},
        {"down triangles", 5, pointer(psDownTriangle, 2, false)},
        {"diamonds", 5, pointer(psDiamond, 1, true)},
        {"stars", 5, pointer(psStar, 2, true)},
        {"markers on lines", 1, pointer(psRectangle, 1, true)},
        // A see-through series hides nothing; the one in front still hides it.
        {"see-through squares", 5,
         [&](TChartSeries* s, int k) {
             pointer(psRectangle, 1, true)(s, k);
             if (k == 3)
                 static_cast<TCustomSeries*>(s)->Pointer->Brush->Color = 0x40000000 | RGB(250, 200, 0);
         }},
        {"Gantt", 9, nullptr},
        {"Gantt tasks without outline", 9, [](TChartSeries* s, int) { static_cast<TGanttSeries*>(s)->Pointer->Pen->Visible = false; }},
        // Tasks a few pixels tall cover only the pixels a fill gives its own colour, to the edge.
        {"thin Gantt tasks", 9, [](TChartSeries* s, int) { static_cast<TGanttSeries*>(s)->Pointer->VertSize = 1; }},
        {"thin Gantt tasks without outline", 9,
         [](TChartSeries* s, int) {
             auto* g = static_cast<TGanttSeries*>(s);
             g->Pointer->VertSize = 2;
             g->Pointer->Pen->Visible = false;
         }},
        // Tasks of no height: faces with no inside are only outlined when shapes are left out.
        {"Gantt tasks of no height", 9, [](TChartSeries* s, int) { static_cast<TGanttSeries*>(s)->Pointer->VertSize = 0; }},
        {"Gantt tasks of no height with a wide outline", 9,
         [](TChartSeries* s, int) {
             auto* g = static_cast<TGanttSeries*>(s);
             g->Pointer->VertSize = 0;
             g->Pointer->Pen->Width = 3;
         }},
        // Shafts of one colour are filled column by column when reduced (the next test): here each
        // arrow has its own colour, so only the heads are left out.
        {"arrows", 10, [](TChartSeries* s, int) { s->ColorEachPoint = true; }},
        {"wide arrow heads", 10,
         [](TChartSeries* s, int) {
             auto* a = static_cast<TArrowSeries*>(s);
             a->ColorEachPoint = true;
             a->Pointer->HorizSize = 7;
             a->Pointer->VertSize = 6;
             a->Pointer->Pen->Width = 2;
         }},
        // Large heads hide most of those before them, to the edge of their fill.
        {"large arrow heads without outline", 10,
         [](TChartSeries* s, int) {
             auto* a = static_cast<TArrowSeries*>(s);
             a->ColorEachPoint = true;
             a->Pointer->HorizSize = 14;
             a->Pointer->VertSize = 12;
             a->Pointer->Pen->Visible = false;
         }},
        // Heads of the series in front large enough to hide whole heads of those behind, whose
        // shafts still show.
        {"small arrow heads behind large ones", 10,
         [](TChartSeries* s, int k) {
             auto* a = static_cast<TArrowSeries*>(s);
             a->ColorEachPoint = true;
             if (k == 4) {
                 a->Pointer->HorizSize = 12;
                 a->Pointer->VertSize = 10;
                 a->Pointer->Pen->Visible = false;
             }
         }},
        {"hatched arrow heads", 10,
         [](TChartSeries* s, int) {
             s->ColorEachPoint = true;
             static_cast<TArrowSeries*>(s)->Pointer->Brush->Style = bsCross;
         }},
        {"balls", 11, nullptr},
        {"flat bubbles", 11, [](TChartSeries* s, int) { static_cast<TBubbleSeries*>(s)->Pointer->Draw3D = false; }},
        {"square bubbles", 11, [](TChartSeries* s, int) { static_cast<TBubbleSeries*>(s)->Pointer->Style = psRectangle; }},
        {"diamond bubbles", 11, [](TChartSeries* s, int) { static_cast<TBubbleSeries*>(s)->Pointer->Style = psDiamond; }},
        // A bubble under a pixel of radius is drawn with a radius of none: as a ball, nothing
        // whatever its pen. Some of each series so small, behind the others.
        {"balls and bubbles under a pixel", 11, tiny(nullptr)},
        {"balls with a wide outline and bubbles under a pixel", 11,
         tiny([](TBubbleSeries* b) { b->Pointer->Pen->Width = 3; })},
        {"flat bubbles and bubbles under a pixel", 11, tiny([](TBubbleSeries* b) { b->Pointer->Draw3D = false; })},
        {"square bubbles and bubbles under a pixel", 11, tiny([](TBubbleSeries* b) { b->Pointer->Style = psRectangle; })},
    };
    for (const TDenseShapes& c : cases)
        for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated}) {
            SCOPED_TRACE(std::string(c.Name) + " " + ViewName(view));
            TChart chart;
            DenseChart(chart, c, view);
            QPoint first(-1, -1);
            EXPECT_EQ(DifferingPixels(PaintHiding(chart, true), PaintHiding(chart, false), first), 0) << "first at " << first.x() << ", " << first.y();
        }
}

// Balls of series one behind the other are looked at together: what the series in front of them
// cover hides balls, and what the balls cover hides the markers and tasks behind them, as one series
// after another. Each order of kinds (codes, back to front) in each view, the same picture with and
// without the shapes left out.
TEST(Depth, BallsAmongOtherShapesLeftOutChangeNoPixel)
{
    const std::vector<std::vector<int>> orders = {
        {5, 11, 11, 11},
        {11, 11, 5, 11},
        {11, 11, 11, 9},
        {9, 11, 5, 11, 11},
    };
    for (const std::vector<int>& codes : orders)
        for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated}) {
            std::string name;
            for (int code : codes)
                name += std::to_string(code) + " ";
            SCOPED_TRACE(name + ViewName(view));
            TChart chart;
            Bare(chart, 360, 260);
            SetView(chart, view);
            std::mt19937 random(23);
            for (int code : codes) {
                TChartSeries* s = CreateSeriesOfCode(code, &chart);
                chart.AddSeries(s);
                if (auto* points = qobject_cast<TPointSeries*>(s))
                    points->Pointer->HorizSize = points->Pointer->VertSize = 5;
                FillDense(s, random);
            }
            QPoint first(-1, -1);
            EXPECT_EQ(DifferingPixels(PaintHiding(chart, true), PaintHiding(chart, false), first), 0) << "first at " << first.x() << ", " << first.y();
        }
}

// Painted larger (a high-resolution screen, a printer) or smaller than the chart's pixels: the same
// picture with and without the shapes left out.
TEST(Depth, ShapesLeftOutChangeNoPixelAtAnyScale)
{
    const std::vector<TDenseShapes> cases = {
        {"squares", 5, nullptr},
        {"balls", 11, nullptr},
        {"Gantt", 9, nullptr},
        {"bars", 2, nullptr},
        {"horizontal bars", 3, nullptr},
    };
    for (const TDenseShapes& c : cases)
        for (TView view : {TView::Flat, TView::Rotated})
            for (double scale : {2.0, 1.5, 0.75, 0.5}) {
                SCOPED_TRACE(std::string(c.Name) + " " + ViewName(view) + " at " + std::to_string(scale));
                TChart chart;
                DenseChart(chart, c, view);
                QPoint first(-1, -1);
                EXPECT_EQ(DifferingPixels(PaintHiding(chart, true, scale), PaintHiding(chart, false, scale), first), 0)
                    << "first at " << first.x() << ", " << first.y();
            }
}

// Thousands of short, nearly vertical arrows of one colour per series, as a dense measurement draws
// them: their shafts, filled column by column, cover the pixels the shafts drawn one by one cover. The two differ only in
// the smoothing of the union's edges and the steps between columns: at most 1% as many pixels as the
// shafts cover differ by more than 64 levels, and no pixel either drawing covers solidly is left bare.
TEST(Depth, ArrowShaftsFilledByColumnCoverTheShaftsPixels)
{
    for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated}) {
        SCOPED_TRACE(ViewName(view));
        TChart chart;
        Bare(chart, 500, 360);
        SetView(chart, view);
        std::mt19937 random(5);
        std::uniform_real_distribution<double> value(-100, 100), length(3, 15);
        std::bernoulli_distribution up;
        for (int k = 0; k < 3; ++k) {
            auto* arrows = new TArrowSeries(&chart);
            chart.AddSeries(arrows);
            for (int p = 0; p < 2000; ++p) {
                const double v = value(random);
                arrows->AddArrow(p, v, p + 0.5, v + (up(random) ? 1 : -1) * length(random));
            }
        }
        const QImage reduced = PaintHiding(chart, true);
        const QImage whole = PaintHiding(chart, false);
        for (TChartSeries* s : chart.SeriesList())
            s->Active = false;
        const QImage bare = PaintHiding(chart, false);
        int shafts = 0, differing = 0, bareInOne = 0;
        for (int y = 0; y < bare.height(); ++y)
            for (int x = 0; x < bare.width(); ++x) {
                const QRgb b = bare.pixel(x, y), w = whole.pixel(x, y), r = reduced.pixel(x, y);
                shafts += MaxChannelDifference(w, b) > 64;
                differing += MaxChannelDifference(w, r) > 64;
                bareInOne += (MaxChannelDifference(w, b) > 200) != (MaxChannelDifference(r, b) > 200) && std::min(MaxChannelDifference(w, b), MaxChannelDifference(r, b)) < 8;
            }
        ASSERT_GT(shafts, 10000);
        EXPECT_LE(differing, shafts / 100) << differing << " pixels differ by more than 64 levels, of " << shafts;
        EXPECT_EQ(bareInOne, 0) << "of " << shafts;
    }
}

// Shafts of one colour filled column by column hide the heads and markers of the series before them
// that they cover, and nothing else. Flat or orthogonal, where they are laid as they are stroked, no
// pixel differs by more than a few levels from the chart painted arrow by arrow (a marker or head
// left out that shows would differ by far more); in a turned view, where long ones are filled as
// staircases, the plot is the same as when the chart is painted a hair smaller than its pixels,
// reduced as well but leaving nothing out.
TEST(Depth, ShaftsFilledByColumnHideOnlyWhatTheyCover)
{
    for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated}) {
        SCOPED_TRACE(ViewName(view));
        TChart chart;
        Bare(chart, 500, 360);
        SetView(chart, view);
        chart.LeftAxis->Automatic = false;
        chart.LeftAxis->SetMinMax(-120, 120);
        // Markers and heads along the ragged ends of the bands the shafts fill.
        std::mt19937 random(3);
        std::uniform_real_distribution<double> value(-80, 80), ragged(0, 12);
        auto* points = new TPointSeries(&chart);
        chart.AddSeries(points);
        for (int p = 0; p < 1500; ++p)
            points->AddXY(p * 0.8, value(random));
        for (int k = 0; k < 3; ++k) {
            auto* arrows = new TArrowSeries(&chart);
            chart.AddSeries(arrows);
            arrows->Pointer->HorizSize = 1 + k;
            arrows->Pointer->VertSize = 1;
            for (int p = 0; p < 1200; ++p) {
                const double down = -50 - ragged(random), up = 50 + ragged(random);
                if (p % 2)
                    arrows->AddArrow(p, down, p + 0.2, up);
                else
                    arrows->AddArrow(p, up, p + 0.2, down);
            }
        }
        const QImage reduced = PaintHiding(chart, true);
        if (view != TView::Rotated) {
            // Laid as they are stroked: within a few levels of the arrows painted one by one.
            const QImage whole = PaintHiding(chart, false);
            int worst = 0;
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x)
                    worst = std::max(worst, MaxChannelDifference(reduced.pixel(x, y), whole.pixel(x, y)));
            EXPECT_LE(worst, 8);
            continue;
        }
        QPoint first(-1, -1);
        EXPECT_EQ(DifferingPixels(reduced, PaintHiding(chart, false, 1 - 1e-12, true), first), 0) << "first at " << first.x() << ", " << first.y();
    }
}

// Dense arrow series of thousands of steep arrows each, short ones (3 to 15 pixels) or ones of 5 to
// 60 pixels scattered (their ends and overlaps a large part of what the shafts cover), long ones
// across the middle of the plot, or long ones out to the top and the bottom from ragged heights short
// of the middle (a pixel column's shafts each end at a height of its own), the last series' heads
// mostly showing: the heads that show are laid on a face layer and blended at once, flat or
// orthogonal the shafts by pixel column, in a turned view the long shafts' stairs on the face layer,
// and the rows that later series cover are not filled. With outlines, without, with a pen the layer
// does not take, with colours of their own and see-through, in every view: at most 1% as many pixels as the arrows cover differ from the picture
// painted arrow by arrow by more than 64 levels, and no pixel either picture covers solidly is left
// bare in the other.
TEST(Depth, DenseArrowsKeepTheirPixels)
{
    const std::vector<TDenseShapes> cases = {
        {"outlined heads", 10, nullptr},
        {"heads without outline", 10, [](TChartSeries* s, int) { static_cast<TArrowSeries*>(s)->Pointer->Pen->Visible = false; }},
        {"wide outlines", 10, [](TChartSeries* s, int) { static_cast<TArrowSeries*>(s)->Pointer->Pen->Width = 2; }},
        {"colours of their own", 10, [](TChartSeries* s, int) { s->ColorEachPoint = true; }},
        {"see-through", 10, [](TChartSeries* s, int k) { s->SeriesColor = k == 0 ? 0x60000000 | RGB(20, 160, 90) : s->SeriesColor; }},
    };
    for (const TDenseShapes& c : cases)
        for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated})
            for (const char* arrangement : {"short", "medium", "across", "apart"}) {
                const bool across = arrangement == std::string("across"), medium = arrangement == std::string("medium");
                const bool apart = arrangement == std::string("apart");
                SCOPED_TRACE(std::string(c.Name) + " " + ViewName(view) + " " + arrangement);
                TChart chart;
                // Tall enough for the shafts that stop short to run over a hundred pixels.
                Bare(chart, 360, apart ? 520 : 260);
                SetView(chart, view);
                std::mt19937 random(17);
                std::uniform_real_distribution<double> value(-100, 100), length(3, 15), mediumLength(5, 55), ragged(0, 30);
                for (int k = 0; k < 3; ++k) {
                    auto* arrows = new TArrowSeries(&chart);
                    chart.AddSeries(arrows);
                    if (c.Setup)
                        c.Setup(arrows, k);
                    for (int p = 0; p < 3000; ++p) {
                        const double v = value(random), to = v + (v < 0 ? 1 : -1) * (medium ? mediumLength(random) : length(random));
                        const double down = -60 - ragged(random), up = 60 + ragged(random);
                        if (apart)
                            arrows->AddArrow(p, p % 2 ? -10 - ragged(random) : 10 + ragged(random), p + 0.2, p % 2 ? -100 : 100);
                        else if (!across)
                            arrows->AddArrow(p, v, p + 0.5, to);
                        else if (p % 2)
                            arrows->AddArrow(p, down, p + 0.2, up);
                        else
                            arrows->AddArrow(p, up, p + 0.2, down);
                    }
                }
                const TReducedComparison r = CompareReduced(chart);
                ASSERT_GT(r.Covered, 20000);
                EXPECT_LE(r.Differing, r.Covered / 100) << r.Differing << " pixels differ by more than 64 levels, of " << r.Covered;
                EXPECT_EQ(r.BareInOne, 0) << "of " << r.Covered;
            }
}

// Arrow series long enough for the pass to walk their pieces over the cover in parts, on a plot tall
// enough for their heads to be laid on a face layer in bands of rows, in one colour and a colour per
// arrow, in every view. On a plot wide enough that no series is denser than the pixels, every head
// and shaft that shows is painted as it is, and the picture is the whole one to the pixel; on a
// narrower one the heads are laid on the layer: the picture keeps the whole one's pixels as the
// tolerance has it, and flat or orthogonal differs from it by no more than a level or two, across
// the bands' edges too.
TEST(Depth, DenseArrowsWalkedInPartsAndLaidInBandsLeaveThePictureAsItWas)
{
    for (int width : {1400, 700})
        for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated})
            for (bool each : {false, true}) {
                SCOPED_TRACE(testing::Message() << width << " wide, " << ViewName(view) << (each ? ", a colour per arrow" : ", one colour"));
                TChart chart;
                Bare(chart, width, 320);
                SetView(chart, view);
                std::mt19937 random(23);
                std::uniform_real_distribution<double> at(0, 4500), value(-100, 100), step(-30, 30), aside(-2, 2);
                for (int k = 0; k < 3; ++k) {
                    auto* arrows = new TArrowSeries(&chart);
                    chart.AddSeries(arrows);
                    arrows->ColorEachPoint = each;
                    for (int p = 0; p < 4500; ++p) {
                        const double x = at(random), y = value(random);
                        arrows->AddArrow(x, y, x + aside(random), y + step(random));
                    }
                }
                // Shafts of one colour filled by column are not painted as they are stroked.
                if (width > 1000 && each) {
                    QPoint first(-1, -1);
                    EXPECT_EQ(DifferingPixels(PaintHiding(chart, true), PaintHiding(chart, false), first), 0)
                        << "first at " << first.x() << ", " << first.y();
                    continue;
                }
                ExpectReducedKeepsThePicture(chart, view, 50000);
            }
}

// In a turned view, a dense arrow series in front whose long upright shafts make stairs and whose
// small heads show by the ten thousand (scattered over the plot, pointing up or down from ragged heights):
// the heads are laid in bands of rows over the stairs laid whole on each band's layer, while the
// slanted shafts are painted under them. On a plot tall
// enough for several bands, one colour or a colour per arrow, the picture keeps the one painted arrow
// by arrow as the tolerance has it.
TEST(Depth, DenseArrowsOverTheirStairsLaidInBandsKeepTheirPixels)
{
    for (bool each : {false, true}) {
        SCOPED_TRACE(each ? "a colour per arrow" : "one colour");
        TChart chart;
        Bare(chart, 700, 560);
        SetView(chart, TView::Rotated);
        std::mt19937 random(29);
        std::uniform_int_distribution<int> at(0, 2400);
        std::uniform_real_distribution<double> value(-60, 60), length(40, 90);
        for (int k = 0; k < 2; ++k) {
            auto* arrows = new TArrowSeries(&chart);
            chart.AddSeries(arrows);
            arrows->ColorEachPoint = each && k == 1;
            // Small heads, for the stairs between them to show.
            arrows->Pointer->HorizSize = 2;
            arrows->Pointer->VertSize = 2;
            for (int p = 0; p < 30000; ++p) {
                const double x = at(random), y = value(random);
                // Every fifth slanted: its shaft is painted as it is stroked.
                arrows->AddArrow(x, y, x + (p % 5 ? 0.05 : 40), y + (p % 2 ? length(random) : -length(random)));
            }
        }
        ExpectReducedKeepsThePicture(chart, TView::Rotated, 50000);
    }
}

// In a turned view a dense arrow series in front with thousands of slanted shafts showing (no upright
// ones, so no stairs): its shafts are drawn ahead on a picture of their own and blended where they
// would be stroked. One colour or a colour per arrow, the whole picture stays within a level or two
// of the one painted arrow by arrow.
TEST(Depth, SlantedShaftsInFrontDrawnAheadKeepTheirPixels)
{
    for (bool each : {false, true}) {
        SCOPED_TRACE(each ? "a colour per arrow" : "one colour");
        TChart chart;
        Bare(chart, 700, 420);
        SetView(chart, TView::Rotated);
        std::mt19937 random(31);
        std::uniform_real_distribution<double> at(0, 3000), value(-80, 80), run(8, 30), rise(20, 60);
        for (int k = 0; k < 2; ++k) {
            auto* arrows = new TArrowSeries(&chart);
            chart.AddSeries(arrows);
            arrows->ColorEachPoint = each;
            // Small heads, for most shafts to show.
            arrows->Pointer->HorizSize = 2;
            arrows->Pointer->VertSize = 2;
            for (int p = 0; p < 20000; ++p) {
                const double x = at(random), y = value(random);
                arrows->AddArrow(x, y, x + run(random), y + (p % 2 ? rise(random) : -rise(random)));
            }
        }
        TReducedComparison c;
        ExpectReducedWithinTolerance(chart, 30000, &c);
        if (HasFatalFailure())
            return;
        ExpectWithinLevels(chart, c);
    }
}

// The stores a dense arrow chart's pieces are worked out in are kept by the painting thread for its
// next repaint: a chart painted after a larger one there (its stores holding more pieces, and other
// ones) is painted as by a thread that painted nothing before, in every view.
TEST(Depth, DenseArrowsPaintedAfterOthersAsOnAFreshThread)
{
    auto arrowChart = [](TChart& chart, TView view, int series, int points, unsigned seed) {
        Bare(chart, 360, 260);
        SetView(chart, view);
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> value(-1000, 1000);
        for (int k = 0; k < series; ++k) {
            auto* arrows = new TArrowSeries(&chart);
            chart.AddSeries(arrows);
            for (int p = 0; p < points; ++p) {
                const double v = value(random);
                arrows->AddArrow(p, v, p + 1, -v * 0.5);
            }
        }
    };
    for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated}) {
        SCOPED_TRACE(ViewName(view));
        TChart larger, smaller;
        arrowChart(larger, view, 4, 6000, 5);
        arrowChart(smaller, view, 3, 2500, 8);
        QImage fresh;
        std::thread([&] { fresh = PaintHiding(smaller, true); }).join();
        PaintHiding(larger, true);
        const QImage after = PaintHiding(smaller, true);
        QPoint first;
        EXPECT_EQ(DifferingPixels(after, fresh, first), 0) << "first at " << first.x() << "," << first.y();
    }
}

// Work started beside the painting thread is waited for before its handle goes, and before the
// handle takes other work: what the work uses, declared before the handle, is never gone while
// it runs.
TEST(Depth, WorkBesideThePaintingThreadDoneBeforeItsHandleGoes)
{
    // Work that begins once its gate opens, and is done a moment later.
    auto later = [](std::atomic<int>& done, std::shared_future<void> gate) {
        std::promise<void> promise;
        TMeanwhile handle(promise.get_future());
        std::thread([&done, gate, promise = std::move(promise)]() mutable {
            gate.wait();
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            ++done;
            promise.set_value();
        }).detach();
        return handle;
    };
    std::promise<void> open, held;
    open.set_value();
    const std::shared_future<void> opened = open.get_future().share(), closed = held.get_future().share();
    std::atomic<int> done = 0;
    {
        const TMeanwhile gone = later(done, opened);
    }
    EXPECT_EQ(done, 1);
    TMeanwhile replaced = later(done, opened);
    replaced = later(done, closed);
    EXPECT_EQ(done, 2);
    held.set_value();
    replaced.get();
    EXPECT_EQ(done, 3);
}

// Arrow series far denser than the pixel columns, each arrow from a value to its opposite at the next
// point (every seventh a millionth as large), several over each other: flat or orthogonal each
// series' shafts are laid by pixel column, only the rows of each column that the series in front
// leave open. A column whose first open row follows on from the last open row of the column before
// keeps its own: no pixel differs by more than a few levels from the arrows painted one by one. A few
// charts of random values, each with such columns somewhere.
TEST(Depth, DenseShaftsKeepEveryColumnsOpenRows)
{
    for (unsigned seed : {4u, 6u, 9u, 11u})
        for (TView view : {TView::Flat, TView::Orthogonal}) {
            SCOPED_TRACE(testing::Message() << ViewName(view) << " " << seed);
            TChart chart;
            Bare(chart, 360, 260);
            SetView(chart, view);
            std::mt19937_64 random(seed);
            std::uniform_real_distribution<double> value(-1000, 1000);
            for (int k = 0; k < 4; ++k) {
                auto* arrows = new TArrowSeries(&chart);
                chart.AddSeries(arrows);
                for (int p = 0; p < 5000; ++p) {
                    const double v = value(random) * (p % 7 == 0 ? 1e-6 : 1.0);
                    arrows->AddArrow(p, v, p + 1, -v);
                }
            }
            const QImage reduced = PaintHiding(chart, true), whole = PaintHiding(chart, false);
            int worst = 0;
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x)
                    worst = std::max(worst, MaxChannelDifference(reduced.pixel(x, y), whole.pixel(x, y)));
            EXPECT_LE(worst, 8);
        }
}

// A point or bubble series (kind code) of count shapes, one at each x from 0: values from -10 to 10,
// radii up to 0.6.
TChartSeries* AddShapes(TChart& chart, int code, int count, std::mt19937& random)
{
    TChartSeries* s = CreateSeriesOfCode(code, &chart);
    chart.AddSeries(s);
    std::uniform_real_distribution<double> value(-10, 10), size(0.05, 0.6);
    for (int p = 0; p < count; ++p)
        if (auto* bubble = qobject_cast<TBubbleSeries*>(s))
            bubble->AddBubble(p, value(random), size(random));
        else
            s->AddXY(p, value(random));
    return s;
}

// Point and bubble series far denser than the pixels (thousands of shapes per series on a small
// plot) have their shapes stamped from prepared pictures, each centre moved by at most a sixteenth of
// a pixel: the picture differs from the one painted shape by shape only in the levels of smoothed
// edges and of a ball's shading. At most 1% as many pixels as the shapes cover differ by more than 64
// levels, and no pixel either picture covers solidly is left bare in the other. Each case runs in
// every view, with balls, markers and their outlines as the series have them.
TEST(Depth, DenseShapesStampedKeepTheirPixels)
{
    const std::vector<TDenseShapes> cases = {
        {"squares", 5, nullptr},
        {"circles", 5, [](TChartSeries* s, int) { static_cast<TCustomSeries*>(s)->Pointer->Style = psCircle; }},
        {"crosses", 5, [](TChartSeries* s, int) { static_cast<TCustomSeries*>(s)->Pointer->Style = psCross; }},
        {"balls", 11, nullptr},
        {"flat bubbles", 11, [](TChartSeries* s, int) { static_cast<TBubbleSeries*>(s)->Pointer->Draw3D = false; }},
        {"triangle bubbles", 11, [](TChartSeries* s, int) { static_cast<TBubbleSeries*>(s)->Pointer->Style = psTriangle; }},
        // Balls of so many sizes that most of their pictures would serve one ball, each showing a
        // sliver under the balls in front.
        {"large balls of many sizes", 11,
         [](TChartSeries* s, int k) {
             auto* bubble = static_cast<TBubbleSeries*>(s);
             bubble->Clear();
             std::mt19937 random(static_cast<unsigned>(31 + k));
             std::uniform_real_distribution<double> value(-10, 10), size(0.2, 2.5);
             for (int p = 0; p < 4000; ++p)
                 bubble->AddBubble(p, value(random), size(random));
         }},
    };
    for (const TDenseShapes& c : cases)
        for (TView view : {TView::Flat, TView::Orthogonal, TView::Rotated}) {
            SCOPED_TRACE(std::string(c.Name) + " " + ViewName(view));
            TChart chart;
            Bare(chart, 360, 260);
            SetView(chart, view);
            std::mt19937 random(13);
            for (int k = 0; k < 3; ++k) {
                TChartSeries* s = AddShapes(chart, c.Code, 4000, random);
                if (c.Setup)
                    c.Setup(s, k);
            }
            const TReducedComparison r = CompareReduced(chart);
            ASSERT_GT(r.Covered, 10000);
            EXPECT_LE(r.Differing, r.Covered / 100) << r.Differing << " pixels differ by more than 64 levels, of " << r.Covered;
            EXPECT_EQ(r.BareInOne, 0) << "of " << r.Covered;
        }
}

// Many dense ball series, with markers between them, are laid each on a layer of its own a few
// series ahead of the painting and blended in turn: as the balls stamped one series after another,
// within the bounds of stamping, in every view.
TEST(Depth, DenseBallSeriesLaidAheadKeepTheirPixels)
{
    for (TView view : {TView::Flat, TView::Rotated}) {
        SCOPED_TRACE(ViewName(view));
        TChart chart;
        Bare(chart, 360, 260);
        SetView(chart, view);
        std::mt19937 random(37);
        for (int code : {11, 11, 5, 11, 11, 11, 11, 5, 11, 11})
            AddShapes(chart, code, 3000, random);
        const TReducedComparison r = CompareReduced(chart);
        ASSERT_GT(r.Covered, 10000);
        EXPECT_LE(r.Differing, r.Covered / 100) << r.Differing << " pixels differ by more than 64 levels, of " << r.Covered;
        EXPECT_EQ(r.BareInOne, 0) << "of " << r.Covered;
    }
}

// Stamps are pictures of pixels: a vector picture (the SVG a dense chart is exported to) keeps its
// markers and balls as shapes, with no picture of pixels in it.
TEST(Depth, DenseShapesStayShapesInVectorPictures)
{
    for (int code : {5, 11}) {
        SCOPED_TRACE(code);
        TChart chart;
        Bare(chart, 160, 120);
        std::mt19937 random(17);
        AddShapes(chart, code, 600, random);
        const QByteArray svg = chart.ToSvg();
        EXPECT_EQ(svg.count("<image"), 0);
        EXPECT_GT(svg.count("<path") + svg.count("<circle"), 500);
    }
}

}  // namespace

