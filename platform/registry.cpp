// HKEY_CURRENT_USER on QSettings. "\Software\Org\App\Sub" is the file of organisation Org and application
// App, group "Sub". QSettings' INI files forget value types, so each value is stored with its type
// ("int:5", "str:text", "float:2.5"): a read of the wrong type is told from a missing value and both
// raise, as the class library's typed reads do.
#include "platform/registry.h"

#include "platform/sysutils.h"

#include "platform/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <charconv>
#include <cmath>
#include <functional>

namespace {

QString RootFolder;

// A key's path parts: ["Software", org, app, sub...].
QStringList PartsOf(const QString& key)
{
    QString k = key;
    k.replace('/', '\\');
    return k.split('\\', Qt::SkipEmptyParts);
}

struct Location {
    QString Org, App, Group;
    bool Valid = false;
};

Location LocationOf(const QString& absoluteKey)
{
    const QStringList parts = PartsOf(absoluteKey);
    Location loc;
    if (parts.size() < 2 || parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        return loc;
    loc.Org = parts[1];
    loc.App = parts.value(2);
    loc.Group = parts.mid(3).join('/');
    loc.Valid = true;
    return loc;
}

// The file that holds a location's values: QSettings' own name for it (the user's configuration folder,
// organisation folder, application ".conf"), or the tests' folder.
QString FileOf(const Location& loc)
{
    const QString app = loc.App.isEmpty() ? loc.Org : loc.App;
    if (!RootFolder.isEmpty())
        return RootFolder + '/' + loc.Org + '/' + app + QStringLiteral(".conf");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return loc.App.isEmpty() ? folder + '/' + loc.Org + QStringLiteral(".conf")
                             : folder + '/' + loc.Org + '/' + app + QStringLiteral(".conf");
}

// Settings files are a few kilobytes; anything this large is not one.
constexpr qint64 MaxStoreSize = 16 * 1024 * 1024;

} // namespace

// QSettings never writes the store's files itself: it writes through a buffered QSaveFile whose commit()
// (Qt 6.4) reports success after the final flush failed, and renames the short file over the old one. A
// change is made on a private draft of the file instead, where QSettings writes its own INI text (so the
// stored format stays exactly QSettings'); that text is read back and checked, and only then replaces the
// store's file through the one writer. Reading needs no room on any disk: QSettings reads the store's file.
struct TStoreCopy {
    QString FileName;  // the store's file
    std::unique_ptr<QTemporaryDir> Folder;  // a draft's folder; none while the store's file is read
    std::unique_ptr<QSettings> Settings;
};

namespace {

void OpenGroup(TStoreCopy& copy, const QString& fileName, const Location& loc)
{
    copy.Settings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
    copy.Settings->setFallbacksEnabled(false);
    if (!loc.Group.isEmpty())
        copy.Settings->beginGroup(loc.Group);
}

// The location's file as it is, with the location's group open; null when something other than a settings
// file (a folder, a FIFO, a huge file) is in its place.
std::unique_ptr<TStoreCopy> StoreOf(const Location& loc)
{
    auto store = std::make_unique<TStoreCopy>();
    store->FileName = FileOf(loc);
    QFile file;
    if (QFileInfo::exists(store->FileName) && OpenRegularFile(file, store->FileName, MaxStoreSize) != frRead)
        return nullptr;
    OpenGroup(*store, store->FileName, loc);
    return store;
}

// A draft of the location's file (an empty one when there is no file yet), with the location's group open;
// null when the file cannot be read or no draft can be made.
std::unique_ptr<TStoreCopy> DraftOf(const Location& loc)
{
    auto copy = std::make_unique<TStoreCopy>();
    copy->FileName = FileOf(loc);
    copy->Folder = std::make_unique<QTemporaryDir>();
    if (!copy->Folder->isValid())
        return nullptr;
    QByteArray bytes;
    if (QFileInfo::exists(copy->FileName) && ReadRegularFile(copy->FileName, MaxStoreSize, bytes) != frRead)
        return nullptr;
    const QString draft = copy->Folder->filePath(QStringLiteral("store.conf"));
    if (!WriteFileWhole(draft, bytes))
        return nullptr;
    OpenGroup(*copy, draft, loc);
    return copy;
}

// Every value of the copy, wherever its group.
QMap<QString, QVariant> AllValues(QSettings& s)
{
    QMap<QString, QVariant> values;
    for (const QString& key : s.allKeys())
        values.insert(key, s.value(key));
    return values;
}

// Writes a changed copy over the store's file, whole or not at all.
bool Commit(TStoreCopy& copy)
{
    QSettings& s = *copy.Settings;
    s.sync();
    if (s.status() != QSettings::NoError)
        return false;
    // QSettings may have reported success for a file cut short: the text counts only when it reads back
    // as every value it was meant to hold, and ends with its last line.
    const QString group = s.group();
    while (!s.group().isEmpty())
        s.endGroup();
    QSettings written(s.fileName(), QSettings::IniFormat);
    const bool complete = AllValues(written) == AllValues(s);
    if (!group.isEmpty())
        s.beginGroup(group);
    QByteArray text;
    if (!complete || ReadRegularFile(s.fileName(), MaxStoreSize, text) != frRead
        || (!text.isEmpty() && !text.endsWith('\n')))
        return false;
    const QDateTime before = QFileInfo(copy.FileName).lastModified();
    if (!QDir().mkpath(QFileInfo(copy.FileName).path()) || !WriteFileWhole(copy.FileName, text))
        return false;
    // QSettings keeps what it read of a file until the file's size or its time, to the millisecond, changes:
    // a new text of the same size written within the same millisecond would go unseen.
    if (before.isValid() && QFileInfo(copy.FileName).lastModified() <= before) {
        QFile file(copy.FileName);
        if (file.open(QIODevice::ReadOnly))
            file.setFileTime(before.addMSecs(1), QFileDevice::FileModificationTime);
    }
    return true;
}

// Makes a change on a fresh copy of the location's file, so that values written meanwhile by others are
// kept, and writes it: the copy as written, or null when nothing was written.
std::unique_ptr<TStoreCopy> Changed(const Location& loc, const std::function<void(QSettings&)>& change)
{
    auto copy = DraftOf(loc);
    if (!copy)
        return nullptr;
    change(*copy->Settings);
    return Commit(*copy) ? std::move(copy) : nullptr;
}

// A key with no values still exists once created: it carries this entry, which is no value.
const QString KeyMarker = QStringLiteral("_key_");
const QString MarkerValue = QStringLiteral("key:");

bool Exists(const Location& loc)
{
    if (!loc.Valid || !QFileInfo::exists(FileOf(loc)))
        return false;
    const auto copy = StoreOf(loc);
    return copy && (loc.Group.isEmpty() || !copy->Settings->childKeys().isEmpty()
                    || !copy->Settings->childGroups().isEmpty());
}

QString Absolute(const QString& current, const QString& key)
{
    if (key.startsWith('\\') || key.startsWith('/') || current.isEmpty())
        return PartsOf(key).join('\\');
    return PartsOf(current + '\\' + key).join('\\');
}

[[noreturn]] void WrongType(const QString& name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

} // namespace

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootFolder(const QString& folder) { RootFolder = folder; }

QString TRegistry::FileNameOf(const QString& key)
{
    const Location loc = LocationOf(key);
    return loc.Valid ? FileOf(loc) : QString();
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QString absolute = Absolute(CurrentKey, key);
    const Location loc = LocationOf(absolute);
    if (!loc.Valid)
        return false;
    if (!Exists(loc)) {
        if (!canCreate)
            return false;
        auto created = Changed(loc, [](QSettings& s) { s.setValue(KeyMarker, MarkerValue); });
        if (!created)
            return false;
    }
    auto copy = StoreOf(loc);
    if (!copy)
        return false;
    CloseKey();
    Copy = std::move(copy);
    CurrentKey = absolute;
    return true;
}

bool TRegistry::KeyExists(const QString& key) const { return Exists(LocationOf(Absolute(CurrentKey, key))); }

void TRegistry::CloseKey()
{
    Copy.reset();
    CurrentKey.clear();
}

namespace {

// The stored text of a value: "" when there is none (or no key is open).
QString Raw(const TStoreCopy* copy, const QString& name)
{
    if (!copy || name == KeyMarker)
        return QString();
    const QVariant v = copy->Settings->value(name);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

} // namespace

bool TRegistry::ValueExists(const QString& name) const
{
    return Copy && name != KeyMarker && Copy->Settings->contains(name);
}

bool TRegistry::DeleteValue(const QString& name)
{
    if (!ValueExists(name))
        return false;
    auto copy = Changed(LocationOf(CurrentKey), [&name](QSettings& s) { s.remove(name); });
    if (!copy)
        return false;
    Copy = std::move(copy);
    return true;
}

int TRegistry::ReadInteger(const QString& name) const
{
    const QString raw = Raw(Copy.get(), name);
    int v = 0;
    if (!raw.startsWith(QLatin1String("int:")) || !TryStrToInt(raw.mid(4), v))
        WrongType(name);
    return v;
}

bool TRegistry::ReadBool(const QString& name) const { return ReadInteger(name) != 0; }

QString TRegistry::ReadString(const QString& name) const
{
    const QString raw = Raw(Copy.get(), name);
    if (!raw.startsWith(QLatin1String("str:")))
        WrongType(name);
    return raw.mid(4);
}

double TRegistry::ReadFloat(const QString& name) const
{
    const QString raw = Raw(Copy.get(), name);
    double v = 0;
    if (!raw.startsWith(QLatin1String("float:")))
        WrongType(name);
    // Written in C form ("." and a round-trip exponent) whatever the user's decimal separator.
    const QByteArray text = raw.mid(6).toLatin1();
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
        WrongType(name);
    return v;
}

namespace {

// A value written to the open key; a store that cannot be written (no key open, a read-only file, a full
// disk) raises, and the key reads on as it is on the disk.
void Store(std::unique_ptr<TStoreCopy>& open, const QString& key, const QString& name, const QString& raw)
{
    auto copy = open ? Changed(LocationOf(key), [&](QSettings& s) { s.setValue(name, raw); }) : nullptr;
    if (!copy)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
    open = std::move(copy);
}

} // namespace

void TRegistry::WriteInteger(const QString& name, int value)
{
    Store(Copy, CurrentKey, name, QStringLiteral("int:%1").arg(value));
}

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteString(const QString& name, const QString& value)
{
    Store(Copy, CurrentKey, name, QStringLiteral("str:") + value);
}

void TRegistry::WriteFloat(const QString& name, double value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    Store(Copy, CurrentKey, name, QStringLiteral("float:") + QString::fromLatin1(buf, r.ptr - buf));
}
