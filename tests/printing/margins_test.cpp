// The page margins dialog: its unit arithmetic by hand-computed cases, then the dialog driven over a shown
// layout window: stepping a margin moves the sheet's cells live, Cancel puts them back, OK keeps them, and
// typed values are checked.
#include "app/unit.h"
#include "data/uFormula.h"
#include "printing/uMargins.h"
#include "tests/printing/printing_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

double PixelSize(int kind, int dpi)
{
    double size = 0;
    UnitsPerPixel(TUnitScale(dpi, static_cast<TUnitKind>(kind)), size);
    return size;
}

}  // namespace

TEST(MarginUnits, PrinterPixelsAndPositions)
{
    const struct {
        int Kind;
        int Pixels;
        int Position;
        const char* Text;
        int Back;  // the position in printer pixels again
    } cases[] = {
        {ukCentimetres, 300, 13, "1.3 cm", 307},  // 0.0042333 cm x 300 = 1.27
        {ukCentimetres, 150, 6, "0.6 cm", 141},   // 0.635
        {ukPixels, 300, 300, "300 pixels", 300},
        {ukInches, 300, 5, "0.5 inches", 300},
        {ukMillimetres, 300, 13, "13 mm", 307},   // 12.7 rounded up
        {ukPoints, 300, 36, "36 points", 300},
        {ukPicas, 310, 4, "4 picas", 400},        // 3.1 rounded up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const double factor = PixelSize(c.Kind, 600);
        EXPECT_EQ(MarginToPosition(c.Pixels, factor, c.Kind), c.Position);
        EXPECT_EQ(MarginPositionText(c.Position, c.Kind, UnitName(c.Kind)), c.Text);
        EXPECT_EQ(PositionToMargin(c.Position, factor, c.Kind), c.Back);
        EXPECT_EQ(MarginTextToPosition(c.Text, c.Kind, UnitName(c.Kind)), c.Position);
    }
}

TEST(MarginUnits, TypedText)
{
    const struct {
        const char* Text;
        int Kind;
        int Position;
    } cases[] = {
        {"1.27 cm", ukCentimetres, 13},  // tenths rounded up
        {"1,3", ukCentimetres, 13},
        {" 2 cm ", ukCentimetres, 20},
        {"0.25 inches", ukInches, 3},
        {"12.9 mm", ukMillimetres, 12},  // whole units cut
        {"300 pixels", ukPixels, 300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarginTextToPosition(c.Text, c.Kind, UnitName(c.Kind)), c.Position) << c.Text;
    for (const char* bad : {"abc", "", "1.3 inches"})
        EXPECT_THROW(MarginTextToPosition(bad, ukCentimetres, "cm"), EConvertError) << bad;
}

class MarginsDialog : public PrintingTest {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        AddChart();
        Main->Margins.setCoords(300, 300, 300, 300);
    }
    void TearDown() override
    {
        // The windows belong to the main window's tree: they go before it does.
        Dialog.reset();
        Preview.reset();
        PrintingTest::TearDown();
    }
    // The layout window shown and the dialog shown over it, in the main window's unit.
    void OpenDialog(int unit = ukCentimetres)
    {
        Main->SelUnit = static_cast<std::uint8_t>(unit);
        Dialog.reset();
        Preview = Open();
        Before = Preview->dgPreview->Grid.ColWidths;
        Dialog = std::make_unique<TfmMargins>(Preview.get());
        Dialog->SetUnitKind(unit);
        Dialog->show();
    }
    void Type(QLineEdit* edit, const QString& text)
    {
        Dialog->edLeftMarginEnter(edit);
        edit->setText(text);
        Dialog->edLeftMarginExit(edit);
    }
    int Sum(const std::vector<int>& sizes) const
    {
        int sum = 0;
        for (int size : sizes)
            sum += size;
        return sum;
    }

    std::unique_ptr<TfmPreview> Preview;
    std::unique_ptr<TfmMargins> Dialog;
    std::vector<int> Before;
};

TEST_F(MarginsDialog, ShowsTheMarginsInTheUnit)
{
    OpenDialog(ukCentimetres);
    EXPECT_EQ(Dialog->edLeftMargin->text(), "1.3 cm");
    EXPECT_EQ(Dialog->udLeftMargin->Position(), 13);
    // Never below the printer's edge of 150 pixels, 0.635 cm.
    for (TUpDown* upDown : {Dialog->udLeftMargin, Dialog->udTopMargin, Dialog->udRightMargin, Dialog->udBottomMargin})
        EXPECT_EQ(upDown->Min, 6);
    Dialog->reject();

    OpenDialog(ukPixels);
    EXPECT_EQ(Dialog->edBottomMargin->text(), "300 pixels");
    EXPECT_EQ(Dialog->udBottomMargin->Min, 150);
}

TEST_F(MarginsDialog, SteppingMovesTheSheetLiveAndCancelUndoesIt)
{
    OpenDialog();
    const int rightMax = Dialog->udRightMargin->Max;
    Dialog->udLeftMargin->UpButton->click();
    EXPECT_EQ(Dialog->edLeftMargin->text(), "1.4 cm");
    const std::vector<int>& cols = Preview->dgPreview->Grid.ColWidths;
    EXPECT_EQ(cols[0], Cut(PositionToMargin(14, Dialog->FactorX, ukCentimetres) * Preview->Scale));
    EXPECT_GT(cols[0], Before[0]);
    EXPECT_EQ(Sum(cols), Sum(Before));  // the chart cell gave what the margin took
    // The right margin can no longer reach as far into the narrower chart cell.
    EXPECT_LT(Dialog->udRightMargin->Max, rightMax);

    Dialog->btnCancel->click();
    EXPECT_EQ(Preview->dgPreview->Grid.ColWidths, Before);
    EXPECT_EQ(Preview->Margins, (TPageMargins{300, 300, 300, 300}));
}

TEST_F(MarginsDialog, OkKeepsTheMargins)
{
    OpenDialog();
    Dialog->udLeftMargin->UpButton->click();
    Dialog->udLeftMargin->UpButton->click();
    Dialog->udBottomMargin->DownButton->click();
    const std::vector<int> stepped = Preview->dgPreview->Grid.ColWidths;
    Dialog->btnOk->click();
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    // 15 and 12 tenths of a cm at 600 dots per inch; the margins left alone keep their exact pixels.
    EXPECT_EQ(Preview->Margins, (TPageMargins{354, 300, 300, 283}));
    EXPECT_EQ(Preview->dgPreview->Grid.ColWidths, stepped);
    EXPECT_TRUE(Env.Messages.empty());
}

// Entering each margin and leaving it unchanged moves nothing: the text shows the margin rounded to the
// unit (300 pixels as 1.3 cm, which is 307), and what the user did not change is not read back.
TEST_F(MarginsDialog, MarginsLookedAtMoveNothing)
{
    for (int unit : {ukCentimetres, ukMillimetres, ukPicas}) {
        SCOPED_TRACE(unit);
        OpenDialog(unit);
        const std::vector<int> rows = Preview->dgPreview->Grid.RowHeights;
        for (QLineEdit* edit : {Dialog->edLeftMargin, Dialog->edTopMargin, Dialog->edRightMargin, Dialog->edBottomMargin}) {
            const QString shown = edit->text();
            Dialog->edLeftMarginEnter(edit);
            EXPECT_TRUE(Dialog->edLeftMarginExit(edit));
            EXPECT_EQ(edit->text(), shown);
        }
        EXPECT_EQ(Preview->dgPreview->Grid.ColWidths, Before);
        EXPECT_EQ(Preview->dgPreview->Grid.RowHeights, rows);
        Dialog->btnOk->click();
        EXPECT_EQ(Preview->Margins, (TPageMargins{300, 300, 300, 300}));
        EXPECT_EQ(Preview->dgPreview->Grid.ColWidths, Before);
    }
}

TEST_F(MarginsDialog, AMarginStopsShortOfTheNeighbouringCell)
{
    OpenDialog(ukPixels);
    TUpDown* left = Dialog->udLeftMargin;
    for (int i = 0; i < 10000 && left->Position() < left->Max; ++i)
        left->UpButton->click();
    EXPECT_EQ(left->Position(), left->Max);
    // At least 20 printer pixels of the chart cell are left.
    EXPECT_GE(Preview->dgPreview->Grid.ColWidths[1], Cut(20 * Preview->Scale));
    EXPECT_EQ(Sum(Preview->dgPreview->Grid.ColWidths), Sum(Before));
    for (int i = 0; i < 10000 && left->Position() > left->Min; ++i)
        left->DownButton->click();
    EXPECT_EQ(PositionToMargin(left->Position(), 1, ukPixels), 150);
}

TEST_F(MarginsDialog, TypedMarginsAreChecked)
{
    OpenDialog();
    Type(Dialog->edLeftMargin, "abc");
    ASSERT_EQ(Env.Messages.size(), 1u);
    EXPECT_EQ(Env.Messages[0].Text, "It is invalid unit.");
    EXPECT_EQ(Env.Messages[0].Type, mtWarning);
    EXPECT_EQ(Env.Messages[0].Buttons, (TMsgDlgButtons{mbOK, mbHelp}));
    EXPECT_EQ(Env.Messages[0].HelpContext, 76);
    EXPECT_EQ(Dialog->edLeftMargin->text(), "1.3 cm");
    Dialog->ValidationFailed = false;

    Env.Recorder.Clear();
    Type(Dialog->edTopMargin, "50 cm");
    ASSERT_EQ(Env.Messages.size(), 1u);
    // The limits in the unit the edits show: 6 tenths of a centimetre are 0.6.
    EXPECT_EQ(Env.Messages[0].Text, QString("The value must be between 0.6 and %1.")
                                        .arg(FloatToStr(Dialog->udTopMargin->Max * 0.1L)));
    EXPECT_EQ(Env.Messages[0].Buttons, (TMsgDlgButtons{mbOK}));
    EXPECT_EQ(Env.Messages[0].HelpContext, 0);
    EXPECT_EQ(Dialog->edTopMargin->text(), "1.3 cm");
    EXPECT_TRUE(Dialog->ValidationFailed);
    // OK refuses once after a failed check and keeps the dialog open.
    Dialog->btnOk->click();
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_FALSE(Dialog->ValidationFailed);
    EXPECT_EQ(Preview->Margins, (TPageMargins{300, 300, 300, 300}));

    Env.Recorder.Clear();
    Type(Dialog->edLeftMargin, "2 cm");
    EXPECT_TRUE(Env.Messages.empty());
    EXPECT_EQ(Dialog->udLeftMargin->Position(), 20);
    EXPECT_EQ(Dialog->edLeftMargin->text(), "2 cm");
    EXPECT_EQ(Preview->dgPreview->Grid.ColWidths[0], Cut(PositionToMargin(20, Dialog->FactorX, ukCentimetres) * Preview->Scale));
    Dialog->btnOk->click();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Preview->Margins.Left, 472);  // 20 tenths of a cm at 600 dots per inch
}

TEST_F(MarginsDialog, TextsFromTheLanguageFile)
{
    Env.CopyLanguageFiles();
    Main->CurLang = 1;
    OpenDialog();
    EXPECT_EQ(Dialog->windowTitle(), "Поля страницы");
    EXPECT_EQ(Dialog->lbLeftMargin->text(), "Слева:");
    EXPECT_EQ(Dialog->lbBottomMargin->text(), "Снизу:");
    EXPECT_EQ(Dialog->btnCancel->text(), "Отмена");
}
