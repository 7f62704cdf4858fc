// Stamps of dense shapes (see painter_stamps.h).
#include "charting/painter_stamps.h"

#include "charting/facelayer.h"

#include <QPaintEngine>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Rows of a stamp painted at once: QPainter hands a figure of many pieces of rows to several threads,
// which costs more than filling a small one.
constexpr int StampBand = 16;
// Pictures drawn per thread that helps draw them: a picture takes microseconds, a thread more costs
// about as much as a few.
constexpr std::size_t JobsAPart = 16;

}  // namespace

TStamps::TStamps(QPainter& target) : FTarget(target), FHints(target.renderHints()) {}

TStamps::~TStamps() = default;

TStamps::TDrawing::TDrawing(QPainter::RenderHints hints)
    : Picture(MaxSide + 4, MaxSide + 4, QImage::Format_ARGB32_Premultiplied)
{
    if (Picture.isNull())
        return;
    Painter.begin(&Picture);
    Painter.setRenderHints(hints);
}

void TStamps::Draw(TDrawing& drawing, const QRect& full, const QRect& bounds, QPointF within, const std::function<void(QPainter&, QPointF)>& paint,
                   uchar* cell, qsizetype stride)
{
    // Painted over nothing: a pixel the shape covers in one layer is laid on the target as the shape
    // would have painted it; where its outline lies over its own smoothed edge the two roundings of
    // the levels may differ by one.
    QImage& picture = drawing.Picture;
    const QPoint at = QPoint(1, 1) - full.topLeft();
    const auto row = static_cast<std::size_t>(bounds.width()) * sizeof(QRgb);
    for (int y = bounds.top(); y <= bounds.bottom(); ++y)
        std::memset(picture.scanLine(y + at.y()) + static_cast<qsizetype>(bounds.left() + at.x()) * static_cast<qsizetype>(sizeof(QRgb)), 0, row);
    QPainter& q = drawing.Painter;
    q.setTransform(QTransform::fromTranslate(at.x(), at.y()));
    for (int top = bounds.top(); top <= bounds.bottom(); top += StampBand) {
        q.setClipRect(QRect(bounds.left(), top, bounds.width(), std::min(StampBand, bounds.bottom() - top + 1)));
        paint(q, within);
    }
    for (int y = bounds.top(); y <= bounds.bottom(); ++y)
        std::memcpy(cell + static_cast<qsizetype>(y - bounds.top()) * stride,
                    picture.constScanLine(y + at.y()) + static_cast<qsizetype>(bounds.left() + at.x()) * static_cast<qsizetype>(sizeof(QRgb)), row);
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
        FPages.push_back(std::make_unique<QImage>(PageSide, PageSide, QImage::Format_ARGB32_Premultiplied));
        // Left as it comes: every cell is written whole before it is laid, and nothing else of a
        // page is read (clearing it would cost the painting thread 4 MB of writes for nothing).
        if (FPages.back()->isNull())
            return false;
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

std::uint64_t TStamps::Picture(QPointF c, std::uint64_t key, QPoint& pixel)
{
    const TStep step = Step(c);
    pixel = step.Pixel;
    return Picture(key, step);
}

const TStamps::TStamp* TStamps::Prepared(std::uint64_t picture) const
{
    const auto it = FStamps.find(picture);
    return it == FStamps.end() ? nullptr : &it->second;
}

QPoint TStamps::Pixel(QPointF c)
{
    return Step(c).Pixel;
}

bool TStamps::Stamped(QPointF c, const QRectF& reach)
{
    return std::abs(c.x()) < 1e6 && std::abs(c.y()) < 1e6 && reach.width() < MaxSide && reach.height() < MaxSide;
}

QRect TStamps::Bounds(const QRectF& reach, QPointF within, const QRect& needed)
{
    QRect bounds = reach.translated(within).toAlignedRect();
    if (!needed.isEmpty())
        bounds &= needed;
    return bounds;
}

bool TStamps::PrepareAll(const std::vector<TWanted>& wanted, const std::function<void(QPainter&, QPointF, std::size_t)>& paint, const TRun& run)
{
    Finish();
    std::vector<TJob> jobs;
    for (const TWanted& w : wanted) {
        if (!Stamped(w.Centre, w.Reach))
            continue;
        const TStep step = Step(w.Centre);
        const std::uint64_t id = Picture(w.Key, step);
        if (FStamps.count(id))
            continue;
        const QPointF within(static_cast<double>(step.Across) / Steps, static_cast<double>(step.Down) / Steps);
        const QRect bounds = Bounds(w.Reach, within, w.Needed);
        if (bounds.isEmpty())
            continue;
        TStamp stamp;
        if (!Place(bounds.size(), stamp.Cell))
            break;
        stamp.Page = static_cast<int>(FPages.size()) - 1;
        stamp.Offset = bounds.topLeft();
        stamp.Job = static_cast<int>(jobs.size());
        FStamps.emplace(id, stamp);
        // The cells do not meet, and the pages are their own (not shared) before any is written.
        QImage& page = *FPages.back();
        FJobStride = page.bytesPerLine();
        uchar* cell = page.bits() + stamp.Cell.top() * FJobStride + static_cast<qsizetype>(stamp.Cell.left()) * static_cast<qsizetype>(sizeof(QRgb));
        jobs.push_back({w.Shape, within, w.Reach.translated(within).toAlignedRect(), bounds, cell});
    }
    if (jobs.empty())
        return false;
    // Each picture is painted by whichever thread takes it on a picture of its own, then copied onto
    // its cell, while this thread lays those drawn.
    FJobs = std::move(jobs);
    FJobStates = std::make_unique<std::atomic<char>[]>(FJobs.size());
    for (std::size_t j = 0; j < FJobs.size(); ++j)
        FJobStates[j].store(Waiting);
    FNextJob = 0;
    FPaintJob = paint;
    const std::size_t parts = FJobs.size() / JobsAPart + 1;
    try {
        FPreparing = std::jthread([this, parts, run] {
            try {
                run(parts, [this] { DrawWaiting(); });
            } catch (...) {
                // What no thread took is drawn where it is laid.
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: each picture is drawn where it is laid.
        return false;
    }
    return true;
}

void TStamps::DrawWaiting()
{
    TDrawing drawing(FHints);
    if (drawing.Picture.isNull())
        return;
    for (std::size_t j; (j = FNextJob.fetch_add(1)) < FJobs.size();) {
        char waiting = Waiting;
        if (FJobStates[j].compare_exchange_strong(waiting, Taken))
            DrawJob(drawing, j);
    }
}

void TStamps::DrawJob(TDrawing& drawing, std::size_t job)
{
    const TJob& j = FJobs[job];
    const std::size_t shape = j.Shape;
    char done = Failed;
    try {
        Draw(drawing, j.Full, j.Bounds, j.Within, [&](QPainter& q, QPointF within) { FPaintJob(q, within, shape); }, j.Cell, FJobStride);
        done = Drawn;
    } catch (...) {
        // Left to the one who lays it: the shape is painted as it is.
    }
    FJobStates[job].store(done, std::memory_order_release);
}

bool TStamps::Ready(std::size_t job)
{
    if (!FDrawing)
        FDrawing = std::make_unique<TDrawing>(FHints);
    const bool draws = !FDrawing->Picture.isNull();
    std::atomic<char>& state = FJobStates[job];
    char waiting = Waiting;
    if (state.compare_exchange_strong(waiting, Taken)) {
        if (draws)
            DrawJob(*FDrawing, job);
        else
            state.store(Failed);
    }
    // Another thread is drawing it: meanwhile the next picture none has taken is drawn here (all
    // are needed), else it is waited for without sleeping (a picture takes microseconds).
    char now;
    while ((now = state.load(std::memory_order_acquire)) == Taken) {
        if (draws) {
            const std::size_t next = FNextJob.fetch_add(1);
            char free = Waiting;
            if (next < FJobs.size()) {
                if (FJobStates[next].compare_exchange_strong(free, Taken))
                    DrawJob(*FDrawing, next);
                continue;
            }
        }
        std::this_thread::yield();
    }
    return now == Drawn;
}

void TStamps::Finish()
{
    if (FPreparing.joinable())
        FPreparing.join();
    // Those that could not be drawn are left to Paint.
    for (auto it = FStamps.begin(); it != FStamps.end();) {
        const int job = std::exchange(it->second.Job, -1);
        if (job >= 0 && !Ready(static_cast<std::size_t>(job)))
            it = FStamps.erase(it);
        else
            ++it;
    }
    FJobs.clear();
    FJobStates.reset();
}

bool TStamps::Paint(QPointF c, std::uint64_t key, const QRectF& reach, const std::function<void(QPainter&, QPointF)>& paint,
                    const QRect& clip, const QRect& needed)
{
    if (!Stamped(c, reach))
        return false;
    const TStep step = Step(c);
    const std::uint64_t id = Picture(key, step);
    auto it = FStamps.find(id);
    if (it == FStamps.end()) {
        const QPointF within(static_cast<double>(step.Across) / Steps, static_cast<double>(step.Down) / Steps);
        TStamp stamp;
        const QRect bounds = Bounds(reach, within, needed);
        if (bounds.isEmpty())
            return true;
        if (!Prepare(reach.translated(within).toAlignedRect(), bounds, within, paint, stamp))
            return false;
        it = FStamps.emplace(id, stamp).first;
    }
    return Lay(it->second, step.Pixel, clip);
}

bool TStamps::PaintOnce(QPointF c, const QRectF& reach, const std::function<void(QPainter&, QPointF)>& paint, const QRect& clip)
{
    if (!Stamped(c, reach))
        return false;
    const QPoint pixel(static_cast<int>(std::floor(c.x())), static_cast<int>(std::floor(c.y())));
    const QPointF within = c - QPointF(pixel);
    const QRect full = reach.translated(within).toAlignedRect();
    QRect bounds = full;
    if (!clip.isEmpty())
        bounds &= clip.translated(-pixel);
    if (bounds.isEmpty())
        return true;
    TStamp stamp;
    if (!Prepare(full, bounds, within, paint, stamp))
        return false;
    return Lay(stamp, pixel, QRect());
}

bool TStamps::Prepare(const QRect& full, const QRect& bounds, QPointF within, const std::function<void(QPainter&, QPointF)>& paint, TStamp& stamp)
{
    if (!Place(bounds.size(), stamp.Cell))
        return false;
    if (!FDrawing)
        FDrawing = std::make_unique<TDrawing>(FHints);
    if (FDrawing->Picture.isNull())
        return false;
    stamp.Page = static_cast<int>(FPages.size()) - 1;
    stamp.Offset = bounds.topLeft();
    QImage& page = *FPages.back();
    Draw(*FDrawing, full, bounds, within, paint,
         page.bits() + stamp.Cell.top() * page.bytesPerLine() + static_cast<qsizetype>(stamp.Cell.left()) * static_cast<qsizetype>(sizeof(QRgb)),
         page.bytesPerLine());
    return true;
}

bool TStamps::Lay(const TStamp& stamp, QPoint pixel, const QRect& clip)
{
    if (stamp.Job >= 0 && !Ready(static_cast<std::size_t>(stamp.Job)))
        return false;
    QRect at, part;
    if (!Where(stamp, pixel, clip, at, part))
        return true;
    const QImage& page = *FPages[static_cast<std::size_t>(stamp.Page)];
    if (FLayer)
        FLayer->Image(at.topLeft(), page, part);
    else
        FTarget.drawImage(at.topLeft(), page, part);
    return true;
}

void TStamps::LayOnto(TFaceLayer& layer, const TStamp& stamp, QPoint pixel, const QRect& clip) const
{
    QRect at, part;
    if (Where(stamp, pixel, clip, at, part))
        layer.Image(at.topLeft(), *FPages[static_cast<std::size_t>(stamp.Page)], part);
}

bool TStamps::Where(const TStamp& stamp, QPoint pixel, const QRect& clip, QRect& at, QRect& part)
{
    at = QRect(pixel + stamp.Offset, stamp.Cell.size());
    if (!clip.isEmpty())
        at &= clip;
    part = at.translated(stamp.Cell.topLeft() - pixel - stamp.Offset);
    return !at.isEmpty();
}

bool TStamps::Settle(const TRun& run)
{
    // Those no thread has taken yet are drawn on the threads run gives; what they leave, here.
    if (const std::size_t next = FNextJob.load(); next < FJobs.size()) {
        try {
            run((FJobs.size() - next) / JobsAPart + 1, [this] { DrawWaiting(); });
        } catch (...) {
            // What no thread took is drawn below.
        }
    }
    bool all = true;
    for (auto& [id, stamp] : FStamps) {
        if (stamp.Job < 0)
            continue;
        if (Ready(static_cast<std::size_t>(stamp.Job)))
            stamp.Job = -1;
        else
            all = false;
    }
    return all;
}
