// The chart's legend: its side, margins, kind of entries, text, colours, shadow, dividing lines and
// frame. Uses property.h and teepen.h.
#pragma once

#include "charting/property.h"
#include "charting/teeenums.h"
#include "charting/teepen.h"

#include <QRect>

class TChartLegend : public TChartObject {
public:
    explicit TChartLegend(TChartObject* owner);

    TProperty<bool> Visible;
    TProperty<TLegendAlignment> Alignment;
    // Pixels between the legend and the plot (HorizMargin for a left or right legend, VertMargin for
    // a top or bottom one), 0 to 32767.
    TProperty<int> HorizMargin;
    TProperty<int> VertMargin;
    // Position of a left or right legend from the top, in percent of the chart's height, 0 to 100.
    TProperty<int> TopPos;
    TProperty<TLegendStyle> LegendStyle;
    TProperty<TLegendTextStyle> TextStyle;
    TOwned<TTeeFont> Font;
    // The entries in reverse order.
    TProperty<bool> Inverted;
    TProperty<TColor> Color;
    // Width of the colour boxes in percent of the widest entry's text, 0 to 100 (0: no boxes).
    TProperty<int> ColorWidth;
    TProperty<TColor> ShadowColor;
    // Pixels, 0 to 32767.
    TProperty<int> ShadowSize;
    TOwned<TChartPen> DividingLines;
    TOwned<TChartPen> Frame;

    // Where the legend was last drawn, in chart client pixels (written by the chart's layout).
    QRect RectLegend;

    bool Vertical() const { return Alignment == laLeft || Alignment == laRight; }
    void Assign(const TChartLegend* source);
};
