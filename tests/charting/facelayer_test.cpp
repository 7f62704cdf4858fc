// The face layer: shapes laid on it in order and blended at once give the pixels QPainter gives them
// painted one by one.
#include "draw_fixture.h"
#include "charting/facelayer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

struct TShape {
    std::vector<QPointF> Corners;  // empty for an ellipse
    QPointF Centre;
    double Rx = 0, Ry = 0;
    QBrush Brush;
    QPen Pen;
    QRect Clip;  // empty: none
};

QPen ThinPen(const QColor& color)
{
    // As the chart's pens are: one pixel wide, flat ends, round joins.
    QPen pen(color);
    pen.setWidthF(1.0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Dense shapes as a chart lays them: box faces (parallelograms slanted into the depth) from a part of
// a pixel to tens of pixels, faces of no width (two corners each twice, only outlined), arrow heads,
// balls; each filled and outlined, only filled or only outlined, opaque or see-through, some filled
// with a linear gradient, some balls shaded with a radial one; some clipped to a rectangle, some
// reaching out of the picture.
std::vector<TShape> DenseShapes(int w, int h, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    auto between = [&](double a, double b) { return a + (b - a) * unit(random); };
    auto color = [&](bool seeThrough) {
        return QColor(int(between(0, 255)), int(between(0, 255)), int(between(0, 255)), seeThrough ? int(between(60, 220)) : 255);
    };
    std::vector<TShape> shapes;
    for (int k = 0; k < 600; ++k) {
        TShape s;
        const int kind = k % 6;
        const QPointF at(between(-10, w + 10), between(-10, h + 10));
        const double size = k % 3 == 0 ? between(0.1, 1.5) : between(1, 40);
        if (kind <= 2) {
            // A face: a box's front, or its top or side slanted into the depth.
            const QPointF across(size * between(0.2, 1.5), 0), deep = kind == 0 ? QPointF(0, size) : QPointF(between(-6, 6), between(-6, 6));
            s.Corners = {at, at + across, at + across + deep, at + deep};
        } else if (kind == 3) {
            // A face of a box of no width: its outline there and back.
            const QPointF along(between(-20, 20), between(-20, 20));
            s.Corners = {at, at, at + along, at + along};
        } else if (kind == 4) {
            s.Corners = {at, at + QPointF(size, between(-size, size)), at + QPointF(between(-size, size), size)};
        } else {
            s.Centre = at;
            s.Rx = s.Ry = between(0.5, 25);
            if (k % 4 == 1)
                s.Ry = between(0.5, 25);
        }
        const int paint = k % 5;
        s.Brush = paint == 4 || kind == 3 ? QBrush(Qt::NoBrush) : QBrush(color(k % 7 == 0));
        if (s.Brush.style() != Qt::NoBrush && k % 4 == 2) {
            // Shaded along a line through it, as flat Gantt tasks are, top to bottom or any way.
            QLinearGradient ramp(at, at + (k % 8 == 2 ? QPointF(0, size) : QPointF(between(-30, 30), between(-30, 30))));
            ramp.setColorAt(0, color(k % 7 == 0));
            if (k % 3 == 0)
                ramp.setColorAt(between(0.2, 0.8), color(false));
            ramp.setColorAt(1, color(false));
            s.Brush = QBrush(ramp);
        }
        if (s.Brush.style() != Qt::NoBrush && kind == 5 && k % 4 == 3) {
            // Shaded as a ball lit from the top left, out to past its edge or short of it.
            QRadialGradient ball(at - QPointF(s.Rx / 3, s.Ry / 3), s.Rx * between(0.5, 1.6));
            ball.setColorAt(0, color(k % 7 == 0));
            ball.setColorAt(0.6, color(false));
            ball.setColorAt(1, color(false));
            s.Brush = QBrush(ball);
        }
        s.Pen = paint == 3 ? QPen(Qt::NoPen) : ThinPen(color(k % 11 == 0));
        if (k % 9 == 0)
            s.Clip = QRect(int(at.x()) - 3, int(at.y()) - 2, 6 + k % 13, 5 + k % 17);
        shapes.push_back(s);
    }
    return shapes;
}

void Lay(TFaceLayer& layer, const std::vector<TShape>& shapes)
{
    for (const TShape& s : shapes) {
        EXPECT_TRUE(TFaceLayer::Takes(s.Brush, s.Pen));
        if (s.Corners.empty())
            layer.Ellipse(s.Centre, s.Rx, s.Ry, s.Brush, s.Pen, s.Clip);
        else
            layer.Polygon(s.Corners.data(), int(s.Corners.size()), s.Brush, s.Pen, s.Clip);
    }
}

// The shapes painted through QPainter one by one, and laid on a layer (over bounds) and blended at
// once, each over the same background.
std::pair<QImage, QImage> PaintBothWays(const std::vector<TShape>& shapes, const QImage& background, const QRectF& bounds)
{
    QImage painted = background, laid = background;
    {
        QPainter p(&painted);
        p.setRenderHint(QPainter::Antialiasing, true);
        for (const TShape& s : shapes) {
            p.save();
            if (!s.Clip.isEmpty())
                p.setClipRect(s.Clip, Qt::IntersectClip);
            p.setBrush(s.Brush);
            p.setPen(s.Pen);
            if (s.Corners.empty())
                p.drawEllipse(s.Centre, s.Rx, s.Ry);
            else
                p.drawPolygon(s.Corners.data(), int(s.Corners.size()));
            p.restore();
        }
    }
    {
        QPainter p(&laid);
        p.setRenderHint(QPainter::Antialiasing, true);
        TFaceLayer layer(bounds);
        Lay(layer, shapes);
        layer.Paint(p);
    }
    return {painted, laid};
}

struct TDifference {
    int Changed = 0;  // pixels the shapes painted one by one change
    int Over4 = 0;    // pixels where the two pictures differ by more than 4 levels
    int Over64 = 0;   // ... by more than 64
};

TDifference Compare(const QImage& background, const QImage& painted, const QImage& laid)
{
    TDifference d;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) {
            d.Changed += painted.pixel(x, y) != background.pixel(x, y);
            const int off = MaxChannelDifference(painted.pixel(x, y), laid.pixel(x, y));
            d.Over4 += off > 4;
            d.Over64 += off > 64;
        }
    return d;
}

// Of the pixels of the w by h top left of the pictures: picture changes more than atLeast of them
// from background, and other is picture to the bit.
void ExpectSameChange(const QImage& background, const QImage& picture, const QImage& other, int w, int h, int atLeast)
{
    int changed = 0, differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            changed += picture.pixel(x, y) != background.pixel(x, y);
            differing += picture.pixel(x, y) != other.pixel(x, y);
        }
    EXPECT_GT(changed, atLeast);
    EXPECT_EQ(differing, 0) << "of " << changed;
}

}  // namespace

// Hundreds of overlapping shapes of every sort a dense chart lays, on a layer the size of the picture,
// on a larger one shifted off the pixel grid's tiles, and on one covering only part of the picture
// (what lies outside it is not painted): fills within a few levels of the painter's, outlines with
// the painter's thin-line ink, so next to no pixel differs by more than a few levels.
TEST(FaceLayer, ShapesLaidAtOnceGiveThePaintersPixels)
{
    const int w = 320, h = 240;
    struct TCase {
        const char* Name;
        QRectF Bounds;
    };
    const TCase cases[] = {
        {"the picture", QRectF(0, 0, w, h)},
        {"larger, shifted", QRectF(-45.5, -17.25, w + 100, h + 60)},
        {"a part", QRectF(40, 30, 150, 100)},
    };
    for (const TCase& c : cases)
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << c.Name << " seed " << seed);
            std::vector<TShape> shapes = DenseShapes(w, h, seed);
            if (c.Bounds != QRectF(0, 0, w, h)) {
                // Painted one by one, each is clipped to the layer's part (those clipped to nothing go).
                for (TShape& s : shapes)
                    s.Clip = s.Clip.isEmpty() ? c.Bounds.toAlignedRect() : s.Clip & c.Bounds.toAlignedRect();
                std::erase_if(shapes, [](const TShape& s) { return s.Clip.isEmpty(); });
            }
            const QImage background = EveryLevel(w, h).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const auto [painted, laid] = PaintBothWays(shapes, background, c.Bounds);
            const TDifference d = Compare(background, painted, laid);
            EXPECT_GT(d.Changed, c.Bounds.width() * c.Bounds.height() / 4);
            EXPECT_LE(d.Over4, d.Changed / 200) << d.Over4 << " of " << d.Changed;
            EXPECT_LE(d.Over64, d.Changed / 2000) << d.Over64 << " of " << d.Changed;
        }
}

// Pictures of pixels (stamps of shapes, smoothed edges and all) laid in order and blended at once give
// what drawing them one by one gives: parts of them, see-through ones, ones reaching out of the layer.
TEST(FaceLayer, PicturesLaidAtOnceGiveThePaintersPixels)
{
    const int w = 200, h = 150;
    std::mt19937 random(5);
    std::uniform_int_distribution<int> coord(-30, 220), size(1, 40), level(0, 255);
    // Pictures of balls on nothing: opaque inside, smoothed edges, and one see-through.
    std::vector<QImage> pictures;
    for (int k = 0; k < 3; ++k) {
        QImage picture(48, 40, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(ThinPen(Qt::black));
        p.setBrush(QColor(40 + 80 * k, 200 - 60 * k, 90, k == 2 ? 120 : 255));
        p.drawEllipse(QPointF(23.6 + k * 0.3, 19.2), 18.3 - k * 4, 15.1);
        pictures.push_back(picture);
    }
    struct TLaid {
        QPoint At;
        int Picture;
        QRect Part;
    };
    std::vector<TLaid> laid;
    for (int k = 0; k < 400; ++k) {
        const QRect part = k % 3 == 0 ? pictures[0].rect() : QRect(level(random) % 30, level(random) % 25, size(random), size(random));
        laid.push_back({QPoint(coord(random), coord(random) * 3 / 4), k % 3, part});
    }
    const QImage background = EveryLevel(w, h).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const QRectF bounds : {QRectF(0, 0, w, h), QRectF(30.5, 20, 100, 90)}) {
        SCOPED_TRACE(testing::Message() << bounds.x() << ", " << bounds.y());
        QImage painted = background, layered = background;
        {
            QPainter p(&painted);
            p.setClipRect(bounds.toAlignedRect());
            for (const TLaid& l : laid)
                p.drawImage(l.At, pictures[static_cast<std::size_t>(l.Picture)], l.Part);
        }
        {
            QPainter p(&layered);
            TFaceLayer layer(bounds);
            for (const TLaid& l : laid)
                layer.Image(l.At, pictures[static_cast<std::size_t>(l.Picture)], l.Part);
            layer.Paint(p);
        }
        const TDifference d = Compare(background, painted, layered);
        EXPECT_GT(d.Changed, bounds.width() * bounds.height() / 2);
        EXPECT_EQ(d.Over4, 0) << "of " << d.Changed;
    }
}

// Pictures of pixels (the stamps of dense markers: smoothed edges over nothing) laid on the layer in
// order, parts of them, some clipped, then blended at once: one alone gives exactly the pixels
// QPainter::drawImage gives it; where see-through edges lie over each other a pixel is rounded once
// more, a level or two at most.
TEST(FaceLayer, ImagesLaidAtOnceGiveThePaintersPixels)
{
    const int w = 160, h = 120;
    std::vector<QImage> stamps;
    for (int k = 0; k < 4; ++k) {
        QImage stamp(14, 14, QImage::Format_ARGB32_Premultiplied);
        stamp.fill(Qt::transparent);
        QPainter q(&stamp);
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(ThinPen(QColor(20 * k, 10, 200 - 40 * k)));
        q.setBrush(QColor(60 * k, 180, 90, k == 3 ? 120 : 255));
        q.drawRect(QRectF(2.3 + 0.2 * k, 2.6, 8.5, 8.2 - 0.7 * k));
        stamps.push_back(stamp);
    }
    struct TCase {
        const char* Name;
        int Count;
        int MostOff;  // levels
    };
    const TCase cases[] = {{"one", 1, 0}, {"one clipped", 1, 0}, {"hundreds over each other", 600, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::mt19937 random(7);
        const QImage background = EveryLevel(w, h).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage painted = background, laid = background;
        {
            QPainter onebyone(&painted), atonce(&laid);
            TFaceLayer layer(QRectF(0, 0, w, h));
            for (int i = 0; i < c.Count; ++i) {
                const QImage& stamp = stamps[static_cast<std::size_t>(i) % stamps.size()];
                const QPoint at(static_cast<int>(random() % (w + 20)) - 10, static_cast<int>(random() % (h + 20)) - 10);
                const QRect source = i % 3 == 1 ? stamp.rect().adjusted(3, 2, -1, -4) : stamp.rect();
                const QRect clip = i % 5 == 0 && std::string(c.Name) != "one" ? QRect(at + QPoint(4, 5), QSize(6, 4)) : QRect();
                onebyone.save();
                if (!clip.isEmpty())
                    onebyone.setClipRect(clip);
                onebyone.drawImage(at, stamp, source);
                onebyone.restore();
                layer.Image(at, stamp, source, clip);
            }
            layer.Paint(atonce);
        }
        int changed = 0, mostOff = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                changed += painted.pixel(x, y) != background.pixel(x, y);
                mostOff = std::max(mostOff, MaxChannelDifference(painted.pixel(x, y), laid.pixel(x, y)));
            }
        EXPECT_GT(changed, c.Count > 1 ? w * h / 2 : 10);
        EXPECT_LE(mostOff, c.MostOff);
    }
}

// What the layer keeps from shape to shape (a colour scaled by every coverage while outlines or
// fills share it, the colours of a gradient while shapes share its stops, given alike or copied
// from one gradient) changes no pixel:
// shapes sharing a pen, a colour or a gradient give exactly the pixels they give when shapes of
// other colours, each of its own, are laid between each two of them.
TEST(FaceLayer, SharedColoursGiveThePixelsOfColoursLaidApart)
{
    const int w = 200, h = 150;
    auto ramp = [](QGradient& g, QColor from, QColor to) {
        g.setColorAt(0, from);
        g.setColorAt(0.4, QColor(90, 200, 30));
        g.setColorAt(1, to);
    };
    QLinearGradient shared;
    ramp(shared, QColor(250, 10, 10), QColor(10, 10, 250, 160));
    struct TCase {
        const char* Name;
        std::function<void(TShape&)> Share;
    };
    const TCase cases[] = {
        {"an opaque pen", [](TShape& s) { s.Pen = ThinPen(QColor(20, 30, 40)); }},
        {"a see-through pen", [](TShape& s) { s.Pen = ThinPen(QColor(200, 40, 90, 130)); }},
        {"an opaque colour",
         [](TShape& s) {
             if (s.Brush.style() != Qt::NoBrush)
                 s.Brush = QBrush(QColor(60, 170, 20));
         }},
        {"a see-through colour",
         [](TShape& s) {
             if (s.Brush.style() != Qt::NoBrush)
                 s.Brush = QBrush(QColor(230, 120, 10, 110));
         }},
        {"the stops of a linear gradient, copied from one",
         [&](TShape& s) {
             if (s.Corners.empty() || s.Brush.style() == Qt::NoBrush)
                 return;
             QLinearGradient g = shared;
             g.setStart(s.Corners[0]);
             g.setFinalStop(s.Corners[0] + QPointF(7, 23));
             s.Brush = QBrush(g);
         }},
        {"the stops of a radial gradient",
         [&](TShape& s) {
             if (!s.Corners.empty() || s.Brush.style() == Qt::NoBrush)
                 return;
             QRadialGradient g(s.Centre - QPointF(s.Rx / 3, s.Ry / 3), s.Rx * 1.2);
             ramp(g, QColor(255, 255, 255), QColor(0, 60, 0));
             s.Brush = QBrush(g);
         }},
    };
    // Laid right of the picture: another gradient's stops, and pens and colours never used again.
    QLinearGradient otherRamp(QPointF(w + 20, 0), QPointF(w + 30, 10));
    ramp(otherRamp, QColor(0, 0, 0), QColor(255, 255, 0));
    const QPointF apart[] = {QPointF(w + 22, 20), QPointF(w + 34, 25), QPointF(w + 26, 36)};
    const QImage background = EveryLevel(w + 40, h).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TShape> shapes = DenseShapes(w, h, 4);
        for (TShape& s : shapes) {
            c.Share(s);
            s.Clip = s.Clip.isEmpty() ? QRect(0, 0, w, h) : s.Clip & QRect(0, 0, w, h);
        }
        std::erase_if(shapes, [](const TShape& s) { return s.Clip.isEmpty(); });
        auto lay = [&](bool laidApart) {
            QImage picture = background;
            QPainter p(&picture);
            TFaceLayer layer(QRectF(0, 0, w + 40, h));
            int others = 0;
            for (const TShape& s : shapes) {
                if (laidApart) {
                    layer.Polygon(apart, 3, QBrush(otherRamp), ThinPen(QColor(250, 250, 250)));
                    for (int k = 0; k < 16; ++k, ++others)
                        layer.Polygon(apart, 3, QBrush(QColor(others & 255, others >> 8, 77)), ThinPen(QColor(others & 255, others >> 8, 177)));
                }
                if (s.Corners.empty())
                    layer.Ellipse(s.Centre, s.Rx, s.Ry, s.Brush, s.Pen, s.Clip);
                else
                    layer.Polygon(s.Corners.data(), int(s.Corners.size()), s.Brush, s.Pen, s.Clip);
            }
            layer.Paint(p);
            return picture;
        };
        const QImage shared = lay(false), alone = lay(true);
        ExpectSameChange(background, shared, alone, w, h, w * h / 4);
    }
}

// An outline along the axes (a rectangle's, a line's there and back) inks exactly what the same
// outline a hair off the axes inks, walked step by step as any slanted line is: on whole pixels, half
// pixels, 64ths and anywhere between, of no length to longer than a tile, opaque and see-through,
// reaching out of the layer or clipped. The hair is too small to move a corner by a 64th (away from
// nothing, as a corner is cut to 64ths toward it).
TEST(FaceLayer, OutlinesAlongTheAxesInkAsOnesAHairOffThem)
{
    const int w = 160, h = 120;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    auto coord = [&](double from, double to, int sort) {
        const double v = from + (to - from) * unit(random);
        switch (sort) {
        case 0: return std::floor(v);
        case 1: return std::floor(v) + 0.5;
        case 2: return std::floor(v * 64) / 64;
        default: return v;
        }
    };
    auto off = [](QPointF p) {
        constexpr double hair = 1e-9;
        return QPointF(p.x() + std::copysign(hair, p.x()), p.y() + std::copysign(hair, p.y()));
    };
    struct TCase {
        const char* Name;
        QRectF Bounds;
        bool Clipped;
    };
    const TCase cases[] = {
        {"the picture", QRectF(0, 0, w, h), false},
        {"a part, shifted", QRectF(-12.5, 20.25, 100, 70), false},
        {"clipped", QRectF(0, 0, w, h), true},
    };
    const QImage background = EveryLevel(w, h).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        struct TOutline {
            std::vector<QPointF> Corners;
            QPen Pen;
            QRect Clip;
        };
        std::vector<TOutline> outlines;
        for (int k = 0; k < 400; ++k) {
            const QPointF at(coord(-20, w + 20, k % 4), coord(-20, h + 20, k / 4 % 4));
            const double size = k % 3 == 0 ? 3 : 50;
            const QPointF across(coord(0, size, k / 16 % 4) * (k % 7 == 0 ? 0 : 1), 0), down(0, coord(0, size, k / 2 % 4));
            TOutline o;
            o.Corners = k % 5 == 4 ? std::vector<QPointF>{at, at + (k % 2 ? across : -down)} : std::vector<QPointF>{at, at + across, at + across + down, at + down};
            if (k % 3 == 1)
                std::reverse(o.Corners.begin(), o.Corners.end());
            o.Pen = ThinPen(QColor(40 + k % 200, 200 - k % 150, 90, k % 4 == 3 ? 130 : 255));
            if (c.Clipped && k % 2 == 0)
                o.Clip = QRect(int(at.x()) - 2, int(at.y()) + 1, 3 + k % 9, 2 + k % 11);
            outlines.push_back(o);
        }
        auto lay = [&](bool slanted) {
            QImage picture = background;
            QPainter p(&picture);
            TFaceLayer layer(c.Bounds);
            for (const TOutline& o : outlines) {
                std::vector<QPointF> corners = o.Corners;
                // Every other corner off: each side slants.
                if (slanted)
                    for (std::size_t i = 0; i < corners.size(); i += 2)
                        corners[i] = off(corners[i]);
                layer.Polygon(corners.data(), int(corners.size()), QBrush(Qt::NoBrush), o.Pen, o.Clip);
            }
            layer.Paint(p);
            return picture;
        };
        const QImage along = lay(false), slanted = lay(true);
        ExpectSameChange(background, along, slanted, w, h, w * h / 8);
    }
}

// The layer blended under the painter's clip, of any outline (a slanted box's, a rectangle, none) and
// with the painter moved by whole pixels, gives exactly what blending its whole picture in one call
// under that clip gives; and the clip still holds for what is painted after it.
TEST(FaceLayer, BlendingUnderAClipKeepsTheClipsPixels)
{
    const int w = 320, h = 240;
    const QPolygonF box({QPointF(31.3, 12.6), QPointF(290.2, 40.1), QPointF(301.7, 228.4), QPointF(12.5, 201.9)});
    struct TCase {
        const char* Name;
        std::function<void(QPainter&)> Clip;
        QPoint Shift;
        int Rows = h;  // of the picture the clip lets through, about
    };
    const TCase cases[] = {
        {"a slanted box", [&](QPainter& p) { QPainterPath path; path.addPolygon(box); p.setClipPath(path); }, QPoint(0, 0)},
        {"a slanted box, moved", [&](QPainter& p) { QPainterPath path; path.addPolygon(box); p.setClipPath(path); }, QPoint(-7, 5)},
        {"a box within a rectangle",
         [&](QPainter& p) {
             p.setClipRect(QRect(20, 30, 250, 190));
             QPainterPath path;
             path.addPolygon(box);
             p.setClipPath(path, Qt::IntersectClip);
         },
         QPoint(3, -2)},
        {"a rectangle", [](QPainter& p) { p.setClipRect(QRectF(20.5, 30.25, 250, 190)); }, QPoint(0, 0)},
        {"a band of rows", [](QPainter& p) { p.setClipRect(QRect(0, 45, w, 71)); }, QPoint(0, 0), 71},
        {"a band of rows of the box, moved",
         [&](QPainter& p) {
             QPainterPath path;
             path.addPolygon(box);
             p.setClipPath(path);
             p.setClipRect(QRect(0, 45, w, 71), Qt::IntersectClip);
         },
         QPoint(4, -3), 71},
        {"none", [](QPainter&) {}, QPoint(0, 0)},
    };
    const QRectF bounds(-5.5, 3.25, w + 10, h - 10);
    const std::vector<TShape> shapes = DenseShapes(w, h, 4);
    // The layer's picture on nothing: what its Paint blends.
    QImage alone(bounds.toAlignedRect().size(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    const QImage background = EveryLevel(w, h).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QImage whole = background, layered = background;
        auto paint = [&](QImage& onto, const std::function<void(QPainter&)>& blend) {
            QPainter p(&onto);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.translate(c.Shift);
            c.Clip(p);
            blend(p);
            p.fillRect(QRect(0, 0, w, h), QColor(200, 30, 90, 70));
        };
        paint(whole, [&](QPainter& p) {
            QImage picture = alone;
            QPainter q(&picture);
            q.setRenderHint(QPainter::Antialiasing, true);
            q.translate(-bounds.toAlignedRect().topLeft());
            TFaceLayer layer(bounds);
            Lay(layer, shapes);
            layer.Paint(q);
            q.end();
            p.drawImage(bounds.toAlignedRect().topLeft(), picture);
        });
        paint(layered, [&](QPainter& p) {
            TFaceLayer layer(bounds);
            Lay(layer, shapes);
            layer.Paint(p);
        });
        ExpectSameChange(background, whole, layered, w, h, w * c.Rows / 4);
    }
}

// Blending only a rectangle of the layer (a band of a banded layer) gives the pixels of its whole
// picture blended at once under the painter's clip cut by that rectangle, whatever the clip: random
// slanted boxes (outlines crossing the tiles anyhow), moved and scaled, bands of rows and rectangles
// cut off the tiles, reaching out of the layer or lying wholly outside it. What is painted after it
// is clipped as before.
TEST(FaceLayer, BlendingWithinARectangleIsBlendingUnderAClipToIt)
{
    const int w = 320, h = 240;
    const QRectF bounds(-5.5, 3.25, w + 10, h - 10);
    const std::vector<TShape> shapes = DenseShapes(w, h, 9);
    const QImage background = EveryLevel(w, h).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(23);
    std::uniform_real_distribution<double> unit(0, 1);
    auto between = [&](double a, double b) { return a + (b - a) * unit(random); };
    const QRect withins[] = {QRect(0, 45, w, 71),        QRect(-20, 0, w + 40, 33),     QRect(17, 101, 150, 29),
                             QRect(-9, 200, w + 20, 60), QRect(40, h + 20, 100, 30),    QRect(3, 64, 1, 1),
                             QRect(0, 0, w, h)};
    for (int trial = 0; trial < 24; ++trial) {
        // A box slanted as a rotated chart's is, its corners anywhere near the picture's.
        QPolygonF box;
        for (const QPointF corner : {QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)})
            box << corner + QPointF(between(-40, 60) * (corner.x() ? -1 : 1), between(-30, 50) * (corner.y() ? -1 : 1));
        QPainterPath outline;
        outline.addPolygon(box);
        const QPoint shift(int(between(-9, 9)), int(between(-9, 9)));
        const bool clipped = trial % 6 != 5, scaled = trial % 8 == 3;
        const QRect within = withins[trial % std::size(withins)].translated(int(between(-3, 3)), int(between(-3, 3)));
        SCOPED_TRACE(testing::Message() << "trial " << trial << " within " << within.x() << "," << within.y() << " "
                                        << within.width() << "x" << within.height());
        auto paint = [&](QImage& onto, const std::function<void(QPainter&, TFaceLayer&)>& blend) {
            QPainter p(&onto);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.translate(shift);
            if (scaled)
                p.scale(1.5, 1.25);
            if (clipped)
                p.setClipPath(outline);
            TFaceLayer layer(bounds);
            Lay(layer, shapes);
            blend(p, layer);
            p.fillRect(QRect(0, 0, w, h), QColor(200, 30, 90, 70));
        };
        QImage whole = background, cut = background;
        paint(whole, [&](QPainter& p, TFaceLayer& layer) {
            QImage picture(bounds.toAlignedRect().size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter q(&picture);
            q.translate(-bounds.toAlignedRect().topLeft());
            layer.Paint(q);
            q.end();
            p.save();
            p.setClipRect(within, Qt::IntersectClip);
            p.drawImage(bounds.toAlignedRect().topLeft(), picture);
            p.restore();
        });
        paint(cut, [&](QPainter& p, TFaceLayer& layer) { layer.Paint(p, within); });
        ExpectSameChange(background, whole, cut, w, h, w * h / 20);
    }
}

// An outline inks the pixels of its shape's extent exactly alike whether the rest of its ink is cut
// off or not: its sides walked pixel by pixel, each pixel asked whether it lies within, or laid
// without asking where all of a side's lie within. Slanted sides of every steepness and length
// (box faces slanted into the depth, arrow heads, lines), a shared pen and pens of their own, opaque
// and see-through, each shape apart from the others.
TEST(FaceLayer, OutlinesInkTheirShapesPixelsAlikeWhereverTheirInkIsCutOff)
{
    const int w = 480, h = 360, cell = 40;
    std::mt19937 random(13);
    std::uniform_real_distribution<double> unit(0, 1);
    auto between = [&](double a, double b) { return a + (b - a) * unit(random); };
    const QPen shared = ThinPen(QColor(30, 40, 50));
    struct TOutlined {
        std::vector<QPointF> Corners;
        QBrush Brush;
        QPen Pen;
        QRect Pixels;  // of the corners' extent
    };
    std::vector<TOutlined> shapes;
    for (int y = 0; y + cell <= h; y += cell)
        for (int x = 0; x + cell <= w; x += cell) {
            const int k = static_cast<int>(shapes.size());
            const QPointF at(x + between(6, 10), y + between(6, 10));
            const double size = k % 4 == 0 ? between(0.5, 3) : between(3, 24);
            TOutlined s;
            if (k % 3 == 0) {
                const QPointF across(size * between(0.2, 1), between(-2, 2)), deep(between(0, 6), between(0, 6));
                s.Corners = {at, at + across, at + across + deep, at + deep};
            } else if (k % 3 == 1) {
                s.Corners = {at + QPointF(size, between(0, size)), at + QPointF(between(0, size), size), at + QPointF(0, between(0, 3))};
            } else {
                s.Corners = {at, at + QPointF(between(0, size), between(0, size))};
            }
            s.Brush = k % 2 ? QBrush(QColor(200, 120, 40, k % 5 == 0 ? 140 : 255)) : QBrush(Qt::NoBrush);
            s.Pen = k % 3 == 2 ? ThinPen(QColor(k % 256, 90, 200 - k % 150, k % 7 == 0 ? 120 : 255)) : shared;
            double left = w, right = 0, top = h, bottom = 0;
            for (const QPointF& c : s.Corners) {
                left = std::min(left, c.x());
                right = std::max(right, c.x());
                top = std::min(top, c.y());
                bottom = std::max(bottom, c.y());
            }
            s.Pixels = QRect(QPoint(int(std::floor(left)), int(std::floor(top))), QPoint(int(std::ceil(right)) - 1, int(std::ceil(bottom)) - 1));
            shapes.push_back(s);
        }
    const QImage background = EveryLevel(w, h).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto lay = [&](bool cut) {
        QImage picture = background;
        QPainter p(&picture);
        TFaceLayer layer(QRectF(0, 0, w, h));
        for (const TOutlined& s : shapes)
            layer.Polygon(s.Corners.data(), int(s.Corners.size()), s.Brush, s.Pen, cut ? s.Pixels : QRect());
        layer.Paint(p);
        return picture;
    };
    const QImage cut = lay(true), whole = lay(false);
    int inked = 0, differing = 0;
    for (const TOutlined& s : shapes)
        for (int y = s.Pixels.top(); y <= s.Pixels.bottom(); ++y)
            for (int x = s.Pixels.left(); x <= s.Pixels.right(); ++x) {
                inked += whole.pixel(x, y) != background.pixel(x, y);
                differing += whole.pixel(x, y) != cut.pixel(x, y);
            }
    EXPECT_GT(inked, 3000);
    EXPECT_EQ(differing, 0) << "of " << inked;
}
