// The Legend dialog: opening makes the two margins one, every control edits the legend live and Cancel
// brings the section back exactly; the numeric edits' limits, the style lists' rule, hiding the legend,
// placement beside it, Preferences > Legend and the language texts.
#include "data/uFormula.h"
#include "dialogs/uLegend.h"
#include "tests/dialogs/dialogs_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

class LegendDialog : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        Chart()->Legend->Visible = true;
    }
    std::unique_ptr<TfmLegend> OpenLegend()
    {
        auto dialog = std::make_unique<TfmLegend>(Child);
        Open(dialog.get());
        return dialog;
    }
    TChartLegend* Legend() const { return Chart()->Legend; }
};

}  // namespace

TEST_F(LegendDialog, EditsGoLiveAndCancelRestoresTheSection)
{
    // The two margins start unequal, 5 and 9, so the merge on opening can be seen and Cancel has a
    // 9 to bring back.
    Legend()->HorizMargin = 5;
    Legend()->VertMargin = 9;
    Legend()->Alignment = laRight;
    // The snapshot is taken before the dialog opens, because opening already rewrites VertMargin.
    const QString before = Section(4);
    // The hook answers the font dialog that btnFontLegend opens: it sets size 19 and returns true
    // as if the user accepted, so the click never waits for input.
    CommonDialogHook fonts;
    fonts.Then([](TCommonDialog& d) {
        static_cast<TFontDialog&>(d).Font = QFont("DejaVu Sans", 19);
        return true;
    });
    // Opening copies HorizMargin into VertMargin, 5 and 9 become 5 and 5, and the controls read
    // the current legend: the margin edit shows the value with its "pxl" unit and rbRight follows
    // laRight.
    auto dialog = OpenLegend();
    // Opening makes the vertical margin the horizontal one.
    EXPECT_EQ(Legend()->VertMargin, 5);
    EXPECT_EQ(dialog->edMargin->text(), "5 pxl");
    EXPECT_TRUE(dialog->rbRight->isChecked());

    dialog->rbBottom->click();
    EXPECT_EQ(Legend()->Alignment, laBottom);
    // One margin control drives both margins, so a single up step moves 5 and 5 to 6 and 6.
    dialog->udMargin->UpButton->click();
    EXPECT_EQ(Legend()->HorizMargin, 6);
    EXPECT_EQ(Legend()->VertMargin, 6);
    // Values are written only when focus leaves the edit. A bare number such as "33" is taken
    // without its unit.
    Type(dialog->edIndent, "33");
    Leave(dialog->edIndent);
    EXPECT_EQ(Legend()->TopPos, 33);
    // A typed unit is accepted too, and 0 lies inside the shadow range of 0 to 20.
    Type(dialog->edSize, "0 pxl");
    Leave(dialog->edSize);
    EXPECT_EQ(Legend()->ShadowSize, 0);
    // Each row pairs a colour box with a reader of the legend property that box writes, so one
    // loop checks all four.
    const struct {
        TColorBox* Box;
        TColor Color;
        TColor (*Read)(TChartLegend*);
    } colours[] = {
        {dialog->crbLegend, clAqua, [](TChartLegend* l) { return l->Color.Get(); }},
        {dialog->crbShadow, clNavy, [](TChartLegend* l) { return l->ShadowColor.Get(); }},
        {dialog->crbLineColor, clMaroon, [](TChartLegend* l) { return l->DividingLines->Color.Get(); }},
        {dialog->crbFrame, clOlive, [](TChartLegend* l) { return l->Frame->Color.Get(); }},
    };
    for (const auto& c : colours) {
        // Picking by IndexOfColor keeps the test independent of where a colour sits in the box's
        // list.
        Pick(c.Box, c.Box->IndexOfColor(c.Color));
        EXPECT_EQ(c.Read(Legend()), c.Color) << c.Box->objectName().toStdString();
    }
    // In the style list, index 2 is lsValues; in the text list, index 5 is ltsXValue.
    Pick(dialog->cbStyle, 2);
    EXPECT_EQ(Legend()->LegendStyle, lsValues);
    Pick(dialog->cbText, 5);
    EXPECT_EQ(Legend()->TextStyle, ltsXValue);
    dialog->btnFontLegend->click();
    EXPECT_EQ(Legend()->Font->Size, 19);
    dialog->chbInvert->click();
    EXPECT_TRUE(Legend()->Inverted);
    dialog->chbLine->click();
    // The expectation compares with the box's own state, so it holds whatever the lines'
    // visibility was before the click.
    EXPECT_EQ(Legend()->DividingLines->Visible, dialog->chbLine->isChecked());
    Pick(dialog->cbeStyleFrame, 2);
    EXPECT_EQ(Legend()->Frame->Style, psDot);
    // The width expected after one up step is 2, which assumes a starting frame width of 1.
    dialog->udFrameWidth->UpButton->click();
    EXPECT_EQ(Legend()->Frame->Width, 2);
    // Hiding the legend comes last because it disables the other controls.
    dialog->chbLegend->click();
    EXPECT_FALSE(Legend()->Visible);

    // Cancel must restore the section as it was before opening: VertMargin goes back to 9, not to
    // the merged 5.
    dialog->btnCancel->click();
    EXPECT_EQ(Section(4), before);
    EXPECT_EQ(Legend()->VertMargin, 9);
}

TEST_F(LegendDialog, NumericEditLimits)
{
    // Both lines are made visible so that their width edits are enabled and can be typed into.
    Legend()->DividingLines->Visible = true;
    Legend()->Frame->Visible = true;
    auto dialog = OpenLegend();
    // Edit is a member pointer into the dialog. A null Shown means the edit must keep its old text
    // after a rejected value.
    const struct {
        QLineEdit* TfmLegend::*Edit;
        const char* Typed;
        const char* Shown;     // afterwards
        const char* Message;   // "" for none
    } cases[] = {
        {&TfmLegend::edMargin, "0", nullptr, "The value must be between 1 and 10000."},
        {&TfmLegend::edMargin, "10000", "10000 pxl", ""},
        {&TfmLegend::edIndent, "101 %", nullptr, "The value must be between 0 and 100."},
        {&TfmLegend::edIndent, "100 pxl", nullptr, "It is invalid unit."},
        {&TfmLegend::edColWidth, "5", "5 %", ""},
        {&TfmLegend::edSize, "21", nullptr, "The value must be between 0 and 20."},
        {&TfmLegend::edSize, "20", "20 pxl", ""},
        {&TfmLegend::edLineWidth, "0", nullptr, "The value must be between 1 and 20."},
        {&TfmLegend::edFrameWidth, "20", "20 pxl", ""},
    };
    for (const auto& c : cases) {
        // The member pointer is applied to the open dialog to reach that case's edit.
        QLineEdit* edit = (*dialog).*c.Edit;
        SCOPED_TRACE(edit->objectName().toStdString() + " " + c.Typed);
        MessageRecorder messages;
        // Before typing, the tab holding the edit is made current: edits inside tsFrame get the
        // Frame page, and all others get tsMain.
        dialog->pgcLegend->setCurrentWidget(dialog->tsFrame->isAncestorOf(edit) ? dialog->tsFrame : dialog->tsMain);
        const QString old = edit->text();
        Type(edit, c.Typed);
        Leave(edit);
        // A rejected value brings back the previous text, and an accepted one is shown with its
        // unit, for example "20" becomes "20 pxl" and "5" in the colour width becomes "5 %".
        EXPECT_EQ(edit->text(), c.Shown ? QString(c.Shown) : old);
        // Each rejection gives exactly one message, and each accepted value gives none.
        EXPECT_EQ(messages.Texts(), *c.Message ? QStringList({c.Message}) : QStringList());
    }
    // The margin accepted at its upper limit of 10000 lands in both margins.
    EXPECT_EQ(Legend()->HorizMargin, 10000);
    EXPECT_EQ(Legend()->VertMargin, 10000);
    EXPECT_EQ(Legend()->ShadowSize, 20);
    EXPECT_EQ(Legend()->Frame->Width, 20);
    // The colour width keeps the odd value typed; only the arrows step by 2.
    EXPECT_EQ(Legend()->ColorWidth, 5);
    // The arrows step by 2, so 5 becomes 7.
    dialog->udColWidth->UpButton->click();
    EXPECT_EQ(Legend()->ColorWidth, 7);
}

// A style other than solid is offered only for a one-pixel line of a shown legend.
TEST_F(LegendDialog, StyleListsNeedOnePixelLines)
{
    // Both kinds of line start visible and one pixel wide, so both style lists start enabled.
    Legend()->DividingLines->Visible = true;
    Legend()->DividingLines->Width = 1;
    Legend()->Frame->Visible = true;
    Legend()->Frame->Width = 1;
    auto dialog = OpenLegend();
    EXPECT_TRUE(dialog->cbeLineStyle->isEnabled());
    dialog->udLineWidth->UpButton->click();
    EXPECT_FALSE(dialog->cbeLineStyle->isEnabled());
    EXPECT_FALSE(dialog->lbLineStyle->isEnabled());
    Type(dialog->edLineWidth, "1");
    Leave(dialog->edLineWidth);
    EXPECT_TRUE(dialog->cbeLineStyle->isEnabled());

    // A frame 3 pixels wide disables the frame style list. Two down steps, 3 to 2 to 1, enable it
    // again.
    Type(dialog->edFrameWidth, "3");
    Leave(dialog->edFrameWidth);
    EXPECT_FALSE(dialog->cbeStyleFrame->isEnabled());
    dialog->udFrameWidth->DownButton->click();
    dialog->udFrameWidth->DownButton->click();
    EXPECT_TRUE(dialog->cbeStyleFrame->isEnabled());
    // Hidden lines: nothing of them can be edited.
    dialog->chbFrame->click();
    for (QWidget* w : std::initializer_list<QWidget*>{dialog->crbFrame, dialog->edFrameWidth, dialog->udFrameWidth,
                                                      dialog->cbeStyleFrame})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // A hidden legend offers no style either.
    dialog->chbLegend->click();
    // The dividing lines are still one pixel wide here, so only the hidden legend explains the
    // disabled list.
    EXPECT_FALSE(dialog->cbeLineStyle->isEnabled());
}

TEST_F(LegendDialog, HiddenLegendHidesThePagesAndKeepsThePlace)
{
    // With AttachWin on, showing the legend again must move the dialog beside it, as checked at
    // the end.
    Main->AttachWin = true;
    Legend()->Alignment = laRight;
    // Records each help context requested, so the Help button's context can be compared.
    HelpRecorder help;
    auto dialog = OpenLegend();
    dialog->pgcLegend->setCurrentWidget(dialog->tsFrame);
    // With the Frame page current the help context is 28. Once the legend is hidden the pages
    // disappear and the context falls back to 27.
    EXPECT_EQ(dialog->HelpContext(), 28);
    dialog->chbLegend->click();
    EXPECT_FALSE(dialog->pgcLegend->isVisible());
    EXPECT_EQ(dialog->HelpContext(), 27);
    dialog->btnHelp->click();
    EXPECT_EQ(help.Contexts, std::vector<int>({27}));
    // Hidden, the legend places nothing: the dialog stays where it is, whatever the side.
    dialog->move(5, 6);
    dialog->rbLeft->click();
    EXPECT_EQ(dialog->pos(), QPoint(5, 6));
    // Shown again, the dialog goes beside it.
    dialog->chbLegend->click();
    EXPECT_TRUE(dialog->pgcLegend->isVisible());
    EXPECT_EQ(dialog->HelpContext(), 28);
    // The chart is laid out again so that RectLegend reflects the new left placement before the
    // expected spot is computed.
    Chart()->Layout();
    // The expected spot comes from the same placement function, using the chart's global origin
    // and an assumed 1280 by 1024 screen.
    const QPoint expected = LegendDialogPlace(laLeft, Legend()->RectLegend, Legend()->ShadowSize,
                                              Chart()->mapToGlobal(QPoint(0, 0)), dialog->size(), QSize(1280, 1024));
    EXPECT_EQ(dialog->pos(), expected);
    // Guards against a placement that happens to equal the manual spot.
    EXPECT_NE(dialog->pos(), QPoint(5, 6));
}

TEST(LegendPlacement, BesideEachSideOrAtAScreenEdge)
{
    const QSize dialog(400, 330), screen(1280, 1024);
    const QPoint origin(100, 50);
    // These centre on the other axis: centreY is 512 - 165 = 347 and centreX is 640 - 200 = 440.
    const int centreY = 1024 / 2 - 330 / 2, centreX = 1280 / 2 - 400 / 2;
    const struct {
        const char* Name;
        TLegendAlignment Side;
        QRect Rect;
        QPoint Expected;
    } cases[] = {
        {"left, room to its right", laLeft, QRect(10, 100, 80, 200), QPoint(100 + 90 + 3 + 10, centreY)},
        {"left, no room", laLeft, QRect(10, 100, 900, 200), QPoint(20, centreY)},
        {"right, room to its left", laRight, QRect(600, 100, 80, 200), QPoint(700 - 400 - 10, centreY)},
        {"right, no room", laRight, QRect(200, 100, 80, 200), QPoint(1280 - 400 - 20, centreY)},
        {"top, room below", laTop, QRect(100, 10, 300, 30), QPoint(centreX, 50 + 40 + 10)},
        {"top, no room", laTop, QRect(100, 700, 300, 30), QPoint(centreX, 20)},
        {"bottom, room above", laBottom, QRect(100, 500, 300, 30), QPoint(centreX, 550 - 330 - 10)},
        {"bottom, no room", laBottom, QRect(100, 100, 300, 30), QPoint(centreX, 1024 - 330 - 20)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LegendDialogPlace(c.Side, c.Rect, 3, origin, dialog, screen), c.Expected) << c.Name;
}

TEST_F(LegendDialog, PreferencesCommandMarksTheDocumentOnOk)
{
    // The document is marked saved first, so a change to modified after OK can be seen.
    Child->SetState(dsSaved);
    Main->UpdateActions();
    ASSERT_TRUE(Main->PrefLegend->isEnabled());
    ModalHook modal;
    // The hook runs in place of the modal loop. It returns Cancel if some other dialog shows up,
    // so the test fails instead of crashing.
    modal.Then([&](QDialog* d) {
        auto* legend = dynamic_cast<TfmLegend*>(d);
        EXPECT_TRUE(legend);
        if (!legend)
            return int(mrCancel);
        Open(legend);
        legend->chbInvert->click();
        legend->btnOk->click();
        return legend->result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    });
    // Reading the flag first lets the check hold whatever the starting value is.
    const bool inverted = Legend()->Inverted;
    Main->PrefLegend->trigger();
    EXPECT_EQ(modal.ClassNames, QStringList({"TfmLegend"}));
    EXPECT_EQ(Child->State, dsModified);
    EXPECT_EQ(Legend()->Inverted, !inverted);
}

TEST_F(LegendDialog, LanguageTexts)
{
    // Language files are copied in first, and CurLang 1 selects the language whose texts follow.
    Env.CopyLanguageFiles();
    Main->CurLang = 1;
    auto dialog = OpenLegend();
    EXPECT_EQ(dialog->windowTitle(), "Легенда");
    EXPECT_EQ(dialog->rbBottom->text(), "Снизу");
    EXPECT_EQ(dialog->lbColWidth->text(), "Ширина цвета:");
    EXPECT_EQ(dialog->pgcLegend->tabText(1), "Рамка и разделители");
    EXPECT_EQ(dialog->btnFontLegend->text(), "Шрифт...");
    // The position group is expected to have an empty title in this language.
    EXPECT_EQ(dialog->gbPosButtons->title(), "");
}
