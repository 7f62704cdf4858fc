// Tall narrow rectangles of one colour, filled antialiased one after the other, worked out pixel by
// pixel and blended onto a raster at once (the dense columns of lines seen in the depth).
// Uses Qt Gui.
#pragma once

#include <QColor>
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
    void Fill(const QRectF& r);
    // The painter must draw onto its raster's pixels one to one.
    void Paint(QPainter& p) const;

private:
    QRect FBounds;
    std::vector<float> FClear;  // per pixel, column by column: the share of what lies below that still shows
    QColor FColor;
};
