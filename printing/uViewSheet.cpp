// The print layout window's sheet: the page grid of printing/pagegrid.h placed in the window, the cells
// laid out and rescaled, the charts given their cells' shapes, the pages drawn, and the mouse over the sheet
// (border dragging and chart picking).
#include "printing/uView.h"

#include "app/except.h"
#include "app/statusbar.h"
#include "charting/chart.h"
#include "documents/uChild.h"
#include "platform/system.h"
#include "printing/drawgrid.h"

#include <QFrame>
#include <QPainter>

// Places the sheet from the window's size, minus the tool strip and status bar heights, and the
// printable page size. It copies the sheet's scale into Scale and moves the grid widget to the
// sheet's bounds. LayoutCells and the cell-to-paper conversions read Scale and Sheet, so this must
// run before them.
void TfmPreview::LayoutPage()
{
    Sheet = ::LayoutPage(width(), height(), Panel1->height(), StatusBar->height(), PageWidth, PageHeight);
    Scale = Sheet.Scale;
    dgPreview->setGeometry(Sheet.Bounds());
}

// Lays out the cells again from the chart count per page, orientation, printer-pixel margins and
// Scale, within the sheet's size. It uses the Scale and Sheet left by LayoutPage.
void TfmPreview::LayoutCells()
{
    dgPreview->Grid.LayoutCells(ChartsPerPage, Orientation, Margins, Scale, Sheet.Width, Sheet.Height);
    dgPreview->Refresh();
}

// Unlike LayoutCells, it hands the grid only ScaleX, ScaleY and the sheet's size, without chart
// count, orientation or margins.
void TfmPreview::RescaleCells()
{
    dgPreview->Grid.RescaleCells(ScaleX, ScaleY, Sheet.Width, Sheet.Height);
    dgPreview->Refresh();
}

void TfmPreview::DrawShadow()
{
    // Qt paints only in a paint event: the shadow is asked for here and painted by paintEvent.
    update(Sheet.ShadowRight);
    update(Sheet.ShadowBottom);
}

// The base dialog is painted first, so the two black shadow strips lie on top of it. They are
// filled again in every paint event, so a repaint never loses them.
void TfmPreview::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(Sheet.ShadowRight, Qt::black);
    painter.fillRect(Sheet.ShadowBottom, Qt::black);
}

// Gives null for an index outside Children or a null window; every caller here skips a null chart.
TChart* TfmPreview::ChartOf(int index) const
{
    if (index < 0 || index >= Children.size() || !Children[index])
        return nullptr;
    return Children[index]->Chart1;
}

// Resets the list to one invalid size per document window, so a window without a chart keeps an
// invalid entry that RestoreChartSizes skips.
void TfmPreview::SaveChartSizes()
{
    ChartSizes.assign(static_cast<size_t>(Children.size()), QSize());
    for (int k = 0; k < Children.size(); ++k)
        if (TChart* chart = ChartOf(k))
            ChartSizes[static_cast<size_t>(k)] = QSize(chart->Width, chart->Height);
}

void TfmPreview::RestoreChartSizes()
{
    // Bounded by both counts, so windows beyond the saved list keep their current chart size.
    for (int k = 0; k < Children.size() && static_cast<size_t>(k) < ChartSizes.size(); ++k) {
        TChart* chart = ChartOf(k);
        const QSize size = ChartSizes[static_cast<size_t>(k)];
        if (!chart || !size.isValid())
            continue;
        if (chart->Width != size.width())
            chart->Width = size.width();
        if (chart->Height != size.height())
            chart->Height = size.height();
    }
}

// Restores the saved sizes first, so each fit starts from the size at creation and repeated fits
// never compound. On an empty grid the charts are only restored.
void TfmPreview::FitChartsToCells()
{
    RestoreChartSizes();
    const TPageGrid& grid = dgPreview->Grid;
    if (grid.ColCount() == 0 || grid.RowCount() == 0)
        return;
    const int count = static_cast<int>(Children.size());
    for (int k = 0; k < count; ++k) {
        TChart* chart = ChartOf(k);
        if (!chart)
            continue;
        // Children run in reverse page order, so chart k takes position (count-1-k) mod
        // ChartsPerPage. With 5 charts and 2 per page, k=4 gives 0, k=3 gives 1 and k=0 gives
        // 4%2=0.
        const int position = (count - 1 - k) % ChartsPerPage;
        const QPoint cell = TPageGrid::PositionCell(position, grid.ColCount());
        // A position the grid has no cell for leaves that chart at its restored size.
        if (cell.x() >= grid.ColCount() || cell.y() >= grid.RowCount())
            continue;
        const QSize fitted =
            FitChartToCell(QSize(chart->Width, chart->Height),
                           QSize(grid.ColWidths[static_cast<size_t>(cell.x())], grid.RowHeights[static_cast<size_t>(cell.y())]));
        if (chart->Width != fitted.width())
            chart->Width = fitted.width();
        if (chart->Height != fitted.height())
            chart->Height = fitted.height();
    }
}

int TfmPreview::ChartAtCell(int col, int row) const
{
    // Negative when the cell holds no chart on the current page, as every caller tests.
    return dgPreview->Grid.ChartAtCell(col, row, ChartsPerPage, CurrentPage, static_cast<int>(Children.size()));
}

std::vector<std::pair<int, QRect>> TfmPreview::PageCharts(int page, double factorX, double factorY) const
{
    std::vector<std::pair<int, QRect>> charts;
    const TPageGrid& grid = dgPreview->Grid;
    const int count = static_cast<int>(Children.size());
    for (int i = 0; i < ChartsPerPage; ++i) {
        // Computed in 64 bits so page*ChartsPerPage cannot overflow. With 5 charts and 2 per page,
        // page 1 gives k=2 then 1, and page 2 gives k=0 then -1, which is skipped.
        const long long k = static_cast<long long>(count) - 1 - static_cast<long long>(page) * ChartsPerPage - i;
        if (k < 0 || k >= count)
            continue;
        const QPoint cell = TPageGrid::PositionCell(i, grid.ColCount());
        // The cell's sheet rectangle is taken back to printer pixels through Scale and then
        // stretched by the factors; empty results are dropped.
        const QRect rect = PageRect(grid.CellRect(cell.x(), cell.y()), Scale, factorX, factorY);
        if (!rect.isEmpty())
            charts.emplace_back(static_cast<int>(k), rect);
    }
    return charts;
}

void TfmPreview::DrawPage(QPainter& painter, int page, double factorX, double factorY)
{
    for (const auto& [k, rect] : PageCharts(page, factorX, factorY))
        if (TChart* chart = ChartOf(k))
            chart->Draw(painter, rect);
}

void TfmPreview::dgPreviewDrawCell(QPainter& painter, int col, int row, const QRect& rect)
{
    // A cell with a chart draws that chart into the cell's rectangle. Of the cells without one,
    // only the top-left cell is filled white.
    const int k = ChartAtCell(col, row);
    if (k >= 0) {
        if (TChart* chart = ChartOf(k))
            chart->Draw(painter, rect);
    } else if (col == 0 && row == 0) {
        painter.fillRect(rect, Qt::white);
    }
}

void TfmPreview::SetCursorShape(TGridCursor cursor)
{
    // Cursor is kept because a press acts on the shape last shown. The table is indexed by the
    // TGridCursor value, so its order must match that enum.
    Cursor = cursor;
    static constexpr Qt::CursorShape Shapes[] = {Qt::ArrowCursor, Qt::SplitHCursor, Qt::SplitVCursor,
                                                 Qt::PointingHandCursor};
    dgPreview->setCursor(Shapes[cursor]);
}

void TfmPreview::dgPreviewMouseMove(QPoint point)
{
    TPageGrid& grid = dgPreview->Grid;
    switch (DragState) {
    case dsNothing: {
        int col = -1, row = -1;
        if (!grid.MouseToCell(point, col, row)) {
            ChartAtMouse = -1;
            SetCursorShape(crDefault);
            return;
        }
        const QRect cell = grid.CellRect(col, row);
        const int right = cell.left() + cell.width(), bottom = cell.top() + cell.height();
        ChartAtMouse = ChartAtCell(col, row);
        // The split cursor shows in a 4-pixel band ending on the cell's right or bottom edge. For
        // a right edge of 120, x from 117 to 120 qualifies. The last column and row are excluded,
        // and the column test comes first, so a corner gives the horizontal split.
        if (right - 4 < point.x() && point.x() <= right && col != grid.ColCount() - 1)
            SetCursorShape(crHSplit);
        else if (bottom - 4 < point.y() && point.y() <= bottom && row != grid.RowCount() - 1)
            SetCursorShape(crVSplit);
        else
            SetCursorShape(ChartAtMouse != -1 ? crHandPoint : crDefault);
        return;
    }
    case dsColBorder:
        // The offset is always measured from the press, with the sizes kept then, so moves do not
        // accumulate. The grid is only refreshed when DragBorder reports a change.
        if (TPageGrid::DragBorder(grid.ColWidths, DragIndex, DragKept, DragKeptNext, point.x() - DragStart.x()))
            dgPreview->Refresh();
        return;
    case dsRowBorder:
        if (TPageGrid::DragBorder(grid.RowHeights, DragIndex, DragKept, DragKeptNext, point.y() - DragStart.y()))
            dgPreview->Refresh();
        return;
    default:
        return;
    }
}

void TfmPreview::dgPreviewMouseDown(QPoint point, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    TPageGrid& grid = dgPreview->Grid;
    int col = -1, row = -1;
    if (!grid.MouseToCell(point, col, row))
        return;
    // The press acts on the cursor set by the last move over the sheet, not on a fresh hit test of
    // the border band.
    switch (Cursor) {
    case crHSplit:
        // A border drag needs a following column, or on the row side a following row, whose size
        // it trades against.
        if (col + 1 >= grid.ColCount())
            return;
        DragState = dsColBorder;
        DragStart = point;
        DragIndex = col;
        DragKept = grid.ColWidths[static_cast<size_t>(col)];
        DragKeptNext = grid.ColWidths[static_cast<size_t>(col) + 1];
        DragMarginSizes = grid.MarginSizes();
        return;
    case crVSplit:
        if (row + 1 >= grid.RowCount())
            return;
        DragState = dsRowBorder;
        DragStart = point;
        DragIndex = row;
        DragKept = grid.RowHeights[static_cast<size_t>(row)];
        DragKeptNext = grid.RowHeights[static_cast<size_t>(row) + 1];
        DragMarginSizes = grid.MarginSizes();
        return;
    case crHandPoint: {
        const int chart = ChartAtCell(col, row);
        if (chart < 0)
            return;
        DragState = dsChartCell;
        ChartAtMouse = chart;
        // Converts the pressed cell's sheet size to its size on paper in screen pixels, from
        // Scale, the screen's pixels per inch and the printer's resolution.
        CellPaperSize = ::CellPaperSize(grid.CellRect(col, row).size(), Scale, Screen().PixelsPerInch, PrinterDpiX,
                                        PrinterDpiY);
        return;
    }
    default:
        return;
    }
}

void TfmPreview::dgPreviewMouseUp(QPoint)
{
    // An exception in the release work is reported under this label through Messages. The shadow
    // is redrawn afterwards whatever happened.
    Guarded({.Label = "(#Unknown Error at fmPreview::dgPreviewClick)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [this] {
                TPageGrid& grid = dgPreview->Grid;
                if (DragState == dsColBorder || DragState == dsRowBorder) {
                    // The dragged sizes are pushed off the printer's unprintable edge first. The
                    // margins are then rebuilt from the margin sizes recorded at the press.
                    if (DragState == dsColBorder)
                        TPageGrid::KeepOffPrinterEdge(grid.ColWidths, PhysicalOffset.x(), Scale);
                    else
                        TPageGrid::KeepOffPrinterEdge(grid.RowHeights, PhysicalOffset.y(), Scale);
                    Margins = grid.MarginsAfterDrag(Margins, DragMarginSizes, Scale);
                    DragState = dsNothing;
                    SetCursorShape(crDefault);
                    dgPreview->Refresh();
                } else if (DragState == dsChartCell) {
                    // Charts take their cells' shapes before the picture opens.
                    FitChartsToCells();
                    FromCell = true;
                    // The state is over before the picture opens: its window takes the mouse.
                    DragState = dsNothing;
                    SetCursorShape(crDefault);
                    OpenPicture();
                }
            });
    DrawShadow();
}

void TfmPreview::mouseMoveEvent(QMouseEvent* event)
{
    // Any move that reaches the dialog's own handler cancels a drag and resets the cursor.
    QDialog::mouseMoveEvent(event);
    DragState = dsNothing;
    SetCursorShape(crDefault);
}
