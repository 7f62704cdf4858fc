// The document file on the largest documents users make: 18 series of 32,767 points each, saved by the
// document window to its file (enciphered, through a temporary file) and opened again into a new window.
#include "bench/bench_points.h"
#include "charting/chart.h"
#include "documents/docfile.h"
#include "documents/saveload.h"
#include "documents/seriestypes.h"
#include "documents/uChild.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int SeriesCount = 18;
constexpr int SeriesPoints = 32767;
// The kinds with point blocks, in turn.
constexpr int Kinds[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11};

// A document of 18 series with random values of every magnitude, a label on every tenth point.
std::unique_ptr<TfmChild> BigDocument()
{
    auto doc = std::make_unique<TfmChild>();
    std::mt19937_64 random(7);
    for (int i = 0; i < SeriesCount; ++i) {
        TChartSeries* series = doc->AddNewSeries(Kinds[i % std::size(Kinds)], {});
        series->BeginUpdate();
        series->Clear();
        series->ReservePoints(SeriesPoints);
        FillBenchPoints(series, SeriesPoints, random);
        series->EndUpdate();
    }
    return doc;
}

void SaveDocument(benchmark::State& state)
{
    QTemporaryDir folder;
    const auto doc = BigDocument();
    doc->FileName = folder.filePath("big.zav");
    for (auto _ : state) {
        if (!doc->ChartToFile(false, true))
            state.SkipWithError("the document was not written");
    }
    state.counters["MB"] = static_cast<double>(QFile(doc->FileName).size()) / 1e6;
    state.SetItemsProcessed(state.iterations() * SeriesCount * SeriesPoints);
}
BENCHMARK(SaveDocument)->Unit(benchmark::kMillisecond);

void OpenDocument(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("big.zav");
    {
        const auto doc = BigDocument();
        doc->FileName = path;
        if (!doc->ChartToFile(false, true))
            state.SkipWithError("the document was not written");
    }
    for (auto _ : state) {
        TfmChild doc;
        doc.FileName = path;
        doc.FileToChart(false);
        if (doc.Chart1->SeriesCount() != SeriesCount || doc.Chart1->Series(SeriesCount - 1)->Count() != SeriesPoints)
            state.SkipWithError("the document did not read back");
    }
    state.SetItemsProcessed(state.iterations() * SeriesCount * SeriesPoints);
}
BENCHMARK(OpenDocument)->Unit(benchmark::kMillisecond);

// The container alone: the lines of the document enciphered, and deciphered back into lines.
void CipherOnly(benchmark::State& state)
{
    QTemporaryDir folder;
    const auto doc = BigDocument();
    doc->FileName = folder.filePath("big.zav");
    doc->ChartToFile(false, true);
    QFile file(doc->FileName);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const TStringList lines = DecipherLines(bytes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncipherLines(lines));
        benchmark::DoNotOptimize(DecipherLines(bytes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size() * 2);
}
BENCHMARK(CipherOnly)->Unit(benchmark::kMillisecond);

}  // namespace
