/*
 * Checks shared platform helpers. The program folder is replaced while a TempProgramFolder lives.
 * Integer tags are kept as a "Tag" property on actions and widgets. Screen metrics can be
 * overridden and restored, and a HelpRecorder captures help and shell-link calls.
 */
#include "platform/system.h"
#include "tests/support/fixtures.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(System, ProgramFolder)
{
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath());
    {
        TempProgramFolder folder;
        EXPECT_EQ(ProgramFolder(), folder.Path());
        // A trailing separator passed in is dropped.
        SetProgramFolder(folder.Path() + "/");
        EXPECT_EQ(ProgramFolder(), folder.Path());  // never ends in a separator
    }
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath());
}

TEST(System, TagsOfControlsAndActions)
{
    QAction action;
    QPushButton button;
    EXPECT_EQ(Tag(&action), 0);
    SetTag(&action, 110);
    SetTag(&button, -1);
    EXPECT_EQ(Tag(&action), 110);
    EXPECT_EQ(action.property("Tag").toInt(), 110);
    EXPECT_EQ(Tag(&button), -1);
    // A null object reads as tag 0 instead of failing.
    EXPECT_EQ(Tag(nullptr), 0);
}

TEST(System, ScreenMetrics)
{
    const TScreenMetrics real = Screen();
    EXPECT_GT(real.Width, 0);
    EXPECT_GT(real.Height, 0);
    EXPECT_GT(real.PixelsPerInch, 0);
    const TScreenMetrics fixed{1024, 768, 120};
    SetScreenOverride(&fixed);
    EXPECT_EQ(Screen().Width, 1024);
    EXPECT_EQ(Screen().PixelsPerInch, 120);
    // Passing nullptr removes the override, and Screen() returns the real metrics again.
    SetScreenOverride(nullptr);
    EXPECT_EQ(Screen().Width, real.Width);
}

TEST(System, HelpAndShellLinksAreRecorded)
{
    HelpRecorder recorder;
    ShowHelp(75);
    ShowHelp(76);
    OpenShellLink("mailto:someone@example.com");
    EXPECT_EQ(recorder.Contexts, (std::vector<int>{75, 76}));
    EXPECT_EQ(LastHelpContext(), 76);
    EXPECT_EQ(recorder.Links, QStringList({"mailto:someone@example.com"}));
}
