// Drawing dense lines: a chart with one fast line of 1,000,000 points, and one line series of
// 100,000 points without pointers, drawn into a 1920x1080 image, beside the floor: a bare QPainter
// drawPolyline of the same points (already in pixels) into the same image with the same pen and
// antialiasing. The ratio chart / floor is what the users feel.
#include "charting/chart.h"
#include "charting/layout.h"
#include "charting/painter.h"
#include "charting/seriesline.h"
#include "bench/bench_points.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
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
