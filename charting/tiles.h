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
#include <vector>

// Each run of touched tiles side by side, row of tiles by row, as the rectangle of pixels it covers
// (from the layer's top left, cut to size): touched holds one flag per tile of tile by tile pixels,
// tilesAcross to a row.
template <typename Run>
void ForTouchedRuns(const std::vector<char>& touched, int tilesAcross, int tile, QSize size, const Run& run)
{
    const std::size_t across = static_cast<std::size_t>(std::max(0, tilesAcross));
    for (int row = 0; row * tile < size.height() && across > 0; ++row) {
        const int y0 = row * tile, y1 = std::min(size.height(), y0 + tile);
        const char* flags = &touched[static_cast<std::size_t>(row) * across];
        for (std::size_t t = 0; t < across;) {
            if (!flags[t]) {
                ++t;
                continue;
            }
            std::size_t end = t + 1;
            while (end < across && flags[end])
                ++end;
            const int x0 = static_cast<int>(t) * tile, x1 = std::min(size.width(), static_cast<int>(end) * tile);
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
template <typename Draw>
void DrawTouchedRuns(QPainter& p, QPoint at, const std::vector<char>& touched, int tilesAcross, int tile, QSize size, const Draw& draw)
{
    if (!p.hasClipping() || p.deviceTransform().type() > QTransform::TxTranslate) {
        ForTouchedRuns(touched, tilesAcross, tile, size, draw);
        return;
    }
    // An outline of more steps than this is the pixels' one: a tile is tested against the pixels of
    // its row of tiles instead.
    constexpr int OutlineLimit = 64;
    const QPainterPath clip = p.clipPath();
    const bool stepped = clip.elementCount() > OutlineLimit;
    const QRegion pixels = stepped ? p.clipRegion() : QRegion();
    QRegion row;
    int rowTop = -1;
    auto inside = [&](const QRect& cell) {
        const QRect grown = cell.translated(at).adjusted(-1, -1, 1, 1);
        if (!stepped)
            return clip.contains(QRectF(grown));
        if (rowTop != cell.top()) {
            row = pixels.intersected(QRect(at.x() - 1, grown.top(), size.width() + 2, grown.height()));
            rowTop = cell.top();
        }
        return QRegion(grown).subtracted(row).isEmpty();
    };
    std::vector<QRect> edge;
    p.setClipping(false);
    ForTouchedRuns(touched, tilesAcross, tile, size, [&](const QRect& run) {
        int from = run.left();  // the first tile inside not yet drawn
        for (int x = run.left(); x <= run.right(); x += tile) {
            const QRect cell(x, run.top(), std::min(tile, run.right() + 1 - x), run.height());
            if (inside(cell))
                continue;
            if (from < x)
                draw(QRect(from, run.top(), x - from, run.height()));
            edge.push_back(cell);
            from = x + tile;
        }
        if (from <= run.right())
            draw(QRect(from, run.top(), run.right() + 1 - from, run.height()));
    });
    p.setClipping(true);
    for (const QRect& cell : edge)
        draw(cell);
}
