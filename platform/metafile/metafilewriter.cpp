// Format-independent part of the metafile writers: handle slots, object selection, clipping, buffer.
#include "platform/metafile/metafilewriter.h"

#include <algorithm>
#include <cstdlib>

namespace platform::metafile {

uint32_t THandleTable::Insert()
{
    // Returns the lowest free slot at or above First, growing the table as needed; the peak, the
    // highest slot used plus one, is what Finish passes to PatchHeader. Example: First 1 and an
    // empty table give slot 1, size 2, peak 2; after a Remove the next Insert reuses 1.
    uint32_t slot = First;
    while (slot < Used.size() && Used[slot]) {
        ++slot;
    }
    if (slot >= Used.size()) {
        Used.resize(slot + 1, false);
    }
    Used[slot] = true;
    PeakSlot = std::max(PeakSlot, slot + 1);
    ++LiveCount;
    return slot;
}

void THandleTable::Remove(uint32_t handle)
{
    // Unknown or already free handles are ignored, so LiveCount drops once per Insert.
    if (handle < Used.size() && Used[handle]) {
        Used[handle] = false;
        --LiveCount;
    }
}

TMetafileWriter::TMetafileWriter(uint32_t firstHandle, QSize sizePx, int dpi)
    : SizePx(sizePx), Dpi(dpi), Handles(firstHandle)
{
    Buffer.reserve(64 * 1024);
}

TMetafileWriter::~TMetafileWriter() = default;

void TMetafileWriter::Fail(const QString& what)
{
    // Only the first error is kept, so Error reports the cause rather than what followed from it.
    if (Failed.isEmpty()) {
        Failed = what;
    }
}

void TMetafileWriter::Append(char* record, uint32_t size)
{
    // A null record, as from a builder that failed, marks the writer failed and adds nothing. A
    // size of 0 means the length is read from the record itself; the record is copied into Buffer,
    // then freed here.
    if (!record) {
        Fail(QStringLiteral("a metafile record could not be built"));
        return;
    }
    if (size == 0) {
        size = RecordSize(record);
    }
    Buffer.append(record, static_cast<qsizetype>(size));
    std::free(record);
    ++RecordCount;
    LargestRecord = std::max(LargestRecord, size);
}

void TMetafileWriter::Release(uint32_t handle)
{
    // An object current when the clip's save record was written is selected again by the matching
    // restore, so its deletion waits in Deferred until SetClip writes that restore; other handles
    // are deleted and freed at once.
    if (std::find(Pinned.begin(), Pinned.end(), handle) != Pinned.end()) {
        Deferred.push_back(handle);
        return;
    }
    Delete(handle);
    Handles.Remove(handle);
}

void TMetafileWriter::Replace(TSlot& slot, uint32_t handle)
{
    // The slot takes the new handle before the old is released; Realize selects the new object
    // first, so the old one is no longer selected when its delete record is written.
    const TSlot old = slot;
    slot = {handle, true};
    if (old.Live) {
        Release(old.Handle);
    }
}

void TMetafileWriter::Realize(bool pen, bool brush, bool font, const QString& forText)
{
    // Objects are made lazily, only for the kinds the next record uses and only when none is live
    // or the wanted spec differs from the selected one; each is created, selected, then replaces
    // the old.
    if (pen && (!PenSlot.Live || !(WantedPen == SelectedPen))) {
        const uint32_t h = Handles.Insert();
        CreatePen(h, WantedPen);
        Select(h);
        Replace(PenSlot, h);
        SelectedPen = WantedPen;
    }
    if (brush && (!BrushSlot.Live || !(WantedBrush == SelectedBrush))) {
        const uint32_t h = Handles.Insert();
        CreateBrush(h, WantedBrush);
        Select(h);
        Replace(BrushSlot, h);
        SelectedBrush = WantedBrush;
    }
    if (font) {
        TFontSpec wanted = WantedFont;
        // The character set comes from the text to be drawn, so one wanted font can yield
        // different objects for different strings.
        wanted.CharSet = CharSetFor(forText);
        if (!FontSlot.Live || !(wanted == SelectedFont)) {
            const uint32_t h = Handles.Insert();
            CreateFont(h, wanted);
            Select(h);
            Replace(FontSlot, h);
            SelectedFont = wanted;
        }
    }
}

void TMetafileWriter::ForgetModes()
{
    // After a restore the reader's modes go back to their saved values, which are not tracked
    // here, so each is written again before the next record.
    BkModeKnown = BkColorKnown = FillKnown = TextColorKnown = false;
}

void TMetafileWriter::RealizeModes(bool text)
{
    // Each mode is written only when unknown or changed; the background colour only in opaque
    // mode, and the text colour only for text.
    if (!BkModeKnown || CurBkOpaque != WantedBkOpaque) {
        BkMode(WantedBkOpaque);
        CurBkOpaque = WantedBkOpaque;
        BkModeKnown = true;
    }
    if (WantedBkOpaque && (!BkColorKnown || CurBkColor != WantedBkColor)) {
        BkColor(WantedBkColor);
        CurBkColor = WantedBkColor;
        BkColorKnown = true;
    }
    if (!FillKnown || CurWinding != WantedWinding) {
        FillMode(WantedWinding);
        CurWinding = WantedWinding;
        FillKnown = true;
    }
    if (text && (!TextColorKnown || CurTextColor != WantedTextColor)) {
        TextColor(WantedTextColor);
        CurTextColor = WantedTextColor;
        TextColorKnown = true;
    }
}

void TMetafileWriter::Polyline(const QPoint* points, int count)
{
    if (count < 2) {
        return;
    }
    // Polylines need only the pen; polygons, rectangles and ellipses select pen and brush, and
    // text only the font.
    Realize(true, false, false);
    RealizeModes(false);
    DoPolyline(points, count);
}

void TMetafileWriter::PolyPolyline(const QPoint* points, const int* counts, int runs)
{
    if (runs <= 0) {
        return;
    }
    Realize(true, false, false);
    RealizeModes(false);
    DoPolyPolyline(points, counts, runs);
}

void TMetafileWriter::Polygon(const QPoint* points, int count)
{
    if (count < 2) {
        return;
    }
    Realize(true, true, false);
    RealizeModes(false);
    DoPolygon(points, count);
}

void TMetafileWriter::PolyPolygon(const QPoint* points, const int* counts, int runs)
{
    if (runs <= 0) {
        return;
    }
    // A single run is written as a plain polygon record, which drops a run of fewer than two
    // points.
    if (runs == 1) {
        Polygon(points, counts[0]);
        return;
    }
    Realize(true, true, false);
    RealizeModes(false);
    DoPolyPolygon(points, counts, runs);
}

void TMetafileWriter::Rectangle(const QRect& rect)
{
    Realize(true, true, false);
    RealizeModes(false);
    DoRectangle(rect);
}

void TMetafileWriter::Ellipse(const QRect& rect)
{
    Realize(true, true, false);
    RealizeModes(false);
    DoEllipse(rect);
}

void TMetafileWriter::Text(QPoint reference, const QString& text, const std::vector<int>& advances)
{
    if (text.isEmpty()) {
        return;
    }
    Realize(false, false, true, text);
    RealizeModes(true);
    DoText(reference, text, advances);
}

void TMetafileWriter::Image(const QRect& dest, const QImage& image)
{
    if (image.isNull() || dest.isEmpty()) {
        return;
    }
    // Images select no pen, brush or font and set no modes; data in another layout is converted to
    // BGR888.
    DoImage(dest, image.format() == QImage::Format_BGR888 ? image
                                                          : image.convertToFormat(QImage::Format_BGR888));
}

void TMetafileWriter::SetClip(const QVector<QRect>* rects)
{
    // Clips are never combined: an active clip is undone by a restore, back to the unclipped
    // state, and a new one is set after a fresh save. After the restore live objects are
    // reselected, held-back deletions are carried out and the mode cache is dropped.
    if (ClipActive) {
        RestoreDC();
        ClipActive = false;
        // The restore selected whatever was current at the save; select our objects again.
        for (const TSlot* slot : {&PenSlot, &BrushSlot, &FontSlot}) {
            if (slot->Live) {
                Select(slot->Handle);
            }
        }
        Pinned.clear();
        for (uint32_t h : Deferred) {
            Delete(h);
            Handles.Remove(h);
        }
        Deferred.clear();
        ForgetModes();
    }
    if (rects) {
        // Objects live at the save are pinned so Release holds their deletion until the next
        // restore. A null list only removes the clip.
        SaveDC();
        for (const TSlot* slot : {&PenSlot, &BrushSlot, &FontSlot}) {
            if (slot->Live) {
                Pinned.push_back(slot->Handle);
            }
        }
        ClipActive = true;
        if (rects->isEmpty()) {
            // Everything is clipped away: an empty rectangle hides all that follows.
            ClipRects({QRect(0, 0, 0, 0)});
        } else {
            ClipRects(*rects);
        }
    }
}

QByteArray TMetafileWriter::Finish()
{
    // A second call returns empty bytes. Otherwise the clip is removed, objects are deselected and
    // deleted, any handle still live is an error, the end record is written and the header patched
    // with the peak slot count; a failed writer returns empty bytes, else the buffer is moved out.
    if (Finished) {
        return {};
    }
    Finished = true;
    SetClip(nullptr);
    DeselectAll();
    for (TSlot* slot : {&PenSlot, &BrushSlot, &FontSlot}) {
        if (slot->Live) {
            Delete(slot->Handle);
            Handles.Remove(slot->Handle);
            slot->Live = false;
        }
    }
    if (Handles.Live() != 0) {
        Fail(QStringLiteral("metafile objects left undeleted"));
    }
    WriteEnd();
    PatchHeader(Handles.Peak());
    if (!Ok()) {
        return {};
    }
    return std::move(Buffer);
}

// ---- 8-bit text for WMF ----

namespace {

// Code points of bytes 0x80..0x9F in Windows-1252 (0 where the byte is unassigned).
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points of bytes 0x80..0xBF in Windows-1251; 0xC0..0xFF are U+0410..U+044F.
constexpr char16_t Cp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0,      0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

int To1252(char16_t c)
{
    // Code points below 0x80 and from 0xA0 to 0xFF are their own byte, so U+00E9 gives 0xE9;
    // others are searched in the table and give 0x80 plus their index, or -1 when absent. Zero
    // entries never match, since code point 0 returns earlier.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return c;
    }
    for (int i = 0; i < 32; ++i) {
        if (Cp1252High[i] == c) {
            return 0x80 + i;
        }
    }
    return -1;
}

int To1251(char16_t c)
{
    // Below 0x80 a code point is its own byte; U+0410..U+044F run from 0xC0, so U+0420 gives 0xD0;
    // others are searched in the table, -1 when absent.
    if (c < 0x80) {
        return c;
    }
    if (c >= 0x0410 && c <= 0x044F) {
        return 0xC0 + (c - 0x0410);
    }
    for (int i = 0; i < 64; ++i) {
        if (Cp1251High[i] == c) {
            return 0x80 + i;
        }
    }
    return -1;
}

// Character-set numbers returned in TAnsiText with the bytes they describe.
constexpr uint8_t AnsiCharSet = 0;
constexpr uint8_t RussianCharSet = 204;

} // namespace

TAnsiText EncodeAnsi(const QString& text)
{
    // One byte per UTF-16 unit keeps the advances aligned with the bytes; a surrogate half becomes '?'.
    auto encode = [&](int (*conv)(char16_t), QByteArray& out) {
        out.resize(text.size());
        bool exact = true;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const int b = conv(text.at(i).unicode());
            exact = exact && b >= 0;
            out[i] = static_cast<char>(b >= 0 ? b : '?');
        }
        return exact;
    };
    // Windows-1252 is tried first and Windows-1251 only when some unit has no 1252 byte; text that
    // fits neither keeps its 1252 bytes with '?' for each unmapped unit.
    TAnsiText result{AnsiCharSet, {}};
    if (encode(To1252, result.Bytes)) {
        return result;
    }
    QByteArray cyr;
    if (encode(To1251, cyr)) {
        return {RussianCharSet, cyr};
    }
    return result;
}

} // namespace platform::metafile
