#include "charting/spanlayer.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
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
        Touch(x - FBounds.left(), first, last + 1);
        const float inside = static_cast<float>(1 - across);
        for (int y = first + 1; y < last; ++y)
            column[y] *= inside;
        column[first] *= static_cast<float>(1 - across * Share(y0, r.top(), r.bottom()));
        if (last > first)
            column[last] *= static_cast<float>(1 - across * Share(y1 - 1, r.top(), r.bottom()));
    }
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

void TSpanLayer::FillUnion(const std::vector<QPolygonF>& convex)
{
    if (FBounds.isEmpty())
        return;
    // Where each polygon crosses each sampling line: (line, top, bottom), lines counted from the
    // layer's left edge.
    struct TReach {
        int Line;
        double Top, Bottom;
    };
    std::vector<TReach> reach;
    const int lines = FBounds.width() * Samples;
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
        const int first = static_cast<int>(std::clamp(std::ceil((left - FBounds.left()) * Samples - 0.5), 0.0, double(lines)));
        const int last = static_cast<int>(std::clamp(std::floor((right - FBounds.left()) * Samples - 0.5), -1.0, double(lines - 1)));
        for (int line = first; line <= last; ++line) {
            const double x = FBounds.left() + (line + 0.5) / Samples;
            double top = 1e300, bottom = -1e300;
            for (int i = 0, j = n - 1; i < n; j = i++) {
                const QPointF a = poly[j], b = poly[i];
                if ((a.x() < x) == (b.x() < x) && a.x() != x)
                    continue;
                const double y = a.x() == b.x() ? a.y() : a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
                const double y2 = a.x() == b.x() ? b.y() : y;
                top = std::min({top, y, y2});
                bottom = std::max({bottom, y, y2});
            }
            if (bottom > top)
                reach.push_back({line, top, bottom});
        }
    }
    // In the order of the lines (counted out), and down each line.
    {
        std::vector<std::size_t> start(static_cast<std::size_t>(lines) + 1, 0);
        for (const TReach& r : reach)
            ++start[static_cast<std::size_t>(r.Line) + 1];
        for (std::size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        std::vector<TReach> ordered(reach.size());
        for (const TReach& r : reach)
            ordered[start[static_cast<std::size_t>(r.Line)]++] = r;
        reach = std::move(ordered);
        for (std::size_t i = 1; i < reach.size(); ++i)
            for (std::size_t j = i; j > 0 && reach[j - 1].Line == reach[j].Line && reach[j - 1].Top > reach[j].Top; --j)
                std::swap(reach[j - 1], reach[j]);
    }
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
    std::size_t k = 0;
    while (k < reach.size()) {
        const int column = reach[k].Line / Samples;
        used0 = h;
        used1 = 0;
        solid0 = 0;
        solid1 = h;
        reaches = 0;
        for (; k < reach.size() && reach[k].Line / Samples == column;) {
            // The line's reaches, merged where they meet.
            const int line = reach[k].Line;
            double top = reach[k].Top, bottom = reach[k].Bottom;
            for (++k; k < reach.size() && reach[k].Line == line; ++k) {
                if (reach[k].Top > bottom) {
                    add(top, bottom);
                    top = reach[k].Top;
                }
                bottom = std::max(bottom, reach[k].Bottom);
            }
            add(top, bottom);
        }
        // Applied and cleared for the next column, over the rows touched.
        Touch(column, used0, used1);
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
        if (reaches == Samples && solid0 < solid1) {
            // Between the steps: covered whole by every line.
            rows(used0, solid0);
            const float left = 1 - opacity;
            for (int y = solid0; y < solid1; ++y)
                clear[y] *= left;
            rows(solid1, used1);
        } else {
            rows(used0, used1);
        }
        whole[static_cast<std::size_t>(used1)] = 0;
    }
}

void TSpanLayer::Paint(QPainter& p) const
{
    if (FBounds.isEmpty())
        return;
    std::array<QRgb, 256> shade;  // the colour at each level of cover, premultiplied
    for (int a = 0; a < 256; ++a)
        shade[static_cast<std::size_t>(a)] =
            qRgba((FColor.red() * a + 127) / 255, (FColor.green() * a + 127) / 255, (FColor.blue() * a + 127) / 255, a);
    const int w = FBounds.width(), h = FBounds.height();
    const std::size_t across = static_cast<std::size_t>(FTilesAcross);
    QImage image;
    // Each row of tiles, in runs of touched tiles side by side; untouched pixels are left as they
    // are, so the picture is the one of the layer blended whole.
    for (int row = 0; row * Tile < h; ++row) {
        const int y0 = row * Tile, y1 = std::min(h, y0 + Tile);
        const char* touched = &FTouched[static_cast<std::size_t>(row) * across];
        for (std::size_t t = 0; t < across;) {
            if (!touched[t]) {
                ++t;
                continue;
            }
            std::size_t end = t + 1;
            while (end < across && touched[end])
                ++end;
            const int x0 = static_cast<int>(t) * Tile, x1 = std::min(w, static_cast<int>(end) * Tile);
            if (image.width() < x1 - x0 || image.height() != y1 - y0)
                image = QImage(std::max(image.width(), x1 - x0), y1 - y0, QImage::Format_ARGB32_Premultiplied);
            uchar* bits = image.bits();
            const qsizetype stride = image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
            // Down each column of the tiles: the reads run along the store, the few rows written stay at hand.
            for (int x = x0; x < x1; ++x) {
                const float* clear = &FClear[static_cast<std::size_t>(x) * static_cast<std::size_t>(h)];
                QRgb* pixel = reinterpret_cast<QRgb*>(bits) + (x - x0);
                for (int y = y0; y < y1; ++y, pixel += stride)
                    *pixel = shade[static_cast<std::size_t>(255.5f - 255 * clear[y])];
            }
            p.drawImage(QPoint(FBounds.left() + x0, FBounds.top() + y0), image, QRect(0, 0, x1 - x0, y1 - y0));
            t = end;
        }
    }
}

QRectF TSpanLayer::Paintable(const QPainter& p, const QRectF& bounds)
{
    QRectF r = bounds & p.deviceTransform().inverted().mapRect(QRectF(0, 0, p.device()->width(), p.device()->height()));
    if (p.hasClipping())
        r &= p.clipBoundingRect();
    return r;
}

void TSpanLayer::PaintUnion(QPainter& p, const std::vector<QPolygonF>& convex, const QColor& color)
{
    QRectF bounds;
    for (const QPolygonF& poly : convex)
        bounds |= poly.boundingRect();
    TSpanLayer layer(Paintable(p, bounds), color);
    layer.FillUnion(convex);
    layer.Paint(p);
}
