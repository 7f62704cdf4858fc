// The registry under HKEY_CURRENT_USER, kept in QSettings' INI files (organisation and application
// names from the key path). Typed reads tell a missing value from one of the wrong type: both raise
// ERegistryException, as the class library does. Every change replaces the file whole or not at all.
#pragma once

#include "platform/exceptions.h"

#include <QString>
#include <memory>

struct TStoreCopy;

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

class TRegistry {
public:
    TRegistry();
    ~TRegistry();

    // key: "\Software\Maker\Program" (the first two parts after Software name the QSettings
    // organisation and application). With canCreate false, a key that does not exist is not opened.
    bool OpenKey(const QString& key, bool canCreate);
    bool KeyExists(const QString& key) const;
    void CloseKey();
    bool ValueExists(const QString& name) const;
    bool DeleteValue(const QString& name);

    int ReadInteger(const QString& name) const;
    bool ReadBool(const QString& name) const;
    QString ReadString(const QString& name) const;
    double ReadFloat(const QString& name) const;

    // A write that the store refuses (read-only file, no space) raises ERegistryException.
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    void WriteString(const QString& name, const QString& value);
    void WriteFloat(const QString& name, double value);

    // Tests point every registry at a folder of their own (empty: the user's real settings).
    static void SetRootFolder(const QString& folder);

    // The file that holds a key's values (for messages and tests).
    static QString FileNameOf(const QString& key);

private:
    std::unique_ptr<TStoreCopy> Copy;  // the open key's file as it was read or last written
    QString CurrentKey;  // the open key, absolute, without the leading backslash
};
