/*
 * Turns a TChart's settings and series into a TChartLayout for a given size in logical pixels: the
 * rectangles of the titles, the legend, the axes and the plot, the 3D projection, each series'
 * page and depth slot, and the pie slices. Compute calls ComputeShedding with rising shed levels
 * until the plot box gets at least half the room inside the margins. Each level places the titles,
 * then the legend, measures the axes in passes against a provisional plot, then places the axes,
 * the depth slots and the pies. TSeriesGeometry maps a series' values through the axis scales of a
 * finished layout to points, bars, tasks, arrows and bubbles, stacks included, so the painter and
 * the hit test share one geometry.
 */
#include "charting/layout.h"

#include "charting/chart.h"
#include "charting/seriestypes.h"
#include "platform/sysutils.h"

#include <QFontMetricsF>
#include <QLineF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <span>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double Pi = 3.14159265358979323846;
// Gaps between the parts of the chart, in logical pixels.
constexpr int Gap = 4;
constexpr int LegendPad = 5;
// No layout ever measures or lists more entries than this: a legend of 32767 values shows the ones
// that fit, and the rest are never looked at.
constexpr int MaxLegendItems = 2000;
// The colour of the slice a pie groups its small values into.
constexpr TColor OtherSliceColor = RGB(0xB0, 0xB0, 0xB0);

// Whether a pie groups a value into its other slice: below a percent of the total of the absolute values,
// or below a value.
bool InOtherSlice(const TPieSeries* pie, double value, double total)
{
    // v / total * 100 is the value's percent of the total of absolute values: with a total of 200
    // and a limit of 5, a value of -8 is 4 % and is grouped. A zero total never groups by percent.
    const TPieOtherStyle style = pie->OtherSlice->Style;
    const double limit = pie->OtherSlice->Value;
    const double v = std::abs(value);
    return (style == poBelowPercent && total > 0 && v / total * 100 < limit) || (style == poBelowValue && v < limit);
}

double Clamp(double v, double lo, double hi)
{
    // NaN fails v == v and becomes lo, where std::clamp alone would hand NaN back.
    if (!(v == v))
        return lo;
    return std::clamp(v, lo, hi);
}

QSizeF TurnedSize(QSizeF size, int angleDeg)
{
    // Bounding box of the turned rectangle: at 90 degrees width and height swap, and at 45 degrees
    // a 100 by 20 text needs about 85 by 85.
    const double a = angleDeg * Pi / 180;
    const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    return {size.width() * c + size.height() * s, size.width() * s + size.height() * c};
}

QSizeF TextSize(const QFontMetricsF& fm, const QString& text)
{
    // Lines are split at newlines: the width is that of the widest line and the height the font
    // height times the line count, both rounded up.
    const QStringList lines = text.split(QLatin1Char('\n'));
    double w = 0;
    for (const QString& line : lines)
        w = std::max(w, fm.horizontalAdvance(line));
    return {std::ceil(w), std::ceil(fm.height() * lines.size())};
}

// Where a label's (turned) text stands for its anchor, the end of its tick, with out the direction away
// from the plot. A label across the axis' direction is centred on its tick; a turned one ends (or starts)
// at the tick, its near corner touching it, so that it reads towards its tick.
QRectF LabelRectAt(QPointF anchor, QSizeF text, int angleDeg, QPointF out)
{
    const double angle = angleDeg * Pi / 180;
    // Screen y grows downwards, so a positive angle turns the text up.
    const QPointF along(std::cos(angle), -std::sin(angle));
    // reach is how far the text's direction runs outwards (a dot product) and tilt how much it
    // runs across the outward direction; they choose between centring the label and anchoring one
    // of its ends.
    const double reach = along.x() * out.x() + along.y() * out.y();
    const double tilt = std::abs(along.x() * out.y() - along.y() * out.x());
    const QSizeF size = TurnedSize(text, angleDeg);
    QPointF centre;
    // Text across the outward direction, such as level text on the bottom axis, is centred on the
    // tick and pushed out by half its extent: the height on horizontal axes (out.x 0), the width
    // on vertical ones.
    if (std::abs(reach) < 0.01) {
        centre = anchor + out * ((out.x() == 0 ? size.height() : size.width()) / 2);
    } else {
        // On the right axis at 0 degrees reach is positive: endSign -1 moves the centre half the
        // text length outwards, so the text starts at the tick; on the left axis reach is negative
        // and the text ends there.
        const double endSign = reach > 0 ? -1 : 1;  // start at the tick when the text runs outwards
        centre = anchor - along * (endSign * text.width() / 2) + out * (tilt * text.height() / 2);
    }
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

QPointF Outward(int axisIndex)
{
    // Indexes follow the axes array of ComputeShedding: 0 left, 1 right, 2 top, 3 bottom; screen y
    // grows downwards, so the top points to (0, -1).
    return axisIndex == 0 ? QPointF(-1, 0) : axisIndex == 1 ? QPointF(1, 0) : axisIndex == 2 ? QPointF(0, -1) : QPointF(0, 1);
}

bool ValuesHorizontal(const TChartSeries* s)
{
    // Horizontal bars are the only series whose values run along x; the value and category lookups
    // below swap lists on this.
    return qobject_cast<const THorizBarSeries*>(s) != nullptr;
}

// Series that share one depth slot and one stack: bars of one class with the same multi-bar mode
// (side by side or stacked), areas stacked together.
int GroupKey(const TChartSeries* s)
{
    // The numbers only need to differ: vertical and horizontal bars, side-by-side and other
    // multi-bar modes, and areas each get their own key, while -1 means the series stands alone.
    // Both stacked bar modes share one key.
    if (auto* bar = qobject_cast<const TCustomBarSeries*>(s)) {
        if (bar->MultiBar == mbNone)
            return -1;
        return (ValuesHorizontal(s) ? 20 : 10) + (bar->MultiBar == mbSide ? 0 : 1);
    }
    if (auto* area = qobject_cast<const TAreaSeries*>(s))
        return area->MultiArea == maNone ? -1 : 30;
    return -1;
}

bool Stacked(const TChartSeries* s)
{
    // Bars stack only in the two stacked modes, so side-by-side bars share a slot without
    // stacking; areas stack in every mode but maNone.
    if (auto* bar = qobject_cast<const TCustomBarSeries*>(s))
        return bar->MultiBar == mbStacked || bar->MultiBar == mbStacked100;
    if (auto* area = qobject_cast<const TAreaSeries*>(s))
        return area->MultiArea != maNone;
    return false;
}

bool Stacked100(const TChartSeries* s)
{
    if (auto* bar = qobject_cast<const TCustomBarSeries*>(s))
        return bar->MultiBar == mbStacked100;
    if (auto* area = qobject_cast<const TAreaSeries*>(s))
        return area->MultiArea == maStacked100;
    return false;
}

bool SameStack(const TChartSeries* a, const TChartSeries* b)
{
    // Members of a stack must also be of the same class and drawn on the same pair of axes.
    return a->metaObject() == b->metaObject() && GroupKey(a) == GroupKey(b) && a->HorizAxis == b->HorizAxis &&
           a->VertAxis == b->VertAxis;
}

const TChartValueList* ValueList(const TChartSeries* s)
{
    // The value list is x for horizontal bars and y otherwise; CategoryList gives the other list.
    return ValuesHorizontal(s) ? s->XValues.get() : s->YValues.get();
}

const TChartValueList* CategoryList(const TChartSeries* s)
{
    return ValuesHorizontal(s) ? s->YValues.get() : s->XValues.get();
}

bool VisibleSeries(const TChartSeries* s)
{
    // Only the Active flag decides: a series without points still counts as visible.
    return s->Active;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Texts

QFont ChartFont(const TTeeFont& font, double zoom)
{
    QFont f = font.ToQFont();
    // Point sizes at 96 pixels per inch; the painter's scale takes them to the device.
    const double px = font.Size * 96.0 / 72.0 * Clamp(zoom, 0.05, 20);
    f.setPixelSize(static_cast<int>(Clamp(std::lround(px), 1, 2000)));
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

double ChartTextZoom(const TChart& chart)
{
    // Text follows the 3D zoom only in a 3D chart with ZoomText set: Zoom 150 gives 1.5, within
    // 0.01..10.
    if (!chart.View3D || !chart.View3DOptions->ZoomText)
        return 1;
    return Clamp(chart.View3DOptions->Zoom / 100.0, 0.01, 10);
}

QString SeriesValueText(const TChartSeries* series, double value, const TChartValueList* list)
{
    // Dates are formatted only for lists marked DateTime. The X values and the end lists of Gantt
    // and arrow series count as horizontal and use the horizontal axis' format; an empty format
    // gives the full date and time.
    if (list && list->DateTime) {
        // A date reads as a date: in the date format of the axis it is drawn against, or in full.
        auto* gantt = qobject_cast<const TGanttSeries*>(series);
        auto* arrow = qobject_cast<const TArrowSeries*>(series);
        const bool horizontal = list == series->XValues.get() || (gantt && list == gantt->EndValues.get()) ||
                                (arrow && list == arrow->EndXValues.get());
        const TChartAxis* axis = horizontal ? series->GetHorizAxis() : series->GetVertAxis();
        const QString format = axis ? QString(axis->DateTimeFormat) : QString();
        // A value outside the calendar raises EConvertError and falls through to the number
        // formatting below.
        try {
            return format.isEmpty() ? DateTimeToStr(value) : FormatDateTime(format, value);
        } catch (const EConvertError&) {
            // Outside the calendar: the number.
        }
    }
    const QString format = series->ValueFormat;
    if (format.isEmpty())
        return FloatToStr(value);
    return FormatFloat(format, value);
}

QString SeriesTitle(const TChartSeries* series)
{
    // An empty Title falls back to the object's name.
    const QString title = series->Title;
    return title.isEmpty() ? series->Name() : title;
}

TColor SeriesDrawColor(const TChartSeries* series, int index)
{
    // An index outside the points, such as -1 for a pie's other slice, takes the series colour.
    if (index >= 0 && index < series->Count())
        return series->ValueColor(index);
    return series->SeriesColor;
}

QString MarkText(const TChartSeries* series, int index)
{
    // Reads the mandatory value and the label of the point, so index must be one of the series'
    // points.
    return MarkText(series, index, (*series->MandatoryValueList())[index], series->Label(index));
}

QString MarkText(const TChartSeries* series, int index, double value, const QString& label)
{
    // Percents are of the plain sum Total() of the mandatory list, not of absolute values; a zero
    // total gives 0. Example: a value of 25 of a total of 200 formats the number 12.5.
    const TChartValueList* values = series->MandatoryValueList();
    const double total = values->Total();
    auto percent = [&](double of) {
        return FormatFloat(QStringLiteral("##0.## %"), of != 0 ? value / of * 100 : 0);
    };
    const QString valueText = SeriesValueText(series, value, values);
    switch (series->Marks->Style) {
    case smsValue: return valueText;
    case smsPercent: return percent(total);
    case smsLabel: return label.isEmpty() ? valueText : label;
    case smsLabelPercent: return label.isEmpty() ? percent(total) : label + QLatin1Char(' ') + percent(total);
    case smsLabelValue: return label.isEmpty() ? valueText : label + QLatin1Char(' ') + valueText;
    case smsLegend: return label.isEmpty() ? valueText : label;
    case smsPercentTotal: return percent(total) + QStringLiteral(" of ") + SeriesValueText(series, total);
    case smsLabelPercentTotal:
        return (label.isEmpty() ? QString() : label + QLatin1Char(' ')) + percent(total) + QStringLiteral(" of ") +
               SeriesValueText(series, total);
    // The X value needs a real point; index -1 falls back to the value text.
    case smsXValue:
        return index >= 0 ? SeriesValueText(series, (*series->NotMandatoryValueList())[index], series->NotMandatoryValueList())
                          : valueText;
    }
    return valueText;
}

// ---------------------------------------------------------------------------------------------------
// Projection

void TChartProjection::SetRotated(const QRectF& box, double depth, double rotationDeg, double elevationDeg,
                                  double perspectivePct, double zoomPct, const QRectF& room, QPointF offset)
{
    // A rotated view turns the box about its centre, halfway through its depth, then scales and
    // shifts what Raw gives so that the box fits the room.
    Is3D = true;
    Orthogonal = false;
    Depth = depth;
    FCx = box.center().x();
    FCy = box.center().y();
    FCz = depth / 2;
    const double a = rotationDeg * Pi / 180, e = elevationDeg * Pi / 180;
    FCosA = std::cos(a);
    FSinA = std::sin(a);
    FCosE = std::cos(e);
    FSinE = std::sin(e);
    const double size = std::max({box.width(), box.height(), depth, 1.0});
    // FEye is the viewer's distance for perspective, and 0 turns perspective off. Example: size
    // 400 and perspective 50 give 400 * 2 * 0.8 + 200 = 840; lower percents put the eye further
    // away.
    FEye = perspectivePct > 0 ? size * 100.0 / Clamp(perspectivePct, 1, 100) * 0.8 + size / 2 : 0;
    // Raw uses neither scale nor shift, so the corners are measured as the bare turn gives them.
    FScale = 1;
    FShift = QPointF();
    // Fit the turned box into the room, then apply the zoom about the room's centre.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (double x : {box.left(), box.right()})
        for (double y : {box.top(), box.bottom()})
            for (double z : {0.0, depth}) {
                const QPointF p = Raw(x, y, z, nullptr);
                minX = std::min(minX, p.x());
                maxX = std::max(maxX, p.x());
                minY = std::min(minY, p.y());
                maxY = std::max(maxY, p.y());
            }
    // The extent of all eight turned corners; at least 1 in each direction, so a flat box never
    // divides by zero.
    const double w = std::max(maxX - minX, 1.0), h = std::max(maxY - minY, 1.0);
    // fit is the largest scale that keeps the turned box inside the room in both directions; zoom
    // 200 then doubles it past the room.
    const double fit = std::min(std::max(room.width(), 1.0) / w, std::max(room.height(), 1.0) / h);
    FScale = fit * Clamp(zoomPct, 1, 1000) / 100;
    const QPointF rawCentre((minX + maxX) / 2, (minY + maxY) / 2);
    // The shift puts the centre of the projected corners on the room's centre plus the offset.
    FShift = room.center() + offset - rawCentre * FScale;
}

QPointF TChartProjection::Raw(double x, double y, double z, double* distance) const
{
    const double X = x - FCx, Y = y - FCy, Z = z - FCz;
    // Turn about the vertical axis, then tilt about the horizontal one: with the defaults (345, 345)
    // the back of the box goes right and up, as in the oblique view.
    const double x1 = X * FCosA - Z * FSinA;
    // z2 after the tilt is the point's depth seen from the viewer, and larger values lie further
    // away; it is what distance receives.
    const double z1 = X * FSinA + Z * FCosA;
    const double y2 = Y * FCosE + z1 * FSinE;
    const double z2 = -Y * FSinE + z1 * FCosE;
    double k = 1;
    // Perspective divides by FEye + z2. The floor at 5 % of FEye keeps points at or behind the eye
    // from dividing by zero or flipping: z2 = -FEye gives k = 20.
    if (FEye > 0)
        k = FEye / std::max(FEye + z2, FEye * 0.05);
    if (distance)
        *distance = z2;
    return {FCx + x1 * k, FCy + y2 * k};
}

QPointF TChartProjection::Map(double x, double y, double z) const
{
    // In 2D the point is returned unchanged.
    if (!Is3D)
        return {x, y};
    if (Orthogonal) {
        // The orthogonal view shears by the depth fraction: at z = Depth a point moves Dx right
        // and Dy up.
        const double t = Depth > 0 ? z / Depth : 0;
        return {x + t * Dx, y - t * Dy};
    }
    const QPointF p = Raw(x, y, z, nullptr);
    return p * FScale + FShift;
}

void TChartProjection::MapAll(std::vector<QPointF>& points, double z) const
{
    MapAll(points.data(), points.size(), z);
}

void TChartProjection::MapAll(QPointF* points, std::size_t count, double z) const
{
    // In 2D the points are left as they are.
    if (!Is3D)
        return;
    if (Orthogonal) {
        const double t = Depth > 0 ? z / Depth : 0;
        for (QPointF& p : std::span(points, count))
            p = {p.x() + t * Dx, p.y() - t * Dy};
        return;
    }
    // Raw's steps, those of the one depth taken once: the same sums in the same order.
    const double Z = z - FCz, zSinA = Z * FSinA, zCosA = Z * FCosA;
    for (QPointF& p : std::span(points, count)) {
        const double X = p.x() - FCx, Y = p.y() - FCy;
        const double x1 = X * FCosA - zSinA;
        const double z1 = X * FSinA + zCosA;
        const double y2 = Y * FCosE + z1 * FSinE;
        const double z2 = -Y * FSinE + z1 * FCosE;
        double k = 1;
        if (FEye > 0)
            k = FEye / std::max(FEye + z2, FEye * 0.05);
        p = QPointF(FCx + x1 * k, FCy + y2 * k) * FScale + FShift;
    }
}

void TChartProjection::MapBox(double left, double top, double right, double bottom, double z0, double z1, QPointF* corners) const
{
    // Corner k takes x from bit 0, y from bit 1 and depth from bit 2: corners 0-3 lie at z0
    // (top-left, top-right, bottom-left, bottom-right) and 4-7 at z1. The SSE2 path fills the same
    // slots.
    const double xs[2] = {left, right}, ys[2] = {top, bottom}, zs[2] = {z0, z1};
#if defined(__SSE2__)
    if (Is3D && !Orthogonal) {
        // MapAll's sums in its order, each term a corner shares with others (two values each of x, y
        // and depth) worked out once, and the top and bottom corners side by side in the two halves of
        // a register (each half's sums rounded as alone): dense Gantt series have their boxes' corners
        // worked out by the hundred thousand.
        double xCosA[2], xSinA[2];
        for (std::size_t k = 0; k < 2; ++k) {
            const double X = xs[k] - FCx;
            xCosA[k] = X * FCosA;
            xSinA[k] = X * FSinA;
        }
        const double Yt = top - FCy, Yb = bottom - FCy;
        // _mm_set_pd takes the high half first, so each register's low half holds the top value
        // and its high half the bottom one.
        const __m128d yCosE = _mm_set_pd(Yb * FCosE, Yt * FCosE), ySinE = _mm_set_pd(-Yb * FSinE, -Yt * FSinE);
        const __m128d eye = _mm_set1_pd(FEye), nearest = _mm_set1_pd(FEye * 0.05), scale = _mm_set1_pd(FScale);
        for (std::size_t d = 0; d < 2; ++d) {
            const double Z = zs[d] - FCz, zSinA = Z * FSinA, zCosA = Z * FCosA;
            for (std::size_t i = 0; i < 2; ++i) {
                const double x1 = xCosA[i] - zSinA;
                const double z1 = xSinA[i] + zCosA;
                const __m128d y2 = _mm_add_pd(yCosE, _mm_set1_pd(z1 * FSinE));
                const __m128d z2 = _mm_add_pd(ySinE, _mm_set1_pd(z1 * FCosE));
                // std::max(a, b) is b only where a < b: MAXPD(b, a) is b where b > a, else a.
                const __m128d k = FEye > 0 ? _mm_div_pd(eye, _mm_max_pd(nearest, _mm_add_pd(eye, z2))) : _mm_set1_pd(1);
                const __m128d sx = _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_set1_pd(FCx), _mm_mul_pd(_mm_set1_pd(x1), k)), scale), _mm_set1_pd(FShift.x()));
                const __m128d sy = _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_set1_pd(FCy), _mm_mul_pd(y2, k)), scale), _mm_set1_pd(FShift.y()));
                double x[2], y[2];
                _mm_storeu_pd(x, sx);
                _mm_storeu_pd(y, sy);
                corners[d * 4 + i] = QPointF(x[0], y[0]);
                corners[d * 4 + 2 + i] = QPointF(x[1], y[1]);
            }
        }
        return;
    }
#endif
    for (std::size_t k = 0; k < 8; ++k)
        corners[k] = Map(xs[k & 1], ys[k >> 1 & 1], zs[k >> 2]);
}

double TChartProjection::Distance(double x, double y, double z) const
{
    // In 2D and orthogonal views the plain z serves as the depth to order by.
    if (!Is3D || Orthogonal)
        return z;
    // Raw's steps to its distance alone (the same sums in the same order): faces of dense boxes are
    // ordered by the thousand.
    const double X = x - FCx, Y = y - FCy, Z = z - FCz;
    const double z1 = X * FSinA + Z * FCosA;
    return -Y * FSinE + z1 * FCosE;
}

// ---------------------------------------------------------------------------------------------------
// Lookups

const TAxisLayout* TChartLayout::AxisLayout(const TChartAxis* axis) const
{
    for (const TAxisLayout& a : Axes)
        if (a.Axis == axis)
            return &a;
    return nullptr;
}

const TSeriesLayout* TChartLayout::SeriesLayout(const TChartSeries* series) const
{
    // Positions come from SeriesIndex, filled as ComputeShedding appends entries; a series not in
    // the chart when the layout was made gives null.
    const auto i = SeriesIndex.find(series);
    return i == SeriesIndex.end() ? nullptr : &Series[i->second];
}

const TPieLayout* TChartLayout::PieLayout(const TChartSeries* series) const
{
    const auto i = PieIndex.find(series);
    return i == PieIndex.end() ? nullptr : &Pies[i->second];
}

bool TChartLayout::SeriesScales(const TChartSeries* series, TAxisScale& horizontal, TAxisScale& vertical) const
{
    // Fails for series without axes, such as pies, or whose axes have no layout entry; otherwise
    // the two scales are copied out.
    if (!series || !series->UsesAxes())
        return false;
    const TAxisLayout* h = AxisLayout(series->GetHorizAxis());
    const TAxisLayout* v = AxisLayout(series->GetVertAxis());
    if (!h || !v)
        return false;
    horizontal = h->Scale;
    vertical = v->Scale;
    return true;
}

QPolygonF TChartLayout::FrontPlane() const
{
    const QRectF r(ChartRect);
    // The plot rectangle at depth 0; right and bottom get +1 because a QRect's right() and
    // bottom() are its last pixels inside, not its edges.
    return QPolygonF({Projection.Map(r.left(), r.top(), 0), Projection.Map(r.right() + 1, r.top(), 0),
                      Projection.Map(r.right() + 1, r.bottom() + 1, 0), Projection.Map(r.left(), r.bottom() + 1, 0)});
}

QPolygonF TChartLayout::BackPlane() const
{
    const QRectF r(ChartRect);
    const double d = Projection.Depth;
    return QPolygonF({Projection.Map(r.left(), r.top(), d), Projection.Map(r.right() + 1, r.top(), d),
                      Projection.Map(r.right() + 1, r.bottom() + 1, d), Projection.Map(r.left(), r.bottom() + 1, d)});
}

QPolygonF TChartLayout::BoxHull() const
{
    std::vector<QPointF> pts;
    for (const QPointF& p : FrontPlane())
        pts.push_back(p);
    for (const QPointF& p : BackPlane())
        pts.push_back(p);
    // The hull of the eight corners outlines the whole box at any rotation.
    return ConvexHull(std::move(pts));
}

QPolygonF ConvexHull(std::vector<QPointF> pts)
{
    // Monotone chain.
    std::sort(pts.begin(), pts.end(), [](QPointF a, QPointF b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    auto cross = [](QPointF o, QPointF a, QPointF b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    // Fewer than three points come back sorted, as they are.
    if (pts.size() < 3)
        return QPolygonF(QList<QPointF>(pts.begin(), pts.end()));
    // The buffer holds both chains; the last point pushed repeats the first one, which the final
    // resize drops.
    std::vector<QPointF> hull(pts.size() * 2);
    std::size_t k = 0;
    for (const QPointF& p : pts) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // t = k + 1 keeps the lower chain from being popped while the upper one is built.
    for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    return QPolygonF(QList<QPointF>(hull.begin(), hull.end()));
}

// ---------------------------------------------------------------------------------------------------
// Layout

namespace {

struct TAxisBuild {
    TChartAxis* Axis = nullptr;
    bool Visible = false;
    bool Used = false;
    QSizeF LabelsExtent;  // widest and tallest label
    QSizeF TitleExtent;
};

bool AxisUsed(const TChart& chart, const TChartAxis* axis)
{
    // An axis counts as used when any active series is associated with it.
    for (const TChartSeries* s : chart.SeriesList())
        if (VisibleSeries(s) && s->AssociatedToAxis(axis))
            return true;
    return false;
}

// The bounds an automatic axis is drawn with: the model's bounds, widened where stacking reaches
// further, and opened up when they coincide.
void DrawnBounds(const TChart& chart, const TChartAxis* axis, double& lo, double& hi)
{
    lo = axis->Minimum;
    hi = axis->Maximum;
    // A manual axis uses its Minimum and Maximum as they are.
    if (!axis->Automatic)
        return;
    // Stacked series reach up to their sums, 100% stacks to 100.
    for (const TChartSeries* s : chart.SeriesList()) {
        if (!VisibleSeries(s) || !s->AssociatedToAxis(axis) || !Stacked(s))
            continue;
        // Only the value axis of a stacked series is widened: the vertical axis for columns and
        // areas, the horizontal one for horizontal bars.
        if (axis->Horizontal() != ValuesHorizontal(s))
            continue;
        if (Stacked100(s)) {
            lo = std::min(lo, 0.0);
            hi = std::max(hi, 100.0);
            continue;
        }
        const int n = s->Count();
        const std::vector<double>& own = ValueList(s)->Values();
        // pos and neg sum the positive and the negative values of every member of the stack, s
        // included, per index: values 3 and 4 at one index reach 7, values 3 and -2 reach 3 and
        // -2. Indexes past s's count are not looked at.
        std::vector<double> pos(static_cast<std::size_t>(n), 0.0), neg(static_cast<std::size_t>(n), 0.0);
        for (const TChartSeries* t : chart.SeriesList()) {
            if (!VisibleSeries(t) || !SameStack(s, t))
                continue;
            const std::vector<double>& v = ValueList(t)->Values();
            for (int i = 0; i < n && i < static_cast<int>(v.size()); ++i)
                (v[static_cast<std::size_t>(i)] >= 0 ? pos : neg)[static_cast<std::size_t>(i)] += v[static_cast<std::size_t>(i)];
        }
        (void)own;
        for (int i = 0; i < n; ++i) {
            hi = std::max(hi, pos[static_cast<std::size_t>(i)]);
            lo = std::min(lo, neg[static_cast<std::size_t>(i)]);
        }
    }
    // Equal bounds, or lo above hi, are opened up: a logarithmic axis by a factor of ten each way,
    // any other by 10 % of |lo| and at least 1, so 5..5 becomes 4..6 and 50..50 becomes 45..55.
    if (!(hi > lo)) {
        if (axis->Logarithmic && lo > 0) {
            lo /= 10;
            hi *= 10;
        } else {
            const double pad = std::max(std::abs(lo) * 0.1, 1.0);
            lo -= pad;
            hi += pad;
        }
    }
    // Infinite or NaN bounds fall back to -1..1.
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = -1;
        hi = 1;
    }
}

// Category margins of bar series with SideMargins: half a slot at both ends.
double BarSideMargin(const TChart& chart, const TChartAxis* axis)
{
    // The margin is half the mean spacing of the categories: points at 0, 10 and 20 give a step of
    // 10 and a margin of 5 at each end. The widest such margin among the axis' bar series wins,
    // and a single point uses a step of 1.
    double margin = 0;
    for (const TChartSeries* s : chart.SeriesList()) {
        auto* bar = qobject_cast<const TCustomBarSeries*>(s);
        if (!bar || !VisibleSeries(s) || !bar->SideMargins || !s->AssociatedToAxis(axis))
            continue;
        // Only the category axis gets the margin; the bars' value axis is skipped.
        if (axis->Horizontal() == ValuesHorizontal(s))
            continue;
        const TChartValueList* cat = CategoryList(s);
        const int n = s->Count();
        if (n <= 0)
            continue;
        const double step = n > 1 ? (cat->MaxValue() - cat->MinValue()) / (n - 1) : 1.0;
        margin = std::max(margin, (step > 0 && std::isfinite(step) ? step : 1.0) / 2);
    }
    return margin;
}

// Pixels kept free at the ends of an axis for what is drawn beyond a point's place: the markers of
// series that inflate the margins, the wings of arrow heads, the discs of bubbles across the axis
// (a bubble's radius is in values of its vertical axis, which its vertical bounds already hold).
double PointerMargin(const TChart& chart, const TChartAxis* axis, const QRect& rect)
{
    double margin = 0;
    for (const TChartSeries* s : chart.SeriesList()) {
        auto* custom = qobject_cast<const TCustomSeries*>(s);
        if (!custom || !VisibleSeries(s) || !s->AssociatedToAxis(axis))
            continue;
        // A bubble's radius is mapped through the vertical scale for the same rect. That call
        // never comes back here for bubbles, since they are skipped on vertical axes; the largest
        // radius plus one pixel is kept.
        if (auto* bubble = qobject_cast<const TBubbleSeries*>(s)) {
            const TChartAxis* vertical = s->GetVertAxis();
            if (!axis->Horizontal() || !vertical)
                continue;
            const TAxisScale v = AxisScaleFor(chart, vertical, rect);
            const std::vector<double>& ys = bubble->YValues->Values();
            const std::vector<double>& rs = bubble->RadiusValues->Values();
            for (std::size_t i = 0; i < ys.size() && i < rs.size(); ++i) {
                const double r = std::abs(v.Map(ys[i] + std::abs(rs[i])) - v.Map(ys[i]));
                if (std::isfinite(r))
                    margin = std::max(margin, r + 1);
            }
            continue;
        }
        if (qobject_cast<const TArrowSeries*>(s)) {
            // Arrow heads reserve their pointer's horizontal size, within 1..1000, plus one, on
            // every axis of the series.
            margin = std::max(margin, std::clamp<double>(custom->Pointer->HorizSize, 1, 1000) + 1);
            continue;
        }
        // Gantt tasks span from start to end along x, so their pointer reserves nothing on a
        // horizontal axis.
        if (qobject_cast<const TGanttSeries*>(s) && axis->Horizontal())
            continue;
        if (!custom->Pointer->Visible || !custom->Pointer->InflateMargins)
            continue;
        // Markers that inflate the margins reserve their size along this axis plus one pixel.
        const int size = axis->Horizontal() ? custom->Pointer->HorizSize : custom->Pointer->VertSize;
        margin = std::max(margin, static_cast<double>(size) + 1);
    }
    return margin;
}

// The width of a series' widest mark box, from a sample of its points (a series of 32767 marks is
// not formatted whole) of which only the longest texts are measured.
double WidestMark(const TChartSeries* s, const QFontMetricsF& fm)
{
    const int n = s->Count();
    // About 64 points are sampled at even steps, plus the last. Of these, only the four longest
    // texts by character count are measured, with 6 pixels added for the box. Example: 32767
    // points give every = 511 and 66 texts; an empty series gives 0.
    const int every = std::max(1, n / 64);
    std::vector<QString> texts;
    for (int i = 0; i < n; i += every)
        texts.push_back(MarkText(s, i));
    if (n > 0)
        texts.push_back(MarkText(s, n - 1));
    const std::size_t sample = std::min<std::size_t>(texts.size(), 4);
    std::partial_sort(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(sample), texts.end(),
                      [](const QString& a, const QString& b) { return a.size() > b.size(); });
    double width = 0;
    for (std::size_t i = 0; i < sample; ++i)
        width = std::max(width, fm.horizontalAdvance(texts[i]) + 6);
    return width;
}

// Pixels kept free at the screen's low end (left, bottom) and high end (right, top) of an axis for the
// marks that stand off from the points drawn against it, so that no mark covers the titles, the axis
// labels or the legend: a mark above a point, a bar's mark beyond its tip, half a mark across.
void MarksRoom(const TChart& chart, const TChartAxis* axis, double& lowEnd, double& highEnd)
{
    lowEnd = highEnd = 0;
    for (const TChartSeries* s : chart.SeriesList()) {
        if (!VisibleSeries(s) || !s->Marks->Visible || !s->UsesAxes() || s->Count() == 0 || !s->AssociatedToAxis(axis))
            continue;
        // Shapes draw no marks beside their points and reserve nothing.
        if (qobject_cast<const TChartShape*>(s))
            continue;
        const TSeriesMarks& marks = *s->Marks;
        const QFontMetricsF fm(ChartFont(*marks.Font, ChartTextZoom(chart)));
        // A mark is the font height plus 2 pixels high and as wide as the widest sampled mark.
        const double height = fm.height() + 2;
        const double arrow = std::clamp<int>(marks.ArrowLength, 0, 10000);
        const double width = WidestMark(s, fm);
        const bool hbar = ValuesHorizontal(s);
        auto* bar = qobject_cast<const TCustomBarSeries*>(s);
        const TChartAxis* valueAxis = hbar ? s->GetHorizAxis() : s->GetVertAxis();
        bool outwards = true, inwards = false;  // marks towards the value axis' high end, towards its low end
        // For bars, outwards means some value reaches above the base and inwards some lies below
        // it; a base at the lowest value leaves only outwards. An inverted value axis swaps them,
        // since high values then stand at the screen's low end.
        if (bar) {
            const TChartValueList* values = ValueList(s);
            const double base = bar->UseYOrigin ? bar->YOrigin() : values->MinValue();
            outwards = values->MaxValue() >= base;
            inwards = values->MinValue() < base;
            if (valueAxis && valueAxis->Inverted)
                std::swap(outwards, inwards);
        }
        // reach is what a mark needs beyond its point: its arrow plus its extent along the value
        // direction (its width for horizontal bars) plus one.
        const double reach = arrow + (hbar ? width : height) + 1;
        // On the series' value axis the mark stands off in the value direction. On any other axis
        // only half the mark's width or height overhangs the end point.
        if (axis == valueAxis && (hbar == axis->Horizontal())) {
            // Bars of a horizontal value axis stand right for their high values; a vertical one up.
            if (outwards)
                highEnd = std::max(highEnd, reach);
            if (inwards)
                lowEnd = std::max(lowEnd, reach);
        } else {
            const double half = (axis->Horizontal() ? width : height) / 2;
            lowEnd = std::max(lowEnd, half);
            highEnd = std::max(highEnd, half);
        }
    }
}

}  // namespace

TAxisScale AxisScaleFor(const TChart& chart, const TChartAxis* axis, const QRect& rect)
{
    // Bounds come from DrawnBounds and are widened by the bar side margins on automatic linear
    // axes; the pixels come from the rect's edges, with vertical axes running from the bottom up.
    TAxisScale scale;
    double lo = 0, hi = 0;
    DrawnBounds(chart, axis, lo, hi);
    if (axis->Automatic && !axis->Logarithmic) {
        const double m = BarSideMargin(chart, axis);
        lo -= m;
        hi += m;
    }
    scale.Minimum = lo;
    scale.Maximum = hi;
    scale.Logarithmic = axis->Logarithmic;
    scale.LogarithmicBase = axis->LogarithmicBase;
    scale.Inverted = axis->Inverted;
    if (axis->Horizontal()) {
        scale.StartPixel = rect.left();
        scale.EndPixel = rect.right();
    } else {
        scale.StartPixel = rect.bottom();
        scale.EndPixel = rect.top();
    }
    if (axis->Automatic) {
        const double span = std::abs(scale.EndPixel - scale.StartPixel);
        const double m = PointerMargin(chart, axis, rect);
        double lowEnd = 0, highEnd = 0;
        MarksRoom(chart, axis, lowEnd, highEnd);
        // Never more than a third of the axis at either end.
        lowEnd = std::min(std::max(lowEnd, m), span / 3);
        highEnd = std::min(std::max(highEnd, m), span / 3);
        // Horizontal pixels grow to the right, so the start moves right and the end left; vertical
        // ones start at the bottom, so the start moves up and the end down.
        if (axis->Horizontal()) {
            scale.StartPixel += lowEnd;
            scale.EndPixel -= highEnd;
        } else {
            scale.StartPixel -= lowEnd;
            scale.EndPixel += highEnd;
        }
    }
    return scale;
}

namespace {

// The labels of an axis: values and texts (positions come later).
std::vector<TAxisLabel> AxisLabelTexts(const TChart& chart, const TChartAxis* axis, const TAxisScale& scale,
                                       const TChartLayout& layout, std::vector<double>* minor = nullptr)
{
    std::vector<TAxisLabel> labels;
    // No labels when the axis hides them, has no label style, or the layout has shed the axis
    // labels.
    if (!axis->Labels || axis->LabelStyle == talNone || layout.Shed >= TChartLayout::ShedAxisLabels)
        return labels;
    TAxisLabelStyle style = axis->LabelStyle;
    const TChartSeries* source = nullptr;
    // Text labels come from the first series drawn against this axis whose points have labels, along
    // its category direction.
    for (const TChartSeries* s : chart.SeriesList()) {
        if (!VisibleSeries(s) || !s->AssociatedToAxis(axis))
            continue;
        // Point labels name the categories: along x, except for horizontal bars and Gantt tasks.
        const bool categoryHorizontal = !ValuesHorizontal(s) && !qobject_cast<const TGanttSeries*>(s);
        if (axis->Horizontal() != categoryHorizontal)
            continue;
        const int n = s->Count();
        bool hasLabels = false;
        // Only the first 64 points are checked for labels.
        for (int i = 0; i < n && i < 64 && !hasLabels; ++i)
            hasLabels = !s->Label(i).isEmpty();
        // With talMark the first matching series is the source even without labels.
        if (hasLabels || style == talMark) {
            source = s;
            break;
        }
    }
    // The automatic style uses text labels when a source was found, numbers otherwise.
    if (style == talAuto)
        style = source ? talText : talValue;
    if ((style == talText || style == talMark) && source) {
        const TSeriesLayout* sl = layout.SeriesLayout(source);
        // Only the points on the source's current page are labelled.
        const int first = sl ? sl->First : 0, last = sl ? sl->Last : source->Count() - 1;
        const TChartValueList* pos = axis->Horizontal() ? source->XValues.get() : source->YValues.get();
        // Each label is weighed against its neighbour along the axis, so points in any order (horizontal
        // bars are often entered so) are taken from one end of the axis to the other; points at one
        // place keep their order, the first of them naming it. Values that are no number go last.
        std::vector<int> along;
        for (int i = std::max(first, 0); i <= last && i < source->Count(); ++i)
            along.push_back(i);
        auto before = [&](int a, int b) {
            const double va = (*pos)[a], vb = (*pos)[b];
            return std::isnan(vb) ? !std::isnan(va) : va < vb;
        };
        // Sorting is skipped when the points already run in order.
        if (!std::is_sorted(along.begin(), along.end(), before))
            std::stable_sort(along.begin(), along.end(), before);
        double lastPixel = -1e300;
        for (const int i : along) {
            const double v = (*pos)[i];
            const double px = scale.Map(v);
            // Points closer than two pixels can never both show a label.
            if (std::abs(px - lastPixel) < 2)
                continue;
            lastPixel = px;
            TAxisLabel label;
            label.Value = v;
            label.Text = style == talMark ? MarkText(source, i) : source->Label(i);
            if (label.Text.isEmpty())
                continue;
            labels.push_back(label);
        }
        // Minor tick values are derived from the values of the text labels kept.
        if (minor) {
            std::vector<double> values;
            for (const TAxisLabel& l : labels)
                values.push_back(l.Value);
            *minor = axis->MinorValues(values, scale);
        }
        return labels;
    }
    // Numeric labels and their minor values come from the axis' own LabelSet for this scale and
    // text zoom.
    TChartAxis::TLabelSet set = axis->LabelSet(scale, layout.TextZoom);
    for (std::size_t i = 0; i < set.Values.size(); ++i) {
        TAxisLabel label;
        label.Value = set.Values[i];
        label.Text = set.Texts[i];
        labels.push_back(label);
    }
    if (minor)
        *minor = std::move(set.Minor);
    return labels;
}

QSizeF MeasureLabels(const TChartAxis* axis, const std::vector<TAxisLabel>& labels, double zoom)
{
    const QFontMetricsF fm(ChartFont(axis->LabelsFont, zoom));
    // Width and height are the largest of each over all labels, taken apart, so they may come from
    // two different labels; no labels give 0 by 0.
    QSizeF most(0, 0);
    for (const TAxisLabel& l : labels) {
        const QSizeF s = TurnedSize(TextSize(fm, l.Text), axis->LabelsAngle);
        most = most.expandedTo(s);
    }
    if (labels.empty())
        most = QSizeF(0, 0);
    return most;
}

QSizeF MeasureTitle(const TChartAxis* axis, double zoom)
{
    // An empty caption takes no room; otherwise the size is the box of the turned title text.
    const QString caption = axis->Title->Caption;
    if (caption.isEmpty())
        return {0, 0};
    const QFontMetricsF fm(ChartFont(axis->Title->Font, zoom));
    return TurnedSize(TextSize(fm, caption), axis->Title->Angle);
}

int TickRoom(const TChartAxis* axis)
{
    // The longer of the visible major and minor tick lengths, at most 1000.
    int room = 0;
    if (axis->Ticks->Visible)
        room = std::max(room, static_cast<int>(axis->TickLength));
    if (axis->MinorTicks->Visible)
        room = std::max(room, static_cast<int>(axis->MinorTickLength));
    return std::min(room, 1000);
}

// Room an axis needs beside the plot (width of a vertical axis, height of a horizontal one).
int AxisRoom(const TChartAxis* axis, const QSizeF& labels, const QSizeF& title)
{
    // A LabelsSize or TitleSize above 0 replaces the measured extent. Horizontal axes count
    // heights and vertical ones widths, each part followed by Gap. Example: ticks of 4 and labels
    // 30 wide on a vertical axis, with no title, need 4 + 2 + 30 + 4 = 40.
    const bool h = axis->Horizontal();
    int room = TickRoom(axis) + 2;
    const int labelsSize = axis->LabelsSize;
    if (labelsSize > 0)
        room += labelsSize + Gap;
    else if (labels.width() > 0)
        room += static_cast<int>(std::ceil(h ? labels.height() : labels.width())) + Gap;
    const int titleSize = axis->TitleSize;
    if (titleSize > 0)
        room += titleSize + Gap;
    else if (title.width() > 0)
        room += static_cast<int>(std::ceil(h ? title.height() : title.width())) + Gap;
    return std::min(room, 100000);
}

}  // namespace

TChartLayout TChartLayout::Compute(const TChart& chart, int width, int height)
{
    // A chart too small for its parts leaves out the least needed ones until the plot box has at
    // least half of the room inside the margins.
    const long long w = std::clamp(width, 0, 1 << 20), h = std::clamp(height, 0, 1 << 20);
    // The room inside the percentage margins only (frame, titles and legend not taken off), in
    // long long so that a square of 1 << 20 does not overflow.
    const long long roomW = w - w * chart.MarginLeft / 100 - w * chart.MarginRight / 100;
    const long long roomH = h - h * chart.MarginTop / 100 - h * chart.MarginBottom / 100;
    // Each level leaves out more parts, and at ShedAxisLabels the layout is kept whatever its
    // size. A room of 400 by 300 needs a plot box of at least 60000 square pixels, counting the 3D
    // depth; no room at all keeps level 0.
    for (int shed = 0;; ++shed) {
        TChartLayout L = ComputeShedding(chart, width, height, shed);
        // The plot box: a 3D chart's depth belongs to it.
        const long long plot = static_cast<long long>(L.ChartRect.width() + L.Width3D) * (L.ChartRect.height() + L.Height3D);
        if (shed >= ShedAxisLabels || roomW <= 0 || roomH <= 0 || 2 * plot >= roomW * roomH)
            return L;
    }
}

TChartLayout TChartLayout::ComputeShedding(const TChart& chart, int width, int height, int shed)
{
    TChartLayout L;
    L.Shed = shed;
    L.Width = std::clamp(width, 0, 1 << 20);
    L.Height = std::clamp(height, 0, 1 << 20);
    L.Bounds = QRect(0, 0, L.Width, L.Height);
    const int w = L.Width, h = L.Height;

    // The series drawn, the page each shows and the pie-only case.
    bool anyAxes = false, anyPie = false;
    for (TChartSeries* s : chart.SeriesList()) {
        if (!VisibleSeries(s))
            continue;
        // anyPie is set by any active series that uses no axes.
        if (s->UsesAxes())
            anyAxes = true;
        else
            anyPie = true;
    }
    L.PieOnly = anyPie && !anyAxes;
    // With MaxPointsPerPage above 0, each axis series shows the page's slice of its points.
    // Example: 25 per page, page 3 of a 60-point series gives First 50 and Last 59; a 40-point
    // series gives First 40 and Last 39, an empty range.
    const int perPage = chart.MaxPointsPerPage;
    const int page = std::clamp<int>(chart.Page, 1, std::max(1, chart.NumPages()));
    for (TChartSeries* s : chart.SeriesList()) {
        TSeriesLayout sl;
        sl.Series = s;
        const int n = s->Count();
        if (perPage > 0 && s->UsesAxes()) {
            sl.First = static_cast<int>(std::min<long long>(static_cast<long long>(page - 1) * perPage, n));
            sl.Last = static_cast<int>(std::min<long long>(static_cast<long long>(sl.First) + perPage - 1, n - 1));
        } else {
            sl.First = 0;
            sl.Last = n - 1;
        }
        // Every series gets an entry, active or not, and SeriesIndex records its position.
        L.SeriesIndex.emplace(s, L.Series.size());
        L.Series.push_back(sl);
    }

    // Room inside the frame and the margins.
    const int frame = (chart.BevelOuter != bvNone ? 1 : 0) + (chart.BorderStyle == bsSingle ? 1 : 0);
    const int ml = static_cast<int>(static_cast<long long>(w) * chart.MarginLeft / 100);
    const int mr = static_cast<int>(static_cast<long long>(w) * chart.MarginRight / 100);
    const int mt = static_cast<int>(static_cast<long long>(h) * chart.MarginTop / 100);
    const int mb = static_cast<int>(static_cast<long long>(h) * chart.MarginBottom / 100);
    int roomL = frame + ml, roomR = w - frame - mr, roomT = frame + mt, roomB = h - frame - mb;
    // Margins that cross each other leave an empty room, with both edges at their middle.
    if (roomR < roomL)
        roomL = roomR = (roomL + roomR) / 2;
    if (roomB < roomT)
        roomT = roomB = (roomT + roomB) / 2;

    // 3D view.
    L.Is3D = chart.View3D;
    L.Orthogonal = chart.View3DOptions->Orthogonal;
    L.ShowWalls = L.Is3D && chart.View3DWalls && !L.PieOnly;
    // Zoom is a percentage, 100 giving 1.0, within 0.01..10; only the orthogonal 3D plot box is
    // scaled by it below, while the rotated view gets the raw percentage.
    const double zoom = L.Is3D ? Clamp(chart.View3DOptions->Zoom / 100.0, 0.01, 10) : 1.0;
    L.TextZoom = ChartTextZoom(chart);

    // Titles.
    auto placeTitle = [&](const TChartTitle* t, bool atTop) -> QRect {
        // A title with no lines takes no room and gets an empty rect.
        if (!t->Visible || t->Text->Count() == 0)
            return {};
        const QFontMetricsF fm(ChartFont(t->Font));
        double tw = 0;
        // The width comes from the lines ShownLines allows in this height; the height counts every
        // line of Text, plus 2.
        for (int i = 0, shown = t->ShownLines(fm.height(), h); i < shown; ++i)
            tw = std::max(tw, fm.horizontalAdvance(t->ShownLine(i).toString()));
        const int th = static_cast<int>(std::ceil(fm.height() * t->Text->Count())) + 2;
        const int width = static_cast<int>(std::ceil(tw)) + 4;
        int x;
        switch (t->Alignment) {
        case taLeftJustify: x = roomL + 2; break;
        case taRightJustify: x = roomR - width - 2; break;
        default: x = (roomL + roomR - width) / 2; break;
        }
        QRect r;
        if (atTop) {
            r = QRect(x, roomT + 2, width, th);
            // A top title pushes roomT down below it by Gap and a foot pulls roomB up; neither
            // moves past the other edge.
            roomT = std::min(roomB, r.bottom() + 1 + Gap);
        } else {
            r = QRect(x, roomB - 2 - th, width, th);
            roomB = std::max(roomT, r.top() - Gap);
        }
        return r;
    };
    // From ShedTitles on, neither title nor foot is placed.
    if (shed < ShedTitles) {
        L.TitleRect = placeTitle(chart.Title, true);
        L.FootRect = placeTitle(chart.Foot, false);
    }

    // Legend.
    const TChartLegend* legend = chart.Legend;
    if (legend->Visible && shed < ShedLegend) {
        std::vector<TChartSeries*> inLegend;
        for (TChartSeries* s : chart.SeriesList())
            if (VisibleSeries(s) && s->ShowInLegend)
                inLegend.push_back(s);
        TLegendStyle style = legend->LegendStyle;
        // The automatic style lists one series' values when exactly one series is in the legend,
        // series titles otherwise.
        if (style == lsAuto)
            style = inLegend.size() == 1 ? lsValues : lsSeries;
        // The entry of value v of the series, point i (-1 for a pie's other slice, which has no X value).
        auto entryText = [&](const TChartSeries* s, int i, double v, const QString& label) {
            const TChartValueList* list = s->MandatoryValueList();
            const double total = list->Total();
            const QString value = SeriesValueText(s, v, list);
            // Percents are of the plain total of the mandatory list, as in MarkText.
            const QString pct = FormatFloat(QStringLiteral("##0.## %"), total != 0 ? v / total * 100 : 0);
            switch (legend->TextStyle) {
            case ltsPlain: return label.isEmpty() ? value : label;
            case ltsLeftValue: return label.isEmpty() ? value : value + QLatin1Char(' ') + label;
            case ltsRightValue: return label.isEmpty() ? value : label + QLatin1Char(' ') + value;
            case ltsLeftPercent: return label.isEmpty() ? pct : pct + QLatin1Char(' ') + label;
            case ltsRightPercent: return label.isEmpty() ? pct : label + QLatin1Char(' ') + pct;
            case ltsXValue:
                return i >= 0 ? SeriesValueText(s, (*s->NotMandatoryValueList())[i], s->NotMandatoryValueList()) : value;
            }
            return value;
        };
        auto valueText = [&](const TChartSeries* s, int i, const QString& label) {
            return entryText(s, i, (*s->MandatoryValueList())[i], label);
        };
        // Only entries that can fit are ever made: a row is at least a few pixels high.
        const int fits = legend->Vertical() ? std::max(1, h / 6) : std::max(1, h / 6) * std::max(1, w / 30);
        const int cap = std::min(MaxLegendItems, fits);
        if (style == lsValues) {
            if (!inLegend.empty()) {
                TChartSeries* s = inLegend.front();
                const TSeriesLayout* sl = L.SeriesLayout(s);
                const int first = sl ? std::max(sl->First, 0) : 0;
                const int last = sl ? sl->Last : s->Count() - 1;
                // A pie lists the values it does not group, then its other slice.
                auto* pie = qobject_cast<const TPieSeries*>(s);
                // A pie that groups nothing is listed like any other series.
                if (pie && pie->OtherSlice->Style == poNone)
                    pie = nullptr;
                double total = 0, other = 0;
                // The total of absolute values runs over every point, not only the page, as the
                // slices do.
                if (pie)
                    for (double v : pie->PieValues->Values())
                        total += std::abs(v);
                for (int i = first; i <= last && static_cast<int>(L.LegendItems.size()) < cap; ++i) {
                    if (pie && InOtherSlice(pie, (*pie->PieValues)[i], total)) {
                        other += std::abs((*pie->PieValues)[i]);
                        continue;
                    }
                    TLegendItem item;
                    item.Series = s;
                    item.ValueIndex = i;
                    item.Color = s->ValueColor(i);
                    item.Text = valueText(s, i, s->Label(i));
                    L.LegendItems.push_back(item);
                }
                // The other slice gets one entry for the sum of the grouped absolute values when
                // room is left, with -1 as its point for the entry's text.
                if (pie && other > 0 && static_cast<int>(L.LegendItems.size()) < cap) {
                    TLegendItem item;
                    item.Series = s;
                    item.Color = OtherSliceColor;
                    item.Text = entryText(s, -1, other, pie->OtherSlice->Text);
                    L.LegendItems.push_back(item);
                }
            }
        } else {
            for (TChartSeries* s : inLegend) {
                TLegendItem item;
                item.Series = s;
                // A fast line is drawn in its own pen's colour.
                auto* fast = qobject_cast<const TFastLineSeries*>(s);
                item.Color = fast ? TColor(fast->LinePen->Color) : TColor(s->SeriesColor);
                item.Text = SeriesTitle(s);
                // lsLastValues shows the last point's value with the series' title as its label.
                if (style == lsLastValues && s->Count() > 0)
                    item.Text = valueText(s, s->Count() - 1, SeriesTitle(s));
                L.LegendItems.push_back(item);
            }
        }
        // The entries are reversed before they are placed, so the reversed first entry gets the
        // first place.
        if (legend->Inverted)
            std::reverse(L.LegendItems.begin(), L.LegendItems.end());
    }
    if (!L.LegendItems.empty()) {
        const QFontMetricsF fm(ChartFont(legend->Font));
        const int rowH = static_cast<int>(std::ceil(fm.height())) + 3;
        double maxText = 0;
        for (const TLegendItem& item : L.LegendItems)
            maxText = std::max(maxText, fm.horizontalAdvance(item.Text));
        const int textW = static_cast<int>(std::ceil(maxText));
        // Rows are the font height plus 3. The symbol is ColorWidth percent of the widest text,
        // taken as at least 24, so 50 % of a 100 pixel text is 50.
        const int symbolW = static_cast<int>(std::clamp<long long>(std::lround(legend->ColorWidth * std::max(textW, 24) / 100.0), 0, 400));
        const int shadow = std::min<int>(legend->ShadowSize, 1000);
        const int entryW = symbolW + (symbolW > 0 ? Gap + 2 : 0) + textW;
        int n = static_cast<int>(L.LegendItems.size());
        QRect r;
        if (legend->Vertical()) {
            // A vertical legend keeps only as many rows as fit between the titles, and the resize
            // below drops the rest. TopPos is a percent of the height, kept inside the room.
            const int roomH = std::max(0, roomB - roomT - shadow);
            n = std::clamp((roomH - 2 * LegendPad) / std::max(rowH, 1), 0, n);
            const int lw = entryW + 2 * LegendPad, lh = n * rowH + 2 * LegendPad;
            int top = static_cast<int>(static_cast<long long>(h) * legend->TopPos / 100);
            top = std::clamp(top, roomT, std::max(roomT, roomB - lh - shadow));
            if (legend->Alignment == laRight) {
                r = QRect(roomR - lw - shadow, top, lw, lh);
                // The legend's side of the room shrinks by the legend, HorizMargin and Gap, never
                // past the opposite edge.
                roomR = std::max(roomL, r.left() - legend->HorizMargin - Gap);
            } else {
                r = QRect(roomL, top, lw, lh);
                roomL = std::min(roomR, r.right() + 1 + shadow + legend->HorizMargin + Gap);
            }
            for (int i = 0; i < n; ++i) {
                TLegendItem& item = L.LegendItems[static_cast<std::size_t>(i)];
                item.Rect = QRect(r.left() + 1, r.top() + LegendPad + i * rowH, lw - 2, rowH);
            }
        } else {
            // Columns fill the room's width, at least one and no more than the entries, and rows
            // are held to a third of the room's height. Example: 10 entries with colW 100 in 350
            // pixels give 3 columns and 4 rows.
            const int colW = entryW + 3 * Gap;
            const int roomW = std::max(0, roomR - roomL - 2 * LegendPad - shadow);
            const int cols = std::clamp(roomW / std::max(colW, 1), 1, std::max(n, 1));
            int rows = (n + cols - 1) / cols;
            rows = std::clamp(rows, 0, std::max(1, (roomB - roomT) / 3 / std::max(rowH, 1)));
            n = std::min(n, rows * cols);
            const int usedCols = std::min(cols, n);
            // The width covers the columns used, less the gap after the last, plus padding; the
            // legend is centred but never left of roomL.
            const int lw = usedCols * colW - 2 * Gap + 2 * LegendPad, lh = rows * rowH + 2 * LegendPad;
            const int left = std::max(roomL, (roomL + roomR - lw) / 2);
            if (legend->Alignment == laTop) {
                r = QRect(left, roomT, lw, lh);
                roomT = std::min(roomB, r.bottom() + 1 + shadow + legend->VertMargin + Gap);
            } else {
                r = QRect(left, roomB - lh - shadow, lw, lh);
                roomB = std::max(roomT, r.top() - legend->VertMargin - Gap);
            }
            for (int i = 0; i < n; ++i) {
                TLegendItem& item = L.LegendItems[static_cast<std::size_t>(i)];
                const int col = i % cols, row = i / cols;
                // Entry i goes to column i % cols and row i / cols, so rows fill first.
                item.Rect = QRect(r.left() + LegendPad + col * colW - Gap / 2, r.top() + LegendPad + row * rowH, colW - Gap, rowH);
            }
        }
        // Entries that found no place are dropped, so LegendItems holds placed entries only, and
        // the legend's rect is empty when none fit.
        L.LegendItems.resize(static_cast<std::size_t>(std::max(n, 0)));
        L.LegendRect = n > 0 ? r : QRect();
        for (TLegendItem& item : L.LegendItems) {
            const int symH = std::max(4, rowH - 6);
            // The symbol is a box at least 4 pixels high, centred in its row, then comes the text;
            // TextPos is a baseline that centres the font in the row.
            const int x = item.Rect.left() + (legend->Vertical() ? LegendPad - 1 : Gap / 2);
            item.SymbolRect = symbolW > 0 ? QRect(x, item.Rect.center().y() - symH / 2, symbolW, symH) : QRect();
            const int tx = x + (symbolW > 0 ? symbolW + Gap + 2 : 0);
            item.TextPos = QPoint(tx, item.Rect.top() + static_cast<int>(std::round((rowH - fm.height()) / 2 + fm.ascent())));
        }
    }

    // Axes: two passes, the first measures labels against a provisional plot area.
    TChartAxis* axes[4] = {chart.LeftAxis.get(), chart.RightAxis.get(), chart.TopAxis.get(), chart.BottomAxis.get()};
    // used and visible are indexed like axes: 0 left, 1 right, 2 top, 3 bottom.
    bool used[4];
    for (int i = 0; i < 4; ++i) {
        used[i] = AxisUsed(chart, axes[i]);
        if (!anyAxes && !anyPie && (i == 0 || i == 3))
            used[i] = true;  // an empty chart still shows its two main axes
    }
    bool visible[4];
    // An axis shows only when it is used, shown on the chart and on itself, and the chart is not
    // pie-only.
    for (int i = 0; i < 4; ++i)
        visible[i] = used[i] && chart.AxisVisible && axes[i]->Visible && !L.PieOnly;

    const int roomW = std::max(0, roomR - roomL), roomH = std::max(0, roomB - roomT);
    int depth = 0;
    if (L.Is3D) {
        // The depth is Chart3DPercent of the room's smaller side, at most a third of it: of 300,
        // 15 % gives 45 and 200 % gives 100.
        const long long d = static_cast<long long>(chart.Chart3DPercent) * std::min(roomW, roomH) / 100;
        depth = static_cast<int>(std::clamp<long long>(d, 0, std::min(roomW, roomH) / 3));
    }
    const bool ortho3D = L.Is3D && L.Orthogonal && !L.PieOnly;
    // In orthogonal 3D the back of the box is shifted right and up by the depth, so that much room
    // is kept on the right and at the top.
    const int dShift = ortho3D ? depth : 0;

    int need[4] = {0, 0, 0, 0};
    QRect plot;
    // need holds each axis' room. Pass 0 measures against the whole room, pass 1 against the plot
    // pass 0 left, and pass 2 only builds the final plot. A side with no need keeps a 2 pixel
    // border.
    for (int pass = 0; pass < 3; ++pass) {
        const int left = roomL + need[0] + (need[0] ? 0 : 2);
        const int right = roomR - need[1] - dShift - (need[1] ? 0 : 2);
        const int top = roomT + need[2] + dShift + (need[2] ? 0 : 2);
        const int bottom = roomB - need[3] - (need[3] ? 0 : 2);
        // The rect keeps at least one pixel even when the needs exceed the room.
        plot = QRect(QPoint(left, top), QPoint(std::max(left, right - 1), std::max(top, bottom - 1)));
        if (pass == 2)
            break;
        TAxisScale scales[4];
        std::vector<TAxisLabel> labelsOf[4];
        for (int i = 0; i < 4; ++i) {
            if (!visible[i]) {
                need[i] = 0;
                continue;
            }
            scales[i] = AxisScaleFor(chart, axes[i], plot);
            labelsOf[i] = AxisLabelTexts(chart, axes[i], scales[i], L);
            need[i] = AxisRoom(axes[i], MeasureLabels(axes[i], labelsOf[i], L.TextZoom),
                               shed < ShedAxisTitles ? MeasureTitle(axes[i], L.TextZoom) : QSizeF());
        }
        // The end labels of the other direction may reach beyond the plot's ends; keep them on the chart.
        for (int i = 0; i < 4; ++i) {
            const TAxisScale& scale = scales[i];
            const std::vector<TAxisLabel>& labels = labelsOf[i];
            if (!visible[i] || labels.empty())
                continue;
            const QFontMetricsF fm(ChartFont(axes[i]->LabelsFont, L.TextZoom));
            // Label boxes are placed at the origin, then moved by the pixels of the first and the
            // last label's value, to see how far they reach past the plot's ends.
            const QRectF first = LabelRectAt(QPointF(), TextSize(fm, labels.front().Text), axes[i]->LabelsAngle, Outward(i));
            const QRectF last = LabelRectAt(QPointF(), TextSize(fm, labels.back().Text), axes[i]->LabelsAngle, Outward(i));
            const double lowPixel = scale.Map(labels.front().Value), highPixel = scale.Map(labels.back().Value);
            if (axes[i]->Horizontal()) {
                const double left = std::min(first.left() + lowPixel, last.left() + highPixel) - plot.left();
                const double right = std::max(first.right() + lowPixel, last.right() + highPixel) - plot.right();
                need[0] = std::max(need[0], static_cast<int>(std::ceil(-left)));
                // Overhang on the right and at the top may use the room kept for the 3D shift, so
                // dShift is taken off there.
                need[1] = std::max(need[1], static_cast<int>(std::ceil(right)) - dShift);
            } else {
                const double top = std::min(first.top() + lowPixel, last.top() + highPixel) - plot.top();
                const double bottom = std::max(first.bottom() + lowPixel, last.bottom() + highPixel) - plot.bottom();
                need[2] = std::max(need[2], static_cast<int>(std::ceil(-top)) - dShift);
                need[3] = std::max(need[3], static_cast<int>(std::ceil(bottom)));
            }
        }
    }

    // The 3D zoom and offsets move the plot box itself, so everything that maps onto it agrees.
    if (L.Is3D && !L.PieOnly && L.Orthogonal) {
        const QPointF c = QRectF(plot).center();
        const double pw = plot.width() * zoom, ph = plot.height() * zoom;
        const QPointF o(chart.View3DOptions->HorizOffset, chart.View3DOptions->VertOffset);
        QRectF zr(c.x() - pw / 2 + o.x(), c.y() - ph / 2 + o.y(), pw, ph);
        zr = zr.intersected(QRectF(-1e6, -1e6, 2e6, 2e6));
        plot = QRect(static_cast<int>(std::lround(zr.left())), static_cast<int>(std::lround(zr.top())),
                     std::max(1, static_cast<int>(std::lround(zr.width()))), std::max(1, static_cast<int>(std::lround(zr.height()))));
        depth = static_cast<int>(std::clamp(std::lround(depth * zoom), 0L, 100000L));
    }
    L.ChartRect = plot;
    // A pie-only chart gets no projection or box depth; its 3D look comes from the pies' thickness
    // and tilt below.
    if (L.Is3D && !L.PieOnly) {
        L.Width3D = L.Height3D = depth;
        L.Projection.Is3D = true;
        L.Projection.Depth = depth;
        // An orthogonal projection shears by the depth in both directions; a rotated one fits the
        // turned box into the room the axes' needs leave.
        if (L.Orthogonal) {
            L.Projection.Dx = depth;
            L.Projection.Dy = depth;
        } else {
            const QRectF room(roomL + need[0], roomT + need[2], std::max(1, roomW - need[0] - need[1]),
                              std::max(1, roomH - need[2] - need[3]));
            L.Projection.SetRotated(QRectF(plot), depth, chart.View3DOptions->Rotation, chart.View3DOptions->Elevation,
                                    chart.View3DOptions->Perspective, chart.View3DOptions->Zoom, room,
                                    QPointF(chart.View3DOptions->HorizOffset, chart.View3DOptions->VertOffset));
        }
    }

    // Depth slots: every series (or stack, or side-by-side group) has its own slice of the depth; the
    // first series is in front.
    {
        // Series of one stack share a slot and count their side-by-side places: one pass keyed by the stack.
        using TStackKey = std::tuple<const QMetaObject*, int, int, int>;
        const auto stackKey = [](const TChartSeries* s) {
            return TStackKey(s->metaObject(), GroupKey(s), static_cast<int>(s->HorizAxis), static_cast<int>(s->VertAxis));
        };
        // First pass: stackSize counts every active series per key, and each axis series gets a
        // slot, one per key for grouped series and one each for the rest, in series order. Pies
        // get no slot.
        std::map<TStackKey, int> slotOfStack, stackSize;
        std::vector<int> slotOf(L.Series.size(), -1);
        int slotCount = 0;
        for (std::size_t i = 0; i < L.Series.size(); ++i) {
            const TChartSeries* s = L.Series[i].Series;
            if (!VisibleSeries(s))
                continue;
            ++stackSize[stackKey(s)];
            if (!s->UsesAxes())
                continue;
            if (GroupKey(s) >= 0) {
                const auto [slot, added] = slotOfStack.emplace(stackKey(s), slotCount);
                slotOf[i] = slot->second;
                if (added)
                    ++slotCount;
            } else {
                slotOf[i] = slotCount++;
            }
        }
        // The slots share the depth equally: 3 slots in a depth of 60 are 20 each, the first at
        // the front from 0 to 20.
        const double slot = slotCount > 0 ? double(depth) / slotCount : 0;
        std::map<TStackKey, int> placed;
        for (std::size_t i = 0; i < L.Series.size(); ++i) {
            TSeriesLayout& sl = L.Series[i];
            // Series without a slot keep the depths their entry was made with.
            if (slotOf[i] >= 0) {
                sl.Z0 = slotOf[i] * slot;
                sl.Z1 = (slotOf[i] + 1) * slot;
            }
            if (!VisibleSeries(sl.Series))
                continue;
            const TStackKey key = stackKey(sl.Series);
            // placed counts the series met per key, so side-by-side bars get their index in the
            // group and the group's size: two such series get indexes 0 and 1 of 2.
            const int index = placed[key]++;
            auto* bar = qobject_cast<const TCustomBarSeries*>(sl.Series);
            if (bar && bar->MultiBar == mbSide) {
                sl.BarIndex = index;
                sl.BarCount = std::max(stackSize[key], 1);
            }
        }
    }

    // Axes in their final place.
    const double dz = L.Is3D && !L.PieOnly ? depth : 0;
    for (int i = 0; i < 4; ++i) {
        TAxisLayout& a = L.Axes[static_cast<std::size_t>(i)];
        TChartAxis* axis = axes[i];
        a.Axis = axis;
        a.Visible = visible[i];
        a.Horizontal = axis->Horizontal();
        a.OtherSide = axis->OtherSide();
        // The scale is computed again for the final plot.
        a.Scale = AxisScaleFor(chart, axis, plot);
        // Axes on the other side stand at the back of a 3D chart.
        a.Z = a.OtherSide ? dz : 0;
        // In orthogonal 3D the right and top axes move with the back plane, right and up by the
        // depth.
        const QPointF shift = ortho3D && a.OtherSide ? QPointF(depth, -depth) : QPointF();
        switch (i) {
        case 0: a.Position = plot.left(); break;
        case 1: a.Position = plot.right() + static_cast<int>(shift.x()); break;
        case 2: a.Position = plot.top() + static_cast<int>(shift.y()); break;
        default: a.Position = plot.bottom(); break;
        }
        if (!a.Visible)
            continue;
        a.Labels = AxisLabelTexts(chart, axis, a.Scale, L, &a.MinorValues);
        const QFontMetricsF fm(ChartFont(axis->LabelsFont, L.TextZoom));
        const int tick = TickRoom(axis) + 2;
        double extent = 0;
        double previousAt = 0, previousPitch = -1;
        std::vector<TAxisLabel> kept;
        // In a rotated view labels follow the projected axis line.
        auto anchorOf = [&](double pixel) -> QPointF {
            double x, y;
            if (a.Horizontal) {
                x = pixel;
                y = i == 2 ? plot.top() : plot.bottom();
            } else {
                x = i == 0 ? plot.left() : plot.right();
                y = pixel;
            }
            return L.Projection.Map(x, y, a.Z);
        };
        const QPointF out = Outward(i);
        // Without boundary labels, a label that stands out beyond either end of the axis is left out.
        const QRectF span =
            QRectF(anchorOf(a.Scale.StartPixel), anchorOf(a.Scale.EndPixel)).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
        for (TAxisLabel& label : a.Labels) {
            const double px = a.Scale.Map(label.Value);
            // On a vertical axis, a label whose pixel lies above the axis' top end is dropped
            // before any other test.
            if (px < std::min(a.Scale.StartPixel, a.Scale.EndPixel) - 0.5 - 1e-6 && !a.Horizontal)
                continue;
            // Labels that would crowd the one before are left out.
            const double pitch = axis->LabelPitch(label.Text, L.TextZoom);
            // A label is dropped when it lies closer to the last kept label than half the sum of
            // their pitches, less half a pixel: two pitches of 40 need 39.5 pixels between them.
            if (previousPitch >= 0 && std::abs(px - previousAt) < (pitch + previousPitch) / 2 - 0.5)
                continue;
            // The anchor is the outer end of the ticks, TickRoom + 2 pixels out from the axis
            // line.
            label.Anchor = anchorOf(px) + out * tick;
            label.Rect = LabelRectAt(label.Anchor, TextSize(fm, label.Text), axis->LabelsAngle, out);
            const QRectF& r = label.Rect;
            if (!axis->LabelsOnAxis && (a.Horizontal ? r.left() < span.left() || r.right() > span.right()
                                                     : r.top() < span.top() || r.bottom() > span.bottom()))
                continue;
            const QSizeF size = r.size();
            previousAt = px;
            previousPitch = pitch;
            // extent, the deepest label across the axis, places the title beyond the labels.
            extent = std::max(extent, a.Horizontal ? size.height() : size.width());
            kept.push_back(label);
        }
        a.Labels = std::move(kept);
        if (axis->LabelsSize > 0)
            extent = axis->LabelsSize;
        // Title beyond the labels, centred on the axis.
        a.TitleText = shed < ShedAxisTitles ? QString(axis->Title->Caption) : QString();
        const QSizeF ts = shed < ShedAxisTitles ? MeasureTitle(axis, L.TextZoom) : QSizeF();
        // outer is the title's distance from the axis line: the tick room, plus the label extent
        // and Gap when there are labels.
        const double outer = tick + (extent > 0 ? extent + Gap : 0);
        const QPointF mid = anchorOf(a.Horizontal ? (plot.left() + plot.right()) / 2.0 : (plot.top() + plot.bottom()) / 2.0);
        if (ts.width() > 0) {
            switch (i) {
            case 0: a.TitleRect = QRectF(mid.x() - outer - ts.width(), mid.y() - ts.height() / 2, ts.width(), ts.height()); break;
            case 1: a.TitleRect = QRectF(mid.x() + outer, mid.y() - ts.height() / 2, ts.width(), ts.height()); break;
            case 2: a.TitleRect = QRectF(mid.x() - ts.width() / 2, mid.y() - outer - ts.height(), ts.width(), ts.height()); break;
            default: a.TitleRect = QRectF(mid.x() - ts.width() / 2, mid.y() + outer, ts.width(), ts.height()); break;
            }
        }
        // full reaches past the title; the hit strip spans the axis from 3 pixels inside the plot
        // out to full, then takes in each kept label and the title.
        const double full = outer + (ts.width() > 0 ? (a.Horizontal ? ts.height() : ts.width()) + Gap : 0);
        const QPointF p0 = anchorOf(a.Scale.StartPixel), p1 = anchorOf(a.Scale.EndPixel);
        QRectF strip = QRectF(p0, p1).normalized();
        switch (i) {
        case 0: strip.adjust(-full, 0, 3, 0); break;
        case 1: strip.adjust(-3, 0, full, 0); break;
        case 2: strip.adjust(0, -full, 0, 3); break;
        default: strip.adjust(0, -3, 0, full); break;
        }
        // Labels at the ends stand half beyond the axis' length.
        for (const TAxisLabel& label : a.Labels)
            strip = strip.united(label.Rect);
        if (!a.TitleRect.isEmpty())
            strip = strip.united(a.TitleRect);
        // toAlignedRect rounds outwards to whole pixels.
        a.HitRect = strip.toAlignedRect();
    }

    // Pies: side by side in the plot area.
    {
        std::vector<TPieSeries*> pies;
        for (TChartSeries* s : chart.SeriesList())
            if (auto* pie = qobject_cast<TPieSeries*>(s); pie && VisibleSeries(s))
                pies.push_back(pie);
        const int count = static_cast<int>(pies.size());
        for (int k = 0; k < count; ++k) {
            TPieSeries* pie = pies[static_cast<std::size_t>(k)];
            TPieLayout P;
            P.Series = pie;
            // The plot is cut into cells of equal width, one per active pie, in series order.
            const double cellW = double(plot.width()) / count;
            QRectF cell(plot.left() + k * cellW, plot.top(), cellW, plot.height());
            const double explode = std::min<int>(pie->ExplodeBiggest, 100000);
            // reserve is kept above and below the pie and reserveX at its sides: the biggest
            // slice's explode distance, plus room for the marks.
            double reserve = explode, reserveX = explode;
            if (pie->Marks->Visible) {
                // The marks stand off the rim by their arrow and reach a whole text's width sideways.
                const QFontMetricsF fm(ChartFont(pie->Marks->Font, L.TextZoom));
                const double arrow = std::clamp<int>(pie->Marks->ArrowLength, 0, 100000);
                const double widest = WidestMark(pie, fm);
                reserve += arrow + fm.height() + 4;
                reserveX += arrow + widest + 2;
            }
            // A 3D pie is Chart3DPercent / 2 percent of the cell's smaller side thick, at least 4
            // pixels. The tilt flattens it: 0.6 in the orthogonal view, otherwise taken from the
            // elevation within 0.25..1.
            const double thickness = L.Is3D ? std::max(4.0, std::min(cell.width(), cell.height()) * chart.Chart3DPercent / 200.0) : 0;
            double tilt = 1;
            if (L.Is3D)
                tilt = L.Orthogonal ? 0.6 : Clamp(std::sin((360 - chart.View3DOptions->Elevation + 25) * Pi / 180) * 1.1, 0.25, 1);
            // Wide marks never shrink the pie below half the room: they come inside instead.
            const double least = std::min(cell.width(), cell.height() - thickness) / 4;
            // Example: a flat 400 by 300 cell with reserve 20 and reserveX 60 gives xr 138 and yr
            // 128, above least at 75; circled, both become 128.
            double xr = std::max({0.0, cell.width() / 2 - reserveX - 2, least});
            double yr = std::max({0.0, (cell.height() - thickness) / 2 - reserve - 2, least});
            if (pie->Circled) {
                // A circled pie is round, in 3D as a circle seen at the tilt.
                xr = std::min(xr, L.Is3D ? yr / tilt : yr);
                yr = L.Is3D ? xr * tilt : xr;
            } else if (L.Is3D) {
                // Otherwise it fills its room, in 3D no higher than the tilt lets a circle be.
                yr = std::min(yr, xr * tilt);
            }
            // Custom radii above 0 replace the computed ones, even beyond the cell.
            if (pie->CustomXRadius > 0)
                xr = pie->CustomXRadius;
            if (pie->CustomYRadius > 0)
                yr = pie->CustomYRadius;
            P.XRadius = xr;
            P.YRadius = yr;
            P.Thickness = thickness;
            // The centre rises by half the thickness, so that the pie and its side fit the cell
            // together.
            P.Center = QPointF(cell.center().x(), cell.center().y() - thickness / 2);
            // Slices: absolute values, small ones grouped, in the order the values list asks for.
            const int n = pie->Count();
            const std::vector<double>& values = pie->PieValues->Values();
            double total = 0;
            for (int i = 0; i < n; ++i)
                total += std::abs(values[static_cast<std::size_t>(i)]);
            std::vector<int> order;
            double other = 0;
            for (int i = 0; i < n; ++i) {
                const double v = std::abs(values[static_cast<std::size_t>(i)]);
                if (InOtherSlice(pie, v, total))
                    other += v;
                else
                    order.push_back(i);
            }
            // Slices are sorted by absolute value in a stable sort, so equal values keep point
            // order; the other slice always comes last.
            const TChartListOrder listOrder = pie->PieValues->Order;
            if (listOrder != loNone)
                std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                    const double va = std::abs(values[static_cast<std::size_t>(a)]), vb = std::abs(values[static_cast<std::size_t>(b)]);
                    return listOrder == loAscending ? va < vb : va > vb;
                });
            // Without a positive finite total the pie gets its radii but no slices.
            if (total > 0 && std::isfinite(total)) {
                double angle = pie->RotationAngle;
                // In a rotated 3D view, 360 less the view's rotation is added to the start angle.
                if (L.Is3D && !L.Orthogonal)
                    angle += 360 - chart.View3DOptions->Rotation;
                int biggest = -1;
                double biggestValue = -1;
                auto add = [&](int index, double v) {
                    TPieLayout::TSlice slice;
                    slice.Index = index;
                    slice.Value = v;
                    slice.Start = angle;
                    // Spans are shares of 360 degrees of the absolute total, laid counterclockwise
                    // one after another: values 1 and 3 give spans of 90 and 270.
                    slice.Span = v / total * 360;
                    angle += slice.Span;
                    slice.Color = index >= 0 ? pie->ValueColor(index) : OtherSliceColor;
                    slice.Label = index >= 0 ? pie->Label(index) : QString(pie->OtherSlice->Text);
                    // biggest is the slice position of the first largest value, the other slice
                    // included.
                    if (v > biggestValue) {
                        biggestValue = v;
                        biggest = static_cast<int>(P.Slices.size());
                    }
                    P.Slices.push_back(slice);
                };
                for (int i : order)
                    add(i, std::abs(values[static_cast<std::size_t>(i)]));
                if (other > 0)
                    add(-1, other);
                if (biggest >= 0 && pie->ExplodeBiggest > 0) {
                    TPieLayout::TSlice& s = P.Slices[static_cast<std::size_t>(biggest)];
                    const double mid = (s.Start + s.Span / 2) * Pi / 180;
                    const double e = std::min<int>(pie->ExplodeBiggest, 100000);
                    // The biggest slice moves ExplodeBiggest pixels out along its middle angle,
                    // its vertical part scaled by yr / xr to follow the ellipse and negated for
                    // screen y.
                    s.Offset = QPointF(std::cos(mid) * e, -std::sin(mid) * e * (xr > 0 ? yr / xr : 1));
                }
            }
            L.PieIndex.emplace(P.Series, L.Pies.size());
            L.Pies.push_back(std::move(P));
        }
    }
    return L;
}

// ---------------------------------------------------------------------------------------------------
// Series geometry

TSeriesGeometry::TSeriesGeometry(const TChartLayout& layout, const TChartSeries* series)
    : FLayout(layout), FSeries(series)
{
    FSlot = layout.SeriesLayout(series);
    // The geometry is not valid for series without a layout entry or without scales for their
    // axes.
    FValid = FSlot && layout.SeriesScales(series, FH, FV);
    FStacked = Stacked(series);
    FStacked100 = Stacked100(series);
    FArea = qobject_cast<const TAreaSeries*>(series);
}

QPointF TSeriesGeometry::Point(int index) const
{
    const double x = (*FSeries->XValues)[index];
    double y = (*FSeries->YValues)[index];
    // Only stacked areas move their points: to the value plus those below it in the stack, and for
    // 100 % stacks to its share of the stack's absolute total. Example: 20 on top of 30 in a total
    // of 100 is drawn at 50.
    if (FArea && FStacked) {
        const double below = StackedBelow(index, false);
        y += below;
        if (FStacked100) {
            const double total = StackedTotal(index, false);
            y = total != 0 ? y / total * 100 : 0;
        }
    }
    return {FH.Map(x), FV.Map(y)};
}

void TSeriesGeometry::Points(int first, int last, std::vector<QPointF>& points) const
{
    points.clear();
    if (last < first)
        return;
    points.reserve(static_cast<std::size_t>(last - first + 1));
    // Gives what Point gives for each index; the direct loop over the value vectors is taken only
    // with no stacking and every index in range.
    if (FArea && FStacked) {
        for (int i = first; i <= last; ++i)
            points.push_back(Point(i));
        return;
    }
    const std::vector<double>& xs = FSeries->XValues->Values();
    const std::vector<double>& ys = FSeries->YValues->Values();
    if (first < 0 || static_cast<std::size_t>(last) >= std::min(xs.size(), ys.size())) {
        for (int i = first; i <= last; ++i)  // as Point reports an index out of range
            points.push_back(Point(i));
        return;
    }
    for (int i = first; i <= last; ++i)
        points.emplace_back(FH.Map(xs[static_cast<std::size_t>(i)]), FV.Map(ys[static_cast<std::size_t>(i)]));
}

double TSeriesGeometry::StackedTotal(int index, bool horizontalValues) const
{
    // The sum of absolute values at index over every active member of the stack, this series
    // included; members with fewer points are left out.
    double total = 0;
    for (const TChartSeries* s : FSeries->ParentChart()->SeriesList()) {
        if (!VisibleSeries(s) || !SameStack(FSeries, s) || index >= s->Count())
            continue;
        total += std::abs((horizontalValues ? s->XValues : s->YValues)->Values()[static_cast<std::size_t>(index)]);
    }
    return total;
}

double TSeriesGeometry::StackedBelow(int index, bool horizontalValues) const
{
    // Only members listed before this series in the chart are summed: the loop stops at the series
    // itself.
    double below = 0;
    const double own = (horizontalValues ? FSeries->XValues : FSeries->YValues)->Values()[static_cast<std::size_t>(index)];
    for (const TChartSeries* s : FSeries->ParentChart()->SeriesList()) {
        if (s == FSeries)
            break;
        if (!VisibleSeries(s) || !SameStack(FSeries, s) || index >= s->Count())
            continue;
        const double v = (horizontalValues ? s->XValues : s->YValues)->Values()[static_cast<std::size_t>(index)];
        // Areas stack on everything below; bars stack positives on positives, negatives on negatives.
        if (FArea || (v >= 0) == (own >= 0))
            below += v;
    }
    return below;
}

TSeriesGeometry::TBarFrame TSeriesGeometry::BarFrame() const
{
    // Gathers what all bars of the series share, so that Bars can build many rects without
    // repeating these lookups. For a series that is not a bar, only the scales, the values and the
    // base are filled.
    TBarFrame f;
    f.Series = qobject_cast<const TCustomBarSeries*>(FSeries);
    f.Horizontal = ValuesHorizontal(FSeries);
    f.Category = f.Horizontal ? &FV : &FH;
    f.Value = f.Horizontal ? &FH : &FV;
    f.Values = &ValueList(FSeries)->Values();
    // The base is YOrigin when UseYOrigin is set, otherwise the value scale's Low().
    f.Base = f.Series && f.Series->UseYOrigin ? f.Series->YOrigin() : f.Value->Low();
    if (!f.Series)
        return f;
    const TChartValueList* catList = CategoryList(FSeries);
    f.Categories = &catList->Values();
    f.Count = FSeries->Count();
    // One slot per point along the category axis.
    const int n = f.Count;
    // Step is the mean spacing of the categories, and 1 for a single point or an unusable spread.
    f.Step = n > 1 ? (catList->MaxValue() - catList->MinValue()) / (n - 1) : 1.0;
    if (!(f.Step > 0) || !std::isfinite(f.Step))
        f.Step = 1;
    f.Span = std::abs(f.Category->EndPixel - f.Category->StartPixel);
    // Side-by-side bars split the slot only when their group has more than one series.
    f.Side = f.Series->MultiBar == mbSide && FSlot && FSlot->BarCount > 1;
    f.Stacked = Stacked(FSeries);
    f.Stacked100 = Stacked100(FSeries);
    f.BasePixel = f.Value->Map(f.Base);
    return f;
}

QRectF TSeriesGeometry::BarOf(const TBarFrame& f, int index) const
{
    if (!f.Series)
        return {};
    const TAxisScale& cat = *f.Category;
    const TAxisScale& val = *f.Value;
    const int n = f.Count;
    // Out of range, the list raises as it does when read.
    const double c = index >= 0 && index < static_cast<int>(f.Categories->size()) ? (*f.Categories)[static_cast<std::size_t>(index)]
                                                                                 : (*CategoryList(FSeries))[index];
    const double at = cat.Map(c);
    // slot is the pixel width of one category step at this point, which also holds on logarithmic
    // scales. When that is unusable it is the axis length over the point count, and it never
    // exceeds the axis length plus one.
    double slot = std::abs(cat.Map(c + f.Step) - at);
    if (!std::isfinite(slot) || slot <= 0)
        slot = f.Span / std::max(n, 1);
    slot = std::min(slot, f.Span + 1);
    // Example: slot 40 at 70 % gives a width of 28; with two side-by-side bars each is 14 wide,
    // centred at at - 7 and at + 7.
    double width = slot * f.Series->BarWidthPercent / 100.0;
    double centre = at;
    if (f.Side) {
        const double each = width / FSlot->BarCount;
        centre = centre - width / 2 + each * (FSlot->BarIndex + 0.5);
        width = each;
    }
    // OffsetPercent moves the bar by a percentage of its own width.
    centre += width * f.Series->OffsetPercent / 100.0;
    double v = (*f.Values)[static_cast<std::size_t>(index)];
    double p0 = f.BasePixel;
    // A stacked bar spans from the sum of the stack below it to that sum plus its value; 100 %
    // stacks turn both ends into percents of the stack's absolute total.
    if (f.Stacked) {
        double base = StackedBelow(index, f.Horizontal);
        v += base;
        if (f.Stacked100) {
            const double total = StackedTotal(index, f.Horizontal);
            base = total != 0 ? base / total * 100 : 0;
            v = total != 0 ? v / total * 100 : 0;
        }
        p0 = val.Map(base);
    }
    const double p1 = val.Map(v);
    QRectF r;
    if (f.Horizontal)
        r = QRectF(QPointF(std::min(p0, p1), centre - width / 2), QPointF(std::max(p0, p1), centre + width / 2));
    else
        r = QRectF(QPointF(centre - width / 2, std::min(p0, p1)), QPointF(centre + width / 2, std::max(p0, p1)));
    return r;
}

QPointF TSeriesGeometry::TipOf(const TBarFrame& f, int index, const QRectF& r) const
{
    const double v = (*f.Values)[static_cast<std::size_t>(index)];
    // The tip is the end the value reaches: the top or right end for values at or above the base,
    // the other end on an inverted value axis.
    const bool towardsEnd = (v >= f.Base) != f.Value->Inverted;
    if (f.Horizontal)
        return towardsEnd ? QPointF(r.right(), r.center().y()) : QPointF(r.left(), r.center().y());
    return towardsEnd ? QPointF(r.center().x(), r.top()) : QPointF(r.center().x(), r.bottom());
}

QRectF TSeriesGeometry::Bar(int index) const
{
    return BarOf(BarFrame(), index);
}

QPointF TSeriesGeometry::BarTip(int index) const
{
    return BarTip(index, Bar(index));
}

QPointF TSeriesGeometry::BarTip(int index, const QRectF& r) const
{
    return TipOf(BarFrame(), index, r);
}

void TSeriesGeometry::Bars(int first, int last, std::vector<QRectF>& bars, std::vector<QPointF>& tips) const
{
    bars.clear();
    tips.clear();
    // The frame is built once for the range; each rect and tip equals what Bar and BarTip give for
    // that index.
    const TBarFrame f = BarFrame();
    if (!f.Series || last < first)
        return;
    bars.reserve(static_cast<std::size_t>(last - first + 1));
    tips.reserve(static_cast<std::size_t>(last - first + 1));
    for (int i = first; i <= last; ++i) {
        bars.push_back(BarOf(f, i));
        tips.push_back(TipOf(f, i, bars.back()));
    }
}

QRectF TSeriesGeometry::GanttBar(int index) const
{
    auto* gantt = qobject_cast<const TGanttSeries*>(FSeries);
    if (!gantt)
        return {};
    // A task is twice the pointer's vertical size high, that size capped at 100000.
    return TaskBar((*gantt->StartValues)[index], (*gantt->EndValues)[index], (*gantt->YValues)[index], std::min<int>(gantt->Pointer->VertSize, 100000));
}

QRectF TSeriesGeometry::TaskBar(double start, double end, double y, double half) const
{
    const double x0 = FH.Map(start), x1 = FH.Map(end), at = FV.Map(y);
    return QRectF(QPointF(std::min(x0, x1), at - half), QPointF(std::max(x0, x1), at + half));
}

void TSeriesGeometry::GanttBars(int first, int last, std::vector<QRectF>& bars, const TSpread& spread) const
{
    bars.clear();
    auto* gantt = qobject_cast<const TGanttSeries*>(FSeries);
    if (!gantt || last < first)
        return;
    const std::vector<double>& start = gantt->StartValues->Values();
    const std::vector<double>& end = gantt->EndValues->Values();
    const std::vector<double>& height = gantt->YValues->Values();
    const double half = std::min<int>(gantt->Pointer->VertSize, 100000);
    // bars is sized to the range before any work, so each call writes into place.
    bars.resize(static_cast<std::size_t>(last - first) + 1);
    // The tasks whose values the lists hold, and the others (none in a series' page) read one by
    // one.
    const std::size_t values = std::min({start.size(), end.size(), height.size()});
    const auto held = [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < values; };
    for (int i = first; i <= last; ++i)
        if (!held(i))
            bars[static_cast<std::size_t>(i - first)] = GanttBar(i);
    // work writes only bars[from, to), so calls on different ranges touch different elements;
    // spread gets the count and this function.
    const auto work = [&](std::size_t from, std::size_t to) {
        for (std::size_t n = from; n < to; ++n) {
            const int i = first + static_cast<int>(n);
            if (held(i)) {
                const auto k = static_cast<std::size_t>(i);
                bars[n] = TaskBar(start[k], end[k], height[k], half);
            }
        }
    };
    if (spread)
        spread(bars.size(), work);
    else
        work(0, bars.size());
}

QLineF TSeriesGeometry::Arrow(int index) const
{
    auto* arrow = qobject_cast<const TArrowSeries*>(FSeries);
    if (!arrow)
        return {};
    // Start and end are mapped through the series' scales to plot pixels of depth 0, with no
    // projection applied.
    return QLineF(FH.Map((*arrow->StartXValues)[index]), FV.Map((*arrow->StartYValues)[index]),
                  FH.Map((*arrow->EndXValues)[index]), FV.Map((*arrow->EndYValues)[index]));
}

QRectF TSeriesGeometry::Bubble(int index) const
{
    auto* bubble = qobject_cast<const TBubbleSeries*>(FSeries);
    if (!bubble)
        return {};
    return Disc(Point(index), (*bubble->YValues)[index], (*bubble->RadiusValues)[index]);
}

QRectF TSeriesGeometry::Disc(QPointF c, double y, double radius) const
{
    // The radius is in values of the vertical axis: the pixel distance from y to y + |radius|,
    // capped at 1e5. Example: a scale of 2 pixels per unit and a radius of 5 give a disc of radius
    // 10.
    const double r = std::min(std::abs(FV.Map(y + std::abs(radius)) - FV.Map(y)), 1e5);
    return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
}

TSeriesGeometry::TBubbleLists TSeriesGeometry::BubbleLists(int first, int last) const
{
    auto* bubble = qobject_cast<const TBubbleSeries*>(FSeries);
    // Returns pointers into the three value vectors from first on, or an empty result when an
    // index lies outside any of them.
    if (!bubble || last < first || first < 0 || (FArea && FStacked))
        return {};
    const std::vector<double>& xs = FSeries->XValues->Values();
    const std::vector<double>& ys = bubble->YValues->Values();
    const std::vector<double>& rs = bubble->RadiusValues->Values();
    if (static_cast<std::size_t>(last) >= std::min({xs.size(), ys.size(), rs.size()}))
        return {};
    const auto from = static_cast<std::size_t>(first);
    return {xs.data() + from, ys.data() + from, rs.data() + from};
}

void TSeriesGeometry::Bubbles(int first, int last, std::vector<QRectF>& discs) const
{
    discs.clear();
    auto* bubble = qobject_cast<const TBubbleSeries*>(FSeries);
    if (!bubble || last < first)
        return;
    discs.reserve(static_cast<std::size_t>(last - first + 1));
    // The fast path reads the three lists directly; otherwise Bubble reads each point through the
    // lists' own index operator.
    if (const TBubbleLists lists = BubbleLists(first, last)) {
        for (std::size_t k = 0; k <= static_cast<std::size_t>(last - first); ++k)
            discs.push_back(Bubble(lists, k));
        return;
    }
    for (int i = first; i <= last; ++i)  // as Bubble reports an index out of range
        discs.push_back(Bubble(i));
}

double TSeriesGeometry::AreaBase(int index) const
{
    // The bottom of a stacked area that is not the first of its stack is the top of the members
    // below, in percents for 100 % stacks; any other area stands on the value scale's Low().
    if (FStacked) {
        double below = StackedBelow(index, false);
        if (FStacked100) {
            const double total = StackedTotal(index, false);
            below = total != 0 ? below / total * 100 : 0;
        }
        // first holds when no active member of the same stack comes before this series in the
        // chart.
        const bool first = [&] {
            for (const TChartSeries* s : FSeries->ParentChart()->SeriesList()) {
                if (s == FSeries)
                    return true;
                if (VisibleSeries(s) && SameStack(FSeries, s))
                    return false;
            }
            return true;
        }();
        if (!first)
            return FV.Map(below);
    }
    return FV.Map(FV.Low());
}

QRectF TSeriesGeometry::ShapeRect() const
{
    auto* shape = qobject_cast<const TChartShape*>(FSeries);
    if (!shape)
        return {};
    // The shape's two corners are mapped and normalized, so either corner may be the larger one.
    return QRectF(QPointF(FH.Map(shape->X0), FV.Map(shape->Y0)), QPointF(FH.Map(shape->X1), FV.Map(shape->Y1))).normalized();
}
