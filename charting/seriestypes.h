// All series kinds and functions in one include for the callers that create series by type code.
#pragma once

#include "charting/functions.h"
#include "charting/seriesbar.h"
#include "charting/seriesline.h"

// A new series of a document type code, owned by owner: 1 to 11 the kinds (line, bar, horizontal bar,
// area, point, pie, fast line, shape, Gantt, arrow, bubble), 12 to 18 a line series with a new function
// (add, subtract, multiply, divide, high, low, average) owned by the series; null for any other code.
// The series joins no chart.
inline TChartSeries* CreateSeriesOfCode(int code, QObject* owner)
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
    if (code < 12 || code > 18)
        return nullptr;
    // The function lives as long as its series.
    auto* series = new TLineSeries(owner);
    TTeeFunction* function = nullptr;
    switch (code) {
    case 12: function = new TAddTeeFunction(series); break;
    case 13: function = new TSubtractTeeFunction(series); break;
    case 14: function = new TMultiplyTeeFunction(series); break;
    case 15: function = new TDivideTeeFunction(series); break;
    case 16: function = new THighTeeFunction(series); break;
    case 17: function = new TLowTeeFunction(series); break;
    default: function = new TAverageTeeFunction(series); break;
    }
    series->SetFunction(function);
    return series;
}
