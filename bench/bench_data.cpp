// The data table editor on the largest table it holds (32,767 rows): opening it for a series, scrolling
// through it, copying it, and loading it back into the series, untouched and with every cell typed.
#include "charting/chart.h"
#include "charting/seriestypes.h"
#include "data/uData.h"
#include "documents/uChild.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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

namespace {

// An editor whose Import dialog answers at once with every line of the file's first three fields.
class TAnsweredEditor : public TfmData {
public:
    using TfmData::TfmData;
    TImportParams Params;

protected:
    bool ExecuteImportDialog(const QStringList&, int, int, int, TImportParams& params) override
    {
        params = Params;
        return true;
    }
};

QString WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir::temp().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Importing the last 32,767 lines of a tab-separated file of n lines (826,145 is a 50 MB file): the file
// is streamed, so the time grows with the file's length and nothing else. The floor is a file of
// 32,767 lines, which is all the table takes.
void ImportFile(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    QByteArray bytes;
    for (int i = 1; i <= lines; ++i)
        bytes += QByteArray::number(i) + "\t" + QByteArray::number(i) + ".25\tpoint " + QByteArray::number(i) +
                 " of a long file of tab separated values\r\n";
    const QString path = WriteFile("ravuvi_bench_import.txt", bytes);
    auto child = ChartWith<TLineSeries>(10);
    TAnsweredEditor editor(child.get());
    editor.show();
    editor.Params = {{1, 2, 3}, lines - MaxTableRows, lines - 1};
    for (auto _ : state)
        if (!editor.ImportFile(path))
            state.SkipWithError("the file was not imported");
    QFile::remove(path);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(ImportFile)->Arg(MaxTableRows)->Arg(826145)->Unit(benchmark::kMillisecond);

// Painting a table on show with one cell of n characters: the floor is a cell of 10. A cell shows only
// its first characters, so the long cell paints in about the same time.
void PaintLongCell(benchmark::State& state)
{
    auto child = ChartWith<TLineSeries>(100);
    TfmData editor(child.get());
    editor.show();
    QApplication::processEvents();
    TDataTableModel* table = editor.CurrentGrid->Table();
    const QString text(state.range(0), u'7');
    table->SetCells(2, 1, text);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor.CurrentGrid->viewport()->grab());
}
BENCHMARK(PaintLongCell)->Arg(10)->Arg(15 * 1000 * 1000)->Unit(benchmark::kMillisecond);

}  // namespace
