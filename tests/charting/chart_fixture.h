// Helpers shared by the charting tests: one series of every kind, and a function series over sources.
#pragma once

#include "charting/chart.h"
#include "charting/seriestypes.h"

#include <memory>
#include <vector>

// A series of the given type code (1-11 as in documents; 12-18 a line series with a function), owned
// by owner, in no chart.
inline TChartSeries* MakeSeriesOfCode(int code, QObject* owner)
{
    switch (code) {
    case 1: return new TLineSeries(owner);
    case 2: return new TBarSeries(owner);
    case 3: return new THorizBarSeries(owner);
    case 4: return new TAreaSeries(owner);
    case 5: return new TPointSeries(owner);
    case 6: return new TPieSeries(owner);
    case 7: return new TFastLineSeries(owner);
    case 8: return new TChartShape(owner);
    case 9: return new TGanttSeries(owner);
    case 10: return new TArrowSeries(owner);
    case 11: return new TBubbleSeries(owner);
    default: break;
    }
    auto* series = new TLineSeries(owner);
    TTeeFunction* function = nullptr;
    switch (code) {
    case 12: function = new TAddTeeFunction(owner); break;
    case 13: function = new TSubtractTeeFunction(owner); break;
    case 14: function = new TMultiplyTeeFunction(owner); break;
    case 15: function = new TDivideTeeFunction(owner); break;
    case 16: function = new THighTeeFunction(owner); break;
    case 17: function = new TLowTeeFunction(owner); break;
    default: function = new TAverageTeeFunction(owner); break;
    }
    series->SetFunction(function);
    return series;
}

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
