#include "charting/facelayer.h"

#include "charting/tiles.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QPainter>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Layers of a repaint come and go one after the other: their pixels are kept for the next, so each
// does not ask the system for its megabytes again.
thread_local QImage Spare;

// Each channel of a premultiplied colour times a / 255, rounded, as the raster's blending does: the
// four channels two by two in the halves of one 64-bit word.
inline QRgb Scaled(QRgb c, unsigned a)
{
    constexpr std::uint64_t channels = 0x00ff00ff00ff00ffULL;
    std::uint64_t t = ((std::uint64_t(c) | (std::uint64_t(c) << 24)) & channels) * a;
    t = ((t + ((t >> 8) & channels) + 0x0080008000800080ULL) >> 8) & channels;
    return static_cast<QRgb>(t | (t >> 24));
}

// c laid over d with coverage 0..255.
inline QRgb Over(QRgb d, QRgb c, unsigned coverage)
{
    if (coverage >= 255 && qAlpha(c) == 255)
        return c;
    const QRgb s = coverage >= 255 ? c : Scaled(c, coverage);
    return s + Scaled(d, 255 - qAlpha(s));
}

// The signed area of the stretch from p to q left of each pixel border it crosses, added up along
// each row of the rows 0..h - 1 of cells (row stride apart, w + 2 cells a row): summed from the left,
// a closed outline's cells give each pixel the share of it the outline encloses. Points left of 0 or
// right of w are taken as lying on those borders, which changes no sum inside 0..w.
void Accumulate(float* cells, int stride, int w, int h, QPointF p, QPointF q)
{
    if (p.y() == q.y())
        return;
    double dir = 1;
    if (p.y() > q.y()) {
        std::swap(p, q);
        dir = -1;
    }
    const double dxdy = (q.x() - p.x()) / (q.y() - p.y());
    const int y0 = std::max(0, static_cast<int>(std::floor(p.y())));
    const int y1 = std::min(h, static_cast<int>(std::ceil(q.y())));
    for (int y = y0; y < y1; ++y) {
        const double top = std::max(double(y), p.y()), bottom = std::min(y + 1.0, q.y());
        if (bottom <= top)
            continue;
        const double d = (bottom - top) * dir;
        const double xa = std::clamp(p.x() + (top - p.y()) * dxdy, 0.0, double(w));
        const double xb = std::clamp(p.x() + (bottom - p.y()) * dxdy, 0.0, double(w));
        float* row = cells + static_cast<std::ptrdiff_t>(y) * stride;
        const double x0 = std::min(xa, xb), x1 = std::max(xa, xb);
        const int i0 = static_cast<int>(std::floor(x0));
        if (x1 <= i0 + 1) {
            // Within one pixel: the part right of the stretch's middle goes to the next.
            const double right = 0.5 * (xa + xb) - i0;
            row[i0] += static_cast<float>(d * (1 - right));
            row[i0 + 1] += static_cast<float>(d * right);
            continue;
        }
        // Across several: the triangle in the first pixel, a trapezoid a pixel wide in each of the
        // others, the last triangle in the last; each pixel's share is what the running sum adds.
        const double s = 1 / (x1 - x0);
        const double f0 = x0 - i0;
        const double first = 0.5 * s * (1 - f0) * (1 - f0);
        const int i1 = static_cast<int>(std::ceil(x1));
        const double f1 = x1 - i1 + 1;
        const double last = 0.5 * s * f1 * f1;
        row[i0] += static_cast<float>(d * first);
        if (i1 == i0 + 2) {
            row[i0 + 1] += static_cast<float>(d * (1 - first - last));
        } else {
            const double second = s * (1.5 - f0);
            row[i0 + 1] += static_cast<float>(d * (second - first));
            for (int i = i0 + 2; i < i1 - 1; ++i)
                row[i] += static_cast<float>(d * s);
            const double upToLast = second + (i1 - i0 - 3) * s;
            row[i1 - 1] += static_cast<float>(d * (1 - upToLast - last));
        }
        row[i1] += static_cast<float>(d * last);
    }
}

// The four curves QPainter traces an ellipse with, from the right round by the bottom.
std::array<std::array<QPointF, 4>, 4> EllipseCurves(QPointF c, double rx, double ry)
{
    constexpr double kappa = 0.5522847498;
    const double kx = rx * kappa, ky = ry * kappa;
    const double l = c.x() - rx, r = c.x() + rx, t = c.y() - ry, b = c.y() + ry;
    return {{{QPointF(r, c.y()), QPointF(r, c.y() + ky), QPointF(c.x() + kx, b), QPointF(c.x(), b)},
             {QPointF(c.x(), b), QPointF(c.x() - kx, b), QPointF(l, c.y() + ky), QPointF(l, c.y())},
             {QPointF(l, c.y()), QPointF(l, c.y() - ky), QPointF(c.x() - kx, t), QPointF(c.x(), t)},
             {QPointF(c.x(), t), QPointF(c.x() + kx, t), QPointF(r, c.y() - ky), QPointF(r, c.y())}}};
}

// A curve as straight pieces (their ends after the start), halved while a control point lies
// further from the chord than flat allows (flat given the chord's ends, as the stroker's own rule:
// QPainter strokes a thin pen's curves along such chords, at most 2^levels of them). A piece whose
// control points all lie outside near is left one chord: the curve and its chords stay within its
// control points, so nothing of it reaches near either way.
template <typename Flat>
void Flatten(const std::array<QPointF, 4>& b, int levels, const Flat& flat, std::vector<QPointF>& out, const QRectF& near = QRectF())
{
    if (!near.isNull()) {
        auto beyond = [&](auto side) { return std::all_of(b.begin(), b.end(), side); };
        if (beyond([&](QPointF q) { return q.x() < near.left(); }) || beyond([&](QPointF q) { return q.x() > near.right(); }) ||
            beyond([&](QPointF q) { return q.y() < near.top(); }) || beyond([&](QPointF q) { return q.y() > near.bottom(); })) {
            out.push_back(b[3]);
            return;
        }
    }
    if (levels > 0 && !flat(b)) {
        const QPointF ab = (b[0] + b[1]) / 2, bc = (b[1] + b[2]) / 2, cd = (b[2] + b[3]) / 2;
        const QPointF abc = (ab + bc) / 2, bcd = (bc + cd) / 2, mid = (abc + bcd) / 2;
        Flatten({b[0], ab, abc, mid}, levels - 1, flat, out, near);
        Flatten({mid, bcd, cd, b[3]}, levels - 1, flat, out, near);
        return;
    }
    out.push_back(b[3]);
}

double Cross(QPointF a, QPointF b) { return a.x() * b.y() - a.y() * b.x(); }

// The rectangle of the corners.
QRectF Extent(const QPointF* pts, int n)
{
    double left = pts[0].x(), right = left, top = pts[0].y(), bottom = top;
    for (int i = 1; i < n; ++i) {
        left = std::min(left, pts[i].x());
        right = std::max(right, pts[i].x());
        top = std::min(top, pts[i].y());
        bottom = std::max(bottom, pts[i].y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Whether four corners make a rectangle with its sides along the axes.
bool Upright(const QPointF* p)
{
    return (p[0].y() == p[1].y() && p[1].x() == p[2].x() && p[2].y() == p[3].y() && p[3].x() == p[0].x()) ||
           (p[0].x() == p[1].x() && p[1].y() == p[2].y() && p[2].x() == p[3].x() && p[3].y() == p[0].y());
}

// The pixels a rectangle reaches into, as whole numbers even when it lies far out.
QRect Pixels(const QRectF& r)
{
    auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e6, 1e6)); };
    return QRect(QPoint(whole(std::floor(r.left())), whole(std::floor(r.top()))), QPoint(whole(std::ceil(r.right())) - 1, whole(std::ceil(r.bottom())) - 1));
}

}  // namespace

// A linear gradient padded at its ends, as the raster paints it: at a pixel's centre, the share of
// the way along the gradient's line, held within 0..1, picks one of 1024 colours, each worked out
// between the two stops about it in 256ths, premultiplied first. A radial one about its focal point
// the same by the share of its radius the pixel's centre lies from the centre.
class TFaceLayer::TRamp {
public:
    explicit TRamp(const QLinearGradient& g)
        : TRamp(static_cast<const QGradient&>(g))
    {
        const QPointF d = g.finalStop() - g.start();
        const double length = d.x() * d.x() + d.y() * d.y();
        if (length > 0) {
            FDx = d.x() / length;
            FDy = d.y() / length;
        }
        FOff = -(g.start().x() * FDx + g.start().y() * FDy);
    }
    explicit TRamp(const QRadialGradient& g)
        : TRamp(static_cast<const QGradient&>(g))
    {
        FRadial = true;
        FCentre = g.center();
        FPerRadius = g.radius() > 0 ? 1 / g.radius() : 1e9;
    }

    // Whether the colours change only from row to row.
    bool Level() const { return !FRadial && FDx == 0; }

    // The colour at the centre of the pixel (x, y).
    QRgb At(int x, int y) const
    {
        if (!FRadial)
            return Colour(FDx * (x + 0.5) + FDy * (y + 0.5) + FOff);
        const double dx = x + 0.5 - FCentre.x(), dy = y + 0.5 - FCentre.y();
        return Colour(std::sqrt(dx * dx + dy * dy) * FPerRadius);
    }

private:
    explicit TRamp(const QGradient& g)
    {
        for (const QGradientStop& stop : g.stops())
            FStops.push_back({stop.first, qPremultiply(stop.second.rgba())});
        if (FStops.empty())
            FStops.push_back({0, 0});
    }

    // The colour at t along the gradient.
    QRgb Colour(double t) const
    {
        constexpr int size = 1024;
        const int index = std::clamp(static_cast<int>(std::clamp(t, -1.0, 2.0) * (size - 1) + 0.5), 0, size - 1);
        const double at = index == 0 ? 0 : (index + 0.5) / size;
        if (at <= FStops.front().Position)
            return FStops.front().Color;
        for (qsizetype k = 0; k + 1 < FStops.size(); ++k) {
            const TStop& a = FStops[k];
            const TStop& b = FStops[k + 1];
            if (at >= b.Position)
                continue;
            const unsigned dist = static_cast<unsigned>(256 * ((at - a.Position) / (b.Position - a.Position)));
            constexpr std::uint64_t channels = 0x00ff00ff00ff00ffULL;
            auto spread = [](QRgb c) { return (std::uint64_t(c) | (std::uint64_t(c) << 24)) & channels; };
            const std::uint64_t mixed = ((spread(a.Color) * (256 - dist) + spread(b.Color) * dist) >> 8) & channels;
            return static_cast<QRgb>(mixed | (mixed >> 24));
        }
        return FStops.back().Color;
    }

private:
    struct TStop {
        double Position;
        QRgb Color;
    };
    QVarLengthArray<TStop, 4> FStops;
    double FDx = 0, FDy = 0, FOff = 0;
    bool FRadial = false;
    QPointF FCentre;
    double FPerRadius = 0;
};

inline void TFaceLayer::Blend(int x, int y, QRgb color, int coverage, const QRect& within)
{
    if (coverage <= 0 || x < within.left() || x > within.right() || y < within.top() || y > within.bottom())
        return;
    QRgb* pixel = Pixel(x, y);
    *pixel = Over(*pixel, color, static_cast<unsigned>(coverage));
}

TFaceLayer::TFaceLayer(const QRectF& bounds)
    : FBounds(bounds.toAlignedRect().intersected(QRect(-100000, -100000, 200000, 200000)))
{
    if (FBounds.isEmpty())
        return;
    if (Spare.width() >= FBounds.width() && Spare.height() >= FBounds.height())
        std::swap(FPixels, Spare);
    else
        FPixels = QImage(FBounds.size(), QImage::Format_ARGB32_Premultiplied);
    if (FPixels.isNull()) {
        FBounds = QRect();
        return;
    }
    // Taken once: the pixels are not shared while the layer lives, so they stay where they are.
    FBits = FPixels.bits();
    FStride = FPixels.bytesPerLine();
    FTilesAcross = (FBounds.width() + Tile - 1) / Tile;
    FTouched.assign(static_cast<std::size_t>(FTilesAcross) * static_cast<std::size_t>((FBounds.height() + Tile - 1) / Tile), 0);
}

TFaceLayer::~TFaceLayer()
{
    if (!FPixels.isNull() && (FPixels.width() > Spare.width() || FPixels.height() > Spare.height()))
        std::swap(FPixels, Spare);
}

bool TFaceLayer::Takes(const QBrush& brush, const QPen& pen)
{
    const QGradient* g = brush.gradient();
    // A radial gradient only about its focal point, from a point.
    const auto* radial = brush.style() == Qt::RadialGradientPattern ? static_cast<const QRadialGradient*>(g) : nullptr;
    const bool round = radial && radial->focalPoint() == radial->center() && radial->focalRadius() == 0;
    const bool ramp = (brush.style() == Qt::LinearGradientPattern || round) && g && g->coordinateMode() == QGradient::LogicalMode &&
                      g->spread() == QGradient::PadSpread && g->interpolationMode() == QGradient::ColorInterpolation &&
                      brush.transform().isIdentity();
    const bool brushTaken = brush.style() == Qt::NoBrush || brush.style() == Qt::SolidPattern || ramp;
    const bool penTaken = pen.style() == Qt::NoPen || (pen.style() == Qt::SolidLine && pen.widthF() == 1.0 && pen.brush().style() == Qt::SolidPattern);
    return brushTaken && penTaken;
}

QRect TFaceLayer::Reach(const QRectF& shape, const QRect& clip)
{
    // The thin-line stroker inks up to a pixel either side of an outline's pixels.
    QRect r = Pixels(shape).adjusted(-2, -2, 2, 2);
    if (!clip.isEmpty())
        r &= clip;
    return Touch(r);
}

QRect TFaceLayer::Touch(QRect r)
{
    r &= FBounds;
    if (r.isEmpty())
        return QRect();
    const int left = r.left() - FBounds.left(), top = r.top() - FBounds.top();
    const int right = r.right() - FBounds.left(), bottom = r.bottom() - FBounds.top();
    for (int ty = top / Tile; ty <= bottom / Tile; ++ty)
        for (int tx = left / Tile; tx <= right / Tile; ++tx) {
            char& touched = FTouched[static_cast<std::size_t>(ty) * static_cast<std::size_t>(FTilesAcross) + static_cast<std::size_t>(tx)];
            if (touched)
                continue;
            touched = 1;
            const int x0 = tx * Tile, x1 = std::min(FBounds.width(), x0 + Tile);
            for (int y = ty * Tile; y < std::min(FBounds.height(), (ty + 1) * Tile); ++y)
                std::fill_n(Pixel(FBounds.left() + x0, FBounds.top() + y), x1 - x0, QRgb(0));
        }
    return r;
}

void TFaceLayer::Polygon(const QPointF* pts, int n, const QBrush& brush, const QPen& pen, const QRect& clip)
{
    if (FBounds.isEmpty() || n < 2)
        return;
    const QRectF extent = Extent(pts, n);
    if (!std::isfinite(extent.left() + extent.right() + extent.top() + extent.bottom()))
        return;
    const QRect within = Reach(extent, clip);
    if (within.isEmpty())
        return;
    if (brush.style() == Qt::SolidPattern && n >= 3)
        Fill(pts, n, qPremultiply(brush.color().rgba()), within);
    if (brush.style() == Qt::LinearGradientPattern && n >= 3) {
        const TRamp ramp(*static_cast<const QLinearGradient*>(brush.gradient()));
        Fill(pts, n, 0, within, &ramp);
    }
    if (pen.style() != Qt::NoPen)
        Outline(pts, n, qPremultiply(pen.color().rgba()), within);
}

void TFaceLayer::Ellipse(QPointF c, double rx, double ry, const QBrush& brush, const QPen& pen, const QRect& clip)
{
    if (FBounds.isEmpty() || !std::isfinite(c.x() + c.y() + rx + ry))
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    const QRect within = Reach(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry), clip);
    if (within.isEmpty())
        return;
    const auto curves = EllipseCurves(c, rx, ry);
    std::vector<QPointF> chords;
    if (brush.style() == Qt::SolidPattern || brush.style() == Qt::RadialGradientPattern) {
        // The rasteriser fills along chords too: halved while a control point lies more than a sixth
        // of a pixel from the chord (the chord's length estimated from its larger and smaller
        // sides), or so far out that it makes an acute angle with the chord's ends.
        auto flat = [](const std::array<QPointF, 4>& b) {
            const QPointF d = b[3] - b[0], d1 = b[1] - b[0], d2 = b[2] - b[0];
            const double ax = std::abs(d.x()), ay = std::abs(d.y());
            const double length = (236 * std::max(ax, ay) + 97 * std::min(ax, ay)) / 256;
            const double limit = length / 6;
            return std::abs(Cross(d, d1)) <= limit && std::abs(Cross(d, d2)) <= limit &&
                   QPointF::dotProduct(d1, d1 - d) <= 0 && QPointF::dotProduct(d2, d2 - d) <= 0;
        };
        chords.push_back(curves[0][0]);
        for (const auto& b : curves)
            Flatten(b, 8, flat, chords);
        if (brush.style() == Qt::RadialGradientPattern) {
            const TRamp ramp(*static_cast<const QRadialGradient*>(brush.gradient()));
            Fill(chords.data(), static_cast<int>(chords.size()), 0, within, &ramp);
        } else {
            Fill(chords.data(), static_cast<int>(chords.size()), qPremultiply(brush.color().rgba()), within);
        }
    }
    if (pen.style() != Qt::NoPen) {
        auto flat = [](const std::array<QPointF, 4>& b) {
            const QPointF d = b[3] - b[0];
            const double tolerance = 0.25 * (std::abs(d.x()) + std::abs(d.y()));
            return std::abs(Cross(d, b[0] - b[2])) < tolerance && std::abs(Cross(d, b[0] - b[1])) < tolerance;
        };
        // Only the pixels within are inked (and the stroker's pixel either side of a chord).
        const QRectF near = QRectF(within).adjusted(-2, -2, 2, 2);
        chords.clear();
        chords.push_back(curves[0][0]);
        for (const auto& b : curves)
            Flatten(b, 6, flat, chords, near);
        chords.pop_back();  // the start again: Outline closes the figure
        Outline(chords.data(), static_cast<int>(chords.size()), qPremultiply(pen.color().rgba()), within);
    }
}

void TFaceLayer::Image(QPoint at, const QImage& picture, const QRect& part, const QRect& clip)
{
    if (FBounds.isEmpty() || picture.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const QRect source = part & picture.rect();
    const QRect onto = QRect(at + source.topLeft() - part.topLeft(), source.size());
    const QRect within = Touch(clip.isEmpty() ? onto : onto & clip);
    if (within.isEmpty())
        return;
    const QPoint from = source.topLeft() - onto.topLeft();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y + from.y())) + within.left() + from.x();
        QRgb* pixel = Pixel(within.left(), y);
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time, as the one by one below: what is opaque replaces, what is clear
        // leaves, the rest lies over the pixel scaled as Scaled has it.
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(0x80);
        for (; x + 4 <= within.width(); x += 4) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_srli_epi32(c, 24), _mm_set1_epi32(255)));
            if (opaque == 0xffff) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + x), c);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(c, zero)) == 0xffff)
                continue;
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel + x));
            auto scaled = [&](__m128i d16, __m128i c16) {
                // 255 - alpha in every channel of each pixel.
                __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
                a = _mm_sub_epi16(full, a);
                const __m128i t = _mm_mullo_epi16(d16, a);
                return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
            };
            const __m128i low = scaled(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(c, zero));
            const __m128i high = scaled(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(c, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + x), _mm_add_epi8(c, _mm_packus_epi16(low, high)));
        }
#endif
        for (; x < within.width(); ++x) {
            const QRgb c = in[x];
            if (qAlpha(c) == 255)
                pixel[x] = c;
            else if (c)
                pixel[x] = c + Scaled(pixel[x], 255 - qAlpha(c));
        }
    }
}

void TFaceLayer::Fill(const QPointF* pts, int n, QRgb color, const QRect& reach, const TRamp* ramp)
{
    // Only the pixels the figure reaches into (the reach holds the outline's ink round it too).
    const QRect within = reach & Pixels(Extent(pts, n));
    if (within.isEmpty())
        return;
    const int w = within.width(), h = within.height();
    // Row y of within, each pixel x by its coverage cover(x) in 256ths (the full pixel taken as 255,
    // as the rasteriser counts it), taken from left to right.
    auto lay = [&](int y, auto cover) {
        QRgb* pixel = Pixel(within.left(), within.top() + y);
        // A gradient down the rows gives a row one colour.
        const bool level = ramp && ramp->Level();
        const QRgb rowColor = level ? ramp->At(within.left(), within.top() + y) : color;
        for (int x = 0; x < w; ++x) {
            const int coverage = std::min(255, cover(x));
            if (coverage > 0)
                pixel[x] = Over(pixel[x], ramp && !level ? ramp->At(within.left() + x, within.top() + y) : rowColor, static_cast<unsigned>(coverage));
        }
    };
    if (n == 4 && Upright(pts)) {
        // An upright rectangle covers a pixel by its share across times its share down.
        const QRectF r = Extent(pts, n);
        auto share = [](double from, double to, int at) { return std::max(0.0, std::min(to, at + 1.0) - std::max(from, double(at))); };
        FArea.resize(static_cast<std::size_t>(w));
        for (int x = 0; x < w; ++x)
            FArea[static_cast<std::size_t>(x)] = static_cast<float>(share(r.left(), r.right(), within.left() + x));
        for (int y = 0; y < h; ++y) {
            const float down = static_cast<float>(share(r.top(), r.bottom(), within.top() + y));
            lay(y, [&](int x) { return static_cast<int>(FArea[static_cast<std::size_t>(x)] * down * 256); });
        }
        return;
    }
    const int stride = w + 2;
    FArea.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h), 0.0f);
    const QPointF origin = within.topLeft();
    for (int i = 0, j = n - 1; i < n; j = i++)
        Accumulate(FArea.data(), stride, w, h, pts[j] - origin, pts[i] - origin);
    for (int y = 0; y < h; ++y) {
        const float* row = &FArea[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride)];
        float sum = 0;
        lay(y, [&](int x) {
            sum += row[x];
            return static_cast<int>(std::abs(sum) * 256);
        });
    }
}

void TFaceLayer::Outline(const QPointF* pts, int n, QRgb color, const QRect& within)
{
    for (int i = 0; i < n; ++i)
        Stroke(pts[i], pts[(i + 1) % n], color, within);
}


void TFaceLayer::Stroke(QPointF a, QPointF b, QRgb color, const QRect& within)
{
    // The stroker works in 64ths of a pixel; what lies beyond the pixels it may ink is cut off first
    // (a pixel's margin kept, so the ink of what is left is the same).
    // Across, then down: an end outside [low, high] is moved along the line onto it.
    auto across = [](QPointF& p) -> qreal& { return p.rx(); };
    auto down = [](QPointF& p) -> qreal& { return p.ry(); };
    auto keep = [&](auto axis, auto other, double low, double high) {
        for (QPointF* p : {&a, &b}) {
            QPointF& q = p == &a ? b : a;
            const double v = axis(*p), w = axis(q);
            const double at = std::clamp(v, low, high);
            if (at == v)
                continue;
            if ((at == low && w <= low) || (at == high && w >= high))
                return false;
            other(*p) += (other(q) - other(*p)) * (at - v) / (w - v);
            axis(*p) = at;
        }
        return true;
    };
    if (!keep(across, down, within.left() - 1, within.right() + 2) || !keep(down, across, within.top() - 1, within.bottom() + 2))
        return;
    auto sixtyFourths = [](double v) { return static_cast<long long>(v * 64); };
    long long x1 = sixtyFourths(a.x()), y1 = sixtyFourths(a.y()), x2 = sixtyFourths(b.x()), y2 = sixtyFourths(b.y());
    const bool alongX = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
    if (!alongX) {
        // Stepped down the rows instead: the same walk with the axes exchanged.
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    if (x1 == x2)
        return;
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Along the major axis, step by whole pixels from the one the line starts in; each step's ink is
    // the part of that pixel the line spans, split between the two pixels nearest the line's centre
    // (fixed point with 16 bits of fraction, as the stroker keeps it).
    const long long slope = (y2 - y1) * 65536 / (x2 - x1);
    long long centre = (y1 - 32) * 1024 - ((((x1 & 63) - 32) * slope) >> 6);
    const long long from = x1 >> 6, to = x2 >> 6;
    // The ink of a step, split between the two pixels nearest the line's centre.
    auto lay = [&](long long step, long long middle, long long ink) {
        const int lower = static_cast<int>((middle >> 8) & 255);
        const int at = static_cast<int>(middle >> 16);
        const int nearer = static_cast<int>(((255 - lower) * ink) >> 6), further = static_cast<int>((lower * ink) >> 6);
        if (alongX) {
            Blend(static_cast<int>(step), at, color, nearer, within);
            Blend(static_cast<int>(step), at + 1, color, further, within);
        } else {
            Blend(at, static_cast<int>(step), color, nearer, within);
            Blend(at + 1, static_cast<int>(step), color, further, within);
        }
    };
    if (slope == 0 && to - from >= 2) {
        // An upright line inks every step between its ends alike: those steps are laid as two runs
        // of pixels, each colour scaled once (the same sums as step by step).
        const int lower = static_cast<int>((centre >> 8) & 255);
        const int at = static_cast<int>(centre >> 16);
        const int lo = static_cast<int>(std::max<long long>(from + 1, alongX ? within.left() : within.top()));
        const int hi = static_cast<int>(std::min<long long>(to - 1, alongX ? within.right() : within.bottom()));
        for (const auto& [line, coverage] : {std::pair{at, 255 - lower}, std::pair{at + 1, lower}}) {
            if (coverage <= 0 || line < (alongX ? within.top() : within.left()) || line > (alongX ? within.bottom() : within.right()) || lo > hi)
                continue;
            const QRgb scaled = Scaled(color, static_cast<unsigned>(coverage));
            const unsigned keep = 255 - qAlpha(scaled);
            QRgb* pixel = alongX ? Pixel(lo, line) : Pixel(line, lo);
            const qsizetype next = alongX ? 1 : FStride / static_cast<qsizetype>(sizeof(QRgb));
            for (int k = lo; k <= hi; ++k, pixel += next)
                *pixel = scaled + Scaled(*pixel, keep);
        }
        // The end steps, each by the part of its pixel the line spans.
        lay(from, centre, 64 - (x1 & 63));
        lay(to, centre, x2 & 63);
        return;
    }
    for (long long step = from; step <= to; ++step, centre += slope) {
        long long ink = 64;
        if (from == to)
            ink = x2 - x1;
        else if (step == from)
            ink = 64 - (x1 & 63);
        else if (step == to)
            ink = x2 & 63;
        if (ink > 0)
            lay(step, centre, ink);
    }
}

void TFaceLayer::Paint(QPainter& p)
{
    if (FBounds.isEmpty())
        return;
    ForTouchedRuns(FTouched, FTilesAcross, Tile, FBounds.size(), [&](const QRect& run) {
        p.drawImage(FBounds.topLeft() + run.topLeft(), std::as_const(FPixels), run);
    });
    std::fill(FTouched.begin(), FTouched.end(), 0);
}
