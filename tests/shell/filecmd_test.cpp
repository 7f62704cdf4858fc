// The File commands driven as a user drives them: the actions triggered, the file dialogs answered by the
// test hook, the messages recorded. The Save tests stand a document in whose writer records how it was
// asked to write (and writes a small file, failing where the folder is missing), so the shell's choices are
// seen exactly; the pictures are the chart component's own.
#include "charting/chart.h"
#include "charting/series.h"
#include "documents/uChild.h"
#include "platform/colors.h"
#include "platform/printer.h"
#include "platform/sysutils.h"
#include "shell/uMain.h"
#include "tests/metafile/libreoffice.h"
#include "tests/metafile/metafile_parse.h"
#include "tests/shell/shell_env.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A document whose file writer records each request and writes "<kind> <name>" whole, or reports the
// failure as the document window does and leaves its state.
class TStandInChild : public TfmChild {
public:
    using TfmChild::TfmChild;
    // Records file name, kind and keep flag as one string per call, e.g. "Report.zav document
    // state", then writes the kind word; a missing folder makes open or commit fail and the
    // failure path runs.
    bool ChartToFile(bool templateOnly, bool keepState) override
    {
        Writes << QString("%1 %2 %3").arg(QFileInfo(FileName).fileName(), templateOnly ? "template" : "document",
                                           keepState ? "keep" : "state");
        // The selection colours are never written.
        WrittenSelected << SelectedSeries.size();
        // QSaveFile writes to a temporary file and renames it on commit, so a failed save leaves
        // any earlier file at that name as it was.
        QSaveFile file(FileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(templateOnly ? "template" : "document") < 0 ||
            !file.commit()) {
            // Text comes from the ErrFileSave entry with the bare file name, help context 78; the
            // tests expect e.g. "Can't save the B.zav File!".
            MessageDlg(Format(Messages->Values("ErrFileSave"), {QFileInfo(FileName).fileName()}), mtError,
                       {mbOK, mbHelp}, 78);
            return false;
        }
        // keepState leaves State alone; otherwise a successful write marks the document Saved.
        if (!keepState)
            SetState(dsSaved);
        return true;
    }
    // One entry per ChartToFile call, in call order; empty means the shell never asked to write.
    QStringList Writes;
    // Size of SelectedSeries at write time; 0 shows the shell deselected every series before
    // writing.
    QList<qsizetype> WrittenSelected;
};

class FileCommands : public ::testing::Test {
protected:
    // Seeds settings, makes the Save and Export folders and copies the shipped Basic.voz into
    // Templates when the source tree has it, then starts the main window.
    void SetUp() override
    {
        Env.SeedSettings();
        QDir().mkpath(Env.Path("Save"));
        QDir().mkpath(Env.Path("Export"));
        const QString basic = QString(RAVUVI_SOURCE_DIR "/resources/Templates/Basic.voz");
        // Copied only when present; the Open test then finds an empty template and fails rather
        // than skipping.
        if (QFileInfo::exists(basic)) {
            QDir().mkpath(Env.Path("Templates"));
            QFile::copy(basic, Env.Path("Templates/Basic.voz"));
        }
        Main = StartMainWithoutCharts(Env);
    }
    void TearDown() override
    {
        // Main window first, then windows already closed are deleted, then the printer override is
        // cleared so the next test starts from the default printer.
        Main.reset();
        DeleteClosedWindows();
        SetPrinter(nullptr);
    }

    // A document window as the main window makes one, with the recording writer.
    TStandInChild* AddWindow(const QString& fileName, const QString& caption, std::uint8_t state = dsOpened)
    {
        auto* child = new TStandInChild(Main.get());
        QMdiSubWindow* sub = Main->MDIArea->addSubWindow(child);
        // Closing the sub-window deletes it and the child with it.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        child->FileName = fileName;
        child->setWindowTitle(caption);
        child->SetState(state);
        sub->show();
        // Activated and actions refreshed so the File commands act on this window and their
        // enabled state matches its state.
        Main->MDIArea->setActiveSubWindow(sub);
        Main->UpdateActions();
        return child;
    }
    // The chosen name, as the save dialog got it and sent it back.
    void ThenSaveAs(const QString& fileName, int filterIndex, QString* proposed = nullptr)
    {
        // Queues one answer for the next file dialog: keeps the name the dialog proposed, then
        // sets the chosen name and filter and accepts.
        Env.Dialogs.Then([=](TCommonDialog& d) {
            // A dialog of another type makes this reference cast throw std::bad_cast.
            auto& dialog = dynamic_cast<TOpenDialog&>(d);
            if (proposed)
                *proposed = dialog.FileName;
            dialog.FileName = fileName;
            dialog.FilterIndex = filterIndex;
            return true;
        });
    }
    QString Save(const QString& name) const { return Env.Path("Save/" + name); }

    TShellEnvironment Env;
    std::unique_ptr<TfmRavuvi> Main;
};

TEST_F(FileCommands, SaveChoosesTheKindByNameAndSaveAsByFilter)
{
    const struct {
        const char* Case;
        QString FileName;    // the window's name before the command
        bool SaveAs;
        QString Chosen;      // empty: no dialog expected; "cancel": the user cancels
        int Filter;
        QString Written;     // what the writer was asked, empty for nothing
        QString Caption;
        QString NewName;
    } cases[] = {
        {"a new chart goes through Save As, proposing its caption", "Chart1", false, "Save/Report", 1,
         "Report.zav document state", "Report", "Save/Report.zav"},
        {"the template filter writes a template and adds its extension", "Chart1", true, "Save/Plain", 2,
         "Plain.voz template state", "Plain", "Save/Plain.voz"},
        {"the filter, not the typed extension, decides Save As", "Chart1", true, "Save/Odd.zav", 2,
         "Odd.zav template state", "Odd", "Save/Odd.zav"},
        {"a document saves as a document", "Save/A.zav", false, "", 0, "A.zav document state", "A", "Save/A.zav"},
        {"a template saves as a template", "Save/B.voz", false, "", 0, "B.voz template state", "B", "Save/B.voz"},
        {"the extension's case does not matter", "Save/C.ZAV", false, "", 0, "C.ZAV document state", "C",
         "Save/C.ZAV"},
        {"Save As of a document to a new name", "Save/A.zav", true, "Save/Other.zav", 1,
         "Other.zav document state", "Other", "Save/Other.zav"},
        {"a cancelled Save As changes nothing", "Chart1", false, "cancel", 0, "", "Chart1", "Chart1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Names beginning "Save/" become paths in the environment; others, such as "Chart1", stay
        // bare as a new chart's name is.
        const auto path = [this](const QString& name) { return name.startsWith("Save/") ? Env.Path(name) : name; };
        TStandInChild* child = AddWindow(path(c.FileName), FileNameWithoutExt(c.FileName), dsModified);
        // Set to a folder no case writes to, so any change shows the command moved it.
        Main->FilePath = Env.Path("elsewhere");
        QString proposed;
        if (c.Chosen == "cancel")
            Env.Dialogs.ThenCancel();
        else if (!c.Chosen.isEmpty())
            ThenSaveAs(Env.Path(c.Chosen), c.Filter, &proposed);
        // Counted after queueing, so the difference counts only dialogs this command opened.
        const int dialogsBefore = Env.Dialogs.Count();

        (c.SaveAs ? Main->FileSaveAs : Main->FileSave)->trigger();

        // Save of a name ending .zav or .voz, in any case, writes with no dialog; a bare name or
        // Save As asks once. E.g. "Chart1" with typed "Save/Odd.zav" and filter 2: the filter
        // picks template, the typed extension stays, the writer sees "Odd.zav template state".
        EXPECT_EQ(Env.Dialogs.Count() - dialogsBefore, c.Chosen.isEmpty() ? 0 : 1);
        if (!c.Chosen.isEmpty() && c.Chosen != "cancel") {
            EXPECT_EQ(proposed, path(c.FileName));
        }
        EXPECT_EQ(child->Writes, c.Written.isEmpty() ? QStringList() : QStringList{c.Written});
        EXPECT_EQ(child->windowTitle(), c.Caption);
        EXPECT_EQ(Main->SubWindowOf(child)->windowTitle(), c.Caption);
        EXPECT_EQ(child->FileName, path(c.NewName));
        // A write marks the window Saved; a cancel leaves it Modified.
        EXPECT_EQ(child->State, c.Written.isEmpty() ? dsModified : dsSaved);
        // Only Save As moves the start folder, and only to where it wrote.
        const bool movedFolder = !c.Chosen.isEmpty() && c.Chosen != "cancel";
        EXPECT_EQ(Main->FilePath, movedFolder ? Env.Path("Save") : Env.Path("elsewhere"));
        if (movedFolder) {
            EXPECT_EQ(Main->SaveDialog.InitialDir, Env.Path("Save"));
            EXPECT_EQ(Main->OpenDialog.InitialDir, Env.Path("Save"));
        }
        EXPECT_TRUE(Env.Messages.empty()) << Env.MessageTexts().join("; ").toStdString();
        // Deleting the sub-window deletes the child too, so each case starts with no document
        // window.
        delete Main->SubWindowOf(child);
    }
}

TEST_F(FileCommands, ASaveAsTemplateIsLaterSavedByItsName)
{
    TStandInChild* child = AddWindow("Chart1", "Chart1", dsModified);
    // Filter 2 on a .zav name writes a template; the later Save asks nothing and, going by the
    // .zav extension, writes a document.
    ThenSaveAs(Save("Kept.zav"), 2);
    Main->FileSaveAs->trigger();
    // Marked Modified again so Save has something to write.
    child->SetState(dsModified);
    Main->FileSave->trigger();
    EXPECT_EQ(child->Writes, QStringList({"Kept.zav template state", "Kept.zav document state"}));
    EXPECT_EQ(Env.Dialogs.Count(), 1);
}

TEST_F(FileCommands, SaveAsDropsTheOldBackupOnlyAfterTheWrite)
{
    // A temporary current folder holding ~Chart1 and ~Rel.zav, so a backup looked up relative to
    // the current folder would find and delete one of them.
    QTemporaryDir current;
    const QString startFolder = QDir::currentPath();
    QDir::setCurrent(current.path());
    // Puts the working folder back even when an ASSERT leaves the test early.
    struct TRestoreCurrent {
        QString Folder;
        ~TRestoreCurrent() { QDir::setCurrent(Folder); }
    } restore{startFolder};
    // Backups beside the current folder's names must survive whatever a window's name is.
    for (const char* name : {"~Chart1", "~Rel.zav"}) {
        QFile f(current.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    const struct {
        const char* Case;
        QString OldName;
        QString Chosen;
        bool Written;
        QStringList Kept;     // files of the Save folder that must remain
        QStringList Deleted;
    } cases[] = {
        {"a saved document's backup goes, the document stays", Save("A.zav"), Save("B.zav"), true,
         {"A.zav", "B.zav"}, {"~A.zav"}},
        {"a template's backup goes too", Save("T.voz"), Save("U.voz"), true, {"T.voz"}, {"~T.voz"}},
        {"a failed write keeps name, caption, folder and backup", Save("A.zav"), Env.Path("Missing/B.zav"), false,
         {"A.zav", "~A.zav"}, {}},
        {"a new chart has no backup; nothing in the current folder goes", "Chart1", Save("New.zav"), true,
         {"New.zav"}, {}},
        {"a relative name is never looked up", "Rel.zav", Save("Abs.zav"), true, {"Abs.zav"}, {}},
        {"another extension names no backup", Save("notes.txt"), Save("D.zav"), true, {"~notes.txt"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Env.Recorder.Clear();
        // Save folder rebuilt per case; an absolute old name gets its file and a "~" backup beside
        // it.
        QDir(Env.Path("Save")).removeRecursively();
        QDir().mkpath(Env.Path("Save"));
        if (QFileInfo(c.OldName).isAbsolute()) {
            Env.WriteFile("Save/" + QFileInfo(c.OldName).fileName(), "old");
            Env.WriteFile("Save/~" + QFileInfo(c.OldName).fileName(), "backup");
        }
        Main->FilePath = Env.Path("Save");
        TStandInChild* child = AddWindow(c.OldName, FileNameWithoutExt(c.OldName), dsModified);
        // Filter 1 throughout; the chosen and old names decide the rest.
        ThenSaveAs(c.Chosen, 1);

        Main->FileSaveAs->trigger();

        for (const QString& name : c.Kept)
            EXPECT_TRUE(QFileInfo::exists(Save(name))) << name.toStdString();
        for (const QString& name : c.Deleted)
            EXPECT_FALSE(QFileInfo::exists(Save(name))) << name.toStdString();
        // These two must survive every case, including the relative "Chart1" and "Rel.zav" names.
        EXPECT_TRUE(QFileInfo::exists(current.filePath("~Chart1")));
        EXPECT_TRUE(QFileInfo::exists(current.filePath("~Rel.zav")));
        // Success takes the new name and Saved; failure keeps name, caption, Modified and FilePath
        // and shows one error with help 78 naming the chosen file.
        if (c.Written) {
            EXPECT_EQ(child->FileName, c.Chosen);
            EXPECT_EQ(child->State, dsSaved);
            EXPECT_TRUE(Env.Messages.empty()) << Env.MessageTexts().join("; ").toStdString();
        } else {
            EXPECT_EQ(child->FileName, c.OldName);
            EXPECT_EQ(child->windowTitle(), FileNameWithoutExt(c.OldName));
            EXPECT_EQ(child->State, dsModified);
            EXPECT_EQ(Main->FilePath, Env.Path("Save"));
            ASSERT_EQ(Env.Messages.size(), 1u);
            EXPECT_EQ(Env.Messages[0].Text, "Can't save the B.zav File!");
            EXPECT_EQ(Env.Messages[0].HelpContext, 78);
        }
        delete Main->SubWindowOf(child);
    }
}

TEST_F(FileCommands, SaveAllSavesEveryWindowInOrder)
{
    // Save All is off with no window and with only an unmodified one; one Modified document
    // enables it and its toolbar button.
    EXPECT_FALSE(Main->FileSaveAll->isEnabled()) << "no window";
    TStandInChild* saved = AddWindow(Save("A.zav"), "A", dsOpened);
    EXPECT_FALSE(Main->FileSaveAll->isEnabled()) << "nothing modified";
    TStandInChild* fresh = AddWindow("Chart2", "Chart2", dsModified);
    TStandInChild* pattern = AddWindow(Save("B.voz"), "B", dsModified);
    EXPECT_TRUE(Main->FileSaveAll->isEnabled());
    EXPECT_TRUE(Main->tbtnSaveAll->isEnabled());
    // The new chart is active while Save All runs, and status bar panel 1 is then checked against
    // its state.
    Main->MDIArea->setActiveSubWindow(Main->SubWindowOf(fresh));
    // The new chart's Save As is cancelled: it stays Modified, and the status bar says so.
    Env.Dialogs.ThenCancel();

    Main->FileSaveAll->trigger();

    // Save All writes every window in order, the unmodified A.zav included; only the nameless
    // chart opens a dialog.
    EXPECT_EQ(saved->Writes, QStringList{"A.zav document state"});
    EXPECT_EQ(fresh->Writes, QStringList());
    EXPECT_EQ(pattern->Writes, QStringList{"B.voz template state"});
    // One dialog of kind "save": windows with names were written directly.
    EXPECT_EQ(Env.Dialogs.Kinds, QStringList{"save"});
    EXPECT_EQ(fresh->State, dsModified);
    EXPECT_EQ(Main->StatusBar->PanelText(1), "Modified");
    EXPECT_TRUE(Main->FileSaveAll->isEnabled());

    // With a name given, the second Save All writes "Fresh.zav" as a document, after which nothing
    // is Modified and Save All turns off.
    ThenSaveAs(Save("Fresh"), 1);
    Main->FileSaveAll->trigger();
    EXPECT_EQ(fresh->Writes, QStringList{"Fresh.zav document state"});
    EXPECT_EQ(Main->StatusBar->PanelText(1), "Saved");
    EXPECT_FALSE(Main->FileSaveAll->isEnabled());
}

TEST_F(FileCommands, SelectedSeriesAreWrittenInTheirOwnColoursAndStaySelected)
{
    TStandInChild* child = AddWindow(Save("A.zav"), "A", dsModified);
    TChartSeries* series = child->AddNewSeries(1, "S");
    ASSERT_NE(series, nullptr);
    // Selected before saving; the writer sees none selected and the selection is back afterwards.
    child->SelectSeries(series, false);
    Main->FileSave->trigger();
    EXPECT_EQ(child->WrittenSelected, QList<qsizetype>{0});
    EXPECT_TRUE(child->IsSelected(series));
}

TEST_F(FileCommands, FileMenuAndActionsFollowTheOpenDocuments)
{
    // Names of the visible File menu items in order, with each separator as "-".
    const auto visible = [this] {
        QStringList names;
        for (QAction* item : Main->mmFile->actions())
            if (item->isVisible())
                names << (item->isSeparator() ? QString("-") : item->objectName());
        return names;
    };
    // mmFileClick recomputes which items show, so it runs before each read.
    Main->mmFileClick();
    EXPECT_EQ(visible(), QStringList({"miNew", "miOpen", "miSaveAll", "-", "miExit"}));
    for (QAction* action : {Main->FileSave, Main->FileSaveAs, Main->FileCopyBitMap, Main->FileCopyWMF,
                            Main->FileCopyEMF, Main->FilePrint, Main->FileSaveAll})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(Main->FileExit->isEnabled());

    // One window adds Save, Save As, Export, clipboard and print items and enables their actions.
    AddWindow("Chart1", "Chart1");
    Main->mmFileClick();
    EXPECT_EQ(visible(), QStringList({"miNew", "miOpen", "miSave", "miSaveAs", "miSaveAll", "-", "miExport",
                                      "miCopyClipBoard", "-", "miPrSetup", "miPrint", "-", "miExit"}));
    for (QAction* action : {Main->FileSave, Main->FileSaveAs, Main->FileCopyBitMap, Main->FileCopyWMF,
                            Main->FileCopyEMF, Main->FileExit})
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(Main->tbtnSave->isEnabled());
    EXPECT_TRUE(Main->miExport->isEnabled());
    EXPECT_TRUE(Main->miPrSetup->isEnabled());
    EXPECT_TRUE(Main->FilePrint->isEnabled());
}

TEST_F(FileCommands, OpenReadsTheChosenFileIntoANewWindow)
{
    // A document without series is written like a template: the shipped one serves for both.
    const QByteArray chart = Env.ReadFile("Templates/Basic.voz");
    ASSERT_FALSE(chart.isEmpty());
    // The returned path is what the dialog hands back and what the opened window's FileName must
    // equal.
    const QString document = Env.Folder.Write("Save/Report.zav", chart);
    const QString pattern = Env.Folder.Write("Save/Plain.voz", chart);
    const struct {
        const char* Case;
        QString Chosen;  // empty: cancelled
        QStringList Captions;
    } cases[] = {
        {"a document", document, {"Report"}},
        {"a template", pattern, {"Plain"}},
        {"a cancelled dialog", "", {}},
        {"a file that vanished meanwhile", Env.Path("Save/Gone.zav"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        QString startFolder;
        // Keeps the dialog's start folder and accepts only when a name is given; an empty name
        // stands for Cancel.
        Env.Dialogs.Then([&](TCommonDialog& d) {
            auto& dialog = dynamic_cast<TOpenDialog&>(d);
            startFolder = dialog.InitialDir;
            dialog.FileName = c.Chosen;
            return !c.Chosen.isEmpty();
        });
        Main->FileOpen->trigger();
        EXPECT_EQ(startFolder, Main->FilePath);
        QStringList captions;
        for (TfmChild* child : Main->MDIChildren())
            captions << child->windowTitle();
        // The vanished file, like a cancel, leaves no window; its messages are not checked here.
        EXPECT_EQ(captions, c.Captions);
        if (!c.Captions.isEmpty()) {
            EXPECT_EQ(Main->MDIChildren().first()->FileName, c.Chosen);
            EXPECT_TRUE(Main->mmEdit->menuAction()->isVisible());
        }
        // Opening never moves the start folder.
        EXPECT_EQ(Main->FilePath, Env.Path("Save"));
        // Every window closed per case so the captions count only this case's window.
        for (TfmChild* child : Main->MDIChildren())
            delete Main->SubWindowOf(child);
    }
}

TEST_F(FileCommands, ExitClosesTheMainWindowUnlessADocumentStays)
{
    AddWindow("Chart1", "Chart1", dsModified);
    // Cancel at the save prompt keeps the document and the main window; No closes without saving,
    // and both prompts are recorded.
    Env.Answer(mrCancel);
    Main->FileExit->trigger();
    EXPECT_TRUE(Main->isVisible());
    EXPECT_EQ(Main->MDIChildCount(), 1);
    Env.Answer(mrNo);
    Main->FileExit->trigger();
    EXPECT_FALSE(Main->isVisible());
    ASSERT_EQ(Env.Messages.size(), 2u);
    EXPECT_EQ(Env.Messages[1].Text, "Do save Chart changes to 'Chart1' File?");
}

// ---------------------------------------------------------------------------------------------------------
// Pictures

QImage DecodeBmp(const QByteArray& bytes)
{
    // Decodes BMP bytes from memory; bytes that don't parse give a null image, whose size fails
    // the check.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "BMP");
    return reader.read();
}

QStringList MetafileErrors(const QByteArray& bytes, bool enhanced)
{
    const metafiletest::TParsed parsed = enhanced ? metafiletest::ParseEmf(bytes) : metafiletest::ParseWmf(bytes);
    QStringList errors = parsed.Errors;
    // Fewer than three parsed records counts as a picture with no drawing.
    if (parsed.Records.size() < 3)
        errors << "the picture holds no drawing";
    return errors;
}

// How many pixels of the picture have the colour.
int CountColour(const QImage& image, const QColor& colour)
{
    // Compares RGB only, since QColor::rgb() reports alpha as opaque; visits every pixel, so the
    // cost is width times height.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

TEST_F(FileCommands, ExportWritesEachPictureFormat)
{
    // A selected series is needed so the export can be checked for the selection colour.
    TStandInChild* child = AddWindow("Chart1", "Chart1");
    TChartSeries* series = child->AddNewSeries(1, "S");
    child->SelectSeries(series, false);
    const QSize chartSize(child->Chart1->Width, child->Chart1->Height);
    const struct {
        const char* Case;
        QString Typed;
        int Filter;
        QString Written;
        const char* Kind;  // "bmp", "wmf", "emf"
    } cases[] = {
        {"bitmap filter adds .bmp", "one", 1, "one.bmp", "bmp"},
        {"metafile filter adds .wmf", "two", 2, "two.wmf", "wmf"},
        {"enhanced filter adds .emf", "three", 3, "three.emf", "emf"},
        {"the typed extension decides", "four.emf", 1, "four.emf", "emf"},
        {"in capitals too", "five.BMP", 2, "five.BMP", "bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Reset each case so the last checks show the export moved it to the folder written to.
        Main->ExportPath = Env.Path("elsewhere");
        QString startFolder;
        Env.Dialogs.Then([&](TCommonDialog& d) {
            auto& dialog = dynamic_cast<TSaveDialog&>(d);
            startFolder = dialog.InitialDir;
            // A typed .bmp, .wmf or .emf, in any case, decides the format; otherwise filter 1, 2
            // or 3 appends .bmp, .wmf or .emf. E.g. "four.emf" with filter 1 is written as an
            // enhanced metafile.
            dialog.FileName = Env.Path("Export/" + c.Typed);
            dialog.FilterIndex = c.Filter;
            return true;
        });
        Main->miExport->trigger();
        // The dialog starts at the previous ExportPath.
        EXPECT_EQ(startFolder, Env.Path("elsewhere"));
        EXPECT_EQ(Env.Dialogs.Kinds.last(), "picture");
        const QByteArray bytes = Env.Folder.Read("Export/" + c.Written);
        ASSERT_FALSE(bytes.isEmpty());
        if (QString(c.Kind) == "bmp") {
            const QImage picture = DecodeBmp(bytes);
            EXPECT_EQ(picture.size(), chartSize);
            // The selected series is exported in its own colour and selected again afterwards.
            EXPECT_EQ(CountColour(picture, ColorToQColor(SelectionColor)), 0);
            EXPECT_TRUE(child->IsSelected(series));
        } else
            EXPECT_EQ(MetafileErrors(bytes, QString(c.Kind) == "emf"), QStringList());
        // A successful export moves both ExportPath and the export dialog's start folder.
        EXPECT_EQ(Main->ExportPath, Env.Path("Export"));
        EXPECT_EQ(Main->sdExport.InitialDir, Env.Path("Export"));
    }
    EXPECT_TRUE(Env.Messages.empty()) << Env.MessageTexts().join("; ").toStdString();
}

TEST_F(FileCommands, ExportFailureKeepsTheExportFolder)
{
    AddWindow("Chart1", "Chart1");
    const struct {
        const char* Case;
        QString Chosen;
        QString Message;
    } cases[] = {
        {"another picture format", Env.Path("Export/pic.png"), "Can't save the pic.png File!"},
        {"a folder that does not exist", Env.Path("Missing/pic.bmp"), "Can't save the pic.bmp File!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Env.Recorder.Clear();
        Main->ExportPath = Env.Path("elsewhere");
        // A png extension and a missing folder both fail, with help 78, no file left behind, and
        // ExportPath unchanged.
        Env.Dialogs.ThenFile(c.Chosen, 1);
        Main->miExport->trigger();
        EXPECT_FALSE(QFileInfo::exists(c.Chosen));
        EXPECT_EQ(Main->ExportPath, Env.Path("elsewhere"));
        ASSERT_EQ(Env.Messages.size(), 1u);
        EXPECT_EQ(Env.Messages[0].Text, c.Message);
        EXPECT_EQ(Env.Messages[0].Type, mtError);
        EXPECT_EQ(Env.Messages[0].Buttons, (TMsgDlgButtons{mbOK, mbHelp}));
        EXPECT_EQ(Env.Messages[0].HelpContext, 78);
    }
    // A cancelled export does nothing at all.
    Env.Recorder.Clear();
    Env.Dialogs.ThenCancel();
    Main->miExport->trigger();
    EXPECT_TRUE(Env.Messages.empty());
    EXPECT_EQ(Main->ExportPath, Env.Path("elsewhere"));
}

TEST_F(FileCommands, ExportedMetafilesOpenInLibreOffice)
{
    if (metafiletest::LibreOfficeExecutable().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the exported metafiles were not opened by a reader";
    TStandInChild* child = AddWindow("Chart1", "Chart1");
    child->AddNewSeries(2, "Bars");
    // Width over height of the chart; e.g. 600 by 400 gives 1.5, so the drawn box must measure
    // between 1.45 and 1.55.
    const double aspect = double(child->Chart1->Width) / child->Chart1->Height;
    for (const char* name : {"chart.emf", "chart.wmf"}) {
        SCOPED_TRACE(name);
        QTemporaryDir out;
        Env.Dialogs.ThenFile(Env.Path(QString("Export/") + name), 1);
        Main->miExport->trigger();
        ASSERT_TRUE(QFileInfo::exists(Env.Path(QString("Export/") + name)));
        QString error;
        // Each exported metafile is converted to PNG by the external converter, then checked as a
        // picture.
        const QString png = metafiletest::ConvertToPng(Env.Path(QString("Export/") + name), out.path(), &error);
        ASSERT_FALSE(png.isEmpty()) << error.toStdString();
        const QImage image = QImage(png).convertToFormat(QImage::Format_ARGB32);
        // Bounding box of the non-white pixels, so page margins around the drawing don't skew the
        // ratio.
        const QRect drawn = metafiletest::NonWhiteBounds(image);
        ASSERT_FALSE(drawn.isEmpty()) << "the rendering is blank";
        // The whole chart is there, in its proportions.
        EXPECT_NEAR(double(drawn.width()) / drawn.height(), aspect, 0.05);
    }
}

TEST_F(FileCommands, ClipboardHoldsTheChartInEachFormat)
{
    TStandInChild* child = AddWindow("Chart1", "Chart1");
    TChartSeries* series = child->AddNewSeries(1, "S");
    child->SelectSeries(series, false);
    const QSize chartSize(child->Chart1->Width, child->Chart1->Height);
    const QColor selection = ColorToQColor(SelectionColor);
    const struct {
        QAction* Action;
        // Every copy puts a bitmap of the chart's size on the clipboard; the metafile copies add
        // their own type and an SVG.
        const char* MetafileType;  // null: a bitmap only
        bool Enhanced;
    } cases[] = {
        {Main->FileCopyBitMap, nullptr, false},
        {Main->FileCopyWMF, "image/x-wmf", false},
        {Main->FileCopyEMF, "image/x-emf", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Action->objectName().toStdString());
        // Cleared first so data from the previous copy can't satisfy the checks.
        QGuiApplication::clipboard()->clear();
        c.Action->trigger();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        const QImage image = qvariant_cast<QImage>(data->imageData());
        EXPECT_EQ(image.size(), chartSize);
        // The series is drawn in its own colour and is selected again afterwards.
        EXPECT_EQ(CountColour(image, selection), 0);
        EXPECT_TRUE(child->IsSelected(series));
        if (c.MetafileType) {
            EXPECT_EQ(MetafileErrors(data->data(c.MetafileType), c.Enhanced), QStringList());
            EXPECT_TRUE(data->data("image/svg+xml").contains("<svg"));
        }
    }
    EXPECT_TRUE(Env.Messages.empty()) << Env.MessageTexts().join("; ").toStdString();
    // The selection colour really is on screen while selected, so the check above can fail.
    EXPECT_GT(CountColour(child->Chart1->ToImage(), selection), 0);
}

TEST_F(FileCommands, ClipboardFailureIsReportedAndTheSelectionComesBack)
{
    TStandInChild* child = AddWindow("Chart1", "Chart1");
    TChartSeries* series = child->AddNewSeries(1, "S");
    child->SelectSeries(series, false);
    // A picture this large cannot be made.
    child->Chart1->Width = 20000;
    child->Chart1->Height = 20000;
    for (QAction* action : {Main->FileCopyBitMap, Main->FileCopyWMF, Main->FileCopyEMF}) {
        SCOPED_TRACE(action->objectName().toStdString());
        Env.Recorder.Clear();
        action->trigger();
        ASSERT_EQ(Env.Messages.size(), 1u);
        EXPECT_EQ(Env.Messages[0].Text, "Can't copy Chart to Clipboard!");
        EXPECT_EQ(Env.Messages[0].Buttons, (TMsgDlgButtons{mbOK, mbHelp}));
        EXPECT_EQ(Env.Messages[0].HelpContext, 92);
        EXPECT_TRUE(child->IsSelected(series));
    }
}

TEST_F(FileCommands, PrintSetupShowsTheDialogForAValidPrinter)
{
    QTemporaryDir out;
    // A PDF printer counts as valid, so Print Setup opens its dialog, which the queued answer
    // accepts.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(out.filePath("out.pdf"));
    SetPrinter(&pdf);
    Env.Dialogs.Then([](TCommonDialog&) { return true; });
    Main->miPrSetup->trigger();
    EXPECT_EQ(Env.Dialogs.Kinds, QStringList{"printer setup"});
    EXPECT_TRUE(Env.Messages.empty());
}

TEST_F(FileCommands, PrintSetupWithoutAValidPrinterSaysSo)
{
    QPrinter none;
    none.setOutputFormat(QPrinter::NativeFormat);
    // A named native printer that does not exist; where the platform still reports it valid, the
    // test cannot run.
    none.setPrinterName("Ravuvi test printer that does not exist");
    if (none.isValid())
        GTEST_SKIP() << "no invalid printer can be made here: without a print service every printer falls back to PDF output";
    SetPrinter(&none);
    // No dialog opens; one error with help 95 shows.
    Main->miPrSetup->trigger();
    EXPECT_EQ(Env.Dialogs.Count(), 0);
    ASSERT_EQ(Env.Messages.size(), 1u);
    EXPECT_EQ(Env.Messages[0].Text, "Printer selected is not valid!");
    EXPECT_EQ(Env.Messages[0].HelpContext, 95);
}

TEST(FileNameWithoutExt, IsTheCaptionOfAFile)
{
    // The last extension is dropped, a name that only starts with a dot is kept, empty stays
    // empty; "a.b.voz" gives "a.b".
    const struct {
        QString Path, Caption;
    } cases[] = {
        {"/charts/Report.zav", "Report"}, {"/charts/a.b.voz", "a.b"},   {"Chart1", "Chart1"},
        {"/charts/x.ab", "x"},            {"/charts/.hidden", ".hidden"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameWithoutExt(c.Path), c.Caption) << c.Path.toStdString();
}

}  // namespace

TEST_F(FileCommands, SavedChartsOpenAgainAsDocumentOrTemplate)
{
    // The real document window and file format, end to end through the commands.
    Main->FileNew->trigger();
    // The window made by FileNew, so the document's own writer and reader are used, not the
    // recording one.
    TfmChild* child = Main->MDIChildren().first();
    child->AddNewSeries(2, "Sales");
    child->AddNewSeries(1, "Trend");
    // Point count of the first series, compared after reopening.
    const int points = child->Chart1->Series(0)->Count();

    const struct {
        const char* Case;
        const char* Name;
        int Filter;
        int SeriesAfterOpen;
    } cases[] = {
        {"a document keeps its series", "Save/Report", 1, 2},
        {"a template keeps the chart settings only", "Save/Look", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Both cases rename the same window; its FileName afterwards carries the extension the
        // filter added.
        ThenSaveAs(Env.Path(c.Name), c.Filter);
        Main->FileSaveAs->trigger();
        ASSERT_TRUE(Env.Messages.empty()) << Env.MessageTexts().join("; ").toStdString();
        const QString written = child->FileName;
        ASSERT_TRUE(QFileInfo::exists(written)) << written.toStdString();

        Env.Dialogs.Then([&](TCommonDialog& d) {
            dynamic_cast<TOpenDialog&>(d).FileName = written;
            return true;
        });
        Main->FileOpen->trigger();
        ASSERT_TRUE(Env.Messages.empty()) << Env.MessageTexts().join("; ").toStdString();
        // The only window other than the original; the opened one is deleted at the end of each
        // case.
        TfmChild* opened = nullptr;
        for (TfmChild* w : Main->MDIChildren())
            if (w != child)
                opened = w;
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->State, dsOpened);
        // A template keeps no series, so the series checks run only for the document.
        ASSERT_EQ(opened->Chart1->SeriesCount(), c.SeriesAfterOpen);
        if (c.SeriesAfterOpen > 0) {
            EXPECT_EQ(opened->Chart1->Series(0)->Title, QString("Sales"));
            EXPECT_EQ(opened->Chart1->Series(0)->Count(), points);
            EXPECT_EQ(opened->Chart1->Series(0)->YValues->Values(), child->Chart1->Series(0)->YValues->Values());
        }
        delete Main->SubWindowOf(opened);
    }
}
