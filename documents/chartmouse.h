// The document window's mouse interaction with its chart: the states of TfmChild::MouseMode and the
// feedback drawn while the user drags a chart part, resizes the chart, zooms by a rectangle or reads
// the chart with the analysis cross-hair. Uses documents/uChild.h and Qt Widgets.
#pragma once

#include <QLine>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <cstdint>

class TfmChild;

// TfmChild::MouseMode: what the mouse is doing over Chart1.
enum TMouseMode : std::uint8_t {
    mmIdle = 0,
    mmDragTitle = 1,
    mmDragFoot = 2,
    mmDragLegend = 3,
    mmResizeWidth = 4,
    mmResizeHeight = 5,
    mmResizeBoth = 6,
    mmOverTitle = 7,
    mmOverFoot = 8,
    mmOverLegend = 9,
    mmOverRightEdge = 10,
    mmOverBottomEdge = 11,
    mmOverCorner = 12,
    mmZoomRect = 13,
    mmPan = 14,
    mmChartAnalysis = 15,
};

// The smallest width and height the mouse may give the chart: below it the edges could no longer be
// told apart from the corner, and a chart of no size could never be grabbed again.
inline constexpr int MinChartDragSize = 32;

// The drag feedback of one document window, drawn over the window on top of the chart. The shapes are
// drawn with an exclusive-or pen in the chart's back colour, so they show on any chart; the resize
// outline continues in black where the chart grows beyond its current size. Qt paints a widget only in
// its paint event, so instead of drawing an outline a second time to remove it the feedback keeps the
// shapes shown now and a change repaints the overlay. Transparent for the mouse.
class TDragFeedback : public QWidget {
    Q_OBJECT
public:
    explicit TDragFeedback(TfmChild* child);

    // --- the shapes shown, in Chart1's client pixels unless said otherwise
    // Outline of a dragged title, foot or legend, or the zoom rectangle; null when none.
    QRect Outline;
    int OutlineWidth = 2;
    // The resize outline, in the window's pixels; null when none.
    QRect WindowOutline;
    // The analysis cross-hair and the marker left where the user set it.
    bool CrossShown = false;
    QLine CrossVertical, CrossHorizontal;
    bool MarkerShown = false;
    QLine MarkerVertical, MarkerHorizontal;

    // Shows the shapes as they are now set: the overlay covers the window, stays on top and hides
    // when there is nothing to show.
    void Apply();
    // Takes every drag outline off (the cross-hair and the marker stay).
    void ClearOutlines();
    bool HasShapes() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRegion ShapesRegion() const;

    TfmChild* FChild;
    QRegion FPainted;  // where the shapes were painted last
};
