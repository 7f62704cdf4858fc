// EMF records through libUEMF. One logical unit is one device pixel of the picture; the header's reference
// device is ten inches square at the picture's resolution, so readers recover the size exactly.
#include "platform/metafile/dib.h"
#include "platform/metafile/metafilewriter.h"

#include <uemf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace platform::metafile {

namespace {

// COLORREF holds red, green, blue and a reserved zero byte; the alpha channel of QRgb is dropped.
U_COLORREF ColorRef(QRgb c)
{
    return U_COLORREF{static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                      static_cast<uint8_t>(qBlue(c)), 0};
}

U_RECTL RectL(const QRect& r)
{
    // Qt's rectangles end inside, the formats' end after the last pixel.
    return U_RECTL{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Checks whether every point fits the 16-bit records. A single point out of range makes the whole
// call use 32-bit points.
bool Fits16(const QPoint* p, int n)
{
    for (int i = 0; i < n; ++i) {
        if (p[i].x() < SHRT_MIN || p[i].x() > SHRT_MAX || p[i].y() < SHRT_MIN || p[i].y() > SHRT_MAX) {
            return false;
        }
    }
    return true;
}

// Computes the bounding box of the points, widened by grow on each side. For points (0,0) and
// (10,5) with grow 3, the result is {-3,-3,13,8}.
U_RECTL Bounds(const QPoint* p, int n, int grow)
{
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (int i = 0; i < n; ++i) {
        l = std::min(l, p[i].x());
        r = std::max(r, p[i].x());
        t = std::min(t, p[i].y());
        b = std::max(b, p[i].y());
    }
    return U_RECTL{l - grow, t - grow, r + grow, b + grow};
}

class TEmfWriter final : public TMetafileWriter {
public:
    // The header is written in the constructor so that it is the first record; PatchHeader fills
    // in its totals later.
    TEmfWriter(QSize sizePx, int dpi) : TMetafileWriter(1, sizePx, dpi) { WriteHeader(); }

protected:
    uint32_t RecordSize(const char* record) const override
    {
        // Every EMR record begins with its type and then its size in bytes; this returns that
        // size.
        return reinterpret_cast<const U_EMR*>(record)->nSize;
    }

    void WriteHeader() override
    {
        const int w = SizePx.width(), h = SizePx.height();
        // Bounds are inclusive pixels. Frame is in hundredths of a millimetre, 2540 per inch: 960
        // px at 96 dpi gives 25400, so the frame ends at 25399.
        const U_RECTL bounds{0, 0, w - 1, h - 1};
        const U_RECTL frame{0, 0, static_cast<int32_t>(std::lround(w * 2540.0 / Dpi)) - 1,
                            static_cast<int32_t>(std::lround(h * 2540.0 / Dpi)) - 1};
        // A 10-inch device measured as 254 mm gives readers exactly Dpi/25.4 pixels per
        // millimetre.
        const U_SIZEL device{10 * Dpi, 10 * Dpi};
        const U_SIZEL millimeters{254, 254};
        static const char16_t description[] = u"Ravuvi\0Chart\0";   // two strings, then the final null
        // The count is in UTF-16 units and includes the final null.
        const U_CBSTR nDesc = sizeof(description) / sizeof(char16_t);
        Append(U_EMRHEADER_set(bounds, frame, nullptr, nDesc,
                               const_cast<uint16_t*>(reinterpret_cast<const uint16_t*>(description)),
                               device, millimeters, 0),
               0);
        // With the window and the viewport both w by h, one logical unit stays one pixel. Baseline
        // alignment makes each text reference point its baseline, and COLORONCOLOR applies when
        // images are stretched.
        Append(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC), 0);
        Append(U_EMRSETWINDOWORGEX_set(U_POINTL{0, 0}), 0);
        Append(U_EMRSETWINDOWEXTEX_set(U_SIZEL{w, h}), 0);
        Append(U_EMRSETVIEWPORTORGEX_set(U_POINTL{0, 0}), 0);
        Append(U_EMRSETVIEWPORTEXTEX_set(U_SIZEL{w, h}), 0);
        Append(U_EMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_LEFT), 0);
        Append(U_EMRSETSTRETCHBLTMODE_set(U_COLORONCOLOR), 0);
    }

    void PatchHeader(uint32_t peakHandle) override
    {
        // Too short to hold a header, so no totals are written.
        if (Buffer.size() < static_cast<qsizetype>(sizeof(U_EMRHEADER))) {
            return;
        }
        char* head = Buffer.data();
        const uint32_t bytes = static_cast<uint32_t>(Buffer.size());
        const uint32_t records = RecordCount;
        // Slot 0 of the handle table is reserved, so the table holds one more entry than the highest index.
        const uint16_t handles = static_cast<uint16_t>(std::max<uint32_t>(1, peakHandle));
        // The byte total, record count and handle count are written at their fixed offsets in the
        // header, after all records are appended. A peakHandle of 0 still writes 1.
        std::memcpy(head + offsetof(U_EMRHEADER, nBytes), &bytes, 4);
        std::memcpy(head + offsetof(U_EMRHEADER, nRecords), &records, 4);
        std::memcpy(head + offsetof(U_EMRHEADER, nHandles), &handles, 2);
    }

    void WriteEnd() override
    {
        // The builder reads the palette count from a tracking record; this file has no palette.
        EMFTRACK track{};
        Append(U_EMREOF_set(0, nullptr, &track), 0);
    }

    void CreatePen(uint32_t handle, const TPenSpec& pen) override
    {
        // A null pen is PS_NULL; any other pen is geometric with its style and a width of at least
        // 1.
        const uint32_t style = pen.Null ? U_PS_NULL : (U_PS_GEOMETRIC | pen.Style);
        PU_EXTLOGPEN elp = extlogpen_set(style, static_cast<uint32_t>(std::max(1, pen.Width)), U_BS_SOLID,
                                         ColorRef(pen.Color), 0, 0, nullptr);
        if (!elp) {
            Fail(QStringLiteral("pen"));
            return;
        }
        Append(U_EMREXTCREATEPEN_set(handle, nullptr, 0, nullptr, elp), 0);
        // The hint is set when a pen is created, not when it is selected. It widens later point
        // bounds by half the width plus one, so width 5 gives 3.
        SelectedPenWidthHint = pen.Null ? 0 : pen.Width / 2 + 1;
        std::free(elp);
    }

    void CreateBrush(uint32_t handle, const TBrushSpec& brush) override
    {
        Append(U_EMRCREATEBRUSHINDIRECT_set(
                   handle, logbrush_set(brush.Style, ColorRef(brush.Color), static_cast<int32_t>(brush.Hatch))),
               0);
    }

    void CreateFont(uint32_t handle, const TFontSpec& font) override
    {
        uint16_t face[U_LF_FACESIZE] = {};
        // The face name is copied as UTF-16 units and cut to leave the last slot zero, which ends
        // the name.
        const qsizetype n = std::min<qsizetype>(font.Face.size(), U_LF_FACESIZE - 1);
        for (qsizetype i = 0; i < n; ++i) {
            face[i] = font.Face.at(i).unicode();
        }
        // The escapement is passed as both escapement and orientation.
        const U_LOGFONT lf = logfont_set(font.Height, 0, font.Escapement, font.Escapement, font.Weight,
                                         font.Italic, font.Underline, font.StrikeOut, font.CharSet,
                                         U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY,
                                         U_DEFAULT_PITCH | U_FF_DONTCARE, face);
        Append(U_EMREXTCREATEFONTINDIRECTW_set(handle, reinterpret_cast<const char*>(&lf), nullptr), 0);
        // This height is remembered at creation, not at selection, and DoText uses it to size its
        // bounds.
        LastFontHeight = font.Height;
    }

    void Select(uint32_t handle) override { Append(U_EMRSELECTOBJECT_set(handle), 0); }
    void Delete(uint32_t handle) override { Append(U_EMRDELETEOBJECT_set(handle), 0); }

    void DeselectAll() override
    {
        // Stock objects, so that no deleted object stays selected.
        Append(U_EMRSELECTOBJECT_set(U_BLACK_PEN), 0);
        Append(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH), 0);
        Append(U_EMRSELECTOBJECT_set(U_SYSTEM_FONT), 0);
    }

    void SaveDC() override { Append(U_EMRSAVEDC_set(), 0); }
    // -1 restores the state of the most recent SaveDC.
    void RestoreDC() override { Append(U_EMRRESTOREDC_set(-1), 0); }

    void ClipRects(const QVector<QRect>& rects) override
    {
        // One rectangle is intersected with the clip directly. Several are sent as a region ANDed
        // with the current clip, with the union of all the rectangles as its bounds.
        if (rects.size() == 1) {
            Append(U_EMRINTERSECTCLIPRECT_set(RectL(rects.front())), 0);
            return;
        }
        std::vector<U_RECTL> list;
        list.reserve(rects.size());
        QRect all;
        for (const QRect& r : rects) {
            list.push_back(RectL(r));
            all |= r;
        }
        PU_RGNDATA rgn = rgndata_set(rgndataheader_set(static_cast<U_NUM_RECTL>(list.size()), RectL(all)),
                                     list.data());
        if (!rgn) {
            Fail(QStringLiteral("clip region"));
            return;
        }
        Append(U_EMREXTSELECTCLIPRGN_set(U_RGN_AND, rgn), 0);
        std::free(rgn);
    }

    void TextColor(QRgb color) override { Append(U_EMRSETTEXTCOLOR_set(ColorRef(color)), 0); }
    void BkMode(bool opaque) override { Append(U_EMRSETBKMODE_set(opaque ? U_OPAQUE : U_TRANSPARENT), 0); }
    void BkColor(QRgb color) override { Append(U_EMRSETBKCOLOR_set(ColorRef(color)), 0); }
    void FillMode(bool winding) override
    {
        Append(U_EMRSETPOLYFILLMODE_set(winding ? U_WINDING : U_ALTERNATE), 0);
    }

    // The 16-bit point records halve the size; they are used whenever the points allow.
    template <typename Set16, typename Set32>
    void Points(const QPoint* p, int n, Set16 set16, Set32 set32)
    {
        // Bounds come from the original points, so they are the same whether 16-bit or 32-bit
        // records are chosen.
        const U_RECTL bounds = Bounds(p, n, SelectedPenWidthHint);
        if (Fits16(p, n)) {
            Pts16.resize(n);
            for (int i = 0; i < n; ++i) {
                Pts16[i] = U_POINT16{static_cast<int16_t>(p[i].x()), static_cast<int16_t>(p[i].y())};
            }
            Append(set16(bounds, Pts16.data()), 0);
        } else {
            Pts32.resize(n);
            for (int i = 0; i < n; ++i) {
                Pts32[i] = U_POINTL{p[i].x(), p[i].y()};
            }
            Append(set32(bounds, Pts32.data()), 0);
        }
    }

    void DoPolyline(const QPoint* p, int n) override
    {
        Points(
            p, n, [&](U_RECTL b, const U_POINT16* q) { return U_EMRPOLYLINE16_set(b, n, q); },
            [&](U_RECTL b, const U_POINTL* q) { return U_EMRPOLYLINE_set(b, n, q); });
    }

    void DoPolygon(const QPoint* p, int n) override
    {
        Points(
            p, n, [&](U_RECTL b, const U_POINT16* q) { return U_EMRPOLYGON16_set(b, n, q); },
            [&](U_RECTL b, const U_POINTL* q) { return U_EMRPOLYGON_set(b, n, q); });
    }

    void DoPolyPolyline(const QPoint* p, const int* counts, int runs) override
    {
        // Counts must run first, because both record builders read Counts32 rather than counts.
        const int total = Counts(counts, runs);
        Points(
            p, total,
            [&](U_RECTL b, const U_POINT16* q) {
                return U_EMRPOLYPOLYLINE16_set(b, runs, Counts32.data(), total, q);
            },
            [&](U_RECTL b, const U_POINTL* q) {
                return U_EMRPOLYPOLYLINE_set(b, runs, Counts32.data(), total, q);
            });
    }

    void DoPolyPolygon(const QPoint* p, const int* counts, int runs) override
    {
        const int total = Counts(counts, runs);
        Points(
            p, total,
            [&](U_RECTL b, const U_POINT16* q) {
                return U_EMRPOLYPOLYGON16_set(b, runs, Counts32.data(), total, q);
            },
            [&](U_RECTL b, const U_POINTL* q) {
                return U_EMRPOLYPOLYGON_set(b, runs, Counts32.data(), total, q);
            });
    }

    void DoRectangle(const QRect& rect) override { Append(U_EMRRECTANGLE_set(RectL(rect)), 0); }
    void DoEllipse(const QRect& rect) override { Append(U_EMRELLIPSE_set(RectL(rect)), 0); }

    void DoText(QPoint reference, const QString& text, const std::vector<int>& advances) override
    {
        const auto n = static_cast<U_NUM_STR>(text.size());
        std::vector<uint32_t> dx(n);
        int64_t width = 0;
        for (U_NUM_STR i = 0; i < n; ++i) {
            // There is one advance per UTF-16 unit. Missing advances become 0 and negative ones
            // are clamped to 0; their sum is the text width used for the bounds.
            dx[i] = i < advances.size() ? static_cast<uint32_t>(std::max(0, advances[i])) : 0;
            width += dx[i];
        }
        std::vector<uint16_t> units(n);
        std::memcpy(units.data(), text.utf16(), n * sizeof(uint16_t));
        const U_RECTL none{0, 0, -1, -1};
        char* emrtext = emrtext_set(U_POINTL{reference.x(), reference.y()}, n, 2, units.data(), U_ETO_NONE,
                                    none, dx.data());
        if (!emrtext) {
            Fail(QStringLiteral("text"));
            return;
        }
        // The bounds are a rough box grown by twice the font height on every side. With height
        // -12, reference (100,50) and a width of 60, the box is {76,26,184,74}.
        const int h = 2 * std::abs(CurrentFontHeight());
        const U_RECTL bounds{reference.x() - h, reference.y() - h, reference.x() + static_cast<int32_t>(width) + h,
                             reference.y() + h};
        // The scale is hundredths of a millimetre per pixel, about 26.46 at 96 dpi.
        const auto scale = static_cast<U_FLOAT>(2540.0 / Dpi);
        Append(U_EMREXTTEXTOUTW_set(bounds, U_GM_COMPATIBLE, scale, scale, reinterpret_cast<PU_EMRTEXT>(emrtext)), 0);
        std::free(emrtext);
    }

    void DoImage(const QRect& dest, const QImage& bgr) override
    {
        const int w = bgr.width(), h = bgr.height();
        TDib dib;
        if (!MakeDib(bgr, Dpi, dib)) {
            Fail(QStringLiteral("image"));
            return;
        }
        // The whole image, w by h, is stretched into dest.
        Append(U_EMRSTRETCHDIBITS_set(RectL(dest), U_POINTL{dest.x(), dest.y()}, U_POINTL{dest.width(), dest.height()},
                                      U_POINTL{0, 0}, U_POINTL{w, h}, U_DIB_RGB_COLORS, U_SRCCOPY, dib.Info,
                                      static_cast<uint32_t>(dib.Pixels.size()), dib.Pixels.data()),
               0);
    }

private:
    // Copies the run lengths into Counts32 as uint32 and returns their sum.
    int Counts(const int* counts, int runs)
    {
        Counts32.resize(runs);
        int total = 0;
        for (int i = 0; i < runs; ++i) {
            Counts32[i] = static_cast<uint32_t>(counts[i]);
            total += counts[i];
        }
        return total;
    }

    int CurrentFontHeight() const { return LastFontHeight; }

    std::vector<U_POINT16> Pts16;
    std::vector<U_POINTL> Pts32;
    std::vector<uint32_t> Counts32;
    int SelectedPenWidthHint = 0;
    int LastFontHeight = 12;
};

} // namespace

std::unique_ptr<TMetafileWriter> MakeEmfWriter(QSize sizePx, int dpi)
{
    return std::make_unique<TEmfWriter>(sizePx, dpi);
}

} // namespace platform::metafile
