// Layers blended onto a raster only where something was laid on them: the tiles touched, walked in
// runs side by side. Plain C++ and Qt Gui's painter.
#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cstddef>
#include <tuple>
#include <vector>

// Each run of touched tiles side by side, row of tiles by row, as the rectangle of pixels it covers
// (from the layer's top left, cut to size, and to within unless it is null): touched holds one flag
// per tile of tile by tile pixels, tilesAcross to a row.
template <typename Run>
void ForTouchedRuns(const std::vector<char>& touched, int tilesAcross, int tile, QSize size, const Run& run, const QRect& within = QRect())
{
    const std::size_t across = static_cast<std::size_t>(std::max(0, tilesAcross));
    const QRect all(QPoint(0, 0), size);
    const QRect kept = within.isNull() ? all : within & all;
    if (kept.isEmpty() || across == 0 || tile <= 0)
        return;
    for (int row = kept.top() / tile; row * tile <= kept.bottom(); ++row) {
        const int y0 = std::max(kept.top(), row * tile), y1 = std::min(kept.bottom() + 1, row * tile + tile);
        const char* flags = &touched[static_cast<std::size_t>(row) * across];
        for (std::size_t t = 0; t < across;) {
            if (!flags[t]) {
                ++t;
                continue;
            }
            std::size_t end = t + 1;
            while (end < across && flags[end])
                ++end;
            const int x0 = std::max(kept.left(), static_cast<int>(t) * tile);
            const int x1 = std::min(kept.right() + 1, static_cast<int>(end) * tile);
            if (x0 < x1)
                run(QRect(x0, y0, x1 - x0, y1 - y0));
            t = end;
        }
    }
}

// The same runs, each drawn by draw (which blends the given pixels of the layer at at + their top
// left), cut so that what the painter's clip lets through whole is drawn with clipping off. Under a
// clip other than a rectangle (the 3D box's outline) the raster engine blends an image as a filled
// path, and a run of many rows with the clip's edge in it has enough spans for the engine to hand
// them to other threads: far dearer than the plain blend it makes unclipped, and a pixel wholly
// inside the clip is blended the same either way. A tile counts as inside only with a pixel to spare
// on each side, so no pixel an edge of the clip passes through is drawn unclipped; the others are
// drawn one tile at a time, under the clip. A clip made of several (a rectangle within the box) the
// painter gives back only as pixels whose centres are inside, which tells the same for a clip with
// no notch narrower than a pixel, as the chart's are.
// Unless within is null, only what lies within it (from the layer's top left) is drawn, as if the
// painter's clip were cut by that rectangle too: where the painter's pixels are the layer's, by
// drawing less, the clip kept as it is (a box's outline cut by a band is an outline of more steps,
// dearer to ask and to draw under).
template <typename Draw>
void DrawTouchedRuns(QPainter& p, QPoint at, const std::vector<char>& touched, int tilesAcross, int tile, QSize size, const Draw& draw,
                     const QRect& within = QRect())
{
    if (p.deviceTransform().type() > QTransform::TxTranslate) {
        // Part of the picture, scaled, is not the picture cut: the painter cuts it.
        p.save();
        if (!within.isNull())
            p.setClipRect(within.translated(at), Qt::IntersectClip);
        ForTouchedRuns(touched, tilesAcross, tile, size, draw);
        p.restore();
        return;
    }
    if (!p.hasClipping()) {
        ForTouchedRuns(touched, tilesAcross, tile, size, draw, within);
        return;
    }
    // An outline of more steps than this is the pixels' one: a tile is tested against the pixels of
    // its row of tiles instead.
    constexpr int OutlineLimit = 64;
    const QPainterPath clip = p.clipPath();
    const bool stepped = clip.elementCount() > OutlineLimit;
    const QRegion pixels = stepped ? p.clipRegion() : QRegion();
    QRegion row;
    QRect rowAt;  // the rows row holds: its top and height
    auto inside = [&](const QRect& cell) {
        const QRect grown = cell.translated(at).adjusted(-1, -1, 1, 1);
        if (!stepped)
            return clip.contains(QRectF(grown));
        if (rowAt != QRect(0, cell.top(), 1, cell.height())) {
            row = pixels.intersected(QRect(at.x() - 1, grown.top(), size.width() + 2, grown.height()));
            rowAt = QRect(0, cell.top(), 1, cell.height());
        }
        return QRegion(grown).subtracted(row).isEmpty();
    };
    // A pixel wholly outside the clip's bounds the clip leaves as it is (with a pixel to spare, as
    // above): a tile's pixels out there are not drawn. Of the rest of a tile the clip's edge passes
    // through, what lies three pixels or more within the sides of those bounds it reaches to is
    // drawn unclipped when it is inside (a band's tiles, cut by its top and bottom).
    const QRect reach = clip.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1).translated(-at);
    std::vector<QRect> edge, plain;  // drawn under the clip, and not
    auto cut = [&](const QRect& cell) {
        const QRect kept = cell & reach;
        if (kept.isEmpty())
            return;
        const QRect middle = kept.adjusted(kept.left() == reach.left() ? 3 : 0, kept.top() == reach.top() ? 3 : 0,
                                           kept.right() == reach.right() ? -3 : 0, kept.bottom() == reach.bottom() ? -3 : 0);
        if (middle == kept || middle.isEmpty() || !inside(middle)) {
            edge.push_back(kept);
            return;
        }
        plain.push_back(middle);
        if (middle.top() > kept.top())
            edge.push_back(QRect(kept.left(), kept.top(), kept.width(), middle.top() - kept.top()));
        if (middle.bottom() < kept.bottom())
            edge.push_back(QRect(kept.left(), middle.bottom() + 1, kept.width(), kept.bottom() - middle.bottom()));
        if (middle.left() > kept.left())
            edge.push_back(QRect(kept.left(), middle.top(), middle.left() - kept.left(), middle.height()));
        if (middle.right() < kept.right())
            edge.push_back(QRect(middle.right() + 1, middle.top(), kept.right() - middle.right(), middle.height()));
    };
    p.setClipping(false);
    ForTouchedRuns(touched, tilesAcross, tile, size, [&](const QRect& run) {
        int from = run.left();  // the first tile inside not yet drawn
        for (int x = run.left(); x <= run.right(); x += tile) {
            const QRect cell(x, run.top(), std::min(tile, run.right() + 1 - x), run.height());
            if (inside(cell))
                continue;
            if (from < x)
                draw(QRect(from, run.top(), x - from, run.height()));
            cut(cell);
            from = x + tile;
        }
        if (from <= run.right())
            draw(QRect(from, run.top(), run.right() + 1 - from, run.height()));
    }, within);
    // Pieces side by side over the same rows are drawn at once: a call costs the painter more than
    // a piece's pixels. Under a clip only when it is a rectangle: under any other, a long piece
    // with the clip's edge in it is the dear case above.
    auto joined = [](std::vector<QRect>& pieces) {
        std::sort(pieces.begin(), pieces.end(), [](const QRect& a, const QRect& b) {
            return std::tuple(a.top(), a.height(), a.left()) < std::tuple(b.top(), b.height(), b.left());
        });
        std::size_t kept = 0;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            QRect& last = pieces[kept - (kept > 0)];
            if (kept > 0 && last.top() == pieces[k].top() && last.height() == pieces[k].height() && last.right() + 1 == pieces[k].left())
                last.setRight(pieces[k].right());
            else
                pieces[kept++] = pieces[k];
        }
        pieces.resize(kept);
    };
    joined(plain);
    for (const QRect& piece : plain)
        draw(piece);
    const QRectF bounds = clip.boundingRect();
    bool rectangle = clip.elementCount() <= 5;
    for (int k = 0; k < clip.elementCount() && rectangle; ++k) {
        const QPainterPath::Element e = clip.elementAt(k);
        rectangle = (e.x == bounds.left() || e.x == bounds.right()) && (e.y == bounds.top() || e.y == bounds.bottom());
    }
    if (rectangle)
        joined(edge);
    p.setClipping(true);
    for (const QRect& piece : edge)
        draw(piece);
}
