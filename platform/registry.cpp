// HKEY_CURRENT_USER on QSettings. "\Software\Org\App\Sub" is the file of organisation Org and application
// App, group "Sub". QSettings' INI files forget value types, so each value is stored with its type
// ("int:5", "str:text", "float:2.5"): a read of the wrong type is told from a missing value and both
// raise, as the class library's typed reads do.
#include "platform/registry.h"

#include "platform/sysutils.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <charconv>
#include <cmath>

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

std::unique_ptr<QSettings> Open(const Location& loc)
{
    std::unique_ptr<QSettings> s;
    if (RootFolder.isEmpty())
        s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, loc.Org, loc.App);
    else
        s = std::make_unique<QSettings>(RootFolder + '/' + loc.Org + '/' + (loc.App.isEmpty() ? loc.Org : loc.App)
                                            + QStringLiteral(".conf"),
                                        QSettings::IniFormat);
    s->setFallbacksEnabled(false);
    if (!loc.Group.isEmpty())
        s->beginGroup(loc.Group);
    return s;
}

// A key with no values still exists once created: it carries this entry, which is no value.
const QString KeyMarker = QStringLiteral("_key_");
const QString MarkerValue = QStringLiteral("key:");

bool Exists(const Location& loc)
{
    if (!loc.Valid)
        return false;
    auto s = Open(loc);
    if (!QFileInfo::exists(s->fileName()))
        return false;
    return loc.Group.isEmpty() || !s->childKeys().isEmpty() || !s->childGroups().isEmpty();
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
    return loc.Valid ? Open(loc)->fileName() : QString();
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
        auto s = Open(loc);
        s->setValue(KeyMarker, MarkerValue);
        s->sync();
        if (s->status() != QSettings::NoError)
            return false;
    }
    CloseKey();
    Settings = Open(loc);
    CurrentKey = absolute;
    return true;
}

bool TRegistry::KeyExists(const QString& key) const { return Exists(LocationOf(Absolute(CurrentKey, key))); }

void TRegistry::CloseKey()
{
    if (Settings)
        Settings->sync();
    Settings.reset();
    CurrentKey.clear();
}

namespace {

// The stored text of a value: "" when there is none (or no key is open).
QString Raw(QSettings* s, const QString& name)
{
    if (!s || name == KeyMarker)
        return QString();
    const QVariant v = s->value(name);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

} // namespace

bool TRegistry::ValueExists(const QString& name) const
{
    return Settings && name != KeyMarker && Settings->contains(name);
}

bool TRegistry::DeleteValue(const QString& name)
{
    if (!ValueExists(name))
        return false;
    Settings->remove(name);
    Settings->sync();
    return Settings->status() == QSettings::NoError;
}

int TRegistry::ReadInteger(const QString& name) const
{
    const QString raw = Raw(Settings.get(), name);
    int v = 0;
    if (!raw.startsWith(QLatin1String("int:")) || !TryStrToInt(raw.mid(4), v))
        WrongType(name);
    return v;
}

bool TRegistry::ReadBool(const QString& name) const { return ReadInteger(name) != 0; }

QString TRegistry::ReadString(const QString& name) const
{
    const QString raw = Raw(Settings.get(), name);
    if (!raw.startsWith(QLatin1String("str:")))
        WrongType(name);
    return raw.mid(4);
}

double TRegistry::ReadFloat(const QString& name) const
{
    const QString raw = Raw(Settings.get(), name);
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

void Store(QSettings* s, const QString& name, const QString& raw)
{
    if (!s)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
    s->setValue(name, raw);
    s->sync();
    if (s->status() != QSettings::NoError)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}

} // namespace

void TRegistry::WriteInteger(const QString& name, int value)
{
    Store(Settings.get(), name, QStringLiteral("int:%1").arg(value));
}

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteString(const QString& name, const QString& value)
{
    Store(Settings.get(), name, QStringLiteral("str:") + value);
}

void TRegistry::WriteFloat(const QString& name, double value)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    Store(Settings.get(), name, QStringLiteral("float:") + QString::fromLatin1(buf, r.ptr - buf));
}
