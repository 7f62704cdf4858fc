// Painter state and shapes to metafile operations. Coordinates are mapped by the painter's transform here,
// so the files carry plain device coordinates that every reader places the same way.
#include "platform/metafile/metafileengine.h"

#include "platform/metafile/metafile.h"

#include <uemf.h>

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <QTextItem>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace platform::metafile {

namespace {

// Region clips with more rectangles than this clip to their bounds instead.
constexpr int MaxClipRects = 256;
// Bands of a gradient: enough that neighbours differ by about one step of 8-bit colour.
constexpr int MaxBands = 256;
// Qt flattens curves to about half a unit; shapes are flattened this many times larger, so that round
// corners, pies and arcs stay round at the pixel grid the files use.
constexpr double Fine = 8.0;

// Undoes the Fine enlargement applied before Qt flattens a path, giving device coordinates again:
// a fine point (80, 36) becomes (10, 4.5). The list is taken by value, changed in place and
// returned.
QList<QPolygonF> Unscaled(QList<QPolygonF> polys)
{
    for (QPolygonF& poly : polys) {
        for (QPointF& p : poly) {
            p /= Fine;
        }
    }
    return polys;
}

// Clamps to half the int range so that later sums and differences, such as right minus left in
// RoundRect, cannot overflow. The first test is negated so that NaN, which fails every comparison,
// lands at the lower bound. Inside the range lround rounds halves away from zero: 2.5 gives 3 and
// -2.5 gives -3.
int RoundClamp(double v)
{
    if (!(v > INT_MIN / 2)) {     // also catches NaN
        return INT_MIN / 2;
    }
    if (v > INT_MAX / 2) {
        return INT_MAX / 2;
    }
    return static_cast<int>(std::lround(v));
}

QPoint RoundPoint(const QPointF& p)
{
    return QPoint(RoundClamp(p.x()), RoundClamp(p.y()));
}

// Rounds each edge rather than origin and size, so rectangles that share an edge in floating point
// still share it after rounding. Example: x 0.4 and width 1.2 give left 0 and right round(1.6) =
// 2, so width 2. Normalizing first turns a negative width or height positive.
QRect RoundRect(const QRectF& r)
{
    const QRectF n = r.normalized();
    const int l = RoundClamp(n.left()), t = RoundClamp(n.top());
    const int rr = RoundClamp(n.right()), b = RoundClamp(n.bottom());
    return QRect(QPoint(l, t), QSize(rr - l, b - t));
}

// Translucent colours are written opaque: the formats' simple records carry no alpha.
QRgb Opaque(const QColor& c)
{
    return qRgb(c.red(), c.green(), c.blue());
}

QColor ColorAt(const QGradientStops& stops, double t)
{
    if (stops.isEmpty()) {
        return Qt::black;
    }
    if (t <= stops.front().first) {
        return stops.front().second;
    }
    if (t >= stops.back().first) {
        return stops.back().second;
    }
    for (int i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            const double span = stops[i].first - stops[i - 1].first;
            const double f = span > 0 ? (t - stops[i - 1].first) / span : 1.0;
            const QColor a = stops[i - 1].second, b = stops[i].second;
            return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * f),
                                    static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * f),
                                    static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * f));
        }
    }
    return stops.back().second;
}

double Spread(QGradient::Spread spread, double t)
{
    switch (spread) {
    case QGradient::RepeatSpread:
        return t - std::floor(t);
    case QGradient::ReflectSpread: {
        const double m = std::fmod(std::abs(t), 2.0);
        return m > 1.0 ? 2.0 - m : m;
    }
    default:
        return std::clamp(t, 0.0, 1.0);
    }
}

// The single colour that stands for a brush the formats cannot express.
QColor StandInColor(const QBrush& brush)
{
    // A gradient stands in by its colour halfway along and a texture by its average, which smooth
    // scaling to one pixel computes; every other brush, dense patterns included, uses its own
    // colour.
    if (const QGradient* g = brush.gradient(); g && !g->stops().isEmpty()) {
        return ColorAt(g->stops(), 0.5);
    }
    if (brush.style() == Qt::TexturePattern) {
        const QImage tex = brush.textureImage();
        if (!tex.isNull()) {
            return QColor(tex.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0));
        }
    }
    return brush.color();
}

// Converts to BGR888, the layout the writer's Image works with. Images with alpha are painted over
// white first, so a translucent pixel comes out as its blend with white.
QImage OpaqueImage(const QImage& source)
{
    if (!source.hasAlphaChannel()) {
        return source.convertToFormat(QImage::Format_BGR888);
    }
    // Transparent parts show white, the usual paper behind a chart.
    QImage flat(source.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, source);
    p.end();
    return flat.convertToFormat(QImage::Format_BGR888);
}

} // namespace

// Claiming every feature makes QPainter hand gradients, transforms and the like to this engine
// rather than emulate them.
TMetafileEngine::TMetafileEngine(TMetafileDevice* device)
    : QPaintEngine(QPaintEngine::AllFeatures), Device(device)
{
}

TMetafileEngine::~TMetafileEngine() = default;

QByteArray TMetafileEngine::EmptyPicture(TMetafileFormat format, QSize sizePx, int dpi, QString* error)
{
    // The writer is finished at once, so the bytes hold only what Create and Finish write; error,
    // when given, receives the writer's error text.
    auto writer = TMetafileWriter::Create(format, sizePx, dpi);
    QByteArray bytes = writer->Finish();
    if (error) {
        *error = writer->Error();
    }
    return bytes;
}

bool TMetafileEngine::begin(QPaintDevice*)
{
    // Without a positive size and resolution no writer is made, and the device gets empty bytes
    // with the reason.
    const QSize size = Device->Size();
    if (size.width() <= 0 || size.height() <= 0 || Device->Resolution() <= 0) {
        Device->SetResult({}, QStringLiteral("the picture has no size"));
        return false;
    }
    Writer = TMetafileWriter::Create(Device->Format(), size, Device->Resolution());
    if (!Writer->Ok()) {
        Device->SetResult({}, Writer->Error());
        Writer.reset();
        return false;
    }
    // Every cached state goes back to default values, so an engine used again for another picture
    // starts clean; nothing is written to the file until a drawing call needs it.
    Pen = QPen();
    Brush = QBrush();
    Transform = QTransform();
    BrushOrigin = QPointF();
    BgMode = Qt::TransparentMode;
    BgBrush = QBrush(Qt::white);
    ClipEnabled = HasClip = ClipDirty = ClipEmitted = false;
    Clip = EmittedClip = QRegion();
    setActive(true);
    return true;
}

bool TMetafileEngine::end()
{
    // Returns false when begin failed and no writer exists. Otherwise the bytes and any writer
    // error reach the device together, and the writer is dropped so the next begin makes a fresh
    // one.
    if (!Writer) {
        return false;
    }
    QByteArray bytes = Writer->Finish();
    Device->SetResult(std::move(bytes), Writer->Error());
    Writer.reset();
    setActive(false);
    return true;
}

void TMetafileEngine::updateState(const QPaintEngineState& state)
{
    // Only records state; nothing reaches the file until a drawing call syncs pen, brush or clip.
    // The transform is taken first so a clip given in the same update is mapped by the transform
    // that came with it.
    const DirtyFlags flags = state.state();
    if (flags & DirtyTransform) {
        Transform = state.transform();
    }
    if (flags & DirtyPen) {
        Pen = state.pen();
    }
    if (flags & DirtyBrush) {
        Brush = state.brush();
    }
    if (flags & DirtyBrushOrigin) {
        BrushOrigin = state.brushOrigin();
    }
    if (flags & DirtyFont) {
        Font = state.font();
    }
    if (flags & DirtyBackground) {
        BgBrush = state.backgroundBrush();
    }
    if (flags & DirtyBackgroundMode) {
        BgMode = state.backgroundMode();
    }
    if (flags & DirtyClipEnabled) {
        ClipEnabled = state.isClipEnabled();
        ClipDirty = true;
    }
    if (flags & (DirtyClipRegion | DirtyClipPath)) {
        // Clips are kept in device space: an intersecting clip over an existing one narrows it,
        // any other operation replaces it, and NoClip drops it. Every clip change also enables
        // clipping and marks it for SyncClip.
        const Qt::ClipOperation op = state.clipOperation();
        if (op == Qt::NoClip) {
            HasClip = false;
        } else {
            QRegion region;
            if (flags & DirtyClipPath) {
                const QPainterPath path = Transform.map(state.clipPath());
                // The path is flattened and its points rounded to whole pixels before the region
                // is built, keeping the path's fill rule.
                region = QRegion(path.toFillPolygon().toPolygon(), path.fillRule());
            } else {
                region = Transform.map(state.clipRegion());
            }
            Clip = (op == Qt::IntersectClip && HasClip) ? Clip.intersected(region) : region;
            HasClip = true;
        }
        ClipEnabled = true;
        ClipDirty = true;
    }
}

void TMetafileEngine::SyncClip()
{
    // Runs at the start of each drawing call and writes only when the clip changed since the last
    // write; a region equal to the one already emitted is skipped, since each write costs the
    // writer a restore and a save.
    if (!ClipDirty || !Writer) {
        return;
    }
    ClipDirty = false;
    const bool wanted = ClipEnabled && HasClip;
    if (!wanted) {
        if (ClipEmitted) {
            Writer->SetClip(nullptr);
            ClipEmitted = false;
        }
        return;
    }
    if (ClipEmitted && Clip == EmittedClip) {
        return;
    }
    // A region of more than MaxClipRects rectangles is replaced by its bounding box, which clips
    // less than asked. An empty region passes an empty list, which the writer turns into a clip
    // that hides everything.
    QVector<QRect> rects(Clip.begin(), Clip.end());
    if (rects.size() > MaxClipRects) {
        rects = {Clip.boundingRect()};
    }
    Writer->SetClip(&rects);
    ClipEmitted = true;
    EmittedClip = Clip;
}

bool TMetafileEngine::PenVisible() const
{
    // Visible unless the pen is NoPen, its brush is NoBrush or its solid colour is fully
    // transparent; a gradient pen counts as visible whatever its colour's alpha.
    return Pen.style() != Qt::NoPen && Pen.brush().style() != Qt::NoBrush &&
           (Pen.brush().gradient() || Pen.color().alpha() != 0);
}

bool TMetafileEngine::BrushVisible() const
{
    return Brush.style() != Qt::NoBrush && (Brush.gradient() || Brush.color().alpha() != 0);
}

bool TMetafileEngine::IsGradient() const
{
    return Brush.gradient() != nullptr;
}

void TMetafileEngine::SyncPen(bool visible)
{
    // An invisible pen is sent as a null pen of width 1.
    TPenSpec spec;
    if (!visible) {
        spec.Null = true;
        spec.Width = 1;
        Writer->SetPen(spec);
        return;
    }
    // Custom dash patterns become the plain dash style; caps default to round and joins to miter.
    switch (Pen.style()) {
    case Qt::DashLine:
    case Qt::CustomDashLine:
        spec.Style = U_PS_DASH;
        break;
    case Qt::DotLine:
        spec.Style = U_PS_DOT;
        break;
    case Qt::DashDotLine:
        spec.Style = U_PS_DASHDOT;
        break;
    case Qt::DashDotDotLine:
        spec.Style = U_PS_DASHDOTDOT;
        break;
    default:
        spec.Style = U_PS_SOLID;
        break;
    }
    switch (Pen.capStyle()) {
    case Qt::FlatCap:
        spec.Style |= U_PS_ENDCAP_FLAT;
        break;
    case Qt::SquareCap:
        spec.Style |= U_PS_ENDCAP_SQUARE;
        break;
    default:
        spec.Style |= U_PS_ENDCAP_ROUND;
        break;
    }
    switch (Pen.joinStyle()) {
    case Qt::BevelJoin:
        spec.Style |= U_PS_JOIN_BEVEL;
        break;
    case Qt::RoundJoin:
        spec.Style |= U_PS_JOIN_ROUND;
        break;
    default:
        spec.Style |= U_PS_JOIN_MITER;
        break;
    }
    double width = Pen.widthF();
    if (!Pen.isCosmetic()) {
        width *= std::sqrt(std::abs(Transform.determinant()));
    }
    spec.Width = std::max(1, RoundClamp(width));
    spec.Color = Opaque(Pen.brush().gradient() ? StandInColor(Pen.brush()) : Pen.color());
    Writer->SetPen(spec);
    // The background goes with the pen because in the formats' opaque background mode the gaps of
    // dashed lines are filled with the background colour.
    Writer->SetBackground(BgMode == Qt::OpaqueMode, Opaque(BgBrush.color()));
}

void TMetafileEngine::SetSolidBrush(QRgb color)
{
    TBrushSpec spec;
    spec.Style = U_BS_SOLID;
    spec.Color = color;
    Writer->SetBrush(spec);
}

void TMetafileEngine::SyncBrush(bool visible)
{
    TBrushSpec spec;
    if (!visible) {
        spec.Style = U_BS_NULL;
        Writer->SetBrush(spec);
        return;
    }
    spec.Color = Opaque(Brush.color());
    spec.Style = U_BS_HATCHED;
    switch (Brush.style()) {
    case Qt::HorPattern:
        spec.Hatch = U_HS_HORIZONTAL;
        break;
    case Qt::VerPattern:
        spec.Hatch = U_HS_VERTICAL;
        break;
    case Qt::CrossPattern:
        spec.Hatch = U_HS_CROSS;
        break;
    case Qt::BDiagPattern:
        spec.Hatch = U_HS_BDIAGONAL;
        break;
    case Qt::FDiagPattern:
        spec.Hatch = U_HS_FDIAGONAL;
        break;
    case Qt::DiagCrossPattern:
        spec.Hatch = U_HS_DIAGCROSS;
        break;
    default:
        // Solid, the dense patterns and textures are drawn as one flat colour.
        spec.Style = U_BS_SOLID;
        spec.Color = Opaque(StandInColor(Brush));
        break;
    }
    Writer->SetBrush(spec);
    // Follows the brush for the same reason as in SyncPen: opaque mode fills the gaps between
    // hatch lines.
    Writer->SetBackground(BgMode == Qt::OpaqueMode, Opaque(BgBrush.color()));
}

template <typename P>
void TMetafileEngine::MapPoints(const P* points, int count)
{
    // Affine transforms are applied inline from the matrix terms; perspective goes through
    // QTransform::map, which divides by the projective term. Points are rounded as they are mapped
    // and one equal to the previous is skipped: (0, 0), (0.2, 0.1), (3, 0) under identity give (0,
    // 0), (3, 0). A count of zero leaves DevPts empty and a count of one gives one point.
    DevPts.clear();
    DevPts.reserve(static_cast<size_t>(count));
    const bool affine = Transform.type() <= QTransform::TxShear;
    const double m11 = Transform.m11(), m12 = Transform.m12(), m21 = Transform.m21(), m22 = Transform.m22();
    const double dx = Transform.dx(), dy = Transform.dy();
    for (int i = 0; i < count; ++i) {
        const double x = points[i].x(), y = points[i].y();
        QPoint q;
        if (affine) {
            q = QPoint(RoundClamp(m11 * x + m21 * y + dx), RoundClamp(m12 * x + m22 * y + dy));
        } else {
            q = RoundPoint(Transform.map(QPointF(x, y)));
        }
        if (DevPts.empty() || DevPts.back() != q) {
            DevPts.push_back(q);
        }
    }
    if (DevPts.size() == 1 && count > 1) {
        DevPts.push_back(DevPts.front());     // a line shorter than a pixel still shows its caps
    }
}

// Fill with a pen that can outline every polygon is one pass; otherwise the fill goes first under
// a null pen, then closed outlines as unfilled polygons and open ones as polylines. DevPts and
// Runs are shared between passes, so each record call must follow straight after the collect that
// filled them.
void TMetafileEngine::EmitPolygons(const QList<QPolygonF>& polys, bool fill, bool stroke, bool winding)
{
    // polys are device coordinates already.
    auto collect = [&](bool wantClosed, bool onlyMatching) {
        // Gathers rounded points into DevPts and one point count per outline into Runs;
        // onlyMatching keeps just the outlines whose closedness equals wantClosed. Example: a
        // closed square of five points, the last equal to the first, becomes a run of 4.
        DevPts.clear();
        Runs.clear();
        for (const QPolygonF& poly : polys) {
            if (poly.size() < 2) {
                continue;
            }
            const bool closed = poly.isClosed();
            if (onlyMatching && closed != wantClosed) {
                continue;
            }
            const size_t start = DevPts.size();
            for (const QPointF& p : poly) {
                const QPoint q = RoundPoint(p);
                if (DevPts.size() == start || DevPts.back() != q) {
                    DevPts.push_back(q);
                }
            }
            // Closed outlines are closed by the record itself; the repeated first point is dropped.
            if (wantClosed && DevPts.size() - start > 2 && DevPts.back() == DevPts[start]) {
                DevPts.pop_back();
            }
            const int n = static_cast<int>(DevPts.size() - start);
            // Rounding can shrink an outline below two points; its points are removed again so
            // DevPts and Runs stay in step.
            if (n < 2) {
                DevPts.resize(start);
                continue;
            }
            Runs.push_back(n);
        }
    };

    // Outlines under two points are left out here as collect skips them, so they cannot force a
    // second stroke pass.
    bool allClosed = true;
    for (const QPolygonF& poly : polys) {
        allClosed = allClosed && (poly.size() < 2 || poly.isClosed());
    }
    if (fill) {
        Writer->SetFillWinding(winding);
        // When every outline is closed, the polygon record draws fill and outline with the pen;
        // otherwise a null pen is used, because an open outline drawn as a polygon would gain a
        // closing edge.
        SyncPen(stroke && allClosed);
        collect(true, false);
        Writer->PolyPolygon(DevPts.data(), Runs.data(), static_cast<int>(Runs.size()));
        if (stroke && allClosed) {
            return;
        }
    }
    if (!stroke) {
        return;
    }
    // Outlines not drawn by the fill: closed ones as unfilled polygons, open ones as lines.
    SyncPen(true);
    // The null brush keeps closed outlines from filling again and replaces any brush left selected
    // from an earlier fill.
    Writer->SetBrush(TBrushSpec{U_BS_NULL, 0, 0});
    collect(true, true);
    Writer->PolyPolygon(DevPts.data(), Runs.data(), static_cast<int>(Runs.size()));
    collect(false, true);
    Writer->PolyPolyline(DevPts.data(), Runs.data(), static_cast<int>(Runs.size()));
}

void TMetafileEngine::FillDevicePath(const QPainterPath& finePath, QRgb color)
{
    // Flattens a path in Fine-enlarged device space into fill polygons, scales them back and fills
    // them in one solid colour with no outline; an empty path writes nothing.
    const QList<QPolygonF> polys = Unscaled(finePath.toFillPolygons());
    if (polys.isEmpty()) {
        return;
    }
    SetSolidBrush(color);
    EmitPolygons(polys, true, false, finePath.fillRule() == Qt::WindingFill);
}

void TMetafileEngine::FillGradient(const QPainterPath& logicalPath)
{
    // The work is done in device space enlarged by Fine, where intersections keep curves smooth.
    const QGradient* g = Brush.gradient();
    const QTransform toFine = QTransform::fromScale(Fine, Fine);
    const QPainterPath devicePath = (Transform * toFine).map(logicalPath);
    QTransform gToDev;
    switch (g->coordinateMode()) {
    case QGradient::ObjectBoundingMode:
    case QGradient::ObjectMode: {
        const QRectF b = logicalPath.boundingRect();
        gToDev = QTransform(b.width(), 0, 0, b.height(), b.x(), b.y()) * Brush.transform() * Transform;
        break;
    }
    case QGradient::StretchToDeviceMode:
        gToDev = QTransform(Device->Size().width(), 0, 0, Device->Size().height(), 0, 0);
        break;
    default:
        gToDev = Brush.transform() * QTransform::fromTranslate(BrushOrigin.x(), BrushOrigin.y()) * Transform;
        break;
    }
    gToDev *= toFine;
    bool invertible = false;
    const QTransform devToG = gToDev.inverted(&invertible);
    const QGradientStops stops = g->stops();
    if (!invertible || stops.isEmpty() ||
        (g->type() != QGradient::LinearGradient && g->type() != QGradient::RadialGradient)) {
        FillDevicePath(devicePath, Opaque(StandInColor(Brush)));
        return;
    }
    // The shape's bounding box in gradient coordinates; its corners bound every parameter the
    // shape can need, and diag bounds how far a strip must reach across.
    const QRectF shapeG = devToG.map(devicePath).boundingRect();
    const QPointF corners[4] = {shapeG.topLeft(), shapeG.topRight(), shapeG.bottomLeft(), shapeG.bottomRight()};
    const double diag = std::hypot(shapeG.width(), shapeG.height()) + 1.0;
    // Device pixels per gradient unit with Fine divided out. Example: logical gradient coordinates
    // under a painter scale of 2 give determinant (2 x 8)^2 = 256, square root 16, divided by 8 is
    // 2.
    const double pixelsPerUnit = std::sqrt(std::abs(gToDev.determinant())) / Fine;

    struct TBand {
        double T0, T1;
        QRgb Color;
    };
    std::vector<TBand> bands;
    // Splits tmin..tmax into about one band per two device pixels, between 1 and MaxBands,
    // coloured by the spread-folded midpoint. Example: t from 0 to 1 over a gradient 100 pixels
    // long gives ceil(100 / 2) = 50 bands of 0.02 each.
    auto addBands = [&](double tmin, double tmax, double unitLengthPx) {
        const int n = std::clamp(static_cast<int>(std::ceil((tmax - tmin) * unitLengthPx / 2.0)), 1, MaxBands);
        for (int i = 0; i < n; ++i) {
            const double t0 = tmin + (tmax - tmin) * i / n, t1 = tmin + (tmax - tmin) * (i + 1) / n;
            const QRgb c = Opaque(ColorAt(stops, Spread(g->spread(), (t0 + t1) / 2)));
            if (!bands.empty() && bands.back().Color == c) {
                bands.back().T1 = t1;     // flat stretches, as in padding, become one band
            } else {
                bands.push_back({t0, t1, c});
            }
        }
    };

    if (g->type() == QGradient::LinearGradient) {
        const auto* lg = static_cast<const QLinearGradient*>(g);
        const QPointF s = lg->start(), dir = lg->finalStop() - lg->start();
        const double len2 = QPointF::dotProduct(dir, dir);
        // Start and final stop coincide, so there is no direction; the last stop colour fills the
        // shape.
        if (len2 <= 1e-12) {
            FillDevicePath(devicePath, Opaque(stops.back().second));
            return;
        }
        // Each corner is projected onto the axis, with t 0 at the start and 1 at the final stop:
        // start (0, 0), final stop (10, 0) and corner (15, 5) give t = 1.5.
        double tmin = 1e300, tmax = -1e300;
        for (const QPointF& c : corners) {
            const double t = QPointF::dotProduct(c - s, dir) / len2;
            tmin = std::min(tmin, t);
            tmax = std::max(tmax, t);
        }
        addBands(tmin, tmax, std::sqrt(len2) * pixelsPerUnit);
        // A vector across the axis, 2 x diag long, so every strip spans the shape from side to
        // side.
        const QPointF across = QPointF(-dir.y(), dir.x()) / std::sqrt(len2) * diag * 2;
        for (size_t i = 0; i < bands.size(); ++i) {
            // Outer bands reach past the shape so that rounding leaves no seam at its edges.
            const double t0 = i == 0 ? bands[i].T0 - 1 : bands[i].T0;
            const double t1 = i + 1 == bands.size() ? bands[i].T1 + 1 : bands[i].T1;
            const QPointF a = s + dir * t0, b = s + dir * t1;
            QPainterPath strip;
            strip.addPolygon(QPolygonF({a - across, b - across, b + across, a + across}));
            strip.closeSubpath();
            // The strip, built in gradient coordinates, is mapped to fine device space and cut by
            // the shape; only the overlap is filled.
            FillDevicePath(devicePath.intersected(gToDev.map(strip)), bands[i].Color);
        }
        return;
    }

    const auto* rg = static_cast<const QRadialGradient*>(g);
    const QPointF c = rg->center();
    const double radius = rg->radius();
    // A zero radius gives no distance scale, so the last stop colour fills the shape.
    if (radius <= 1e-9) {
        FillDevicePath(devicePath, Opaque(stops.back().second));
        return;
    }
    // tmax is the farthest bounding-box corner from the centre in radii, so the bands reach every
    // part of the shape.
    double tmax = 0;
    for (const QPointF& k : corners) {
        tmax = std::max(tmax, std::hypot(k.x() - c.x(), k.y() - c.y()) / radius);
    }
    addBands(0, tmax, radius * pixelsPerUnit);
    // Painter's order: the outermost band covers the whole shape, each inner disc paints over it.
    for (size_t i = bands.size(); i-- > 0;) {
        if (i + 1 == bands.size()) {
            FillDevicePath(devicePath, bands[i].Color);
            continue;
        }
        // Each inner band is cut to a disc of radius T1 x radius about the centre: radius 10 and
        // T1 = 0.5 give a disc of radius 5.
        const double r = bands[i].T1 * radius;
        QPainterPath disc;
        disc.addEllipse(c, r, r);
        FillDevicePath(devicePath.intersected(gToDev.map(disc)), bands[i].Color);
    }
}

void TMetafileEngine::drawPath(const QPainterPath& path)
{
    if (!Writer) {
        return;
    }
    // A gradient fill is written first as bands so an outline drawn after lies on top; the fill is
    // then off and EmitPolygons handles only the outline. Other paths are flattened at Fine times
    // device scale and scaled back.
    SyncClip();
    const bool stroke = PenVisible();
    bool fill = BrushVisible();
    if (fill && IsGradient()) {
        FillGradient(path);
        fill = false;
    }
    if (!fill && !stroke) {
        return;
    }
    if (fill) {
        SyncBrush(true);
    }
    EmitPolygons(Unscaled(path.toSubpathPolygons(Transform * QTransform::fromScale(Fine, Fine))), fill, stroke,
                 path.fillRule() == Qt::WindingFill);
}

void TMetafileEngine::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode)
{
    // Fewer than two points write nothing. Polylines are stroked only, with no brush.
    if (!Writer || pointCount < 2) {
        return;
    }
    SyncClip();
    const bool stroke = PenVisible();
    if (mode == PolylineMode) {
        if (!stroke) {
            return;
        }
        SyncPen(true);
        MapPoints(points, pointCount);
        Writer->Polyline(DevPts.data(), static_cast<int>(DevPts.size()));
        return;
    }
    // Gradient-filled polygons go through drawPath as a closed path with the same fill rule.
    if (BrushVisible() && IsGradient()) {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + pointCount)));
        path.closeSubpath();
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        drawPath(path);
        return;
    }
    const bool fill = BrushVisible();
    if (!fill && !stroke) {
        return;
    }
    SyncPen(stroke);
    SyncBrush(fill);
    // Only WindingMode selects winding fill, so convex and odd-even modes both fill odd-even.
    Writer->SetFillWinding(mode == WindingMode);
    MapPoints(points, pointCount);
    Writer->Polygon(DevPts.data(), static_cast<int>(DevPts.size()));
}

void TMetafileEngine::drawPolygon(const QPoint* points, int pointCount, PolygonDrawMode mode)
{
    // A negative count gives an empty copy; the float overload then drops anything under two
    // points.
    std::vector<QPointF> pts(points, points + std::max(0, pointCount));
    drawPolygon(pts.data(), pointCount, mode);
}

void TMetafileEngine::drawLines(const QLineF* lines, int lineCount)
{
    // Each line is mapped on its own so one shrinking to a single pixel still keeps two equal
    // points from MapPoints and shows as a dot of the pen's cap.
    if (!Writer || lineCount <= 0 || !PenVisible()) {
        return;
    }
    SyncClip();
    SyncPen(true);
    std::vector<QPointF> ends;
    ends.reserve(static_cast<size_t>(lineCount) * 2);
    for (int i = 0; i < lineCount; ++i) {
        ends.push_back(lines[i].p1());
        ends.push_back(lines[i].p2());
    }
    // All lines go in one record where the format allows: each is a run of two points.
    std::vector<QPoint> all;
    all.reserve(ends.size());
    Runs.clear();
    for (size_t i = 0; i < ends.size(); i += 2) {
        // MapPoints overwrites DevPts, so each line's two points are copied into all before the
        // next is mapped.
        MapPoints(&ends[i], 2);
        all.push_back(DevPts[0]);
        all.push_back(DevPts.size() > 1 ? DevPts[1] : DevPts[0]);
        Runs.push_back(2);
    }
    Writer->PolyPolyline(all.data(), Runs.data(), static_cast<int>(Runs.size()));
}

void TMetafileEngine::drawLines(const QLine* lines, int lineCount)
{
    std::vector<QLineF> f(lines, lines + std::max(0, lineCount));
    drawLines(f.data(), lineCount);
}

void TMetafileEngine::drawRects(const QRectF* rects, int rectCount)
{
    if (!Writer) {
        return;
    }
    SyncClip();
    const bool fill = BrushVisible();
    const bool stroke = PenVisible();
    if (!fill && !stroke) {
        return;
    }
    // Rectangle records serve only while the transform keeps rectangles axis-aligned; rotation,
    // shear, perspective or a gradient fill sends each rectangle through drawPath. Pen and brush
    // are synced once for all records.
    if (Transform.type() > QTransform::TxScale || (fill && IsGradient())) {
        for (int i = 0; i < rectCount; ++i) {
            QPainterPath path;
            path.addRect(rects[i]);
            drawPath(path);
        }
        return;
    }
    SyncPen(stroke);
    SyncBrush(fill);
    for (int i = 0; i < rectCount; ++i) {
        Writer->Rectangle(RoundRect(Transform.mapRect(rects[i])));
    }
}

void TMetafileEngine::drawRects(const QRect* rects, int rectCount)
{
    std::vector<QRectF> f(rects, rects + std::max(0, rectCount));
    drawRects(f.data(), rectCount);
}

void TMetafileEngine::drawEllipse(const QRectF& rect)
{
    if (!Writer) {
        return;
    }
    SyncClip();
    const bool fill = BrushVisible();
    const bool stroke = PenVisible();
    if (!fill && !stroke) {
        return;
    }
    // Same rule as drawRects: an ellipse record needs an axis-aligned bounding rectangle,
    // otherwise the ellipse becomes a path.
    if (Transform.type() > QTransform::TxScale || (fill && IsGradient())) {
        QPainterPath path;
        path.addEllipse(rect);
        drawPath(path);
        return;
    }
    SyncPen(stroke);
    SyncBrush(fill);
    Writer->Ellipse(RoundRect(Transform.mapRect(rect)));
}

void TMetafileEngine::drawEllipse(const QRect& rect)
{
    drawEllipse(QRectF(rect));
}

void TMetafileEngine::drawPoints(const QPointF* points, int pointCount)
{
    if (!Writer || !PenVisible()) {
        return;
    }
    // A point is a dot of the pen's width: a zero-length line with the pen's cap.
    std::vector<QLineF> dots;
    // A negative count makes no dots; drawLines then returns on it, and the clip is synced there.
    dots.reserve(static_cast<size_t>(std::max(0, pointCount)));
    for (int i = 0; i < pointCount; ++i) {
        dots.emplace_back(points[i], points[i]);
    }
    drawLines(dots.data(), pointCount);
}

void TMetafileEngine::drawPoints(const QPoint* points, int pointCount)
{
    std::vector<QPointF> f(points, points + std::max(0, pointCount));
    drawPoints(f.data(), pointCount);
}

void TMetafileEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags)
{
    if (!Writer || image.isNull()) {
        return;
    }
    SyncClip();
    // The source rectangle is widened to whole pixels and cut to the image; an empty result writes
    // nothing, and the image is copied only when just part of it is needed. Conversion flags are
    // ignored.
    const QRect source = sr.toAlignedRect().intersected(image.rect());
    if (source.isEmpty()) {
        return;
    }
    const QImage part = source == image.rect() ? image : image.copy(source);
    // Rotated pictures keep their upright orientation inside the rotated area's bounds.
    Writer->Image(RoundRect(Transform.mapRect(r)), OpaqueImage(part));
}

void TMetafileEngine::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr)
{
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
}

void TMetafileEngine::drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& s)
{
    if (!Writer || pixmap.isNull() || r.isEmpty()) {
        return;
    }
    // The tiles are composed into one picture of the area's device size (bounded) and written once.
    const QRect dev = RoundRect(Transform.mapRect(r));
    const QSize size = dev.size().boundedTo(QSize(4096, 4096)).expandedTo(QSize(1, 1));
    QImage tiled(size, QImage::Format_ARGB32_Premultiplied);
    tiled.fill(Qt::transparent);
    QPainter p(&tiled);
    p.scale(size.width() / r.width(), size.height() / r.height());
    p.drawTiledPixmap(QRectF(QPointF(0, 0), r.size()), pixmap, s);
    p.end();
    drawImage(r, tiled, QRectF(tiled.rect()), Qt::AutoColor);
}

void TMetafileEngine::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    if (!Writer) {
        return;
    }
    const QString text = textItem.text();
    // Text needs a visible pen colour; the brush is not consulted.
    if (text.isEmpty() || Pen.style() == Qt::NoPen || Pen.color().alpha() == 0) {
        return;
    }
    SyncClip();
    const QFont font = textItem.font();
    const double dpi = Device->logicalDpiY();
    // Pixel size, or points at the device's logical DPI: 12 pt at 96 DPI is 16 px; it is then
    // scaled by the length of the transform's y axis and written negative, which font records read
    // as character height rather than cell height.
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72.0;
    const double sx = std::hypot(Transform.m11(), Transform.m12());
    const double sy = std::hypot(Transform.m21(), Transform.m22());
    // Qt turns clockwise for positive angles on screen; escapement counts counter-clockwise.
    const double angle = std::atan2(Transform.m12(), Transform.m11()) * 180.0 / std::numbers::pi;
    // Tenths of a degree folded into 0..3599: rotate(30) gives angle 30, -300 % 3600 = -300, plus
    // 3600 is 3300.
    int escapement = RoundClamp(-angle * 10.0) % 3600;
    if (escapement < 0) {
        escapement += 3600;
    }

    TFontSpec spec;
    spec.Face = font.family();
    spec.Height = -std::max(1, RoundClamp(px * sy));
    spec.Escapement = escapement;
    // The weight is kept within 100..900.
    spec.Weight = std::clamp(static_cast<int>(font.weight()), 100, 900);
    spec.Italic = font.italic();
    spec.Underline = font.underline() || (textItem.renderFlags() & QTextItem::Underline);
    spec.StrikeOut = font.strikeOut() || (textItem.renderFlags() & QTextItem::StrikeOut);
    spec.CharSet = U_DEFAULT_CHARSET;
    Writer->SetFont(spec);
    Writer->SetTextColor(Opaque(Pen.color()));
    // Text cells are written transparent whatever BgMode holds; the next pen or brush sync writes
    // BgMode back.
    Writer->SetBackground(false, 0);

    // Advances from the layout, so readers with other fonts still place each character where Qt did.
    const QFontMetricsF fm(font, Device);
    // Each advance is a difference of rounded cumulative widths, so rounding never accumulates:
    // prefixes 7.4, 14.8, 22.2 round to 7, 15, 22 and give 7, 8, 7. One advance per UTF-16 unit
    // matches EncodeAnsi's one byte per unit.
    std::vector<int> advances(static_cast<size_t>(text.size()));
    int prev = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int next = RoundClamp(fm.horizontalAdvance(text.left(i + 1)) * sx);
        advances[static_cast<size_t>(i)] = next - prev;
        prev = next;
    }
    Writer->Text(RoundPoint(Transform.map(p)), text, advances);
}

} // namespace platform::metafile
