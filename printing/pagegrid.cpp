/*
 * Turns chart counts and window and page sizes into the sheet's placement and the grid's column
 * widths and row heights. It also maps between grid coordinates, cells, chart positions and
 * printer pixels. LayoutPage gives the sheet and its Scale, and LayoutCells builds ColWidths and
 * RowHeights from the margins at that scale. RescaleCells keeps those sizes filling a resized
 * sheet, while DragBorder, KeepOffPrinterEdge and SetMarginSize edit them in place. Scaled values
 * return to int through Cut or RoundHalfUp, which clamp to the int range and turn NaN or infinity
 * into 0.
 */
#include "printing/pagegrid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace {

constexpr int MaxChartSize = 32767;

// floor(sqrt(n)) without floating point.
int IntSqrt(int n)
{
    int q = static_cast<int>(std::sqrt(static_cast<double>(n)));
    // The double square root can land one off for large n, so these loops step q until q² ≤ n < (q
    // + 1)²; the squares are taken in long long so they cannot overflow.
    while (static_cast<long long>(q) * q > n)
        --q;
    while (static_cast<long long>(q + 1) * (q + 1) <= n)
        ++q;
    return q;
}

// n = 5: q = 2, larger is 3 because 5 > 4, and smaller stays 2 because 5 ≤ 4 + 2, so 3 × 2 cells
// hold 5. n = 7 passes 6 and gives 3 × 3.
void PageCounts(int n, int& larger, int& smaller)
{
    n = std::max(n, 1);
    const long long q = IntSqrt(n);
    larger = static_cast<int>(n <= q * q ? q : q + 1);
    smaller = static_cast<int>(n > q * q + q ? q + 1 : q);
}

int ClampInt(double value)
{
    // Casting a double outside the int range is undefined, so the value is clamped first.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Sizes laid out from the margins: first, then cell, gutter, cell ... cell, then last.
std::vector<int> LayoutSizes(int count, int first, int last, int cell)
{
    std::vector<int> sizes(static_cast<size_t>(2 * count + 1));
    for (size_t i = 1; i + 1 < sizes.size(); ++i)
        sizes[i] = i % 2 == 1 ? cell : TPageGrid::Gutter;
    sizes.front() = first;
    sizes.back() = last;
    return sizes;
}

void Rescale(std::vector<int>& sizes, double factor, int sheetSize)
{
    if (sizes.empty())
        return;
    long long sum = 0;
    for (int& size : sizes) {
        size = std::max(0, RoundHalfUp(size * factor));
        sum += size;
    }
    // The grid is as wide as its sizes plus one line per size plus the frame line. Sizes {10, 20,
    // 10} scaled by 1.5 become {15, 30, 15}, which sum to 60. A sheet of 70 leaves 70 − (3 + 60 +
    // 1) = 6 for the last size, giving 21. The last size is never set below 0.
    const long long change = sheetSize - (static_cast<long long>(sizes.size()) + sum + 1);
    sizes.back() = static_cast<int>(std::max<long long>(0, sizes.back() + change));
}

// The start of each size along one direction: the frame line first, then each size and its line.
int Start(const std::vector<int>& sizes, int index)
{
    int start = TPageGrid::GridLineWidth;
    for (int i = 0; i < index; ++i)
        start += sizes[static_cast<size_t>(i)] + TPageGrid::GridLineWidth;
    return start;
}

// Sizes {10, 20}: x 0..11 is cell 0, counting the frame at 0 and the line at 11; x 12..32 is cell
// 1, and anything beyond gives -1.
int IndexAt(const std::vector<int>& sizes, int coordinate)
{
    if (coordinate < 0)
        return -1;
    int end = TPageGrid::GridLineWidth;
    for (size_t i = 0; i < sizes.size(); ++i) {
        end += sizes[i] + TPageGrid::GridLineWidth;
        if (coordinate < end)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int PageColumns(int chartsPerPage, int orientation)
{
    int larger = 1, smaller = 1;
    PageCounts(chartsPerPage, larger, smaller);
    return orientation == poLandscape ? larger : smaller;
}

int PageRows(int chartsPerPage, int orientation)
{
    int larger = 1, smaller = 1;
    PageCounts(chartsPerPage, larger, smaller);
    return orientation == poLandscape ? smaller : larger;
}

int Cut(double value)
{
    const double nearest = std::round(value);
    if (std::abs(value - nearest) < 1e-9)
        return ClampInt(nearest);
    return ClampInt(std::trunc(value));
}

// 2.5 gives 3 but -2.5 gives -2, because a half always goes toward +infinity.
int RoundHalfUp(double value)
{
    const double low = std::floor(value);
    return ClampInt(value - low < 0.5 ? low : std::ceil(value));
}

TSheet LayoutPage(int clientWidth, int clientHeight, int toolHeight, int statusHeight, int pageWidth,
                  int pageHeight)
{
    TSheet sheet;
    if (pageWidth <= 0 || pageHeight <= 0)
        return sheet;
    const int h = clientHeight - toolHeight - statusHeight;
    const double hr = static_cast<double>(h) / pageHeight;
    const double wr = static_cast<double>(clientWidth) / pageWidth;
    // hr > wr means the width limits the sheet. Example: client 800 × 600, tool strip 30, status
    // bar 20, page 4800 × 6600. Then h = 550, and hr ≈ 0.083 < wr ≈ 0.167, so the height limits
    // it: Top 34, Height 537, Scale ≈ 0.0814, Width Cut(390.5) = 390, Left 400 − 195 = 205.
    if (hr > wr) {
        sheet.Left = 4;
        sheet.Width = std::max(0, clientWidth - 13);
        sheet.Scale = static_cast<double>(sheet.Width) / pageWidth;
        sheet.Height = Cut(pageHeight * sheet.Scale);
        sheet.Top = h / 2 + toolHeight - sheet.Height / 2;
    } else {
        sheet.Top = toolHeight + 4;
        sheet.Height = std::max(0, h - 13);
        sheet.Scale = static_cast<double>(sheet.Height) / pageHeight;
        sheet.Width = Cut(pageWidth * sheet.Scale);
        sheet.Left = clientWidth / 2 - sheet.Width / 2;
    }
    const int right = sheet.Left + sheet.Width, bottom = sheet.Top + sheet.Height;
    // A QRect built from two corner points includes both, so the adjust trims it to 5 pixels: x
    // right..right + 4 and y Top + 5..bottom + 4.
    sheet.ShadowRight = QRect(QPoint(right, sheet.Top + 5), QPoint(right + 5, bottom + 5)).adjusted(0, 0, -1, -1);
    sheet.ShadowBottom = QRect(QPoint(sheet.Left + 5, bottom), QPoint(right + 5, bottom + 5)).adjusted(0, 0, -1, -1);
    return sheet;
}

// ---------------------------------------------------------------------------------------------------------
void TPageGrid::LayoutCells(int chartsPerPage, int orientation, const TPageMargins& margins, double scale,
                            int sheetWidth, int sheetHeight)
{
    const int c = PageColumns(chartsPerPage, orientation);
    const int r = PageRows(chartsPerPage, orientation);
    const int colCount = 2 * c + 1, rowCount = 2 * r + 1;
    const int left = std::max(0, Cut(margins.Left * scale));
    const int top = std::max(0, Cut(margins.Top * scale));
    const int right = std::max(0, Cut(margins.Right * scale));
    const int bottom = std::max(0, Cut(margins.Bottom * scale));
    // Margins too wide for the sheet leave the chart cells without width, never with less than none.
    const int chartWidth = std::max(0, (sheetWidth - left - Gutter * (c - 1) - colCount - right - 3) / c);
    const int chartHeight = std::max(0, (sheetHeight - rowCount - top - Gutter * (r - 1) - bottom - 3) / r);
    // Example: a sheet 390 wide, c = 2, margins of 20 and 20 at the scale. (390 − 20 − 10 − 5 − 20
    // − 3) / 2 = 166, so ColWidths becomes {20, 166, 10, 166, 20}.
    ColWidths = LayoutSizes(c, left, right, chartWidth);
    RowHeights = LayoutSizes(r, top, bottom, chartHeight);
}

void TPageGrid::RescaleCells(double scaleX, double scaleY, int sheetWidth, int sheetHeight)
{
    Rescale(ColWidths, scaleX, sheetWidth);
    Rescale(RowHeights, scaleY, sheetHeight);
}

QRect TPageGrid::CellRect(int col, int row) const
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        return {};
    return {Start(ColWidths, col), Start(RowHeights, row), ColWidths[static_cast<size_t>(col)],
            RowHeights[static_cast<size_t>(row)]};
}

bool TPageGrid::MouseToCell(QPoint point, int& col, int& row) const
{
    col = IndexAt(ColWidths, point.x());
    row = IndexAt(RowHeights, point.y());
    if (col < 0 || row < 0) {
        col = row = -1;
        return false;
    }
    return true;
}

TPageMargins TPageGrid::Margins(double scale) const
{
    if (ColWidths.empty() || RowHeights.empty() || !(scale > 0))
        return {};
    return {Cut(ColWidths.front() / scale), Cut(RowHeights.front() / scale), Cut(ColWidths.back() / scale),
            Cut(RowHeights.back() / scale)};
}

TPageMargins TPageGrid::MarginSizes() const
{
    if (ColWidths.empty() || RowHeights.empty())
        return {};
    return {ColWidths.front(), RowHeights.front(), ColWidths.back(), RowHeights.back()};
}

TPageMargins TPageGrid::MarginsAfterDrag(const TPageMargins& kept, const TPageMargins& keptSizes, double scale) const
{
    const TPageMargins measured = Margins(scale);
    const TPageMargins sizes = MarginSizes();
    return {sizes.Left == keptSizes.Left ? kept.Left : measured.Left,
            sizes.Top == keptSizes.Top ? kept.Top : measured.Top,
            sizes.Right == keptSizes.Right ? kept.Right : measured.Right,
            sizes.Bottom == keptSizes.Bottom ? kept.Bottom : measured.Bottom};
}

QPoint TPageGrid::PositionCell(int position, int colCount)
{
    // colCount 5 gives c = 2, so position 3 is cell (3, 3). Because c is at least 1, a grid of
    // fewer than three columns does not divide by zero.
    const int c = std::max(1, (colCount - 1) / 2);
    return {2 * (position % c) + 1, 2 * (position / c) + 1};
}

int TPageGrid::CellPosition(int col, int row, int chartsPerPage) const
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount() || col % 2 == 0 || row % 2 == 0)
        return -1;
    // This inverts PositionCell: with 5 columns, cell (3, 3) gives ((2 × 4) / 2 + 2) / 2 = 3.
    const int position = ((row - 1) * (ColCount() - 1) / 2 + col - 1) / 2;
    return position < chartsPerPage ? position : -1;
}

int TPageGrid::ChartAtCell(int col, int row, int chartsPerPage, int currentPage, int chartCount) const
{
    const int position = CellPosition(col, row, chartsPerPage);
    if (position < 0)
        return -1;
    // Positions count back from the end of the list: 10 charts, 4 per page, page 1 and position 2
    // give 10 − 1 − 4 − 2 = 3. long long keeps chartsPerPage × currentPage from overflowing.
    const long long k = static_cast<long long>(chartCount) - 1 - static_cast<long long>(chartsPerPage) * currentPage -
                        position;
    return k >= 0 && k < chartCount ? static_cast<int>(k) : -1;
}

bool TPageGrid::DragBorder(std::vector<int>& sizes, int index, int keptSize, int keptNext, int d)
{
    if (index < 0 || static_cast<size_t>(index) + 1 >= sizes.size())
        return false;
    int& size = sizes[static_cast<size_t>(index)];
    int& next = sizes[static_cast<size_t>(index) + 1];
    // The 4-pixel stop is tested on the current sizes, while the clamp below works from the kept
    // ones. A d of 0 on a size of 4 or less is ignored too.
    if ((next <= 4 && d > 0) || (size <= 4 && d <= 0))
        return false;
    // keptSize 30, keptNext 8 and d = 20: d is clamped to 8, so the sizes become 38 and 0 and
    // their sum stays 38.
    d = std::clamp(d, -keptSize, keptNext);
    size = keptSize + d;
    next = keptNext - d;
    return true;
}

void TPageGrid::KeepOffPrinterEdge(std::vector<int>& sizes, int offset, double scale)
{
    if (sizes.size() < 2 || !(scale > 0))
        return;
    // The shortfall is rounded up: a margin cut short by a fraction of a pixel would still print over the
    // printer's edge once it is turned back into printer pixels.
    const double edge = offset * scale;
    // Offset 50 at scale 0.081 is an edge of 4.05 screen pixels. A first margin of 3 grows by
    // ceil(1.05) = 2 to 5, and its neighbour loses 2.
    auto shortfall = [edge](int size) { return size < edge - 1e-9 ? static_cast<int>(std::ceil(edge - size - 1e-9)) : 0; };
    if (const int grow = shortfall(sizes.front()); grow > 0) {
        sizes[0] += grow;
        sizes[1] = std::max(0, sizes[1] - grow);
        return;
    }
    if (const int grow = shortfall(sizes.back()); grow > 0) {
        sizes.back() += grow;
        sizes[sizes.size() - 2] = std::max(0, sizes[sizes.size() - 2] - grow);
    }
}

void TPageGrid::SetMarginSize(std::vector<int>& sizes, bool last, int width)
{
    if (sizes.size() < 2)
        return;
    const size_t at = last ? sizes.size() - 1 : 0;
    const size_t neighbour = last ? sizes.size() - 2 : 1;
    width = std::max(0, width);
    // With sizes[0] = 20 and sizes[1] = 100, setting width 30 gives a neighbour of 90. A neighbour
    // that would go negative stops at 0, and the total then grows.
    sizes[neighbour] = std::max(0, sizes[neighbour] + sizes[at] - width);
    sizes[at] = width;
}

// ---------------------------------------------------------------------------------------------------------
QSize FitChartToCell(QSize chart, QSize cell)
{
    const int w = chart.width(), h = chart.height();
    if (w <= 0 || h <= 0 || cell.width() <= 0 || cell.height() <= 0)
        return chart;
    const double cellW = cell.width(), cellH = cell.height();
    // A 400 × 300 chart in a 200 × 100 cell: 0.5 ≥ 0.33, so the width grows to Cut(2 × 300) = 600,
    // giving 600 × 300 in the cell's 2 : 1.
    if (cellW / w >= cellH / h)
        return {std::min(MaxChartSize, Cut(cellW / cellH * h)), h};
    return {w, std::min(MaxChartSize, Cut(cellH / cellW * w))};
}

QRect PageRect(const QRect& cell, double scale, double factorX, double factorY)
{
    if (!(scale > 0))
        return {};
    // The cell's right and bottom are the first pixels past it, as a rectangle's edges are on paper.
    const int left = Cut(cell.left() / scale * factorX);
    const int top = Cut(cell.top() / scale * factorY);
    const int right = Cut((cell.left() + cell.width()) / scale * factorX);
    const int bottom = Cut((cell.top() + cell.height()) / scale * factorY);
    // Scale 0.1, factor 1, cell left 22 and width 166 give left 220, right 1880 and width 1660
    // printer pixels. Each edge is cut on its own, so the width comes from the difference of the
    // edges.
    return {left, top, right - left, bottom - top};
}

QSize CellPaperSize(QSize cell, double scale, int screenPixelsPerInch, double printerDpiX, double printerDpiY)
{
    if (!(scale > 0) || !(printerDpiX > 0) || !(printerDpiY > 0))
        return {};
    // Dividing by the scale gives printer pixels, and screen pixels per inch over printer dots per
    // inch turn those into screen pixels. Example: 166 at scale 0.1 is 1660, and × 96 / 600 =
    // 265.6, which is cut to 265.
    return {Cut(cell.width() / scale * screenPixelsPerInch / printerDpiX),
            Cut(cell.height() / scale * screenPixelsPerInch / printerDpiY)};
}
