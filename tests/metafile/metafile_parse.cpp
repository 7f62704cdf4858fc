/*
 * Walks EMF and WMF bytes record by record, filling a TParsed with each record's type, offset and
 * size and collecting faults as messages, going on wherever the record framing still allows.
 * ParseEmf and ParseWmf each check their own headers and record sizes, then hand the records that
 * create, select, delete, save and restore objects to a THandleModel. The model keeps the live
 * handles and a stack of saved selections, and reports misuse into the same TParsed. Finish runs
 * after the walk, so leaks and unbalanced saves are reported once the last record is seen.
 * TParsed's readers return zero for any offset outside the bytes, so a short file yields errors
 * instead of reads past its end.
 */
#include "metafile_parse.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace metafiletest {

namespace {

// The kinds the selection model tells apart: selecting an object replaces only the earlier
// selection of the same kind, so selecting a pen leaves the selected brush in place.
enum class TKind { Pen, Brush, Font, Other };

// What the device context has selected, by kind; saved and restored with it.
struct TSelection {
    // One selected handle per kind; UINT32_MAX marks a kind whose object was deleted while it was
    // selected.
    std::map<TKind, uint32_t> Selected;
};

// The object-handle rules both formats share: objects are created into free slots, selected while
// alive, deleted when no context (current or saved) still has them selected, and all gone at the end.
class THandleModel {
public:
    // Errors go into out.Errors; the model holds only a reference, so out must outlive it.
    explicit THandleModel(TParsed& out) : Out(out) {}

    void Create(uint32_t handle, TKind kind, const QString& where)
    {
        // A second create on a live handle is reported, but it still overwrites the kind and
        // counts as created, so the walk goes on with the newer object.
        if (Live.count(handle)) {
            Error(where + QStringLiteral(": handle %1 created while in use").arg(handle));
        }
        Live[handle] = kind;
        ++Out.ObjectsCreated;
    }
    void Select(uint32_t handle, const QString& where)
    {
        // Selecting replaces whatever was selected of the same kind; selecting a dead handle is
        // reported and changes nothing.
        auto it = Live.find(handle);
        if (it == Live.end()) {
            Error(where + QStringLiteral(": select of dead handle %1").arg(handle));
            return;
        }
        Current.Selected[it->second] = handle;
    }
    void Delete(uint32_t handle, const QString& where)
    {
        if (!Live.count(handle)) {
            Error(where + QStringLiteral(": delete of dead handle %1").arg(handle));
            return;
        }
        // Deleting an object that a saved context still selects is reported, yet the delete goes
        // ahead, so a later Restore of that context reports the dead handle again.
        for (const TSelection& s : Saved) {
            for (const auto& [kind, h] : s.Selected) {
                if (h == handle) {
                    Error(where + QStringLiteral(": delete of handle %1 selected in a saved context").arg(handle));
                }
            }
        }
        // Only the current selection is cleared; saved copies keep the handle, which is how
        // Restore finds it dead.
        for (auto& [kind, h] : Current.Selected) {
            if (h == handle) {
                h = UINT32_MAX;     // deleting a selected object leaves nothing usable selected
            }
        }
        Live.erase(handle);
    }
    // Pushes a copy of the current selection; Restore pops the latest one, so saves and restores
    // pair like a stack.
    void Save() { Saved.push_back(Current); }
    void Restore(const QString& where)
    {
        if (Saved.empty()) {
            Error(where + QStringLiteral(": restore without save"));
            return;
        }
        // Restoring replaces the current selection wholesale, then checks that every handle it
        // brings back is still alive; kinds cleared by a delete are skipped.
        Current = Saved.back();
        Saved.pop_back();
        for (const auto& [kind, h] : Current.Selected) {
            if (h != UINT32_MAX && !Live.count(h)) {
                Error(where + QStringLiteral(": restore selects dead handle %1").arg(h));
            }
        }
    }
    void Finish()
    {
        // Called once after the last record: live objects are reported with their count, and any
        // save not yet restored is reported as well.
        if (!Live.empty()) {
            Error(QStringLiteral("%1 object(s) never deleted").arg(Live.size()));
        }
        if (!Saved.empty()) {
            Error(QStringLiteral("saved contexts left unrestored"));
        }
    }
    bool IsLive(uint32_t handle) const { return Live.count(handle) != 0; }
    // Returns the smallest handle from first on that no live object holds: with 0 and 1 live and 2
    // free, LowestFree(0) gives 2. ParseWmf uses it to decide which slot a create fills, the slot
    // that later select and delete records must name.
    uint32_t LowestFree(uint32_t first) const
    {
        uint32_t h = first;
        while (Live.count(h)) {
            ++h;
        }
        return h;
    }

private:
    void Error(const QString& e) { Out.Errors << e; }
    TParsed& Out;
    // Live handles and their kinds; a handle is in use from Create until Delete.
    std::map<uint32_t, TKind> Live;
    TSelection Current;
    std::vector<TSelection> Saved;
};

} // namespace

int TParsed::Count(uint32_t type) const
{
    return static_cast<int>(std::count_if(Records.begin(), Records.end(), [&](const TRecord& r) {
        return r.Type == type;
    }));
}

// Pointers into Records; they stay valid only while this TParsed and its Records vector are left
// unchanged.
std::vector<const TRecord*> TParsed::All(uint32_t type) const
{
    std::vector<const TRecord*> out;
    for (const TRecord& r : Records) {
        if (r.Type == type) {
            out.push_back(&r);
        }
    }
    return out;
}

// Reads four bytes at at in host order; if they do not all lie inside Bytes the result is 0, so
// U32(96) on 98 bytes gives 0 and fields read past a short file's end come out as zero.
uint32_t TParsed::U32(qsizetype at) const
{
    uint32_t v = 0;
    if (at >= 0 && at + 4 <= Bytes.size()) {
        std::memcpy(&v, Bytes.constData() + at, 4);
    }
    return v;
}

// The same bytes as U32, read as signed, so 0xFFFFFFFF comes out as -1 for the restore checks.
int32_t TParsed::I32(qsizetype at) const
{
    return static_cast<int32_t>(U32(at));
}

uint16_t TParsed::U16(qsizetype at) const
{
    uint16_t v = 0;
    if (at >= 0 && at + 2 <= Bytes.size()) {
        std::memcpy(&v, Bytes.constData() + at, 2);
    }
    return v;
}

int16_t TParsed::I16(qsizetype at) const
{
    return static_cast<int16_t>(U16(at));
}

TParsed ParseEmf(const QByteArray& bytes)
{
    TParsed out;
    out.Bytes = bytes;
    auto& errors = out.Errors;
    // Files shorter than 88 bytes, or without the header type at 0 and the signature at 40, get no
    // record walk, because every later check relies on header fields.
    if (bytes.size() < 88 || out.U32(0) != EMR_HEADER || out.U32(40) != 0x464D4520) {
        errors << QStringLiteral("no EMF header");
        return out;
    }
    // The header's byte count at 48 must equal the file's size; a mismatch is reported, but the
    // walk still goes on.
    if (out.U32(48) != static_cast<uint32_t>(bytes.size())) {
        errors << QStringLiteral("header nBytes %1, file %2").arg(out.U32(48)).arg(bytes.size());
    }
    // nHandles at 56 bounds the handle numbers that create records may use.
    out.HandleTableSize = out.U16(56);
    THandleModel handles(out);
    // Type numbers inside 1..122 that are treated as undefined; each one is reported as unknown
    // but still stepped over by its size.
    static const std::set<uint32_t> undefined = {69, 104, 105, 106, 107, 109, 110, 111, 112, 113, 117, 119, 120, 121};
    // Create records by type, with the kind the selection model files them under; their handle is
    // the first field after type and size, at offset 8.
    static const std::map<uint32_t, TKind> creates = {
        {38, TKind::Pen}, {95, TKind::Pen}, {39, TKind::Brush}, {93, TKind::Brush}, {94, TKind::Brush},
        {82, TKind::Font}, {49, TKind::Other}, {99, TKind::Other}, {122, TKind::Other}};
    qsizetype at = 0;
    while (at < bytes.size()) {
        // Every record needs its 8-byte type and size; fewer bytes left is a truncated tail and
        // ends the walk.
        if (at + 8 > bytes.size()) {
            errors << QStringLiteral("truncated record at %1").arg(at);
            break;
        }
        const TRecord r{out.U32(at), at, out.U32(at + 4)};
        const QString where = QStringLiteral("record %1 (type %2)").arg(out.Records.size()).arg(r.Type);
        // A size below 8, a size that is not a multiple of 4, or a record running past the file
        // stops the walk, since no later offset can be trusted: a size of 12 at offset 88 in a
        // 96-byte file ends at 100 and is reported.
        if (r.Size < 8 || r.Size % 4 != 0 || at + r.Size > bytes.size()) {
            errors << where + QStringLiteral(": bad size %1").arg(r.Size);
            break;
        }
        // Unknown types are reported but not fatal, because the size alone is enough to step to
        // the next record.
        if (r.Type < 1 || r.Type > 122 || undefined.count(r.Type)) {
            errors << where + QStringLiteral(": unknown type");
        }
        if (r.Type == EMR_HEADER && at != 0) {
            errors << where + QStringLiteral(": second header");
        }
        if (auto c = creates.find(r.Type); c != creates.end()) {
            const uint32_t h = out.U32(at + 8);
            // Handles must lie in 1..nHandles-1; one out of range is reported but still modelled,
            // so its later selects and deletes are checked too.
            if (h == 0 || h >= out.HandleTableSize) {
                errors << where + QStringLiteral(": handle %1 outside the table of %2").arg(h).arg(out.HandleTableSize);
            }
            handles.Create(h, c->second, where);
        } else if (r.Type == EMR_SELECTOBJECT) {
            const uint32_t h = out.U32(at + 8);
            // Handles with the top bit set name stock objects, which are never created or deleted,
            // so only the others go through the model.
            if (!(h & 0x80000000u)) {
                handles.Select(h, where);
            }
        } else if (r.Type == EMR_DELETEOBJECT) {
            handles.Delete(out.U32(at + 8), where);
        } else if (r.Type == EMR_SAVEDC) {
            handles.Save();
        } else if (r.Type == EMR_RESTOREDC) {
            // Only a restore of -1, the latest save, fits the stack model; any other value is
            // reported and still pops one save.
            if (out.I32(at + 8) != -1) {
                errors << where + QStringLiteral(": only relative restores are modelled");
            }
            handles.Restore(where);
        }
        // Records are kept even when they draw errors, so tests can still count record types in a
        // faulty file.
        out.Records.push_back(r);
        at += r.Size;
        // The walk stops at the end record; any bytes after it show up in the length check below.
        if (r.Type == EMR_EOF) {
            break;
        }
    }
    if (at != bytes.size()) {
        errors << QStringLiteral("records end at %1, file has %2 bytes").arg(at).arg(bytes.size());
    }
    if (out.Records.empty() || out.Records.back().Type != EMR_EOF) {
        errors << QStringLiteral("no end record");
    }
    // nRecords at 52 counts every record, header and end record included: a header, one polygon
    // and an EOF make 3.
    if (out.U32(52) != out.Records.size()) {
        errors << QStringLiteral("header nRecords %1, counted %2").arg(out.U32(52)).arg(out.Records.size());
    }
    handles.Finish();
    return out;
}

TParsed ParseWmf(const QByteArray& bytes)
{
    TParsed out;
    out.Bytes = bytes;
    auto& errors = out.Errors;
    constexpr qsizetype placeable = 22, header = 18;
    // A WMF here must begin with the 22-byte placeable header, followed by the 18-byte metafile
    // header, so records start at byte 40.
    if (bytes.size() < placeable + header || out.U32(0) != 0x9AC6CDD7u) {
        errors << QStringLiteral("no placeable header");
        return out;
    }
    uint16_t sum = 0;
    // The checksum is the XOR of the placeable header's first ten 16-bit words, bytes 0 to 19, and
    // it must equal the word at 20.
    for (int i = 0; i < 10; ++i) {
        sum ^= out.U16(i * 2);
    }
    if (sum != out.U16(20)) {
        errors << QStringLiteral("placeable checksum");
    }
    // The bounds must have left below right (6, 10) and top below bottom (8, 12), and the units
    // per inch at 14 must not be zero.
    if (out.I16(6) >= out.I16(10) || out.I16(8) >= out.I16(12) || out.U16(14) == 0) {
        errors << QStringLiteral("placeable bounds or units per inch");
    }
    const qsizetype h = placeable;
    if (out.U16(h) != 1 || out.U16(h + 2) != 9 || out.U16(h + 4) != 0x0300) {
        errors << QStringLiteral("metafile header type, size or version");
    }
    // The header's size in words covers everything after the placeable header: 100 words means the
    // file must be 22 + 200 = 222 bytes long.
    if (static_cast<qsizetype>(out.U32(h + 6)) * 2 != bytes.size() - placeable) {
        errors << QStringLiteral("header size %1 words, file %2 bytes after the placeable header")
                      .arg(out.U32(h + 6))
                      .arg(bytes.size() - placeable);
    }
    out.HandleTableSize = out.U16(h + 10);
    // The header's largest record in words; any record longer than that is reported.
    const uint32_t maxRecord = out.U32(h + 12);
    // Function numbers accepted as known; any other is reported but still stepped over by its
    // size.
    static const std::set<uint32_t> known = {
        0x0000, 0x0201, 0x0102, 0x0103, 0x0104, 0x0106, 0x0107, 0x0108, 0x0209, 0x020A, 0x020B, 0x020C,
        0x020D, 0x020E, 0x020F, 0x0410, 0x0211, 0x0412, 0x0213, 0x0214, 0x0415, 0x0416, 0x0817, 0x0418,
        0x0419, 0x081A, 0x041B, 0x061C, 0x061D, 0x001E, 0x041F, 0x0220, 0x0521, 0x0922, 0x0B23, 0x0324,
        0x0325, 0x0626, 0x0127, 0x0228, 0x0429, 0x012A, 0x012B, 0x012C, 0x012D, 0x012E, 0x0830, 0x0231,
        0x0A32, 0x0234, 0x0035, 0x0436, 0x0037, 0x0538, 0x0139, 0x0940, 0x0B41, 0x0142, 0x0F43, 0x0548,
        0x0D33, 0x01F0, 0x00F7, 0x01F9, 0x02FA, 0x02FB, 0x02FC, 0x06FF};
    // WMF create records carry no handle: the object takes the lowest free slot, from
    // LowestFree(0).
    static const std::map<uint32_t, TKind> creates = {
        {0x02FA, TKind::Pen}, {0x02FC, TKind::Brush}, {0x0142, TKind::Brush}, {0x01F9, TKind::Brush},
        {0x02FB, TKind::Font}, {0x00F7, TKind::Other}, {0x06FF, TKind::Other}};
    THandleModel handles(out);
    qsizetype at = placeable + header;
    while (at < bytes.size()) {
        if (at + 6 > bytes.size()) {
            errors << QStringLiteral("truncated record at %1").arg(at);
            break;
        }
        // The record size in words is the 32-bit field at the start and the function number is the
        // 16-bit word after it; r.Size turns the words into bytes.
        const uint32_t words = out.U32(at);
        const TRecord r{out.U16(at + 4), at, words * 2};
        const QString where = QStringLiteral("record %1 (function 0x%2)").arg(out.Records.size()).arg(r.Type, 4, 16, QChar('0'));
        // Three words, the size plus the function, is the smallest record; fewer, or a record
        // running past the file's end, stops the walk.
        if (words < 3 || at + r.Size > bytes.size()) {
            errors << where + QStringLiteral(": bad size %1 words").arg(words);
            break;
        }
        if (words > maxRecord) {
            errors << where + QStringLiteral(": larger than the header's largest record");
        }
        if (!known.count(r.Type)) {
            errors << where + QStringLiteral(": unknown function");
        }
        if (auto c = creates.find(r.Type); c != creates.end()) {
            // WMF slots start at 0, whereas EMF handles start at 1, so the first object in a file
            // fills slot 0.
            const uint32_t slot = handles.LowestFree(0);
            if (slot >= out.HandleTableSize) {
                errors << where + QStringLiteral(": object slot %1 beyond the header's %2").arg(slot).arg(out.HandleTableSize);
            }
            handles.Create(slot, c->second, where);
        } else if (r.Type == META_SELECTOBJECT) {
            // Select and delete name the slot in the first parameter word after the function
            // number, at offset 6.
            handles.Select(out.U16(at + 6), where);
        } else if (r.Type == META_DELETEOBJECT) {
            handles.Delete(out.U16(at + 6), where);
        } else if (r.Type == META_SAVEDC) {
            handles.Save();
        } else if (r.Type == META_RESTOREDC) {
            if (out.I16(at + 6) != -1) {
                errors << where + QStringLiteral(": only relative restores are modelled");
            }
            handles.Restore(where);
        }
        out.Records.push_back(r);
        at += r.Size;
        if (r.Type == META_EOF) {
            break;
        }
    }
    if (at != bytes.size()) {
        errors << QStringLiteral("records end at %1, file has %2 bytes").arg(at).arg(bytes.size());
    }
    if (out.Records.empty() || out.Records.back().Type != META_EOF) {
        errors << QStringLiteral("no end record");
    }
    handles.Finish();
    return out;
}

} // namespace metafiletest
