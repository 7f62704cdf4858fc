// The Canvas dialog: the chart size in the selected unit (tenths for cm and inches, the component's 32767-pixel
// cap), margins, paging, colours, the background picture and gradient, the 3D view; live editing, Cancel
// restoring the panel and the picture exactly, the enabling rules, help by page, placement, the picture file
// name handed back through Preferences > Canvas, and the language texts.
#include "dialogs/uCanvas.h"
#include "platform/updown.h"
#include "tests/dialogs/dialogs_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

namespace {

// Fixture for the Canvas dialog tests. Each test starts with centimetres as the selected unit and
// a 640 by 400 pixel chart, so the expected texts such as "16.9 cm" and "10.6 cm" hold.
class CanvasDialog : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Centimetres give a scale in tenths, and 640 pixels become 169 tenths. Tests that need
        // pixels change SelUnit before opening.
        Main->SelUnit = ukCentimetres;
        Chart()->Width = 640;
        Chart()->Height = 400;
    }
    std::unique_ptr<TfmCanvas> OpenCanvas()
    {
        // The dialog belongs to the returned unique_ptr, so it is destroyed when the test's
        // variable goes out of scope. Open shows it as the tests expect.
        auto dialog = std::make_unique<TfmCanvas>(Child);
        Open(dialog.get());
        return dialog;
    }
    // The panel section and the picture, as the dialog's snapshot takes them.
    QString Panel() const
    {
        TSaveLoad saveLoad;
        TStringList lines;
        // The picture handed to the snapshot is a fresh local one. Comparing two results of
        // Panel() therefore shows changes to the chart's panel settings, while tests compare the
        // chart's own BackImage separately.
        TChartPicture picture(nullptr);
        saveLoad.WritePanelSnapshot(&lines, Chart(), &picture);
        return lines.Text();
    }
    // A picture file of the given format in the test's folder.
    QString Picture(const char* name, const char* format, QColor color = Qt::red) const
    {
        // An 8 by 6 image filled with one colour lets tests tell old and new pictures apart by the
        // pixel at (0, 0).
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(color);
        const QString path = Env.Folder.Path() + "/" + name;
        // A failed save is reported but the path is still returned, so the test that uses it fails
        // at its own checks.
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    TChartSeries* AddSeries(int code, int points)
    {
        TChartSeries* series = Child->AddNewSeries(code, "S");
        // Clear drops any points the new series starts with, so the series holds exactly the given
        // count, with values 0 to points - 1.
        series->Clear();
        for (int i = 0; i < points; ++i)
            series->Add(i);
        return series;
    }
};

}  // namespace

// TCanvasScale is built from a factor per pixel at 96 dpi and a flag for tenths. Position rounds
// pixels to the unit, halves to even, and Pixels converts back by truncation.
TEST(CanvasScale, PositionsInTheUnitAndBack)
{
    // Worked example for cm: 640 px * 2.54 / 96 = 16.93 cm, which is 169 tenths. 169 tenths = 16.9
    // / 2.54 * 96 = 638.7, truncated to 638. So one trip loses two pixels.
    const double dpi = 96;
    const struct {
        const char* Unit;
        TCanvasScale Scale;
        int Pixels, Position, Back, MaxPosition;
    } cases[] = {
        {"pixels", {1, false}, 640, 640, 640, 32000},
        // 16.9 cm; 169 tenths are 638.7 pixels, truncated.
        {"cm", {2.54 / dpi, true}, 640, 169, 638, 8669},
        {"cm, 10 typed", {2.54 / dpi, true}, 378, 100, 377, 8669},
        // Halves go to the even tenth: 2.5 tenths of an inch to 2, 7.5 to 8.
        {"in, half down", {1 / dpi, true}, 24, 2, 19, 3413},
        {"in, half up", {1 / dpi, true}, 72, 8, 76, 3413},
        {"mm", {25.4 / dpi, false}, 640, 169, 638, 8669},
        {"pt", {72 / dpi, false}, 640, 480, 640, 24575},
        {"pc", {6 / dpi, false}, 640, 40, 640, 2047},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Unit);
        EXPECT_EQ(c.Scale.Position(c.Pixels), c.Position);
        EXPECT_EQ(c.Scale.Pixels(c.Position), c.Back);
        EXPECT_EQ(c.Scale.MaxPosition(), c.MaxPosition);
        // MaxPosition is the largest position still within 32767 pixels. For cm, 866.9 cm is 32764
        // px, while 867.0 would be 32768.
        EXPECT_LE(c.Scale.Pixels(c.Scale.MaxPosition()), 32767);
        // One step above the maximum must reach past the cap. For pixels, the maximum is 32000
        // instead, so the bound becomes 31999 and position 32001 passes it.
        EXPECT_GT(c.Scale.Pixels(c.Scale.MaxPosition() + 1), std::min(32767, c.Scale.Pixels(32000)) - 1);
        // The smallest position never maps to zero pixels. For example, one tenth of a cm is 3.78
        // px, which gives 3.
        EXPECT_GE(c.Scale.Pixels(1), 1);
    }
}

TEST_F(CanvasDialog, OpensWithTheChartsValues)
{
    TChart* chart = Chart();
    chart->MarginLeft = 3;
    chart->MarginRight = 4;
    chart->MarginTop = 5;
    chart->MarginBottom = 6;
    chart->Color = clTeal;
    chart->BackImageMode = pbmTile;
    chart->Gradient->Direction = gdRightLeft;
    chart->Gradient->Visible = true;
    chart->Gradient->StartColor = clRed;
    chart->Gradient->EndColor = clBlue;
    chart->View3D = true;
    chart->View3DOptions->Rotation = 300;
    chart->View3DOptions->Elevation = 340;
    chart->View3DOptions->Perspective = 15;
    chart->View3DOptions->Zoom = 120;
    chart->Chart3DPercent = 25;
    chart->MaxPointsPerPage = 0;
    // Taken before opening so the last check can prove that filling the controls did not write to
    // the chart.
    const QString before = Panel();
    auto d = OpenCanvas();
    // The 400 px height is 10.58 cm, so 106 tenths, shown as "10.6 cm". In tenth units the arrows
    // step by one position, and the cm maximum is 8669 as in CanvasScale.
    EXPECT_EQ(d->edCanvasWidth->text(), "16.9 cm");
    EXPECT_EQ(d->edCanvasHeight->text(), "10.6 cm");
    EXPECT_EQ(d->udCanvasWidth->Increment, 1);
    EXPECT_EQ(d->udCanvasWidth->Max, 8669);
    EXPECT_EQ(d->edLeftMargin->text(), "3 %");
    EXPECT_EQ(d->edBottomMargin->text(), "6 %");
    // With MaxPointsPerPage 0, paging is shown unchecked and the count edit shows 1, not 0.
    EXPECT_EQ(d->edPointPage->text(), "1");
    EXPECT_FALSE(d->chbPage->isChecked());
    EXPECT_EQ(d->crbCanvasColor->Selected(), clTeal);
    EXPECT_EQ(d->cbImageMode->currentIndex(), 1);
    EXPECT_EQ(d->cbGradDirect->currentIndex(), 1);
    EXPECT_EQ(d->crbGradEnd->Selected(), clBlue);
    EXPECT_EQ(d->sbRotation->value(), 30);
    EXPECT_EQ(d->stActRotate->text(), "30");
    // An elevation of 340 shows as 70 here, and later 80 is written back as 350: both differ by
    // 270.
    EXPECT_EQ(d->stActElevation->text(), "70");
    EXPECT_EQ(d->stActZoom->text(), "120");
    EXPECT_EQ(d->ed3DPercent->text(), "25 %");
    EXPECT_TRUE(d->chb3D->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), d->btnOk);
    EXPECT_EQ(d->HelpContext(), 21);
    // Filling the controls wrote nothing.
    EXPECT_EQ(Panel(), before);
}

TEST_F(CanvasDialog, ARotationOutsideTheBarIsNotWrittenBackByOpening)
{
    // Values the bars may not hold: opening must not clamp them into the chart.
    Chart()->View3DOptions->Rotation = 10;
    Chart()->View3DOptions->Zoom = 900;
    const QString before = Panel();
    auto d = OpenCanvas();
    EXPECT_EQ(Panel(), before);
}

TEST_F(CanvasDialog, SizesInTheUnitWithTheirChecks)
{
    auto d = OpenCanvas();
    // The cases run in order on the same dialog, so each starts from the width and text the
    // previous one left.
    const struct {
        const char* Typed;
        int Width;            // the chart's width afterwards
        const char* Shown;    // the edit afterwards
        const char* Message;  // "" for none
    } cases[] = {
        // Leaving the edit with what it shows keeps the chart's pixels.
        {"16.9", 640, "16.9 cm", ""},
        {"10", 377, "10 cm", ""},
        {"16.9 cm", 638, "16.9 cm", ""},
        {" 12.34 cm ", 464, "12.3 cm", ""},
        {"866.9", 32764, "866.9 cm", ""},
        // Beyond the chart's 32767 pixels: refused, never raised.
        {"867", 32764, "866.9 cm", "The value must be between 0.1 and 866.9."},
        {"0.04", 32764, "866.9 cm", "The value must be between 0.1 and 866.9."},
        {"1e300", 32764, "866.9 cm", "The value must be between 0.1 and 866.9."},
        {"0.1", 3, "0.1 cm", ""},
        {"abc", 3, "0.1 cm", "It is invalid unit."},
        {"5 mm", 3, "0.1 cm", "It is invalid unit."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        MessageRecorder messages;
        Type(d->edCanvasWidth, c.Typed);
        Leave(d->edCanvasWidth);
        EXPECT_EQ(Chart()->Width, c.Width);
        EXPECT_EQ(d->edCanvasWidth->text(), c.Shown);
        EXPECT_EQ(messages.Texts(), *c.Message ? QStringList({c.Message}) : QStringList());
    }
}

TEST_F(CanvasDialog, ArrowsStepByTheUnit)
{
    {
        auto d = OpenCanvas();
        d->udCanvasWidth->UpButton->click();
        EXPECT_EQ(d->edCanvasWidth->text(), "17 cm");
        // Up from 169 tenths gives 170. The text drops a trailing ".0", and the chart receives the
        // truncated pixels of that position.
        EXPECT_EQ(Chart()->Width, (TCanvasScale{2.54 / 96, true}.Pixels(170)));
        // Cancel closes the first dialog inside its own block before the unit changes, so the
        // second opening reads the restored chart.
        d->btnCancel->click();
    }
    Main->SelUnit = ukPixels;
    auto d = OpenCanvas();
    EXPECT_EQ(d->edCanvasWidth->text(), "640 pixels");
    EXPECT_EQ(d->udCanvasWidth->Max, 32000);
    // In pixels each arrow step is 10: width 640 goes to 650 and height 400 to 390.
    d->udCanvasWidth->UpButton->click();
    d->udCanvasHeight->DownButton->click();
    EXPECT_EQ(Chart()->Width, 650);
    EXPECT_EQ(Chart()->Height, 390);
    EXPECT_EQ(d->edCanvasHeight->text(), "390 pixels");
}

TEST_F(CanvasDialog, WholeNumberEditsWithTheirLimits)
{
    Chart()->View3D = true;
    auto d = OpenCanvas();
    // Paging is switched on first, because the count edit takes input only while paging is on.
    d->chbPage->click();
    const struct {
        QLineEdit* TfmCanvas::*Edit;
        const char* Typed;
        const char* Shown;
        const char* Message;
    } cases[] = {
        {&TfmCanvas::edLeftMargin, "7", "7 %", ""},
        {&TfmCanvas::edRightMargin, "100 %", "100 %", ""},
        {&TfmCanvas::edTopMargin, "0", "", "The value must be between 1 and 100."},
        {&TfmCanvas::edBottomMargin, "1", "1 %", ""},
        {&TfmCanvas::edPointPage, "25", "25", ""},
        {&TfmCanvas::edPointPage, "501", "25", "The value must be between 1 and 500."},
        {&TfmCanvas::ed3DPercent, "55", "55 %", ""},
        {&TfmCanvas::ed3DPercent, "x", "55 %", "It is invalid unit."},
    };
    for (const auto& c : cases) {
        QLineEdit* edit = (*d).*c.Edit;
        SCOPED_TRACE(edit->objectName().toStdString() + " " + c.Typed);
        // Each edit is moved to its visible tab before typing, since Leave needs the edit on the
        // current page.
        for (int page = 0; page < d->pgcCanvas->count(); ++page)
            if (d->pgcCanvas->widget(page)->isAncestorOf(edit))
                d->pgcCanvas->setCurrentIndex(page);
        const QString old = edit->text();
        MessageRecorder messages;
        Type(edit, c.Typed);
        Leave(edit);
        // An empty Shown means the edit keeps the text it had before the refused input.
        EXPECT_EQ(edit->text(), *c.Shown ? QString(c.Shown) : old);
        EXPECT_EQ(messages.Texts(), *c.Message ? QStringList({c.Message}) : QStringList());
    }
    EXPECT_EQ(Chart()->MarginLeft, 7);
    EXPECT_EQ(Chart()->MarginRight, 100);
    // The refused 0 must not reach the chart. Only "not zero" is checked, because the earlier
    // margin depends on what the chart had.
    EXPECT_NE(Chart()->MarginTop, 0);
    EXPECT_EQ(Chart()->MarginBottom, 1);
    EXPECT_EQ(Chart()->MaxPointsPerPage, 25);
    EXPECT_EQ(Chart()->Chart3DPercent, 55);
    d->ud3DPercent->UpButton->click();
    // One arrow step takes the 3D percent from 55 to 60, and the points per page from 25 to 35.
    EXPECT_EQ(Chart()->Chart3DPercent, 60);
    d->udPointPage->UpButton->click();
    EXPECT_EQ(Chart()->MaxPointsPerPage, 35);
    EXPECT_EQ(d->edPointPage->text(), "35");
}

TEST_F(CanvasDialog, EveryControlEditsLiveAndCancelRestoresPanelAndPicture)
{
    Chart()->BackImage->LoadFromFile(Picture("old.png", "PNG", Qt::green));
    const QImage oldImage = Chart()->BackImage->Image();
    const QString before = Panel();
    const QString newPicture = Picture("new.bmp", "BMP");
    // The next file dialog answers with the red BMP, while the chart starts with the green PNG.
    Env.Dialogs.ThenFile(newPicture);
    auto d = OpenCanvas();
    Type(d->edCanvasWidth, "10");
    // Typing in the height leaves the width edit, which runs the width's check. Typing in the left
    // margin later does the same for the height.
    Type(d->edCanvasHeight, "5");  // leaving one edit for the next runs its check
    Type(d->edLeftMargin, "9");
    Leave(d->edLeftMargin);
    d->udRightMargin->UpButton->click();
    d->chbPage->click();
    // Paging switched on defaults to 10 points per page, as the expectation below shows.
    d->chbLastPage->click();
    Pick(d->crbCanvasColor, d->crbCanvasColor->IndexOfColor(clYellow));
    d->pgcCanvas->setCurrentWidget(d->tsImage);
    d->btnLoadImage->click();
    Pick(d->cbImageMode, 2);
    d->chbImageInside->click();
    d->chbGradShow->click();
    Pick(d->cbGradDirect, 4);
    Pick(d->crbGradStart, d->crbGradStart->IndexOfColor(clNavy));
    Pick(d->crbGradEnd, d->crbGradEnd->IndexOfColor(clLime));
    d->pgcCanvas->setCurrentWidget(d->ts3D);
    d->chb3D->click();
    d->sbRotation->setValue(45);
    d->sbPerspective->setValue(60);
    d->sbElevation->setValue(80);
    d->sbZoom->setValue(250);
    d->chbZoomText->click();
    d->ud3DPercent->DownButton->click();
    // chb3D and chbOrthogonal toggle whatever state the chart had, so they are compared with their
    // checkboxes rather than fixed values.
    d->chbOrthogonal->click();

    TChart* chart = Chart();
    EXPECT_EQ(chart->Width, 377);
    EXPECT_EQ(chart->Height, (TCanvasScale{2.54 / 96, true}.Pixels(50)));
    EXPECT_EQ(chart->MarginLeft, 9);
    EXPECT_EQ(chart->MaxPointsPerPage, 10);
    EXPECT_EQ(chart->Color, clYellow);
    EXPECT_EQ(chart->BackImage->Image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(d->ImageFileName, newPicture);
    EXPECT_EQ(chart->BackImageMode, pbmCenter);
    EXPECT_EQ(chart->Gradient->Direction, gdFromBottomLeft);
    EXPECT_EQ(chart->Gradient->StartColor, clNavy);
    EXPECT_EQ(chart->Gradient->EndColor, clLime);
    // The rotation bar set to 45 is stored as 315, and elevation 80 as 350.
    EXPECT_EQ(chart->View3DOptions->Rotation, 315);
    EXPECT_EQ(chart->View3DOptions->Perspective, 60);
    EXPECT_EQ(chart->View3DOptions->Elevation, 350);
    EXPECT_EQ(chart->View3DOptions->Zoom, 250);
    EXPECT_EQ(d->stActZoom->text(), "250");
    EXPECT_EQ(chart->View3D, d->chb3D->isChecked());
    EXPECT_EQ(chart->View3DOptions->Orthogonal, d->chbOrthogonal->isChecked());
    EXPECT_NE(Panel(), before);

    // Cancel must restore the panel text and the old picture exactly, including the pixels
    // replaced by the loaded file.
    d->btnCancel->click();
    EXPECT_EQ(Panel(), before);
    EXPECT_EQ(chart->BackImage->Image(), oldImage);
}

TEST_F(CanvasDialog, PagingOnAndOff)
{
    // A 20-point series is within 500, so paging can be switched both on and off.
    AddSeries(1, 20);
    auto d = OpenCanvas();
    EXPECT_TRUE(d->chbPage->isEnabled());
    EXPECT_FALSE(d->edPointPage->isEnabled());
    d->chbPage->click();
    EXPECT_EQ(Chart()->MaxPointsPerPage, 10);
    EXPECT_EQ(d->edPointPage->text(), "10");
    for (QWidget* w : std::initializer_list<QWidget*>{d->lbPointPage, d->edPointPage, d->udPointPage, d->chbLastPage})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    d->chbPage->click();
    EXPECT_EQ(Chart()->MaxPointsPerPage, 0);
    EXPECT_FALSE(d->chbLastPage->isEnabled());
    // Switched off while a series is longer than 500 points: it keeps pages of 500.
    d->chbPage->click();
    AddSeries(1, 501);
    d->chbPage->click();
    // Switching off with a series longer than 500 points leaves 500 instead of 0.
    EXPECT_EQ(Chart()->MaxPointsPerPage, 500);
    d->btnCancel->click();
    EXPECT_EQ(Chart()->MaxPointsPerPage, 0);

    // Opened on such a chart, the switch is off limits.
    Chart()->MaxPointsPerPage = 500;
    auto large = OpenCanvas();
    EXPECT_FALSE(large->chbPage->isEnabled());
    EXPECT_TRUE(large->chbPage->isChecked());
    EXPECT_EQ(large->edPointPage->text(), "500");
}

TEST_F(CanvasDialog, EnablingRules)
{
    auto d = OpenCanvas();
    // Returns the names of the enabled widgets, so a failure lists exactly which ones are wrong.
    const auto enabled = [](std::initializer_list<QWidget*> ws) {
        QStringList on;
        for (QWidget* w : ws)
            if (w->isEnabled())
                on << w->objectName();
        return on;
    };
    // Picture: nothing to clear or to lay out without one.
    EXPECT_TRUE(enabled({d->btnDelete, d->lbImageMode, d->cbImageMode, d->chbImageInside}).isEmpty());
    // Gradient.
    if (d->chbGradShow->isChecked())
        d->chbGradShow->click();
    EXPECT_TRUE(enabled({d->lbGradDirect, d->cbGradDirect, d->lbGradStart, d->crbGradStart, d->lbGradEnd,
                         d->crbGradEnd}).isEmpty());
    d->chbGradShow->click();
    EXPECT_EQ(enabled({d->lbGradDirect, d->cbGradDirect, d->crbGradStart, d->crbGradEnd}).size(), 4);
    // 3D: off disables everything below it; orthogonal disables rotation, perspective and elevation.
    if (d->chb3D->isChecked())
        d->chb3D->click();
    EXPECT_TRUE(enabled({d->chbOrthogonal, d->sbRotation, d->sbPerspective, d->sbElevation, d->sbZoom,
                         d->chbZoomText, d->ed3DPercent, d->ud3DPercent, d->stActZoom}).isEmpty());
    d->chb3D->click();
    if (d->chbOrthogonal->isChecked())
        d->chbOrthogonal->click();
    EXPECT_EQ(enabled({d->chbOrthogonal, d->lbRotation, d->sbRotation, d->stActRotate, d->sbPerspective,
                       d->sbElevation, d->sbZoom, d->chbZoomText, d->ed3DPercent}).size(), 9);
    d->chbOrthogonal->click();
    // Orthogonal leaves zoom available, as the next check confirms.
    EXPECT_EQ(enabled({d->lbRotation, d->sbRotation, d->stActRotate, d->sbPerspective, d->sbElevation,
                       d->stActElevation}),
              QStringList());
    EXPECT_TRUE(d->sbZoom->isEnabled());
}

TEST_F(CanvasDialog, APieChartHasNoPagingAndNoProjection)
{
    // This series makes the dialog treat the chart as a pie chart, as the IsPieChart check shows.
    AddSeries(6, 5);
    Chart()->View3D = true;
    // 3D is on and projection not orthogonal, so the disabled projection bars come from the pie
    // rule alone.
    Chart()->View3DOptions->Orthogonal = false;
    Chart()->MaxPointsPerPage = 0;
    auto d = OpenCanvas();
    EXPECT_TRUE(d->IsPieChart);
    for (QWidget* w : std::initializer_list<QWidget*>{d->chbPage, d->edPointPage, d->chbLastPage, d->chbOrthogonal,
                                                      d->sbRotation, d->sbPerspective, d->sbElevation})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(d->sbZoom->isEnabled());
    EXPECT_TRUE(d->ed3DPercent->isEnabled());
}

TEST_F(CanvasDialog, PicturesLoadedClearedOrRefused)
{
    auto d = OpenCanvas();
    const QString jpeg = Picture("photo.jpg", "JPEG", Qt::blue);
    Env.Dialogs.ThenFile(jpeg);
    d->btnLoadImage->click();
    // Count shows that exactly one file dialog was shown for the click.
    EXPECT_EQ(Env.Dialogs.Count(), 1);
    EXPECT_FALSE(Chart()->BackImage->Empty());
    EXPECT_EQ(d->ImageFileName, jpeg);
    EXPECT_EQ(d->property("BackImageFile").toString(), jpeg);
    EXPECT_TRUE(d->btnDelete->isEnabled());
    EXPECT_TRUE(d->cbImageMode->isEnabled());

    // A damaged picture: an unexpected failure, the reader's words with the handler's label, OK only and
    // logged; the picture and its name stay.
    const QImage loaded = Chart()->BackImage->Image();
    const QString broken = Env.Folder.Path() + "/broken.png";
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A file that starts like a picture but cannot be read, so the failure comes from the
        // reader and not from opening.
        file.write("\x89PNG\r\n\x1a\n damaged");
    }
    Env.Dialogs.ThenFile(broken);
    MessageRecorder messages;
    d->btnLoadImage->click();
    ASSERT_EQ(messages.Count(), 1);
    const QString label = "(#Unknown Error at fmCanvas::btnLoadImageClick)";
    EXPECT_TRUE(messages.Last().Text.startsWith(broken + ": ")) << messages.Last().Text.toStdString();
    EXPECT_TRUE(messages.Last().Text.endsWith(label)) << messages.Last().Text.toStdString();
    EXPECT_EQ(messages.Last().Type, mtError);
    EXPECT_EQ(messages.Last().Buttons, TMsgDlgButtons{mbOK});
    // Only this failure is logged: the log is read before the FIFO case and compared after it.
    EXPECT_TRUE(Env.ReadFile("ErrRavuvi.log").contains(label.toUtf8()));
    EXPECT_EQ(Chart()->BackImage->Image(), loaded);
    EXPECT_EQ(d->ImageFileName, jpeg);

    // A file that cannot be opened: the message table's file-open text with its help, nothing logged. A FIFO
    // is refused at once, never a wait for a writer.
    {
        const QString pipe = Env.Folder.Path() + "/pipe.png";
        // The FIFO has no writer. Released would show that the dialog blocked waiting for one.
        FifoGuard fifo(pipe);
        ASSERT_TRUE(fifo.Made());
        Env.Dialogs.ThenFile(pipe);
        messages.Clear();
        const QByteArray log = Env.ReadFile("ErrRavuvi.log");
        d->btnLoadImage->click();
        EXPECT_FALSE(fifo.Released()) << "the dialog waited on the FIFO";
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Last().Text, "Can't open the " + pipe + " File!");
        EXPECT_EQ(messages.Last().Type, mtError);
        EXPECT_EQ(messages.Last().Buttons, TMsgDlgButtons({mbOK, mbHelp}));
        EXPECT_EQ(messages.Last().HelpContext, 77);
        EXPECT_EQ(Env.ReadFile("ErrRavuvi.log"), log);
        EXPECT_EQ(d->ImageFileName, jpeg);
        EXPECT_EQ(Chart()->BackImage->Image(), loaded);
    }

    // The dialog cancelled: nothing changes.
    Env.Dialogs.ThenCancel();
    d->btnLoadImage->click();
    EXPECT_EQ(d->ImageFileName, jpeg);

    // Clearing empties the chart's picture, the name and the BackImageFile property. It also
    // disables the controls that need a picture.
    d->btnDelete->click();
    EXPECT_TRUE(Chart()->BackImage->Empty());
    EXPECT_EQ(d->ImageFileName, "");
    EXPECT_EQ(d->property("BackImageFile").toString(), "");
    EXPECT_FALSE(d->btnDelete->isEnabled());
    EXPECT_FALSE(d->chbImageInside->isEnabled());
}

TEST_F(CanvasDialog, HelpByPageAndPlacement)
{
    HelpRecorder help;
    auto d = OpenCanvas();
    // The expected centre assumes the test environment's 1280 by 1024 screen.
    const QPoint centred((1280 - d->width()) / 2, (1024 - d->height()) / 2);
    EXPECT_EQ(d->pos(), centred);
    // Pages are visited out of order and end on the first, so each help context must come from the
    // current page.
    for (int page : {1, 2, 0}) {
        d->pgcCanvas->setCurrentIndex(page);
        d->btnHelp->click();
    }
    EXPECT_EQ(help.Contexts, std::vector<int>({22, 23, 21}));
    d->btnCancel->click();
    // With AttachWin set, the dialog opens 10 pixels in from the top right corner.
    Main->AttachWin = true;
    auto linked = OpenCanvas();
    EXPECT_EQ(linked->pos(), QPoint(1280 - linked->width() - 10, 10));
}

TEST_F(CanvasDialog, PreferencesCanvasHandsThePictureFileNameBack)
{
    const QString picture = Picture("back.png", "PNG");
    // A saved document with updated actions enables the PrefCanvas action. The later state checks
    // then show whether OK marked the document modified.
    Child->SetState(dsSaved);
    Main->UpdateActions();
    ASSERT_TRUE(Main->PrefCanvas->isEnabled());
    ModalHook modal;
    // OK after loading a picture stores its name in the document.
    modal.Then([&](QDialog* d) {
        // The first run checks the dialog's type. The later runs rely on ClassNames having
        // confirmed it.
        auto* canvas = dynamic_cast<TfmCanvas*>(d);
        EXPECT_TRUE(canvas);
        if (!canvas)
            return int(mrCancel);
        Open(canvas);
        Env.Dialogs.ThenFile(picture);
        canvas->btnLoadImage->click();
        canvas->btnOk->click();
        return canvas->result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    });
    Main->PrefCanvas->trigger();
    EXPECT_EQ(modal.ClassNames, QStringList({"TfmCanvas"}));
    EXPECT_EQ(Child->BackImageFile, picture);
    EXPECT_EQ(Child->State, dsModified);

    // OK without a new picture keeps the document's.
    modal.Then([&](QDialog* d) {
        auto* canvas = static_cast<TfmCanvas*>(d);
        Open(canvas);
        // The dialog starts from the document's stored picture file name.
        EXPECT_EQ(canvas->ImageFileName, picture);
        canvas->btnOk->click();
        return int(mrOk);
    });
    Main->PrefCanvas->trigger();
    EXPECT_EQ(Child->BackImageFile, picture);

    // Cancel after clearing keeps both the name and the picture.
    Child->SetState(dsSaved);
    const QString before = Panel();
    const QImage image = Chart()->BackImage->Image();
    modal.Then([&](QDialog* d) {
        auto* canvas = static_cast<TfmCanvas*>(d);
        Open(canvas);
        canvas->btnDelete->click();
        canvas->btnCancel->click();
        return int(mrCancel);
    });
    Main->PrefCanvas->trigger();
    EXPECT_EQ(Child->BackImageFile, picture);
    EXPECT_EQ(Child->State, dsSaved);
    EXPECT_EQ(Panel(), before);
    EXPECT_EQ(Chart()->BackImage->Image(), image);
}

TEST_F(CanvasDialog, RussianTexts)
{
    Env.CopyLanguageFiles();
    // Language 1 uses the files copied just before. Each text is read from them when the dialog
    // opens.
    Main->CurLang = 1;
    auto d = OpenCanvas();
    EXPECT_EQ(d->windowTitle(), "Холст");
    EXPECT_EQ(d->PictureDialogTitle, "Загрузка рисунка");
    EXPECT_EQ(d->pgcCanvas->tabText(1), "Рисунок и градиент");
    EXPECT_EQ(d->lbPointPage->text(), "Точек на странице:");
    EXPECT_EQ(d->chbLastPage->text(), "Последняя страница");
    EXPECT_EQ(d->btnDelete->text(), "Очистить");
    EXPECT_EQ(d->btnOk->text(), "ОК");
    // The title is checked inside the file dialog callback, so it runs only when btnLoadImage
    // actually shows that dialog.
    Env.Dialogs.Then([](TCommonDialog& dialog) {
        EXPECT_EQ(dialog.Title, "Загрузка рисунка");
        return false;
    });
    d->btnLoadImage->click();
}
