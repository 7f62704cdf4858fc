#include "shell/uAutoSave.h"

#include "app/except.h"
#include "documents/uChild.h"
#include "platform/dialogs.h"
#include "shell/uMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QScopeGuard>

#ifdef __linux__
#include <pthread.h>
#endif

namespace {

const char* const ThreadName = "FtrhdAUtoSave";
const char* const AutoSaveErrorText = "There is unknown error at Autosave!\nPlease, turn to developers";
constexpr int ErrThreadHelpContext = 94;

// A pass whose message box is up must not be entered again by the next tick's worker.
bool PassRunning = false;

}  // namespace

TAutoSave::TAutoSave(bool createSuspended, QObject* owner) : QThread(owner)
{
    // The thread's name for debuggers and system tools; Qt gives it to the thread when it starts.
    setObjectName(ThreadName);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    if (StackSize != 0)
        setStackSize(StackSize);
    if (!createSuspended)
        start();
}

TAutoSave::~TAutoSave()
{
    // The worker may be waiting for the GUI thread, which is here and will not run the pass now: the call
    // is dropped, which lets the worker end.
    while (!wait(QDeadlineTimer(20)))
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

void TAutoSave::run()
{
    Execute();
}

void TAutoSave::Execute()
{
    SetName();
    // The saving is the GUI thread's: this thread hands it over and waits until it is done.
    QMetaObject::invokeMethod(this, [] { DoAutoSave(); }, Qt::BlockingQueuedConnection);
}

void TAutoSave::SetName()
{
#ifdef __linux__
    pthread_setname_np(pthread_self(), ThreadName);
#endif
}

QString TAutoSave::BackupName(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.path() + "/~" + info.fileName();
}

void TAutoSave::DoAutoSave()
{
    TfmRavuvi* main = fmRavuvi;
    if (!main || PassRunning)
        return;
    PassRunning = true;
    const auto passDone = qScopeGuard([] { PassRunning = false; });
    try {
        QList<QPointer<TfmChild>> children;
        for (TfmChild* child : main->MDIChildren())
            children << child;
        for (const QPointer<TfmChild>& child : children) {
            if (!child)
                continue;
            const QString fileName = child->FileName;
            // A document or a template by its extension, whatever the case; a chart never saved has neither
            // (nor a folder to put a backup in).
            const bool templateOnly = IsTemplateFile(fileName);
            if ((!templateOnly && !IsDocumentFile(fileName)) || !QFileInfo(fileName).isAbsolute())
                continue;
            TSelectionBracket bracket(child);
            const QString backup = BackupName(fileName);
            child->FileName = backup;
            // The document keeps its own name whatever happens to its backup.
            const auto restore = qScopeGuard([&] {
                if (child)
                    child->FileName = fileName;
            });
            // The writer reports its own failures; the state and the status bar stay as they were. A backup
            // that keeps failing (a read-only folder) is reported once, not at every tick.
            child->QuietFileErrors = child->FailedBackup == backup;
            const auto speak = qScopeGuard([&] {
                if (child)
                    child->QuietFileErrors = false;
            });
            const bool written = child->ChartToFile(templateOnly, true);
            if (child)
                child->FailedBackup = written ? QString() : backup;
        }
    } catch (...) {
        MessageDlg(AutoSaveErrorText, mtError, {mbOK}, 0);
    }
}

// ---------------------------------------------------------------------------------------------------------
void TfmRavuvi::tmrAutoSaveTimer()
{
    Guarded({.Label = "(#UnknownError at fmRavuvi::tmrAutoSaveTimer)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [this] {
                // The timer keeps running while no document is open; its ticks then do nothing.
                if (MDIChildCount() > 0)
                    StartAutoSave();
            });
}

void TfmRavuvi::StartAutoSave()
{
    auto* worker = new TAutoSave(false, this);
    if (!worker->Started()) {
        // Nothing ran; the next tick tries again.
        delete worker;
        MessageDlg(Messages->Values("ErrThread"), mtError, {mbOK, mbHelp}, ErrThreadHelpContext);
        return;
    }
    worker->setPriority(QThread::IdlePriority);
}
