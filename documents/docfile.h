// The document file container: the lines of a chart document or template, each ended by CR LF and
// enciphered byte by byte with one running 16-bit key for the whole file, and the checks a document's
// series lines must pass before anything of it is applied. Plain functions, no widgets; uses platform/.
#pragma once

#include "platform/stringlist.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <span>
#include <vector>

class QIODevice;

// The first line of every document and template.
inline constexpr char FileHeader[] = "Ravuvi v1.0 beta";
// What a reader looks for in the first line (anywhere, case-sensitive).
inline constexpr char FileHeaderMark[] = "Ravuvi";
// The key at the first byte of every file, for writing and reading alike.
inline constexpr std::uint16_t StartKey = 47203;
// Larger files are refused unread: the largest document a user makes (18 series of 32,767 points) is
// far below, and the whole file is held in memory while it is read.
inline constexpr qint64 MaxFileSize = qint64(256) * 1024 * 1024;

// The key after a byte: it always moves on with the cipher byte taken as a signed 8-bit number, whether
// that byte was just written or just read.
inline constexpr std::uint16_t NextKey(std::uint16_t key, std::uint8_t cipher)
{
    const auto s = static_cast<std::int32_t>(static_cast<std::int8_t>(cipher));
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(key) + static_cast<std::uint32_t>(s)) * 65398u +
                                      55594u);
}

// One byte through the cipher (the key's high byte XORed in), advancing the key.
inline constexpr std::uint8_t EncipherByte(std::uint8_t plain, std::uint16_t& key)
{
    const auto cipher = static_cast<std::uint8_t>(plain ^ (key >> 8));
    key = NextKey(key, cipher);
    return cipher;
}

inline constexpr std::uint8_t DecipherByte(std::uint8_t cipher, std::uint16_t& key)
{
    const auto plain = static_cast<std::uint8_t>(cipher ^ (key >> 8));
    key = NextKey(key, cipher);
    return plain;
}

// The bytes of a line's text (UTF-8) enciphered, the key advanced over them.
QByteArray EncipherText(const QByteArray& text, std::uint16_t& key);

// The whole file of a list of lines: each line's UTF-8 text and CR LF, all under one running key.
QByteArray EncipherLines(const TStringList& lines);
// Writes the same bytes to device in pieces; false when the device refuses a write (its errorString says why).
bool WriteEncipheredLines(QIODevice& device, const TStringList& lines);

// The lines of a file's bytes: deciphered, LF dropped wherever it stands, CR ending each line; whatever
// follows the last CR is dropped.
TStringList DecipherLines(const QByteArray& bytes);

// The source indexes of a function series' source line: decimal tokens, each ended by a TAB; text after
// the last TAB is ignored. False for a token that is not a plain decimal number.
bool ParseSourceList(QStringView text, std::vector<int>& indexes);

// Whether a document's series lines can be read at all (the list without its header): key 6 lists
// codes 1 to 18 only (and no more than the serializer reads); every key line but keys 0 to 6 is the
// record, point block or source line of a series key 6 lists (so without codes only the chart sections
// stand there); every function's sources are other series of the file, each once, and no
// function is computed from itself through others. A document that fails is refused as a whole.
bool SeriesLayoutIsSound(const TStringList& lines);

// The codes of key 6 when the layout is sound (empty without key 6).
std::vector<std::uint8_t> SeriesCodes(const TStringList& lines);
