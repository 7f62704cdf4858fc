// Reader of INI text files (the language files): sections and keys compared without regard to case, the
// value is the text after the first "=", trimmed. Written by us because QSettings splits values at commas
// and rewrites escapes.
#pragma once

#include "platform/exceptions.h"
#include "platform/stringlist.h"

#include <QString>

class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

class TIniFile {
public:
    // Reads the whole file (UTF-8; a byte-order mark is skipped). A missing file reads as one without sections.
    explicit TIniFile(const QString& fileName);

    bool SectionExists(const QString& section) const;
    // The key names of a section in file order (ReadSection).
    void ReadSection(const QString& section, TStringList& keys) const;
    // The "key=value" lines of a section in file order (ReadSectionValues).
    void ReadSectionValues(const QString& section, TStringList& values) const;
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int ReadInteger(const QString& section, const QString& key, int def) const;

private:
    struct Section {
        QString Name;
        QStringList Keys;
        QStringList Values;
    };
    const Section* Find(const QString& section) const;
    QList<Section> Sections;
};
