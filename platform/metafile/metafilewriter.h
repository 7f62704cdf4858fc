// Record writers of the Windows metafile formats: the device-space drawing operations that the paint
// engine produces, turned into EMF or WMF records by libUEMF's record builders.
// Uses Qt Core/Gui types only in its interface; libUEMF stays inside the .cpp files.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::metafile {

enum class TMetafileFormat { Emf, Wmf };

// A pen as the formats know it. Width in logical units (device pixels here); 0 means no pen.
struct TPenSpec {
    uint32_t Style = 0;     // PS_* line style bits, including end cap and join
    int Width = 1;
    QRgb Color = 0;
    bool Null = false;
    bool operator==(const TPenSpec&) const = default;
};

// A brush: solid, hatched or none.
struct TBrushSpec {
    uint32_t Style = 0;     // BS_SOLID, BS_NULL or BS_HATCHED
    QRgb Color = 0;
    uint32_t Hatch = 0;     // HS_* when hatched
    bool operator==(const TBrushSpec&) const = default;
};

// A font. Height is negative: the character (em) height in logical units, as the formats expect.
struct TFontSpec {
    QString Face;
    int Height = -12;
    int Escapement = 0;     // tenths of a degree, counter-clockwise
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    uint8_t CharSet = 1;
    bool operator==(const TFontSpec&) const = default;
};

// Stock objects are absent in WMF, so both formats share one rule: the lowest free slot at or above the
// format's first index is taken, and the peak tells the header how large a table a reader needs.
class THandleTable {
public:
    explicit THandleTable(uint32_t first) : First(first) {}
    uint32_t Insert();
    void Remove(uint32_t handle);
    uint32_t Peak() const { return PeakSlot; }     // highest slot ever used
    int Live() const { return LiveCount; }
private:
    uint32_t First;
    std::vector<bool> Used;
    uint32_t PeakSlot = 0;
    int LiveCount = 0;
};

// The operations shared by both formats: object selection with lazy creation, clipping through a saved
// device context, and a byte buffer that grows in large steps. A subclass builds the records.
class TMetafileWriter {
public:
    virtual ~TMetafileWriter();

    static std::unique_ptr<TMetafileWriter> Create(TMetafileFormat format, QSize sizePx, int dpi);

    bool Ok() const { return Failed.isEmpty(); }
    QString Error() const { return Failed; }

    void SetPen(const TPenSpec& pen) { WantedPen = pen; }
    void SetBrush(const TBrushSpec& brush) { WantedBrush = brush; }
    void SetFont(const TFontSpec& font) { WantedFont = font; }
    void SetTextColor(QRgb color) { WantedTextColor = color; }
    void SetBackground(bool opaque, QRgb color) { WantedBkOpaque = opaque; WantedBkColor = color; }
    void SetFillWinding(bool winding) { WantedWinding = winding; }

    // Points are device coordinates. Counts refer to consecutive runs of points.
    void Polyline(const QPoint* points, int count);
    void PolyPolyline(const QPoint* points, const int* counts, int runs);
    void Polygon(const QPoint* points, int count);
    void PolyPolygon(const QPoint* points, const int* counts, int runs);
    void Rectangle(const QRect& rect);
    void Ellipse(const QRect& rect);
    // Text at a baseline-left reference point; advances are per UTF-16 unit.
    void Text(QPoint reference, const QString& text, const std::vector<int>& advances);
    // An opaque 24-bit picture stretched into dest.
    void Image(const QRect& dest, const QImage& image);
    // Replaces the clip: nullptr removes it, otherwise the union of the rectangles.
    void SetClip(const QVector<QRect>* rects);

    // Ends the file (balances every object, appends the end record, fills the header) and hands the bytes over.
    QByteArray Finish();

protected:
    TMetafileWriter(uint32_t firstHandle, QSize sizePx, int dpi);

    // Appends a record made by a libUEMF builder and frees it; a null record marks the writer failed.
    void Append(char* record, uint32_t size);
    void Fail(const QString& what);

    // Record size as the format stores it in the record.
    virtual uint32_t RecordSize(const char* record) const = 0;

    virtual void WriteHeader() = 0;
    virtual void PatchHeader(uint32_t peakHandle) = 0;
    virtual void WriteEnd() = 0;
    virtual void CreatePen(uint32_t handle, const TPenSpec& pen) = 0;
    virtual void CreateBrush(uint32_t handle, const TBrushSpec& brush) = 0;
    virtual void CreateFont(uint32_t handle, const TFontSpec& font) = 0;
    virtual void Select(uint32_t handle) = 0;
    virtual void Delete(uint32_t handle) = 0;
    virtual void DeselectAll() = 0;          // before the final deletes, where the format has stock objects
    virtual void SaveDC() = 0;
    virtual void RestoreDC() = 0;
    virtual void ClipRects(const QVector<QRect>& rects) = 0;
    virtual void TextColor(QRgb color) = 0;
    virtual void BkMode(bool opaque) = 0;
    virtual void BkColor(QRgb color) = 0;
    virtual void FillMode(bool winding) = 0;
    virtual void DoPolyline(const QPoint* points, int count) = 0;
    virtual void DoPolyPolyline(const QPoint* points, const int* counts, int runs) = 0;
    virtual void DoPolygon(const QPoint* points, int count) = 0;
    virtual void DoPolyPolygon(const QPoint* points, const int* counts, int runs) = 0;
    virtual void DoRectangle(const QRect& rect) = 0;
    virtual void DoEllipse(const QRect& rect) = 0;
    virtual void DoText(QPoint reference, const QString& text, const std::vector<int>& advances) = 0;
    virtual void DoImage(const QRect& dest, const QImage& rgb888) = 0;
    // WMF fonts carry a code page; a change of script needs another font object.
    virtual uint8_t CharSetFor(const QString& text) const { Q_UNUSED(text); return WantedFont.CharSet; }

    QByteArray Buffer;
    QSize SizePx;
    int Dpi;
    uint32_t RecordCount = 0;
    uint32_t LargestRecord = 0;

private:
    struct TSlot {
        uint32_t Handle = 0;
        bool Live = false;
    };
    void Realize(bool pen, bool brush, bool font, const QString& forText = {});
    void RealizeModes(bool text);
    void Replace(TSlot& slot, uint32_t handle);
    void Release(uint32_t handle);
    void ForgetModes();

    THandleTable Handles;
    TSlot PenSlot, BrushSlot, FontSlot;
    TPenSpec WantedPen, SelectedPen;
    TBrushSpec WantedBrush, SelectedBrush;
    TFontSpec WantedFont, SelectedFont;
    QRgb WantedTextColor = 0;
    bool WantedBkOpaque = false;
    QRgb WantedBkColor = 0xffffffff;
    bool WantedWinding = false;

    // Mode values known to be in the device context; unset after a restore.
    bool BkModeKnown = false, BkColorKnown = false, FillKnown = false, TextColorKnown = false;
    QRgb CurTextColor = 0;
    bool CurBkOpaque = false;
    QRgb CurBkColor = 0;
    bool CurWinding = false;

    // Objects selected when the context was saved must outlive the restore that selects them again.
    bool ClipActive = false;
    std::vector<uint32_t> Pinned;
    std::vector<uint32_t> Deferred;
    bool Finished = false;
    QString Failed;
};

// The 8-bit code page a WMF text record uses for a string, and the string in it.
struct TAnsiText {
    uint8_t CharSet;
    QByteArray Bytes;
};
TAnsiText EncodeAnsi(const QString& text);

} // namespace platform::metafile
