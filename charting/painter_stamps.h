// Stamps: the many small, alike shapes of a dense series (bubbles, markers) painted from pictures
// prepared once per shape and position within a pixel, instead of one by one through QPainter.
// Uses Qt Gui only; the chart painter decides when a series is dense enough.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

class TFaceLayer;

class TStamps {
public:
    // Positions of a shape's centre per pixel, across and down: a centre is moved to the nearest, at
    // most half a step (1/16 of a pixel) away.
    static constexpr int Steps = 8;
    // Stamps larger than this across or down are not kept: the shape is painted as it is.
    static constexpr int MaxSide = 160;

    explicit TStamps(QPainter& target);
    ~TStamps();

    // Whether the target is a raster whose transform moves by whole device pixels and no more (a stamp
    // is laid on the device's pixels as it was prepared).
    static bool Fits(const QPainter& target);
    // Whether the target's transform moves by whole device pixels and no more.
    static bool WholePixels(const QPainter& target);

    // Which picture Paint lays for the shape of key about c: the same number, the same picture.
    static std::uint64_t Picture(QPointF c, std::uint64_t key);
    // The same, and the pixel c lies in (Pixel) with it: one rounding of c for both.
    static std::uint64_t Picture(QPointF c, std::uint64_t key, QPoint& pixel);

    // Paints, about centre c, the shape paint draws about the centre it is given: key tells shapes
    // apart (the same key, the same shape about its centre), all the shape may touch lies in reach
    // (a rectangle about its centre), and only the pixels inside clip (when not empty) are painted.
    // False when it is not stamped (too large, or too far out, or its picture could not be drawn): the
    // caller paints it.
    // With needed (when not empty): all that any shape taking the same picture lays of it, from the
    // pixel its centre lies in (Pixel); the picture is prepared only there.
    bool Paint(QPointF c, std::uint64_t key, const QRectF& reach, const std::function<void(QPainter&, QPointF)>& paint,
               const QRect& clip = QRect(), const QRect& needed = QRect());
    // A shape whose picture PrepareAll prepares: about centre Centre, told apart by Key, touching no more
    // than Reach about its centre, needing no more than Needed (as Paint has them); Shape is the
    // caller's for it.
    struct TWanted {
        QPointF Centre;
        std::uint64_t Key = 0;
        QRectF Reach;
        QRect Needed;
        std::size_t Shape = 0;
    };
    // Runs work on this thread and up to parts - 1 more, each taking its share until none is left.
    using TRun = std::function<void(std::size_t parts, const std::function<void()>& work)>;
    // Begins preparing, on a thread of its own and the threads run gives it, the pictures Paint
    // would lay for the shapes wanted, each as Paint prepares it, painted by paint (given a painter,
    // the centre and the shape), and returns: the pictures are laid here while the later ones are
    // still being drawn. Paint (or Lay) of a picture not drawn yet draws it here when no thread has
    // taken it, else waits for it. paint may be called on several threads at once, each with a
    // painter of its own; what it refers to must outlive the stamps (or the next PrepareAll).
    // Pictures past the pages' room are left to Paint. Whether run is called (once) to draw any:
    // not when there is nothing to draw or no thread to be had.
    bool PrepareAll(const std::vector<TWanted>& wanted, const std::function<void(QPainter&, QPointF, std::size_t)>& paint, const TRun& run);

    // The pixel Paint takes the centre c to lie in.
    static QPoint Pixel(QPointF c);

    // As Paint, but the picture is prepared about c itself and only within clip (when not empty), and
    // not kept: for a shape that shows little of itself and whose picture no other shape would take.
    bool PaintOnce(QPointF c, const QRectF& reach, const std::function<void(QPainter&, QPointF)>& paint, const QRect& clip);

    // Lays the pictures on layer (over the target's pixels) instead of painting them on the target,
    // until set back to none. Laid on a layer, they may be laid on another thread than the target's
    // (one thread at a time).
    void LayOn(TFaceLayer* layer) { FLayer = layer; }

    // A picture prepared already, as Paint keeps it.
    struct TStamp {
        int Page = 0;
        QRect Cell;     // on its page
        QPoint Offset;  // its top left from the pixel the centre lies in
        int Job = -1;   // among PrepareAll's, while it may be being drawn
    };
    // The picture numbered picture (see Picture) when PrepareAll or Paint prepared it, else none.
    // Shapes that share a picture look it up once: Paint for a shape about c that Stamped takes is
    // Lay(*Prepared(Picture(c, key)), Pixel(c), clip) once it is prepared (its reach and needed
    // as when it was).
    const TStamp* Prepared(std::uint64_t picture) const;
    // Whether a shape about c reaching reach about it is stamped at all.
    static bool Stamped(QPointF c, const QRectF& reach);
    // Lays the picture of the shape whose centre lies in pixel, only within clip when not empty
    // (once it is drawn). False when it could not be drawn: the caller paints the shape.
    bool Lay(const TStamp& stamp, QPoint pixel, const QRect& clip);
    // Waits for the pictures PrepareAll began, drawing those no thread has taken on the threads run
    // gives (as PrepareAll's). True when every one is drawn: from then until the next PrepareAll or
    // Paint, laying them only reads the stamps, and LayOnto may run on several threads at once (each
    // onto a layer of its own).
    bool Settle(const TRun& run);
    // Lays, as Lay does, a picture settled (see Settle) onto layer.
    void LayOnto(TFaceLayer& layer, const TStamp& stamp, QPoint pixel, const QRect& clip) const;

private:
    // Where Paint takes the centre c: the pixel it lies in, and the step within it across and down.
    struct TStep {
        QPoint Pixel;
        int Across = 0, Down = 0;
    };
    static TStep Step(QPointF c);
    // The pixels of the picture of a shape reaching reach, about within its pixel, needing needed.
    static QRect Bounds(const QRectF& reach, QPointF within, const QRect& needed);
    static std::uint64_t Picture(std::uint64_t key, const TStep& step);
    // Where a stamp is laid for a shape whose centre lies in pixel, only within clip when not empty:
    // at, onto the target, and part, of its page. False when nothing of it is laid.
    static bool Where(const TStamp& stamp, QPoint pixel, const QRect& clip, QRect& at, QRect& part);
    // The stamps are prepared side by side on pages, rows of them one below the other.
    static constexpr int PageSide = 1024;
    // At most this many pages (4 MB each) at once: the shapes past them are painted as they are.
    static constexpr std::size_t MaxPages = 8;
    // Prepares the picture of the pixels bounds (from the pixel the centre lies in) of the shape
    // paint draws about within (in that pixel), all of which lies in full.
    bool Prepare(const QRect& full, const QRect& bounds, QPointF within, const std::function<void(QPainter&, QPointF)>& paint, TStamp& stamp);
    // A picture a shape is painted on before it is copied to its cell, with room for any stamp and a
    // pixel more all round, and its painter.
    struct TDrawing {
        QImage Picture;
        QPainter Painter;
        explicit TDrawing(QPainter::RenderHints hints);
    };
    // Paints, on drawing, the shape paint draws about within, all of which lies in full, and copies
    // its pixels bounds to cell (of a page whose rows are stride bytes apart). The shape lies wholly
    // on the picture wherever its cell is: the same pixels whatever part of it is kept.
    static void Draw(TDrawing& drawing, const QRect& full, const QRect& bounds, QPointF within, const std::function<void(QPainter&, QPointF)>& paint,
                     uchar* cell, qsizetype stride);
    // Room for a stamp of size on the last page, on a new one when it is full (false when there may be
    // no more).
    bool Place(QSize size, QRect& cell);
    // A picture PrepareAll placed, drawn by whichever thread takes it first.
    struct TJob {
        std::size_t Shape = 0;  // the caller's, as wanted
        QPointF Within;
        QRect Full, Bounds;
        uchar* Cell = nullptr;
    };
    enum TJobState : char { Waiting, Taken, Drawn, Failed };
    void DrawJob(TDrawing& drawing, std::size_t job);
    // Draws, on a picture of this thread's own, the jobs no thread has taken, until none is left.
    void DrawWaiting();
    // Whether job is drawn, once it is: drawn here when no thread has taken it yet.
    bool Ready(std::size_t job);
    // Waits for the last PrepareAll's threads and draws here what they left.
    void Finish();

    QPainter& FTarget;
    // The target's, as the stamps were made: pictures drawn on other threads (or laid on a layer
    // there) do not look at the target while it paints.
    QPainter::RenderHints FHints;
    TFaceLayer* FLayer = nullptr;
    std::unordered_map<std::uint64_t, TStamp> FStamps;  // by key and step within the pixel
    std::vector<std::unique_ptr<QImage>> FPages;
    std::unique_ptr<TDrawing> FDrawing;  // made when first needed
    int FRowX = 0, FRowY = 0, FRowHeight = 0;
    std::vector<TJob> FJobs;
    std::unique_ptr<std::atomic<char>[]> FJobStates;
    std::atomic<std::size_t> FNextJob = 0;
    qsizetype FJobStride = 0;
    std::function<void(QPainter&, QPointF, std::size_t)> FPaintJob;
    std::jthread FPreparing;  // last: joined before the pages and jobs go
};
