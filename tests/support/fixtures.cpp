/*
 * Test seams for the program: replacement handlers for messages, modal dialogs and common dialogs
 * that record each call and answer from queues, plus folders, settings, clock, help, file size and
 * FIFO guards that each change a global on construction and restore it on destruction. The three
 * dialog seams share one rule: InstallStrictSeams turns every unexpected message or dialog into a
 * test failure, and each recorder's destructor reinstalls all three strict handlers, not just its
 * own. UserKeys drives the keyboard on whatever widget has focus at the moment of each key.
 */
#include "tests/support/fixtures.h"

#include "platform/registry.h"
#include "platform/system.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTest>
#include <QWidget>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

// Only the two separators vary; every other field is fixed here so date, time and month-name text
// in tests does not depend on the machine running them.
TFormatSettings TestFormatSettings(QChar decimalSeparator, QChar thousandSeparator)
{
    TFormatSettings s;
    s.DecimalSeparator = decimalSeparator;
    s.ThousandSeparator = thousandSeparator;
    s.DateSeparator = '/';
    s.TimeSeparator = ':';
    s.ShortDateFormat = QStringLiteral("M/d/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
    s.ShortTimeFormat = QStringLiteral("h:mm AMPM");
    s.LongTimeFormat = QStringLiteral("h:mm:ss AMPM");
    s.TimeAMString = QStringLiteral("AM");
    s.TimePMString = QStringLiteral("PM");
    s.ShortMonthNames = QStringList{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    s.LongMonthNames = QStringList{"January", "February", "March", "April", "May", "June", "July",
                                   "August", "September", "October", "November", "December"};
    s.ShortDayNames = QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    s.LongDayNames = QStringList{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return s;
}

// ADD_FAILURE marks the test failed but lets it run on; each handler answers as a declined dialog
// would (Cancel, or false for a common dialog).
void InstallStrictSeams()
{
    SetMessageHandler([](const TMessageCall& call) {
        ADD_FAILURE() << "unexpected message: " << call.Text.toStdString();
        return static_cast<int>(mrCancel);
    });
    SetModalHook([](QDialog* dialog) {
        ADD_FAILURE() << "unexpected modal dialog: " << dialog->metaObject()->className() << " "
                      << dialog->objectName().toStdString();
        return static_cast<int>(mrCancel);
    });
    SetCommonDialogHook([](TCommonDialog& dialog) {
        ADD_FAILURE() << "unexpected common dialog: " << typeid(dialog).name();
        return false;
    });
}

// ---- MessageRecorder ----

MessageRecorder::MessageRecorder()
{
    // Every call is recorded before it is answered. Queued answers go first in order; once the
    // queue is empty, a DefaultAnswer of zero or more is used, else the default for the call's
    // buttons.
    SetMessageHandler([this](const TMessageCall& call) {
        Calls.push_back(call);
        if (!Answers.empty()) {
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        }
        return DefaultAnswer >= 0 ? DefaultAnswer : ::DefaultResult(call.Buttons);
    });
}

// Replaces all three handlers with the strict ones, including any another recorder still has
// installed.
MessageRecorder::~MessageRecorder() { InstallStrictSeams(); }

QStringList MessageRecorder::Texts() const
{
    QStringList texts;
    for (const TMessageCall& c : Calls)
        texts << c.Text;
    return texts;
}

// ---- ModalHook ----

ModalHook::ModalHook()
{
    // The names are recorded before any action runs, so a dialog counts even when its action
    // fails; with no queued action the dialog gets DefaultResult.
    SetModalHook([this](QDialog* dialog) {
        ClassNames << QString::fromLatin1(dialog->metaObject()->className());
        ObjectNames << dialog->objectName();
        if (!Actions.empty()) {
            Action action = std::move(Actions.front());
            Actions.pop_front();
            return action(dialog);
        }
        return DefaultResult;
    });
}

ModalHook::~ModalHook() { InstallStrictSeams(); }

// ---- CommonDialogHook ----

namespace {

// The first matching cast wins, so the order of the checks decides the kind of a dialog that
// matches more than one.
QString KindOf(const TCommonDialog& d)
{
    if (dynamic_cast<const TSavePictureDialog*>(&d))
        return QStringLiteral("picture");
    if (dynamic_cast<const TSaveDialog*>(&d))
        return QStringLiteral("save");
    if (dynamic_cast<const TOpenDialog*>(&d))
        return QStringLiteral("open");
    if (dynamic_cast<const TColorDialog*>(&d))
        return QStringLiteral("color");
    if (dynamic_cast<const TFontDialog*>(&d))
        return QStringLiteral("font");
    if (dynamic_cast<const TPrintDialog*>(&d))
        return QStringLiteral("print");
    if (dynamic_cast<const TPrinterSetupDialog*>(&d))
        return QStringLiteral("printer setup");
    return QStringLiteral("other");
}

} // namespace

CommonDialogHook::CommonDialogHook()
{
    // The kind is recorded even when nothing is queued; then the dialog answers false, as a
    // Cancel.
    SetCommonDialogHook([this](TCommonDialog& dialog) {
        Kinds << KindOf(dialog);
        if (Actions.empty())
            return false;
        Action action = std::move(Actions.front());
        Actions.pop_front();
        return action(dialog);
    });
}

CommonDialogHook::~CommonDialogHook() { InstallStrictSeams(); }

// Both FileName and Files are set so single and multiple selection read the same file; a
// filterIndex of zero or less keeps the dialog's own filter.
void CommonDialogHook::ThenFile(const QString& fileName, int filterIndex)
{
    Then([fileName, filterIndex](TCommonDialog& d) {
        auto* file = dynamic_cast<TOpenDialog*>(&d);
        if (!file) {
            ADD_FAILURE() << "a file was chosen in a dialog that is not a file dialog";
            return false;
        }
        file->FileName = fileName;
        file->Files = QStringList{fileName};
        if (filterIndex > 0)
            file->FilterIndex = filterIndex;
        return true;
    });
}

void CommonDialogHook::ThenCancel()
{
    // Queues a plain false so the dialog is cancelled in its turn in the queue.
    Then([](TCommonDialog&) { return false; });
}

// ---- Folders ----

TempProgramFolder::TempProgramFolder() { SetProgramFolder(Dir.path()); }
TempProgramFolder::~TempProgramFolder() { SetProgramFolder(QString()); }

// Parent folders are made first, so a name like "Save/a.zav" creates Save; the full path is
// returned even when the write fails, and a short write counts as a failure.
QString TempProgramFolder::Write(const QString& name, const QByteArray& bytes) const
{
    const QString path = Dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// A file that cannot be opened reads as an empty array.
QByteArray TempProgramFolder::Read(const QString& name) const
{
    QFile f(Dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {
// Holds the folder set for the whole session, which each TempRegistry returns to.
QString& SessionRegistryRoot()
{
    static QString root;
    return root;
}
} // namespace

void SetSessionRegistryRoot(const QString& folder)
{
    SessionRegistryRoot() = folder;
    TRegistry::SetRootFolder(folder);
}

TempRegistry::TempRegistry() { TRegistry::SetRootFolder(Dir.path()); }
// Restores the session's root, not whatever root was set before, so a nested TempRegistry also
// ends the outer one.
TempRegistry::~TempRegistry() { TRegistry::SetRootFolder(SessionRegistryRoot()); }

// ---- Settings and clock ----

FixedFormatSettings::FixedFormatSettings(QChar decimalSeparator, QChar thousandSeparator)
    : FixedFormatSettings(TestFormatSettings(decimalSeparator, thousandSeparator))
{
}

// The current settings are saved in the initializer, before the new ones are set.
FixedFormatSettings::FixedFormatSettings(const TFormatSettings& settings) : Saved(FormatSettings())
{
    SetFormatSettings(settings);
}

FixedFormatSettings::~FixedFormatSettings() { SetFormatSettings(Saved); }

namespace {
// SetClock takes a plain function, so the time lives in this static: all FixedClocks share it and
// Set on any of them moves it.
TDateTime FixedNow = 0;
TDateTime FixedNowClock() { return FixedNow; }
} // namespace

FixedClock::FixedClock(TDateTime now)
{
    FixedNow = now;
    SetClock(&FixedNowClock);
}

FixedClock::~FixedClock() { SetClock(nullptr); }

void FixedClock::Set(TDateTime now) { FixedNow = now; }

// ---- Help and links ----

HelpRecorder::HelpRecorder()
{
    // Help contexts and shell links are recorded in call order.
    SetHelpHandler([this](int context) { Contexts.push_back(context); });
    SetShellLinkHandler([this](const QString& link) { Links << link; });
}

HelpRecorder::~HelpRecorder()
{
    SetHelpHandler({});
    SetShellLinkHandler([](const QString& link) {
        ADD_FAILURE() << "unexpected shell link: " << link.toStdString();
    });
}

QByteArray FileBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only the soft limit is lowered. SIGXFSZ is ignored before the limit drops, so a write past the
// limit fails with EFBIG instead of ending the process.
FileSizeLimit::FileSizeLimit(long long limit)
{
    rlimit saved{};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return;
    SavedCur = saved.rlim_cur;
    SavedMax = saved.rlim_max;
    SavedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(limit);
    Set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    // The earlier handler is restored when the limit could not be set, leaving nothing changed.
    if (!Set)
        std::signal(SIGXFSZ, SavedHandler);
}

// The saved soft and hard limits and the signal handler are restored only when the constructor set
// the limit.
FileSizeLimit::~FileSizeLimit()
{
    if (!Set)
        return;
    rlimit saved{};
    saved.rlim_cur = static_cast<rlim_t>(SavedCur);
    saved.rlim_max = static_cast<rlim_t>(SavedMax);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SavedHandler);
}

// mkfifo fails if the path already exists; then no watcher thread starts.
FifoGuard::FifoGuard(const QString& path, int timeoutMs)
{
    const QByteArray name = QFile::encodeName(path);
    IsMade = ::mkfifo(name.constData(), 0600) == 0;
    if (!IsMade)
        return;
    // For timeoutMs the watcher only waits for Stop; after that it keeps trying to open the FIFO
    // for writing every 50 ms, which is what frees a reader blocked in open().
    Watch = std::thread([state = State, name, timeoutMs] {
        std::unique_lock lock(state->Lock);
        if (state->Done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return state->Stop; }))
            return;
        // A writer's open succeeds only while a reader has the FIFO open (or waits in open()).
        while (!state->Stop) {
            // O_NONBLOCK makes the open fail at once when no reader has the FIFO open, so the loop
            // never blocks; a success marks Released and is closed straight away, giving the
            // reader end of file.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                state->Released = true;
                ::close(fd);
            }
            state->Done.wait_for(lock, std::chrono::milliseconds(50), [&] { return state->Stop; });
        }
    });
}

FifoGuard::~FifoGuard()
{
    {
        // Stop is set under the lock so the watcher's wait predicate cannot miss it before the
        // notify.
        std::lock_guard lock(State->Lock);
        State->Stop = true;
    }
    State->Done.notify_all();
    if (Watch.joinable())
        Watch.join();
}

// ---------------------------------------------------------------------------------------------------------
UserKeys::UserKeys(QWidget* window) : Window(window)
{
    // Shows and activates the top-level window and waits up to a second for activation; the result
    // is ignored.
    QWidget* top = window->window();
    top->show();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    (void)QTest::qWaitForWindowActive(top, 1000);
    QCoreApplication::processEvents();
}

// Evaluated again for each key, so a dialog that opens partway through a sequence receives the
// following keys.
QWidget* UserKeys::Target() const
{
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return Window->window();
}

void UserKeys::Type(const QKeySequence& keys) const
{
    // A sequence such as "Ctrl+K, Ctrl+S" holds two combinations, each clicked in turn with events
    // processed in between.
    for (int i = 0; i < keys.count(); ++i) {
        const QKeyCombination combination = keys[static_cast<uint>(i)];
        // QTest offers the key to the shortcut map before the widget, as the platform does.
        QTest::keyClick(Target(), combination.key(), combination.keyboardModifiers());
        QCoreApplication::processEvents();
    }
}

void UserKeys::Text(const QString& text) const
{
    for (QChar c : text) {
        // Each character is clicked as its own key, with events processed after each one.
        QTest::keyClick(Target(), c.toLatin1());
        QCoreApplication::processEvents();
    }
}

void UserKeys::Native(int key, Qt::KeyboardModifiers modifiers, const QString& text, quint32 scanCode,
                      quint32 virtualKey) const
{
    // The events go straight to the target through sendEvent, carrying the given scan code, native
    // virtual key and text.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, virtualKey, 0, text);
    QApplication::sendEvent(Target(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, scanCode, virtualKey, 0, text);
    QApplication::sendEvent(Target(), &release);
    QCoreApplication::processEvents();
}
