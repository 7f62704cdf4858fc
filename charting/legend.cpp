/*
 * Sets up a chart legend's properties with their defaults and range checks, and copies them from
 * another legend.
 */
#include "charting/legend.h"

// Defaults are visible, at the right, 10% from the top, colour boxes 25% wide, and a white fill
// with a 3-pixel black shadow. Margins, top position, colour width and shadow size each carry a
// range check.
TChartLegend::TChartLegend(TChartObject* owner)
    : TChartObject(owner),
      Visible(this, true),
      Alignment(this, laRight),
      HorizMargin(this, 0, InRange(0, MaxPixelSize, "Legend horizontal margin")),
      VertMargin(this, 0, InRange(0, MaxPixelSize, "Legend vertical margin")),
      TopPos(this, 10, InRange(0, 100, "Legend top position")),
      LegendStyle(this, lsAuto),
      TextStyle(this, ltsLeftValue),
      Font(this),
      Inverted(this, false),
      Color(this, clWhite),
      ColorWidth(this, 25, InRange(0, 100, "Legend colour width")),
      ShadowColor(this, clBlack),
      ShadowSize(this, 3, InRange(0, MaxPixelSize, "Legend shadow size")),
      DividingLines(this, clBlack, false),
      Frame(this, clBlack, true)
{
}

void TChartLegend::Assign(const TChartLegend* source)
{
    // A null or self source changes nothing. Font, dividing lines and frame copy through their own
    // Assign, and RectLegend is left as it is.
    if (!source || source == this)
        return;
    Visible = source->Visible;
    Alignment = source->Alignment;
    HorizMargin = source->HorizMargin;
    VertMargin = source->VertMargin;
    TopPos = source->TopPos;
    LegendStyle = source->LegendStyle;
    TextStyle = source->TextStyle;
    Font->Assign(source->Font);
    Inverted = source->Inverted;
    Color = source->Color;
    ColorWidth = source->ColorWidth;
    ShadowColor = source->ShadowColor;
    ShadowSize = source->ShadowSize;
    DividingLines->Assign(source->DividingLines);
    Frame->Assign(source->Frame);
}
