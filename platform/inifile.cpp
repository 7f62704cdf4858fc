/*
 * Reads an INI text once into an ordered list of sections, each keeping its keys and values as
 * parallel lists in file order. Every lookup then goes through Find, a case-insensitive linear
 * search that returns the first matching section. Nothing is ever written back to the file.
 */
#include "platform/inifile.h"

#include "platform/files.h"
#include "platform/sysutils.h"

#include <QFileInfo>

namespace {

// A language file holds a few hundred short entries; one far larger is no language file.
constexpr qint64 MaxIniFileSize = qint64(16) * 1024 * 1024;

}  // namespace

TIniFile::TIniFile(const QString& fileName)
{
    // An empty name or a file that does not exist gives an object with no sections. A file that
    // exists but cannot be read, is not a regular file, or is over 16 MiB throws instead.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    QByteArray bytes;
    if (ReadRegularFile(fileName, MaxIniFileSize, bytes) != frRead)
        throw EIniFileException(QStringLiteral("Unable to read the file %1").arg(fileName));
    // The UTF-8 byte-order mark is removed so that a section header on the first line is still
    // recognised.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    Section* current = nullptr;
    bool currentIsDuplicate = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Trimming also removes the "\r" that ends lines in CRLF files.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A header without "]" takes the rest of the line as its name, so "[Main" names the
            // section "Main".
            const QString name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toString();
            // A section that appears twice is read where it first appears.
            currentIsDuplicate = Find(name) != nullptr;
            if (!currentIsDuplicate) {
                Sections.append(Section{name, {}, {}});
                current = &Sections.last();
            }
            continue;
        }
        // Key lines before the first header, or inside a repeated section, are dropped.
        if (!current || currentIsDuplicate)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // A line with no "=", or one starting with "=", has no key and is skipped.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        if (key.isEmpty())
            continue;
        // A key repeated within one section is kept twice, and ReadString returns the first
        // occurrence.
        current->Keys.append(key);
        current->Values.append(line.mid(eq + 1).trimmed().toString());
    }
}

const TIniFile::Section* TIniFile::Find(const QString& section) const
{
    for (const Section& s : Sections)
        if (s.Name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool TIniFile::SectionExists(const QString& section) const { return Find(section) != nullptr; }

void TIniFile::ReadSection(const QString& section, TStringList& keys) const
{
    keys.Clear();
    if (const Section* s = Find(section))
        for (const QString& k : s->Keys)
            keys.Add(k);
}

void TIniFile::ReadSectionValues(const QString& section, TStringList& values) const
{
    values.Clear();
    if (const Section* s = Find(section))
        for (qsizetype i = 0; i < s->Keys.size(); ++i)
            values.Add(s->Keys[i] + '=' + s->Values[i]);
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    if (const Section* s = Find(section))
        for (qsizetype i = 0; i < s->Keys.size(); ++i)
            if (s->Keys[i].compare(key, Qt::CaseInsensitive) == 0)
                return s->Values[i];
    return def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    // A missing key reaches StrToIntDef as an empty string, together with def.
    return StrToIntDef(ReadString(section, key, QString()), def);
}
