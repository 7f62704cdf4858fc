// The Axes dialog: the tree chooses the axis, every page edits it live, the pair rule keeps left/right and
// top/bottom scales together, the bounds and whole-number checks refuse bad input with their messages and
// lose nothing, the enabling rules, the date-time switch reaches the series, Cancel restores the axes and
// the flags exactly; the format arithmetic, placement, help and Preferences > Axis.
#include "charting/series.h"
#include "dialogs/uAxis.h"
#include "platform/sysutils.h"
#include "platform/updown.h"
#include "tests/dialogs/dialogs_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Fixture for the dialog tests: each test starts with all five chart axes shown and gets helpers
// to open the dialog on the Child document, select a tree node, serialise the axes and date-time
// flags, and ask whether a tab is shown.
class AxisDialog : public DialogTest {
protected:
    // The base set-up runs first, and only then does the loop write to the chart's axes.
    void SetUp() override
    {
        DialogTest::SetUp();
        // The template hides some axes; the tests choose which to hide.
        for (TChartAxis* axis : {Chart()->LeftAxis.get(), Chart()->RightAxis.get(), Chart()->TopAxis.get(),
                                 Chart()->BottomAxis.get(), Chart()->DepthAxis.get()})
            axis->Visible = true;
    }
    // The unique_ptr returned here keeps the dialog alive for the whole test; Open shows it, so
    // focus, visibility and position checks act on a live window.
    std::unique_ptr<TfmAxis> OpenAxis()
    {
        auto dialog = std::make_unique<TfmAxis>(Child);
        Open(dialog.get());
        return dialog;
    }
    // Node numbers as the tests use them: 0 is the root, which hides the pages, then 1 left, 2
    // right, 3 top, 4 bottom and 5 depth.
    static void Choose(TfmAxis* d, int node) { d->tvAxis->setCurrentItem(d->Node(node)); }
    // The axes section and the date-time flags, as the document writes them.
    QString AxesSections() const
    {
        // Both sections go into one text, so a single string comparison catches any change to an
        // axis or to a date-time flag.
        TSaveLoad saveLoad;
        TStringList lines;
        saveLoad.WriteAxes(&lines, Chart());
        saveLoad.WriteDocFlags(&lines, Child);
        return lines.Text();
    }
    // isTabVisible takes an index, so the page is first turned into its index in the tab widget.
    static bool TabShown(TfmAxis* d, QWidget* page) { return d->pgcAxis->isTabVisible(d->pgcAxis->indexOf(page)); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
TEST(AxisValuesFormat, ParseAndBuild)
{
    // Sym is the exponent-symbol item: the rows give 0 for "e+", 1 for "e-", 2 for "E+" and 3 for
    // "E-". Digits counts every decimal place. For example, "0.0####E-00#" has one '0' and four
    // '#' after the point, which gives 5.
    const struct {
        const char* Format;
        bool General;
        int Sym, Digits;
        bool Thous;
    } parsed[] = {
        {"0.0####E-00#", false, 3, 5, false},
        {"0.0####E+00#", false, 2, 5, false},
        {"0.00e+00", false, 0, 2, false},
        {"0.0e-0", false, 1, 1, false},
        {"#,##0.##", true, 0, 2, true},
        {"##0.#####", true, 0, 5, false},
        {"#,##0", true, 0, 0, true},  // no decimal point: no decimals
        {"", true, 0, 0, false},
    };
    // The trace puts the format text into any failure message, so a failing row in the table can
    // be found.
    for (const auto& c : parsed) {
        SCOPED_TRACE(c.Format);
        const TValuesFormat f = ParseValuesFormat(c.Format);
        EXPECT_EQ(f.General, c.General);
        EXPECT_EQ(f.ScientSym, c.Sym);
        EXPECT_EQ(f.Digits, c.Digits);
        EXPECT_EQ(f.ThousSep, c.Thous);
    }
    // A general format is "##0" or "#,##0", then a point and one '#' for each digit. With three
    // digits and a separator this is "#,##0.###".
    EXPECT_EQ(BuildValuesFormat({.General = true, .Digits = 3, .ThousSep = true}), "#,##0.###");
    EXPECT_EQ(BuildValuesFormat({.General = true, .Digits = 1, .ThousSep = false}), "##0.#");
    // A scientific format keeps the mantissa "0.0####" whatever Digits holds, here 9. Only the
    // exponent letter and sign follow ScientSym.
    EXPECT_EQ(BuildValuesFormat({.General = false, .ScientSym = 2, .Digits = 9}), "0.0####E+00#");
    EXPECT_EQ(BuildValuesFormat({.General = false, .ScientSym = 1}), "0.0####e-00#");
    // What the page builds, it reads back the same.
    for (const TValuesFormat f : {TValuesFormat{true, 0, 4, true}, TValuesFormat{true, 0, 30, false}}) {
        const TValuesFormat back = ParseValuesFormat(BuildValuesFormat(f));
        EXPECT_EQ(back.Digits, f.Digits);
        EXPECT_EQ(back.ThousSep, f.ThousSep);
    }
}

TEST(AxisIncrementSteps, SettingAndRecognisingAgree)
{
    // Every combo item must map to a step and back to that same item, so the combo always shows
    // the step it set.
    for (int item = 0; item < IncrementItems; ++item)
        EXPECT_EQ(FindIncrementStep(IncrementStepOfItem(item)), item) << item;
    // Steps are in days: item 0 is one second, 1/86400 of a day; item 17 is a week, 20 is 60 days,
    // and 22 is a 365-day year.
    EXPECT_DOUBLE_EQ(IncrementStepOfItem(0), 1.0 / 86400);
    EXPECT_DOUBLE_EQ(IncrementStepOfItem(17), 7);
    EXPECT_DOUBLE_EQ(IncrementStepOfItem(20), 60);
    EXPECT_DOUBLE_EQ(IncrementStepOfItem(21), 182);
    EXPECT_DOUBLE_EQ(IncrementStepOfItem(22), 365);
    // 4 and 0 are steps that are not in the list, so they are not recognised and give -1.
    EXPECT_EQ(FindIncrementStep(4), -1);
    EXPECT_EQ(FindIncrementStep(0), -1);
    // A step 5e-8 of a day away from 7 still finds item 17, so the match is not exact equality.
    EXPECT_EQ(FindIncrementStep(7 + 5e-8), 17);
}

TEST(AxisDateFormats, ItemOfAFormat)
{
    const struct {
        const char* Format;
        int Item;
    } cases[] = {{"dd/mm/yyyy", 2}, {"hh:nn", -1}, {"dd/mm", 0}, {"ddddd t", 13}, {"tt", 12},
                 {"dd mmm yy", 4}, {"mmmm yyyy", 7}, {"", -1}};
    // "hh:nn" has no item in the list and gives -1. The other rows pick out items across the list.
    for (const auto& c : cases)
        EXPECT_EQ(DateFormatIndexOf(c.Format), c.Item) << c.Format;
    // The same two-way check as for increments: each date-time format item must be found again
    // from its own format string.
    for (int item = 0; item < DateFormatItems; ++item)
        EXPECT_EQ(DateFormatIndexOf(DateTimeFormatOfItem(item)), item) << item;
}

// The arguments are the axis number, the axis position, a horizontal 3D offset (15), a vertical 3D
// offset (10), the chart's screen origin, the dialog size and the screen size.
TEST(AxisPlacement, BesideEachAxisOrAtAScreenEdge)
{
    const QSize dialog(504, 307), screen(1280, 1024);
    const QPoint origin(100, 50);
    // A left, right or depth axis keeps the dialog centred vertically at (1024-307)/2 = 359. Top
    // and bottom axes centre it horizontally at (1280-504)/2 = 388.
    const int centreY = 1024 / 2 - 307 / 2, centreX = 1280 / 2 - 504 / 2;
    const struct {
        const char* Name;
        int Axis, Pos;
        QPoint Expected;
    } cases[] = {
        {"left, room to its right", 1, 40, QPoint(100 + 40 + 20, centreY)},
        {"left, near the right edge", 1, 700, QPoint(20, centreY)},
        {"right, room to its left", 2, 800, QPoint(100 + 15 + 800 - 504 - 10, centreY)},
        {"right, no room", 2, 300, QPoint(1280 - 504 - 10, centreY)},
        {"top, room below", 3, 60, QPoint(centreX, 50 - 10 + 60 + 20)},
        {"top, no room", 3, 800, QPoint(centreX, 20)},
        {"bottom, room above", 4, 500, QPoint(centreX, 50 + 500 - 307 - 20)},
        {"bottom, no room", 4, 100, QPoint(centreX, 1024 - 307 - 20)},
        {"depth, room to its left", 5, 800, QPoint(100 + 800 - 504 - 10, centreY)},
        {"depth, no room", 5, 300, QPoint(1280 - 504 - 20, centreY)},
    };
    // For a right axis at 800 with room on its left, x is 100 + 15 + 800 - 504 - 10 = 401. With no
    // room the dialog goes to the screen edge: 1280 - 504 - 10 = 766 for the right axis, and 756
    // for the depth axis, which keeps a 20-pixel margin.
    for (const auto& c : cases)
        EXPECT_EQ(AxisDialogPlace(c.Axis, c.Pos, 15, 10, origin, dialog, screen), c.Expected) << c.Name;
}

TEST(AxisAngles, StepsAndAngles)
{
    // A label or title angle maps to a slider step of angle / 90.
    EXPECT_EQ(StepOfAngle(90), 1);
    EXPECT_EQ(StepOfAngle(270), 3);
    EXPECT_EQ(StepOfAngle(0), 0);
    for (int step : {0, 1, 2, 3})
        EXPECT_EQ(AngleOfStep(step), step * 90);
    // Step 4, the slider's right end, wraps back to 0 degrees.
    EXPECT_EQ(AngleOfStep(4), 0);
}

// ---------------------------------------------------------------------------------------------------------
TEST_F(AxisDialog, OpensOnTheLeftAxisWithItsValues)
{
    // Every value a page shows is set away from its default first, so each control's check proves
    // that it was loaded from the axis.
    TChartAxis* left = Chart()->LeftAxis;
    left->SetMinMax(-5, 25);
    left->Axis->Color = clRed;
    left->Axis->Width = 3;
    left->LogarithmicBase = 4;
    left->Title->Caption = "Volts";
    left->TitleSize = 30;
    left->LabelsAngle = 90;
    left->LabelsSeparation = 40;
    left->Increment = 2.5;
    left->AxisValuesFormat = "0.0####E-00#";
    left->TickLength = 7;
    left->MinorTickCount = 6;
    left->Grid->SmallDots = true;
    auto dialog = OpenAxis();
    EXPECT_EQ(dialog->SelectedAxis(), left);
    // Widths and margins show a " pxl" unit and the separation shows " %". An angle of 90 is
    // slider step 1, and SmallDots appears as grid-style item 5.
    EXPECT_EQ(dialog->crbAxisColor->Selected(), clRed);
    EXPECT_EQ(dialog->edAxisWidth->text(), "3 pxl");
    EXPECT_EQ(dialog->edAxisMin->text(), "-5");
    EXPECT_EQ(dialog->edAxisMax->text(), "25");
    EXPECT_FALSE(dialog->chbAxisAuto->isChecked());
    EXPECT_EQ(dialog->edLogBase->text(), "4");
    EXPECT_EQ(dialog->edTitleText->text(), "Volts");
    EXPECT_EQ(dialog->edTitleMargin->text(), "30 pxl");
    EXPECT_EQ(dialog->tbLabelAngle->value(), 1);
    EXPECT_EQ(dialog->edLabelSepar->text(), "40 %");
    EXPECT_EQ(dialog->edLabelIncrem->text(), "2.5");
    EXPECT_FALSE(dialog->chbAutoLabel->isChecked());
    EXPECT_TRUE(dialog->rbScientific->isChecked());
    EXPECT_EQ(dialog->cbScientSym->currentIndex(), 3);
    EXPECT_EQ(dialog->edQuantDig->text(), "5");
    EXPECT_EQ(dialog->edTickLength->text(), "7 pxl");
    EXPECT_EQ(dialog->edMinorCount->text(), "6");
    EXPECT_EQ(dialog->cbeGridStyle->currentIndex(), 5);
    // The dialog opens with the keyboard focus on OK.
    EXPECT_EQ(QApplication::focusWidget(), dialog->btnOk);
    // The label angle bar's right end is 0 degrees again.
    dialog->tbLabelAngle->setValue(4);
    EXPECT_EQ(left->LabelsAngle, 0);
}

TEST_F(AxisDialog, BoundsChecksRefuseWithTheLimitAndKeepTheSelectedPairTogether)
{
    // The left and right axes start with different bounds, so the equality checks at the end of
    // the loop show that edits reach both axes of the pair.
    Chart()->LeftAxis->SetMinMax(0, 10);
    Chart()->RightAxis->SetMinMax(100, 200);
    auto dialog = OpenAxis();
    const struct {
        // A pointer to a member lets one table drive both bound edits.
        QLineEdit* TfmAxis::*Edit;
        const char* Typed;
        double Min, Max;      // the left axis afterwards
        const char* Message;  // "" for none
    } cases[] = {
        {&TfmAxis::edAxisMin, "10", 0, 10, "The value must be < 1.0000E+001."},
        {&TfmAxis::edAxisMin, "abc", 0, 10, "It is invalid unit."},
        {&TfmAxis::edAxisMin, "-2.5", -2.5, 10, ""},
        {&TfmAxis::edAxisMax, "-2.5", -2.5, 10, "The value must be > -2.5000E+000."},
        {&TfmAxis::edAxisMax, "", -2.5, 10, "It is invalid unit."},
        {&TfmAxis::edAxisMax, "1e400", -2.5, 10, "It is invalid unit."},
        {&TfmAxis::edAxisMax, "40", -2.5, 40, ""},
    };
    for (const auto& c : cases) {
        QLineEdit* edit = (*dialog).*c.Edit;
        SCOPED_TRACE(edit->objectName().toStdString() + " " + c.Typed);
        MessageRecorder messages;
        // The text before typing is kept so that a refusal can be shown to put it back.
        const QString before = edit->text();
        Type(edit, c.Typed);
        Leave(edit);
        EXPECT_EQ(Chart()->LeftAxis->Minimum.Get(), c.Min);
        EXPECT_EQ(Chart()->LeftAxis->Maximum.Get(), c.Max);
        EXPECT_EQ(messages.Texts(), *c.Message ? QStringList({c.Message}) : QStringList());
        if (*c.Message) {
            // Nothing is lost: the edit has its text back and keeps the focus.
            EXPECT_EQ(edit->text(), before);
            EXPECT_EQ(QApplication::focusWidget(), edit);
            EXPECT_EQ(messages.Last().Type, mtWarning);
        }
        // The right axis follows the left one.
        EXPECT_EQ(Chart()->RightAxis->Minimum.Get(), Chart()->LeftAxis->Minimum.Get());
        EXPECT_EQ(Chart()->RightAxis->Maximum.Get(), Chart()->LeftAxis->Maximum.Get());
    }
    // The top and bottom axes were not touched.
    EXPECT_TRUE(Chart()->BottomAxis->Automatic);
    // The checks that failed above keep OK from closing once, without a message.
    MessageRecorder messages;
    dialog->btnOk->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(messages.Count(), 0);
    // OK checks the edit being typed in first.
    Type(dialog->edAxisMax, "-100");
    dialog->btnOk->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(messages.Texts(), QStringList({"The value must be > -2.5000E+000."}));
    // The second OK closes the dialog, and the maximum is still 40, so the refused "-100" never
    // reached the axis.
    dialog->btnOk->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Chart()->LeftAxis->Maximum.Get(), 40);
}

TEST_F(AxisDialog, IncrementEditAndTheAutomaticBox)
{
    // A nonzero increment makes the automatic box start unchecked and leaves the edit enabled.
    Chart()->BottomAxis->Increment = 3;
    auto dialog = OpenAxis();
    Choose(dialog.get(), 4);
    EXPECT_FALSE(dialog->chbAutoLabel->isChecked());
    EXPECT_TRUE(dialog->edLabelIncrem->isEnabled());
    MessageRecorder messages;
    Type(dialog->edLabelIncrem, "-1");
    Leave(dialog->edLabelIncrem);
    // The increment must be above zero. After the refusal the edit goes back to "3" and the axis
    // keeps 3.
    EXPECT_EQ(messages.Texts(), QStringList({"The value must be > 0.0000E+000."}));
    EXPECT_EQ(dialog->edLabelIncrem->text(), "3");
    EXPECT_EQ(Chart()->BottomAxis->Increment, 3);
    Type(dialog->edLabelIncrem, "0.25");
    Leave(dialog->edLabelIncrem);
    EXPECT_EQ(Chart()->BottomAxis->Increment, 0.25);
    dialog->chbAutoLabel->click();
    // Checking the automatic box stores an increment of 0 and shows it in the disabled edit.
    EXPECT_EQ(Chart()->BottomAxis->Increment, 0);
    EXPECT_EQ(dialog->edLabelIncrem->text(), "0");
    EXPECT_FALSE(dialog->edLabelIncrem->isEnabled());
}

TEST_F(AxisDialog, AutomaticAndLogarithmicGoToThePair)
{
    // Fixed bounds on both horizontal axes make the automatic box start unchecked. The series
    // gives CalcMinMax data to work from.
    Chart()->BottomAxis->SetMinMax(1, 2);
    Chart()->TopAxis->SetMinMax(1, 2);
    auto* series = Child->AddNewSeries(1, "Line");
    ASSERT_TRUE(series);
    auto dialog = OpenAxis();
    Choose(dialog.get(), 4);
    EXPECT_TRUE(dialog->edAxisMin->isEnabled());
    dialog->chbAxisAuto->click();
    EXPECT_TRUE(Chart()->BottomAxis->Automatic);
    EXPECT_TRUE(Chart()->TopAxis->Automatic);
    EXPECT_FALSE(dialog->edAxisMin->isEnabled());
    EXPECT_FALSE(dialog->edAxisMax->isEnabled());
    // The bounds the chart computed from the series.
    double low = 0, high = 0;
    ASSERT_TRUE(Chart()->BottomAxis->CalcMinMax(low, high));
    // With automatic on, the disabled bound edits show the bounds the chart computes, written by
    // FloatToStr.
    EXPECT_EQ(dialog->edAxisMin->text(), FloatToStr(low));
    EXPECT_EQ(dialog->edAxisMax->text(), FloatToStr(high));

    dialog->chbLog->click();
    EXPECT_TRUE(Chart()->BottomAxis->Logarithmic);
    EXPECT_TRUE(Chart()->TopAxis->Logarithmic);
    // A logarithmic scale forces automatic labels and locks that box and the separation edit. Only
    // the base stays editable.
    EXPECT_TRUE(dialog->chbAutoLabel->isChecked());
    EXPECT_FALSE(dialog->chbAutoLabel->isEnabled());
    EXPECT_FALSE(dialog->edLabelSepar->isEnabled());
    EXPECT_TRUE(dialog->edLogBase->isEnabled());
    Type(dialog->edLogBase, "3");
    Leave(dialog->edLogBase);
    EXPECT_EQ(Chart()->BottomAxis->LogarithmicBase, 3);
    EXPECT_EQ(Chart()->TopAxis->LogarithmicBase, 3);
    // The spin button steps from the base just typed, 3 to 4, and it too reaches the other axis of
    // the pair.
    dialog->udLogBase->UpButton->click();
    EXPECT_EQ(Chart()->TopAxis->LogarithmicBase, 4);
    EXPECT_EQ(dialog->edLogBase->text(), "4");
    // The left axis keeps its own scale.
    EXPECT_FALSE(Chart()->LeftAxis->Logarithmic);
    EXPECT_EQ(Chart()->LeftAxis->LogarithmicBase, 10);
}

TEST_F(AxisDialog, NegativeFormulaValuesRuleOutALogarithmicScaleInTheirDirection)
{
    Child->YNegative = true;
    auto dialog = OpenAxis();
    // With negative Y values the log box is off for nodes 1 and 2, the left and right axes, and on
    // for the top and bottom axes.
    for (const auto& [node, enabled] : {std::pair{1, false}, {2, false}, {3, true}, {4, true}}) {
        Choose(dialog.get(), node);
        EXPECT_EQ(dialog->chbLog->isEnabled(), enabled) << node;
    }
    Child->YNegative = false;
    Child->XNegative = true;
    // With negative X values instead, the rule flips: the left axis allows a log scale again and
    // the top axis does not.
    Choose(dialog.get(), 1);
    EXPECT_TRUE(dialog->chbLog->isEnabled());
    Choose(dialog.get(), 3);
    EXPECT_FALSE(dialog->chbLog->isEnabled());
}

TEST_F(AxisDialog, DepthAxisRootAndTheDisplaySwitches)
{
    HelpRecorder help;
    auto dialog = OpenAxis();
    Choose(dialog.get(), 5);
    EXPECT_EQ(dialog->SelectedAxis(), Chart()->DepthAxis.get());
    // The depth axis has only its Main page. Its bounds, scale and inversion controls are
    // disabled, while colour, width and visibility stay editable.
    for (QWidget* page : {dialog->tsTitle, dialog->tsLabel, dialog->tsLabFormat, dialog->tsMainTicks, dialog->tsMinor,
                          dialog->tsGrid})
        EXPECT_FALSE(TabShown(dialog.get(), page)) << page->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{dialog->crbAxisColor, dialog->edAxisWidth, dialog->chbSelAxis})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{dialog->edAxisMin, dialog->chbAxisAuto, dialog->chbLog,
                                                      dialog->edLogBase, dialog->chbInvert})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    Type(dialog->edAxisWidth, "5");
    Leave(dialog->edAxisWidth);
    EXPECT_EQ(Chart()->DepthAxis->Axis->Width, 5);
    dialog->chbSelAxis->click();
    // Hiding the axis disables its width edit, which still belonged to the depth axis when the box
    // was clicked.
    EXPECT_FALSE(Chart()->DepthAxis->Visible);
    EXPECT_FALSE(dialog->edAxisWidth->isEnabled());

    // A hidden left axis shows only its Main page.
    Choose(dialog.get(), 1);
    dialog->pgcAxis->setCurrentWidget(dialog->tsGrid);
    // While the left axis is shown, the Grid page gives help context 35.
    EXPECT_EQ(dialog->HelpContext(), 35);
    dialog->chbSelAxis->click();
    EXPECT_FALSE(Chart()->LeftAxis->Visible);
    EXPECT_FALSE(TabShown(dialog.get(), dialog->tsTitle));
    // With the axis hidden only Main remains, so the context falls back to Main's 29 even though
    // Grid was current.
    EXPECT_EQ(dialog->HelpContext(), 29);
    // Showing the left axis again lets the steps below start from a visible axis.
    dialog->chbSelAxis->click();

    Choose(dialog.get(), 0);
    // The root node hides both the pages and the show-all box.
    EXPECT_FALSE(dialog->pgcAxis->isVisible());
    EXPECT_FALSE(dialog->chbAxis->isVisible());
    Choose(dialog.get(), 2);
    EXPECT_TRUE(dialog->pgcAxis->isVisible());
    dialog->pgcAxis->setCurrentWidget(dialog->tsLabFormat);
    EXPECT_EQ(dialog->HelpContext(), 32);
    dialog->chbAxis->click();
    // Turning every axis off disables the tree and hides the pages. Help then gives 29, and the
    // Help button passes exactly that context.
    EXPECT_FALSE(Chart()->AxisVisible);
    EXPECT_FALSE(dialog->tvAxis->isEnabled());
    EXPECT_FALSE(dialog->pgcAxis->isVisible());
    EXPECT_EQ(dialog->HelpContext(), 29);
    dialog->btnHelp->click();
    EXPECT_EQ(help.Contexts, std::vector<int>({29}));
}

TEST_F(AxisDialog, TickAndGridPagesEditOneAxisWithTheirLimitsAndRules)
{
    // The grid and ticks start visible with a one-pixel grid, so their edits and the grid style
    // start enabled.
    Chart()->LeftAxis->Grid->Width = 1;
    Chart()->LeftAxis->Grid->Visible = true;
    Chart()->LeftAxis->Ticks->Visible = true;
    // A snapshot of every axis before the dialog opens, compared field by field at the end.
    const QString rightBefore = [this] {
        TSaveLoad s;
        TStringList l;
        s.WriteAxes(&l, Chart());
        return l.Text();
    }();
    auto dialog = OpenAxis();
    const struct {
        QLineEdit* TfmAxis::*Edit;
        const char* Typed;
        const char* Shown;    // the edit afterwards
        const char* Message;  // "" for none
    } cases[] = {
        {&TfmAxis::edTickLength, "501", "4 pxl", "The value must be between 1 and 500."},
        {&TfmAxis::edTickLength, "500 pxl", "500 pxl", ""},
        {&TfmAxis::edTickWidth, "0", "1 pxl", "The value must be between 1 and 20."},
        {&TfmAxis::edMinorCount, "12", "12", ""},
        {&TfmAxis::edMinorCount, "x", "12", "It is invalid unit."},
        {&TfmAxis::edTitleMargin, "10001", "1 pxl", "The value must be between 1 and 10000."},
        {&TfmAxis::edLabelSepar, "0 %", "0 %", ""},
        {&TfmAxis::edQuantDig, "31", "3", "The value must be between 1 and 30."},
        {&TfmAxis::edQuantDig, "2", "2", ""},
    };
    for (const auto& c : cases) {
        QLineEdit* edit = (*dialog).*c.Edit;
        SCOPED_TRACE(edit->objectName().toStdString() + " " + c.Typed);
        // An edit's grandparent is its tab page. That page is made current before typing, so the
        // edit is on the shown page.
        dialog->pgcAxis->setCurrentWidget(edit->parentWidget()->parentWidget());
        MessageRecorder messages;
        Type(edit, c.Typed);
        Leave(edit);
        EXPECT_EQ(edit->text(), c.Shown);
        EXPECT_EQ(messages.Texts(), *c.Message ? QStringList({c.Message}) : QStringList());
    }
    TChartAxis* left = Chart()->LeftAxis;
    EXPECT_EQ(left->TickLength, 500);
    EXPECT_EQ(left->MinorTickCount, 12);
    EXPECT_EQ(left->LabelsSeparation, 0);
    // Two digits with the separator still on give "#,##0.##", built as in ParseAndBuild.
    EXPECT_EQ(left->AxisValuesFormat.Get(), "#,##0.##");

    // The grid style only for a one-pixel line; small dots keep the style.
    dialog->pgcAxis->setCurrentWidget(dialog->tsGrid);
    EXPECT_TRUE(dialog->cbeGridStyle->isEnabled());
    Type(dialog->edGridWidth, "2");
    Leave(dialog->edGridWidth);
    // At a width of 2 the style combo is disabled. The down button brings the width back to 1 and
    // enables the combo again.
    EXPECT_FALSE(dialog->cbeGridStyle->isEnabled());
    dialog->udGridWidth->DownButton->click();
    EXPECT_EQ(left->Grid->Width, 1);
    EXPECT_TRUE(dialog->cbeGridStyle->isEnabled());
    left->Grid->Style = psDash;
    // Item 5 sets SmallDots and leaves the pen style alone, so psDash survives. Item 2 clears
    // SmallDots and sets psDot.
    Pick(dialog->cbeGridStyle, 5);
    EXPECT_TRUE(left->Grid->SmallDots);
    EXPECT_EQ(left->Grid->Style, psDash);
    Pick(dialog->cbeGridStyle, 2);
    EXPECT_FALSE(left->Grid->SmallDots);
    EXPECT_EQ(left->Grid->Style, psDot);
    dialog->chbGridVis->click();
    EXPECT_FALSE(left->Grid->Visible);
    EXPECT_FALSE(dialog->edGridWidth->isEnabled());
    EXPECT_FALSE(dialog->cbeGridStyle->isEnabled());
    Pick(dialog->crbMinorGrColor, dialog->crbMinorGrColor->IndexOfColor(clNavy));
    EXPECT_EQ(left->MinorGrid->Color, clNavy);
    dialog->chbTicks->click();
    EXPECT_FALSE(left->Ticks->Visible);
    EXPECT_FALSE(dialog->edTickLength->isEnabled());
    dialog->chbMinorVis->click();
    // The minor-tick toggle may leave them either way, so the count edit is only required to
    // follow the resulting visibility.
    EXPECT_EQ(dialog->edMinorCount->isEnabled(), left->MinorTicks->Visible.Get());

    // Only the left axis changed.
    TSaveLoad s;
    TStringList after, before;
    before.SetText(rightBefore);
    const TStringList beforeFields = [&] {
        TStringList f;
        // Values("2") is the comma text of the entry keyed "2"; it is split into fields.
        f.SetCommaText(before.Values("2"));
        return f;
    }();
    s.WriteAxes(&after, Chart());
    TStringList afterFields;
    afterFields.SetCommaText(after.Values("2"));
    ASSERT_EQ(afterFields.Count(), TSaveLoad::AxesFields);
    // Only the leading 1 + AxisFields fields may differ. Every later field must equal its value
    // before the dialog opened.
    for (int i = 1 + TSaveLoad::AxisFields; i < TSaveLoad::AxesFields; ++i)
        EXPECT_EQ(afterFields[i], beforeFields[i]) << "field " << i;
}

TEST_F(AxisDialog, DateTimeSwitchReachesTheSeriesAndCancelRestoresEverything)
{
    // An increment of 7 and "dd/mm/yyyy" are increment item 17 and format item 2, which the combos
    // must select once the axis becomes date-time.
    Chart()->LeftAxis->SetMinMax(37000, 38000);
    Chart()->LeftAxis->Increment = 7;
    Chart()->LeftAxis->DateTimeFormat = "dd/mm/yyyy";
    TChartSeries* line = Child->AddNewSeries(1, "Line");
    // The pie series, type 6, stays out of the switch: its Y values never become date-time.
    TChartSeries* pie = Child->AddNewSeries(6, "Pie");
    ASSERT_TRUE(line && pie);
    const QString before = AxesSections();
    auto dialog = OpenAxis();
    dialog->pgcAxis->setCurrentWidget(dialog->tsLabFormat);
    // The date-time format label starts disabled while the axis is numeric.
    EXPECT_FALSE(dialog->lbDate_Time->isEnabled());
    dialog->chbDateTime->click();
    // The switch on the left axis sets only the Y flag and only the line series' Y values.
    EXPECT_TRUE(Child->YDateTime);
    EXPECT_FALSE(Child->XDateTime);
    EXPECT_TRUE(line->YValues->DateTime);
    EXPECT_FALSE(line->XValues->DateTime);
    EXPECT_FALSE(pie->YValues->DateTime);
    EXPECT_EQ(dialog->edAxisMin->text(), DateTimeToStr(37000));
    EXPECT_EQ(dialog->cbDate_Time->currentIndex(), 2);
    for (QWidget* w : std::initializer_list<QWidget*>{dialog->rbGeneral, dialog->rbScientific, dialog->edQuantDig,
                                                      dialog->chbThousSep, dialog->cbScientSym})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(dialog->cbDate_Time->isEnabled());
    // On a date-time axis the increment combo takes the edit's place, and the numeric format
    // controls are disabled.
    EXPECT_TRUE(dialog->edLabelIncrem->isHidden());
    EXPECT_FALSE(dialog->cbIncrement->isHidden());
    EXPECT_EQ(dialog->cbIncrement->currentIndex(), 17);
    Pick(dialog->cbIncrement, 22);
    EXPECT_EQ(Chart()->LeftAxis->Increment, 365);
    Pick(dialog->cbDate_Time, 11);
    EXPECT_EQ(Chart()->LeftAxis->DateTimeFormat.Get(), "t");
    // A date typed on the date-time axis.
    Type(dialog->edAxisMax, DateTimeToStr(38500));
    Leave(dialog->edAxisMax);
    EXPECT_DOUBLE_EQ(Chart()->LeftAxis->Maximum, 38500);

    // Many more changes on several axes.
    Choose(dialog.get(), 4);
    // The bottom axis is not date-time, because only the Y flag was set.
    EXPECT_FALSE(dialog->chbDateTime->isChecked());
    dialog->chbDateTime->click();
    EXPECT_TRUE(line->XValues->DateTime);
    dialog->chbAxisAuto->click();
    Type(dialog->edAxisMin, DateTimeToStr(1000));
    Leave(dialog->edAxisMin);
    dialog->chbGridVis->click();
    dialog->udTickLength->UpButton->click();
    Pick(dialog->crbAxisColor, dialog->crbAxisColor->IndexOfColor(clGreen));
    dialog->edTitleText->setText("Time");
    dialog->tbTitleAngle->setValue(2);
    Choose(dialog.get(), 5);
    dialog->chbSelAxis->click();
    dialog->chbAxis->click();
    // Changes on the left, bottom and depth axes and on the global switch must show in the text,
    // so the equality after Cancel proves a real restore.
    ASSERT_NE(AxesSections(), before);

    dialog->btnCancel->click();
    EXPECT_EQ(AxesSections(), before);
    // Cancel also clears the series flags that the switch had set.
    EXPECT_FALSE(line->YValues->DateTime);
    EXPECT_FALSE(line->XValues->DateTime);
}

TEST_F(AxisDialog, DateBoundsReadBackAsShownInEveryLocale)
{
    // Bounds of -5 and 25 days are 25 Dec 1899 and 24 Jan 1900: a two-digit year read 1900 as 2000, and
    // the C locale's month name did not read at all.
    FixedClock clock(EncodeDate(2025, 6, 1));
    for (const char* name : {"C", "en_US", "en_GB", "de_DE", "fr_FR", "ru_RU"}) {
        SCOPED_TRACE(name);
        // Each locale gets its own format settings and a fresh dialog. The bounds and the flag are
        // set again on every pass.
        FixedFormatSettings settings(FormatSettingsFromLocale(QLocale(QString::fromLatin1(name))));
        Chart()->LeftAxis->SetMinMax(-5, 25);
        Child->YDateTime = true;
        auto dialog = OpenAxis();
        MessageRecorder messages;
        for (QLineEdit* edit : {dialog->edAxisMin, dialog->edAxisMax}) {
            // Focusing an edit and leaving it without typing must read the shown date back to the
            // same bound, with no message.
            edit->setFocus(Qt::TabFocusReason);
            Leave(edit);
        }
        EXPECT_EQ(messages.Texts(), QStringList());
        EXPECT_EQ(Chart()->LeftAxis->Minimum.Get(), -5);
        EXPECT_EQ(Chart()->LeftAxis->Maximum.Get(), 25);
        // A date typed in the form the dialog shows is the date the chart gets.
        const TDateTime typed = EncodeDate(1900, 1, 24) + EncodeTime(13, 30, 5, 0);
        Type(dialog->edAxisMax, DateTimeToStr(typed));
        Leave(dialog->edAxisMax);
        EXPECT_EQ(messages.Texts(), QStringList());
        // Seconds typed in the shown form must survive exactly, not rounded to minutes.
        EXPECT_EQ(Chart()->LeftAxis->Maximum.Get(), typed);
        // OK must close cleanly in every locale, so the focus-out and OK checks agree on the shown
        // dates.
        dialog->btnOk->click();
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(AxisDialog, TypedTitleSetsItsRoomOnceShown)
{
    TChartAxis* left = Chart()->LeftAxis;
    left->Title->Angle = 90;
    left->TitleSize = 5;
    auto dialog = std::make_unique<TfmAxis>(Child);
    // Before the dialog is shown a changed title changes only the caption.
    dialog->edTitleText->setText("Before");
    EXPECT_EQ(left->Title->Caption.Get(), "Before");
    EXPECT_EQ(left->TitleSize, 5);
    Open(dialog.get());
    dialog->edTitleText->setText("Pressure");
    const QFontMetrics metrics(left->Title->Font->ToQFont());
    // At 90 degrees on a vertical axis the title room is the font height plus one pixel, and the
    // margin edit shows the same number.
    EXPECT_EQ(left->TitleSize, metrics.height() + 1);
    EXPECT_EQ(dialog->edTitleMargin->text(), QString::number(metrics.height() + 1) + " pxl");
    // Upright on a vertical axis it takes the text's width.
    dialog->tbTitleAngle->setValue(0);
    EXPECT_EQ(left->Title->Angle, 0);
    // Upright at angle 0 on a vertical axis, the room becomes the text's advance width plus one.
    EXPECT_EQ(left->TitleSize, metrics.horizontalAdvance("Pressure") + 1);
    // The bottom axis: horizontal text takes the height.
    Choose(dialog.get(), 4);
    Chart()->BottomAxis->Title->Angle = 0;
    dialog->edTitleText->setText("Time");
    // On a horizontal axis, horizontal text takes its height plus one.
    EXPECT_EQ(Chart()->BottomAxis->TitleSize,
              QFontMetrics(Chart()->BottomAxis->Title->Font->ToQFont()).height() + 1);
    // Choosing another axis never changes its title room.
    const int bottomSize = Chart()->BottomAxis->TitleSize;
    Choose(dialog.get(), 1);
    Choose(dialog.get(), 4);
    // Loading an axis into the title edit on selection does not count as typing, so the stored
    // room is kept.
    EXPECT_EQ(Chart()->BottomAxis->TitleSize, bottomSize);
}

TEST_F(AxisDialog, LinkedWindowsPlaceTheDialogBesideTheAxis)
{
    // With linked windows on, choosing an axis moves the dialog next to it.
    Main->AttachWin = true;
    auto dialog = OpenAxis();
    // The order ends on 1, so each choice is a change from the axis before it, starting from the
    // left axis the dialog opened on.
    for (int node : {2, 3, 4, 1}) {
        SCOPED_TRACE(node);
        Choose(dialog.get(), node);
        // Layout runs first, so PosAxis and the 3D offsets are current when the expected place is
        // computed.
        Chart()->Layout();
        const QPoint expected = AxisDialogPlace(node, dialog->SelectedAxis()->PosAxis, Chart()->Width3D(),
                                                Chart()->Height3D(), Chart()->mapToGlobal(QPoint(0, 0)),
                                                dialog->size(), QSize(1280, 1024));
        EXPECT_EQ(dialog->pos(), expected);
    }
    // A hidden axis places nothing.
    dialog->chbSelAxis->click();
    // The left axis was hidden by the click above. Going through the root and back must not move
    // the dialog.
    Choose(dialog.get(), 0);
    dialog->move(7, 8);
    Choose(dialog.get(), 1);
    EXPECT_EQ(dialog->pos(), QPoint(7, 8));
}

TEST_F(AxisDialog, PreferencesCommandLanguageTextsAndOk)
{
    Env.CopyLanguageFiles();
    // Language 1 gives the Russian texts checked in the hook below.
    Main->CurLang = 1;
    Child->SetState(dsSaved);
    Main->UpdateActions();
    // A saved document must leave the Preferences > Axis command enabled.
    ASSERT_TRUE(Main->PrefAxis->isEnabled());
    ModalHook modal;
    // The hook receives the modal dialog, checks its texts, inverts the left axis, and returns the
    // result code that the command's caller reads.
    modal.Then([&](QDialog* d) {
        auto* axis = dynamic_cast<TfmAxis*>(d);
        EXPECT_TRUE(axis);
        if (!axis)
            return int(mrCancel);
        Open(axis);
        EXPECT_EQ(axis->windowTitle(), "Оси");
        EXPECT_EQ(axis->Node(5)->text(0), "Ось глубины");
        EXPECT_EQ(axis->chbAxis->text(), "Показывать все оси");
        EXPECT_EQ(axis->rbScientific->text(), "Научный");
        EXPECT_EQ(axis->pgcAxis->tabText(axis->pgcAxis->indexOf(axis->tsGrid)), "Сетка");
        EXPECT_EQ(axis->btnTitleFont->text(), "Шрифт...");
        axis->chbInvert->click();
        axis->btnOk->click();
        return axis->result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    });
    Main->PrefAxis->trigger();
    EXPECT_EQ(modal.ClassNames, QStringList({"TfmAxis"}));
    // Accepting the dialog moves the document from saved to modified.
    EXPECT_EQ(Child->State, dsModified);
    EXPECT_TRUE(Chart()->LeftAxis->Inverted);
}

TEST_F(AxisDialog, BoundEditsShowAWholeDateAndTimeAndEveryTabIsReachable)
{
    // Two-digit days and months and a time with seconds: the widest texts a date-time bound shows.
    Chart()->LeftAxis->SetMinMax(46384.99998, 46387.5);
    Child->AddNewSeries(1, "Line");
    auto dialog = OpenAxis();
    dialog->chbDateTime->click();
    for (QLineEdit* edit : {dialog->edAxisMin, dialog->edAxisMax}) {
        SCOPED_TRACE(edit->text().toStdString());
        ASSERT_TRUE(edit->text().contains(':'));
        QStyleOptionFrame frame;
        frame.initFrom(edit);
        frame.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit);
        // The edit keeps a margin of two pixels each side inside its contents.
        const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &frame, edit).width() - 4;
        EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), room);
    }
    // Every tab of the page control must be reachable; the fixture helper checks this.
    ExpectEveryTabReachable(dialog->pgcAxis);
}
