// Small Win32-like facilities: the program's folder, help, shell links, the screen, the tag of a control.
#pragma once

#include <QString>
#include <functional>

class QObject;

// The folder of the executable, ending without a separator; tests point it elsewhere.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);  // empty: back to the executable's folder

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
QString UserDataFolder();

// A working folder the program keeps beside itself ("Save", "Export"), created when missing; where the
// program's folder is read-only, the same name under UserDataFolder()/Ravuvi. Empty when neither can be made.
QString ProgramWorkFolder(const QString& name);

// Help: no help file ships; a request is recorded (tests read it) and otherwise ignored.
void ShowHelp(int helpContext);
int LastHelpContext();
void SetHelpHandler(std::function<void(int)> handler);  // tests record each request; empty: none

// Opens a mailto: or web address with the desktop's handler (nothing else: no files, no programs); tests
// install a recorder.
void OpenShellLink(const QString& address);
void SetShellLinkHandler(std::function<void(const QString&)> handler);

// The screen: size in pixels and pixels per inch (0 reported by a screen counts as 96); tests override.
struct TScreenMetrics {
    int Width = 1920;
    int Height = 1080;
    int PixelsPerInch = 96;
};
TScreenMetrics Screen();
void SetScreenOverride(const TScreenMetrics* metrics);  // null: the real screen again

// The Tag of a control or action, kept in the Qt property "Tag".
int Tag(const QObject* object);
void SetTag(QObject* object, int tag);
