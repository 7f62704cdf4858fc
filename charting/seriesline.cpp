/*
 * Implements the line-like series. TCustomSeries holds the marker, line pen and stairs that line,
 * area and point series share; each Assign copies its own kind's properties and passes the source
 * down to its base. Gantt, arrow and bubble series add value lists after the x and y lists, and
 * their Add methods pass one tuple per point to AppendPoint in that list order. Their AxisBounds
 * span the start and end lists, or widen y by the radius. SamplePoint makes demo points from two
 * random numbers.
 */
#include "charting/seriesline.h"

#include <algorithm>
#include <cmath>

namespace {

// The extent over two lists of the same series (start and end of tasks or arrows).
bool BoundsOfTwo(const TChartValueList* a, const TChartValueList* b, bool positiveOnly, double& low, double& high)
{
    double l1 = 0, h1 = 0, l2 = 0, h2 = 0;
    // Each list is asked for its range from index 0 with no upper limit. Example: starts 1 to 4
    // and ends 3 to 9 give 1 to 9.
    const bool has1 = a->RangeOf(0, std::numeric_limits<int>::max(), positiveOnly, l1, h1);
    const bool has2 = b->RangeOf(0, std::numeric_limits<int>::max(), positiveOnly, l2, h2);
    if (!has1 && !has2)
        return false;
    // Only a list that found a range counts, so its zero defaults never pull low or high toward 0.
    low = has1 ? (has2 ? std::min(l1, l2) : l1) : l2;
    high = has1 ? (has2 ? std::max(h1, h2) : h1) : h2;
    return true;
}

}  // namespace

// pointerVisible sets whether markers show at first: line and area series pass false, point series
// true.
TCustomSeries::TCustomSeries(QObject* owner, bool pointerVisible)
    : TChartSeries(owner),
      Pointer(this, pointerVisible),
      LinePen(this, clBlack, true),
      Stairs(this, false),
      InvertedStairs(this, false)
{
}

void TCustomSeries::Assign(const TChartSeries* source)
{
    if (auto* s = qobject_cast<const TCustomSeries*>(source); s && s != this) {
        Pointer->Assign(s->Pointer);
        LinePen->Assign(s->LinePen);
        Stairs = s->Stairs;
        InvertedStairs = s->InvertedStairs;
    }
    TChartSeries::Assign(source);
}

TLineSeries::TLineSeries(QObject* owner)
    : TCustomSeries(owner, false), LineBrush(this, bsSolid), Dark3D(this, true)
{
}

void TLineSeries::Assign(const TChartSeries* source)
{
    if (auto* s = qobject_cast<const TLineSeries*>(source); s && s != this) {
        LineBrush = s->LineBrush;
        Dark3D = s->Dark3D;
    }
    // TCustomSeries then copies pointer, pen and stairs before the base series state.
    TCustomSeries::Assign(source);
}

TAreaSeries::TAreaSeries(QObject* owner)
    : TCustomSeries(owner, false), AreaBrush(this, bsSolid), MultiArea(this, maNone), AreaLinesPen(this, clBlack, true)
{
}

void TAreaSeries::Assign(const TChartSeries* source)
{
    if (auto* s = qobject_cast<const TAreaSeries*>(source); s && s != this) {
        AreaBrush = s->AreaBrush;
        MultiArea = s->MultiArea;
        AreaLinesPen->Assign(s->AreaLinesPen);
    }
    TCustomSeries::Assign(source);
}

TPointSeries::TPointSeries(QObject* owner) : TCustomSeries(owner, true) {}

TFastLineSeries::TFastLineSeries(QObject* owner) : TChartSeries(owner), LinePen(this, clBlack, true) {}

void TFastLineSeries::Assign(const TChartSeries* source)
{
    // SeriesColor first: it sets the line's colour, which the source may have set on its own.
    TChartSeries::Assign(source);
    // Only another fast line supplies a pen; from any other source the pen stays as the base copy
    // left it.
    if (auto* s = qobject_cast<const TFastLineSeries*>(source); s && s != this)
        LinePen->Assign(s->LinePen);
}

// ---------------------------------------------------------------------------------------------------

TGanttSeries::TGanttSeries(QObject* owner)
    : TPointSeries(owner),
      StartValues(XValues),
      EndValues(this, QStringLiteral("End")),
      NextTask(this, QStringLiteral("NextTask"), -1.0),
      ConnectingPen(this, clBlack, true)
{
    // The data table's columns: "Start X", "Y", "End X", "Connect to".
    AddValueList(EndValues);
    // NextTask defaults to -1, the value that marks a task with no link.
    AddValueList(NextTask);
    Pointer->VertSize = 5;
}

int TGanttSeries::AddGantt(double start, double end, double y, const QString& label, TColor color)
{
    // The tuple follows the list order X, Y, End, NextTask, so start and y come before end even
    // though the parameters put end before y; NextTask is always -1 here.
    return AppendPoint({start, y, end, -1.0}, label, color);
}

void TGanttSeries::Assign(const TChartSeries* source)
{
    if (auto* s = qobject_cast<const TGanttSeries*>(source); s && s != this)
        ConnectingPen->Assign(s->ConnectingPen);
    TPointSeries::Assign(source);
}

bool TGanttSeries::AxisBounds(bool horizontal, bool positiveOnly, double& low, double& high) const
{
    // Horizontally a task reaches from its start to its end, so both lists count; vertically the
    // base extent of the y values is used.
    if (horizontal)
        return BoundsOfTwo(StartValues, EndValues, positiveOnly, low, high);
    return TPointSeries::AxisBounds(horizontal, positiveOnly, low, high);
}

void TGanttSeries::SamplePoint(int index, double, double random01, double random02)
{
    // Example: index 12, random01 0.5 and random02 0.1 give a task from 14 to 15 at y 2.
    const double start = index + std::floor(random01 * 5);
    AddGantt(start, start + 1 + std::floor(random02 * 5), index % 10);
}

TArrowSeries::TArrowSeries(QObject* owner)
    : TPointSeries(owner),
      StartXValues(XValues),
      StartYValues(YValues),
      EndXValues(this, QStringLiteral("EndX")),
      EndYValues(this, QStringLiteral("EndY"))
{
    // The end lists follow the x and y lists, matching the tuple order in AddArrow.
    AddValueList(EndXValues);
    AddValueList(EndYValues);
}

int TArrowSeries::AddArrow(double x0, double y0, double x1, double y1, const QString& label, TColor color)
{
    return AppendPoint({x0, y0, x1, y1}, label, color);
}

bool TArrowSeries::AxisBounds(bool horizontal, bool positiveOnly, double& low, double& high) const
{
    // Both axes span start and end, so an arrow pointing left or down still fits.
    return horizontal ? BoundsOfTwo(StartXValues, EndXValues, positiveOnly, low, high)
                      : BoundsOfTwo(StartYValues, EndYValues, positiveOnly, low, high);
}

void TArrowSeries::SamplePoint(int index, double, double random01, double random02)
{
    const double y = std::floor(random01 * 10);
    // Example: index 3, random01 0.42 and random02 0.5 give an arrow from (3, 4) to (5, 4).
    AddArrow(index, y, index + 1 + std::floor(random02 * 3), y + std::floor(random02 * 5) - 2);
}

TBubbleSeries::TBubbleSeries(QObject* owner) : TPointSeries(owner), RadiusValues(this, QStringLiteral("Radius"))
{
    AddValueList(RadiusValues);
    // Bubbles default to round markers.
    Pointer->Style.SetSilently(psCircle);
}

int TBubbleSeries::AddBubble(double x, double y, double radius, const QString& label, TColor color)
{
    return AppendPoint({x, y, radius}, label, color);
}

bool TBubbleSeries::AxisBounds(bool horizontal, bool positiveOnly, double& low, double& high) const
{
    if (horizontal)
        return TPointSeries::AxisBounds(horizontal, positiveOnly, low, high);
    // Each bubble spans its centre plus and minus the absolute radius, and a missing radius counts
    // as 0. Example: y 5 with r -2 gives 3 to 7.
    const std::vector<double>& ys = YValues->Values();
    const std::vector<double>& rs = RadiusValues->Values();
    bool found = false;
    for (std::size_t i = 0; i < ys.size(); ++i) {
        const double r = i < rs.size() ? std::abs(rs[i]) : 0;
        double bottom = ys[i] - r, top = ys[i] + r;
        // An edge that is not finite falls back to the centre alone, and a bubble whose centre is
        // not finite is skipped.
        if (!std::isfinite(bottom) || !std::isfinite(top)) {
            bottom = top = ys[i];
            if (!std::isfinite(ys[i]))
                continue;
        }
        // A logarithmic axis shows what is above zero: a disc reaching below it keeps its centre.
        if (positiveOnly) {
            // Example: y 2 with r 3 keeps 2 to 5; y -1 with r 3 shrinks to 2 to 2.
            if (top <= 0)
                continue;
            if (bottom <= 0)
                bottom = ys[i] > 0 ? ys[i] : top;
        }
        // The first bubble kept sets both ends; if none is kept, low and high are left as the
        // caller passed them.
        low = found ? std::min(low, bottom) : bottom;
        high = found ? std::max(high, top) : top;
        found = true;
    }
    return found;
}

void TBubbleSeries::SamplePoint(int index, double, double random01, double random02)
{
    // Bubble k sits at x = k with y floor(random01 * 10) and radius floor(random02 * 5).
    AddBubble(index, std::floor(random01 * 10), std::floor(random02 * 5));
}
