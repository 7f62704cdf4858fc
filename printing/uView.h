// The print layout window "Redaction": one printed page at a time as a sheet on which every open chart has
// its cell, several charts to a page. The user pages through the pages, chooses the charts per page, drags
// the margins and the borders between cells, sets the charts' print resolution, opens the printer setup, the
// margins dialog and a picture at printed size, and prints. The geometry is printing/pagegrid.h; this unit
// is the window around it. Uses the session's settings (app/session.h), its host's document windows and
// printer dialogs, app/'s catch pattern and language files, and the program's printer.
#pragma once

#include "app/unit.h"
#include "platform/stringlist.h"
#include "printing/pagegrid.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QFrame;
class QLineEdit;
class QPainter;
class QPushButton;
class TChart;
class TPrintDialog;
class TPrinterSetupDialog;
class TDrawGrid;
class TStatusBar;
class TUpDown;
class TfmChild;

// The cursor the sheet shows under the pointer; a press acts on it.
enum TGridCursor : std::uint8_t { crDefault = 0, crHSplit = 1, crVSplit = 2, crHandPoint = 3 };

// What a press on the sheet began.
enum TDragState : std::uint8_t { dsNothing = 0, dsRowBorder = 1, dsColBorder = 2, dsChartCell = 3 };

// What the print layout window asks of the window that opens it. The main window is the host.
class TPreviewHost {
public:
    // The window the layout window belongs to.
    virtual QWidget* PreviewOwner() = 0;
    // The document windows, in the order in which they were opened.
    virtual QList<TfmChild*> MDIChildren() const = 0;
    // The printer dialogs the program shares, so a printer chosen once stays chosen.
    virtual TPrinterSetupDialog& SharedPrinterSetupDialog() = 0;
    virtual TPrintDialog& SharedPrintDialog() = 0;

protected:
    ~TPreviewHost() = default;
};

class TfmPreview : public QDialog {
    Q_OBJECT
public:
    // The host's document windows give the charts; without a host the window has no chart and cannot
    // print.
    explicit TfmPreview(TPreviewHost* host);
    ~TfmPreview() override;

    // Components.
    QFrame* Panel1 = nullptr;  // the tool strip
    QPushButton *bbtnPrevious = nullptr, *bbtnNext = nullptr, *bbtnSetup = nullptr, *bbtnPrint = nullptr,
                *bbtnMargins = nullptr, *bbtnPrev = nullptr, *bbtnClose = nullptr, *bbtnHelp = nullptr;
    QLineEdit* edChartPerPage = nullptr;
    TUpDown* udChartPerPage = nullptr;
    QLineEdit* edResolution = nullptr;
    TUpDown* udResolution = nullptr;
    TDrawGrid* dgPreview = nullptr;  // the sheet
    TStatusBar* StatusBar = nullptr;  // panel 0 the page size, panel 1 the page count and page

    // State. The preview window and the margins dialog read it; they are this window's parts.
    TPreviewHost* Host = nullptr;
    std::unique_ptr<TStringList> Messages;
    // The document windows in the class library's MDI order: index k is chart count - 1 - k on the pages.
    QList<TfmChild*> Children;
    int ChartsPerPage = 1;
    int PageCount = 0;
    int CurrentPage = 0;
    int PageWidth = 0, PageHeight = 0;  // the printer's printable page in device pixels
    std::uint8_t Orientation = poPortrait;
    double PrinterDpiX = 0, PrinterDpiY = 0;
    QPoint PhysicalOffset;  // the unprintable edges across and down, in device pixels
    double Scale = 0;       // screen pixels per printer pixel; 0 until the first layout
    TPageMargins Margins;   // printer pixels
    std::vector<QSize> ChartSizes;  // each chart's size when the window was created, by Children index
    double ScaleX = 1.0, ScaleY = 1.0;
    std::uint8_t DragState = dsNothing;
    QPoint DragStart;
    int DragIndex = 0;          // the column or row whose right or bottom border is dragged
    int DragKept = 0, DragKeptNext = 0;  // its size and the next one's when the drag began
    TPageMargins DragMarginSizes;        // the four margins' sizes on the sheet when the drag began
    int ChartAtMouse = -1;
    QSize CellPaperSize;        // the pressed cell on paper, in screen pixels
    bool PrinterFailed = false;
    bool FromCell = false;
    QString OldText;
    QString WidthText = "Width:", HeightText = "Height:", PagesText = "Pages: %d   Page: %d";
    TUnit UnitText;
    TSheet Sheet;               // the sheet's place, scale and shadow
    TGridCursor Cursor = crDefault;

    void LoadMesResources();
    // Reads the page size, orientation, resolution and offsets of the program's printer; true when any of
    // them changed. Raises when there is no valid printer.
    bool ReadPrinter();
    void UpdateControls();
    void UpdateNavigation();
    void ShowPageSize();   // status panel 0
    void ShowPageCount();  // status panel 1
    void ShowLayout();     // the steps of the showing: sheet, cells, controls, charts, status, repaint

    // The page grid (printing/pagegrid.h) on this window's sheet.
    void LayoutPage();
    void LayoutCells();
    void RescaleCells();
    void DrawShadow();
    void SaveChartSizes();
    void RestoreChartSizes();
    void FitChartsToCells();
    int ChartAtCell(int col, int row) const;
    TChart* ChartOf(int index) const;
    // The charts of one page and where each is drawn at the factors: (index in Children, rectangle).
    std::vector<std::pair<int, QRect>> PageCharts(int page, double factorX, double factorY) const;
    void DrawPage(QPainter& painter, int page, double factorX, double factorY);
    void SetCursorShape(TGridCursor cursor);

    // Printing: the print dialog, then the chosen pages on the printer; false when nothing was printed.
    bool PrintPages();

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormResize(QSize oldSheet);
    void FormClose();
    // The eight glyph buttons, by Tag: 1 Previous, 2 Next, 3 Setup, 4 Print, 5 Margins, 6 Close, 7 Help,
    // 8 the page picture.
    void bbtnPrintClick(QPushButton* sender);
    void udChartPerPageClick();
    void udResolutionClick();
    void EditEnter(QLineEdit* edit);
    // The check of a number edit when it loses the focus; false when the text was refused.
    bool EditExit(QLineEdit* edit);
    void dgPreviewMouseDown(QPoint point, Qt::MouseButton button);
    void dgPreviewMouseMove(QPoint point);
    void dgPreviewMouseUp(QPoint point);
    void dgPreviewDrawCell(QPainter& painter, int col, int row, const QRect& rect);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildComponents();
    void ApplyCharts(int chartsPerPage);
    void ApplyResolution(int resolution);
    void OpenPicture();
    void ReportPrinterFailure();
    void RunPendingExit();
    QLineEdit* PendingExit = nullptr;
    bool InExit = false;
    bool Shown = false;
    bool Closed = false;
};

// The one layout window while it is open.
extern TfmPreview* fmPreview;
