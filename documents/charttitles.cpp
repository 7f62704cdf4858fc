// In-place editing of the chart's title and foot, and what a click on a chart part does: the series
// selection and the part the context menu offers properties for.
#include "app/except.h"
#include "charting/chart.h"
#include "documents/chartmouse.h"
#include "documents/childhost.h"
#include "documents/uChild.h"
#include "platform/system.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// The chart part of ClickedPart.
enum TClickedPart : std::uint8_t {
    cpNone = 0,
    cpTitle = 1,
    cpFoot = 2,
    cpLegend = 3,
    cpAxis = 4,
    cpPlotArea = 5,
    cpSeries = 6,
};

// The element a memo edits, by its Tag: 1 the title, 2 the foot.
TChartTitle* ElementOf(TChart* chart, const QPlainTextEdit* memo)
{
    return Tag(memo) == 2 ? chart->Foot.get() : chart->Title.get();
}

bool OnElement(const TChartTitle* element, QPoint p)
{
    return element->Visible && element->TitleRect.contains(p);
}

// The memo lies just around the element's text, a little larger than it so that the caret shows.
void LayOver(QPlainTextEdit* memo, const QRect& r)
{
    memo->setGeometry(r.left() - 2, r.top() - 3, r.width() + 5, r.height() + 6);
}

}  // namespace

void TfmChild::ConnectTitleEditors()
{
    for (QPlainTextEdit* memo : {mmTitle, mmFoot}) {
        memo->installEventFilter(this);
        // The memo is only a few pixels larger than the text: a thin frame and no scroll bars, so that
        // nothing takes room from the text.
        memo->setFrameShape(QFrame::Box);
        memo->setLineWidth(1);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->document()->setDocumentMargin(1);
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
            Guarded({.Label = "(#UnknownError at fmChild::mmTitleChange)", .Messages = Messages.get()},
                    [&] { mmTitleChange(memo); });
        });
    }
    connect(Chart1, &TChart::OnDblClick, this, [this] {
        Guarded({.Label = "(#UnknownError at fmChild::Chart1DblClick)", .Messages = Messages.get()},
                [this] { Chart1DblClick(); });
    });
    connect(Chart1, &TChart::OnClickSeries, this,
            [this](TChartSeries* series, int index, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                Guarded({.Label = "(#UnknownError at fmChild::Chart1ClickSeries)", .Messages = Messages.get()},
                        [&] { Chart1ClickSeries(series, index, button, shift, x, y); });
            });
    connect(Chart1, &TChart::OnClickLegend, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        Guarded({.Label = "(#UnknownError at fmChild::Chart1ClickLegend)", .Messages = Messages.get()},
                [&] { Chart1ClickLegend(button, shift, x, y); });
    });
    connect(Chart1, &TChart::OnClickBackground, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                Guarded({.Label = "(#UnknownError at fmChild::Chart1ClickBackground)", .Messages = Messages.get()},
                        [&] { Chart1ClickBackground(button, shift, x, y); });
            });
    connect(Chart1, &TChart::OnClickAxis, this,
            [this](TChartAxis* axis, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                Guarded({.Label = "(#UnknownError at fmChild::Chart1ClickAxis)", .Messages = Messages.get()},
                        [&] { Chart1ClickAxis(axis, button, shift, x, y); });
            });
}

// ---------------------------------------------------------------------------------------------------------
// In-place editing

void TfmChild::Chart1DblClick()
{
    DblClicked = true;
    // The double click lands where the mouse last was over the chart (a double click is always
    // preceded by a press there).
    const QPoint p = LastChartMousePos;
    Chart1->Layout();
    if (OnElement(Chart1->Title.get(), p))
        OpenTitleEditor(mmTitle);
    if (OnElement(Chart1->Foot.get(), p))
        OpenTitleEditor(mmFoot);
}

void TfmChild::OpenTitleEditor(QPlainTextEdit* memo)
{
    const TChartTitle* element = ElementOf(Chart1, memo);
    LayOver(memo, element->TitleRect);
    memo->setFont(element->Font->ToQFont());
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Text, Qt::black);
    memo->setPalette(palette);
    TitleLoading = true;
    memo->setPlainText(element->Text->List().join('\n'));
    TitleLoading = false;
    memo->show();
    memo->raise();
    memo->setFocus(Qt::MouseFocusReason);
    memo->moveCursor(QTextCursor::Start);
}

void TfmChild::mmTitleChange(QPlainTextEdit* memo)
{
    // An empty memo holds no line: the element keeps the text it had at the last change.
    const QString text = memo->toPlainText();
    if (TitleLoading || text.isEmpty())
        return;
    TChartTitle* element = ElementOf(Chart1, memo);
    element->Text = TStringList(text.split('\n'));
    Chart1->update();
    SetState(dsModified);
    // The memo grows and moves with the text.
    Chart1->Layout();
    LayOver(memo, element->TitleRect);
}

bool TfmChild::mmTitleEvent(QPlainTextEdit* memo, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Esc ends the editing and keeps what was typed.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            memo->hide();
            return true;
        }
        break;
    case QEvent::FocusIn:
        // The memo gets the keys that are otherwise the main window's shortcuts (mmTitleEnter).
        if (Host) {
            Host->ClearShortCuts();
            TitleShortCutsTaken = true;
        }
        break;
    case QEvent::FocusOut:
        // mmTitleExit. Another program or a modal dialog taking the focus does not end the editing.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
            break;
        [[fallthrough]];
    case QEvent::Hide:
        // A hidden memo must not keep the keys: they go back to the document window (before Qt would pass
        // the focus on to whatever comes next in the chain).
        if (memo->hasFocus() || memo->window()->focusWidget() == memo)
            setFocus(Qt::OtherFocusReason);
        if (TitleShortCutsTaken && Host) {
            Host->SetShortCuts();
            TitleShortCutsTaken = false;
        }
        break;
    default:
        break;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Clicks on the chart's parts

void TfmChild::Chart1ClickSeries(TChartSeries* series, int, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                 int, int)
{
    // Chart analysis reads the series in their own colours: no selection then.
    if (button == Qt::LeftButton && !CrossHairOn())
        SelectSeries(series, shift.testFlag(Qt::ShiftModifier));
    HideMemos();
    ClickedPart = cpSeries;
}

void TfmChild::Chart1ClickLegend(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    UnselectAllSeries();
    HideMemos();
    ClickedPart = cpLegend;
}

void TfmChild::Chart1ClickBackground(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    BackgroundHitTest(x, y);
}

void TfmChild::Chart1ClickAxis(TChartAxis*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    if (!BackgroundHitTest(x, y))
        ClickedPart = cpAxis;
}

bool TfmChild::BackgroundHitTest(int x, int y)
{
    UnselectAllSeries();
    Chart1->Layout();
    const QPoint p(x, y);
    const bool onTitle = OnElement(Chart1->Title.get(), p);
    const bool onFoot = OnElement(Chart1->Foot.get(), p);
    if (!mmTitle->isHidden() && !onTitle)
        mmTitle->hide();
    if (!mmFoot->isHidden() && !onFoot)
        mmFoot->hide();
    if (onTitle) {
        ClickedPart = cpTitle;
        return true;
    }
    if (onFoot) {
        ClickedPart = cpFoot;
        return true;
    }
    const QRect r = Chart1->ChartRect();
    if (r.left() < x && x < r.right() && r.top() < y && y < r.bottom()) {
        ClickedPart = cpPlotArea;
        return true;
    }
    ClickedPart = cpNone;
    return false;
}
