// The Add Series gallery and the Series Name dialog: what a document's series let the user pick, the
// arrow keys and the mouse, closing with and without a pick, the language texts, and Edit > Add Series
// putting the named series into the active chart.
#include "charting/chart.h"
#include "charting/seriestypes.h"
#include "documents/seriestypes.h"
#include "documents/uChartType.h"
#include "documents/uChild.h"
#include "documents/uNameGraph.h"
#include "shell/uMain.h"
#include "tests/shell/shell_env.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// Each test gets a fresh main window and takes its first document window as Child; the tests fill
// Child->Chart1 with series and then open the gallery on that document, so what the gallery offers
// follows from the chart's contents.
class Gallery : public ::testing::Test {
protected:
    // Settings are seeded before the main window is built, and ParamStr is set before show(),
    // which is the point after which a document window is expected.
    void SetUp() override
    {
        Env.SeedSettings();
        Main = std::make_unique<TfmRavuvi>();
        Main->ParamStr = {"ravuvi"};
        Main->show();
        // first() needs show() to have opened at least one document window; on an empty list it is
        // undefined behaviour.
        Child = Main->MDIChildren().first();
    }
    void TearDown() override
    {
        // The main window is destroyed before DeleteClosedWindows is called, the same order
        // AddSeriesIsOfferedUnlessAPieLeads uses after closing a document window.
        Main.reset();
        DeleteClosedWindows();
    }

    // Puts series of the given classes into the document's chart, in order.
    void AddSeries(std::initializer_list<const char*> classes)
    {
        // Each series gets the chart as its QObject parent and is then added with AddSeries, in
        // the order given; order matters because the expected results depend on which series comes
        // first, as with a shape before or after a pie.
        TChart* chart = Child->Chart1;
        for (const char* name : classes) {
            TChartSeries* s = nullptr;
            // An unknown class name matches no branch and leaves s null.
            const QString c = name;
            if (c == "TLineSeries") s = new TLineSeries(chart);
            else if (c == "TBarSeries") s = new TBarSeries(chart);
            else if (c == "THorizBarSeries") s = new THorizBarSeries(chart);
            else if (c == "TAreaSeries") s = new TAreaSeries(chart);
            else if (c == "TPointSeries") s = new TPointSeries(chart);
            else if (c == "TPieSeries") s = new TPieSeries(chart);
            else if (c == "TFastLineSeries") s = new TFastLineSeries(chart);
            else if (c == "TChartShape") s = new TChartShape(chart);
            else if (c == "TGanttSeries") s = new TGanttSeries(chart);
            else if (c == "TArrowSeries") s = new TArrowSeries(chart);
            else if (c == "TBubbleSeries") s = new TBubbleSeries(chart);
            else if (c == "Function") {
                // A function series is built as a line series with an average function attached,
                // and the compatibility cases expect it to count as a line (ccLine).
                s = new TLineSeries(chart);
                s->SetFunction(new TAverageTeeFunction(chart));
            }
            // An ASSERT in a void helper returns only from AddSeries, so the calling test goes on
            // with the series added so far.
            ASSERT_TRUE(s) << name;
            chart->AddSeries(s);
        }
    }

    // The gallery as the user first sees it.
    std::unique_ptr<TfmType> OpenGallery()
    {
        // The gallery's parent is the document window, but the unique_ptr deletes it at the end of
        // the test body, before TearDown destroys Main and the document windows with it.
        auto gallery = std::make_unique<TfmType>(Child);
        gallery->show();
        return gallery;
    }

    // Only codes 1 to 11, the Series page, are collected; the function charts 12 to 18 are left
    // out of the set.
    static std::set<int> EnabledCodes(const TfmType& gallery)
    {
        std::set<int> codes;
        for (int code = 1; code <= 11; ++code)
            if (gallery.ChartOf(code)->isEnabled())
                codes.insert(code);
        return codes;
    }

    // Env provides the seeded settings, English.ini writes and the copied language files used
    // below.
    TShellEnvironment Env;
    std::unique_ptr<TfmRavuvi> Main;
    // Not owned by the fixture; Main owns the document window.
    TfmChild* Child = nullptr;
};

// Every Series-page code, the set an empty chart leaves pickable.
const std::set<int> AllKinds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Answers the name dialog: types the name and presses OK (or Cancel).
ModalHook::Action NameDialog(const QString& name, bool ok = true)
{
    // name and ok are captured by value because the action runs later, when the hook meets the
    // dialog, after NameDialog has returned.
    return [name, ok](QDialog* d) {
        auto* dialog = qobject_cast<TfmGraphName*>(d);
        EXPECT_TRUE(dialog);
        // A dialog of any other class is answered with mrCancel so the flow stops instead of
        // dereferencing a null pointer.
        if (!dialog)
            return static_cast<int>(mrCancel);
        // Each name dialog is expected to open with an empty edit, even the second one in
        // CancelInTheNameDialogKeepsTheGalleryOpen.
        EXPECT_TRUE(dialog->edName->text().isEmpty());
        dialog->edName->setText(name);
        (ok ? dialog->btnOk : dialog->btnCancel)->click();
        // The dialog's own result after the click becomes the hook's answer, so Cancel here
        // reaches the gallery as a cancelled name.
        return dialog->result();
    };
}

}  // namespace

TEST_F(Gallery, CompatibilityWithTheDocumentsSeries)
{
    // The cases show the rule the gallery keeps: the first series that is not a TChartShape sets
    // the class, so Shape+Line gives ccLine, Shape+Bubble+Line gives ccBubble, and only all shapes
    // give ccShapes; with a pie nothing is pickable, SelTag is 0 and Cancel takes the focus.
    const struct {
        std::initializer_list<const char*> Series;
        int Class;
        std::set<int> Enabled;
        bool Functions;
        int Focus;  // SelTag after opening
    } cases[] = {
        {{}, ccEmpty, AllKinds, true, 1},
        {{"TLineSeries"}, ccLine, {1, 2, 4, 5, 7, 8}, true, 1},
        {{"TChartShape", "TLineSeries"}, ccLine, {1, 2, 4, 5, 7, 8}, true, 1},
        {{"Function"}, ccLine, {1, 2, 4, 5, 7, 8}, true, 1},
        {{"TBarSeries", "THorizBarSeries"}, ccLine, {1, 2, 4, 5, 7, 8}, true, 1},
        {{"TAreaSeries"}, ccLine, {1, 2, 4, 5, 7, 8}, true, 1},
        {{"TPointSeries"}, ccLine, {1, 2, 4, 5, 7, 8}, true, 1},
        {{"TFastLineSeries"}, ccLine, {1, 2, 4, 5, 7, 8}, true, 1},
        {{"TChartShape", "TChartShape"}, ccShapes, {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}, true, 1},
        {{"THorizBarSeries"}, ccHorizBar, {3, 8}, false, 3},
        {{"TPieSeries"}, ccPie, {}, false, 0},
        {{"TChartShape", "TPieSeries"}, ccPie, {}, false, 0},
        // Gantt, arrow and bubble series are point series, yet class names are compared exactly.
        {{"TGanttSeries"}, ccGantt, {8, 9}, false, 9},
        {{"TArrowSeries"}, ccArrow, {8, 10}, false, 10},
        {{"TChartShape", "TBubbleSeries", "TLineSeries"}, ccBubble, {8, 11}, false, 11},
    };
    // RemoveAllSeries is followed by deleting the chart's series children, so nothing from the
    // previous case stays in the chart or in its child list.
    for (const auto& c : cases) {
        Child->Chart1->RemoveAllSeries();
        qDeleteAll(Child->Chart1->findChildren<TChartSeries*>());
        AddSeries(c.Series);
        // The trace labels any failure with the case's class names joined by commas.
        SCOPED_TRACE(QStringList(c.Series.begin(), c.Series.end()).join(",").toStdString());
        auto gallery = OpenGallery();
        EXPECT_EQ(gallery->CompatClass, c.Class);
        EXPECT_EQ(EnabledCodes(*gallery), c.Enabled);
        for (int code = 1; code <= 11; ++code) {
            const bool disabled = !c.Enabled.contains(code);
            // A chart counts as grey exactly when its Color is clBtnShadow, checked in both
            // directions for every Series-page code.
            EXPECT_EQ(gallery->ChartOf(code)->Color == clBtnShadow, disabled) << code;
        }
        // Tab 1 is the Functions page; it stays visible only for the empty, line and shapes
        // classes.
        EXPECT_EQ(gallery->pgcType->isTabVisible(1), c.Functions);
        EXPECT_EQ(gallery->SelTag, c.Focus);
        // Focus 0 means nothing could be picked, so the focus goes to Cancel instead of a chart.
        if (c.Focus != 0)
            EXPECT_EQ(gallery->focusWidget(), gallery->ChartOf(c.Focus));
        else
            EXPECT_EQ(gallery->focusWidget(), gallery->btnCancel);
    }
}

TEST_F(Gallery, ArrowKeysMoveAmongThePickableCharts)
{
    // Keys move by position, not by code, in rows of five: Series positions 1-5 hold codes 1-5, 6
    // is Pie, 7 is 2D Line, 8-10 hold codes 9-11 and 11 holds Shape (code 8). Worked example: Down
    // from Point adds 5, position 5 to 10, which is Bubble, code 11; Down from 2D Line reaches 12,
    // which is empty, so the move lands on Shape.
    const struct {
        int Class;
        bool Functions;  // on the Functions page
        int From;        // type code of the chart with the focus
        int Key;
        int To;          // type code that has the focus afterwards
    } cases[] = {
        // The Series page: positions 1 Line ... 5 Point, 6 Pie ... 10 Bubble, 11 Shape.
        {ccEmpty, false, 5, Qt::Key_Down, 11},   // Point to Bubble
        {ccEmpty, false, 7, Qt::Key_Down, 8},    // 2D Line: nothing at 12, so Shape
        {ccEmpty, false, 11, Qt::Key_Right, 8},  // Bubble to Shape
        {ccEmpty, false, 1, Qt::Key_Right, 2},
        {ccEmpty, false, 1, Qt::Key_Down, 6},
        {ccEmpty, false, 6, Qt::Key_Up, 1},
        {ccEmpty, false, 8, Qt::Key_Up, 6},      // Shape (11) up to Pie (6)
        {ccEmpty, false, 6, Qt::Key_Left, 5},    // the rows join: Pie back to Point
        {ccEmpty, false, 5, Qt::Key_Right, 6},
        // Nothing wraps around.
        {ccEmpty, false, 1, Qt::Key_Left, 1},
        {ccEmpty, false, 1, Qt::Key_Up, 1},
        {ccEmpty, false, 8, Qt::Key_Right, 8},
        {ccEmpty, false, 8, Qt::Key_Down, 8},
        {ccEmpty, false, 11, Qt::Key_Down, 8},
        // Grey charts are skipped: Horiz. Bar, Pie, Gantt, Arrow and Bubble.
        {ccLine, false, 2, Qt::Key_Right, 4},
        {ccLine, false, 4, Qt::Key_Left, 2},
        {ccLine, false, 1, Qt::Key_Down, 7},     // Pie grey: on to 2D Line
        {ccLine, false, 7, Qt::Key_Right, 8},    // past Gantt, Arrow, Bubble to Shape
        {ccLine, false, 8, Qt::Key_Up, 7},       // Pie grey: back from Shape to 2D Line
        {ccLine, false, 5, Qt::Key_Down, 7},     // Bubble grey: the next row from its start, Pie grey too
        {ccLine, false, 7, Qt::Key_Up, 2},
        {ccHorizBar, false, 3, Qt::Key_Right, 8},
        {ccHorizBar, false, 8, Qt::Key_Left, 3},
        {ccHorizBar, false, 3, Qt::Key_Down, 8},
        {ccHorizBar, false, 3, Qt::Key_Left, 3},
        // The Functions page: positions 0 Add ... 4 High, 5 Low, 6 Average.
        {ccEmpty, true, 12, Qt::Key_Down, 17},
        {ccEmpty, true, 16, Qt::Key_Down, 18},
        {ccEmpty, true, 17, Qt::Key_Up, 12},
        {ccEmpty, true, 12, Qt::Key_Left, 12},
        {ccEmpty, true, 18, Qt::Key_Right, 18},
        {ccEmpty, true, 16, Qt::Key_Right, 17},
    };
    // A fresh gallery is built on the stack for each case and is destroyed at the end of the
    // iteration, before the next one starts.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.Class << " from " << c.From << " key " << c.Key);
        TfmType gallery(Child);
        // CompatClass is set before show(), so the case's class, not the empty chart's, decides
        // which charts are grey.
        gallery.CompatClass = static_cast<std::uint8_t>(c.Class);
        gallery.show();
        // The page is turned before SelectChart, because turning it picks the page's first chart,
        // as MousePicksOnlyPickableCharts shows.
        if (c.Functions)
            gallery.pgcType->setCurrentIndex(1);
        gallery.SelectChart(gallery.ChartOf(c.From));
        // The starting chart must really be selected, or the key result would say nothing.
        ASSERT_EQ(gallery.SelTag, c.From);
        // The key goes to the focused widget, which SelectChart has made the chart itself.
        QTest::keyClick(gallery.focusWidget(), static_cast<Qt::Key>(c.Key));
        EXPECT_EQ(gallery.SelTag, c.To);
        EXPECT_EQ(gallery.focusWidget(), gallery.ChartOf(c.To));
        // One chart at a time wears the raised bevel and the gradient.
        for (int code = 1; code <= 18; ++code) {
            TChart* chart = gallery.ChartOf(code);
            EXPECT_EQ(chart->BevelOuter == bvRaised, code == c.To) << code;
            EXPECT_EQ(static_cast<bool>(chart->Gradient->Visible), code == c.To) << code;
        }
    }
}

// With no chart of the page focused the position is 1000: Left and Up find the last chart.
TEST(GalleryMove, FromOutsideThePage)
{
    // Index is the position: 0 is unused and false, and positions 1 to 11 are all pickable, as on
    // an empty chart's Series page.
    const std::vector<bool> series{false, true, true, true, true, true, true, true, true, true, true, true};
    const struct {
        int Key;
        int To;
    } cases[] = {{Qt::Key_Left, 11}, {Qt::Key_Up, 11}, {Qt::Key_Right, -1}, {Qt::Key_Down, -1}, {Qt::Key_Tab, -1}};
    // Left and Up from 1000 go to position 11, the last one; Right, Down and Tab give -1, meaning
    // no move.
    for (const auto& c : cases)
        EXPECT_EQ(GalleryMove(c.Key, 1000, series), c.To) << c.Key;
    // A page where nothing can be picked.
    const std::vector<bool> none(12, false);
    // With nothing pickable every arrow key gives -1.
    for (int key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down})
        EXPECT_EQ(GalleryMove(key, 1000, none), -1);
}

TEST_F(Gallery, ArrowKeyOnAButtonPicksAndIsSpent)
{
    auto gallery = OpenGallery();
    // With the OK button focused and no chart focused, Left works as from position 1000 and lands
    // on the last Series chart, Shape (code 8).
    gallery->btnOk->setFocus();
    QTest::keyClick(gallery->btnOk, Qt::Key_Left);
    EXPECT_EQ(gallery->SelTag, 8);
    EXPECT_EQ(gallery->focusWidget(), gallery->Chart8);
    // Right from the last chart changes nothing and the key goes on to the chart.
    QTest::keyClick(gallery->Chart8, Qt::Key_Right);
    EXPECT_EQ(gallery->focusWidget(), gallery->Chart8);
}

TEST_F(Gallery, MousePicksOnlyPickableCharts)
{
    // A bar series gives the line class, so Chart4 (Area) is pickable and Chart6 (Pie) is grey.
    AddSeries({"TBarSeries"});
    auto gallery = OpenGallery();
    QTest::mouseClick(gallery->Chart4, Qt::LeftButton);
    EXPECT_EQ(gallery->SelTag, 4);
    EXPECT_EQ(gallery->focusWidget(), gallery->Chart4);
    // A click on a grey chart changes neither SelTag nor the focus.
    QTest::mouseClick(gallery->Chart6, Qt::LeftButton);  // grey
    EXPECT_EQ(gallery->SelTag, 4);
    EXPECT_EQ(gallery->focusWidget(), gallery->Chart4);
    // Turning to the Functions page picks its first chart.
    gallery->pgcType->setCurrentIndex(1);
    // Turning to the Functions page picks code 12, Add, its first chart.
    EXPECT_EQ(gallery->SelTag, 12);
    QTest::mouseClick(gallery->Chart15, Qt::LeftButton);
    EXPECT_EQ(gallery->SelTag, 15);
    gallery->pgcType->setCurrentIndex(0);
    // Turning back picks the Series page's first chart again; the earlier pick of 4 is not
    // restored.
    EXPECT_EQ(gallery->SelTag, 1);
}

TEST_F(Gallery, OkAtOnceAsksForTheNameOfTheFocusedKind)
{
    const struct {
        std::initializer_list<const char*> Series;
        int Kind;
    } cases[] = {
        {{}, 1}, {{"THorizBarSeries"}, 3}, {{"TGanttSeries"}, 9}, {{"TArrowSeries"}, 10}, {{"TBubbleSeries"}, 11},
    };
    // For each class, OK straight after opening takes the chart that had the focus: 1 on an empty
    // chart, otherwise the class's own chart, such as 3 for a horizontal bar.
    for (const auto& c : cases) {
        Child->Chart1->RemoveAllSeries();
        qDeleteAll(Child->Chart1->findChildren<TChartSeries*>());
        AddSeries(c.Series);
        // The hook is in place before the gallery opens and holds one queued answer for the name
        // dialog.
        ModalHook modal;
        modal.Then(NameDialog("Sales"));
        auto gallery = OpenGallery();
        gallery->btnOk->click();
        // Exactly one modal dialog, the name dialog, is expected.
        EXPECT_EQ(modal.ClassNames, QStringList{"TfmGraphName"});
        EXPECT_FALSE(gallery->isVisible());
        EXPECT_EQ(gallery->result(), mrOk);
        EXPECT_EQ(gallery->SelTag, c.Kind);
        EXPECT_EQ(gallery->SeriesName, "Sales");
    }
}

TEST_F(Gallery, OkWithoutAPickClosesWithoutTheNameDialog)
{
    // With a pie series nothing is pickable, so SelTag starts at 0.
    AddSeries({"TPieSeries"});
    ModalHook modal;
    auto gallery = OpenGallery();
    ASSERT_EQ(gallery->SelTag, 0);
    gallery->btnOk->click();
    // OK with SelTag 0 closes the gallery with mrOk and asks no name; SeriesName stays empty, so a
    // caller must look at SelTag too.
    EXPECT_EQ(modal.Count(), 0);
    EXPECT_FALSE(gallery->isVisible());
    EXPECT_EQ(gallery->result(), mrOk);
    EXPECT_TRUE(gallery->SeriesName.isEmpty());
}

TEST_F(Gallery, CancelInTheNameDialogKeepsTheGalleryOpen)
{
    ModalHook modal;
    // The queued answers are used in order: the first name dialog is cancelled, the second accepts
    // an empty name.
    modal.Then(NameDialog("ignored", false));
    modal.Then(NameDialog(""));
    auto gallery = OpenGallery();
    // Right from Line (code 1) picks Vert. Bar (code 2).
    QTest::keyClick(gallery->focusWidget(), Qt::Key_Right);
    ASSERT_EQ(gallery->SelTag, 2);

    // The cancelled name leaves the gallery open with result 0, SelTag still 2 and Chart2 still
    // raised.
    gallery->btnOk->click();
    EXPECT_TRUE(gallery->isVisible());
    EXPECT_EQ(gallery->result(), 0);
    EXPECT_EQ(gallery->SelTag, 2);
    EXPECT_TRUE(gallery->SeriesName.isEmpty());
    EXPECT_EQ(gallery->Chart2->BevelOuter, bvRaised);

    // The empty name is a name too.
    gallery->btnOk->click();
    // Two name dialogs in all shows the second OK asked again.
    EXPECT_EQ(modal.Count(), 2);
    EXPECT_FALSE(gallery->isVisible());
    EXPECT_EQ(gallery->result(), mrOk);
    EXPECT_EQ(gallery->SelTag, 2);
    EXPECT_TRUE(gallery->SeriesName.isEmpty());
}

TEST_F(Gallery, CancelClosesWithoutTheNameDialog)
{
    ModalHook modal;
    auto gallery = OpenGallery();
    // Escape closes the gallery with result 0 and asks no name.
    QTest::keyClick(gallery->focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(modal.Count(), 0);
    EXPECT_FALSE(gallery->isVisible());
    EXPECT_EQ(gallery->result(), 0);
}

TEST_F(Gallery, EachChartShowsItsKind)
{
    // Points is how many sample points the chart's first series holds; the Shape chart has none.
    const struct {
        int Code;
        const char* Title;
        const char* Class;
        int Points;
    } cases[] = {
        {1, "Line", "TLineSeries", 10},         {2, "Vert. Bar", "TBarSeries", 5},
        {3, "Horiz. Bar", "THorizBarSeries", 5}, {4, "Area", "TAreaSeries", 10},
        {5, "Point", "TPointSeries", 5},         {6, "Pie", "TPieSeries", 5},
        {7, "2D Line", "TFastLineSeries", 10},   {8, "Shape", "TChartShape", 0},
        {9, "Gantt", "TGanttSeries", 2},         {10, "Arrow", "TArrowSeries", 5},
        {11, "Bubble", "TBubbleSeries", 5},
    };
    auto gallery = OpenGallery();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        TChart* chart = gallery->ChartOf(c.Code);
        // The object name Chart<code> and the Tag agree with the code ChartOf looks up.
        EXPECT_EQ(chart->objectName(), QString("Chart%1").arg(c.Code));
        EXPECT_EQ(Tag(chart), c.Code);
        EXPECT_EQ(chart->Title->Text->Text().trimmed(), c.Title);
        EXPECT_EQ(chart->width(), 65);
        EXPECT_EQ(chart->height(), 65);
        EXPECT_FALSE(chart->Legend->Visible);
        EXPECT_FALSE(chart->LeftAxis->Labels);
        EXPECT_FALSE(chart->BottomAxis->Labels);
        EXPECT_EQ(chart->cursor().shape(), Qt::PointingHandCursor);
        // TabFocus is tested as a flag, so a policy such as StrongFocus passes too.
        EXPECT_TRUE(chart->focusPolicy() & Qt::TabFocus);
        ASSERT_GE(chart->SeriesCount(), 1);
        EXPECT_EQ(chart->Series(0)->ClassName(), c.Class);
        // SeriesKindCode maps each chart's first series back to its code.
        EXPECT_EQ(SeriesKindCode(chart->Series(0)), c.Code);
        EXPECT_EQ(chart->Series(0)->Count(), c.Points);
    }
    EXPECT_EQ(gallery->srLine->SeriesColor, clRed);
    EXPECT_EQ(gallery->srFLine->SeriesColor, clGreen);
    EXPECT_TRUE(gallery->srGantt->ColorEachPoint);
    EXPECT_TRUE(gallery->srArrow->ColorEachPoint);
    // The Pie chart has its own 3D view: no walls, elevation 315, not orthogonal.
    EXPECT_FALSE(gallery->Chart6->View3DWalls);
    EXPECT_EQ(gallery->Chart6->View3DOptions->Elevation, 315);
    EXPECT_FALSE(gallery->Chart6->View3DOptions->Orthogonal);
    // The Shape chart: a yellow circle with a red triangle inside it.
    ASSERT_EQ(gallery->Chart8->SeriesCount(), 2);
    EXPECT_EQ(gallery->Chart8->SeriesIndexOf(gallery->srShapeTr), 0);
    auto* circle = qobject_cast<TChartShape*>(gallery->srShapeCr);
    auto* triangle = qobject_cast<TChartShape*>(gallery->srShapeTr);
    ASSERT_TRUE(circle && triangle);
    EXPECT_EQ(circle->Style, chasCircle);
    EXPECT_EQ(circle->SeriesColor, clYellow);
    // The circle fills 0..100 on both axes; the triangle, 12.5..87.5 by 29.5..89, lies inside its
    // box.
    EXPECT_EQ(QRectF(QPointF(circle->X0, circle->Y0), QPointF(circle->X1, circle->Y1)), QRectF(0, 0, 100, 100));
    EXPECT_EQ(triangle->Style, chasTriangle);
    EXPECT_EQ(triangle->SeriesColor, clRed);
    EXPECT_EQ(QRectF(QPointF(triangle->X0, triangle->Y0), QPointF(triangle->X1, triangle->Y1)),
              QRectF(QPointF(12.5, 29.5), QPointF(87.5, 89)));
}

TEST_F(Gallery, FunctionChartsComputeFromTheirSources)
{
    // Worked counts from 10 source points: Add with Period 2 makes 10/2 = 5 points; Subtract and
    // Multiply pair points one to one for 10; High, Low and Average with Period 0 make 1; for
    // Divide, -1 means only a count above 0 is checked.
    const struct {
        int Code;
        const char* Title;
        int Sources;
        double Period;
        int Points;  // of the green series computed from 10 source points
    } cases[] = {
        {12, "Add", 1, 2, 5},      {13, "Subtract", 2, 0, 10}, {14, "Multiply", 2, 0, 10},
        {15, "Divide", 2, 3, -1},  {16, "High", 1, 0, 1},      {17, "Low", 1, 0, 1},
        {18, "Average", 1, 0, 1},
    };
    auto gallery = OpenGallery();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Title);
        TChart* chart = gallery->ChartOf(c.Code);
        EXPECT_EQ(chart->Title->Text->Text().trimmed(), c.Title);
        EXPECT_EQ(chart->parentWidget(), gallery->tsFunction);
        // k runs from 0 for Add (code 12) to 6 for Average (code 18), indexing FunctionSources and
        // FunctionSeries.
        const auto k = static_cast<std::size_t>(c.Code - 12);
        TChartSeries* source = gallery->FunctionSources[k];
        TChartSeries* function = gallery->FunctionSeries[k];
        EXPECT_EQ(source->Count(), 10);
        EXPECT_EQ(source->SeriesColor, clRed);
        EXPECT_EQ(function->SeriesColor, clGreen);
        // Only the two series of the chart are drawn in it.
        EXPECT_EQ(chart->SeriesCount(), 2);
        ASSERT_TRUE(function->FunctionType());
        EXPECT_EQ(FunctionTypeCode(function->FunctionType()), c.Code);
        EXPECT_EQ(function->FunctionType()->Period, c.Period);
        ASSERT_EQ(function->DataSources->Count(), c.Sources);
        EXPECT_EQ(function->DataSources->Items(0), source);
        // The second source must have the Line chart's values point by point, not just the same
        // count.
        if (c.Sources == 2) {
            // The second source carries the Line chart's points.
            TChartSeries* line = function->DataSources->Items(1);
            ASSERT_EQ(line->Count(), gallery->srLine->Count());
            for (int i = 0; i < line->Count(); ++i)
                EXPECT_EQ((*line->YValues)[i], (*gallery->srLine->YValues)[i]);
        }
        if (c.Points >= 0)
            EXPECT_EQ(function->Count(), c.Points);
        else
            EXPECT_GT(function->Count(), 0);
    }
    // Subtract: the source's values less the Line chart's.
    TChartSeries* subtract = gallery->FunctionSeries[1];
    // Each Subtract point equals the source's value less the Line chart's value at the same index.
    for (int i = 0; i < subtract->Count(); ++i)
        EXPECT_DOUBLE_EQ((*subtract->YValues)[i],
                         (*gallery->FunctionSources[1]->YValues)[i] - (*gallery->srLine->YValues)[i]);
}

TEST_F(Gallery, ThreeDBoxSwitchesEveryChart)
{
    auto gallery = OpenGallery();
    // The box starts checked; the loop unchecks then rechecks it, so it ends as it began.
    EXPECT_TRUE(gallery->chb3D->isChecked());
    for (bool on : {false, true}) {
        gallery->chb3D->setChecked(on);
        for (int code = 1; code <= 18; ++code)
            EXPECT_EQ(static_cast<bool>(gallery->ChartOf(code)->View3D), on) << code;
        // The triangle stands in front of the circle: first in 3D, drawn last when flat.
        EXPECT_EQ(gallery->Chart8->SeriesIndexOf(gallery->srShapeTr), on ? 0 : 1);
    }
}

TEST_F(Gallery, HelpButtonsAskForTheirContext)
{
    HelpRecorder help;
    auto gallery = OpenGallery();
    gallery->btnHelp->click();
    // The name dialog is built with the gallery as parent and is not shown; its Help button works
    // all the same.
    TfmGraphName name(gallery.get());
    name.btnHelp->click();
    // Both Help buttons ask for context 59, and the gallery stays open after its own Help.
    EXPECT_EQ(help.Contexts, (std::vector<int>{59, 59}));
    EXPECT_TRUE(gallery->isVisible());
}

TEST_F(Gallery, NameDialogAnswersEnterAndEscape)
{
    const struct {
        Qt::Key Key;
        int Result;
    } cases[] = {{Qt::Key_Return, QDialog::Accepted}, {Qt::Key_Enter, QDialog::Accepted},
                 {Qt::Key_Escape, QDialog::Rejected}};
    for (const auto& c : cases) {
        TfmGraphName dialog;
        dialog.show();
        // The focus starts in the name edit, so typing goes straight into it.
        EXPECT_EQ(dialog.focusWidget(), dialog.edName);
        QTest::keyClicks(dialog.edName, "Profit");
        QTest::keyClick(dialog.edName, c.Key);
        EXPECT_FALSE(dialog.isVisible()) << c.Key;
        EXPECT_EQ(dialog.result(), c.Result) << c.Key;
        // Closing by either key keeps the typed text.
        EXPECT_EQ(dialog.edName->text(), "Profit");
    }
}

// The texts apply only when the form's section and "Buttons" together hold exactly the expected count.
TEST_F(Gallery, LanguageTextsNeedTheExactCount)
{
    // Every key counts, Caption included: type2 has 2, type3 3, type4 4, name1 1, name2 2,
    // buttons3 3 and buttons4 4. The gallery applies its texts only when its section plus Buttons
    // makes 7, the name dialog only when it makes 5.
    const QByteArray buttons3 = "[Buttons]\n100=Weiter\n101=Abbruch\n102=Hilfe\n";
    const QByteArray buttons4 = buttons3 + "103=Schrift...\n";
    const QByteArray type2 = "[fmType]\nCaption=Reihe hinzu\n1=Reihen\n";
    const QByteArray type3 = type2 + "2=Funktionen\n";
    const QByteArray type4 = type3 + "3=Zuviel\n";
    const QByteArray name1 = "[fmSeriesName]\nCaption=Reihenname\n";
    const QByteArray name2 = name1 + "0=Zuviel\n";
    const struct {
        QByteArray File;
        bool TypeApplied;
        bool NameApplied;
    } cases[] = {
        {type3 + name1 + buttons4, true, true},     // 7 and 5
        {type2 + name1 + buttons4, false, true},    // 6
        {type4 + name2 + buttons4, false, false},   // 8 and 6
        {type3 + name1 + buttons3, false, false},   // 6 and 4
        {type4 + name2 + buttons3, true, true},     // 7 and 5 again, however they are made up
        {"", false, false},
    };
    // English.ini is rewritten before each gallery is built, so every case reads its own file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        Env.WriteFile("English.ini", c.File);
        TfmType gallery(Child);
        EXPECT_EQ(gallery.windowTitle(), c.TypeApplied ? "Reihe hinzu" : "Add Series");
        EXPECT_EQ(gallery.pgcType->tabText(0), c.TypeApplied ? "Reihen" : "Series");
        EXPECT_EQ(gallery.btnCancel->text(), c.TypeApplied ? "Abbruch" : "Cancel");
        // 3D is not among the language texts.
        EXPECT_EQ(gallery.chb3D->text(), "3D");
        // The message list holds 40 entries whether or not the texts were applied.
        EXPECT_EQ(gallery.Messages->Count(), 40);
        TfmGraphName name(&gallery);
        EXPECT_EQ(name.windowTitle(), c.NameApplied ? "Reihenname" : "Series Name");
        EXPECT_EQ(name.btnOk->text(), c.NameApplied ? "Weiter" : "Ok");
        EXPECT_EQ(name.btnHelp->text(), c.NameApplied ? "Hilfe" : "Help");
    }
}

TEST_F(Gallery, SpeaksTheShippedLanguages)
{
    // The shipped language files are copied in before any case runs; CurLang 0 is English and 1
    // Russian.
    Env.CopyLanguageFiles();
    const struct {
        int CurLang;
        const char* Caption;
        const char* Functions;
        const char* Cancel;
        const char* NameCaption;
    } cases[] = {
        {0, "Add Series", "Functions", "Cancel", "Series Name"},
        {1, "Добавление ряда", "Функции", "Отмена", "Имя ряда"},
    };
    for (const auto& c : cases) {
        // CurLang is set before the gallery and the name dialog are built.
        Main->CurLang = c.CurLang;
        TfmType gallery(Child);
        EXPECT_EQ(gallery.windowTitle(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(gallery.pgcType->tabText(1), QString::fromUtf8(c.Functions));
        EXPECT_EQ(gallery.btnCancel->text(), QString::fromUtf8(c.Cancel));
        TfmGraphName name(&gallery);
        EXPECT_EQ(name.windowTitle(), QString::fromUtf8(c.NameCaption));
        EXPECT_EQ(name.btnCancel->text(), QString::fromUtf8(c.Cancel));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Edit > Add Series in the main window.

TEST_F(Gallery, AddSeriesPutsTheNamedSeriesIntoTheActiveChart)
{
    // The hook answers the gallery first and then the name dialog, in the order they were queued.
    ModalHook modal;
    modal.Then([](QDialog* d) {
        auto* gallery = qobject_cast<TfmType*>(d);
        EXPECT_TRUE(gallery);
        if (!gallery)
            return static_cast<int>(mrCancel);
        // The dialog is shown inside the hook so that the focus and the key go to its charts.
        gallery->show();
        // Right from Line picks Vert. Bar, code 2.
        QTest::keyClick(gallery->focusWidget(), Qt::Key_Right);  // Vert. Bar
        gallery->btnOk->click();
        return gallery->result();
    });
    modal.Then(NameDialog("Sales"));
    // The action's state is updated before checking that the command is offered.
    Main->UpdateActions();
    ASSERT_TRUE(Main->EditAddGraph->isEnabled());
    // Triggering runs the whole command: gallery, name dialog, new series.
    Main->EditAddGraph->trigger();

    EXPECT_EQ(modal.ClassNames, (QStringList{"TfmType", "TfmGraphName"}));
    TChart* chart = Child->Chart1;
    ASSERT_EQ(chart->SeriesCount(), 1);
    TChartSeries* series = chart->Series(0);
    EXPECT_EQ(series->ClassName(), "TBarSeries");
    // The component name is Series1 and the title carries the typed name; the new bar series holds
    // 5 points labelled Point 1 to Point 5, and the document becomes modified.
    EXPECT_EQ(series->Name(), "Series1");
    EXPECT_EQ(series->Title(), "Sales");
    EXPECT_EQ(series->Count(), 5);
    for (int i = 0; i < series->Count(); ++i)
        EXPECT_EQ(series->Label(i), QString("Point %1").arg(i + 1));
    EXPECT_EQ(Child->State, dsModified);
    // The gallery was deleted after use.
    EXPECT_TRUE(Child->findChildren<TfmType*>().isEmpty());

    // A function next, left without a name: it takes its component name.
    modal.Then([](QDialog* d) {
        // The gallery is shown and turned to the Functions page before the key is sent.
        auto* gallery = static_cast<TfmType*>(d);
        gallery->show();
        gallery->pgcType->setCurrentIndex(1);
        // Down from Add (position 0) moves five to Low, code 17.
        QTest::keyClick(gallery->focusWidget(), Qt::Key_Down);  // Low
        gallery->btnOk->click();
        return gallery->result();
    });
    // An empty name leaves the title to fall back on the component name, Function1.
    modal.Then(NameDialog(""));
    Main->EditAddGraph->trigger();
    ASSERT_EQ(chart->SeriesCount(), 2);
    TChartSeries* function = chart->Series(1);
    EXPECT_EQ(function->Name(), "Function1");
    EXPECT_EQ(function->Title(), "Function1");
    ASSERT_TRUE(function->FunctionType());
    // The Low chart yields a TLowTeeFunction series.
    EXPECT_EQ(function->FunctionType()->ClassName(), "TLowTeeFunction");
}

TEST_F(Gallery, AddSeriesCancelledOrWithoutAPickChangesNothing)
{
    // The document is set to saved so any change would show as dsModified.
    Child->SetState(dsSaved);
    ModalHook modal;
    modal.Then([](QDialog* d) {
        d->show();
        static_cast<TfmType*>(d)->btnCancel->click();
        return d->result();
    });
    Main->EditAddGraph->trigger();
    // Cancel in the gallery adds no series and leaves the state saved.
    EXPECT_EQ(Child->Chart1->SeriesCount(), 0);
    EXPECT_EQ(Child->State, dsSaved);

    // A shape first and a pie after it: the command is offered, but nothing can be picked.
    AddSeries({"TChartShape", "TPieSeries"});
    // A shape first keeps the command offered, yet the pie gives the gallery nothing to pick.
    Main->UpdateActions();
    ASSERT_TRUE(Main->EditAddGraph->isEnabled());
    modal.Then([](QDialog* d) {
        d->show();
        static_cast<TfmType*>(d)->btnOk->click();
        return d->result();
    });
    Main->EditAddGraph->trigger();
    // Count covers both galleries of this test; no name dialog was asked.
    EXPECT_EQ(modal.Count(), 2);
    EXPECT_EQ(Child->Chart1->SeriesCount(), 2);
    EXPECT_EQ(Child->State, dsSaved);
}

TEST_F(Gallery, AddSeriesIsOfferedUnlessAPieLeads)
{
    const struct {
        std::initializer_list<const char*> Series;
        bool Enabled;
    } cases[] = {
        {{}, true},
        {{"TLineSeries"}, true},
        {{"TPieSeries"}, false},
        {{"TChartShape", "TPieSeries"}, true},
        {{"TPieSeries", "TChartShape"}, false},
    };
    // Add Series is disabled only when the first series is a pie; a pie after a shape still leaves
    // it enabled.
    for (const auto& c : cases) {
        Child->Chart1->RemoveAllSeries();
        qDeleteAll(Child->Chart1->findChildren<TChartSeries*>());
        AddSeries(c.Series);
        Main->UpdateActions();
        EXPECT_EQ(Main->EditAddGraph->isEnabled(), c.Enabled)
            << QStringList(c.Series.begin(), c.Series.end()).join(",").toStdString();
    }
    // No document window: nothing to add to.
    Main->SubWindowOf(Child)->close();
    DeleteClosedWindows();
    Main->UpdateActions();
    EXPECT_FALSE(Main->EditAddGraph->isEnabled());
}
