// Drawing dense charts beside a floor: a bare QPainter drawPolyline of the same points (already in
// pixels) into the same image with the same pen and antialiasing. The ratio chart / floor is what the
// users feel.
// - One fast line of 1,000,000 points and one line series of 100,000 points without pointers, in a
//   1920x1080 image.
// - Every kind in every view (flat, orthogonal 3D, rotated 3D): 18 series of 32,767 points from the
//   benchmarks' point filler, one repaint of a 1000x700 chart as the widget does it (the layout kept
//   from the last repaint). Its "ratio" counter is against the floor of those 18 x 32,767 points,
//   measured in the same run.
// - The face layer alone: 100,000 small outlined shapes of one sort laid on it and blended at once,
//   beside QPainter drawing the same shapes one by one into the same 1000x700 image (its "ratio"
//   counter: layer / painter, the painter measured in the same run).
#include "charting/chart.h"
#include "charting/facelayer.h"
#include "charting/layout.h"
#include "charting/painter.h"
#include "charting/seriesline.h"
#include "charting/seriestypes.h"

#include "bench/bench_points.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr int ImageWidth = 1920;
constexpr int ImageHeight = 1080;

struct TDenseChart {
    std::unique_ptr<TChart> Chart;
    std::vector<QPointF> Pixels;  // the series' points mapped by the chart's own layout
};

// A measured signal: a slow wave, a faster one and noise.
TDenseChart MakeChart(int points, bool fast)
{
    TDenseChart d;
    d.Chart = std::make_unique<TChart>();
    TChart& chart = *d.Chart;
    chart.Width = ImageWidth;
    chart.Height = ImageHeight;
    chart.View3D = false;
    TChartSeries* series = fast ? static_cast<TChartSeries*>(new TFastLineSeries(&chart)) : new TLineSeries(&chart);
    chart.AddSeries(series);
    std::mt19937 random(42);
    std::normal_distribution<double> noise(0, 3);
    series->ReservePoints(points);
    series->BeginUpdate();
    for (int i = 0; i < points; ++i)
        series->AddXY(i, 100 * std::sin(i * 6.0 / points) + 20 * std::sin(i * 0.01) + noise(random));
    series->EndUpdate();
    const TChartLayout& layout = chart.Layout();
    TAxisScale h, v;
    layout.SeriesScales(series, h, v);
    d.Pixels.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i)
        d.Pixels.emplace_back(h.Map((*series->XValues)[i]), v.Map((*series->YValues)[i]));
    return d;
}

TDenseChart& Fast1M()
{
    static TDenseChart d = MakeChart(1000000, true);
    return d;
}

TDenseChart& Line100k()
{
    static TDenseChart d = MakeChart(100000, false);
    return d;
}

void DrawChart(benchmark::State& state, TDenseChart& d)
{
    QImage image(ImageWidth, ImageHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        d.Chart->Draw(painter, image.rect());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(d.Pixels.size()));
}

void DrawFloor(benchmark::State& state, TDenseChart& d, bool antialiased)
{
    QImage image(ImageWidth, ImageHeight, QImage::Format_ARGB32_Premultiplied);
    QPen pen(Qt::blue, 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        painter.fillRect(image.rect(), Qt::white);
        painter.setPen(pen);
        painter.drawPolyline(d.Pixels.data(), static_cast<int>(d.Pixels.size()));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(d.Pixels.size()));
}

void BM_FastLine1M_Chart(benchmark::State& state) { DrawChart(state, Fast1M()); }
void BM_FastLine1M_FloorAntialiased(benchmark::State& state) { DrawFloor(state, Fast1M(), true); }
void BM_FastLine1M_FloorAliased(benchmark::State& state) { DrawFloor(state, Fast1M(), false); }
void BM_Line100k_Chart(benchmark::State& state) { DrawChart(state, Line100k()); }
void BM_Line100k_FloorAntialiased(benchmark::State& state) { DrawFloor(state, Line100k(), true); }
void BM_Line100k_FloorAliased(benchmark::State& state) { DrawFloor(state, Line100k(), false); }

BENCHMARK(BM_FastLine1M_Chart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastLine1M_FloorAntialiased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastLine1M_FloorAliased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line100k_Chart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line100k_FloorAntialiased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line100k_FloorAliased)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------------
// Every kind, every view

constexpr int KindWidth = 1000;
constexpr int KindHeight = 700;
constexpr int KindSeries = 18;
constexpr int KindPoints = 32767;

enum TKindView { kvFlat, kvOrthogonal, kvRotated };

std::unique_ptr<TChart> MakeKindChart(int code, TKindView view)
{
    auto chart = std::make_unique<TChart>();
    chart->Width = KindWidth;
    chart->Height = KindHeight;
    chart->View3D = view != kvFlat;
    chart->View3DOptions->Orthogonal = view != kvRotated;
    std::mt19937_64 random(19);
    for (int k = 0; k < KindSeries; ++k) {
        TChartSeries* series = CreateSeriesOfCode(code, chart.get());
        chart->AddSeries(series);
        series->ReservePoints(KindPoints);
        series->BeginUpdate();
        FillBenchPoints(series, KindPoints, random);
        series->EndUpdate();
    }
    chart->Layout();
    return chart;
}

// The points of the 18 line series in pixels, each series' polyline drawn in turn.
struct TKindFloor {
    std::vector<std::vector<QPointF>> Lines;
    double Milliseconds = 0;
};

void DrawFloorLines(QImage& image, const TKindFloor& floor)
{
    QPen pen(Qt::blue, 1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(image.rect(), Qt::white);
    painter.setPen(pen);
    for (const std::vector<QPointF>& line : floor.Lines)
        painter.drawPolyline(line.data(), static_cast<int>(line.size()));
}

const TKindFloor& KindFloor()
{
    static const TKindFloor floor = [] {
        TKindFloor f;
        const std::unique_ptr<TChart> chart = MakeKindChart(1, kvFlat);
        const TChartLayout& layout = chart->Layout();
        for (const TChartSeries* s : chart->SeriesList()) {
            TAxisScale h, v;
            layout.SeriesScales(s, h, v);
            std::vector<QPointF> line;
            for (int i = 0; i < s->Count(); ++i)
                line.emplace_back(h.Map((*s->XValues)[i]), v.Map((*s->YValues)[i]));
            f.Lines.push_back(std::move(line));
        }
        // The median of a few drawings: the floor every kind's ratio is taken against.
        QImage image(KindWidth, KindHeight, QImage::Format_ARGB32_Premultiplied);
        std::vector<double> times;
        for (int r = 0; r < 3; ++r) {
            const auto start = std::chrono::steady_clock::now();
            DrawFloorLines(image, f);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        f.Milliseconds = times[times.size() / 2];
        return f;
    }();
    return floor;
}

void BM_Kinds_Floor(benchmark::State& state)
{
    const TKindFloor& floor = KindFloor();
    QImage image(KindWidth, KindHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        DrawFloorLines(image, floor);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_Kind(benchmark::State& state)
{
    const int code = static_cast<int>(state.range(0));
    const auto view = static_cast<TKindView>(state.range(1));
    const double floor = KindFloor().Milliseconds;
    const std::unique_ptr<TChart> chart = MakeKindChart(code, view);
    const TChartLayout& layout = chart->Layout();
    QImage image(KindWidth, KindHeight, QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QPainter painter(&image);
        TChartPainter(*chart, layout).Paint(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms"] = total / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["ratio"] = state.counters["ms"] / floor;
    state.counters["floor_ms"] = floor;
}

// Kind codes: 1 line, 2 bar, 3 horizontal bar (the filler's positions are unsorted), 4 area, 5 point,
// 6 pie, 7 fast line, 9 Gantt, 10 arrow, 11 bubble; views: flat, orthogonal 3D, rotated 3D.
void KindArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"kind", "view"});
    for (int code : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11})
        for (int view : {kvFlat, kvOrthogonal, kvRotated})
            b->Args({code, view});
}

BENCHMARK(BM_Kinds_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kind)->Apply(KindArguments)->Unit(benchmark::kMillisecond)->MinTime(0.3);

// Small shapes as dense series lay them, from left to right, all outlined with a thin pen: 0 box
// faces slanted into the depth, 1 arrow heads, 2 upright bars shaded top to bottom, 3 shaded balls.
struct TLayerShapes {
    std::vector<std::array<QPointF, 4>> Corners;  // 4 for a face or bar, 3 for a head; a ball's centre and radius
    std::vector<QBrush> Brushes;
    QPen Pen;
    double PainterMilliseconds = 0;
};

void DrawLayerShapes(QPainter& painter, const TLayerShapes& s, int sort, TFaceLayer* layer)
{
    for (std::size_t i = 0; i < s.Corners.size(); ++i) {
        const auto& c = s.Corners[i];
        const int n = sort == 1 ? 3 : 4;
        if (layer) {
            if (sort == 3)
                layer->Ellipse(c[0], c[1].x(), c[1].x(), s.Brushes[i], s.Pen);
            else
                layer->Polygon(c.data(), n, s.Brushes[i], s.Pen);
            continue;
        }
        painter.setBrush(s.Brushes[i]);
        if (sort == 3)
            painter.drawEllipse(c[0], c[1].x(), c[1].x());
        else
            painter.drawPolygon(c.data(), n);
    }
}

const TLayerShapes& LayerShapes(int sort)
{
    static std::map<int, TLayerShapes> made;
    if (auto found = made.find(sort); found != made.end())
        return found->second;
    TLayerShapes& s = made[sort];
    std::mt19937 random(static_cast<unsigned>(sort + 1));
    std::uniform_real_distribution<double> unit(0, 1);
    const QColor colors[] = {QColor(200, 90, 40), QColor(60, 150, 220), QColor(120, 200, 80)};
    s.Pen = QPen(Qt::black, 1);
    s.Pen.setCapStyle(Qt::FlatCap);
    s.Pen.setJoinStyle(Qt::RoundJoin);
    QLinearGradient bar;
    bar.setStops({{0.0, colors[1].lighter(125)}, {1.0, colors[1]}});
    for (int k = 0; k < 100000; ++k) {
        // From left to right, as a series' points come.
        const QPointF at(k * (KindWidth / 100000.0), unit(random) * KindHeight);
        const QColor& color = colors[k % 3];
        if (sort == 0) {
            const QPointF across(0.5 + unit(random) * 4, 0), deep(3 + unit(random), -2 - unit(random));
            s.Corners.push_back({at, at + across, at + across + deep, at + deep});
            s.Brushes.emplace_back(color);
        } else if (sort == 1) {
            const double turn = unit(random) * 6.283;
            const QPointF along(std::cos(turn) * 7, std::sin(turn) * 7), side(-along.y() / 2.5, along.x() / 2.5);
            s.Corners.push_back({at + along, at + side, at - side, at});
            s.Brushes.emplace_back(color);
        } else if (sort == 2) {
            const QPointF size(0.2 + unit(random) * 3, 10);
            s.Corners.push_back({at, at + QPointF(size.x(), 0), at + size, at + QPointF(0, size.y())});
            bar.setStart(at);
            bar.setFinalStop(at + QPointF(0, size.y()));
            s.Brushes.emplace_back(bar);
        } else {
            const double radius = 2 + unit(random) * 4;
            s.Corners.push_back({at, QPointF(radius, 0), QPointF(), QPointF()});
            QRadialGradient ball(at - QPointF(radius / 3, radius / 3), radius * 1.2);
            ball.setStops({{0.0, Qt::white}, {1.0, color}});
            s.Brushes.emplace_back(ball);
        }
    }
    // The median of a few drawings through the painter.
    QImage image(KindWidth, KindHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    for (int r = 0; r < 3; ++r) {
        image.fill(Qt::white);
        const auto start = std::chrono::steady_clock::now();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(s.Pen);
        DrawLayerShapes(painter, s, sort, nullptr);
        painter.end();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    s.PainterMilliseconds = times[times.size() / 2];
    return s;
}

void BM_FaceLayer_Shapes(benchmark::State& state)
{
    const int sort = static_cast<int>(state.range(0));
    const TLayerShapes& shapes = LayerShapes(sort);
    QImage image(KindWidth, KindHeight, QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        const auto start = std::chrono::steady_clock::now();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        {
            TFaceLayer layer(QRectF(image.rect()));
            DrawLayerShapes(painter, shapes, sort, &layer);
            layer.Paint(painter);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms"] = total / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["painter_ms"] = shapes.PainterMilliseconds;
    state.counters["ratio"] = state.counters["ms"] / shapes.PainterMilliseconds;
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(shapes.Corners.size()));
}

BENCHMARK(BM_FaceLayer_Shapes)->ArgName("sort")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

// Many series: n line series of ten points each with the legend listing them, drawn into the same image.
// Items are series, so a time per series that stays flat from 100 to 10,000 shows that nothing in drawing
// grows with the square of the series count.
namespace {

std::unique_ptr<TChart> ManySeries(int count, bool view3D)
{
    auto chart = std::make_unique<TChart>();
    chart->View3D = view3D;
    chart->Width = ImageWidth;
    chart->Height = ImageHeight;
    std::mt19937_64 random(7);
    for (int s = 0; s < count; ++s) {
        auto* series = new TLineSeries(chart.get());
        series->Title = QStringLiteral("Series %1").arg(s);
        chart->AddSeries(series);
        FillBenchPoints(series, 10, random);
    }
    return chart;
}

void BM_ManySeries_Draw(benchmark::State& state)
{
    const auto chart = ManySeries(static_cast<int>(state.range(0)), state.range(1) != 0);
    QImage image(ImageWidth, ImageHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        chart->Draw(painter, image.rect());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManySeries_Draw)
    ->ArgNames({"series", "3D"})
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A title of n characters in one line: a 200 MB title beside the floor, a 1 kB title. Only what fits the
// chart's width is laid out, so the two take nearly the same time.
void BM_LongTitle_Draw(benchmark::State& state)
{
    TChart chart;
    chart.Width = ImageWidth;
    chart.Height = ImageHeight;
    TStringList lines;
    lines.Add(QString(state.range(0), u'W'));
    chart.Title->Text = lines;
    QImage image(ImageWidth, ImageHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        chart.Draw(painter, image.rect());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_LongTitle_Draw)->Arg(1000)->Arg(200 * 1000 * 1000)->Unit(benchmark::kMillisecond);

}  // namespace
