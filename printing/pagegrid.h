// The page grid of the print layout window as plain arithmetic: how many columns and rows of charts a page
// has, where the sheet standing for the page lies in the window and at what scale, the widths of the grid's
// columns and the heights of its rows (margins, chart cells, gutters), which chart a cell holds, how borders
// are dragged, how a chart takes its cell's proportions and where a cell lands on paper. No widgets; Qt Core
// geometry only.
//
// Units: the sheet, the columns and the rows are in screen pixels; margins, page sizes and printer offsets
// in printer device pixels. Scale is screen pixels per printer pixel.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

// The printer's orientation as the layout window keeps it.
enum TPrnOrientation : std::uint8_t { poPortrait = 0, poLandscape = 1 };

// The four page margins in printer pixels.
struct TPageMargins {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TPageMargins&) const = default;
};

// Columns and rows of charts for n charts per page: the larger count is sqrt(n) rounded up, the smaller the
// least count that still holds n; portrait takes the smaller count across, landscape the larger. Fewer than
// one chart counts as one.
int PageColumns(int chartsPerPage, int orientation);
int PageRows(int chartsPerPage, int orientation);

// Drops the fraction toward zero. A value within a billionth of a whole number counts as that number, so that
// 30 / 0.1 (which binary floating point gives as 299.99999999999997) is 300 and a margin does not creep down
// by a pixel each time it goes through the scale.
int Cut(double value);
// floor(x) when x - floor(x) < 0.5, else ceil(x).
int RoundHalfUp(double value);

// Where the sheet lies in the window's client area and at what scale.
struct TSheet {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    double Scale = 0;  // screen pixels per printer pixel; 0 while there is no page to show
    // The drop shadow: a strip 5 pixels wide along the right edge and one along the bottom.
    QRect ShadowRight;
    QRect ShadowBottom;
    QRect Bounds() const { return {Left, Top, Width, Height}; }
};

// Places the sheet between the tool strip and the status bar, limited by whichever of the width and the
// height leaves it smaller. A page without size gives an empty sheet with Scale 0.
TSheet LayoutPage(int clientWidth, int clientHeight, int toolHeight, int statusHeight, int pageWidth,
                  int pageHeight);

// The grid of the sheet: 2c + 1 columns and 2r + 1 rows for c columns and r rows of charts. Column 0 and
// the last column are the left and right margins, row 0 and the last row the top and bottom margins; odd
// columns and rows hold charts; the other even ones are gutters. Each grid line is one pixel, and one more
// frames the grid on the left and the top, so the grid is ColCount + 1 + the sum of the widths wide.
class TPageGrid {
public:
    static constexpr int GridLineWidth = 1;
    static constexpr int Gutter = 10;  // width of a gutter between charts when laid out

    std::vector<int> ColWidths;
    std::vector<int> RowHeights;
    int ColCount() const { return static_cast<int>(ColWidths.size()); }
    int RowCount() const { return static_cast<int>(RowHeights.size()); }

    // Lays the cells out afresh from the margins: the margins at the scale, gutters of 10 and the chart cells
    // sharing what is left of the sheet equally.
    void LayoutCells(int chartsPerPage, int orientation, const TPageMargins& margins, double scale,
                     int sheetWidth, int sheetHeight);
    // Scales every width and height after a resize of the sheet; the last column and the last row take up
    // the difference, so the cells and their lines fill the sheet exactly.
    void RescaleCells(double scaleX, double scaleY, int sheetWidth, int sheetHeight);

    // A cell's rectangle in the grid's coordinates (its width and height are the cell's, without lines);
    // an empty rectangle outside the grid.
    QRect CellRect(int col, int row) const;
    // The cell under a point; each cell owns the grid line after it, the frame line belongs to the first.
    // False (and -1, -1) outside the grid.
    bool MouseToCell(QPoint point, int& col, int& row) const;

    // The margins the first and last column and row stand for, in printer pixels.
    TPageMargins Margins(double scale) const;
    // The widths of the first and last column and the heights of the first and last row, in screen pixels.
    TPageMargins MarginSizes() const;
    // The margins after a drag: one whose size on the sheet is still the size it had when the drag began
    // (keptSizes) keeps its printer pixels (kept) exactly; only a margin that moved is measured at the scale.
    // Measuring an untouched one would lose the fraction the screen cannot show at every use.
    TPageMargins MarginsAfterDrag(const TPageMargins& kept, const TPageMargins& keptSizes, double scale) const;

    // The cell of page position i: column 2 (i mod c) + 1, row 2 (i div c) + 1.
    static QPoint PositionCell(int position, int colCount);
    // The page position of a chart cell, -1 for a margin, a gutter or a cell past the charts per page.
    int CellPosition(int col, int row, int chartsPerPage) const;
    // The index in the layout window's chart list of the chart a cell shows on a page: chartCount - 1 -
    // chartsPerPage x page - position; -1 when the cell holds no chart.
    int ChartAtCell(int col, int row, int chartsPerPage, int currentPage, int chartCount) const;

    // Dragging the border after sizes[index] by d pixels from the sizes kept when the drag began: the two
    // cells beside it change together, so the sheet keeps its size. A cell 4 pixels wide or less is not
    // shrunk further, and no cell ever goes below nothing however far the mouse jumps. False when ignored.
    static bool DragBorder(std::vector<int>& sizes, int index, int keptSize, int keptNext, int d);
    // After a drag: a first margin narrower than the printer's unprintable edge (offset in printer pixels)
    // grows back to it, at the cost of its neighbour; only when the first is wide enough is the last one
    // looked at. The growth is rounded up, so the margin on paper is never less than the edge.
    static void KeepOffPrinterEdge(std::vector<int>& sizes, int offset, double scale);
    // Sets the first (or last) size to width; its neighbour gives or takes the difference.
    static void SetMarginSize(std::vector<int>& sizes, bool last, int width);
};

// The shape of its cell for a chart: the chart only grows, in one direction, until it has the cell's
// proportions; a size that would pass 32767 pixels stops there. A chart or cell without size stays as it is.
QSize FitChartToCell(QSize chart, QSize cell);

// A cell's rectangle on a page drawn at the factors: 1.0 gives printer pixels, the screen's pixels per inch
// over the printer's gives the page at its printed size on the screen.
QRect PageRect(const QRect& cell, double scale, double factorX, double factorY);

// A cell's size on paper measured in screen pixels.
QSize CellPaperSize(QSize cell, double scale, int screenPixelsPerInch, double printerDpiX, double printerDpiY);
