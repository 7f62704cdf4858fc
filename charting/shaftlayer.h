// Thousands of nearly upright lines of one colour with round caps (the shafts of dense arrows),
// worked out pixel column by pixel column and blended onto a raster at once. Uses Qt Gui.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QPainter;

// Each line is stroked as the rasteriser strokes it with a pen 2 * halfWidth wide and round caps:
// a pixel gets the share of it the line's outline covers (the rasteriser's rule), and lines over
// each other leave the colour's share 1 - (1 - a c1)(1 - a c2)... (a the colour's opacity), as
// painting them one after the other does whatever their order. Along a line's straight part a
// pixel's share is taken at the middle of a stretch over which the line moves a 64th of a pixel
// sideways at most, and a cap's at its end moved to the nearest 64th of a pixel: within a few
// levels of the rasteriser's. The cost is per line and per pixel blended, not per row of each
// line: the shares down a pixel column are kept as the steps of a running sum of logarithms.
class TShaftLayer {
public:
    // bounds: the pixels the lines may touch, in the painter's pixels.
    TShaftLayer(const QRect& bounds, double halfWidth, const QColor& color);
    ~TShaftLayer();
    TShaftLayer(const TShaftLayer&) = delete;
    TShaftLayer& operator=(const TShaftLayer&) = delete;

    // Whether a line from a to b is laid as the rasteriser strokes it: less than a quarter pixel
    // across and at least ten times as tall as it is wide, or of no length (drawn as nothing, as the
    // rasteriser draws it).
    static bool Takes(QPointF a, QPointF b)
    {
        const double dx = std::abs(b.x() - a.x()), dy = std::abs(b.y() - a.y());
        return a == b || (dx < 0.25 && dy >= 10 * dx && dy > 0 && std::isfinite(a.x() + a.y() + b.x() + b.y()));
    }
    // The widest lines it lays, in half widths (a cap's pictures grow with the square of it).
    static constexpr double WidestHalf = 8;
    void Add(QPointF a, QPointF b);
    // Adds every line of lines in order, as Add one after the other does: the layer's pixel columns
    // in stripes, each stripe's lines laid by one call of each(k) for k below the count it is given
    // (calls that may run on threads of their own at once). A column gets the same lines in the
    // same order either way: the same steps, to the bit.
    using TEach = std::function<void(std::size_t, const std::function<void(std::size_t)>&)>;
    void AddAll(const std::vector<std::pair<QPointF, QPointF>>& lines, const TEach& each);

    // The rows of each pixel column to blend; the others are left as they are (what is painted
    // later covers them): column Left + k's are Rows[Begin[k]] to Rows[Begin[k + 1]] (one past),
    // each [first, last + 1), top to bottom; a column with none outside them.
    struct TOpen {
        int Left = 0;
        std::vector<std::size_t> Begin;
        std::vector<std::pair<int, int>> Rows;
    };
    // Blends every row of every column without open. The painter must draw onto its raster's pixels
    // one to one. With each, the columns' levels are worked out a stripe at a time as AddAll lays
    // lines (the same levels).
    void Paint(QPainter& p, const TOpen* open = nullptr, const TEach& each = {});
    // Works out the levels Paint blends now, on any thread (the lines all added), into levels of
    // the layer's own: Paint then only blends them (the same levels, whatever it is given).
    void WorkOut(const TOpen* open = nullptr, const TEach& each = {});

private:
    // A column's share of a pixel row of what lies below that still shows, as a factor of
    // 1 - (opacity * coverage) in 1 / Levels steps of coverage.
    static constexpr int Levels = 1024;
    double Factor(double coverage) const;
    // Adds the logarithm at pixel (x, y) to the rows [y0, y1) of column x, where x is one of the
    // columns [left, right] laid.
    void Step(int x, int y0, int y1, double logShare, int left, int right);
    void Cap(QPointF end, bool upper);
    // Levels are blended in tiles of Tile by Tile, those written in.
    static constexpr int Tile = 32;
    // The levels of columns [from, to) of the layer's (each column's own), their steps cleared, the
    // tiles written in marked.
    void ColumnLevels(int from, int to, const TOpen* open, std::vector<std::uint8_t>& levels, std::vector<char>& touched);
    // Those of every column into levels (all zero, column by column), the tiles written in into
    // FTouched.
    void AllLevels(const TOpen* open, const TEach& each, std::vector<std::uint8_t>& levels);
    // Add, stepping columns [left, right] alone; row holds a line's end rows as it is laid (FRow's
    // size: each thread laying lines has its own).
    void Add(QPointF a, QPointF b, int left, int right, std::vector<double>& row);

    QRect FBounds;
    double FHalfWidth;
    QColor FColor;
    std::vector<double> FLogs;  // Levels + 1 logarithms of 1 - opacity * k / Levels
    // Per pixel column, column by column (height + 1 each): the steps of the running sum.
    std::vector<double> FSteps;
    std::vector<int> FLow, FHigh;  // per column the rows touched, [FLow, FHigh)
    std::vector<double> FRow;      // the shares of a row's pixels, for a line's ends
    // The levels worked out ahead (see WorkOut), and the tiles written in: those Paint blends.
    bool FWorkedOut = false;
    std::vector<std::uint8_t> FOwnLevels;
    std::vector<char> FTouched;
};
