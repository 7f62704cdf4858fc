// Tall narrow shapes of one colour, filled antialiased, worked out pixel by pixel and blended onto a
// raster at once: the dense columns of lines seen in the depth, and the solids of dense 3D ribbons.
// Uses Qt Gui.
#pragma once

#include <QColor>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QPainter;

// Rectangles of one colour filled one after the other, antialiased: each pixel's coverage is the
// part of it a rectangle covers, and the fills over each other leave the colour's share
// 1 - (1 - a1)(1 - a2)... whatever their order. Composited here and blended once as an image, they
// give the pixels the rasteriser gives them one by one within a level or two, at a fraction of the
// cost when there are thousands of tall narrow ones (its cost is per row of each rectangle).
class TSpanLayer {
public:
    // bounds: all the rectangles may touch, in the painter's pixels.
    TSpanLayer(const QRectF& bounds, const QColor& color);
    ~TSpanLayer();
    TSpanLayer(const TSpanLayer&) = delete;
    TSpanLayer& operator=(const TSpanLayer&) = delete;
    // Rows Hide hides are left as they are.
    void Fill(const QRectF& r);
    // The union of convex polygons, filled once: each pixel column is looked at along Samples
    // vertical lines spread across it, and along each the polygons' reach is exact, so a pixel's
    // coverage is its share of the union within 1 / (2 Samples) across and exactly along. (The
    // rasteriser fills a path of thousands of such pieces at many times the cost, and where they
    // overlap it adds their coverage at the rims instead of taking the union's.)
    static constexpr int Samples = 4;
    void FillUnion(const std::vector<QPolygonF>& convex);
    // The union worked out once along the lines, to be filled or looked at more than once: the
    // same pixels as from its polygons.
    struct TReach {
        int Line;  // counted from Left's pixel column, Samples to a column
        double Top, Bottom;
    };
    struct TUnion {
        QRectF Bounds;  // of the polygons
        int Left = 0, Width = 0;  // the pixel columns it was worked out over
        std::vector<TReach> Reaches;  // in the order of the lines, down each, apart from each other
    };
    // Along the lines of the pixel columns of bounds.
    static TUnion Union(const std::vector<QPolygonF>& convex, const QRect& bounds);
    // The union must have been worked out over this layer's columns (or more).
    void FillUnion(const TUnion& shape);
    // Rectangles side by side or one above another that share no area (in the order of their left
    // edges), filled as one figure: a pixel's coverage is the sum of their shares of it, as the
    // rasteriser gives the figure they make together.
    void FillSideBySide(const std::vector<QRectF>& rects);
    // Rows [first, second) of pixel column left + k that what is painted later covers with an
    // opaque colour: Fill and FillUnion leave them as they are (whatever lies there cannot be
    // seen). The rows must outlive the fills.
    void Hide(int left, const std::vector<std::pair<int, int>>& rows);
    // The rows of each pixel column within bounds that FillUnion(shape) in an opaque colour covers
    // whole (the layer's colour itself there), to solid(column, first, last + 1).
    static void SolidRows(const TUnion& shape, const QRect& bounds, const std::function<void(int, int, int)>& solid);
    // The painter must draw onto its raster's pixels one to one.
    void Paint(QPainter& p) const;

    // The colour at each level of cover from 0 to 255, premultiplied, as a layer blends it.
    static std::array<QRgb, 256> Shades(const QColor& color);
    // Blends color onto p over each run of touched tiles of a layer of size pixels with its top left
    // at at (see ForTouchedRuns): the level of cover (0 to 255) of rows first..last of pixel column
    // x, from the layer's top left, is what column(x, first, last, levels) writes to levels.
    static void PaintLevels(QPainter& p, QPoint at, const std::vector<char>& touched, int tilesAcross, int tile, QSize size,
                            const QColor& color, const std::function<void(int, int, int, std::uint8_t*)>& column);

    // Of bounds, what p can paint: its device's pixels within its clip.
    static QRectF Paintable(const QPainter& p, const QRectF& bounds);
    // The union of convex polygons filled and painted at once (FillUnion).
    // hidden, when given: rows left as they are (Hide).
    static void PaintUnion(QPainter& p, const std::vector<QPolygonF>& convex, const QColor& color, int hiddenLeft = 0,
                           const std::vector<std::pair<int, int>>* hidden = nullptr);
    // The same for a union worked out over the columns p can paint of its bounds (or more).
    static void PaintUnion(QPainter& p, const TUnion& shape, const QColor& color, int hiddenLeft = 0,
                           const std::vector<std::pair<int, int>>* hidden = nullptr);

private:
    // The pixels are blended in tiles of Tile by Tile pixels, only those something was filled in:
    // a layer over the whole plot often holds a few fringes of it.
    static constexpr int Tile = 32;
    void Touch(int column, int from, int to);  // rows from..to - 1 of a column, in the layer's pixels
    // The hidden rows of pixel column x, in the layer's rows (an empty pair for none).
    std::pair<int, int> HiddenRows(int x) const;

    QRect FBounds;
    std::vector<float> FClear;  // per pixel, column by column: the share of what lies below that still shows
    int FTilesAcross = 0;
    std::vector<char> FTouched;  // per tile, row by row of tiles
    QColor FColor;
    int FHiddenLeft = 0;
    const std::vector<std::pair<int, int>>* FHidden = nullptr;
};
