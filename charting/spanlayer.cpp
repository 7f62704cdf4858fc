#include "charting/spanlayer.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

TSpanLayer::TSpanLayer(const QRectF& bounds, const QColor& color)
    : FBounds(bounds.toAlignedRect().intersected(QRect(-100000, -100000, 200000, 200000))),
      FClear(static_cast<std::size_t>(std::max(0, FBounds.width())) * static_cast<std::size_t>(std::max(0, FBounds.height())), 1.0f),
      FColor(color)
{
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
    auto part = [](int at, double from, double to) { return std::clamp(std::min(to, at + 1.0) - std::max(from, double(at)), 0.0, 1.0); };
    const std::size_t h = static_cast<std::size_t>(FBounds.height());
    for (int x = x0; x < x1; ++x) {
        const double across = alpha * part(x, r.left(), r.right());
        if (across <= 0)
            continue;
        float* column = &FClear[static_cast<std::size_t>(x - FBounds.left()) * h];
        const int first = y0 - FBounds.top(), last = y1 - 1 - FBounds.top();
        const float inside = static_cast<float>(1 - across);
        for (int y = first + 1; y < last; ++y)
            column[y] *= inside;
        column[first] *= static_cast<float>(1 - across * part(y0, r.top(), r.bottom()));
        if (last > first)
            column[last] *= static_cast<float>(1 - across * part(y1 - 1, r.top(), r.bottom()));
    }
}

void TSpanLayer::Paint(QPainter& p) const
{
    if (FBounds.isEmpty())
        return;
    QImage image(FBounds.size(), QImage::Format_ARGB32_Premultiplied);
    std::array<QRgb, 256> shade;  // the colour at each level of cover, premultiplied
    for (int a = 0; a < 256; ++a)
        shade[static_cast<std::size_t>(a)] =
            qRgba((FColor.red() * a + 127) / 255, (FColor.green() * a + 127) / 255, (FColor.blue() * a + 127) / 255, a);
    const int w = FBounds.width(), h = FBounds.height();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Column by column in blocks, so the reads stay in a few running streams.
    constexpr int Block = 16;
    for (int x0 = 0; x0 < w; x0 += Block) {
        const int x1 = std::min(w, x0 + Block);
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits + y * stride);
            for (int x = x0; x < x1; ++x) {
                const float clear = FClear[static_cast<std::size_t>(x) * static_cast<std::size_t>(h) + static_cast<std::size_t>(y)];
                line[x] = shade[static_cast<std::size_t>(255.5f - 255 * clear)];
            }
        }
    }
    p.drawImage(FBounds.topLeft(), image);
}
