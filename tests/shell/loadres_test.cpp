#include "app/loadres.h"
#include "platform/inifile.h"
#include "tests/shell/shell_env.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <random>

namespace {

// A [Message] section with the given keys, each text "File " + key, with a "|" in every text.
QByteArray MessageSection(QStringList keys)
{
    QByteArray text = "[Message]\n";
    for (const QString& key : keys)
        text += (key + "=File " + key + "|second line\n").toUtf8();
    return text;
}

QStringList BuiltInKeys()
{
    QStringList keys;
    for (const TMessageEntry& entry : DefaultMessages)
        keys << entry.Key;
    return keys;
}

}  // namespace

TEST(MessageTable, BuiltInTableHoldsThe40MessagesInOrder)
{
    TShellEnvironment env;
    TLoadResourcesINI resources("fmChild");
    const TStringList& table = *resources.Defaults;
    ASSERT_EQ(table.Count(), 40);
    EXPECT_EQ(table[0], "ErrMemory=It isn't enough memory to run the program!");
    EXPECT_EQ(table[7], "WarSameName=The functions' list already has the name of '%s'.\r\n"
                        "Are you wanted replacing function for this name?");
    EXPECT_EQ(table[14], "WarSaveChange=Do save Chart changes to '%s' File?");
    EXPECT_EQ(table[32], "ErrRegWrite=Can't write Data to Registry!");
    EXPECT_EQ(table[36], "ErrLoadDll=Can't load %s!");
    EXPECT_EQ(table[37], "WarEmpty=The function is empty.");
    EXPECT_EQ(table[39], "WarNameEqual=The function name must not contain '='.");
}

TEST(MessageTable, FileSectionStandsAloneOnlyWithExactlyTheBuiltInKeys)
{
    QStringList shuffled = BuiltInKeys();
    std::mt19937 random(7);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    struct {
        const char* Name;
        QStringList Keys;
        bool FromFile;
    } cases[] = {
        {"all in another order", shuffled, true},
        {"one missing", BuiltInKeys().mid(1), false},
        {"one more", BuiltInKeys() << "ErrExtra", false},
        {"no section", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TShellEnvironment env;
        env.WriteFile("English.ini", c.Keys.isEmpty() ? QByteArray("[fmChild]\nx=y\n") : MessageSection(c.Keys));
        TLoadResourcesINI resources("fmChild");
        TStringList table;
        resources.LoadResources(table);
        ASSERT_EQ(table.Count(), 40);
        if (c.FromFile) {
            // The file's order is kept and every "|" became a line break; lookups by key still find each text.
            EXPECT_EQ(table.Names(0), shuffled[0]);
            EXPECT_EQ(table.Values("ErrMemory"), "File ErrMemory\r\nsecond line");
            EXPECT_EQ(table.Values("errmemory"), "File ErrMemory\r\nsecond line");
            EXPECT_EQ(table.Values("ErrLoadDll"), "File ErrLoadDll\r\nsecond line");
        } else {
            EXPECT_EQ(table, *resources.Defaults);
        }
    }
}

TEST(MessageTable, LookupIgnoresCase)
{
    TShellEnvironment env;
    TLoadResourcesINI resources("fmRavuvi");
    TStringList table;
    resources.LoadResources(table);
    EXPECT_EQ(table.Values("errmemory"), "It isn't enough memory to run the program!");
    EXPECT_EQ(table.Values("ERRFILEOPEN"), "Can't open the %s File!");
}

TEST(LanguageFiles, FormSectionAndButtonsAreReadInFileOrder)
{
    TShellEnvironment env;
    env.WriteFile("English.ini", "[fmType]\n1=One\n2=Two\n[Buttons]\n100=OK\n101=Cancel\n[Other]\n1=No\n");
    TLoadResourcesINI resources("fmType", "Buttons");
    resources.LoadFormResources();
    EXPECT_EQ(resources.Values->List(), QStringList({"1=One", "2=Two", "100=OK", "101=Cancel"}));

    TLoadResourcesINI alone("fmType");
    alone.LoadFormResources();
    EXPECT_EQ(alone.Values->Count(), 2);
}

TEST(LanguageFiles, FileByLanguageNumber)
{
    TShellEnvironment env;
    const struct {
        int CurLang;
        QString Expected;
    } cases[] = {
        {0, env.Path("English.ini")},
        {1, env.Path("Russian.ini")},
        {2, QString()},
        {-1, QString()},
        {256, env.Path("English.ini")},  // only the low byte picks the file
        {257, env.Path("Russian.ini")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFileName(c.CurLang), c.Expected) << c.CurLang;
}

TEST(LanguageFiles, BarBecomesLineBreak)
{
    EXPECT_EQ(TLoadResourcesINI::BarToLineBreak("a|b||c"), "a\r\nb\r\n\r\nc");
    EXPECT_EQ(TLoadResourcesINI::BarToLineBreak("plain"), "plain");
}

// Every form's section in the shipped files holds exactly the count its form demands, and the message
// table carries exactly the built-in keys, in both languages.
TEST(LanguageFiles, ShippedFilesAreComplete)
{
    const struct {
        const char* Section;
        int Entries;
    } sections[] = {{"fmRavuvi", 64}, {"fmChild", 21}, {"Message", 40}, {"Buttons", 4},
                    // With "Buttons": 7 for the Add Series gallery, 5 for the series name dialog.
                    {"fmType", 3}, {"fmSeriesName", 1},
                    {"fmData", 21},
                    // With "Buttons": 16 for the formula dialog, 5 each for its two list dialogs.
                    {"fmFunction", 12}, {"fmAddFormula", 1}, {"fmDelFormulas", 1},
                    // With "Buttons": 9 each for the Insert Row and Import dialogs.
                    {"fmTableInsert", 5}, {"fmImport", 5},
                    // With "Buttons": 15 for the options dialog, 5 for the about box.
                    {"fmOptions", 11}, {"fmAbout", 1},
                    // With "Buttons": 22 for the title and foot dialog, 31 for the legend's, 22 for the walls'.
                    {"fmTitle", 18}, {"fmLegend", 27}, {"fmWalls", 18},
                    // With "Buttons": 44 for the canvas dialog.
                    {"fmCanvas", 40},
                    // With "Buttons": 118 for the series dialog.
                    {"fmSeries", 114},
                    // With "Buttons": 69 for the axes dialog.
                    {"fmAxis", 65},
                    // The print layout window and the preview read their sections alone; with "Buttons": 9
                    // for the margins dialog.
                    {"fmPreview", 14}, {"fmView", 5}, {"fmMargins", 5}};
    for (const char* file : {"English.ini", "Russian.ini"}) {
        SCOPED_TRACE(file);
        TIniFile ini(QString(RAVUVI_SOURCE_DIR "/resources/") + file);
        for (const auto& s : sections) {
            TStringList keys;
            ini.ReadSection(s.Section, keys);
            EXPECT_EQ(keys.Count(), s.Entries) << s.Section;
        }
        TStringList keys;
        ini.ReadSection("Message", keys);
        QStringList sorted = keys.List(), builtIn = BuiltInKeys();
        sorted.sort();
        builtIn.sort();
        EXPECT_EQ(sorted, builtIn);
        TStringList child;
        ini.ReadSection("fmChild", child);
        for (const char* key : {"Modified", "Saved", "Opened", "Width", "Height"})
            EXPECT_GE(child.IndexOf(key), 0) << key;
        for (int tag = 0; tag <= 15; ++tag)
            EXPECT_GE(child.IndexOf(QString::number(tag)), 0) << tag;
    }
}
