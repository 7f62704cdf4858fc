// Helpers shared by the charting tests: one series of every kind, and a function series over sources.
#pragma once

#include "charting/chart.h"
#include "charting/seriestypes.h"

#include <memory>
#include <vector>


// A line series in chart with the given y values at x = 1, 2, 3...
inline TLineSeries* AddLine(TChart* chart, const std::vector<double>& ys)
{
    auto* series = new TLineSeries(chart);
    chart->AddSeries(series);
    for (std::size_t i = 0; i < ys.size(); ++i)
        series->AddXY(double(i + 1), ys[i]);
    return series;
}

inline std::vector<double> YsOf(const TChartSeries* series)
{
    return series->YValues->Values();
}
