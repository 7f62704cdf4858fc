// The page grid's arithmetic, case by case as computed by hand: columns and rows per page, the sheet's
// place and scale, the cells laid out from the margins, which chart a cell holds, rescaling, dragging, the
// printer's edge, a chart taking its cell's shape and where a cell lands on paper.
#include "printing/pagegrid.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

int GridWidth(const std::vector<int>& sizes)
{
    return std::accumulate(sizes.begin(), sizes.end(), 0) + static_cast<int>(sizes.size()) + 1;
}

}  // namespace

TEST(PageGrid, ColumnsAndRowsPerPage)
{
    const struct {
        int Charts, PortraitCols, PortraitRows, LandscapeCols, LandscapeRows;
    } cases[] = {
        {1, 1, 1, 1, 1},   {2, 1, 2, 2, 1},   {3, 2, 2, 2, 2},   {4, 2, 2, 2, 2},   {5, 2, 3, 3, 2},
        {6, 2, 3, 3, 2},   {7, 3, 3, 3, 3},   {9, 3, 3, 3, 3},   {10, 3, 4, 4, 3},  {12, 3, 4, 4, 3},
        {13, 4, 4, 4, 4},  {16, 4, 4, 4, 4},  {17, 4, 5, 5, 4},  {20, 4, 5, 5, 4},  {21, 5, 5, 5, 5},
        {30, 5, 6, 6, 5},  {0, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Charts);
        EXPECT_EQ(PageColumns(c.Charts, poPortrait), c.PortraitCols);
        EXPECT_EQ(PageRows(c.Charts, poPortrait), c.PortraitRows);
        EXPECT_EQ(PageColumns(c.Charts, poLandscape), c.LandscapeCols);
        EXPECT_EQ(PageRows(c.Charts, poLandscape), c.LandscapeRows);
        if (c.Charts > 0) {
            EXPECT_GE(PageColumns(c.Charts, poPortrait) * PageRows(c.Charts, poPortrait), c.Charts);
        }
    }
}

TEST(PageGrid, SheetPlacement)
{
    const struct {
        const char* Case;
        int ClientW, ClientH, PageW, PageH;
        QRect Sheet;
        double Scale;
    } cases[] = {
        // H = 395 - 29 - 20 = 346; 346 / 6300 < 640 / 4800: the height limits.
        {"portrait page, wide window", 640, 395, 4800, 6300, {194, 33, 253, 333}, 333.0 / 6300},
        {"landscape page, wide window", 640, 395, 6300, 4800, {102, 33, 437, 333}, 333.0 / 4800},
        // H = 951; 951 / 6300 > 400 / 4800: the width limits; Top = 475 + 29 - 253.
        {"portrait page, tall window", 400, 1000, 4800, 6300, {4, 251, 387, 507}, 387.0 / 4800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const TSheet sheet = LayoutPage(c.ClientW, c.ClientH, 29, 20, c.PageW, c.PageH);
        EXPECT_EQ(sheet.Bounds(), c.Sheet);
        EXPECT_DOUBLE_EQ(sheet.Scale, c.Scale);
        const QRect s = c.Sheet;
        EXPECT_EQ(sheet.ShadowRight, QRect(s.x() + s.width(), s.y() + 5, 5, s.height()));
        EXPECT_EQ(sheet.ShadowBottom, QRect(s.x() + 5, s.y() + s.height(), s.width(), 5));
    }
    EXPECT_EQ(LayoutPage(640, 395, 29, 20, 0, 6300).Scale, 0);
}

TEST(PageGrid, CellsFromMargins)
{
    const struct {
        const char* Case;
        int Charts, Orientation;
        TPageMargins Margins;
        std::vector<int> Cols, Rows;
    } cases[] = {
        // Margins of 300 printer pixels at scale 0.1 are 30 pixels; the chart takes 480 - 30 - 3 - 30 - 3.
        {"one chart", 1, poPortrait, {300, 300, 300, 300}, {30, 414, 30}, {30, 564, 30}},
        // 2 x 2: (480 - 30 - 10 - 5 - 10 - 3) / 2 = 211 and (630 - 5 - 20 - 10 - 0 - 3) / 2 = 296.
        {"three charts", 3, poPortrait, {300, 200, 100, 0}, {30, 211, 10, 211, 10}, {20, 296, 10, 296, 0}},
        // 3 x 2: (480 - 0 - 20 - 7 - 0 - 3) / 3 = 150.
        {"five charts landscape", 5, poLandscape, {0, 0, 0, 0}, {0, 150, 10, 150, 10, 150, 0},
         {0, 306, 10, 306, 0}},
        {"margins wider than the sheet", 1, poPortrait, {3000, 0, 3000, 0}, {300, 0, 300}, {0, 624, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TPageGrid grid;
        grid.LayoutCells(c.Charts, c.Orientation, c.Margins, 0.1, 480, 630);
        EXPECT_EQ(grid.ColWidths, c.Cols);
        EXPECT_EQ(grid.RowHeights, c.Rows);
    }
}

TEST(PageGrid, ChartOfACell)
{
    // Three charts a page on a 2 x 2 grid, five charts open: page 0 shows charts 4, 3, 2; page 1 charts 1, 0.
    TPageGrid grid;
    grid.LayoutCells(3, poPortrait, {300, 300, 300, 300}, 0.1, 480, 630);
    const struct {
        int Col, Row, Page, Chart;
    } cases[] = {
        {1, 1, 0, 4}, {3, 1, 0, 3}, {1, 3, 0, 2}, {3, 3, 0, -1},  // the fourth cell stays empty
        {1, 1, 1, 1}, {3, 1, 1, 0}, {1, 3, 1, -1},                // the last page runs out of charts
        {0, 0, 0, -1}, {2, 1, 0, -1}, {1, 2, 0, -1}, {4, 4, 0, -1}, {9, 9, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Col << "," << c.Row << " page " << c.Page);
        EXPECT_EQ(grid.ChartAtCell(c.Col, c.Row, 3, c.Page, 5), c.Chart);
    }
    // Every position's cell gives that position back.
    for (int position = 0; position < 3; ++position) {
        const QPoint cell = TPageGrid::PositionCell(position, grid.ColCount());
        EXPECT_EQ(grid.CellPosition(cell.x(), cell.y(), 3), position);
    }
}

TEST(PageGrid, CellsAndPoints)
{
    TPageGrid grid;
    grid.ColWidths = {30, 414, 30};
    grid.RowHeights = {30, 564, 30};
    EXPECT_EQ(grid.CellRect(1, 1), QRect(32, 32, 414, 564));
    EXPECT_EQ(grid.CellRect(2, 0), QRect(447, 1, 30, 30));
    EXPECT_TRUE(grid.CellRect(3, 0).isNull());
    const struct {
        QPoint Point;
        int Col, Row;
    } cases[] = {
        {{0, 0}, 0, 0},        // the frame line belongs to the first cell
        {{31, 31}, 0, 0},      // a cell owns the line after it
        {{32, 32}, 1, 1},
        {{446, 596}, 1, 1},
        {{477, 627}, 2, 2},
        {{478, 10}, -1, -1},  // past the grid
        {{-1, 10}, -1, -1},
    };
    for (const auto& c : cases) {
        int col = 0, row = 0;
        const bool inside = grid.MouseToCell(c.Point, col, row);
        EXPECT_EQ(inside, c.Col >= 0) << c.Point.x() << "," << c.Point.y();
        EXPECT_EQ(col, c.Col);
        EXPECT_EQ(row, c.Row);
    }
}

TEST(PageGrid, RescalingFillsTheSheet)
{
    TPageGrid grid;
    grid.ColWidths = {30, 211, 10, 211, 10};
    grid.RowHeights = {20, 296, 10, 296, 0};
    // 30 x 1.5 = 45, 211 x 1.5 = 316.5 rounds up to 317; the last column takes the rest of 720.
    grid.RescaleCells(1.5, 1.0, 720, 630);
    EXPECT_EQ(grid.ColWidths, (std::vector<int>{45, 317, 15, 317, 20}));
    EXPECT_EQ(GridWidth(grid.ColWidths), 720);
    for (const double factor : {0.37, 0.83, 1.0, 1.29, 2.5}) {
        SCOPED_TRACE(factor);
        TPageGrid scaled;
        scaled.LayoutCells(5, poLandscape, {300, 300, 300, 300}, 0.1, 480, 630);
        const int width = static_cast<int>(480 * factor), height = static_cast<int>(630 * factor);
        scaled.RescaleCells(width / 480.0, height / 630.0, width, height);
        EXPECT_EQ(GridWidth(scaled.ColWidths), width);
        EXPECT_EQ(GridWidth(scaled.RowHeights), height);
    }
}

TEST(PageGrid, DraggingABorder)
{
    const struct {
        const char* Case;
        std::vector<int> Sizes;
        int D;
        std::vector<int> Expected;
        bool Moved;
    } cases[] = {
        {"margin inwards", {30, 414, 30}, 10, {40, 404, 30}, true},
        {"margin outwards", {30, 414, 30}, -10, {20, 424, 30}, true},
        {"back where it began", {30, 414, 30}, 0, {30, 414, 30}, true},
        {"a jump past the edge stops at nothing", {30, 414, 30}, -45, {0, 444, 30}, true},
        {"a cell of 4 is not shrunk", {4, 440, 30}, -1, {4, 440, 30}, false},
        {"a cell of 4 may grow", {4, 440, 30}, 3, {7, 437, 30}, true},
        {"its neighbour of 4 is not shrunk", {440, 4, 30}, 1, {440, 4, 30}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        std::vector<int> sizes = c.Sizes;
        EXPECT_EQ(TPageGrid::DragBorder(sizes, 0, c.Sizes[0], c.Sizes[1], c.D), c.Moved);
        EXPECT_EQ(sizes, c.Expected);
        EXPECT_EQ(GridWidth(sizes), GridWidth(c.Sizes));
    }
}

TEST(PageGrid, MarginsKeepOffThePrintersEdge)
{
    // An edge of 150 printer pixels at scale 0.1 is 15 screen pixels; 0.1057 makes it 15.855.
    const struct {
        const char* Case;
        std::vector<int> Sizes;
        double Scale;
        std::vector<int> Expected;
    } cases[] = {
        {"left margin too narrow", {10, 400, 30}, 0.1, {15, 395, 30}},
        {"right margin too narrow", {20, 400, 10}, 0.1, {20, 395, 15}},
        {"wide enough", {15, 400, 15}, 0.1, {15, 400, 15}},
        {"a fraction short counts as a pixel short", {0, 400, 30}, 0.1057, {16, 384, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        std::vector<int> sizes = c.Sizes;
        TPageGrid::KeepOffPrinterEdge(sizes, 150, c.Scale);
        EXPECT_EQ(sizes, c.Expected);
        EXPECT_GE(Cut(sizes.front() / c.Scale), 150);
    }
}

TEST(PageGrid, MarginsFromTheCells)
{
    TPageGrid grid;
    grid.ColWidths = {30, 414, 30};
    grid.RowHeights = {20, 564, 0};
    EXPECT_EQ(grid.Margins(0.1), (TPageMargins{300, 200, 300, 0}));
    // 33 / 0.55 is 59.99999999999999 in floating point: still 60 printer pixels.
    grid.ColWidths = {33, 400, 33};
    EXPECT_EQ(grid.Margins(0.55).Left, 60);
    EXPECT_EQ(Cut(299.7), 299);
    EXPECT_EQ(Cut(-1.5), -1);
    EXPECT_EQ(RoundHalfUp(2.5), 3);
    EXPECT_EQ(RoundHalfUp(2.49), 2);
}

TEST(PageGrid, ChartTakesItsCellsShape)
{
    const struct {
        QSize Chart, Cell, Expected;
    } cases[] = {
        {{400, 300}, {200, 200}, {400, 400}},
        {{400, 300}, {300, 100}, {900, 300}},
        {{400, 300}, {800, 600}, {400, 300}},
        {{100, 30000}, {100, 1}, {32767, 30000}},  // never past the largest chart
        {{0, 300}, {200, 200}, {0, 300}},
        {{400, 300}, {0, 200}, {400, 300}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitChartToCell(c.Chart, c.Cell), c.Expected) << c.Cell.width() << "x" << c.Cell.height();
}

TEST(PageGrid, CellOnPaper)
{
    // The cell (32, 32, 414, 564) at scale 0.1 is (320, 320) to (4460, 5960) in printer pixels.
    EXPECT_EQ(PageRect({32, 32, 414, 564}, 0.1, 1.0, 1.0), QRect(320, 320, 4140, 5640));
    // At 96 / 600 of that: 51.2 to 713.6 across, 51.2 to 953.6 down.
    EXPECT_EQ(PageRect({32, 32, 414, 564}, 0.1, 0.16, 0.16), QRect(51, 51, 662, 902));
    // A cell 200 x 150 at scale 0.1 on a 600 dpi printer, seen on a 96 dpi screen.
    EXPECT_EQ(CellPaperSize({200, 150}, 0.1, 96, 600, 600), QSize(320, 240));
    EXPECT_EQ(CellPaperSize({200, 150}, 0, 96, 600, 600), QSize());
}
