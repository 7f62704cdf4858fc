/*
 * Keeps process-wide overrides in file-local state: a program folder, a help handler with the last
 * help context, a shell-link handler and screen metrics. Each getter returns the override when one
 * is set, and otherwise asks Qt or the environment. The Set functions replace that state, so a
 * test sets it before the code under test runs and clears it afterwards. Tags live in a dynamic
 * QObject property, so any object can carry one without a subclass.
 */
#include "platform/system.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QUrl>
#include <QVariant>

namespace {

QString FolderOverride;
int HelpContext = 0;
std::function<void(int)> HelpHandler;
std::function<void(const QString&)> ShellLinkHandler;
bool HasScreenOverride = false;
TScreenMetrics ScreenOverride;

} // namespace

QString ProgramFolder()
{
    if (!FolderOverride.isEmpty())
        return FolderOverride;
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString& folder)
{
    FolderOverride = folder;
    // Trailing slashes are dropped so that a join with '/' gives a single separator; the size
    // check keeps a bare "/" as the root.
    while (FolderOverride.size() > 1 && FolderOverride.endsWith('/'))
        FolderOverride.chop(1);
}

QString UserDataFolder()
{
    // By the XDG base directory rules a relative XDG_DATA_HOME is invalid and ignored.
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + "/.local/share";
}

QString ProgramWorkFolder(const QString& name)
{
    // The folder beside the program is tried first. An existing folder must be writable and a
    // missing one must be creatable by mkpath; otherwise the same name under the user's data
    // folder is tried.
    for (const QString& folder : {ProgramFolder() + '/' + name, UserDataFolder() + "/Ravuvi/" + name}) {
        const QFileInfo info(folder);
        if (info.isDir() ? info.isWritable() : QDir().mkpath(folder))
            return folder;
    }
    return QString();
}

void ShowHelp(int helpContext)
{
    // The context is recorded before the handler runs, so LastHelpContext reports the request even
    // when no handler is installed.
    HelpContext = helpContext;
    if (HelpHandler)
        HelpHandler(helpContext);
}

int LastHelpContext() { return HelpContext; }

void SetHelpHandler(std::function<void(int)> handler) { HelpHandler = std::move(handler); }

void OpenShellLink(const QString& address)
{
    if (ShellLinkHandler) {
        ShellLinkHandler(address);
        return;
    }
    // Only mail and web addresses: a link never starts a program or opens a local file.
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("mailto") || scheme == QLatin1String("http")
                          || scheme == QLatin1String("https")))
        QDesktopServices::openUrl(url);
}

void SetShellLinkHandler(std::function<void(const QString&)> handler) { ShellLinkHandler = std::move(handler); }

TScreenMetrics Screen()
{
    if (HasScreenOverride)
        return ScreenOverride;
    TScreenMetrics m;
    // Without a QGuiApplication, as in a console or test run, there is no screen to ask, and the
    // defaults of TScreenMetrics are returned.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen)
        return m;
    const QRect g = screen->geometry();
    if (g.width() > 0 && g.height() > 0) {
        m.Width = g.width();
        m.Height = g.height();
    }
    const int dpi = qRound(screen->logicalDotsPerInch());
    m.PixelsPerInch = dpi > 0 ? dpi : 96;
    return m;
}

void SetScreenOverride(const TScreenMetrics* metrics)
{
    HasScreenOverride = metrics != nullptr;
    if (metrics)
        ScreenOverride = *metrics;
}

int Tag(const QObject* object)
{
    // An object without the property yields an invalid QVariant whose toInt is 0, so an untagged
    // or null object reads as 0.
    return object ? object->property("Tag").toInt() : 0;
}

void SetTag(QObject* object, int tag)
{
    if (object)
        object->setProperty("Tag", tag);
}
