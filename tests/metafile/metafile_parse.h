// A small reader of EMF and WMF bytes for the tests: walks the records and checks the file's structure
// (header, record sizes adding up, known record types, object handles, the end record) independently of
// the writer.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace metafiletest {

struct TRecord {
    uint32_t Type = 0;        // EMF iType, or the WMF function number
    qsizetype Offset = 0;     // where the record starts in the file
    uint32_t Size = 0;        // in bytes
};

struct TParsed {
    QStringList Errors;       // empty when the structure is sound
    std::vector<TRecord> Records;
    uint32_t HandleTableSize = 0;
    int ObjectsCreated = 0;
    QByteArray Bytes;

    int Count(uint32_t type) const;
    std::vector<const TRecord*> All(uint32_t type) const;
    uint32_t U32(qsizetype at) const;
    int32_t I32(qsizetype at) const;
    uint16_t U16(qsizetype at) const;
    int16_t I16(qsizetype at) const;
};

TParsed ParseEmf(const QByteArray& bytes);
TParsed ParseWmf(const QByteArray& bytes);

// EMF record types used by the tests.
inline constexpr uint32_t EMR_HEADER = 1;
inline constexpr uint32_t EMR_POLYGON = 3;
inline constexpr uint32_t EMR_POLYLINE = 4;
inline constexpr uint32_t EMR_POLYPOLYLINE = 7;
inline constexpr uint32_t EMR_POLYPOLYGON = 8;
inline constexpr uint32_t EMR_EOF = 14;
inline constexpr uint32_t EMR_INTERSECTCLIPRECT = 30;
inline constexpr uint32_t EMR_SAVEDC = 33;
inline constexpr uint32_t EMR_RESTOREDC = 34;
inline constexpr uint32_t EMR_SELECTOBJECT = 37;
inline constexpr uint32_t EMR_CREATEPEN = 38;
inline constexpr uint32_t EMR_CREATEBRUSHINDIRECT = 39;
inline constexpr uint32_t EMR_DELETEOBJECT = 40;
inline constexpr uint32_t EMR_ELLIPSE = 42;
inline constexpr uint32_t EMR_RECTANGLE = 43;
inline constexpr uint32_t EMR_EXTSELECTCLIPRGN = 75;
inline constexpr uint32_t EMR_STRETCHDIBITS = 81;
inline constexpr uint32_t EMR_EXTCREATEFONTINDIRECTW = 82;
inline constexpr uint32_t EMR_EXTTEXTOUTW = 84;
inline constexpr uint32_t EMR_POLYGON16 = 86;
inline constexpr uint32_t EMR_POLYLINE16 = 87;
inline constexpr uint32_t EMR_POLYPOLYLINE16 = 90;
inline constexpr uint32_t EMR_POLYPOLYGON16 = 91;
inline constexpr uint32_t EMR_EXTCREATEPEN = 95;
inline constexpr uint32_t EMR_ALPHABLEND = 114;
inline constexpr uint32_t EMR_TRANSPARENTBLT = 116;
inline constexpr uint32_t EMR_GRADIENTFILL = 118;

// WMF function numbers used by the tests.
inline constexpr uint32_t META_EOF = 0x0000;
inline constexpr uint32_t META_SAVEDC = 0x001E;
inline constexpr uint32_t META_RESTOREDC = 0x0127;
inline constexpr uint32_t META_SELECTOBJECT = 0x012D;
inline constexpr uint32_t META_DELETEOBJECT = 0x01F0;
inline constexpr uint32_t META_INTERSECTCLIPRECT = 0x0416;
inline constexpr uint32_t META_ELLIPSE = 0x0418;
inline constexpr uint32_t META_RECTANGLE = 0x041B;
inline constexpr uint32_t META_POLYGON = 0x0324;
inline constexpr uint32_t META_POLYLINE = 0x0325;
inline constexpr uint32_t META_POLYPOLYGON = 0x0538;
inline constexpr uint32_t META_EXTTEXTOUT = 0x0A32;
inline constexpr uint32_t META_STRETCHDIB = 0x0F43;
inline constexpr uint32_t META_CREATEPENINDIRECT = 0x02FA;
inline constexpr uint32_t META_CREATEFONTINDIRECT = 0x02FB;
inline constexpr uint32_t META_CREATEBRUSHINDIRECT = 0x02FC;

} // namespace metafiletest
