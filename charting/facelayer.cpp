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

// s, a colour already scaled by its coverage, laid over d.
inline QRgb Laid(QRgb d, QRgb s)
{
    return qAlpha(s) == 255 ? s : s + Scaled(d, 255 - qAlpha(s));
}

// c laid over d with coverage 0..255 (as Laid(d, Scaled(c, coverage)) gives it).
inline QRgb Over(QRgb d, QRgb c, unsigned coverage)
{
    if (qAlpha(c) == 255) {
        if (coverage >= 255)
            return c;
        // An opaque colour scaled by the coverage has the coverage for its alpha: both products
        // are worked out side by side.
        return Scaled(c, coverage) + Scaled(d, 255 - coverage);
    }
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
    if (q.y() <= 0 || p.y() >= h)
        return;
    // The rows crossed, within 0..h: whole numbers of values known to lie past 0 are their
    // integer parts (and one more for a ceiling), as std::floor and std::ceil give them.
    const int y0 = p.y() <= 0 ? 0 : static_cast<int>(p.y());
    const int y1 = q.y() >= h ? h : static_cast<int>(q.y()) + (static_cast<int>(q.y()) < q.y());
    if (p.x() == q.x()) {
        // Upright: the same two cells in every row, as the stretch's middle gives them below.
        const double x = std::clamp(p.x(), 0.0, double(w));
        const int i = static_cast<int>(x);
        const double right = 0.5 * (x + x) - i;
        for (int y = y0; y < y1; ++y) {
            const double top = std::max(double(y), p.y()), bottom = std::min(y + 1.0, q.y());
            if (bottom <= top)
                continue;
            const double d = (bottom - top) * dir;
            float* row = cells + static_cast<std::ptrdiff_t>(y) * stride;
            row[i] += static_cast<float>(d * (1 - right));
            row[i + 1] += static_cast<float>(d * right);
        }
        return;
    }
    const double dxdy = (q.x() - p.x()) / (q.y() - p.y());
    auto xAt = [&](double y) { return std::clamp(p.x() + (y - p.y()) * dxdy, 0.0, double(w)); };
    // Where the stretch enters each row: where it left the row above.
    double xa = xAt(std::max(double(y0), p.y()));
    // Row y, which the stretch crosses down to bottom, d of its height (signed).
    auto cross = [&](int y, double d, double bottom) {
        const double xb = xAt(bottom);
        float* row = cells + static_cast<std::ptrdiff_t>(y) * stride;
        const double x0 = std::min(xa, xb), x1 = std::max(xa, xb);
        xa = xb;
        const int i0 = static_cast<int>(x0);
        if (x1 <= i0 + 1) {
            // Within one pixel: the part right of the stretch's middle goes to the next.
            const double right = 0.5 * (x0 + x1) - i0;
            row[i0] += static_cast<float>(d * (1 - right));
            row[i0 + 1] += static_cast<float>(d * right);
            return;
        }
        // Across several: the triangle in the first pixel, a trapezoid a pixel wide in each of the
        // others, the last triangle in the last; each pixel's share is what the running sum adds.
        const double s = 1 / (x1 - x0);
        const double f0 = x0 - i0;
        const double first = 0.5 * s * (1 - f0) * (1 - f0);
        const int i1 = static_cast<int>(x1) + (static_cast<int>(x1) < x1);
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
    };
    // The first and last rows may be crossed in part; those between, whole: from their top to
    // their bottom, a pixel's height exactly.
    auto crossPart = [&](int y) {
        const double top = std::max(double(y), p.y()), bottom = std::min(y + 1.0, q.y());
        if (bottom <= top)
            xa = xAt(y + 1.0);
        else
            cross(y, (bottom - top) * dir, bottom);
    };
    if (y0 >= y1)
        return;
    crossPart(y0);
    for (int y = y0 + 1; y < y1 - 1; ++y)
        cross(y, dir, y + 1.0);
    if (y1 - 1 > y0)
        crossPart(y1 - 1);
}

#if defined(__SSE2__)
// Two pixels side by side, down count rows stride pixels apart: left and right, colours already scaled
// by their coverage, laid over them (as Laid has it, a colour that is nothing leaving its pixel).
void LayPairDown(QRgb* pixel, qsizetype stride, int count, QRgb left, QRgb right)
{
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80);
    const auto keepLeft = static_cast<short>(255 - qAlpha(left)), keepRight = static_cast<short>(255 - qAlpha(right));
    const __m128i keep = _mm_set_epi16(keepRight, keepRight, keepRight, keepRight, keepLeft, keepLeft, keepLeft, keepLeft);
    const __m128i ink = _mm_set_epi32(static_cast<int>(right), static_cast<int>(left), static_cast<int>(right), static_cast<int>(left));
    // The pair's channels, each times its keep / 255 rounded, as Scaled has it.
    auto kept = [&](__m128i d16) {
        const __m128i t = _mm_mullo_epi16(d16, keep);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
    };
    auto at = [](QRgb* p) { return reinterpret_cast<__m128i*>(p); };
    int k = 0;
    for (; k + 2 <= count; k += 2, pixel += 2 * stride) {
        const __m128i d = _mm_unpacklo_epi64(_mm_loadl_epi64(at(pixel)), _mm_loadl_epi64(at(pixel + stride)));
        const __m128i laid = _mm_add_epi32(ink, _mm_packus_epi16(kept(_mm_unpacklo_epi8(d, zero)), kept(_mm_unpackhi_epi8(d, zero))));
        _mm_storel_epi64(at(pixel), laid);
        _mm_storel_epi64(at(pixel + stride), _mm_unpackhi_epi64(laid, laid));
    }
    if (k < count) {
        const __m128i d = _mm_loadl_epi64(at(pixel));
        _mm_storel_epi64(at(pixel), _mm_add_epi32(ink, _mm_packus_epi16(kept(_mm_unpacklo_epi8(d, zero)), zero)));
    }
}
#endif

// near laid over pixel and far over the pixel after it (Side) or the one below it (stride bytes
// further), colours already scaled by their coverage, as Laid has it (nothing leaving its pixel).
template <bool Side>
inline void LayPair(QRgb* pixel, qsizetype stride, QRgb near, QRgb far)
{
    QRgb* other = Side ? pixel + 1 : reinterpret_cast<QRgb*>(reinterpret_cast<uchar*>(pixel) + stride);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i s = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(near)), _mm_cvtsi32_si128(static_cast<int>(far)));
    const __m128i d = Side ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel))
                           : _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(*pixel)), _mm_cvtsi32_si128(static_cast<int>(*other)));
    // 255 less each colour's alpha, in all four of its channels; the pixels' channels times it
    // / 255, rounded as Scaled has it.
    const __m128i s16 = _mm_unpacklo_epi8(s, zero);
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff));
    const __m128i t = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep);
    const __m128i kept = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
    // Added as whole pixels, as Laid adds them.
    const __m128i laid = _mm_add_epi32(s, _mm_packus_epi16(kept, kept));
    if (Side) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixel), laid);
    } else {
        *pixel = static_cast<QRgb>(_mm_cvtsi128_si32(laid));
        *other = static_cast<QRgb>(_mm_cvtsi128_si32(_mm_srli_si128(laid, 4)));
    }
#else
    *pixel = Laid(*pixel, near);
    *other = Laid(*other, far);
#endif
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

// The pixels a rectangle reaches into, as whole numbers even when it lies far out: each side held
// within a million pixels, then rounded down or up (as std::floor and std::ceil, without the call).
QRect Pixels(const QRectF& r)
{
    auto down = [](double v) {
        v = std::clamp(v, -1e6, 1e6);
        const int whole = static_cast<int>(v);
        return whole - (whole > v);
    };
    auto up = [](double v) {
        v = std::clamp(v, -1e6, 1e6);
        const int whole = static_cast<int>(v);
        return whole + (whole < v);
    };
    return QRect(QPoint(down(r.left()), down(r.top())), QPoint(up(r.right()) - 1, up(r.bottom()) - 1));
}

// The pixels two rectangles share, none when either is empty (QRect's & for rectangles of no
// negative size, worked out here: it is asked of every shape).
QRect Shared(const QRect& a, const QRect& b)
{
    const int left = std::max(a.left(), b.left()), top = std::max(a.top(), b.top());
    const int right = std::min(a.right(), b.right()), bottom = std::min(a.bottom(), b.bottom());
    if (a.isEmpty() || b.isEmpty() || left > right || top > bottom)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

// A gradient's stops, premultiplied, and the 1024 colours worked out between them, each as it is
// first asked for: the shapes of a chart mostly share a gradient, so the colours of the last one
// are kept for the next.
struct TFaceLayer::TRampColours {
    struct TStop {
        double Position;
        QRgb Color;
        bool operator==(const TStop&) const = default;
    };
    static constexpr int Size = 1024;
    QGradientStops Given;  // the last stops asked for, as given
    QVarLengthArray<TStop, 4> Stops;
    std::array<QRgb, Size> Colour{};
    std::array<bool, Size> Known{};

    // Takes g's stops, forgetting the colours unless they are the same.
    void Use(const QGradient& g)
    {
        // Held const: walking a copy that is not would make it copy the stops themselves.
        const QGradientStops given = g.stops();
        // Gradients copied from one share their stops: while the last ones are held here, the
        // same stops in memory are the same stops.
        if (!Given.isEmpty() && given.constData() == Given.constData() && given.size() == Given.size())
            return;
        Given = given;
        QVarLengthArray<TStop, 4> stops;
        for (const QGradientStop& stop : given)
            stops.push_back({stop.first, qPremultiply(stop.second.rgba())});
        if (stops.empty())
            stops.push_back({0, 0});
        if (stops == Stops)
            return;
        Stops = stops;
        Known.fill(false);
    }

    // The colour at index of the 1024.
    QRgb At(int index)
    {
        if (!Known[static_cast<std::size_t>(index)]) {
            Colour[static_cast<std::size_t>(index)] = Between(index);
            Known[static_cast<std::size_t>(index)] = true;
        }
        return Colour[static_cast<std::size_t>(index)];
    }

private:
    // Out of line: worked out once a colour, the lookup that asks for it stays small.
    Q_NEVER_INLINE QRgb Between(int index) const
    {
        const double at = index == 0 ? 0 : (index + 0.5) / Size;
        if (at <= Stops.front().Position)
            return Stops.front().Color;
        for (qsizetype k = 0; k + 1 < Stops.size(); ++k) {
            const TStop& a = Stops[k];
            const TStop& b = Stops[k + 1];
            if (at >= b.Position)
                continue;
            const unsigned dist = static_cast<unsigned>(256 * ((at - a.Position) / (b.Position - a.Position)));
            constexpr std::uint64_t channels = 0x00ff00ff00ff00ffULL;
            auto spread = [](QRgb c) { return (std::uint64_t(c) | (std::uint64_t(c) << 24)) & channels; };
            const std::uint64_t mixed = ((spread(a.Color) * (256 - dist) + spread(b.Color) * dist) >> 8) & channels;
            return static_cast<QRgb>(mixed | (mixed >> 24));
        }
        return Stops.back().Color;
    }
};

// A linear gradient padded at its ends, as the raster paints it: at a pixel's centre, the share of
// the way along the gradient's line, held within 0..1, picks one of 1024 colours, each worked out
// between the two stops about it in 256ths, premultiplied first. A radial one about its focal point
// the same by the share of its radius the pixel's centre lies from the centre.
class TFaceLayer::TRamp {
public:
    TRamp(const QLinearGradient& g, TRampColours& colours)
        : FColours(colours)
    {
        FColours.Use(g);
        const QPointF d = g.finalStop() - g.start();
        const double length = d.x() * d.x() + d.y() * d.y();
        if (length > 0) {
            FDx = d.x() / length;
            FDy = d.y() / length;
        }
        FOff = -(g.start().x() * FDx + g.start().y() * FDy);
    }
    TRamp(const QRadialGradient& g, TRampColours& colours)
        : FColours(colours)
    {
        FColours.Use(g);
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
    // The colour at t along the gradient.
    QRgb Colour(double t) const
    {
        constexpr int size = TRampColours::Size;
        return FColours.At(std::clamp(static_cast<int>(std::clamp(t, -1.0, 2.0) * (size - 1) + 0.5), 0, size - 1));
    }

    TRampColours& FColours;
    double FDx = 0, FDy = 0, FOff = 0;
    bool FRadial = false;
    QPointF FCentre;
    double FPerRadius = 0;
};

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

TFaceLayer::TRampColours& TFaceLayer::Colours()
{
    if (!FRampColours)
        FRampColours = std::make_unique<TRampColours>();
    return *FRampColours;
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

QRect TFaceLayer::Reach(const QRect& shape, const QRect& clip)
{
    // The thin-line stroker inks up to a pixel either side of an outline's pixels.
    QRect r = shape.adjusted(-2, -2, 2, 2);
    if (!clip.isEmpty())
        r = Shared(r, clip);
    return Touch(r);
}

QRect TFaceLayer::Touch(QRect r)
{
    r = Shared(r, FBounds);
    if (r.isEmpty())
        return QRect();
    // From the layer's corner, so none is negative.
    const auto left = static_cast<unsigned>(r.left() - FBounds.left()), top = static_cast<unsigned>(r.top() - FBounds.top());
    const auto right = static_cast<unsigned>(r.right() - FBounds.left()), bottom = static_cast<unsigned>(r.bottom() - FBounds.top());
    for (int ty = static_cast<int>(top / Tile); ty <= static_cast<int>(bottom / Tile); ++ty)
        for (int tx = static_cast<int>(left / Tile); tx <= static_cast<int>(right / Tile); ++tx) {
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

template <class FillWith>
void TFaceLayer::Lay(const QPointF* pts, int n, const QPen& pen, const QRect& clip, FillWith fill)
{
    if (FBounds.isEmpty() || n < 2)
        return;
    const QRectF extent = Extent(pts, n);
    if (!std::isfinite(extent.left() + extent.right() + extent.top() + extent.bottom()))
        return;
    const QRect pixels = Pixels(extent);
    const QRect within = Reach(pixels, clip);
    if (within.isEmpty())
        return;
    if (n >= 3)
        fill(extent, Shared(within, pixels));
    if (pen.style() != Qt::NoPen)
        Outline(pts, n, FPenColor.Of(pen.color()), within);
}

void TFaceLayer::Polygon(const QPointF* pts, int n, const QBrush& brush, const QPen& pen, const QRect& clip)
{
    if (brush.style() == Qt::LinearGradientPattern) {
        Polygon(pts, n, *static_cast<const QLinearGradient*>(brush.gradient()), pen, clip);
        return;
    }
    Lay(pts, n, pen, clip, [&](const QRectF& extent, const QRect& inside) {
        if (brush.style() == Qt::SolidPattern)
            Fill(pts, n, extent, inside, FBrushColor.Of(brush.color()));
    });
}

void TFaceLayer::Polygon(const QPointF* pts, int n, const QLinearGradient& ramp, const QPen& pen, const QRect& clip)
{
    Lay(pts, n, pen, clip, [&](const QRectF& extent, const QRect& inside) {
        const TRamp colours(ramp, Colours());
        Fill(pts, n, extent, inside, 0, &colours);
    });
}

void TFaceLayer::Ellipse(QPointF c, double rx, double ry, const QBrush& brush, const QPen& pen, const QRect& clip)
{
    if (FBounds.isEmpty() || !std::isfinite(c.x() + c.y() + rx + ry))
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    const QRect within = Reach(Pixels(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry)), clip);
    if (within.isEmpty())
        return;
    const auto curves = EllipseCurves(c, rx, ry);
    std::vector<QPointF>& chords = FChords;
    chords.clear();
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
        const int n = static_cast<int>(chords.size());
        const QRectF extent = Extent(chords.data(), n);
        if (brush.style() == Qt::RadialGradientPattern) {
            const TRamp ramp(*static_cast<const QRadialGradient*>(brush.gradient()), Colours());
            Fill(chords.data(), n, extent, within & Pixels(extent), 0, &ramp);
        } else {
            Fill(chords.data(), n, extent, within & Pixels(extent), qPremultiply(brush.color().rgba()));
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

void TFaceLayer::Fill(const QPointF* pts, int n, const QRectF& extent, const QRect& within, QRgb color, const TRamp* ramp)
{
    if (within.isEmpty())
        return;
    const int w = within.width(), h = within.height();
    // Row y of within, each pixel x by its coverage cover(x) in 256ths (the full pixel taken as 255,
    // as the rasteriser counts it), taken from left to right.
    // A gradient down the rows gives a row one colour.
    const bool shaded = ramp && !ramp->Level();
    // A solid colour mostly shared with other shapes: scaled by each coverage once.
    const QRgb* scaled = ramp ? nullptr : ScaledBy(color);
    auto lay = [&](int y, auto cover) {
        QRgb* pixel = Pixel(within.left(), within.top() + y);
        if (shaded) {
            for (int x = 0; x < w; ++x)
                if (const int coverage = std::min(255, cover(x)); coverage > 0)
                    pixel[x] = Over(pixel[x], ramp->At(within.left() + x, within.top() + y), static_cast<unsigned>(coverage));
            return;
        }
        if (scaled) {
            for (int x = 0; x < w; ++x)
                if (const int coverage = std::min(255, cover(x)); coverage > 0)
                    pixel[x] = Laid(pixel[x], scaled[coverage]);
            return;
        }
        const QRgb rowColor = ramp ? ramp->At(within.left(), within.top() + y) : color;
        for (int x = 0; x < w; ++x)
            if (const int coverage = std::min(255, cover(x)); coverage > 0)
                pixel[x] = Over(pixel[x], rowColor, static_cast<unsigned>(coverage));
    };
    if (n == 4 && Upright(pts)) {
        // An upright rectangle covers a pixel by its share across times its share down.
        const QRectF& r = extent;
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

const QRgb* TFaceLayer::ScaledBy(QRgb color)
{
    if (FScaled.empty())
        FScaled.resize(ScaledColours);
    auto known = std::find_if(FScaled.begin(), FScaled.end(), [&](const TScaledColour& c) { return c.Uses > 0 && c.Color == color; });
    if (known == FScaled.end()) {
        known = FScaled.begin() + static_cast<std::ptrdiff_t>(FScaledNext);
        FScaledNext = (FScaledNext + 1) % FScaled.size();
        known->Color = color;
        known->Uses = 0;
    }
    if (known->Uses < 2 && ++known->Uses == 2)
        for (unsigned coverage = 0; coverage < known->By.size(); ++coverage)
            known->By[coverage] = Scaled(color, coverage);
    return known->Uses == 2 ? known->By.data() : nullptr;
}

void TFaceLayer::Outline(const QPointF* pts, int n, QRgb color, const QRect& within)
{
    const QRgb* ink = ScaledBy(color);
    for (int i = 0; i < n; ++i)
        Stroke(pts[i], pts[i + 1 < n ? i + 1 : 0], color, ink, within);
}


void TFaceLayer::Stroke(QPointF a, QPointF b, QRgb color, const QRgb* ink, const QRect& within)
{
    if (a.y() == b.y()) {
        StrokeStraight<true>(a, b, color, ink, within);
        return;
    }
    if (a.x() == b.x()) {
        StrokeStraight<false>(a, b, color, ink, within);
        return;
    }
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
    const double left = within.left() - 1, right = within.right() + 2, top = within.top() - 1, bottom = within.bottom() + 2;
    const bool kept = std::min(a.x(), b.x()) >= left && std::max(a.x(), b.x()) <= right && std::min(a.y(), b.y()) >= top && std::max(a.y(), b.y()) <= bottom;
    if (!kept && (!keep(across, down, left, right) || !keep(down, across, top, bottom)))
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
    // color over a pixel with coverage 0..255.
    auto put = [&](QRgb* pixel, int coverage) {
        if (coverage > 0)
            *pixel = ink ? Laid(*pixel, ink[coverage]) : Over(*pixel, color, static_cast<unsigned>(coverage));
    };
    auto blend = [&](int x, int y, int coverage) {
        if (x >= within.left() && x <= within.right() && y >= within.top() && y <= within.bottom())
            put(Pixel(x, y), coverage);
    };
    // The ink of a step, split between the two pixels nearest the line's centre.
    auto lay = [&](long long step, long long middle, long long part) {
        const int lower = static_cast<int>((middle >> 8) & 255);
        const int at = static_cast<int>(middle >> 16);
        const int nearer = static_cast<int>(((255 - lower) * part) >> 6), further = static_cast<int>((lower * part) >> 6);
        if (alongX) {
            blend(static_cast<int>(step), at, nearer);
            blend(static_cast<int>(step), at + 1, further);
        } else {
            blend(at, static_cast<int>(step), nearer);
            blend(at + 1, static_cast<int>(step), further);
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
            if (keep == 0) {
                for (int k = lo; k <= hi; ++k, pixel += next)
                    *pixel = scaled;
                continue;
            }
            for (int k = lo; k <= hi; ++k, pixel += next)
                *pixel = scaled + Scaled(*pixel, keep);
        }
        // The end steps, each by the part of its pixel the line spans.
        lay(from, centre, 64 - (x1 & 63));
        lay(to, centre, x2 & 63);
        return;
    }
    auto partAt = [&](long long step) -> long long {
        if (from == to)
            return x2 - x1;
        if (step == from)
            return 64 - (x1 & 63);
        return step == to ? x2 & 63 : 64;
    };
    // A line whose pixels all lie within (the centre moves evenly, so its ends bound the lines
    // inked) is laid without asking of each pixel.
    const long long last = centre + slope * (to - from);
    const long long nearest = std::min(centre, last) >> 16, furthest = (std::max(centre, last) >> 16) + 1;
    const bool inside = alongX ? from >= within.left() && to <= within.right() && nearest >= within.top() && furthest <= within.bottom()
                               : from >= within.top() && to <= within.bottom() && nearest >= within.left() && furthest <= within.right();
    if (!inside) {
        for (long long step = from; step <= to; ++step, centre += slope)
            if (const long long part = partAt(step); part > 0)
                lay(step, centre, part);
        return;
    }
    // Each step's two pixels laid at once (a share of nothing leaves its pixel as it was); the axis
    // known beforehand, as in StrokeStraight.
    // The steps between the ends span their whole pixel: their shares are the centre's fraction
    // and the rest of it.
    // Pixel (step, at) along rows, (at, step) down them: bytes from the layer's first, at lines of
    // pixels on from the corner of the painter's pixels and step pixels along.
    const qsizetype line = alongX ? FStride : static_cast<qsizetype>(sizeof(QRgb)), along = alongX ? static_cast<qsizetype>(sizeof(QRgb)) : FStride;
    const qsizetype corner = -(alongX ? FBounds.top() : FBounds.left()) * line - (alongX ? FBounds.left() : FBounds.top()) * along;
    auto walk = [&](auto across, auto inkedAlready) {
        constexpr bool alongRows = decltype(across)::value;
        auto inked = [&](int coverage) { return decltype(inkedAlready)::value ? ink[coverage] : Scaled(color, static_cast<unsigned>(coverage)); };
        auto pixelAt = [&](long long step, long long middle) {
            return reinterpret_cast<QRgb*>(FBits + (corner + (middle >> 16) * line + step * along));
        };
        auto layPart = [&](long long step, long long middle, int part) {
            const int lower = static_cast<int>((middle >> 8) & 255);
            LayPair<!alongRows>(pixelAt(step, middle), FStride, inked(((255 - lower) * part) >> 6), inked((lower * part) >> 6));
        };
        layPart(from, centre, static_cast<int>(partAt(from)));
        long long middle = centre + slope;
        for (long long step = from + 1; step < to; ++step, middle += slope) {
            const int lower = static_cast<int>((middle >> 8) & 255);
            LayPair<!alongRows>(pixelAt(step, middle), FStride, inked(255 - lower), inked(lower));
        }
        if (to > from && (x2 & 63) != 0)
            layPart(to, middle, static_cast<int>(x2 & 63));
    };
    if (alongX && ink)
        walk(std::true_type(), std::true_type());
    else if (ink)
        walk(std::false_type(), std::true_type());
    else if (alongX)
        walk(std::true_type(), std::false_type());
    else
        walk(std::false_type(), std::false_type());
}

template <bool AlongX>
void TFaceLayer::StrokeStraight(QPointF a, QPointF b, QRgb color, const QRgb* ink, const QRect& within)
{
    // As Stroke has it for a line along an axis, where the walk comes to this: the steps along the
    // line ink the same two lines of pixels beside it, by the same two shares, each step scaled by
    // the part of its pixel the line spans (only its end steps span less than a whole one). The
    // axis is known beforehand: a rectangle's sides take turns, which no branch would foresee.
    constexpr bool alongX = AlongX;
    const double from = alongX ? std::min(a.x(), b.x()) : std::min(a.y(), b.y()), to = alongX ? std::max(a.x(), b.x()) : std::max(a.y(), b.y());
    const double across = alongX ? a.y() : a.x();
    // What lies beyond the pixels the stroker may ink is cut off, a pixel's margin kept.
    const double low = (alongX ? within.left() : within.top()) - 1, high = (alongX ? within.right() : within.bottom()) + 2;
    if (across < (alongX ? within.top() : within.left()) - 1 || across > (alongX ? within.bottom() : within.right()) + 2)
        return;
    if ((from < low && to <= low) || (to > high && from >= high))
        return;
    auto sixtyFourths = [](double v) { return static_cast<long long>(v * 64); };
    const long long x1 = sixtyFourths(std::clamp(from, low, high)), x2 = sixtyFourths(std::clamp(to, low, high));
    if (x1 == x2)
        return;
    const long long centre = (sixtyFourths(across) - 32) * 1024;
    const int lower = static_cast<int>((centre >> 8) & 255);
    const int at = static_cast<int>(centre >> 16);
    const long long first = x1 >> 6, last = x2 >> 6;
    // The steps within, and the parts of their pixels the end steps span.
    const int lo = static_cast<int>(std::max<long long>(first, alongX ? within.left() : within.top()));
    const int hi = static_cast<int>(std::min<long long>(last, alongX ? within.right() : within.bottom()));
    if (lo > hi)
        return;
    const int firstPart = static_cast<int>(first == last ? x2 - x1 : 64 - (x1 & 63)), lastPart = static_cast<int>(x2 & 63);
    const qsizetype next = alongX ? 1 : FStride / static_cast<qsizetype>(sizeof(QRgb));
    const int acrossLow = alongX ? within.top() : within.left(), acrossHigh = alongX ? within.bottom() : within.right();
    // The steps that span their whole pixel; the colours they lay on the two lines.
    const int wholeFrom = lo == first ? lo + 1 : lo, whole = static_cast<int>(std::min<long long>(hi, last - 1));
    auto inked = [&](int share) { return ink ? ink[share] : Scaled(color, static_cast<unsigned>(share)); };
    bool wholeLaid = false;
#if defined(__SSE2__)
    if (!alongX && at >= acrossLow && at + 1 <= acrossHigh && wholeFrom <= whole) {
        LayPairDown(Pixel(at, wholeFrom), next, whole - wholeFrom + 1, inked(255 - lower), inked(lower));
        wholeLaid = true;
    }
#endif
    for (const std::pair<int, int>& side : {std::pair{at, 255 - lower}, std::pair{at + 1, lower}}) {
        const int line = side.first, share = side.second;
        if (share <= 0 || line < acrossLow || line > acrossHigh)
            continue;
        auto put = [&](int k, int coverage) {
            if (coverage > 0) {
                QRgb* onto = alongX ? Pixel(k, line) : Pixel(line, k);
                *onto = Laid(*onto, inked(coverage));
            }
        };
        if (lo == first)
            put(lo, (share * firstPart) >> 6);
        if (!wholeLaid && wholeFrom <= whole) {
            const QRgb scaled = inked(share);
            const unsigned keep = 255 - qAlpha(scaled);
            QRgb* pixel = alongX ? Pixel(wholeFrom, line) : Pixel(line, wholeFrom);
            if (keep == 0) {
                for (int k = wholeFrom; k <= whole; ++k, pixel += next)
                    *pixel = scaled;
            } else {
                for (int k = wholeFrom; k <= whole; ++k, pixel += next)
                    *pixel = scaled + Scaled(*pixel, keep);
            }
        }
        if (last > first && last <= hi)
            put(static_cast<int>(last), (share * lastPart) >> 6);
    }
}

void TFaceLayer::Paint(QPainter& p, const QRect& within)
{
    if (FBounds.isEmpty())
        return;
    DrawTouchedRuns(
        p, FBounds.topLeft(), FTouched, FTilesAcross, Tile, FBounds.size(),
        [&](const QRect& run) { p.drawImage(FBounds.topLeft() + run.topLeft(), std::as_const(FPixels), run); },
        within.translated(-FBounds.topLeft()));
    std::fill(FTouched.begin(), FTouched.end(), 0);
}
