/*
 * Runs the print layout window. The open chart windows are laid out in cells, ChartsPerPage to a
 * page, on a sheet grid that stands for the printer page; the window pages through them, prints
 * them, or opens the margins dialog and the preview picture. The constructor builds the tool
 * strip, sheet grid and status bar, then loads the texts, the child list, the page count and the
 * session's margins; FormCreate saves the charts' sizes and reads the printer. The first show lays
 * everything out once, later resizes rescale the cells, and every tool strip button is dispatched
 * by its Tag through bbtnPrintClick. Closing stores the window's size, state and margins in the
 * session and gives the charts back their saved sizes.
 */
#include "printing/uView.h"

#include "app/dialogkit.h"
#include "app/except.h"
#include "app/hourglass.h"
#include "app/icons.h"
#include "app/loadres.h"
#include "app/session.h"
#include "app/statusbar.h"
#include "charting/chart.h"
#include "data/uFormula.h"
#include "documents/uChild.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "platform/sysutils.h"
#include "printing/drawgrid.h"
#include "printing/uMargins.h"
#include "printing/uPreview.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>

// The layout window now alive: set by the constructor, and cleared by the destructor only while it
// still points to that window.
TfmPreview* fmPreview = nullptr;

namespace {

constexpr int HelpContext = 17;
// The tool strip Panel1's height, which resizeEvent keeps across the full window width.
constexpr int ToolStripHeight = 29;
// The section's entries: Caption, Width, Height, Pages, the seven button captions (Tags 1 to 7), the page
// picture button's hint (Tag 8) and the hints of the two number edits (Tags 10 and 11).
constexpr int LanguageEntries = 14;
// One click of the resolution up-down steps by 10 within -100..100.
constexpr int ResolutionStep = 10;

// One tool strip button: the member that stores it, its object name, the Tag that bbtnPrintClick
// switches on, its default caption, its icon name (empty for none), and its left edge and width in
// strip pixels.
struct TButtonRow {
    QPushButton* TfmPreview::*Field;
    const char* Name;
    int Tag;
    const char* Caption;
    const char* Icon;
    int Left;
    int Width;
};

// The tool strip as designed: pages, charts per page, printer, margins, resolution, picture, close, help.
const TButtonRow ButtonRows[] = {
    {&TfmPreview::bbtnPrevious, "bbtnPrevious", 1, "Previous", "previous", 4, 78},
    {&TfmPreview::bbtnNext, "bbtnNext", 2, "Next", "next", 84, 70},
    {&TfmPreview::bbtnSetup, "bbtnSetup", 3, "Setup...", "", 224, 70},
    {&TfmPreview::bbtnPrint, "bbtnPrint", 4, "Print...", "print", 296, 70},
    {&TfmPreview::bbtnMargins, "bbtnMargins", 5, "Margins...", "", 368, 76},
    {&TfmPreview::bbtnPrev, "bbtnPrev", 8, "", "zoomin", 514, 26},
    {&TfmPreview::bbtnClose, "bbtnClose", 6, "Close", "", 544, 60},
    {&TfmPreview::bbtnHelp, "bbtnHelp", 7, "Help", "", 606, 60},
};

// A language file's text with its placeholders filled; a text whose placeholders do not fit the arguments is
// shown as it stands rather than not at all.
QString FormatText(const QString& text, const QVariantList& args)
{
    try {
        return Format(text, args);
    } catch (const EConvertError&) {
        return text;
    }
}

// RoundTo(value, -1): to one decimal.
double RoundToTenth(double value)
{
    // For example, 2.54 becomes 25.4, then 25, then 2.5; std::round sends halves away from zero.
    return std::round(value * 10) / 10;
}

bool CountsTenths(int kind)
{
    // Inches and centimetres are shown to a tenth; ShowPageSize cuts every other unit to whole
    // units.
    return kind == ukInches || kind == ukCentimetres;
}

}  // namespace

TfmPreview::TfmPreview(TPreviewHost* host)
    : QDialog(host ? host->PreviewOwner() : nullptr), Host(host), Messages(std::make_unique<TStringList>())
{
    fmPreview = this;
    SetupDialog(this, "fmPreview", "Redaction", SizeableWindowFlags);
    setProperty("HelpContext", HelpContext);
    setMinimumSize(477, 350);
    resize(671, 427);
    // The background is the workspace colour, with grey as the fallback; the strip and the status
    // bar take the application palette back.
    setAutoFillBackground(true);
    QPalette workspace = palette();
    workspace.setColor(QPalette::Window, ColorToQColor(clAppWorkSpace, QColor(171, 171, 171)));
    setPalette(workspace);
    // With mouse tracking, moves reach the window even when no button is held.
    setMouseTracking(true);
    BuildComponents();

    Guarded({.Label = "(#Unknown Error at fmPreview::TfmPreview)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [this] {
                LoadMesResources();
                // The class library lists MDI children newest first and the pages take them in reverse; the
                // frame here lists them in the order they were opened, so the reverse of that is the same list.
                const QList<TfmChild*> opened = Host ? Host->MDIChildren() : QList<TfmChild*>();
                Children = QList<TfmChild*>(opened.rbegin(), opened.rend());
                // Rounds up: 5 children at 2 a page give (5 + 1) / 2 = 3 pages, and no children
                // give 0.
                PageCount = (static_cast<int>(Children.size()) + ChartsPerPage - 1) / ChartsPerPage;
                const TSession* session = ActiveSession();
                // Without a session, Margins keep their initial values.
                if (session)
                    Margins = {session->Margins.left(), session->Margins.top(), session->Margins.right(),
                               session->Margins.bottom()};
                UnitText.SetUnit(UnitName(SessionUnit()));
                // One empty size per child; SaveChartSizes fills them in FormCreate.
                ChartSizes.assign(static_cast<size_t>(Children.size()), QSize());
            });
    // FormCreate runs after the texts are loaded, so ReportPrinterFailure can find ErrPrint in
    // Messages.
    FormCreate();
}

TfmPreview::~TfmPreview()
{
    // A window that was never shown changed no chart; one that was gives the sizes back however it went.
    if (!Closed)
        RestoreChartSizes();
    if (fmPreview == this)
        fmPreview = nullptr;
}

void TfmPreview::BuildComponents()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    Panel1->setPalette(QApplication::palette());
    // The strip spans the window; resizeEvent keeps it that way.
    Panel1->setGeometry(0, 0, width(), ToolStripHeight);
    Panel1->setMouseTracking(true);
    // The filter ends a sheet drag when the mouse moves over the strip (see eventFilter).
    Panel1->installEventFilter(this);

    for (const TButtonRow& row : ButtonRows) {
        QPushButton* button =
            NewDialogButton(Panel1, row.Name, row.Tag, row.Caption, QRect(row.Left, 2, row.Width, 25));
        // An empty icon name leaves a button with text only.
        if (*row.Icon)
            button->setIcon(PaintedIcon(row.Icon));
        // Enter belongs to the number edits; no button takes it as a default.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setMouseTracking(true);
        button->installEventFilter(this);
        // The pointer to member stores each button in its own field; every click goes to
        // bbtnPrintClick, which switches on the Tag.
        this->*row.Field = button;
        connect(button, &QPushButton::clicked, this, [this, button] { bbtnPrintClick(button); });
    }
    bbtnPrev->setToolTip("Page picture");
    bbtnHelp->setProperty("HelpContext", HelpContext);

    // Builds a 40-pixel edit with a 16-pixel up-down at its right, both sharing a Tag and a hint.
    // Enter runs EditExit at once, and leaving the edit runs it later through eventFilter.
    auto number = [this](QLineEdit*& edit, TUpDown*& upDown, const char* editName, const char* upDownName, int tag,
                         int left, const char* hint) {
        edit = new QLineEdit(Panel1);
        edit->setObjectName(editName);
        SetTag(edit, tag);
        edit->setGeometry(left, 4, 40, 21);
        edit->setToolTip(hint);
        edit->installEventFilter(this);
        upDown = new TUpDown(Panel1);
        upDown->setObjectName(upDownName);
        SetTag(upDown, tag);
        upDown->setGeometry(left + 40, 4, 16, 21);
        upDown->setToolTip(hint);
        upDown->installEventFilter(this);
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { EditExit(edit); });
    };
    number(edChartPerPage, udChartPerPage, "edChartPerPage", "udChartPerPage", 10, 160, "Chart per Page");
    number(edResolution, udResolution, "edResolution", "udResolution", 11, 448, "Resolution");
    udChartPerPage->Min = 1;
    // The maximum stays 1 until UpdateControls raises it to the number of children.
    udChartPerPage->Max = 1;
    udChartPerPage->SetPosition(1);
    udResolution->Min = -100;
    udResolution->Max = 100;
    udResolution->Increment = ResolutionStep;
    udResolution->SetPosition(0);
    edChartPerPage->setText("1");
    edResolution->setText("0");
    connect(udChartPerPage, &TUpDown::Click, this, &TfmPreview::udChartPerPageClick);
    connect(udResolution, &TUpDown::Click, this, &TfmPreview::udResolutionClick);

    dgPreview = new TDrawGrid(this);
    dgPreview->setObjectName("dgPreview");
    // The grid's paint and mouse callbacks forward to this window's handlers.
    dgPreview->OnDrawCell = [this](QPainter& painter, int col, int row, const QRect& rect) {
        dgPreviewDrawCell(painter, col, row, rect);
    };
    dgPreview->OnMouseDown = [this](QMouseEvent* e) { dgPreviewMouseDown(e->position().toPoint(), e->button()); };
    dgPreview->OnMouseMove = [this](QMouseEvent* e) { dgPreviewMouseMove(e->position().toPoint()); };
    // Only a left-button release ends a press on the sheet.
    dgPreview->OnMouseUp = [this](QMouseEvent* e) {
        if (e->button() == Qt::LeftButton)
            dgPreviewMouseUp(e->position().toPoint());
    };

    // Two panels: the page size (0) and the page count (1).
    StatusBar = new TStatusBar(this, {250, 200});
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setAutoFillBackground(true);
    StatusBar->setPalette(QApplication::palette());
    StatusBar->setGeometry(0, height() - StatusBar->sizeHint().height(), width(), StatusBar->sizeHint().height());

    // The tab order follows the strip from left to right.
    setTabOrder(bbtnPrevious, bbtnNext);
    setTabOrder(bbtnNext, edChartPerPage);
    setTabOrder(edChartPerPage, bbtnSetup);
    setTabOrder(bbtnSetup, bbtnPrint);
    setTabOrder(bbtnPrint, bbtnMargins);
    setTabOrder(bbtnMargins, edResolution);
    setTabOrder(edResolution, bbtnPrev);
    setTabOrder(bbtnPrev, bbtnClose);
    setTabOrder(bbtnClose, bbtnHelp);
}

void TfmPreview::LoadMesResources()
{
    Guarded({.Label = "(Unknown Error at #fmPreview::LoadMesResources)", .TerminateOnMemory = true}, [this] {
        // With no usable section the reader is empty, and the texts and hints set in
        // BuildComponents stay.
        const auto reader = LoadDialogTexts(this, "fmPreview", QString(), LanguageEntries, Messages.get(),
                                            {bbtnPrevious, bbtnNext, bbtnSetup, bbtnPrint, bbtnMargins, bbtnClose,
                                             bbtnHelp});
        if (!reader)
            return;
        const TStringList& values = *reader->Values;
        WidthText = values.Values("Width");
        HeightText = values.Values("Height");
        PagesText = values.Values("Pages");
        // The keys "8", "10" and "11" are the Tags of the page picture button and of the two
        // number edits.
        bbtnPrev->setToolTip(values.Values("8"));
        for (QWidget* control : {static_cast<QWidget*>(edChartPerPage), static_cast<QWidget*>(udChartPerPage)})
            control->setToolTip(values.Values("10"));
        for (QWidget* control : {static_cast<QWidget*>(edResolution), static_cast<QWidget*>(udResolution)})
            control->setToolTip(values.Values("11"));
    });
}

// ---------------------------------------------------------------------------------------------------------
void TfmPreview::FormCreate()
{
    // The sizes are saved before anything resizes the charts, so RestoreChartSizes can give them
    // back on closing.
    SaveChartSizes();
    // A printer that cannot be read is reported and the window still opens; running out of memory
    // is passed on.
    try {
        ReadPrinter();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        ReportPrinterFailure();
    }
    const TScreenMetrics screen = Screen();
    const TSession* session = ActiveSession();
    // The session's last size, shrunk to the screen less 10 when it is larger; without a session,
    // the current size.
    const int prevWidth = session ? session->PrevWidth : width();
    const int prevHeight = session ? session->PrevHeight : height();
    resize(screen.Width >= prevWidth ? prevWidth : screen.Width - 10,
           screen.Height >= prevHeight ? prevHeight : screen.Height - 10);
    CentreOnScreen(this);
    // A minimised modal window, with the main window hidden behind it, would leave the user nothing to click:
    // only the maximised state is taken over.
    if (session && session->PrevState == 2)
        setWindowState(Qt::WindowMaximized);
}

bool TfmPreview::ReadPrinter()
{
    // Raises when the printer is invalid or has no page; returns whether any stored value changed.
    QPrinter& printer = Printer();
    if (!printer.isValid())
        throw Exception("The printer is not valid");
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const double dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
    if (page.width() <= 0 || page.height() <= 0 || dpiX <= 0 || dpiY <= 0)
        throw Exception("The printer has no page");
    const std::uint8_t orientation =
        printer.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
    // Where the printable area lies within the paper.
    const QPoint offset = page.topLeft() - paper.topLeft();
    // Compared with the stored values, so the first call compares with the members' initial
    // values.
    const bool changed = page.width() != PageWidth || page.height() != PageHeight || orientation != Orientation ||
                         offset != PhysicalOffset || dpiX != PrinterDpiX || dpiY != PrinterDpiY;
    PageWidth = page.width();
    PageHeight = page.height();
    Orientation = orientation;
    PhysicalOffset = offset;
    PrinterDpiX = dpiX;
    PrinterDpiY = dpiY;
    return changed;
}

void TfmPreview::ReportPrinterFailure()
{
    PrinterFailed = true;
    // Marks the failure and shows the language file's ErrPrint message with a Help button.
    MessageDlg(Messages->Values("ErrPrint"), mtError, {mbOK, mbHelp}, 95);
}

void TfmPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Layout happens on the first show only; later shows keep the existing layout.
    if (Shown)
        return;
    Shown = true;
    FormShow();
}

void TfmPreview::FormShow()
{
    Guarded({.Label = "(#Unknown Error at fmPreview::FormShow)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [this] { ShowLayout(); });
}

void TfmPreview::ShowLayout()
{
    // The page comes first, so that LayoutCells and FormResize work from its Sheet; the charts are
    // fitted once the cells exist.
    LayoutPage();
    LayoutCells();
    DrawShadow();
    UpdateControls();
    UpdateNavigation();
    FitChartsToCells();
    ShowPageSize();
    ShowPageCount();
    dgPreview->Refresh();
}

void TfmPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Panel1->setGeometry(0, 0, width(), ToolStripHeight);
    const int statusHeight = StatusBar->sizeHint().height();
    StatusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // Before the first show there is no layout to rescale. The grid's current size is passed as
    // the old size, because LayoutPage then sets the new Sheet.
    if (Shown)
        FormResize(dgPreview->size());
}

void TfmPreview::FormResize(QSize oldSheet)
{
    Guarded({.Label = "(#Unknown Error at fmPreview::FormResize)", .Messages = Messages.get()}, [&] {
        update();
        LayoutPage();
        // An empty old size or a grid without columns gives no ratio to scale by.
        if (oldSheet.width() <= 0 || oldSheet.height() <= 0 || dgPreview->ColCount() == 0) {
            // Nothing to scale from: the cells are laid out afresh.
            LayoutCells();
        } else {
            // For example, a sheet that grows from 400 to 600 wide gives ScaleX 1.5.
            ScaleX = static_cast<double>(Sheet.Width) / oldSheet.width();
            ScaleY = static_cast<double>(Sheet.Height) / oldSheet.height();
            RescaleCells();
        }
        DrawShadow();
    });
}

void TfmPreview::done(int result)
{
    // FormClose runs before the base class closes, so the session gets the window's size and state
    // while it still has them.
    FormClose();
    QDialog::done(result);
}

void TfmPreview::FormClose()
{
    // Closed makes this run once; the destructor checks it too.
    if (Closed)
        return;
    Closed = true;
    if (TSession* session = ActiveSession()) {
        session->PrevWidth = width();
        session->PrevHeight = height();
        // 2 means maximised, 1 minimised and 0 normal; FormCreate takes over only 2.
        session->PrevState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
        session->Margins.setCoords(Margins.Left, Margins.Top, Margins.Right, Margins.Bottom);
    }
    RestoreChartSizes();
}

// ---------------------------------------------------------------------------------------------------------
void TfmPreview::UpdateControls()
{
    // The maximum is at least 1, even when there are no charts.
    udChartPerPage->Max = std::max(1, static_cast<int>(Children.size()));
    udChartPerPage->SetPosition(ChartsPerPage);
    edChartPerPage->setText(QString::number(ChartsPerPage));
    edResolution->setText(QString::number(udResolution->Position()));
}

void TfmPreview::UpdateNavigation()
{
    // With PageCount 0, both buttons are disabled.
    bbtnNext->setEnabled(CurrentPage < PageCount - 1);
    bbtnPrevious->setEnabled(CurrentPage >= 1);
    // With one chart or none there is nothing to change.
    edChartPerPage->setEnabled(Children.size() > 1);
    udChartPerPage->setEnabled(edChartPerPage->isEnabled());
}

void TfmPreview::ShowPageSize()
{
    const int kind = SessionUnit();
    TUnitScale unitScale;
    // The printer's resolution, cut to whole dots per inch.
    unitScale.HorzRes = static_cast<int>(PrinterDpiX);
    unitScale.VertRes = static_cast<int>(PrinterDpiY);
    // A unit outside the known range is shown as pixels.
    unitScale.Kind = kind >= ukPixels && kind <= ukPicas ? static_cast<TUnitKind>(kind) : ukPixels;
    double sizeX = 1, sizeY = 1;
    UnitsPerPixelXY(unitScale, sizeX, sizeY);
    // Printer pixels times units per pixel: 4800 pixels at 600 dpi in inches give 8.0.
    double w = PageWidth * sizeX, h = PageHeight * sizeY;
    if (CountsTenths(unitScale.Kind)) {
        w = RoundToTenth(w);
        h = RoundToTenth(h);
    } else {
        w = std::floor(w);
        h = std::floor(h);
    }
    StatusBar->SetPanelText(0, WidthText + " " + FloatToStr(w) + " " + UnitText.Unit + "   " + HeightText + " " +
                                   FloatToStr(h) + " " + UnitText.Unit);
}

void TfmPreview::ShowPageCount()
{
    // The count of pages, then the current page counting from 1.
    StatusBar->SetPanelText(1, FormatText(PagesText, {PageCount, CurrentPage + 1}));
}

// ---------------------------------------------------------------------------------------------------------
// ---------------------------------------------------------------------------------------------------------
void TfmPreview::bbtnPrintClick(QPushButton* sender)
{
    Guarded({.Label = "(#UnknownError at fmPreview::bbtnPrintClick)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [&] {
                switch (Tag(sender)) {
                case 1:  // Previous
                case 2:  // Next
                    // Previous on the first page, or Next on the last, leaves the page as it is
                    // but still refreshes.
                    if (Tag(sender) == 1 && CurrentPage >= 1)
                        --CurrentPage;
                    else if (Tag(sender) == 2 && CurrentPage + 1 < PageCount)
                        ++CurrentPage;
                    UpdateNavigation();
                    ShowPageCount();
                    dgPreview->Refresh();
                    break;
                case 3:  // Setup
                    // The layout is redone only when the dialog was accepted and the printer's
                    // page actually changed.
                    if (Host && Host->SharedPrinterSetupDialog().Execute(this)) {
                        bool changed = false;
                        try {
                            changed = ReadPrinter();
                        } catch (const std::bad_alloc&) {
                            throw;
                        } catch (...) {
                            ReportPrinterFailure();
                            // After a failure the switch is left without redoing the layout.
                            break;
                        }
                        if (changed) {
                            FitChartsToCells();
                            update();
                            ShowLayout();
                        }
                    }
                    break;
                case 4: {  // Print
                    // The hourglass object lives until the print ends.
                    THourglass hourglass;
                    FitChartsToCells();
                    PrintPages();
                    break;
                }
                case 5: {  // Margins
                    // A modal dialog on the stack that edits this window's margins and sheet
                    // directly.
                    TfmMargins margins(this);
                    margins.SetUnitKind(SessionUnit());
                    ShowModal(&margins);
                    break;
                }
                case 6:  // Close
                    close();
                    break;
                case 7:  // Help
                    ShowHelp(HelpContext);
                    break;
                case 8:  // the whole page at its printed size
                    FitChartsToCells();
                    // With FromCell false, TfmView draws the whole current page.
                    FromCell = false;
                    OpenPicture();
                    break;
                default:
                    break;
                }
            });
    // Runs after every button, whatever its case did.
    DrawShadow();
}

void TfmPreview::OpenPicture()
{
    TfmView view(this);
    ShowModal(&view);
}

namespace {

// Runs print on the printer. A print engine writes its file itself, in place and buffered: a full disk
// would leave a short file where the old one was, and an engine whose write once failed writes nothing
// more for the rest of its life (its stream keeps the error). So a print to a file goes into a private
// folder through a printer of its own, set up as the user's, and only a whole document then replaces the
// file through the one writer. Raises when nothing complete was written; the old file then stays as it was.
void PrintWhole(QPrinter& printer, const std::function<void(QPrinter&)>& print)
{
    // An empty file name means a real printer, which is printed to directly.
    const QString target = printer.outputFileName();
    if (target.isEmpty()) {
        print(printer);
        return;
    }
    // The temporary folder and the draft in it are removed when this function returns.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Exception("No room to print into");
    const QString draft = folder.filePath(QStringLiteral("print.pdf"));
    // The draft's own printer copies the user's settings, so the draft matches the print that was
    // asked for.
    QPrinter own(QPrinter::HighResolution);
    own.setOutputFormat(QPrinter::PdfFormat);
    own.setOutputFileName(draft);
    own.setResolution(printer.resolution());
    own.setPageLayout(printer.pageLayout());
    own.setFullPage(printer.fullPage());
    own.setDocName(printer.docName());
    own.setCreator(printer.creator());
    own.setColorMode(printer.colorMode());
    own.setPdfVersion(printer.pdfVersion());
    own.setCopyCount(printer.copyCount());
    own.setCollateCopies(printer.collateCopies());
    own.setPageOrder(printer.pageOrder());
    own.setDuplex(printer.duplex());
    own.setFontEmbeddingEnabled(printer.fontEmbeddingEnabled());
    print(own);
    // Prints to a file are PDF documents, which end with their trailer.
    constexpr qint64 MaxPrintSize = qint64(1) << 31;
    QByteArray bytes;
    // The draft must be read within a 2 GiB limit, start with "%PDF" and end with "%%EOF" in its
    // last 64 bytes; otherwise this raises and the target is not touched.
    if (ReadRegularFile(draft, MaxPrintSize, bytes) != frRead || !bytes.startsWith("%PDF")
        || !bytes.right(64).trimmed().endsWith("%%EOF"))
        throw Exception("The print did not reach its end");
    // The whole checked document replaces the target in one write.
    if (const TFileWrite written = WriteFileWhole(target, bytes); !written)
        throw Exception(written.Error);
}

} // namespace

bool TfmPreview::PrintPages()
{
    // Without a host or pages there is nothing to print.
    if (!Host || PageCount <= 0)
        return false;
    TPrintDialog& dialog = Host->SharedPrintDialog();
    // The dialog offers pages 1..PageCount and starts with all of them chosen.
    dialog.MinPage = 1;
    dialog.FromPage = 1;
    dialog.MaxPage = PageCount;
    dialog.ToPage = PageCount;
    dialog.AllowPageNumbers = true;
    dialog.AllowSelection = true;
    dialog.Collate = true;
    if (!dialog.Execute(this))
        return false;
    int first = 0, last = 0;
    // Selection prints the current page only, page numbers use the dialog's range counted from 1,
    // and any other choice prints every page.
    switch (dialog.PrintRange) {
    case prSelection:
        first = last = CurrentPage;
        break;
    case prPageNums:
        first = dialog.FromPage - 1;
        last = dialog.ToPage - 1;
        break;
    default:
        first = dialog.MinPage - 1;
        last = dialog.MaxPage - 1;
        break;
    }
    // Only pages that exist are printed, whatever numbers came back.
    first = std::clamp(first, 0, PageCount - 1);
    // For example, ToPage 9 with 3 pages gives last = 2.
    last = std::clamp(last, 0, PageCount - 1);
    // A range that starts after its end prints nothing.
    if (first > last)
        return false;
    try {
        QPrinter& printer = Printer();
        if (!printer.isValid())
            throw Exception("The printer is not valid");
        // The document name is set before PrintWhole copies it to the draft printer.
        printer.setDocName("Ravuvi Chart");
        PrintWhole(printer, [&](QPrinter& device) {
            QPainter painter;
            if (!painter.begin(&device))
                throw Exception("The print job did not start");
            for (int page = first; page <= last; ++page) {
                // A factor of 1.0 draws in printer pixels, without scaling.
                DrawPage(painter, page, 1.0, 1.0);
                // A new page is asked for only between pages, so no blank page follows the last.
                if (page < last && !device.newPage())
                    throw Exception("The printer refused a new page");
            }
            if (!painter.end())
                throw Exception("The print job did not end");
        });
    } catch (const std::bad_alloc&) {
        // Running out of memory is passed on; any other failure is reported and gives false.
        throw;
    } catch (...) {
        ReportPrinterFailure();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
void TfmPreview::ApplyCharts(int chartsPerPage)
{
    // At least 1, so that the page count's division is never by zero.
    ChartsPerPage = std::max(1, chartsPerPage);
    edChartPerPage->setText(QString::number(ChartsPerPage));
    PageCount = (static_cast<int>(Children.size()) + ChartsPerPage - 1) / ChartsPerPage;
    // A new page count starts again from the first page.
    CurrentPage = 0;
    LayoutCells();
    UpdateNavigation();
    ShowPageCount();
}

void TfmPreview::ApplyResolution(int resolution)
{
    edResolution->setText(QString::number(resolution));
    // Every chart gets the resolution; a child without a chart is skipped.
    for (int k = 0; k < Children.size(); ++k)
        if (TChart* chart = ChartOf(k))
            chart->PrintResolution = resolution;
    dgPreview->Refresh();
}

void TfmPreview::udChartPerPageClick()
{
    Guarded({.Label = "(#Unknown Error at fmPreview::udChartPerPageClick)", .Messages = Messages.get()},
            [this] { ApplyCharts(udChartPerPage->Position()); });
}

void TfmPreview::udResolutionClick()
{
    Guarded({.Label = "(#Unknown Error at fmPreview::udResolutionClick)", .Messages = Messages.get()},
            [this] { ApplyResolution(udResolution->Position()); });
}

void TfmPreview::EditEnter(QLineEdit* edit)
{
    // The text the edit had on entry, which a refused value puts back.
    OldText = edit->text();
}

bool TfmPreview::EditExit(QLineEdit* edit)
{
    // InExit blocks re-entry while a message box or the refocusing in refuse moves the focus.
    if (InExit)
        return false;
    InExit = true;
    const auto leave = qScopeGuard([this] { InExit = false; });
    const bool charts = edit == edChartPerPage;
    TUpDown* upDown = charts ? udChartPerPage : udResolution;
    // Conversion errors and this window's own exceptions are shown as warnings.
    TCatchPattern pattern{.Label = charts ? "(#Unknown Error at fmPreview::edChartPerPageExit)"
                                          : "(#Unknown Error at fmPreview::edResolutionExit)",
                          .Messages = Messages.get(),
                          .ConvertsText = true,
                          .ConvertType = mtWarning};
    pattern.OnOwn = [](const Exception& e) { MessageDlg(e.Message, mtWarning, {mbOK}, 0); };
    auto refuse = [this, edit] {
        edit->setText(OldText);
        if (edit->isVisible() && edit->isEnabled())
            edit->setFocus();
    };
    return Guarded(pattern, [&] {
        try {
            // Text that is not an integer raises, and the catch below refuses it.
            const int value = StrToInt(edit->text().trimmed());
            // An out-of-range value raises with WarValue filled with the minimum and maximum.
            if (value < upDown->Min || value > upDown->Max)
                throw ECustomErr2(Format(Messages->Values("WarValue"), {upDown->Min, upDown->Max}));
            // Leaving the edit without a new value keeps the page shown and any cells dragged since.
            const bool unchanged = value == upDown->Position() && edit->text() == OldText;
            // The text is normalised: typing "03" where "3" was shown differs from OldText, so it
            // counts as changed and is applied.
            upDown->SetPosition(value);
            edit->setText(QString::number(value));
            OldText = edit->text();
            if (unchanged)
                return;
            if (charts) {
                ApplyCharts(value);
                DrawShadow();
            } else {
                ApplyResolution(value);
            }
        } catch (...) {
            // Every failure puts the old text back and refocuses the edit, then passes on to
            // Guarded, which shows the message.
            refuse();
            throw;
        }
    });
}

void TfmPreview::RunPendingExit()
{
    // PendingExit is cleared before the exit runs, so a second queued timer finds nothing to do.
    if (QLineEdit* edit = std::exchange(PendingExit, nullptr))
        EditExit(edit);
}

bool TfmPreview::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && (edit == edChartPerPage || edit == edResolution)) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // Another window taking the focus (a message box, a menu) is not leaving the edit.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const bool withinWindow = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
            if (withinWindow && event->type() == QEvent::FocusIn)
                EditEnter(edit);
            if (withinWindow && event->type() == QEvent::FocusOut && !InExit) {
                PendingExit = edit;
                // A zero timer lets the exit run once the focus change is over; only the latest
                // edit is kept.
                QTimer::singleShot(0, this, [this] { RunPendingExit(); });
            }
        } else if (event->type() == QEvent::KeyPress) {
            // The arrow keys step the up-down beside the edit, as its arrows do.
            const int key = static_cast<QKeyEvent*>(event)->key();
            TUpDown* upDown = edit == edChartPerPage ? udChartPerPage : udResolution;
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                (key == Qt::Key_Up ? upDown->UpButton : upDown->DownButton)->click();
                OldText = edit->text();
                return true;
            }
        }
    }
    // Any filtered object other than the grid (the strip and its controls) ends a drag and resets
    // the cursor.
    if (event->type() == QEvent::MouseMove && watched != dgPreview) {
        // Over the tool strip the sheet's drag and cursor end.
        DragState = dsNothing;
        SetCursorShape(crDefault);
    }
    // Every event, handled or not, except the swallowed arrow keys, goes on to the base filter.
    return QDialog::eventFilter(watched, event);
}
