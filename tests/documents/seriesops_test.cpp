/*
 * Tests adding, naming, selecting, copying, pasting, deleting and sorting chart series in a
 * document. Each test uses a fixture that seeds settings in a shell environment, builds a main
 * window, and builds a document hosted by it; the main window holds the series clipboard. Env also
 * records every message box and scripts dialog answers, so refusals are checked by their text,
 * type, buttons and help context. The document's writer records series colours, so tests can check
 * that a save never sees selection colours. Rule tables for pasting are checked directly on series
 * built by type code, without a document.
 */
#include "charting/chart.h"
#include "documents/seriesops.h"
#include "documents/seriestypes.h"
#include "documents/uChild.h"
#include "shell/uMain.h"
#include "tests/shell/shell_env.h"

#include <QAction>
#include <QPointer>
#include <cmath>
#include <functional>
#include <QKeySequence>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// A document whose writer records the colours the series have at the moment of writing.
class TWritingChild : public TfmChild {
public:
    using TfmChild::TfmChild;
    // Ignores both arguments, stores the colour of each series in chart order as one entry, and
    // returns WriteSucceeds so a test can make a save fail.
    bool ChartToFile(bool, bool) override
    {
        QList<TColor> colours;
        for (TChartSeries* series : Chart1->SeriesList())
            colours << series->SeriesColor;
        ColoursWritten << colours;
        return WriteSucceeds;
    }
    // Set false to make every write report failure, as the close-query case "write fails" does.
    bool WriteSucceeds = true;
    // Gets one entry per write. Tests clear it before each case so that an empty list means
    // nothing was written.
    QList<QList<TColor>> ColoursWritten;
};

class SeriesOps : public ::testing::Test {
protected:
    // Settings are seeded before either window is built, and each test starts with an empty chart.
    void SetUp() override
    {
        Env.SeedSettings();
        // The main window is the session that holds the series clipboard, and the document's host; no
        // document comes from a template here.
        Main = std::make_unique<TfmRavuvi>();
        Doc = std::make_unique<TWritingChild>(Main.get());
    }
    // The document goes before the main window that hosts it.
    void TearDown() override
    {
        Doc.reset();
        Main.reset();
    }

    // Goes through AddNewSeries, so numbering, titles, axes and sample points all apply. Codes
    // outside 1 to 18 give nullptr.
    TChartSeries* Add(int code, const QString& title = {}) { return Doc->AddNewSeries(code, title); }

    // A line series with count points (y = i) added as a user would.
    TChartSeries* AddLine(int count, TfmChild* doc = nullptr)
    {
        doc = doc ? doc : Doc.get();
        TChartSeries* series = doc->AddNewSeries(1, {});
        series->Clear();
        series->BeginUpdate();
        for (int i = 0; i < count; ++i)
            series->AddXY(i + 1, i);
        series->EndUpdate();
        return series;
    }

    // Series names in chart order, used to check numbering after deletes and pastes.
    QStringList Names() const
    {
        QStringList names;
        for (const TChartSeries* series : Doc->Chart1->SeriesList())
            names << series->Name;
        return names;
    }

    TShellEnvironment Env;
    std::unique_ptr<TfmRavuvi> Main;
    std::unique_ptr<TWritingChild> Doc;
};

// Copies a value list into a vector so EXPECT_EQ can compare it with a literal.
std::vector<double> ValuesOf(const TChartValueList* list)
{
    return list->Values();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// New series

TEST_F(SeriesOps, SamplePointsPerKind)
{
    const std::vector<int> gantt = {1, 3, 2, 1};
    // One row per type code: the expected class, the number of sample points, and the label
    // prefix. For example, code 6 gives a pie with 5 points labelled "Slice 1" to "Slice 5", and
    // code 8 gives a shape with no points.
    const struct {
        int Code;
        const char* ClassName;
        int Points;
        const char* LabelPrefix;  // labels prefix + 1, 2, ...; null: every label empty
    } cases[] = {
        {1, "TLineSeries", 10, "Point "},     {2, "TBarSeries", 5, "Point "},
        {3, "THorizBarSeries", 4, "Point "},  {4, "TAreaSeries", 10, "Point "},
        {5, "TPointSeries", 10, "Point "},    {6, "TPieSeries", 5, "Slice "},
        {7, "TFastLineSeries", 10, "Point "}, {8, "TChartShape", 0, nullptr},
        {9, "TGanttSeries", 4, "Point "},     {10, "TArrowSeries", 4, "Arrow "},
        {11, "TBubbleSeries", 10, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Code);
        TChartSeries* s = Add(c.Code);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->ClassName(), c.ClassName);
        EXPECT_EQ(s->FunctionType(), nullptr);
        ASSERT_EQ(s->Count(), c.Points);
        // A new series is always appended at the end of the chart.
        EXPECT_EQ(Doc->Chart1->Series(Doc->Chart1->SeriesCount() - 1), s);
        for (int i = 0; i < c.Points; ++i) {
            EXPECT_EQ(s->Label(i), c.LabelPrefix ? QString(c.LabelPrefix) + QString::number(i + 1) : QString());
            // Each sample point keeps clTeeColor instead of holding its own colour.
            EXPECT_EQ(s->PointColor(i), clTeeColor);
        }
        // Sample values may be random for some kinds, so those are checked by range; the Gantt,
        // arrow and shape samples are checked exactly.
        switch (c.Code) {
        case 1: case 2: case 4: case 5: case 7:
            // x = i + 1, y = i times a whole number 0 to 9.
            for (int i = 0; i < c.Points; ++i) {
                // For line, bar, area, point and fast line, x is i + 1 and y is a multiple of i
                // between 0 and 9i. So i = 0 must give 0, and i = 3 allows 0, 3, ..., 27.
                EXPECT_EQ((*s->XValues)[i], i + 1);
                const double y = (*s->YValues)[i];
                if (i == 0) {
                    EXPECT_EQ(y, 0);
                } else {
                    EXPECT_EQ(std::fmod(y, i), 0) << y;
                    EXPECT_TRUE(y >= 0 && y <= 9 * i) << y;
                }
            }
            break;
        case 3: case 6:
            // r + i, with i from 1 and r a whole number 0 to 9, on the kind's value list.
            for (int i = 0; i < c.Points; ++i) {
                // Horizontal bar and pie keep their values on MandatoryValueList. Point i (counted
                // from 0) is a whole number in [i + 1, i + 10]; for example, point 2 lies between
                // 3 and 12.
                const double v = (*s->MandatoryValueList())[i];
                EXPECT_EQ(v, std::floor(v));
                EXPECT_TRUE(v >= i + 1 && v <= i + 10) << v;
            }
            break;
        case 8: {
            // The shape holds no points; its place is given by the corners X0, Y0, X1, Y1.
            auto* shape = static_cast<TChartShape*>(s);
            EXPECT_EQ(shape->Style(), chasCircle);
            EXPECT_EQ(shape->SeriesColor(), 12639424);
            EXPECT_EQ(std::vector<double>({shape->X0, shape->Y0, shape->X1, shape->Y1}),
                      std::vector<double>({2, 1, 5, 4}));
            break;
        }
        case 9: {
            auto* g = static_cast<TGanttSeries*>(s);
            // Gantt samples are fixed, and each end comes after its start: 1 to 4, 3 to 7, 2 to 6,
            // 1 to 3.
            EXPECT_EQ(ValuesOf(g->StartValues), std::vector<double>({1, 3, 2, 1}));
            EXPECT_EQ(ValuesOf(g->EndValues), std::vector<double>({4, 7, 6, 3}));
            EXPECT_EQ(ValuesOf(g->YValues), std::vector<double>({0, 6, 4, 2}));
            EXPECT_EQ(ValuesOf(g->NextTask), std::vector<double>({1, 2, -1, -1}));
            break;
        }
        case 10: {
            // Arrow samples are fixed as well: each has a start point and an end point.
            auto* a = static_cast<TArrowSeries*>(s);
            EXPECT_EQ(ValuesOf(a->StartXValues), std::vector<double>({1, 3, 1, 2}));
            EXPECT_EQ(ValuesOf(a->StartYValues), std::vector<double>({1, 2, 3, 1}));
            EXPECT_EQ(ValuesOf(a->EndXValues), std::vector<double>({3, 5, 4, 5}));
            EXPECT_EQ(ValuesOf(a->EndYValues), std::vector<double>({4, 6, 7, 4}));
            break;
        }
        case 11: {
            // Bubble x and y are whole numbers from 0 to 9, and the radius is a whole number from
            // 0 to 4.
            auto* b = static_cast<TBubbleSeries*>(s);
            for (int i = 0; i < c.Points; ++i) {
                for (const auto& [value, top] : {std::pair{(*b->XValues)[i], 9.0}, std::pair{(*b->YValues)[i], 9.0},
                                                 std::pair{(*b->RadiusValues)[i], 4.0}}) {
                    EXPECT_EQ(value, std::floor(value));
                    EXPECT_TRUE(value >= 0 && value <= top) << value;
                }
            }
            break;
        }
        }
    }
}

// Codes 12 to 18 give line series that carry a function, in the order of the table below. They
// start with no sources and no points, and SeriesTypeCode maps each one back to the code it was
// made from.
TEST_F(SeriesOps, FunctionSeriesOfEachCode)
{
    const char* functions[] = {"TAddTeeFunction", "TSubtractTeeFunction", "TMultiplyTeeFunction",
                               "TDivideTeeFunction", "THighTeeFunction", "TLowTeeFunction", "TAverageTeeFunction"};
    for (int code = 12; code <= 18; ++code) {
        SCOPED_TRACE(code);
        TChartSeries* s = Add(code);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->ClassName(), "TLineSeries");
        ASSERT_NE(s->FunctionType(), nullptr);
        // Code 12 gives the add function, and code 18 gives the average function.
        EXPECT_EQ(s->FunctionType()->ClassName(), functions[code - 12]);
        EXPECT_EQ(s->DataSources->Count(), 0);
        EXPECT_EQ(s->Count(), 0);
        EXPECT_EQ(SeriesTypeCode(s), code);
    }
}

TEST_F(SeriesOps, AxesAndValueFormatOfNewSeries)
{
    // The format is set before adding, so each new series must copy it from the left axis.
    Doc->Chart1->LeftAxis->AxisValuesFormat = "0.00";
    for (int code = 1; code <= 18; ++code) {
        SCOPED_TRACE(code);
        TChartSeries* s = Add(code);
        ASSERT_NE(s, nullptr);
        // The pie keeps the left and bottom axes and its default format.
        if (code == 6) {
            // A pie gets its name and title only.
            EXPECT_EQ(s->VertAxis(), aLeftAxis);
            EXPECT_EQ(s->HorizAxis(), aBottomAxis);
            EXPECT_EQ(s->ValueFormat(), "#,##0.###");
        } else {
            // All other codes, function series included, go on both vertical and both horizontal
            // axes and take the left axis format.
            EXPECT_EQ(s->VertAxis(), aBothVertAxis);
            EXPECT_EQ(s->HorizAxis(), aBothHorizAxis);
            EXPECT_EQ(s->ValueFormat(), "0.00");
        }
    }
}

TEST_F(SeriesOps, DateTimeFlagsOfNewSeries)
{
    // Which lists count as x and which as y, per kind; the pie, the shape and function series take none.
    for (const bool xFlag : {true, false}) {
        // The two flags are always opposite, so each pass shows which lists follow x and which
        // follow y.
        Doc->XDateTime = xFlag;
        Doc->YDateTime = !xFlag;
        for (int code = 1; code <= 18; ++code) {
            SCOPED_TRACE(QString("code %1 x %2").arg(code).arg(xFlag).toStdString());
            TChartSeries* s = Add(code);
            // Only codes 1 to 11 take flags, and the pie (6) and the shape (8) do not.
            const bool flagged = code != 6 && code != 8 && code < 12;
            EXPECT_EQ(s->XValues->DateTime(), flagged && xFlag);
            EXPECT_EQ(s->YValues->DateTime(), flagged && !xFlag);
            // Gantt end values follow the x flag. Arrow end x values follow x, and arrow end y
            // values follow y.
            if (auto* g = qobject_cast<TGanttSeries*>(s)) {
                EXPECT_EQ(g->EndValues->DateTime(), xFlag);
            }
            if (auto* a = qobject_cast<TArrowSeries*>(s)) {
                EXPECT_EQ(a->EndXValues->DateTime(), xFlag);
                EXPECT_EQ(a->EndYValues->DateTime(), !xFlag);
            }
        }
    }
}

TEST_F(SeriesOps, NamesAndNumbering)
{
    TChartSeries* s1 = Add(1);
    TChartSeries* s2 = Add(2, "Sales");
    EXPECT_EQ(s1->Name(), "Series1");
    EXPECT_EQ(s1->Title(), "Series1");  // an empty title takes the name
    EXPECT_EQ(s2->Name(), "Series2");
    EXPECT_EQ(s2->Title(), "Sales");

    // Functions count on their own.
    TChartSeries* f1 = Add(12);
    // Function series have their own counter, so the first one is Function1 even after two series.
    EXPECT_EQ(f1->Name(), "Function1");
    EXPECT_EQ(f1->Title(), "Function1");

    // A deleted number is never given again.
    Doc->SelectSeries(s2, false);
    Doc->DeleteSelectedSeries();
    EXPECT_EQ(Add(5)->Name(), "Series3");
    // A given title changes only the title; the name still comes from the counter.
    EXPECT_EQ(Add(18, "Mean")->Name(), "Function2");

    // Codes outside 1 to 18 add nothing and use no number.
    for (const int code : {0, -1, 19, 257})
        EXPECT_EQ(Add(code), nullptr) << code;
    EXPECT_EQ(Names(), QStringList({"Series1", "Function1", "Series3", "Function2"}));
    // The counters hold the next number to give. Series1 to Series3 leave 4, and Function1 and
    // Function2 leave 3; the refused codes did not move either counter.
    EXPECT_EQ(Doc->SeriesCounter, 4);
    EXPECT_EQ(Doc->FunctionCounter, 3);
    // Refused codes add nothing and show no message.
    EXPECT_EQ(Env.Messages.size(), 0u);
}

// ---------------------------------------------------------------------------------------------------------
// Selection

TEST_F(SeriesOps, SelectionColours)
{
    TChartSeries* a = Add(1);
    TChartSeries* b = Add(6);
    // Per-point colouring is on, so restoring must bring back the flag as well as the colour.
    b->ColorEachPoint = true;
    const TColor colourA = a->SeriesColor, colourB = b->SeriesColor;
    // If the own colour already equalled the selection colour, the colour checks below would prove
    // nothing.
    ASSERT_NE(colourA, SelectionColor);

    Doc->SelectSeries(a, true);
    Doc->SelectSeries(b, true);
    Doc->SelectSeries(a, true);  // already selected: no second entry
    EXPECT_EQ(Doc->SelectedSeries, QList<TChartSeries*>({a, b}));
    // One saved colour per selected series; selecting a again added none.
    EXPECT_EQ(Doc->SavedColors.Count(), 2);
    for (TChartSeries* s : {a, b}) {
        EXPECT_EQ(s->SeriesColor(), SelectionColor);
        // Selecting turns per-point colouring off so that the whole series shows the selection
        // colour.
        EXPECT_FALSE(s->ColorEachPoint());
    }
    EXPECT_EQ(SelectionColor, 0xAD848B);

    // Selecting without add replaces the selection.
    Doc->SelectSeries(b, false);
    EXPECT_EQ(Doc->SelectedSeries, QList<TChartSeries*>({b}));
    // A series dropped from the selection gets its own colour back.
    EXPECT_EQ(a->SeriesColor(), colourA);

    // Empties the selection and both saved lists, giving each series back its colour and its
    // per-point flag.
    Doc->UnselectAllSeries();
    EXPECT_TRUE(Doc->SelectedSeries.isEmpty());
    EXPECT_EQ(Doc->SavedColors.Count(), 0);
    EXPECT_EQ(Doc->SavedColorEachPoint.Count(), 0);
    EXPECT_EQ(b->SeriesColor(), colourB);
    EXPECT_TRUE(b->ColorEachPoint());

    // A series of another chart is never selected.
    TWritingChild other;
    TChartSeries* foreign = other.AddNewSeries(1, {});
    // The series belongs to the chart of another document, so it is ignored and its colour is left
    // alone.
    Doc->SelectSeries(foreign, true);
    EXPECT_TRUE(Doc->SelectedSeries.isEmpty());
    EXPECT_NE(foreign->SeriesColor(), SelectionColor);
}

TEST_F(SeriesOps, SelectAllAndEscape)
{
    TChartSeries* a = Add(1);
    TChartSeries* b = Add(4);
    Doc->SelectSeries(b, true);
    Doc->SelectAllSeries();
    // Select All keeps the series already selected first, then adds the rest in chart order, which
    // gives b then a.
    EXPECT_EQ(Doc->SelectedSeries, QList<TChartSeries*>({b, a}));

    // Typing Escape to the focused document clears the selection and restores the colours.
    UserKeys keys(Doc.get());
    Doc->setFocus();
    keys.Type(QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(Doc->SelectedSeries.isEmpty());
    EXPECT_NE(a->SeriesColor(), SelectionColor);

    // Chart analysis reads true colours: Select All does nothing then.
    Main->ViewCrossHair->setChecked(true);
    Doc->SelectAllSeries();
    EXPECT_TRUE(Doc->SelectedSeries.isEmpty());
}

TEST_F(SeriesOps, SelectionBracketRestoresColoursOnEveryPath)
{
    TChartSeries* a = Add(1);
    TChartSeries* b = Add(2);
    TChartSeries* c = Add(4);
    const QList<TColor> own = {a->SeriesColor, b->SeriesColor, c->SeriesColor};
    // The current colours of a, b and c, read each time the lambda is called.
    auto colours = [&] { return QList<TColor>({a->SeriesColor, b->SeriesColor, c->SeriesColor}); };

    // Each case runs inside a bracket. The exception case leaves the scope by a throw, so the
    // restore must happen in the bracket's destructor.
    const struct {
        const char* Name;
        std::function<void()> Work;
    } cases[] = {
        {"plain", [] {}},
        {"an exception inside", [] { throw std::runtime_error("write failed"); }},
        {"a nested bracket", [&] {
             // Inside the outer bracket nothing is selected, so the inner bracket has nothing to
             // take and changes no colour.
             TSelectionBracket inner(Doc.get());
             EXPECT_EQ(colours(), own);
         }},
        {"a paired take and reselect inside", [&] {
             // TakeSelection reports false when there is nothing to take. ReselectSeries then
             // leaves the series unselected.
             EXPECT_FALSE(Doc->TakeSelection());  // nothing selected any more
             Doc->ReselectSeries();
             EXPECT_EQ(colours(), own);
             EXPECT_TRUE(Doc->SelectedSeries.isEmpty());
         }},
        {"a series selected inside", [&] {
             // b is selected inside and then taken by the inner bracket. On exit the remembered c
             // and a come back ahead of b.
             Doc->SelectSeries(b, true);
             TSelectionBracket inner(Doc.get());
             EXPECT_EQ(colours(), own);
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.Name);
        // Each case starts with c then a selected, so the order of the restored selection can be
        // checked.
        Doc->SelectSeries(c, false);
        Doc->SelectSeries(a, true);
        try {
            // Building the bracket unselects everything, so the series show their true colours
            // while the work runs.
            TSelectionBracket bracket(Doc.get());
            EXPECT_EQ(colours(), own);
            EXPECT_TRUE(Doc->SelectedSeries.isEmpty());
            k.Work();
        } catch (const std::runtime_error&) {
        }
        const bool withB = std::string(k.Name) == "a series selected inside";
        EXPECT_EQ(Doc->SelectedSeries, withB ? QList<TChartSeries*>({c, a, b}) : QList<TChartSeries*>({c, a}));
        // The bracket clears what it remembered when it ends, so a later bracket starts empty.
        EXPECT_TRUE(Doc->RememberedSelection.isEmpty());
        // a and c show the selection colour again, and b only in the case that selected it.
        EXPECT_EQ(colours(), QList<TColor>({SelectionColor, withB ? SelectionColor : own[1], SelectionColor}));
        Doc->UnselectAllSeries();
        EXPECT_EQ(colours(), own);
    }

    // The shell's bracket by hand, as the commands write it around a save or a picture.
    Doc->SelectSeries(a, false);
    // The bracket written out by hand: remember the selection, unselect, do the work, then
    // reselect.
    Doc->RememberedSelection = Doc->SelectedSeries;
    Doc->UnselectAllSeries();
    EXPECT_EQ(colours(), own);
    Doc->ReselectSeries();
    EXPECT_EQ(Doc->SelectedSeries, QList<TChartSeries*>({a}));
    Doc->UnselectAllSeries();

    // With nothing selected the bracket leaves everything alone.
    {
        // With nothing selected, the bracket remembers nothing and changes nothing.
        TSelectionBracket bracket(Doc.get());
        EXPECT_TRUE(Doc->RememberedSelection.isEmpty());
    }
    EXPECT_TRUE(Doc->SelectedSeries.isEmpty());
    EXPECT_EQ(colours(), own);
}

TEST_F(SeriesOps, CloseQuerySavesTrueColours)
{
    TChartSeries* a = Add(1);
    TChartSeries* b = Add(2);
    const TColor ownA = a->SeriesColor, ownB = b->SeriesColor;
    // A document file and a template file are written in place. A failed write keeps the window
    // open. A document still named "Chart1" has never been saved, so Save As is offered, and
    // cancelling it keeps the window open.
    const struct {
        const char* Name;
        QString FileName;
        bool WriteSucceeds;
        bool SaveAsChosen;
        bool Closes;
    } cases[] = {
        {"document written", Env.Path("Save/A.zav"), true, false, true},
        {"template written", Env.Path("Save/A.VOZ"), true, false, true},
        {"write fails", Env.Path("Save/A.zav"), false, false, false},
        {"never saved, Save As chosen", "Chart1", true, true, true},
        {"never saved, Save As cancelled", "Chart1", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc->FileName = c.FileName;
        Doc->WriteSucceeds = c.WriteSucceeds;
        Doc->ColoursWritten.clear();
        // Marked modified so that closing asks whether to save.
        Doc->SetState(dsModified);
        Doc->SelectSeries(b, false);
        // Answers Yes to the save question.
        Env.Answer(mrYes);
        if (c.FileName == "Chart1") {
            if (c.SaveAsChosen)
                Env.Dialogs.ThenFile(Env.Path("Save/New.zav"), 1);
            else
                Env.Dialogs.ThenCancel();
        }
        EXPECT_EQ(Doc->FormCloseQuery(), c.Closes);
        // Every write must see the own colours of a and b, not the selection colour of b.
        for (const auto& written : Doc->ColoursWritten)
            EXPECT_EQ(written, QList<TColor>({ownA, ownB}));
        // Only a cancelled Save As leaves nothing written.
        EXPECT_EQ(Doc->ColoursWritten.isEmpty(), c.FileName == "Chart1" && !c.SaveAsChosen);
        // The selection is back whatever the answer.
        EXPECT_EQ(Doc->SelectedSeries, QList<TChartSeries*>({b}));
        EXPECT_EQ(b->SeriesColor(), SelectionColor);
        Doc->UnselectAllSeries();
    }
}

TEST_F(SeriesOps, DeletedSeriesLeavesTheSelectionLists)
{
    TChartSeries* a = Add(1);
    TChartSeries* b = Add(2);
    TChartSeries* c = Add(4);
    const TColor ownC = c->SeriesColor;
    Doc->SelectSeries(a, true);
    Doc->SelectSeries(b, true);
    Doc->SelectSeries(c, true);
    // Deleted directly, not through the selection operations, so the selection and its saved
    // colours must follow the destroyed series.
    delete b;  // by someone other than the selection's own operations
    EXPECT_EQ(Doc->SelectedSeries, QList<TChartSeries*>({a, c}));
    ASSERT_EQ(Doc->SavedColors.Count(), 2);
    // Saved colours are kept as decimal text. c's colour moves to index 1 once b's entry is gone.
    EXPECT_EQ(Doc->SavedColors[1], QString::number(ownC));

    // Inside a bracket a remembered series can go too.
    {
        // The bracket remembers a and c. a is destroyed inside the bracket, so only c is
        // reselected on exit.
        TSelectionBracket bracket(Doc.get());
        delete a;
    }
    EXPECT_EQ(Doc->SelectedSeries, QList<TChartSeries*>({c}));
    Doc->UnselectAllSeries();
    EXPECT_EQ(c->SeriesColor(), ownC);
}

// ---------------------------------------------------------------------------------------------------------
// The series clipboard

TEST_F(SeriesOps, CopyGivesTheClipboardKindOfEachClass)
{
    // Indexed by type code; index 0 is unused. Line-like codes give 1, horizontal bar 2, pie 3,
    // Gantt 4, arrow 5, bubble 6 and shape 7.
    const int kinds[] = {0, 1, 1, 2, 1, 1, 3, 1, 7, 4, 5, 6};
    for (int code = 1; code <= 11; ++code) {
        SCOPED_TRACE(code);
        TChartSeries* s = Add(code);
        Doc->SelectSeries(s, false);
        Doc->CopySelectedSeries();
        // Each copy replaces the clipboard, so it holds only this series.
        ASSERT_EQ(Main->SeriesClipboard.size(), 1);
        EXPECT_EQ(Main->ClipboardKind, kinds[code]);
        EXPECT_EQ(Main->SeriesClipboard[0]->ClassName(), s->ClassName());
    }
    // The kind is that of the last series copied.
    Doc->SelectSeries(Doc->Chart1->Series(5), false);  // the pie
    Doc->SelectSeries(Doc->Chart1->Series(0), true);   // a line
    Doc->CopySelectedSeries();
    EXPECT_EQ(Main->SeriesClipboard.size(), 2);
    EXPECT_EQ(Main->ClipboardKind, ckLine);
}

TEST_F(SeriesOps, CopyKeepsTrueColoursAndPointsOffTheChart)
{
    TChartSeries* a = Add(1, "Alpha");
    TChartSeries* b = Add(9);
    b->ColorEachPoint = true;
    const TColor ownA = a->SeriesColor, ownB = b->SeriesColor;
    // b is selected before a, and the clipboard keeps that order.
    Doc->SelectSeries(b, true);
    Doc->SelectSeries(a, true);
    Doc->CopySelectedSeries();

    ASSERT_EQ(Main->SeriesClipboard.size(), 2);
    TChartSeries* copyB = Main->SeriesClipboard[0];
    TChartSeries* copyA = Main->SeriesClipboard[1];
    // Copies carry the own colours and b's per-point flag, not the selection colours.
    EXPECT_EQ(copyA->SeriesColor(), ownA);
    EXPECT_FALSE(copyA->ColorEachPoint());
    EXPECT_EQ(copyB->SeriesColor(), ownB);
    EXPECT_TRUE(copyB->ColorEachPoint());
    EXPECT_EQ(copyA->Title(), "Alpha");
    EXPECT_EQ(copyA->YValues->Values(), a->YValues->Values());
    EXPECT_EQ(static_cast<TGanttSeries*>(copyB)->EndValues->Values(), static_cast<TGanttSeries*>(b)->EndValues->Values());
    for (TChartSeries* copy : {copyA, copyB}) {
        // Copies sit on no chart and have no parent object.
        EXPECT_EQ(copy->ParentChart(), nullptr);
        EXPECT_EQ(copy->parent(), nullptr);  // the session's, not a widget's
    }
    // The originals keep their selection.
    EXPECT_EQ(a->SeriesColor(), SelectionColor);
    EXPECT_EQ(Doc->Chart1->SeriesCount(), 2);

    // A copy again empties the clipboard first.
    const QPointer<TChartSeries> old(copyA);
    Doc->SelectSeries(a, false);
    Doc->CopySelectedSeries();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(Main->SeriesClipboard.size(), 1);
}

TEST_F(SeriesOps, CutAndPasteTwice)
{
    TChartSeries* s = Add(1);
    Add(4);
    const TColor own = s->SeriesColor;
    const std::vector<double> ys = s->YValues->Values();
    Doc->SelectSeries(s, false);
    // Cut: copy, then delete.
    Doc->CopySelectedSeries();
    // A cut is a copy followed by a delete, and the clipboard copy keeps the true colour.
    Doc->DeleteSelectedSeries();
    EXPECT_EQ(Names(), QStringList({"Series2"}));
    ASSERT_EQ(Main->SeriesClipboard.size(), 1);
    EXPECT_EQ(Main->SeriesClipboard[0]->SeriesColor(), own);

    // Each paste adds a fresh series. The names carry on from the counter (3 and 4), and the title
    // is the source name with "Copy" appended.
    Doc->PasteSeries();
    Doc->PasteSeries();
    EXPECT_EQ(Names(), QStringList({"Series2", "Series3", "Series4"}));
    for (int i = 1; i <= 2; ++i) {
        TChartSeries* pasted = Doc->Chart1->Series(i);
        EXPECT_EQ(pasted->Title(), "Series1Copy");
        EXPECT_EQ(pasted->SeriesColor(), own);
        EXPECT_EQ(pasted->YValues->Values(), ys);
        // Pasted series belong to the chart, unlike the clipboard copies.
        EXPECT_EQ(pasted->parent(), Doc->Chart1);
    }
    // The clipboard stays as it was.
    EXPECT_EQ(Main->SeriesClipboard.size(), 1);
    EXPECT_EQ(Main->SeriesClipboard[0]->ParentChart(), nullptr);
    EXPECT_EQ(Env.Messages.size(), 0u);
}

TEST_F(SeriesOps, PasteRules)
{
    // PasteSeriesAllowed(kind, series of the target chart). Some rules depend on order: for kind
    // 2, charts {3, 1} and {8, 3} pass while {1, 3} and {8, 1} fail. Kind 3 passes only on an
    // empty chart.
    const struct {
        int Kind;
        std::vector<int> Chart;  // type codes in chart order
        bool Allowed;
    } cases[] = {
        {0, {6}, true},
        {1, {}, true},          {1, {1, 2, 4, 5, 7, 8}, true}, {1, {12}, true},
        {1, {3}, false},        {1, {1, 6}, false},            {1, {9}, false},
        {1, {10}, false},       {1, {11}, false},
        {2, {}, true},          {2, {8}, true},                {2, {8, 3}, true},
        {2, {3, 1}, true},      {2, {1, 3}, false},            {2, {8, 1}, false},
        {2, {9}, false},
        {3, {}, true},          {3, {8}, false},               {3, {6}, false},
        {4, {9}, true},         {4, {8, 9}, true},             {4, {3}, false},
        {4, {}, true},
        {5, {10}, true},        {5, {9}, false},               {5, {}, true},
        {6, {11}, true},        {6, {5}, false},               {6, {}, true},
        {7, {}, true},          {7, {6}, false},               {7, {1, 6}, true},
        {7, {3}, true},
        {8, {6}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("kind %1, chart of %2 series").arg(c.Kind).arg(c.Chart.size()).toStdString());
        // Owns the series made for this case, so they are freed at the end of each iteration.
        QObject owner;
        std::vector<TChartSeries*> chart;
        for (const int code : c.Chart)
            chart.push_back(CreateSeriesOfCode(code, &owner));
        EXPECT_EQ(PasteSeriesAllowed(c.Kind, chart), c.Allowed);
    }
}

TEST_F(SeriesOps, RefusedPasteChangesNothing)
{
    // A pie on the clipboard, a line in the target.
    Doc->SelectSeries(Add(6), false);
    Doc->CopySelectedSeries();
    TWritingChild target;
    // The target holds a line, so pasting the pie is refused with an error and help context 80.
    target.AddNewSeries(1, {});
    target.PasteSeries();
    ASSERT_EQ(Env.Messages.size(), 1u);
    EXPECT_EQ(Env.Messages[0].Text, "Can't paste the Series!");
    EXPECT_EQ(Env.Messages[0].Type, mtError);
    EXPECT_EQ(Env.Messages[0].Buttons, TMsgDlgButtons({mbOK, mbHelp}));
    EXPECT_EQ(Env.Messages[0].HelpContext, 80);
    EXPECT_EQ(target.Chart1->SeriesCount(), 1);
    // The refused paste added no series and used no number; the line took 1, so the next number is
    // still 2.
    EXPECT_EQ(target.SeriesCounter, 2);

    // Into an empty chart it goes.
    TWritingChild empty;
    // Any kind may go into an empty chart, and it is named from that chart's own counter.
    empty.PasteSeries();
    ASSERT_EQ(empty.Chart1->SeriesCount(), 1);
    EXPECT_EQ(empty.Chart1->Series(0)->ClassName(), "TPieSeries");
    EXPECT_EQ(empty.Chart1->Series(0)->Name(), "Series1");
}

TEST_F(SeriesOps, PasteDataRules)
{
    // PasteSeriesDataAllowed(kind, number of series on the clipboard, selected series). The
    // clipboard must hold exactly one series, at least one series must be selected, and every
    // selected series must match the kind.
    const struct {
        int Kind;
        int OnClipboard;
        std::vector<int> Selected;  // type codes in selection order
        bool Allowed;
    } cases[] = {
        {1, 0, {1}, false},     {1, 2, {1}, false},         {1, 1, {}, false},
        {1, 1, {1, 2, 4, 5, 7}, true},
        {1, 1, {1, 3}, false},  {1, 1, {6}, false},         {1, 1, {8}, false},
        {1, 1, {9}, false},     {1, 1, {10}, false},        {1, 1, {11}, false},
        {1, 1, {12}, false},    // a function series computes its points
        {2, 1, {3}, true},      {2, 1, {3, 3}, true},
        {2, 1, {3, 1}, false},  // every selected series is checked, not only the first
        {2, 1, {1, 3}, false},
        {3, 1, {6}, true},      {3, 1, {6, 1}, false},
        {4, 1, {9}, true},      {4, 1, {5}, false},
        {5, 1, {10}, true},     {5, 1, {10, 9}, false},
        {6, 1, {11}, true},     {6, 1, {11, 5}, false},
        {7, 1, {8}, true},      {7, 1, {8, 1}, false},
        {0, 1, {6}, true},      {9, 1, {6}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("kind %1, %2 on the clipboard, %3 selected")
                         .arg(c.Kind).arg(c.OnClipboard).arg(c.Selected.size()).toStdString());
        QObject owner;
        QList<TChartSeries*> selected;
        for (const int code : c.Selected)
            selected << CreateSeriesOfCode(code, &owner);
        EXPECT_EQ(PasteSeriesDataAllowed(c.Kind, c.OnClipboard, selected), c.Allowed);
    }
}

TEST_F(SeriesOps, PasteDataReplacesThePointsOfEverySelectedSeries)
{
    // The source has x 1, 2, 3 and y 0, 1, 2, and it is the only series on the clipboard.
    TChartSeries* source = AddLine(3);
    Doc->SelectSeries(source, false);
    Doc->CopySelectedSeries();
    TChartSeries* a = Add(2);
    TChartSeries* b = Add(4);
    Doc->SelectSeries(a, false);
    Doc->SelectSeries(b, true);
    Doc->PasteSeriesData();
    EXPECT_EQ(Env.Messages.size(), 0u);
    // Each selected series, a bar and an area, now holds the source's points instead of its
    // samples.
    for (TChartSeries* s : {a, b}) {
        EXPECT_EQ(s->XValues->Values(), std::vector<double>({1, 2, 3}));
        EXPECT_EQ(s->YValues->Values(), std::vector<double>({0, 1, 2}));
    }

    // Refused: a horizontal bar among the selected.
    TChartSeries* h = Add(3);
    const std::vector<double> before = h->XValues->Values();
    // With a horizontal bar in the selection the whole paste is refused, with help context 81, and
    // h keeps its points.
    Doc->SelectSeries(h, true);
    Doc->PasteSeriesData();
    ASSERT_EQ(Env.Messages.size(), 1u);
    EXPECT_EQ(Env.Messages[0].Text, "Can't paste the Series Data!");
    EXPECT_EQ(Env.Messages[0].Type, mtError);
    EXPECT_EQ(Env.Messages[0].Buttons, TMsgDlgButtons({mbOK, mbHelp}));
    EXPECT_EQ(Env.Messages[0].HelpContext, 81);
    EXPECT_EQ(h->XValues->Values(), before);
}

// ---------------------------------------------------------------------------------------------------------
// Delete and order

TEST_F(SeriesOps, DeleteDetachesFunctionSources)
{
    TChartSeries* a = AddLine(3);  // y 0 1 2
    TChartSeries* b = AddLine(3);
    TChartSeries* c = AddLine(3);
    TChartSeries* sum = Add(12);
    TChartSeries* mean = Add(18);
    // With sources a, b and c, the sum adds them point by point: 0+0+0, 1+1+1, 2+2+2 give 0, 3, 6.
    sum->DataSources->Assign({a, b, c});
    mean->DataSources->Assign({b});
    sum->FunctionType()->Period = 3;
    EXPECT_EQ(sum->YValues->Values(), std::vector<double>({0, 3, 6}));
    // The mean over b alone gives a single point.
    EXPECT_EQ(mean->Count(), 1);

    Doc->SelectSeries(a, false);
    Doc->SelectSeries(c, true);
    Doc->DeleteSelectedSeries();
    // Deleting a and c removes them from the sum's sources and keeps b and the period.
    EXPECT_EQ(sum->DataSources->List(), std::vector<TChartSeries*>({b}));
    EXPECT_EQ(sum->FunctionType()->Period(), 3);
    EXPECT_EQ(sum->Count(), 1);  // one source: one group of Period points
    EXPECT_TRUE(Doc->SelectedSeries.isEmpty());
    // Deleting also ends the selection and its saved colours.
    EXPECT_EQ(Doc->SavedColors.Count(), 0);

    // The last source gone: the function series is left empty.
    Doc->SelectSeries(b, false);
    Doc->DeleteSelectedSeries();
    // With b gone, both function series stay on the chart with their functions but have no sources
    // and no points.
    for (TChartSeries* f : {sum, mean}) {
        EXPECT_EQ(f->DataSources->Count(), 0);
        EXPECT_EQ(f->Count(), 0);
        ASSERT_NE(f->FunctionType(), nullptr);
    }
    EXPECT_EQ(Names(), QStringList({"Function1", "Function2"}));
}

TEST_F(SeriesOps, DeletingAPieMakesTheViewOrthogonal)
{
    for (const bool pieLast : {true, false}) {
        SCOPED_TRACE(pieLast);
        // Reset on each pass, so only the delete can set it.
        Doc->Chart1->View3DOptions->Orthogonal = false;
        TChartSeries* pie = Add(6);
        TChartSeries* line = Add(1);
        Doc->SelectSeries(pieLast ? line : pie, false);
        Doc->SelectSeries(pieLast ? pie : line, true);
        // Selection order decides the result. Orthogonal is set when the pie is the last series
        // selected, and stays off when a line comes after the pie.
        Doc->DeleteSelectedSeries();
        EXPECT_EQ(Doc->Chart1->View3DOptions->Orthogonal(), pieLast);
        EXPECT_EQ(Doc->Chart1->SeriesCount(), 0);
    }
}

TEST_F(SeriesOps, SortSeries)
{
    // Series are sorted by point count, largest first, keeping equal counts in order, but only
    // when some series has more than 500 points. The message appears only when the order changes.
    // Paging of 0 becomes 250, a page size already set stays, and paging ends when the new first
    // series has fewer points than the page size or there are no series.
    const struct {
        const char* Name;
        std::vector<int> Counts;
        int PagingBefore;
        std::vector<int> Order;  // indexes of the series as added
        bool Informed;
        int PagingAfter;
    } cases[] = {
        {"large last", {10, 600}, 0, {1, 0}, true, 250},
        {"large first", {600, 10}, 0, {0, 1}, false, 250},
        {"500 is not large", {10, 500}, 0, {0, 1}, false, 0},
        {"equal counts keep their order", {501, 10, 600, 501}, 0, {2, 0, 3, 1}, true, 250},
        {"paging kept as set", {10, 600}, 100, {1, 0}, true, 100},
        {"small first series ends paging", {100, 300}, 250, {0, 1}, false, 0},
        {"first series fills a page", {300, 10}, 250, {0, 1}, false, 250},
        {"no series", {}, 250, {}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh document per case; replacing the old one destroys it and its series.
        Doc = std::make_unique<TWritingChild>(Main.get());
        // Each case starts with nothing recorded from the previous one.
        Env.Recorder.Clear();
        std::vector<TChartSeries*> added;
        for (const int count : c.Counts)
            added.push_back(AddLine(count));
        Doc->Chart1->MaxPointsPerPage = c.PagingBefore;
        Doc->SortSeries();
        std::vector<TChartSeries*> expected;
        for (const int index : c.Order)
            expected.push_back(added[static_cast<std::size_t>(index)]);
        EXPECT_EQ(Doc->Chart1->SeriesList(), expected);
        ASSERT_EQ(Env.Messages.size(), c.Informed ? 1u : 0u);
        if (c.Informed) {
            EXPECT_EQ(Env.Messages[0].Text, "All Series on the Chart will be sorted depending on number of points.");
            EXPECT_EQ(Env.Messages[0].Type, mtInformation);
            EXPECT_EQ(Env.Messages[0].Buttons, TMsgDlgButtons({mbOK}));
            EXPECT_EQ(Env.Messages[0].HelpContext, 0);
        }
        EXPECT_EQ(Doc->Chart1->MaxPointsPerPage(), c.PagingAfter);
    }
}

TEST_F(SeriesOps, PasteSortsAndDeleteEndsPaging)
{
    // Two line series with 10 and 600 points, the small one first, the large one on the clipboard.
    TChartSeries* small = AddLine(10);
    TChartSeries* large = AddLine(600);
    Doc->SelectSeries(large, false);
    Doc->CopySelectedSeries();
    Doc->DeleteSelectedSeries();
    // Deleting the large series leaves paging off.
    EXPECT_EQ(Doc->Chart1->MaxPointsPerPage(), 0);

    // Pasting the large series sorts it to the front, shows the message once, and turns paging on
    // at 250.
    Doc->PasteSeries();
    ASSERT_EQ(Doc->Chart1->SeriesCount(), 2);
    EXPECT_EQ(Doc->Chart1->Series(0)->Count(), 600);
    EXPECT_EQ(Doc->Chart1->Series(1), small);
    EXPECT_EQ(Env.Messages.size(), 1u);
    EXPECT_EQ(Doc->Chart1->MaxPointsPerPage(), 250);

    Doc->SelectSeries(Doc->Chart1->Series(0), false);
    // Deleting the large series again ends paging and shows no further message.
    Doc->DeleteSelectedSeries();
    EXPECT_EQ(Doc->Chart1->MaxPointsPerPage(), 0);
    EXPECT_EQ(Env.Messages.size(), 1u);
}

TEST_F(SeriesOps, CanAddGraphAndHasSelectedFunction)
{
    // No series, or only a shape, is not enough to add a graph.
    EXPECT_FALSE(Doc->CanAddGraph());
    TChartSeries* shape = Add(8);
    EXPECT_FALSE(Doc->CanAddGraph());
    TChartSeries* line = Add(1);
    EXPECT_TRUE(Doc->CanAddGraph());
    Doc->SelectSeries(shape, false);
    Doc->DeleteSelectedSeries();
    // The line alone is enough once the shape is deleted.
    EXPECT_TRUE(Doc->CanAddGraph());

    TChartSeries* function = Add(14);
    Doc->SelectSeries(line, false);
    EXPECT_FALSE(Doc->HasSelectedFunction());
    Doc->SelectSeries(function, true);
    // The check is true once any series in the selection carries a function.
    EXPECT_TRUE(Doc->HasSelectedFunction());
}
