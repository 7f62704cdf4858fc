// A document window asks everything of the window that holds it through its host: here a host of the test's
// own, with no main window anywhere, records what it is asked.
#include "charting/chart.h"
#include "documents/childhost.h"
#include "documents/uChild.h"
#include "tests/shell/shell_env.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

// Keeps one action per command from 0 to cmSeries. Triggering one appends its command to Ran, and
// the other host calls are logged in Status, ShortCuts and Destroyed.
class TRecordingHost : public TChildHost {
public:
    TRecordingHost()
    {
        // Commands are indexed from 0, so Actions[command] is the action for that command value.
        for (int i = 0; i <= cmSeries; ++i) {
            Actions.push_back(std::make_unique<QAction>(QString("Command %1").arg(i)));
            QObject::connect(Actions.back().get(), &QAction::triggered, [this, i] { Ran.push_back(i); });
        }
    }
    // The child's menu items follow this action both when triggered and in their enabled state.
    QAction* CommandAction(TCommand command) const override { return Actions[command].get(); }
    void SetStatusText(int panel, const QString& text) override { Status[panel] = text; }
    void ClearShortCuts() override { ShortCuts << "taken"; }
    void SetShortCuts() override { ShortCuts << "given back"; }
    bool CrossHairOn() const override { return CrossHair; }
    TSaveDialog& DocumentSaveDialog() override { return SaveDialog; }
    void ChildDestroyed(TfmChild* child) override { Destroyed.push_back(child); }

    std::vector<std::unique_ptr<QAction>> Actions;
    std::vector<int> Ran;
    std::map<int, QString> Status;
    QStringList ShortCuts;
    bool CrossHair = false;
    TSaveDialog SaveDialog;
    std::vector<TfmChild*> Destroyed;
};

// Env is declared first, so it outlives the host and any child built on it.
class ChildHost : public ::testing::Test {
protected:
    TShellEnvironment Env;
    TRecordingHost Host;
};

}  // namespace

// Each of the fourteen menu items runs exactly its host command once and mirrors the command
// action's enabled state at once.
TEST_F(ChildHost, TheContextMenuRunsTheHostsCommandsAndShowsTheirState)
{
    TfmChild child(&Host);
    const struct {
        QAction* TfmChild::*Item;
        TChildHost::TCommand Command;
    } items[] = {
        {&TfmChild::ppmAddGraph, TChildHost::cmAddGraph}, {&TfmChild::ppmData, TChildHost::cmData},
        {&TfmChild::ppmCut, TChildHost::cmCut},           {&TfmChild::ppmCopy, TChildHost::cmCopy},
        {&TfmChild::ppmPasteAll, TChildHost::cmPasteAll}, {&TfmChild::ppmPasteData, TChildHost::cmPasteData},
        {&TfmChild::ppmDelete, TChildHost::cmDelete},     {&TfmChild::ppmSelectAll, TChildHost::cmSelectAll},
        {&TfmChild::ppmCanvas, TChildHost::cmCanvas},     {&TfmChild::ppmTitle, TChildHost::cmTitle},
        {&TfmChild::ppmLegend, TChildHost::cmLegend},     {&TfmChild::ppmAxis, TChildHost::cmAxis},
        {&TfmChild::ppmWalls, TChildHost::cmWalls},       {&TfmChild::ppmSeries, TChildHost::cmSeries},
    };
    for (const auto& row : items) {
        SCOPED_TRACE(row.Command);
        QAction* item = child.*row.Item;
        QAction* action = Host.Actions[row.Command].get();
        Host.Ran.clear();
        item->trigger();
        EXPECT_EQ(Host.Ran, std::vector<int>{row.Command});
        // Disabling the host's action disables the child's item with no call on the child.
        action->setEnabled(false);
        EXPECT_FALSE(item->isEnabled());
        action->setEnabled(true);
        EXPECT_TRUE(item->isEnabled());
    }
    // The marker is the window's own.
    Host.Ran.clear();
    // The new-marker item is bound to no host command.
    child.ppmNewMarker->trigger();
    EXPECT_TRUE(Host.Ran.empty());
}

TEST_F(ChildHost, StatusTextsShortcutsAnalysisAndClosingGoToTheHost)
{
    // Held in a unique_ptr so the destruction can be timed before Destroyed is checked.
    auto child = std::make_unique<TfmChild>(&Host);
    child->SetState(dsSaved);
    EXPECT_EQ(Host.Status[1], "Saved");
    child->Chart1->Width = 96;
    child->ShowChartSize();
    // No session: the size is in pixels.
    EXPECT_EQ(Host.Status[0], child->ChartSizeText());
    // With Width 96 the text in panel 0 reads "96 pixels".
    EXPECT_TRUE(Host.Status[0].contains("96 pixels")) << Host.Status[0].toStdString();

    // The title editor takes the Edit keys while it has the focus; Esc ends the editing and gives them back.
    UserKeys keys(child.get());
    // Opening the editor focuses it and asks the host to take the shortcuts. Escape then gives
    // them back, so there are exactly two entries in that order.
    child->OpenTitleEditor(child->mmTitle);
    ASSERT_EQ(QApplication::focusWidget(), child->mmTitle);
    EXPECT_EQ(Host.ShortCuts, QStringList{"taken"});
    keys.Type(QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(Host.ShortCuts, QStringList({"taken", "given back"}));

    // Chart analysis on in the host: Select All leaves the series in their own colours.
    TChartSeries* series = child->AddNewSeries(1, {});
    // While the host reports crosshair analysis on, Select All selects nothing. With it off, the
    // one series is selected.
    Host.CrossHair = true;
    child->SelectAllSeries();
    EXPECT_TRUE(child->SelectedSeries.isEmpty());
    Host.CrossHair = false;
    child->SelectAllSeries();
    EXPECT_EQ(child->SelectedSeries, QList<TChartSeries*>{series});

    // Save As opens the host's dialog.
    Env.Dialogs.ThenCancel();
    EXPECT_FALSE(child->SaveAs());
    EXPECT_EQ(Env.Dialogs.Kinds, QStringList{"save"});

    // Kept only to compare addresses after the child is destroyed, never dereferenced.
    TfmChild* closing = child.get();
    child.reset();
    EXPECT_EQ(Host.Destroyed, std::vector<TfmChild*>{closing});
}

TEST_F(ChildHost, AWindowWithoutAHostAsksNothing)
{
    // Without a host, menu triggers, state changes, size display, crosshair queries and Save As
    // reach neither the host nor any dialog.
    TfmChild child;
    for (QAction* item : {child.ppmCopy, child.ppmCanvas, child.ppmSeries})
        item->trigger();
    child.SetState(dsModified);
    child.ShowChartSize();
    EXPECT_FALSE(child.CrossHairOn());
    EXPECT_FALSE(child.SaveAs());
    EXPECT_EQ(Env.Dialogs.Count(), 0);
    EXPECT_TRUE(Host.Ran.empty());
    EXPECT_TRUE(Host.Status.empty());
}
