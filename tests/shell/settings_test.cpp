/*
 * Tests how the main window loads its settings from the store when it is built and writes them
 * back when it is destroyed. The cases cover a first run with defaults and no message, and one
 * missing or mistyped value resetting every value with a single read-failure message. They also
 * cover an unreadable store, work folders made again or moved to the user's data folder,
 * out-of-range values brought into range, the template kept only inside the program's Templates
 * folder, and write failures at exit that keep the old file. Each test builds its own
 * TShellEnvironment, seeds or damages the store through OpenSettings, then constructs a TfmRavuvi
 * to read it.
 */
#include "platform/registry.h"
#include "shell/uMain.h"
#include "tests/shell/shell_env.h"

#include "app/unit.h"
#include "documents/uChild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The key the window's values live under; the tests open the same key to read or damage them, and
// FileNameOf maps it to the file on disk.
const char* const Key = "\\Software\\Zirora Zudivuro\\Ravuvi";
// The full text of the read-failure message, with its "\r\n" line break; tests compare it whole,
// so a change in wording must be made here too.
const QString ReadFailure = "Can't read Data from Registry!\r\n The program will load default parameters!";

// Opens the stored key so the tests can read the values the window wrote or overwrite them before
// the next window starts.
std::unique_ptr<TRegistry> OpenSettings()
{
    auto registry = std::make_unique<TRegistry>();
    registry->OpenKey(Key, false);
    return registry;
}

// The values the window falls back to. The Margins rect from (300,300) to (300,300) holds the four
// print margins, each 300, the same as the PrnLeft, PrnRight, PrnTop and PrnBottom values written
// at exit.
void ExpectDefaults(const TfmRavuvi& main, const TShellEnvironment& env)
{
    EXPECT_TRUE(main.AttachWin);
    EXPECT_EQ(main.ASaveTime, 5);
    EXPECT_EQ(main.SelUnit, 2);
    EXPECT_EQ(main.CurLang, 0);
    EXPECT_EQ(main.Template, env.Path("Templates/Basic.voz"));
    EXPECT_EQ(main.PrevWidth, 640);
    EXPECT_EQ(main.PrevHeight, 395);
    EXPECT_EQ(main.PrevState, 0);
    EXPECT_EQ(main.Margins, QRect(QPoint(300, 300), QPoint(300, 300)));
    EXPECT_EQ(main.size(), QSize(640, 395));
    EXPECT_EQ(main.windowState(), Qt::WindowNoState);
    EXPECT_FALSE(main.tlbStandard->isHidden());
    EXPECT_FALSE(main.tlbDisplay->isHidden());
    EXPECT_TRUE(main.tlbView->isHidden());
    EXPECT_TRUE(main.tlbPages->isHidden());
    EXPECT_EQ(main.FilePath, env.Path("Save"));
    EXPECT_EQ(main.ExportPath, env.Path("Export"));
}

}  // namespace

TEST(Settings, FirstRunLoadsTheDefaultsSilentlyAndWritesEveryValueAtExit)
{
    TShellEnvironment env;
    auto main = std::make_unique<TfmRavuvi>();
    // No settings file at all is a new user, not a fault: no message.
    EXPECT_TRUE(env.MessageTexts().isEmpty()) << env.MessageTexts().join('|').toStdString();
    ExpectDefaults(*main, env);
    // The file dialogs' start folders exist, so the first Open, Save As and Export start there.
    EXPECT_TRUE(QFileInfo(env.Path("Save")).isDir());
    EXPECT_TRUE(QFileInfo(env.Path("Export")).isDir());
    EXPECT_EQ(main->OpenDialog.InitialDir, env.Path("Save"));
    EXPECT_EQ(main->sdExport.InitialDir, env.Path("Export"));
    // Values changed away from the defaults, so the file read below shows they came from the
    // window and not from the defaults.
    main->CurLang = 1;
    main->SelUnit = 4;
    main->tlbPages->setVisible(true);
    // Destroying the window is what writes the settings.
    main.reset();

    auto registry = OpenSettings();
    EXPECT_TRUE(registry->ReadBool("AttachWin"));
    EXPECT_EQ(registry->ReadInteger("ASaveTime"), 5);
    EXPECT_EQ(registry->ReadInteger("SelUnit"), 4);
    EXPECT_EQ(registry->ReadInteger("CurLang"), 1);
    EXPECT_EQ(registry->ReadString("Template"), env.Path("Templates/Basic.voz"));
    EXPECT_EQ(registry->ReadInteger("PrevWidth"), 640);
    EXPECT_EQ(registry->ReadInteger("PrevHeight"), 395);
    EXPECT_EQ(registry->ReadInteger("PrevState"), 0);
    for (const char* name : {"PrnLeft", "PrnRight", "PrnTop", "PrnBottom"})
        EXPECT_EQ(registry->ReadInteger(name), 300) << name;
    EXPECT_EQ(registry->ReadInteger("MainWidth"), 640);
    EXPECT_EQ(registry->ReadInteger("MainHeight"), 395);
    EXPECT_EQ(registry->ReadInteger("MainState"), 0);
    EXPECT_TRUE(registry->ReadBool("TBStandard"));
    EXPECT_TRUE(registry->ReadBool("TBDisplay"));
    EXPECT_FALSE(registry->ReadBool("TBView"));
    // True because tlbPages was made visible before exit, while TBView stays false as at start.
    EXPECT_TRUE(registry->ReadBool("TBPage"));
    EXPECT_EQ(registry->ReadString("FilePath"), env.Path("Save"));
    EXPECT_EQ(registry->ReadString("ExportPath"), env.Path("Export"));
    // The strings are strings and the numbers numbers.
    EXPECT_THROW(registry->ReadInteger("Template"), ERegistryException);
    EXPECT_THROW(registry->ReadString("MainWidth"), ERegistryException);

    // The second run reads them back without a word.
    env.Recorder.Clear();
    // A second window reads the file the first one wrote.
    main = std::make_unique<TfmRavuvi>();
    EXPECT_TRUE(env.Messages.empty());
    EXPECT_EQ(main->CurLang, 1);
    EXPECT_EQ(main->SelUnit, 4);
    EXPECT_FALSE(main->tlbPages->isHidden());
}

TEST(Settings, OneValueMissingOrOfTheWrongTypeResetsThemAll)
{
    const struct {
        const char* Name;
        // Each case starts from a full, valid store and damages one value, so that value alone
        // causes the reset.
        std::function<void(TRegistry&)> Damage;
    } cases[] = {
        {"ASaveTime missing", [](TRegistry& r) { r.DeleteValue("ASaveTime"); }},
        {"ExportPath missing", [](TRegistry& r) { r.DeleteValue("ExportPath"); }},
        {"MainWidth a string", [](TRegistry& r) { r.WriteString("MainWidth", "wide"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TShellEnvironment env;
        env.SeedSettings(1, 4);
        auto registry = OpenSettings();
        c.Damage(*registry);
        // The key is closed before the window is built, because the window reads the store in its
        // constructor.
        registry->CloseKey();
        TfmRavuvi main;
        EXPECT_EQ(env.MessageTexts(), QStringList({ReadFailure}));
        ExpectDefaults(main, env);
    }
}

TEST(Settings, ASettingsFileThatCannotBeReadIsReported)
{
    // A settings file that is there but cannot be read (here a folder in its place) is not a first start.
    TShellEnvironment env;
    // A folder made at the settings file's own path, so the store exists but cannot be read as a
    // file.
    ASSERT_TRUE(QDir().mkpath(TRegistry::FileNameOf(Key)));
    TfmRavuvi main;
    EXPECT_EQ(env.MessageTexts(), QStringList({ReadFailure}));
    ExpectDefaults(main, env);
}

TEST(Settings, MissingWorkFoldersAreCreatedOrTakenFromTheUsersDataFolder)
{
    TShellEnvironment env;
    QTemporaryDir data;
    // The user's data folder points at a temporary folder, so the fallback folders land there; it
    // is unset at the end of the test.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    {
        TfmRavuvi main;
        EXPECT_EQ(main.FilePath, env.Path("Save"));
        EXPECT_EQ(main.ExportPath, env.Path("Export"));
    }
    // Stored folders that went away are made again at the next start.
    QDir(env.Path("Save")).removeRecursively();
    QDir(env.Path("Export")).removeRecursively();
    {
        TfmRavuvi main;
        EXPECT_TRUE(env.MessageTexts().isEmpty());
        EXPECT_TRUE(QFileInfo(env.Path("Save")).isDir());
        EXPECT_TRUE(QFileInfo(env.Path("Export")).isDir());
    }
    // Where the program's folder cannot take them (here files stand in their way, as a read-only folder
    // would refuse them): the user's data folder.
    QDir(env.Path("Save")).removeRecursively();
    QDir(env.Path("Export")).removeRecursively();
    // Plain files named Save and Export stand where the folders would go, so the program's folder
    // cannot take them.
    env.WriteFile("Save", "x");
    env.WriteFile("Export", "x");
    {
        TfmRavuvi main;
        // The fallback is "<data folder>/Ravuvi/Save", and likewise Export.
        EXPECT_EQ(main.FilePath, data.path() + "/Ravuvi/Save");
        EXPECT_EQ(main.ExportPath, data.path() + "/Ravuvi/Export");
        EXPECT_TRUE(QFileInfo(main.FilePath).isDir());
        EXPECT_TRUE(QFileInfo(main.ExportPath).isDir());
        // The file dialogs follow the folder actually used.
        EXPECT_EQ(main.SaveDialog.InitialDir, main.FilePath);
    }
    qunsetenv("XDG_DATA_HOME");
}

TEST(Settings, OutOfRangeUnitAndLanguageKeepTheirMeaning)
{
    // CurLang beyond the two files reads no file (design captions, built-in messages); SelUnit beyond the
    // six kinds counts as pixels.
    TShellEnvironment env;
    env.CopyLanguageFiles();
    // CurLang 2 and SelUnit 9 are beyond the two language files and the six unit kinds, as the
    // checks below show.
    env.SeedSettings(2, 9);
    TfmRavuvi main;
    EXPECT_TRUE(env.MessageTexts().isEmpty());
    EXPECT_EQ(main.CurLang, 2);
    EXPECT_EQ(main.SelUnit, 9);
    EXPECT_EQ(main.LanguageFileName(), QString());
    EXPECT_EQ(main.mmFile->title(), "&File");
    EXPECT_EQ(main.Messages->Values("ErrMemory"), "It isn't enough memory to run the program!");
    TfmChild* child = main.CreateMDIChild("Chart1", false);
    ASSERT_NE(child, nullptr);
    // The first status panel names the unit; unit 9 shows as pixels.
    EXPECT_TRUE(main.StatusBar->PanelText(0).endsWith(" pixels")) << main.StatusBar->PanelText(0).toStdString();
}

TEST(Settings, ValuesAreBroughtIntoWhatTheProgramCanUse)
{
    TShellEnvironment env;
    env.SeedSettings();
    // A fixed 1024 by 768 screen, so the checks on width and height do not depend on the machine
    // running them.
    const TScreenMetrics screen{1024, 768, 96};
    SetScreenOverride(&screen);
    {
        auto registry = OpenSettings();
        // The width of 5000 does not fit on a 1024-wide screen and comes back as 1014; the height
        // of 700 fits in 768 and stays.
        registry->WriteInteger("MainWidth", 5000);
        registry->WriteInteger("MainHeight", 700);
        // Worked numbers: 100000 minutes is 6,000,000,000 ms, above INT_MAX (2147483647). The
        // window keeps INT_MAX / 60000 = 35791 minutes, and 35791 * 60000 = 2147460000 ms still
        // fits.
        registry->WriteInteger("ASaveTime", 100000);  // longer than the timer can count in milliseconds
        // The unknown MainState becomes the normal state; the negative PrevState, PrevWidth and
        // PrnLeft each become 0.
        registry->WriteInteger("MainState", 7);
        registry->WriteInteger("PrevState", -1);
        registry->WriteInteger("PrevWidth", -20);
        registry->WriteInteger("PrnLeft", -5);
        registry->WriteString("Template", "/elsewhere/Templates/Basic.voz");
    }
    TfmRavuvi main;
    EXPECT_TRUE(env.Messages.empty());
    EXPECT_EQ(main.width(), 1014);
    EXPECT_EQ(main.height(), 700);
    EXPECT_EQ(main.ASaveTime, INT_MAX / 60000);
    EXPECT_GT(main.tmrAutoSave->interval(), 0);
    EXPECT_EQ(main.windowState(), Qt::WindowNoState);
    EXPECT_EQ(main.PrevState, 0);
    EXPECT_EQ(main.PrevWidth, 0);
    EXPECT_EQ(main.Margins.left(), 0);
    // A template outside the program's Templates folder is never used.
    EXPECT_EQ(main.Template, env.Path("Templates/Basic.voz"));
}

TEST(Settings, TemplateMustLieInTheProgramsTemplatesFolder)
{
    // Each stored path is made absolute under the environment; Kept tells whether the window keeps
    // it or goes back to Templates/Basic.voz.
    const struct {
        const char* Name;
        QString Stored;
        bool Kept;
    } cases[] = {
        {"the default", "Templates/Basic.voz", true},
        {"another in the folder", "Templates/Mine.voz", true},
        {"a sub-folder", "Templates/old/Basic.voz", false},
        {"climbing out", "Templates/../Basic.voz", false},
        {"the program folder", "Basic.voz", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TShellEnvironment env;
        env.SeedSettings();
        // The temporary registry object ends with this statement, before the window is built and
        // reads the value.
        OpenSettings()->WriteString("Template", env.Path(c.Stored));
        TfmRavuvi main;
        EXPECT_EQ(main.Template, c.Kept ? env.Path(c.Stored) : env.Path("Templates/Basic.voz"));
    }
}

TEST(Settings, AnUnwritableStoreSaysSoAtExit)
{
    TShellEnvironment env;
    env.SeedSettings();
    auto main = std::make_unique<TfmRavuvi>();
    // The store's folder becomes a plain file: nothing can be written under it.
    const QString blocked = env.Folder.Write("blocked", "x");
    TRegistry::SetRootFolder(blocked);
    main.reset();
    EXPECT_EQ(env.MessageTexts(), QStringList({"Can't write Data to Registry!"}));
    EXPECT_EQ(env.Messages[0].Type, mtError);
    EXPECT_EQ(env.Messages[0].HelpContext, 0);
}

TEST(Settings, AFullDiskAtExitKeepsTheOldSettingsAndSaysSo)
{
    TShellEnvironment env;
    env.SeedSettings();
    const QString file = TRegistry::FileNameOf(Key);
    const QByteArray old = FileBytes(file);
    ASSERT_FALSE(old.isEmpty());
    auto main = std::make_unique<TfmRavuvi>();
    // A 200-character path makes the new settings larger than the old file, so the limit of the
    // old size plus 8 bytes is exceeded.
    main->FilePath = env.Path("Save/" + QString(200, 'f'));  // the settings grow
    {
        // The file size limit holds only inside this scope; Active confirms it took hold, or the
        // test would prove nothing.
        FileSizeLimit limit(old.size() + 8);
        ASSERT_TRUE(limit.Active());
        main.reset();
    }
    EXPECT_EQ(env.MessageTexts(), QStringList({"Can't write Data to Registry!"}));
    EXPECT_EQ(env.Messages[0].Type, mtError);
    EXPECT_EQ(FileBytes(file), old);
    // Only the settings file is left in its folder: the failed write leaves no partial or
    // temporary file beside it.
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden), QStringList({QFileInfo(file).fileName()}));
}
