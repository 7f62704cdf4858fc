// Many small outlined shapes of any colours (box faces, arrow heads, balls) laid one over the other in
// order on a layer of premultiplied pixels, then blended onto a raster at once: what QPainter would
// paint one call at a time, worked out pixel by pixel here. Uses Qt Gui only.
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

class QLinearGradient;
class QPainter;

// Fills are antialiased by the exact share of each pixel a shape covers (the rasteriser's own rule,
// within a level or two). Outlines copy the rasteriser's thin-line stroker, which a pen one pixel
// wide gets: along a line's major axis each step's ink is split between the two pixels nearest its
// centre, so a slanted outline is lighter than the band of its width would be. Shapes laid in order
// and blended at once give what painting them one by one over the raster gives, within a level or
// two (the layer holds 8 bits a channel, as the raster does).
//
// Only for a painter that draws antialiased onto its raster's own pixels (at most shifted by whole
// pixels): a vector picture keeps its shapes.
class TFaceLayer {
public:
    // bounds: all the shapes may touch, in the painter's pixels.
    explicit TFaceLayer(const QRectF& bounds);
    ~TFaceLayer();
    TFaceLayer(const TFaceLayer&) = delete;
    TFaceLayer& operator=(const TFaceLayer&) = delete;

    // Whether the layer fills and outlines with these as the painter does: a solid brush, a linear
    // gradient in the painter's pixels padded at its ends (or a radial one about its focal point, for
    // ellipses), or none; a solid pen one pixel wide or none.
    static bool Takes(const QBrush& brush, const QPen& pen);

    // A polygon whose edges do not cross, filled with brush, then outlined with pen (closed), over
    // what was laid before; only its pixels inside clip when clip is not empty (clip in the painter's
    // pixels, as QPainter::setClipRect with a QRect).
    void Polygon(const QPointF* pts, int n, const QBrush& brush, const QPen& pen, const QRect& clip = QRect());
    // The same filled with a linear gradient the layer takes (see Takes): many shapes each shaded
    // along a ramp of its own spare a brush each.
    void Polygon(const QPointF* pts, int n, const QLinearGradient& ramp, const QPen& pen, const QRect& clip = QRect());
    // An ellipse about c, as QPainter::drawEllipse(c, rx, ry).
    void Ellipse(QPointF c, double rx, double ry, const QBrush& brush, const QPen& pen, const QRect& clip = QRect());

    // The part of picture (premultiplied) with its top left at at, over what was laid before: as
    // QPainter::drawImage(at, picture, part); only its pixels inside clip when clip is not empty.
    void Image(QPoint at, const QImage& picture, const QRect& part, const QRect& clip = QRect());

    // Blends what was laid onto p and empties the layer: call it before painting through p anything
    // that must lie over the layer's shapes, and at the end. p must be the painter the layer is for.
    // Only its pixels inside within when within is not null, as under QPainter::setClipRect(within,
    // Qt::IntersectClip) (within in the painter's pixels).
    void Paint(QPainter& p, const QRect& within = QRect());

private:
    // Pixels are cleared when first touched and blended in tiles of Tile by Tile, only those touched:
    // a layer over the whole plot often holds a few scattered shapes.
    static constexpr int Tile = 32;
    QRect Reach(const QRect& shape, const QRect& clip);  // of the layer's pixels, touched and cleared
    QRect Touch(QRect r);                                  // r within the bounds, touched and cleared
    // A polygon filled by fill(extent, pixels) (the pixels of its extent to fill), then outlined.
    template <class FillWith>
    void Lay(const QPointF* pts, int n, const QPen& pen, const QRect& clip, FillWith fill);
    // A gradient's colours across the pixels, and those of the last gradient (see facelayer.cpp).
    class TRamp;
    struct TRampColours;
    TRampColours& Colours();
    // Filled with color, or with ramp's colours when there is one: within, the pixels of its extent
    // to fill (the rectangle of its corners).
    void Fill(const QPointF* pts, int n, const QRectF& extent, const QRect& within, QRgb color, const TRamp* ramp = nullptr);
    void Outline(const QPointF* pts, int n, QRgb color, const QRect& within);
    // color scaled by each coverage 0..255, or none (the first shape of a colour is not worth the 256).
    const QRgb* ScaledBy(QRgb color);
    // ink: color scaled by each coverage 0..255, or none.
    void Stroke(QPointF a, QPointF b, QRgb color, const QRgb* ink, const QRect& within);
    // The same for a line along an axis (a rectangle's sides), in runs of pixels: along x (a.y() ==
    // b.y()) or down.
    template <bool AlongX>
    void StrokeStraight(QPointF a, QPointF b, QRgb color, const QRgb* ink, const QRect& within);

    QRect FBounds;
    // The pixel at (x, y) in the painter's pixels.
    QRgb* Pixel(int x, int y) const
    {
        return reinterpret_cast<QRgb*>(FBits + static_cast<qsizetype>(y - FBounds.top()) * FStride) + (x - FBounds.left());
    }

    QImage FPixels;  // over FBounds, premultiplied; what lies outside the touched tiles is stale
    uchar* FBits = nullptr;
    qsizetype FStride = 0;
    int FTilesAcross = 0;
    std::vector<char> FTouched;  // per tile, row by row of tiles
    std::vector<float> FArea;    // the fill's running sums, reused from shape to shape
    std::vector<QPointF> FChords;  // an ellipse's, reused from ellipse to ellipse
    std::unique_ptr<TRampColours> FRampColours;
    // The last pen's and brush's colours and those premultiplied: shapes mostly share them, and
    // the same bytes are the same colour.
    struct TKnownColor {
        QColor Given;
        bool Known = false;
        QRgb Premultiplied = 0;
        QRgb Of(const QColor& c)
        {
            if (!Known || std::memcmp(&c, &Given, sizeof(QColor)) != 0) {
                Given = c;
                Known = true;
                Premultiplied = qPremultiply(c.rgba());
            }
            return Premultiplied;
        }
    };
    TKnownColor FPenColor, FBrushColor;
    // Colours of the last few shapes, fills and outlines (a box's faces and its outline take turns
    // with a few): how many shapes had each, up to two, and from the second on it scaled by each
    // coverage.
    struct TScaledColour {
        QRgb Color = 0;
        int Uses = 0;
        std::array<QRgb, 256> By{};
    };
    static constexpr std::size_t ScaledColours = 8;
    std::vector<TScaledColour> FScaled;
    std::size_t FScaledNext = 0;  // the one a new colour takes
};
