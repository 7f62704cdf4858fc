/*
 * Finds what lies under a screen position by rebuilding the shapes the painter draws from a
 * finished TChartLayout and TSeriesGeometry, then testing them in the order they appear on top.
 * ChartHitTest checks the legend, then the series from front to back, then the title, the foot,
 * the axes, the plot area and finally the background. SeriesClicked chooses a test by the series'
 * class: pie wedges, projected boxes for bars, Gantt tasks and shapes, arrow shafts, bubble discs,
 * markers, and line or area pieces. Each test scans points from the last one drawn, and a point
 * index of the series' page or -1 comes back.
 */
#include "charting/hittest.h"

#include "charting/chart.h"
#include "charting/painter.h"
#include "charting/seriestypes.h"

#include <QLineF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
// Pixels around a thin line or a small marker that still count as a hit.
constexpr double Tolerance = 3;

// Distance from p to the segment ab: t is p's projection onto the line through a and b, as a
// fraction of ab, clamped to 0..1 so that a point beyond an end is measured to that end. A
// zero-length segment gives t = 0, the distance to a. Example: a (0,0), b (10,0), p (15,3) gives t
// = 1.5, clamped to 1, and a distance of hypot(5,3), about 5.83.
double SegmentDistance(QPointF p, QPointF a, QPointF b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

// The screen outline of a box between two depths (its projected corners' hull is enough to hit).
QPolygonF BoxOutline(const TChartLayout& layout, const QRectF& r, double z0, double z1)
{
    // In 2D the rectangle itself is the outline and both depths are ignored.
    if (!layout.Is3D)
        return QPolygonF(r);
    // Eight projected corners: 0-3 at z0 and 4-7 at z1, each in the order top-left, top-right,
    // bottom-right, bottom-left.
    QPolygonF pts;
    for (double z : {z0, z1})
        for (QPointF c : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()})
            pts << layout.Projection.Map(c, z);
    // The front, back, top and right faces are added as separate subpaths; with the winding fill,
    // simplified() merges their overlaps into one outline.
    QPainterPath path;
    path.addPolygon(QPolygonF({pts[0], pts[1], pts[2], pts[3]}));
    path.addPolygon(QPolygonF({pts[4], pts[5], pts[6], pts[7]}));
    path.addPolygon(QPolygonF({pts[0], pts[1], pts[5], pts[4]}));
    path.addPolygon(QPolygonF({pts[1], pts[2], pts[6], pts[5]}));
    path.setFillRule(Qt::WindingFill);
    return path.simplified().toFillPolygon();
}

// The winding rule is used so that a point inside overlapping parts of a merged outline still
// counts as inside.
bool Contains(const QPolygonF& poly, QPointF p)
{
    return poly.containsPoint(p, Qt::WindingFill);
}

// Each slice is tested as an ellipse with the pie's radii around the centre moved by the slice's
// explode offset, then by angle. dy is negated because screen y grows downwards while slice angles
// run counterclockwise. A pie without a layout or with a zero radius hits nothing.
int PieClicked(const TChartLayout& layout, const TChartSeries* series, QPointF pos)
{
    const TPieLayout* pie = layout.PieLayout(series);
    if (!pie || pie->XRadius <= 0 || pie->YRadius <= 0)
        return -1;
    for (const TPieLayout::TSlice& slice : pie->Slices) {
        const QPointF c = pie->Center + slice.Offset;
        const double dx = (pos.x() - c.x()) / pie->XRadius, dy = -(pos.y() - c.y()) / pie->YRadius;
        if (dx * dx + dy * dy > 1)
            continue;
        // Both angles are brought into 0..360 and delta is how far counterclockwise the click lies
        // from the slice's start, so a slice across 0 degrees works: start 350, span 30 and a
        // click at 10 give delta 20, a hit.
        double angle = std::atan2(dy, dx) * 180 / Pi;
        double from = std::fmod(slice.Start, 360.0);
        if (from < 0)
            from += 360;
        if (angle < 0)
            angle += 360;
        double delta = angle - from;
        if (delta < 0)
            delta += 360;
        if (delta <= slice.Span)
            return slice.Index;  // -1 for the "other" slice: no point of the series
    }
    return -1;
}

}  // namespace

int SeriesClicked(const TChartLayout& layout, const TChartSeries* series, QPointF pos)
{
    // A missing or inactive series hits nothing.
    if (!series || !series->Active)
        return -1;
    // Pies are tested before the geometry is built, because they have no axes and the geometry
    // needs the series' axis scales.
    if (qobject_cast<const TPieSeries*>(series))
        return PieClicked(layout, series, pos);
    const TSeriesGeometry g(layout, series);
    const TSeriesLayout* sl = layout.SeriesLayout(series);
    if (!g.Valid() || !sl)
        return -1;
    // zm is the middle of the series' depth slot, where arrows, bubbles and markers are projected;
    // in 2D it is 0.
    const auto& P = layout.Projection;
    const double z0 = sl->Z0, z1 = sl->Z1, zm = layout.Is3D ? (z0 + z1) / 2 : 0;
    // A page past the end of a short series has last below first, and every loop below then does
    // nothing.
    const int first = std::max(sl->First, 0), last = sl->Last;
    if (auto* shape = qobject_cast<const TChartShape*>(series)) {
        (void)shape;
        // A shape is one drawn object, so any hit returns 0. Its rectangle is widened by Tolerance
        // on each side before being projected through the whole slot depth.
        return BoxOutline(layout, g.ShapeRect().adjusted(-Tolerance, -Tolerance, Tolerance, Tolerance), z0, z1).containsPoint(pos, Qt::WindingFill) ? 0 : -1;
    }
    // Later points are drawn over earlier ones: look from the last.
    if (qobject_cast<const TCustomBarSeries*>(series)) {
        // Bars may fill only part of the slot's depth; BarDepth gives the two depths they are
        // drawn between.
        double b0 = 0, b1 = 0;
        TChartPainter::BarDepth(*sl, b0, b1);
        for (int i = last; i >= first; --i)
            if (Contains(BoxOutline(layout, g.Bar(i).adjusted(-1, -1, 1, 1), b0, b1), pos))
                return i;
        return -1;
    }
    if (qobject_cast<const TGanttSeries*>(series)) {
        for (int i = last; i >= first; --i)
            if (Contains(BoxOutline(layout, g.GanttBar(i).adjusted(-1, -1, 1, 1), z0, z1), pos))
                return i;
        return -1;
    }
    if (qobject_cast<const TArrowSeries*>(series)) {
        for (int i = last; i >= first; --i) {
            const QLineF l = g.Arrow(i);
            // An arrow is hit within Tolerance + 1 pixels of its projected shaft.
            if (SegmentDistance(pos, P.Map(l.p1(), zm), P.Map(l.p2(), zm)) <= Tolerance + 1)
                return i;
        }
        return -1;
    }
    if (qobject_cast<const TBubbleSeries*>(series)) {
        for (int i = last; i >= first; --i) {
            const QRectF r = g.Bubble(i);
            const QPointF c = P.Map(r.center(), zm);
            // A bubble is hit within half its rectangle's width of its projected centre, plus one
            // pixel.
            if (std::hypot(pos.x() - c.x(), pos.y() - c.y()) <= r.width() / 2 + 1)
                return i;
        }
        return -1;
    }
    // Markers first, then the line between points (the nearer end of the piece).
    if (auto* custom = qobject_cast<const TCustomSeries*>(series); custom && custom->Pointer->Visible) {
        // Marker sizes are capped at 10000 before the +1 is added. A click inside the box around a
        // point's projected centre returns that point; when no marker is hit, the line between
        // points is still tried below.
        const double hs = std::min<int>(custom->Pointer->HorizSize, 10000) + 1, vs = std::min<int>(custom->Pointer->VertSize, 10000) + 1;
        for (int i = last; i >= first; --i) {
            const QPointF c = P.Map(g.Point(i), zm);
            if (std::abs(pos.x() - c.x()) <= hs && std::abs(pos.y() - c.y()) <= vs)
                return i;
        }
    }
    const bool lineDrawn = qobject_cast<const TLineSeries*>(series) || qobject_cast<const TFastLineSeries*>(series) ||
                           qobject_cast<const TAreaSeries*>(series);
    // Only series that draw a line go on, and a single point has no piece to hit.
    if (!lineDrawn || last <= first)
        return -1;
    // Fast lines stay flat in 3D and are drawn at the slot's front depth z0.
    const bool ribbon = layout.Is3D && !qobject_cast<const TFastLineSeries*>(series);
    const bool area = qobject_cast<const TAreaSeries*>(series) != nullptr;
    const double z = layout.Is3D ? z0 : 0;
    // In 3D, lines and area tops are ribbons through their slot of the depth, and areas have a front
    // face: a click anywhere on them hits the piece's nearer point.
    if (ribbon || area) {
        QPointF a = g.Point(first);
        for (int i = first + 1; i <= last; ++i) {
            const QPointF b = g.Point(i);
            // nearer weighs only horizontal screen distances to the two projected ends: a click at
            // x 12 between ends at x 10 and x 20 picks i - 1.
            const int nearer = std::abs(pos.x() - P.Map(a, z).x()) <= std::abs(pos.x() - P.Map(b, z).x()) ? i - 1 : i;
            if (ribbon && Contains(QPolygonF({P.Map(a, z0), P.Map(b, z0), P.Map(b, z1), P.Map(a, z1)}), pos))
                return nearer;
            // The area's front face runs from the two points down to their bases, where AreaBase
            // gives the stacked bottom for stacked areas.
            if (area && Contains(QPolygonF({P.Map(a, z), P.Map(b, z), P.Map(b.x(), g.AreaBase(i), z), P.Map(a.x(), g.AreaBase(i - 1), z)}), pos))
                return nearer;
            a = b;
        }
    }
    // Flat lines, and clicks that miss the ribbon or face, take the closest piece within Tolerance
    // + 1 pixels. Since d <= bestDistance lets a later piece win a tie, the piece drawn on top
    // wins, and its nearer end (by straight distance) is returned.
    int best = -1;
    double bestDistance = Tolerance + 1;
    QPointF a = P.Map(g.Point(first), z);
    for (int i = first + 1; i <= last; ++i) {
        const QPointF b = P.Map(g.Point(i), z);
        const double d = SegmentDistance(pos, a, b);
        if (d <= bestDistance) {
            bestDistance = d;
            best = std::hypot(pos.x() - a.x(), pos.y() - a.y()) <= std::hypot(pos.x() - b.x(), pos.y() - b.y()) ? i - 1 : i;
        }
        a = b;
    }
    return best;
}

int LegendClicked(const TChartLayout& layout, QPoint pos)
{
    // Only entries that got a place in the layout are in LegendItems, so the index returned is
    // also a position in that list; a click in the padding returns -1.
    for (std::size_t i = 0; i < layout.LegendItems.size(); ++i)
        if (layout.LegendItems[i].Rect.contains(pos))
            return static_cast<int>(i);
    return -1;
}

TChartAxis* AxisClicked(const TChartLayout& layout, QPoint pos)
{
    // Hidden axes are skipped. Where strips overlap, the first of left, right, top and bottom that
    // holds pos wins.
    for (const TAxisLayout& a : layout.Axes)
        if (a.Visible && a.HitRect.contains(pos))
            return a.Axis;
    return nullptr;
}

TChartHit ChartHitTest(const TChart& chart, const TChartLayout& layout, QPoint pos)
{
    TChartHit hit;
    // Outside the layout's bounds the hit stays Part None.
    if (!layout.Bounds.contains(pos))
        return hit;
    // The legend's rectangle, edges included.
    if (!layout.LegendRect.isEmpty() && layout.LegendRect.contains(pos)) {
        hit.Part = TChartPart::Legend;
        // A click in the legend's padding still reports the legend, with LegendIndex -1.
        hit.LegendIndex = LegendClicked(layout, pos);
        // ValueIndex is the entry's point; series entries and a pie's other slice carry whatever
        // their item holds.
        if (hit.LegendIndex >= 0)
            hit.ValueIndex = layout.LegendItems[static_cast<std::size_t>(hit.LegendIndex)].ValueIndex;
        return hit;
    }
    // Series in the order they are seen: the front one first. Bars sharing a slot of the depth are
    // one scene: of those hit, the bar painted last.
    std::vector<const TChartSeries*> order = TChartPainter::BackToFront(chart, layout);
    // BackToFront gives the order of painting, so reversed it puts the front series first and the
    // first hit is the one seen.
    std::reverse(order.begin(), order.end());
    // Farther is the view direction that BarBehind uses to decide which of two bars in one slot is
    // drawn over the other.
    const QVector3D farther = TChartPainter::Farther(layout);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const TChartSeries* s = order[k];
        int index = SeriesClicked(layout, s, pos);
        const TSeriesLayout* sl = layout.SeriesLayout(s);
        // In 3D, bars of different series with the same Z0 are painted as one scene, so the
        // front-first order can't decide alone. Every other bar series in that slot is tested, and
        // the candidate switches to the other's bar when this one missed or when BarBehind holds
        // for the current bar against the other's bar.
        if (layout.Is3D && sl && qobject_cast<const TCustomBarSeries*>(s)) {
            for (std::size_t j = 0; j < order.size(); ++j) {
                const TChartSeries* other = order[j];
                const TSeriesLayout* ol = layout.SeriesLayout(other);
                if (j == k || !ol || ol->Z0 != sl->Z0 || !qobject_cast<const TCustomBarSeries*>(other))
                    continue;
                const int at = SeriesClicked(layout, other, pos);
                if (at < 0)
                    continue;
                // mine is rebuilt on each step because s and index may already have switched to
                // another series.
                const QRectF mine = index >= 0 ? TSeriesGeometry(layout, s).Bar(index) : QRectF();
                const QRectF theirs = TSeriesGeometry(layout, other).Bar(at);
                if (index < 0 || TChartPainter::BarBehind(farther, mine, theirs, qobject_cast<const THorizBarSeries*>(s) != nullptr)) {
                    s = other;
                    index = at;
                }
            }
        }
        if (index >= 0) {
            hit.Part = TChartPart::Series;
            hit.Series = const_cast<TChartSeries*>(s);
            hit.ValueIndex = index;
            return hit;
        }
    }
    // Title and foot are tested after the series, so a point drawn over them wins.
    if (!layout.TitleRect.isEmpty() && layout.TitleRect.contains(pos)) {
        hit.Part = TChartPart::Title;
        return hit;
    }
    if (!layout.FootRect.isEmpty() && layout.FootRect.contains(pos)) {
        hit.Part = TChartPart::Foot;
        return hit;
    }
    // A chart of pies alone has no axes or plot box to hit.
    if (!layout.PieOnly) {
        if (TChartAxis* axis = AxisClicked(layout, pos)) {
            hit.Part = TChartPart::Axis;
            hit.Axis = axis;
            return hit;
        }
        // In 3D the plot area is the convex hull of the projected front and back planes, so clicks
        // on the box's depth count as ChartRect.
        const bool inPlot = layout.Is3D ? layout.BoxHull().containsPoint(pos, Qt::WindingFill) : layout.ChartRect.contains(pos);
        if (inPlot) {
            hit.Part = TChartPart::ChartRect;
            return hit;
        }
    }
    hit.Part = TChartPart::Background;
    return hit;
}
