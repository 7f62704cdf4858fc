// Tall narrow shapes of one colour, filled antialiased, worked out pixel by pixel and blended onto a
// raster at once: the dense columns of lines seen in the depth, and the solids of dense 3D ribbons.
// Uses Qt Gui.
#pragma once

#include <QColor>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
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
    void Fill(const QRectF& r);
    // The union of convex polygons, filled once: each pixel column is looked at along Samples
    // vertical lines spread across it, and along each the polygons' reach is exact, so a pixel's
    // coverage is its share of the union within 1 / (2 Samples) across and exactly along. (The
    // rasteriser fills a path of thousands of such pieces at many times the cost, and where they
    // overlap it adds their coverage at the rims instead of taking the union's.)
    static constexpr int Samples = 4;
    void FillUnion(const std::vector<QPolygonF>& convex);
    // Rectangles side by side or one above another that share no area (in the order of their left
    // edges), filled as one figure: a pixel's coverage is the sum of their shares of it, as the
    // rasteriser gives the figure they make together.
    void FillSideBySide(const std::vector<QRectF>& rects);
    // The painter must draw onto its raster's pixels one to one.
    void Paint(QPainter& p) const;

    // Of bounds, what p can paint: its device's pixels within its clip.
    static QRectF Paintable(const QPainter& p, const QRectF& bounds);
    // The union of convex polygons filled and painted at once (FillUnion).
    static void PaintUnion(QPainter& p, const std::vector<QPolygonF>& convex, const QColor& color);

private:
    // The pixels are blended in tiles of Tile by Tile pixels, only those something was filled in:
    // a layer over the whole plot often holds a few fringes of it.
    static constexpr int Tile = 32;
    void Touch(int column, int from, int to);  // rows from..to - 1 of a column, in the layer's pixels

    QRect FBounds;
    std::vector<float> FClear;  // per pixel, column by column: the share of what lies below that still shows
    int FTilesAcross = 0;
    std::vector<char> FTouched;  // per tile, row by row of tiles
    QColor FColor;
};
