// The points of the largest documents the benchmarks use: random values of every magnitude (every seventh
// a millionth as large), a label on every tenth point, each kind with its own values.
#pragma once

#include "charting/seriestypes.h"

#include <QString>
#include <cmath>
#include <random>

inline void FillBenchPoints(TChartSeries* series, int count, std::mt19937_64& random)
{
    std::uniform_real_distribution<double> value(-1000, 1000);
    for (int p = 0; p < count; ++p) {
        const double v = value(random) * (p % 7 == 0 ? 1e-6 : 1.0);
        const QString label = p % 10 == 0 ? QStringLiteral("P%1").arg(p) : QString();
        if (auto* pie = qobject_cast<TPieSeries*>(series))
            pie->Add(std::abs(v), label);
        else if (auto* gantt = qobject_cast<TGanttSeries*>(series))
            gantt->AddGantt(p, p + std::abs(v), v, label);
        else if (auto* arrow = qobject_cast<TArrowSeries*>(series))
            arrow->AddArrow(p, v, p + 1, -v, label);
        else if (auto* bubble = qobject_cast<TBubbleSeries*>(series))
            bubble->AddBubble(p, v, std::abs(v) / 10, label);
        else
            series->AddXY(p * 0.25, v, label);
    }
}
