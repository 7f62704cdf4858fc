// Hit tests of the chart: which part lies under a position (a series and its point, the legend and
// its entry, the title, the foot, an axis, the plot area, the background). They work on the same
// TChartLayout and TSeriesGeometry the painter draws with, so what is clicked is what is drawn.
// Uses layout.h.
#pragma once

#include "charting/layout.h"

#include <QPoint>

class TChart;
class TChartAxis;
class TChartSeries;

enum class TChartPart { None, Series, Legend, Title, Foot, Axis, ChartRect, Background };

struct TChartHit {
    TChartPart Part = TChartPart::None;
    TChartSeries* Series = nullptr;  // Part == Series
    int ValueIndex = -1;             // the point of Series, or the legend entry's point
    TChartAxis* Axis = nullptr;      // Part == Axis
    int LegendIndex = -1;            // Part == Legend: the entry, -1 between entries
};

// The part at pos (logical chart pixels), the one drawn on top first: legend, series (front to back),
// title, foot, axes, plot area, background. Outside the chart: None.
TChartHit ChartHitTest(const TChart& chart, const TChartLayout& layout, QPoint pos);

// The point of series at pos, or -1 (the painter's geometry; a few pixels of tolerance for lines).
int SeriesClicked(const TChartLayout& layout, const TChartSeries* series, QPointF pos);

// The legend entry at pos, or -1.
int LegendClicked(const TChartLayout& layout, QPoint pos);

// The axis whose strip (line, ticks, labels, title) holds pos, or null.
TChartAxis* AxisClicked(const TChartLayout& layout, QPoint pos);
