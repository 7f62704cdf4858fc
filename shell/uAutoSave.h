// Auto-save: at each tick of the main window's timer a short-lived worker thread hands one synchronous call
// to the GUI thread, which writes a backup ("~" and the file name, beside it) of every saved document and
// template without touching their state. Documents are only ever touched by the GUI thread.
// Uses Qt Core's threads, the document window's file writer and the shell's main window.
#pragma once

#include <QString>
#include <QThread>

class TAutoSave : public QThread {
    Q_OBJECT
public:
    // With createSuspended false the thread runs at once. owner: the object that releases a worker that
    // has not finished when it goes (the main window); a finished worker releases itself.
    explicit TAutoSave(bool createSuspended, QObject* owner = nullptr);
    // Waits for the worker; a call it is still waiting for is dropped, never run.
    ~TAutoSave() override;

    // The thread could be started (false: the platform refused it; nothing ran).
    bool Started() const { return isRunning() || isFinished(); }

    // Runs in the GUI thread: writes the backup of every document window of the main window whose file
    // name is a chart or a template. A pass already running (its message shown) makes this one do nothing.
    static void DoAutoSave();
    // "~" and the file name, in the file's folder.
    static QString BackupName(const QString& fileName);

    // The worker's stack size in bytes (0: the platform's default). Tests make the start fail with it.
    static inline unsigned StackSize = 0;

protected:
    void run() override;  // Execute

private:
    void Execute();
    void SetName();
};
