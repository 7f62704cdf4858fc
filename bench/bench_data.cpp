// The data table editor on the largest table it holds (32,767 rows): opening it for a series, scrolling
// through it, copying it, and loading it back into the series, untouched and with every cell typed.
#include "charting/chart.h"
#include "charting/seriestypes.h"
#include "data/uData.h"
#include "documents/uChild.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// A document window with one series of n points (x, y with 15 significant digits, a label).
template <class T>
std::unique_ptr<TfmChild> ChartWith(int points)
{
    auto child = std::make_unique<TfmChild>();
    auto* series = new T(child->Chart1);
    series->Title = "big";
    child->Chart1->AddSeries(series);
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> value(-1000, 1000);
    series->ReservePoints(points);
    series->BeginUpdate();
    for (int i = 0; i < points; ++i)
        series->AddXY(i + value(random) / 1e6, value(random), "p" + QString::number(i));
    series->EndUpdate();
    return child;
}

// Opening: the editor is built, shown and painted once for the first time.
void OpenTable(benchmark::State& state)
{
    auto child = ChartWith<TLineSeries>(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TfmData editor(child.get());
        editor.show();
        editor.repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(editor.CurrentGrid);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(OpenTable)->Arg(MaxTableRows)->Unit(benchmark::kMillisecond);

// Scrolling: one screen of the table painted at a far place of it, as a drag of the scroll bar does.
void ScrollTable(benchmark::State& state)
{
    auto child = ChartWith<TLineSeries>(MaxTableRows);
    TfmData editor(child.get());
    editor.show();
    QApplication::processEvents();
    QScrollBar* bar = editor.CurrentGrid->verticalScrollBar();
    std::mt19937 random(2);
    std::uniform_int_distribution<int> place(0, bar->maximum());
    for (auto _ : state) {
        bar->setValue(place(random));
        // Rendering the viewport runs the same paint as the screen does.
        benchmark::DoNotOptimize(editor.CurrentGrid->viewport()->grab());
    }
}
BENCHMARK(ScrollTable)->Unit(benchmark::kMillisecond);

// Copying the whole table to the clipboard as table text.
void CopyTable(benchmark::State& state)
{
    auto child = ChartWith<TLineSeries>(MaxTableRows);
    TfmData editor(child.get());
    editor.show();
    editor.EditDataSelectAllExecute();
    for (auto _ : state)
        editor.CopyCells();
    state.SetItemsProcessed(state.iterations() * MaxTableRows);
}
BENCHMARK(CopyTable)->Unit(benchmark::kMillisecond);

// Loading: every cell is checked, then the series' points are replaced. Untouched cells hand back their
// values; typed cells are read from their text.
void LoadTable(benchmark::State& state)
{
    const bool typed = state.range(0) != 0;
    auto child = ChartWith<TLineSeries>(MaxTableRows);
    TfmData editor(child.get());
    editor.show();
    if (typed) {
        TStringList lines;
        editor.CellsToLines(lines, 1, 3, 1, MaxTableRows);
        editor.CurrentGrid->Table()->ReplaceRows(1, MaxTableRows, lines.List());
    }
    for (auto _ : state) {
        editor.SetTableState(0, tsModified);
        editor.DataLoadExecute();
    }
    if (child->Chart1->Series(0)->Count() != MaxTableRows)
        state.SkipWithError("the table did not load");
    state.SetItemsProcessed(state.iterations() * MaxTableRows);
}
BENCHMARK(LoadTable)->ArgName("typed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Deleting a row rebuilds the table once.
void DeleteRow(benchmark::State& state)
{
    auto child = ChartWith<TLineSeries>(MaxTableRows);
    TfmData editor(child.get());
    editor.show();
    for (auto _ : state) {
        editor.SelectCells(1, 1, 1, 1);
        editor.DeleteRow();
        state.PauseTiming();
        editor.InsertRow(1, true);
        state.ResumeTiming();
    }
}
BENCHMARK(DeleteRow)->Unit(benchmark::kMillisecond);

}  // namespace
