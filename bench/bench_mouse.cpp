// What a user waits for while dragging over a dense chart: one mouse move of a zoom rectangle over a
// document window, the move's repaint included, beside a full repaint of the same chart. The charts are
// a line series of 100,000 points and a fast line of 1,000,000 points. The feedback repaints only the
// strips its outline crosses, so a move may cost no more than one full repaint of the chart.
#include "charting/chart.h"
#include "documents/chartmouse.h"
#include "documents/uChild.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <memory>

namespace {

// Series type codes of the document: 1 line, 7 fast line.
constexpr int LineCode = 1;
constexpr int FastLineCode = 7;

// The windows go before the application does.
std::map<int, std::unique_ptr<TfmChild>>& Windows()
{
    static std::map<int, std::unique_ptr<TfmChild>> windows;
    return windows;
}

TfmChild& DenseWindow(int code, int points)
{
    std::unique_ptr<TfmChild>& window = Windows()[code];
    if (!window) {
        window = std::make_unique<TfmChild>();
        TChart* chart = window->Chart1;
        chart->View3D = false;
        chart->Width = 1200;
        chart->Height = 800;
        window->resize(1200, 800);
        TChartSeries* series = window->AddNewSeries(code, "Signal");
        series->Clear();
        series->ReservePoints(points);
        series->BeginUpdate();
        for (int i = 0; i < points; ++i)
            series->AddXY(i, 100 * std::sin(i * 6.0 / points) + 20 * std::sin(i * 0.01));
        series->EndUpdate();
        window->show();
        QApplication::processEvents();
    }
    return *window;
}

void Flush()
{
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
}

void RubberBandMove(benchmark::State& state, int code, int points)
{
    TfmChild& window = DenseWindow(code, points);
    window.Chart1->Layout();
    const QPoint start = window.Chart1->ChartRect().topLeft() + QPoint(20, 20);
    window.MouseMode = mmIdle;
    window.Chart1MouseDown(Qt::LeftButton, Qt::NoModifier, start.x(), start.y());
    int step = 0;
    for (auto _ : state) {
        step = (step + 7) % 400;
        window.Chart1MouseMove(Qt::NoModifier, start.x() + 100 + step, start.y() + 100 + step / 2);
        Flush();
    }
    // Released where it started: no zoom.
    window.Chart1MouseUp(Qt::LeftButton, Qt::NoModifier, start.x(), start.y());
    Flush();
}

void FullRepaint(benchmark::State& state, int code, int points)
{
    TfmChild& window = DenseWindow(code, points);
    for (auto _ : state) {
        window.Chart1->update();
        Flush();
    }
}

// A document window with n line series as the user adds them (each with its sample points): one full
// repaint. Items are series: a flat time per series shows no step grows with the square of their number.
void ManySeriesRepaint(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TfmChild window;
    window.resize(1200, 800);
    for (int s = 0; s < count; ++s)
        window.AddNewSeries(LineCode, QString());
    window.show();
    Flush();
    for (auto _ : state) {
        window.Chart1->update();
        Flush();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ManySeriesRepaint)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(RubberBandMove, Line100k, LineCode, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRepaint, Line100k, LineCode, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RubberBandMove, FastLine1M, FastLineCode, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullRepaint, FastLine1M, FastLineCode, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Windows().clear();
    return 0;
}
