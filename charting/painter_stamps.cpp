// Stamps of dense shapes (see painter_stamps.h).
#include "charting/painter_stamps.h"

#include "charting/facelayer.h"

#include <QPaintEngine>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {

// Rows of a stamp painted at once: QPainter hands a figure of many pieces of rows to several threads,
// which costs more than filling a small one.
constexpr int StampBand = 16;

}  // namespace

TStamps::TStamps(QPainter& target) : FTarget(target) {}

TStamps::~TStamps()
{
    if (FPainter.isActive())
        FPainter.end();
}

bool TStamps::Fits(const QPainter& target)
{
    // A vector picture (SVG, a metafile, a printer) would get pictures of pixels for its shapes.
    return target.paintEngine() && target.paintEngine()->type() == QPaintEngine::Raster && WholePixels(target);
}

bool TStamps::WholePixels(const QPainter& target)
{
    const QTransform device = target.deviceTransform();
    return device.type() <= QTransform::TxTranslate && device.dx() == std::round(device.dx()) && device.dy() == std::round(device.dy());
}

bool TStamps::Place(QSize size, QRect& cell)
{
    if (FRowX + size.width() > PageSide) {
        FRowY += FRowHeight;
        FRowX = 0;
        FRowHeight = 0;
    }
    if (FPages.empty() || FRowY + size.height() > PageSide) {
        if (FPages.size() >= MaxPages)
            return false;
        if (FPainter.isActive())
            FPainter.end();
        FPages.push_back(std::make_unique<QImage>(PageSide, PageSide, QImage::Format_ARGB32_Premultiplied));
        if (FPages.back()->isNull())
            return false;
        FPages.back()->fill(Qt::transparent);
        FPainter.begin(FPages.back().get());
        FPainter.setRenderHints(FTarget.renderHints());
        FRowX = FRowY = FRowHeight = 0;
    }
    cell = QRect(QPoint(FRowX, FRowY), size);
    FRowX += size.width();
    FRowHeight = std::max(FRowHeight, size.height());
    return true;
}

TStamps::TStep TStamps::Step(QPointF c)
{
    const double x = std::round(c.x() * Steps), y = std::round(c.y() * Steps);
    const double px = std::floor(x / Steps), py = std::floor(y / Steps);
    return {QPoint(static_cast<int>(px), static_cast<int>(py)), static_cast<int>(x - px * Steps), static_cast<int>(y - py * Steps)};
}

std::uint64_t TStamps::Picture(QPointF c, std::uint64_t key)
{
    return Picture(key, Step(c));
}

std::uint64_t TStamps::Picture(std::uint64_t key, const TStep& step)
{
    return key * (Steps * Steps) + static_cast<std::uint64_t>(step.Down * Steps + step.Across);
}

QPoint TStamps::Pixel(QPointF c)
{
    return Step(c).Pixel;
}

bool TStamps::Paint(QPointF c, std::uint64_t key, const QRectF& reach, const std::function<void(QPainter&, QPointF)>& paint,
                    const QRect& clip, const QRect& needed, const std::function<void(TFaceLayer&, QPointF)>& lay)
{
    if (!(std::abs(c.x()) < 1e6 && std::abs(c.y()) < 1e6 && reach.width() < MaxSide && reach.height() < MaxSide))
        return false;
    const TStep step = Step(c);
    const std::uint64_t id = Picture(key, step);
    auto it = FStamps.find(id);
    if (it == FStamps.end()) {
        const QPointF within(static_cast<double>(step.Across) / Steps, static_cast<double>(step.Down) / Steps);
        TStamp stamp;
        QRect bounds = reach.translated(within).toAlignedRect();
        if (!needed.isEmpty())
            bounds &= needed;
        if (bounds.isEmpty())
            return true;
        if (!Prepare(bounds, within, paint, stamp, lay))
            return false;
        it = FStamps.emplace(id, stamp).first;
    }
    Lay(it->second, step.Pixel, clip);
    return true;
}

bool TStamps::PaintOnce(QPointF c, const QRectF& reach, const std::function<void(QPainter&, QPointF)>& paint, const QRect& clip)
{
    if (!(std::abs(c.x()) < 1e6 && std::abs(c.y()) < 1e6 && reach.width() < MaxSide && reach.height() < MaxSide))
        return false;
    const QPoint pixel(static_cast<int>(std::floor(c.x())), static_cast<int>(std::floor(c.y())));
    const QPointF within = c - QPointF(pixel);
    QRect bounds = reach.translated(within).toAlignedRect();
    if (!clip.isEmpty())
        bounds &= clip.translated(-pixel);
    if (bounds.isEmpty())
        return true;
    TStamp stamp;
    if (!Prepare(bounds, within, paint, stamp))
        return false;
    Lay(stamp, pixel, QRect());
    return true;
}

bool TStamps::Prepare(const QRect& bounds, QPointF within, const std::function<void(QPainter&, QPointF)>& paint, TStamp& stamp,
                      const std::function<void(TFaceLayer&, QPointF)>& lay)
{
    // Painted over nothing: a pixel the shape covers in one layer is laid on the target as the shape
    // would have painted it; where its outline lies over its own smoothed edge the two roundings of
    // the levels may differ by one.
    if (!Place(bounds.size(), stamp.Cell))
        return false;
    stamp.Page = static_cast<int>(FPages.size()) - 1;
    stamp.Offset = bounds.topLeft();
    FPainter.setTransform(QTransform::fromTranslate(stamp.Cell.left() - bounds.left(), stamp.Cell.top() - bounds.top()));
    if (lay) {
        // A layer over the picture's pixels alone, copied onto its clear cell.
        TFaceLayer layer(bounds);
        lay(layer, within);
        FPainter.setClipping(false);
        layer.Paint(FPainter);
        return true;
    }
    for (int top = bounds.top(); top <= bounds.bottom(); top += StampBand) {
        FPainter.setClipRect(QRect(bounds.left(), top, bounds.width(), std::min(StampBand, bounds.bottom() - top + 1)));
        paint(FPainter, within);
    }
    return true;
}

void TStamps::Lay(const TStamp& stamp, QPoint pixel, const QRect& clip)
{
    QRect at(pixel + stamp.Offset, stamp.Cell.size());
    if (!clip.isEmpty())
        at &= clip;
    if (at.isEmpty())
        return;
    const QImage& page = *FPages[static_cast<std::size_t>(stamp.Page)];
    const QRect part = at.translated(stamp.Cell.topLeft() - pixel - stamp.Offset);
    if (FLayer)
        FLayer->Image(at.topLeft(), page, part);
    else
        FTarget.drawImage(at.topLeft(), page, part);
}
