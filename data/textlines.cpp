#include "data/textlines.h"

#include <QByteArray>
#include <algorithm>

TTextLines::TTextLines(QIODevice& device) : FDevice(device) {}

bool TTextLines::Fill()
{
    if (FEnd || FFailed)
        return false;
    QByteArray bytes(ChunkSize, Qt::Uninitialized);
    const qint64 got = FDevice.read(bytes.data(), ChunkSize);
    if (got < 0) {
        FFailed = true;
        return false;
    }
    bytes.truncate(got);
    // The decoder keeps a character split between two pieces until its last bytes arrive.
    FBuffer = FBuffer.mid(FPos) + FDecoder.decode(bytes);
    FPos = 0;
    if (got == 0) {
        FEnd = true;
        FBuffer += FDecoder(QByteArray());  // a character cut short at the end is an error
    }
    if (FDecoder.hasError() || FBuffer.contains(QChar(u'\0')))
        FFailed = true;
    return !FFailed && (got > 0 || FPos < FBuffer.size());
}

bool TTextLines::Next(QString& text, qsizetype keep, qsizetype& tabs)
{
    text.clear();
    tabs = 0;
    if (FPos >= FBuffer.size() && !Fill())
        return false;
    for (;;) {
        const qsizetype size = FBuffer.size();
        const QChar* data = FBuffer.constData();
        qsizetype end = FPos;
        while (end < size && data[end] != u'\n' && data[end] != u'\r') {
            if (data[end] == u'\t')
                ++tabs;
            ++end;
        }
        if (keep < 0 || text.size() < keep) {
            const qsizetype room = keep < 0 ? end - FPos : std::min(end - FPos, keep - text.size());
            text.append(data + FPos, room);
        }
        if (end < size) {
            // A CR whose LF lies in the next piece still ends one line, not two.
            const bool cr = data[end] == u'\r';
            FPos = end + 1;
            if (cr) {
                if (FPos >= FBuffer.size())
                    Fill();
                if (FFailed)
                    return false;
                if (FPos < FBuffer.size() && FBuffer[FPos] == u'\n')
                    ++FPos;
            }
            return true;
        }
        FPos = end;
        if (!Fill())
            return !FFailed;  // the last line has no line break
    }
}
