/*
 * Tests the shell's guarded-call helper and its error log through a recording shell environment.
 * Each catch case runs a throwing or succeeding callable under Guarded. It then reads back the
 * single recorded message dialog, the termination count and the ErrRavuvi.log file in the
 * environment's folder. A fixed clock pins the log stamp, so expected lines can be rebuilt with
 * DateTimeToStr. The log tests call WriteErrLog directly to check line layout, encoding, appending
 * and both failure paths.
 */
#include "app/except.h"
#include "app/loadres.h"
#include "platform/sysutils.h"
#include "tests/shell/shell_env.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// One fixed instant, built from date and time parts, that FixedClock returns so every log stamp
// can be predicted.
TDateTime Stamp()
{
    return EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
}

// Loads the resource section named fmRavuvi and returns its Defaults list by value, so the result
// outlives the local loader.
TStringList BuiltInTable()
{
    TLoadResourcesINI resources("fmRavuvi");
    return *resources.Defaults;
}

// One row of the catch table: the work to run, the ConvertsText flag passed to the guard, the one
// dialog expected (text, type, buttons, help context), whether that text is also logged, and how
// many terminations are requested.
struct TCatchCase {
    const char* Name;
    std::function<void()> Work;
    bool ConvertsText;
    QString Text;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    int HelpContext;
    bool Logged;
    int Terminations;
};

}  // namespace

// Each kind of failure answers as the catch pattern says, and only unexpected ones reach the log.
TEST(CatchPattern, AnswersEachKindOfFailure)
{
    // Suffix for every unexpected failure; a throw carrying no message of its own (the int 42 row)
    // shows just this label.
    const QString label = "(#UnknownError at fmRavuvi::CreateMDIChild)";
    // Own classes and the library-load error show their text as is and are never logged; a
    // conversion error splits on ConvertsText; everything else gets the label appended and is
    // logged with exactly the shown text.
    const TCatchCase cases[] = {
        {"own class 1", [] { throw ECustomErr1("Can't write Data to Registry!"); }, false,
         "Can't write Data to Registry!", mtError, {mbOK}, 0, false, 0},
        {"own class 2", [] { throw ECustomErr2("range"); }, false, "range", mtError, {mbOK}, 0, false, 0},
        {"own class 3", [] { throw ECustomErr3("limits"); }, false, "limits", mtError, {mbOK}, 0, false, 0},
        {"library", [] { throw ELoadDll("Can't load libCompute.so!"); }, false, "Can't load libCompute.so!",
         mtError, {mbOK}, 0, false, 0},
        {"out of memory", [] { throw std::bad_alloc(); }, false, "It isn't enough memory to run the program!",
         mtError, {mbOK, mbHelp}, 75, false, 1},
        {"conversion in an edit", [] { throw EConvertError("'x' is not a valid integer value"); }, true,
         "It is invalid unit.", mtWarning, {mbOK, mbHelp}, 76, false, 0},
        {"conversion elsewhere", [] { throw EConvertError("bad"); }, false, "bad" + label, mtError, {mbOK}, 0,
         true, 0},
        {"class library", [] { throw Exception("List index out of bounds (3)"); }, false,
         "List index out of bounds (3)" + label, mtError, {mbOK}, 0, true, 0},
        {"standard library", [] { throw std::runtime_error("stoi"); }, false, "stoi" + label, mtError, {mbOK}, 0,
         true, 0},
        {"anything else", [] { throw 42; }, false, label, mtError, {mbOK}, 0, true, 0},
    };
    // Built once and passed by pointer to every case, so it must outlive each Guarded call in the
    // loop.
    const TStringList table = BuiltInTable();
    for (const TCatchCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh environment per case keeps the message list, termination count and log file from
        // carrying over.
        TShellEnvironment env;
        FixedClock clock(Stamp());
        // Guarded returns false whenever the work threw, which is why every row expects false.
        const bool finished = Guarded(
            {.Label = label, .Messages = &table, .TerminateOnMemory = true, .ConvertsText = c.ConvertsText},
            c.Work);
        EXPECT_FALSE(finished);
        ASSERT_EQ(env.Messages.size(), 1u);
        EXPECT_EQ(env.Messages[0].Text, c.Text);
        EXPECT_EQ(env.Messages[0].Type, c.Type);
        EXPECT_EQ(env.Messages[0].Buttons, c.Buttons);
        EXPECT_EQ(env.Messages[0].HelpContext, c.HelpContext);
        // Only out of memory with TerminateOnMemory set asks for termination, and only once.
        EXPECT_EQ(env.Terminations, c.Terminations);
        const QByteArray log = env.ReadFile("ErrRavuvi.log");
        // Expected line is stamp, " - ", shown text, CRLF; for the "bad" row it ends in
        // "bad(#UnknownError at fmRavuvi::CreateMDIChild)\r\n".
        if (c.Logged)
            EXPECT_EQ(log, (DateTimeToStr(Stamp()) + " - " + c.Text + "\r\n").toUtf8());
        else
            EXPECT_TRUE(log.isEmpty());
    }
}

TEST(CatchPattern, WorkThatSucceedsShowsNothing)
{
    TShellEnvironment env;
    int runs = 0;
    // Default options: no message table and no termination; the work runs exactly once and true
    // comes back.
    EXPECT_TRUE(Guarded({.Label = "(#UnknownError at fmChild::FormKeyDown)"}, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(env.Messages.empty());
}

TEST(CatchPattern, OutOfMemoryBeforeTheTableExistsShowsTheFixedText)
{
    TShellEnvironment env;
    // With no Messages table the memory case falls back to a fixed text with OK only and help
    // context 0, yet still terminates once; with the table (first test) it gains Help and context
    // 75.
    Guarded({.Label = "(#UnknownError at fmRavuvi::ReadRegistry)", .TerminateOnMemory = true},
            [] { throw std::bad_alloc(); });
    ASSERT_EQ(env.Messages.size(), 1u);
    EXPECT_EQ(env.Messages[0].Text, "It isn't enough memory to run the program!");
    EXPECT_EQ(env.Messages[0].Buttons, TMsgDlgButtons({mbOK}));
    EXPECT_EQ(env.Messages[0].HelpContext, 0);
    EXPECT_EQ(env.Terminations, 1);
}

TEST(CatchPattern, DialogsFillTheCarriedTextThemselves)
{
    TShellEnvironment env;
    QString seen;
    // With OnOwn set, own-class exceptions go to it instead of a dialog, and their text arrives
    // with the %d markers still unfilled.
    Guarded({.Label = "(#UnknownError at fmAxis::btnOkClick)",
             .OnOwn = [&](const Exception& e) { seen = e.Message; }},
            [] { throw ECustomErr1("The value must be between %d and %d."); });
    EXPECT_EQ(seen, "The value must be between %d and %d.");
    EXPECT_TRUE(env.Messages.empty());
}

TEST(ErrorLog, AppendsOneCrLfLinePerEntryOldestFirst)
{
    TShellEnvironment env;
    FixedClock clock(Stamp());
    // Two calls append two lines in call order, both with the same fixed stamp.
    WriteErrLog("first(#UnknownError at fmRavuvi::FormShow)");
    WriteErrLog("(#Unknown Error at fmRavuvi::FileNewExecute)");
    const QString stamp = DateTimeToStr(Stamp());
    EXPECT_EQ(env.ReadFile("ErrRavuvi.log"),
              (stamp + " - first(#UnknownError at fmRavuvi::FormShow)\r\n" + stamp +
               " - (#Unknown Error at fmRavuvi::FileNewExecute)\r\n")
                  .toUtf8());
    EXPECT_TRUE(env.Messages.empty());
}

TEST(ErrorLog, StampsReadBackUnderTheCLocale)
{
    // The C locale's short time already carries the seconds: they were written twice.
    TShellEnvironment env;
    FixedFormatSettings posix(FormatSettingsFromLocale(QLocale::c()));
    FixedClock clock(Stamp());
    WriteErrLog("entry");
    EXPECT_EQ(env.ReadFile("ErrRavuvi.log"), QByteArray("5 Mar 2024 14:07:09 - entry\r\n"));
}

TEST(ErrorLog, KeepsWhatTheFileHeldAndWritesUtf8)
{
    TShellEnvironment env;
    // Content already in the file is kept; the new entry is appended after it and the Cyrillic
    // text is written as UTF-8 bytes.
    env.WriteFile("ErrRavuvi.log", "old line\r\n");
    WriteErrLog("Ошибка");
    const QByteArray log = env.ReadFile("ErrRavuvi.log");
    EXPECT_TRUE(log.startsWith("old line\r\n"));
    EXPECT_TRUE(log.endsWith(QString(" - Ошибка\r\n").toUtf8()));
}

TEST(ErrorLog, AFolderThatCannotHoldTheLogDropsTheEntrySilently)
{
    TShellEnvironment env;
    // A program folder that does not exist makes opening the log fail, and that failure shows
    // nothing and creates no file.
    SetProgramFolder(env.Path("no/such/folder"));
    WriteErrLog("lost");
    EXPECT_TRUE(env.Messages.empty());
    EXPECT_FALSE(QFileInfo::exists(env.Path("no/such/folder/ErrRavuvi.log")));
}

TEST(ErrorLog, AWriteThatFailsAfterOpeningSaysSo)
{
    // Skipped where the full device is absent, since the write failure cannot be produced then.
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    TShellEnvironment env;
    // A log that opens but takes no bytes: the program folder's log is a link to the full device.
    ASSERT_TRUE(QFile::link("/dev/full", env.Path("ErrRavuvi.log")));
    // Opening succeeds but writing fails, and unlike a failed open this path shows the error
    // dialog.
    WriteErrLog("entry");
    ASSERT_EQ(env.Messages.size(), 1u);
    EXPECT_EQ(env.Messages[0].Text, "Can't save to Log File");
    EXPECT_EQ(env.Messages[0].Type, mtError);
}
