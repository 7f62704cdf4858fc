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
#include <string>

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

// A chain of n add functions over one line series of ten points, each function computed from the one
// before: opened from its file. Items are functions, so a flat time per function shows that opening
// computes each once rather than again for every function connected after it.
void OpenFunctionChain(benchmark::State& state)
{
    constexpr int AddCode = FirstFunctionTypeCode;
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath("chain.zav");
    {
        TfmChild doc;
        std::mt19937_64 random(3);
        TChartSeries* previous = doc.AddNewSeries(1, {});
        previous->Clear();
        FillBenchPoints(previous, 10, random);
        for (int i = 0; i < count; ++i) {
            TChartSeries* function = doc.AddNewSeries(AddCode, {});
            function->DataSources->Assign({previous});
            previous = function;
        }
        doc.FileName = path;
        if (!doc.ChartToFile(false, true))
            state.SkipWithError("the document was not written");
    }
    for (auto _ : state) {
        TfmChild doc;
        doc.FileName = path;
        doc.FileToChart(false);
        if (doc.Chart1->SeriesCount() != count + 1 || doc.Chart1->Series(count)->Count() == 0)
            state.SkipWithError(("the document did not read back: " + std::to_string(doc.Chart1->SeriesCount())).c_str());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(OpenFunctionChain)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);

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
