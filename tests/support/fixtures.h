// Fixtures shared by every test executable. Each one installs a seam of platform/ for its lifetime and puts
// the strict default back afterwards (the test main installs it: an unexpected message box, modal dialog or
// common dialog fails the test instead of waiting for a user who is not there).
//
//   MessageRecorder messages;           // every MessageDlg call recorded, answered from a queue
//   messages.Answer(mrNo);
//   ModalHook modal;                    // every ShowModal: the next scripted action, or Cancel
//   modal.Then([](QDialog* d) { ...; return mrOk; });
//   CommonDialogHook files;             // every common dialog's Execute
//   files.Then([](TCommonDialog& d) { static_cast<TSaveDialog&>(d).FileName = "/tmp/x"; return true; });
//   TempProgramFolder folder;           // ProgramFolder() is a fresh temporary folder
//   TempRegistry registry;              // TRegistry writes into a fresh temporary folder
//   FixedFormatSettings settings(',');  // "," as the decimal separator for this test
//   FileSizeLimit full(1024);           // writes past 1 KB fail as on a full disk
//   FifoGuard fifo(path);               // a FIFO at path; fifo.Released(): something waited on it
//   UserKeys(window).Type("Ctrl+W");    // keys where the user's go: the focus widget, shortcuts routed
#pragma once

#include "platform/dialogs.h"
#include "platform/sysutils.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

// GoogleTest shows a QString as its text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class QDialog;
class QKeySequence;
class QWidget;

// US-like settings ("." decimal separator, "," thousands, M/d/yyyy, h:mm AMPM, English names) with the
// separators given; the test main makes these the settings of every test.
TFormatSettings TestFormatSettings(QChar decimalSeparator = '.', QChar thousandSeparator = ',');

// The settings store of the whole test run (the test main's temporary folder); TempRegistry returns to it.
void SetSessionRegistryRoot(const QString& folder);

// Puts the strict default seams back: fail on any message, modal dialog or common dialog.
void InstallStrictSeams();

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Answers are used in order; past the queue, DefaultAnswer, or the box's default button when it is < 0.
    void Answer(int result) { Answers.push_back(result); }
    int DefaultAnswer = -1;

    std::vector<TMessageCall> Calls;
    int Count() const { return static_cast<int>(Calls.size()); }
    const TMessageCall& Last() const { return Calls.back(); }
    QStringList Texts() const;
    void Clear() { Calls.clear(); }

private:
    std::deque<int> Answers;
};

class ModalHook {
public:
    using Action = std::function<int(QDialog*)>;
    ModalHook();
    ~ModalHook();
    ModalHook(const ModalHook&) = delete;
    ModalHook& operator=(const ModalHook&) = delete;

    // The next dialog shown runs this action instead of exec(); past the queue, DefaultResult.
    void Then(Action action) { Actions.push_back(std::move(action)); }
    int DefaultResult = mrCancel;

    // Class names and object names of the dialogs shown, in order.
    QStringList ClassNames;
    QStringList ObjectNames;
    int Count() const { return static_cast<int>(ClassNames.size()); }

private:
    std::deque<Action> Actions;
};

class CommonDialogHook {
public:
    using Action = std::function<bool(TCommonDialog&)>;
    CommonDialogHook();
    ~CommonDialogHook();
    CommonDialogHook(const CommonDialogHook&) = delete;
    CommonDialogHook& operator=(const CommonDialogHook&) = delete;

    // The next dialog runs this action; past the queue the dialog is cancelled.
    void Then(Action action) { Actions.push_back(std::move(action)); }
    // Shortcuts for the file dialogs: the user picks this name (and filter) and confirms.
    void ThenFile(const QString& fileName, int filterIndex = 0);
    void ThenCancel();

    QStringList Kinds;  // "open", "save", "picture", "color", "font", "print", "printer setup"
    int Count() const { return static_cast<int>(Kinds.size()); }

private:
    std::deque<Action> Actions;
};

class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString Path() const { return Dir.path(); }
    QString FilePath(const QString& name) const { return Dir.filePath(name); }
    // Writes a file (folders created as needed) and returns its path.
    QString Write(const QString& name, const QByteArray& bytes) const;
    QByteArray Read(const QString& name) const;

private:
    QTemporaryDir Dir;
};

class TempRegistry {
public:
    TempRegistry();
    ~TempRegistry();
    QString Path() const { return Dir.path(); }

private:
    QTemporaryDir Dir;
};

class FixedFormatSettings {
public:
    explicit FixedFormatSettings(QChar decimalSeparator = '.', QChar thousandSeparator = ',');
    explicit FixedFormatSettings(const TFormatSettings& settings);
    ~FixedFormatSettings();

private:
    TFormatSettings Saved;
};

// Now() returns the given time while it lives.
class FixedClock {
public:
    explicit FixedClock(TDateTime now);
    ~FixedClock();
    void Set(TDateTime now);
};

// A file's bytes; empty when it cannot be read.
QByteArray FileBytes(const QString& fileName);

// A file system that refuses bytes, without root: while it lives, no file of this process may grow past
// limit bytes (RLIMIT_FSIZE), and a write past it fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(long long limit);
    ~FileSizeLimit();
    bool Active() const { return Set; }

private:
    unsigned long long SavedCur = 0, SavedMax = 0;
    void (*SavedHandler)(int) = nullptr;
    bool Set = false;
};

// A FIFO made at path for a test that must not hang on it. Should the code under test still be held in
// open() after the timeout, the guard opens the other end, which lets it go on, and records that it had to.
class FifoGuard {
public:
    explicit FifoGuard(const QString& path, int timeoutMs = 3000);
    ~FifoGuard();
    bool Made() const { return IsMade; }
    bool Released() const { return State->Released; }

private:
    struct Shared {
        std::mutex Lock;
        std::condition_variable Done;
        bool Stop = false;
        std::atomic<bool> Released{false};
    };
    std::shared_ptr<Shared> State = std::make_shared<Shared>();
    std::thread Watch;
    bool IsMade = false;
};

// Records help requests and shell links while it lives.
class HelpRecorder {
public:
    HelpRecorder();
    ~HelpRecorder();
    std::vector<int> Contexts;
    QStringList Links;
};

// Keys as a user types them: each goes to QApplication::focusWidget() (else the active window, else the
// given window), through Qt's shortcut map first, so a shortcut reaches its action only where and while
// the user's key would; the events they cause are processed before the call returns.
class UserKeys {
public:
    // Shows and activates the window, so that it has a focus widget as on a desktop.
    explicit UserKeys(QWidget* window);
    QWidget* Target() const;
    // Key combinations in the portable text form ("Ctrl+W", "Esc", "Shift+3", "Ctrl+F5, Ctrl+F7").
    void Type(const QKeySequence& keys) const;
    // Plain characters, one key each.
    void Text(const QString& text) const;
    // One key as the X11 platform delivers it: the key's position (the X keycode) and its keysym besides
    // the character the layout makes of it.
    void Native(int key, Qt::KeyboardModifiers modifiers, const QString& text, quint32 scanCode,
                quint32 virtualKey) const;

private:
    QWidget* Window;
};
