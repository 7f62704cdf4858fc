#include "documents/docfile.h"

#include "documents/saveload.h"
#include "documents/seriestypes.h"
#include "platform/exceptions.h"

#include <QIODevice>
#include <algorithm>

namespace {

constexpr long long KeySeriesTypes = 6;
// Bytes gathered before they are handed to the device.
constexpr qsizetype WriteChunk = qsizetype(1) << 20;

// Enciphers text and CR LF onto out.
void AppendLine(QByteArray& out, const QString& line, std::uint16_t& key)
{
    const QByteArray text = line.toUtf8();
    const qsizetype start = out.size();
    out.resize(start + text.size() + 2);
    auto* dst = reinterpret_cast<std::uint8_t*>(out.data()) + start;
    const auto* src = reinterpret_cast<const std::uint8_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i)
        dst[i] = EncipherByte(src[i], key);
    dst[text.size()] = EncipherByte('\r', key);
    dst[text.size() + 1] = EncipherByte('\n', key);
}

// A key line's key: the decimal text before its first "="; false for any other line.
bool LineKey(const QString& line, int& key)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return false;
    try {
        key = TSaveLoad::ParseInt(QStringView(line).left(equals));
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

// The codes of key 6; false when a field is no code 1 to 18 or there are more than a reader takes.
bool ReadCodes(const TStringList& lines, std::vector<std::uint8_t>& codes)
{
    TStringList fields;
    fields.SetCommaText(TSaveLoad::KeyValue(&lines, KeySeriesTypes));
    if (fields.Count() > TSaveLoad::MaxSeries)
        return false;
    codes.clear();
    codes.reserve(static_cast<std::size_t>(fields.Count()));
    for (const QString& field : fields.List()) {
        int code = 0;
        try {
            code = TSaveLoad::ParseInt(field);
        } catch (const EConvertError&) {
            return false;
        }
        if (!IsValidSeriesTypeCode(code))
            return false;
        codes.push_back(static_cast<std::uint8_t>(code));
    }
    return true;
}

// Whether some function is computed from itself, directly or through other functions.
bool HasCycle(const std::vector<std::vector<int>>& sources)
{
    enum : std::uint8_t { unvisited, onPath, done };
    std::vector<std::uint8_t> state(sources.size(), unvisited);
    // Depth-first without recursion: a chain of thousands of functions must not exhaust the stack.
    std::vector<std::pair<int, std::size_t>> stack;
    for (std::size_t root = 0; root < sources.size(); ++root) {
        if (state[root] != unvisited)
            continue;
        stack.push_back({static_cast<int>(root), 0});
        state[root] = onPath;
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            const auto& edges = sources[static_cast<std::size_t>(node)];
            if (next == edges.size()) {
                state[static_cast<std::size_t>(node)] = done;
                stack.pop_back();
                continue;
            }
            const int to = edges[next++];
            if (state[static_cast<std::size_t>(to)] == onPath)
                return true;
            if (state[static_cast<std::size_t>(to)] == unvisited) {
                state[static_cast<std::size_t>(to)] = onPath;
                stack.push_back({to, 0});
            }
        }
    }
    return false;
}

}  // namespace

QByteArray EncipherText(const QByteArray& text, std::uint16_t& key)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(EncipherByte(static_cast<std::uint8_t>(text[i]), key));
    return out;
}

QByteArray EncipherLines(const TStringList& lines)
{
    QByteArray out;
    std::uint16_t key = StartKey;
    for (const QString& line : lines.List())
        AppendLine(out, line, key);
    return out;
}

bool WriteEncipheredLines(QIODevice& device, const TStringList& lines)
{
    QByteArray chunk;
    chunk.reserve(WriteChunk + 4096);
    std::uint16_t key = StartKey;
    auto flush = [&] {
        const bool written = device.write(chunk) == chunk.size();
        chunk.resize(0);
        return written;
    };
    for (const QString& line : lines.List()) {
        AppendLine(chunk, line, key);
        if (chunk.size() >= WriteChunk && !flush())
            return false;
    }
    return chunk.isEmpty() || flush();
}

TStringList DecipherLines(const QByteArray& bytes)
{
    QStringList lines;
    // The plain text of the current line is gathered in place of the cipher bytes already read.
    QByteArray plain(bytes.size(), Qt::Uninitialized);
    char* out = plain.data();
    const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    std::uint16_t key = StartKey;
    qsizetype lineStart = 0, pos = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const std::uint8_t p = DecipherByte(in[i], key);
        if (p == '\n')
            continue;
        if (p == '\r') {
            lines.append(QString::fromUtf8(out + lineStart, pos - lineStart));
            lineStart = pos;
            continue;
        }
        out[pos++] = static_cast<char>(p);
    }
    return TStringList(lines);
}

bool ParseSourceList(QStringView text, std::vector<int>& indexes)
{
    indexes.clear();
    qsizetype start = 0;
    for (qsizetype p = 0; p < text.size(); ++p) {
        if (text[p] != '\t')
            continue;
        const QStringView token = text.mid(start, p - start);
        start = p + 1;
        // Digits only: a sign, a blank or an empty token is no chart index.
        if (token.isEmpty() || !std::all_of(token.begin(), token.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
            return false;
        try {
            indexes.push_back(TSaveLoad::ParseInt(token));
        } catch (const EConvertError&) {
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> SeriesCodes(const TStringList& lines)
{
    std::vector<std::uint8_t> codes;
    if (!ReadCodes(lines, codes))
        codes.clear();
    return codes;
}

bool SeriesLayoutIsSound(const TStringList& lines)
{
    std::vector<std::uint8_t> codes;
    if (!ReadCodes(lines, codes))
        return false;
    const int n = static_cast<int>(codes.size());
    if (n == 0) {
        // Without codes the records and points behind them could not be told apart: only the chart
        // sections (and key 6 left empty) may stand there.
        for (const QString& line : lines.List()) {
            int key = 0;
            if (!line.isEmpty() && (!LineKey(line, key) || key < 0 || key > KeySeriesTypes))
                return false;
        }
        return true;
    }
    // Every series line belongs to a series key 6 lists: a list cut short would drop series unnoticed.
    for (const QString& line : lines.List()) {
        int key = 0;
        if (!LineKey(line, key) || (key >= 0 && key <= KeySeriesTypes))
            continue;
        if (key >= 10) {
            if ((key - 10) % 3 != 0 || (key - 10) / 3 >= n)
                return false;
        } else if (key < 0) {
            const long long m = -static_cast<long long>(key) - 1;
            if (m % 20 + 1 > 10 || m / 20 >= n)
                return false;
        } else {
            return false;
        }
    }
    const TSaveLoad::TKeyIndex keys(lines);
    std::vector<std::vector<int>> sources(static_cast<std::size_t>(n));
    std::vector<char> used(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        if (codes[static_cast<std::size_t>(i)] < FirstFunctionTypeCode)
            continue;
        auto& list = sources[static_cast<std::size_t>(i)];
        if (!ParseSourceList(keys.Value(lines, TSaveLoad::PointsKey(i)), list))
            return false;
        for (const int source : list) {
            if (source < 0 || source >= n || source == i || used[static_cast<std::size_t>(source)])
                return false;
            used[static_cast<std::size_t>(source)] = 1;
        }
        for (const int source : list)
            used[static_cast<std::size_t>(source)] = 0;
    }
    return !HasCycle(sources);
}
