// WMF records through libUEMF, behind a placeable header that gives readers the picture's size.
// Coordinates are 16-bit: one logical unit is one device pixel, and the header's "units per inch" is the
// picture's resolution.
#include "platform/metafile/dib.h"
#include "platform/metafile/metafilewriter.h"

#include <uwmf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace platform::metafile {

namespace {

// A WMF point count is 16-bit and many readers treat it as signed.
constexpr int MaxPoints = 32767;

// The QRgb's alpha is dropped; only red, green and blue are carried, with the fourth byte written
// as zero.
U_COLORREF ColorRef(QRgb c)
{
    return U_COLORREF{static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                      static_cast<uint8_t>(qBlue(c)), 0};
}

// Saturates instead of wrapping, so 40000 becomes 32767 and -40000 becomes -32768; a far-off
// coordinate is pinned to the edge of the 16-bit space instead of jumping to the other side.
int16_t Clamp16(int v)
{
    return static_cast<int16_t>(std::clamp(v, SHRT_MIN, SHRT_MAX));
}

U_POINT16 Point16(const QPoint& p)
{
    return U_POINT16{Clamp16(p.x()), Clamp16(p.y())};
}

// Right and bottom are left+width and top+height, one past QRect's inclusive right() and bottom():
// QRect(10,20,5,5) gives {10,20,15,25}.
U_RECT16 Rect16(const QRect& r)
{
    return U_RECT16{Clamp16(r.left()), Clamp16(r.top()), Clamp16(r.left() + r.width()),
                    Clamp16(r.top() + r.height())};
}

class TWmfWriter final : public TMetafileWriter {
public:
    // The handle table starts at slot 0, and the header is written here so that it opens Buffer
    // before any record; a header that fails leaves Ok() false from the start.
    TWmfWriter(QSize sizePx, int dpi) : TMetafileWriter(0, sizePx, dpi) { WriteHeader(); }

protected:
    // A WMF record begins with its size in 16-bit words, read through memcpy so that an unaligned
    // record is fine; 5 words make 10 bytes.
    uint32_t RecordSize(const char* record) const override
    {
        uint32_t words = 0;
        std::memcpy(&words, record, 4);
        return words * 2;
    }

    void WriteHeader() override
    {
        if (SizePx.width() > SHRT_MAX || SizePx.height() > SHRT_MAX) {
            Fail(QStringLiteral("a WMF picture is at most 32767 pixels wide and high"));
            return;
        }
        // The picture's size in inches, as the placeable header wants it: 800 pixels at 96 dpi
        // give about 8.33 inches.
        U_PAIRF inches{static_cast<float>(SizePx.width()) / static_cast<float>(Dpi),
                       static_cast<float>(SizePx.height()) / static_cast<float>(Dpi)};
        char* header = U_WMRHEADER_set(&inches, static_cast<unsigned>(Dpi));
        if (!header) {
            Fail(QStringLiteral("WMF header"));
            return;
        }
        // The placeable header and the metafile header are not records: they do not count.
        Buffer.append(header, U_SIZE_WMRPLACEABLE + U_SIZE_WMRHEADER);
        std::free(header);
        // Window origin 0,0, an extent equal to the pixel size and the anisotropic mode make one
        // logical unit one device pixel.
        Append(U_WMRSETWINDOWORG_set(U_POINT16{0, 0}), 0);
        Append(U_WMRSETWINDOWEXT_set(U_POINT16{Clamp16(SizePx.width()), Clamp16(SizePx.height())}), 0);
        Append(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC), 0);
        // Baseline-left alignment matches the reference point Text is given; the stretch mode
        // applies to DoImage's stretched bitmaps.
        Append(U_WMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_LEFT), 0);
        Append(U_WMRSETSTRETCHBLTMODE_set(U_COLORONCOLOR), 0);
    }

    void PatchHeader(uint32_t peakHandle) override
    {
        constexpr qsizetype at = U_SIZE_WMRPLACEABLE;
        // A header that was never written leaves nothing to patch.
        if (Buffer.size() < at + U_SIZE_WMRHEADER) {
            return;
        }
        // Sizes count 16-bit words of the metafile proper, which starts after the placeable header.
        const uint32_t words = static_cast<uint32_t>((Buffer.size() - at) / 2);
        // The peak is cut to 16 bits, and LargestRecord, held in bytes, is halved to words.
        const uint16_t objects = static_cast<uint16_t>(peakHandle);
        const uint32_t largest = LargestRecord / 2;
        char* head = Buffer.data() + at;
        // The file size goes at offset 6, the object count at 10 and the largest record at 12 of
        // the metafile header.
        std::memcpy(head + 6, &words, 4);
        std::memcpy(head + 10, &objects, 2);
        std::memcpy(head + 12, &largest, 4);
    }

    void WriteEnd() override { Append(U_WMREOF_set(), 0); }

    void CreatePen(uint32_t, const TPenSpec& pen) override
    {
        // Width 0 is written as 1; only the Null flag gives an invisible pen.
        const uint16_t style = pen.Null ? U_PS_NULL : static_cast<uint16_t>(pen.Style);
        const auto width = static_cast<uint16_t>(std::clamp(pen.Width, 1, SHRT_MAX));
        Append(U_WMRCREATEPENINDIRECT_set(U_PEN_set(style, width, ColorRef(pen.Color))), 0);
    }

    void CreateBrush(uint32_t, const TBrushSpec& brush) override
    {
        Append(U_WMRCREATEBRUSHINDIRECT_set(U_WLOGBRUSH_set(static_cast<uint16_t>(brush.Style),
                                                            ColorRef(brush.Color),
                                                            static_cast<uint16_t>(brush.Hatch))),
               0);
    }

    void CreateFont(uint32_t, const TFontSpec& font) override
    {
        // Face names are 8-bit in WMF; names outside Latin-1 fall back to the reader's choice.
        QByteArray face = EncodeAnsi(font.Face.left(31)).Bytes;
        // The orientation is given the escapement's value as well; the U_FONT is freed here once
        // the record has been built from it.
        U_FONT* uf = U_FONT_set(Clamp16(font.Height), 0, Clamp16(font.Escapement), Clamp16(font.Escapement),
                                Clamp16(font.Weight), font.Italic, font.Underline, font.StrikeOut, font.CharSet,
                                U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY,
                                U_DEFAULT_PITCH | U_FF_DONTCARE, face.data());
        if (!uf) {
            Fail(QStringLiteral("font"));
            return;
        }
        Append(U_WMRCREATEFONTINDIRECT_set(uf), 0);
        std::free(uf);
    }

    // Handles are cut to 16 bits; slots count from 0, as the constructor asks.
    void Select(uint32_t handle) override { Append(U_WMRSELECTOBJECT_set(static_cast<uint16_t>(handle)), 0); }
    void Delete(uint32_t handle) override { Append(U_WMRDELETEOBJECT_set(static_cast<uint16_t>(handle)), 0); }
    void DeselectAll() override {}     // WMF has no stock objects to select instead

    void SaveDC() override { Append(U_WMRSAVEDC_set(), 0); }
    // -1 restores the most recently saved context.
    void RestoreDC() override { Append(U_WMRRESTOREDC_set(-1), 0); }

    void ClipRects(const QVector<QRect>& rects) override
    {
        // Region objects are poorly supported by readers; a union of rectangles clips to its bounds.
        QRect all;
        for (const QRect& r : rects) {
            all |= r;
        }
        // With one rectangle it is used as given, even when empty, because QRect's union skips
        // null rectangles; an empty list clips to {0,0,0,0}.
        if (rects.size() == 1) {
            all = rects.front();
        }
        Append(U_WMRINTERSECTCLIPRECT_set(Rect16(all)), 0);
    }

    void TextColor(QRgb color) override { Append(U_WMRSETTEXTCOLOR_set(ColorRef(color)), 0); }
    void BkMode(bool opaque) override { Append(U_WMRSETBKMODE_set(opaque ? U_OPAQUE : U_TRANSPARENT), 0); }
    void BkColor(QRgb color) override { Append(U_WMRSETBKCOLOR_set(ColorRef(color)), 0); }
    void FillMode(bool winding) override
    {
        Append(U_WMRSETPOLYFILLMODE_set(winding ? U_WINDING : U_ALTERNATE), 0);
    }

    void DoPolyline(const QPoint* p, int n) override
    {
        // Long lines go in pieces that share their joining point.
        for (int start = 0; start < n - 1; start += MaxPoints - 1) {
            const int len = std::min(MaxPoints, n - start);
            Load(p + start, len);
            Append(U_WMRPOLYLINE_set(static_cast<uint16_t>(len), Pts.data()), 0);
        }
    }

    void DoPolyPolyline(const QPoint* p, const int* counts, int runs) override
    {
        // p moves past each run after it is drawn, so the runs must lie back to back in points.
        for (int i = 0; i < runs; p += counts[i], ++i) {
            DoPolyline(p, counts[i]);
        }
    }

    void DoPolygon(const QPoint* p, int n) override
    {
        LoadThinned(p, n);
        Append(U_WMRPOLYGON_set(static_cast<uint16_t>(Pts.size()), Pts.data()), 0);
    }

    void DoPolyPolygon(const QPoint* p, const int* counts, int runs) override
    {
        // Every polygon's points are gathered into one array, with one size per polygon, because
        // the record takes them that way.
        std::vector<U_POINT16> all;
        std::vector<uint16_t> sizes;
        sizes.reserve(runs);
        for (int i = 0; i < runs; p += counts[i], ++i) {
            LoadThinned(p, counts[i]);
            all.insert(all.end(), Pts.begin(), Pts.end());
            sizes.push_back(static_cast<uint16_t>(Pts.size()));
        }
        if (runs > UINT16_MAX) {
            Fail(QStringLiteral("too many polygons for one WMF record"));
            return;
        }
        Append(U_WMRPOLYPOLYGON_set(static_cast<uint16_t>(runs), sizes.data(), all.data()), 0);
    }

    void DoRectangle(const QRect& rect) override { Append(U_WMRRECTANGLE_set(Rect16(rect)), 0); }
    void DoEllipse(const QRect& rect) override { Append(U_WMRELLIPSE_set(Rect16(rect)), 0); }

    void DoText(QPoint reference, const QString& text, const std::vector<int>& advances) override
    {
        // Advances are matched to bytes by index, and a byte with no advance gets 0. The options
        // are 0, so no clipping or opaque rectangle is asked for.
        const TAnsiText ansi = EncodeAnsi(text.left(SHRT_MAX));
        const auto n = static_cast<int16_t>(ansi.Bytes.size());
        std::vector<int16_t> dx(static_cast<size_t>(n));
        for (int16_t i = 0; i < n; ++i) {
            dx[i] = Clamp16(static_cast<size_t>(i) < advances.size() ? advances[i] : 0);
        }
        Append(U_WMREXTTEXTOUT_set(Point16(reference), n, 0, ansi.Bytes.constData(), dx.data(),
                                   U_RECT16{0, 0, 0, 0}),
               0);
    }

    // The code page comes from how the text encodes, so a string in another script can call for
    // another font object.
    uint8_t CharSetFor(const QString& text) const override { return EncodeAnsi(text).CharSet; }

    void DoImage(const QRect& dest, const QImage& bgr) override
    {
        const int w = bgr.width(), h = bgr.height();
        TDib dib;
        if (!MakeDib(bgr, Dpi, dib)) {
            Fail(QStringLiteral("image"));
            return;
        }
        // The whole bitmap, from 0,0 at its own size, is stretched into dest and copied as it is.
        Append(U_WMRSTRETCHDIB_set(Point16(dest.topLeft()), U_POINT16{Clamp16(dest.width()), Clamp16(dest.height())},
                                   U_POINT16{0, 0}, U_POINT16{Clamp16(w), Clamp16(h)}, U_DIB_RGB_COLORS, U_SRCCOPY,
                                   dib.Info, static_cast<uint32_t>(dib.Pixels.size()), dib.Pixels.constData()),
               0);
    }

private:
    void Load(const QPoint* p, int n)
    {
        // resize keeps Pts' storage from call to call.
        Pts.resize(n);
        for (int i = 0; i < n; ++i) {
            Pts[i] = Point16(p[i]);
        }
    }

    // A polygon cannot be split, so one with more points than a record holds keeps every k-th point.
    void LoadThinned(const QPoint* p, int n)
    {
        if (n <= MaxPoints) {
            Load(p, n);
            return;
        }
        // The step is n/MaxPoints rounded up: 70000 points give a step of 3, which keeps indices
        // 0, 3 … 69999, that is 23334 points, within one record.
        const int step = (n + MaxPoints - 1) / MaxPoints;
        Pts.clear();
        for (int i = 0; i < n; i += step) {
            Pts.push_back(Point16(p[i]));
        }
    }

    // Scratch points shared by Load and LoadThinned. DoPolyPolygon copies each run out of it
    // before the next call overwrites it.
    std::vector<U_POINT16> Pts;
};

} // namespace

std::unique_ptr<TMetafileWriter> MakeWmfWriter(QSize sizePx, int dpi)
{
    return std::make_unique<TWmfWriter>(sizePx, dpi);
}

std::unique_ptr<TMetafileWriter> MakeEmfWriter(QSize sizePx, int dpi);

std::unique_ptr<TMetafileWriter> TMetafileWriter::Create(TMetafileFormat format, QSize sizePx, int dpi)
{
    // Emf builds an EMF writer; the only other format value, Wmf, builds this file's writer.
    return format == TMetafileFormat::Emf ? MakeEmfWriter(sizePx, dpi) : MakeWmfWriter(sizePx, dpi);
}

} // namespace platform::metafile
