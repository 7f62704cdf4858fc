/*
 * Renders a TChart onto a QPainter from a TChartLayout computed beforehand, which holds the
 * rectangles, axis scales, labels, legend items and 3D projection. DrawChart is the entry point:
 * it computes the layout at a logical size for a target rectangle, scales the painter, and hands
 * both to a temporary TChartPainter whose Paint draws the layers back to front. Each Paint step
 * reads the chart's settings and the layout's geometry, and saves and restores any painter state
 * it changes. The static helpers Color, Pen and BrushStyle and the free function Shade turn the
 * model's colours, pens and brushes into Qt ones.
 */
#include "charting/painter.h"

#include "charting/chart.h"
#include "charting/seriestypes.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace {

// The look of the parts the model leaves to the component.
const QColor LightEdge(255, 255, 255);
// Edge colours for the outer bevel. The light one goes on the top and left edges of a raised
// bevel, and the two swap for a lowered one.
const QColor DarkEdge(128, 128, 128);

}  // namespace

QColor Shade(const QColor& color, double factor)
{
    if (factor >= 1) {
        const double t = std::min(factor - 1, 1.0);
        return QColor::fromRgbF(color.redF() + (1 - color.redF()) * t, color.greenF() + (1 - color.greenF()) * t,
                                color.blueF() + (1 - color.blueF()) * t, color.alphaF());
    }
    const double f = std::max(factor, 0.0);
    return QColor::fromRgbF(color.redF() * f, color.greenF() * f, color.blueF() * f, color.alphaF());
}

TChartPainter::TChartPainter(const TChart& chart, const TChartLayout& layout) : FChart(chart), FLayout(layout) {}

QColor TChartPainter::Color(TColor color, const QColor& fallback)
{
    return ColorToQColor(color, fallback);
}

Qt::BrushStyle TChartPainter::BrushStyle(TBrushStyle style)
{
    switch (style) {
    case bsSolid: return Qt::SolidPattern;
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

QPen TChartPainter::Pen(const TChartPen& pen, TColor colorOverride)
{
    // A hidden or clear pen gives an empty pen. colorOverride replaces the pen's own colour unless
    // it is clTeeColor. The width is clamped to 0..1000, and 0 and 1 both become 1.0.
    if (!pen.Visible || pen.Style == psClear)
        return QPen(Qt::NoPen);
    QPen q(Color(colorOverride != clTeeColor ? colorOverride : TColor(pen.Color)));
    const int width = std::clamp<int>(pen.Width, 0, 1000);
    q.setWidthF(width <= 1 ? 1.0 : width);
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::RoundJoin);
    // SmallDots wins over Style: it gives a one-on, one-off dash pattern whatever the pen's style.
    if (pen.SmallDots) {
        q.setDashPattern({1, 1});
        return q;
    }
    switch (pen.Style) {
    case psDash: q.setStyle(Qt::DashLine); break;
    case psDot: q.setStyle(Qt::DotLine); break;
    case psDashDot: q.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: q.setStyle(Qt::DashDotDotLine); break;
    default: q.setStyle(Qt::SolidLine); break;
    }
    return q;
}

double TChartPainter::DeviceScale(int deviceDpi, int printResolution)
{
    // Converts logical 96-dpi units to device pixels. The result halves for each +100 of
    // printResolution and doubles for each -100, clamped to ±100. Example: 192 dpi with 100 gives
    // 2 × 0.5 = 1, and with -100 gives 4. A non-positive dpi counts as 96.
    const double dpi = deviceDpi > 0 ? deviceDpi : 96;
    return dpi / 96.0 * std::pow(2.0, -std::clamp(printResolution, -100, 100) / 100.0);
}

void TChartPainter::DrawChart(const TChart& chart, QPainter& painter, const QRect& target, double devicePerLogical)
{
    // Lays the chart out at the target size divided by devicePerLogical, then scales the painter
    // so that logical size fills the target. Example: an 800×600 target at 2.0 is laid out as
    // 400×300 and drawn at scale 2. A non-finite or non-positive factor counts as 1; any other is
    // clamped to 0.01..100.
    if (target.width() <= 0 || target.height() <= 0)
        return;
    const double s = std::isfinite(devicePerLogical) && devicePerLogical > 0 ? std::clamp(devicePerLogical, 0.01, 100.0) : 1.0;
    // Each side is at least 1, so the scale below never divides by zero.
    const int w = std::max(1, static_cast<int>(std::lround(target.width() / s)));
    const int h = std::max(1, static_cast<int>(std::lround(target.height() / s)));
    const TChartLayout layout = TChartLayout::Compute(chart, w, h);
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    painter.scale(double(target.width()) / w, double(target.height()) / h);
    TChartPainter(chart, layout).Paint(painter);
    painter.restore();
}

void TChartPainter::Paint(QPainter& p) const
{
    // The call order is the stacking order: walls and grid lie beneath the series, axes and marks
    // over them, and titles and legend on top. A chart of pies only skips walls, grid and axes.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    PaintBackground(p);
    if (!FLayout.PieOnly) {
        PaintWalls(p);
        PaintGrid(p);
    }
    PaintSeries(p);
    if (!FLayout.PieOnly)
        PaintAxes(p);
    PaintMarks(p);
    PaintTitle(p, *FChart.Title, FLayout.TitleRect);
    PaintTitle(p, *FChart.Foot, FLayout.FootRect);
    PaintLegend(p);
    p.restore();
}

// ---------------------------------------------------------------------------------------------------
// Panel

void TChartPainter::PaintBackImage(QPainter& p, const QRectF& area, const QPolygonF& clip) const
{
    // Draws the back image into area, clipped to clip when that is non-empty, and draws nothing
    // for a null image or an empty area. Tile repeats the image, Center draws it at natural size
    // about the area's centre, and any other mode stretches it to the area.
    const QImage& image = FChart.BackImage->Image();
    if (image.isNull() || area.width() <= 0 || area.height() <= 0)
        return;
    p.save();
    if (!clip.isEmpty()) {
        QPainterPath path;
        path.addPolygon(clip);
        p.setClipPath(path, Qt::IntersectClip);
    }
    switch (FChart.BackImageMode) {
    case pbmTile: {
        // A texture brush tiles only what is visible, whatever the size of the area.
        QBrush brush(image);
        // Anchors the tiles at the area's corner rather than at the painter's origin.
        brush.setTransform(QTransform::fromTranslate(area.left(), area.top()));
        p.fillRect(area, brush);
        break;
    }
    case pbmCenter: {
        const QPointF at(area.center().x() - image.width() / 2.0, area.center().y() - image.height() / 2.0);
        p.drawImage(at, image);
        break;
    }
    default: p.drawImage(area, image); break;
    }
    p.restore();
}

void TChartPainter::PaintBackground(QPainter& p) const
{
    // Fills the panel colour, then the gradient when visible, then the back image unless it
    // belongs inside the plot, then the border and bevel.
    const QRectF all(FLayout.Bounds);
    if (all.isEmpty())
        return;
    const QColor panel = Color(FChart.Color, QColor(240, 240, 240));
    p.fillRect(all, panel);
    const TChartGradient& g = *FChart.Gradient;
    if (g.Visible) {
        const QColor a = Color(g.StartColor), b = Color(g.EndColor);
        QBrush brush;
        switch (g.Direction) {
        case gdTopBottom:
        case gdBottomTop: {
            QLinearGradient lg(all.topLeft(), all.bottomLeft());
            lg.setColorAt(0, g.Direction == gdTopBottom ? a : b);
            lg.setColorAt(1, g.Direction == gdTopBottom ? b : a);
            brush = QBrush(lg);
            break;
        }
        case gdLeftRight:
        case gdRightLeft: {
            QLinearGradient lg(all.topLeft(), all.topRight());
            lg.setColorAt(0, g.Direction == gdLeftRight ? a : b);
            lg.setColorAt(1, g.Direction == gdLeftRight ? b : a);
            brush = QBrush(lg);
            break;
        }
        // EndColor sits at the centre and fades to StartColor at a circle of half the longer side.
        // On a non-square panel the corners lie beyond that circle.
        case gdFromCenter: {
            QRadialGradient rg(all.center(), std::max(all.width(), all.height()) / 2);
            rg.setColorAt(0, b);
            rg.setColorAt(1, a);
            brush = QBrush(rg);
            break;
        }
        case gdFromTopLeft:
        case gdFromBottomLeft: {
            QLinearGradient lg(g.Direction == gdFromTopLeft ? all.topLeft() : all.bottomLeft(),
                               g.Direction == gdFromTopLeft ? all.bottomRight() : all.topRight());
            lg.setColorAt(0, a);
            lg.setColorAt(1, b);
            brush = QBrush(lg);
            break;
        }
        }
        p.fillRect(all, brush);
    }
    if (!FChart.BackImageInside)
        PaintBackImage(p, all, {});
    // Bevel and border: crisp one-pixel edges.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Shrinking by one pixel puts the right and bottom edges on the last pixel inside Bounds.
    const QRect r = FLayout.Bounds.adjusted(0, 0, -1, -1);
    int inset = 0;
    if (FChart.BorderStyle == bsSingle) {
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        // A single border takes the outermost pixel ring, so the bevel moves one pixel inward.
        inset = 1;
    }
    if (FChart.BevelOuter == bvRaised || FChart.BevelOuter == bvLowered) {
        const QRect b = r.adjusted(inset, inset, -inset, -inset);
        const bool raised = FChart.BevelOuter == bvRaised;
        p.setPen(QPen(raised ? LightEdge : DarkEdge, 0));
        p.drawLine(b.topLeft(), b.topRight());
        p.drawLine(b.topLeft(), b.bottomLeft());
        p.setPen(QPen(raised ? DarkEdge : LightEdge, 0));
        p.drawLine(b.bottomLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomRight());
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------------
// Walls

QPolygonF TChartPainter::Project(const QPolygonF& plane, double z) const
{
    // Maps each point of the plane at depth z through the layout's projection, keeping the point
    // order.
    QPolygonF out;
    out.reserve(plane.size());
    for (const QPointF& pt : plane)
        out << FLayout.Projection.Map(pt, z);
    return out;
}

void TChartPainter::PaintWalls(QPainter& p) const
{
    // One pixel wider and taller, so the fill covers the last row and column that QRect's right()
    // and bottom() include.
    const QRectF r = QRectF(FLayout.ChartRect).adjusted(0, 0, 1, 1);
    const TChartWall& back = *FChart.BackWall;
    // A clear brush gives no fill. Otherwise the fill uses the brush's pattern and its own colour,
    // or the given colour when the brush's colour is clTeeColor.
    auto wallBrush = [](const TChartWall& wall, const QColor& color) {
        if (wall.Brush->Style == bsClear)
            return QBrush(Qt::NoBrush);
        const TColor own = wall.Brush->Color;
        return QBrush(own != clTeeColor ? TChartPainter::Color(own) : color, TChartPainter::BrushStyle(wall.Brush->Style));
    };
    // The chart's BackColor, when set, takes precedence over the back wall's colour.
    const QColor backColor = FChart.BackColor != clTeeColor ? Color(FChart.BackColor) : Color(back.Color);
    p.save();
    // Smoothing is on only in a non-orthogonal 3D view, where projected edges can slant.
    p.setRenderHint(QPainter::Antialiasing, FLayout.Is3D && !FLayout.Orthogonal);
    if (!FLayout.Is3D) {
        // A flat chart shows its back wall as the plot area.
        if (back.Brush->Style != bsClear)
            p.fillRect(r, wallBrush(back, backColor));
        if (FChart.BackImageInside)
            PaintBackImage(p, r, {});
        QPen pen = Pen(*back.Pen);
        pen.setWidthF(pen.widthF());
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(FLayout.ChartRect));
        p.restore();
        return;
    }
    // In 3D with walls hidden, only an inside back image is drawn, clipped to the projected back
    // plane.
    if (!FLayout.ShowWalls) {
        if (FChart.BackImageInside)
            PaintBackImage(p, FLayout.BackPlane().boundingRect(), FLayout.BackPlane());
        p.restore();
        return;
    }
    const double d = FLayout.Projection.Depth;
    // Draws a side wall. The thickness polygon goes first, 20% darker than the face colour, and
    // the face is drawn over it. Dark3D darkens the face by the given factor (0.85 for the left
    // wall, 0.93 for the floor). Size is capped at 1000 pixels.
    auto slab = [&](const TChartWall& wall, const QPolygonF& face, const QPolygonF& outer, double shade) {
        const QColor base = Color(wall.Color);
        const QColor color = wall.Dark3D ? Shade(base, shade) : base;
        // The wall's thickness: a darker rim on its outer side.
        const int size = std::min<int>(wall.Size, 1000);
        if (size > 0 && !outer.isEmpty()) {
            p.setPen(Pen(*wall.Pen));
            p.setBrush(Shade(color, 0.8));
            p.drawPolygon(outer);
        }
        p.setPen(Pen(*wall.Pen));
        p.setBrush(wallBrush(wall, color));
        p.drawPolygon(face);
    };
    const double L = r.left(), R = r.right(), T = r.top(), B = r.bottom();
    // Back wall.
    {
        const int size = std::min<int>(back.Size, 1000);
        QPolygonF outer;
        if (size > 0)
            outer = Project(QPolygonF({{L, T}, {R, T}, {R, B}, {L, B}}), d + size);
        QPolygonF face = FLayout.BackPlane();
        if (size > 0) {
            p.setPen(Pen(*back.Pen));
            // Dark 3D shades the wall's thickness; without it the thickness has the wall's own colour.
            p.setBrush(back.Dark3D ? Shade(backColor, 0.8) : backColor);
            p.drawPolygon(outer);
        }
        p.setPen(Pen(*back.Pen));
        p.setBrush(wallBrush(back, backColor));
        p.drawPolygon(face);
        if (FChart.BackImageInside)
            PaintBackImage(p, face.boundingRect(), face);
    }
    // Left wall and floor.
    {
        const TChartWall& left = *FChart.LeftWall;
        const int s = std::min<int>(left.Size, 1000);
        // The left wall runs at the plot's left edge from the front (z 0) to the back (z d). Its
        // thickness outline is the same face moved s pixels further left.
        const QPolygonF face({FLayout.Projection.Map(L, T, 0), FLayout.Projection.Map(L, T, d), FLayout.Projection.Map(L, B, d),
                              FLayout.Projection.Map(L, B, 0)});
        QPolygonF outer;
        if (s > 0)
            outer = QPolygonF({FLayout.Projection.Map(L - s, T, 0), FLayout.Projection.Map(L - s, T, d),
                               FLayout.Projection.Map(L - s, B, d), FLayout.Projection.Map(L - s, B, 0)});
        slab(left, face, outer, 0.85);
    }
    {
        const TChartWall& bottom = *FChart.BottomWall;
        const int s = std::min<int>(bottom.Size, 1000);
        // The floor runs along the plot's bottom edge from front to back. Its thickness outline
        // lies s pixels below it.
        const QPolygonF face({FLayout.Projection.Map(L, B, 0), FLayout.Projection.Map(R, B, 0), FLayout.Projection.Map(R, B, d),
                              FLayout.Projection.Map(L, B, d)});
        QPolygonF outer;
        if (s > 0)
            outer = QPolygonF({FLayout.Projection.Map(L, B + s, 0), FLayout.Projection.Map(R, B + s, 0),
                               FLayout.Projection.Map(R, B + s, d), FLayout.Projection.Map(L, B + s, d)});
        slab(bottom, face, outer, 0.93);
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------------
// Grid and axes

void TChartPainter::PaintGrid(QPainter& p) const
{
    const QRect& r = FLayout.ChartRect;
    const double d = FLayout.Is3D ? FLayout.Projection.Depth : 0;
    const bool flatLines = !FLayout.Is3D || FLayout.Orthogonal;
    p.save();
    // Axis-parallel lines are drawn without smoothing, on whole pixels: one crisp pixel wide.
    p.setRenderHint(QPainter::Antialiasing, !flatLines);
    // For each visible axis, the minor grid is drawn before the major one, so major lines lie on
    // top. Major positions are the axis's label values.
    for (const TAxisLayout& a : FLayout.Axes) {
        if (!a.Visible)
            continue;
        const TChartAxis* axis = a.Axis;
        auto lines = [&](const std::vector<double>& values, const TChartPen& pen) {
            if (!pen.Visible || values.empty())
                return;
            p.setPen(Pen(pen));
            for (double v : values) {
                // Each value is rounded to a whole pixel. Values outside the plot draw nothing,
                // with one pixel of slack past the right or bottom edge.
                const double px = std::round(a.Scale.Map(v));
                if (a.Horizontal) {
                    if (px < r.left() || px > r.right() + 1)
                        continue;
                    // In 3D each grid line has two segments. One crosses the back wall at depth d;
                    // the other runs from front to back along the floor for horizontal-axis
                    // values, or along the left wall for vertical ones.
                    if (d > 0) {
                        p.drawLine(FLayout.Projection.Map(px, r.top(), d), FLayout.Projection.Map(px, r.bottom() + 1, d));
                        p.drawLine(FLayout.Projection.Map(px, r.bottom() + 1, 0), FLayout.Projection.Map(px, r.bottom() + 1, d));
                    } else {
                        // Flat lines run from top + 1 to bottom, so they stop inside the plot
                        // frame.
                        p.drawLine(QPointF(px, r.top() + 1), QPointF(px, r.bottom()));
                    }
                } else {
                    if (px < r.top() || px > r.bottom() + 1)
                        continue;
                    if (d > 0) {
                        p.drawLine(FLayout.Projection.Map(r.left(), px, d), FLayout.Projection.Map(r.right() + 1, px, d));
                        p.drawLine(FLayout.Projection.Map(r.left(), px, 0), FLayout.Projection.Map(r.left(), px, d));
                    } else {
                        p.drawLine(QPointF(r.left() + 1, px), QPointF(r.right(), px));
                    }
                }
            }
        };
        std::vector<double> major;
        major.reserve(a.Labels.size());
        for (const TAxisLabel& l : a.Labels)
            major.push_back(l.Value);
        lines(a.MinorValues, *axis->MinorGrid);
        lines(major, *axis->Grid);
    }
    p.restore();
}

void TChartPainter::PaintAxes(QPainter& p) const
{
    const QRect& r = FLayout.ChartRect;
    p.save();
    // The axis index picks the side: 0 is left, 1 right, 2 top, and any other index bottom. Both
    // on() and out follow it.
    for (std::size_t i = 0; i < FLayout.Axes.size(); ++i) {
        const TAxisLayout& a = FLayout.Axes[i];
        if (!a.Visible)
            continue;
        const TChartAxis* axis = a.Axis;
        const bool flat = !FLayout.Is3D || FLayout.Orthogonal;
        p.setRenderHint(QPainter::Antialiasing, !flat);
        // The axis line and the point on it of a pixel along the axis.
        auto on = [&](double px) -> QPointF {
            switch (i) {
            case 0: return FLayout.Projection.Map(r.left(), px, a.Z);
            case 1: return FLayout.Projection.Map(r.right() + 1, px, a.Z);
            case 2: return FLayout.Projection.Map(px, r.top(), a.Z);
            default: return FLayout.Projection.Map(px, r.bottom() + 1, a.Z);
            }
        };
        // Outward direction.
        const QPointF out = i == 0 ? QPointF(-1, 0) : i == 1 ? QPointF(1, 0) : i == 2 ? QPointF(0, -1) : QPointF(0, 1);
        // Each tick starts on the axis line and runs length pixels (capped at 1000) outward, or
        // toward the plot when inward is set. A hidden pen or a non-positive length draws nothing.
        auto ticks = [&](const std::vector<double>& values, const TChartPen& pen, int length, bool inward) {
            if (!pen.Visible || length <= 0 || values.empty())
                return;
            p.setPen(Pen(pen));
            const double len = std::min(length, 1000);
            for (double v : values) {
                const double px = std::round(a.Scale.Map(v));
                const QPointF at = on(px);
                p.drawLine(at, at + (inward ? -out : out) * len);
            }
        };
        std::vector<double> major;
        for (const TAxisLabel& l : a.Labels)
            major.push_back(l.Value);
        ticks(a.MinorValues, *axis->MinorTicks, axis->MinorTickLength, false);
        ticks(major, *axis->Ticks, axis->TickLength, false);
        ticks(major, *axis->TicksInner, axis->TickInnerLength, true);
        if (axis->Axis->Visible) {
            QPen pen = Pen(*axis->Axis);
            p.setPen(pen);
            // The line spans the whole side, out to right() + 1 or bottom() + 1, matching the
            // plot's outer edge.
            const double lo = a.Horizontal ? r.left() : r.top();
            const double hi = a.Horizontal ? r.right() + 1 : r.bottom() + 1;
            p.drawLine(on(lo), on(hi));
        }
        // Labels, turned about their centre.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setFont(ChartFont(axis->LabelsFont, FLayout.TextZoom));
        p.setPen(Color(axis->LabelsFont->Color));
        const int angle = axis->LabelsAngle;
        for (const TAxisLabel& l : a.Labels) {
            // An angle that is a whole turn draws straight into the label rectangle. Any other
            // angle turns the text about the rectangle's centre, and rotate(-angle) turns positive
            // angles counter-clockwise on screen.
            if (angle % 360 == 0) {
                p.drawText(l.Rect, Qt::AlignCenter, l.Text);
                continue;
            }
            p.save();
            p.translate(l.Rect.center());
            p.rotate(-angle);
            const QFontMetricsF fm(p.font());
            // The text box is the text's width plus 2, by one line height per line. For example,
            // "a\nb" is two lines tall.
            const QSizeF s(fm.horizontalAdvance(l.Text) + 2, fm.height() * (l.Text.count(QLatin1Char('\n')) + 1));
            p.drawText(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), Qt::AlignCenter, l.Text);
            p.restore();
        }
        if (!a.TitleText.isEmpty() && !a.TitleRect.isEmpty()) {
            p.setFont(ChartFont(axis->Title->Font, FLayout.TextZoom));
            p.setPen(Color(axis->Title->Font->Color));
            p.save();
            p.translate(a.TitleRect.center());
            // An axis title is one line, turned by the title's angle about the centre of
            // TitleRect.
            p.rotate(-static_cast<int>(axis->Title->Angle));
            const QFontMetricsF fm(p.font());
            const QSizeF s(fm.horizontalAdvance(a.TitleText) + 2, fm.height());
            p.drawText(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), Qt::AlignCenter, a.TitleText);
            p.restore();
        }
    }
    // The depth axis runs into the depth from the bottom right corner of the plot.
    const TChartAxis& depth = *FChart.DepthAxis;
    // Drawn only in 3D, when not pies only, and when the chart's axes, the depth axis and its line
    // are all visible. It runs from z 0 to the projection depth.
    if (FLayout.Is3D && !FLayout.PieOnly && FChart.AxisVisible && depth.Visible && depth.Axis->Visible) {
        p.setRenderHint(QPainter::Antialiasing, !FLayout.Orthogonal);
        p.setPen(Pen(*depth.Axis));
        p.drawLine(FLayout.Projection.Map(r.right() + 1, r.bottom() + 1, 0),
                   FLayout.Projection.Map(r.right() + 1, r.bottom() + 1, FLayout.Projection.Depth));
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------------
// Titles and legend

void TChartPainter::PaintTitle(QPainter& p, const TChartTitle& title, const QRect& rect) const
{
    // An empty rect or a hidden title draws nothing. A Color of clTeeColor leaves the background
    // unfilled.
    if (rect.isEmpty() || !title.Visible)
        return;
    p.save();
    if (title.Color != clTeeColor)
        p.fillRect(rect, Color(title.Color));
    if (title.Frame->Visible) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Pen(*title.Frame));
        p.setBrush(Qt::NoBrush);
        // The frame sits on the rect's outermost pixels.
        p.drawRect(rect.adjusted(0, 0, -1, -1));
        p.setRenderHint(QPainter::Antialiasing, true);
    }
    const QFont font = ChartFont(title.Font);
    const QFontMetricsF fm(font);
    p.setFont(font);
    p.setPen(Color(title.Font->Color));
    const Qt::Alignment align = title.Alignment == taLeftJustify    ? Qt::AlignLeft
                                : title.Alignment == taRightJustify ? Qt::AlignRight
                                                                    : Qt::AlignHCenter;
    // The title decides how many lines to show from the line height and the chart's height. Each
    // line is one font height tall, starts one pixel below the top, and is inset 2 pixels on each
    // side.
    for (int i = 0, shown = title.ShownLines(fm.height(), FLayout.Height); i < shown; ++i) {
        const QRectF line(rect.left() + 2, rect.top() + 1 + i * fm.height(), rect.width() - 4, fm.height());
        p.drawText(line, align | Qt::AlignVCenter, title.ShownLine(i).toString());
    }
    p.restore();
}

void TChartPainter::PaintLegend(QPainter& p) const
{
    const QRect& r = FLayout.LegendRect;
    // Draws nothing without a legend rectangle or without items.
    if (r.isEmpty() || FLayout.LegendItems.empty())
        return;
    const TChartLegend& legend = *FChart.Legend;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The shadow is the legend box moved ShadowSize pixels right and down (capped at 1000). It is
    // drawn first, so a filled box covers the overlap.
    const int shadow = std::min<int>(legend.ShadowSize, 1000);
    if (shadow > 0)
        p.fillRect(r.translated(shadow, shadow), Color(legend.ShadowColor));
    if (legend.Color != clTeeColor)
        p.fillRect(r, Color(legend.Color));
    if (legend.Frame->Visible) {
        p.setPen(Pen(*legend.Frame));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    const QFont font = ChartFont(legend.Font);
    p.setFont(font);
    for (std::size_t i = 0; i < FLayout.LegendItems.size(); ++i) {
        const TLegendItem& item = FLayout.LegendItems[i];
        // Each colour symbol is filled with the item's colour and outlined 40% darker.
        if (!item.SymbolRect.isEmpty()) {
            const QColor c = Color(item.Color);
            p.fillRect(item.SymbolRect, c);
            p.setPen(QPen(Shade(c, 0.6), 0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(item.SymbolRect.adjusted(0, 0, -1, -1));
        }
        p.setPen(Color(legend.Font->Color));
        // Only the text is smoothed; rectangles and lines stay on whole pixels.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawText(item.TextPos, item.Text);
        p.setRenderHint(QPainter::Antialiasing, false);
        // A divider goes between each item and the next, with none after the last. If the next
        // item starts lower, a horizontal line crosses the legend at its top. Otherwise the two
        // share a row, and a vertical line as tall as this item runs one pixel left of the next.
        if (legend.DividingLines->Visible && i + 1 < FLayout.LegendItems.size()) {
            p.setPen(Pen(*legend.DividingLines));
            const TLegendItem& next = FLayout.LegendItems[i + 1];
            if (next.Rect.top() > item.Rect.top())
                p.drawLine(QPoint(r.left() + 1, next.Rect.top()), QPoint(r.right() - 1, next.Rect.top()));
            else
                p.drawLine(QPoint(next.Rect.left() - 1, item.Rect.top()), QPoint(next.Rect.left() - 1, item.Rect.bottom()));
        }
    }
    p.restore();
}
