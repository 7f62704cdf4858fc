#include "app/except.h"

#include "platform/system.h"
#include "platform/sysutils.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>

namespace {

std::function<void()>& TerminateHandler()
{
    static std::function<void()> handler;
    return handler;
}

// A message from inside a catch clause must not raise again: that exception would have nowhere to go.
void SafeMessage(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) noexcept
{
    try {
        MessageDlg(text, type, buttons, helpContext);
    } catch (...) {
    }
}

}  // namespace

void WriteErrLog(const QString& text)
{
    try {
        QFile log(ProgramFolder() + "/ErrRavuvi.log");
        // Append creates the file when it is missing; a folder we may not write to loses the entry quietly.
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        const QByteArray line = (DateTimeToStr(Now()) + " - " + text + "\r\n").toUtf8();
        if (log.write(line) != line.size() || !log.flush())
            throw Exception(log.errorString());
    } catch (...) {
        SafeMessage("Can't save to Log File", mtError, {mbOK}, 0);
    }
}

void TerminateApplication()
{
    if (TerminateHandler()) {
        TerminateHandler()();
        return;
    }
    // Queued, so that a request made before the loop runs still ends it as soon as it starts.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void SetTerminateHandler(std::function<void()> handler)
{
    TerminateHandler() = std::move(handler);
}

namespace except_detail {

void ShowOwn(const TCatchPattern& pattern, const Exception& e)
{
    if (pattern.OnOwn) {
        try {
            pattern.OnOwn(e);
            return;
        } catch (...) {
            // The dialog's own answer failed: fall back to the carried text.
        }
    }
    SafeMessage(e.Message, mtError, {mbOK}, pattern.OwnHelpContext);
}

void ShowMemory(const TCatchPattern& pattern)
{
    QString text;
    if (pattern.Messages) {
        try {
            text = pattern.Messages->Values("ErrMemory");
        } catch (...) {
        }
    }
    if (text.isEmpty())
        SafeMessage(NoMemoryText, mtError, {mbOK}, 0);
    else
        SafeMessage(text, mtError, {mbOK, mbHelp}, 75);
    if (pattern.TerminateOnMemory)
        TerminateApplication();
}

void ShowConvert(const TCatchPattern& pattern, const Exception& e)
{
    QString text;
    if (pattern.Messages) {
        try {
            text = pattern.Messages->Values("WarConvert");
        } catch (...) {
        }
    }
    SafeMessage(text.isEmpty() ? e.Message : text, pattern.ConvertType, {mbOK, mbHelp}, 76);
}

void ShowUnknown(const TCatchPattern& pattern, const QString& text)
{
    const QString entry = text + pattern.Label;
    if (!pattern.Quiet)
        SafeMessage(entry, mtError, {mbOK}, 0);
    WriteErrLog(entry);
}

}  // namespace except_detail
