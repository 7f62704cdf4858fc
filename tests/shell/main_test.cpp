/*
 * Tests of the main window: what it opens from the command line, how it numbers new charts, which
 * menus it shows with and without documents, its title when minimised, its design captions and
 * shortcuts, and how it applies a language file. Each test seeds the settings through Env before
 * calling Start. Start builds and shows a fresh window. Tests that loop over cases call TearDown
 * at the end of each case, so every case starts with no window and no leftover children.
 */
#include "documents/uChild.h"
#include "platform/inifile.h"
#include "shell/uMain.h"
#include "tests/shell/shell_env.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

class MainWindow : public ::testing::Test {
protected:
    // The arguments are set before show() because the window acts on them when it is first shown,
    // as the start-up tests check.
    void Start(const QStringList& arguments = {"ravuvi"})
    {
        Main = std::make_unique<TfmRavuvi>();
        Main->ParamStr = arguments;
        Main->show();
    }
    // Called by the looping tests and again by the framework; the second reset of an empty pointer
    // does nothing.
    void TearDown() override
    {
        Main.reset();
        DeleteClosedWindows();
    }
    QStringList Captions() const
    {
        QStringList captions;
        for (TfmChild* child : Main->MDIChildren())
            captions << child->windowTitle();
        return captions;
    }
    // Closes the sub-window holding the child, then deletes closed windows so later counts and
    // captions are taken after the close has finished.
    void CloseWindow(TfmChild* child)
    {
        Main->SubWindowOf(child)->close();
        DeleteClosedWindows();
    }
    // True only when all three document menus show; the hiding test checks each menu on its own,
    // because this conjunction would also be false if just one were hidden.
    bool DocumentMenusVisible() const
    {
        return Main->mmEdit->menuAction()->isVisible() && Main->mmView->menuAction()->isVisible() &&
               Main->mmSettings->menuAction()->isVisible();
    }

    TShellEnvironment Env;
    std::unique_ptr<TfmRavuvi> Main;
};

// Every Tag that takes a text from the language file: menu items (separators too) and tool buttons.
void CollectMenuTags(QMenu* menu, std::set<int>& tags)
{
    // The menu's own action is added here, so each submenu's Tag is collected by its recursive
    // call; plain items and separators count only when they carry a "Tag" property.
    tags.insert(Tag(menu->menuAction()));
    for (QAction* item : menu->actions()) {
        if (item->menu())
            CollectMenuTags(item->menu(), tags);
        else if (item->property("Tag").isValid())
            tags.insert(Tag(item));
    }
}

}  // namespace

// With no usable argument the window opens a new chart whose caption and FileName are both
// "Chart1". A capital ".VOZ" extension still opens, captioned with the base name. Only the first
// argument after the program name is tried, so a missing first file wins over an existing second
// one.
TEST_F(MainWindow, StartUpByCommandLine)
{
    Env.SeedSettings();
    const QString existing = Env.Folder.Write("Save/Report.zav", Env.ReadFile("Templates/Basic.voz"));
    const QString templateFile = Env.Folder.Write("Save/Plain.VOZ", Env.ReadFile("Templates/Basic.voz"));
    const struct {
        const char* Name;
        QStringList Arguments;
        QString Caption;
        QString FileName;
    } cases[] = {
        {"no argument", {"ravuvi"}, "Chart1", "Chart1"},
        {"an existing document", {"ravuvi", existing}, "Report", existing},
        {"a template with a capital extension", {"ravuvi", templateFile}, "Plain", templateFile},
        {"a missing file", {"ravuvi", Env.Path("Save/Gone.zav")}, "Chart1", "Chart1"},
        {"a folder", {"ravuvi", Env.Path("Save")}, "Chart1", "Chart1"},
        {"only the first argument counts", {"ravuvi", Env.Path("none.zav"), existing}, "Chart1", "Chart1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Start(c.Arguments);
        // Even a missing file or a folder gives exactly one maximised window in the opened state,
        // with no message shown.
        ASSERT_EQ(Main->MDIChildCount(), 1);
        TfmChild* child = Main->MDIChildren().first();
        EXPECT_EQ(child->windowTitle(), c.Caption);
        EXPECT_EQ(child->FileName, c.FileName);
        EXPECT_TRUE(Main->SubWindowOf(child)->isMaximized());
        EXPECT_EQ(child->State, dsOpened);
        EXPECT_EQ(Main->StatusBar->PanelText(1), "Opened");
        EXPECT_TRUE(Env.Messages.empty()) << Env.MessageTexts().join("; ").toStdString();
        // A fresh window per case, so each start-up is seen as the first show.
        TearDown();
    }
}

TEST_F(MainWindow, ADamagedFileOnTheCommandLineLeavesNoWindow)
{
    Env.SeedSettings();
    // The shipped template cut short inside its sections.
    const QByteArray damaged = Env.ReadFile("Templates/Basic.voz").left(300);
    const QString path = Env.Folder.Write("Save/Cut.zav", damaged);
    Start({"ravuvi", path});
    EXPECT_FALSE(Env.Messages.empty());
    EXPECT_EQ(Main->MDIChildCount(), 0);
    EXPECT_EQ(Env.ReadFile("Save/Cut.zav"), damaged);
}

// After the document from the argument is closed, showing the window again must not reopen it.
TEST_F(MainWindow, CommandLineIsHonouredOnlyOnTheFirstShow)
{
    Env.SeedSettings();
    const QString existing = Env.Folder.Write("Save/Report.zav", Env.ReadFile("Templates/Basic.voz"));
    Start({"ravuvi", existing});
    CloseWindow(Main->MDIChildren().first());
    // The print layout window hides the main window and shows it again.
    Main->hide();
    Main->show();
    EXPECT_EQ(Main->MDIChildCount(), 0);
}

// A new chart is numbered by the open windows plus one. Three are open; closing Chart1 leaves 2,
// so the next is 2 + 1 = 3. That gives two windows named "Chart3".
TEST_F(MainWindow, NewChartsAreNumberedByTheOpenWindows)
{
    Env.SeedSettings();
    Start();
    Main->FileNew->trigger();
    Main->FileNew->trigger();
    EXPECT_EQ(Captions(), QStringList({"Chart1", "Chart2", "Chart3"}));
    CloseWindow(Main->MDIChildren().first());
    Main->FileNew->trigger();
    EXPECT_EQ(Captions(), QStringList({"Chart2", "Chart3", "Chart3"}));
    EXPECT_EQ(Main->MDIChildren().last()->FileName, "Chart3");
}

// Closing the first of two windows keeps the menus; only closing the last one hides all three.
TEST_F(MainWindow, ClosingTheLastWindowHidesTheDocumentMenusAndNewShowsThem)
{
    Env.SeedSettings();
    Start();
    Main->FileNew->trigger();
    ASSERT_TRUE(DocumentMenusVisible());
    CloseWindow(Main->MDIChildren().first());
    EXPECT_TRUE(DocumentMenusVisible());
    CloseWindow(Main->MDIChildren().first());
    EXPECT_FALSE(Main->mmEdit->menuAction()->isVisible());
    EXPECT_FALSE(Main->mmView->menuAction()->isVisible());
    EXPECT_FALSE(Main->mmSettings->menuAction()->isVisible());
    Main->FileNew->trigger();
    EXPECT_TRUE(DocumentMenusVisible());
}

// Minimising sets AppTitle to the active caption plus " - Ravuvi" and shows it as the window
// title; showNormal brings the frame title back.
TEST_F(MainWindow, MinimisedTitleNamesTheActiveDocument)
{
    Env.SeedSettings();
    Start();
    const QString frameTitle = Main->windowTitle();
    Main->showMinimized();
    EXPECT_EQ(Main->AppTitle, "Chart1 - Ravuvi");
    EXPECT_EQ(Main->windowTitle(), "Chart1 - Ravuvi");
    Main->showNormal();
    EXPECT_EQ(Main->windowTitle(), frameTitle);

    // With no document the title stays as it was.
    CloseWindow(Main->MDIChildren().first());
    // Set by hand so the check shows that minimising with no document leaves AppTitle untouched.
    Main->AppTitle = "Ravuvi";
    Main->showMinimized();
    EXPECT_EQ(Main->AppTitle, "Ravuvi");
}

// No language file is copied, so every text is the design caption; items bound to actions show
// their action's caption.
TEST_F(MainWindow, MenusAndToolBarsAsDesigned)
{
    Env.SeedSettings();
    Start();
    const struct {
        QAction* Item;
        int Tag;
        QString Caption;
    } items[] = {
        {Main->mmFile->menuAction(), 1, "&File"},  {Main->miNew, 2, "&New"},
        {Main->miExport, 7, "&Export..."},         {Main->miPrint, 13, "Redaction..."},
        {Main->miCrossHair, 48, "&Chart Analysis"}, {Main->miToolView, 53, "&View"},
        {Main->miNextWindow, 84, "Next Window"},  {Main->miHelp, 90, "&Help"},
        {Main->miAbout, 91, "&About..."},
    };
    // No language file: the design captions, those of bound items from their actions.
    for (const auto& i : items) {
        EXPECT_EQ(Tag(i.Item), i.Tag);
        EXPECT_EQ(i.Item->text(), i.Caption);
    }
    EXPECT_EQ(Tag(Main->tbtn3D), 110);
    EXPECT_EQ(Tag(Main->tbtnLast), 119);
    EXPECT_FALSE(Main->tlbStandard->isHidden());
    EXPECT_FALSE(Main->tlbDisplay->isHidden());
    EXPECT_TRUE(Main->tlbView->isHidden());
    EXPECT_TRUE(Main->tlbPages->isHidden());
    EXPECT_EQ(Main->StatusBar->PanelCount(), 3);
    // New, Open and Exit work; Redaction works on the chart opened at start-up.
    EXPECT_TRUE(Main->FileNew->isEnabled());
    EXPECT_TRUE(Main->miNew->isEnabled());
    EXPECT_TRUE(Main->FilePrint->isEnabled());
    EXPECT_TRUE(Main->miPrint->isEnabled());
    EXPECT_TRUE(Main->tbtnRedaction->isEnabled());
    EXPECT_EQ(Main->ViewZoomIn->shortcut(), QKeySequence(Qt::Key_PageUp));
    EXPECT_EQ(Main->EditData->shortcut(), QKeySequence("Ctrl+D"));
    // Clearing removes Ctrl+D from EditData but leaves PageUp on ViewZoomIn; SetShortCuts brings
    // back the cleared keys, such as Left on ViewScrollLeft.
    Main->ClearShortCuts();
    EXPECT_TRUE(Main->EditData->shortcut().isEmpty());
    EXPECT_EQ(Main->ViewZoomIn->shortcut(), QKeySequence(Qt::Key_PageUp));
    Main->SetShortCuts();
    EXPECT_EQ(Main->ViewScrollLeft->shortcut(), QKeySequence(Qt::Key_Left));
}

// The keys of the shipped section are exactly the Tags of the window's menu items and tool buttons.
TEST_F(MainWindow, ShippedSectionKeysAreTheWindowsTags)
{
    Env.SeedSettings();
    Start();
    std::set<int> tags;
    for (QAction* menu : Main->MainMenu1->actions())
        CollectMenuTags(menu->menu(), tags);
    for (QToolBar* bar : {Main->tlbStandard, Main->tlbDisplay, Main->tlbView, Main->tlbPages})
        for (QAction* action : bar->actions()) {
            // A separator keeps its Tag on the action; a button keeps it on the widget the toolbar
            // made for the action.
            if (action->isSeparator())
                tags.insert(Tag(action));
            else if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                tags.insert(Tag(button));
        }
    // The set drops duplicates, so 64 is the number of distinct Tags.
    EXPECT_EQ(tags.size(), 64u);
    for (const char* file : {"English.ini", "Russian.ini"}) {
        TIniFile ini(QString(RAVUVI_SOURCE_DIR "/resources/") + file);
        TStringList keys;
        ini.ReadSection("fmRavuvi", keys);
        std::set<int> fileTags;
        // Each key is read as a number so it compares with the Tags as integers.
        for (const QString& key : keys.List())
            fileTags.insert(key.toInt());
        EXPECT_EQ(fileTags, tags) << file;
    }
}

TEST_F(MainWindow, LanguageTextsApplyOnlyWithTheExactCount)
{
    // The tags are -1, 0, 1–14, 20–28, 40–53, 60–67, 80–84, 90, 91 and 110–119, which is
    // 2+14+9+14+8+5+2+10 = 64. A negative extra drops 119, giving 63; a positive one adds 500,
    // giving 65. Each text is "T<tag>&x".
    auto section = [](int extra) {
        QByteArray text = "[fmRavuvi]\n";
        QList<int> tags = {-1, 0};
        for (int t = 1; t <= 14; ++t) tags << t;
        for (int t = 20; t <= 28; ++t) tags << t;
        for (int t = 40; t <= 53; ++t) tags << t;
        for (int t = 60; t <= 67; ++t) tags << t;
        for (int t = 80; t <= 84; ++t) tags << t;
        tags << 90 << 91;
        for (int t = 110; t <= 119; ++t) tags << t;
        if (extra < 0)
            tags.removeLast();
        if (extra > 0)
            tags << 500;
        for (int t : tags)
            text += QByteArray::number(t) + "=T" + QByteArray::number(t) + "&x\n";
        return text;
    };
    // Only exactly 64 entries replace the design texts. Then miNew shows "T2&x", and the 3D
    // button's hint is "T110x" with the "&" removed. Language 2 has no file, so its texts stay as
    // designed.
    const struct {
        const char* Name;
        int CurLang;
        QByteArray English;
        QString NewCaption;
        QString ThreeDHint;
    } cases[] = {
        {"64 entries", 0, section(0), "T2&x", "T110x"},
        {"63 entries", 0, section(-1), "&New", "3D"},
        {"65 entries", 0, section(1), "&New", "3D"},
        {"a language without a file", 2, section(0), "&New", "3D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Env.SeedSettings(c.CurLang);
        Env.WriteFile("English.ini", c.English);
        Start();
        EXPECT_EQ(Main->miNew->text(), c.NewCaption);
        EXPECT_EQ(Main->tbtn3D->toolTip(), c.ThreeDHint);
        // No [Message] section: the built-in table.
        EXPECT_EQ(Main->Messages->Count(), 40);
        EXPECT_EQ(Main->Messages->Values("ErrRegWrite"), "Can't write Data to Registry!");
        TearDown();
    }
}

// The shipped Russian file changes menu captions, hints, messages and status panel texts alike.
TEST_F(MainWindow, SpeaksRussianWithTheShippedFile)
{
    Env.CopyLanguageFiles();
    Env.SeedSettings(1);
    Start();
    EXPECT_EQ(Main->miNew->text(), "&Создать");
    EXPECT_EQ(Main->mmFile->menuAction()->text(), "&Файл");
    EXPECT_EQ(Main->tbtn3D->toolTip(), "Объёмный вид");
    EXPECT_EQ(Main->Messages->Values("ErrRegWrite"), "Не удаётся записать данные в реестр!");
    EXPECT_EQ(Main->StatusBar->PanelText(1), "Открыт");
    EXPECT_TRUE(Main->StatusBar->PanelText(0).startsWith("Ширина: "));
}

// Answering Cancel keeps the window and makes close() return false after exactly one question;
// answering No lets the program close.
TEST_F(MainWindow, ClosingTheProgramAsksEveryModifiedDocument)
{
    Env.SeedSettings();
    Start();
    TfmChild* child = Main->MDIChildren().first();
    child->SetState(dsModified);
    Env.Answer(mrCancel);
    EXPECT_FALSE(Main->close());
    EXPECT_EQ(Main->MDIChildCount(), 1);
    ASSERT_EQ(Env.Messages.size(), 1u);
    EXPECT_EQ(Env.Messages[0].Text, "Do save Chart changes to 'Chart1' File?");
    Env.Answer(mrNo);
    EXPECT_TRUE(Main->close());
    DeleteClosedWindows();
    EXPECT_EQ(Main->MDIChildCount(), 0);
}
