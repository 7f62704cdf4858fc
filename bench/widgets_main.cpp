// The main of the benchmarks that need widgets: a QApplication on the offscreen platform, and any message
// box counts as a fault of the run (it would wait for a user).
#include "platform/dialogs.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetMessageHandler([](const TMessageCall& call) {
        qFatal("unexpected message: %s", qPrintable(call.Text));
        return int(mrOk);
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
