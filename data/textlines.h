// Text lines read from a device piece by piece, so that a file of any length is read in a fixed amount of
// memory beyond what the caller keeps. Lines end at CR LF, LF or CR, as the string list's text does; the
// text is UTF-8 and a leading byte order mark is dropped. Uses Qt Core only.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringDecoder>

class TTextLines {
public:
    // Bytes taken from the device per read.
    static constexpr qint64 ChunkSize = 1 << 20;

    explicit TTextLines(QIODevice& device);

    // The next line: its first `keep` characters go to `text` (all of it for a negative keep) and its
    // number of TAB characters to `tabs`. False at the end of the text or when the text is no table
    // text (Failed tells which).
    bool Next(QString& text, qsizetype keep, qsizetype& tabs);
    // A read error, bytes that are not UTF-8 or a NUL character (a binary or UTF-16 file).
    bool Failed() const { return FFailed; }

private:
    bool Fill();

    QIODevice& FDevice;
    QStringDecoder FDecoder{QStringConverter::Utf8};
    QString FBuffer;
    qsizetype FPos = 0;
    bool FEnd = false;
    bool FFailed = false;
};
