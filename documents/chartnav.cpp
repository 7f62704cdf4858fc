// Navigation of the document's chart that the main window's View commands ask for: scrolling the axes
// and taking the chart-analysis cross-hair off the chart.
#include "documents/uChild.h"

#include "charting/chart.h"
#include "documents/chartmouse.h"

namespace {

// Each scroll moves by this share of the axis range.
constexpr double ScrollShare = 0.02;

}  // namespace

void TfmChild::ScrollAxes(std::uint8_t direction)
{
    // Both steps are taken before any axis moves, so the second pair scrolls by the range as it was.
    const double dx = (Chart1->BottomAxis->Maximum - Chart1->BottomAxis->Minimum) * ScrollShare;
    const double dy = (Chart1->LeftAxis->Maximum - Chart1->LeftAxis->Minimum) * ScrollShare;
    switch (direction) {
    case 0:
        Chart1->BottomAxis->Scroll(-dx, true);
        Chart1->TopAxis->Scroll(-dx, true);
        break;
    case 1:
        Chart1->BottomAxis->Scroll(dx, true);
        Chart1->TopAxis->Scroll(dx, true);
        break;
    case 2:
        Chart1->LeftAxis->Scroll(dy, true);
        Chart1->RightAxis->Scroll(dy, true);
        break;
    case 3:
        Chart1->LeftAxis->Scroll(-dy, true);
        Chart1->RightAxis->Scroll(-dy, true);
        break;
    default:
        break;
    }
}

void TfmChild::ResetDragPoints()
{
    // Also once the mouse has left the chart: a marker set in analysis stays until this.
    if (MouseMode != mmChartAnalysis && CrossPos.x() == -1 && MarkerPos.x() == -1)
        return;
    // The cross-hair and the marker are drawn over the chart, not in it.
    DragFeedback->CrossShown = false;
    DragFeedback->MarkerShown = false;
    DragFeedback->Apply();
    Chart1->update();
    CrossPos = QPoint(-1, -1);
    MarkerPos.setX(-1);
}
