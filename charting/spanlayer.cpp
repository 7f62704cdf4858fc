#include "charting/spanlayer.h"

#include "charting/tiles.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <utility>

namespace {

// Layers of a repaint come and go one after the other: their stores are kept for the next, so
// each does not ask the system for its megabytes again.
thread_local std::vector<std::vector<float>> Spare;

// The share of the pixel at (along one axis) that the stretch from..to covers.
double Share(int at, double from, double to)
{
    return std::clamp(std::min(to, at + 1.0) - std::max(from, double(at)), 0.0, 1.0);
}

}  // namespace

TSpanLayer::TSpanLayer(const QRectF& bounds, const QColor& color)
    : FBounds(bounds.toAlignedRect().intersected(QRect(-100000, -100000, 200000, 200000))), FColor(color)
{
    if (!Spare.empty()) {
        FClear = std::move(Spare.back());
        Spare.pop_back();
    }
    FClear.assign(static_cast<std::size_t>(std::max(0, FBounds.width())) * static_cast<std::size_t>(std::max(0, FBounds.height())), 1.0f);
    FTilesAcross = (std::max(0, FBounds.width()) + Tile - 1) / Tile;
    FTouched.assign(static_cast<std::size_t>(FTilesAcross) * static_cast<std::size_t>((std::max(0, FBounds.height()) + Tile - 1) / Tile), 0);
}

void TSpanLayer::Touch(int column, int from, int to)
{
    if (to <= from)
        return;
    for (int row = from / Tile; row <= (to - 1) / Tile; ++row)
        FTouched[static_cast<std::size_t>(row) * static_cast<std::size_t>(FTilesAcross) + static_cast<std::size_t>(column / Tile)] = 1;
}

TSpanLayer::~TSpanLayer()
{
    if (Spare.size() < 2)
        Spare.push_back(std::move(FClear));
}

void TSpanLayer::Fill(const QRectF& r)
{
    const double alpha = FColor.alphaF();
    const int x0 = std::max(FBounds.left(), static_cast<int>(std::floor(r.left())));
    const int x1 = std::min(FBounds.right() + 1, static_cast<int>(std::ceil(r.right())));
    const int y0 = std::max(FBounds.top(), static_cast<int>(std::floor(r.top())));
    const int y1 = std::min(FBounds.bottom() + 1, static_cast<int>(std::ceil(r.bottom())));
    if (y1 <= y0)
        return;
    const std::size_t h = static_cast<std::size_t>(FBounds.height());
    for (int x = x0; x < x1; ++x) {
        const double across = alpha * Share(x, r.left(), r.right());
        if (across <= 0)
            continue;
        float* column = &FClear[static_cast<std::size_t>(x - FBounds.left()) * h];
        const int first = y0 - FBounds.top(), last = y1 - 1 - FBounds.top();
        const float inside = static_cast<float>(1 - across);
        const float top = static_cast<float>(1 - across * Share(y0, r.top(), r.bottom()));
        const float bottom = static_cast<float>(1 - across * Share(y1 - 1, r.top(), r.bottom()));
        const auto [hidden0, hidden1] = HiddenRows(x);
        if (hidden1 > hidden0) {
            // Above the hidden rows and below them.
            for (const auto& [from, to] : {std::pair(first, std::min(last + 1, hidden0)), std::pair(std::max(first, hidden1), last + 1)}) {
                Touch(x - FBounds.left(), from, to);
                for (int y = from; y < to; ++y)
                    column[y] *= y == first ? top : y == last ? bottom : inside;
            }
            continue;
        }
        Touch(x - FBounds.left(), first, last + 1);
        for (int y = first + 1; y < last; ++y)
            column[y] *= inside;
        column[first] *= top;
        if (last > first)
            column[last] *= bottom;
    }
}

std::pair<int, int> TSpanLayer::HiddenRows(int x) const
{
    if (!FHidden)
        return {0, 0};
    const int at = x - FHiddenLeft, h = FBounds.height();
    if (at < 0 || at >= static_cast<int>(FHidden->size()))
        return {0, 0};
    const auto& [top, bottom] = (*FHidden)[static_cast<std::size_t>(at)];
    const int t = std::clamp(top - FBounds.top(), 0, h), b = std::clamp(bottom - FBounds.top(), 0, h);
    return b > t ? std::pair(t, b) : std::pair(0, 0);
}

void TSpanLayer::FillSideBySide(const std::vector<QRectF>& rects)
{
    if (FBounds.isEmpty() || rects.empty())
        return;
    const int h = FBounds.height();
    std::vector<float> cover(static_cast<std::size_t>(h), 0.0f);
    // Clamped before they are whole numbers: a rectangle may reach far outside.
    auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    const float opacity = static_cast<float>(FColor.alphaF());
    // Pixel column by column, the rectangles reaching into it: a window moving right.
    std::size_t first = 0;
    const int x0 = std::max(FBounds.left(), whole(std::floor(rects.front().left())));
    int x1 = x0;
    for (const QRectF& r : rects)
        x1 = std::max(x1, whole(std::ceil(r.right())));
    x1 = std::min(x1, FBounds.right() + 1);
    // The rows each column's rectangles reach, blended run by run: a column's rectangles may lie
    // apart, one above the other.
    std::vector<std::pair<int, int>> used;
    for (int x = x0; x < x1; ++x) {
        while (first < rects.size() && rects[first].right() <= x)
            ++first;
        used.clear();
        for (std::size_t k = first; k < rects.size() && rects[k].left() < x + 1; ++k) {
            const QRectF& r = rects[k];
            const double across = Share(x, r.left(), r.right());
            if (across <= 0)
                continue;
            const int y0 = std::max(0, whole(std::floor(r.top())) - FBounds.top());
            const int y1 = std::min(h, whole(std::ceil(r.bottom())) - FBounds.top());
            if (y1 <= y0)
                continue;
            const float inside = static_cast<float>(across);
            for (int y = y0 + 1; y < y1 - 1; ++y)
                cover[static_cast<std::size_t>(y)] += inside;
            cover[static_cast<std::size_t>(y0)] += static_cast<float>(across * Share(y0 + FBounds.top(), r.top(), r.bottom()));
            if (y1 - 1 > y0)
                cover[static_cast<std::size_t>(y1 - 1)] += static_cast<float>(across * Share(y1 - 1 + FBounds.top(), r.top(), r.bottom()));
            used.emplace_back(y0, y1);
        }
        if (used.empty())
            continue;
        std::sort(used.begin(), used.end());
        float* clear = &FClear[static_cast<std::size_t>(x - FBounds.left()) * static_cast<std::size_t>(h)];
        for (std::size_t k = 0; k < used.size();) {
            const int used0 = used[k].first;
            int used1 = used[k].second;
            for (++k; k < used.size() && used[k].first <= used1; ++k)
                used1 = std::max(used1, used[k].second);
            for (int y = used0; y < used1; ++y) {
                clear[y] *= 1 - opacity * std::min(1.0f, cover[static_cast<std::size_t>(y)]);
                cover[static_cast<std::size_t>(y)] = 0;
            }
            Touch(x - FBounds.left(), used0, used1);
        }
    }
}

namespace {

using TReach = TSpanLayer::TReach;

// The stores of the reaches, kept from one union to the next (as the layers' are).
thread_local std::vector<TReach> Found, Ordered;
thread_local std::vector<std::vector<std::pair<double, double>>> OnLines;

// Where the polygons cross each sampling line within bounds, merged where they meet, in the order
// of the lines and down each line (in Ordered).
void Reaches(const std::vector<QPolygonF>& convex, const QRect& bounds)
{
    constexpr int Samples = TSpanLayer::Samples;
    const int lines = bounds.width() * Samples;
    // Per line, its reaches so far, apart from each other and from the top down: each new one
    // joins those it meets.
    if (OnLines.size() < static_cast<std::size_t>(lines))
        OnLines.resize(static_cast<std::size_t>(lines));
    for (int line = 0; line < lines; ++line)
        OnLines[static_cast<std::size_t>(line)].clear();
    auto merge = [](std::vector<std::pair<double, double>>& on, double top, double bottom) {
        std::size_t i = 0;
        while (i < on.size() && on[i].second < top)
            ++i;
        if (i == on.size() || on[i].first > bottom) {
            on.insert(on.begin() + static_cast<std::ptrdiff_t>(i), {top, bottom});
            return;
        }
        on[i].first = std::min(on[i].first, top);
        on[i].second = std::max(on[i].second, bottom);
        std::size_t j = i + 1;
        while (j < on.size() && on[j].first <= on[i].second) {
            on[i].second = std::max(on[i].second, on[j].second);
            ++j;
        }
        on.erase(on.begin() + static_cast<std::ptrdiff_t>(i + 1), on.begin() + static_cast<std::ptrdiff_t>(j));
    };
    // Per polygon, the lines it spans: each edge walked once across the lines it crosses, and each
    // corner on a line taken as it is.
    std::vector<double> tops, bottoms;
    for (const QPolygonF& poly : convex) {
        const int n = static_cast<int>(poly.size());
        if (n < 3)
            continue;
        double left = poly[0].x(), right = left;
        for (const QPointF& q : poly) {
            left = std::min(left, q.x());
            right = std::max(right, q.x());
        }
        // Clamped before they are whole numbers: a polygon may lie far outside.
        const int first = static_cast<int>(std::clamp(std::ceil((left - bounds.left()) * Samples - 0.5), 0.0, double(lines)));
        const int last = static_cast<int>(std::clamp(std::floor((right - bounds.left()) * Samples - 0.5), -1.0, double(lines - 1)));
        if (last < first)
            continue;
        tops.assign(static_cast<std::size_t>(last - first + 1), 1e300);
        bottoms.assign(tops.size(), -1e300);
        auto take = [&](int line, double y) {
            double& t = tops[static_cast<std::size_t>(line - first)];
            double& b = bottoms[static_cast<std::size_t>(line - first)];
            t = std::min(t, y);
            b = std::max(b, y);
        };
        auto lineAt = [&](int line) { return bounds.left() + (line + 0.5) / Samples; };
        for (int i = 0, j = n - 1; i < n; j = i++) {
            const QPointF a = poly[j], b = poly[i];
            // The corner a, where it lies on a line.
            const double at = (a.x() - bounds.left()) * Samples - 0.5;
            if (at == std::floor(at) && at >= first && at <= last && lineAt(static_cast<int>(at)) == a.x())
                take(static_cast<int>(at), a.y());
            if (a.x() == b.x())
                continue;
            // The lines strictly between the ends.
            const double x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
            int l0 = std::max(first, static_cast<int>(std::clamp(std::floor((x0 - bounds.left()) * Samples - 0.5), -1.0, double(lines))));
            const int l1 = std::min(last, static_cast<int>(std::clamp(std::ceil((x1 - bounds.left()) * Samples - 0.5), 0.0, double(lines))));
            const double slope = (b.y() - a.y()) / (b.x() - a.x());
            for (int line = l0; line <= l1; ++line) {
                const double x = lineAt(line);
                if (x > x0 && x < x1)
                    take(line, a.y() + slope * (x - a.x()));
            }
        }
        for (int line = first; line <= last; ++line) {
            const std::size_t k = static_cast<std::size_t>(line - first);
            if (bottoms[k] > tops[k])
                merge(OnLines[static_cast<std::size_t>(line)], tops[k], bottoms[k]);
        }
    }
    Ordered.clear();
    for (int line = 0; line < lines; ++line)
        for (const auto& [top, bottom] : OnLines[static_cast<std::size_t>(line)])
            Ordered.push_back({line, top, bottom});
}

// The reaches of shape in Found, their lines counted from the left edge of bounds, those outside
// it left out.
std::vector<TReach>& Shifted(const TSpanLayer::TUnion& shape, const QRect& bounds)
{
    std::vector<TReach>& reach = Found;
    reach.clear();
    const int shift = (shape.Left - bounds.left()) * TSpanLayer::Samples, lines = bounds.width() * TSpanLayer::Samples;
    for (const TReach& r : shape.Reaches)
        if (r.Line + shift >= 0 && r.Line + shift < lines)
            reach.push_back({r.Line + shift, r.Top, r.Bottom});
    return reach;
}

// The reaches of one pixel column from reach[k] on, merged where they meet on a line, to
// each(top, bottom); k is left at the next column's first.
template <class Each>
void MergedReaches(const std::vector<TReach>& reach, std::size_t& k, Each each)
{
    const int column = reach[k].Line / TSpanLayer::Samples;
    while (k < reach.size() && reach[k].Line / TSpanLayer::Samples == column) {
        const int line = reach[k].Line;
        double top = reach[k].Top, bottom = reach[k].Bottom;
        for (++k; k < reach.size() && reach[k].Line == line; ++k) {
            if (reach[k].Top > bottom) {
                each(line, top, bottom);
                top = reach[k].Top;
            }
            bottom = std::max(bottom, reach[k].Bottom);
        }
        each(line, top, bottom);
    }
}

}  // namespace

void TSpanLayer::Hide(int left, const std::vector<std::pair<int, int>>& rows)
{
    FHiddenLeft = left;
    FHidden = &rows;
}

TSpanLayer::TUnion TSpanLayer::Union(const std::vector<QPolygonF>& convex, const QRect& bounds)
{
    TUnion shape;
    for (const QPolygonF& poly : convex)
        shape.Bounds |= poly.boundingRect();
    shape.Left = bounds.left();
    shape.Width = std::max(0, bounds.width());
    if (bounds.isEmpty())
        return shape;
    Reaches(convex, bounds);
    const std::vector<TReach>& reach = Ordered;
    shape.Reaches.reserve(reach.size() / 4);
    for (std::size_t k = 0; k < reach.size();)
        MergedReaches(reach, k, [&](int line, double top, double bottom) { shape.Reaches.push_back({line, top, bottom}); });
    return shape;
}

void TSpanLayer::FillUnion(const std::vector<QPolygonF>& convex)
{
    if (!FBounds.isEmpty())
        FillUnion(Union(convex, FBounds));
}

void TSpanLayer::FillUnion(const TUnion& shape)
{
    if (FBounds.isEmpty())
        return;
    const std::vector<TReach>& reach = Shifted(shape, FBounds);
    // Per pixel column: the union's share of each row, added up over the column's lines.
    const int h = FBounds.height();
    std::vector<int> whole(static_cast<std::size_t>(h) + 1);  // lines covering each row whole, as steps
    std::vector<float> part(static_cast<std::size_t>(h));
    const double alpha = FColor.alphaF(), share = 1.0 / Samples;
    int used0 = h, used1 = 0;  // the rows add touched in the column under way
    // The rows every line of the column covers whole when each has one reach: no step lies inside.
    int solid0 = 0, solid1 = h, reaches = 0;
    auto add = [&](double top, double bottom) {
        top = std::clamp(top - FBounds.top(), 0.0, double(h));
        bottom = std::clamp(bottom - FBounds.top(), 0.0, double(h));
        if (bottom <= top)
            return;
        const int t = static_cast<int>(std::floor(top)), b = static_cast<int>(std::floor(bottom));
        ++reaches;
        solid0 = std::max(solid0, t + 2);
        solid1 = std::min(solid1, b);
        used0 = std::min(used0, t);
        used1 = std::max(used1, std::min(h, b + 1));
        if (t == b) {
            part[static_cast<std::size_t>(t)] += static_cast<float>(share * (bottom - top));
            return;
        }
        part[static_cast<std::size_t>(t)] += static_cast<float>(share * (t + 1 - top));
        ++whole[static_cast<std::size_t>(t) + 1];
        --whole[static_cast<std::size_t>(b)];
        if (b < h)
            part[static_cast<std::size_t>(b)] += static_cast<float>(share * (bottom - b));
    };
    // The part from row from (a row's edge inside the reach) on of a reach reaching to bottom: what
    // add gives those rows for the whole reach.
    auto addFrom = [&](int from, double bottom) {
        bottom = std::clamp(bottom - FBounds.top(), 0.0, double(h));
        if (bottom <= from)
            return;
        const int b = static_cast<int>(std::floor(bottom));
        used0 = std::min(used0, from);
        used1 = std::max(used1, std::min(h, b + 1));
        if (b > from) {
            ++whole[static_cast<std::size_t>(from)];
            --whole[static_cast<std::size_t>(b)];
        }
        if (b < h)
            part[static_cast<std::size_t>(b)] += static_cast<float>(share * (bottom - b));
    };
    std::size_t k = 0;
    while (k < reach.size()) {
        const int column = reach[k].Line / Samples;
        used0 = h;
        used1 = 0;
        solid0 = 0;
        solid1 = h;
        reaches = 0;
        // (Named apart: a lambda below takes them, which a structured binding may not be for every compiler.)
        const auto hiddenRows = HiddenRows(FBounds.left() + column);
        const int hidden0 = hiddenRows.first, hidden1 = hiddenRows.second;
        const bool hides = hidden1 > hidden0;
        if (hides) {
            // Each reach less the hidden rows: the rows above and below them get what the whole
            // reach gives them, and nothing lands inside but on the first hidden row.
            const double above = hidden0 + FBounds.top(), below = hidden1 + FBounds.top();
            MergedReaches(reach, k, [&](int, double top, double bottom) {
                if (top >= below || bottom <= above) {
                    add(top, bottom);
                    return;
                }
                add(top, above);
                if (bottom > below)
                    addFrom(hidden1, bottom);
            });
        } else {
            MergedReaches(reach, k, [&](int, double top, double bottom) { add(top, bottom); });
        }
        // Applied and cleared for the next column, over the rows touched.
        float* clear = &FClear[static_cast<std::size_t>(column) * static_cast<std::size_t>(h)];
        int running = 0;
        const float opacity = static_cast<float>(alpha), lineShare = static_cast<float>(share);
        auto rows = [&](int from, int to) {
            for (int y = from; y < to; ++y) {
                running += whole[static_cast<std::size_t>(y)];
                const float cover = std::min(1.0f, static_cast<float>(running) * lineShare + part[static_cast<std::size_t>(y)]);
                clear[y] *= 1 - opacity * cover;
                whole[static_cast<std::size_t>(y)] = 0;
                part[static_cast<std::size_t>(y)] = 0;
            }
        };
        if (hides) {
            const int end = std::min(used1, hidden0);
            Touch(column, used0, end);
            rows(used0, end);
            if (hidden0 < h) {
                whole[static_cast<std::size_t>(hidden0)] = 0;
                part[static_cast<std::size_t>(hidden0)] = 0;
            }
            running = 0;
            const int from = std::max(used0, hidden1);
            Touch(column, from, used1);
            rows(from, used1);
        } else if (reaches == Samples && solid0 < solid1) {
            // Between the steps: covered whole by every line.
            Touch(column, used0, used1);
            rows(used0, solid0);
            const float left = 1 - opacity;
            for (int y = solid0; y < solid1; ++y)
                clear[y] *= left;
            rows(solid1, used1);
        } else {
            Touch(column, used0, used1);
            rows(used0, used1);
        }
        whole[static_cast<std::size_t>(used1)] = 0;
    }
}

void TSpanLayer::SolidRows(const TUnion& shape, const QRect& bounds, const std::function<void(int, int, int)>& solid)
{
    if (bounds.isEmpty())
        return;
    const std::vector<TReach>& reach = Shifted(shape, bounds);
    // Per pixel column, the rows each line's reaches hold whole, intersected line by line.
    std::vector<std::pair<int, int>> common, mine, meet;
    std::size_t k = 0;
    while (k < reach.size()) {
        const int column = reach[k].Line / Samples;
        int line = -1, lines = 0;
        auto close = [&] {
            if (line < 0)
                return;
            if (lines++ == 0) {
                common = mine;
            } else {
                meet.clear();
                for (const auto& [a0, a1] : common)
                    for (const auto& [b0, b1] : mine)
                        if (std::max(a0, b0) < std::min(a1, b1))
                            meet.emplace_back(std::max(a0, b0), std::min(a1, b1));
                common.swap(meet);
            }
            mine.clear();
        };
        MergedReaches(reach, k, [&](int at, double top, double bottom) {
            if (at != line) {
                close();
                line = at;
            }
            const int t = static_cast<int>(std::ceil(std::max(top, double(bounds.top()))));
            const int b = static_cast<int>(std::floor(std::min(bottom, double(bounds.bottom() + 1))));
            if (b > t)
                mine.emplace_back(t, b);
        });
        close();
        if (lines == Samples)
            for (const auto& [t, b] : common)
                solid(bounds.left() + column, t, b);
    }
}

void TSpanLayer::Paint(QPainter& p) const
{
    if (FBounds.isEmpty())
        return;
    const int h = FBounds.height();
    PaintLevels(p, FBounds.topLeft(), FTouched, FTilesAcross, Tile, FBounds.size(), FColor, [&](int x, int first, int last, std::uint8_t* levels) {
        const float* clear = &FClear[static_cast<std::size_t>(x) * static_cast<std::size_t>(h)];
        for (int y = first; y <= last; ++y)
            *levels++ = static_cast<std::uint8_t>(255.5f - 255 * clear[y]);
    });
}

void TSpanLayer::PaintLevels(QPainter& p, QPoint at, const std::vector<char>& touched, int tilesAcross, int tile, QSize size,
                             const QColor& color, const std::function<void(int, int, int, std::uint8_t*)>& column)
{
    const std::array<QRgb, 256> shade = Shades(color);
    QImage image;
    std::vector<std::uint8_t> levels(static_cast<std::size_t>(std::max(0, tile)));
    // Each run of touched tiles side by side; untouched pixels are left as they are, so the picture
    // is the one of the layer blended whole.
    DrawTouchedRuns(p, at, touched, tilesAcross, tile, size, [&](const QRect& run) {
        if (image.width() < run.width() || image.height() != run.height())
            image = QImage(std::max(image.width(), run.width()), run.height(), QImage::Format_ARGB32_Premultiplied);
        uchar* bits = image.bits();
        const qsizetype stride = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
        // Down each column of the tiles: the reads run along the layers' stores, the few rows
        // written stay at hand.
        for (int x = run.left(); x <= run.right(); ++x) {
            column(x, run.top(), run.bottom(), levels.data());
            QRgb* pixel = reinterpret_cast<QRgb*>(bits) + (x - run.left());
            for (int y = 0; y < run.height(); ++y, pixel += stride)
                *pixel = shade[levels[static_cast<std::size_t>(y)]];
        }
        p.drawImage(at + run.topLeft(), image, QRect(QPoint(0, 0), run.size()));
    });
}

std::array<QRgb, 256> TSpanLayer::Shades(const QColor& color)
{
    std::array<QRgb, 256> shade;
    for (int a = 0; a < 256; ++a)
        shade[static_cast<std::size_t>(a)] = qRgba((color.red() * a + 127) / 255, (color.green() * a + 127) / 255, (color.blue() * a + 127) / 255, a);
    return shade;
}

QRectF TSpanLayer::Paintable(const QPainter& p, const QRectF& bounds)
{
    QRectF r = bounds & p.deviceTransform().inverted().mapRect(QRectF(0, 0, p.device()->width(), p.device()->height()));
    if (p.hasClipping())
        r &= p.clipBoundingRect();
    return r;
}

void TSpanLayer::PaintUnion(QPainter& p, const std::vector<QPolygonF>& convex, const QColor& color, int hiddenLeft,
                            const std::vector<std::pair<int, int>>* hidden)
{
    QRectF bounds;
    for (const QPolygonF& poly : convex)
        bounds |= poly.boundingRect();
    TSpanLayer layer(Paintable(p, bounds), color);
    if (hidden)
        layer.Hide(hiddenLeft, *hidden);
    layer.FillUnion(convex);
    layer.Paint(p);
}

void TSpanLayer::PaintUnion(QPainter& p, const TUnion& shape, const QColor& color, int hiddenLeft, const std::vector<std::pair<int, int>>* hidden)
{
    TSpanLayer layer(Paintable(p, shape.Bounds), color);
    if (hidden)
        layer.Hide(hiddenLeft, *hidden);
    layer.FillUnion(shape);
    layer.Paint(p);
}
