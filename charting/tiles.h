// Layers blended onto a raster only where something was laid on them: the tiles touched, walked in
// runs side by side. Plain C++ and Qt Core.
#pragma once

#include <QRect>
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
