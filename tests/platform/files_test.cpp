// The one writer of whole files, on a file system that refuses bytes, and the one check of files read by a
// name: a regular file of bounded size, whatever else the name names.
#include "platform/files.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Lists files and folders, hidden ones included and . and .. excluded, so a temporary file left
// behind shows up whatever its name.
QStringList Entries(const TempProgramFolder& folder)
{
    return QDir(folder.Path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

TEST(WholeFileWriter, WritesAllOrKeepsTheOldFile)
{
    // small is 2620 bytes and large 200000: the 1024 limit is below small, the 100000 limit below
    // large, and the last case's limit equals small's size exactly.
    const QByteArray small(2620, 's'), large(200000, 'L');
    const struct {
        const char* Case;
        QByteArray Bytes;
        long long Limit;  // the largest file the process may write; 0 for no limit
        bool Opened, Written;
    } cases[] = {
        {"a small file", small, 0, true, true},
        {"a small file on a full disk (its bytes wait in a buffer)", small, 1024, true, false},
        {"a large file on a full disk", large, 100000, true, false},
        {"a file exactly at the limit", small, small.size(), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TempProgramFolder folder;
        const QString path = folder.Write("file.bin", "the old bytes");
        TFileWrite write;
        {
            // The limit lives only in this block, so WriteFileWhole alone runs under it and the
            // checks below read the file without it.
            std::unique_ptr<FileSizeLimit> limit;
            if (c.Limit > 0) {
                limit = std::make_unique<FileSizeLimit>(c.Limit);
                // The case is abandoned when the limit could not be put in place; without it the
                // full-disk cases would write every byte.
                ASSERT_TRUE(limit->Active());
            }
            write = WriteFileWhole(path, c.Bytes);
        }
        // Opened stays true in the full-disk cases: the file was created and the failure came only
        // while the bytes were written out.
        EXPECT_EQ(write.Opened, c.Opened);
        EXPECT_EQ(static_cast<bool>(write), c.Written);
        // After any failure the file still holds the old bytes, never part of the new ones.
        EXPECT_EQ(folder.Read("file.bin"), c.Written ? c.Bytes : QByteArray("the old bytes"));
        // Error is filled exactly when the write failed, and is printed if this check fails.
        EXPECT_EQ(write.Error.isEmpty(), c.Written) << write.Error.toStdString();
        EXPECT_EQ(Entries(folder), QStringList{"file.bin"}) << "a temporary file was left";
    }
}

TEST(WholeFileWriter, AWriterThatGivesUpOrAPlaceThatTakesNoFile)
{
    TempProgramFolder folder;
    const QString path = folder.Write("file.bin", "the old bytes");
    // The writer wrote part and gave up.
    const TFileWrite halfWay = WriteFileWhole(path, [](QIODevice& device) {
        device.write("part");
        return false;
    });
    EXPECT_TRUE(halfWay.Opened);
    EXPECT_FALSE(halfWay);
    EXPECT_EQ(folder.Read("file.bin"), "the old bytes");
    EXPECT_EQ(Entries(folder), QStringList{"file.bin"});

    // A missing folder, and a folder where the file should be: nothing can be created.
    ASSERT_TRUE(QDir(folder.Path()).mkdir("folder"));
    // Neither path can be created: one has no parent folder, the other is a folder itself, so both
    // fail before opening and leave a message.
    for (const QString& name : {folder.FilePath("missing/file.bin"), folder.FilePath("folder")}) {
        SCOPED_TRACE(name.toStdString());
        const TFileWrite refused = WriteFileWhole(name, QByteArray("new"));
        EXPECT_FALSE(refused.Opened);
        EXPECT_FALSE(refused);
        EXPECT_FALSE(refused.Error.isEmpty());
    }
    // No temporary file was left next to either refused path.
    EXPECT_EQ(Entries(folder), QStringList({"file.bin", "folder"}));
}

TEST(RegularFileReader, OnlyARegularFileOfBoundedSizeIsRead)
{
    TempProgramFolder folder;
    folder.Write("small.txt", "twelve bytes");
    folder.Write("empty.txt", "");
    ASSERT_TRUE(QDir(folder.Path()).mkdir("folder"));
    // The link points at small.txt, so reading it must give that file's bytes.
    ASSERT_TRUE(QFile::link(folder.FilePath("small.txt"), folder.FilePath("link.txt")));
    // Opening a FIFO for reading blocks until a writer appears; the check at the end shows the
    // reader did not wait on this one.
    FifoGuard fifo(folder.FilePath("pipe"));
    ASSERT_TRUE(fifo.Made());
    // The bound counts bytes: 12 admits the twelve-byte file while 11 gives frTooLarge. A device
    // that never ends is refused rather than read up to the bound, and for every answer but frRead
    // the bytes stay empty.
    const struct {
        const char* Case;
        QString Name;
        qint64 Max;
        TFileRead Answer;
        QByteArray Bytes;
    } cases[] = {
        {"a regular file", folder.FilePath("small.txt"), 12, frRead, "twelve bytes"},
        {"an empty file", folder.FilePath("empty.txt"), 12, frRead, ""},
        {"a link to a regular file", folder.FilePath("link.txt"), 12, frRead, "twelve bytes"},
        {"a file over the bound", folder.FilePath("small.txt"), 11, frTooLarge, ""},
        {"a missing file", folder.FilePath("missing.txt"), 12, frUnreadable, ""},
        {"no name", QString(), 12, frUnreadable, ""},
        {"a folder", folder.FilePath("folder"), 12, frUnreadable, ""},
        {"a FIFO", folder.FilePath("pipe"), 12, frUnreadable, ""},
        {"a device without end", "/dev/zero", 12, frUnreadable, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        QByteArray bytes;
        EXPECT_EQ(ReadRegularFile(c.Name, c.Max, bytes), c.Answer);
        EXPECT_EQ(bytes, c.Bytes);
    }
    EXPECT_FALSE(fifo.Released()) << "the reader waited on the FIFO";
}
