/*
 * Checks the INI reader and the typed key store against real files in temporary folders. TIniFile
 * reads a file that the fixture writes, and it looks up sections and keys without regard to case.
 * TRegistry opens a backslash key path that maps to a .conf file under a temporary store and
 * writes typed values. A second instance then reads them back from disk. Later tests tamper with
 * the store on disk, by raw QSettings edits, a plain file in place of a folder, a file size limit
 * or a FIFO, and check that reads and writes report failure with ERegistryException or false while
 * leaving the disk as it was.
 */
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/sysutils.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

#include <limits>

TEST(IniFile, SectionsKeysAndValues)
{
    TempProgramFolder folder;
    // The first section ends lines with CRLF and the second with LF, so both line ends must be
    // accepted. Lines with no '=' or with an empty key are skipped. The blanks inside "[ Message
    // ]" are trimmed. The later "[FMABOUT]" differs from the first section only by case, so its
    // Caption is never read.
    const QString path = folder.Write(
        "English.ini",
        "\xEF\xBB\xBF; a comment\r\n"
        "[fmAbout]\r\n"
        "Caption = About  \r\n"
        "1=OK, then\r\n"
        "Formula=y=x^2\r\n"
        "no equals sign\r\n"
        "=no key\r\n"
        "\r\n"
        "[ Message ]\n"
        "ErrFileOpen=Can't open the %s File!|Try again\n"
        "Russian=\xD0\x9E\xD1\x82\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB0\n"
        "Hex=$10\n"
        "[FMABOUT]\n"
        "Caption=duplicate section, not read\n");
    TIniFile ini(path);
    EXPECT_TRUE(ini.SectionExists("FmAbout"));
    EXPECT_TRUE(ini.SectionExists("message"));
    EXPECT_FALSE(ini.SectionExists("fmChild"));
    // Section and key names match whatever their case, and the blanks after "About" are trimmed
    // from the value.
    EXPECT_EQ(ini.ReadString("FMABOUT", "caption", "x"), "About");
    EXPECT_EQ(ini.ReadString("fmAbout", "1", "x"), "OK, then");  // commas are part of the value
    // Only the first '=' splits key from value, so "Formula=y=x^2" gives "y=x^2".
    EXPECT_EQ(ini.ReadString("fmAbout", "Formula", "x"), "y=x^2");
    EXPECT_EQ(ini.ReadString("fmAbout", "missing", "def"), "def");
    EXPECT_EQ(ini.ReadString("Message", "ErrFileOpen", ""), "Can't open the %s File!|Try again");
    EXPECT_EQ(ini.ReadString("Message", "Russian", ""), QString::fromUtf8("Отмена"));
    // "$10" is read as hexadecimal, giving 16. A value that is not a number gives the default, as
    // the Russian text does with -3.
    EXPECT_EQ(ini.ReadInteger("Message", "Hex", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Message", "Russian", -3), -3);

    TStringList keys, values;
    // Keys come in file order and in the case written in the file, not the case asked for. The
    // lines with no key are absent.
    ini.ReadSection("fmabout", keys);
    EXPECT_EQ(keys.List(), QStringList({"Caption", "1", "Formula"}));
    ini.ReadSectionValues("fmAbout", values);
    EXPECT_EQ(values.List(), QStringList({"Caption=About", "1=OK, then", "Formula=y=x^2"}));
    // A missing section empties the list instead of leaving the three values from the previous
    // call.
    ini.ReadSectionValues("nothing", values);
    EXPECT_EQ(values.Count(), 0);
}

TEST(IniFile, MissingAndUnreadableFiles)
{
    // A missing file or an empty path reads as a file with no sections, so defaults come back. A
    // folder with the file's name raises from the constructor instead.
    TIniFile missing("/nonexistent/English.ini");
    EXPECT_FALSE(missing.SectionExists("fmAbout"));
    TIniFile empty("");
    EXPECT_EQ(empty.ReadString("a", "b", "d"), "d");
    TempProgramFolder folder;
    QDir(folder.Path()).mkdir("folder.ini");
    EXPECT_THROW(TIniFile(folder.FilePath("folder.ini")), EIniFileException);
}

namespace {
// Key paths begin with a backslash and separate their parts with backslashes.
const QString Key = "\\Software\\Zirora Zudivuro\\Ravuvi";
}

TEST(Registry, TypedValuesRoundTrip)
{
    TempRegistry store;
    TRegistry reg;
    // OpenKey with create false fails on a missing key; with true it creates the key.
    EXPECT_FALSE(reg.KeyExists(Key));
    EXPECT_FALSE(reg.OpenKey(Key, false));
    ASSERT_TRUE(reg.OpenKey(Key, true));
    EXPECT_TRUE(reg.KeyExists(Key));
    // The path after "\Software" becomes folders under the store, and its last part names the
    // .conf file.
    EXPECT_EQ(TRegistry::FileNameOf(Key), store.Path() + "/Zirora Zudivuro/Ravuvi.conf");

    // Each text holds something with meaning in INI or QSettings text: blanks at the ends, commas,
    // quotes, '=', '@Variant(', a prefix shaped like the store's own "int:" tag, ';' and '#'. Each
    // must come back unchanged.
    const QString texts[] = {"", "C:\\Charts\\a.zav", "a, b, c", "\"quoted\" = yes", "  blanks  ",
                             QString::fromUtf8("Диаграмма"), "@Variant(x)", "int:5", "semi;colon #hash"};
    for (int i = 0; i < static_cast<int>(std::size(texts)); ++i)
        reg.WriteString(QString("S%1").arg(i), texts[i]);
    const int ints[] = {0, -1, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (int i = 0; i < static_cast<int>(std::size(ints)); ++i)
        reg.WriteInteger(QString("I%1").arg(i), ints[i]);
    // The floats are compared exactly, so the stored text must keep every bit; 1.0 / 3 fails with
    // any shortened form.
    const double floats[] = {0.1, -2.5e-7, 1e300, 1.0 / 3};
    for (int i = 0; i < static_cast<int>(std::size(floats)); ++i)
        reg.WriteFloat(QString("F%1").arg(i), floats[i]);
    reg.WriteBool("B", true);
    reg.CloseKey();

    // The floats are stored as text with a dot, as "float:0.25" in the byte-comparison test shows.
    // A comma decimal separator in force while reading must not change what is read.
    FixedFormatSettings comma(',');  // stored numbers do not depend on the user's separator
    // A fresh instance reads from the file, so the values must already be on disk and not just
    // held in reg.
    TRegistry again;
    ASSERT_TRUE(again.OpenKey(Key, false));
    for (int i = 0; i < static_cast<int>(std::size(texts)); ++i)
        EXPECT_EQ(again.ReadString(QString("S%1").arg(i)), texts[i]);
    for (int i = 0; i < static_cast<int>(std::size(ints)); ++i)
        EXPECT_EQ(again.ReadInteger(QString("I%1").arg(i)), ints[i]);
    for (int i = 0; i < static_cast<int>(std::size(floats)); ++i)
        EXPECT_EQ(again.ReadFloat(QString("F%1").arg(i)), floats[i]);
    EXPECT_TRUE(again.ReadBool("B"));
    EXPECT_TRUE(again.ValueExists("B"));
}

TEST(Registry, MissingAndWrongTypedValuesRaise)
{
    TempRegistry store;
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteInteger("AttachWin", 0);
    reg.WriteString("Template", "Basic.voz");
    reg.WriteFloat("Ratio", 1.5);
    EXPECT_FALSE(reg.ValueExists("Missing"));
    EXPECT_TRUE(reg.ValueExists("AttachWin"));
    // A bool read accepts an integer value, so 0 reads as false instead of raising. That is why no
    // integer-as-bool case appears below.
    EXPECT_FALSE(reg.ReadBool("AttachWin"));
    struct Case {
        const char* Name;
        int Read;  // 0 integer, 1 bool, 2 string, 3 float
    };
    // Each case is a missing value or a type that does not match. Numbers are not converted
    // either: an integer read of a float and a float read of an integer both raise.
    const Case cases[] = {
        {"Missing", 0}, {"Missing", 1}, {"Missing", 2}, {"Missing", 3},
        {"Template", 0}, {"Template", 1}, {"Template", 3},
        {"AttachWin", 2}, {"AttachWin", 3}, {"Ratio", 0}, {"Ratio", 2},
    };
    for (const Case& c : cases) {
        auto read = [&] {
            switch (c.Read) {
            case 0: reg.ReadInteger(c.Name); break;
            case 1: reg.ReadBool(c.Name); break;
            case 2: reg.ReadString(c.Name); break;
            default: reg.ReadFloat(c.Name); break;
            }
        };
        EXPECT_THROW(read(), ERegistryException) << c.Name << " " << c.Read;
    }
    try {
        reg.ReadInteger("Template");
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message, "Invalid data type for 'Template'");
    }
    // DeleteValue returns true only when the value was there, so the second call returns false.
    EXPECT_TRUE(reg.DeleteValue("Template"));
    EXPECT_FALSE(reg.DeleteValue("Template"));
    EXPECT_THROW(reg.ReadString("Template"), ERegistryException);
    reg.CloseKey();

    // A value edited by hand carries no type: it is of the wrong type for every typed read.
    {
        // Plain QSettings writes these values without the type prefixes TRegistry adds. The block
        // ends raw's life so its file is saved before the key is opened again.
        QSettings raw(TRegistry::FileNameOf(Key), QSettings::IniFormat);
        raw.setValue("SelUnit", "2");
        raw.setValue("List", QStringList{"a", "b"});
    }
    ASSERT_TRUE(reg.OpenKey(Key, false));
    EXPECT_THROW(reg.ReadInteger("SelUnit"), ERegistryException);
    EXPECT_THROW(reg.ReadString("List"), ERegistryException);
}

TEST(Registry, SubkeysAndRelativeKeys)
{
    TempRegistry store;
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteInteger("Top", 1);
    // A path without a leading backslash opens below the key already open. The parent's value
    // "Top" is not visible there.
    ASSERT_TRUE(reg.OpenKey("Toolbars\\Standard", true));  // relative to the open key
    reg.WriteInteger("Visible", 1);
    EXPECT_FALSE(reg.ValueExists("Top"));
    reg.CloseKey();
    EXPECT_TRUE(reg.KeyExists(Key + "\\Toolbars\\Standard"));
    EXPECT_FALSE(reg.KeyExists(Key + "\\Toolbars\\Other"));
    // A path outside "\Software" cannot be opened, even with create.
    EXPECT_FALSE(reg.OpenKey("\\NotSoftware\\X", true));
    ASSERT_TRUE(reg.OpenKey(Key + "\\Toolbars\\Standard", false));
    EXPECT_EQ(reg.ReadInteger("Visible"), 1);
    // A created key with no values still exists, because its file holds the "_key_" marker, as the
    // byte-comparison test shows.
    ASSERT_TRUE(reg.OpenKey(Key + "\\Empty", true));  // a created key exists without values
    reg.CloseKey();
    EXPECT_TRUE(reg.KeyExists(Key + "\\Empty"));
}

TEST(Registry, RefusedWritesRaise)
{
    TempRegistry store;
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Key, true));
    reg.WriteInteger("A", 1);
    // The store's folder becomes a plain file: no write can succeed, not even as root.
    const QString folder = store.Path() + "/Zirora Zudivuro";
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(reg.WriteInteger("A", 2), ERegistryException);
    EXPECT_THROW(reg.WriteString("S", "x"), ERegistryException);
    reg.CloseKey();
    EXPECT_FALSE(reg.OpenKey(Key + "\\New", true));
    EXPECT_THROW(reg.WriteInteger("A", 1), ERegistryException);  // no key open
}

// The store's files are QSettings' own INI text, so that files written before read on and files written now
// read in any QSettings.
TEST(Registry, StoredTextIsQSettingsIniText)
{
    // The expected file is written with plain QSettings. Each key gets "_key_" = "key:", values
    // carry the prefixes "str:", "int:" and "float:", and a subkey is a group in the same file.
    // The files must be equal byte for byte.
    TempRegistry store;
    const QString texts[] = {"plain", "a, b; c = d", "  blanks  ", QString::fromUtf8("Диаграмма"), "@at", "\"q\\"};
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        for (int i = 0; i < static_cast<int>(std::size(texts)); ++i)
            reg.WriteString(QString("S%1").arg(i), texts[i]);
        reg.WriteInteger("I", -7);
        // "Sub" is relative, so "F" lands in group Sub of the same file, not in a file of its own.
        ASSERT_TRUE(reg.OpenKey("Sub", true));
        reg.WriteFloat("F", 0.25);
    }
    const QString mine = store.Path() + "/qsettings.conf";
    {
        QSettings raw(mine, QSettings::IniFormat);
        raw.setValue("_key_", "key:");
        for (int i = 0; i < static_cast<int>(std::size(texts)); ++i)
            raw.setValue(QString("S%1").arg(i), "str:" + texts[i]);
        raw.setValue("I", "int:-7");
        raw.setValue("Sub/_key_", "key:");
        raw.setValue("Sub/F", "float:0.25");
    }
    EXPECT_EQ(FileBytes(TRegistry::FileNameOf(Key)), FileBytes(mine));
}

// A write that cannot reach the disk whole keeps the old file, leaves nothing beside it and raises; the
// key reads on as it is on the disk. Small files are the ones a buffered writer loses.
TEST(Registry, AFailedWriteKeepsTheOldFileAndRaises)
{
    struct Case {
        const char* Name;
        int Length;  // of the new value
    };
    // 40 characters make a small write and 40000 a large one. Both must fail the same way.
    for (const Case c : {Case{"small", 40}, Case{"large", 40000}}) {
        TempRegistry store;
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Key, true));
        reg.WriteString("Template", "Basic.voz");
        reg.WriteInteger("ASaveTime", 5);
        const QString file = TRegistry::FileNameOf(Key);
        const QByteArray old = FileBytes(file);
        // Hidden files are listed too, so a leftover temporary file beside the settings file would
        // show up.
        const QStringList files = QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden);
        {
            // While the limit is in scope no file may grow past the old size plus 4 bytes, so both
            // writes must fail. When Active() is false the limit could not be set, and the case
            // stops.
            FileSizeLimit limit(old.size() + 4);
            ASSERT_TRUE(limit.Active());
            EXPECT_THROW(reg.WriteString("FilePath", QString(c.Length, 'p')), ERegistryException) << c.Name;
            EXPECT_THROW(reg.WriteString("Template", QString(c.Length, 't')), ERegistryException) << c.Name;
        }
        // After the failed writes the file is byte for byte the old one, and nothing new sits
        // beside it. reg does not keep the unwritten values either.
        EXPECT_EQ(FileBytes(file), old) << c.Name;
        EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden), files) << c.Name;
        EXPECT_FALSE(reg.ValueExists("FilePath")) << c.Name;
        EXPECT_EQ(reg.ReadString("Template"), "Basic.voz") << c.Name;
        {
            // Reading needs no room.
            FileSizeLimit full(1);
            ASSERT_TRUE(full.Active());
            TRegistry reader;
            ASSERT_TRUE(reader.OpenKey(Key, false)) << c.Name;
            EXPECT_EQ(reader.ReadInteger("ASaveTime"), 5) << c.Name;
        }
        // With room again the same write succeeds.
        reg.WriteString("FilePath", QString(c.Length, 'p'));
        TRegistry again;
        ASSERT_TRUE(again.OpenKey(Key, false));
        EXPECT_EQ(again.ReadString("FilePath"), QString(c.Length, 'p')) << c.Name;
        EXPECT_EQ(again.ReadInteger("ASaveTime"), 5) << c.Name;
    }
}

// A settings file is read only when it is a regular file: a FIFO in its place is a key that cannot be read,
// at once, and nothing is written over it.
TEST(Registry, AFifoInPlaceOfTheFileIsRefusedAtOnce)
{
    TempRegistry store;
    const QString file = TRegistry::FileNameOf(Key);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    // FifoGuard puts a named pipe at the path where the key's file would be.
    FifoGuard fifo(file);
    ASSERT_TRUE(fifo.Made());
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(Key));
    EXPECT_FALSE(reg.OpenKey(Key, true));
    // KeyExists and OpenKey with create both return false without opening the pipe. A true
    // Released() would mean the registry waited on it. The path must still not be a regular file,
    // so nothing was written over the pipe.
    EXPECT_FALSE(fifo.Released()) << "the registry waited on the FIFO";
    EXPECT_FALSE(QFileInfo(file).isFile());
}
