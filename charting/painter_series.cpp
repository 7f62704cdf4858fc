// The painter's series: the eleven kinds in 2D and 3D, and their marks.
#include "charting/chart.h"
#include "charting/facelayer.h"
#include "charting/painter.h"
#include "charting/painter_stamps.h"
#include "charting/seriestypes.h"
#include "charting/spanlayer.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cmath>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <numbers>
#include <numeric>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Coordinates QPainter can always rasterise; geometry far outside the chart is pulled in.
double Tame(double v)
{
    return std::isfinite(v) ? std::clamp(v, -1e6, 1e6) : 0;
}

QPointF Tame(QPointF p)
{
    return {Tame(p.x()), Tame(p.y())};
}

QRectF Tame(const QRectF& r)
{
    // Most rectangles are in reach already and normalised: those are rebuilt from their corners
    // alone, as below, without a call into the library (dense series have them by the hundred
    // thousand).
    if (r.left() >= -1e6 && r.right() <= 1e6 && r.top() >= -1e6 && r.bottom() <= 1e6 && r.width() >= 0 && r.height() >= 0)
        return QRectF(r.topLeft(), r.bottomRight());
    return QRectF(Tame(r.topLeft()), Tame(r.bottomRight())).normalized();
}

bool IsBar(const TChartSeries* s)
{
    return qobject_cast<const TCustomBarSeries*>(s) != nullptr;
}

// How far inside a straight-edged opaque fill a pixel must lie to be wholly covered by it: QPainter
// rounds the corners of what it fills by far less.
constexpr double FillMargin = 0.25;
// As close as that rounding allows: QPainter puts the corners of a fill on a 64th of a pixel and gives
// a pixel wholly inside the figure the fill's own colour. Gantt tasks and arrow heads, which dense
// charts have by the hundred thousand, cover this far in.
constexpr double TightMargin = 1.0 / 32;

// Rows of a ball filled at once (see PaintBubbles).
constexpr int BallBand = 16;
// The balls of the series laid last are laid in at most this many bands of rows, none thinner than
// MinBallBand (see LayBallsInBands): more than the helpers, so that those done with a thin one take
// another.
constexpr int BallBands = 16;
constexpr int MinBallBand = 32;
// Rows a ball's shape on a layer may touch past its diameter (its outline's ink and a row more), and
// at most how many rows those balls laid in bands may reach over (each band's layer reaches as far
// beyond its rows).
constexpr int ShapeRowsBeyond = 6;
constexpr int MostShapeRows = 128;

// Dense columns of a 3D ribbon filled as one path (see PaintRibbon).
constexpr std::size_t RibbonPiece = 32;

// Threads at most that work out a dense repaint's pure geometry before it is painted: the unions of
// dense areas' layers in 3D, Gantt tasks and their boxes' bounds and faces, arrows' pieces (one
// series' while the calling thread walks the series in front of it) and their shafts' stairs (while
// it walks their series), balls, and the cover in parts of rows for dense Gantt tasks, arrows and
// balls (and which of a series' arrows are hidden as the series begins, and which of its shafts laid
// by pixel column can show). They also lay faces, arrow heads and the balls of the ball series laid
// last on layers of their own and draw stamps' pictures on pictures of their own (a ball series'
// while the calling thread lays those drawn). They read no series' values (reading a list may work
// it out again: a list's values they need are taken out of it on the calling thread first) and no
// colours (a system colour is the application's); only the calling thread paints onto the chart.
// As many as a desktop machine has cores, up to eight (fewer where it has fewer): a dense repaint's
// work is mostly theirs, and past eight the calling thread's own part and the memory bound the rest.
constexpr std::size_t Helpers = 8;

// How long a helper that has done its part looks out for the next job before it sleeps.
constexpr std::chrono::microseconds LookOut(300);

// Returns once seen() or after LookOut, giving way to other threads meanwhile.
template <class Seen>
void LookOutFor(const Seen& seen)
{
    const auto until = std::chrono::steady_clock::now() + LookOut;
    while (!seen() && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}

// Ends threads kept for the program's life, each waiting on wake under guard until stopping is
// set, and joins them (before the rest of what they use goes).
void StopKeptThreads(std::mutex& guard, bool& stopping, std::condition_variable& wake, std::vector<std::jthread>& threads)
{
    {
        const std::lock_guard<std::mutex> lock(guard);
        stopping = true;
    }
    wake.notify_all();
    threads.clear();  // joined
}

// Threads kept waiting for work for the program's life: a dense repaint hands them work many times
// (several times a series), and starting threads for each would cost more than the work on a busy
// machine. Work is handed out by whoever asks; a thread that asks does its work itself whether or
// not any helper joins it, so work handed out from a helper, or while all are busy, never waits for
// a free one.
class THelperPool {
public:
    static THelperPool& Instance()
    {
        static THelperPool pool;
        return pool;
    }

    // Runs work on this thread and on up to joiners helpers that are free meanwhile, and returns
    // when all of them are done; what work raised on a helper is raised here.
    void Run(std::size_t joiners, const std::function<void()>& work)
    {
        TJob job{&work, joiners, 0, nullptr};
        std::size_t wake = 0;
        {
            const std::lock_guard<std::mutex> lock(FGuard);
            Start();
            if (!FThreads.empty() && joiners > 0) {
                FJobs.push_back(&job);
                FOpen.store(FJobs.size(), std::memory_order_relaxed);
                // One helper asleep is woken, and wakes those more that may join (see Serve):
                // waking one costs a system call, and the caller has the work to get on with.
                wake = std::min<std::size_t>(1, Sleeping());
                FWoken += wake;
            }
        }
        if (wake > 0)
            FWake.notify_one();
        std::exception_ptr failed;
        try {
            work();
        } catch (...) {
            failed = std::current_exception();
        }
        {
            // No helper joins once this thread is done: the work's pieces are all taken by then.
            std::unique_lock<std::mutex> lock(FGuard);
            job.Seats = 0;
            FJobs.erase(std::remove(FJobs.begin(), FJobs.end(), &job), FJobs.end());
            FOpen.store(FJobs.size(), std::memory_order_relaxed);
            // The helpers still at it are most often done in a moment: looked out for a while
            // before sleeping, as a helper looks out for jobs.
            if (job.Running.load(std::memory_order_relaxed) != 0) {
                lock.unlock();
                LookOutFor([&] { return job.Running.load(std::memory_order_acquire) == 0; });
                lock.lock();
            }
            FDone.wait(lock, [&] { return job.Running.load(std::memory_order_relaxed) == 0; });
            if (!failed)
                failed = job.Failed;
        }
        if (failed)
            std::rethrow_exception(failed);
    }

    ~THelperPool() { StopKeptThreads(FGuard, FStopping, FWake, FThreads); }

private:
    struct TJob {
        const std::function<void()>* Work;
        std::size_t Seats;    // helpers that may still join
        std::atomic<std::size_t> Running = 0;  // changed under FGuard, looked at without it too
        std::exception_ptr Failed;
    };

    THelperPool() = default;

    // The helpers are started when first needed (under FGuard); where none can be had, those that
    // ask do all the work themselves.
    void Start()
    {
        if (FStarted)
            return;
        FStarted = true;
        const std::size_t count = std::min<std::size_t>(Helpers, std::max(1u, std::thread::hardware_concurrency())) - 1;
        try {
            for (std::size_t h = 0; h < count; ++h)
                FThreads.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
        }
    }

    // Helpers asleep and not woken yet (under FGuard).
    std::size_t Sleeping() const { return FWaiting > FWoken ? FWaiting - FWoken : 0; }

    void Serve()
    {
        std::unique_lock<std::mutex> lock(FGuard);
        for (;;) {
            // A helper looks out for the next job a little while before it sleeps: a dense repaint
            // hands out a few hundred jobs, each soon after the last, and waking a sleeping helper
            // costs the one handing the job out a system call.
            if (!FStopping && FJobs.empty()) {
                lock.unlock();
                LookOutFor([&] { return FOpen.load(std::memory_order_relaxed) != 0; });
                lock.lock();
            }
            ++FWaiting;
            while (!FStopping && FJobs.empty()) {
                FWake.wait(lock);
                // A wake-up sent is spent whether or not a job is left to join by now.
                FWoken -= std::min<std::size_t>(FWoken, 1);
            }
            --FWaiting;
            if (FStopping)
                return;
            TJob& job = *FJobs.front();
            if (--job.Seats == 0) {
                FJobs.erase(FJobs.begin());
                FOpen.store(FJobs.size(), std::memory_order_relaxed);
            }
            ++job.Running;
            // Those asleep for the seats left, woken here rather than by the one who handed the job
            // out; those that find it taken by the time they are up, and only those, went for nothing.
            const std::size_t wake = std::min(job.Seats, Sleeping());
            FWoken += wake;
            lock.unlock();
            for (std::size_t w = 0; w < wake; ++w)
                FWake.notify_one();
            std::exception_ptr failed;
            try {
                (*job.Work)();
            } catch (...) {
                failed = std::current_exception();
            }
            lock.lock();
            if (failed && !job.Failed)
                job.Failed = failed;
            if (job.Running.fetch_sub(1, std::memory_order_acq_rel) == 1)
                FDone.notify_all();
        }
    }

    std::mutex FGuard;
    std::condition_variable FWake, FDone;
    std::vector<TJob*> FJobs;  // those helpers may still join, oldest first
    std::size_t FWaiting = 0;  // helpers waiting for a job
    std::size_t FWoken = 0;    // of those, woken for one and not yet up
    std::atomic<std::size_t> FOpen = 0;  // jobs in FJobs, looked at without the guard
    bool FStarted = false, FStopping = false;
    std::vector<std::jthread> FThreads;  // last: joined before the rest goes
};

// Runs work on this thread and on as many more as help (at most parts, Helpers and the machine's
// cores), each taking its share of what is left until nothing is, and returns when all are done.
// Where no thread can be had, those there (or this one alone) do it all.
void OnHelpers(std::size_t parts, const std::function<void()>& work)
{
    THelperPool::Instance().Run(std::min<std::size_t>(parts, Helpers) - std::min<std::size_t>(parts, 1), work);
}

// Threads that each do one piece of work at a time beside the painting thread, kept for the
// program's life: a dense repaint starts a few dozen such pieces, and starting a thread for each
// would cost more than some of them (and each new thread makes its own copies of what it caches).
// A piece never waits for another: where no kept thread is free, one more is started.
class TMeanwhileThreads {
public:
    static TMeanwhileThreads& Instance()
    {
        static TMeanwhileThreads threads;
        return threads;
    }

    // Starts work on a free thread, to be waited for (and what it raised raised) through what is
    // returned; where no thread can be had, does it here and now and returns nothing to wait for.
    std::future<void> Start(const std::function<void()>& work)
    {
        std::packaged_task<void()> task(work);
        std::future<void> done = task.get_future();
        std::unique_lock<std::mutex> lock(FGuard);
        FWork.push_back(std::move(task));
        if (FFree >= FWork.size()) {
            lock.unlock();
            FWake.notify_one();
            return done;
        }
        try {
            FThreads.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
            FWork.pop_back();
            lock.unlock();
            work();
            return {};
        }
        return done;
    }

    ~TMeanwhileThreads() { StopKeptThreads(FGuard, FStopping, FWake, FThreads); }

private:
    TMeanwhileThreads() = default;

    void Serve()
    {
        std::unique_lock<std::mutex> lock(FGuard);
        for (;;) {
            ++FFree;
            FWake.wait(lock, [&] { return FStopping || !FWork.empty(); });
            --FFree;
            if (FStopping)
                return;
            std::packaged_task<void()> task = std::move(FWork.front());
            FWork.pop_front();
            lock.unlock();
            task();  // what it raises goes to its future
            lock.lock();
        }
    }

    std::mutex FGuard;
    std::condition_variable FWake;
    std::deque<std::packaged_task<void()>> FWork;  // started, not yet taken by a thread
    std::size_t FFree = 0;                          // threads waiting for work
    bool FStopping = false;
    std::vector<std::jthread> FThreads;  // last: joined before the rest goes
};

// Starts work on a thread of its own (see TMeanwhile); where no thread can be had, does it here and
// now and returns nothing to wait for.
TMeanwhile Meanwhile(const std::function<void()>& work)
{
    return TMeanwhile(TMeanwhileThreads::Instance().Start(work));
}

// Runs each(k) for every k below count, each k taken by one thread: this one and as many more as
// help (OnHelpers, threads at most). What one of them raises (no memory) stops the others at their
// next piece and is raised again here once all are done, as if this thread had done it all.
void EachOnHelpers(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& each)
{
    std::atomic<std::size_t> next = 0;
    std::exception_ptr failed;
    std::mutex guard;
    OnHelpers(threads, [&] {
        try {
            for (std::size_t k; (k = next.fetch_add(1)) < count;)
                each(k);
        } catch (...) {
            next = count;
            const std::lock_guard<std::mutex> lock(guard);
            if (!failed)
                failed = std::current_exception();
        }
    });
    if (failed)
        std::rethrow_exception(failed);
}

void EachOnHelpers(std::size_t count, const std::function<void(std::size_t)>& each)
{
    EachOnHelpers(count, count, each);
}

// Runs each(from, to) over [0, count) a stretch of at most stretch at a time, on helpers.
void StretchesOnHelpers(std::size_t count, std::size_t stretch, const std::function<void(std::size_t, std::size_t)>& each)
{
    EachOnHelpers((count + stretch - 1) / stretch, [&](std::size_t k) { each(k * stretch, std::min(count, (k + 1) * stretch)); });
}

// Gantt series of this many tasks or more have the pass's cover walked in parts by a few threads
// (see GanttShown).
constexpr std::size_t GanttPartTasks = 4096;
// And arrow series of this many pieces that may show (see ArrowsShown).
constexpr std::size_t ArrowPartPieces = 4096;
// Arrow heads laid on a face layer in bands of rows, and shafts laid by pixel column in stripes of
// columns, on a few threads from this many on (see PaintArrows).
constexpr std::size_t BandedHeads = 1024;
// And the shafts stroked one by one of the arrow series in front drawn ahead, when it has this many
// that show (see TArrowLaying).
constexpr std::size_t ManyOwnShafts = 1024;
// And over stairs laid on the same layer from this many heads on: each band's layer lays every
// stair whole again.
constexpr std::size_t BandedHeadsOverStairs = 8192;

// Dense columns of a flat area's face filled as one path (see PaintLineLike).
constexpr std::size_t FacePiece = 48;

// Screen pixels per plot pixel where a point of the plot is projected to o, given where the unit
// steps from it across, down and into the depth are projected: a turned and scaled view maps the
// three to lengths whose squares add up to twice the square of its scale.
double ScaleAbout(QPointF o, QPointF across, QPointF down, QPointF deeper)
{
    auto len2 = [&](QPointF q) { return (q.x() - o.x()) * (q.x() - o.x()) + (q.y() - o.y()) * (q.y() - o.y()); };
    const double sum = len2(across) + len2(down) + len2(deeper);
    return std::isfinite(sum) ? std::sqrt(sum / 2) : 1;
}

// The convex hull of a few points, turning one way.
QPolygonF ConvexHull(std::array<QPointF, 8> pts)
{
    std::sort(pts.begin(), pts.end(), [](QPointF a, QPointF b) { return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y(); });
    auto turn = [](QPointF o, QPointF a, QPointF b) { return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x()); };
    QPolygonF hull;
    for (int pass = 0; pass < 2; ++pass) {
        const qsizetype start = hull.size();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const QPointF q = pass == 0 ? pts[i] : pts[pts.size() - 1 - i];
            while (hull.size() >= start + 2 && turn(hull[hull.size() - 2], hull.back(), q) <= 0)
                hull.removeLast();
            hull << q;
        }
        hull.removeLast();
    }
    return hull;
}

// Whether the painter draws antialiased onto raster pixels one to one (at most shifted by whole
// pixels): then what it would fill can be worked out pixel by pixel here.
bool OnOwnPixels(const QPainter& p)
{
    return TStamps::Fits(p) && p.testRenderHint(QPainter::Antialiasing);
}

// Dense series hide most of their shapes: the painter walks the shapes of a repaint (markers, Gantt
// boxes, arrow heads, bubbles, bars) from the last drawn (on top) to the first and leaves out every one
// whose pixels all lie outside the plot or under the solid insides of those drawn after it. What is left
// out could not have changed a pixel: a pixel wholly inside an opaque fill is that fill's colour
// whatever lay below, and whatever is stroked over it later keeps it opaque.
class TCover {
public:
    explicit TCover(const QRectF& bounds)
        : FBounds(bounds.toAlignedRect().intersected(QRect(-100000, -100000, 200000, 200000))),
          FWordsAcross((static_cast<std::size_t>(std::max(0, FBounds.width())) + 63) / 64),
          FWords(FWordsAcross * static_cast<std::size_t>(std::max(0, FBounds.height())), 0),
          FBands(FWordsAcross * static_cast<std::size_t>((std::max(0, FBounds.height()) + Band - 1) / Band), 0)
    {
    }

    // Every pixel box touches inside the bounds is covered (a box outside them is clipped away). With
    // uncovered, the bounds of the pixels that are not covered are added to it (an empty one for none).
    bool Hidden(const QRectF& box, QRect* uncovered = nullptr) const { return HiddenPixels(Pixels(box), uncovered); }

    // The pixels a box touches, held within no bounds yet: worked out once for a shape that is
    // looked at in several parts of a cover (see Parts), each part holding them within its own.
    struct TTouch {
        int Left, Top, Right, Bottom;
    };
    [[gnu::always_inline]] static TTouch Touch(const QRectF& box)
    {
        const QRectF r = box.width() < 0 || box.height() < 0 ? box.normalized() : box;
        return {Down(r.left()), Down(r.top()), Up(r.right()) - 1, Up(r.bottom()) - 1};
    }
    // Every pixel touched inside the bounds is covered (as Hidden).
    bool Hidden(const TTouch& touch) const { return HiddenPixels(Pixels(touch), nullptr); }

    // The same for the pixels r (within the bounds).
    bool HiddenPixels(const QRect& r, QRect* uncovered) const
    {
        if (r.isEmpty())
            return true;
        const TSpan across = Span(r.left(), r.right());
        bool hidden = true;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (BandCovered(y, across)) {
                y = BandEnd(y);
                continue;
            }
            if (Covered(y, across))
                continue;
            if (!uncovered)
                return false;
            hidden = RowCovered(y, r.left(), r.right(), uncovered) && hidden;
        }
        return hidden;
    }

    // Of the rows of the pixels box touches, those not covered across it: at most two runs [from, to)
    // and [from2, to2), all but the longest run of covered rows between the first row that is not
    // and the last (empty runs, from >= to, where every row is).
    void OpenRows(const QRectF& box, int& from, int& to, int& from2, int& to2) const
    {
        from = to = from2 = to2 = 0;
        const QRect r = Pixels(box);
        if (r.isEmpty())
            return;
        const TSpan across = Span(r.left(), r.right());
        // A narrow box lies in one word of each row: one look per row (these run down every band
        // of dense shafts).
        const bool narrow = across.W0 == across.W1;
        const std::uint64_t bits = across.First & across.Last;
        const std::uint64_t* word = Row(r.top()) + across.W0;
        const std::size_t stride = FWordsAcross;
        int first = r.bottom() + 1, last = r.top() - 1, gapFrom = 0, gapTo = 0;
        for (int y = r.top(); y <= r.bottom(); ++y, word += stride) {
            // Eight rows at a time while they are covered (most of a band under later shapes).
            while (narrow && y + 8 <= r.bottom() &&
                   !((~word[0] | ~word[stride] | ~word[2 * stride] | ~word[3 * stride] | ~word[4 * stride] | ~word[5 * stride] | ~word[6 * stride] |
                      ~word[7 * stride]) &
                     bits)) {
                y += 8;
                word += 8 * stride;
            }
            if (narrow ? !(~*word & bits) : Covered(y, across))
                continue;
            if (first > r.bottom())
                first = y;
            else if (y - (last + 1) > gapTo - gapFrom) {
                gapFrom = last + 1;
                gapTo = y;
            }
            last = y;
        }
        if (first > last)
            return;
        from = first;
        to = last + 1;
        if (gapTo > gapFrom) {
            to = gapFrom;
            from2 = gapTo;
            to2 = last + 1;
        }
    }

    // The rows of pixel column x from y0 to y1 that are not covered, added to runs as [from, to)
    // (none outside the bounds: what lies there is clipped away).
    void OpenRuns(int x, int y0, int y1, std::vector<std::pair<int, int>>& runs) const
    {
        if (x < FBounds.left() || x > FBounds.right())
            return;
        y0 = std::max(y0, FBounds.top());
        y1 = std::min(y1, FBounds.bottom());
        if (y0 > y1)
            return;
        const std::size_t word = static_cast<std::size_t>(x - FBounds.left()) / 64;
        const std::uint64_t bit = std::uint64_t(1) << ((x - FBounds.left()) % 64);
        // Band by band, and the open run grown here until a covered row ends it: a dense series'
        // columns are looked at row by row, hundreds of thousands of rows a repaint.
        const int top = FBounds.top();
        // This column's own runs: none is joined to the last run of the column before.
        int from = y0 - 1, to = y0 - 1;
        auto close = [&] {
            if (to > from)
                runs.emplace_back(from, to);
        };
        const std::uint64_t* bands = FBands.data() + word;
        const std::uint64_t* words = FWords.data() + word;
        for (int band = (y0 - top) / Band; band <= (y1 - top) / Band; ++band) {
            const int r0 = std::max(y0, top + band * Band), r1 = std::min(y1, top + band * Band + Band - 1);
            if (bands[static_cast<std::size_t>(band) * FWordsAcross] & bit)
                continue;
            for (int y = r0; y <= r1; ++y) {
                if (words[static_cast<std::size_t>(y - top) * FWordsAcross] & bit)
                    continue;
                if (to != y) {
                    close();
                    from = y;
                }
                to = y + 1;
            }
        }
        close();
    }

    // The same for the ellipse inscribed in e: row by row, the pixels its widest part in the row touches.
    bool HiddenEllipse(const QRectF& e, QRect* uncovered = nullptr) const
    {
        const double cx = e.center().x(), cy = e.center().y(), a = e.width() / 2, b = e.height() / 2;
        if (!(a > 0 && b > 0))
            return Hidden(e, uncovered);
        bool hidden = true;
        const QRect bounds = Pixels(e);
        if (bounds.isEmpty())
            return true;
        const int y0 = bounds.top(), y1 = bounds.bottom();
        const TSpan across = Span(bounds.left(), bounds.right());
        // A row's half-width: below zero when the row misses the ellipse. Monotone in dy (each step
        // is rounded correctly), so the row of a band nearest the centre has the widest.
        auto half = [&](double dy) { return dy >= b ? -1 : a * std::sqrt(1 - (dy / b) * (dy / b)); };
        // The row's pixels as RowCovered looks at them.
        auto span = [&](double h, int& x0, int& x1) {
            x0 = std::max(Down(cx - h), FBounds.left());
            x1 = std::min(Up(cx + h) - 1, FBounds.right());
        };
        std::array<double, Band> halves;
        for (int top = y0; top <= y1; ++top) {
            const int bottom = std::min(y1, BandEnd(top));
            // A band covered across the bounds is covered where the ellipse crosses it; else a band
            // covered across the ellipse's widest row in it: the other rows' pixels lie within
            // those (most balls under a dense run of balls are found hidden so, a band at a time).
            if (BandCovered(top, across)) {
                top = bottom;
                continue;
            }
            const double nearest = std::max({0.0, top - cy, cy - (bottom + 1)});
            const double widest = half(nearest);
            int x0 = 0, x1 = 0;
            span(widest, x0, x1);
            if (widest < 0 || x1 < x0 || BandCovered(top, Span(x0, x1))) {
                top = bottom;
                continue;
            }
            // The rows' half-widths worked out each on its own, so that their divisions and square
            // roots overlap rather than wait on the rows' cover checks one by one.
            for (int r = top; r <= bottom; ++r)
                halves[static_cast<std::size_t>(r - top)] = half(std::max({0.0, r - cy, cy - (r + 1)}));
            for (int y = top; y <= bottom; ++y) {
                const double h = halves[static_cast<std::size_t>(y - top)];
                if (h < 0 || Covered(y, across))
                    continue;
                if (!RowCovered(y, Down(cx - h), Up(cx + h) - 1, uncovered)) {
                    hidden = false;
                    if (!uncovered)
                        return false;
                }
            }
            top = bottom;
        }
        return hidden;
    }

    // The same for the convex figure of n corners t (a triangle or a four-cornered one) grown by
    // reach: row by row, its reach across the row's band.
    bool HiddenConvex(const QPointF* t, int n, double reach, QRect* uncovered = nullptr) const
    {
        bool hidden = true;
        double top = t[0].y(), bottom = top, leftmost = t[0].x(), rightmost = leftmost;
        for (int k = 1; k < n; ++k) {
            top = std::min(top, t[k].y());
            bottom = std::max(bottom, t[k].y());
            leftmost = std::min(leftmost, t[k].x());
            rightmost = std::max(rightmost, t[k].x());
        }
        const QRect bounds = Pixels(QRectF(QPointF(leftmost - reach, top - reach), QPointF(rightmost + reach, bottom + reach)));
        if (bounds.isEmpty())
            return true;
        const int y0 = bounds.top(), y1 = bounds.bottom();
        const TSpan across = Span(bounds.left(), bounds.right());
        for (int y = y0; y <= y1; ++y) {
            if (BandCovered(y, across)) {
                y = BandEnd(y);
                continue;
            }
            if (Covered(y, across))
                continue;
            double left = 1e300, right = -1e300;
            const double lo = y - reach, hi = y + 1 + reach;
            Across(t, n, lo, left, right);
            Across(t, n, hi, left, right);
            for (int k = 0; k < n; ++k)
                if (t[k].y() >= lo && t[k].y() <= hi) {
                    left = std::min(left, t[k].x());
                    right = std::max(right, t[k].x());
                }
            if (left > right)
                continue;
            if (!RowCovered(y, Down(left - reach), Up(right + reach) - 1, uncovered)) {
                hidden = false;
                if (!uncovered)
                    break;
            }
        }
        return hidden;
    }

    // Whether the pixel under one of the n corners t lies in the bounds and is not covered: then the
    // figure grown by any reach above nothing is not hidden (HiddenConvex finds that pixel in the
    // corner's row), found without working out its rows' crossings.
    bool CornerOpen(const QPointF* t, int n) const
    {
        for (int k = 0; k < n; ++k) {
            const int x = Down(t[k].x()), y = Down(t[k].y());
            if (x < FBounds.left() || x > FBounds.right() || y < FBounds.top() || y > FBounds.bottom())
                continue;
            const auto at = static_cast<std::size_t>(x - FBounds.left());
            if (!(Row(y)[at / 64] & (std::uint64_t(1) << (at % 64))))
                return true;
        }
        return false;
    }

    // The pixels a quarter pixel or more inside the opaque convex figure of n corners t: within it
    // across the row a quarter pixel above and below (what lies between two sections of a convex
    // figure is inside it). Its corners are not moved by more than a hundredth of a pixel when it is
    // filled. Or margin inside instead of a quarter pixel.
    void AddConvex(const QPointF* t, int n, double margin = FillMargin)
    {
        if (Narrower(t, n, 1 + 2 * margin))
            return;
        double top = t[0].y(), bottom = top, leftmost = t[0].x(), rightmost = leftmost;
        for (int k = 1; k < n; ++k) {
            top = std::min(top, t[k].y());
            bottom = std::max(bottom, t[k].y());
            leftmost = std::min(leftmost, t[k].x());
            rightmost = std::max(rightmost, t[k].x());
        }
        const int y0 = std::max(Up(top + margin), FBounds.top());
        const int y1 = std::min(Down(bottom - margin) - 1, FBounds.bottom());
        // A row covered already across the figure's bounds gains nothing: its crossings are not
        // worked out (most rows of the faces of dense boxes lie under the faces before them).
        const QRect bounds = Pixels(TTouch{Down(leftmost), Down(top), Up(rightmost) - 1, Up(bottom) - 1});
        const bool looked = !bounds.isEmpty();
        const TSpan across = looked ? Span(bounds.left(), bounds.right()) : TSpan();
        // An upright rectangle (the front and back of a box seen straight on) is crossed at its left
        // and right by every line from its top to its bottom, and by none above or below.
        const bool upright = n == 4 && Upright(t) && std::isfinite(leftmost) && std::isfinite(rightmost) && std::isfinite(top) && std::isfinite(bottom);
        const int x0 = Up(leftmost + margin), x1 = Down(rightmost - margin) - 1;
        for (int y = y0; y <= y1; ++y) {
            if (looked && BandCovered(y, across)) {
                y = BandEnd(y);
                continue;
            }
            if (looked && Covered(y, across))
                continue;
            if (upright) {
                const double lo = y - margin, hi = y + 1 + margin;
                if (lo >= top && lo <= bottom && hi >= top && hi <= bottom)
                    AddRow(y, x0, x1);
                continue;
            }
            double l0 = 1e300, r0 = -1e300, l1 = 1e300, r1 = -1e300;
            Across(t, n, y - margin, l0, r0);
            Across(t, n, y + 1 + margin, l1, r1);
            if (l0 > r0 || l1 > r1)
                continue;
            AddRow(y, Up(std::max(l0, l1) + margin), Down(std::min(r0, r1) - margin) - 1);
        }
    }

    // The pixels wholly inside an opaque shape: band by band, each band's words worked out once its
    // rows are (dense tasks and markers cover several rows of a band each).
    void Add(const QRectF& inside)
    {
        const int y0 = std::max(Up(inside.top()), FBounds.top());
        const int y1 = std::min(Down(inside.bottom()) - 1, FBounds.bottom());
        const int x0 = std::max(Up(inside.left()), FBounds.left()) - FBounds.left();
        const int x1 = std::min(Down(inside.right()) - 1, FBounds.right()) - FBounds.left();
        if (x1 < x0)
            return;
        for (int from = y0; from <= y1;) {
            const int to = std::min(y1, BandEnd(from));
            const int band = (from - FBounds.top()) / Band;
            const int r0 = band * Band, r1 = std::min(FBounds.height(), r0 + Band);
            for (int w = x0 / 64; w <= x1 / 64; ++w) {
                const std::uint64_t bits = Bits(w, x0, x1);
                std::uint64_t gained = 0;
                for (int y = from; y <= to; ++y) {
                    std::uint64_t& word = FWords[static_cast<std::size_t>(y - FBounds.top()) * FWordsAcross + static_cast<std::size_t>(w)];
                    gained |= bits & ~word;
                    word |= bits;
                }
                if (!gained)
                    continue;
                std::uint64_t all = ~std::uint64_t(0);
                for (int r = r0; r < r1 && all; ++r)
                    all &= FWords[static_cast<std::size_t>(r) * FWordsAcross + static_cast<std::size_t>(w)];
                FBands[static_cast<std::size_t>(band) * FWordsAcross + static_cast<std::size_t>(w)] = all;
            }
            from = to + 1;
        }
    }

    // Rows y0 to y1 of pixel column x, wholly inside an opaque shape: as Add, each band's word
    // worked out once (the columns of dense shafts run down the plot).
    void AddColumn(int x, int y0, int y1)
    {
        y0 = std::max(y0, FBounds.top());
        y1 = std::min(y1, FBounds.bottom());
        if (x < FBounds.left() || x > FBounds.right() || y0 > y1)
            return;
        const std::size_t word = static_cast<std::size_t>(x - FBounds.left()) / 64;
        const std::uint64_t bit = std::uint64_t(1) << ((x - FBounds.left()) % 64);
        for (int y = y0; y <= y1; ++y)
            FWords[static_cast<std::size_t>(y - FBounds.top()) * FWordsAcross + word] |= bit;
        for (int band = (y0 - FBounds.top()) / Band; band <= (y1 - FBounds.top()) / Band; ++band) {
            // A band whose every row now has the bit: their words' AND gains just it.
            if (band * Band >= y0 - FBounds.top() && std::min(FBounds.height(), (band + 1) * Band) - 1 <= y1 - FBounds.top()) {
                FBands[static_cast<std::size_t>(band) * FWordsAcross + word] |= bit;
                continue;
            }
            std::uint64_t all = ~std::uint64_t(0);
            for (int r = band * Band; r < std::min(FBounds.height(), (band + 1) * Band) && all; ++r)
                all &= FWords[static_cast<std::size_t>(r) * FWordsAcross + word];
            FBands[static_cast<std::size_t>(band) * FWordsAcross + word] = all;
        }
    }

    // The pixels wholly inside the opaque ellipse inscribed in e: row by row, within its narrowest part.
    void AddEllipse(const QRectF& e)
    {
        const double cx = e.center().x(), cy = e.center().y(), a = e.width() / 2, b = e.height() / 2;
        if (!(a > 0 && b > 0))
            return;
        const int y0 = std::max(Up(e.top()), FBounds.top());
        const int y1 = std::min(Down(e.bottom()) - 1, FBounds.bottom());
        const int x0 = std::max(Up(e.left()), FBounds.left()), x1 = std::min(Down(e.right()) - 1, FBounds.right());
        if (x0 > x1)
            return;
        // Rows covered already across the ellipse's widest part gain nothing (most, under dense balls).
        const TSpan across = Span(x0, x1);
        for (int y = y0; y <= y1; ++y) {
            if (BandCovered(y, across)) {
                y = BandEnd(y);
                continue;
            }
            const double dy = std::max(std::abs(y - cy), std::abs(y + 1 - cy));
            if (dy >= b || Covered(y, across))
                continue;
            const double half = a * std::sqrt(1 - (dy / b) * (dy / b));
            AddRow(y, Up(cx - half), Down(cx + half) - 1);
        }
    }

    // Rows [top, top + rows) from the bounds' top (top a whole number of bands down) as a cover of
    // its own: a shape that only looks at and covers the pixels of those rows finds it as it finds
    // those rows of the whole. TakeBack puts the part's rows back.
    TCover Cut(int top, int rows) const
    {
        TCover part(QRectF(QRect(QPoint(FBounds.left(), FBounds.top() + top), QPoint(FBounds.right(), FBounds.top() + top + rows - 1))));
        std::copy_n(FWords.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(top) * FWordsAcross), part.FWords.size(), part.FWords.begin());
        std::copy_n(FBands.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(top / Band) * FWordsAcross), part.FBands.size(),
                    part.FBands.begin());
        return part;
    }
    void TakeBack(const TCover& part)
    {
        if (part.FBounds.isEmpty())
            return;
        const auto top = static_cast<std::size_t>(part.FBounds.top() - FBounds.top());
        std::copy(part.FWords.begin(), part.FWords.end(), FWords.begin() + static_cast<std::ptrdiff_t>(top * FWordsAcross));
        std::copy(part.FBands.begin(), part.FBands.end(), FBands.begin() + static_cast<std::ptrdiff_t>(top / Band * FWordsAcross));
    }
    // The rows of the bounds in parts of whole bands, at most count of them (none when there are
    // not two).
    std::vector<TCover> Parts(int count) const
    {
        std::vector<TCover> parts;
        const int bands = (std::max(0, FBounds.height()) + Band - 1) / Band;
        count = std::min(count, bands);
        if (count < 2)
            return parts;
        for (int k = 0; k < count; ++k) {
            const int from = bands * k / count * Band, to = std::min(FBounds.height(), bands * (k + 1) / count * Band);
            parts.push_back(Cut(from, to - from));
        }
        return parts;
    }
    const QRect& Bounds() const { return FBounds; }
    // Rows of the bounds a stripe of the cover is cut at: every Stripe rows from its top.
    static constexpr int Stripe = 32;
    int Stripes() const { return (std::max(0, FBounds.height()) + Stripe - 1) / Stripe; }
    // Stripe n of the rows (from the top).
    TCover CutStripe(int n) const
    {
        static_assert(Stripe % Band == 0, "a stripe holds whole bands");
        return Cut(n * Stripe, std::min(Stripe, FBounds.height() - n * Stripe));
    }
    // The stripes the rows a box touches lie in (first > last for none).
    void StripesOf(const QRectF& box, int& first, int& last) const
    {
        const QRect r = Pixels(box);
        first = r.isEmpty() ? 1 : (r.top() - FBounds.top()) / Stripe;
        last = r.isEmpty() ? 0 : (r.bottom() - FBounds.top()) / Stripe;
    }

    // std::floor and std::ceil to an int (library calls without SSE4.1; these run for every row of
    // every shape), held within a billion pixels.
    static int Down(double v)
    {
        const int i = v > -1e9 ? (v < 1e9 ? static_cast<int>(v) : 1000000000) : -1000000000;
        return i - (v < i ? 1 : 0);
    }
    static int Up(double v)
    {
        const int i = v > -1e9 ? (v < 1e9 ? static_cast<int>(v) : 1000000000) : -1000000000;
        return i + (v > i ? 1 : 0);
    }

private:
    // The pixels r touches within the bounds (as QRectF::toAlignedRect has them, inline: it runs for
    // every shape, and left to the compiler it was a call costing more than the look it leads to).
    [[gnu::always_inline]] QRect Pixels(const QRectF& box) const { return Pixels(Touch(box)); }
    [[gnu::always_inline]] QRect Pixels(const TTouch& touch) const
    {
        const int left = std::max(touch.Left, FBounds.left()), right = std::min(touch.Right, FBounds.right());
        const int top = std::max(touch.Top, FBounds.top()), bottom = std::min(touch.Bottom, FBounds.bottom());
        return left > right || top > bottom ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }

    // The covered pixels, a bit each: the row's words of 64 pixels one after the other.
    const std::uint64_t* Row(int y) const { return &FWords[static_cast<std::size_t>(y - FBounds.top()) * FWordsAcross]; }

    // The bits of pixels x0 to x1 of the row (of the bounds) that fall in word w.
    static std::uint64_t Bits(int w, int x0, int x1)
    {
        const int lo = std::max(0, x0 - w * 64), hi = std::min(63, x1 - w * 64);
        return (~std::uint64_t(0) >> (63 - hi)) & (~std::uint64_t(0) << lo);
    }

    // The words of a row that pixels x0 to x1 (within the bounds) fall in, and the bits of them in the
    // first and the last (inline, as Pixels).
    struct TSpan {
        int W0 = 0, W1 = 0;
        std::uint64_t First = 0, Last = 0;
    };
    [[gnu::always_inline]] TSpan Span(int x0, int x1) const
    {
        x0 -= FBounds.left();
        x1 -= FBounds.left();
        return {x0 / 64, x1 / 64, Bits(x0 / 64, x0, x1), Bits(x1 / 64, x0, x1)};
    }
    // Every pixel of the span in row y (within the bounds) is covered.
    bool Covered(int y, const TSpan& s) const { return Covered(Row(y), s); }
    static bool Covered(const std::uint64_t* row, const TSpan& s)
    {
        if ((~row[s.W0] & s.First) || (~row[s.W1] & s.Last))
            return false;
        for (int w = s.W0 + 1; w < s.W1; ++w)
            if (~row[w])
                return false;
        return true;
    }

    // Rows are also kept in bands of Band, a pixel covered in a band's word when it is covered in every
    // row of the band: most shapes of a dense chart are hidden, and each is found so in a few bands.
    static constexpr int Band = 8;
    // Every pixel of the span is covered in every row of the band row y (within the bounds) lies in.
    bool BandCovered(int y, const TSpan& s) const
    {
        return Covered(&FBands[static_cast<std::size_t>((y - FBounds.top()) / Band) * FWordsAcross], s);
    }
    // The last row of that band.
    int BandEnd(int y) const { return std::min(FBounds.bottom(), FBounds.top() + ((y - FBounds.top()) / Band + 1) * Band - 1); }

    // Whether the convex figure of n corners t is narrower than width across one of its sides: then
    // it holds no square width on a side (a square is no narrower than its side in any direction),
    // so no pixel grown by a margin of (width - 1) / 2 lies inside it. Most faces of dense boxes
    // seen edge on are so, and would be looked at row by row for nothing. A millionth of a pixel
    // to spare for the rounding of the rows' crossings.
    static bool Narrower(const QPointF* t, int n, double width)
    {
        const double reach = width - 1e-6;
        for (int k = 0; k < n; ++k) {
            const QPointF a = t[k], side = t[(k + 1) % n] - a;
            const double length2 = side.x() * side.x() + side.y() * side.y();
            if (!(length2 > 0))
                continue;
            // The side's own corners are nothing away from it (or not a number, which max keeps out).
            double farthest = 0;
            for (int j = 2; j < n; ++j) {
                const QPointF v = t[(k + j) % n] - a;
                farthest = std::max(farthest, std::abs(side.x() * v.y() - side.y() * v.x()));
            }
            if (farthest * farthest < reach * reach * length2)
                return true;
        }
        return false;
    }

    // Whether the four corners t are those of a rectangle with upright sides, one after the other.
    static bool Upright(const QPointF* t)
    {
        return (t[0].y() == t[1].y() && t[1].x() == t[2].x() && t[2].y() == t[3].y() && t[3].x() == t[0].x()) ||
               (t[0].x() == t[1].x() && t[1].y() == t[2].y() && t[2].x() == t[3].x() && t[3].y() == t[0].y());
    }

    // Widens [left, right] to where the line at height y crosses the convex figure of n corners t
    // (inline: twice for every row of every head and face looked at).
    [[gnu::always_inline]] static void Across(const QPointF* t, int n, double y, double& left, double& right)
    {
        for (int k = 0; k < n; ++k) {
            const QPointF a = t[k], b = t[(k + 1) % n];
            if ((y < a.y() && y < b.y()) || (y > a.y() && y > b.y()))
                continue;
            if (a.y() == b.y()) {
                left = std::min({left, a.x(), b.x()});
                right = std::max({right, a.x(), b.x()});
                continue;
            }
            const double x = a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y());
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }

    // With uncovered: the first and last pixels of the row that are not covered are added to it.
    bool RowCovered(int y, int x0, int x1, QRect* uncovered = nullptr) const
    {
        if (y < FBounds.top() || y > FBounds.bottom())
            return true;
        x0 = std::max(x0, FBounds.left()) - FBounds.left();
        x1 = std::min(x1, FBounds.right()) - FBounds.left();
        if (x1 < x0)
            return true;
        const std::uint64_t* row = Row(y);
        const int w0 = x0 / 64, w1 = x1 / 64;
        for (int w = w0; w <= w1; ++w) {
            const std::uint64_t open = ~row[w] & Bits(w, x0, x1);
            if (!open)
                continue;
            if (uncovered) {
                const int first = w * 64 + std::countr_zero(open);
                int last = w1;
                while (!(~row[last] & Bits(last, x0, x1)))
                    --last;
                const int end = last * 64 + 63 - std::countl_zero(~row[last] & Bits(last, x0, x1));
                // As QRect's union, inline: it runs for every row of every shape that can show.
                const int left = first + FBounds.left(), right = end + FBounds.left();
                if (uncovered->isNull())
                    *uncovered = QRect(QPoint(left, y), QPoint(right, y));
                else
                    *uncovered = QRect(QPoint(std::min(left, uncovered->left()), std::min(y, uncovered->top())),
                                       QPoint(std::max(right, uncovered->right()), std::max(y, uncovered->bottom())));
            }
            return false;
        }
        return true;
    }

    void AddRow(int y, int x0, int x1)
    {
        if (y < FBounds.top() || y > FBounds.bottom())
            return;
        x0 = std::max(x0, FBounds.left()) - FBounds.left();
        x1 = std::min(x1, FBounds.right()) - FBounds.left();
        if (x1 < x0)
            return;
        std::uint64_t* row = &FWords[static_cast<std::size_t>(y - FBounds.top()) * FWordsAcross];
        const int band = (y - FBounds.top()) / Band;
        const int r0 = band * Band, r1 = std::min(FBounds.height(), r0 + Band);
        for (int w = x0 / 64; w <= x1 / 64; ++w) {
            const std::uint64_t before = row[w];
            row[w] |= Bits(w, x0, x1);
            if (row[w] == before)
                continue;
            std::uint64_t all = ~std::uint64_t(0);
            for (int r = r0; r < r1 && all; ++r)
                all &= FWords[static_cast<std::size_t>(r) * FWordsAcross + static_cast<std::size_t>(w)];
            FBands[static_cast<std::size_t>(band) * FWordsAcross + static_cast<std::size_t>(w)] = all;
        }
    }

    QRect FBounds;
    std::size_t FWordsAcross;
    std::vector<std::uint64_t> FWords;
    std::vector<std::uint64_t> FBands;  // Band rows each, as FWords
};

// What the repaint's pass kept of s, taken out; else make's.
template <class T, class Make>
std::vector<T> Take(std::unordered_map<const TChartSeries*, std::vector<T>>& kept, const TChartSeries* s, Make make)
{
    const auto it = kept.find(s);
    if (it == kept.end())
        return make();
    std::vector<T> taken = std::move(it->second);
    kept.erase(it);
    return taken;
}

// The part of the chart a series can draw into (the plot, or the whole box in 3D).
QRectF PlotBounds(const TChartLayout& layout)
{
    return layout.Is3D ? layout.BoxHull().boundingRect() : QRectF(layout.ChartRect).adjusted(0, 0, 1, 1);
}

// The ellipse inscribed in r with every side moved out by d (in by -d) lies inside (holds) the
// ellipse inscribed in r scaled about its centre by 1 + d / m, m half the smaller side of r: the
// scaled ellipse's support reaches d h / m >= d further than r's in every direction, h >= m being
// r's. A thousandth more (less) for the curves QPainter approximates an ellipse with. False when r
// has no area.
bool MovedEllipse(const QRectF& r, double d, QRectF& out)
{
    const double m = std::min(r.width(), r.height()) / 2;
    if (!(m > 0))
        return false;
    const double f = 1 + d / m + (d > 0 ? 1e-3 : -1e-3);
    if (!(f > 0)) {
        out = QRectF();
        return true;
    }
    const QPointF c = r.center();
    out = QRectF(c.x() - r.width() / 2 * f, c.y() - r.height() / 2 * f, r.width() * f, r.height() * f);
    return true;
}

// Which of count shapes drawn in order can show: box(i) is all a shape may touch, inside(i) what it
// covers for sure (empty when it is not opaque).
template <class Box, class Inside>
std::vector<char> ShownShapes(std::size_t count, const QRectF& bounds, Box box, Inside inside)
{
    std::vector<char> shown(count, 0);
    TCover cover(bounds);
    for (std::size_t i = count; i-- > 0;) {
        if (cover.Hidden(box(i)))
            continue;
        shown[i] = 1;
        const QRectF in = inside(i);
        if (!in.isEmpty())
            cover.Add(in);
    }
    return shown;
}

// How far P.Map moves a point at depth z in an orthogonal view (x + shift.x, y - shift.y gives the
// same bits): worked out once for all the corners at that depth.
QPointF ObliqueShift(const TChartProjection& P, double z)
{
    const double t = P.Depth > 0 ? z / P.Depth : 0;
    return {t * P.Dx, t * P.Dy};
}

// The corners of the box r from depth z0 to z1 on the screen, each as P.Map puts it (bit 0 right,
// bit 1 bottom, bit 2 back): a turned view maps them as one box, the terms they share worked out
// once (a dense Gantt series has its boxes' corners worked out two or three times a repaint).
std::array<QPointF, 8> BoxCorners(const TChartProjection& P, const QRectF& r, double z0, double z1)
{
    std::array<QPointF, 8> corner;
    P.MapBox(r.left(), r.top(), r.right(), r.bottom(), z0, z1, corner.data());
    return corner;
}

// The bounds of the box r from depth z0 to z1 on the screen.
QRectF ProjectedBox(const TChartProjection& P, const QRectF& r, double z0, double z1)
{
    if (P.Is3D && P.Orthogonal) {
        const QPointF a = ObliqueShift(P, z0), b = ObliqueShift(P, z1);
        const double L = r.left(), R = r.right(), T = r.top(), B = r.bottom();
        return QRectF(QPointF(std::min({L + a.x(), R + a.x(), L + b.x(), R + b.x()}), std::min({T - a.y(), B - a.y(), T - b.y(), B - b.y()})),
                      QPointF(std::max({L + a.x(), R + a.x(), L + b.x(), R + b.x()}), std::max({T - a.y(), B - a.y(), T - b.y(), B - b.y()})));
    }
    const std::array<QPointF, 8> corners = BoxCorners(P, r, z0, z1);
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (const QPointF q : corners) {
        left = std::min(left, q.x());
        right = std::max(right, q.x());
        top = std::min(top, q.y());
        bottom = std::max(bottom, q.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// A face of the box r from depth z0 to z1 on the screen, Index telling which: back, bottom, left, top,
// right, front.
struct TBoxFace {
    QPointF Screen[4];
    int Index;
};

// The six faces in the order PaintBox paints them: back to front (the three turned away are hidden
// behind the others, so that is enough).
std::array<TBoxFace, 6> BoxFaces(const TChartProjection& P, const QRectF& r, double z0, double z1)
{
    const double L = r.left(), R = r.right(), T = r.top(), B = r.bottom();
    // The corners, each projected once (a turned view costs a rotation and a division per point):
    // bit 0 right, bit 1 bottom, bit 2 back.
    auto x = [&](std::size_t k) { return k & 1 ? R : L; };
    auto y = [&](std::size_t k) { return k & 2 ? B : T; };
    auto z = [&](std::size_t k) { return k & 4 ? z1 : z0; };
    const bool oblique = P.Is3D && P.Orthogonal;
    const std::array<QPointF, 2> shift = {oblique ? ObliqueShift(P, z0) : QPointF(), oblique ? ObliqueShift(P, z1) : QPointF()};
    std::array<QPointF, 8> corner;
    if (oblique) {
        for (std::size_t k = 0; k < 8; ++k)
            corner[k] = QPointF(x(k) + shift[k >> 2].x(), y(k) - shift[k >> 2].y());
    } else {
        corner = BoxCorners(P, r, z0, z1);
    }
    static constexpr std::array<std::array<std::size_t, 4>, 6> of = {{{4, 5, 7, 6}, {2, 3, 7, 6}, {0, 4, 6, 2}, {0, 1, 5, 4}, {1, 5, 7, 3}, {0, 1, 3, 2}}};
    std::array<double, 6> distance;
    for (std::size_t f = 0; f < 6; ++f) {
        double cx = 0, cy = 0, cz = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            cx += x(of[f][k]);
            cy += y(of[f][k]);
            cz += z(of[f][k]);
        }
        // An orthogonal view is seen along the depth.
        distance[f] = oblique ? cz / 4.0 : P.Distance(cx / 4.0, cy / 4.0, cz / 4.0);
    }
    // Farthest first, faces as far keeping their order (std::stable_sort would take a buffer from the
    // heap for each box): the faces' numbers are sorted, each face then filled in once in its place.
    std::array<std::size_t, 6> order = {0, 1, 2, 3, 4, 5};
    for (std::size_t k = 1; k < order.size(); ++k)
        for (std::size_t j = k; j > 0 && distance[order[j]] > distance[order[j - 1]]; --j)
            std::swap(order[j], order[j - 1]);
    std::array<TBoxFace, 6> faces;
    for (std::size_t n = 0; n < faces.size(); ++n) {
        const std::size_t f = order[n];
        for (std::size_t k = 0; k < 4; ++k)
            faces[n].Screen[k] = corner[of[f][k]];
        faces[n].Index = static_cast<int>(f);
    }
    return faces;
}

// A box's faces as PaintBox paints them, walked from the last painted to the first like the shapes:
// each is left out when all it may touch is covered already, and an opaque face covers its inside for
// the faces painted before it (those turned away) and the shapes before.
unsigned BoxFacesShown(const TChartProjection& P, TCover& cover, const QRectF& r, double z0, double z1, double reach, bool opaque)
{
    const std::array<TBoxFace, 6> faces = BoxFaces(P, r, z0, z1);
    unsigned shown = 0;
    for (std::size_t k = faces.size(); k-- > 0;) {
        // A face is a parallelogram (a four-cornered convex figure in a turned view). Most faces
        // shown show at a corner.
        if (!(reach > 0 && cover.CornerOpen(faces[k].Screen, 4)) && cover.HiddenConvex(faces[k].Screen, 4, reach))
            continue;
        shown |= 1u << faces[k].Index;
        if (opaque)
            cover.AddConvex(faces[k].Screen, 4, TightMargin);
    }
    return shown;
}

// A Gantt task picked to be looked at over a cover: its number and the pixels the bounds of its box
// on the screen (the task itself when flat), grown by how far its outline reaches, touch.
struct TPickedTask {
    int Task;
    TCover::TTouch Touch;
};

// Whether each of count tasks of s from its first task first has an opaque colour, into into: one
// entry for a series whose tasks all take its colour. Read on the painting thread (a system colour is
// the application's); tasks mostly share a few colours, so the last one's is kept.
void TaskOpacity(const TChartSeries* s, int first, std::size_t count, std::vector<char>& into)
{
    into.resize(!s->ColorEachPoint && !s->HasPointColors() ? 1 : count);
    TColor seen = clNone;
    bool seenOpaque = false;
    for (std::size_t k = 0; k < into.size(); ++k) {
        if (const TColor c = s->ValueColor(first + static_cast<int>(k)); c != seen) {
            seen = c;
            seenOpaque = TChartPainter::Color(c).alpha() == 255;
        }
        into[k] = seenOpaque;
    }
}

// Tasks [from, to) of a series whose first task is first, bound[k] the bounds of task first + k on the
// screen, picked into the parts of a cover whose rows they reach, or a pixel either side of them
// (tops and bottoms: the parts' rows, one part under the other, top down), in order.
void PickTasks(const QRectF* bound, std::size_t from, std::size_t to, int first, double reach, const std::vector<double>& tops,
               const std::vector<double>& bottoms, std::vector<std::vector<TPickedTask>>& into)
{
    // Those a task reaches are a run of them, from the first whose bottom it reaches up to, to the
    // last whose top it reaches down to. Each is picked with the pixels it touches, which its walks
    // then read in order rather than looking for its bounds (a cache miss each, tasks by the
    // hundred thousand).
    for (std::size_t k = from; k < to; ++k) {
        const double below = bound[k].bottom() + reach + 1, above = bound[k].top() - reach - 1;
        std::size_t n = 0;
        while (n < tops.size() && !(above <= bottoms[n]))
            ++n;
        const TPickedTask task{first + static_cast<int>(k), TCover::Touch(bound[k].adjusted(-reach, -reach, reach, reach))};
        for (; n < tops.size() && below >= tops[n]; ++n)
            into[n].push_back(task);
    }
}

// Which tasks of a Gantt series can show, walked from the last to the first over cover as the pass
// walks any series' shapes (the same figures and tests as ShapeCovers gives them), without gathering
// every task's figures first: a dense series holds tens of thousands, most of them hidden whole, and
// only the bounds of those are needed. Only the tasks picked are looked at (picked in the order they
// are painted). bar(i) is task i on the plot plane, opaque(i) whether its colour is; reach how far
// its outline and smoothed edges reach out. show(i, what) is told of each task that can show, what
// being 1 with the faces shown (BoxFacesShown) above it.
template <class Bar, class Opaque, class Show>
void GanttTasksShown(const TChartProjection& P, bool is3D, TCover& cover, const std::vector<TPickedTask>& tasks, double z0, double z1, double reach,
                     Bar bar, Opaque opaque, Show show)
{
    for (auto task = tasks.rbegin(); task != tasks.rend(); ++task) {
        if (cover.Hidden(task->Touch))
            continue;
        const int i = task->Task;
        const QRectF r = bar(i);
        if (is3D) {
            const unsigned faces = BoxFacesShown(P, cover, r, z0, z1, reach, opaque(i));
            if (faces)
                show(i, static_cast<char>(1 | faces << 1));
            continue;
        }
        show(i, char(1));
        // The fill, opaque, covers its inside: the outline stroked over it keeps it so.
        const QRectF inside = r.adjusted(TightMargin, TightMargin, -TightMargin, -TightMargin);
        if (opaque(i) && !inside.isEmpty())
            cover.Add(inside);
    }
}

// Of a box's faces (BoxFaces), those turned to the viewer: of each two opposite faces the one painted
// later. The others lie within the box's outline on the screen, under the faces turned to the viewer.
unsigned FacesTurnedToViewer(const std::array<TBoxFace, 6>& faces)
{
    std::array<std::size_t, 6> at{};
    for (std::size_t n = 0; n < faces.size(); ++n)
        at[static_cast<std::size_t>(faces[n].Index)] = n;
    unsigned turned = 0;
    for (const auto& [one, other] : {std::pair{0, 5}, std::pair{1, 3}, std::pair{2, 4}})
        turned |= 1u << (at[static_cast<std::size_t>(one)] > at[static_cast<std::size_t>(other)] ? one : other);
    return turned;
}

// Of the faces of, those no wider than width across their longest side on the screen.
unsigned FacesNoWiderThan(const std::array<TBoxFace, 6>& faces, unsigned of, double width)
{
    unsigned thin = 0;
    for (const TBoxFace& face : faces) {
        if (!(of & (1u << face.Index)))
            continue;
        const QPointF* q = face.Screen;
        const double cross = std::abs((q[1].x() - q[0].x()) * (q[3].y() - q[0].y()) - (q[1].y() - q[0].y()) * (q[3].x() - q[0].x()));
        // Squared first: only a face within a hair of width (or with sides so short their squares
        // lose digits) is measured with std::hypot, which decides it as it always has (dense boxes
        // have faces by the hundred thousand).
        const double side1 = (q[1].x() - q[0].x()) * (q[1].x() - q[0].x()) + (q[1].y() - q[0].y()) * (q[1].y() - q[0].y());
        const double side3 = (q[3].x() - q[0].x()) * (q[3].x() - q[0].x()) + (q[3].y() - q[0].y()) * (q[3].y() - q[0].y());
        const double across = cross * cross, within = width * width * std::max(side1, side3);
        if (std::max(side1, side3) > 1e-100) {
            if (across > within * (1 + 1e-9))
                continue;
            if (across < within * (1 - 1e-9)) {
                thin |= 1u << face.Index;
                continue;
            }
        }
        const double longest = std::max(std::hypot(q[1].x() - q[0].x(), q[1].y() - q[0].y()), std::hypot(q[3].x() - q[0].x(), q[3].y() - q[0].y()));
        if (longest > 0 && cross / longest <= width)
            thin |= 1u << face.Index;
    }
    return thin;
}

// Of the faces shown, those no wider than pen, an opaque solid one: each lies within its own outline,
// which covers it but for the levels of its antialiased edges.
unsigned FacesWithinOutline(const std::array<TBoxFace, 6>& faces, unsigned shown, const QPen& pen)
{
    if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern || pen.color().alpha() < 255 || pen.widthF() < 1)
        return 0;
    return FacesNoWiderThan(faces, shown, pen.widthF());
}

// The shade of each face of a box, lit from the top left front: back, bottom, left, top, right, front.
constexpr std::array<double, 6> BoxShade = {0.7, 0.6, 0.75, 1.15, 0.78, 1.0};

// A face's fill: what its brush is made of (dense boxes have faces by the hundred thousand, most
// of a few brushes).
struct TFaceFill {
    QColor Color;
    Qt::BrushStyle Style;
    QBrush Brush() const { return QBrush(Color, Style); }
};

// The faces of a box (BoxFaces, in their order) as PaintBox paints them: those in shown, each handed
// to draw with its fill; colours per face (by BoxShade). The front takes style, the others are
// solid; those in outlined are not filled, nor on pixels (onPixels) a face of a box of
// no length, height or depth: it has two corners, each twice, its edges there and back cancel and
// it fills no pixel, so only its outline is drawn.
template <class Draw>
void PaintBoxFaces(const std::array<TBoxFace, 6>& faces, const std::array<QColor, 6>& colors, Qt::BrushStyle style, unsigned shown,
                   unsigned outlined, bool onPixels, Draw draw)
{
    for (const TBoxFace& f : faces) {
        if (!(shown & (1u << f.Index)))
            continue;
        const QPointF* q = f.Screen;
        const bool flat = onPixels && ((q[0] == q[1] && q[2] == q[3]) || (q[0] == q[3] && q[1] == q[2]));
        const bool filled = style != Qt::NoBrush && !(outlined & (1u << f.Index)) && !flat;
        const QColor& c = colors[static_cast<std::size_t>(f.Index)];
        draw(f, TFaceFill{c, !filled ? Qt::NoBrush : (f.Index == 5 ? style : Qt::SolidPattern)});
    }
}

// A Gantt task's or face's fill as a brush (see PaintGantt).
QBrush TaskBrush(const TFaceFill& fill)
{
    return fill.Brush();
}
QBrush TaskBrush(const QLinearGradient* ramp)
{
    return ramp ? QBrush(*ramp) : QBrush(Qt::NoBrush);
}

// A Gantt task or face laid on a layer with its fill, a ramp laid as it is.
void LayTask(TFaceLayer& layer, const QPointF* corners, const TFaceFill& fill, const QPen& pen)
{
    layer.Polygon(corners, 4, fill.Brush(), pen);
}
void LayTask(TFaceLayer& layer, const QPointF* corners, const QLinearGradient* ramp, const QPen& pen)
{
    if (ramp)
        layer.Polygon(corners, 4, *ramp, pen);
    else
        layer.Polygon(corners, 4, QBrush(Qt::NoBrush), pen);
}

// Quads of one pen to be laid on a face layer in order (a dense Gantt series' tasks or faces), laid
// band by band on a few threads: the rows of the layer's bounds are cut into bands, each with a
// layer of its own reaching beyond it either side as far as the tallest quad, on which every quad
// that reaches into the band is laid whole; each layer is then blended onto the band's rows alone. A
// quad is laid on a layer that holds all it touches, as on one layer over the whole bounds, and a
// pixel gets the quads over it in the same order: the picture is one layer's, to the bit. When a
// quad reaches over more rows than Margin, all are laid on one layer. Quads cheap to find again
// (flat tasks) are not gathered: each band's thread walks them itself.
class TBandedQuads {
public:
    // Gathered in pieces (each by one thread at most), laid piece after piece over bounds, in at
    // most most bands no thinner than thinnest rows.
    TBandedQuads(std::size_t pieces, const QRectF& bounds, int most = Bands, int thinnest = MinBand)
        : FAll(bounds.toAlignedRect().intersected(QRect(-100000, -100000, 200000, 200000))),
          FCount(FAll.isEmpty() ? 1 : std::clamp(FAll.height() / std::max(1, thinnest), 1, std::max(1, most))),
          FPieces(pieces)
    {
        for (int b = 0; b < FCount; ++b) {
            const int top = FAll.top() + FAll.height() * b / FCount, bottom = FAll.top() + FAll.height() * (b + 1) / FCount;
            FBands.emplace_back(FAll.left(), top, FAll.width(), bottom - top);
        }
        for (TPiece& piece : FPieces)
            piece.InBand.resize(static_cast<std::size_t>(FCount));
    }

    void Add(std::size_t piece, const QPointF* corners, const TFaceFill& fill)
    {
        TPiece& to = FPieces[piece];
        // Faces mostly share a few plain brushes (a colour's shades): each is kept once, looked
        // for among the last few kept.
        std::size_t kind = to.Kinds.size();
        for (std::size_t k = to.Kinds.size(); k-- > to.Kinds.size() - std::min(to.Kinds.size(), KeptBrushes);)
            if (!to.Kinds[k].Ramp && to.Kinds[k].Fill.Style == fill.Style && to.Kinds[k].Fill.Color == fill.Color) {
                kind = k;
                break;
            }
        if (kind == to.Kinds.size())
            to.Kinds.push_back({fill.Brush(), fill, false});
        Add(to, corners, kind);
    }
    // A quad shaded by ramp's colours from its first corner down to its last (a flat task's own
    // ramp: the quads of one ramp's colours share a brush, and each quad's ramp is made again as it
    // is laid), or not filled when there is none.
    void Add(std::size_t piece, const QPointF* corners, const QLinearGradient* ramp)
    {
        if (!ramp) {
            Add(piece, corners, TFaceFill{QColor(Qt::black), Qt::NoBrush});
            return;
        }
        TPiece& to = FPieces[piece];
        if (to.LastRamp >= to.Kinds.size() || to.Kinds[to.LastRamp].Brush.gradient()->stops() != ramp->stops()) {
            to.LastRamp = to.Kinds.size();
            to.Kinds.push_back({QBrush(*ramp), {}, true});
        }
        Add(to, corners, to.LastRamp);
    }

    // The rows a quad reaching from top to bottom may ink (the layer's stroker reaches up to two
    // pixels beyond), and whether they reach into rows.
    // (std::floor and std::ceil as the cover has them inline, not a number kept as it is: quads
    // come by the hundred thousand.)
    static double FirstRow(double top)
    {
        const double v = std::clamp(top, -1e6, 1e6);
        return (std::isnan(v) ? v : TCover::Down(v)) - 2;
    }
    static double LastRow(double bottom)
    {
        const double v = std::clamp(bottom, -1e6, 1e6);
        return (std::isnan(v) ? v : TCover::Up(v)) + 2;
    }
    static bool Reaches(double from, double last, const QRect& rows) { return from <= rows.bottom() && last >= rows.top(); }

    // Laid without gathering them: on each band's layer lay(layer, rows) lays in order every quad
    // that reaches the band's rows (all of them on one layer over the bounds when rows are those),
    // none reaching over more rows than tallest (FirstRow to LastRow).
    void Lay(QPainter& p, double tallest, const std::function<void(TFaceLayer&, const QRect&)>& lay) const
    {
        if (FAll.isEmpty())
            return;
        if (Whole(tallest)) {
            TFaceLayer layer(FAll);
            lay(layer, FAll);
            layer.Paint(p);
            return;
        }
        // The bands' rows do not overlap, so the order they are blended in leaves the same pixels:
        // this thread blends those laid already each time it has laid one of its own, while the
        // helpers lay the rest.
        const auto count = static_cast<std::size_t>(FCount);
        std::vector<std::optional<TFaceLayer>> layers(count);
        const std::unique_ptr<std::atomic<bool>[]> laid(new std::atomic<bool>[count]);
        for (std::size_t b = 0; b < count; ++b)
            laid[b].store(false, std::memory_order_relaxed);
        std::vector<char> blended(count, 0);
        auto blend = [&](std::size_t b) {
            blended[b] = 1;
            layers[b]->Paint(p, FBands[b]);
        };
        const std::thread::id painting = std::this_thread::get_id();
        EachOnHelpers(count, [&](std::size_t b) {
            lay(layers[b].emplace(LayerOf(b, tallest)), FBands[b]);
            laid[b].store(true, std::memory_order_release);
            if (std::this_thread::get_id() != painting)
                return;
            for (std::size_t k = 0; k < count; ++k)
                if (!blended[k] && laid[k].load(std::memory_order_acquire))
                    blend(k);
        });
        for (std::size_t b = 0; b < count; ++b)
            if (!blended[b])
                blend(b);
    }
    // The same with each band's layer over the whole bounds, for figures of any height laid whole
    // on every band's layer (with clips of their own) under the quads: each figure's pixels are
    // worked out from the same pixels of the layer as on one layer over the bounds, the picture
    // one layer's to the bit.
    // What meanwhile paints through p (on this thread, while the layers are laid on others) lies
    // under them.
    void LayOverAll(QPainter& p, const std::function<void(TFaceLayer&, const QRect&)>& lay, const std::function<void()>& meanwhile) const
    {
        if (FAll.isEmpty()) {
            if (meanwhile)
                meanwhile();
            return;
        }
        std::vector<std::optional<TFaceLayer>> layers(static_cast<std::size_t>(FCount));
        auto layAll = [&] {
            EachOnHelpers(static_cast<std::size_t>(FCount), [&](std::size_t b) { lay(layers[b].emplace(FAll), FCount == 1 ? FAll : FBands[b]); });
        };
        if (meanwhile) {
            TMeanwhile laid = Meanwhile(layAll);
            // Whatever goes wrong here, the layers' threads are done with them before they go.
            try {
                meanwhile();
            } catch (...) {
                if (laid.valid())
                    laid.wait();
                throw;
            }
            if (laid.valid())
                laid.get();
        } else {
            layAll();
        }
        for (std::size_t b = 0; b < FBands.size(); ++b) {
            if (FCount == 1) {
                layers[b]->Paint(p);
                break;
            }
            layers[b]->Paint(p, FBands[b]);
        }
        // Let go on the threads that lay them, which keep their pixels for the next (whole
        // layers made afresh every repaint cost more in the kernel than laying on them).
        EachOnHelpers(static_cast<std::size_t>(FCount), [&](std::size_t b) { layers[b].reset(); });
    }

    void Lay(QPainter& p, const QPen& pen) const
    {
        Lay(p, Tallest(), [&](TFaceLayer& layer, const QRect& rows) { LayQuads(layer, rows, pen); });
    }

    // For laying the bands one at a time elsewhere, as Lay does: whether quads reaching over
    // tallest rows (FirstRow to LastRow) are all laid on one layer over the bounds, laid and blended
    // whole; the bounds; the bands' rows; and the bounds of a band's layer, reaching as far beyond it
    // as the tallest quad.
    bool Whole(double tallest) const { return FCount == 1 || tallest > Margin; }
    const QRect& All() const { return FAll; }
    std::size_t BandCount() const { return FBands.size(); }
    const QRect& Band(std::size_t b) const { return FBands[b]; }
    QRect LayerOf(std::size_t b, double tallest) const
    {
        const int reach = static_cast<int>(std::ceil(tallest));
        return FBands[b].adjusted(0, -reach, 0, reach).intersected(FAll);
    }
    // Of the quads gathered.
    double Tallest() const
    {
        double tallest = 0;
        for (const TPiece& piece : FPieces)
            tallest = std::max(tallest, piece.Tallest);
        return tallest;
    }
    // Lays in order the quads gathered that reach into rows (a band's, or all of them when rows
    // are the bounds).
    void LayQuads(TFaceLayer& layer, const QRect& rows, const QPen& pen) const
    {
        // A quad laid with its brush, or its ramp's colours down it on a ramp of the layer's own.
        struct TLaying {
            TFaceLayer& Layer;
            const QPen& Pen;
            QLinearGradient Ramp;
            const QGradient* Of = nullptr;
            void operator()(const TPiece& piece, const TQuad& quad)
            {
                const TKind& kind = piece.Kinds[quad.Kind];
                const QBrush& brush = kind.Brush;
                if (!kind.Ramp) {
                    Layer.Polygon(quad.Corners.data(), 4, brush, Pen);
                    return;
                }
                if (brush.gradient() != Of) {
                    Of = brush.gradient();
                    Ramp.setStops(Of->stops());
                }
                Ramp.setStart(quad.Corners[0]);
                Ramp.setFinalStop(quad.Corners[3]);
                Layer.Polygon(quad.Corners.data(), 4, Ramp, Pen);
            }
        };
        TLaying lay{layer, pen, {}};
        if (rows == FAll) {
            for (const TPiece& piece : FPieces)
                for (const TQuad& quad : piece.Quads)
                    lay(piece, quad);
            return;
        }
        const auto b = static_cast<std::size_t>(std::find(FBands.begin(), FBands.end(), rows) - FBands.begin());
        for (const TPiece& piece : FPieces)
            for (std::uint32_t k : piece.InBand[b])
                lay(piece, piece.Quads[k]);
    }
    // Lets go of the quads gathered (what Tallest says goes with them).
    void Forget() { std::vector<TPiece>().swap(FPieces); }

private:
    struct TQuad {
        std::array<QPointF, 4> Corners;
        std::size_t Kind;  // in its piece's Kinds
    };
    // A brush quads share and what it was made of; or, Ramp, one whose gradient gives only the
    // colours of its quads' ramps.
    struct TKind {
        QBrush Brush;
        TFaceFill Fill;
        bool Ramp;
    };
    struct TPiece {
        std::vector<TQuad> Quads;
        std::vector<TKind> Kinds;
        std::size_t LastRamp = std::numeric_limits<std::size_t>::max();  // the last ramp's kind
        std::vector<std::vector<std::uint32_t>> InBand;  // the quads reaching into each band
        double Tallest = 0;
    };

    void Add(TPiece& to, const QPointF* corners, std::size_t kind)
    {
        double top = corners[0].y(), bottom = top;
        for (int k = 1; k < 4; ++k) {
            top = std::min(top, corners[k].y());
            bottom = std::max(bottom, corners[k].y());
        }
        const double from = FirstRow(top), last = LastRow(bottom);
        to.Tallest = std::max(to.Tallest, last - from);
        const auto index = static_cast<std::uint32_t>(to.Quads.size());
        to.Quads.push_back({{corners[0], corners[1], corners[2], corners[3]}, kind});
        for (std::size_t b = 0; b < FBands.size(); ++b)
            if (Reaches(from, last, FBands[b]))
                to.InBand[b].push_back(index);
    }

    // Bands enough for a few threads to share out as they go, not so thin that most quads fall in
    // two.
    static constexpr int Bands = 8;
    static constexpr int MinBand = 64;
    static constexpr int Margin = 48;
    static constexpr std::size_t KeptBrushes = 12;
    QRect FAll;
    int FCount;
    std::vector<QRect> FBands;  // the rows of each band
    std::vector<TPiece> FPieces;
};

}  // namespace

bool TChartPainter::FillsColumns(const QPen& pen)
{
    return pen.style() == Qt::SolidLine && pen.widthF() <= 1 && pen.brush().style() == Qt::SolidPattern;
}

void TChartPainter::ReduceLine(const std::vector<QPointF>& in, bool dense, TReducedLine& out)
{
    out.Runs.clear();
    out.Columns.clear();
    std::vector<QPointF> run;
    run.reserve(std::min<std::size_t>(in.size(), 8192));
    auto flush = [&] {
        if (run.size() >= 2)
            out.Runs.push_back(run);
        run.clear();
    };
    auto keep = [&](const QPointF& q) {
        if (run.empty() || run.back() != q)
            run.push_back(q);
    };
    bool lastDense = false;
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        TDenseColumn c;
        c.X = std::floor(in[i].x());
        c.First = i;
        c.Low = c.High = in[i].y();
        c.LowAt = c.HighAt = in[i];
        c.LeftLow = c.RightLow = 1e300;
        c.LeftHigh = c.RightHigh = -1e300;
        auto edges = [&](const QPointF& q) {
            const double at = q.x() - c.X;
            if (at < EdgeReach) {
                c.LeftLow = std::min(c.LeftLow, q.y());
                c.LeftHigh = std::max(c.LeftHigh, q.y());
            } else if (at > 1 - EdgeReach) {
                c.RightLow = std::min(c.RightLow, q.y());
                c.RightHigh = std::max(c.RightHigh, q.y());
            }
        };
        edges(in[i]);
        int turns = 0;
        double lastStep = 0;
        std::size_t j = i + 1;
        for (; j < n && std::floor(in[j].x()) == c.X; ++j) {
            const double step = in[j].y() - in[j - 1].y();
            if (step != 0) {
                if (lastStep != 0 && (step > 0) != (lastStep > 0))
                    ++turns;
                lastStep = step;
            }
            edges(in[j]);
            if (in[j].y() < c.Low) {
                c.Low = in[j].y();
                c.LowAt = in[j];
            }
            if (in[j].y() > c.High) {
                c.High = in[j].y();
                c.HighAt = in[j];
            }
        }
        if (dense && turns >= Turns) {
            // The join from the column before lies inside both columns when that one is dense too.
            if (!lastDense)
                keep(in[i]);
            flush();
            c.RunsBefore = out.Runs.size();
            out.Columns.push_back(c);
            run.push_back(in[j - 1]);
            lastDense = true;
        } else {
            keep(in[i]);
            for (std::size_t k = i + 1; k + 1 < j; ++k) {
                const double before = in[k].y() - in[k - 1].y(), after = in[k + 1].y() - in[k].y();
                if ((before > 0 && after < 0) || (before < 0 && after > 0))
                    keep(in[k]);
            }
            keep(in[j - 1]);
            lastDense = false;
        }
        i = j;
    }
    flush();
}

// ---------------------------------------------------------------------------------------------------
// What later series cover

void TChartPainter::TColumnCover::Add(int column, int top, int bottom)
{
    if (bottom <= top)
        return;
    if (Rows.empty())
        Left = column;
    if (column < Left) {
        Rows.insert(Rows.begin(), static_cast<std::size_t>(Left - column), {0, 0});
        Left = column;
    }
    const std::size_t k = static_cast<std::size_t>(column - Left);
    if (k >= Rows.size())
        Rows.resize(k + 1, {0, 0});
    // One run of rows per column: joined when the two touch, else the longer kept.
    auto& [t, b] = Rows[k];
    if (b <= t || (top <= b && bottom >= t)) {
        if (b <= t) {
            t = top;
            b = bottom;
        } else {
            t = std::min(t, top);
            b = std::max(b, bottom);
        }
    } else if (bottom - top > b - t) {
        t = top;
        b = bottom;
    }
}

bool TChartPainter::TColumnCover::Covers(const QRectF& box) const
{
    const int x0 = static_cast<int>(std::floor(box.left())), x1 = static_cast<int>(std::ceil(box.right()));
    const int y0 = static_cast<int>(std::floor(box.top())), y1 = static_cast<int>(std::ceil(box.bottom()));
    if (x0 < Left || x1 > Left + static_cast<int>(Rows.size()))
        return false;
    for (int x = x0; x < x1; ++x) {
        const auto& [t, b] = Rows[static_cast<std::size_t>(x - Left)];
        if (y0 < t || y1 > b)
            return false;
    }
    return true;
}

const TChartPainter::TColumnCover* TChartPainter::CoverOf(const TChartSeries* s) const
{
    const auto it = FCovers.find(s);
    return it == FCovers.end() || it->second.Rows.empty() ? nullptr : &it->second;
}

void TChartPainter::CoverColumns(const QPainter& p, const std::vector<const TChartSeries*>& order) const
{
    FCovers.clear();
    FDense.clear();
    FUnions.clear();
    if (Reduce && FLayout.Is3D && OnOwnPixels(p) && !p.hasClipping()) {
        CoverDepth(p, order);
        return;
    }
    // Pixels are only known on a raster drawn one to one (a print or a scaled copy draws each series
    // whole).
    if (!Reduce || FLayout.Is3D || !TStamps::Fits(p))
        return;
    auto solidLine = [&](const TChartSeries* s, QPen& pen) {
        if (auto* fast = qobject_cast<const TFastLineSeries*>(s)) {
            if (!fast->LinePen->Visible)
                return false;
            pen = Pen(*fast->LinePen);
        } else if (auto* line = qobject_cast<const TLineSeries*>(s)) {
            if (!line->LinePen->Visible || s->ColorEachPoint || s->HasPointColors())
                return false;
            pen = Pen(*line->LinePen, s->SeriesColor);
        } else if (auto* area = qobject_cast<const TAreaSeries*>(s)) {
            pen = Pen(*area->LinePen);  // its outline, drawn last
        } else {
            return false;
        }
        return FillsColumns(pen) && pen.color().alpha() == 255;
    };
    const QRect plot = FLayout.ChartRect;
    TColumnCover later;
    for (std::size_t k = order.size(); k-- > 0;) {
        const TChartSeries* s = order[k];
        QPen pen;
        const bool solid = solidLine(s, pen);
        if (solid && !later.Rows.empty())
            FCovers[s] = later;
        TDenseLine dense;
        if (!solid || !PlanePoints(s, dense.Points, &dense.IndexOf))
            continue;
        // Its dense columns, filled whole rows inside their span (StrokeReduced).
        ReduceLine(dense.Points, true, dense.Reduced);
        const TReducedLine& reduced = FDense.emplace(s, std::move(dense)).first->second.Reduced;
        for (const TDenseColumn& c : reduced.Columns)
            if (c.X >= plot.left() - 1 && c.X <= plot.right() + 1)  // the rest is clipped away
                later.Add(static_cast<int>(c.X), static_cast<int>(std::ceil(c.Low)), static_cast<int>(std::floor(c.High)));
    }
}

void TChartPainter::CoverDepth(const QPainter& p, const std::vector<const TChartSeries*>& order) const
{
    // Only pixels wholly inside the box, a pixel in from its edge, are counted: the series are
    // clipped to it, and a pixel the clip cuts is not painted opaque. The unions are worked out a
    // little wider than the box, so that they hold every column a layer clipped to it paints.
    const QPolygonF hull = FLayout.BoxHull();
    const QRect bounds = TSpanLayer::Paintable(p, hull.boundingRect()).toAlignedRect().adjusted(-2, 0, 2, 0);
    if (bounds.isEmpty() || hull.size() < 3)
        return;
    auto across = [&](double x, double& top, double& bottom) {  // the hull's reach down the line at x
        for (qsizetype i = 0, j = hull.size() - 1; i < hull.size(); j = i++) {
            const QPointF a = hull[j], b = hull[i];
            if ((a.x() < x) == (b.x() < x) && a.x() != x)
                continue;
            const double y = a.x() == b.x() ? std::min(a.y(), b.y()) : a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
            const double y2 = a.x() == b.x() ? std::max(a.y(), b.y()) : y;
            top = std::min(top, y);
            bottom = std::max(bottom, y2);
        }
    };
    std::vector<std::pair<int, int>> inside(static_cast<std::size_t>(bounds.width()));
    for (int x = bounds.left(); x <= bounds.right(); ++x) {
        double top0 = 1e300, bottom0 = -1e300, top1 = 1e300, bottom1 = -1e300;
        across(x - 1, top0, bottom0);
        across(x + 2, top1, bottom1);
        const double top = std::max(top0, top1), bottom = std::min(bottom0, bottom1);
        if (bottom > top)
            inside[static_cast<std::size_t>(x - bounds.left())] = {std::max(bounds.top(), static_cast<int>(std::ceil(top)) + 1),
                                                                   std::min(bounds.bottom() + 1, static_cast<int>(std::floor(bottom)) - 1)};
    }
    TColumnCover later;
    auto solid = [&](int column, int top, int bottom) {
        const auto& [t, b] = inside[static_cast<std::size_t>(column - bounds.left())];
        later.Add(column, std::max(top, t), std::min(bottom, b));
    };
    // Each area's reduced top and the unions of its layers in an opaque colour, worked out on
    // helper threads (they only read the series, the layout and their own entries), then the cover
    // from the front series to the back.
    // (Colours and pens are worked out here: a system colour comes from the application.)
    auto opaque = [](const QColor& c) { return c.alpha() == 255; };
    struct TJob {
        const TAreaSeries* Area = nullptr;
        TDenseLine* Kept = nullptr;
        TAreaUnions* Unions = nullptr;
        bool Opaque = false, SolidFace = false;
        QPen Outline;
        bool BandsCover = false;  // the outline's columns are opaque
    };
    std::vector<TJob> jobs(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        if (auto* area = qobject_cast<const TAreaSeries*>(order[k]))
            jobs[k] = {area,
                       &FDense[area],
                       &FUnions[area],
                       opaque(Color(area->SeriesColor)),
                       BrushStyle(area->AreaBrush) == Qt::SolidPattern,
                       Pen(*area->LinePen)};
    auto prepare = [&](TJob& job) {
        const TAreaSeries* area = job.Area;
        const TSeriesLayout* sl = FLayout.SeriesLayout(area);
        const TSeriesGeometry g(FLayout, area);
        std::vector<QPointF> points;
        std::vector<int> indexOf;
        // The points are not kept: the series works them out again when it is painted, for less
        // than a store of each series' would cost.
        if (!sl || !g.Valid() || !PlanePoints(area, points, &indexOf) || points.empty())
            return;
        TDenseLine& kept = *job.Kept;
        ReduceLine(points, true, kept.Reduced);
        const double base = Tame(g.AreaBase(indexOf[0]));
        if (std::all_of(indexOf.begin(), indexOf.end(), [&](int i) { return Tame(g.AreaBase(i)) == base; }))
            kept.LevelBase = base;
        // The layers PaintLineLike fills for it.
        const TReducedLine& top = kept.Reduced;
        if (!job.Opaque || top.Columns.size() < RibbonPiece)
            return;
        job.Unions->Ribbon = TSpanLayer::Union(RibbonSolids(top, sl->Z0, sl->Z1), bounds);
        if (job.SolidFace && !std::isnan(kept.LevelBase))
            job.Unions->Face = TSpanLayer::Union(FacePieces(top, kept.LevelBase, sl->Z0), bounds);
        const QPen& outline = job.Outline;
        if (!FLayout.Orthogonal && outline.style() != Qt::NoPen && FillsColumns(outline) && outline.capStyle() == Qt::FlatCap) {
            job.Unions->Bands = TSpanLayer::Union(ColumnBands(top, outline, sl->Z0), bounds);
            job.BandsCover = opaque(outline.color());
        }
    };
    const auto areas = static_cast<std::size_t>(std::count_if(jobs.begin(), jobs.end(), [](const TJob& j) { return j.Area; }));
    EachOnHelpers(jobs.size(), areas, [&](std::size_t k) {
        if (!jobs[k].Area)
            return;
        // What fails here (no memory) is left to the painting, which works it out again.
        try {
            prepare(jobs[k]);
        } catch (...) {
            *jobs[k].Kept = {};
            *jobs[k].Unions = {};
        }
    });
    for (std::size_t k = order.size(); k-- > 0;) {
        const TChartSeries* s = order[k];
        if (!qobject_cast<const TAreaSeries*>(s))
            continue;
        if (!later.Rows.empty())
            FCovers[s] = later;
        const TAreaUnions& unions = *jobs[k].Unions;
        for (const TSpanLayer::TUnion* shape : {&unions.Ribbon, &unions.Face, jobs[k].BandsCover ? &unions.Bands : nullptr})
            if (shape && shape->Width > 0)
                TSpanLayer::SolidRows(*shape, bounds, solid);
    }
}

void TChartPainter::PaintUnion(QPainter& p, const TSpanLayer::TUnion* worked, const std::function<std::vector<QPolygonF>()>& pieces,
                               const QColor& color, const TColumnCover* hidden)
{
    const int left = hidden ? hidden->Left : 0;
    const auto* rows = hidden ? &hidden->Rows : nullptr;
    if (worked)
        TSpanLayer::PaintUnion(p, *worked, color, left, rows);
    else
        TSpanLayer::PaintUnion(p, pieces(), color, left, rows);
}

const TSpanLayer::TUnion* TChartPainter::Usable(const QPainter& p, const TSpanLayer::TUnion& shape)
{
    const QRect columns = TSpanLayer::Paintable(p, shape.Bounds).toAlignedRect();
    return shape.Width > 0 && (columns.isEmpty() || (columns.left() >= shape.Left && columns.right() < shape.Left + shape.Width)) ? &shape
                                                                                                                                : nullptr;
}

bool TChartPainter::TakeDense(const TChartSeries* s, std::vector<QPointF>& pts, std::vector<int>* indexOf, TReducedLine* reduced,
                              double* levelBase) const
{
    if (levelBase)
        *levelBase = std::numeric_limits<double>::quiet_NaN();
    const auto it = FDense.find(s);
    if (it == FDense.end()) {
        if (reduced) {
            reduced->Runs.clear();
            reduced->Columns.clear();
        }
        return PlanePoints(s, pts, indexOf);
    }
    const bool kept = !it->second.Points.empty();
    pts = std::move(it->second.Points);
    if (indexOf)
        *indexOf = std::move(it->second.IndexOf);
    if (reduced)
        *reduced = std::move(it->second.Reduced);
    if (levelBase)
        *levelBase = it->second.LevelBase;
    FDense.erase(it);
    return kept || PlanePoints(s, pts, indexOf);
}

bool TChartPainter::PlanePoints(const TChartSeries* s, std::vector<QPointF>& pts, std::vector<int>* indexOf) const
{
    pts.clear();
    if (indexOf)
        indexOf->clear();
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    if (!sl)
        return false;
    if (qobject_cast<const TFastLineSeries*>(s)) {
        TAxisScale h, v;
        if (sl->Last <= sl->First || !FLayout.SeriesScales(s, h, v))
            return false;
        const std::vector<double>& xs = s->XValues->Values();
        const std::vector<double>& ys = s->YValues->Values();
        const int first = sl->First, last = std::min<int>(sl->Last, static_cast<int>(std::min(xs.size(), ys.size())) - 1);
        pts.reserve(static_cast<std::size_t>(std::max(0, last - first + 1)));
        // The linear mapping unrolled: this loop runs over millions of points.
        const bool linear = !h.Logarithmic && !v.Logarithmic && h.High() > h.Low() && v.High() > v.Low();
        double ax = 0, bx = 0, ay = 0, by = 0;
        if (linear) {
            const double hs = (h.EndPixel - h.StartPixel) / (h.High() - h.Low());
            const double vs = (v.EndPixel - v.StartPixel) / (v.High() - v.Low());
            ax = h.Inverted ? -hs : hs;
            bx = h.Inverted ? h.EndPixel + hs * h.Low() : h.StartPixel - hs * h.Low();
            ay = v.Inverted ? -vs : vs;
            by = v.Inverted ? v.EndPixel + vs * v.Low() : v.StartPixel - vs * v.Low();
        }
        for (int i = first; i <= last; ++i) {
            const double x = xs[static_cast<std::size_t>(i)], y = ys[static_cast<std::size_t>(i)];
            if (linear)
                pts.emplace_back(Tame(ax * x + bx), Tame(ay * y + by));
            else
                pts.emplace_back(Tame(h.Map(x)), Tame(v.Map(y)));
            if (indexOf)
                indexOf->push_back(i);
        }
        return true;
    }
    auto* custom = qobject_cast<const TCustomSeries*>(s);
    const TSeriesGeometry g(FLayout, s);
    if (!custom || !g.Valid() || sl->Last < sl->First)
        return false;
    if (!custom->Stairs) {
        g.Points(sl->First, sl->Last, pts);
        for (QPointF& q : pts)
            q = Tame(q);
        if (indexOf) {
            indexOf->resize(pts.size());
            std::iota(indexOf->begin(), indexOf->end(), sl->First);
        }
        return true;
    }
    std::vector<QPointF> plane;
    g.Points(sl->First, sl->Last, plane);
    pts.reserve(static_cast<std::size_t>(2 * (sl->Last - sl->First) + 1));
    for (int i = sl->First; i <= sl->Last; ++i) {
        const QPointF q = Tame(plane[static_cast<std::size_t>(i - sl->First)]);
        if (custom->Stairs && !pts.empty()) {
            const QPointF prev = pts.back();
            pts.push_back(custom->InvertedStairs ? QPointF(prev.x(), q.y()) : QPointF(q.x(), prev.y()));
            if (indexOf)
                indexOf->push_back(i);
        }
        pts.push_back(q);
        if (indexOf)
            indexOf->push_back(i);
    }
    return true;
}

void TChartPainter::PaintSeries(QPainter& p) const
{
    p.save();
    // Series stay inside the plot (the whole box in 3D); pies have no axes to stay in.
    QPainterPath clip;
    if (FLayout.Is3D)
        clip.addPolygon(FLayout.BoxHull());
    else
        clip.addRect(QRectF(FLayout.ChartRect).adjusted(0, 0, 1, 1));
    const std::vector<const TChartSeries*> order = BackToFront(FChart, FLayout);
    CoverColumns(p, order);
    // What can show is decided on the chart's pixels: only where a device pixel is no larger than one.
    const QTransform device = p.deviceTransform();
    FHideShapes = Reduce && device.type() <= QTransform::TxScale && std::abs(device.m11()) >= 1 && std::abs(device.m22()) >= 1;
    FOnRaster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    // The dense Gantt series laid on helpers, the one in front begun during the pass.
    std::shared_ptr<TGanttRun> gantts = BeginGantts(p, order);
    BeginArrows(p, order, clip);
    FindShownShapes(order, FHideShapes);
    // Balls laid ahead read what the pass keeps: they are done before it goes, however this ends.
    struct TBallsLaid {
        const TChartPainter& Painter;
        ~TBallsLaid() { Painter.LetBubblesEnd(); }
    } laid{*this};
    PrepareBubbles(p, order);
    gantts = PrepareGantts(std::move(gantts));
    for (std::size_t k = 0; k < order.size(); ++k) {
        const TChartSeries* s = order[k];
        if (auto* pie = qobject_cast<const TPieSeries*>(s)) {
            if (const TPieLayout* pl = FLayout.PieLayout(pie))
                PaintPie(p, *pl);
            continue;
        }
        p.save();
        p.setClipPath(clip, Qt::IntersectClip);
        if (IsBar(s)) {
            // Bars sharing a slot of the depth are one scene in 3D: their faces meet. Flat, bar series
            // one after the other are one scene too, so later bars hide the earlier ones they cover.
            std::vector<const TChartSeries*> group{s};
            const TSeriesLayout* sl = FLayout.SeriesLayout(s);
            while (sl && k + 1 < order.size() && IsBar(order[k + 1])) {
                const TSeriesLayout* next = FLayout.SeriesLayout(order[k + 1]);
                if (!next || (FLayout.Is3D && next->Z0 != sl->Z0))
                    break;
                group.push_back(order[++k]);
            }
            PaintBars(p, group);
        } else {
            PaintOneSeries(p, s);
        }
        p.restore();
    }
    if (FBubblesLaid.valid())
        FBubblesLaid.get();
    FBubbleLayings.clear();
    p.restore();
}

std::vector<const TChartSeries*> TChartPainter::BackToFront(const TChart& chart, const TChartLayout& layout)
{
    std::vector<const TChartSeries*> order;
    for (const TChartSeries* s : chart.SeriesList())
        if (s->Active)
            order.push_back(s);
    if (!layout.Is3D)
        return order;
    // By the distance of each series' slot of the depth from the viewer; series sharing a slot (side
    // by side, stacked) keep their order.
    const auto& P = layout.Projection;
    const QPointF c = QRectF(layout.ChartRect).center();
    auto distance = [&](const TChartSeries* s) {
        const TSeriesLayout* sl = layout.SeriesLayout(s);
        return sl ? P.Distance(c.x(), c.y(), (sl->Z0 + sl->Z1) / 2) : 0.0;
    };
    std::stable_sort(order.begin(), order.end(), [&](const TChartSeries* a, const TChartSeries* b) { return distance(a) > distance(b); });
    return order;
}

void TChartPainter::PaintOneSeries(QPainter& p, const TChartSeries* s) const
{
    if (qobject_cast<const TGanttSeries*>(s))
        PaintGantt(p, s);
    else if (qobject_cast<const TArrowSeries*>(s))
        PaintArrows(p, s);
    else if (qobject_cast<const TBubbleSeries*>(s))
        PaintBubbles(p, s);
    else if (qobject_cast<const TCustomSeries*>(s))
        PaintLineLike(p, s);
    else if (qobject_cast<const TFastLineSeries*>(s))
        PaintFastLine(p, s);
    else if (IsBar(s))
        PaintBars(p, {s});
    else if (qobject_cast<const TChartShape*>(s))
        PaintShape(p, s);
}

// ---------------------------------------------------------------------------------------------------
// Shapes that cannot show
//
// A repaint of dense series paints only the shapes that can change a pixel. The pass runs over all
// series of the repaint at once, from the front (the last painted) to the back, keeping a bitmap of the
// pixels already covered by an opaque inside: a series in front hides the shapes of those behind it
// as it hides its own. Lines, areas, bars and pies take no part: they are neither left out nor counted
// as covering (what is painted between a shape and the one covering it is covered as well).

void TChartPainter::FindShownShapes(const std::vector<const TChartSeries*>& order, bool hide) const
{
    FShown.clear();
    FVisible.clear();
    FShownMarkers.clear();
    FStairs.clear();
    FBalls.clear();
    FCentres.clear();
    FPieces.clear();
    FArrowOrder.clear();
    FArrowsLookedAt = FShaftsLookedAt = 0;
    FArrowLayings.clear();
    FTasks.clear();
    TCover cover(PlotBounds(FLayout));
    const QRect plot = PlotBounds(FLayout).toAlignedRect();
    std::vector<std::array<int, 4>> shaftPixels;  // of laid shafts, kept from series to series
    std::vector<std::vector<int>> stretchLows, stretchHighs;       // the rows a stretch of them reaches per column
    std::vector<std::vector<std::pair<int, int>>> partRuns;        // the open rows of a part of the columns
    auto layShafts = [&](const TChartSeries* s, TShaftStairs& filled, const std::vector<std::pair<QPointF, QPointF>>& shafts) {
        // Shafts laid by pixel column (TShaftLayer) are blended only in the rows of each pixel column
        // not covered yet, and those with no such row are left out. An opaque one covers what lies
        // before it where it covers a pixel column whole between its ends: a pixel it leaves a part
        // of, others over it may not fill.
        const double w = ShaftWidth(s) / 2;
        const std::size_t across = static_cast<std::size_t>(std::max(0, plot.width()));
        filled.Passed = true;
        TShaftLayer::TOpen& open = filled.OpenColumns;
        open.Left = plot.left();
        // The pixels each shaft may touch: its columns and rows (worked out once: both walks below
        // take them), and the rows of each pixel column they reach; a stretch of shafts at a time
        // on a few threads, each stretch's reach kept apart and joined after.
        shaftPixels.resize(shafts.size());
        constexpr std::size_t stretch = 4096;
        const std::size_t stretches = (shafts.size() + stretch - 1) / stretch;
        stretchLows.resize(std::max(stretchLows.size(), stretches));
        stretchHighs.resize(std::max(stretchHighs.size(), stretches));
        EachOnHelpers(stretches, [&](std::size_t t) {
            std::vector<int>& low = stretchLows[t];
            std::vector<int>& high = stretchHighs[t];
            low.assign(across, std::numeric_limits<int>::max());
            high.assign(across, std::numeric_limits<int>::min());
            for (std::size_t k = t * stretch; k < std::min(shafts.size(), (t + 1) * stretch); ++k) {
                const auto& [a, b] = shafts[k];
                shaftPixels[k] = {std::max(plot.left(), TCover::Down(std::min(a.x(), b.x()) - 1.01 * w)),
                                  std::min(plot.right(), TCover::Down(std::max(a.x(), b.x()) + 1.01 * w)),
                                  TCover::Down(std::min(a.y(), b.y()) - w), TCover::Down(std::max(a.y(), b.y()) + w)};
                const auto [x0, x1, y0, y1] = shaftPixels[k];
                for (int x = x0; x <= x1; ++x) {
                    const auto at = static_cast<std::size_t>(x - plot.left());
                    low[at] = std::min(low[at], y0);
                    high[at] = std::max(high[at], y1);
                }
            }
        });
        std::vector<int> low(across, std::numeric_limits<int>::max()), high(across, std::numeric_limits<int>::min());
        for (std::size_t t = 0; t < stretches; ++t)
            for (std::size_t at = 0; at < across; ++at) {
                low[at] = std::min(low[at], stretchLows[t][at]);
                high[at] = std::max(high[at], stretchHighs[t][at]);
            }
        // The open rows of each pixel column, a hundred or so columns at a time on a few threads,
        // each part's runs joined after in the columns' order.
        constexpr std::size_t columnsAtOnce = 128;
        const std::size_t parts = (across + columnsAtOnce - 1) / columnsAtOnce;
        partRuns.resize(std::max(partRuns.size(), parts));
        open.Begin.assign(across + 1, 0);
        EachOnHelpers(parts, [&](std::size_t c) {
            std::vector<std::pair<int, int>>& runs = partRuns[c];
            runs.clear();
            for (std::size_t at = c * columnsAtOnce; at < std::min(across, (c + 1) * columnsAtOnce); ++at) {
                open.Begin[at] = runs.size();  // within the part's runs for now
                if (low[at] <= high[at])
                    cover.OpenRuns(plot.left() + static_cast<int>(at), low[at], high[at], runs);
            }
        });
        open.Rows.clear();
        for (std::size_t c = 0; c < parts; ++c) {
            const std::size_t base = open.Rows.size();
            for (std::size_t at = c * columnsAtOnce; at < std::min(across, (c + 1) * columnsAtOnce); ++at)
                open.Begin[at] += base;
            open.Rows.insert(open.Rows.end(), partRuns[c].begin(), partRuns[c].end());
        }
        open.Begin[across] = open.Rows.size();
        // Whether each shaft can show, a stretch at a time on a few threads.
        std::vector<char> shows(shafts.size(), 0);
        EachOnHelpers(stretches, [&](std::size_t t) {
            for (std::size_t k = t * stretch; k < std::min(shafts.size(), (t + 1) * stretch); ++k) {
                const auto [x0, x1, y0, y1] = shaftPixels[k];
                for (int x = x0; x <= x1 && !shows[k]; ++x) {
                    const auto at = static_cast<std::size_t>(x - plot.left());
                    const auto first = open.Rows.begin() + static_cast<std::ptrdiff_t>(open.Begin[at]);
                    const auto last = open.Rows.begin() + static_cast<std::ptrdiff_t>(open.Begin[at + 1]);
                    // The first run that ends below the shaft's top.
                    const auto run = std::upper_bound(first, last, y0, [](int y, const std::pair<int, int>& r) { return y < r.second; });
                    shows[k] = run != last && run->first <= y1;
                }
            }
        });
        std::vector<std::array<int, 3>> solid;  // a pixel column and its rows [from, to)
        const bool opaque = Color(s->SeriesColor).alpha() == 255;
        for (std::size_t k = 0; k < shafts.size(); ++k) {
            if (!shows[k])
                continue;
            const auto& [a, b] = shafts[k];
            filled.Laid.emplace_back(a, b);
            const int column = static_cast<int>(std::ceil(std::max(a.x(), b.x()) - w));
            if (opaque && std::min(a.x(), b.x()) + w >= column + 1) {
                const int from = static_cast<int>(std::ceil(std::min(a.y(), b.y()))), to = static_cast<int>(std::floor(std::max(a.y(), b.y())));
                if (from < to)
                    solid.push_back({column, from, to});
            }
        }
        std::sort(solid.begin(), solid.end());
        for (std::size_t k = 0; k < solid.size();) {
            std::array<int, 3> run = solid[k];
            for (++k; k < solid.size() && solid[k][0] == run[0] && solid[k][1] <= run[2]; ++k)
                run[2] = std::max(run[2], solid[k][2]);
            cover.AddColumn(run[0], run[1], run[2] - 1);
        }
    };
    auto coverShafts = [&](const TChartSeries* s, TShaftStairs&& stairs, const std::vector<std::pair<QPointF, QPointF>>& shafts) {
        // The shafts filled by column, painted before the series' heads, cover what the series before
        // them paint: in windows of a few neighbouring columns, each the band all of them fill (a pixel
        // column lies inside the figure only with its neighbours).
        if (stairs.Ends.empty())
            return;
        TShaftStairs& filled = FStairs[s] = std::move(stairs);
        if (AtOnce(filled)) {
            layShafts(s, filled, shafts);
            return;
        }
        // Of stairs laid on a face layer, the rows of each that are not covered already.
        if (ManyShafts(filled)) {
            filled.OpenStairs.resize(filled.Ends.size());
            for (std::size_t t = 0; t < filled.Ends.size(); ++t) {
                TShaftStairs::TOpenRows& open = filled.OpenStairs[t];
                cover.OpenRows(Staircase(filled, t).boundingRect(), open.From, open.To, open.From2, open.To2);
            }
        }
        if (Color(s->SeriesColor).alpha() != 255)
            return;
        constexpr std::size_t window = 8, overlap = 2;
        const auto& P = FLayout.Projection;
        const bool upright = !FLayout.Is3D || FLayout.Orthogonal;
        for (std::size_t t = 0, from = 0; t < filled.Ends.size(); from = filled.Ends[t++]) {
            const std::vector<TShaftColumn>& solid = filled.Solid;
            const std::size_t to = filled.Ends[t];
            const double z = filled.Z;
            for (std::size_t a = from;; a += window - overlap) {
                const std::size_t b = std::min(to, a + window);
                double low = -1e300, high = 1e300;
                for (std::size_t c = a; c < b; ++c) {
                    low = std::max(low, solid[c].Low);
                    high = std::min(high, solid[c].High);
                }
                const double left = solid[a].Left, right = solid[b - 1].Right;
                if (low < high) {
                    const QPointF band[4] = {P.Map(left, low, z), P.Map(right, low, z), P.Map(right, high, z), P.Map(left, high, z)};
                    // Flat or orthogonal the band stays a rectangle: the same pixels, without
                    // crossing its edges row by row. Turned, one already covered wherever it
                    // touches (the bands of a series behind dense shafts in front) has nothing to
                    // add, and is found so a band of rows at a time.
                    if (upright)
                        cover.Add(QRectF(band[0], band[2]).normalized().adjusted(TightMargin, TightMargin, -TightMargin, -TightMargin));
                    else if (!cover.HiddenConvex(band, 4, 0))
                        cover.AddConvex(band, 4, TightMargin);
                }
                if (b == to)
                    break;
            }
        }
    };
    std::vector<TShapeCover> shapes;
    TBallCovers balls;
    // Whether shape c moved by by can show (shown gets its faces); what it covers for sure is added
    // to the cover. With uncovered, the bounds of its pixels that can show.
    auto placeOn = [&](TCover& on, const TShapeCover& c, QPointF by, char& shown, QRect* uncovered) {
        QRect open;
        const QRectF touch = c.Touch.translated(by);
        std::array<QPointF, 4> corners;
        if (c.Triangle || c.QuadInside)
            for (std::size_t j = 0; j < corners.size(); ++j)
                corners[j] = (c.Triangle ? (j < 3 ? c.Corners[j] : QPointF()) : c.Quad[j]) + by;
        if (c.Triangle ? on.HiddenConvex(corners.data(), 3, c.Reach, uncovered ? &open : nullptr)
                       : c.RoundTouch ? on.HiddenEllipse(touch, uncovered ? &open : nullptr) : on.Hidden(touch, uncovered ? &open : nullptr))
            return;
        // A pixel more all round: a device pixel (no larger than one) on the edge of the pixels
        // that can show is wholly within the clip.
        if (uncovered)
            *uncovered = open.adjusted(-1, -1, 1, 1);
        if (c.Faces) {
            const unsigned faces = BoxFacesShown(FLayout.Projection, on, c.Plane, c.Z0, c.Z1, c.Reach, c.Opaque);
            if (!faces)
                return;
            shown = static_cast<char>(1 | faces << 1);
        } else {
            shown = 1;
        }
        if (c.Triangle && c.Opaque)
            on.AddConvex(corners.data(), 3, TightMargin);
        if (c.QuadInside)
            on.AddConvex(corners.data(), 4);
        if (c.Inside.isEmpty())
            return;
        if (c.RoundInside)
            on.AddEllipse(c.Inside.translated(by));
        else
            on.Add(c.Inside.translated(by));
    };
    auto place = [&](const TShapeCover& c, QPointF by, char& shown, QRect* uncovered) { placeOn(cover, c, by, shown, uncovered); };
    // The pieces of an arrow series and of the next, in stores kept from repaint to repaint (each
    // piece is written whole, so what they hold from before is never read): a dense series' take
    // megabytes, and memory fresh from the system costs a fault for each page of it when first
    // written. Named here, the painting thread's own: the threads that fill them are handed them.
    thread_local std::vector<TArrowPiece> keptPieces, keptNextPieces;
    std::vector<TArrowPiece>& pieces = keptPieces;
    std::vector<TArrowPiece>& nextPieces = keptNextPieces;
    std::vector<std::size_t> columnShafts, nextColumnShafts;  // the pieces of the shafts filled by column, from the last
    std::vector<std::pair<QPointF, QPointF>> shafts, nextShafts;  // and those shafts
    // Those of a series' pieces, picked out on the thread that works the pieces out.
    auto pickShafts = [](const std::vector<TArrowPiece>& of, std::vector<std::size_t>& into, std::vector<std::pair<QPointF, QPointF>>& their) {
        into.clear();
        their.clear();
        for (std::size_t i = of.size(); i-- > 0;)
            if (of[i].Column) {
                into.push_back(i);
                their.emplace_back(of[i].A, of[i].Neck);
            }
    };
    // The series whose pieces nextPieces holds (or will hold once next is done).
    const TChartSeries* nextOf = nullptr;
    TMeanwhile next;
    std::vector<TShaftColumn> reaches, stairReaches;
    TShaftStairs stairs;          // of the series walked, once stairsDone is
    TMeanwhile stairsDone;  // after what it works on: waited for before they go
    std::vector<char> marks;                // what each piece draws (Shown's bits)
    std::vector<unsigned char> columns(static_cast<std::size_t>(std::max(0, plot.width())));
    TMarkerCovers markers;  // of one series after another, in the same store
    // The tasks of the Gantt series walked next are worked out on a thread of their own while one
    // is walked (they read only the series; the walk reads only the cover and its own tasks).
    TGanttTasks tasksAhead, tasksTaken;
    const TChartSeries* aheadOf = nullptr;
    TMeanwhile tasksNext;  // after what it works on: waited for before they go
    for (std::size_t k = order.size(); k-- > 0;) {
        shapes.clear();
        if (hide && qobject_cast<const TGanttSeries*>(order[k])) {
            if (tasksNext.valid())
                tasksNext.get();
            // Dense series one after another are walked together (see GanttRunShown); one alone
            // as any other, its tasks worked out by all the helpers at once.
            std::vector<const TChartSeries*> run;
            for (std::size_t j = k + 1; j-- > 0 && DenseGantt(order[j]);)
                run.push_back(order[j]);
            if (run.size() > 1 && GanttRunShown(run, cover)) {
                aheadOf = nullptr;
                k -= run.size() - 1;
                continue;
            }
            const bool taken = aheadOf == order[k];
            if (taken)
                std::swap(tasksTaken, tasksAhead);
            aheadOf = nullptr;
            if (k > 0 && qobject_cast<const TGanttSeries*>(order[k - 1])) {
                aheadOf = order[k - 1];
                tasksNext = Meanwhile([this, of = aheadOf, &tasksAhead] { GanttTasks(of, tasksAhead); });
            }
            if (GanttShown(order[k], cover, taken ? &tasksTaken : nullptr))
                continue;
        }
        if (hide && qobject_cast<const TArrowSeries*>(order[k])) {
            // Arrow heads are looked at straight from the arrows' pieces: a dense series has
            // hundreds of thousands, each a triangle (as ShapeCovers has them). Its painting is
            // left only the pieces it draws something of: a head that can show (Shown's bit 0), a
            // shaft not filled by column that can show (bit 1).
            // One walk over the pieces, from the last: the shafts filled by column, the heads that
            // show, the pieces kept.
            const TChartSeries* s = order[k];
            const TArrowWalked walked{*this, s};  // ArrowWalked(s) once its walk is over
            if (next.valid())
                next.get();
            if (nextOf == s) {
                std::swap(pieces, nextPieces);
                std::swap(columnShafts, nextColumnShafts);
                std::swap(shafts, nextShafts);
            } else {
                ArrowPieces(s, pieces);
                pickShafts(pieces, columnShafts, shafts);
            }
            nextOf = nullptr;
            // In a turned view the stairs of the shafts filled by column are worked out while the
            // series is walked (they read only its pieces; the walk only reads them too).
            const TSeriesLayout* sl = FLayout.SeriesLayout(s);
            if (FLayout.Is3D && !FLayout.Orthogonal && sl && FilledByColumn(s)) {
                auto work = [this, width = ShaftWidth(s), z = (sl->Z0 + sl->Z1) / 2, &pieces, &stairReaches, &stairs] {
                    // As the walk below gathers them: in the pieces' order.
                    stairReaches.clear();
                    for (const TArrowPiece& piece : pieces)
                        if (piece.Column)
                            stairReaches.push_back(ShaftReach(piece));
                    stairs = StairsFrom(stairReaches, width, z);
                };
                stairsDone = Meanwhile(work);
            }
            // The pieces of the arrow series walked next, and its shafts filled by column, are
            // worked out while this one is walked (the walk is on this thread alone).
            if (k > 0 && qobject_cast<const TArrowSeries*>(order[k - 1])) {
                nextOf = order[k - 1];
                std::function<void()> rest = ArrowPiecesLater(nextOf, nextPieces);
                next = Meanwhile([&, rest] {
                    if (rest)
                        rest();
                    pickShafts(nextPieces, nextColumnShafts, nextShafts);
                });
            }
            std::vector<TArrowPiece>& drawn = FPieces[s];
            std::vector<char>& shown = FShown[s];
            FArrowOrder.insert(FArrowOrder.begin(), s);  // walked front to back
            ArrowsShown(s, pieces, cover, marks);
            const auto drawing = static_cast<std::size_t>(std::count_if(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(pieces.size()), [](char m) { return m != 0; }));
            drawn.reserve(drawing);
            shown.reserve(drawing);
            for (std::size_t i = 0; i < pieces.size(); ++i)
                if (marks[i]) {
                    drawn.push_back(pieces[i]);
                    shown.push_back(marks[i]);
                }
            // Flat or orthogonal, shafts denser than the pixel columns they run along are laid by
            // pixel column at once without working out their stairs.
            if (!shafts.empty() && (!FLayout.Is3D || FLayout.Orthogonal)) {
                columns.assign(columns.size(), 0);
                std::size_t distinct = 0;
                // With more than twice as many shafts as the plot has columns, the count needs going
                // no further than past ManyShaftColumns: it stays under half the shafts however far
                // it goes.
                const bool pastManyDecides = shafts.size() > 2 * columns.size();
                for (const auto& [a, b] : shafts) {
                    const int x = TCover::Down((a.x() + b.x()) / 2) - plot.left();
                    if (x >= 0 && static_cast<std::size_t>(x) < columns.size() && !columns[static_cast<std::size_t>(x)]) {
                        columns[static_cast<std::size_t>(x)] = 1;
                        if (++distinct > ManyShaftColumns && pastManyDecides)
                            break;
                    }
                }
                if (distinct > ManyShaftColumns && shafts.size() > 2 * distinct) {
                    layShafts(s, FStairs[s], shafts);
                    continue;
                }
            }
            // Else their reaches (as ShaftStairs has them) go into stairs, in the pieces' order
            // (worked out beside the walk where they could be).
            if (stairsDone.valid()) {
                stairsDone.get();
                coverShafts(s, std::move(stairs), shafts);
                stairs = {};
                continue;
            }
            reaches.clear();
            for (std::size_t c = columnShafts.size(); c-- > 0;)
                reaches.push_back(ShaftReach(pieces[columnShafts[c]]));
            coverShafts(s, ShaftStairs(s, reaches), shafts);
            continue;
        }
        if (hide && MarkerCovers(order[k], markers)) {
            // Markers, by the hundred thousand, are walked as they are placed: one alike shape each.
            // Most are hidden: only the others are kept, with the bounds of what can show, and their
            // stamps are clipped to them.
            std::vector<TShownMarker>& kept = FShownMarkers[order[k]];
            for (std::size_t i = markers.Centres.size(); i-- > 0;) {
                const TShapeCover& c = markers.Filled.empty() || markers.Filled[i] ? markers.Solid : markers.Clear;
                const QRectF touch = c.Touch.translated(markers.Centres[i]);
                char shown = 0;
                QRect open;
                if (!(c.RoundTouch ? cover.HiddenEllipse(touch) : cover.Hidden(touch)))
                    place(c, markers.Centres[i], shown, &open);
                // Only stamps are clipped, on the raster's own pixels: they need no pixel more.
                if (shown)
                    kept.push_back({i, markers.Centres[i], open.adjusted(1, 1, -1, -1)});
            }
            std::reverse(kept.begin(), kept.end());
            continue;
        }
        if (hide && qobject_cast<const TBubbleSeries*>(order[k])) {
            // Balls are costly to fill: each is clipped to the pixels of it that can show. Bubble
            // series one behind the other are looked at together, in stripes of rows on a few
            // threads: a ball looks at and covers only pixels of its own rows, so a stripe's balls,
            // front to back, find there what one pass over all of them would.
            std::size_t first = k;
            while (first > 0 && qobject_cast<const TBubbleSeries*>(order[first - 1]))
                --first;
            std::vector<TBallCovers> runs(k + 1 - first);
            std::vector<std::size_t> starts;  // of each series' balls in the order they are looked at
            std::vector<TShapeCover> sizes;   // of all the series, one after the other
            std::size_t total = 0;
            std::vector<const TChartSeries*> run;
            std::vector<std::vector<TBall>> placed;
            // Of series whose balls are circles, a ball of radius 0 is an ellipse of no size: QPainter's
            // rasteriser draws nothing of it (no fill, no outline, whatever the pen), so there it
            // neither shows nor covers. Dense series have thousands (every value too small for a
            // pixel of radius). A vector picture keeps them as they were drawn.
            std::vector<char> circles;
            for (std::size_t r = 0; r < runs.size(); ++r) {
                run.push_back(order[k - r]);
                const TSeriesPointer& ptr = *qobject_cast<const TBubbleSeries*>(order[k - r])->Pointer;
                circles.push_back(FOnRaster && ptr.Style == psCircle && ptr.Draw3D);
            }
            Balls(run, placed);
            // Each series' sizes worked out by a thread of its own (a size and an opacity a ball).
            EachOnHelpers(runs.size(), [&](std::size_t r) {
                runs[r].Balls = std::move(placed[r]);
                BallCovers(order[k - r], runs[r]);
            });
            for (std::size_t r = 0; r < runs.size(); ++r) {
                starts.push_back(total);
                total += runs[r].Balls.size();
                for (std::uint32_t& size : runs[r].Of)
                    size += static_cast<std::uint32_t>(sizes.size());
                sizes.insert(sizes.end(), runs[r].Sizes.begin(), runs[r].Sizes.end());
            }
            // Ball i of series r is the (starts[r] + count - 1 - i)th looked at, walking forward.
            // Each stripe's balls, front to back: their place in that order, size (in sizes) and
            // centre, one after the other (looked up in the series' balls, most would miss the cache).
            struct TStriped {
                QPointF Center;
                std::uint32_t At, Size;
            };
            // Stripe n's are from ends[n] to ends[n + 1] of striped: counted first, then laid in, a
            // stretch of balls in that order at a time on a few threads (stretch t's of stripe n from
            // laid[t * count + n] on).
            const auto count = static_cast<std::size_t>(cover.Stripes());
            constexpr std::size_t stretch = 4096;
            const std::size_t stretches = (total + stretch - 1) / stretch;
            std::vector<std::pair<int, int>> reach(total);  // the stripes of each ball, in that order
            std::vector<std::size_t> laid(stretches * count, 0);
            auto eachOf = [&](std::size_t t, const auto& each) {
                const std::size_t end = std::min(total, (t + 1) * stretch);
                std::size_t at = t * stretch;
                auto r = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
                for (; at < end; ++at) {
                    while (at >= starts[r] + runs[r].Balls.size())
                        ++r;
                    each(at, r, runs[r].Balls.size() - 1 - (at - starts[r]));
                }
            };
            auto onStretches = [&](const auto& each) {
                EachOnHelpers(stretches, [&](std::size_t t) { eachOf(t, [&](std::size_t at, std::size_t r, std::size_t i) { each(t, at, r, i); }); });
            };
            onStretches([&](std::size_t t, std::size_t at, std::size_t r, std::size_t i) {
                if (circles[r] && runs[r].Balls[i].Radius == 0) {
                    reach[at] = {1, 0};
                    return;
                }
                cover.StripesOf(sizes[runs[r].Of[i]].Touch.translated(runs[r].Balls[i].Center), reach[at].first, reach[at].second);
                for (int n = reach[at].first; n <= reach[at].second; ++n)
                    ++laid[t * count + static_cast<std::size_t>(n)];
            });
            std::vector<std::size_t> ends(count + 1, 0);
            for (std::size_t n = 0, sum = 0; n < count; ++n) {
                for (std::size_t t = 0; t < stretches; ++t)
                    sum += std::exchange(laid[t * count + n], sum);
                ends[n + 1] = sum;
            }
            std::vector<TStriped> striped(ends.back());
            onStretches([&](std::size_t t, std::size_t at, std::size_t r, std::size_t i) {
                for (int n = reach[at].first; n <= reach[at].second; ++n)
                    striped[laid[t * count + static_cast<std::size_t>(n)]++] = {runs[r].Balls[i].Center, static_cast<std::uint32_t>(at), runs[r].Of[i]};
            });
            // The balls that show in each stripe: their place in that order and the bounds of their
            // pixels there.
            std::vector<std::vector<std::pair<std::uint32_t, QRect>>> seen(count);
            // A thread more for every 16,000 balls or so: fewer are done sooner on one. The stripes
            // with the most balls are taken first, so that the last taken is among the shortest.
            std::vector<std::size_t> busiest(count);
            std::iota(busiest.begin(), busiest.end(), std::size_t(0));
            std::stable_sort(busiest.begin(), busiest.end(), [&](std::size_t a, std::size_t b) { return ends[a + 1] - ends[a] > ends[b + 1] - ends[b]; });
            EachOnHelpers(count, total / 16384 + 1, [&](std::size_t taken) {
                const std::size_t n = busiest[taken];
                TCover stripe = cover.CutStripe(static_cast<int>(n));
                for (std::size_t e = ends[n]; e < ends[n + 1]; ++e) {
                    const TStriped& ball = striped[e];
                    char shown = 0;
                    QRect open;
                    placeOn(stripe, sizes[ball.Size], ball.Center, shown, &open);
                    if (shown)
                        seen[n].emplace_back(ball.At, open);
                }
                cover.TakeBack(stripe);
            });
            // Each series' flags and bounds are made and filled by one thread: its balls' places in
            // that order are a run of their own in every stripe's list (which runs front to back).
            std::vector<std::vector<char>*> shown;
            std::vector<std::vector<QRect>*> visible;
            for (std::size_t r = 0; r < runs.size(); ++r) {
                shown.push_back(&FShown[order[k - r]]);
                visible.push_back(&FVisible[order[k - r]]);
            }
            EachOnHelpers(runs.size(), [&](std::size_t r) {
                const std::size_t count = runs[r].Balls.size(), from = starts[r];
                shown[r]->assign(count, 0);
                visible[r]->assign(count, QRect());
                for (const auto& stripe : seen) {
                    auto e = std::lower_bound(stripe.begin(), stripe.end(), from, [](const auto& ball, std::size_t at) { return ball.first < at; });
                    for (; e != stripe.end() && e->first < from + count; ++e) {
                        const std::size_t i = count - 1 - (e->first - from);
                        (*shown[r])[i] = 1;
                        (*visible[r])[i] |= e->second;
                    }
                }
            });
            for (std::size_t r = 0; r < runs.size(); ++r)
                FBalls[order[k - r]] = std::move(runs[r].Balls);
            k = first;
            continue;
        }
        // Balls are costly to fill: each is clipped to the pixels of it that can show.
        const bool round = qobject_cast<const TBubbleSeries*>(order[k]) != nullptr;
        if (round) {
            balls.Balls = Balls(order[k]);
            BallCovers(order[k], balls);
        }
        else if (!ShapeCovers(order[k], shapes, true))
            continue;
        const std::size_t count = round ? balls.Balls.size() : shapes.size();
        const std::vector<TBall>& centres = round ? (FBalls[order[k]] = std::move(balls.Balls)) : balls.Balls;
        std::vector<char>& shown = FShown[order[k]];
        shown.assign(count, hide ? 0 : AllFaces);
        if (!hide)
            continue;
        std::vector<QRect>* visible = nullptr;
        if (round) {
            visible = &FVisible[order[k]];
            visible->assign(count, QRect());
        }
        for (std::size_t i = count; i-- > 0;)
            place(round ? balls.Sizes[balls.Of[i]] : shapes[i], round ? centres[i].Center : QPointF(), shown[i],
                  visible ? &(*visible)[i] : nullptr);
    }
}

// What ArrowsShown works with, kept from one series to the next of a repaint: per stretch of pieces
// those that may show, and per part of the cover what it found showing.
struct TChartPainter::TArrowWalk {
    // What the walk needs of a piece that may show, worked out once as it is found so: its head's
    // corners, its own shaft's box, and the rows both may reach.
    struct TPiece {
        QPointF Corners[3];
        QRectF Shaft;  // grown by the shaft's reach (only for a shaft drawn on its own)
        double Above, Below;
        std::uint32_t Index;
        bool Alone, Opaque;
    };
    std::vector<std::vector<TPiece>> Left;
    std::vector<std::vector<std::pair<std::uint32_t, char>>> Shown;
};

template <class Cover>
void TChartPainter::ArrowsShown(const TChartSeries* s, const std::vector<TArrowPiece>& pieces, Cover& cover, std::vector<char>& marks) const
{
    using TPiece = TArrowWalk::TPiece;
    const THeadLook look = HeadLook(s);
    const double shaftReach = ShaftWidth(s) / 2 + 0.01;
    // What a piece may touch reaches beyond its corners by its outline and a pixel.
    const double beyond = std::max(look.Reach, shaftReach) + 1;
    marks.assign(pieces.size(), 0);
    if (!FArrowWalk)
        FArrowWalk = std::make_shared<TArrowWalk>();
    TArrowWalk& w = *FArrowWalk;
    // The cover only grows as the pieces are walked: what is hidden under it now stays hidden, and a
    // hidden head covers nothing that is not covered already. Those pieces are found first, a stretch
    // at a time by a few threads; the walk passes over them. The others are kept with what the walk
    // needs of them, looked at once here rather than by each part of the walk.
    constexpr std::size_t stretch = 4096;
    w.Left.resize((pieces.size() + stretch - 1) / stretch);
    StretchesOnHelpers(pieces.size(), stretch, [&](std::size_t from, std::size_t to) {
        std::vector<TPiece>& left = w.Left[from / stretch];
        left.clear();
        TPiece one;
        for (std::size_t i = from; i < to; ++i) {
            const TArrowPiece& piece = pieces[i];
            HeadCorners(piece, look.HalfWidth, one.Corners);
            one.Alone = !piece.Column && piece.A != piece.Neck;
            if (one.Alone)
                one.Shaft = QRectF(piece.A, piece.Neck).normalized().adjusted(-shaftReach, -shaftReach, shaftReach, shaftReach);
            if (cover.HiddenConvex(one.Corners, 3, look.Reach) && !(one.Alone && !cover.Hidden(one.Shaft)))
                continue;
            const QPointF* c = one.Corners;
            one.Above = std::min({c[0].y(), c[1].y(), c[2].y(), one.Alone ? std::min(piece.A.y(), piece.Neck.y()) : 1e300});
            one.Below = std::max({c[0].y(), c[1].y(), c[2].y(), one.Alone ? std::max(piece.A.y(), piece.Neck.y()) : -1e300});
            one.Index = static_cast<std::uint32_t>(i);
            one.Opaque = look.AllOpaque;
            left.push_back(one);
        }
    });
    std::size_t count = 0;
    for (std::vector<TPiece>& left : w.Left) {
        count += left.size();
        // Whether each head is opaque, looked up here (a system colour is the application's).
        if (look.OwnColors)
            for (TPiece& piece : left)
                piece.Opaque = HeadOpaque(s, look, pieces[piece.Index]);
    }
    // Over the rows top to bottom of the cover over (all of them for none), from the last piece:
    // calls show(i, what) for piece i that draws something that shows (Shown's bits).
    auto walk = [&](Cover& over, double top, double bottom, auto show) {
        for (std::size_t n = w.Left.size(); n-- > 0;)
            for (auto piece = w.Left[n].rbegin(); piece != w.Left[n].rend(); ++piece) {
                if (piece->Above - beyond > bottom || piece->Below + beyond < top)
                    continue;
                // Most heads walked show, many with a corner's own pixel open (their outline's
                // reach is above nothing).
                const bool head = (look.Reach > 0 && over.CornerOpen(piece->Corners, 3)) || !over.HiddenConvex(piece->Corners, 3, look.Reach);
                if (head && piece->Opaque)
                    over.AddConvex(piece->Corners, 3, TightMargin);
                // A shaft drawn on its own is drawn before its head and every head after it.
                const bool shaft = piece->Alone && !over.Hidden(piece->Shaft);
                if (head || shaft)
                    show(piece->Index, static_cast<char>((head ? 1 : 0) | (shaft ? 2 : 0)));
            }
    };
    // Many are walked over the cover's rows in parts, each by one of a few threads, a head or shaft
    // shown when it can show in any part: the same as one walk over all the rows (see GanttShown: a
    // head hidden in a part but shown in another covers in the first only pixels covered already).
    std::vector<TCover> parts;
    if (count >= ArrowPartPieces)
        parts = cover.Parts(static_cast<int>(Helpers) * 2);
    if (parts.empty()) {
        walk(cover, -1e300, 1e300, [&](std::uint32_t i, char what) { marks[i] = what; });
        return;
    }
    w.Shown.resize(parts.size());
    EachOnHelpers(parts.size(), [&](std::size_t k) {
        std::vector<std::pair<std::uint32_t, char>>& shown = w.Shown[k];
        shown.clear();
        walk(parts[k], parts[k].Bounds().top(), parts[k].Bounds().bottom() + 1, [&](std::uint32_t i, char what) { shown.emplace_back(i, what); });
    });
    for (const TCover& part : parts)
        cover.TakeBack(part);
    for (const std::vector<std::pair<std::uint32_t, char>>& one : w.Shown)
        for (const auto& [i, what] : one)
            marks[i] = static_cast<char>(marks[i] | what);
}

void TChartPainter::GanttTasks(const TChartSeries* s, TGanttTasks& into) const
{
    into.Bars.clear();
    into.Boxes.clear();
    const TSeriesGeometry g(FLayout, s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    if (!g.Valid() || !sl)
        return;
    g.GanttBars(sl->First, sl->Last, into.Bars);
    into.Boxes.resize(FLayout.Is3D ? into.Bars.size() : 0);
    for (std::size_t k = 0; k < into.Bars.size(); ++k) {
        into.Bars[k] = Tame(into.Bars[k]);
        if (FLayout.Is3D)
            into.Boxes[k] = ProjectedBox(FLayout.Projection, into.Bars[k], sl->Z0, sl->Z1);
    }
}

template <class Cover>
bool TChartPainter::GanttShown(const TChartSeries* s, Cover& cover, TGanttTasks* ahead) const
{
    auto* gantt = qobject_cast<const TGanttSeries*>(s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    if (!gantt || !sl)
        return false;
    const TSeriesGeometry g(FLayout, s);
    // A series with no tasks to draw is left out of the pass, as ShapeCovers has it.
    if (!g.Valid())
        return true;
    const QPen pen = Pen(*gantt->Pointer->Pen);
    const double reach = (pen.style() == Qt::NoPen ? 0 : pen.widthF() / 2) + 1;
    std::vector<char>& shown = FShown[s];
    shown.assign(static_cast<std::size_t>(std::max(0, sl->Last - sl->First + 1)), 0);
    const auto& P = FLayout.Projection;
    const double z0 = sl->Z0, z1 = sl->Z1;
    // The tasks on the plot plane and the bounds of each task's box on the screen (in a turned view,
    // its eight corners each projected), worked out beforehand a stretch at a time by a few threads.
    std::vector<QRectF>& bars = FTasks[s];
    const auto count = static_cast<std::size_t>(std::max(0, sl->Last - sl->First + 1));
    std::vector<QRectF> boxes(FLayout.Is3D ? count : 0);
    const std::vector<QRectF>& bounds = FLayout.Is3D ? boxes : bars;
    // The cover's rows are walked in parts, each by one of a few threads, a task shown when it (or
    // a face) can show in any part: the same as one walk over all the rows. A task hidden in a part
    // but shown in another covers in the first only pixels covered already (what it covers lies
    // within what it may touch), so each part's rows end as one walk leaves them.
    std::vector<TCover> parts;
    if (count >= GanttPartTasks)
        parts = cover.Parts(static_cast<int>(Helpers) * 2);
    // Each part walks the tasks whose rows (and a pixel either side) reach into it, in order: picked
    // out a stretch at a time as the stretch's bounds are worked out (stretches in order), each
    // task looked at once rather than once by every part.
    constexpr std::size_t stretch = 4096;
    std::vector<double> tops, bottoms;
    for (const TCover& part : parts) {
        tops.push_back(part.Bounds().top());
        bottoms.push_back(part.Bounds().bottom() + 1);
    }
    std::vector<std::vector<std::vector<TPickedTask>>> picked((count + stretch - 1) / stretch, std::vector<std::vector<TPickedTask>>(parts.size()));
    auto pick = [&](std::size_t from, std::size_t to) { PickTasks(bounds.data(), from, to, sl->First, reach, tops, bottoms, picked[from / stretch]); };
    if (ahead && ahead->Bars.size() == count && ahead->Boxes.size() == boxes.size()) {
        bars = std::move(ahead->Bars);
        boxes = std::move(ahead->Boxes);
        StretchesOnHelpers(count, stretch, pick);
    } else {
        g.GanttBars(sl->First, sl->Last, bars, [&](std::size_t tasks, const std::function<void(std::size_t, std::size_t)>& work) {
            StretchesOnHelpers(tasks, stretch, [&](std::size_t from, std::size_t to) {
                work(from, to);
                for (std::size_t k = from; k < to; ++k) {
                    bars[k] = Tame(bars[k]);
                    if (!boxes.empty())
                        boxes[k] = ProjectedBox(P, bars[k], z0, z1);
                }
                pick(from, to);
            });
        });
    }
    // Whether a task's colour is opaque: tasks mostly share a few colours, so the last one's is kept.
    TColor seen = clNone;
    bool seenOpaque = false;
    auto opaqueColor = [&](int i) {
        if (const TColor c = s->ValueColor(i); c != seen) {
            seen = c;
            seenOpaque = Color(c).alpha() == 255;
        }
        return seenOpaque;
    };
    auto at = [&](int i) { return static_cast<std::size_t>(i - sl->First); };
    auto walk = [&](TCover& over, const std::vector<TPickedTask>& tasks, auto opaque, auto show) {
        GanttTasksShown(P, FLayout.Is3D, over, tasks, z0, z1, reach, [&](int i) { return bars[at(i)]; }, opaque, show);
    };
    if (parts.empty()) {
        std::vector<TPickedTask> all(bars.size());
        for (std::size_t k = 0; k < all.size(); ++k)
            all[k] = {sl->First + static_cast<int>(k), TCover::Touch(bounds[k].adjusted(-reach, -reach, reach, reach))};
        walk(cover, all, opaqueColor, [&](int i, char what) { shown[at(i)] = what; });
        return true;
    }
    // Whether each task's colour is opaque, looked up here for the parts' threads.
    std::vector<char> opaque;
    TaskOpacity(s, sl->First, bars.size(), opaque);
    const bool oneColor = opaque.size() == 1;
    // What each part found showing, task by task (a few in a thousand of a dense series' tasks).
    std::vector<std::vector<std::pair<int, char>>> partShown(parts.size());
    EachOnHelpers(parts.size(), [&](std::size_t k) {
        // The last stretch's tasks first, as the walk goes.
        for (std::size_t n = picked.size(); n-- > 0;)
            walk(parts[k], picked[n][k], [&](int i) { return opaque[oneColor ? 0 : at(i)] != 0; },
                 [&](int i, char what) { partShown[k].emplace_back(i, what); });
    });
    for (const TCover& part : parts)
        cover.TakeBack(part);
    for (const std::vector<std::pair<int, char>>& one : partShown)
        for (const auto& [i, what] : one)
            shown[at(i)] = static_cast<char>(shown[at(i)] | what);
    return true;
}

bool TChartPainter::DenseGantt(const TChartSeries* s) const
{
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    return qobject_cast<const TGanttSeries*>(s) && sl && sl->Last - sl->First + 1 >= static_cast<int>(GanttPartTasks) && TSeriesGeometry(FLayout, s).Valid();
}

template <class Cover>
bool TChartPainter::GanttRunShown(const std::vector<const TChartSeries*>& run, Cover& cover) const
{
    // The cover's rows in parts, each walked over series after series by one thread at a time as
    // GanttShown walks them over one series, without waiting for the other parts: a part's rows
    // end each series as one walk over all the rows leaves them (see GanttShown), whatever the
    // other parts have reached. Between the walks the series' tasks are worked out and picked into
    // the parts (a few series ahead of the part furthest behind, to keep what is held bounded), and
    // what the parts found showing in a series joined once every part is past it.
    std::vector<TCover> parts = cover.Parts(static_cast<int>(Helpers) * 2);
    if (parts.empty())
        return false;
    std::vector<double> tops, bottoms;
    for (const TCover& part : parts) {
        tops.push_back(part.Bounds().top());
        bottoms.push_back(part.Bounds().bottom() + 1);
    }
    struct TWalked {
        const TChartSeries* Series;
        const TSeriesLayout* Layout;
        double Reach;
        std::vector<char>* Shown;
        std::vector<QRectF>* Bars;
        std::vector<char> Opaque;  // per task, or one for all
        TGanttTasks Tasks;
        std::vector<std::vector<std::vector<TPickedTask>>> Picked;  // per stretch of tasks, per part
        std::vector<std::vector<std::pair<int, char>>> PartShown;  // per part: what each found showing
        std::size_t PartsLeft = 0;                                  // to walk it still
        bool Worked = false, Colored = false, Joined = false;
    };
    std::vector<TWalked> walked(run.size());
    // What helpers read is made ready here: the series' values taken out of their lists, the
    // repaint's stores for each.
    for (std::size_t j = 0; j < run.size(); ++j) {
        const TChartSeries* s = run[j];
        auto* gantt = qobject_cast<const TGanttSeries*>(s);
        TWalked& w = walked[j];
        w.Series = s;
        w.Layout = FLayout.SeriesLayout(s);
        gantt->StartValues->Values();
        gantt->EndValues->Values();
        gantt->YValues->Values();
        const QPen pen = Pen(*gantt->Pointer->Pen);
        w.Reach = (pen.style() == Qt::NoPen ? 0 : pen.widthF() / 2) + 1;
        w.Shown = &FShown[s];
        w.Shown->assign(static_cast<std::size_t>(w.Layout->Last - w.Layout->First + 1), 0);
        w.Bars = &FTasks[s];
        w.PartsLeft = parts.size();
    }
    const auto& P = FLayout.Projection;
    const bool is3D = FLayout.Is3D;
    // Whether each task's colour is opaque, looked up on this thread alone, series by series while
    // the helpers work the tasks out.
    auto color = [&](TWalked& w) { TaskOpacity(w.Series, w.Layout->First, w.Shown->size(), w.Opaque); };
    // Picked a stretch at a time: a dense series' picks in one list per part would take memory
    // fresh from the system, and grow it, for every series.
    constexpr std::size_t stretch = 4096;
    auto work = [&](TWalked& w) {
        GanttTasks(w.Series, w.Tasks);
        *w.Bars = std::move(w.Tasks.Bars);
        const std::size_t tasks = w.Bars->size();
        w.Picked.assign((tasks + stretch - 1) / stretch, std::vector<std::vector<TPickedTask>>(parts.size()));
        for (std::size_t from = 0; from < tasks; from += stretch)
            PickTasks((is3D ? w.Tasks.Boxes : *w.Bars).data(), from, std::min(tasks, from + stretch), w.Layout->First, w.Reach, tops, bottoms, w.Picked[from / stretch]);
        w.Tasks.Boxes = {};
        w.PartShown.resize(parts.size());
    };
    auto walk = [&](std::size_t p, TWalked& w) {
        const std::vector<QRectF>& bars = *w.Bars;
        const int first = w.Layout->First;
        std::vector<std::pair<int, char>>& found = w.PartShown[p];
        // The last stretch's tasks first, as the walk goes.
        for (std::size_t n = w.Picked.size(); n-- > 0;) {
            GanttTasksShown(P, is3D, parts[p], w.Picked[n][p], w.Layout->Z0, w.Layout->Z1, w.Reach, [&](int i) { return bars[static_cast<std::size_t>(i - first)]; },
                            [&](int i) { return w.Opaque[w.Opaque.size() == 1 ? 0 : static_cast<std::size_t>(i - first)] != 0; },
                            [&](int i, char what) { found.emplace_back(i, what); });
            w.Picked[n][p] = {};
        }
    };
    auto join = [&](TWalked& w) {
        std::vector<char>& shown = *w.Shown;
        const int first = w.Layout->First;
        for (const std::vector<std::pair<int, char>>& one : w.PartShown)
            for (const auto& [i, what] : one)
                shown[static_cast<std::size_t>(i - first)] = static_cast<char>(shown[static_cast<std::size_t>(i - first)] | what);
        w.PartShown = {};
    };
    // Handed out under guard: the next series to work out, the next each part walks, whether a
    // thread walks it now. Any thread waits only for work another thread in here is doing, and
    // this one is always in here: none waits for work sitting behind it in the helpers' queue.
    std::mutex guard;
    std::condition_variable changed;
    std::size_t nextWorked = 0, walksLeft = parts.size() * run.size();
    std::vector<std::size_t> partAt(parts.size(), 0);
    std::vector<char> partBusy(parts.size(), 0);
    std::exception_ptr failed;
    bool frontBegun = false;
    const std::size_t ahead = Helpers;
    const std::thread::id painting = std::this_thread::get_id();
    OnHelpers(Helpers, [&] {
        std::unique_lock<std::mutex> lock(guard);
        // What this thread raises stops the others at their next piece, and is raised once all
        // are out.
        auto step = [&](const std::function<void()>& piece) {
            lock.unlock();
            try {
                piece();
            } catch (...) {
                lock.lock();
                if (!failed)
                    failed = std::current_exception();
                changed.notify_all();
                return false;
            }
            lock.lock();
            return true;
        };
        if (std::this_thread::get_id() == painting)
            for (TWalked& w : walked) {
                if (failed || !step([&] { color(w); }))
                    return;
                w.Colored = true;
                changed.notify_all();
            }
        while (!failed && walksLeft > 0) {
            // The series in front (walked first, painted last) is begun being laid as soon as its
            // tasks showing are final, on this thread (its colours are the application's); its
            // pieces are then done by any thread here with nothing to walk or work out.
            if (std::this_thread::get_id() == painting && walked.front().Joined && !frontBegun) {
                frontBegun = true;
                if (!step([&] { GanttFrontFinal(walked.front().Series); }))
                    return;
                changed.notify_all();
                continue;
            }
            // Of the parts free to walk their next series, the one furthest behind.
            std::size_t p = parts.size();
            for (std::size_t q = 0; q < parts.size(); ++q)
                if (!partBusy[q] && partAt[q] < run.size() && walked[partAt[q]].Worked && walked[partAt[q]].Colored && (p == parts.size() || partAt[q] < partAt[p]))
                    p = q;
            if (p < parts.size()) {
                TWalked& w = walked[partAt[p]];
                partBusy[p] = 1;
                if (!step([&] { walk(p, w); }))
                    return;
                partBusy[p] = 0;
                ++partAt[p];
                if (--w.PartsLeft == 0) {
                    if (!step([&] { join(w); }))
                        return;
                    w.Joined = true;
                }
                --walksLeft;
                changed.notify_all();
                continue;
            }
            const std::size_t behind = *std::min_element(partAt.begin(), partAt.end());
            if (nextWorked < run.size() && nextWorked < behind + ahead) {
                TWalked& w = walked[nextWorked++];
                if (!step([&] { work(w); }))
                    return;
                w.Worked = true;
                changed.notify_all();
                continue;
            }
            // Taken without letting go of the guard: what changes meanwhile is not missed.
            if (const std::function<void()> help = GanttHelp()) {
                if (!step(help))
                    return;
                continue;
            }
            changed.wait(lock);
        }
    });
    if (failed)
        std::rethrow_exception(failed);
    for (const TCover& part : parts)
        cover.TakeBack(part);
    return true;
}

const std::vector<char>& TChartPainter::Shown(const TChartSeries* s) const
{
    auto it = FShown.find(s);
    if (it == FShown.end()) {
        // Painted outside a repaint's pass: every shape.
        std::vector<TShapeCover> shapes;
        ShapeCovers(s, shapes);
        it = FShown.emplace(s, std::vector<char>(shapes.size(), AllFaces)).first;
    }
    return it->second;
}

TChartPainter::TShapeCover TChartPainter::PointerCover(QPointF c, double h, double v, TSeriesPointerStyle style, const QPen& pen,
                                                       bool draw3D, bool opaque) const
{
    TShapeCover cover;
    const QRectF r(c.x() - h, c.y() - v, 2 * h, 2 * v);
    const double width = pen.style() == Qt::NoPen ? 0 : pen.widthF();
    if (style == psCross || style == psDiagCross || style == psStar) {
        // Strokes of at least a pixel with square caps: a cap's corner stands out up to 0.71 of the width.
        cover.Touch = r.adjusted(-std::max(1.0, width) - 1, -std::max(1.0, width) - 1, std::max(1.0, width) + 1, std::max(1.0, width) + 1);
        return cover;
    }
    // The outline's round joins reach half its width out; a pixel more for the smoothed edge.
    const double reach = width / 2 + 1;
    if (draw3D && FLayout.Is3D) {
        const double depth = std::max(2.0, std::min(h, v));
        const QPointF back = FLayout.Projection.Map(0, 0, depth) - FLayout.Projection.Map(0, 0, 0);
        cover.Touch = r.united(r.translated(back)).adjusted(-reach, -reach, reach, reach);
    } else if (style == psCircle && MovedEllipse(r, reach, cover.Touch)) {
        cover.RoundTouch = true;
    } else {
        cover.Touch = r.adjusted(-reach, -reach, reach, reach);
    }
    if (!opaque)
        return cover;
    // The front, painted last, is filled: a pixel wholly inside it is its colour whatever the outline does.
    if (style == psCircle) {
        cover.RoundInside = MovedEllipse(r, -1, cover.Inside);
        return cover;
    }
    // The figure itself (corners as PaintPointer has them; a triangle's last corner twice).
    const QPointF top(r.center().x(), r.top()), right(r.right(), r.center().y()), bottom(r.center().x(), r.bottom()), left(r.left(), r.center().y());
    auto quad = [&](QPointF a, QPointF b, QPointF c3, QPointF d) {
        cover.QuadInside = true;
        cover.Quad[0] = a;
        cover.Quad[1] = b;
        cover.Quad[2] = c3;
        cover.Quad[3] = d;
    };
    switch (style) {
    case psTriangle: quad(top, r.bottomRight(), r.bottomLeft(), r.bottomLeft()); break;
    case psDownTriangle: quad(r.topLeft(), r.topRight(), bottom, bottom); break;
    case psDiamond: quad(top, right, bottom, left); break;
    default: cover.Inside = r.adjusted(FillMargin, FillMargin, -FillMargin, -FillMargin); break;
    }
    return cover;
}

void TChartPainter::Move(TShapeCover& c, QPointF by)
{
    c.Touch.translate(by);
    c.Inside.translate(by);
    if (c.Triangle)
        for (QPointF& q : c.Corners)
            q += by;
    if (c.QuadInside)
        for (QPointF& q : c.Quad)
            q += by;
}

void TChartPainter::MarkerCentres(const TChartSeries* s, std::vector<QPointF>& at) const
{
    const TSeriesGeometry g(FLayout, s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    at.clear();
    if (!g.Valid() || !sl)
        return;
    const double z = FLayout.Is3D ? (sl->Z0 + sl->Z1) / 2 : 0;
    g.Points(sl->First, sl->Last, at);
    for (QPointF& q : at)
        q = Tame(q);
    FLayout.Projection.MapAll(at, z);
}

void TChartPainter::ArrowPieces(const TChartSeries* s, std::vector<TArrowPiece>& pieces) const
{
    if (const std::function<void()> rest = ArrowPiecesLater(s, pieces))
        rest();
}

std::function<void()> TChartPainter::ArrowPiecesLater(const TChartSeries* s, std::vector<TArrowPiece>& pieces) const
{
    auto* arrow = qobject_cast<const TArrowSeries*>(s);
    const TSeriesGeometry g(FLayout, s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    if (!arrow || !g.Valid() || !sl || sl->Last < sl->First) {
        pieces.clear();
        return {};
    }
    const double z = FLayout.Is3D ? (sl->Z0 + sl->Z1) / 2 : 0;
    const double headL = std::clamp<int>(arrow->Pointer->VertSize, 1, 1000) * 2;
    // The ends straight from the values, as g.Arrow has them (unless an index is out of their range).
    const std::vector<double>& x0 = arrow->StartXValues->Values();
    const std::vector<double>& y0 = arrow->StartYValues->Values();
    const std::vector<double>& x1 = arrow->EndXValues->Values();
    const std::vector<double>& y1 = arrow->EndYValues->Values();
    const bool inRange = sl->First >= 0 && static_cast<std::size_t>(sl->Last) < std::min({x0.size(), y0.size(), x1.size(), y1.size()});
    // Most points are in reach already: only the others go through Tame.
    auto tame = [](QPointF q) { return std::abs(q.x()) <= 1e6 && std::abs(q.y()) <= 1e6 ? q : Tame(q); };
    const bool flat = !FLayout.Is3D;
    // Pure geometry, a stretch at a time on a few threads; an arrow of no length has none (its
    // index is left out after). Every piece is written whole, so what a store reused from the
    // series before holds is not cleared first (a dense series' pieces take megabytes).
    constexpr int none = std::numeric_limits<int>::min();
    pieces.resize(static_cast<std::size_t>(sl->Last - sl->First + 1));
    // What the work takes, held by value: it may run after this returns.
    const int first = sl->First;
    const double *X0 = x0.data(), *Y0 = y0.data(), *X1 = x1.data(), *Y1 = y1.data();
    const TChartProjection* projection = &FLayout.Projection;
    std::vector<TArrowPiece>* out = &pieces;
    const bool byColumn = FilledByColumn(s);  // asked once: it looks at the series' colours
    auto work = [this, g, first, X0, Y0, X1, Y1, inRange, flat, z, headL, projection, out, tame, byColumn](std::size_t from, std::size_t to) {
        const TChartProjection& P = *projection;
        for (int i = first + static_cast<int>(from); i < first + static_cast<int>(to); ++i) {
            const auto at = static_cast<std::size_t>(i);
            TArrowPiece& piece = (*out)[static_cast<std::size_t>(i - first)];
            const QLineF plane = inRange ? QLineF(g.XPixel(X0[at]), g.YPixel(Y0[at]), g.XPixel(X1[at]), g.YPixel(Y1[at])) : g.Arrow(i);
            const QPointF a = tame(flat ? plane.p1() : P.Map(plane.p1(), z)), b = tame(flat ? plane.p2() : P.Map(plane.p2(), z));
            const double dx = b.x() - a.x(), dy = b.y() - a.y(), len = std::sqrt(dx * dx + dy * dy);
            if (len < 1e-9) {
                piece.Index = none;
                continue;
            }
            const QPointF u(dx / len, dy / len);
            // The neck in the plane: as far along the plane's arrow as on the screen's (near
            // enough for a head's length in a turned view).
            const double along = 1 - std::min(headL, len) / len;
            piece = {a, b - u * std::min(headL, len), b, QPointF(-u.y(), u.x()), tame(plane.p1()), tame(plane.p1() + (plane.p2() - plane.p1()) * along), i};
            piece.Column = byColumn && ColumnShaft(piece);
        }
    };
    auto drop = [out] { out->erase(std::remove_if(out->begin(), out->end(), [](const TArrowPiece& piece) { return piece.Index == none; }), out->end()); };
    // g.Arrow reads through the lists, which may work them out again: on this thread alone, now.
    if (!inRange) {
        work(0, pieces.size());
        drop();
        return {};
    }
    return [work, drop, count = pieces.size()] {
        StretchesOnHelpers(count, 4096, work);
        drop();
    };
}

TChartPainter::THeadLook TChartPainter::HeadLook(const TChartSeries* s) const
{
    THeadLook look;
    auto* arrow = qobject_cast<const TArrowSeries*>(s);
    if (!arrow)
        return look;
    look.HalfWidth = std::clamp<int>(arrow->Pointer->HorizSize, 1, 1000);
    const QPen outline = Pen(*arrow->Pointer->Pen);
    look.Reach = (outline.style() == Qt::NoPen ? 0 : outline.widthF() / 2) + 1;
    look.Solid = BrushStyle(arrow->Pointer->Brush->Style) == Qt::SolidPattern;
    // Without colours of their own the heads all take the series' colour.
    look.OwnColors = s->ColorEachPoint || s->HasPointColors();
    look.AllOpaque = look.Solid && Color(s->SeriesColor).alpha() == 255;
    return look;
}

bool TChartPainter::HeadOpaque(const TChartSeries* s, const THeadLook& look, const TArrowPiece& piece) const
{
    return look.OwnColors ? look.Solid && Color(s->ValueColor(piece.Index)).alpha() == 255 : look.AllOpaque;
}

void TChartPainter::HeadCorners(const TArrowPiece& piece, double halfWidth, QPointF corners[3])
{
    corners[0] = piece.B;
    corners[1] = piece.Neck + piece.Normal * halfWidth;
    corners[2] = piece.Neck - piece.Normal * halfWidth;
}

std::vector<TChartPainter::TBall> TChartPainter::Balls(const TChartSeries* s) const
{
    std::vector<std::vector<TBall>> balls;
    Balls({s}, balls);
    return std::move(balls.front());
}

void TChartPainter::Balls(const std::vector<const TChartSeries*>& series, std::vector<std::vector<TBall>>& out) const
{
    out.assign(series.size(), {});
    // Each series' lists read here (reading may recalculate them), then every ball worked out and
    // projected a stretch at a time by a few threads: a dense run of series has hundreds of thousands,
    // each three values mapped (in a turned view four points projected with perspective). Series
    // whose lists cannot be read so have their discs worked out here.
    std::vector<TSeriesGeometry> geometry;
    geometry.reserve(series.size());
    std::vector<TSeriesGeometry::TBubbleLists> lists(series.size());
    std::vector<std::vector<QRectF>> discs(series.size());
    std::vector<double> depths(series.size(), 0);
    struct TStretch {
        std::size_t Series, From, To;
    };
    std::vector<TStretch> stretches;
    constexpr std::size_t stretch = 8192;
    for (std::size_t n = 0; n < series.size(); ++n) {
        const TSeriesGeometry& g = geometry.emplace_back(FLayout, series[n]);
        const TSeriesLayout* sl = FLayout.SeriesLayout(series[n]);
        if (!g.Valid() || !sl || sl->Last < sl->First)
            continue;
        depths[n] = FLayout.Is3D ? (sl->Z0 + sl->Z1) / 2 : 0;
        lists[n] = g.BubbleLists(sl->First, sl->Last);
        if (!lists[n])
            g.Bubbles(sl->First, sl->Last, discs[n]);
        out[n].resize(lists[n] ? static_cast<std::size_t>(sl->Last - sl->First) + 1 : discs[n].size());
        for (std::size_t from = 0; from < out[n].size(); from += stretch)
            stretches.push_back({n, from, std::min(out[n].size(), from + stretch)});
    }
    const auto& P = FLayout.Projection;
    const bool turned = FLayout.Is3D && !FLayout.Orthogonal;
    EachOnHelpers(stretches.size(), [&](std::size_t t) {
        const TStretch& part = stretches[t];
        const std::size_t n = part.Series;
        const double z = depths[n];
        if (turned) {
            // Each ball's centre and the unit steps about it (as ProjectedScale has them) projected a
            // stretch at a time: the same sums, without a call for each point.
            const std::size_t count = part.To - part.From;
            std::vector<double> radii(count);
            std::vector<QPointF> at(count), across(count), down(count), deeper(count);
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t k = part.From + i;
                const QRectF r = Tame(lists[n] ? geometry[n].Bubble(lists[n], k) : discs[n][k]);
                radii[i] = r.width() / 2;
                at[i] = deeper[i] = r.center();
                across[i] = r.center() + QPointF(1, 0);
                down[i] = r.center() + QPointF(0, 1);
            }
            P.MapAll(at, z);
            P.MapAll(across, z);
            P.MapAll(down, z);
            P.MapAll(deeper, z + 1);
            for (std::size_t i = 0; i < count; ++i)
                out[n][part.From + i] = {at[i], static_cast<int>(std::clamp(radii[i] * ScaleAbout(at[i], across[i], down[i], deeper[i]), 0.0, 1e5))};
            return;
        }
        for (std::size_t k = part.From; k < part.To; ++k) {
            const QRectF r = Tame(lists[n] ? geometry[n].Bubble(lists[n], k) : discs[n][k]);
            const QPointF plane = r.center(), at = FLayout.Projection.Map(plane, z);
            // The radius is a length in the plot: it shrinks and grows with the view like the plot does.
            out[n][k] = {at, static_cast<int>(std::clamp(r.width() / 2 * ProjectedScale(plane, z, at), 0.0, 1e5))};
        }
    });
}

void TChartPainter::BallCovers(const TChartSeries* s, TBallCovers& out) const
{
    out.Sizes.clear();
    out.Of.clear();
    auto* bubble = qobject_cast<const TBubbleSeries*>(s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    if (!bubble || !sl)
        return;
    const TSeriesPointer& ptr = *bubble->Pointer;
    const QPen pen = Pen(*ptr.Pen);
    const TColor own = ptr.Brush->Color;
    // One colour for every ball: the brush's, or the series' when no point has its own.
    const bool oneColor = !s->ColorEachPoint && (own != clTeeColor || !s->HasPointColors());
    const bool oneOpaque = Color(own != clTeeColor ? own : s->SeriesColor).alpha() == 255;
    // Every ball is the one of its size about the origin moved to its centre: by size (twice the
    // radius, one more when opaque), where that ball is in Sizes plus one.
    std::vector<std::uint32_t> where;
    out.Of.reserve(out.Balls.size());
    for (std::size_t k = 0; k < out.Balls.size(); ++k) {
        const bool opaque = oneColor ? oneOpaque : Color(s->ValueColor(sl->First + static_cast<int>(k))).alpha() == 255;
        const int radius = std::clamp(out.Balls[k].Radius, 0, 10000);
        const auto size = static_cast<std::size_t>(radius * 2 + (opaque ? 1 : 0));
        if (size >= where.size())
            where.resize(size + 1, 0);
        if (!where[size]) {
            // A ball is a circle (its gradient is opaque where its colour is); the rest are markers.
            out.Sizes.push_back(PointerCover(QPointF(), radius, radius, ptr.Style, pen, ptr.Draw3D && ptr.Style != psCircle, opaque));
            where[size] = static_cast<std::uint32_t>(out.Sizes.size());
        }
        out.Of.push_back(where[size] - 1);
    }
}

bool TChartPainter::ShapeCovers(const TChartSeries* s, std::vector<TShapeCover>& out, bool keep) const
{
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    if (!sl)
        return false;
    auto opaque = [](const QColor& c) { return c.alpha() == 255; };
    if (auto* gantt = qobject_cast<const TGanttSeries*>(s)) {
        const TSeriesGeometry g(FLayout, s);
        if (!g.Valid())
            return false;
        const QPen pen = Pen(*gantt->Pointer->Pen);
        const double reach = (pen.style() == Qt::NoPen ? 0 : pen.widthF() / 2) + 1;
        for (int i = sl->First; i <= sl->Last; ++i) {
            const QRectF r = Tame(g.GanttBar(i));
            TShapeCover c;
            c.Touch = BoxBounds(r, sl->Z0, sl->Z1, pen);
            // The task's fill (in 3D its faces, face by face) is opaque: the outline stroked over it keeps
            // it so.
            const bool solid = opaque(Color(s->ValueColor(i)));
            if (FLayout.Is3D) {
                c.Faces = true;
                c.Opaque = solid;
                c.Plane = r;
                c.Z0 = sl->Z0;
                c.Z1 = sl->Z1;
                c.Reach = reach;
            } else if (solid) {
                c.Inside = r.adjusted(TightMargin, TightMargin, -TightMargin, -TightMargin);
            }
            out.push_back(c);
        }
        return true;
    }
    if (qobject_cast<const TArrowSeries*>(s)) {
        const THeadLook look = HeadLook(s);
        std::vector<TArrowPiece> pieces;
        ArrowPieces(s, pieces);
        TShapeCover c;
        c.Triangle = true;
        c.Reach = look.Reach;
        out.reserve(out.size() + pieces.size());
        for (const TArrowPiece& h : pieces) {
            HeadCorners(h, look.HalfWidth, c.Corners);
            c.Opaque = HeadOpaque(s, look, h);
            out.push_back(c);
        }
        return true;
    }
    if (qobject_cast<const TBubbleSeries*>(s)) {
        TBallCovers balls;
        balls.Balls = Balls(s);
        BallCovers(s, balls);
        out.reserve(out.size() + balls.Balls.size());
        for (std::size_t k = 0; k < balls.Balls.size(); ++k) {
            out.push_back(balls.Sizes[balls.Of[k]]);
            Move(out.back(), balls.Balls[k].Center);
        }
        if (keep)
            FBalls[s] = std::move(balls.Balls);
        return true;
    }
    TMarkerCovers markers;
    if (MarkerCovers(s, markers)) {
        for (std::size_t k = 0; k < markers.Centres.size(); ++k) {
            out.push_back(markers.Filled.empty() || markers.Filled[k] ? markers.Solid : markers.Clear);
            Move(out.back(), markers.Centres[k]);
        }
        if (keep)
            FCentres[s] = std::move(markers.Centres);
        return true;
    }
    return false;
}

bool TChartPainter::MarkerCovers(const TChartSeries* s, TMarkerCovers& out) const
{
    auto* custom = qobject_cast<const TCustomSeries*>(s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    // Tasks, arrows and bubbles are shapes of their own.
    const bool marked = custom && !qobject_cast<const TGanttSeries*>(s) && !qobject_cast<const TArrowSeries*>(s) && !qobject_cast<const TBubbleSeries*>(s);
    if (!marked || !sl || !custom->Pointer->Visible)
        return false;
    const TSeriesPointer& ptr = *custom->Pointer;
    const QPen pen = Pen(*ptr.Pen);
    const TColor own = ptr.Brush->Color;
    const bool perPoint = s->ColorEachPoint || s->HasPointColors();
    const double h = std::min<int>(ptr.HorizSize, 10000), v = std::min<int>(ptr.VertSize, 10000);
    MarkerCentres(s, out.Centres);
    // Every marker is the one about the origin moved to its centre.
    out.Solid = PointerCover(QPointF(), h, v, ptr.Style, pen, ptr.Draw3D, true);
    out.Clear = PointerCover(QPointF(), h, v, ptr.Style, pen, ptr.Draw3D, false);
    // Without colours of its own a point takes the series' colour.
    auto opaque = [](TColor c) { return Color(c).alpha() == 255; };
    out.Filled.clear();
    if (!perPoint) {
        if (!opaque(own != clTeeColor ? own : s->SeriesColor))
            out.Filled.assign(out.Centres.size(), 0);
        return true;
    }
    out.Filled.resize(out.Centres.size());
    for (std::size_t k = 0; k < out.Centres.size(); ++k)
        out.Filled[k] = opaque(s->ValueColor(sl->First + static_cast<int>(k)));
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Pointers and boxes

void TChartPainter::PaintPointer(QPainter& p, const QPointF& c, int hs, int vs, TSeriesPointerStyle style,
                                 const QColor& color, const QPen& pen, bool draw3D, bool dark3D) const
{
    const double h = std::min(hs, 10000), v = std::min(vs, 10000);
    const QRectF r(c.x() - h, c.y() - v, 2 * h, 2 * v);
    const bool deep = draw3D && FLayout.Is3D;
    auto shape = [&](const QRectF& rect) {
        QPainterPath path;
        switch (style) {
        case psCircle: path.addEllipse(rect); break;
        case psTriangle:
            path.addPolygon(QPolygonF({QPointF(rect.center().x(), rect.top()), rect.bottomRight(), rect.bottomLeft()}));
            path.closeSubpath();
            break;
        case psDownTriangle:
            path.addPolygon(QPolygonF({rect.topLeft(), rect.topRight(), QPointF(rect.center().x(), rect.bottom())}));
            path.closeSubpath();
            break;
        case psDiamond:
            path.addPolygon(QPolygonF({QPointF(rect.center().x(), rect.top()), QPointF(rect.right(), rect.center().y()),
                                       QPointF(rect.center().x(), rect.bottom()), QPointF(rect.left(), rect.center().y())}));
            path.closeSubpath();
            break;
        case psCross:
        case psDiagCross:
        case psStar: break;
        default: path.addRect(rect); break;
        }
        return path;
    };
    if (style == psCross || style == psDiagCross || style == psStar) {
        // Line markers take the point's colour: a black cross on a line is hard to tell apart.
        QPen linePen(color, std::max(1.0, pen.style() == Qt::NoPen ? 1.0 : pen.widthF()));
        p.setPen(linePen);
        if (style != psDiagCross) {
            p.drawLine(QPointF(r.left(), c.y()), QPointF(r.right(), c.y()));
            p.drawLine(QPointF(c.x(), r.top()), QPointF(c.x(), r.bottom()));
        }
        if (style != psCross) {
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomLeft());
        }
        return;
    }
    if (deep) {
        // A little block: the shape pushed back, in a darker shade, then the front.
        const double depth = std::max(2.0, std::min(h, v));
        const QPointF back = FLayout.Projection.Map(0, 0, depth) - FLayout.Projection.Map(0, 0, 0);
        const QColor side = dark3D ? Shade(color, 0.65) : color;
        p.setPen(Qt::NoPen);
        p.setBrush(side);
        // The shape swept along the depth: the hull of its front and back outlines, in one piece.
        std::vector<QPointF> outline;
        for (const QPolygonF& poly : shape(r).toFillPolygons())
            for (const QPointF& q : poly) {
                outline.push_back(q);
                outline.push_back(q + back);
            }
        p.drawPolygon(ConvexHull(std::move(outline)));
    }
    p.setPen(pen);
    if (style == psCircle && deep) {
        QRadialGradient g(r.center() - QPointF(h / 3, v / 3), std::max(h, v) * 1.3);
        g.setColorAt(0, Shade(color, 1.5));
        g.setColorAt(1, color);
        p.setBrush(g);
    } else {
        p.setBrush(color);
    }
    p.drawPath(shape(r));
}

QRectF TChartPainter::BoxBounds(const QRectF& r, double z0, double z1, const QPen& pen) const
{
    const double reach = (pen.style() == Qt::NoPen ? 0 : pen.widthF() / 2) + 1;
    const QRectF box = FLayout.Is3D ? ProjectedBox(FLayout.Projection, r, z0, z1) : r;
    return box.adjusted(-reach, -reach, reach, reach);
}

QRectF TChartPainter::BoxInside(const QRectF& r, double z0, double z1, const QPen& pen) const
{
    const double reach = (pen.style() == Qt::NoPen ? 0 : pen.widthF() / 2) + 1;
    if (!FLayout.Is3D)
        return r.adjusted(reach, reach, -reach, -reach);
    // The front face covers what lies behind only when it is drawn last, nearer than the back.
    const auto& P = FLayout.Projection;
    const QPointF c = r.center();
    if (P.Distance(c.x(), c.y(), z0) > P.Distance(c.x(), c.y(), z1))
        return {};
    const QPointF tl = P.Map(r.topLeft(), z0), tr = P.Map(r.topRight(), z0), br = P.Map(r.bottomRight(), z0), bl = P.Map(r.bottomLeft(), z0);
    const QRectF in(QPointF(std::max(tl.x(), bl.x()), std::max(tl.y(), tr.y())), QPointF(std::min(tr.x(), br.x()), std::min(bl.y(), br.y())));
    return in.isValid() ? in.adjusted(reach, reach, -reach, -reach) : QRectF();
}

void TChartPainter::PaintBox(QPainter& p, const QRectF& rr, double z0, double z1, const QColor& color,
                             Qt::BrushStyle style, const QPen& pen, bool dark3D, unsigned shownFaces, unsigned outlinedFaces,
                             int cutFace, const QRectF& cut, TFaceLayer* layer) const
{
    std::array<TBoxFace, 6> faces = BoxFaces(FLayout.Projection, Tame(rr), z0, z1);
    if (cutFace >= 0) {
        const std::array<TBoxFace, 6> cutFaces = BoxFaces(FLayout.Projection, Tame(cut), z0, z1);
        for (TBoxFace& f : faces)
            if (f.Index == cutFace)
                f = *std::find_if(cutFaces.begin(), cutFaces.end(), [&](const TBoxFace& c) { return c.Index == cutFace; });
    }
    std::array<QColor, 6> colors;
    for (std::size_t k = 0; k < colors.size(); ++k)
        if (shownFaces & (1u << k))
            colors[k] = dark3D ? Shade(color, BoxShade[k]) : color;
    p.setPen(pen);
    PaintBoxFaces(faces, colors, style, shownFaces, outlinedFaces, FHideShapes, [&](const TBoxFace& f, const TFaceFill& fill) {
        const QBrush brush = fill.Brush();
        if (layer) {
            layer->Polygon(f.Screen, 4, brush, pen);
            return;
        }
        p.setBrush(brush);
        p.drawPolygon(f.Screen, 4);
    });
}

// ---------------------------------------------------------------------------------------------------
// Line, area and point series

void TChartPainter::PaintLineLike(QPainter& p, const TChartSeries* s) const
{
    auto* custom = qobject_cast<const TCustomSeries*>(s);
    const TSeriesGeometry g(FLayout, s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    if (!g.Valid() || !sl || sl->Last < sl->First)
        return;
    auto* area = qobject_cast<const TAreaSeries*>(s);
    auto* line = qobject_cast<const TLineSeries*>(s);
    const bool isPoint = !area && !line;
    const bool is3D = FLayout.Is3D;
    const double z0 = sl->Z0, z1 = sl->Z1;
    const QColor seriesColor = Color(s->SeriesColor);
    const bool perPoint = s->ColorEachPoint || s->HasPointColors();

    // The plane points of the page, with the stairs' corners.
    std::vector<QPointF> pts;
    std::vector<int> indexOf;
    const int first = sl->First, last = sl->Last;
    TReducedLine reduced;  // when worked out before painting, else empty
    double levelBase = std::numeric_limits<double>::quiet_NaN();  // an area's, when found before painting
    if (!isPoint)  // markers alone are placed by MarkerCentres
        TakeDense(s, pts, &indexOf, &reduced, &levelBase);
    const bool wasReduced = !reduced.Runs.empty() || !reduced.Columns.empty();

    if (area) {
        std::vector<double> bases;
        if (!std::isnan(levelBase))
            bases.assign(pts.size(), levelBase);
        else
            for (std::size_t k = 0; k < pts.size(); ++k)
                bases.push_back(Tame(g.AreaBase(indexOf[k])));
        const QBrush brush(seriesColor, BrushStyle(area->AreaBrush));
        const QPen outline = Pen(*custom->LinePen);
        TReducedLine top = std::move(reduced);
        if (!wasReduced)
            ReduceLine(pts, true, top);
        const TColumnCover* hidden = is3D ? CoverOf(s) : nullptr;
        const auto unions = FUnions.find(s);
        auto worked = [&](const TSpanLayer::TUnion TAreaUnions::*which) {
            return unions == FUnions.end() ? nullptr : Usable(p, unions->second.*which);
        };
        if (is3D) {
            // The top as a band into the depth, then the front face.
            PaintRibbon(p, top, z0, z1, seriesColor, Qt::SolidPattern, true, outline, hidden, worked(&TAreaUnions::Ribbon));
            if (!pts.empty()) {
                const QPointF e = pts.back();
                p.setPen(outline);
                p.setBrush(Shade(seriesColor, 0.7));
                p.drawPolygon(QPolygonF({FLayout.Projection.Map(e, z0), FLayout.Projection.Map(e, z1),
                                         FLayout.Projection.Map(e.x(), bases.back(), z1), FLayout.Projection.Map(e.x(), bases.back(), z0)}));
            }
        }
        // The front face: the reduced top, where a dense column's zigzag is filled up to its extreme
        // nearest the base (every stroke of the column reaches that far); the rest of the column, up
        // to the far extreme, is the outline's (or, without one, half covered).
        QPolygonF poly;
        std::vector<QRectF> partly;
        auto near = [&](const TDenseColumn& c) {
            const double b = bases[c.First];
            const double n = b >= c.High ? c.High : b <= c.Low ? c.Low : b;
            partly.emplace_back(QRectF(QPointF(c.X, c.Low), QPointF(c.X + 1, c.High)));
            return n;
        };
        // Flat on a level base and on the raster's own pixels, the face is filled in pieces of
        // FacePiece dense columns, cut down the edge between two dense columns: the edge of a pixel
        // column, so no pixel lies on both sides of a cut and the pieces give every pixel the whole
        // face's coverage, at a fraction of the rasteriser's cost for one outline with thousands of
        // corners on a row.
        // In 3D on the raster's own pixels, the face over a level base is the union of the pieces
        // between its top's corners and the base, filled at once by a layer as the ribbon is
        // (TSpanLayer::FillUnion: within an eighth of a pixel across; where the top doubles back
        // inside a pixel column the sliver it folds over is filled).
        const bool levelBase = !bases.empty() && std::all_of(bases.begin(), bases.end(), [&](double b) { return b == bases[0]; });
        const bool level = Reduce && !is3D && levelBase && OnOwnPixels(p);
        const bool layered = is3D && levelBase && brush.style() == Qt::SolidPattern && top.Columns.size() >= RibbonPiece && OnOwnPixels(p);
        p.setPen(Qt::NoPen);
        p.setBrush(brush);
        double cutAt = pts.empty() ? 0 : pts[0].x();  // where the piece under way begins
        std::size_t inPiece = 0;
        std::size_t column = 0;
        for (std::size_t r = 0; r <= top.Runs.size(); ++r) {
            for (; column < top.Columns.size() && top.Columns[column].RunsBefore == r; ++column) {
                const TDenseColumn& c = top.Columns[column];
                const double n = near(c);
                if (!layered)  // (the layer has the face's pieces)
                    poly << FLayout.Projection.Map(c.X, n, z0) << FLayout.Projection.Map(c.X + 1, n, z0);
                const bool nextTouches = column + 1 < top.Columns.size() && top.Columns[column + 1].RunsBefore == r &&
                                         top.Columns[column + 1].X == c.X + 1;
                if (level && ++inPiece >= FacePiece && nextTouches) {
                    poly << QPointF(c.X + 1, bases[0]) << QPointF(cutAt, bases[0]);
                    p.drawPolygon(poly, Qt::WindingFill);
                    poly.clear();
                    cutAt = c.X + 1;
                    inPiece = 0;
                }
            }
            if (r < top.Runs.size() && !layered)
                for (const QPointF& q : top.Runs[r])
                    poly << FLayout.Projection.Map(q, z0);
        }
        if (layered) {
            PaintUnion(p, worked(&TAreaUnions::Face), [&] { return FacePieces(top, bases[0], z0); }, brush.color(), hidden);
            poly.clear();
        } else if (level && !pts.empty()) {
            poly << QPointF(pts.back().x(), bases[0]) << QPointF(cutAt, bases[0]);
        } else {
            for (std::size_t k = pts.size(); k-- > 0;) {
                poly << FLayout.Projection.Map(pts[k].x(), bases[k], z0);
                if (pts.size() > 4096 && k > 0)
                    k = k > pts.size() / 64 ? k - pts.size() / 64 + 1 : 1;  // a straight base needs few corners
            }
        }
        if (!poly.isEmpty())
            p.drawPolygon(poly, Qt::WindingFill);
        if (outline.style() == Qt::NoPen && brush.style() == Qt::SolidPattern) {
            QColor half = seriesColor;
            half.setAlphaF(half.alphaF() / 2);
            const QPointF shift = FLayout.Projection.Map(0, 0, z0);
            for (const QRectF& r : partly)
                p.fillRect(r.translated(shift), half);
        }
        if (area->AreaLinesPen->Visible) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(Pen(*area->AreaLinesPen));
            double lastX = -1e300;
            for (std::size_t k = 0; k < pts.size(); ++k) {
                if (std::abs(pts[k].x() - lastX) < 8)
                    continue;  // dense areas would turn into a block of lines
                lastX = pts[k].x();
                p.drawLine(FLayout.Projection.Map(pts[k], z0), FLayout.Projection.Map(pts[k].x(), bases[k], z0));
            }
            p.restore();
        }
        if (outline.style() != Qt::NoPen) {
            p.setBrush(Qt::NoBrush);
            if (FillsColumns(outline))
                StrokeReduced(p, top, outline, z0, CoverOf(s), worked(&TAreaUnions::Bands));
            else
                StrokeReduced(p, pts, outline, z0);
        }
    } else if (line && custom->LinePen->Visible && pts.size() > 1) {
        QPen pen = Pen(*custom->LinePen, s->SeriesColor);
        if (is3D && !perPoint) {
            // A ribbon into the depth, shaded by the slope of each piece.
            TReducedLine ribbon;
            ReduceLine(pts, true, ribbon);
            QPen edge = Pen(*custom->LinePen);
            edge.setWidthF(1);
            PaintRibbon(p, ribbon, z0, z1, seriesColor, BrushStyle(line->LineBrush), line->Dark3D, edge);
        } else if (is3D) {
            QPen edge = Pen(*custom->LinePen);
            edge.setWidthF(1);
            p.setPen(edge);
            const QBrush pattern(seriesColor, BrushStyle(line->LineBrush));
            for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
                const QPointF a = pts[k], b = pts[k + 1];
                const QPolygonF band({FLayout.Projection.Map(a, z0), FLayout.Projection.Map(b, z0), FLayout.Projection.Map(b, z1),
                                      FLayout.Projection.Map(a, z1)});
                QColor c = k + 1 < indexOf.size() ? Color(s->ValueColor(indexOf[k + 1])) : seriesColor;
                if (line->Dark3D) {
                    const double slope = b.x() != a.x() ? (a.y() - b.y()) / std::abs(b.x() - a.x()) : (a.y() > b.y() ? 1 : -1);
                    c = Shade(c, slope >= 0 ? 1.1 : 0.8);
                }
                p.setBrush(line->LineBrush == bsSolid ? QBrush(c) : QBrush(c, pattern.style()));
                p.drawPolygon(band);
            }
        } else {
            // A line wide enough to have edges is a band of its colour edged in the border colour.
            const QPen edge = Pen(*custom->LinePen);
            const bool edged = pen.widthF() >= 3;
            if (edged)
                pen.setWidthF(pen.widthF() - 2);
            if (perPoint) {
                for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
                    if (edged) {
                        p.setPen(edge);
                        p.drawLine(pts[k], pts[k + 1]);
                    }
                    pen.setColor(Color(s->ValueColor(indexOf[k + 1])));
                    p.setPen(pen);
                    p.drawLine(pts[k], pts[k + 1]);
                }
            } else {
                if (edged)
                    StrokeReduced(p, pts, edge, 0);
                if (wasReduced)  // as a solid one-pixel line
                    StrokeReduced(p, reduced, pen, 0, CoverOf(s));
                else
                    StrokeReduced(p, pts, pen, 0, CoverOf(s));
            }
        }
    }

    // Markers at the points.
    const TSeriesPointer& ptr = *custom->Pointer;
    if (ptr.Visible || isPoint) {
        if (!ptr.Visible)
            return;
        const QPen pen = Pen(*ptr.Pen);
        const std::vector<TShownMarker> markers = Take(FShownMarkers, s, [&] {
            // Painted outside a repaint's pass that leaves markers out: every one, whole.
            const std::vector<QPointF> at = Take(FCentres, s, [&] {
                std::vector<QPointF> centres;
                MarkerCentres(s, centres);
                return centres;
            });
            const std::vector<char>& shown = Shown(s);
            std::vector<TShownMarker> all;
            for (std::size_t k = 0; k < at.size() && k < shown.size(); ++k)
                if (shown[k])
                    all.push_back({k, at[k], QRect()});
            return all;
        });
        const TColor own = ptr.Brush->Color;
        // Without colours of its own every point has the series' (or the pointer's) colour.
        const QColor oneColor = Color(own != clTeeColor ? own : s->SeriesColor);
        auto colorOf = [&](int i) { return !perPoint ? oneColor : Color(s->ValueColor(i)); };
        // A dense point series' markers are stamped (see Reduce): one picture per colour and position
        // within a pixel, laid only where the marker can show. On the raster's own pixels they are laid
        // on a layer and blended at once (TFaceLayer::Image: the same blending, rounded once more
        // where a smoothed edge lies over another marker's, a level at most).
        const bool stamped = isPoint && FHideShapes && TStamps::Fits(p) && DenseShapes(static_cast<std::size_t>(last - first + 1));
        std::optional<TFaceLayer> layer;
        if (stamped && OnOwnPixels(p))
            layer.emplace(PlotBounds(FLayout));
        TStamps stamps(p);
        if (layer)
            stamps.LayOn(&*layer);
        const QRectF reach = PointerCover(QPointF(), std::min<int>(ptr.HorizSize, 10000), std::min<int>(ptr.VertSize, 10000), ptr.Style, pen,
                                          ptr.Draw3D, false)
                                 .Touch;
        QColor color;
        const std::function<void(QPainter&, QPointF)> paint = [&](QPainter& q, QPointF c) {
            PaintPointer(q, c, ptr.HorizSize, ptr.VertSize, ptr.Style, color, pen, ptr.Draw3D, ptr.Dark3D);
        };
        for (const TShownMarker& m : markers) {
            color = colorOf(first + static_cast<int>(m.Index));
            if (stamped && stamps.Paint(m.Centre, color.rgba(), reach, paint, m.Clip))
                continue;
            if (layer)
                layer->Paint(p);  // what was laid lies under this one
            paint(p, m.Centre);
        }
        if (layer)
            layer->Paint(p);
    }
}

void TChartPainter::PaintFastLine(QPainter& p, const TChartSeries* s) const
{
    auto* fast = qobject_cast<const TFastLineSeries*>(s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    std::vector<QPointF> pts;
    TReducedLine reduced;
    if (!fast || !sl || !fast->LinePen->Visible || !TakeDense(s, pts, nullptr, &reduced))
        return;
    if (!reduced.Runs.empty() || !reduced.Columns.empty())
        StrokeReduced(p, reduced, Pen(*fast->LinePen), FLayout.Is3D ? sl->Z0 : 0, CoverOf(s));
    else
        StrokeReduced(p, pts, Pen(*fast->LinePen), FLayout.Is3D ? sl->Z0 : 0, CoverOf(s));
}

void TChartPainter::StrokeReduced(QPainter& p, const std::vector<QPointF>& plane, const QPen& pen, double z,
                                  const TColumnCover* cover) const
{
    TReducedLine reduced;
    ReduceLine(plane, FillsColumns(pen), reduced);
    StrokeReduced(p, reduced, pen, z, cover);
}

void TChartPainter::StrokeReduced(QPainter& p, const TReducedLine& reduced, const QPen& pen, double z, const TColumnCover* cover,
                                  const TSpanLayer::TUnion* bands) const
{
    const auto& P = FLayout.Projection;
    p.setPen(pen);
    // Under a cover only what reaches an uncovered pixel is drawn: a run, a tip or a fill whose every
    // pixel (with the pen's reach for strokes) is covered is left out. A fill is kept or left out
    // whole: cut short, the rasteriser rounds its edge rows a level differently.
    const double reach = std::max(1.0, pen.widthF()) * std::max(2.0, pen.miterLimit()) + 1;  // a miter join's tip
    auto hidden = [&](const QRectF& box) { return cover && cover->Covers(box.adjusted(-reach, -reach, reach, reach)); };
    std::vector<QPointF> run;
    for (const std::vector<QPointF>& r : reduced.Runs) {
        run.clear();
        for (const QPointF& q : r)
            run.push_back(P.Map(q, z));
        if (!cover || !hidden(QPolygonF(QList<QPointF>(run.begin(), run.end())).boundingRect()))
            p.drawPolyline(run.data(), static_cast<int>(run.size()));
    }
    if (reduced.Columns.empty())
        return;
    // A dense column: filled from its lowest to its highest point; the strokes at those two turns
    // stand where the points are (the round join half a pixel beyond); the strokes near its edges
    // reach EdgeReach into the next columns.
    std::vector<QLineF> tips;
    std::vector<QRectF> spans;
    tips.reserve(2 * reduced.Columns.size());
    spans.reserve(3 * reduced.Columns.size());
    const QPointF shift = P.Map(0, 0, z);
    auto tip = [&](const QPointF& from, const QPointF& to) {
        const QLineF l(P.Map(from, z), P.Map(to, z));
        if (!hidden(QRectF(l.p1(), l.p2()).normalized()))
            tips.push_back(l);
    };
    std::size_t allSpans = 0;  // with those left out: whether they are blended at once must not depend on the cover
    auto span = [&](double x, double width, double low, double high) {
        const QRectF r(x, low, width, high - low);
        ++allSpans;
        if (!cover || !cover->Covers(r.translated(shift)))
            spans.push_back(r);
    };
    for (const TDenseColumn& c : reduced.Columns) {
        tip(c.LowAt - QPointF(0, 0.5), c.LowAt + QPointF(0, 1.5));
        tip(c.HighAt + QPointF(0, 0.5), c.HighAt - QPointF(0, 1.5));
        span(c.X, 1.0, c.Low, c.High);
        if (c.LeftHigh >= c.LeftLow)
            span(c.X - EdgeReach, EdgeReach, c.LeftLow, c.LeftHigh);
        if (c.RightHigh >= c.RightLow)
            span(c.X + 1, EdgeReach, c.RightLow, c.RightHigh);
    }
    p.drawLines(tips.data(), static_cast<int>(tips.size()));
    const QColor color = pen.color();
    if ((!FLayout.Is3D || FLayout.Orthogonal) && allSpans > 64 && OnOwnPixels(p)) {
        // The rasteriser works out every row of each span (and, shifted into the depth by a part of
        // a pixel, each is spread over two pixel columns): thousands of them are blended at once
        // instead (TSpanLayer: the same pixels within a few levels).
        QRectF bounds;
        for (const QRectF& r : spans)
            bounds |= r.translated(shift);
        TSpanLayer layer(TSpanLayer::Paintable(p, bounds), color);
        if (cover)
            layer.Hide(cover->Left, cover->Rows);  // the rows it covers cannot show either
        for (const QRectF& r : spans)
            layer.Fill(r.translated(shift));
        layer.Paint(p);
        return;
    }
    if (!FLayout.Is3D || FLayout.Orthogonal) {
        for (const QRectF& r : spans)
            p.fillRect(r.translated(shift), color);
        return;
    }
    // Turned: each filled column as a stroke from its lowest to its highest point, all at once.
    std::vector<QLineF> columns;
    columns.reserve(reduced.Columns.size());
    for (const TDenseColumn& c : reduced.Columns)
        columns.emplace_back(P.Map(c.X + 0.5, c.Low, z), P.Map(c.X + 0.5, c.High, z));
    if (columns.size() >= RibbonPiece && pen.capStyle() == Qt::FlatCap && OnOwnPixels(p)) {
        // On the raster's own pixels the strokes (each the band of the pen's width along its line)
        // are filled at once as their union (TSpanLayer::FillUnion): where two neighbours share a
        // pixel it gets the part both cover together, where the strokes one by one would leave it
        // a little lighter; elsewhere the same within an eighth of a pixel across.
        // Under a cover its rows are left as they are.
        PaintUnion(p, bands, [&] { return ColumnBands(reduced, pen, z); }, color, cover);
        return;
    }
    p.drawLines(columns.data(), static_cast<int>(columns.size()));
}

std::vector<QPolygonF> TChartPainter::ColumnBands(const TReducedLine& reduced, const QPen& pen, double z) const
{
    const auto& P = FLayout.Projection;
    const double half = std::max(1.0, pen.widthF()) / 2;
    std::vector<QPolygonF> bands;
    bands.reserve(reduced.Columns.size());
    for (const TDenseColumn& c : reduced.Columns) {
        const QLineF l(P.Map(c.X + 0.5, c.Low, z), P.Map(c.X + 0.5, c.High, z));
        if (l.length() <= 0)
            continue;
        const QPointF across = QPointF(-l.dy(), l.dx()) * (half / l.length());
        bands.push_back(QPolygonF({l.p1() + across, l.p2() + across, l.p2() - across, l.p1() - across}));
    }
    return bands;
}

std::vector<QPolygonF> TChartPainter::FacePieces(const TReducedLine& top, double base, double z0) const
{
    // The top's corners in the plane: a dense column's as PaintLineLike's front face has them, at
    // its extreme nearest the base.
    std::vector<QPointF> chain;
    std::size_t column = 0;
    for (std::size_t r = 0; r <= top.Runs.size(); ++r) {
        for (; column < top.Columns.size() && top.Columns[column].RunsBefore == r; ++column) {
            const TDenseColumn& c = top.Columns[column];
            const double n = base >= c.High ? c.High : base <= c.Low ? c.Low : base;
            chain.emplace_back(c.X, n);
            chain.emplace_back(c.X + 1, n);
        }
        if (r < top.Runs.size())
            chain.insert(chain.end(), top.Runs[r].begin(), top.Runs[r].end());
    }
    std::vector<QPolygonF> pieces;
    pieces.reserve(chain.size());
    auto piece = [&](std::initializer_list<QPointF> corners) {
        QPolygonF q;
        for (const QPointF& c : corners)
            q << FLayout.Projection.Map(c, z0);
        pieces.push_back(q);
    };
    for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
        const QPointF a = chain[k], b = chain[k + 1];
        if ((a.y() - base) * (b.y() - base) < 0) {
            // Across the base: a piece on each side, meeting where the top crosses it.
            const QPointF cross(a.x() + (b.x() - a.x()) * (base - a.y()) / (b.y() - a.y()), base);
            piece({a, cross, QPointF(a.x(), base)});
            piece({cross, b, QPointF(b.x(), base)});
        } else {
            piece({a, b, QPointF(b.x(), base), QPointF(a.x(), base)});
        }
    }
    return pieces;
}

std::vector<QPolygonF> TChartPainter::RibbonSolids(const TReducedLine& line, double z0, double z1) const
{
    const auto& P = FLayout.Projection;
    std::vector<QPolygonF> solids;
    solids.reserve(line.Columns.size());
    for (const TDenseColumn& c : line.Columns) {
        std::array<QPointF, 8> corners;
        std::size_t k = 0;
        for (double z : {z0, z1})
            for (double x : {c.X, c.X + 1})
                for (double y : {c.Low, c.High})
                    corners[k++] = P.Map(x, y, z);
        solids.push_back(ConvexHull(corners));
    }
    return solids;
}

void TChartPainter::PaintRibbon(QPainter& p, const TReducedLine& line, double z0, double z1, const QColor& color,
                                Qt::BrushStyle style, bool dark3D, const QPen& edge, const TColumnCover* hidden,
                                const TSpanLayer::TUnion* solids) const
{
    const auto& P = FLayout.Projection;
    auto band = [&](QPointF a, QPointF b) {
        QColor c = color;
        if (dark3D) {
            const double slope = b.x() != a.x() ? (a.y() - b.y()) / std::abs(b.x() - a.x()) : (a.y() > b.y() ? 1 : -1);
            c = Shade(c, slope >= 0 ? 1.1 : 0.8);
        }
        p.setPen(edge);
        p.setBrush(QBrush(c, style));
        p.drawPolygon(QPolygonF({P.Map(a, z0), P.Map(b, z0), P.Map(b, z1), P.Map(a, z1)}));
    };
    // Neighbouring dense columns make one solid through the depth: the staircase outline of the
    // columns' lowest and highest points swept from z0 to z1, filled at once in the colour between
    // the bright and dark pieces. Every ray of sight through the solid enters it through a face turned
    // towards the eye, so the faces turned one way show the whole solid: its front and the side faces
    // that turn the way the front turns on the screen (or, seen from behind, the back ones). They
    // overlap but never cancel in a winding fill, as faces turned opposite ways would.
    // On a raster a long run is filled in pieces of RibbonPiece columns: the rasteriser keeps a
    // bounded store of the pixels an outline crosses and, past it, walks every edge of the path again
    // for each band of rows, so one path of thousands of columns costs many times its pieces. Where
    // two pieces meet, the cut faces lie inside the solid and only add to the coverage of the rim
    // pixels they reach. (Drawings for other devices keep one outline: no seams for a viewer to show.)
    const bool onRaster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    const std::size_t pieceColumns = onRaster ? RibbonPiece : std::numeric_limits<std::size_t>::max() / 2;
    auto block = [&](std::size_t from, std::size_t to) {
        // The outline, the low edge forth and the high edge back, at both depths.
        QPolygonF front, back;
        front.reserve(static_cast<int>(4 * (to - from)));
        back.reserve(static_cast<int>(4 * (to - from)));
        QPointF last(std::numeric_limits<double>::quiet_NaN(), 0);
        auto corner = [&](double x, double y) {
            if (QPointF(x, y) == last)
                return;
            last = QPointF(x, y);
            front << P.Map(last, z0);
            back << P.Map(last, z1);
        };
        for (std::size_t k = from; k < to; ++k)
            for (double x : {line.Columns[k].X, line.Columns[k].X + 1})
                corner(x, line.Columns[k].Low);
        for (std::size_t k = to; k-- > from;)
            for (double x : {line.Columns[k].X + 1, line.Columns[k].X})
                corner(x, line.Columns[k].High);
        const int n = static_cast<int>(front.size());
        auto turn = [](QPointF a, QPointF b, QPointF c) {
            return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
        };
        double frontTurn = 0;
        for (int i = 1; i + 1 < n; ++i)
            frontTurn += turn(front[0], front[i], front[i + 1]);
        QPainterPath solid;
        solid.setFillRule(Qt::WindingFill);
        solid.addPolygon(front);
        // Side faces from edge i to j - 1 of the outline: the edges at z1 forth, at z0 back, which
        // turns them as the front turns when they face the same way.
        QPolygonF chain;
        auto addChain = [&](int i, int j) {
            chain.clear();
            for (int k = i; k <= j; ++k)
                chain << back[k % n];
            for (int k = j; k >= i; --k)
                chain << front[k % n];
            solid.addPolygon(chain);
        };
        int start = -1;  // of the chain of faces turned like the front, when in one
        for (int i = 0; i < n; ++i) {
            const QPointF a0 = front[i], b0 = front[(i + 1) % n], a1 = back[i], b1 = back[(i + 1) % n];
            const double t = turn(a1, b1, b0) + turn(a1, b0, a0);
            const bool shown = t != 0 && (t > 0) == (frontTurn > 0);
            if (shown && start < 0)
                start = i;
            else if (!shown && start >= 0) {
                addChain(start, i);
                start = -1;
            }
        }
        if (start >= 0)
            addChain(start, n);
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(color, style));
        p.drawPath(solid);
    };
    // On the raster's own pixels, many dense columns in one colour are one union of convex solids
    // (each column's box through the depth), filled at once by a layer (TSpanLayer::FillUnion: each
    // pixel's share of the union within an eighth of a pixel across, where the path's fill adds up
    // the faces that overlap at the rims). It is painted before the sparse pieces, which lie over it
    // where they join it.
    const bool layered = style == Qt::SolidPattern && line.Columns.size() >= RibbonPiece && OnOwnPixels(p);
    if (layered)
        PaintUnion(p, solids, [&] { return RibbonSolids(line, z0, z1); }, color, hidden);
    std::size_t column = 0;
    for (std::size_t r = 0; r <= line.Runs.size(); ++r) {
        while (column < line.Columns.size() && line.Columns[column].RunsBefore == r) {
            std::size_t end = column + 1;
            while (end < line.Columns.size() && line.Columns[end].RunsBefore == r && line.Columns[end].X == line.Columns[end - 1].X + 1)
                ++end;
            for (std::size_t piece = column; piece < end && !layered; piece += pieceColumns)
                block(piece, std::min(end, piece + pieceColumns));
            column = end;
        }
        if (r < line.Runs.size())
            for (std::size_t k = 0; k + 1 < line.Runs[r].size(); ++k)
                band(line.Runs[r][k], line.Runs[r][k + 1]);
    }
}

// ---------------------------------------------------------------------------------------------------
// Bars

QVector3D TChartPainter::Farther(const TChartLayout& layout)
{
    const auto& P = layout.Projection;
    if (!layout.Is3D)
        return {0, 0, 1};
    if (layout.Orthogonal) {
        // A point further by t in the depth lies (Dx, -Dy) / Depth t further on the screen: the line
        // of sight runs the other way.
        const double d = P.Depth > 0 ? P.Depth : 1;
        return {static_cast<float>(-P.Dx / d), static_cast<float>(P.Dy / d), 1};
    }
    const QPointF c = QRectF(layout.ChartRect).center();
    const double z = P.Depth / 2, d = P.Distance(c.x(), c.y(), z);
    return {static_cast<float>(P.Distance(c.x() + 1, c.y(), z) - d), static_cast<float>(P.Distance(c.x(), c.y() + 1, z) - d),
            static_cast<float>(P.Distance(c.x(), c.y(), z + 1) - d)};
}

void TChartPainter::BarDepth(const TSeriesLayout& slot, double& z0, double& z1)
{
    const double d = slot.Z1 - slot.Z0;
    z0 = slot.Z0 + d * 0.15;
    z1 = slot.Z1 - d * 0.15;
}

bool TChartPainter::BarBehind(const QVector3D& farther, const QRectF& a, const QRectF& b, bool horizontal)
{
    // Along the category axis first, then along the value axis (stacks).
    const double ax = a.center().x() * farther.x(), bx = b.center().x() * farther.x();
    const double ay = a.center().y() * farther.y(), by = b.center().y() * farther.y();
    const double a1 = horizontal ? ay : ax, b1 = horizontal ? by : bx, a2 = horizontal ? ax : ay, b2 = horizontal ? bx : by;
    if (std::abs(a1 - b1) > 1e-9)
        return a1 > b1;
    return a2 > b2;
}

void TChartPainter::PaintBars(QPainter& p, const std::vector<const TChartSeries*>& group) const
{
    // Every bar of the group (series sharing one slot of the depth: side by side or stacked) as one
    // scene. Bars thinner than a pixel across their category axis are merged by pixel: one bar per
    // pixel and side of the base, as long as the longest of them.
    std::vector<TBarItem> items;
    // The item each pixel of the category axis and side of the base merged into (its place in items
    // plus one); pixels beyond the plot's reach in a map.
    const QRectF plot = PlotBounds(FLayout);
    const long long low = static_cast<long long>(std::floor(std::min(plot.left(), plot.top()))) - 2;
    const long long high = static_cast<long long>(std::ceil(std::max(plot.right(), plot.bottom()))) + 2;
    std::vector<std::size_t> mergedNear(static_cast<std::size_t>(2 * (high - low + 1)), 0);
    std::unordered_map<long long, std::size_t> mergedFar;
    std::vector<QRectF> bars;
    std::vector<QPointF> tips;
    for (const TChartSeries* s : group) {
        if (!FLayout.Is3D) {
            // Flat, each series keeps its own bars.
            std::fill(mergedNear.begin(), mergedNear.end(), 0);
            mergedFar.clear();
        }
        auto* bar = qobject_cast<const TCustomBarSeries*>(s);
        const TSeriesGeometry g(FLayout, s);
        const TSeriesLayout* sl = FLayout.SeriesLayout(s);
        if (!bar || !g.Valid() || !sl)
            continue;
        const bool horizontal = qobject_cast<const THorizBarSeries*>(s) != nullptr;
        const TColor own = bar->BarBrush->Color;
        const bool oneColor = !s->ColorEachPoint && (own != clTeeColor || !s->HasPointColors());
        double z0 = 0, z1 = 0;
        BarDepth(*sl, z0, z1);
        g.Bars(sl->First, sl->Last, bars, tips);
        for (std::size_t k = 0; k < bars.size(); ++k) {
            const QRectF& unTamed = bars[k];
            // Tame leaves a rectangle well inside its bounds as it is (rebuilt from its corners).
            const bool tame = unTamed.left() >= -1e6 && unTamed.right() <= 1e6 && unTamed.top() >= -1e6 && unTamed.bottom() <= 1e6 &&
                              unTamed.width() >= 0 && unTamed.height() >= 0;
            const QRectF r = tame ? QRectF(unTamed.topLeft(), unTamed.bottomRight()) : Tame(unTamed);
            if (r.isNull())
                continue;
            const QPointF tip = tips[k];
            const int index = sl->First + static_cast<int>(k);
            const bool up = horizontal ? tip.x() >= r.center().x() : tip.y() <= r.center().y();
            const double thickness = horizontal ? r.height() : r.width();
            const bool dense = oneColor && thickness < 1;
            if (dense) {
                // Across the group: the series side by side in one pixel share it; the one drawn
                // last gives the colour.
                const long long edge = static_cast<long long>(std::floor(horizontal ? r.top() : r.left()));
                std::size_t* at = nullptr;
                if (edge >= low && edge <= high)
                    at = &mergedNear[static_cast<std::size_t>(2 * (edge - low) + (up ? 1 : 0))];
                else
                    at = &mergedFar[edge * 2 + (up ? 1 : 0)];
                if (*at) {
                    TBarItem& u = items[*at - 1];
                    u.R = u.R.united(r);
                    u.Series = bar;
                    u.Index = index;
                    continue;
                }
                *at = items.size() + 1;
            }
            TBarItem& item = items.emplace_back();
            item.Series = bar;
            item.Index = index;
            item.R = r;
            item.Up = up;
            item.Horizontal = horizontal;
            item.Z0 = z0;
            item.Z1 = z1;
            item.Dense = dense;
        }
    }
    // The colour of each bar (of a merged one, the bar merged last).
    for (TBarItem& it : items) {
        const TColor own = it.Series->BarBrush->Color;
        it.Color = own != clTeeColor && !it.Series->ColorEachPoint ? Color(own) : Color(it.Series->ValueColor(it.Index));
    }
    if (items.empty())
        return;
    // Back to front across the scene: by the position along the category axis, then along the value
    // axis (stacks), the one further from the viewer first.
    const QVector3D f = Farther(FLayout);
    std::stable_sort(items.begin(), items.end(), [&](const TBarItem& a, const TBarItem& b) { return BarBehind(f, a.R, b.R, a.Horizontal); });
    // A flat rectangle bar is filled without smoothing on whole pixels (PaintBar): with a pen of a
    // pixel or none, what it paints and what it covers are those pixels exactly, its rounded
    // rectangle and the row and column after it (where the pen's right and bottom edges fall).
    auto pixels = [&](const TBarItem& it, QRectF& painted) {
        const QPen pen = Pen(*it.Series->BarPen);
        if (FLayout.Is3D || it.Series->BarStyle != bsRectangle || it.Color.alpha() < 255 ||
            BrushStyle(it.Series->BarBrush->Style) != Qt::SolidPattern ||
            (pen.style() != Qt::NoPen && (pen.widthF() > 1 || pen.style() != Qt::SolidLine || pen.color().alpha() < 255)))
            return false;
        const QRectF& r = it.R;
        const QPointF tl(std::lround(r.left()), std::lround(r.top())), br(std::lround(r.right()), std::lround(r.bottom()));
        if (br.x() <= tl.x() || br.y() <= tl.y())
            return false;
        painted = QRectF(tl, br + QPointF(1, 1));
        return true;
    };
    std::vector<char> shown(items.size(), 1);
    if (FHideShapes)
        shown = ShownShapes(
            items.size(), PlotBounds(FLayout),
            [&](std::size_t k) {
                const TBarItem& it = items[k];
                QRectF painted;
                if (pixels(it, painted))
                    return painted;
                return FLayout.Is3D ? BoxBounds(it.R, it.Z0, it.Z1, Pen(*it.Series->BarPen)) : BoxBounds(it.R, 0, 0, Pen(*it.Series->BarPen));
            },
            [&](std::size_t k) {
                const TBarItem& it = items[k];
                QRectF painted;
                if (pixels(it, painted))
                    return painted;
                const TBarStyle style = it.Series->BarStyle;
                const bool box = style == bsRectangle || (FLayout.Is3D && style == bsRectGradient);
                if (!box || it.Color.alpha() < 255 || BrushStyle(it.Series->BarBrush->Style) != Qt::SolidPattern)
                    return QRectF();
                return BoxInside(it.R, it.Z0, it.Z1, Pen(*it.Series->BarPen));
            });
    // Only on the chart's own pixels: the slivers of the faces left out are thin in those.
    const QTransform device = p.deviceTransform();
    if (FHideShapes && FLayout.Is3D && device.type() <= QTransform::TxTranslate)
        LeaveOutDenseFaces(items);
    // The boxes of a dense scene in 3D (bars thinner than a pixel, merged by pixel, across more than
    // a quarter of the plot's pixel columns) are laid on a layer and blended at once, on the chart's
    // own pixels: the layer fills and outlines each face as the painter would, within a level or two.
    // Anything else the scene holds is painted through the painter, over what was laid before it.
    std::optional<TFaceLayer> layer;
    const auto merged = std::count_if(items.begin(), items.end(), [](const TBarItem& it) { return it.Dense; });
    if (FHideShapes && FLayout.Is3D && OnOwnPixels(p) && 4 * merged > FLayout.ChartRect.width())
        layer.emplace(PlotBounds(FLayout));
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!shown[k])
            continue;
        const TBarItem& it = items[k];
        if (layer && it.Series->BarStyle == bsRectangle &&
            TFaceLayer::Takes(QBrush(it.Color, BrushStyle(it.Series->BarBrush->Style)), Pen(*it.Series->BarPen))) {
            PaintBar3D(p, it, &*layer);
            continue;
        }
        if (layer)
            layer->Paint(p);
        PaintBar(p, it);
    }
    if (layer)
        layer->Paint(p);
}

void TChartPainter::LeaveOutDenseFaces(std::vector<TBarItem>& items) const
{
    // A box whose faces hide what lies behind them: opaque, the front too.
    auto solid = [](const TBarItem& it) {
        return it.Series->BarStyle == bsRectangle && it.Color.alpha() == 255 && BrushStyle(it.Series->BarBrush->Style) == Qt::SolidPattern;
    };
    for (std::size_t k = 0; k < items.size(); ++k) {
        TBarItem& it = items[k];
        if (!it.Dense || !solid(it))
            continue;
        const std::array<TBoxFace, 6> faces = BoxFaces(FLayout.Projection, it.R, it.Z0, it.Z1);
        unsigned shown = FacesTurnedToViewer(faces);
        // A side towards the next bars along the category axis lies within a bar painted later that
        // holds the whole of it and reaches beyond it: every ray of sight from it enters that bar.
        // Bars merged by pixel do not quite meet, nor end level: what shows of the side through a
        // gap of less than DenseSlack, or over the other's end, is that thin (a few levels of a pixel).
        // Where the later bar holds one end of the side only, the side is painted from its other end
        // to a little inside the later bar (Cut): far enough for its outline there to lie under it.
        const bool h = it.Horizontal;
        auto catLow = [h](const QRectF& r) { return h ? r.top() : r.left(); };
        auto catHigh = [h](const QRectF& r) { return h ? r.bottom() : r.right(); };
        auto valLow = [h](const QRectF& r) { return h ? r.left() : r.top(); };
        auto valHigh = [h](const QRectF& r) { return h ? r.right() : r.bottom(); };
        const QRectF& a = it.R;
        const double e = DenseSlack;
        double cutLow = valLow(a), cutHigh = valHigh(a);
        for (std::size_t j = k + 1; j < items.size() && j <= k + DenseNeighbours; ++j) {
            const TBarItem& next = items[j];
            const QRectF& b = next.R;
            if (next.Z0 != it.Z0 || next.Z1 != it.Z1 || next.Horizontal != h || !solid(next))
                continue;
            int face = -1;
            if (catLow(b) <= catHigh(a) + e && catHigh(a) < catHigh(b))
                face = h ? 1 : 4;
            else if (catLow(b) < catLow(a) && catLow(a) <= catHigh(b) + e)
                face = h ? 3 : 2;
            if (face < 0 || !(shown & (1u << face)))
                continue;
            if (valLow(b) <= valLow(a) + e && valHigh(b) >= valHigh(a) - e) {
                shown &= ~(1u << face);
                continue;
            }
            // The plot's pixels a line along the depth must lie inside the later bar for an outline
            // there to lie a pen's half width and a pixel of smoothing inside it on the screen.
            const double c = catHigh(a);
            const double v = (valLow(a) + valHigh(a)) / 2;
            const QPointF p0 = h ? FLayout.Projection.Map(v, c, it.Z0) : FLayout.Projection.Map(c, v, it.Z0);
            const QPointF depth = (h ? FLayout.Projection.Map(v, c, it.Z1) : FLayout.Projection.Map(c, v, it.Z1)) - p0;
            const QPointF step = (h ? FLayout.Projection.Map(v + 1, c, it.Z0) : FLayout.Projection.Map(c, v + 1, it.Z0)) - p0;
            const double length = std::hypot(depth.x(), depth.y());
            const double apart = length > 0 ? std::abs(depth.x() * step.y() - depth.y() * step.x()) / length : 0;
            const QPen pen = Pen(*it.Series->BarPen);
            const double margin = ((pen.style() == Qt::NoPen ? 0 : pen.widthF() / 2) + 1.5) / std::max(apart, 1e-3);
            if (valHigh(b) >= valHigh(a) - e && valLow(b) > valLow(a) && valLow(b) + margin < cutHigh)
                cutHigh = valLow(b) + margin;
            else if (valLow(b) <= valLow(a) + e && valHigh(b) < valHigh(a) && valHigh(b) - margin > cutLow)
                cutLow = valHigh(b) - margin;
            else
                continue;
            it.CutFace = face;
        }
        // Held at both ends by two later bars that meet: all of it.
        if (it.CutFace >= 0 && cutLow >= cutHigh)
            shown &= ~(1u << it.CutFace);
        if (it.CutFace >= 0 && (shown & (1u << it.CutFace)))
            it.Cut = h ? QRectF(QPointF(cutLow, a.top()), QPointF(cutHigh, a.bottom())) : QRectF(QPointF(a.left(), cutLow), QPointF(a.right(), cutHigh));
        else
            it.CutFace = -1;
        it.Faces = shown;
        // A face no wider than the pen (the front and the end of a bar a pixel across): only its
        // outline is stroked.
        it.Outlined |= FacesWithinOutline(faces, shown, Pen(*it.Series->BarPen));
    }
}

void TChartPainter::PaintSolid(QPainter& p, const std::vector<TSolidFace>& faces, const QColor& color, const QBrush& front,
                               const QPen& pen, bool dark3D) const
{
    // Only the faces turned towards the viewer, back to front; lit from the top left front.
    const QVector3D f = Farther(FLayout);
    const QVector3D light = QVector3D(0.4f, 1.0f, 0.6f).normalized();
    struct TDrawn {
        QPolygonF Screen;
        double Distance;
        double Shade;
        bool Front;
        bool Smooth;
    };
    std::vector<TDrawn> drawn;
    for (const TSolidFace& face : faces) {
        if (QVector3D::dotProduct(face.Normal, f) >= 0 || face.Points.size() < 3)
            continue;
        TDrawn d;
        QVector3D centre;
        for (const QVector3D& q : face.Points) {
            d.Screen << FLayout.Projection.Map(q.x(), q.y(), q.z());
            centre += q;
        }
        centre /= static_cast<float>(face.Points.size());
        d.Distance = QVector3D::dotProduct(centre, f);
        d.Shade = 0.62 + 0.5 * std::max(0.0f, -QVector3D::dotProduct(face.Normal.normalized(), light));
        d.Front = face.Normal.z() < -0.99f;
        d.Smooth = face.Smooth;
        drawn.push_back(std::move(d));
    }
    std::stable_sort(drawn.begin(), drawn.end(), [](const TDrawn& a, const TDrawn& b) { return a.Distance > b.Distance; });
    for (const TDrawn& d : drawn) {
        p.setPen(d.Smooth ? QPen(Qt::NoPen) : pen);
        if (d.Front)
            p.setBrush(front);
        else
            p.setBrush(dark3D ? Shade(color, d.Shade) : color);
        p.drawPolygon(d.Screen);
    }
}

void TChartPainter::PaintBar3D(QPainter& p, const TBarItem& item, TFaceLayer* layer) const
{
    const TCustomBarSeries* bar = item.Series;
    const QRectF r = item.R;
    const QColor c = item.Color;
    const double z0 = item.Z0, z1 = item.Z1;
    const QPen pen = Pen(*bar->BarPen);
    const Qt::BrushStyle pattern = BrushStyle(bar->BarBrush->Style);
    const TBarStyle style = bar->BarStyle;
    if (style == bsRectangle) {
        PaintBox(p, r, z0, z1, c, pattern, pen, bar->Dark3D, item.Faces, item.Outlined, item.CutFace, item.Cut, layer);
        return;
    }
    std::vector<TSolidFace> faces;
    // A prism of a figure of the plot (counter-clockwise on the screen) between the two depths.
    auto prism = [&](std::vector<QPointF> outline, bool smooth) {
        double area = 0;
        for (std::size_t k = 0; k < outline.size(); ++k) {
            const QPointF a = outline[k], b = outline[(k + 1) % outline.size()];
            area += a.x() * b.y() - b.x() * a.y();
        }
        if (area < 0)
            std::reverse(outline.begin(), outline.end());
        TSolidFace front, back;
        front.Normal = {0, 0, -1};
        back.Normal = {0, 0, 1};
        for (std::size_t k = 0; k < outline.size(); ++k) {
            const QPointF a = outline[k], b = outline[(k + 1) % outline.size()];
            back.Points.emplace_back(a.x(), a.y(), z1);
            front.Points.emplace_back(outline[outline.size() - 1 - k].x(), outline[outline.size() - 1 - k].y(), z0);
            TSolidFace side;
            side.Smooth = smooth;
            side.Normal = QVector3D(static_cast<float>(b.y() - a.y()), static_cast<float>(a.x() - b.x()), 0);
            side.Points = {{float(a.x()), float(a.y()), float(z0)}, {float(b.x()), float(b.y()), float(z0)},
                           {float(b.x()), float(b.y()), float(z1)}, {float(a.x()), float(a.y()), float(z1)}};
            faces.push_back(side);
        }
        faces.push_back(back);
        faces.push_back(front);
    };
    QBrush front(c, pattern);
    switch (style) {
    case bsEllipse: {
        std::vector<QPointF> outline;
        for (int k = 0; k < 32; ++k) {
            const double a = 2 * Pi * k / 32;
            outline.emplace_back(r.center().x() + r.width() / 2 * std::cos(a), r.center().y() + r.height() / 2 * std::sin(a));
        }
        prism(outline, true);
        break;
    }
    case bsArrow: {
        std::vector<QPointF> outline;
        const bool up = item.Up;
        if (!item.Horizontal) {
            const double head = std::min(r.height() / 3, r.width());
            const double y0 = up ? r.bottom() : r.top(), y1 = up ? r.top() : r.bottom(), s1 = up ? 1 : -1;
            const double l = r.left() + r.width() / 4, rr = r.right() - r.width() / 4;
            outline = {{l, y0}, {rr, y0}, {rr, y1 + s1 * head}, {r.right(), y1 + s1 * head}, {r.center().x(), y1}, {r.left(), y1 + s1 * head}, {l, y1 + s1 * head}};
        } else {
            const double head = std::min(r.width() / 3, r.height());
            const double x0 = up ? r.left() : r.right(), x1 = up ? r.right() : r.left(), s1 = up ? -1 : 1;
            const double t = r.top() + r.height() / 4, b = r.bottom() - r.height() / 4;
            outline = {{x0, t}, {x0, b}, {x1 + s1 * head, b}, {x1 + s1 * head, r.bottom()}, {x1, r.center().y()}, {x1 + s1 * head, r.top()}, {x1 + s1 * head, t}};
        }
        prism(outline, false);
        break;
    }
    case bsRectGradient: {
        prism({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}, false);
        const QPointF from = FLayout.Projection.Map(item.Horizontal ? r.left() : r.center().x(), item.Horizontal ? r.center().y() : r.bottom(), z0);
        const QPointF to = FLayout.Projection.Map(item.Horizontal ? r.right() : r.center().x(), item.Horizontal ? r.center().y() : r.top(), z0);
        QLinearGradient lg(from, to);
        lg.setColorAt(0, Shade(c, item.Up ? 0.7 : 1.6));
        lg.setColorAt(1, Shade(c, item.Up ? 1.6 : 0.7));
        front = QBrush(lg);
        break;
    }
    default: {
        // A cylinder standing on the base: round across the category axis and the depth.
        const int n = 24;
        const double zc = (z0 + z1) / 2, rz = (z1 - z0) / 2;
        const bool h = item.Horizontal;
        const double across = h ? r.height() / 2 : r.width() / 2, mid = h ? r.center().y() : r.center().x();
        const double from = h ? r.left() : r.top(), to = h ? r.right() : r.bottom();
        auto at = [&](double along, double a) {
            const double u = mid + across * std::cos(a), z = zc + rz * std::sin(a);
            return h ? QVector3D(float(along), float(u), float(z)) : QVector3D(float(u), float(along), float(z));
        };
        TSolidFace capFrom, capTo;
        capFrom.Normal = h ? QVector3D(-1, 0, 0) : QVector3D(0, -1, 0);
        capTo.Normal = -capFrom.Normal;
        for (int k = 0; k < n; ++k) {
            const double a = 2 * Pi * k / n, b = 2 * Pi * (k + 1) / n, m = (a + b) / 2;
            TSolidFace side;
            side.Smooth = true;
            const float nu = static_cast<float>(std::cos(m) / std::max(across, 1e-9)), nz = static_cast<float>(std::sin(m) / std::max(rz, 1e-9));
            side.Normal = h ? QVector3D(0, nu, nz) : QVector3D(nu, 0, nz);
            side.Points = {at(from, a), at(from, b), at(to, b), at(to, a)};
            faces.push_back(side);
            capFrom.Points.push_back(at(from, a));
            capTo.Points.push_back(at(to, a));
        }
        faces.push_back(capFrom);
        faces.push_back(capTo);
        front = QBrush(Shade(c, 1.15));
        break;
    }
    }
    PaintSolid(p, faces, c, front, pen, bar->Dark3D || style == bsCilinder);
}

void TChartPainter::PaintBar(QPainter& p, const TBarItem& item) const
{
    const TCustomBarSeries* bar = item.Series;
    const QRectF r = item.R;
    const QColor c = item.Color;
    const bool up = item.Up, horizontal = item.Horizontal;
    const double z0 = item.Z0, z1 = item.Z1;
    const QPen pen = Pen(*bar->BarPen);
    const Qt::BrushStyle pattern = BrushStyle(bar->BarBrush->Style);
    const TBarStyle style = bar->BarStyle;
    {
        if (FLayout.Is3D && style != bsPyramid && style != bsInvPyramid) {
            PaintBar3D(p, item);
            return;
        }
        const double z = FLayout.Is3D ? z0 : 0;
        auto M = [&](double x, double y) { return FLayout.Projection.Map(x, y, z); };
        p.setPen(pen);
        switch (style) {
        case bsPyramid:
        case bsInvPyramid: {
            const bool apexAtTip = (style == bsPyramid);
            const bool apexUp = apexAtTip == up;
            QPolygonF tri;
            if (!horizontal) {
                const double apexY = apexUp ? r.top() : r.bottom(), baseY = apexUp ? r.bottom() : r.top();
                tri << M(r.left(), baseY) << M(r.right(), baseY) << M(r.center().x(), apexY);
                if (FLayout.Is3D) {
                    const QPolygonF side({FLayout.Projection.Map(r.right(), baseY, z0), FLayout.Projection.Map(r.right(), baseY, z1),
                                          FLayout.Projection.Map(r.center().x(), apexY, (z0 + z1) / 2),
                                          FLayout.Projection.Map(r.center().x(), apexY, z0)});
                    p.setBrush(bar->Dark3D ? Shade(c, 0.7) : c);
                    p.drawPolygon(side);
                }
            } else {
                const double apexX = apexUp ? r.right() : r.left(), baseX = apexUp ? r.left() : r.right();
                tri << M(baseX, r.top()) << M(baseX, r.bottom()) << M(apexX, r.center().y());
            }
            p.setBrush(QBrush(c, pattern));
            p.drawPolygon(tri);
            break;
        }
        case bsCilinder: {
            // A cylinder: shaded body and an elliptic top.
            const double e = horizontal ? std::min(r.height() / 4, 8.0) : std::min(r.width() / 4, 8.0);
            QLinearGradient lg(horizontal ? M(r.left(), r.top()) : M(r.left(), r.top()),
                               horizontal ? M(r.left(), r.bottom()) : M(r.right(), r.top()));
            lg.setColorAt(0, Shade(c, 0.75));
            lg.setColorAt(0.35, Shade(c, 1.25));
            lg.setColorAt(1, Shade(c, 0.6));
            p.setBrush(lg);
            QPainterPath body;
            if (!horizontal) {
                body.addRect(QRectF(M(r.left(), r.top()), M(r.right(), r.bottom())).normalized());
                p.drawPath(body);
                p.setBrush(Shade(c, 1.15));
                p.drawEllipse(QRectF(M(r.left(), (up ? r.top() : r.bottom()) - e), QSizeF(r.width(), 2 * e)));
            } else {
                body.addRect(QRectF(M(r.left(), r.top()), M(r.right(), r.bottom())).normalized());
                p.drawPath(body);
                p.setBrush(Shade(c, 1.15));
                p.drawEllipse(QRectF(M((up ? r.right() : r.left()) - e, r.top()), QSizeF(2 * e, r.height())));
            }
            break;
        }
        case bsEllipse:
            p.setBrush(QBrush(c, pattern));
            p.drawEllipse(QRectF(M(r.left(), r.top()), M(r.right(), r.bottom())).normalized());
            break;
        case bsArrow: {
            QPolygonF poly;
            if (!horizontal) {
                const double head = std::min(r.height() / 3, r.width());
                const double y0 = up ? r.bottom() : r.top(), y1 = up ? r.top() : r.bottom(), s1 = up ? 1 : -1;
                const double l = r.left() + r.width() / 4, rr = r.right() - r.width() / 4;
                poly << M(l, y0) << M(rr, y0) << M(rr, y1 + s1 * head) << M(r.right(), y1 + s1 * head) << M(r.center().x(), y1)
                     << M(r.left(), y1 + s1 * head) << M(l, y1 + s1 * head);
            } else {
                const double head = std::min(r.width() / 3, r.height());
                const double x0 = up ? r.left() : r.right(), x1 = up ? r.right() : r.left(), s1 = up ? -1 : 1;
                const double t = r.top() + r.height() / 4, b = r.bottom() - r.height() / 4;
                poly << M(x0, t) << M(x0, b) << M(x1 + s1 * head, b) << M(x1 + s1 * head, r.bottom()) << M(x1, r.center().y())
                     << M(x1 + s1 * head, r.top()) << M(x1 + s1 * head, t);
            }
            p.setBrush(QBrush(c, pattern));
            p.drawPolygon(poly);
            break;
        }
        case bsRectGradient: {
            QLinearGradient lg(horizontal ? M(r.left(), r.top()) : M(r.left(), r.bottom()),
                               horizontal ? M(r.right(), r.top()) : M(r.left(), r.top()));
            lg.setColorAt(0, Shade(c, up ? 0.7 : 1.6));
            lg.setColorAt(1, Shade(c, up ? 1.6 : 0.7));
            p.setBrush(lg);
            p.drawRect(QRectF(M(r.left(), r.top()), M(r.right(), r.bottom())).normalized());
            break;
        }
        default:
            if (FLayout.Is3D) {
                PaintBox(p, r, z0, z1, c, pattern, pen, bar->Dark3D);
            } else {
                // Crisp edges: bars are axis-parallel rectangles.
                p.save();
                p.setRenderHint(QPainter::Antialiasing, false);
                p.setBrush(QBrush(c, pattern));
                const QRect pr(QPoint(static_cast<int>(std::lround(r.left())), static_cast<int>(std::lround(r.top()))),
                               QPoint(static_cast<int>(std::lround(r.right())) - 1, static_cast<int>(std::lround(r.bottom())) - 1));
                if (pen.style() == Qt::NoPen)
                    p.fillRect(pr.adjusted(0, 0, 1, 1), p.brush());
                else
                    p.drawRect(pr);
                p.restore();
            }
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Pie

void TChartPainter::PaintPie(QPainter& p, const TPieLayout& pie) const
{
    const TPieSeries* s = pie.Series;
    const double xr = std::min(pie.XRadius, 1e5), yr = std::min(pie.YRadius, 1e5);
    if (xr <= 0 || yr <= 0)
        return;
    const QPen pen = Pen(*s->PiePen);
    const QRectF base(pie.Center.x() - xr, pie.Center.y() - yr, 2 * xr, 2 * yr);
    if (s->CircleBackColor != clTeeColor || pie.Slices.empty()) {
        p.setPen(pie.Slices.empty() ? pen : QPen(Qt::NoPen));
        p.setBrush(s->CircleBackColor != clTeeColor ? Color(s->CircleBackColor) : QColor(Qt::transparent));
        p.drawEllipse(base);
    }
    auto brushOf = [&](const TPieLayout::TSlice& slice, std::size_t k, const QColor& c) {
        if (!s->UsePatterns)
            return QBrush(c);
        static const Qt::BrushStyle patterns[] = {Qt::SolidPattern, Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                   Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        (void)slice;
        return QBrush(c, patterns[k % std::size(patterns)]);
    };
    // Slices narrower than a pixel at the rim are drawn together with their neighbours up to a
    // pixel's width, in the colour of the widest of them. The width is measured where the slice
    // meets the rim: an oval's rim runs slower near the ends of its short axis.
    struct TWedge {
        double Start, Span;
        QColor Color;
        QPointF Offset;
        std::size_t Pattern;
        double Widest;
    };
    std::vector<TWedge> wedges;
    // The slices of a dense pie come by the ten thousand: a wedge and slice short enough for the
    // larger radius are narrow for sure; only the others are measured at the rim.
    auto rim = [&](double degrees) {
        const double a = degrees * Pi / 180;
        return QPointF(xr * std::cos(a), -yr * std::sin(a));
    };
    auto narrow = [](QPointF a, QPointF b) { return QPointF::dotProduct(b - a, b - a) < 1; };
    const double mostPerDegree = std::max(xr, yr) * Pi / 180;
    bool wedgeFromKnown = false;
    QPointF wedgeFrom, lastTo;
    double lastToAt = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t k = 0; k < pie.Slices.size(); ++k) {
        const TPieLayout::TSlice& slice = pie.Slices[k];
        if (slice.Span <= 0)
            continue;
        if (!wedges.empty() && std::abs(wedges.back().Start + wedges.back().Span - slice.Start) < 1e-9 && wedges.back().Offset == slice.Offset) {
            TWedge& w = wedges.back();
            bool merge = (w.Span + slice.Span) * mostPerDegree < 1;
            if (!merge) {
                if (!wedgeFromKnown)
                    wedgeFrom = rim(w.Start);
                wedgeFromKnown = true;
                // Nor does the rim run faster anywhere on the wedge than at its start, plus what its
                // squared speed, xr*xr sin*sin + yr*yr cos*cos per radian, can gain over the wedge's
                // angle (at most |xr*xr - yr*yr| per radian): a wedge short enough for that is narrow too.
                const double angle = (w.Span + slice.Span) * Pi / 180;
                const double startSpeed2 = std::pow(yr * wedgeFrom.x() / xr, 2) + std::pow(xr * wedgeFrom.y() / yr, 2);
                merge = angle * angle * (startSpeed2 + std::abs(xr * xr - yr * yr) * angle) < 0.98;
            }
            if (!merge) {
                const QPointF from = lastToAt == slice.Start ? lastTo : rim(slice.Start);
                lastTo = rim(slice.Start + slice.Span);
                lastToAt = slice.Start + slice.Span;
                merge = narrow(wedgeFrom, from) && narrow(from, lastTo);
            }
            if (merge) {
                w.Span += slice.Span;
                if (slice.Span > w.Widest) {
                    w.Widest = slice.Span;
                    w.Color = Color(slice.Color);
                    w.Pattern = k;
                }
                continue;
            }
        }
        wedgeFromKnown = false;
        wedges.push_back({slice.Start, slice.Span, Color(slice.Color), slice.Offset, k, slice.Span});
    }
    auto edge = [&](const QPointF& o, double degrees, double down) {
        const double a = degrees * Pi / 180;
        return QPointF(o.x() + xr * std::cos(a), o.y() - yr * std::sin(a) + down);
    };
    // A wedge is drawn from and over whole sixteenths of a degree.
    auto from16 = [](const TWedge& w) { return static_cast<int>(std::lround(w.Start * 16)); };
    auto span16 = [](const TWedge& w) { return std::max(1, static_cast<int>(std::lround(w.Span * 16))); };
    // Where the slices are denser than the pixels, a wedge is hardly wider across its cuts than the pen,
    // and its outline (a solid, opaque pen: the two cuts and the arc) covers it: of its fill, at most a
    // sliver a quarter of a pixel wide by the rim lies outside the outline. The width is measured at the
    // rim across the wedge's middle, and the pen as it is smoothed: a one-pixel stroke shares each row (or
    // column) between two pixels, so across a cut at 45 degrees it is only 0.7 pixels wide. A run of such
    // wedges side by side is then covered by their cuts and arcs together, which are the run's own sector,
    // stroked: the run is painted as that sector filled in the pen's colour and stroked once, and its rim
    // as the wedges' outlines meet it, each wedge's arc and the last two pixels of its cuts (the many
    // strokes ending there smooth the rim darker than one stroke would). Only the smoothing differs from
    // the wedges painted one by one: their many overlapping, partly covering strokes leave the inside a few
    // levels short of the pen's colour, with a trace of the slices' colours and of the quarter-pixel
    // slivers, where the sector is the pen's colour throughout. Tens of thousands of wedges, each hundreds
    // of pixels long, become a few shapes and short lines. A short run costs little and is painted wedge by
    // wedge, exactly as before.
    const double penWidth = pen.widthF();
    const bool outlinesCover = FHideShapes && pen.style() == Qt::SolidLine && pen.color().alpha() == 255;
    auto rimAt = [&](int at16) { return rim(at16 / 16.0); };
    auto coveredByOutline = [&](const TWedge& w) {
        const QPointF a = rimAt(from16(w)), b = rimAt(from16(w) + span16(w)), mid = a + b;
        const double length = std::hypot(mid.x(), mid.y());
        if (w.Span >= 359.999 || length <= 0)
            return false;
        const double across = std::max(std::abs(mid.x()), std::abs(mid.y())) / length;
        const double width = std::abs((b.x() - a.x()) * mid.y() - (b.y() - a.y()) * mid.x()) / length;
        return width <= penWidth * across + 0.25;
    };
    constexpr std::size_t shortRun = 16;
    // runEnd[k]: past the last wedge of the run painted as one sector from wedge k on, or k + 1.
    std::vector<std::size_t> runEnd(wedges.size());
    for (std::size_t k = 0; k < wedges.size();) {
        std::size_t end = k;
        if (outlinesCover)
            while (end < wedges.size() && wedges[end].Offset == wedges[k].Offset && coveredByOutline(wedges[end]) &&
                   (end == k || std::abs(wedges[end - 1].Start + wedges[end - 1].Span - wedges[end].Start) < 1e-9))
                ++end;
        const bool run = end - k >= shortRun;
        // A run from a wedge inside this one ends where this one does: no longer.
        for (const std::size_t stop = std::max(end, k + 1); k < stop; ++k)
            runEnd[k] = run ? end : k + 1;
    }
    const double t = pie.Thickness;
    if (t > 0) {
        // The sides of each slice: its rim (its arc extruded downwards) and, for a slice that does not
        // go all round, the two cuts from the centre to the rim, so an exploded slice is solid. All
        // sides back to front (the higher on the screen, the further), then the tops.
        struct TSide {
            QPolygonF Poly;
            QColor Color;
            double Y;
        };
        // Inside a run painted as one sector (below), the cuts between its wedges lie under that sector
        // and under the rims in front of them, which are painted later: they are left out. Painted,
        // they showed only as a trace through the smoothed edges where those rims meet. The cuts at the
        // run's ends stay: an exploded slice beside the run shows them.
        std::vector<TSide> sides;
        for (std::size_t k = 0; k < wedges.size(); ++k) {
            const TWedge& w = wedges[k];
            const bool runBefore = k > 0 && runEnd[k - 1] == runEnd[k];
            const bool runAfter = runEnd[k] > k + 1;
            const QColor c = s->Dark3D ? Shade(w.Color, 0.7) : w.Color;
            const int steps = std::clamp(static_cast<int>(w.Span / 4) + 2, 2, 100);
            const QPointF o = pie.Center + w.Offset;
            QPolygonF rim;
            for (int j = 0; j <= steps; ++j)
                rim << edge(o, w.Start + w.Span * j / steps, 0);
            for (int j = steps; j >= 0; --j)
                rim << edge(o, w.Start + w.Span * j / steps, t);
            sides.push_back({rim, c, edge(o, w.Start + w.Span / 2, 0).y()});
            if (w.Span < 359.999) {
                const QColor cut = s->Dark3D ? Shade(w.Color, 0.85) : w.Color;
                for (double at : {w.Start, w.Start + w.Span}) {
                    if (at == w.Start ? runBefore : runAfter)
                        continue;
                    const QPointF rimAt = edge(o, at, 0);
                    sides.push_back({QPolygonF({o, rimAt, rimAt + QPointF(0, t), o + QPointF(0, t)}), cut, (o.y() + rimAt.y()) / 2});
                }
            }
        }
        std::stable_sort(sides.begin(), sides.end(), [](const TSide& l, const TSide& r) { return l.Y < r.Y; });
        for (const TSide& side : sides) {
            p.setPen(QPen(Shade(side.Color, 0.8), 0));
            p.setBrush(side.Color);
            p.drawPolygon(side.Poly);
        }
    }
    for (std::size_t k = 0; k < wedges.size(); ++k) {
        const TWedge& w = wedges[k];
        const QRectF r = base.translated(w.Offset);
        const std::size_t end = runEnd[k];
        p.setPen(pen);
        if (end > k + 1) {
            const TWedge& last = wedges[end - 1];
            QPainterPath sector(r.center());
            sector.arcTo(r, from16(w) / 16.0, (from16(last) + span16(last) - from16(w)) / 16.0);
            sector.closeSubpath();
            p.setBrush(pen.color());
            p.drawPath(sector);
            const QPointF o = r.center();
            auto cutEnd = [&](const QPointF& q) {
                const double length = std::hypot(q.x(), q.y());
                return o + q * std::max(0.0, 1 - 2 / length);
            };
            std::vector<QLineF> rimStrokes;
            rimStrokes.reserve(3 * (end - k));
            for (std::size_t j = k; j < end; ++j) {
                const QPointF a = rimAt(from16(wedges[j])), b = rimAt(from16(wedges[j]) + span16(wedges[j]));
                rimStrokes.emplace_back(cutEnd(a), o + a);
                rimStrokes.emplace_back(o + a, o + b);
                rimStrokes.emplace_back(o + b, cutEnd(b));
            }
            p.drawLines(rimStrokes.data(), static_cast<int>(rimStrokes.size()));
            k = end - 1;
            continue;
        }
        p.setBrush(brushOf(pie.Slices[w.Pattern], w.Pattern, w.Color));
        if (w.Span >= 359.999)
            p.drawEllipse(r);
        else
            p.drawPie(r, from16(w), span16(w));
    }
}

// ---------------------------------------------------------------------------------------------------
// Shape, Gantt, arrows, bubbles

void TChartPainter::PaintShape(QPainter& p, const TChartSeries* s) const
{
    auto* shape = qobject_cast<const TChartShape*>(s);
    const TSeriesGeometry g(FLayout, s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    if (!g.Valid() || !sl)
        return;
    const QRectF r = Tame(g.ShapeRect());
    const TColor own = shape->Brush->Color;
    const QColor c = own != clTeeColor ? Color(own) : Color(s->SeriesColor);
    const QBrush brush(c, BrushStyle(shape->Brush->Style));
    const QPen pen = Pen(*shape->Pen);
    const double z = FLayout.Is3D ? sl->Z0 : 0;
    auto M = [&](double x, double y) { return FLayout.Projection.Map(x, y, z); };
    if (FLayout.Is3D && shape->Style == chasRectangle) {
        PaintBox(p, r, sl->Z0, sl->Z1, c, BrushStyle(shape->Brush->Style), pen, true);
    } else {
        p.setPen(pen);
        p.setBrush(brush);
        const double cx = r.center().x(), cy = r.center().y();
        switch (shape->Style) {
        case chasCircle: p.drawPolygon(ProjectedEllipse(r, z)); break;
        case chasVertLine:
            p.setPen(pen.style() == Qt::NoPen ? QPen(c) : pen);
            p.drawLine(M(cx, r.top()), M(cx, r.bottom()));
            break;
        case chasHorizLine:
            p.setPen(pen.style() == Qt::NoPen ? QPen(c) : pen);
            p.drawLine(M(r.left(), cy), M(r.right(), cy));
            break;
        case chasTriangle: p.drawPolygon(QPolygonF({M(cx, r.top()), M(r.right(), r.bottom()), M(r.left(), r.bottom())})); break;
        case chasInvertTriangle: p.drawPolygon(QPolygonF({M(r.left(), r.top()), M(r.right(), r.top()), M(cx, r.bottom())})); break;
        case chasLine: {
            QPen linePen = pen.style() == Qt::NoPen ? QPen(c) : pen;
            p.setPen(linePen);
            p.drawLine(Tame(M(g.XPixel(shape->X0), g.YPixel(shape->Y0))), Tame(M(g.XPixel(shape->X1), g.YPixel(shape->Y1))));
            break;
        }
        case chasDiamond:
            p.drawPolygon(QPolygonF({M(cx, r.top()), M(r.right(), cy), M(cx, r.bottom()), M(r.left(), cy)}));
            break;
        default: p.drawPolygon(QPolygonF({M(r.left(), r.top()), M(r.right(), r.top()), M(r.right(), r.bottom()), M(r.left(), r.bottom())})); break;
        }
    }
    const TStringList& text = shape->Text;
    if (text.Count() > 0) {
        const QFont font = ChartFont(*shape->Font, FLayout.TextZoom);
        const QFontMetricsF fm(font);
        p.setFont(font);
        p.setPen(Color(shape->Font->Color));
        const Qt::Alignment align = shape->Alignment == taLeftJustify    ? Qt::AlignLeft
                                    : shape->Alignment == taRightJustify ? Qt::AlignRight
                                                                         : Qt::AlignHCenter;
        // Centred on the projected middle of the figure, as wide as its projected middle line.
        const QPointF left = M(r.left(), r.center().y()), right = M(r.right(), r.center().y()), middle = M(r.center().x(), r.center().y());
        const double width = std::hypot(right.x() - left.x(), right.y() - left.y());
        const double total = fm.height() * text.Count();
        for (int i = 0; i < text.Count() && i < 1000; ++i) {
            const QRectF line(middle.x() - width / 2 + 3, middle.y() - total / 2 + i * fm.height(), std::max(0.0, width - 6), fm.height());
            p.drawText(line, align | Qt::AlignVCenter, text.Strings(i));
        }
    }
}

// What PaintGantt works out of a series before its tasks are painted or laid, on the painting
// thread (a series' values and colours are read there); laid ahead (TGanttRun), also what the
// helpers work out of it and how far they are.
struct TChartPainter::TGanttLaying {
    const TChartLayout* Layout = nullptr;
    const TGanttSeries* Gantt = nullptr;
    int First = 0;  // the series' first task
    double Z0 = 0, Z1 = 0;
    bool HideShapes = false;
    QPen Pen;
    const std::vector<char>* Shown = nullptr;
    bool DenseTasks = false;
    bool Layered = false;  // laid on layers of faces (see PaintGantt)
    std::vector<QRectF> Bars;
    std::vector<int> Showing;  // the tasks that can show, in order
    // Each task's colour, by its place in Bars; none where every task takes the series' Color (a
    // system colour is the application's).
    std::vector<QColor> Colors;
    QColor Color;

    // The tasks showing from to to (one past) in order, each task or face handed to lay with its
    // corners, fill and the task (in 3D, outlined with the pen too): a face's brush, or a flat
    // task's ramp (none for no fill), which the layer takes as it is; only the tasks want(n) takes
    // (n counting the tasks showing). The last colour's shades, and its ramp down a flat task, are
    // kept.
    template <class Lay, class Want>
    void Tasks(std::size_t from, std::size_t to, Lay lay, Want want) const
    {
        const std::vector<char>& shown = *Shown;
        QColor shaded;
        std::array<QColor, 6> shades;
        QLinearGradient ramp;
        for (std::size_t n = from; n < to; ++n) {
            if (!want(n))
                continue;
            const auto k = static_cast<std::size_t>(Showing[n] - First);
            const QRectF r = Tame(Bars[k]);
            const QColor& c = Colors.empty() ? Color : Colors[k];
            if (Layout->Is3D) {
                unsigned faces = static_cast<unsigned char>(shown[k]) >> 1, outlined = 0;
                const std::array<TBoxFace, 6> all = BoxFaces(Layout->Projection, r, Z0, Z1);
                if (DenseTasks && c.alpha() == 255) {
                    const unsigned turned = FacesTurnedToViewer(all);
                    if (r.width() < 1 || r.height() < 1) {
                        faces &= turned;
                        outlined = FacesWithinOutline(all, faces, Pen);
                    } else {
                        faces &= ~FacesNoWiderThan(all, faces & ~turned, DenseFaceWidth);
                    }
                }
                // Tasks of a series mostly share a colour: its shades are worked out once.
                if (c != shaded) {
                    shaded = c;
                    for (std::size_t f = 0; f < shades.size(); ++f)
                        shades[f] = Gantt->Pointer->Dark3D ? Shade(c, BoxShade[f]) : c;
                }
                PaintBoxFaces(all, shades, Qt::SolidPattern, faces, outlined, HideShapes,
                              [&](const TBoxFace& f, const TFaceFill& fill) { lay(f.Screen, fill, r); });
            } else {
                // A task of no length or height fills no pixel (see PaintBox): only its outline is drawn.
                const QLinearGradient* fill = nullptr;
                if (!HideShapes || (r.width() != 0 && r.height() != 0)) {
                    if (c != shaded) {
                        shaded = c;
                        shades[0] = Shade(c, 1.25);
                        ramp.setStops({{0.0, shades[0]}, {1.0, c}});
                    }
                    ramp.setStart(r.topLeft());
                    ramp.setFinalStop(r.bottomLeft());
                    fill = &ramp;
                }
                const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
                lay(corners, fill, r);
            }
        }
    }

    // Laid ahead: the quads of the tasks (in 3D, their faces) gathered in pieces, or flat the rows
    // each task reaches and the tallest of each piece's; the pieces gathered, and the bands laid
    // and how many (under the run's guard); whether one layer holds them all.
    std::optional<TBandedQuads> Bands;
    std::vector<std::pair<double, double>> Reaches;
    std::vector<double> Tallest;
    std::size_t Pieces = 0, Gathered = 0, LaidCount = 0;
    std::vector<char> Laid;
    bool Whole = false;
};

// The dense Gantt series of a repaint gathered and laid on helpers, series after series, while the
// painting thread blends the series before (in the order they are painted, as ever): a series' slow
// band keeps one thread, not all of them, waiting. The work is handed out in one go in an order in
// which each piece waits only for work handed out before it or for the painting thread: a series'
// pieces are gathered before its bands are laid (and before the bands of the series behind it), and
// a band is laid once its series' pieces are gathered and the series Ahead before it is blended,
// on the layer that series' band was laid on (its pixels kept on the thread that lays it, see
// TFaceLayer): Ahead series' layers are held at once.
struct TChartPainter::TGanttRun {
    static constexpr std::size_t Ahead = 4;
    static constexpr std::size_t Stretch = 1024;  // tasks gathered at a time
    // The bands of the series laid first: a band for so many of its tasks, past the few any
    // series has, up to the most, none thinner than so many rows.
    static constexpr std::size_t TasksABand = 2048, FewBands = 8, MostBands = 16;
    static constexpr int ThinnestBand = 32;

    std::vector<std::shared_ptr<TGanttLaying>> Series;  // in the order they are painted
    std::unordered_map<const TChartSeries*, std::size_t> Place;
    std::array<std::vector<std::optional<TFaceLayer>>, Ahead> Layers;  // by place modulo Ahead, by band
    // The series with the most tasks showing is laid first, on layers of its own, held until it is
    // blended in its turn (in front it is painted last: the other series are laid and blended
    // meanwhile); none when there is no such series.
    std::size_t First = std::numeric_limits<std::size_t>::max();
    bool Begun = false;  // First chosen, and its work handed out (written under Guard)
    std::vector<std::optional<TFaceLayer>> FirstLayers;
    std::mutex Guard;
    std::condition_variable Changed;
    std::size_t Blended = 0;  // series the painting thread is done with
    bool Stop = false;        // a helper failed, or the repaint ends
    TMeanwhile Laying;

    TGanttRun() = default;
    TGanttRun(const TGanttRun&) = delete;
    TGanttRun& operator=(const TGanttRun&) = delete;
    // However the repaint ends, the helpers are done with the layers before they go.
    ~TGanttRun()
    {
        Fail();
        if (Laying.valid())
            Laying.wait();
    }

    void Fail()
    {
        {
            const std::lock_guard<std::mutex> lock(Guard);
            Stop = true;
        }
        Changed.notify_all();
    }

    // What there is to do: a series' piece gathered, or past its pieces a band laid. The first
    // series' gathered first; then the others' in their order whenever the next can be done at
    // once, and the first series' bands when it cannot: the series painted meanwhile are kept up
    // with, and no thread waits while there is work.
    struct TPart {
        std::size_t Series, Part;
    };
    std::vector<TPart> FirstWork, Work;
    std::size_t FirstTaken = 0, Taken = 0;  // under Guard

    // Does parts as they are handed out until none is left (or the run stops). A part waits only
    // for parts handed out before it, or for the painting thread.
    void Serve()
    {
        for (;;) {
            TPart part{};
            {
                std::unique_lock<std::mutex> lock(Guard);
                bool got = false;
                Changed.wait(lock, [&] {
                    if (Stop)
                        return true;
                    const bool firstGathering = FirstTaken < FirstWork.size() && FirstWork[FirstTaken].Part < Series[First]->Pieces;
                    if (!firstGathering && Taken < Work.size() && Ready(Work[Taken])) {
                        part = Work[Taken++];
                        return got = true;
                    }
                    if (FirstTaken < FirstWork.size() && (firstGathering || Ready(FirstWork[FirstTaken]))) {
                        part = FirstWork[FirstTaken++];
                        return got = true;
                    }
                    return Taken == Work.size() && FirstTaken == FirstWork.size();
                });
                if (!got)
                    return;
            }
            Do(part);
        }
    }

    // Whether part can be done without waiting (under Guard).
    bool Ready(const TPart& part) const
    {
        const TGanttLaying& t = *Series[part.Series];
        return part.Part < t.Pieces || (t.Gathered == t.Pieces && (part.Series == First || part.Series < Blended + Ahead));
    }

    void Gather(std::size_t j, std::size_t piece)
    {
        {
            const std::lock_guard<std::mutex> lock(Guard);
            if (Stop)
                return;
        }
        TGanttLaying& t = *Series[j];
        const std::size_t from = piece * Stretch, to = std::min(t.Showing.size(), from + Stretch);
        if (t.Layout->Is3D) {
            t.Tasks(
                from, to, [&](const QPointF* corners, const auto& fill, const QRectF&) { t.Bands->Add(piece, corners, fill); },
                [](std::size_t) { return true; });
        } else {
            double tallest = 0;
            for (std::size_t n = from; n < to; ++n) {
                const QRectF r = Tame(t.Bars[static_cast<std::size_t>(t.Showing[n] - t.First)]);
                t.Reaches[n] = {TBandedQuads::FirstRow(r.top()), TBandedQuads::LastRow(r.bottom())};
                tallest = std::max(tallest, t.Reaches[n].second - t.Reaches[n].first);
            }
            t.Tallest[piece] = tallest;
        }
        {
            const std::lock_guard<std::mutex> lock(Guard);
            ++t.Gathered;
        }
        Changed.notify_all();
    }

    void Lay(std::size_t j, std::size_t b)
    {
        TGanttLaying& t = *Series[j];
        {
            std::unique_lock<std::mutex> lock(Guard);
            Changed.wait(lock, [&] { return Stop || (t.Gathered == t.Pieces && (j == First || j < Blended + Ahead)); });
            if (Stop)
                return;
        }
        std::optional<TFaceLayer>& layer = LayersOf(j)[b];
        layer.reset();
        const TBandedQuads& bands = *t.Bands;
        const double tallest = t.Layout->Is3D ? bands.Tallest() : *std::max_element(t.Tallest.begin(), t.Tallest.end());
        const bool whole = bands.Whole(tallest);
        if (!bands.All().isEmpty() && (!whole || b == 0)) {
            const QRect& rows = whole ? bands.All() : bands.Band(b);
            TFaceLayer& on = layer.emplace(whole ? bands.All() : bands.LayerOf(b, tallest));
            if (t.Layout->Is3D)
                bands.LayQuads(on, rows, t.Pen);
            else
                t.Tasks(
                    0, t.Showing.size(), [&](const QPointF* corners, const auto& fill, const QRectF&) { LayTask(on, corners, fill, t.Pen); },
                    [&](std::size_t n) { return TBandedQuads::Reaches(t.Reaches[n].first, t.Reaches[n].second, rows); });
        }
        bool last = false;
        {
            const std::lock_guard<std::mutex> lock(Guard);
            t.Laid[b] = 1;
            t.Whole = whole;
            last = ++t.LaidCount == t.Laid.size();
        }
        Changed.notify_all();
        // What the bands were laid from goes here, off the painting thread.
        if (last) {
            t.Bands->Forget();
            std::vector<std::pair<double, double>>().swap(t.Reaches);
            std::vector<QRectF>().swap(t.Bars);
            std::vector<int>().swap(t.Showing);
            std::vector<QColor>().swap(t.Colors);
        }
    }

    std::vector<std::optional<TFaceLayer>>& LayersOf(std::size_t j) { return j == First ? FirstLayers : Layers[j % Ahead]; }

    // How series t is gathered and laid, once its tasks showing are known: the series laid first
    // is laid meanwhile by most threads, in thinner bands the more tasks show, so that no band of it
    // keeps the painting thread waiting long after the others are laid (each quad is laid on every
    // band it reaches: bands no thinner than a quad's reach).
    static void Plan(TGanttLaying& t, const QRectF& plot, bool first)
    {
        t.Pieces = (t.Showing.size() + Stretch - 1) / Stretch;
        const std::size_t pieces = t.Layout->Is3D ? t.Pieces : 0;
        if (first && t.Showing.size() / TasksABand > FewBands)
            t.Bands.emplace(pieces, plot, static_cast<int>(std::min(t.Showing.size() / TasksABand, MostBands)), ThinnestBand);
        else
            t.Bands.emplace(pieces, plot);
        if (!t.Layout->Is3D) {
            t.Reaches.resize(t.Showing.size());
            t.Tallest.assign(std::max<std::size_t>(t.Pieces, 1), 0.0);
        }
        t.Laid.assign(t.Bands->BandCount(), 0);
    }

    void AddGathering(std::vector<TPart>& to, std::size_t j) const
    {
        for (std::size_t k = 0; k < Series[j]->Pieces; ++k)
            to.push_back({j, k});
    }

    void AddLaying(std::vector<TPart>& to, std::size_t j) const
    {
        for (std::size_t b = 0; b < Series[j]->Laid.size(); ++b)
            to.push_back({j, Series[j]->Pieces + b});
    }

    // Makes series j the one laid first, its tasks showing known (on the painting thread): from
    // here its pieces and bands are handed out, to the pass's threads as they run out of rows to
    // walk (ServeOne), and to the helpers once the others are laid too (Serve).
    void Begin(std::size_t j, const QRectF& plot)
    {
        Plan(*Series[j], plot, true);
        std::vector<std::optional<TFaceLayer>>(Series[j]->Laid.size()).swap(FirstLayers);
        std::vector<TPart> work;
        AddGathering(work, j);
        AddLaying(work, j);
        {
            const std::lock_guard<std::mutex> lock(Guard);
            FirstWork = std::move(work);
            First = j;
            Begun = true;
        }
        Changed.notify_all();
    }

    // Does the next part of the series laid first when it can be done without waiting, and says
    // whether it did.
    bool ServeOne()
    {
        TPart part{};
        if (!Take(part))
            return false;
        Do(part);
        return true;
    }

    // Takes that part when there is one.
    bool Take(TPart& part)
    {
        const std::lock_guard<std::mutex> lock(Guard);
        if (Stop || !Begun || FirstTaken == FirstWork.size() || !Ready(FirstWork[FirstTaken]))
            return false;
        part = FirstWork[FirstTaken++];
        return true;
    }

    void Do(const TPart& part)
    {
        try {
            if (part.Part < Series[part.Series]->Pieces)
                Gather(part.Series, part.Part);
            else
                Lay(part.Series, part.Part - Series[part.Series]->Pieces);
        } catch (...) {
            Fail();
            throw;
        }
    }

    // Blends the layers of s onto p when it was laid ahead (those of any series before it that was
    // not painted are let go), and says whether it was.
    bool Blend(QPainter& p, const TChartSeries* s)
    {
        const auto at = Place.find(s);
        if (at == Place.end() || at->second < Blended)
            return false;
        for (std::size_t j = Blended; j <= at->second; ++j)
            Blend(j == at->second ? &p : nullptr, j);
        return true;
    }

    // Blends series j's band layers onto p (when there is one) as they are laid, in any order (their
    // rows do not overlap), then lets the helpers lay over them.
    void Blend(QPainter* p, std::size_t j)
    {
        TGanttLaying& t = *Series[j];
        std::vector<char> blended(t.Laid.size(), 0);
        std::vector<std::size_t> ready;
        for (std::size_t left = t.Laid.size(); left > 0; left -= ready.size()) {
            ready.clear();
            {
                std::unique_lock<std::mutex> lock(Guard);
                Changed.wait(lock, [&] {
                    for (std::size_t b = 0; b < t.Laid.size(); ++b)
                        if (t.Laid[b] && !std::exchange(blended[b], 1))
                            ready.push_back(b);
                    return !ready.empty() || Stop;
                });
            }
            if (ready.empty()) {
                // A helper failed: what it raised is raised here, once the others are done.
                if (Laying.valid())
                    Laying.get();
                return;
            }
            for (std::size_t b : ready) {
                std::optional<TFaceLayer>& layer = LayersOf(j)[b];
                if (!p || !layer)
                    continue;
                if (t.Whole)
                    layer->Paint(*p);
                else
                    layer->Paint(*p, t.Bands->Band(b));
            }
        }
        {
            const std::lock_guard<std::mutex> lock(Guard);
            Blended = j + 1;
        }
        Changed.notify_all();
    }
};

std::shared_ptr<TChartPainter::TGanttLaying> TChartPainter::GanttLaying(QPainter& p, const TChartSeries* s, bool layeredOnly, bool tasks) const
{
    auto* gantt = qobject_cast<const TGanttSeries*>(s);
    const TSeriesGeometry g(FLayout, s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    if (!gantt || !g.Valid() || !sl)
        return nullptr;
    auto laying = std::make_shared<TGanttLaying>();
    TGanttLaying& t = *laying;
    t.Layout = &FLayout;
    t.Gantt = gantt;
    t.First = sl->First;
    t.Z0 = sl->Z0;
    t.Z1 = sl->Z1;
    t.HideShapes = FHideShapes;
    t.Pen = Pen(*gantt->Pointer->Pen);
    // In a series of many times more tasks than the plot has pixels across, the opaque boxes in 3D
    // leave out faces that show only along their edges: a task less than a pixel long or tall, as
    // bars merged by pixel, all the faces turned away from the viewer, and only outlines the faces
    // no wider than an opaque pen; any other, the faces turned away no more than DenseFaceWidth
    // across (seen edge on). The antialiased edges those faces shared with the faces over them
    // differ a little (see LeaveOutDenseFaces). Series of fewer tasks, and pictures on other devices
    // than the chart's own pixels, are painted whole.
    const bool onPixels = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster && p.deviceTransform().type() <= QTransform::TxTranslate;
    t.DenseTasks = FHideShapes && FLayout.Is3D && onPixels &&
                   static_cast<double>(sl->Last - sl->First + 1) > DenseTasksPerPixel * PlotBounds(FLayout).width();
    // The tasks of a dense series (flat, shaded rectangles; in 3D, their boxes' faces) are laid on a
    // layer and blended at once, on the chart's own pixels: the layer fills, shades and outlines each
    // as the painter would, within a level or two.
    t.Layered = FHideShapes && DenseShapes(static_cast<std::size_t>(std::max(0, sl->Last - sl->First + 1))) && OnOwnPixels(p) &&
                TFaceLayer::Takes(QBrush(QLinearGradient()), t.Pen);
    if (layeredOnly && !t.Layered)
        return nullptr;
    if (tasks)
        GanttShowing(t, s);
    return laying;
}

void TChartPainter::GanttShowing(TGanttLaying& t, const TChartSeries* s) const
{
    const TSeriesGeometry g(FLayout, s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    t.Shown = &Shown(s);
    t.Bars = Take(FTasks, s, [&] {
        std::vector<QRectF> worked;
        g.GanttBars(sl->First, sl->Last, worked);
        return worked;
    });
    // The tasks that can show, in order, and their colours. Tasks mostly share a few colours: the
    // last one's is kept; where none has a colour of its own, all take the series'.
    const std::vector<char>& shown = *t.Shown;
    const bool ownColors = s->ColorEachPoint || s->HasPointColors();
    if (ownColors)
        t.Colors.resize(t.Bars.size());
    t.Showing.reserve(t.Bars.size());
    TColor last = clNone;
    QColor color = Color(last);
    for (std::size_t k = 0; k < t.Bars.size(); ++k) {
        if (!shown[k])
            continue;
        t.Showing.push_back(sl->First + static_cast<int>(k));
        if (!ownColors && t.Showing.size() > 1)
            continue;
        if (const TColor own = s->ValueColor(sl->First + static_cast<int>(k)); own != last) {
            last = own;
            color = Color(own);
        }
        if (ownColors)
            t.Colors[k] = color;
    }
    t.Color = color;
}

std::shared_ptr<TChartPainter::TGanttRun> TChartPainter::BeginGantts(QPainter& p, const std::vector<const TChartSeries*>& order) const
{
    FGanttRun.reset();
    if (!FHideShapes)
        return nullptr;
    auto run = std::make_shared<TGanttRun>();
    for (const TChartSeries* s : order) {
        if (!qobject_cast<const TGanttSeries*>(s))
            continue;
        std::shared_ptr<TGanttLaying> laying = GanttLaying(p, s, true, false);
        if (!laying)
            continue;
        run->Place[s] = run->Series.size();
        run->Series.push_back(std::move(laying));
    }
    if (run->Series.empty())
        return nullptr;
    FGanttRun = run;
    return run;
}

void TChartPainter::GanttFrontFinal(const TChartSeries* s) const
{
    const std::shared_ptr<TGanttRun> run = FGanttRun.lock();
    if (!run)
        return;
    const auto at = run->Place.find(s);
    if (at == run->Place.end() || run->Begun)
        return;
    GanttShowing(*run->Series[at->second], s);
    run->Begin(at->second, PlotBounds(FLayout));
}

std::function<void()> TChartPainter::GanttHelp() const
{
    const std::shared_ptr<TGanttRun> run = FGanttRun.lock();
    TGanttRun::TPart part{};
    if (!run || !run->Take(part))
        return {};
    return [run, part] { run->Do(part); };
}

std::shared_ptr<TChartPainter::TGanttRun> TChartPainter::PrepareGantts(std::shared_ptr<TGanttRun> run) const
{
    if (!run)
        return nullptr;
    // The series laid first is the one begun during the pass; else the one with the most tasks
    // showing.
    std::size_t first = run->First;
    for (std::size_t j = 0; j < run->Series.size(); ++j) {
        TGanttLaying& t = *run->Series[j];
        if (j == run->First)
            continue;
        GanttShowing(t, t.Gantt);
        if (!run->Begun && (first == std::numeric_limits<std::size_t>::max() || t.Showing.size() >= run->Series[first]->Showing.size()))
            first = j;
    }
    if (!run->Begun)
        run->Begin(first, PlotBounds(FLayout));
    std::size_t bands = 0;
    for (std::size_t j = 0; j < run->Series.size(); ++j)
        if (j != run->First) {
            TGanttRun::Plan(*run->Series[j], PlotBounds(FLayout), false);
            bands = std::max(bands, run->Series[j]->Laid.size());
        }
    for (auto& layers : run->Layers)
        std::vector<std::optional<TFaceLayer>>(bands).swap(layers);
    // Each other series' pieces, then the bands of the one before it.
    std::size_t before = run->First;  // the last series gathered but not laid
    for (std::size_t j = 0; j < run->Series.size(); ++j) {
        if (j == run->First)
            continue;
        run->AddGathering(run->Work, j);
        if (before != run->First)
            run->AddLaying(run->Work, before);
        before = j;
    }
    if (before != run->First)
        run->AddLaying(run->Work, before);
    run->Laying = Meanwhile([laid = run.get(), painting = std::this_thread::get_id()] {
        // Where no thread could be had for it, the series are painted one by one as they come.
        if (std::this_thread::get_id() == painting)
            return;
        EachOnHelpers(Helpers, Helpers, [&](std::size_t) { laid->Serve(); });
    });
    if (!run->Laying.valid()) {
        // Only the series laid first is blended, laid here; the others are painted one by one.
        while (run->ServeOne()) {
        }
        for (const auto& [s, j] : run->Place)
            if (j != run->First)
                FTasks[s] = std::move(run->Series[j]->Bars);
        const auto front = std::find_if(run->Place.begin(), run->Place.end(), [&](const auto& place) { return place.second == run->First; });
        const std::pair<const TChartSeries* const, std::size_t> kept = *front;
        run->Place = {kept};
        run->Blended = run->First;
    }
    return run;
}

void TChartPainter::PaintGantt(QPainter& p, const TChartSeries* s) const
{
    auto* gantt = qobject_cast<const TGanttSeries*>(s);
    const TSeriesGeometry g(FLayout, s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    if (!g.Valid() || !sl)
        return;
    const int n = s->Count();
    // Connecting lines first, so the bars lie on top of them.
    if (gantt->ConnectingPen->Visible) {
        p.setPen(Pen(*gantt->ConnectingPen));
        p.setBrush(Qt::NoBrush);
        // Read as the list holds them (every task of a dense series is looked at, on this thread);
        // one it does not hold is asked for, and refused, as ever.
        const std::vector<double>& nexts = gantt->NextTask->Values();
        for (int i = sl->First; i <= sl->Last; ++i) {
            const double next = i >= 0 && static_cast<std::size_t>(i) < nexts.size() ? nexts[static_cast<std::size_t>(i)] : (*gantt->NextTask)[i];
            if (!(next >= 0 && next < n) || static_cast<int>(next) == i)
                continue;
            const QRectF a = Tame(g.GanttBar(i)), b = Tame(g.GanttBar(static_cast<int>(next)));
            const double z = FLayout.Is3D ? sl->Z0 : 0;
            const double midX = std::max(a.right() + 6, (a.right() + b.left()) / 2);
            const QPolygonF path({FLayout.Projection.Map(a.right(), a.center().y(), z), FLayout.Projection.Map(midX, a.center().y(), z),
                                  FLayout.Projection.Map(midX, b.center().y(), z), FLayout.Projection.Map(b.left(), b.center().y(), z)});
            p.drawPolyline(path);
        }
    }
    if (const std::shared_ptr<TGanttRun> run = FGanttRun.lock(); run && run->Blend(p, s))
        return;
    const std::shared_ptr<TGanttLaying> laying = GanttLaying(p, s);
    if (!laying)
        return;
    const TGanttLaying& t = *laying;
    const QPen& pen = t.Pen;
    const auto all = [](std::size_t) { return true; };
    if (!t.Layered) {
        p.setPen(pen);
        t.Tasks(
            0, t.Showing.size(),
            [&](const QPointF* corners, const auto& fill, const QRectF& r) {
                p.setBrush(TaskBrush(fill));
                if (FLayout.Is3D)
                    p.drawPolygon(corners, 4);
                else
                    p.drawRect(r);
            },
            all);
        return;
    }
    // Flat, each band's thread walks the tasks itself and lays those whose rows reach its band,
    // each with its own ramp, as they come: the rows each task reaches are worked out here once.
    if (!FLayout.Is3D) {
        double tallest = 0;
        std::vector<std::pair<double, double>> reaches(t.Showing.size());
        for (std::size_t k = 0; k < t.Showing.size(); ++k) {
            const QRectF r = Tame(t.Bars[static_cast<std::size_t>(t.Showing[k] - t.First)]);
            reaches[k] = {TBandedQuads::FirstRow(r.top()), TBandedQuads::LastRow(r.bottom())};
            tallest = std::max(tallest, reaches[k].second - reaches[k].first);
        }
        TBandedQuads(0, PlotBounds(FLayout)).Lay(p, tallest, [&](TFaceLayer& layer, const QRect& rows) {
            t.Tasks(
                0, t.Showing.size(), [&](const QPointF* corners, const auto& fill, const QRectF&) { LayTask(layer, corners, fill, pen); },
                [&](std::size_t k) { return TBandedQuads::Reaches(reaches[k].first, reaches[k].second, rows); });
        });
        return;
    }
    // In 3D the faces are gathered a stretch of tasks at a time by a few threads, then laid in
    // order band by band.
    constexpr std::size_t stretch = TGanttRun::Stretch;
    const std::size_t pieces = (t.Showing.size() + stretch - 1) / stretch;
    TBandedQuads layer(pieces, PlotBounds(FLayout));
    EachOnHelpers(pieces, [&](std::size_t k) {
        t.Tasks(
            k * stretch, std::min(t.Showing.size(), (k + 1) * stretch),
            [&](const QPointF* corners, const auto& fill, const QRectF&) { layer.Add(k, corners, fill); }, all);
    });
    layer.Lay(p, pen);
}

bool TChartPainter::FilledByColumn(const TChartSeries* s) const
{
    // Flat or orthogonal the layer the shafts go on takes pens up to a width.
    return Reduce && !s->ColorEachPoint && !s->HasPointColors() &&
           ((FLayout.Is3D && !FLayout.Orthogonal) || ShaftWidth(s) <= 2 * TShaftLayer::WidestHalf);
}

bool TChartPainter::ColumnShaft(const TArrowPiece& piece) const
{
    // Flat or orthogonal a shaft is laid as it is stroked (TShaftLayer), where the layer takes it;
    // in a turned view only a long one goes into a staircase (a short one's round ends are too
    // large a part of it).
    if (FLayout.Is3D && !FLayout.Orthogonal)
        return Upright(piece) && QPointF::dotProduct(piece.Neck - piece.A, piece.Neck - piece.A) >= LongShaft * LongShaft;
    return Upright(piece) && TShaftLayer::Takes(piece.A, piece.Neck);
}

double TChartPainter::ShaftWidth(const TChartSeries* s) const
{
    auto* arrow = qobject_cast<const TArrowSeries*>(s);
    const QPen outline = arrow ? Pen(*arrow->Pointer->Pen) : QPen(Qt::NoPen);
    return std::max(1.5, outline.style() == Qt::NoPen ? 1.5 : outline.widthF());
}

TChartPainter::TShaftStairs TChartPainter::ShaftStairs(const TChartSeries* s, const std::vector<TArrowPiece>& pieces) const
{
    if (!FilledByColumn(s))
        return {};
    // Kept from repaint to repaint: a dense series' reaches take megabytes.
    thread_local std::vector<TShaftColumn> reaches;
    reaches.clear();
    for (const TArrowPiece& piece : pieces)
        if (ColumnShaft(piece))
            reaches.push_back(ShaftReach(piece));
    return ShaftStairs(s, reaches);
}

TChartPainter::TShaftColumn TChartPainter::ShaftReach(const TArrowPiece& piece)
{
    const QPointF a = piece.PlaneA, n = piece.PlaneNeck;
    return {std::floor((a.x() + n.x()) / 2), std::min(a.y(), n.y()), std::max(a.y(), n.y()), std::min(a.x(), n.x()), std::max(a.x(), n.x())};
}

// Where no band is, the edges meet (a figure of no area). A pixel column's shafts that end at
// heights of their own leave its ends as ragged as drawing them one by one does.
void TChartPainter::BandsOutline(const std::vector<TShaftBand>& bands, double w, const std::vector<TShaftColumn>& runs, std::size_t from,
                                 std::size_t to, double begin, double end, std::vector<QPointF>& lower, std::vector<QPointF>& upper,
                                 std::vector<TShaftColumn>& solid)
{
    constexpr double none = std::numeric_limits<double>::infinity();
    const double cap = w * std::numbers::pi / 4;
    const double left = std::max(begin, bands.front().X - w), right = std::min(end, bands.back().X + w), first = runs[from].Column;
    // A column's Low and High: none and -none before a stretch reaches it, NaN once one with no
    // band does (and so kept by max and min).
    for (std::size_t c = from; c < to; ++c)
        solid[c] = {runs[c].Column, none, -none, std::max(runs[c].Column, left), std::min(runs[c].Column + 1, right)};
    // The bands over a stretch are those entered and not left: a window over bands that only moves
    // on; its lowest Low and highest High are kept in two queues of ever lower, ever higher ones.
    thread_local std::vector<std::size_t> lowsKept, highsKept;
    std::vector<std::size_t>& lows = lowsKept;
    std::vector<std::size_t>& highs = highsKept;
    lows.clear();
    highs.clear();
    std::size_t lowHead = 0, highHead = 0;
    const std::size_t count = bands.size();
    // The bands wholly left of begin are never entered.
    std::size_t in = static_cast<std::size_t>(
        std::partition_point(bands.begin(), bands.end(), [&](const TShaftBand& b) { return b.X + w <= left; }) - bands.begin());
    std::size_t out = in;
    // The stretch from `stretch` on, as far as the bands over it stay the same: its edges are
    // lastLow and lastHigh, and it fills what it crosses of each column between them.
    double lastLow = 0, lastHigh = 0, stretch = left;
    bool started = false, wasEmpty = false;
    auto fill = [&](double x0, double x1) {
        const auto last = std::min(static_cast<std::ptrdiff_t>(std::ceil(x1 - first)), static_cast<std::ptrdiff_t>(to - from));
        for (auto c = std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(std::floor(x0 - first))); c < last; ++c) {
            TShaftColumn& column = solid[from + static_cast<std::size_t>(c)];
            if (wasEmpty) {
                column.Low = column.High = std::numeric_limits<double>::quiet_NaN();
            } else if (column.Low == none) {
                column.Low = lastLow;
                column.High = lastHigh;
            } else {
                column.Low = std::max(column.Low, lastLow);
                column.High = std::min(column.High, lastHigh);
            }
        }
    };
    for (double at = left; at < right;) {
        for (; in < count && bands[in].X - w <= at; ++in) {
            while (lows.size() > lowHead && bands[lows.back()].Low >= bands[in].Low)
                lows.pop_back();
            lows.push_back(in);
            while (highs.size() > highHead && bands[highs.back()].High <= bands[in].High)
                highs.pop_back();
            highs.push_back(in);
        }
        while (out < in && bands[out].X + w <= at)
            ++out;
        const bool empty = out == in;
        if (!empty) {
            while (lows[lowHead] < out)
                ++lowHead;
            while (highs[highHead] < out)
                ++highHead;
        }
        const double low = empty ? lastLow : bands[lows[lowHead]].Low - cap, high = empty ? lastLow : bands[highs[highHead]].High + cap;
        if (!started || empty != wasEmpty || low != lastLow || high != lastHigh) {
            if (!started) {
                lower.emplace_back(at, low);
                upper.emplace_back(at, high);
            } else {
                fill(stretch, at);
                if (low != lastLow) {
                    lower.emplace_back(at, lastLow);
                    lower.emplace_back(at, low);
                }
                if (high != lastHigh) {
                    upper.emplace_back(at, lastHigh);
                    upper.emplace_back(at, high);
                }
            }
            started = true;
            stretch = at;
            wasEmpty = empty;
            lastLow = low;
            lastHigh = high;
        }
        at = std::min({in < count ? bands[in].X - w : right, out < count ? bands[out].X + w : right, right});
    }
    if (!started)
        return;
    fill(stretch, right);
    for (std::size_t c = from; c < to; ++c)
        if (std::isnan(solid[c].Low))
            solid[c].Low = none, solid[c].High = -none;
    lower.emplace_back(right, lastLow);
    upper.emplace_back(right, lastHigh);
}

TChartPainter::TShaftStairs TChartPainter::ShaftStairs(const TChartSeries* s, std::vector<TShaftColumn>& reaches) const
{
    auto* arrow = qobject_cast<const TArrowSeries*>(s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    if (!arrow || !sl)
        return {};
    return StairsFrom(reaches, ShaftWidth(s), FLayout.Is3D ? (sl->Z0 + sl->Z1) / 2 : 0);
}

TChartPainter::TShaftStairs TChartPainter::StairsFrom(std::vector<TShaftColumn>& reaches, double shaftWidth, double z) const
{
    TShaftStairs stairs;
    if (reaches.empty())
        return stairs;
    stairs.Shafts = reaches.size();
    // Points entered along the axis give their columns in order already: then only each column's
    // few reaches are sorted, and not even those where they all reach within a row of one another
    // (each reaches up to the lowest High + 1, the shafts from a value to its opposite all cross
    // the middle): the walk below joins them all into one run whichever comes after the lowest.
    auto byColumn = [](const TShaftColumn& l, const TShaftColumn& r) { return l.Column < r.Column; };
    auto byLow = [](const TShaftColumn& l, const TShaftColumn& r) { return l.Low < r.Low; };
    if (std::is_sorted(reaches.begin(), reaches.end(), byColumn)) {
        for (auto from = reaches.begin(); from != reaches.end();) {
            const auto to = std::upper_bound(from, reaches.end(), *from, byColumn);
            auto lowest = from;
            double highestLow = from->Low, lowestHigh = from->High;
            for (auto r = from + 1; r != to; ++r) {
                if (byLow(*r, *lowest))
                    lowest = r;
                highestLow = std::max(highestLow, r->Low);
                lowestHigh = std::min(lowestHigh, r->High);
            }
            if (highestLow <= lowestHigh + 1)
                std::iter_swap(from, lowest);
            else
                std::sort(from, to, byLow);
            from = to;
        }
    } else {
        std::sort(reaches.begin(), reaches.end(),
                  [](const TShaftColumn& l, const TShaftColumn& r) { return l.Column < r.Column || (l.Column == r.Column && l.Low < r.Low); });
    }
    std::vector<TShaftColumn>& runs = stairs.Columns;
    // Where each run's reaches begin (a run's reaches follow one another).
    thread_local std::vector<std::size_t> firsts;
    firsts.assign(1, 0);
    runs.push_back(reaches.front());
    for (std::size_t k = 1; k < reaches.size(); ++k) {
        const TShaftColumn& r = reaches[k];
        TShaftColumn& run = runs.back();
        if (r.Column == run.Column && r.Low <= run.High + 1) {
            run.High = std::max(run.High, r.High);
            run.Left = std::min(run.Left, r.Left);
            run.Right = std::max(run.Right, r.Right);
        } else {
            runs.push_back(r);
            firsts.push_back(k);
        }
    }
    firsts.push_back(reaches.size());
    stairs.Z = z;
    for (std::size_t from = 0; from < runs.size();) {
        const double w = shaftWidth / 2 / ProjectedScale(QPointF(runs[from].Left, (runs[from].Low + runs[from].High) / 2), stairs.Z);
        std::size_t to = from + 1;
        while (to < runs.size() && runs[to].Column == runs[to - 1].Column + 1 && runs[to].Low <= runs[to - 1].High + 2 * w &&
               runs[to].High >= runs[to - 1].Low - 2 * w)
            ++to;
        stairs.Ends.push_back(to);
        stairs.HalfWidths.push_back(w);
        from = to;
    }
    // The stairs' outlines, some thousands of shafts at a time on helpers: each piece of a stair a
    // run of its columns, with the bands of the columns beside them that reach into them.
    struct TPiece {
        std::size_t Stair, From, To;
        std::vector<QPointF> Lower, Upper;
    };
    constexpr std::size_t stretch = 4096;
    std::vector<TPiece> pieces;
    for (std::size_t k = 0, from = 0; k < stairs.Ends.size(); from = stairs.Ends[k++])
        for (std::size_t c = from; c < stairs.Ends[k];) {
            std::size_t end = c + 1;
            while (end < stairs.Ends[k] && firsts[end] - firsts[c] < stretch)
                ++end;
            pieces.push_back({k, c, end, {}, {}});
            c = end;
        }
    stairs.Solid.resize(runs.size());
    const std::vector<std::size_t>& runFirsts = firsts;
    EachOnHelpers(pieces.size(), [&](std::size_t p) {
        thread_local std::vector<TShaftBand> kept;
        std::vector<TShaftBand>& bands = kept;
        TPiece& piece = pieces[p];
        const std::size_t from = piece.Stair == 0 ? 0 : stairs.Ends[piece.Stair - 1], to = stairs.Ends[piece.Stair];
        const double w = stairs.HalfWidths[piece.Stair];
        const double begin = piece.From == from ? -std::numeric_limits<double>::infinity() : runs[piece.From].Column;
        const double end = piece.To == to ? std::numeric_limits<double>::infinity() : runs[piece.To].Column;
        // The stair's columns from the one before to the one after, as far as their bands reach:
        // each band, left to right. The columns come in order, and within one mostly the points'
        // order, but for the lowest first (so sorted by moving each back past those it follows).
        const auto reach = static_cast<std::size_t>(std::ceil(w)) + 1;
        const std::size_t gatherFrom = piece.From - std::min(piece.From - from, reach), gatherTo = std::min(to, piece.To + reach);
        bands.clear();
        for (std::size_t c = gatherFrom; c < gatherTo; ++c) {
            const std::size_t first = bands.size();
            for (std::size_t r = runFirsts[c]; r < runFirsts[c + 1]; ++r) {
                const TShaftBand band{(reaches[r].Left + reaches[r].Right) / 2, reaches[r].Low, reaches[r].High};
                std::size_t at = bands.size();
                bands.push_back(band);
                for (; at > first && bands[at - 1].X > band.X; --at)
                    bands[at] = bands[at - 1];
                bands[at] = band;
            }
        }
        BandsOutline(bands, w, runs, piece.From, piece.To, begin, end, piece.Lower, piece.Upper, stairs.Solid);
    });
    // Each stair's lower edges left to right, then its upper edges back.
    for (std::size_t p = 0; p < pieces.size();) {
        std::size_t q = p;
        for (; q < pieces.size() && pieces[q].Stair == pieces[p].Stair; ++q)
            stairs.Outline.insert(stairs.Outline.end(), pieces[q].Lower.begin(), pieces[q].Lower.end());
        for (std::size_t r = q; r-- > p;)
            stairs.Outline.insert(stairs.Outline.end(), pieces[r].Upper.rbegin(), pieces[r].Upper.rend());
        stairs.OutlineEnds.push_back(stairs.Outline.size());
        p = q;
    }
    return stairs;
}

QPolygonF TChartPainter::Staircase(const TShaftStairs& stairs, std::size_t k) const
{
    const std::size_t from = k == 0 ? 0 : stairs.OutlineEnds[k - 1], to = stairs.OutlineEnds[k];
    const auto& P = FLayout.Projection;
    QPolygonF staircase;
    staircase.reserve(static_cast<qsizetype>(to - from));
    for (std::size_t c = from; c < to; ++c)
        staircase << P.Map(stairs.Outline[c].x(), stairs.Outline[c].y(), stairs.Z);
    return staircase;
}

bool TChartPainter::ManyShafts(const TShaftStairs& stairs)
{
    return stairs.Columns.size() > ManyShaftColumns && stairs.Shafts > 2 * stairs.Columns.size();
}

bool TChartPainter::AtOnce(const TShaftStairs& stairs) const
{
    return ManyShafts(stairs) && (!FLayout.Is3D || FLayout.Orthogonal);
}

void TChartPainter::ArrowHeads(const TChartSeries* s, const std::vector<TArrowPiece>& pieces, const std::vector<char>& shown,
                               std::vector<TArrowHead>& heads, std::vector<QBrush>& brushes, double& tallest) const
{
    auto* arrow = qobject_cast<const TArrowSeries*>(s);
    const double headW = std::clamp<int>(arrow->Pointer->HorizSize, 1, 1000);
    const Qt::BrushStyle style = BrushStyle(arrow->Pointer->Brush->Style);
    // Heads mostly share one colour: its brush is made again only where the colour changes.
    std::optional<TColor> made;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (!(shown[k] & 1))
            continue;
        const TArrowPiece& piece = pieces[k];
        const TColor color = s->ValueColor(piece.Index);
        if (made != color) {
            made = color;
            brushes.emplace_back(Color(color), style);
        }
        TArrowHead& head = heads.emplace_back();
        HeadCorners(piece, headW, head.Corners.data());
        head.Brush = static_cast<std::uint32_t>(brushes.size() - 1);
        const auto [top, bottom] = std::minmax({head.Corners[0].y(), head.Corners[1].y(), head.Corners[2].y()});
        head.From = TBandedQuads::FirstRow(top);
        head.Last = TBandedQuads::LastRow(bottom);
        tallest = std::max(tallest, head.Last - head.From);
    }
}

TChartPainter::TArrowWay TChartPainter::ArrowWay(const QPainter& p, const TChartSeries* s, const TShaftStairs& stairs,
                                                 const std::vector<char>& shown) const
{
    return ArrowWay(TSpanLayer::Paintable(p, PlotBounds(FLayout)), OnOwnPixels(p), s, stairs, shown);
}

TChartPainter::TArrowWay TChartPainter::ArrowWay(const QRectF& bounds, bool ownPixels, const TChartSeries* s, const TShaftStairs& stairs,
                                                 const std::vector<char>& shown) const
{
    auto* arrow = qobject_cast<const TArrowSeries*>(s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    TArrowWay way;
    way.Bounds = bounds;
    // Many stairs in a turned view, and the heads of a series denser than the pixels, on the
    // chart's own pixels, are laid on a face layer and blended at once (see Reduce).
    way.OwnPixels = ownPixels;
    way.LayerStairs = way.OwnPixels && ManyShafts(stairs) && !AtOnce(stairs);
    way.LayerHeads = FHideShapes && way.OwnPixels && sl && DenseShapes(static_cast<std::size_t>(sl->Last - sl->First + 1)) &&
                     TFaceLayer::Takes(QBrush(Qt::black, BrushStyle(arrow->Pointer->Brush->Style)), Pen(*arrow->Pointer->Pen));
    // Heads by the thousand are laid band by band on a few threads (TBandedQuads), over the stairs
    // laid whole on each band's layer when they are laid too: the same picture, to the bit. Then
    // nothing else is painted before the layers are blended: the shafts not filled by column are
    // painted while the layers are laid.
    const auto heads = static_cast<std::size_t>(std::count_if(shown.begin(), shown.end(), [](char bits) { return bits & 1; }));
    way.BandedHeads = way.LayerHeads && heads >= (way.LayerStairs ? BandedHeadsOverStairs : BandedHeads);
    way.OneLayer = way.LayerHeads && !way.BandedHeads;
    return way;
}

void TChartPainter::LayeredStairs(const TShaftStairs& stairs, std::vector<std::pair<QPolygonF, QRect>>& layered) const
{
    for (std::size_t k = 0; k < stairs.Ends.size(); ++k) {
        const QPolygonF staircase = Staircase(stairs, k);
        auto lay = [&](const QRect& clip) { layered.emplace_back(staircase, clip); };
        if (k >= stairs.OpenStairs.size()) {
            lay(QRect());
            continue;
        }
        // Only the rows the repaint's pass found open: the rest of the stair's pixels are covered
        // by what is painted later.
        const TShaftStairs::TOpenRows& open = stairs.OpenStairs[k];
        for (const auto& [from, to] : {std::pair(open.From, open.To), std::pair(open.From2, open.To2)})
            if (from < to)
                lay(QRect(QPoint(-1000000, from), QPoint(1000000, to - 1)));
    }
}

namespace {

// The pen a shaft stroked on its own is drawn with.
QPen ShaftPen(const QColor& color, double width)
{
    QPen shaft(color, width);
    shaft.setCapStyle(Qt::RoundCap);
    return shaft;
}

// Adds lines to shafts: by the thousand a stripe of pixel columns at a time on a few threads. Returns
// how their levels are then worked out too (the same levels either way; empty: on this thread).
TShaftLayer::TEach AddShafts(TShaftLayer& shafts, const std::vector<std::pair<QPointF, QPointF>>& lines)
{
    if (lines.size() < BandedHeads) {
        for (const auto& [a, b] : lines)
            shafts.Add(a, b);
        return {};
    }
    TShaftLayer::TEach onHelpers = [](std::size_t count, const std::function<void(std::size_t)>& one) { EachOnHelpers(count, one); };
    shafts.AddAll(lines, onHelpers);
    return onHelpers;
}

}  // namespace

// What a series lays, worked out on the painting thread (colours are the application's), and
// laid from it on threads of their own: only what it holds is read there, so that however the
// repaint ends they are done with it before it goes. Each is laid by one thread: the pass, or the
// series painted meanwhile, keep the helpers. Heads laid in bands (TBandedQuads) are laid on one
// layer over the bounds instead, stairs and all: the same picture, to the bit.
struct TChartPainter::TArrowLaying {
    QRectF Bounds;
    bool Banded = false;  // what the series would lay in bands
    bool WithHeads = true;  // else its shafts' levels alone (TookShafts), its heads laid as it is painted
    std::vector<std::pair<QPolygonF, QRect>> Stairs;
    QBrush StairFill;
    std::vector<TArrowHead> Heads;
    std::vector<QBrush> Brushes;
    QPen Outline;
    std::optional<TFaceLayer> Layer;
    // The shafts the pass laid by pixel column, the rows of each column they are blended in, and
    // the layer whose levels are worked out of them (when TookShafts).
    bool TookShafts = false;
    std::vector<std::pair<QPointF, QPointF>> Shafts;
    TShaftLayer::TOpen OpenColumns;
    double HalfWidth = 0;
    QColor ShaftColor;
    std::optional<TShaftLayer> ShaftLayer;
    // The shafts stroked one by one (not filled by column) that show, when there are many: stroked
    // ahead as they would be, in order, onto a picture of their own over Drawn (nothing below them),
    // which is blended where they would be stroked. Each pixel is what stroking them over the
    // raster gives within a level (the picture holds 8 bits a channel, as the raster does).
    std::vector<std::pair<QLineF, QColor>> OwnShafts;
    double OwnShaftWidth = 0;
    QRect Drawn;
    QImage OwnShaftPicture;
    // Last: whatever happens to the laying, its threads are done with the rest before it goes.
    TMeanwhile OwnShaftsDrawn;
    TMeanwhile Laid;

    void Lay()
    {
        if (TookShafts) {
            // Made here: where no spare one is left for it, the steps of the whole plot's columns
            // are asked of the system off the painting thread.
            TShaftLayer& shafts = ShaftLayer.emplace(Bounds.toAlignedRect(), HalfWidth, ShaftColor);
            shafts.WorkOut(&OpenColumns, AddShafts(shafts, Shafts));
        }
        if (!WithHeads)
            return;
        TFaceLayer& layer = Layer.emplace(Bounds);
        for (const auto& [staircase, clip] : Stairs)
            layer.Polygon(staircase.constData(), static_cast<int>(staircase.size()), StairFill, Qt::NoPen, clip);
        for (const TArrowHead& head : Heads)
            layer.Polygon(head.Corners.data(), 3, Brushes[head.Brush], Outline);
    }
    void DrawOwnShafts()
    {
        OwnShaftPicture = QImage(Drawn.size(), QImage::Format_ARGB32_Premultiplied);
        if (OwnShaftPicture.isNull())
            return;
        OwnShaftPicture.fill(Qt::transparent);
        QPainter q(&OwnShaftPicture);
        q.setRenderHint(QPainter::Antialiasing, true);
        q.translate(-Drawn.topLeft());
        std::optional<QRgb> set;
        for (const auto& [line, color] : OwnShafts) {
            if (!set || *set != color.rgba()) {
                set = color.rgba();
                q.setPen(ShaftPen(color, OwnShaftWidth));
            }
            q.drawLine(line);
        }
    }
    // Whether the shafts stroked one by one were drawn ahead (not where no memory could be had for
    // their picture); if so blends them.
    bool BlendOwnShafts(QPainter& p)
    {
        if (OwnShafts.empty())
            return false;
        if (OwnShaftsDrawn.valid())
            OwnShaftsDrawn.get();
        if (OwnShaftPicture.isNull())
            return false;
        p.drawImage(Drawn.topLeft(), std::as_const(OwnShaftPicture));
        return true;
    }
    // Blends the shafts' levels, then the heads over the stairs.
    void Blend(QPainter& p)
    {
        BlendShafts(p);
        Layer->Paint(p);
    }
    void BlendShafts(QPainter& p)
    {
        if (Laid.valid())
            Laid.get();
        if (ShaftLayer)
            ShaftLayer->Paint(p);
    }
};

std::shared_ptr<TChartPainter::TArrowLaying> TChartPainter::ArrowLaying(const TArrowWay& way, const TChartSeries* s, bool shafts) const
{
    const auto pieces = FPieces.find(s);
    const auto shown = FShown.find(s);
    const auto stairs = FStairs.find(s);
    if (pieces == FPieces.end() || shown == FShown.end() || stairs == FStairs.end() || !(way.OneLayer || way.BandedHeads))
        return nullptr;
    auto laying = std::make_shared<TArrowLaying>();
    laying->Bounds = way.Bounds;
    laying->Banded = way.BandedHeads;
    // Stairs go on the layer where they go on no layer of shafts by column (see PaintArrows).
    if (way.LayerStairs && !stairs->second.Passed)
        LayeredStairs(stairs->second, laying->Stairs);
    laying->StairFill = QBrush(Color(s->SeriesColor));
    double tallest = 0;
    ArrowHeads(s, pieces->second, shown->second, laying->Heads, laying->Brushes, tallest);
    laying->Outline = Pen(*qobject_cast<const TArrowSeries*>(s)->Pointer->Pen);
    if (shafts && stairs->second.Passed && way.OwnPixels)
        TakeShafts(*laying, stairs->second, s);
    // The series in front strokes thousands of slanted shafts one by one in a turned view, as long
    // as laying all its heads: they are drawn ahead beside them.
    if (shafts && way.OwnPixels) {
        const std::vector<TArrowPiece>& of = pieces->second;
        QRectF reach;
        for (std::size_t k = 0; k < of.size(); ++k)
            if (!of[k].Column && (shown->second[k] & 2)) {
                laying->OwnShafts.emplace_back(QLineF(of[k].A, of[k].Neck), Color(s->ValueColor(of[k].Index)));
                reach |= QRectF(of[k].A, of[k].Neck).normalized();
            }
        laying->OwnShaftWidth = ShaftWidth(s);
        // Within what the painter paints, and a pixel or two for a shaft's width and its edge.
        const double w = laying->OwnShaftWidth / 2 + 2;
        laying->Drawn = (reach.adjusted(-w, -w, w, w) & way.Bounds.adjusted(-2, -2, 2, 2)).toAlignedRect();
        if (laying->OwnShafts.size() < ManyOwnShafts || laying->Drawn.isEmpty())
            laying->OwnShafts.clear();
        else
            laying->OwnShaftsDrawn = Meanwhile([of = laying.get()] { of->DrawOwnShafts(); });
    }
    laying->Laid = Meanwhile([of = laying.get()] { of->Lay(); });
    return laying;
}

std::shared_ptr<TChartPainter::TArrowLaying> TChartPainter::ShaftsLaying(const TArrowWay& way, const TChartSeries* s) const
{
    const auto stairs = FStairs.find(s);
    if (stairs == FStairs.end() || !stairs->second.Passed || !way.OwnPixels)
        return nullptr;
    auto laying = std::make_shared<TArrowLaying>();
    laying->Bounds = way.Bounds;
    laying->Banded = way.BandedHeads;
    laying->WithHeads = false;
    TakeShafts(*laying, stairs->second, s);
    laying->Laid = Meanwhile([of = laying.get()] { of->Lay(); });
    return laying;
}

void TChartPainter::TakeShafts(TArrowLaying& laying, TShaftStairs& stairs, const TChartSeries* s) const
{
    laying.TookShafts = true;
    laying.Shafts = std::move(stairs.Laid);
    laying.OpenColumns = std::move(stairs.OpenColumns);
    laying.HalfWidth = ShaftWidth(s) / 2;
    laying.ShaftColor = Color(s->SeriesColor);
}

void TChartPainter::LayArrowsAhead(const QPainter& p, const TChartSeries* s) const
{
    // A dense series behind others shows a few hundred heads (over stairs a few thousand), laid on
    // one layer by this thread alone, and laying them is most of its painting: the layers of the
    // next few are laid on threads of their own meanwhile, and this thread only blends them (a few
    // layers of the whole plot held at once). What each lays is read here of what the pass kept.
    constexpr std::size_t ahead = 6;
    const auto at = static_cast<std::size_t>(std::find(FArrowOrder.begin(), FArrowOrder.end(), s) - FArrowOrder.begin());
    if (at == FArrowOrder.size())
        return;
    // Of the series painted within count after s and not looked at yet (lookedAt: how far the
    // order was looked at), those lay begins a laying of, as their way has it.
    auto lookAhead = [&](std::size_t count, std::size_t& lookedAt, const auto& lay) {
        const std::size_t end = std::min(FArrowOrder.size(), at + 1 + count);
        for (std::size_t k = std::max(lookedAt, at + 1); k < end; ++k) {
            const TChartSeries* next = FArrowOrder[k];
            const auto shown = FShown.find(next);
            const auto stairs = FStairs.find(next);
            if (shown == FShown.end() || stairs == FStairs.end() || FArrowLayings.contains(next))
                continue;
            if (std::shared_ptr<TArrowLaying> laying = lay(ArrowWay(p, next, stairs->second, shown->second), next))
                FArrowLayings[next] = std::move(laying);
        }
        lookedAt = std::max(lookedAt, end);
    };
    lookAhead(ahead, FArrowsLookedAt, [&](const TArrowWay& way, const TChartSeries* next) {
        return way.OneLayer ? ArrowLaying(way, next, false) : std::shared_ptr<TArrowLaying>();
    });
    // Of the others, the shafts the pass laid by pixel column are as costly as the heads: those of
    // the next one or two are laid meanwhile (each holds the steps of the plot's columns).
    constexpr std::size_t shaftsAhead = 2;
    lookAhead(shaftsAhead, FShaftsLookedAt, [&](const TArrowWay& way, const TChartSeries* next) { return ShaftsLaying(way, next); });
}

void TChartPainter::BeginArrows(QPainter& p, const std::vector<const TChartSeries*>& order, const QPainterPath& clip) const
{
    FArrowFront = nullptr;
    const auto front = std::find_if(order.rbegin(), order.rend(), [](const TChartSeries* s) { return qobject_cast<const TArrowSeries*>(s) != nullptr; });
    if (!FHideShapes || front == order.rend())
        return;
    FArrowFront = *front;
    // As the series is painted (see PaintSeries).
    p.save();
    p.setClipPath(clip, Qt::IntersectClip);
    FArrowBounds = TSpanLayer::Paintable(p, PlotBounds(FLayout));
    FArrowOwnPixels = OnOwnPixels(p);
    p.restore();
}

void TChartPainter::ArrowWalked(const TChartSeries* s) const noexcept
{
    if (s != FArrowFront)
        return;
    const auto shown = FShown.find(s);
    if (shown == FShown.end())
        return;
    // Laying ahead only saves time: what cannot be begun here (no memory) is laid as the series is
    // painted, which says so.
    try {
        // A series with no shafts filled by column has no stairs: none, as its painting works out.
        const TArrowWay way = ArrowWay(FArrowBounds, FArrowOwnPixels, s, FStairs[s], shown->second);
        if (std::shared_ptr<TArrowLaying> laying = ArrowLaying(way, s, true))
            FArrowLayings[s] = std::move(laying);
    } catch (...) {
    }
}

void TChartPainter::PaintArrows(QPainter& p, const TChartSeries* s) const
{
    auto* arrow = qobject_cast<const TArrowSeries*>(s);
    const TSeriesGeometry g(FLayout, s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    if (!g.Valid() || !sl)
        return;
    const double headW = std::clamp<int>(arrow->Pointer->HorizSize, 1, 1000);
    const QPen outline = Pen(*arrow->Pointer->Pen);
    const double shaftWidth = ShaftWidth(s);
    // Its layer may be laid already, or being laid; those of the series after it are begun now.
    std::shared_ptr<TArrowLaying> ahead;
    if (auto known = FArrowLayings.find(s); known != FArrowLayings.end()) {
        ahead = std::move(known->second);
        FArrowLayings.erase(known);
    }
    LayArrowsAhead(p, s);
    // Or only its shafts' levels were: its heads are laid here.
    std::shared_ptr<TArrowLaying> shaftsAhead;
    if (ahead && !ahead->WithHeads)
        shaftsAhead = std::move(ahead);
    std::vector<TArrowPiece> pieces;
    if (auto known = FPieces.find(s); known != FPieces.end()) {
        pieces = std::move(known->second);
        FPieces.erase(known);
    } else {
        ArrowPieces(s, pieces);
    }
    // Shafts of one colour that run along a pixel column of the plot (less than a quarter pixel
    // across) are drawn as the union of their bands in the plane of the series: each as wide as a
    // shaft about its middle, its round ends squared off at the same area. Bands of neighbouring
    // columns that overlap are filled as one staircase (a turned view makes long thin figures slow to
    // fill one by one), whose edges follow each shaft's own reach, so a column's shafts that end at
    // heights of their own keep their ragged ends. That is the shafts' union up to the smoothing of
    // its edges, the shafts' slant within their column (a quarter pixel at most) and the corners
    // of their squared ends: a pixel at a shaft's end may differ by a few tens of levels. Many
    // columns of them denser than the pixels, on the chart's own pixels, are blended at once: flat or
    // orthogonal each shaft as it is stroked, pixel column by pixel column (TShaftLayer: within a
    // few levels, the shafts' overlaps and round ends as painting them one by one gives), in a
    // turned view the staircases as figures on the face layer the heads are laid on (their pixels
    // within a level or two; a chart of fewer shafts paints its staircases as before). The other
    // shafts are stroked one by one, but those of the dense series in front, by the thousand, are
    // stroked ahead onto a picture of their own blended in their place (within a level: see
    // TArrowLaying). All shafts are drawn before the heads.
    const std::vector<char>& shown = Shown(s);
    auto drawShafts = [&] {
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const TArrowPiece& piece = pieces[k];
            if (piece.Column || !(shown[k] & 2))
                continue;
            p.setPen(ShaftPen(Color(s->ValueColor(piece.Index)), shaftWidth));
            p.drawLine(piece.A, piece.Neck);
        }
    };
    TShaftStairs stairs;
    if (auto known = FStairs.find(s); known != FStairs.end()) {
        stairs = std::move(known->second);
        FStairs.erase(known);
    } else {
        stairs = ShaftStairs(s, pieces);
    }
    const Qt::BrushStyle style = BrushStyle(arrow->Pointer->Brush->Style);
    const TArrowWay way = ArrowWay(p, s, stairs, shown);
    const bool ownPixels = way.OwnPixels, layerStairs = way.LayerStairs, layerHeads = way.LayerHeads, bandedHeads = way.BandedHeads;
    // What was laid ahead is what would be laid here (the painter is as it was then), or it goes,
    // giving back the shafts it took.
    auto giveBack = [&](std::shared_ptr<TArrowLaying>& laying) {
        if (laying->Laid.valid())
            laying->Laid.wait();
        if (laying->TookShafts) {
            stairs.Laid = std::move(laying->Shafts);
            stairs.OpenColumns = std::move(laying->OpenColumns);
        }
        laying.reset();
    };
    if (ahead && ((ahead->Banded ? !way.BandedHeads : !way.OneLayer) || way.Bounds != ahead->Bounds))
        giveBack(ahead);
    if (shaftsAhead && (!ownPixels || way.Bounds != shaftsAhead->Bounds))
        giveBack(shaftsAhead);
    const bool shaftsMeanwhile = bandedHeads && !ahead && layerStairs && !stairs.Passed;
    if (!shaftsMeanwhile && !(ahead && ahead->BlendOwnShafts(p)))
        drawShafts();
    std::optional<TFaceLayer> layer;
    if ((layerStairs || layerHeads) && !bandedHeads && !ahead)
        layer.emplace(way.Bounds);
    // The stairs for the layer, each with the rows it is laid in (all when the clip is empty).
    std::vector<std::pair<QPolygonF, QRect>> layered;
    if (stairs.Passed && !ownPixels) {
        // Laid by the pass, but the painter cannot take a layer: the shafts that can show one by one.
        for (const auto& [a, b] : stairs.Laid) {
            p.setPen(ShaftPen(Color(s->SeriesColor), shaftWidth));
            p.drawLine(a, b);
        }
    } else if (ahead && ahead->TookShafts) {
        // Their levels were worked out ahead, and are blended under its heads.
    } else if (shaftsAhead) {
        // Their levels were worked out ahead.
        shaftsAhead->BlendShafts(p);
    } else if ((stairs.Passed || AtOnce(stairs)) && ownPixels) {
        TShaftLayer shafts(TSpanLayer::Paintable(p, PlotBounds(FLayout)).toAlignedRect(), shaftWidth / 2, Color(s->SeriesColor));
        std::vector<std::pair<QPointF, QPointF>> gathered;
        if (!stairs.Passed)
            for (const TArrowPiece& piece : pieces)
                if (ColumnShaft(piece))
                    gathered.emplace_back(piece.A, piece.Neck);
        const std::vector<std::pair<QPointF, QPointF>>& laid = stairs.Passed ? stairs.Laid : gathered;
        const TShaftLayer::TEach each = AddShafts(shafts, laid);
        shafts.Paint(p, stairs.Passed ? &stairs.OpenColumns : nullptr, each);
    } else if (layerStairs) {
        if (!ahead)
            LayeredStairs(stairs, layered);
    } else if (!stairs.Ends.empty()) {
        const QBrush fill(Color(s->SeriesColor));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        for (std::size_t k = 0; k < stairs.Ends.size(); ++k)
            p.drawPolygon(Staircase(stairs, k));
    }
    const QBrush stairFill(Color(s->SeriesColor));
    auto layStairs = [&](TFaceLayer& on) {
        for (const auto& [staircase, clip] : layered)
            on.Polygon(staircase.constData(), static_cast<int>(staircase.size()), stairFill, Qt::NoPen, clip);
    };
    if (layer)
        layStairs(*layer);
    if (!layerHeads)
        p.setPen(outline);
    // Heads mostly share one colour: its brush is made again only where the colour changes.
    std::optional<std::pair<TColor, QBrush>> made;
    if (ahead) {
        ahead->Blend(p);
        return;
    }
    if (bandedHeads) {
        // The heads' corners and brushes are worked out here (colours are the application's), the
        // bands' threads only lay them.
        std::vector<TArrowHead> heads;
        std::vector<QBrush> brushes;
        double tallest = 0;
        ArrowHeads(s, pieces, shown, heads, brushes, tallest);
        auto layHeads = [&](TFaceLayer& on, const QRect& rows) {
            for (const TArrowHead& head : heads)
                if (TBandedQuads::Reaches(head.From, head.Last, rows))
                    on.Polygon(head.Corners.data(), 3, brushes[head.Brush], outline);
        };
        const TBandedQuads bands(0, TSpanLayer::Paintable(p, PlotBounds(FLayout)));
        if (layered.empty()) {
            if (shaftsMeanwhile)
                drawShafts();
            bands.Lay(p, tallest, layHeads);
            return;
        }
        bands.LayOverAll(
            p,
            [&](TFaceLayer& on, const QRect& rows) {
                layStairs(on);
                layHeads(on, rows);
            },
            shaftsMeanwhile ? std::function<void()>(drawShafts) : std::function<void()>());
        return;
    }
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (!(shown[k] & 1))
            continue;
        const TArrowPiece& piece = pieces[k];
        const TColor color = s->ValueColor(piece.Index);
        if (!made || made->first != color)
            made.emplace(color, QBrush(Color(color), style));
        const QBrush& brush = made->second;
        QPointF head[3];
        HeadCorners(piece, headW, head);
        if (layerHeads) {
            layer->Polygon(head, 3, brush, outline);
            continue;
        }
        if (layer) {
            // Over the stairs laid on the layer.
            layer->Paint(p);
            layer.reset();
        }
        p.setBrush(brush);
        p.drawPolygon(head, 3);
    }
    if (layer)
        layer->Paint(p);
}

// What PaintBubbles works out of a series before its balls are laid, and the pictures it has begun
// preparing for them: for the dense series of a repaint all made before the first is laid, so that
// the helpers draw a later series' pictures while the painting thread lays the earlier ones.
struct TChartPainter::TBubbleLaying {
    explicit TBubbleLaying(QPainter& p) : Stamps(p) {}

    const TSeriesPointer* Pointer = nullptr;
    QPen Outline;
    int First = 0;  // the series' first point
    std::vector<TBall> Balls;
    const std::vector<char>* Shown = nullptr;
    const std::vector<QRect>* Visible = nullptr;  // none outside a repaint's pass
    int Inset = 0;                                 // of what can show of a ball (see Open)
    int Band = 0;                                  // rows of a ball painted through the painter at once
    bool Stamped = false;
    // Whether the balls are laid on a layer of their own (made when they are first laid), blended
    // onto the target when they are all laid.
    bool Layered = false;
    std::optional<TFaceLayer> Layer;
    // Or, for the series laid last, the layers of its bands of rows, laid on a few threads at once
    // (see LayBallsInBands).
    std::vector<std::optional<TFaceLayer>> Bands;
    std::vector<QRect> BandRows;  // the rows of each blended
    // How far the balls were laid ahead (on another thread, on the layer): those from there on
    // are laid as they are painted.
    std::promise<std::size_t> Laid;
    std::future<std::size_t> LaidAhead;
    // Set (on the painting thread) once the layer is blended, or will not be: a series is laid
    // ahead only once the one a few before it is, so that few layers are held at once.
    std::promise<void> Blended;
    std::shared_future<void> BlendedOnce = Blended.get_future().share();
    bool SaidBlended = false;
    void SayBlended()
    {
        if (!std::exchange(SaidBlended, true))
            Blended.set_value();
    }
    // Balls mostly share a few colours: the last one made is kept.
    TColor Own = clTeeColor;
    std::optional<std::pair<TColor, QColor>> Made;
    // Of each size of ball about the origin, looked up for every ball that shows: by radius, the
    // few sizes a chart's balls have in a list, any larger in a map.
    std::function<QRectF(int)> Reach;
    std::vector<std::optional<QRectF>> ReachList;
    std::unordered_map<int, QRectF> Reaches;
    // A picture is painted in bands of rows, each costing about as much as painting the ball, and
    // only where the balls that take it show: it is kept only where they would need more bands for
    // what shows of each; the others have a picture of what shows of them, about their own centres
    // (nearer the ball painted as it is).
    struct TShare {
        int Shown = 0;
        QRect Needs;          // from the pixel of the centre
        bool Wanted = false;  // prepared already for one of its balls
        std::uint64_t Picture = 0;
        // Once prepared: the balls that take it lay it without looking it up each.
        const TStamps::TStamp* Stamp = nullptr;
    };
    std::unordered_map<std::uint64_t, TShare> Shares;
    std::vector<TShare*> Of;
    std::vector<char> Once;
    std::vector<QPoint> Pixels;  // of the centres of the balls that take a share
    // The balls the pictures prepared beforehand are of, their colours, and how they are painted.
    std::vector<TBall> Looks;
    std::vector<QColor> Colors;
    std::function<void(QPainter&, QPointF, std::size_t)> Prepare;
    // Set once no more of the pictures begun are drawn by helpers (the next series' wait for it),
    // and whether that is settled (handed to the helpers or set).
    std::shared_ptr<std::promise<void>> Done = std::make_shared<std::promise<void>>();
    std::shared_future<void> Drawn = Done->get_future().share();
    bool Handed = false;
    TStamps Stamps;  // last: its threads are joined before what they draw from goes

    QColor ColorOf(const TChartSeries* s, int i)
    {
        const TColor c = Own != clTeeColor && !s->ColorEachPoint ? Own : s->ValueColor(i);
        if (!Made || Made->first != c)
            Made.emplace(c, Color(c));
        return Made->second;
    }
    // How ball k is laid when it can be laid without painting through the painter or preparing a
    // picture: from its share's picture, as a shape on a layer, or neither.
    enum THow : char { Painted, ByPicture, AsShape };
    THow How(std::size_t k, bool layable)
    {
        if (Stamped && !Once[k] && Of[k] && Of[k]->Stamp && TStamps::Stamped(Balls[k].Center, ReachOf(Balls[k].Radius)))
            return ByPicture;
        return Once[k] && layable ? AsShape : Painted;
    }
    const QRectF& ReachOf(int radius)
    {
        constexpr int listed = 1024;
        if (radius >= 0 && radius < listed) {
            if (static_cast<std::size_t>(radius) >= ReachList.size())
                ReachList.resize(static_cast<std::size_t>(radius) + 1);
            std::optional<QRectF>& reach = ReachList[static_cast<std::size_t>(radius)];
            if (!reach)
                reach = Reach(radius);
            return *reach;
        }
        auto reach = Reaches.find(radius);
        if (reach == Reaches.end())
            reach = Reaches.emplace(radius, Reach(radius)).first;
        return reach->second;
    }
    // What can show of ball k (see FindShownShapes): on whole device pixels no more than the pixels
    // that can show.
    QRect Open(std::size_t k) const { return (*Visible)[k].adjusted(Inset, Inset, -Inset, -Inset); }
    static std::uint64_t KeyOf(int radius, const QColor& color) { return static_cast<std::uint64_t>(radius) << 32 | color.rgba(); }
};

void TChartPainter::PrepareBubbles(QPainter& p, const std::vector<const TChartSeries*>& order) const
{
    FBubbleLayings.clear();
    if (!FHideShapes || !TStamps::Fits(p))
        return;
    std::vector<std::pair<const TChartSeries*, std::shared_ptr<TBubbleLaying>>> run;
    for (const TChartSeries* s : order)
        if (qobject_cast<const TBubbleSeries*>(s))
            if (std::shared_ptr<TBubbleLaying> laying = BubbleLaying(p, s))
                run.emplace_back(s, std::move(laying));
    // The series are looked at on a few threads; their pictures are drawn by helpers one series at
    // a time, in the order the series are laid: each series' wait for the one before. Whatever
    // goes wrong, each says it is done, so that none waits for ever.
    try {
        EachOnHelpers(run.size(), [&](std::size_t j) { PrepareBubbleLaying(run[j].first, *run[j].second, j ? run[j - 1].second->Drawn : std::shared_future<void>()); });
    } catch (...) {
        for (auto& [s, laying] : run)
            if (!std::exchange(laying->Handed, true))
                laying->Done->set_value();
        throw;
    }
    // Each series' balls are laid on its layer ahead, a few series at a time, while the series
    // before are painted; each is blended in its turn (PaintBubbles), in the same order as ever.
    std::vector<std::pair<const TChartSeries*, std::shared_ptr<TBubbleLaying>>> ahead;
    for (auto& [s, laying] : run) {
        if (laying->Layered) {
            laying->LaidAhead = laying->Laid.get_future();
            ahead.emplace_back(s, laying);
        }
        FBubbleLayings[s] = std::move(laying);
    }
    if (!ahead.empty())
        FBubblesLaid = Meanwhile([this, ahead = std::move(ahead), painting = std::this_thread::get_id()] {
            // Where no thread could be had for it, the painting thread lays them all here first. The
            // series laid last is laid in bands of rows by as many threads as are free by then.
            const bool apart = std::this_thread::get_id() != painting;
            EachOnHelpers(ahead.size(), Helpers - 1, [&](std::size_t j) {
                TBubbleLaying& b = *ahead[j].second;
                // Fewer threads than Helpers take them in turn: the series Helpers before this one is
                // laid by the time this one is taken, and the painting thread blends it when it gets
                // there (however far behind it is, a few layers are held at once).
                if (apart && j >= Helpers)
                    ahead[j - Helpers].second->BlendedOnce.wait();
                try {
                    const bool banded = apart && j + 1 == ahead.size() && LayBallsInBands(ahead[j].first, b);
                    b.Laid.set_value(banded ? b.Balls.size() : LayBalls(nullptr, ahead[j].first, b, 0));
                } catch (...) {
                    b.Laid.set_exception(std::current_exception());
                }
            });
        });
}

std::shared_ptr<TChartPainter::TBubbleLaying> TChartPainter::BubbleLaying(QPainter& p, const TChartSeries* s) const
{
    auto* bubble = qobject_cast<const TBubbleSeries*>(s);
    const TSeriesGeometry g(FLayout, s);
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    if (!bubble || !g.Valid() || !sl)
        return nullptr;
    auto laying = std::make_shared<TBubbleLaying>(p);
    TBubbleLaying& b = *laying;
    const TSeriesPointer& ptr = *bubble->Pointer;
    b.Pointer = &ptr;
    b.Outline = Pen(*ptr.Pen);
    b.First = sl->First;
    b.Own = ptr.Brush->Color;
    b.Reach = [this, &b](int r) { return PointerCover(QPointF(), r, r, b.Pointer->Style, b.Outline, b.Pointer->Draw3D && b.Pointer->Style != psCircle, false).Touch; };
    b.Balls = Take(FBalls, s, [&] { return Balls(s); });
    b.Shown = &Shown(s);
    if (const auto visible = FVisible.find(s); visible != FVisible.end())
        b.Visible = &visible->second;
    b.Inset = TStamps::WholePixels(p) ? 1 : 0;
    b.Band = TStamps::WholePixels(p) ? BallBand : std::numeric_limits<int>::max() / 2;
    // A dense series' balls are stamped (see Reduce): one picture per size, colour and position
    // within a pixel.
    b.Stamped = FHideShapes && TStamps::Fits(p) && DenseShapes(b.Balls.size());
    b.Layered = b.Stamped && OnOwnPixels(p);
    return laying;
}

void TChartPainter::PrepareBubbleLaying(const TChartSeries* s, TBubbleLaying& b, const std::shared_future<void>& before) const
{
    const TSeriesPointer& ptr = *b.Pointer;
    const std::vector<TBall>& balls = b.Balls;
    const std::vector<char>& shown = *b.Shown;
    auto reachOf = [&](int radius) -> const QRectF& { return b.ReachOf(radius); };
    auto bands = [](int rows) { return (rows + BallBand - 1) / BallBand; };
    b.Of.assign(balls.size(), nullptr);
    b.Once.assign(balls.size(), 0);
    if (b.Stamped && b.Visible) {
        b.Pixels.resize(balls.size());
        for (std::size_t k = 0; k < balls.size() && k < b.Visible->size(); ++k) {
            if (!shown[k])
                continue;
            const int radius = balls[k].Radius;
            const QRectF& reach = reachOf(radius);
            const std::uint64_t picture = TStamps::Picture(balls[k].Center, b.KeyOf(radius, b.ColorOf(s, b.First + static_cast<int>(k))), b.Pixels[k]);
            TBubbleLaying::TShare& share = b.Shares[picture];
            share.Picture = picture;
            const QRect seen = b.Open(k);
            const QRect shows = seen & reach.translated(balls[k].Center).toAlignedRect();
            share.Shown += bands(shows.height());
            share.Needs |= seen.translated(-b.Pixels[k]);
            b.Of[k] = &share;
        }
        for (std::size_t k = 0; k < balls.size(); ++k)
            b.Once[k] = b.Of[k] && b.Of[k]->Shown <= bands(b.Of[k]->Needs.height());
    }
    if (b.Stamped && ptr.Style == psCircle && ptr.Draw3D) {
        // The pictures the balls take, prepared on a few threads while the balls are laid: one ball
        // asks for each picture balls share (the same size, colour and place in a pixel, the same
        // picture). Drawn on other threads, what they are drawn from outlives the stamps.
        std::vector<TStamps::TWanted> wanted;
        for (std::size_t k = 0; k < balls.size(); ++k)
            if (shown[k] && !b.Once[k] && !(b.Of[k] && std::exchange(b.Of[k]->Wanted, true))) {
                const QColor color = b.ColorOf(s, b.First + static_cast<int>(k));
                wanted.push_back({balls[k].Center, b.KeyOf(balls[k].Radius, color), reachOf(balls[k].Radius), b.Of[k] ? b.Of[k]->Needs : QRect(),
                                  b.Colors.size()});
                b.Looks.push_back(balls[k]);
                b.Colors.push_back(color);
            }
        b.Prepare = [this, &b](QPainter& q, QPointF at, std::size_t n) { PaintBall(q, {at, b.Looks[n].Radius}, b.Colors[n], *b.Pointer, b.Outline); };
        // One thread lays them (the painting thread, or one laying ahead): the helpers are one fewer.
        b.Handed = b.Stamps.PrepareAll(wanted, b.Prepare, [before, done = b.Done](std::size_t parts, const std::function<void()>& work) {
            if (before.valid())
                before.wait();
            try {
                OnHelpers(std::min(parts, Helpers - 1), work);
            } catch (...) {
                done->set_value();
                throw;
            }
            done->set_value();
        });
        for (auto& [picture, share] : b.Shares)
            share.Stamp = b.Stamps.Prepared(picture);
    }
    if (!std::exchange(b.Handed, true))
        b.Done->set_value();
}

void TChartPainter::LetBubblesEnd() const
{
    for (auto& [s, laying] : FBubbleLayings)
        laying->SayBlended();
    if (FBubblesLaid.valid())
        FBubblesLaid.wait();
}

void TChartPainter::PaintBubbles(QPainter& p, const TChartSeries* s) const
{
    std::shared_ptr<TBubbleLaying> laying;
    if (const auto ahead = FBubbleLayings.find(s); ahead != FBubbleLayings.end()) {
        laying = std::move(ahead->second);
        FBubbleLayings.erase(ahead);
    } else if ((laying = BubbleLaying(p, s))) {
        PrepareBubbleLaying(s, *laying, {});
    }
    if (!laying)
        return;
    TBubbleLaying& b = *laying;
    struct TSayBlended {
        TBubbleLaying& Laying;
        ~TSayBlended() { Laying.SayBlended(); }
    } blended{b};
    // Laid ahead on its layer as far as that goes, or laid here from the first ball on.
    const std::size_t from = b.LaidAhead.valid() ? b.LaidAhead.get() : 0;
    if (from < b.Balls.size())
        LayBalls(&p, s, b, from);
    if (b.Layer)
        b.Layer->Paint(p);
    // The bands' rows do not overlap: blended in any order, the same pixels.
    for (std::size_t n = 0; n < b.Bands.size(); ++n)
        if (b.Bands[n])
            b.Bands[n]->Paint(p, b.BandRows[n]);
}

bool TChartPainter::Layable(const TSeriesPointer& ptr, const QPen& pen)
{
    // Balls a layer draws as the painter does.
    return ptr.Style == psCircle && ptr.Draw3D && TFaceLayer::Takes(BallShade({}, Qt::black, ptr.Dark3D), pen);
}

bool TChartPainter::LayBallsInBands(const TChartSeries* s, TBubbleLaying& b) const
{
    // Only when every ball that shows is laid from a picture drawn already or as a shape: the stamps
    // and what the balls were worked out from are then only read, and each thread lays the part of
    // every ball within its band's rows on a layer of its own, in the balls' order. A pixel gets the
    // same balls over it in the same order as on one layer over the plot: the same picture.
    const std::vector<TBall>& balls = b.Balls;
    const std::vector<char>& shown = *b.Shown;
    if (!b.Layered || !b.Stamped || !b.Visible || b.Visible->size() < balls.size() || b.Layer)
        return false;
    const bool layable = Layable(*b.Pointer, b.Outline);
    std::vector<TBubbleLaying::THow> how(balls.size(), TBubbleLaying::Painted);
    std::vector<QColor> shapeColors;  // of those laid as shapes, in order
    int tallest = 0;                  // of those, the rows a layer may work out
    for (std::size_t k = 0; k < balls.size(); ++k) {
        if (!shown[k])
            continue;
        how[k] = b.How(k, layable);
        if (how[k] == TBubbleLaying::Painted)
            return false;
        if (how[k] == TBubbleLaying::AsShape) {
            shapeColors.push_back(b.ColorOf(s, b.First + static_cast<int>(k)));
            tallest = std::max(tallest, 2 * balls[k].Radius + ShapeRowsBeyond);
        }
    }
    if (tallest > MostShapeRows || !b.Stamps.Settle([](std::size_t parts, const std::function<void()>& work) { OnHelpers(parts, work); }))
        return false;
    // A shape is worked out on its band's layer over all the rows it may touch, as on one layer over
    // the plot (a layer works a shape out from the first row it touches down): the plot's rows are
    // cut as banded quads' are, each band's layer reaches beyond its rows as far as the tallest
    // shape, and only its rows are blended.
    const TBandedQuads cut(0, PlotBounds(FLayout), BallBands, MinBallBand);
    std::vector<QRect> rows;
    for (std::size_t n = 0; n < cut.BandCount(); ++n)
        rows.push_back(cut.Band(n));
    std::vector<std::optional<TFaceLayer>> bands(rows.size());
    EachOnHelpers(bands.size(), [&](std::size_t n) {
        TFaceLayer& layer = bands[n].emplace(cut.LayerOf(n, tallest));
        std::size_t shape = 0;
        for (std::size_t k = 0; k < balls.size(); ++k) {
            if (!shown[k])
                continue;
            const std::size_t color = how[k] == TBubbleLaying::AsShape ? shape++ : 0;
            // Clipped as LayBalls clips it (not at all when nothing is known of what shows).
            const QRect seen = b.Open(k);
            const QRect clip = seen.isEmpty() ? rows[n] : seen & rows[n];
            if (clip.isEmpty())
                continue;
            if (how[k] == TBubbleLaying::ByPicture) {
                b.Stamps.LayOnto(layer, *b.Of[k]->Stamp, b.Pixels[k], clip);
                continue;
            }
            const int radius = balls[k].Radius;
            layer.Ellipse(balls[k].Center, radius, radius, BallShade(balls[k], shapeColors[color], b.Pointer->Dark3D), b.Outline, seen);
        }
    });
    b.Bands = std::move(bands);
    b.BandRows = std::move(rows);
    return true;
}

std::size_t TChartPainter::LayBalls(QPainter* p, const TChartSeries* s, TBubbleLaying& b, std::size_t from) const
{
    const TSeriesPointer& ptr = *b.Pointer;
    const QPen& pen = b.Outline;
    const std::vector<TBall>& balls = b.Balls;
    const std::vector<char>& shown = *b.Shown;
    const bool stamped = b.Stamped;
    TStamps& stamps = b.Stamps;
    auto reachOf = [&](int radius) -> const QRectF& { return b.ReachOf(radius); };
    std::optional<TFaceLayer>& layer = b.Layer;
    // On the raster's own pixels the pictures are laid on a layer blended at once (before anything is
    // painted through the painter in between).
    if (b.Layered && !layer) {
        layer.emplace(PlotBounds(FLayout));
        stamps.LayOn(&*layer);
    }
    const bool layable = layer && Layable(ptr, pen);
    // The ball a picture is prepared of, and how: made once, not for every ball.
    int radius = 0;
    QColor color;
    const std::function<void(QPainter&, QPointF)> paint = [&](QPainter& q, QPointF at) { PaintBall(q, {at, radius}, color, ptr, pen); };
    const std::vector<TBubbleLaying::TShare*>& of = b.Of;
    const std::vector<char>& once = b.Once;
    for (std::size_t k = from; k < balls.size(); ++k) {
        if (!shown[k])
            continue;
        // Only the pixels of it that can show: the rest is painted over later by opaque insides.
        const bool clipped = b.Visible && k < b.Visible->size();
        const TBubbleLaying::THow how = b.How(k, layable);
        if (how == TBubbleLaying::ByPicture && stamps.Lay(*of[k]->Stamp, b.Pixels[k], b.Open(k)))
            continue;
        color = b.ColorOf(s, b.First + static_cast<int>(k));
        if (stamped) {
            radius = balls[k].Radius;
            const QRect clip = clipped ? b.Open(k) : QRect();
            // A ball whose picture would serve it alone is laid as a shape: cheaper than its picture.
            if (how == TBubbleLaying::AsShape) {
                layer->Ellipse(balls[k].Center, radius, radius, BallShade(balls[k], color, ptr.Dark3D), pen, clip);
                continue;
            }
            if (once[k] ? stamps.PaintOnce(balls[k].Center, reachOf(radius), paint, clip)
                        : stamps.Paint(balls[k].Center, TBubbleLaying::KeyOf(radius, color), reachOf(radius), paint, clip, of[k] ? of[k]->Needs : QRect())) {
                if (of[k] && !once[k] && !of[k]->Stamp)
                    of[k]->Stamp = stamps.Prepared(of[k]->Picture);
                continue;
            }
        }
        // Painted through the painter from here: not where there is none (ball k is looked at again
        // where there is one, and what failed here fails there).
        if (!p)
            return k;
        if (layer)
            layer->Paint(*p);
        if (!clipped) {
            PaintBall(*p, balls[k], color, ptr, pen);
            continue;
        }
        // In bands of a few rows: QPainter fills a figure of many pieces of rows on several threads,
        // and handing a small ball to them costs more than filling it. Bands meet exactly only on
        // whole device pixels.
        const QRect shows = b.Open(k);
        for (int top = shows.top(); top <= shows.bottom(); top += b.Band) {
            p->save();
            p->setClipRect(QRect(shows.left(), top, shows.width(), std::min(b.Band, shows.bottom() - top + 1)), Qt::IntersectClip);
            PaintBall(*p, balls[k], color, ptr, pen);
            p->restore();
        }
    }
    return balls.size();
}

bool TChartPainter::DenseShapes(std::size_t count) const
{
    return count > static_cast<std::size_t>(StampDensity) * static_cast<std::size_t>(std::max(1, FLayout.ChartRect.width()));
}

QBrush TChartPainter::BallShade(const TBall& ball, const QColor& color, bool dark)
{
    // Lit from the top left.
    const int radius = ball.Radius;
    QRadialGradient rg(ball.Center - QPointF(radius / 3.0, radius / 3.0), radius * 1.4);
    rg.setColorAt(0, Shade(color, 1.6));
    rg.setColorAt(0.6, color);
    rg.setColorAt(1, dark ? Shade(color, 0.65) : color);
    return rg;
}

void TChartPainter::PaintBall(QPainter& p, const TBall& ball, const QColor& color, const TSeriesPointer& ptr, const QPen& pen) const
{
    const QPointF c = ball.Center;
    const int radius = ball.Radius;
    if (ptr.Style == psCircle && ptr.Draw3D) {
        p.setPen(pen);
        p.setBrush(BallShade(ball, color, ptr.Dark3D));
        p.drawEllipse(c, radius, radius);
        return;
    }
    PaintPointer(p, c, radius, radius, ptr.Style, color, pen, ptr.Draw3D, ptr.Dark3D);
}

QPolygonF TChartPainter::ProjectedEllipse(const QRectF& r, double z) const
{
    // Enough corners that the outline stays round at any size on the screen.
    const int steps = std::clamp(static_cast<int>(std::max(r.width(), r.height()) * ProjectedScale(r.center(), z) / 2), 16, 360);
    QPolygonF poly;
    for (int k = 0; k < steps; ++k) {
        const double a = 2 * Pi * k / steps;
        poly << FLayout.Projection.Map(r.center().x() + r.width() / 2 * std::cos(a), r.center().y() + r.height() / 2 * std::sin(a), z);
    }
    return poly;
}

double TChartPainter::ProjectedScale(QPointF plane, double z) const
{
    return FLayout.Is3D && !FLayout.Orthogonal ? ProjectedScale(plane, z, FLayout.Projection.Map(plane, z)) : 1;
}

double TChartPainter::ProjectedScale(QPointF plane, double z, QPointF o) const
{
    if (!FLayout.Is3D || FLayout.Orthogonal)
        return 1;
    const auto& P = FLayout.Projection;
    return ScaleAbout(o, P.Map(plane + QPointF(1, 0), z), P.Map(plane + QPointF(0, 1), z), P.Map(plane, z + 1));
}

// ---------------------------------------------------------------------------------------------------
// Marks

void TChartPainter::PaintMarks(QPainter& p) const
{
    for (const TChartSeries* s : FChart.SeriesList())
        if (s->Active && s->Marks->Visible)
            PaintSeriesMarks(p, s);
}

void TChartPainter::PaintSeriesMarks(QPainter& p, const TChartSeries* s) const
{
    const TSeriesMarks& marks = *s->Marks;
    const TSeriesLayout* sl = FLayout.SeriesLayout(s);
    if (!sl || sl->Last < sl->First || qobject_cast<const TChartShape*>(s))
        return;
    const QFont font = ChartFont(*marks.Font, FLayout.TextZoom);
    const QFontMetricsF fm(font);
    const double arrowLength = std::min<int>(marks.ArrowLength, 10000);
    p.save();
    p.setFont(font);
    if (marks.Clip)
        p.setClipRect(QRectF(FLayout.ChartRect).adjusted(0, 0, 1, 1), Qt::IntersectClip);
    const QPen frame = Pen(*marks.Frame);
    const QPen arrowPen(frame.style() == Qt::NoPen ? QColor(Qt::black) : frame.color(), 1);
    // Each mark: where it points and which way it stands off.
    struct TMark {
        QPointF At;
        QPointF Dir;
        int Index;
        const TPieLayout::TSlice* Other = nullptr;  // a pie's other slice, which is no point
    };
    std::vector<TMark> list;
    auto* pie = qobject_cast<const TPieSeries*>(s);
    if (pie) {
        const TPieLayout* pl = FLayout.PieLayout(pie);
        if (!pl)
            return p.restore();
        for (const TPieLayout::TSlice& slice : pl->Slices) {
            const double mid = (slice.Start + slice.Span / 2) * Pi / 180;
            const QPointF dir(std::cos(mid), -std::sin(mid));
            const QPointF at = pl->Center + slice.Offset + QPointF(dir.x() * pl->XRadius, dir.y() * pl->YRadius + (dir.y() > 0 ? pl->Thickness : 0));
            list.push_back({at, dir, slice.Index, slice.Index < 0 ? &slice : nullptr});
        }
    } else {
        const TSeriesGeometry g(FLayout, s);
        if (!g.Valid())
            return p.restore();
        const double z = FLayout.Is3D ? sl->Z0 : 0;
        const bool hbar = qobject_cast<const THorizBarSeries*>(s) != nullptr;
        for (int i = sl->First; i <= sl->Last; ++i) {
            QPointF at;
            QPointF dir(0, -1);
            if (IsBar(s)) {
                at = g.BarTip(i);
                const QRectF r = g.Bar(i);
                dir = hbar ? QPointF(at.x() >= r.center().x() ? 1 : -1, 0) : QPointF(0, at.y() <= r.center().y() ? -1 : 1);
            } else if (qobject_cast<const TGanttSeries*>(s)) {
                const QRectF r = g.GanttBar(i);
                at = QPointF(r.center().x(), r.top());
            } else if (qobject_cast<const TArrowSeries*>(s)) {
                at = g.Arrow(i).p2();
            } else if (qobject_cast<const TBubbleSeries*>(s)) {
                const QRectF r = g.Bubble(i);
                at = QPointF(r.center().x(), r.top());
            } else {
                at = g.Point(i);
            }
            list.push_back({FLayout.Projection.Map(Tame(at), z), dir, i, nullptr});
        }
    }
    QRectF lastBox;
    for (const TMark& m : list) {
        // A mark whose point lies under the last mark drawn cannot show: skip it before formatting.
        if (!lastBox.isNull() && lastBox.adjusted(-2, -2, 2, 2).contains(m.At + m.Dir * arrowLength))
            continue;
        const QString text = m.Other ? MarkText(s, -1, m.Other->Value, m.Other->Label) : MarkText(s, m.Index);
        if (text.isEmpty())
            continue;
        const QSizeF size(fm.horizontalAdvance(text) + 6, fm.height() + 2);
        const QPointF end = m.At + m.Dir * arrowLength;
        QRectF box(QPointF(), size);
        if (std::abs(m.Dir.x()) > std::abs(m.Dir.y()))
            box.moveCenter(QPointF(end.x() + (m.Dir.x() > 0 ? size.width() / 2 : -size.width() / 2), end.y()));
        else
            box.moveCenter(QPointF(end.x() + m.Dir.x() * size.width() / 2, end.y() + (m.Dir.y() > 0 ? size.height() / 2 : -size.height() / 2)));
        // A pie's marks too wide for the room beside it stay in the plot, over the pie if they must.
        if (pie) {
            const QRectF plot(FLayout.ChartRect);
            box.moveLeft(std::clamp(box.left(), plot.left(), std::max(plot.left(), plot.right() - box.width())));
            box.moveTop(std::clamp(box.top(), plot.top(), std::max(plot.top(), plot.bottom() - box.height())));
        }
        // Marks that would cover the one before are left out: dense series stay readable.
        if (!lastBox.isNull() && box.intersects(lastBox))
            continue;
        lastBox = box;
        if (arrowLength > 0) {
            p.setPen(arrowPen);
            p.drawLine(m.At, QPointF(std::clamp(end.x(), box.left(), box.right()), std::clamp(end.y(), box.top(), box.bottom())));
        }
        p.setPen(frame);
        p.setBrush(marks.Transparent ? QBrush(Qt::NoBrush) : QBrush(Color(marks.BackColor)));
        if (!marks.Transparent || frame.style() != Qt::NoPen)
            p.drawRect(box);
        p.setPen(Color(marks.Font->Color));
        p.drawText(box, Qt::AlignCenter, text);
    }
    p.restore();
}
