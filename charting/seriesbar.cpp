/*
 * Implements the bar, horizontal bar, pie and shape series. Constructors give each property its
 * default, and the integer ones a range through InRange. Each Assign copies the kind's own
 * properties first and then hands the source to TChartSeries::Assign. AxisBounds widens the base
 * extent for bars and replaces it for shapes. SamplePoint and FillSampleValues make demo data.
 */
#include "charting/seriesbar.h"

#include <algorithm>
#include <cmath>

// Bars start from an origin of 0, which counts by default (UseYOrigin is true); widths and offsets
// are limited by the InRange bounds given here.
TCustomBarSeries::TCustomBarSeries(QObject* owner)
    : TChartSeries(owner),
      BarWidthPercent(this, 70, InRange(1, 100, "Bar width percent")),
      OffsetPercent(this, 0, InRange(-100, 100, "Bar offset percent")),
      YOrigin(this, 0.0),
      UseYOrigin(this, true),
      BarBrush(this, clTeeColor, bsSolid),
      BarStyle(this, bsRectangle),
      MultiBar(this, mbSide),
      SideMargins(this, true),
      Dark3D(this, true),
      BarPen(this, clBlack, true)
{
}

void TCustomBarSeries::Assign(const TChartSeries* source)
{
    // A source of another kind fails the cast, and a series assigned to itself skips the copy;
    // either way the common series state is still copied below.
    if (auto* s = qobject_cast<const TCustomBarSeries*>(source); s && s != this) {
        BarWidthPercent = s->BarWidthPercent;
        OffsetPercent = s->OffsetPercent;
        YOrigin = s->YOrigin;
        UseYOrigin = s->UseYOrigin;
        // Brush and pen are owned objects, so their contents go through their own Assign.
        BarBrush->Assign(s->BarBrush);
        BarStyle = s->BarStyle;
        MultiBar = s->MultiBar;
        SideMargins = s->SideMargins;
        Dark3D = s->Dark3D;
        BarPen->Assign(s->BarPen);
    }
    TChartSeries::Assign(source);
}

bool TCustomBarSeries::AxisBounds(bool horizontal, bool positiveOnly, double& low, double& high) const
{
    // The origin is folded in only when the base found values, only for the value axis (vertical
    // for TBarSeries, horizontal for THorizBarSeries) and only with UseYOrigin on. Example: values
    // 3 to 8 with YOrigin 0 give low 0 and high 8.
    const bool found = TChartSeries::AxisBounds(horizontal, positiveOnly, low, high);
    // The bars grow from the origin, so the value axis shows it too.
    if (!found || horizontal != ValuesHorizontal() || !UseYOrigin)
        return found;
    const double origin = YOrigin;
    // On a positive-only axis an origin at or below zero is left out, so values 3 to 8 stay 3 to
    // 8.
    if (positiveOnly && origin <= 0)
        return found;
    low = std::min(low, origin);
    high = std::max(high, origin);
    return true;
}

TBarSeries::TBarSeries(QObject* owner) : TCustomBarSeries(owner) {}

THorizBarSeries::THorizBarSeries(QObject* owner) : TCustomBarSeries(owner) {}

void THorizBarSeries::SamplePoint(int index, double previous, double random01, double)
{
    // Random walk from previous, moved by (random01 - 0.5) * 20 and folded positive by abs; the
    // index becomes the y position. Example: previous 5 and random01 0.2 give |5 - 6| = 1.
    AddXY(std::abs(previous + (random01 - 0.5) * 20), index);
}

// ---------------------------------------------------------------------------------------------------

TPieOtherSlice::TPieOtherSlice(TChartObject* owner)
    : TChartObject(owner), Style(this, poNone), Value(this, 0.0), Text(this, QStringLiteral("Other"))
{
}

void TPieOtherSlice::Assign(const TPieOtherSlice* source)
{
    // Null or self is ignored; there is no base Assign to pass on to.
    if (!source || source == this)
        return;
    Style = source->Style;
    Value = source->Value;
    Text = source->Text;
}

// PieValues is the YValues list under another name, not a list of its own.
TPieSeries::TPieSeries(QObject* owner)
    : TChartSeries(owner),
      PieValues(YValues),
      CustomXRadius(this, 0, InRange(0, MaxPixelSize, "Pie X radius")),
      CustomYRadius(this, 0, InRange(0, MaxPixelSize, "Pie Y radius")),
      OtherSlice(this),
      RotationAngle(this, 0, InRange(0, 360, "Pie rotation angle")),
      ExplodeBiggest(this, 0, InRange(0, MaxPixelSize, "Pie explode")),
      Circled(this, false),
      Dark3D(this, true),
      PiePen(this, clBlack, true),
      CircleBackColor(this, clTeeColor),
      UsePatterns(this, false)
{
    PieValues->Order.SetSilently(loNone);
    // The data table shows the slice values only; the x list just numbers the slices.
    UnlistValueList(XValues);
    // Each slice gets its own colour by default.
    ColorEachPoint.SetSilently(true);
}

void TPieSeries::SetDrawnRadii(int x, int y)
{
    // A radius of 0 makes XRadius and YRadius fall back to the custom radius. Example:
    // SetDrawnRadii(-5, 40000) stores 0 and MaxPixelSize.
    FDrawnXRadius = std::clamp(x, 0, MaxPixelSize);
    FDrawnYRadius = std::clamp(y, 0, MaxPixelSize);
}

void TPieSeries::Assign(const TChartSeries* source)
{
    if (auto* s = qobject_cast<const TPieSeries*>(source); s && s != this) {
        CustomXRadius = s->CustomXRadius;
        CustomYRadius = s->CustomYRadius;
        OtherSlice->Assign(s->OtherSlice);
        RotationAngle = s->RotationAngle;
        ExplodeBiggest = s->ExplodeBiggest;
        Circled = s->Circled;
        Dark3D = s->Dark3D;
        PiePen->Assign(s->PiePen);
        CircleBackColor = s->CircleBackColor;
        UsePatterns = s->UsePatterns;
    }
    TChartSeries::Assign(source);
}

void TPieSeries::SamplePoint(int, double, double random01, double)
{
    // Each slice is floor(random01 * 10) + 1; random01 0.37 gives 4, and the other arguments go
    // unused.
    Add(1 + std::floor(random01 * 10));
}

// ---------------------------------------------------------------------------------------------------

TChartShape::TChartShape(QObject* owner)
    : TChartSeries(owner),
      X0(this, 0.0),
      Y0(this, 0.0),
      X1(this, 1.0),
      Y1(this, 1.0),
      Alignment(this, taCenter),
      Style(this, chasRectangle),
      Brush(this, clTeeColor, bsSolid),
      Pen(this, clBlack, true),
      Text(this, TStringList()),
      Font(this)
{
}

void TChartShape::Assign(const TChartSeries* source)
{
    if (auto* s = qobject_cast<const TChartShape*>(source); s && s != this) {
        X0 = s->X0;
        Y0 = s->Y0;
        X1 = s->X1;
        Y1 = s->Y1;
        Alignment = s->Alignment;
        Style = s->Style;
        Brush->Assign(s->Brush);
        Pen->Assign(s->Pen);
        Text = s->Text;
        Font->Assign(s->Font);
    }
    TChartSeries::Assign(source);
}

bool TChartShape::AxisBounds(bool horizontal, bool positiveOnly, double& low, double& high) const
{
    // Only the shape's corners count, in either order, so min and max sort them: X0 5 and X1 2
    // give 2 to 5.
    const double a = horizontal ? X0() : Y0();
    const double b = horizontal ? X1() : Y1();
    low = std::min(a, b);
    high = std::max(a, b);
    // A shape wholly at or below zero adds nothing to a positive-only axis, and one crossing zero
    // shows only its upper edge: -3 to 4 gives 4 to 4.
    if (positiveOnly) {
        if (high <= 0)
            return false;
        if (low <= 0)
            low = high;
    }
    return true;
}

void TChartShape::FillSampleValues(int)
{
    // Sample data is one fixed rectangle from (2, 1) to (5, 4), whatever the count.
    X0 = 2;
    Y0 = 1;
    X1 = 5;
    Y1 = 4;
}
