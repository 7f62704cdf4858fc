// The program's exception classes, the error log and the one catch pattern every handler runs its work
// through, so that an expected failure shows its message, an unexpected one is shown with the handler's
// label and logged, and no exception ever reaches the Qt event loop. Uses platform/ only.
#pragma once

#include "platform/dialogs.h"
#include "platform/exceptions.h"
#include "platform/stringlist.h"

#include <QString>
#include <functional>
#include <new>
#include <utility>

// An expected failure whose message was already looked up and formatted.
class ECustomErr1 : public Exception {
public:
    explicit ECustomErr1(const QString& message) : Exception(message) {}
};

// A range or format check of an entered value in the axes, series, data table and formula dialogs.
class ECustomErr2 : public Exception {
public:
    explicit ECustomErr2(const QString& message) : Exception(message) {}
};

// The formula dialog's range check.
class ECustomErr3 : public Exception {
public:
    explicit ECustomErr3(const QString& message) : Exception(message) {}
};

// Loading the formula library or binding its entry point failed.
class ELoadDll : public Exception {
public:
    explicit ELoadDll(const QString& message) : Exception(message) {}
};

// Appends "<date-time> - <text>" and CR LF to ErrRavuvi.log in the program's folder. A log that cannot be
// opened or created drops the entry silently; a failed write says "Can't save to Log File". Never throws.
void WriteErrLog(const QString& text);

// Shown where out of memory strikes before any message table exists.
inline const char* const NoMemoryText = "It isn't enough memory to run the program!";

// How one handler answers each kind of failure.
struct TCatchPattern {
    // Appended to the text of an unexpected exception and logged with it, spelt as the handler has it:
    // "(#UnknownError at fmChild::FormDestroy)".
    QString Label;
    // The form's message table ("ErrMemory", "WarConvert"); null before the table exists, which makes out of
    // memory show the fixed NoMemoryText with OK only.
    const TStringList* Messages = nullptr;
    // Main-window handlers end the program after "ErrMemory".
    bool TerminateOnMemory = false;
    // Help context of the message of the program's own exception classes.
    int OwnHelpContext = 0;
    // Handlers that convert entered text answer EConvertError with "WarConvert"; for the others it is an
    // unexpected failure like any other.
    bool ConvertsText = false;
    TMsgDlgType ConvertType = mtWarning;
    // Replaces the own-class clause where a dialog fills limits or a file name into the carried text.
    std::function<void(const Exception&)> OnOwn = nullptr;
    // An unexpected failure is logged but not shown: the user was told of the same failure already.
    bool Quiet = false;
};

namespace except_detail {
void ShowOwn(const TCatchPattern& pattern, const Exception& e);
void ShowMemory(const TCatchPattern& pattern);
void ShowConvert(const TCatchPattern& pattern, const Exception& e);
void ShowUnknown(const TCatchPattern& pattern, const QString& text);
}  // namespace except_detail

// Runs one handler's work inside the catch pattern. Returns true when the work finished without an exception.
template <class F>
bool Guarded(const TCatchPattern& pattern, F&& work)
{
    using namespace except_detail;
    try {
        std::forward<F>(work)();
        return true;
    } catch (const ECustomErr1& e) {
        ShowOwn(pattern, e);
    } catch (const ECustomErr2& e) {
        ShowOwn(pattern, e);
    } catch (const ECustomErr3& e) {
        ShowOwn(pattern, e);
    } catch (const ELoadDll& e) {
        ShowOwn(pattern, e);
    } catch (const std::bad_alloc&) {
        ShowMemory(pattern);
    } catch (const EConvertError& e) {
        if (pattern.ConvertsText)
            ShowConvert(pattern, e);
        else
            ShowUnknown(pattern, e.Message);
    } catch (const Exception& e) {
        ShowUnknown(pattern, e.Message);
    } catch (const std::exception& e) {
        ShowUnknown(pattern, QString::fromUtf8(e.what()));
    } catch (...) {
        ShowUnknown(pattern, QString());
    }
    return false;
}

// Tells the application to end once control returns to its message loop; tests install a recorder.
void TerminateApplication();
void SetTerminateHandler(std::function<void()> handler);  // empty: the real request again
