// The Series dialog's kind pages: which Points and Features pages each kind gets, every control writing its
// property into the selected series at once (and only into a series of its kind), Cancel bringing the
// records back, the enabling rules between controls and the chart's 3D view, and the numeric checks.
#include "charting/seriestypes.h"
#include "dialogs/uSeries.h"
#include "platform/sysutils.h"
#include "platform/updown.h"
#include "tests/dialogs/dialogs_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Fixture that adds series to the open child's chart with AddNewSeries and drives a TfmSeries
// dialog opened over that child. Its helpers select list rows, read whether a tab is visible, and
// serialise every series record, so a test can compare the chart's state before and after an
// action.
class SeriesKinds : public DialogTest {
protected:
    // The dialog is created with the child as parent and shown through the base fixture's Open.
    // The returned unique_ptr owns it, so it is destroyed when the test's pointer goes out of
    // scope or is reset.
    std::unique_ptr<TfmSeries> OpenSeries()
    {
        auto dialog = std::make_unique<TfmSeries>(Child);
        Open(dialog.get());
        return dialog;
    }
    // Returns the new series so a test can cast it to its concrete type. The code picks the kind:
    // the cases below cast code 6 to TPieSeries and code 8 to TChartShape.
    TChartSeries* Add(int code, const QString& title) { return Child->AddNewSeries(code, title); }
    // Writes each series with its chart index into one string list and returns the joined text.
    // Two equal texts mean no series property changed in between, which is how the Cancel and
    // rejection checks work.
    QString Records() const
    {
        // A pie's record keeps the radius it is drawn with, which the chart works out when it next paints;
        // lay the chart out now, as that paint would, so the text does not depend on whether it came yet.
        Chart()->Layout();
        // A fresh TSaveLoad and list for each call, so nothing from an earlier snapshot leaks into
        // this one.
        TSaveLoad saveLoad;
        TStringList lines;
        const std::vector<TChartSeries*>& all = Chart()->SeriesList();
        for (int i = 0; i < static_cast<int>(all.size()); ++i)
            saveLoad.WriteSeries(&lines, all[static_cast<std::size_t>(i)], i, false);
        return lines.Text();
    }
    // Rows are addressed by top-level index. The tests add series in the order they expect the
    // rows to appear, or ask SeriesIndexOf for the row.
    static void Choose(TfmSeries* d, int index) { d->lvSeries->setCurrentItem(d->lvSeries->topLevelItem(index)); }
    // A page counts as shown when its tab is visible, whether or not it is the current page.
    static bool Shown(TfmSeries* d, QWidget* page) { return d->pgcGraph->isTabVisible(d->pgcGraph->indexOf(page)); }
    // Picks a listed colour the user's way (item 0 is the custom colour).
    static void PickColor(TColorBox* box, int listed) { box->UserSelect(listed + 1); }
    // Indexes the standard table without the custom entry, so Listed(n) is the colour that
    // PickColor(box, n) selects.
    static TColor Listed(int listed) { return TColorBox::StandardColors[listed].Color; }
};

}  // namespace

TEST_F(SeriesKinds, EachKindGetsItsPages)
{
    // Type codes 1 to 11 and an average function series (a line series).
    const struct {
        int Code;
        bool Points;
        const char* Features;  // object name, or "" for none
    } cases[] = {{1, true, "tsLineFeature"},   {2, false, "tsBarFeature"},   {3, false, "tsBarFeature"},
                 {4, true, "tsAreaFeature"},   {5, false, "tsPointFeature"}, {6, false, "tsPieFeature"},
                 {7, false, ""},               {8, false, "tsShapeFeature"}, {9, false, "tsGanttFeature"},
                 {10, false, "tsArrowFeature"}, {11, false, "tsBubbleFeature"}, {18, true, "tsLineFeature"}};
    // Series are added in case order, so list row i belongs to case i when the loop below chooses
    // it.
    for (const auto& c : cases)
        Add(c.Code, QString("S%1").arg(c.Code));
    auto dialog = OpenSeries();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.Code);
        Choose(dialog.get(), i);
        EXPECT_EQ(Shown(dialog.get(), dialog->tsPoint), c.Points);
        QStringList features;
        // Pages 4 to 12 of the dialog's Pages array are scanned as the feature pages. The names of
        // the visible ones are collected and compared as a list; for code 7 that list must be
        // empty.
        for (int p = 4; p <= 12; ++p)
            if (Shown(dialog.get(), dialog->Pages[static_cast<std::size_t>(p)]))
                features << dialog->Pages[static_cast<std::size_t>(p)]->objectName();
        EXPECT_EQ(features, *c.Features ? QStringList{c.Features} : QStringList{});
        // An inactive series shows none of them; activating it brings them back.
        dialog->chbActive->click();
        EXPECT_FALSE(Shown(dialog.get(), dialog->tsPoint));
        for (int p = 4; p <= 12; ++p)
            EXPECT_FALSE(Shown(dialog.get(), dialog->Pages[static_cast<std::size_t>(p)]));
        dialog->chbActive->click();
        EXPECT_EQ(Shown(dialog.get(), dialog->tsPoint), c.Points);
    }
}

TEST_F(SeriesKinds, SelectionKeepsTheUserOnTheSameKindOfPage)
{
    Add(2, "Bar");
    Add(6, "Pie");
    Add(1, "Line");
    Add(4, "Area");
    Add(5, "Point");
    auto dialog = OpenSeries();
    Choose(dialog.get(), 0);
    // Starts on the bar's feature page. Choosing the pie must land on the pie's feature page, so
    // the dialog keeps the kind of page rather than the exact page.
    dialog->pgcGraph->setCurrentWidget(dialog->tsBarFeature);
    Choose(dialog.get(), 1);
    EXPECT_EQ(dialog->pgcGraph->currentWidget(), dialog->tsPieFeature);
    // The help context follows whichever page ends up current.
    EXPECT_EQ(dialog->HelpContext(), 47);
    Choose(dialog.get(), 2);
    EXPECT_EQ(dialog->pgcGraph->currentWidget(), dialog->tsLineFeature);
    EXPECT_EQ(dialog->HelpContext(), 43);
    // From the Points page of the line series, choosing the area series keeps the Points page,
    // because an area series also gets one.
    dialog->pgcGraph->setCurrentWidget(dialog->tsPoint);
    Choose(dialog.get(), 3);
    EXPECT_EQ(dialog->pgcGraph->currentWidget(), dialog->tsPoint);
    EXPECT_EQ(dialog->HelpContext(), 41);
    // A point series has no Points page: the page control shows some other page.
    Choose(dialog.get(), 4);
    EXPECT_NE(dialog->pgcGraph->currentWidget(), dialog->tsPoint);
}

TEST_F(SeriesKinds, ControlsWriteTheirPropertyLiveAndCancelRestores)
{
    using Act = std::function<void(TfmSeries*)>;
    using Got = std::function<bool(TChartSeries*)>;
    // Do performs one user action and Written reports whether that action's property is now set on
    // the series. Each case must start with Written false, or the write could not be seen.
    const struct {
        int Code;
        const char* What;
        Act Do;
        Got Written;
    } cases[] = {
        {1, "display points", [](TfmSeries* d) { d->chbPointDisplay->click(); },
         [](TChartSeries* s) { return static_cast<TLineSeries*>(s)->Pointer->Visible.Get(); }},
        {1, "point style", [](TfmSeries* d) { Pick(d->cbPointPStyle, 6); },
         [](TChartSeries* s) { return static_cast<TLineSeries*>(s)->Pointer->Style.Get() == psStar; }},
        {1, "point colour", [](TfmSeries* d) { PickColor(d->crbPointPColor, 4); },
         [](TChartSeries* s) { return static_cast<TLineSeries*>(s)->Pointer->Brush->Color.Get() == Listed(4); }},
        {1, "stairs", [](TfmSeries* d) { d->chbLineStairs->click(); },
         [](TChartSeries* s) { return static_cast<TLineSeries*>(s)->Stairs.Get(); }},
        {1, "line pattern", [](TfmSeries* d) { Pick(d->cbeLinePattern, 5); },
         [](TChartSeries* s) { return static_cast<TLineSeries*>(s)->LineBrush.Get() == bsBDiagonal; }},
        {1, "line colour", [](TfmSeries* d) { PickColor(d->crbLineColor, 2); },
         [](TChartSeries* s) { return s->SeriesColor.Get() == Listed(2); }},
        {2, "bar style", [](TfmSeries* d) { Pick(d->cbBarStyle, 3); },
         [](TChartSeries* s) { return static_cast<TBarSeries*>(s)->BarStyle.Get() == bsCilinder; }},
        {3, "horizontal bar pattern", [](TfmSeries* d) { Pick(d->cbeBarPattern, 6); },
         [](TChartSeries* s) { return static_cast<THorizBarSeries*>(s)->BarBrush->Style.Get() == bsCross; }},
        {2, "use origin", [](TfmSeries* d) { d->chbBarOrigin->click(); },
         [](TChartSeries* s) { return !static_cast<TBarSeries*>(s)->UseYOrigin.Get(); }},
        {2, "bar width up-down", [](TfmSeries* d) { d->udBarWidth->SetPosition(40); emit d->udBarWidth->Click(); },
         [](TChartSeries* s) { return static_cast<TBarSeries*>(s)->BarWidthPercent.Get() == 40; }},
        {4, "area pattern", [](TfmSeries* d) { Pick(d->cbeAreaPattern, 2); },
         [](TChartSeries* s) { return static_cast<TAreaSeries*>(s)->AreaBrush.Get() == bsHorizontal; }},
        {4, "area points display", [](TfmSeries* d) { d->chbPointDisplay->click(); },
         [](TChartSeries* s) { return static_cast<TAreaSeries*>(s)->Pointer->Visible.Get(); }},
        {5, "point style", [](TfmSeries* d) { Pick(d->cbPointStyle, 7); },
         [](TChartSeries* s) { return static_cast<TPointSeries*>(s)->Pointer->Style.Get() == psDiamond; }},
        {5, "point colour sets the series colour", [](TfmSeries* d) { PickColor(d->crbPointColor, 3); },
         [](TChartSeries* s) { return s->SeriesColor.Get() == Listed(3); }},
        {6, "pie rotation", [](TfmSeries* d) { Type(d->edPieRotate, "90"); Leave(d->edPieRotate); },
         [](TChartSeries* s) { return static_cast<TPieSeries*>(s)->RotationAngle.Get() == 90; }},
        {6, "pie order", [](TfmSeries* d) { Pick(d->cbPieOrder, 2); },
         [](TChartSeries* s) { return static_cast<TPieSeries*>(s)->PieValues->Order.Get() == loDescending; }},
        {6, "patterns", [](TfmSeries* d) { d->chbPatterns->click(); },
         [](TChartSeries* s) { return static_cast<TPieSeries*>(s)->UsePatterns.Get(); }},
        {6, "auto X radius off", [](TfmSeries* d) { d->chbPieXAuto->click(); },
         [](TChartSeries* s) { return static_cast<TPieSeries*>(s)->CustomXRadius.Get() > 0; }},
        {6, "group label",
         [](TfmSeries* d) {
             // Style 1 is chosen first because the label edit is only enabled for it (see
             // EnablingRules). The edit is then focused and typed into, so the text must end with
             // the typed X.
             Pick(d->cbPieStyle, 1);
             d->edPieLabel->setFocus();
             QTest::keyClicks(d->edPieLabel, "X");
         },
         [](TChartSeries* s) { return static_cast<TPieSeries*>(s)->OtherSlice->Text.Get().endsWith("X"); }},
        {6, "group value", [](TfmSeries* d) { Pick(d->cbPieStyle, 2); Type(d->edPieValue, "2.5"); Leave(d->edPieValue); },
         [](TChartSeries* s) { return static_cast<TPieSeries*>(s)->OtherSlice->Value.Get() == 2.5; }},
        {8, "shape right aligned", [](TfmSeries* d) { d->rbShapeRight->click(); },
         [](TChartSeries* s) { return static_cast<TChartShape*>(s)->Alignment.Get() == taRightJustify; }},
        {8, "shape text", [](TfmSeries* d) { d->mmShapeText->setPlainText("one\ntwo"); },
         [](TChartSeries* s) {
             // The memo's two lines must arrive as two separate entries in the shape's text list.
             return static_cast<TChartShape*>(s)->Text->List() == QStringList({"one", "two"});
         }},
        {8, "shape style", [](TfmSeries* d) { Pick(d->cbShapeStyle, 7); },
         [](TChartSeries* s) { return static_cast<TChartShape*>(s)->Style.Get() == chasDiamond; }},
        {9, "connecting lines", [](TfmSeries* d) { d->chbGanttConDisplay->click(); },
         [](TChartSeries* s) { return !static_cast<TGanttSeries*>(s)->ConnectingPen->Visible.Get(); }},
        {9, "Gantt height", [](TfmSeries* d) { Type(d->edGanttHeight, "12"); Leave(d->edGanttHeight); },
         [](TChartSeries* s) { return static_cast<TGanttSeries*>(s)->Pointer->VertSize.Get() == 12; }},
        {10, "arrow pattern", [](TfmSeries* d) { Pick(d->cbeArrowPattern, 7); },
         [](TChartSeries* s) { return static_cast<TArrowSeries*>(s)->Pointer->Brush->Style.Get() == bsDiagCross; }},
        {11, "bubble colour each", [](TfmSeries* d) { d->chbBubbleColor->click(); },
         [](TChartSeries* s) { return s->ColorEachPoint.Get() != false; }},
    };
    // Series are never removed between cases, so every pass adds two more. Records therefore
    // covers the series from earlier cases too, and Cancel must leave all of them untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TChartSeries* series = Add(c.Code, "S");
        // A second series that the actions must not touch. Cancel has to bring its record back as
        // well.
        Add(1, "Other");
        auto dialog = OpenSeries();
        // A pie's record holds the radii it was last drawn with: let the chart paint first.
        Chart()->grab();
        const QString before = Records();
        Choose(dialog.get(), Chart()->SeriesIndexOf(series));
        // ASSERT stops this case if the property is already set, since a write could not then be
        // proven.
        ASSERT_FALSE(c.Written(series));
        c.Do(dialog.get());
        EXPECT_TRUE(c.Written(series));
        // After Cancel, the chart is painted again so the radii in the records are recomputed the
        // same way as in the snapshot.
        dialog->btnCancel->click();
        Chart()->grab();
        EXPECT_EQ(Records(), before);
        EXPECT_FALSE(c.Written(series));
        // The dialog is destroyed before the next case opens a new one on the grown chart.
        dialog.reset();
    }
}

TEST_F(SeriesKinds, ControlsOfAnotherKindWriteNothing)
{
    TChartSeries* gantt = Add(9, "G");
    auto dialog = OpenSeries();
    // The Gantt series is the only series, so it is the one selected when the point and line page
    // controls are used below.
    const QString before = Records();
    // The point page's controls are not a Gantt series' even though Gantt series are point series.
    Pick(dialog->cbPointStyle, 7);
    PickColor(dialog->crbLineColor, 2);
    dialog->chbLineStairs->click();
    dialog->chbPointDisplay->click();
    EXPECT_EQ(Records(), before);
    // Also checks the series colour directly, against the colour that the line colour box would
    // have written.
    EXPECT_NE(gantt->SeriesColor.Get(), Listed(2));
}

TEST_F(SeriesKinds, EnablingRules)
{
    Add(2, "Bar1");
    Add(3, "HBar");
    Add(1, "Line");
    Add(6, "Pie");
    auto dialog = OpenSeries();
    TfmSeries* d = dialog.get();
    // 3D is switched off both on the chart and in the dialog's box, so each later click on chb3D
    // is known to turn it on or off.
    Chart()->View3D = false;
    d->chb3D->setChecked(false);

    // One vertical and one horizontal bar series: no multiple bars for either.
    Choose(d, 0);
    // There is one vertical bar series and one horizontal one, so neither kind has two series and
    // the multiple-bars box stays disabled.
    EXPECT_FALSE(d->cbBarMult->isEnabled());
    // The origin edit follows the "Use origin" box in either state; the click in between checks
    // both.
    EXPECT_EQ(d->edBarOrigin->isEnabled(), d->chbBarOrigin->isChecked());
    d->chbBarOrigin->click();
    EXPECT_EQ(d->edBarOrigin->isEnabled(), d->chbBarOrigin->isChecked());
    // Dark bar 3D is only enabled while 3D is on. The second click turns 3D off again for the next
    // checks.
    EXPECT_FALSE(d->chbBarDark->isEnabled());
    d->chb3D->click();
    EXPECT_TRUE(d->chbBarDark->isEnabled());
    d->chb3D->click();
    Choose(d, 1);
    EXPECT_FALSE(d->lbBarMult->isEnabled());
    // The bar colour box is disabled by clicking chbBarColor from its starting state.
    d->chbBarColor->click();
    EXPECT_FALSE(d->crbBarColor->isEnabled());

    // Points page: a Circle has no 3D whatever else is checked.
    Choose(d, 2);
    // 3D is turned on and pointer display is forced on, so only the pointer style decides whether
    // the pointer 3D boxes are enabled.
    d->chb3D->click();
    if (!d->chbPointDisplay->isChecked())
        d->chbPointDisplay->click();
    Pick(d->cbPointPStyle, 0);
    EXPECT_TRUE(d->chbPointP3D->isEnabled());
    // Style 1 is the Circle, which disables both pointer 3D and dark, while the line's dark box
    // stays enabled as long as 3D is on.
    Pick(d->cbPointPStyle, 1);
    EXPECT_FALSE(d->chbPointP3D->isEnabled());
    EXPECT_FALSE(d->chbPointPDark->isEnabled());
    EXPECT_TRUE(d->chbLineDark->isEnabled());
    d->chb3D->click();
    EXPECT_FALSE(d->chbLineDark->isEnabled());
    // Inverted follows Stairs; it is checked before and after a toggle so both states are covered.
    EXPECT_EQ(d->chbLineInverted->isEnabled(), d->chbLineStairs->isChecked());
    d->chbLineStairs->click();
    EXPECT_EQ(d->chbLineInverted->isEnabled(), d->chbLineStairs->isChecked());
    // The pointer width edit follows the display box, which is now off after this click.
    d->chbPointDisplay->click();
    EXPECT_EQ(d->edPointPWidth->isEnabled(), d->chbPointDisplay->isChecked());

    // Pie radii: Auto and circling.
    auto* pie = static_cast<TPieSeries*>(Chart()->Series(3));
    // A radius of 0 reads as Auto. Here X=0 gives Auto checked with its edit disabled, and Y=80
    // gives Auto unchecked with the edit enabled and the up-down at 80.
    pie->CustomXRadius = 0;
    pie->CustomYRadius = 80;
    pie->Circled = false;
    // Choosing another row and coming back makes the dialog reload the pie's new values into the
    // controls.
    Choose(d, 2);
    Choose(d, 3);
    EXPECT_TRUE(d->chbPieXAuto->isChecked());
    EXPECT_FALSE(d->edPieXRadius->isEnabled());
    EXPECT_FALSE(d->chbPieYAuto->isChecked());
    EXPECT_TRUE(d->edPieYRadius->isEnabled());
    EXPECT_EQ(d->udPieYRadius->Position(), 80);
    // Circling writes 0 to both radii and disables the X Auto box and the Y edit.
    d->chbPieCircle->click();
    EXPECT_EQ(pie->CustomXRadius.Get(), 0);
    EXPECT_EQ(pie->CustomYRadius.Get(), 0);
    EXPECT_FALSE(d->chbPieXAuto->isEnabled());
    EXPECT_FALSE(d->edPieYRadius->isEnabled());
    // Unchecking Circled brings the Y radius back to 80 and X stays 0, so the earlier custom radii
    // are restored rather than recomputed.
    d->chbPieCircle->click();
    EXPECT_EQ(pie->CustomXRadius.Get(), 0);
    EXPECT_EQ(pie->CustomYRadius.Get(), 80);
    // Turning X Auto off writes the up-down's current position as the custom X radius.
    d->chbPieXAuto->click();
    EXPECT_EQ(pie->CustomXRadius.Get(), d->udPieXRadius->Position());
    EXPECT_TRUE(d->edPieXRadius->isEnabled());
    // The pie style enables the group edits: style 0 disables the value edit and style 1 enables
    // the label edit.
    Pick(d->cbPieStyle, 0);
    EXPECT_FALSE(d->edPieValue->isEnabled());
    Pick(d->cbPieStyle, 1);
    EXPECT_TRUE(d->edPieLabel->isEnabled());
}

TEST_F(SeriesKinds, MultipleBarsNeedTwoOfTheSameKind)
{
    Add(2, "Bar1");
    Add(2, "Bar2");
    auto dialog = OpenSeries();
    EXPECT_TRUE(dialog->cbBarMult->isEnabled());
    // With two vertical bar series, choosing entry 2 writes mbStacked into the first series, which
    // is the row selected when the dialog opens.
    Pick(dialog->cbBarMult, 2);
    EXPECT_EQ(static_cast<TBarSeries*>(Chart()->Series(0))->MultiBar.Get(), mbStacked);
}

TEST_F(SeriesKinds, NumericChecks)
{
    // The bounds are X 2..10 and Y 1..5. Each edit is checked against the opposite bound, e.g. a
    // left of 12 is over X1=10 and is rejected with that maximum.
    auto* shape = static_cast<TChartShape*>(Add(8, "Shape"));
    shape->X0 = 2;
    shape->X1 = 10;
    shape->Y0 = 1;
    shape->Y1 = 5;
    Add(2, "Bar");
    Add(6, "Pie");
    auto dialog = OpenSeries();
    TfmSeries* d = dialog.get();
    // The decimal separator comes from the format settings, so this input is accepted. "1.5.2",
    // with two separators, is not.
    const QString rightDecimal = QString("-2") + FormatSettings().DecimalSeparator + "5";
    // The expected warnings come from the dialog's own message table and are formatted with the
    // bound they report.
    QStringList expected = {d->Messages->Values("WarValueMax"), d->Messages->Values("WarValueMin")};
    const struct {
        int Series;
        // A pointer to member lets each case name its edit; it is resolved against the live dialog
        // with ->*.
        QLineEdit* TfmSeries::*Edit;
        QString Typed;
        // Non-empty messages only need to appear as a substring of the single message shown.
        QString Message;  // empty: accepted
    } cases[] = {
        {0, &TfmSeries::edShapeLeft, "12", Format(expected[0], {10.0})},
        {0, &TfmSeries::edShapeLeft, "10", ""},
        {0, &TfmSeries::edShapeRight, "1", Format(expected[1], {10.0})},  // X0 is 10 now
        {0, &TfmSeries::edShapeTop, "6", Format(expected[0], {5.0})},
        {0, &TfmSeries::edShapeBottom, "0", Format(expected[1], {1.0})},
        {0, &TfmSeries::edShapeBottom, "1", ""},
        {0, &TfmSeries::edShapeTop, "x", "It is invalid unit."},
        {1, &TfmSeries::edBarOrigin, "1.5.2", "It is invalid unit."},
        {1, &TfmSeries::edBarOrigin, rightDecimal, ""},
        {1, &TfmSeries::edBarOffset, "120 %", "between -100 and 100"},
        {2, &TfmSeries::edPieRotate, "400", "between 0 and 360"},
        {2, &TfmSeries::edPieExplode, "1 pxl", "It is invalid unit."},
    };
    // The origin edit takes input only while "Use origin" is checked.
    Choose(d, 1);
    // The origin edit is enabled only while "Use origin" is checked, so it is checked before the
    // cases type into it.
    if (!d->chbBarOrigin->isChecked())
        d->chbBarOrigin->click();
    EXPECT_TRUE(d->edBarOrigin->isEnabled());
    for (const auto& c : cases) {
        SCOPED_TRACE((c.Typed + " " + c.Message).toStdString());
        Choose(d, c.Series);
        QLineEdit* edit = d->*c.Edit;
        // The user types into the page that shows the edit.
        for (QWidget* w = edit; w; w = w->parentWidget())
            if (d->pgcGraph->indexOf(w) >= 0)
                d->pgcGraph->setCurrentWidget(w);
        const QString old = edit->text();
        const QString records = Records();
        MessageRecorder messages;
        Type(edit, c.Typed);
        Leave(edit);
        // An accepted value must show no message and change the records, so each accepted case
        // types a value that differs from the current one.
        if (c.Message.isEmpty()) {
            EXPECT_EQ(messages.Count(), 0);
            EXPECT_NE(Records(), records);
            continue;
        }
        // A rejected value shows exactly one message, restores the edit's old text and leaves the
        // records alone. ValidationFailed is cleared so the next case starts fresh.
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts().first().contains(c.Message)) << messages.Texts().first().toStdString();
        EXPECT_EQ(edit->text(), old);
        EXPECT_EQ(Records(), records);
        EXPECT_TRUE(d->ValidationFailed);
        d->ValidationFailed = false;
    }
    // The final state comes only from the accepted cases: X0 from "10" and Y1 from bottom "1".
    EXPECT_EQ(shape->X0.Get(), 10.0);
    EXPECT_EQ(shape->Y1.Get(), 1.0);
}

TEST_F(SeriesKinds, PointColourBoxShowsThePointersBrush)
{
    auto* point = static_cast<TPointSeries*>(Add(5, "P"));
    Add(1, "L");
    // The pointer brush is set before the dialog opens, so the box must show it on load.
    point->Pointer->Brush->Color = Listed(5);
    auto dialog = OpenSeries();
    EXPECT_EQ(dialog->crbPointColor->Selected(), Listed(5));
    // Picking in this box writes the series colour.
    PickColor(dialog->crbPointColor, 7);
    EXPECT_EQ(point->SeriesColor.Get(), Listed(7));
    // After choosing another row and coming back, the box shows the pointer brush's colour,
    // whatever the pick did to it.
    Choose(dialog.get(), 1);
    Choose(dialog.get(), 0);
    EXPECT_EQ(dialog->crbPointColor->Selected(), point->Pointer->Brush->Color.Get());
}
