// Dense and deep drawing: what the painter leaves out of a dense line still shows the same pixels,
// 3D faces are painted back to front across the scene, round things keep their shape in a rotated
// view, and a click finds what is painted at the pixel.
#include "draw_fixture.h"
#include "charting/hittest.h"

#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <random>

namespace {

// The fixture's plain chart, but in the view the chart has.
void Bare(TChart& chart, int w, int h)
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
    Bare(chart, 1000, 700);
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

// The chart painted at scale, leaving out what cannot show or painting everything.
QImage PaintHiding(const TChart& chart, bool hide, double scale = 1)
{
    QImage image(static_cast<int>(std::ceil(chart.Width * scale)), static_cast<int>(std::ceil(chart.Height * scale)), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    painter.scale(scale, scale);
    TChartPainter chartPainter(chart, chart.Layout());
    chartPainter.Reduce = hide;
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
// leaving out the bars that later ones cover must not change one pixel.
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
                    EXPECT_EQ(HiddenPartsDiffer(chart), 0);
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
    const QImage image = Render(chart);
    // Of the two cuts of the slice that stays, the one whose face hangs outside its own top.
    int cutsSeen = 0;
    for (double degrees : {still->Start, still->Start + still->Span}) {
        const double a = degrees * 3.14159265358979 / 180;
        const QPointF rim(layout.Center.x() + layout.XRadius * std::cos(a), layout.Center.y() - layout.YRadius * std::sin(a));
        const QPoint probe = ((layout.Center + rim) / 2 + QPointF(0, layout.Thickness / 2)).toPoint();
        const QColor seen = image.pixelColor(probe);
        cutsSeen += seen.blue() > 150 && seen.red() < 60;
    }
    EXPECT_GE(cutsSeen, 1);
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
        {"hatched arrow heads", 10,
         [](TChartSeries* s, int) {
             s->ColorEachPoint = true;
             static_cast<TArrowSeries*>(s)->Pointer->Brush->Style = bsCross;
         }},
        {"balls", 11, nullptr},
        {"flat bubbles", 11, [](TChartSeries* s, int) { static_cast<TBubbleSeries*>(s)->Pointer->Draw3D = false; }},
        {"square bubbles", 11, [](TChartSeries* s, int) { static_cast<TBubbleSeries*>(s)->Pointer->Style = psRectangle; }},
        {"diamond bubbles", 11, [](TChartSeries* s, int) { static_cast<TBubbleSeries*>(s)->Pointer->Style = psDiamond; }},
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
