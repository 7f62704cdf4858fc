#include "platform/stringlist.h"

#include "platform/exceptions.h"

#include <algorithm>

namespace {

// Blanks and control characters: they end an unquoted comma-text field and are skipped around fields.
bool IsSpaceOrControl(QChar c) { return c.unicode() <= ' '; }

} // namespace

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int TStringList::Add(const QString& s)
{
    Lines.append(s);
    return Count() - 1;
}

void TStringList::Insert(int index, const QString& s)
{
    if (index < 0 || index > Count())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    Lines.insert(index, s);
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    Lines.removeAt(index);
}

void TStringList::Exchange(int a, int b)
{
    CheckIndex(a);
    CheckIndex(b);
    Lines.swapItemsAt(a, b);
}

int TStringList::IndexOf(const QString& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (Lines[i].compare(s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TStringList::Sort()
{
    // Without regard to case, and stable, so that lines differing only in case keep their order.
    std::stable_sort(Lines.begin(), Lines.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

const QString& TStringList::operator[](int index) const
{
    CheckIndex(index);
    return Lines[index];
}

QString& TStringList::operator[](int index)
{
    CheckIndex(index);
    return Lines[index];
}

int TStringList::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& line = Lines[i];
        const qsizetype eq = line.indexOf('=');
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Names(int index) const
{
    const QString& line = (*this)[index];
    const qsizetype eq = line.indexOf('=');
    return eq >= 0 ? line.left(eq) : QString();
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString& line = (*this)[index];
    const qsizetype eq = line.indexOf('=');
    return eq >= 0 ? line.mid(eq + 1) : QString();
}

QString TStringList::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStringList::SetValue(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            Lines.removeAt(i);
    } else if (i >= 0) {
        Lines[i] = name + '=' + value;
    } else {
        Lines.append(name + '=' + value);
    }
}

QString TStringList::Text() const
{
    QString text;
    qsizetype size = 0;
    for (const QString& line : Lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString& line : Lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

void TStringList::SetText(const QString& text)
{
    Lines.clear();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == '\r' || c == '\n') {
            Lines.append(text.mid(start, i - start));
            i += (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        Lines.append(text.mid(start));
}

// Writing: a field is quoted (inner quotes doubled) when it holds a blank, a control character, a quote or
// a comma; an empty field is written as nothing; a list of one empty field is written as "".
QString TStringList::CommaText() const
{
    if (Count() == 1 && Lines[0].isEmpty())
        return QStringLiteral("\"\"");
    QString out;
    for (int i = 0; i < Count(); ++i) {
        if (i > 0)
            out += ',';
        const QString& field = Lines[i];
        const bool quote = std::any_of(field.begin(), field.end(), [](QChar c) {
            return IsSpaceOrControl(c) || c == '"' || c == ',';
        });
        if (!quote) {
            out += field;
            continue;
        }
        out += '"';
        for (QChar c : field) {
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

// Reading: blanks and control characters around a field are skipped; a quoted field runs to its closing
// quote ("" inside stands for one quote; an unclosed one runs to the end); any other field runs to the next
// comma, blank or control character; a comma that is the last character adds one more empty field.
void TStringList::SetCommaText(const QString& text)
{
    Lines.clear();
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto skipSpace = [&] {
        while (p < n && IsSpaceOrControl(text[p]))
            ++p;
    };
    skipSpace();
    while (p < n) {
        QString field;
        if (text[p] == '"') {
            ++p;
            while (p < n) {
                if (text[p] == '"') {
                    if (p + 1 < n && text[p + 1] == '"') {
                        field += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                field += text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && !IsSpaceOrControl(text[p]) && text[p] != ',')
                ++p;
            field = text.mid(start, p - start);
        }
        Lines.append(field);
        skipSpace();
        if (p < n && text[p] == ',') {
            if (p + 1 == n)
                Lines.append(QString());
            ++p;
            skipSpace();
        }
    }
}
