// The device-independent bitmap both metafile writers put images in: 24 bits, rows bottom first, each padded
// to four bytes, with its header at the picture's resolution. Internal to the writers (uses libUEMF).
#pragma once

#include <QByteArray>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <uemf.h>

namespace platform::metafile {

struct TDib {
    TDib() = default;
    TDib(const TDib&) = delete;
    TDib& operator=(const TDib&) = delete;
    ~TDib() { std::free(Info); }

    QByteArray Pixels;
    PU_BITMAPINFO Info = nullptr;  // made by libUEMF, freed here
};

// Fills dib from an image already in BGR byte order; false when libUEMF cannot make the header.
inline bool MakeDib(const QImage& bgr, int dpi, TDib& dib)
{
    const int w = bgr.width(), h = bgr.height();
    const int stride = (w * 3 + 3) & ~3;
    dib.Pixels = QByteArray(static_cast<qsizetype>(stride) * h, '\0');
    for (int y = 0; y < h; ++y) {
        std::memcpy(dib.Pixels.data() + static_cast<qsizetype>(stride) * (h - 1 - y), bgr.constScanLine(y),
                    static_cast<size_t>(w) * 3);
    }
    const int32_t ppm = static_cast<int32_t>(std::lround(dpi / 0.0254));
    const U_BITMAPINFOHEADER bih = bitmapinfoheader_set(w, h, 1, U_BCBM_COLOR24, U_BI_RGB,
                                                        static_cast<uint32_t>(dib.Pixels.size()), ppm, ppm, 0, 0);
    dib.Info = bitmapinfo_set(bih, nullptr);
    return dib.Info != nullptr;
}

}  // namespace platform::metafile
