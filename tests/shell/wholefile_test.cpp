// Files written whole or not at all and opened whole or not at all, driven through the File commands as a
// user drives them: saves on a real file system that refuses bytes (the process's file size limit), damaged
// documents opened and then saved over, FIFOs where a file is named, and an auto-save that keeps failing.
#include "charting/chart.h"
#include "charting/series.h"
#include "documents/docfile.h"
#include "documents/uChild.h"
#include "shell/uAutoSave.h"
#include "shell/uMain.h"
#include "tests/shell/shell_env.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr const char* PutDataToFileLabel = "(#Unknown Error at fmChild::PutDataToFile)";
// No file may grow past this while a write is meant to fail; every file written here is larger.
constexpr long long RefusedBytes = 512;

// A document file with one of its plain lines changed: the first line whose text starts with prefix gets
// field index of its comma text replaced by value, or (index < 0) the whole line replaced by value.
QByteArray WithLine(const QByteArray& file, const QString& prefix, int index, const QString& value)
{
    QStringList lines = DecipherLines(file).List();
    for (QString& line : lines) {
        if (!line.startsWith(prefix))
            continue;
        if (index < 0) {
            line = value;
        } else {
            TStringList fields;
            fields.SetCommaText(line.mid(prefix.size()));
            fields.Strings(index);  // the field must be there
            QStringList list = fields.List();
            list[index] = value;
            line = prefix + TStringList(list).CommaText();
        }
        break;
    }
    return EncipherLines(TStringList(lines));
}

class WholeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        Env.SeedSettings();
        QDir().mkpath(Env.Path("Save"));
        QDir().mkpath(Env.Path("Export"));
        Main = StartMainWithoutCharts(Env);
    }
    void TearDown() override
    {
        Main.reset();
        DeleteClosedWindows();
    }

    // File > New: a chart from the default template.
    TfmChild* NewChart()
    {
        Main->FileNew->trigger();
        return Main->ActiveMDIChild();
    }
    // A new chart with a series of each code, saved through Save As under name in Save with the filter.
    TfmChild* SavedChart(const QString& name, std::initializer_list<int> codes, int filter = 1)
    {
        TfmChild* child = NewChart();
        for (const int code : codes)
            child->AddNewSeries(code, {});
        Env.Dialogs.Then([=, this](TCommonDialog& d) {
            auto& dialog = dynamic_cast<TOpenDialog&>(d);
            dialog.FileName = Save(name);
            dialog.FilterIndex = filter;
            return true;
        });
        EXPECT_TRUE(Main->FileSaveAs->isEnabled());
        Main->FileSaveAs->trigger();
        EXPECT_EQ(child->FileName, Save(name));
        return child;
    }
    // File > Open with the chosen file.
    void Open(const QString& fileName)
    {
        Env.Dialogs.ThenFile(fileName);
        Main->FileOpen->trigger();
    }
    TfmChild* WindowOf(const QString& fileName) const
    {
        for (TfmChild* child : Main->MDIChildren())
            if (child->FileName == fileName)
                return child;
        return nullptr;
    }
    QString Save(const QString& name) const { return Env.Path("Save/" + name); }
    static QStringList FilesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TShellEnvironment Env;
    std::unique_ptr<TfmRavuvi> Main;
};

// ---------------------------------------------------------------------------------------------------------
// Every writer on a file system that refuses bytes

TEST_F(WholeFiles, AWriteThatFailsKeepsTheOldFileAndSaysSo)
{
    struct TCase {
        const char* Case;
        // Makes the windows; returns the file the command replaces (it may not exist yet).
        std::function<QString()> Prepare;
        std::function<void()> Command;
        QString Message;  // how the message ends
    };
    // An earlier picture under the name: the user agrees to replace it.
    const auto oldPicture = [this](const QString& name) {
        NewChart();
        return Env.Folder.Write("Export/" + name, "an earlier picture");
    };
    const auto saveExport = [this](const QString& name) {
        Env.Dialogs.ThenFile(Env.Path("Export/" + name));
        Env.Answer(mrYes);
        Main->miExport->trigger();
    };
    const TCase cases[] = {
        {"a small document (its last bytes wait in a write buffer)",
         [this] {
             TfmChild* child = SavedChart("small.zav", {1, 2, 4, 5, 6});
             const qint64 size = QFileInfo(child->FileName).size();
             EXPECT_GT(size, 2000);
             EXPECT_LT(size, 16384);
             child->AddNewSeries(2, {});
             return child->FileName;
         },
         [this] { Main->FileSave->trigger(); }, PutDataToFileLabel},
        {"a large document",
         [this] {
             TfmChild* child = SavedChart("large.zav", {1});
             for (int i = 0; i < 20000; ++i)
                 child->Chart1->Series(0)->AddXY(i, i * 0.5);
             child->SetState(dsModified);  // points added by code, as an edit of the table would
             return child->FileName;
         },
         [this] { Main->FileSave->trigger(); }, PutDataToFileLabel},
        {"a template",
         [this] {
             TfmChild* child = SavedChart("plain.voz", {}, 2);
             child->Chart1->Title->Text = TStringList(QStringList{"Changed"});
             child->SetState(dsModified);
             return child->FileName;
         },
         [this] { Main->FileSave->trigger(); }, PutDataToFileLabel},
        {"Save As under a new name",
         [this] {
             NewChart()->AddNewSeries(1, {});
             return Save("new.zav");
         },
         [this] {
             Env.Dialogs.ThenFile(Save("new.zav"));
             Main->FileSaveAs->trigger();
         },
         PutDataToFileLabel},
        {"an auto-save backup",
         [this] {
             TfmChild* child = SavedChart("backed.zav", {1});
             TAutoSave::DoAutoSave();
             child->AddNewSeries(2, {});
             return Save("~backed.zav");
         },
         // The pass the timer's worker hands to the GUI thread.
         [] { TAutoSave::DoAutoSave(); }, PutDataToFileLabel},
        {"a bitmap export", [=] { return oldPicture("chart.bmp"); },
         [=] { saveExport("chart.bmp"); }, "Can't save the chart.bmp File!"},
        {"a metafile export", [=] { return oldPicture("chart.wmf"); },
         [=] { saveExport("chart.wmf"); }, "Can't save the chart.wmf File!"},
        {"an enhanced metafile export", [=] { return oldPicture("chart.emf"); },
         [=] { saveExport("chart.emf"); }, "Can't save the chart.emf File!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Case);
        for (TfmChild* child : Main->MDIChildren())
            delete Main->SubWindowOf(child);
        const QString target = c.Prepare();
        const QString folder = QFileInfo(target).path();
        // An export that moved the export folder would show here.
        Main->ExportPath = Env.Path("Elsewhere");
        Env.Recorder.Clear();
        TfmChild* child = Main->ActiveMDIChild();
        ASSERT_NE(child, nullptr);
        const QByteArray old = QFile::exists(target) ? Env.Folder.Read(QDir(Env.Path("")).relativeFilePath(target))
                                                     : QByteArray();
        const QStringList files = FilesIn(folder);
        const auto state = child->State;
        const QString caption = child->windowTitle(), fileName = child->FileName;
        const QString filePath = Main->FilePath;
        {
            FileSizeLimit full(RefusedBytes);
            ASSERT_TRUE(full.Active());
            c.Command();
        }
        EXPECT_EQ(QFile::exists(target), !old.isNull());
        if (!old.isNull()) {
            EXPECT_EQ(Env.Folder.Read(QDir(Env.Path("")).relativeFilePath(target)), old);
        }
        EXPECT_EQ(FilesIn(folder), files) << "a temporary file was left";
        QStringList messages = Env.Recorder.Texts();
        messages.removeIf([](const QString& text) { return text.contains("already exists"); });
        ASSERT_EQ(messages.size(), 1) << messages.join(" / ").toStdString();
        EXPECT_TRUE(messages[0].endsWith(c.Message)) << messages[0].toStdString();
        EXPECT_EQ(child->State, state);
        EXPECT_EQ(child->windowTitle(), caption);
        EXPECT_EQ(child->FileName, fileName);
        EXPECT_EQ(Main->ExportPath, Env.Path("Elsewhere"));
        EXPECT_EQ(Main->FilePath, filePath);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Opening is all or nothing

TEST_F(WholeFiles, ADamagedFileLeavesNoWindowToSaveOverIt)
{
    // Ten series, the shape seventh: its record is key -(20 * 6 + 7).
    TfmChild* ten = SavedChart("ten.zav", {1, 2, 4, 5, 6, 7, 8, 9, 10, 11});
    const QByteArray good = Env.ReadFile("Save/ten.zav");
    delete Main->SubWindowOf(ten);
    // Another document with changes, so that Save All has work to do.
    TfmChild* other = SavedChart("other.zav", {1});
    other->AddNewSeries(2, {});

    const struct {
        const char* Case;
        QByteArray Bytes;
        QString Message;  // how the message ends
    } cases[] = {
        {"a legend field that is no number", WithLine(good, "4=", 0, "abc"), "(#Unknown Error at fmChild::FileToChart)"},
        {"a shape record with a bad number", WithLine(good, "-127=", 23, "2x5"),
         "(#Unknown Error at fmChild::FileToSeries)"},
        {"a file cut short", good.left(good.size() / 2), "damaged.zav file has invalid format!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const QString path = Env.Folder.Write("Save/damaged.zav", c.Bytes);
        Env.Recorder.Clear();
        QStringList status;
        for (int i = 0; i < Main->StatusBar->PanelCount(); ++i)
            status << Main->StatusBar->PanelText(i);
        Open(path);
        ASSERT_FALSE(Env.Messages.empty());
        EXPECT_TRUE(Env.Messages.back().Text.endsWith(c.Message)) << Env.Messages.back().Text.toStdString();
        EXPECT_EQ(WindowOf(path), nullptr);
        EXPECT_EQ(Main->MDIChildCount(), 1);
        // The status bar still tells of the window that is open, not of the chart that failed.
        for (int i = 0; i < status.size(); ++i)
            EXPECT_EQ(Main->StatusBar->PanelText(i), status[i]) << "panel " << i;
        // Everything open is saved: the damaged file is not among it.
        other->SetState(dsModified);
        Main->UpdateActions();  // what the idle timer does before the user reaches the menu
        ASSERT_TRUE(Main->FileSaveAll->isEnabled());
        Main->FileSaveAll->trigger();
        ASSERT_TRUE(Main->FileSave->isEnabled());
        Main->FileSave->trigger();
        EXPECT_EQ(Env.ReadFile("Save/damaged.zav"), c.Bytes);
    }

    // A sound file opens as before and saves to the same bytes.
    Env.Recorder.Clear();
    Open(Save("ten.zav"));
    TfmChild* opened = WindowOf(Save("ten.zav"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Chart1->SeriesCount(), 10);
    EXPECT_EQ(opened->State, dsOpened);
    EXPECT_TRUE(Env.Messages.empty());
    Main->FileSave->trigger();
    EXPECT_EQ(Env.ReadFile("Save/ten.zav"), good);
}

// ---------------------------------------------------------------------------------------------------------
// Names of things that are no regular file

TEST_F(WholeFiles, AFifoWhereAFileIsNamedIsRefusedAtOnce)
{
    // A document whose background picture is a FIFO: the picture is refused with the reader's message,
    // the rest of the document opens.
    TfmChild* pictured = SavedChart("pictured.zav", {1});
    delete Main->SubWindowOf(pictured);
    const QString picture = Env.Path("picture.fifo");
    FifoGuard pictureFifo(picture);
    ASSERT_TRUE(pictureFifo.Made());
    const QByteArray file = Env.ReadFile("Save/pictured.zav");
    TStringList panel;
    panel.SetCommaText(DecipherLines(file).Values("1"));
    Env.Folder.Write("Save/pictured.zav", WithLine(file, "1=", panel.Count() - 1, picture));
    Env.Recorder.Clear();
    Open(Save("pictured.zav"));
    EXPECT_FALSE(pictureFifo.Released()) << "the program waited on the FIFO";
    ASSERT_EQ(Env.Messages.size(), 1u);
    EXPECT_EQ(Env.Messages[0].Text, "Cannot open file " + picture);
    TfmChild* opened = WindowOf(Save("pictured.zav"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->BackImageFile, QString());
    EXPECT_EQ(opened->Chart1->SeriesCount(), 1);

    // A FIFO chosen as a document.
    FifoGuard documentFifo(Save("pipe.zav"));
    ASSERT_TRUE(documentFifo.Made());
    Env.Recorder.Clear();
    Open(Save("pipe.zav"));
    EXPECT_FALSE(documentFifo.Released()) << "the program waited on the FIFO";
    ASSERT_EQ(Env.Messages.size(), 1u);
    EXPECT_EQ(Env.Messages[0].Text, "Can't open the pipe.zav File!");
    EXPECT_EQ(WindowOf(Save("pipe.zav")), nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Auto-save where the backup cannot be written

TEST_F(WholeFiles, ABackupThatCannotBeWrittenIsReportedOncePerDocument)
{
    // A folder where the backup should be refuses it whoever runs the test, root included.
    SavedChart("a.zav", {1});
    SavedChart("b.zav", {1});
    ASSERT_TRUE(QDir().mkdir(Save("~a.zav")));
    ASSERT_TRUE(QDir().mkdir(Save("~b.zav")));
    Env.Recorder.Clear();
    for (int tick = 0; tick < 3; ++tick)
        TAutoSave::DoAutoSave();  // the pass each tick's worker hands to the GUI thread
    EXPECT_EQ(Env.Recorder.Texts(), QStringList({"Can't save the ~a.zav File!", "Can't save the ~b.zav File!"}));

    // Once a backup is written again, a new failure is told again.
    ASSERT_TRUE(QDir().rmdir(Save("~a.zav")));
    Env.Recorder.Clear();
    TAutoSave::DoAutoSave();
    EXPECT_TRUE(Env.Recorder.Texts().isEmpty());
    EXPECT_TRUE(QFileInfo(Save("~a.zav")).isFile());
    ASSERT_TRUE(QFile::remove(Save("~a.zav")));
    ASSERT_TRUE(QDir().mkdir(Save("~a.zav")));
    TAutoSave::DoAutoSave();
    TAutoSave::DoAutoSave();
    EXPECT_EQ(Env.Recorder.Texts(), QStringList({"Can't save the ~a.zav File!"}));

    // A disk that fills up: the failed write is told once too, and logged each time.
    ASSERT_TRUE(QDir().rmdir(Save("~a.zav")));
    ASSERT_TRUE(QDir().rmdir(Save("~b.zav")));
    TAutoSave::DoAutoSave();
    Env.Recorder.Clear();
    {
        // Room for the error log's entries, none for a backup.
        FileSizeLimit full(1024);
        ASSERT_TRUE(full.Active());
        for (int tick = 0; tick < 3; ++tick)
            TAutoSave::DoAutoSave();
    }
    EXPECT_GT(QFileInfo(Save("a.zav")).size(), 1024);
    const QStringList texts = Env.Recorder.Texts();
    ASSERT_EQ(texts.size(), 2) << texts.join(" / ").toStdString();
    for (const QString& text : texts)
        EXPECT_TRUE(text.endsWith(PutDataToFileLabel)) << text.toStdString();
}

}  // namespace
