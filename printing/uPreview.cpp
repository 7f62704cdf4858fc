/*
 * Builds the modal picture window and draws its picture once, during construction. The picture is
 * either the chart under the mouse in the layout window, at its cell's paper size, or the layout
 * window's current page, scaled from printer pixels to screen pixels. The constructor puts the
 * picture panel, the Ok button and a bottom strip on Content inside a scroll area, loads the
 * language texts and then calls FormCreate. FormCreate picks ShowChart or ShowPage from the
 * owner's FromCell flag and hands the finished image to the label. The owner's FromCell,
 * ChartAtMouse and CurrentPage must be set before construction, and later resizes only move the
 * content through FormResize.
 */
#include "printing/uPreview.h"

#include "app/dialogkit.h"
#include "app/except.h"
#include "app/loadres.h"
#include "charting/chart.h"
#include "documents/uChild.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/sysutils.h"
#include "printing/drawgrid.h"
#include "printing/pagegrid.h"
#include "printing/uView.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>

namespace {

// The section's entries: Caption (the whole page's caption, given the page number twice), 100 (the Ok
// button), OkHint, ChartHint and PageHint (the picture's hint in each mode).
constexpr int LanguageEntries = 5;
// The picture's offset inside Content; FormResize counts PanelLeft on both sides when it sets
// Content's least width.
constexpr int PanelLeft = 2, PanelTop = 2;
// A picture never needs more than this many pixels a side; a larger one is a page no screen shows whole.
constexpr int MaxPictureSide = 16384;

// The current style's scroll bar thickness, which ShowChart adds on the side that is not limited
// by the screen.
int ScrollBarExtent()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

}  // namespace

TfmView::TfmView(TfmPreview* owner) : QDialog(owner), Owner(owner)
{
    // Not fixed yet: FormCreate sizes it to the picture it shows.
    SetupDialog(this, "fmView", "Preview", FixedDialogFlags);
    // The designed size, which lasts only until ShowChart fixes the size or ShowPage sizes the
    // window from the screen.
    resize(458, 402);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName("ScrollBox");
    ScrollBox->setFrameShape(QFrame::NoFrame);
    // Content keeps the size that ShowChart, ShowPage and FormResize give it instead of following
    // the viewport, so a picture larger than the window scrolls.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->setGeometry(rect());
    Content = new QWidget;
    Content->setObjectName("Content");
    ScrollBox->setWidget(Content);

    Panel = new QFrame(Content);
    Panel->setObjectName("Panel");
    Panel->setGeometry(PanelLeft, PanelTop, 450, 360);
    Image = new QLabel(Panel);
    Image->setObjectName("Image");
    Image->setGeometry(0, 0, 450, 360);
    Panel1 = new QFrame(Content);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setFixedHeight(4);
    // Placed under the picture once its size is known.
    btnOk = NewDialogButton(Content, "btnOk", 100, "Ok", QRect(0, 0, 75, 25));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    // The texts must be loaded before FormCreate, because ShowChart and ShowPage use the hints and
    // the caption.
    LoadMesResources();
    FormCreate();
}

void TfmView::LoadMesResources()
{
    // The window keeps no message table, and what goes wrong here is shown but not logged.
    const QString label = "(Unknown Error at #fmView::LoadMesResources)";
    try {
        TLoadResourcesINI reader("fmView");
        reader.LoadFormResources();
        const TStringList& values = *reader.Values;
        // A section with any other number of entries is ignored as a whole, which leaves the
        // caption and both hints empty and the button reading "Ok".
        if (values.Count() != LanguageEntries)
            return;
        CaptionText = values.Values("Caption");
        if (const QString ok = values.Values("100"); !ok.isEmpty())
            btnOk->setText(ok);
        btnOk->setToolTip(values.Values("OkHint"));
        ChartHint = values.Values("ChartHint");
        PageHint = values.Values("PageHint");
    } catch (const std::bad_alloc&) {
        // After the message, running out of memory ends the application.
        MessageDlg(NoMemoryText, mtError, {mbOK}, 0);
        TerminateApplication();
    } catch (const Exception& e) {
        MessageDlg(e.Message + label, mtError, {mbOK}, 0);
    } catch (const std::exception& e) {
        MessageDlg(QString::fromUtf8(e.what()) + label, mtError, {mbOK}, 0);
    }
}

void TfmView::FormCreate()
{
    Guarded({.Label = "(#Unknown Error at fmView::FormCreate)", .Messages = Owner ? Owner->Messages.get() : nullptr},
            [this] {
                // Without an owner nothing is drawn and the label stays empty.
                if (!Owner)
                    return;
                if (Owner->FromCell)
                    ShowChart();
                else
                    ShowPage();
                // The picture is made only here; nothing redraws it while the window is open.
                Image->setPixmap(QPixmap::fromImage(Picture));
            });
}

void TfmView::ShowChart()
{
    const int index = Owner->ChartAtMouse;
    TChart* chart = Owner->ChartOf(index);
    // Each side is clamped to 1..MaxPictureSide so that an empty or oversized cell still gives a
    // valid image: a width of 0 becomes 1, and 20000 becomes 16384.
    const QSize size(std::clamp(Owner->CellPaperSize.width(), 1, MaxPictureSide),
                     std::clamp(Owner->CellPaperSize.height(), 1, MaxPictureSide));
    PictureRect = QRect(QPoint(0, 0), size);
    // An index outside the children, such as -1, leaves the title unchanged.
    if (index >= 0 && index < Owner->Children.size())
        setWindowTitle(Owner->Children[index]->windowTitle());
    // The bottom strip belongs only to the whole page.
    Panel1->hide();
    Panel->resize(size);
    Image->resize(size);
    Image->setToolTip(ChartHint);

    const int wantedWidth = 2 * Panel->x() + Panel->width();
    // The picture, the button and 10 pixels more; the button sits 8 below the picture, which
    // leaves 2 under it.
    const int wantedHeight = Panel->y() + Panel->height() + btnOk->height() + 10;
    const TScreenMetrics screen = Screen();
    const int frameWidth = frameGeometry().width() - width();
    const int frameHeight = frameGeometry().height() - height();
    int clientWidth = wantedWidth, clientHeight = wantedHeight;
    // A side is limited when the screen less 10 and one frame is not wider than wanted. For
    // example, with a screen 1920 wide, a frame of 16 and a wanted width of 2000, 1894 is not
    // above 2000, so the client width becomes 1920 - 10 - 32 = 1878.
    WidthLimited = !(screen.Width - 10 - frameWidth > wantedWidth);
    if (WidthLimited)
        clientWidth = screen.Width - 10 - frameWidth - frameWidth;
    HeightLimited = !(screen.Height - 10 - frameHeight > wantedHeight);
    if (HeightLimited)
        clientHeight = screen.Height - 10 - frameHeight - frameHeight;
    // Limited one way only, the window leaves room for the scroll bar the other way.
    if (WidthLimited && !HeightLimited)
        clientHeight += ScrollBarExtent();
    else if (HeightLimited && !WidthLimited)
        clientWidth += ScrollBarExtent();
    // The chart window is fixed in size and is at least 1 pixel each way.
    setFixedSize(std::max(1, clientWidth), std::max(1, clientHeight));
    // Content keeps the full wanted size; whatever does not fit in the window scrolls.
    Content->resize(wantedWidth, wantedHeight);
    btnOk->move(Content->width() / 2 - btnOk->width() / 2, Panel->y() + Panel->height() + 8);

    Picture = QImage(size, QImage::Format_RGB32);
    // A white fill, so that without a chart the picture is blank white.
    Picture.fill(Qt::white);
    if (chart) {
        QPainter painter(&Picture);
        chart->Draw(painter, PictureRect);
    }
}

void TfmView::ShowPage()
{
    const TScreenMetrics screen = Screen();
    // Screen pixels per printer pixel, or 0 when the printer's resolution is unknown: 96 / 600 =
    // 0.16.
    const double fx = Owner->PrinterDpiX > 0 ? screen.PixelsPerInch / Owner->PrinterDpiX : 0;
    const double fy = Owner->PrinterDpiY > 0 ? screen.PixelsPerInch / Owner->PrinterDpiY : 0;
    const double scale = Owner->Scale;
    // The layout sheet's size divided by the owner's Scale, then times fx or fy. For example, 500
    // / 0.1 * 0.16 gives 800. A Scale or resolution of 0 gives 0, which the clamp turns into 1.
    const int width = scale > 0 ? Cut(Owner->dgPreview->width() / scale * fx) : 0;
    const int height = scale > 0 ? Cut(Owner->dgPreview->height() / scale * fy) : 0;
    const QSize size(std::clamp(width, 1, MaxPictureSide), std::clamp(height, 1, MaxPictureSide));
    PictureRect = QRect(QPoint(0, 0), size);
    // The page number is shown counting from 1.
    const int page = Owner->CurrentPage + 1;
    QString caption = CaptionText;
    try {
        caption = Format(CaptionText, {page, page});
    } catch (const EConvertError&) {
        // A caption whose placeholders do not fit is shown as written.
    }
    setWindowTitle(caption);
    Panel1->show();
    Panel->resize(size);
    Image->resize(size);
    Image->setToolTip(PageHint);
    // Content's height is the picture, a gap of 8, the button, a gap of 8 and the strip.
    Content->resize(2 * Panel->x() + Panel->width(),
                    Panel->y() + Panel->height() + 8 + btnOk->height() + 8 + Panel1->height());
    btnOk->move(Content->width() / 2 - btnOk->width() / 2, Panel->y() + Panel->height() + 8);
    // The strip lies along Content's bottom edge and spans its full width.
    Panel1->setGeometry(0, Content->height() - Panel1->height(), Content->width(), Panel1->height());
    // Unlike the chart window, the page window can be resized, and it opens at the screen size
    // less 60 by 40.
    setWindowFlags(SizeableWindowFlags);
    resize(screen.Width - 60, screen.Height - 40);

    Picture = QImage(size, QImage::Format_RGB32);
    Picture.fill(Qt::white);
    QPainter painter(&Picture);
    // The factors scale printer pixels to the screen; PrintPages passes 1.0 for the paper itself.
    Owner->DrawPage(painter, Owner->CurrentPage, fx, fy);
}

void TfmView::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first; FormResize then keeps the scroll area over the new client area.
    QDialog::resizeEvent(event);
    FormResize();
}

void TfmView::FormResize()
{
    ScrollBox->setGeometry(rect());
    const int clientWidth = width();
    // The content is at least as wide as the window, so the picture can sit in its middle.
    Content->resize(std::max(clientWidth, 2 * PanelLeft + Panel->width()), Content->height());
    // The picture is centred only when the window is more than 10 pixels wider than it; otherwise
    // it sits at x 0, not at PanelLeft.
    Panel->move(clientWidth > Panel->width() + 10 ? clientWidth / 2 - Panel->width() / 2 : 0, Panel->y());
    btnOk->move(clientWidth / 2 - btnOk->width() / 2, btnOk->y());
    // The strip is shown only in page mode, so only then does it need to follow Content's width.
    if (Panel1->isVisibleTo(this))
        Panel1->setGeometry(0, Content->height() - Panel1->height(), Content->width(), Panel1->height());
}
