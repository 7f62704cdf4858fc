#include "charting/shaftlayer.h"

#include "charting/spanlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <tuple>
#include <utility>

namespace {

// The part of pixel column x that [left, right] covers.
double Share(int x, double left, double right)
{
    return std::max(0.0, std::min<double>(x + 1, right) - std::max<double>(x, left));
}

// Cap positions within a pixel, per axis.
constexpr int Steps = 64;

// The half of a disc beyond a line's end, per pixel it touches: the end at (Fx, Fy) / Steps within
// the pixel at (0, 0), the half above it (upper) or below it. Each pixel row's part of the disc is
// integrated along Rows levels: the rim's slope is steep only near its top, where little of it lies.
struct TCapPicture {
    int Top = 0, Left = 0, Rows = 0, Columns = 0;
    std::vector<double> Share;  // row by row
};

TCapPicture CapPicture(double fx, double fy, double w, bool upper)
{
    constexpr int rows = 64;
    TCapPicture cap;
    cap.Top = static_cast<int>(std::floor(upper ? fy - w : fy));
    const int bottom = static_cast<int>(std::floor(upper ? fy : fy + w));
    cap.Left = static_cast<int>(std::floor(fx - w));
    cap.Rows = bottom - cap.Top + 1;
    cap.Columns = static_cast<int>(std::floor(fx + w)) - cap.Left + 1;
    cap.Share.assign(static_cast<std::size_t>(cap.Rows * cap.Columns), 0);
    for (int r = 0; r < cap.Rows; ++r) {
        const int y = cap.Top + r;
        const double y0 = std::max<double>(y, upper ? fy - w : fy), y1 = std::min<double>(y + 1, upper ? fy : fy + w);
        if (y1 <= y0)
            continue;
        const double h = (y1 - y0) / rows;
        for (int k = 0; k < rows; ++k) {
            const double d = y0 + (k + 0.5) * h - fy;
            if (std::abs(d) >= w)
                continue;
            const double half = std::sqrt(w * w - d * d);
            for (int c = 0; c < cap.Columns; ++c)
                cap.Share[static_cast<std::size_t>(r * cap.Columns + c)] += h * Share(cap.Left + c, fx - half, fx + half);
        }
    }
    return cap;
}

// The pictures of the caps of one half width, made as they are first asked for: with from (under
// guard), copied from there, where they are made when none has them.
class TCaps {
public:
    const TCapPicture& Get(double w, int qx, int qy, bool upper, TCaps* from = nullptr, std::mutex* guard = nullptr)
    {
        if (w != FHalfWidth) {
            FHalfWidth = w;
            for (auto& made : FMade)
                made.assign(Steps * Steps, false);
            for (auto& pictures : FPictures)
                pictures.assign(Steps * Steps, TCapPicture());
        }
        const std::size_t at = static_cast<std::size_t>(qy * Steps + qx);
        auto& made = FMade[upper];
        TCapPicture& picture = FPictures[upper][at];
        if (!made[at]) {
            if (from) {
                const std::lock_guard<std::mutex> lock(*guard);
                picture = from->Get(w, qx, qy, upper);
            } else {
                picture = CapPicture(static_cast<double>(qx) / Steps, static_cast<double>(qy) / Steps, w, upper);
            }
            made[at] = true;
        }
        return picture;
    }

private:
    double FHalfWidth = -1;
    std::array<std::vector<bool>, 2> FMade;
    std::array<std::vector<TCapPicture>, 2> FPictures;
};

// Each thread's, and those every thread's are copied from: a thread new to them would make
// thousands again.
thread_local TCaps Caps;
TCaps SharedCaps;
std::mutex SharedCapsGuard;

// The steps of the last layers gone, all zero again, for the next layers of the same size, made
// on any thread (a repaint may lay one on a thread started for it while it paints others), under
// their guard; and the levels a layer is blended from (all zero between layers).
constexpr std::size_t SpareLayers = 2;
std::array<std::vector<double>, SpareLayers> SpareSteps;  // empty ones hold none
std::size_t SpareNext = 0;                                // the one the next layer gone leaves its steps in
std::mutex SpareStepsGuard;
thread_local std::vector<std::uint8_t> SpareLevels;

// The first row from y on, before end, whose step is not zero (end for none): eight rows at a time
// while their bits are all zero (a step of -0 is stopped at, and adds nothing either).
int NextStep(const double* steps, int y, int end)
{
    for (; y + 8 <= end; y += 8) {
        std::uint64_t bits[8];
        std::memcpy(bits, steps + y, sizeof bits);
        if (bits[0] | bits[1] | bits[2] | bits[3] | bits[4] | bits[5] | bits[6] | bits[7])
            break;
    }
    while (y < end && steps[y] == 0)
        ++y;
    return y;
}

}  // namespace

TShaftLayer::TShaftLayer(const QRect& bounds, double halfWidth, const QColor& color)
    : FBounds(bounds.intersected(QRect(-100000, -100000, 200000, 200000))), FHalfWidth(halfWidth), FColor(color)
{
    const double alpha = color.alphaF();
    FLogs.resize(Levels + 1);
    for (int k = 0; k <= Levels; ++k)
        FLogs[static_cast<std::size_t>(k)] = std::log(std::max(1e-7, 1 - alpha * k / Levels));
    const std::size_t w = static_cast<std::size_t>(std::max(0, FBounds.width())), h = static_cast<std::size_t>(std::max(0, FBounds.height()));
    {
        const std::lock_guard<std::mutex> lock(SpareStepsGuard);
        const auto spare = std::find_if(SpareSteps.begin(), SpareSteps.end(), [&](const std::vector<double>& steps) { return steps.size() == w * (h + 1); });
        if (spare != SpareSteps.end())
            FSteps = std::move(*spare);
    }
    if (FSteps.size() != w * (h + 1))
        FSteps.assign(w * (h + 1), 0);
    // A row of a line's end: its width, a pixel either side for where it lies, and one for rounding.
    FRow.assign(static_cast<std::size_t>(2 * std::ceil(std::clamp(halfWidth, 0.0, WidestHalf) * std::sqrt(1.0625)) + 5), 0);
    FLow.assign(w, std::numeric_limits<int>::max());
    FHigh.assign(w, std::numeric_limits<int>::min());
}

TShaftLayer::~TShaftLayer()
{
    // Paint leaves every step at zero; a layer never painted may not have.
    if (FSteps.empty() || !std::all_of(FLow.begin(), FLow.end(), [](int low) { return low == std::numeric_limits<int>::max(); }))
        return;
    // Over the one left longest ago: a chart of another size keeps none of its own for long.
    const std::lock_guard<std::mutex> lock(SpareStepsGuard);
    SpareSteps[SpareNext] = std::move(FSteps);
    SpareNext = (SpareNext + 1) % SpareLayers;
}

double TShaftLayer::Factor(double coverage) const
{
    return FLogs[static_cast<std::size_t>(std::clamp(coverage, 0.0, 1.0) * Levels + 0.5)];
}

void TShaftLayer::Step(int x, int y0, int y1, double logShare, int left, int right)
{
    const int column = x - FBounds.left();
    y0 = std::max(y0, FBounds.top()) - FBounds.top();
    y1 = std::min(y1, FBounds.bottom() + 1) - FBounds.top();
    if (column < 0 || column >= FBounds.width() || x < left || x > right || y1 <= y0 || logShare == 0)
        return;
    double* steps = &FSteps[static_cast<std::size_t>(column) * static_cast<std::size_t>(FBounds.height() + 1)];
    steps[y0] += logShare;
    steps[y1] -= logShare;
    FLow[static_cast<std::size_t>(column)] = std::min(FLow[static_cast<std::size_t>(column)], y0);
    FHigh[static_cast<std::size_t>(column)] = std::max(FHigh[static_cast<std::size_t>(column)], y1);
}

void TShaftLayer::Add(QPointF a, QPointF b)
{
    Add(a, b, FBounds.left(), FBounds.right(), FRow);
}

void TShaftLayer::AddAll(const std::vector<std::pair<QPointF, QPointF>>& lines, const TEach& each)
{
    // Stripes a few times as wide as the most a line's pixels reach across (its ends' rows a few
    // pixels either side, a cap its width): few lines are laid in two.
    constexpr int stripes = 8;
    const int width = std::max(0, FBounds.width());
    const int across = std::max((width + stripes - 1) / stripes, static_cast<int>(FRow.size()) * 4);
    const int count = (width + across - 1) / across;
    each(static_cast<std::size_t>(count), [&](std::size_t k) {
        const int left = FBounds.left() + static_cast<int>(k) * across, right = std::min(FBounds.right(), left + across - 1);
        // Beyond a line's ends the most its pixels reach.
        const double reach = static_cast<double>(FRow.size()) + 2;
        std::vector<double> row(FRow.size(), 0);
        for (const auto& [a, b] : lines)
            if (std::max(a.x(), b.x()) + reach >= left && std::min(a.x(), b.x()) - reach <= right + 1)
                Add(a, b, left, right, row);
    });
}

void TShaftLayer::Add(QPointF a, QPointF b, int firstColumn, int lastColumn, std::vector<double>& row)
{
    if (a == b || !Takes(a, b) || !(FHalfWidth > 0 && FHalfWidth <= WidestHalf))
        return;
    if (a.y() > b.y())
        std::swap(a, b);
    const double w = FHalfWidth, s = (b.x() - a.x()) / (b.y() - a.y());
    // Across a row the straight part of the outline is 2 hw wide.
    const double hw = w * std::sqrt(1 + s * s);
    auto centre = [&](double y) { return a.x() + s * (y - a.y()); };
    const int top = static_cast<int>(std::floor(a.y() - w)), bottom = static_cast<int>(std::floor(b.y() + w));
    if (bottom < FBounds.top() || top > FBounds.bottom() || std::max(a.x(), b.x()) + hw < FBounds.left() ||
        std::min(a.x(), b.x()) - hw > FBounds.right() + 1)
        return;
    // Rows wholly between the ends: the straight part alone, in stretches over which it moves at most
    // a 64th of a pixel sideways.
    const int in0 = static_cast<int>(std::ceil(a.y())), in1 = static_cast<int>(std::floor(b.y()));
    // Of those, the rows of the bounds.
    const int shown0 = std::max(in0, FBounds.top()), shown1 = std::min(in1, FBounds.bottom() + 1);
    if (shown1 > shown0) {
        const int rows = shown1 - shown0;
        const int pieces = std::clamp(static_cast<int>(std::ceil(std::abs(s) * rows * Steps)), 1, rows);
        for (int k = 0; k < pieces; ++k) {
            const int r0 = shown0 + static_cast<int>(static_cast<long long>(rows) * k / pieces);
            const int r1 = shown0 + static_cast<int>(static_cast<long long>(rows) * (k + 1) / pieces);
            if (r1 <= r0)
                continue;
            const double c = centre((r0 + r1) / 2.0);
            for (int x = static_cast<int>(std::floor(c - hw)); x <= static_cast<int>(std::floor(c + hw)); ++x)
                Step(x, r0, r1, Factor(Share(x, c - hw, c + hw)), firstColumn, lastColumn);
        }
    }
    // The rows the ends lie in: the straight part's share of each (its ends taken level), and the
    // halves of the caps' discs beyond them from their pictures.
    auto quantised = [](double v, int& pixel) {
        pixel = static_cast<int>(std::floor(v));
        int q = static_cast<int>(std::lround((v - pixel) * Steps));
        if (q == Steps) {
            ++pixel;
            q = 0;
        }
        return q;
    };
    int ax, ay, bx, by;
    const int aqx = quantised(a.x(), ax), aqy = quantised(a.y(), ay), bqx = quantised(b.x(), bx), bqy = quantised(b.y(), by);
    const TCapPicture& capA = Caps.Get(w, aqx, aqy, true, &SharedCaps, &SharedCapsGuard);
    const TCapPicture& capB = Caps.Get(w, bqx, bqy, false, &SharedCaps, &SharedCapsGuard);
    const int left = static_cast<int>(std::floor(std::min(a.x(), b.x()) - hw)) - 1;
    const int columns = static_cast<int>(row.size());
    auto edgeRow = [&](int y) {
        std::vector<double>& share = row;
        std::fill(share.begin(), share.end(), 0.0);
        const double y0 = std::max<double>(y, a.y()), y1 = std::min<double>(y + 1, b.y());
        if (y1 > y0) {
            const double c = centre((y0 + y1) / 2);
            for (int x = static_cast<int>(std::floor(c - hw)); x <= static_cast<int>(std::floor(c + hw)); ++x)
                share[static_cast<std::size_t>(std::clamp(x - left, 0, columns - 1))] += (y1 - y0) * Share(x, c - hw, c + hw);
        }
        for (const auto& [cap, px, py] : {std::tuple(&capA, ax, ay), std::tuple(&capB, bx, by)}) {
            const int r = y - py - cap->Top;
            if (r < 0 || r >= cap->Rows)
                continue;
            for (int k = 0; k < cap->Columns; ++k)
                share[static_cast<std::size_t>(std::clamp(px + cap->Left + k - left, 0, columns - 1))] +=
                    cap->Share[static_cast<std::size_t>(r * cap->Columns + k)];
        }
        for (int k = 0; k < columns; ++k)
            if (share[static_cast<std::size_t>(k)] > 0)
                Step(left + k, y, y + 1, Factor(share[static_cast<std::size_t>(k)]), firstColumn, lastColumn);
    };
    for (int y = top; y <= bottom; ++y) {
        if (y == in0 && in1 > in0)
            y = in1;
        edgeRow(y);
    }
}

void TShaftLayer::Paint(QPainter& p, const TOpen* open, const TEach& each)
{
    const int w = FBounds.width(), h = FBounds.height();
    if (w <= 0 || h <= 0)
        return;
    // The level of cover per pixel, column by column (all zero between layers): the layer's own
    // when worked out ahead, else the repaint's.
    std::vector<std::uint8_t>& levels = FWorkedOut ? FOwnLevels : SpareLevels;
    if (!std::exchange(FWorkedOut, false))
        AllLevels(open, each, levels);
    TSpanLayer::PaintLevels(p, FBounds.topLeft(), FTouched, (w + Tile - 1) / Tile, Tile, FBounds.size(), FColor, [&](int x, int first, int last, std::uint8_t* out) {
        std::uint8_t* level = &levels[static_cast<std::size_t>(x) * static_cast<std::size_t>(h)];
        std::copy(level + first, level + last + 1, out);
        std::fill(level + first, level + last + 1, std::uint8_t(0));
    });
}

void TShaftLayer::WorkOut(const TOpen* open, const TEach& each)
{
    if (FBounds.width() <= 0 || FBounds.height() <= 0)
        return;
    AllLevels(open, each, FOwnLevels);
    FWorkedOut = true;
}

void TShaftLayer::AllLevels(const TOpen* open, const TEach& each, std::vector<std::uint8_t>& levels)
{
    const int w = FBounds.width(), h = FBounds.height();
    const int tile = Tile;
    const int tilesAcross = (w + tile - 1) / tile;
    FTouched.assign(static_cast<std::size_t>(tilesAcross) * static_cast<std::size_t>((h + tile - 1) / tile), 0);
    levels.resize(std::max(levels.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h)), 0);
    // Columns are worked out on their own: with each, a stripe of whole tiles' columns at a time
    // (a tile's touched mark is written by its stripe alone).
    const int across = each ? std::max(1, (w + 8 * tile - 1) / (8 * tile)) * tile : w;
    const int stripes = (w + across - 1) / across;
    auto columns = [&](std::size_t stripe) {
        ColumnLevels(static_cast<int>(stripe) * across, std::min(w, static_cast<int>(stripe + 1) * across), open, levels, FTouched);
    };
    if (each) {
        each(static_cast<std::size_t>(stripes), columns);
    } else {
        columns(0);
    }
}

void TShaftLayer::ColumnLevels(int from, int to, const TOpen* open, std::vector<std::uint8_t>& levels, std::vector<char>& touched)
{
    const int w = FBounds.width(), h = FBounds.height();
    const int tile = Tile;
    const int tilesAcross = (w + tile - 1) / tile;
    const std::pair<int, int> every(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    for (int x = from; x < to; ++x) {
        const std::size_t column = static_cast<std::size_t>(x);
        const int low = FLow[column], high = FHigh[column];
        if (low >= high)
            continue;
        double* steps = &FSteps[column * static_cast<std::size_t>(h + 1)];
        std::uint8_t* level = &levels[column * static_cast<std::size_t>(h)];
        // The open rows of the column, in the layer's rows.
        const std::pair<int, int>*run = &every, *end = &every + 1;
        if (open) {
            const int at = x + FBounds.left() - open->Left;
            run = end = nullptr;
            if (at >= 0 && static_cast<std::size_t>(at) + 1 < open->Begin.size()) {
                run = open->Rows.data() + open->Begin[static_cast<std::size_t>(at)];
                end = open->Rows.data() + open->Begin[static_cast<std::size_t>(at) + 1];
            }
        }
        const int top = FBounds.top();
        double sum = 0;
        // The sum stays the same down the long stretches between the lines' ends and edges (most
        // steps are zero, and adding zero leaves the sum as it is): the column is walked from one
        // step that is not zero to the next, and each stretch between gets one level in the rows
        // of it that are open.
        for (int y = low; y < high;) {
            sum += steps[y];
            steps[y] = 0;
            const int next = NextStep(steps, y + 1, high);
            if (sum <= -1e-5) {
                // The level is worked out only for a stretch with an open row in it: the rest is hidden.
                int made = -1;
                for (; run != end && run->first < next + top; ++run) {
                    const int from = std::max(y + top, run->first) - top, to = std::min(next + top, run->second) - top;
                    if (from < to) {
                        if (made < 0)
                            made = static_cast<std::uint8_t>(255.5 - 255 * std::exp(sum));
                        std::fill(level + from, level + to, static_cast<std::uint8_t>(made));
                        // Only the tiles a level is written in: a column's open rows may lie far apart.
                        for (int t = from / tile; t <= (to - 1) / tile; ++t)
                            touched[static_cast<std::size_t>(t) * static_cast<std::size_t>(tilesAcross) + static_cast<std::size_t>(x / tile)] = 1;
                    }
                    if (run->second > next + top)
                        break;
                }
            } else {
                while (run != end && run->second <= next + top)
                    ++run;
            }
            y = next;
        }
        steps[high] = 0;
        FLow[column] = std::numeric_limits<int>::max();
        FHigh[column] = std::numeric_limits<int>::min();
    }
}
