// Number text of the platform layer: called for every point of a 32,767-point series when a document is
// saved or loaded and when a data table is filled or checked.
#include "platform/sysutils.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int SeriesPoints = 32767;

// Seeded with 1, so every benchmark and every run converts the same values. Each value is uniform
// in [-1000, 1000), and every seventh one (index 0, 7, 14, …) is scaled by 1e-6, so 500 becomes
// 0.0005 and small magnitudes are mixed in.
std::vector<double> SampleValues()
{
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> mantissa(-1000, 1000);
    std::vector<double> values(SeriesPoints);
    for (int i = 0; i < SeriesPoints; ++i)
        values[i] = mantissa(random) * (i % 7 == 0 ? 1e-6 : 1.0);
    return values;
}

void FloatToStrSeries(benchmark::State& state)
{
    const std::vector<double> values = SampleValues();
    for (auto _ : state)
        for (double v : values)
            benchmark::DoNotOptimize(FloatToStr(v));
    // Items count the values converted, so the reported rate is per number rather than per pass
    // over the series.
    state.SetItemsProcessed(state.iterations() * SeriesPoints);
}
BENCHMARK(FloatToStrSeries)->Unit(benchmark::kMillisecond);

void StrToFloatSeries(benchmark::State& state)
{
    // The texts are made by FloatToStr outside the timed loop, so the parser reads the same format
    // the platform writes.
    QStringList texts;
    for (double v : SampleValues())
        texts << FloatToStr(v);
    for (auto _ : state)
        for (const QString& t : texts)
            benchmark::DoNotOptimize(StrToFloat(t));
    state.SetItemsProcessed(state.iterations() * SeriesPoints);
}
BENCHMARK(StrToFloatSeries)->Unit(benchmark::kMillisecond);

void FormatFloatSeries(benchmark::State& state)
{
    const std::vector<double> values = SampleValues();
    const QString format = QStringLiteral("#,##0.###");
    for (auto _ : state)
        for (double v : values)
            benchmark::DoNotOptimize(FormatFloat(format, v));
    state.SetItemsProcessed(state.iterations() * SeriesPoints);
}
BENCHMARK(FormatFloatSeries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Fixed to the C locale before any benchmark runs, so the results do not depend on the
    // machine's locale settings.
    SetFormatSettings(FormatSettingsFromLocale(QLocale::c()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
