// The Edit and Preferences commands of the main window: the series operations of the active document,
// Add Series and the data table, the property dialogs and the options. The document does the work on its
// series; this unit decides when each command is offered and what state the document is in afterwards.
#include "shell/uMain.h"

#include "app/except.h"
#include "charting/chart.h"
#include "charting/series.h"
#include "data/uData.h"
#include "documents/uChartType.h"
#include "documents/uChild.h"
#include "platform/system.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <climits>

namespace {

// The longest auto-save period whose interval in milliseconds still fits the timer.
constexpr int MaxASaveTime = INT_MAX / 60000;
// The unit kinds run from pixels (0) to picas (5).
constexpr int LastUnitKind = 5;
// The languages the program ships: 0 English, 1 Russian.
constexpr int LastLanguage = 1;

bool FirstIsPie(const TChart* chart)
{
    return chart->SeriesCount() > 0 && chart->Series(0)->ClassName() == QLatin1String("TPieSeries");
}

// Puts the main window's editing shortcuts back however the command ends.
class TShortCutsTaken {
public:
    explicit TShortCutsTaken(TfmRavuvi* main) : Main(main) { Main->ClearShortCuts(); }
    ~TShortCutsTaken() { Main->SetShortCuts(); }
    TShortCutsTaken(const TShortCutsTaken&) = delete;
    TShortCutsTaken& operator=(const TShortCutsTaken&) = delete;

private:
    TfmRavuvi* Main;
};

}  // namespace

void TfmRavuvi::ConnectEditCommands()
{
    for (QAction* action : {EditDelete, EditPasteData, EditCopy, EditCut, EditPasteAll, EditSelectAll,
                            EditAddGraph, EditData})
        connect(action, &QAction::triggered, this, [this, action] { EditAddGraphExecute(action); });
    for (QAction* action : {PrefCanvas, PrefTitle, PrefLegend, PrefAxis, PrefWalls, PrefSeries, PrefOptions})
        connect(action, &QAction::triggered, this, [this, action] { PrefCanvasExecute(action); });
    connect(mmSettings, &QMenu::aboutToShow, this, [this] {
        Guarded({.Label = "(#UnknownError at fmRavuvi::mmSettingsClick)", .Messages = Messages.get()},
                [this] { mmSettingsClick(); });
    });
}

void TfmRavuvi::UpdateEditActions()
{
    for (QAction* action : {EditDelete, EditPasteData, EditCopy, EditCut, EditPasteAll, EditSelectAll,
                            EditAddGraph, EditData})
        EditAddGraphUpdate(action);
    for (QAction* action : {PrefCanvas, PrefTitle, PrefLegend, PrefAxis, PrefWalls, PrefSeries, PrefOptions})
        PrefCanvasUpdate(action);
}

// ---------------------------------------------------------------------------------------------------------
void TfmRavuvi::EditAddGraphExecute(QAction* sender)
{
    Guarded({.Label = "(#UnknownError at fmRavuvi::EditAddGraphExecute)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [&] {
                TfmChild* child = ActiveMDIChild();
                if (!child)
                    return;
                switch (Tag(sender)) {
                case 1:  // Delete
                    child->DeleteSelectedSeries();
                    child->SetState(dsModified);
                    break;
                case 2: {  // Paste Data
                    // A refused paste shows why and changes nothing, so the document stays as it was.
                    const bool allowed = child->CanPasteSeriesData();
                    child->PasteSeriesData();
                    if (allowed) {
                        child->Chart1->UndoZoom();
                        child->SetState(dsModified);
                    }
                    break;
                }
                case 3:  // Copy
                    child->CopySelectedSeries();
                    break;
                case 4:  // Cut
                    child->CopySelectedSeries();
                    child->DeleteSelectedSeries();
                    child->SetState(dsModified);
                    break;
                case 5: {  // Paste
                    const bool allowed = child->CanPasteSeries();
                    child->PasteSeries();
                    if (allowed)
                        child->SetState(dsModified);
                    child->ResetDragPoints();
                    break;
                }
                case 6:  // Select All
                    child->SelectAllSeries();
                    break;
                case 7: {  // Add Series
                    {
                        const auto gallery = std::make_unique<TfmType>(child);
                        // OK with no kind picked (nothing could be) adds nothing and changes nothing.
                        if (ShowModal(gallery.get()) == mrOk && gallery->SelTag != 0
                            && child->AddNewSeries(gallery->SelTag, gallery->SeriesName))
                            child->SetState(dsModified);
                    }
                    child->ResetDragPoints();
                    break;
                }
                case 8: {  // Data
                    {
                        const TShortCutsTaken shortCuts(this);
                        const auto editor = std::make_unique<TfmData>(child);
                        ShowModal(editor.get());
                        // Whatever happened inside, the editor may have changed the series.
                        child->SetState(dsModified);
                    }
                    child->ResetDragPoints();
                    if (child->Chart1->NumPages() > 1)
                        tlbPages->setVisible(true);
                    break;
                }
                default:
                    break;
                }
            });
    UpdateActions();
}

void TfmRavuvi::EditAddGraphUpdate(QAction* sender)
{
    const TfmChild* child = ActiveMDIChild();
    if (!child) {
        sender->setEnabled(false);
        return;
    }
    const TChart* chart = child->Chart1;
    const auto selected = child->SelectedSeries.size();
    bool enabled = false;
    switch (Tag(sender)) {
    case 1:  // Delete
        enabled = selected > 0;
        break;
    case 2:  // Paste Data: the points of exactly one series
        enabled = SeriesClipboard.size() == 1 && selected > 0;
        break;
    case 3:  // Copy
    case 4:  // Cut: a function series is computed from its sources and cannot stand on its own
        enabled = selected > 0 && !child->HasSelectedFunction();
        break;
    case 5:  // Paste
        enabled = !SeriesClipboard.isEmpty();
        break;
    case 6:  // Select All
        enabled = !ViewCrossHair->isChecked() && selected < chart->SeriesCount();
        break;
    case 7:  // Add Series: nothing fits into a chart led by a pie
        enabled = !FirstIsPie(chart);
        break;
    case 8:  // Data: a chart whose only series is a shape has no table to show
        enabled = child->CanAddGraph();
        break;
    default:
        break;
    }
    sender->setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------------------------
void TfmRavuvi::PrefCanvasExecute(QAction* sender)
{
    Guarded({.Label = "(#UnknownError at fmRavuvi::PrefCanvasExecute)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [&] {
                TfmChild* child = ActiveMDIChild();
                if (!child)
                    return;
                const int tag = Tag(sender);
                if (tag == 7) {  // Options
                    if (!OptionsDialog)
                        return;
                    TOptionsValues values = OptionsValues();
                    if (OptionsDialog(values))
                        ApplyOptions(values);
                    child->ResetDragPoints();
                    return;
                }
                if (tag < 1 || tag > 6 || !PrefDialogs[static_cast<std::size_t>(tag)])
                    return;
                // The series dialog shows the series' own colours; the selection is not given back.
                if (tag == 6)
                    child->UnselectAllSeries();
                {
                    const std::unique_ptr<QDialog> dialog = PrefDialogs[static_cast<std::size_t>(tag)](child);
                    if (dialog && ShowModal(dialog.get()) == mrOk) {
                        if (tag == 1)
                            child->BackImageFile = dialog->property("BackImageFile").toString();
                        child->SetState(dsModified);
                        // The canvas dialog may have resized the chart.
                        if (tag == 1)
                            child->ShowChartSize();
                    }
                }
                if (tag != 3)
                    child->ResetDragPoints();
            });
    UpdateActions();
}

void TfmRavuvi::PrefCanvasUpdate(QAction* sender)
{
    // A command whose dialog the program does not have yet is never offered.
    const int tag = Tag(sender);
    const bool available = tag == 7 ? static_cast<bool>(OptionsDialog)
                                    : tag >= 1 && tag <= 6 && PrefDialogs[static_cast<std::size_t>(tag)];
    const TfmChild* child = ActiveMDIChild();
    bool enabled = child && available;
    // The actions themselves are offered or not, so their shortcuts follow the menu: Series needs a
    // series, and a pie has neither axes nor walls.
    if (enabled && tag == 6)
        enabled = child->Chart1->SeriesCount() > 0;
    if (enabled && (tag == 4 || tag == 5)) {
        // With no series the two keep the state the last chart with series left them.
        if (child->Chart1->SeriesCount() > 0)
            LeadingPie = FirstIsPie(child->Chart1);
        enabled = !LeadingPie;
    }
    sender->setEnabled(enabled);
}

void TfmRavuvi::mmSettingsClick()
{
    TfmChild* child = ActiveMDIChild();
    if (!child)
        return;
    // The items are bound to their actions, which decide what is offered (PrefCanvasUpdate).
    UpdateEditActions();
    child->HideMemos();
}

TfmRavuvi::TOptionsValues TfmRavuvi::OptionsValues() const
{
    TOptionsValues values;
    values.SelUnit = SelUnit;
    values.CurLang = CurLang;
    values.ASaveTime = ASaveTime < 1 ? 5 : ASaveTime;
    values.AutoSave = ASaveTime != 0;
    values.AttachWin = AttachWin;
    values.Template = Template;
    return values;
}

void TfmRavuvi::ApplyOptions(const TOptionsValues& values)
{
    // A list with nothing picked (or anything else out of range) keeps the setting as it was.
    if (values.SelUnit >= 0 && values.SelUnit <= LastUnitKind)
        SelUnit = static_cast<std::uint8_t>(values.SelUnit);
    TfmChild* active = ActiveMDIChild();
    if (values.CurLang != CurLang && values.CurLang >= 0 && values.CurLang <= LastLanguage) {
        CurLang = values.CurLang;
        LoadMesResources();
        for (TfmChild* child : MDIChildren())
            child->LoadMesResources();
        if (active)
            active->SetState(dsModified);
    }
    if (active)
        active->ShowChartSize();
    ASaveTime = values.AutoSave ? std::clamp(values.ASaveTime, 1, MaxASaveTime) : 0;
    AttachWin = values.AttachWin;
    Template = values.Template;
    tmrAutoSave->stop();
    tmrAutoSave->setInterval(ASaveTime * 60000);
    if (ASaveTime != 0)
        tmrAutoSave->start();
}
