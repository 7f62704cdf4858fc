// The document window's mouse handlers on its chart and the feedback they draw. Every value/pixel
// mapping goes through the axes' TAxisScale (CalcPosPoint, XScreenToValue), so zoom, pan and the
// readout agree with what the chart draws.
#include "documents/chartmouse.h"

#include "app/except.h"
#include "charting/chart.h"
#include "documents/uChild.h"
#include "platform/colors.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegion>
#include <algorithm>
#include <cstdlib>

namespace {

// The cursors of the interaction.
constexpr Qt::CursorShape crDefault = Qt::ArrowCursor;
constexpr Qt::CursorShape crHandPoint = Qt::PointingHandCursor;
constexpr Qt::CursorShape crSizeWE = Qt::SizeHorCursor;
constexpr Qt::CursorShape crSizeNS = Qt::SizeVerCursor;
constexpr Qt::CursorShape crSizeNWSE = Qt::SizeFDiagCursor;
constexpr Qt::CursorShape crDrag = Qt::DragMoveCursor;
constexpr Qt::CursorShape crCross = Qt::CrossCursor;
// The chart's hand, held while panning.
constexpr Qt::CursorShape crChartHand = Qt::ClosedHandCursor;

// The edge zones of the chart, in pixels from its right and bottom edges.
constexpr int EdgeZone = 10;
constexpr int CornerZone = 12;
// A press and release this close together is a click: a title moves and a zoom rectangle counts
// only when dragged further.
constexpr int ClickTolerance = 4;

void SetChartCursor(TChart* chart, Qt::CursorShape shape)
{
    if (shape == crDefault)
        chart->unsetCursor();
    else
        chart->setCursor(shape);
}

// Pixels map to values only for a chart with series whose first one is not a pie, drawn flat or
// orthogonal.
bool Analysable(const TChart& chart)
{
    if (chart.SeriesCount() == 0 || chart.Series(0)->ClassName() == QLatin1String("TPieSeries"))
        return false;
    return !chart.View3D || chart.View3DOptions->Orthogonal;
}

// The plot area as drawn lies the 3D offsets right and up of ChartRect.
bool InPlotArea(const TChart& chart, int x, int y)
{
    if (!Analysable(chart))
        return false;
    const QRect r = chart.ChartRect();
    const int dx = chart.Width3D(), dy = chart.Height3D();
    return r.left() + dx < x && x < r.right() + dx && r.top() - dy < y && y < r.bottom() - dy;
}

bool IsDragState(std::uint8_t mode)
{
    return (mode >= mmDragTitle && mode <= mmResizeBoth) || mode == mmZoomRect || mode == mmPan;
}

// The four triangles the chart's diagonals cut it into, at height y.
enum class TTriangle { Left, Right, Top, Bottom, Diagonal };

TTriangle TriangleAt(int x, int y, int width, int height)
{
    const int a = height > 0 ? y * width / height : 0;
    const int b = width - a;
    if (x < a && x < b)
        return TTriangle::Left;
    if (x > a && x > b)
        return TTriangle::Right;
    if (a < x && x < b)
        return TTriangle::Top;
    if (b < x && x < a)
        return TTriangle::Bottom;
    return TTriangle::Diagonal;
}

// The alignment a dragged title or foot takes when released at x.
TAlignment NewTitleAlignment(TAlignment current, int x, int startX, int chartWidth, int legendWidth)
{
    const bool moved = std::abs(x - startX) > ClickTolerance;
    const int t = chartWidth / 2 - legendWidth;
    switch (current) {
    case taLeftJustify:
        if (x <= t && moved)
            return taCenter;
        if (x > t)
            return taRightJustify;
        break;
    case taCenter:
        if (x < startX && moved)
            return taLeftJustify;
        if (x > startX && moved)
            return taRightJustify;
        break;
    case taRightJustify:
        if (x <= t)
            return taLeftJustify;
        if (x > t && moved)
            return taCenter;
        break;
    }
    return current;
}

TLegendAlignment NewLegendAlignment(TLegendAlignment current, int x, int y, int width, int height)
{
    switch (TriangleAt(x, y, width, height)) {
    case TTriangle::Left: return laLeft;
    case TTriangle::Right: return laRight;
    case TTriangle::Top: return laTop;
    case TTriangle::Bottom: return laBottom;
    case TTriangle::Diagonal: break;
    }
    return current;
}

// The pen of the feedback: the chart's back colour, whose exclusive-or shows on the chart's own colours.
QColor XorColor(const TChart& chart)
{
    const TColor back = chart.BackColor == clTeeColor ? clBtnFace : static_cast<TColor>(chart.BackColor);
    TColor rgb = ColorToRGB(back);
    // Black would leave every pixel as it is.
    if ((rgb & 0xFFFFFF) == 0)
        rgb = clWhite;
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The feedback overlay

TDragFeedback::TDragFeedback(TfmChild* child) : QWidget(child), FChild(child)
{
    setObjectName("DragFeedback");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    child->installEventFilter(this);
}

bool TDragFeedback::HasShapes() const
{
    return !Outline.isNull() || !WindowOutline.isNull() || CrossShown || MarkerShown;
}

void TDragFeedback::ClearOutlines()
{
    Outline = QRect();
    WindowOutline = QRect();
    Apply();
}

QRegion TDragFeedback::ShapesRegion() const
{
    // Only the strips under the shapes are painted again, so the chart below repaints no more of
    // itself than a moving outline crosses.
    const QPoint origin = FChild->Chart1->geometry().topLeft();
    auto outline = [](const QRect& rect, int width) {
        const int m = width + 1;
        const QRect r = rect.normalized();
        QRegion region(r.adjusted(-m, -m, m, m));
        const QRect inner = r.adjusted(m, m, -m, -m);
        if (inner.isValid())
            region -= QRegion(inner);
        return region;
    };
    auto line = [&origin](const QLine& l) {
        return QRegion(QRect(l.p1(), l.p2()).normalized().adjusted(-2, -2, 2, 2).translated(origin));
    };
    QRegion region;
    if (!Outline.isNull())
        region += outline(Outline, OutlineWidth).translated(origin);
    if (!WindowOutline.isNull())
        region += outline(WindowOutline, 2);
    if (CrossShown)
        region += line(CrossVertical) + line(CrossHorizontal);
    if (MarkerShown)
        region += line(MarkerVertical) + line(MarkerHorizontal);
    return region;
}

void TDragFeedback::Apply()
{
    if (!HasShapes()) {
        // Hiding repaints what the overlay covered.
        hide();
        FPainted = QRegion();
        return;
    }
    if (geometry() != FChild->rect()) {
        setGeometry(FChild->rect());
        FPainted = rect();
    }
    raise();
    show();
    const QRegion now = ShapesRegion();
    update(FPainted + now);
    FPainted = now;
}

bool TDragFeedback::eventFilter(QObject* watched, QEvent* event)
{
    // The overlay covers the whole window however it is resized.
    if (watched == FChild && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(FChild->rect());
        update();
    }
    return false;
}

void TDragFeedback::paintEvent(QPaintEvent*)
{
    const TChart& chart = *FChild->Chart1;
    const QRect chartArea = chart.geometry();
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);

    // Where the chart grows beyond its present size the outline is drawn on the window, in black.
    if (!WindowOutline.isNull()) {
        painter.save();
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(chartArea)));
        painter.setPen(QPen(Qt::black, 2, Qt::SolidLine));
        painter.drawRect(WindowOutline);
        painter.restore();
    }

    painter.setClipRect(chartArea);
    painter.translate(chartArea.topLeft());
    // Exclusive-or needs a raster device; elsewhere the pen is plain black.
    const bool exclusiveOr = painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    QColor color = Qt::black;
    if (exclusiveOr) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        color = XorColor(chart);
    }
    if (!Outline.isNull()) {
        painter.setPen(QPen(color, OutlineWidth, Qt::SolidLine));
        painter.drawRect(Outline);
    }
    painter.setPen(QPen(color, 1, Qt::DotLine));
    if (CrossShown) {
        painter.drawLine(CrossVertical);
        painter.drawLine(CrossHorizontal);
    }
    if (MarkerShown) {
        painter.drawLine(MarkerVertical);
        painter.drawLine(MarkerHorizontal);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The handlers

namespace {

// Classification of the mouse position over the chart: the state and cursor it gives.
void Classify(TfmChild& window, int x, int y)
{
    TChart* chart = window.Chart1;
    const int w = chart->Width, h = chart->Height;
    const QPoint p(x, y);
    if (window.CrossHairOn() && Analysable(*chart)) {
        window.MouseMode = mmChartAnalysis;
        return;
    }
    struct TZone {
        std::uint8_t Mode;
        Qt::CursorShape Cursor;
        bool Hit;
    };
    const TZone zones[] = {
        {mmOverTitle, crHandPoint, chart->Title->Visible && chart->Title->TitleRect.contains(p)},
        {mmOverFoot, crHandPoint, chart->Foot->Visible && chart->Foot->TitleRect.contains(p)},
        {mmOverLegend, crHandPoint, chart->Legend->Visible && chart->Legend->RectLegend.contains(p)},
        {mmOverRightEdge, crSizeWE, w - EdgeZone < x && x < w && 1 <= y && y < h - EdgeZone - 1},
        {mmOverBottomEdge, crSizeNS, 0 < x && x < w - EdgeZone - 1 && h - EdgeZone < y && y < h},
        {mmOverCorner, crSizeNWSE, w - CornerZone < x && x < w && h - CornerZone < y && y < h},
    };
    for (const TZone& zone : zones) {
        if (zone.Hit) {
            SetChartCursor(chart, zone.Cursor);
            window.MouseMode = zone.Mode;
            return;
        }
    }
    SetChartCursor(chart, crDefault);
    window.MouseMode = mmIdle;
}

void BeginDrag(TfmChild& window, int x, int y)
{
    window.DragStart = QPoint(x, y);
    const bool thin = window.MouseMode == mmZoomRect || window.MouseMode == mmPan;
    window.DragFeedback->OutlineWidth = thin ? 1 : 2;
}

// The legend's outline with the pointer at (x, y): moved along, or turned by a quarter where the
// legend would change between a column and a row.
QRect LegendOutline(const TfmChild& window, int x, int y)
{
    const TChart& chart = *window.Chart1;
    const QRect& r = window.DragRect;
    const QPoint shift(x - window.DragStart.x(), y - window.DragStart.y());
    const TTriangle at = TriangleAt(x, y, chart.Width, chart.Height);
    const bool vertical = chart.Legend->Vertical();
    const bool keeps = at == TTriangle::Diagonal
                       || (vertical ? (at == TTriangle::Left || at == TTriangle::Right)
                                    : (at == TTriangle::Top || at == TTriangle::Bottom));
    if (keeps)
        return r.translated(shift);
    const int left = window.DragStart.x() - (window.DragStart.y() - r.top());
    const int top = window.DragStart.y() - (r.width() - (window.DragStart.x() - r.left()));
    return QRect(left, top, r.height(), r.width()).translated(shift);
}

// The resize outline for the pointer at (x, y), on the chart and on the window.
void ResizeOutline(TfmChild& window, int x, int y)
{
    const QRect& r = window.DragRect;
    int right = r.right(), bottom = r.bottom();
    if (window.MouseMode != mmResizeHeight) {
        right += x - window.DragStart.x();
        window.LastDragPos.setX(x);
    }
    if (window.MouseMode != mmResizeWidth) {
        bottom += y - window.DragStart.y();
        window.LastDragPos.setY(y);
    }
    QRect outline;
    outline.setCoords(r.left(), r.top(), right, bottom);
    window.DragFeedback->Outline = outline;
    QRect onWindow = outline.translated(0, window.Chart1->Top);
    if (window.MouseMode == mmResizeBoth)
        onWindow.adjust(0, 0, 2, 2);
    window.DragFeedback->WindowOutline = onWindow;
}

void Pan(TfmChild& window, int x, int y)
{
    TChart* chart = window.Chart1;
    const double ddx = chart->BottomAxis->CalcPosPoint(x) - chart->BottomAxis->CalcPosPoint(window.PanPos.x());
    const double ddy = chart->LeftAxis->CalcPosPoint(y) - chart->LeftAxis->CalcPosPoint(window.PanPos.y());
    const QRect r = chart->ChartRect();
    if (r.left() < x && x < r.right() && r.top() < y && y < r.bottom()) {
        chart->BeginUpdate();
        chart->BottomAxis->Scroll(ddx, true);
        chart->TopAxis->Scroll(ddx, true);
        chart->LeftAxis->Scroll(ddy, true);
        chart->RightAxis->Scroll(ddy, true);
        chart->EndUpdate();
    }
}

void RemoveCross(TfmChild& window)
{
    if (window.CrossPos.x() == -1)
        return;
    window.DragFeedback->CrossShown = false;
    window.CrossPos.setX(-1);
}

// The cross-hair at (x, y) and its readout in panel 2 of the status bar: the values under the pointer
// on the first series' axes, and their differences to the marker when one is set.
void CrossHair(TfmChild& window, int x, int y)
{
    TChart* chart = window.Chart1;
    RemoveCross(window);
    const QRect r = chart->ChartRect();
    const int dx = chart->Width3D(), dy = chart->Height3D();
    if (!r.contains(x - dx, y + dy))
        return;
    TDragFeedback& feedback = *window.DragFeedback;
    feedback.CrossVertical = QLine(x, r.top() - dy, x, r.bottom() - dy);
    feedback.CrossHorizontal = QLine(r.left() + dx, y, r.right() + dx, y);
    feedback.CrossShown = true;
    window.CrossPos = QPoint(x, y);

    const TChartSeries* series = chart->Series(0);
    const TChartAxis* horizontal = series->GetHorizAxis();
    const TChartAxis* vertical = series->GetVertAxis();
    if (!horizontal || !vertical)
        return;
    const double xv = series->XScreenToValue(x - dx);
    const double yv = series->YScreenToValue(y + dy);
    QString s1, s2;
    if (window.MarkerPos.x() != -1) {
        const double mx = series->XScreenToValue(window.MarkerPos.x() - dx);
        const double my = series->YScreenToValue(window.MarkerPos.y() + dy);
        s1 = "(" + horizontal->LabelValue(xv - mx) + ")";
        s2 = "(" + vertical->LabelValue(yv - my) + ")";
    }
    window.ShowStatusText(2, "X=" + horizontal->LabelValue(xv) + s1 + "  Y=" + vertical->LabelValue(yv) + s2);
}

}  // namespace

void TfmChild::ConnectChartMouse()
{
    DragFeedback = new TDragFeedback(this);
    // The window hears the mouse outside the chart without a button held (FormMouseMove).
    setMouseTracking(true);
    Chart1->installEventFilter(this);
    connect(Chart1, &TChart::OnMouseDown, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        LastChartMousePos = QPoint(x, y);
        Guarded({.Label = "(#Unknown Error at fmChild::Chart1MouseDown)", .Messages = Messages.get()},
                [&] { Chart1MouseDown(button, shift, x, y); });
    });
    connect(Chart1, &TChart::OnMouseMove, this, [this](Qt::KeyboardModifiers shift, int x, int y) {
        LastChartMousePos = QPoint(x, y);
        Guarded({.Label = "(#Unknown Error at fmChild::Chart1MouseMove)", .Messages = Messages.get()},
                [&] { Chart1MouseMove(shift, x, y); });
    });
    connect(Chart1, &TChart::OnMouseUp, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        LastChartMousePos = QPoint(x, y);
        Guarded({.Label = "(#Unknown Error at fmChild::Chart1MouseUp)", .Messages = Messages.get()},
                [&] { Chart1MouseUp(button, shift, x, y); });
    });
    connect(ppmNewMarker, &QAction::triggered, this, [this] {
        Guarded({.Label = "(#Unknown Error at fmChild::ppmNewMarkerClick)", .Messages = Messages.get()},
                [this] { ppmNewMarkerClick(); });
    });
}

void TfmChild::Chart1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (button != Qt::LeftButton)
        return;
    Chart1->Layout();
    LastDragPos.setX(-1);
    const int w = Chart1->Width, h = Chart1->Height;
    switch (MouseMode) {
    case mmOverTitle:
    case mmOverFoot:
        // The press that follows a double click belongs to it, not to a drag.
        if (!DblClicked) {
            const bool title = MouseMode == mmOverTitle;
            MouseMode = title ? mmDragTitle : mmDragFoot;
            DragRect = (title ? Chart1->Title : Chart1->Foot)->TitleRect;
            BeginDrag(*this, x, y);
        }
        break;
    case mmOverLegend:
        MouseMode = mmDragLegend;
        DragRect = Chart1->Legend->RectLegend;
        BeginDrag(*this, x, y);
        SetChartCursor(Chart1, crDrag);
        break;
    case mmOverRightEdge:
    case mmOverBottomEdge:
    case mmOverCorner: {
        static constexpr Qt::CursorShape cursors[] = {crSizeWE, crSizeNS, crSizeNWSE};
        const int zone = MouseMode - mmOverRightEdge;
        MouseMode = static_cast<std::uint8_t>(mmResizeWidth + zone);
        DragRect.setCoords(Chart1->Left, 0, w, h);
        BeginDrag(*this, x, y);
        SetChartCursor(Chart1, cursors[zone]);
        break;
    }
    default:
        break;
    }
    if (MouseMode != mmChartAnalysis && InPlotArea(*Chart1, x, y)) {
        if (!(shift & Qt::ShiftModifier)) {
            MouseMode = mmZoomRect;
            DragRect.setCoords(x, y, x, y);
            BeginDrag(*this, x, y);
        } else if (Chart1->Zoomed()) {
            MouseMode = mmPan;
            PanPos = QPoint(x, y);
            SetChartCursor(Chart1, crChartHand);
        }
    }
}

void TfmChild::Chart1MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    Chart1->Layout();
    DblClicked = false;
    if (!IsDragState(MouseMode) && MouseMode != mmChartAnalysis)
        Classify(*this, x, y);
    TDragFeedback& feedback = *DragFeedback;
    // Every drag state takes the outline of its previous move off first.
    if (IsDragState(MouseMode)) {
        feedback.Outline = QRect();
        feedback.WindowOutline = QRect();
    }
    switch (MouseMode) {
    case mmDragTitle:
    case mmDragFoot:
        LastDragPos.setX(-1);
        if (std::abs(DragStart.x() - x) > ClickTolerance) {
            SetChartCursor(Chart1, crDrag);
            feedback.Outline = DragRect.translated(x - DragStart.x(), 0);
            LastDragPos.setX(x);
        }
        break;
    case mmDragLegend:
        feedback.Outline = LegendOutline(*this, x, y);
        LastDragPos.setX(x);
        break;
    case mmResizeWidth:
    case mmResizeHeight:
    case mmResizeBoth:
        ResizeOutline(*this, x, y);
        break;
    case mmZoomRect: {
        QRect band;
        band.setCoords(std::min(DragStart.x(), x), std::min(DragStart.y(), y), std::max(DragStart.x(), x),
                       std::max(DragStart.y(), y));
        feedback.Outline = band;
        LastDragPos = QPoint(x, y);
        break;
    }
    case mmPan:
        Pan(*this, x, y);
        PanPos = QPoint(x, y);
        break;
    case mmChartAnalysis:
        // Analysis ends with its command, and where the chart no longer maps pixels to values (its
        // series gone, a pie first, a turned 3D view).
        if (!CrossHairOn() || !Analysable(*Chart1)) {
            RemoveCross(*this);
            MouseMode = mmIdle;
            break;
        }
        SetChartCursor(Chart1, crCross);
        CrossHair(*this, x, y);
        break;
    default:
        break;
    }
    feedback.Apply();
}

void TfmChild::Chart1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    Chart1->Layout();
    const int w = Chart1->Width, h = Chart1->Height;
    const std::uint8_t mode = MouseMode;
    switch (mode) {
    case mmDragTitle:
    case mmDragFoot: {
        TChartTitle* element = mode == mmDragTitle ? Chart1->Title.get() : Chart1->Foot.get();
        // Only a legend beside the chart narrows the title's half; one above or below has no width to take.
        const int legendAlignment = Chart1->Legend->Alignment;
        const int legendWidth =
            legendAlignment == laLeft || legendAlignment == laRight ? Chart1->Legend->RectLegend.width() : 0;
        element->Alignment = NewTitleAlignment(element->Alignment, x, DragStart.x(), w, legendWidth);
        Chart1->update();
        SetState(dsModified);
        break;
    }
    case mmDragLegend:
        Chart1->Legend->Alignment = NewLegendAlignment(Chart1->Legend->Alignment, x, y, w, h);
        Chart1->update();
        SetState(dsModified);
        break;
    case mmResizeWidth:
    case mmResizeHeight:
    case mmResizeBoth:
        // The chart keeps a size whose edges can be grabbed again.
        if (mode != mmResizeHeight)
            Chart1->Width = std::clamp(x, MinChartDragSize, MaxPixelSize);
        if (mode != mmResizeWidth)
            Chart1->Height = std::clamp(y, MinChartDragSize, MaxPixelSize);
        update();
        Chart1->update();
        SetState(dsModified);
        ShowChartSize();
        break;
    case mmZoomRect:
        if (x < DragStart.x() && y < DragStart.y()) {
            Chart1->UndoZoom();
        } else if (x - ClickTolerance > DragStart.x() && y - ClickTolerance > DragStart.y()) {
            // The rectangle was drawn over the plot area as it is shown, the 3D offsets from ChartRect.
            const QPoint offset(Chart1->Width3D(), -Chart1->Height3D());
            Chart1->ZoomRect(QRect(DragStart - offset, QPoint(x, y) - offset));
        }
        Chart1->update();
        break;
    case mmPan:
        break;
    default:
        return;
    }
    if (mode != mmZoomRect)
        SetChartCursor(Chart1, crDefault);
    MouseMode = mmIdle;
    LastDragPos.setX(-1);
    DragFeedback->ClearOutlines();
}

void TfmChild::SetMarker()
{
    if (MouseMode != mmChartAnalysis)
        return;
    MarkerPos = CrossPos;
    CrossPos.setX(-1);
    // The cross stays where it is as the marker; the next move draws a new one.
    TDragFeedback& feedback = *DragFeedback;
    feedback.MarkerShown = feedback.CrossShown && MarkerPos.x() != -1;
    feedback.MarkerVertical = feedback.CrossVertical;
    feedback.MarkerHorizontal = feedback.CrossHorizontal;
    feedback.CrossShown = false;
    feedback.Apply();
}

void TfmChild::ppmNewMarkerClick()
{
    SetMarker();
}

void TfmChild::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    MouseMode = mmIdle;
    SetChartCursor(Chart1, crDefault);
    // The cross-hair follows the mouse only over the chart; a marker stays.
    if (CrossPos.x() != -1) {
        RemoveCross(*this);
        DragFeedback->Apply();
    }
}

bool TfmChild::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mmTitle || watched == mmFoot)
        return mmTitleEvent(static_cast<QPlainTextEdit*>(watched), event);
    // A cross-hair follows the mouse only while it is over the chart; the marker stays. A context menu
    // opening over the chart is no leaving: its New Marker needs the cross where it is.
    if (watched == Chart1 && event->type() == QEvent::Leave && CrossPos.x() != -1 && DragFeedback
        && !Chart1->rect().contains(Chart1->mapFromGlobal(QCursor::pos()))) {
        RemoveCross(*this);
        DragFeedback->Apply();
    }
    return QWidget::eventFilter(watched, event);
}
