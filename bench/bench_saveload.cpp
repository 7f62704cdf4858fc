// The section serializer on the largest documents users make: 18 series of 32,767 points each, written
// to the list of lines a document file is made of and read back from it.
#include "bench/bench_points.h"
#include "charting/chart.h"
#include "documents/saveload.h"
#include "documents/seriestypes.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int SeriesCount = 18;
constexpr int SeriesPoints = 32767;
// The kinds with point blocks, in turn.
constexpr int Kinds[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11};

int KindOf(int i)
{
    return Kinds[i % std::size(Kinds)];
}

// A chart of 18 series with random values of every magnitude, a label on every tenth point.
std::unique_ptr<TChart> BigChart()
{
    auto chart = std::make_unique<TChart>();
    std::mt19937_64 random(7);
    for (int i = 0; i < SeriesCount; ++i) {
        TChartSeries* series = CreateSeriesOfCode(KindOf(i), chart.get());
        chart->AddSeries(series);
        series->BeginUpdate();
        series->ReservePoints(SeriesPoints);
        FillBenchPoints(series, SeriesPoints, random);
        series->EndUpdate();
    }
    return chart;
}

TStringList WriteAll(TSaveLoad& s, TChart* chart)
{
    TStringList list;
    for (int i = 0; i < chart->SeriesCount(); ++i)
        s.WriteSeries(&list, chart->Series(i), i, true);
    return list;
}

void WritePointBlocks(benchmark::State& state)
{
    const auto chart = BigChart();
    TSaveLoad s;
    for (auto _ : state) {
        TStringList list = WriteAll(s, chart.get());
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * SeriesCount * SeriesPoints);
}
BENCHMARK(WritePointBlocks)->Unit(benchmark::kMillisecond);

// The file reader's lines: every point on a line of its own.
void SplitIntoLines(benchmark::State& state)
{
    const auto chart = BigChart();
    TSaveLoad s;
    const QString text = WriteAll(s, chart.get()).Text();
    for (auto _ : state) {
        TStringList lines;
        lines.SetText(text);
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * SeriesCount * SeriesPoints);
}
BENCHMARK(SplitIntoLines)->Unit(benchmark::kMillisecond);

void ReadPointBlocks(benchmark::State& state)
{
    const auto source = BigChart();
    TSaveLoad s;
    TStringList lines;
    lines.SetText(WriteAll(s, source.get()).Text());
    TChart target;
    for (int i = 0; i < SeriesCount; ++i)
        target.AddSeries(CreateSeriesOfCode(KindOf(i), &target));
    for (auto _ : state) {
        for (int i = 0; i < SeriesCount; ++i)
            s.ReadSeries(&lines, target.Series(i), i, true);
    }
    if (target.Series(SeriesCount - 1)->Count() != SeriesPoints)
        state.SkipWithError("the points did not read back");
    state.SetItemsProcessed(state.iterations() * SeriesCount * SeriesPoints);
}
BENCHMARK(ReadPointBlocks)->Unit(benchmark::kMillisecond);

}  // namespace
