// Auto-save driven through the main window's timer tick (tmrAutoSaveTimer), never by the clock: the worker
// thread hands the pass to the GUI thread, which writes "~" and the name of every saved document and
// template beside it and leaves every document's name and state as they were.
#include "charting/chart.h"
#include "documents/uChild.h"
#include "shell/uAutoSave.h"
#include "shell/uMain.h"
#include "tests/shell/shell_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

struct TWrite {
    QString Name;  // the file name while writing, without its folder
    bool TemplateOnly;
    bool KeepState;
    bool GuiThread;
    qsizetype Selected;  // series still selected while writing
};

// A document whose writer records each request; it fails with an exception when told to.
class TRecordingChild : public TfmChild {
public:
    bool ChartToFile(bool templateOnly, bool keepState) override
    {
        Writes.push_back({QFileInfo(FileName).fileName(), templateOnly, keepState,
                          QThread::currentThread() == QCoreApplication::instance()->thread(), SelectedSeries.size()});
        if (Throw)
            throw std::runtime_error("the disk is gone");
        return true;
    }
    std::vector<TWrite> Writes;
    bool Throw = false;
};

class AutoSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        Env.SeedSettings();
        Main = std::make_unique<TfmRavuvi>();
        Main->ParamStr = {"ravuvi"};
        Main->show();
        for (TfmChild* child : Main->MDIChildren())
            delete Main->SubWindowOf(child);
        Env.Recorder.Clear();
    }
    void TearDown() override
    {
        if (Main)
            for (TfmChild* child : Main->MDIChildren())
                child->SetState(dsSaved);
        Main.reset();
        DeleteClosedWindows();
    }

    template <class T = TfmChild>
    T* AddWindow(const QString& fileName)
    {
        auto* child = new T;
        QMdiSubWindow* sub = Main->MDIArea->addSubWindow(child);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        child->FileName = fileName;
        child->setWindowTitle(QFileInfo(fileName).completeBaseName());
        sub->show();
        Main->MDIArea->setActiveSubWindow(sub);
        return child;
    }

    // One tick of the timer, then the GUI thread runs until the worker has handed its call over and gone.
    void Tick()
    {
        Main->tmrAutoSaveTimer();
        QElapsedTimer clock;
        clock.start();
        while (!Main->findChildren<TAutoSave*>().isEmpty() && clock.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ASSERT_TRUE(Main->findChildren<TAutoSave*>().isEmpty()) << "the worker did not end";
    }

    QStringList Files() const
    {
        return QDir(Env.Path("")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    TShellEnvironment Env;
    std::unique_ptr<TfmRavuvi> Main;
};

}  // namespace

// Two saved files and a chart never saved: backups of the two, nothing for the third, no state changed.
TEST_F(AutoSave, BackupsOfSavedDocumentsAndTemplates)
{
    TfmChild* chart = AddWindow(Env.Path("A.zav"));
    ASSERT_NE(chart->AddNewSeries(1, "Line"), nullptr);
    ASSERT_NE(chart->AddNewSeries(2, "Bars"), nullptr);
    ASSERT_TRUE(chart->ChartToFile(false, false));
    chart->SetState(dsModified);
    // The kind is told by the extension whatever its case.
    TfmChild* tmpl = AddWindow(Env.Path("B.Voz"));
    ASSERT_NE(tmpl->AddNewSeries(1, "Line"), nullptr);
    ASSERT_TRUE(tmpl->ChartToFile(true, false));
    TfmChild* unsaved = AddWindow("Chart3");
    unsaved->SetState(dsModified);
    const QString panel = Main->StatusBar->PanelText(1);

    Tick();
    EXPECT_EQ(Env.Recorder.Count(), 0) << Env.Recorder.Texts().join("; ").toStdString();
    EXPECT_EQ(Files(), QStringList({"A.zav", "B.Voz", "~A.zav", "~B.Voz"}));
    // The backups are what Save writes: the document with its series, the template without.
    EXPECT_EQ(Env.ReadFile("~A.zav"), Env.ReadFile("A.zav"));
    EXPECT_EQ(Env.ReadFile("~B.Voz"), Env.ReadFile("B.Voz"));
    EXPECT_EQ(chart->FileName, Env.Path("A.zav"));
    EXPECT_EQ(tmpl->FileName, Env.Path("B.Voz"));
    EXPECT_EQ(unsaved->FileName, "Chart3");
    EXPECT_EQ(chart->State, dsModified);
    EXPECT_EQ(tmpl->State, dsSaved);
    EXPECT_EQ(unsaved->State, dsModified);
    EXPECT_EQ(Main->StatusBar->PanelText(1), panel);

    // A later tick writes the chart as it is now.
    ASSERT_NE(chart->AddNewSeries(4, "Area"), nullptr);
    const QByteArray before = Env.ReadFile("~A.zav");
    Tick();
    EXPECT_NE(Env.ReadFile("~A.zav"), before);
    EXPECT_EQ(Env.ReadFile("A.zav"), before);
    EXPECT_EQ(chart->State, dsModified);

    // Closing a window deletes its backup.
    chart->SetState(dsSaved);
    Main->SubWindowOf(chart)->close();
    DeleteClosedWindows();
    EXPECT_EQ(Files(), QStringList({"A.zav", "B.Voz", "~B.Voz"}));
}

TEST_F(AutoSave, ThePassRunsInTheGuiThreadUnderBackupNames)
{
    auto* first = AddWindow<TRecordingChild>(Env.Path("one.ZAV"));
    auto* second = AddWindow<TRecordingChild>(Env.Path("Templates/two.voz"));
    auto* other = AddWindow<TRecordingChild>(Env.Path("notes.txt"));
    ASSERT_NE(first->AddNewSeries(1, ""), nullptr);
    first->SelectSeries(first->Chart1->Series(0), false);

    Tick();
    ASSERT_EQ(first->Writes.size(), 1u);
    EXPECT_EQ(first->Writes[0].Name, "~one.ZAV");
    EXPECT_FALSE(first->Writes[0].TemplateOnly);
    EXPECT_TRUE(first->Writes[0].KeepState);
    EXPECT_TRUE(first->Writes[0].GuiThread);
    // Written in the series' own colours, selected again afterwards.
    EXPECT_EQ(first->Writes[0].Selected, 0);
    EXPECT_EQ(first->SelectedSeries.size(), 1);
    ASSERT_EQ(second->Writes.size(), 1u);
    EXPECT_EQ(second->Writes[0].Name, "~two.voz");
    EXPECT_TRUE(second->Writes[0].TemplateOnly);
    EXPECT_TRUE(second->Writes[0].GuiThread);
    EXPECT_TRUE(other->Writes.empty());
    EXPECT_EQ(first->FileName, Env.Path("one.ZAV"));
    EXPECT_EQ(second->FileName, Env.Path("Templates/two.voz"));
}

// An unexpected failure stops the pass with its message; the failing window keeps its own name. A tick
// while that message is up does not start a second pass.
TEST_F(AutoSave, AFailureStopsThePass)
{
    auto* first = AddWindow<TRecordingChild>(Env.Path("a.zav"));
    auto* failing = AddWindow<TRecordingChild>(Env.Path("b.zav"));
    auto* last = AddWindow<TRecordingChild>(Env.Path("c.zav"));
    failing->Throw = true;
    QList<TMessageCall> calls;
    SetMessageHandler([&](const TMessageCall& call) {
        calls << call;
        TAutoSave::DoAutoSave();  // the next tick's pass, while the message is shown
        return int(mrOk);
    });
    Tick();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].Text, "There is unknown error at Autosave!\nPlease, turn to developers");
    EXPECT_EQ(calls[0].Type, mtError);
    EXPECT_EQ(calls[0].Buttons, TMsgDlgButtons({mbOK}));
    EXPECT_EQ(calls[0].HelpContext, 0);
    EXPECT_EQ(first->Writes.size(), 1u);
    EXPECT_EQ(failing->Writes.size(), 1u);
    EXPECT_TRUE(last->Writes.empty());
    EXPECT_EQ(failing->FileName, Env.Path("b.zav"));

    // The next tick tries them all again.
    failing->Throw = false;
    Tick();
    EXPECT_EQ(last->Writes.size(), 1u);
    EXPECT_EQ(calls.size(), 1);
    SetMessageHandler([&](const TMessageCall& call) {
        calls << call;
        return int(mrOk);
    });
}

TEST_F(AutoSave, NoDocumentNoWorker)
{
    Main->tmrAutoSaveTimer();
    EXPECT_TRUE(Main->findChildren<TAutoSave*>().isEmpty());
    EXPECT_EQ(Env.Recorder.Count(), 0);
}

TEST_F(AutoSave, AWorkerThatCannotStartIsReported)
{
    auto* child = AddWindow<TRecordingChild>(Env.Path("a.zav"));
    {
        // A stack the platform refuses: the thread never starts.
        TAutoSave::StackSize = 1;
        const auto restore = qScopeGuard([] { TAutoSave::StackSize = 0; });
        Tick();
    }
    ASSERT_EQ(Env.Recorder.Count(), 1);
    EXPECT_EQ(Env.Recorder.Last().Text, "Can't create thread for the autosave!");
    EXPECT_EQ(Env.Recorder.Last().Type, mtError);
    EXPECT_EQ(Env.Recorder.Last().Buttons, TMsgDlgButtons({mbOK, mbHelp}));
    EXPECT_EQ(Env.Recorder.Last().HelpContext, 94);
    EXPECT_TRUE(child->Writes.empty());
    // The next tick tries again.
    Tick();
    EXPECT_EQ(child->Writes.size(), 1u);
}

// The main window going while its worker waits for the GUI thread: no pass runs, nothing hangs.
TEST_F(AutoSave, TheMainWindowGoesWhileAWorkerWaits)
{
    AddWindow(Env.Path("a.zav"))->SetState(dsSaved);
    Main->tmrAutoSaveTimer();
    ASSERT_EQ(Main->findChildren<TAutoSave*>().size(), 1);
    QThread::msleep(50);  // the worker has posted its call by now, or is about to
    Main.reset();
    DeleteClosedWindows();
    EXPECT_FALSE(QFile::exists(Env.Path("~a.zav")));
}

TEST_F(AutoSave, TheTimerFollowsTheSetting)
{
    EXPECT_TRUE(Main->tmrAutoSave->isActive());
    EXPECT_EQ(Main->tmrAutoSave->interval(), 5 * 60000);
    AddWindow(Env.Path("a.zav"));
    // The timer's own signal starts the worker.
    Main->tmrAutoSave->setInterval(1);
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(Env.Path("~a.zav")) && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Main->tmrAutoSave->stop();
    EXPECT_TRUE(QFile::exists(Env.Path("~a.zav")));
    for (int i = 0; i < 50 && !Main->findChildren<TAutoSave*>().isEmpty(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
