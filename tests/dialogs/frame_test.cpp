// The property dialog frame, through a small dialog of two unit edits and a colour box on the legend: the
// numeric edits' check with its messages, OK refusing once after a failed check, the snapshot restored on
// every way out but OK, the up-down arrows, centring and help.
#include "data/uFormula.h"
#include "dialogs/uAxis.h"
#include "dialogs/uLegend.h"
#include "dialogs/uPropDlg.h"
#include "dialogs/uTitle.h"
#include "tests/dialogs/dialogs_fixture.h"

#include <QFontDialog>
#include <QPushButton>
#include <functional>

namespace {

const TPropertyForm ShadowForm = {
    .Name = "fmShadow",
    .Caption = "Shadow",
    .ClientWidth = 300,
    .ClientHeight = 150,
    .HelpContext = 27,
    .LanguageEntries = 5,
    .LoadLabel = "(Unknown Error at #fmShadow::LoadMesResources)",
    .CreateLabel = "(#Unknown Error at fmShadow::FormCreate)",
    .CloseLabel = "(Unknown Error at #fmShadow::FormClose)",
    .EditLabel = "(#Unknown Error at fmShadow::ShadowEditExit)",
};

class TfmShadow : public TPropertyDialog {
public:
    explicit TfmShadow(TfmChild* owner) : TPropertyDialog(owner, ShadowForm)
    {
        TChartLegend* legend = Chart()->Legend;
        edWidth = NewUnitEdit(this, "edWidth", "udWidth", 0, QRect(10, 10, 70, 22), 1, 20, UnitPixels,
                              [legend](int v) { legend->DividingLines->Width = v; }, &udWidth);
        edIndent = NewUnitEdit(this, "edIndent", "udIndent", 1, QRect(10, 40, 70, 22), 0, 100, UnitPercent,
                               [legend](int v) { legend->TopPos = v; }, &udIndent);
        udIndent->Increment = 5;
        // A chart part that refuses a value in a way no check foresaw.
        edBroken = NewUnitEdit(this, "edBroken", "udBroken", 2, QRect(10, 100, 70, 22), 0, 10, UnitPixels,
                               [](int) { throw Exception("Refused"); });
        edBroken->setFocusPolicy(Qt::ClickFocus);  // out of the other edits' Tab chain
        crbShadow = NewColorBox(this, "crbShadow", 0, QRect(10, 70, 150, 22),
                                [legend](TColorBox* box) { legend->ShadowColor = box->Selected(); });
        LoadTexts(ccButton);
        TakeSnapshot();
        PlaceCentred();
        ShowNumber(edWidth, legend->DividingLines->Width);
        ShowNumber(edIndent, legend->TopPos);
        ShowNumber(edBroken, 4);
        crbShadow->SetSelected(legend->ShadowColor);
    }
    QLineEdit *edWidth = nullptr, *edIndent = nullptr, *edBroken = nullptr;
    TUpDown *udWidth = nullptr, *udIndent = nullptr;
    TColorBox* crbShadow = nullptr;

protected:
    void WriteSections(TSaveLoad& s, TStringList* list) override { s.WriteLegend(list, Chart()); }
    void ReadSections(TSaveLoad& s, const TStringList* list) override { s.ReadLegend(list, Chart()); }
};

class Frame : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        Chart()->Legend->DividingLines->Width = 3;
        Dialog = std::make_unique<TfmShadow>(Child);
        Open(Dialog.get());
    }
    void TearDown() override
    {
        Dialog.reset();
        DialogTest::TearDown();
    }
    std::unique_ptr<TfmShadow> Dialog;
};

}  // namespace

TEST_F(Frame, NumericEditCheck)
{
    const struct {
        const char* Typed;
        bool Taken;
        int Width;             // the chart's width afterwards
        const char* Shown;     // the edit's text afterwards
        const char* Message;   // "" for none
        int Buttons;           // 1 OK, 2 OK and Help
        int HelpContext;
    } cases[] = {
        {"7", true, 7, "7 pxl", "", 0, 0},
        {"7 pxl", true, 7, "7 pxl", "", 0, 0},
        {"  7  pxl ", true, 7, "7 pxl", "", 0, 0},
        {" 7 ", true, 7, "7 pxl", "", 0, 0},
        {"1", true, 1, "1 pxl", "", 0, 0},
        {"20", true, 20, "20 pxl", "", 0, 0},
        {"0", false, 3, "3 pxl", "The value must be between 1 and 20.", 1, 0},
        {"21 pxl", false, 3, "3 pxl", "The value must be between 1 and 20.", 1, 0},
        {"-4", false, 3, "3 pxl", "The value must be between 1 and 20.", 1, 0},
        {"7 %", false, 3, "3 pxl", "It is invalid unit.", 2, 76},
        {"seven", false, 3, "3 pxl", "It is invalid unit.", 2, 76},
        {"", false, 3, "3 pxl", "It is invalid unit.", 2, 76},
        {"99999999999", false, 3, "3 pxl", "It is invalid unit.", 2, 76},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Chart()->Legend->DividingLines->Width = 3;
        Dialog->ShowNumber(Dialog->edWidth, 3);
        Dialog->ValidationFailed = false;
        MessageRecorder messages;
        Type(Dialog->edWidth, c.Typed);
        Leave(Dialog->edWidth);
        EXPECT_EQ(Chart()->Legend->DividingLines->Width, c.Width);
        EXPECT_EQ(Dialog->edWidth->text(), c.Shown);
        EXPECT_EQ(Dialog->udWidth->Position(), c.Width);
        EXPECT_EQ(Dialog->ValidationFailed, !c.Taken);
        if (c.Taken) {
            EXPECT_EQ(messages.Count(), 0);
            EXPECT_EQ(QApplication::focusWidget(), Dialog->edIndent);
            continue;
        }
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Last().Text, c.Message);
        EXPECT_EQ(messages.Last().Type, mtWarning);
        const TMsgDlgButtons buttons = c.Buttons == 1 ? TMsgDlgButtons{mbOK} : TMsgDlgButtons{mbOK, mbHelp};
        EXPECT_EQ(messages.Last().Buttons, buttons);
        EXPECT_EQ(messages.Last().HelpContext, c.HelpContext);
        // The edit takes the focus back.
        EXPECT_EQ(QApplication::focusWidget(), Dialog->edWidth);
    }
}

// A failure nobody expected is shown with the handler's label and logged; the edit keeps its old text.
TEST_F(Frame, UnexpectedFailureOfACheckIsShownAndLogged)
{
    MessageRecorder messages;
    Type(Dialog->edBroken, "6");
    Leave(Dialog->edBroken);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Last().Text, "Refused(#Unknown Error at fmShadow::ShadowEditExit)");
    EXPECT_EQ(messages.Last().Type, mtError);
    EXPECT_EQ(Dialog->edBroken->text(), "4 pxl");
    EXPECT_TRUE(Dialog->ValidationFailed);
    EXPECT_TRUE(Env.ReadFile("ErrRavuvi.log").contains("Refused(#Unknown Error at fmShadow::ShadowEditExit)"));
}

// A percent edit knows only "%": the pixel unit is as foreign to it as any other word.
TEST_F(Frame, PercentEditTakesItsOwnUnitOnly)
{
    MessageRecorder messages;
    Type(Dialog->edIndent, "40 %");
    Leave(Dialog->edIndent);
    EXPECT_EQ(Chart()->Legend->TopPos, 40);
    EXPECT_EQ(Dialog->edIndent->text(), "40 %");
    Type(Dialog->edIndent, "50 pxl");
    Leave(Dialog->edIndent);
    EXPECT_EQ(Chart()->Legend->TopPos, 40);
    EXPECT_EQ(messages.Texts(), QStringList({"It is invalid unit."}));
}

// The edit still focused when OK is pressed is checked first; a failure keeps the dialog open once.
TEST_F(Frame, OkWithABadValueInTheFocusedEditStaysOpenOnce)
{
    MessageRecorder messages;
    Type(Dialog->edWidth, "50");
    Dialog->btnOk->click();
    EXPECT_EQ(messages.Texts(), QStringList({"The value must be between 1 and 20."}));
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Dialog->edWidth->text(), "3 pxl");
    EXPECT_FALSE(Dialog->ValidationFailed);
    Dialog->btnOk->click();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_EQ(messages.Count(), 1);
}

// A check that failed when the focus went elsewhere also holds the next OK, without a second message.
TEST_F(Frame, FailedCheckAfterTabHoldsTheNextOk)
{
    MessageRecorder messages;
    Type(Dialog->edWidth, "50");
    Leave(Dialog->edWidth);
    ASSERT_EQ(messages.Count(), 1);
    Dialog->edIndent->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    Dialog->btnOk->click();
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(messages.Count(), 1);
    Dialog->btnOk->click();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
}

// Every way out but OK puts the section back exactly, whatever changed it: typed values, arrows, colours.
TEST_F(Frame, EveryCloseButOkRestoresTheSnapshot)
{
    const QString before = Section(4);
    const struct {
        const char* Name;
        std::function<void(TfmShadow*)> Close;
        bool Restored;
    } cases[] = {
        {"Cancel", [](TfmShadow* d) { d->btnCancel->click(); }, true},
        {"Escape", [](TfmShadow* d) { QTest::keyClick(d, Qt::Key_Escape); }, true},
        {"close box", [](TfmShadow* d) { d->close(); }, true},
        {"OK", [](TfmShadow* d) { d->btnOk->click(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Dialog = std::make_unique<TfmShadow>(Child);
        Open(Dialog.get());
        Type(Dialog->edWidth, "12");
        Leave(Dialog->edWidth);
        Dialog->udIndent->UpButton->click();
        Dialog->crbShadow->UserSelect(Dialog->crbShadow->IndexOfColor(clFuchsia));
        // Live: the chart has every change while the dialog is open.
        EXPECT_EQ(Chart()->Legend->DividingLines->Width, 12);
        EXPECT_EQ(Chart()->Legend->TopPos, 15);
        EXPECT_EQ(Chart()->Legend->ShadowColor, clFuchsia);
        c.Close(Dialog.get());
        EXPECT_FALSE(Dialog->isVisible());
        EXPECT_EQ(Section(4) == before, c.Restored);
    }
}

TEST_F(Frame, UpDownWritesItsPositionAndStopsAtItsLimits)
{
    Dialog->ShowNumber(Dialog->edIndent, 95);
    Dialog->udIndent->UpButton->click();
    EXPECT_EQ(Chart()->Legend->TopPos, 100);
    EXPECT_EQ(Dialog->edIndent->text(), "100 %");
    Dialog->udIndent->UpButton->click();
    EXPECT_EQ(Chart()->Legend->TopPos, 100);
    Dialog->udWidth->DownButton->click();
    Dialog->udWidth->DownButton->click();
    Dialog->udWidth->DownButton->click();
    EXPECT_EQ(Chart()->Legend->DividingLines->Width, 1);
    EXPECT_EQ(Dialog->edWidth->text(), "1 pxl");
}

TEST_F(Frame, ColourBoxCustomColourComesFromTheColourDialog)
{
    CommonDialogHook dialogs;
    dialogs.Then([](TCommonDialog& d) {
        static_cast<TColorDialog&>(d).Color = RGB(1, 2, 3);
        return true;
    });
    dialogs.ThenCancel();
    Dialog->crbShadow->UserSelect(0);
    EXPECT_EQ(Chart()->Legend->ShadowColor, RGB(1, 2, 3));
    EXPECT_EQ(Dialog->crbShadow->Selected(), RGB(1, 2, 3));
    // A cancelled colour dialog keeps the colour and the item it had.
    Dialog->crbShadow->UserSelect(Dialog->crbShadow->IndexOfColor(clRed));
    Dialog->crbShadow->UserSelect(0);
    EXPECT_EQ(Chart()->Legend->ShadowColor, clRed);
    EXPECT_EQ(Dialog->crbShadow->Selected(), clRed);
    EXPECT_EQ(dialogs.Kinds, QStringList({"color", "color"}));
    // A colour that is not listed shows as the custom one.
    Dialog->crbShadow->SetSelected(clTeeColor);
    EXPECT_EQ(Dialog->crbShadow->currentIndex(), 0);
    EXPECT_EQ(Dialog->crbShadow->Selected(), clTeeColor);
}

TEST_F(Frame, CentredOnTheScreenAndHelpByContext)
{
    EXPECT_EQ(Dialog->pos(), QPoint((1280 - 300) / 2, (1024 - 150) / 2));
    HelpRecorder help;
    Dialog->btnHelp->click();
    EXPECT_EQ(help.Contexts, std::vector<int>({27}));
}

// OK in the real font dialog without a change keeps the font exactly, though its family ("Arial") is not
// installed and the dialog shows another; what is saved does not change either.
TEST_F(Frame, FontDialogOkWithoutAChangeKeepsTheFont)
{
    struct Case {
        const char* Button;
        std::function<std::unique_ptr<QDialog>(TfmChild*)> Make;
        TTeeFont* Font;
    };
    const Case cases[] = {
        {"btnFontTitle", [](TfmChild* c) { return std::make_unique<TfmTitle>(c); }, Chart()->Title->Font},
        {"btnFontLegend", [](TfmChild* c) { return std::make_unique<TfmLegend>(c); }, Chart()->Legend->Font},
        {"btnTitleFont", [](TfmChild* c) { return std::make_unique<TfmAxis>(c); }, Chart()->LeftAxis->Title->Font},
        {"btnFontLabel", [](TfmChild* c) { return std::make_unique<TfmAxis>(c); }, Chart()->LeftAxis->LabelsFont},
    };
    const auto saved = [this] {
        TSaveLoad saveLoad;
        TStringList lines;
        saveLoad.WriteTitles(&lines, Chart());
        saveLoad.WriteLegend(&lines, Chart());
        saveLoad.WriteAxes(&lines, Chart());
        return lines.Text();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button);
        c.Font->Name = "Arial";
        c.Font->Size = 11;
        c.Font->Style = TFontStyles() << fsBold;
        const QString before = saved();
        auto dialog = c.Make(Child);
        Open(dialog.get());
        ModalHook modal;
        SetCommonDialogHook({});  // the real font dialog, driven through the modal seam
        modal.Then([](QDialog* d) {
            EXPECT_NE(d->findChild<QFontDialog*>("FontChooser"), nullptr);
            d->accept();
            return d->result();
        });
        auto* button = dialog->findChild<QPushButton*>(c.Button);
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(c.Font->Name(), "Arial");
        EXPECT_EQ(c.Font->Size, 11);
        EXPECT_TRUE(c.Font->Style.Get().Contains(fsBold));
        EXPECT_EQ(saved(), before);
        dialog->findChild<QPushButton*>("btnOk")->click();
        EXPECT_EQ(saved(), before);
    }
}
