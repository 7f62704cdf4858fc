// The print layout window driven as a user drives it: its buttons clicked, its edits typed into, the
// mouse moved over the sheet, the print dialog answered by the test hook, the pages printed to a PDF file.
#include "data/uFormula.h"
#include "platform/system.h"
#include "printing/uMargins.h"
#include "printing/uPreview.h"
#include "tests/printing/printing_fixture.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

namespace {

using PrintLayout = PrintingTest;

// Width of a grid with these cell sizes plus one pixel for each of its n + 1 lines; for example
// {10, 20} gives 30 + 3 = 33.
int GridWidth(const std::vector<int>& sizes)
{
    int sum = static_cast<int>(sizes.size()) + 1;
    for (int size : sizes)
        sum += size;
    return sum;
}

// The mouse over the sheet, delivered to it alone (a pointer moved on the screen could land on another
// window of the test).
void Send(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The global position is taken from the widget itself, so handlers that use either position
    // agree. sendEvent delivers the event before returning.
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
void Hover(QWidget* widget, QPoint pos) { Send(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }
void Press(QWidget* widget, QPoint pos) { Send(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton); }
// A move with the left button held is what the sheet sees during a drag.
void DragTo(QWidget* widget, QPoint pos) { Send(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton); }
void Release(QWidget* widget, QPoint pos)
{
    Send(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// Typing is focus in, new text, then focus out. The tests below expect EditExit to check the text
// and either apply or refuse it.
void Type(TfmPreview& preview, QLineEdit* edit, const QString& text)
{
    preview.EditEnter(edit);
    edit->setText(text);
    preview.EditExit(edit);
}

}  // namespace

TEST_F(PrintLayout, ReadsThePrinterAndShowsThePageSize)
{
    AddChart();
    // The page is 4800 x 6300 printer pixels at 600 dpi, that is 8 x 10.5 inches. That gives 576 x
    // 756 points at 72 a inch, and 20.32 x 26.67 cm. Unit 0 shows printer pixels.
    const struct {
        int Unit;
        const char* Text;
    } cases[] = {
        {0, "Width: 4800 pixels   Height: 6300 pixels"},
        {1, "Width: 8 inches   Height: 10.5 inches"},
        {2, "Width: 20.3 cm   Height: 26.7 cm"},  // 20.32 and 26.67 to one decimal
        {3, "Width: 203 mm   Height: 266 mm"},     // 203.2 and 266.7 cut
        {4, "Width: 576 points   Height: 756 points"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Unit);
        Main->SelUnit = static_cast<std::uint8_t>(c.Unit);
        const auto preview = Open();
        EXPECT_FALSE(preview->PrinterFailed);
        EXPECT_EQ(preview->PageWidth, 4800);
        EXPECT_EQ(preview->PageHeight, 6300);
        EXPECT_EQ(preview->Orientation, poPortrait);
        EXPECT_EQ(preview->PrinterDpiX, 600);
        EXPECT_EQ(preview->PrinterDpiY, 600);
        // 150 pixels is a quarter inch at 600 dpi. 4800 + 2 x 150 = 5100 and 6300 + 2 x 150 = 6600
        // make 8.5 x 11 inches, the Letter paper seen in the PDF of the full-disk test.
        EXPECT_EQ(preview->PhysicalOffset, QPoint(150, 150));
        EXPECT_EQ(preview->StatusBar->PanelText(0), c.Text);
        EXPECT_EQ(preview->StatusBar->PanelText(1), "Pages: 1   Page: 1");
        // ReadPrinter reports whether the printer's settings differ from those last read. Called
        // again right after opening, it finds no change.
        EXPECT_FALSE(preview->ReadPrinter());  // nothing changed since
    }
    EXPECT_TRUE(Env.Messages.empty());
}

TEST_F(PrintLayout, SheetAndCellsFollowTheWindow)
{
    AddChart();
    Main->Margins.setCoords(300, 300, 300, 300);
    const auto preview = Open();
    // LayoutPage gives the sheet from the window size less the top panel and status bar and from
    // the page size. The window must place its sheet exactly there.
    const TSheet sheet = LayoutPage(preview->width(), preview->height(), preview->Panel1->height(),
                                    preview->StatusBar->height(), 4800, 6300);
    EXPECT_EQ(preview->dgPreview->geometry(), sheet.Bounds());
    EXPECT_DOUBLE_EQ(preview->Scale, sheet.Scale);
    const TPageGrid& grid = preview->dgPreview->Grid;
    // Three columns: left margin, chart and right margin. Each margin is 300 printer pixels times
    // the scale, cut to whole screen pixels.
    ASSERT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.ColWidths[0], Cut(300 * sheet.Scale));
    EXPECT_EQ(grid.RowHeights[2], Cut(300 * sheet.Scale));

    // After the resize the cells are laid out again, so their sizes plus the grid lines fill the
    // sheet exactly in both directions.
    preview->resize(900, 700);
    EXPECT_EQ(GridWidth(grid.ColWidths), preview->dgPreview->width());
    EXPECT_EQ(GridWidth(grid.RowHeights), preview->dgPreview->height());
    EXPECT_GT(preview->ScaleX, 1.0);
    EXPECT_EQ(preview->dgPreview->geometry(),
              LayoutPage(900, 700, preview->Panel1->height(), preview->StatusBar->height(), 4800, 6300).Bounds());
}

TEST_F(PrintLayout, PagingThroughTheCharts)
{
    AddCharts(5);
    const auto preview = Open();
    EXPECT_EQ(preview->PageCount, 5);
    EXPECT_TRUE(preview->edChartPerPage->isEnabled());
    EXPECT_EQ(preview->udChartPerPage->Max, 5);

    // Two charts a page out of five gives 3 pages, since 5 / 2 rounds up.
    preview->udChartPerPage->UpButton->click();  // 2 charts a page
    EXPECT_EQ(preview->ChartsPerPage, 2);
    EXPECT_EQ(preview->edChartPerPage->text(), "2");
    EXPECT_EQ(preview->PageCount, 3);
    EXPECT_EQ(preview->StatusBar->PanelText(1), "Pages: 3   Page: 1");
    EXPECT_FALSE(preview->bbtnPrevious->isEnabled());
    EXPECT_TRUE(preview->bbtnNext->isEnabled());

    preview->bbtnNext->click();
    preview->bbtnNext->click();
    // On the last page Next does nothing. CurrentPage counts from 0, so 2 is the third page.
    preview->bbtnNext->click();  // already on the last page
    EXPECT_EQ(preview->CurrentPage, 2);
    EXPECT_EQ(preview->StatusBar->PanelText(1), "Pages: 3   Page: 3");
    EXPECT_TRUE(preview->bbtnPrevious->isEnabled());
    EXPECT_FALSE(preview->bbtnNext->isEnabled());
    // Portrait, two charts: one above the other. The pages take the charts in the order they were opened,
    // so the last page holds the last one, then nothing.
    EXPECT_EQ(preview->ChartAtCell(1, 1), 0);
    // Children holds the newest chart first, so index 0, the only chart on the last page, is
    // Chart5.
    EXPECT_EQ(preview->Children[0]->windowTitle(), "Chart5");
    EXPECT_EQ(preview->Children[4]->windowTitle(), "Chart1");
    EXPECT_EQ(preview->ChartAtCell(1, 3), -1);

    preview->bbtnPrevious->click();
    EXPECT_EQ(preview->CurrentPage, 1);
    // Three a page gives 2 pages, since 5 / 3 rounds up.
    preview->udChartPerPage->UpButton->click();  // any change of the charts per page goes back to page 1
    EXPECT_EQ(preview->CurrentPage, 0);
    EXPECT_EQ(preview->PageCount, 2);

    for (int i = 0; i < 4; ++i)
        preview->udChartPerPage->UpButton->click();
    // Four more clicks would reach 7, but the up-down stops at its Max of 5. With every chart on
    // one page both paging buttons are off.
    EXPECT_EQ(preview->ChartsPerPage, 5);  // never more than the charts open
    EXPECT_FALSE(preview->bbtnPrevious->isEnabled());
    EXPECT_FALSE(preview->bbtnNext->isEnabled());
}

TEST_F(PrintLayout, OneChartLeavesOneChartPerPage)
{
    AddChart();
    const auto preview = Open();
    // With one chart the count cannot change: the edit and up-down are off, and their range is 1
    // to 1.
    EXPECT_FALSE(preview->edChartPerPage->isEnabled());
    EXPECT_FALSE(preview->udChartPerPage->isEnabled());
    EXPECT_EQ(preview->udChartPerPage->Min, 1);
    EXPECT_EQ(preview->udChartPerPage->Max, 1);
    EXPECT_FALSE(preview->bbtnPrevious->isEnabled());
    EXPECT_FALSE(preview->bbtnNext->isEnabled());
}

TEST_F(PrintLayout, NumberEditsRefuseBadText)
{
    AddCharts(5);
    const auto preview = Open();
    const struct {
        // A member pointer lets the same checks run against either edit.
        QLineEdit* TfmPreview::*Edit;
        const char* Text;
        const char* Message;
        TMsgDlgButtons Buttons;
        int HelpContext;
    } cases[] = {
        {&TfmPreview::edChartPerPage, "abc", "It is invalid unit.", {mbOK, mbHelp}, 76},
        {&TfmPreview::edChartPerPage, "0", "The value must be between 1 and 5.", {mbOK}, 0},
        {&TfmPreview::edChartPerPage, "6", "The value must be between 1 and 5.", {mbOK}, 0},
        {&TfmPreview::edResolution, "1.5", "It is invalid unit.", {mbOK, mbHelp}, 76},
        {&TfmPreview::edResolution, "-110", "The value must be between -100 and 100.", {mbOK}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Env.Recorder.Clear();
        QLineEdit* edit = (*preview).*c.Edit;
        const QString before = edit->text();
        Type(*preview, edit, c.Text);
        ASSERT_EQ(Env.Messages.size(), 1u);
        EXPECT_EQ(Env.Messages[0].Text, c.Message);
        EXPECT_EQ(Env.Messages[0].Type, mtWarning);
        EXPECT_EQ(Env.Messages[0].Buttons, c.Buttons);
        EXPECT_EQ(Env.Messages[0].HelpContext, c.HelpContext);
        // A refused text is put back to what the edit held before.
        EXPECT_EQ(edit->text(), before);
    }
    // No refused text changed the count or the pages.
    EXPECT_EQ(preview->ChartsPerPage, 1);
    EXPECT_EQ(preview->PageCount, 5);

    Env.Recorder.Clear();
    Type(*preview, preview->edChartPerPage, "3");
    EXPECT_TRUE(Env.Messages.empty());
    EXPECT_EQ(preview->ChartsPerPage, 3);
    EXPECT_EQ(preview->udChartPerPage->Position(), 3);
    EXPECT_EQ(preview->PageCount, 2);
    // Three a page is a 2 x 2 chart grid, as in the drawing test. With two margins and the gap
    // between the chart columns that makes 5 columns.
    EXPECT_EQ(preview->dgPreview->ColCount(), 5);
}

TEST_F(PrintLayout, ResolutionReachesEveryChart)
{
    AddCharts(3);
    const auto preview = Open();
    EXPECT_EQ(preview->edResolution->text(), "0");
    // Each click steps the resolution by 10. Every open chart takes the new value, whether it
    // comes from the up-down or is typed.
    preview->udResolution->UpButton->click();
    EXPECT_EQ(preview->edResolution->text(), "10");
    for (TfmChild* child : Main->MDIChildren())
        EXPECT_EQ(child->Chart1->PrintResolution, 10);
    Type(*preview, preview->edResolution, "-100");
    EXPECT_EQ(preview->udResolution->Position(), -100);
    for (TfmChild* child : Main->MDIChildren())
        EXPECT_EQ(child->Chart1->PrintResolution, -100);
    EXPECT_TRUE(Env.Messages.empty());
}

TEST_F(PrintLayout, PrintsTheChosenPages)
{
    AddCharts(5);
    const auto preview = Open();
    // The dialog always offers pages 1 to 3, even with the second page shown. "Selection" prints
    // only the page shown. A range past the last page is clipped, so 3 to 9 prints one page.
    preview->udChartPerPage->UpButton->click();  // 2 a page: 3 pages
    preview->bbtnNext->click();                  // the second page shown
    const struct {
        const char* Case;
        TPrintRange Range;
        int From, To, Pages;
    } cases[] = {
        {"selection: the page shown", prSelection, 0, 0, 1},
        {"all pages", prAllPages, 0, 0, 3},
        {"pages 2 to 3", prPageNums, 2, 3, 2},
        {"pages past the last are not printed", prPageNums, 3, 9, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const QString file = Output.filePath(QString("case%1.pdf").arg(++n));
        Pdf->setOutputFileName(file);
        // Then queues the answer for the next common dialog, and returning true accepts it.
        Env.Dialogs.Then([&](TCommonDialog& d) {
            auto& print = dynamic_cast<TPrintDialog&>(d);
            EXPECT_EQ(print.MinPage, 1);
            EXPECT_EQ(print.MaxPage, 3);
            EXPECT_EQ(print.FromPage, 1);
            EXPECT_EQ(print.ToPage, 3);
            EXPECT_TRUE(print.AllowSelection);
            EXPECT_TRUE(print.AllowPageNumbers);
            EXPECT_TRUE(print.Collate);
            print.PrintRange = c.Range;
            print.FromPage = c.From;
            print.ToPage = c.To;
            return true;
        });
        preview->bbtnPrint->click();
        EXPECT_EQ(PdfPages(file), c.Pages);
        EXPECT_EQ(Pdf->docName(), "Ravuvi Chart");
    }
    // Cancelled, nothing is printed.
    const QString cancelled = Output.filePath("cancelled.pdf");
    Pdf->setOutputFileName(cancelled);
    Env.Dialogs.ThenCancel();
    preview->bbtnPrint->click();
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_TRUE(Env.Messages.empty());
    EXPECT_FALSE(preview->PrinterFailed);
}

TEST_F(PrintLayout, PrintingThatFailsSaysSo)
{
    AddChart();
    const auto preview = Open();
    // A file in a missing folder cannot be written, so printing fails with an error box, help
    // context 95 and PrinterFailed set.
    Pdf->setOutputFileName(Output.filePath("no such folder/out.pdf"));
    Env.Dialogs.Then([](TCommonDialog&) { return true; });
    preview->bbtnPrint->click();
    ASSERT_EQ(Env.Messages.size(), 1u);
    EXPECT_EQ(Env.Messages[0].Text, "Printer selected is not valid!");
    EXPECT_EQ(Env.Messages[0].Type, mtError);
    EXPECT_EQ(Env.Messages[0].Buttons, (TMsgDlgButtons{mbOK, mbHelp}));
    EXPECT_EQ(Env.Messages[0].HelpContext, 95);
    EXPECT_TRUE(preview->PrinterFailed);
}

// A print to a file that cannot be written whole keeps the old file, leaves nothing beside it and says so;
// with room again the same print replaces it. One page is a small file, six pages a larger one.
TEST_F(PrintLayout, APrintToAFullDiskKeepsTheOldFile)
{
    AddCharts(6);
    const auto preview = Open();
    const QString file = Output.filePath("chart.pdf");
    // 2000 known bytes stand in the output file's place before each print.
    const QByteArray old(2000, 'o');
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    Pdf->setOutputFileName(file);
    for (const TPrintRange range : {prSelection, prAllPages}) {
        SCOPED_TRACE(range == prSelection ? "one page" : "six pages");
        Env.Recorder.Clear();
        Env.Dialogs.Then([range](TCommonDialog& d) {
            dynamic_cast<TPrintDialog&>(d).PrintRange = range;
            return true;
        });
        {
            // No file may grow past 8 bytes more than the old one, so either PDF fails partway.
            FileSizeLimit limit(old.size() + 8);
            ASSERT_TRUE(limit.Active());
            preview->bbtnPrint->click();
        }
        ASSERT_EQ(Env.Messages.size(), 1u);
        EXPECT_EQ(Env.Messages[0].Text, "Printer selected is not valid!");
        EXPECT_EQ(Env.Messages[0].HelpContext, 95);
        // The old bytes are still there, no other file sits in the folder, and the printer still
        // writes to the same file name.
        EXPECT_EQ(FileBytes(file), old);
        EXPECT_EQ(QDir(Output.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"chart.pdf"}));
        EXPECT_EQ(Pdf->outputFileName(), file);
    }
    Env.Recorder.Clear();
    Env.Dialogs.Then([](TCommonDialog& d) {
        dynamic_cast<TPrintDialog&>(d).PrintRange = prAllPages;
        return true;
    });
    preview->bbtnPrint->click();
    EXPECT_TRUE(Env.Messages.empty());
    EXPECT_EQ(PdfPages(file), 6);
    EXPECT_TRUE(FileBytes(file).contains("/MediaBox [0 0 612.000000 792.000000]"));  // the printer's Letter paper
}

TEST_F(PrintLayout, APageDrawsEachChartInItsCell)
{
    AddCharts(3);
    const auto preview = Open();
    preview->udChartPerPage->UpButton->click();
    preview->udChartPerPage->UpButton->click();  // 3 a page on a 2 x 2 grid
    // f draws the page at 96 pixels an inch instead of the printer's 600, so 4800 printer pixels
    // become 768.
    const double f = 96.0 / 600;
    // PageCharts gives each chart on the page with its rectangle at the given factors.
    const auto charts = preview->PageCharts(0, f, f);
    ASSERT_EQ(charts.size(), 3u);
    // Position i shows chart count - 1 - i, in the cell of that position.
    const TPageGrid& grid = preview->dgPreview->Grid;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(charts[static_cast<size_t>(i)].first, 2 - i);
        const QPoint cell = TPageGrid::PositionCell(i, grid.ColCount());
        EXPECT_EQ(charts[static_cast<size_t>(i)].second, PageRect(grid.CellRect(cell.x(), cell.y()), preview->Scale, f, f));
    }
    // The sheet's screen pixels divided by Scale are printer pixels; times f they are image
    // pixels.
    const QSize paper(Cut(preview->dgPreview->width() / preview->Scale * f),
                      Cut(preview->dgPreview->height() / preview->Scale * f));
    QImage page(paper, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        preview->DrawPage(painter, 0, f, f);
    }
    for (const auto& [k, rect] : charts)
        EXPECT_GT(InkIn(page, rect), rect.width() * rect.height() / 4) << k;
    // The fourth cell and the margins stay blank.
    const QPoint empty = TPageGrid::PositionCell(3, grid.ColCount());
    EXPECT_EQ(InkIn(page, PageRect(grid.CellRect(empty.x(), empty.y()), preview->Scale, f, f)), 0);
    // The band above the first chart, the top margin, must stay blank.
    EXPECT_EQ(InkIn(page, QRect(0, 0, paper.width(), charts[0].second.top())), 0);
}

TEST_F(PrintLayout, DraggingTheMarginsWithTheMouse)
{
    AddChart();
    const auto preview = Open();
    TDrawGrid* sheet = preview->dgPreview;
    const std::vector<int> before = sheet->Grid.ColWidths;
    // Cell (0, 1) is the left-margin column in the chart row. Its right edge is the border between
    // margin and chart.
    const QRect margin = sheet->CellRect(0, 1);
    const QPoint border(margin.x() + margin.width(), margin.center().y());

    Hover(sheet, border);
    EXPECT_EQ(preview->Cursor, crHSplit);
    Press(sheet, border);
    EXPECT_EQ(preview->DragState, dsColBorder);
    DragTo(sheet, border + QPoint(20, 0));
    Release(sheet, border + QPoint(20, 0));
    EXPECT_EQ(preview->DragState, dsNothing);
    // The 20 screen pixels move from the chart column to the margin, so the total width is
    // unchanged. The margin in printer pixels is the new width divided by Scale, cut.
    EXPECT_EQ(sheet->Grid.ColWidths[0], before[0] + 20);
    EXPECT_EQ(sheet->Grid.ColWidths[1], before[1] - 20);
    EXPECT_EQ(GridWidth(sheet->Grid.ColWidths), GridWidth(before));
    EXPECT_EQ(preview->Margins.Left, Cut((before[0] + 20) / preview->Scale));

    // Dragged out past the printer's edge, the margin comes back to the edge.
    const QPoint moved(border.x() + 20, border.y());
    Hover(sheet, moved);
    Press(sheet, moved);
    // x = 1 would put the margin inside the printer's 150-pixel edge. It stops at the edge, give
    // or take one screen pixel's worth of printer pixels.
    DragTo(sheet, QPoint(1, border.y()));
    Release(sheet, QPoint(1, border.y()));
    EXPECT_GE(preview->Margins.Left, 150);
    EXPECT_LT(preview->Margins.Left, 150 + Cut(1 / preview->Scale) + 1);
    EXPECT_EQ(GridWidth(sheet->Grid.ColWidths), GridWidth(before));

    // The row border below the top margin.
    const QRect top = sheet->CellRect(1, 0);
    const QPoint rowBorder(top.center().x(), top.y() + top.height());
    Hover(sheet, rowBorder);
    EXPECT_EQ(preview->Cursor, crVSplit);
    Press(sheet, rowBorder);
    DragTo(sheet, rowBorder + QPoint(0, 15));
    Release(sheet, rowBorder + QPoint(0, 15));
    EXPECT_EQ(preview->Margins.Top, Cut(sheet->Grid.RowHeights[0] / preview->Scale));

    // The margins dragged are the main window's once the window closes.
    const TPageMargins dragged = preview->Margins;
    // Closing hands the dragged margins to the main window.
    preview->bbtnClose->click();
    EXPECT_EQ(Main->Margins.left(), dragged.Left);
    EXPECT_EQ(Main->Margins.top(), dragged.Top);
    EXPECT_EQ(Main->Margins.right(), dragged.Right);
    EXPECT_EQ(Main->Margins.bottom(), dragged.Bottom);
}

// A margin the drag did not move keeps its printer pixels exactly, use after use: measuring it back from the
// sheet's whole screen pixels would lose a little at every use (300, 288, 273, ...).
TEST_F(PrintLayout, DraggingOneMarginKeepsTheOthersExact)
{
    AddCharts(2);
    Main->Margins.setCoords(300, 300, 300, 300);
    // Counts the uses in which some margin changed; the bool adds 0 or 1.
    int dragged = 0;
    for (int use = 0; use < 4; ++use) {
        const auto preview = Open();
        preview->udChartPerPage->UpButton->click();  // 2 charts a page: one above the other, a gutter between
        TDrawGrid* sheet = preview->dgPreview;
        // Unless 300 printer pixels taken to screen pixels and back differ from 300, no drift
        // could show and the test would prove nothing.
        ASSERT_NE(Cut(Cut(300 * preview->Scale) / preview->Scale), 300) << "a scale that would drift is needed";
        // Each use drags a different line: the left margin's, the top margin's, then the border between two
        // charts, which moves no margin at all.
        const QRect left = sheet->CellRect(0, 1), top = sheet->CellRect(1, 0), chart = sheet->CellRect(1, 1);
        const QPoint lines[] = {{left.x() + left.width(), left.center().y()},
                                {top.center().x(), top.y() + top.height()},
                                {chart.center().x(), chart.y() + chart.height()},
                                {left.x() + left.width(), left.center().y()}};
        const QPoint from = lines[use];
        // Uses 0 and 3 drag the left margin's line sideways, and uses 1 and 2 drag a row line
        // down.
        const QPoint to = from + (use == 0 || use == 3 ? QPoint(12, 0) : QPoint(0, 12));
        const TPageMargins before = preview->Margins;
        Hover(sheet, from);
        Press(sheet, from);
        DragTo(sheet, to);
        Release(sheet, to);
        const TPageMargins after = preview->Margins;
        if (use == 0 || use == 3) {
            EXPECT_EQ(after.Left, Cut(sheet->Grid.ColWidths[0] / preview->Scale));
            // Every field but the dragged margin must equal its value before the drag.
            EXPECT_EQ((TPageMargins{before.Left, after.Top, after.Right, after.Bottom}), before) << "use " << use;
        } else if (use == 1) {
            EXPECT_EQ(after.Top, Cut(sheet->Grid.RowHeights[0] / preview->Scale));
            EXPECT_EQ((TPageMargins{after.Left, before.Top, after.Right, after.Bottom}), before) << "use " << use;
        } else {
            EXPECT_EQ(after, before) << "use " << use;
        }
        dragged += after != before;
        preview->bbtnClose->click();
    }
    // Uses 0, 1 and 3 move a margin; the chart border of use 2 does not.
    EXPECT_EQ(dragged, 3);
    // Right and bottom are never dragged, so they stay 300 through four openings.
    EXPECT_EQ(Main->Margins.right(), 300);
    EXPECT_EQ(Main->Margins.bottom(), 300);
}

TEST_F(PrintLayout, AClickOnAChartShowsItAtItsSizeOnPaper)
{
    AddCharts(2);
    const auto preview = Open();
    TDrawGrid* sheet = preview->dgPreview;
    const QRect cell = sheet->CellRect(1, 1);
    // ModalHook answers each modal dialog with the next queued function and records its class
    // name.
    ModalHook modal;
    modal.Then([&](QDialog* d) {
        auto* view = qobject_cast<TfmView*>(d);
        EXPECT_NE(view, nullptr);
        EXPECT_TRUE(preview->FromCell);
        EXPECT_EQ(preview->ChartAtMouse, 1);  // the page's first chart: the first one opened
        EXPECT_EQ(d->windowTitle(), "Chart1");
        EXPECT_EQ(preview->CellPaperSize,
                  CellPaperSize(cell.size(), preview->Scale, Screen().PixelsPerInch, 600, 600));
        if (view) {
            EXPECT_EQ(view->Picture.size(), preview->CellPaperSize);
        }
        return mrOk;
    });
    Hover(sheet, cell.center());
    // Over a chart the cursor is a hand. A press and release without a move opens the chart's view
    // instead of starting a drag.
    EXPECT_EQ(preview->Cursor, crHandPoint);
    Press(sheet, cell.center());
    Release(sheet, cell.center());
    EXPECT_EQ(modal.ClassNames, QStringList{"TfmView"});
    EXPECT_EQ(preview->DragState, dsNothing);
    // A margin is no chart: no hand and no picture.
    Hover(sheet, sheet->CellRect(0, 0).center());
    // Over a margin cell the cursor is the default and ChartAtMouse is -1.
    EXPECT_EQ(preview->Cursor, crDefault);
    EXPECT_EQ(preview->ChartAtMouse, -1);
}

TEST_F(PrintLayout, ButtonsOpenTheirWindows)
{
    AddCharts(2);
    const auto preview = Open();
    HelpRecorder help;
    ModalHook modal;
    // The answers are used in order: the margins dialog is cancelled, then the view from bbtnPrev
    // is accepted. That view was opened from no cell, so FromCell is false.
    modal.Then([&](QDialog* d) {
        EXPECT_EQ(qobject_cast<TfmMargins*>(d)->UnitKind, Main->SelUnit);
        return mrCancel;
    });
    modal.Then([&](QDialog*) {
        EXPECT_FALSE(preview->FromCell);
        return mrOk;
    });
    preview->bbtnMargins->click();
    preview->bbtnPrev->click();
    preview->bbtnHelp->click();
    EXPECT_EQ(modal.ClassNames, (QStringList{"TfmMargins", "TfmView"}));
    EXPECT_EQ(help.Contexts, std::vector<int>{17});

    // The answer accepts only a printer setup dialog.
    Env.Dialogs.Then([](TCommonDialog& d) { return dynamic_cast<TPrinterSetupDialog*>(&d) != nullptr; });
    preview->bbtnSetup->click();
    EXPECT_EQ(Env.Dialogs.Kinds, QStringList{"printer setup"});
    EXPECT_TRUE(Env.Messages.empty());
}

TEST_F(PrintLayout, ANewPrinterSetupLaysThePageOutAgain)
{
    AddChart();
    const auto preview = Open();
    Env.Dialogs.Then([&](TCommonDialog&) {
        // Accepting setup after the printer turns to landscape makes the window read it again:
        // width and height swap, and the sheet becomes wider than tall.
        Pdf->setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    preview->bbtnSetup->click();
    EXPECT_EQ(preview->Orientation, poLandscape);
    EXPECT_EQ(preview->PageWidth, 6300);
    EXPECT_EQ(preview->PageHeight, 4800);
    EXPECT_GT(preview->dgPreview->width(), preview->dgPreview->height());
    EXPECT_EQ(preview->StatusBar->PanelText(0), "Width: 26.7 cm   Height: 20.3 cm");
}

TEST_F(PrintLayout, ClosingGivesTheChartsTheirSizesBack)
{
    AddCharts(2);
    std::vector<QSize> before;
    for (TfmChild* child : Main->MDIChildren())
        before.emplace_back(child->Chart1->Width, child->Chart1->Height);
    const auto preview = Open();
    // While the window is open each chart has its cell's proportions.
    const TPageGrid& grid = preview->dgPreview->Grid;
    for (TfmChild* child : Main->MDIChildren()) {
        const double chart = double(child->Chart1->Width) / child->Chart1->Height;
        const double cell = double(grid.ColWidths[1]) / grid.RowHeights[1];
        // Each chart's width over its height matches the chart cell's to within 0.01.
        EXPECT_NEAR(chart, cell, 0.01);
    }
    // Closing gives each chart its earlier size back and stores the window's last size and state
    // in the main window.
    preview->resize(700, 500);
    preview->bbtnClose->click();
    std::vector<QSize> after;
    for (TfmChild* child : Main->MDIChildren())
        after.emplace_back(child->Chart1->Width, child->Chart1->Height);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Main->PrevWidth, 700);
    EXPECT_EQ(Main->PrevHeight, 500);
    EXPECT_EQ(Main->PrevState, 0);
}

TEST_F(PrintLayout, WindowIsNeverLargerThanTheScreen)
{
    AddChart();
    const TScreenMetrics small{800, 600, 96};
    SetScreenOverride(&small);
    Main->PrevWidth = 1000;
    Main->PrevHeight = 500;
    const auto preview = Open();
    // 1000 is cut to 790, 10 less than the 800-pixel screen. A height of 500 fits and is kept.
    EXPECT_EQ(preview->width(), 790);
    EXPECT_EQ(preview->height(), 500);
}

TEST_F(PrintLayout, TextsFromTheLanguageFile)
{
    Env.CopyLanguageFiles();
    // Language 1 takes its texts from the copied language files.
    Main->CurLang = 1;
    AddChart();
    const auto preview = Open();
    EXPECT_EQ(preview->windowTitle(), "Макет печати");
    EXPECT_EQ(preview->bbtnPrevious->text(), "Назад");
    EXPECT_EQ(preview->bbtnHelp->text(), "Справка");
    EXPECT_EQ(preview->bbtnPrev->toolTip(), "Страница в натуральную величину");
    EXPECT_EQ(preview->udChartPerPage->toolTip(), "Диаграмм на странице");
    EXPECT_EQ(preview->edResolution->toolTip(), "Разрешение печати");
    EXPECT_EQ(preview->StatusBar->PanelText(1), "Страниц: 1   Страница: 1");
    // The unit "cm" stays as it is; only the words around it come from the file.
    EXPECT_TRUE(preview->StatusBar->PanelText(0).startsWith("Ширина: 20.3 cm"));
}

TEST_F(PrintLayout, RedactionFromTheFileMenu)
{
    TfmChild* first = AddChart();
    AddChart();
    TChartSeries* selected = first->Chart1->SeriesList().front();
    first->SelectSeries(selected, false);
    std::vector<QSize> before;
    for (TfmChild* child : Main->MDIChildren())
        before.emplace_back(child->Chart1->Width, child->Chart1->Height);
    ModalHook modal;
    // While the preview is shown the main window is hidden, selections are cleared and the Edit
    // Data shortcut is off. After it closes, all three are back, chart sizes match, and fmPreview
    // is null again.
    modal.Then([&](QDialog* d) {
        EXPECT_FALSE(Main->isVisible());
        EXPECT_FALSE(first->IsSelected(selected));  // printed in its own colours
        EXPECT_TRUE(Main->EditData->shortcut().isEmpty());
        // The dialog is shown and closed, so the window's own closing runs before the hook
        // answers.
        d->show();
        d->close();
        return mrCancel;
    });
    Main->UpdateActions();
    Main->FilePrint->trigger();
    EXPECT_EQ(modal.ClassNames, QStringList{"TfmPreview"});
    EXPECT_TRUE(Main->isVisible());
    EXPECT_TRUE(first->IsSelected(selected));
    EXPECT_EQ(Main->EditData->shortcut(), QKeySequence("Ctrl+D"));
    std::vector<QSize> after;
    for (TfmChild* child : Main->MDIChildren())
        after.emplace_back(child->Chart1->Width, child->Chart1->Height);
    EXPECT_EQ(after, before);
    EXPECT_EQ(fmPreview, nullptr);
    EXPECT_TRUE(Env.Messages.empty());
}

TEST_F(PrintLayout, RedactionWithoutAValidPrinterShowsNothing)
{
    QPrinter none;
    none.setOutputFormat(QPrinter::NativeFormat);
    none.setPrinterName("Ravuvi test printer that does not exist");
    // When every named printer falls back to a valid one, no invalid printer can be made and the
    // test is skipped.
    if (none.isValid())
        GTEST_SKIP() << "no invalid printer can be made here: without a print service every printer falls back to PDF output";
    SetPrinter(&none);
    AddChart();
    ModalHook modal;
    Main->UpdateActions();
    Main->FilePrint->trigger();
    // With an invalid printer no window opens. One error box with help context 95 appears, and the
    // main window stays visible.
    EXPECT_EQ(modal.Count(), 0);
    ASSERT_EQ(Env.Messages.size(), 1u);
    EXPECT_EQ(Env.Messages[0].Text, "Printer selected is not valid!");
    EXPECT_EQ(Env.Messages[0].HelpContext, 95);
    EXPECT_TRUE(Main->isVisible());
}
