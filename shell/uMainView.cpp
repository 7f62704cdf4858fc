// The View, Page, Window and Help commands of the main window: zoom and scroll of the active chart, its
// pages, chart analysis, the chart element toggles, and the auto-repeat of a held page or scroll button.
#include "shell/uMain.h"

#include "app/except.h"
#include "charting/chart.h"
#include "charting/series.h"
#include "documents/uChild.h"
#include "platform/system.h"

#include <QAction>
#include <QEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

bool FirstIsPie(const TChart* chart)
{
    return chart->SeriesCount() > 0 && chart->Series(0)->ClassName() == QLatin1String("TPieSeries");
}

// The chart elements of the Elements toolbar, by the toggle's Tag.
struct TElementToggle {
    int Tag;
    TProperty<bool>& (*Property)(TChart& chart);
};
const TElementToggle ElementToggles[] = {
    {1, [](TChart& c) -> TProperty<bool>& { return c.View3D; }},
    {2, [](TChart& c) -> TProperty<bool>& { return c.AxisVisible; }},
    {3, [](TChart& c) -> TProperty<bool>& { return c.Legend->Visible; }},
    {4, [](TChart& c) -> TProperty<bool>& { return c.Title->Visible; }},
    {5, [](TChart& c) -> TProperty<bool>& { return c.Foot->Visible; }},
    {6, [](TChart& c) -> TProperty<bool>& { return c.View3DWalls; }},
};

const TElementToggle* ElementToggle(int tag)
{
    for (const TElementToggle& toggle : ElementToggles)
        if (toggle.Tag == tag)
            return &toggle;
    return nullptr;
}

// The held buttons and what their repeat does: the code, the tick interval, the command.
struct TRepeatRow {
    std::uint8_t Code;
    QToolButton* TfmRavuvi::*Button;
    int Interval;  // milliseconds
    void (TfmRavuvi::*Command)();
};
const TRepeatRow RepeatRows[] = {
    {1, &TfmRavuvi::tbtnPrevious, 100, &TfmRavuvi::PagePreviousExecute},
    {2, &TfmRavuvi::tbtnNext, 100, &TfmRavuvi::PageNextExecute},
    {3, &TfmRavuvi::tbtnLeft, 50, &TfmRavuvi::ViewScrollLeftExecute},
    {4, &TfmRavuvi::tbtnRight, 50, &TfmRavuvi::ViewScrollRightExecute},
    {5, &TfmRavuvi::tbtnUp, 50, &TfmRavuvi::ViewScrollUpExecute},
    {6, &TfmRavuvi::tbtnDown, 50, &TfmRavuvi::ViewScrollDownExecute},
};

const TRepeatRow* RepeatRow(std::uint8_t code)
{
    for (const TRepeatRow& row : RepeatRows)
        if (row.Code == code)
            return &row;
    return nullptr;
}

// Ticks that pass before a held button starts repeating: about 1 s for paging, 0.5 s for scrolling.
constexpr int RepeatDelayTicks = 10;

// Ends the auto-repeat whenever a held button can no longer be released by the user in the ordinary way:
// it is disabled or hidden, or the main window loses the mouse to another window.
class TRepeatGuard : public QObject {
public:
    explicit TRepeatGuard(TfmRavuvi* main) : Main(main) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::EnabledChange:
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && !widget->isEnabled())
                Main->StopRepeat();
            break;
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            Main->StopRepeat();
            break;
        default:
            break;
        }
        return false;
    }

private:
    TfmRavuvi* Main;
};

}  // namespace

void TfmRavuvi::ConnectViewCommands()
{
    auto guarded = [this](QAction* action, const char* handler, auto work) {
        connect(action, &QAction::triggered, this, [this, handler, work] {
            Guarded({.Label = QString("(#UnknownError at fmRavuvi::%1)").arg(QLatin1String(handler)),
                     .Messages = Messages.get()},
                    work);
            UpdateActions();
        });
    };
    guarded(PageFirst, "PageFirstExecute", [this] { PageFirstExecute(PageFirst); });
    guarded(PageLast, "PageFirstExecute", [this] { PageFirstExecute(PageLast); });
    guarded(PagePrevious, "PagePreviousExecute", [this] { PagePreviousExecute(); });
    guarded(PageNext, "PageNextExecute", [this] { PageNextExecute(); });
    guarded(ViewZoomIn, "ViewZoomInExecute", [this] { ViewZoomInExecute(); });
    guarded(ViewZoomOut, "ViewZoomOutExecute", [this] { ViewZoomOutExecute(); });
    guarded(ViewActualSize, "ViewActualSizeExecute", [this] { ViewActualSizeExecute(); });
    guarded(ViewScrollLeft, "ViewScrollLeftExecute", [this] { ViewScrollLeftExecute(); });
    guarded(ViewScrollRight, "ViewScrollRightExecute", [this] { ViewScrollRightExecute(); });
    guarded(ViewScrollUp, "ViewScrollUpExecute", [this] { ViewScrollUpExecute(); });
    guarded(ViewScrollDown, "ViewScrollDownExecute", [this] { ViewScrollDownExecute(); });
    guarded(ViewCrossHair, "ViewCrossHairExecute", [this] { ViewCrossHairExecute(); });
    for (QAction* toggle : {ToolBtn3D, ToolBtnAxes, ToolBtnLegend, ToolBtnTitle, ToolBtnFoot, ToolBtnWalls})
        guarded(toggle, "ToolBtn3DExecute", [this, toggle] { ToolBtn3DExecute(toggle); });

    connect(tmrPage, &QTimer::timeout, this, &TfmRavuvi::tmrPageTimer);
    RepeatGuard = std::make_unique<TRepeatGuard>(this);
    QObject* guard = RepeatGuard.get();
    installEventFilter(guard);
    for (const TRepeatRow& row : RepeatRows) {
        QToolButton* button = this->*row.Button;
        button->installEventFilter(guard);
        const std::uint8_t code = row.Code;
        const int interval = row.Interval;
        connect(button, &QToolButton::pressed, this, [this, code, interval] { StartRepeat(code, interval); });
        connect(button, &QToolButton::released, this, [this] { StopRepeat(); });
    }
}

void TfmRavuvi::UpdateViewActions()
{
    const TfmChild* child = ActiveMDIChild();
    const TChart* chart = child ? child->Chart1 : nullptr;
    for (QAction* action : {PageFirst, PagePrevious, PageNext, PageLast})
        PageFirstUpdate(action);
    ViewZoomIn->setEnabled(chart && chart->SeriesCount() > 0);
    ViewZoomOut->setEnabled(chart && chart->SeriesCount() > 0);
    const bool zoomed = chart && chart->Zoomed();
    for (QAction* action : {ViewActualSize, ViewScrollLeft, ViewScrollRight, ViewScrollUp, ViewScrollDown})
        action->setEnabled(zoomed);
    ViewCrossHairUpdate();
    for (QAction* toggle : {ToolBtn3D, ToolBtnAxes, ToolBtnLegend, ToolBtnTitle, ToolBtnFoot, ToolBtnWalls})
        ToolBtn3DUpdate(toggle);
    WindowNextUpdate();
}

// ---------------------------------------------------------------------------------------------------------
// Paging

void TfmRavuvi::PageFirstExecute(QAction* sender)
{
    TfmChild* child = ActiveMDIChild();
    if (!child)
        return;
    TChart* chart = child->Chart1;
    if (Tag(sender) == 1)
        chart->Page = 1;
    else if (Tag(sender) == 4)
        chart->Page = chart->NumPages();
}

void TfmRavuvi::PagePreviousExecute()
{
    if (TfmChild* child = ActiveMDIChild())
        child->Chart1->PreviousPage();
}

void TfmRavuvi::PageNextExecute()
{
    if (TfmChild* child = ActiveMDIChild())
        child->Chart1->NextPage();
}

void TfmRavuvi::PageFirstUpdate(QAction* sender)
{
    const TfmChild* child = ActiveMDIChild();
    if (!child) {
        sender->setEnabled(false);
        // No document, no page to count.
        if (stNumPage)
            stNumPage->clear();
        return;
    }
    const TChart* chart = child->Chart1;
    const int page = chart->Page;
    const int pages = chart->NumPages();
    const int tag = Tag(sender);
    sender->setEnabled(tag <= 2 ? page != 1 : page != pages);
    if (stNumPage)
        stNumPage->setText(QString("%1/%2").arg(page).arg(pages));
}

// ---------------------------------------------------------------------------------------------------------
// Zoom and scroll

void TfmRavuvi::ViewZoomInExecute()
{
    if (TfmChild* child = ActiveMDIChild())
        child->Chart1->ZoomPercent(105);
}

void TfmRavuvi::ViewZoomOutExecute()
{
    if (TfmChild* child = ActiveMDIChild())
        child->Chart1->ZoomPercent(95);
}

void TfmRavuvi::ViewActualSizeExecute()
{
    if (TfmChild* child = ActiveMDIChild())
        child->Chart1->UndoZoom();
}

void TfmRavuvi::ViewScrollLeftExecute()
{
    if (TfmChild* child = ActiveMDIChild())
        child->ScrollAxes(0);
}

void TfmRavuvi::ViewScrollRightExecute()
{
    if (TfmChild* child = ActiveMDIChild())
        child->ScrollAxes(1);
}

void TfmRavuvi::ViewScrollUpExecute()
{
    if (TfmChild* child = ActiveMDIChild())
        child->ScrollAxes(2);
}

void TfmRavuvi::ViewScrollDownExecute()
{
    if (TfmChild* child = ActiveMDIChild())
        child->ScrollAxes(3);
}

// ---------------------------------------------------------------------------------------------------------
// Chart analysis and the chart elements

void TfmRavuvi::ViewCrossHairExecute()
{
    // The tool button follows the action's check mark; the document's mouse handling reads it.
    const bool on = ViewCrossHair->isChecked();
    if (TfmChild* child = ActiveMDIChild()) {
        // The readout needs the series' true colours.
        child->UnselectAllSeries();
        if (!on)
            child->ResetDragPoints();
    }
    if (!on)
        StatusBar->SetPanelText(2, QString());
}

void TfmRavuvi::ViewCrossHairUpdate()
{
    const TfmChild* child = ActiveMDIChild();
    const TChart* chart = child ? child->Chart1 : nullptr;
    // The readout maps pixels to values, which a pie or a turned 3D view does not allow.
    ViewCrossHair->setEnabled(chart && chart->SeriesCount() > 0 && !FirstIsPie(chart)
                              && (!chart->View3D || chart->View3DOptions->Orthogonal));
}

void TfmRavuvi::ToolBtn3DExecute(QAction* sender)
{
    TfmChild* child = ActiveMDIChild();
    const TElementToggle* toggle = ElementToggle(Tag(sender));
    if (!child || !toggle)
        return;
    // The button is down as the action is checked, and the chart shows the element as the button is down.
    toggle->Property(*child->Chart1) = sender->isChecked();
    child->SetState(dsModified);
}

void TfmRavuvi::ToolBtn3DUpdate(QAction* sender)
{
    TfmChild* child = ActiveMDIChild();
    const TElementToggle* toggle = ElementToggle(Tag(sender));
    if (!toggle)
        return;
    TChart* chart = child ? child->Chart1 : nullptr;
    sender->setChecked(chart && toggle->Property(*chart)());
    bool enabled = chart != nullptr;
    switch (toggle->Tag) {
    case 2:  // Axes
    case 6:  // Walls: a pie has neither
        enabled = chart && !FirstIsPie(chart);
        break;
    case 3:  // Legend: nothing to list without series
        enabled = chart && chart->SeriesCount() > 0;
        break;
    default:
        break;
    }
    sender->setEnabled(enabled);
}

void TfmRavuvi::WindowNextUpdate()
{
    WindowNext->setEnabled(MDIChildCount() > 1);
}

// ---------------------------------------------------------------------------------------------------------
// Auto-repeat

QToolButton* TfmRavuvi::RepeatButton(std::uint8_t code) const
{
    const TRepeatRow* row = RepeatRow(code);
    return row ? this->*row->Button : nullptr;
}

void TfmRavuvi::StartRepeat(std::uint8_t code, int interval)
{
    RepeatCode = code;
    tmrPage->setInterval(interval);
    tmrPage->start();
}

void TfmRavuvi::StopRepeat()
{
    RepeatCode = 0;
    tmrPage->stop();
    RepeatTicks = 0;
}

void TfmRavuvi::tmrPageTimer()
{
    const TRepeatRow* row = RepeatRow(RepeatCode);
    QToolButton* button = row ? this->*row->Button : nullptr;
    // The repeat lives only while its button is held down where the user can see and release it, and
    // while there is a chart to page or scroll: anything else ends it here.
    if (!button || !button->isDown() || !button->isEnabled() || !button->isVisible() || !ActiveMDIChild()) {
        StopRepeat();
        return;
    }
    if (RepeatTicks++ < RepeatDelayTicks)
        return;
    // A command that failed once fails again: its message is shown once, not once per tick.
    bool finished = false;
    Guarded({.Label = "(#UnknownError at fmRavuvi::tmrPageTimer)", .Messages = Messages.get()}, [&] {
        (this->*row->Command)();
        finished = true;
    });
    if (!finished)
        StopRepeat();
    // The command may have reached the first or last page or the end of the values: its button goes
    // off at once, which ends the repeat.
    UpdateActions();
}
