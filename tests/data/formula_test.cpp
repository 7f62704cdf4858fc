#include "tests/data/formula_fixture.h"

#include "charting/axis.h"
#include "platform/system.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>
#include <limits>

namespace {

QStringList Texts(const std::vector<double>& values)
{
    QStringList texts;
    for (double v : values)
        texts << FloatToStr(v);
    return texts;
}

QStringList XOf(const QStringList& lines)
{
    QStringList xs;
    for (const QString& line : lines)
        xs << line.section('\t', 0, 0);
    return xs;
}

}  // namespace

// ---- the range ---------------------------------------------------------------------------------------------

TEST(RangeGrid, PointsOfRanges)
{
    const struct {
        double Xmin, Xmax;
        int Intervals;
        QStringList X;
    } cases[] = {
        {-1, 1, 4, {"-1", "-0.5", "0", "0.5", "1"}},
        // The second point lies within nine tenths of a step of 0 and becomes 0; the grid goes on from 0.
        {-1, 1, 3, {"-1", "0", "0.666666666667"}},
        {-0.95, 1.05, 2, {"-0.95", "0", "1"}},
        // Rounding alone carries the last point a hair past Xmax: it is Xmax, not lost.
        {0, 3.3, 3, {"0", "1.1", "2.2", "3.3"}},
        {0, 0.5, 3, {"0", "0.166666666667", "0.333333333334", "0.5"}},
        {2, 3, 2, {"2", "2.5", "3"}},
        {-3, -1, 2, {"-3", "-2", "-1"}},
        // 0 outside the range: no snap, the grid runs from Xmin to Xmax.
        {1, 10, 2, {"1", "5.5", "10"}},
        {0.5, 10, 10, {"0.5", "1.45", "2.4", "3.35", "4.3", "5.25", "6.2", "7.15", "8.1", "9.05", "10"}},
        {-10, -1, 2, {"-10", "-5.5", "-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 to %2 in %3").arg(c.Xmin).arg(c.Xmax).arg(c.Intervals).toStdString());
        const TRangeGrid grid = MakeRangeGrid(c.Xmin, c.Xmax, c.Intervals);
        EXPECT_EQ(grid.Fault, rfNone);
        EXPECT_EQ(Texts(grid.X), c.X);
    }
}

TEST(RangeGrid, LongRangesEndAtXmaxWithoutDrift)
{
    const struct {
        double Xmin, Xmax;
        int Intervals;
    } cases[] = {{0, 50, 1000}, {0, 3.3, 33}, {1, 2, 32767}, {-5, 5, 1000}, {1e6, 1e6 + 1.2345, 1000},
                 {1e299, 1e300, 32767}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 to %2 in %3").arg(c.Xmin).arg(c.Xmax).arg(c.Intervals).toStdString());
        const TRangeGrid grid = MakeRangeGrid(c.Xmin, c.Xmax, c.Intervals);
        ASSERT_EQ(grid.Fault, rfNone);
        ASSERT_EQ(grid.X.size(), static_cast<std::size_t>(c.Intervals) + 1);
        EXPECT_EQ(grid.X.front(), c.Xmin);
        EXPECT_EQ(grid.X.back(), c.Xmax);
        for (std::size_t i = 1; i < grid.X.size(); ++i) {
            ASSERT_GT(grid.X[i], grid.X[i - 1]) << i;
            // Every point is the whole step from Xmin at 12 significant digits.
            const double exact = c.Xmin + static_cast<double>(i) * grid.Step;
            ASSERT_NEAR(grid.X[i], exact, 1e-11 * std::max(std::fabs(exact), std::fabs(c.Xmin)) + 1e-9 * grid.Step)
                << i;
        }
    }
    // The points are clean decimals: 0.15, not 0.15000000000000002.
    EXPECT_EQ(MakeRangeGrid(0, 50, 1000).X[3], 0.15);
}

TEST(RangeGrid, DegenerateRangesAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* Name;
        double Xmin, Xmax;
        int Intervals;
        TRangeFault Fault;
        int MaxIntervals;
    } cases[] = {
        {"zero width", 5, 5, 10, rfXmin, 0},
        {"reversed", 1, 0, 10, rfXmin, 0},
        {"Xmin not a number", nan, 1, 10, rfXmin, 0},
        {"Xmax infinite", 0, inf, 10, rfXmax, 0},
        {"Xmin beyond the limit", -2e300, 0, 10, rfXmin, 0},
        {"Xmax beyond the limit", 0, 2e300, 10, rfXmax, 0},
        {"one interval", 0, 1, 1, rfIntervals, 0},
        {"no interval", 0, 1, 0, rfIntervals, 0},
        {"too many intervals", 0, 1, 32768, rfIntervals, 0},
        {"too narrow for any step", 1e6, 1e6 + 1e-6, 1000, rfTooNarrow, 0},
        {"too narrow for this many", 1e6, 1e6 + 1, 32767, rfTooNarrow, 9999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRangeGrid grid = MakeRangeGrid(c.Xmin, c.Xmax, c.Intervals);
        EXPECT_EQ(grid.Fault, c.Fault);
        EXPECT_TRUE(grid.X.empty());
        if (c.Fault == rfTooNarrow && c.MaxIntervals == 0) {
            EXPECT_LT(grid.MaxIntervals, MinIntervals);
        }
        if (c.Fault == rfTooNarrow && c.MaxIntervals > 0) {
            // The largest number of intervals offered is the largest accepted.
            EXPECT_EQ(grid.MaxIntervals, c.MaxIntervals);
            EXPECT_EQ(MakeRangeGrid(c.Xmin, c.Xmax, c.MaxIntervals).Fault, rfNone);
            EXPECT_EQ(MakeRangeGrid(c.Xmin, c.Xmax, c.MaxIntervals + 1).Fault, rfTooNarrow);
        }
    }
}

TEST(RangeGrid, RoundDigitsKeepsTwelveSignificantDigits)
{
    const struct {
        double Value, Rounded;
    } cases[] = {
        {2.0 / 3.0, 0.666666666667}, {-2.0 / 3.0, -0.666666666667}, {123456789012345.0, 123456789012000.0},
        {1e-300 / 3, 3.33333333333e-301}, {0.1 + 0.2, 0.3}, {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TfmFunction::RoundDigits(c.Value), c.Rounded) << c.Value;
}

// ---- computing ---------------------------------------------------------------------------------------------

TEST_F(FormulaTest, FormulaFillsTheResultLinesExactly)
{
    UseLibrary(RealCompute);
    TfmFunction& dialog = Open();
    SetRange(-1, 1, 4);
    EXPECT_TRUE(dialog.btnCompute->isEnabled() || dialog.edFormula->text().isEmpty());
    EXPECT_EQ(Compute("2*x+1"), QStringList({"-1\t-1", "-0.5\t0", "0\t1", "0.5\t2", "1\t3"}));
    EXPECT_EQ(Messages.Count(), 0);
    EXPECT_TRUE(dialog.btnOk->isEnabled());
    // Nothing changed since: Compute waits for a change.
    EXPECT_FALSE(dialog.btnCompute->isEnabled());
    EXPECT_EQ(dialog.Results->Text(), "-1\t-1\r\n-0.5\t0\r\n0\t1\r\n0.5\t2\r\n1\t3\r\n");

    // The angle unit reaches the library: sin of 90 is 1 in degrees, not in radians.
    SetRange(0, 90, 2);
    EXPECT_EQ(Compute("sin[x]"), QStringList({"0\t0", "45\t0.707106781186548", "90\t1"}));
    dialog.rbRad->click();
    EXPECT_TRUE(dialog.btnCompute->isEnabled());
    dialog.btnComputeClick();
    EXPECT_EQ(dialog.Results->List().last(), "90\t" + FloatToStr(std::sin(90.0)));
    EXPECT_FALSE(LibraryLoaded());
}

TEST_F(FormulaTest, OkHandsTheLastComputedLinesBack)
{
    UseLibrary(RealCompute);
    TfmFunction& dialog = Open();
    TStringList handed;
    int calls = 0;
    dialog.OnFunctionPoints = [&](const TStringList& lines) {
        handed = lines;
        ++calls;
    };
    SetRange(0, 2, 2);
    Compute("x*x");
    // A later change does not disable OK; OK hands back what was computed.
    dialog.edFormula->setText("x*x*x");
    ASSERT_TRUE(dialog.btnOk->isEnabled());
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(handed.List(), QStringList({"0\t0", "1\t1", "2\t4"}));

    // Cancel hands nothing back.
    TfmFunction other(nullptr, 3);
    other.OnFunctionPoints = [&](const TStringList&) { ++calls; };
    other.btnCancel->click();
    EXPECT_EQ(calls, 1);
}

TEST_F(FormulaTest, OkNeedsThreePoints)
{
    UseLibrary(FakeCompute);
    TfmFunction& dialog = Open();
    SetRange(0, 4, 4);
    Messages.DefaultAnswer = mrOk;
    // Two points before the error: OK stays disabled; three: it is enabled.
    Compute("fail 33 0 from 2");
    EXPECT_EQ(dialog.Results->Count(), 2);
    EXPECT_FALSE(dialog.btnOk->isEnabled());
    Compute("fail 33 0 from 3");
    EXPECT_EQ(dialog.Results->Count(), 3);
    EXPECT_TRUE(dialog.btnOk->isEnabled());
}

// Each code of the library: its message, icon, buttons and help context, where the caret goes, and the points
// computed before it stay.
TEST_F(FormulaTest, EveryErrorCodeShowsItsMessageAndCaret)
{
    const QString math = BuiltIn("ErrMath");
    const QByteArray Nested = QByteArray(300, '(') + "x" + QByteArray(300, ')');
    const struct {
        const char* Library;
        const char* Formula;
        double Xmin, Xmax;
        QString Text;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        int Help;
        int Caret;  // -1: not moved
        int Kept;
    } cases[] = {
        // The real library.
        {RealCompute, "x^", 0, 2, BuiltIn("WarSymbol"), mtWarning, {mbOK, mbHelp}, 87, 2, 0},
        {RealCompute, "x*)", 0, 2, BuiltIn("WarSymbol"), mtWarning, {mbOK, mbHelp}, 87, 2, 0},
        {RealCompute, "abc", 0, 2, BuiltIn("WarSymbol"), mtWarning, {mbOK, mbHelp}, 87, 0, 0},
        // An unclosed bracket is found past the end: the caret stays within the text.
        {RealCompute, "sin[x", 0, 2, BuiltIn("WarBracket"), mtWarning, {mbOK, mbHelp}, 88, 5, 0},
        {RealCompute, "sqrt[x]", -2, 2, BuiltIn("WarArgFunc"), mtWarning, {mbOK, mbHelp}, 89, -1, 0},
        {RealCompute, "0^x", -1, 1, BuiltIn("ErrPower"), mtError, {mbOK, mbHelp}, 90, -1, 1},
        {RealCompute, "10^x", 0, 1000, math, mtError, {mbOK, mbHelp}, 91, -1, 1},
        {RealCompute, "fact[x]", -2, 2, math, mtError, {mbOK, mbHelp}, 91, -1, 0},
        // A formula of blanks only is empty (code 4), and says so.
        {RealCompute, "   ", 0, 2, BuiltIn("WarEmpty"), mtWarning, {mbOK, mbHelp}, 87, 0, 0},
        // Brackets that balance but nest deeper than the library goes are not "invalid in number".
        {RealCompute, Nested.constData(), 0, 2, Format(BuiltIn("WarNesting"), {256}), mtWarning, {mbOK, mbHelp}, 88,
         -2, 0},
        // Code 39, which the dialog would leave silent.
        {RealCompute, "ln[x]", -2, 2, math, mtError, {mbOK, mbHelp}, 91, -1, 0},
        // The stand-in for the codes the real library cannot be made to give.
        {FakeCompute, "fail 6 0", 0, 2, BuiltIn("ErrMemory"), mtError, {mbOK, mbHelp}, 75, 0, 0},
        {FakeCompute, "fail 6 3", 0, 2, BuiltIn("ErrMemory"), mtError, {mbOK, mbHelp}, 75, 3, 0},
        {FakeCompute, "fail 32 0 from 1", 0, 2, BuiltIn("ErrPower"), mtError, {mbOK, mbHelp}, 90, -1, 1},
        {FakeCompute, "fail 35 0", 0, 2, math, mtError, {mbOK, mbHelp}, 91, -1, 0},
        {FakeCompute, "fail 36 0", 0, 2, math, mtError, {mbOK, mbHelp}, 91, -1, 0},
        {FakeCompute, "fail 77 4", 0, 2, math, mtError, {mbOK, mbHelp}, 91, 4, 0},
        {FakeCompute, "fail 5 40", 0, 2, BuiltIn("WarBracket"), mtWarning, {mbOK, mbHelp}, 88, 9, 0},
        // The library counts bytes; the caret counts characters: byte 12 is after the first "é".
        {FakeCompute, "fail 1 12 \xC3\xA9\xC3\xA9", 0, 2, BuiltIn("WarSymbol"), mtWarning, {mbOK, mbHelp}, 87, 11, 0},
        // A value no cell could hold is a math error even without a code.
        {FakeCompute, "value nan", 0, 2, math, mtError, {mbOK, mbHelp}, 91, -1, 0},
        {FakeCompute, "value inf", 0, 2, math, mtError, {mbOK, mbHelp}, 91, -1, 0},
        {FakeCompute, "fail 34 0", 0, 2, "#34Unknown Error at fmFunction::ShowErr(Compute)", mtError, {mbOK}, 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Formula);
        UseLibrary(c.Library);
        TfmFunction& dialog = Open();
        SetRange(c.Xmin, c.Xmax, 2);
        dialog.edFormula->setText(QString::fromUtf8(c.Formula));
        dialog.edFormula->setCursorPosition(1);
        Messages.Clear();
        dialog.btnComputeClick();
        const QStringList lines = dialog.Results->List();
        ASSERT_EQ(Messages.Count(), 1);
        EXPECT_EQ(Messages.Last().Text, c.Text);
        EXPECT_EQ(Messages.Last().Type, c.Type);
        EXPECT_EQ(Messages.Last().Buttons, c.Buttons);
        EXPECT_EQ(Messages.Last().HelpContext, c.Help);
        if (c.Caret != -2) {  // -2: wherever the library's parse ended
            EXPECT_EQ(dialog.edFormula->cursorPosition(), c.Caret < 0 ? 1 : c.Caret);
        }
        EXPECT_EQ(lines.size(), c.Kept);
        EXPECT_FALSE(LibraryLoaded());
        Dialog.reset();
    }
    // Code 34 is also logged.
    EXPECT_TRUE(Folder.Read("ErrRavuvi.log").contains("#34Unknown Error at fmFunction::ShowErr(Compute)"));
}

TEST_F(FormulaTest, MissingLibraryGivesErrLoadDllOnEveryPress)
{
    UseLibrary(RealCompute);
    TfmFunction& dialog = Open();
    SetRange(0, 2, 2);
    Compute("x+1");
    ASSERT_EQ(dialog.Results->Count(), 3);
    const QStringList before = dialog.Results->List();

    for (const char* library : {static_cast<const char*>(nullptr), FakeNoEntry}) {
        SCOPED_TRACE(library ? "no entry point" : "no library");
        QFile::remove(LibraryPath());
        if (library)
            UseLibrary(library);
        Messages.Clear();
        Compute("x+2");
        dialog.btnCompute->click();  // still enabled: nothing was computed
        ASSERT_EQ(Messages.Count(), 2);
        for (const TMessageCall& call : Messages.Calls) {
            EXPECT_EQ(call.Text, "Can't load libCompute.so!");
            EXPECT_EQ(call.Type, mtError);
            EXPECT_EQ(call.Buttons, TMsgDlgButtons({mbOK}));
            EXPECT_EQ(call.HelpContext, 0);
        }
        // The earlier result stays, and with it OK; a library without the entry point is not kept loaded.
        EXPECT_EQ(dialog.Results->List(), before);
        EXPECT_TRUE(dialog.btnOk->isEnabled());
        EXPECT_FALSE(LibraryLoaded());
    }
}

TEST_F(FormulaTest, FormulaCrossesTheBoundaryAsACountedString)
{
    // The stand-in answers 99 to a formula that is not a reference-counted string of its length.
    UseLibrary(FakeCompute);
    TfmFunction& dialog = Open();
    SetRange(0, 2, 2);
    EXPECT_EQ(Compute("degrees"), QStringList({"0\t1", "1\t1", "2\t1"}));
    dialog.rbRad->click();
    dialog.btnComputeClick();
    EXPECT_EQ(dialog.Results->List(), QStringList({"0\t0", "1\t0", "2\t0"}));
    EXPECT_EQ(Messages.Count(), 0);
}

// ---- ranges from the chart and from the edits --------------------------------------------------------------

TEST_F(FormulaTest, DegenerateRangesAreRefusedBeforeTheLibrary)
{
    // No library at all: a refused range must say so before anything is loaded.
    const struct {
        const char* Name;
        double Xmin, Xmax;
        int Intervals;
        QString Text;
    } cases[] = {
        {"zero width", 5, 5, 10, BuiltIn("WarValueMax", {5.0})},
        {"reversed", 3, 1, 10, BuiltIn("WarValueMax", {1.0})},
        {"too narrow", 1e6, 1e6 + 1e-6, 1000, BuiltIn("WarValueMin", {1e6 + 2 * 1e-10 * (1e6 + 1e-6)})},
        {"too many intervals for the width", 1e6, 1e6 + 1, 32767, BuiltIn("WarValue", {2, 9999})},
        {"one interval", 0, 1, 1, BuiltIn("WarValue", {2, 32767})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TfmFunction& dialog = Open();
        SetRange(c.Xmin, c.Xmax, c.Intervals);
        Messages.Clear();
        const QStringList lines = Compute("x");
        ASSERT_EQ(Messages.Count(), 1);
        EXPECT_EQ(Messages.Last().Text, c.Text);
        EXPECT_EQ(Messages.Last().Type, mtWarning);
        EXPECT_EQ(Messages.Last().HelpContext, 0);
        EXPECT_TRUE(lines.isEmpty());
        EXPECT_FALSE(dialog.btnOk->isEnabled());
        // Nothing was computed: Compute stays available once the range is put right.
        EXPECT_TRUE(dialog.btnCompute->isEnabled());
        Dialog.reset();
    }
}

TEST_F(FormulaTest, RangeStartsFromTheFirstSeriesAxis)
{
    auto* series = new TLineSeries(Child->Chart1);
    Child->Chart1->AddSeries(series);
    for (double x : {2.5, 4.0, 8.0})
        series->AddXY(x, x * x);
    const struct {
        int DataRows;
        int Intervals;
    } rows[] = {{11, 10}, {3, 2}, {1, 2}, {0, 2}, {32767, 32766}, {40000, 32767}};
    for (const auto& r : rows) {
        TfmFunction& dialog = Open(r.DataRows);
        EXPECT_EQ(dialog.Intervals, r.Intervals) << r.DataRows;
        EXPECT_EQ(dialog.edStep->text(), QString::number(r.Intervals));
        EXPECT_EQ(dialog.udStep->Position(), r.Intervals);
    }
    EXPECT_EQ(Dialog->edXmin->text(), "2.5");
    EXPECT_EQ(Dialog->edXmax->text(), "8");
    EXPECT_EQ(Dialog->Xmin, 2.5);
    EXPECT_EQ(Dialog->Xmax, 8.0);

    // A chart whose points all share one x gives a zero-width range: refused when computed, not looped on.
    series->Clear();
    series->AddXY(5, 1);
    series->AddXY(5, 2);
    TfmFunction& dialog = Open();
    UseLibrary(RealCompute);
    Compute("x");
    ASSERT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.Last().Text, BuiltIn("WarValueMax", {5.0}));
    EXPECT_TRUE(dialog.Results->List().isEmpty());
}

TEST_F(FormulaTest, RangeEditsCheckTheirTextOnExit)
{
    const struct {
        const char* Edit;
        const char* Typed;
        QString Text;  // empty: accepted
        TMsgDlgButtons Buttons;
        int Help;
    } cases[] = {
        {"edXmin", "abc", BuiltIn("WarConvert"), {mbOK, mbHelp}, 76},
        {"edXmin", "10", BuiltIn("WarValueMax", {10.0}), {mbOK}, 0},  // equal to Xmax
        {"edXmin", "-2e300", BuiltIn("WarValueMax", {10.0}), {mbOK}, 0},
        {"edXmin", "-7,5", {}, {}, 0},
        {"edXmax", "-1", BuiltIn("WarValueMin", {0.0}), {mbOK}, 0},
        {"edXmax", "", BuiltIn("WarConvert"), {mbOK, mbHelp}, 76},
        {"edXmax", "1e300", {}, {}, 0},
        {"edStep", "1", BuiltIn("WarValue", {2, 32767}), {mbOK}, 0},
        {"edStep", "32768", BuiltIn("WarValue", {2, 32767}), {mbOK}, 0},
        {"edStep", "2.5", BuiltIn("WarConvert"), {mbOK, mbHelp}, 76},
        {"edStep", "500", {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.Edit, c.Typed).toStdString());
        TfmFunction& dialog = Open();
        SetRange(0, 10, 10);
        auto* edit = dialog.findChild<QLineEdit*>(c.Edit);
        ASSERT_TRUE(edit);
        dialog.edXminEnter(edit);
        const QString entry = edit->text();
        edit->setText(QString::fromUtf8(c.Typed));
        Messages.Clear();
        const bool accepted = dialog.edXminExit(edit);
        EXPECT_EQ(accepted, c.Text.isEmpty());
        if (c.Text.isEmpty()) {
            EXPECT_EQ(Messages.Count(), 0);
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.Typed));
        } else {
            ASSERT_EQ(Messages.Count(), 1);
            EXPECT_EQ(Messages.Last().Text, c.Text);
            EXPECT_EQ(Messages.Last().Type, mtWarning);
            EXPECT_EQ(Messages.Last().Buttons, c.Buttons);
            EXPECT_EQ(Messages.Last().HelpContext, c.Help);
            EXPECT_EQ(edit->text(), entry);  // back to the text it had on entry
        }
        // Only accepted values reach the range.
        EXPECT_EQ(dialog.Xmin, QString(c.Typed) == "-7,5" ? -7.5 : 0.0);
        EXPECT_EQ(dialog.Xmax, QString(c.Typed) == "1e300" ? 1e300 : 10.0);
        EXPECT_EQ(dialog.Intervals, QString(c.Typed) == "500" ? 500 : 10);
    }
    EXPECT_EQ(Dialog->udStep->Position(), 500);
}

// A refusal puts back the value in use, not the text the edit had when the focus first came in: an
// accepted value is the one Compute uses, so it is the one the edit must show. The edit is entered once and
// checked twice, as when it keeps the focus through Compute's shortcut or the window losing the focus.
TEST_F(FormulaTest, ARefusalReturnsToTheLastAcceptedValue)
{
    UseLibrary(RealCompute);
    const struct {
        const char* Edit;
        const char* Accepted;
        const char* Refused;
    } cases[] = {
        {"edXmin", "4", "abc"},
        {"edXmin", "4", "20"},
        {"edXmax", "8", "-1"},
        {"edStep", "4", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2 then %3").arg(c.Edit, c.Accepted, c.Refused).toStdString());
        TfmFunction& dialog = Open();
        SetRange(0, 10, 10);
        auto* edit = dialog.findChild<QLineEdit*>(c.Edit);
        dialog.edXminEnter(edit);
        edit->setText(c.Accepted);
        ASSERT_TRUE(dialog.edXminExit(edit));
        edit->setText(c.Refused);
        EXPECT_FALSE(dialog.edXminExit(edit));
        EXPECT_EQ(edit->text(), c.Accepted);
        // What the edits show is what Compute uses.
        const QStringList x = XOf(Compute("x"));
        ASSERT_FALSE(x.isEmpty());
        EXPECT_EQ(x.first(), dialog.edXmin->text());
        EXPECT_EQ(x.last(), dialog.edXmax->text());
        EXPECT_EQ(x.size(), dialog.edStep->text().toInt() + 1);
    }
}

// A range that holds no 0 is computed as typed: the logarithm from 0.5 is not moved onto its pole at 0.
TEST_F(FormulaTest, TheNamedLogarithmFromAHalf)
{
    UseLibrary(RealCompute);
    ASSERT_TRUE(QFile::copy(RAVUVI_SOURCE_DIR "/resources/ExpList.frm", Folder.FilePath(FormulaListName)));
    TfmFunction& dialog = Open();
    SetRange(0.5, 10, 10);
    const int logarithm = dialog.cbFormulaList->findText("Logarithm");
    ASSERT_GE(logarithm, 0);
    dialog.cbFormulaList->setCurrentIndex(logarithm);
    emit dialog.cbFormulaList->activated(logarithm);
    ASSERT_EQ(dialog.edFormula->text(), "ln[x]");
    dialog.btnComputeClick();
    EXPECT_EQ(Messages.Count(), 0);
    const QStringList lines = dialog.Results->List();
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.first(), "0.5\t" + FloatToStr(std::log(0.5)));
    EXPECT_EQ(lines.last(), "10\t" + FloatToStr(std::log(10.0)));
    EXPECT_TRUE(dialog.btnOk->isEnabled());
}

TEST_F(FormulaTest, LeavingAnEditByFocusRunsItsCheck)
{
    TfmFunction& dialog = Open();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    SetRange(0, 10, 10);
    dialog.edXmin->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (!dialog.edXmin->hasFocus())
        GTEST_SKIP() << "the platform gives no focus";
    dialog.edXmin->setText("20");
    dialog.edXmax->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.Last().Text, BuiltIn("WarValueMax", {10.0}));
    EXPECT_EQ(dialog.edXmin->text(), "0");
    EXPECT_TRUE(dialog.edXmin->hasFocus());

    // Compute by its shortcut while an edit keeps the focus still checks the edit first.
    UseLibrary(RealCompute);
    dialog.edFormula->setText("x");
    dialog.edXmin->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    dialog.edXmin->setText("4");
    dialog.btnComputeClick();
    EXPECT_EQ(dialog.Xmin, 4.0);
    EXPECT_EQ(XOf(dialog.Results->List()).first(), "4");
}

TEST_F(FormulaTest, UpDownStepsTheIntervals)
{
    TfmFunction& dialog = Open(11);
    dialog.udStep->UpButton->click();
    EXPECT_EQ(dialog.Intervals, 20);
    EXPECT_EQ(dialog.edStep->text(), "20");
    for (int i = 0; i < 3; ++i)
        dialog.udStep->DownButton->click();
    EXPECT_EQ(dialog.Intervals, 2);  // held at the minimum
    EXPECT_EQ(dialog.edStep->text(), "2");
    EXPECT_TRUE(dialog.Changed);
}

// ---- logarithmic axes --------------------------------------------------------------------------------------

TEST_F(FormulaTest, LogarithmicAxesStopAtTheFirstNegativePoint)
{
    const struct {
        const char* Name;
        bool Bottom, Top, Left, Right;
        const char* Formula;
        double Xmin, Xmax;
        int Intervals;
        QString Text;  // empty: no message
        int Kept;
        bool XNegative, YNegative;
    } cases[] = {
        {"bottom, x below 0", true, false, false, false, "x*x", -2, 2, 4, BuiltIn("WarLogarithmX"), 0, false, false},
        {"top, x below 0", false, true, false, false, "x*x", -2, 2, 4, BuiltIn("WarLogarithmX"), 0, false, false},
        {"left, y falls below 0", false, false, true, false, "5-x", 0, 10, 10, BuiltIn("WarLogarithmY"), 6, false, false},
        {"right, y below 0", false, false, false, true, "x-5", 0, 10, 10, BuiltIn("WarLogarithmY"), 0, false, false},
        {"left, y of 0 passes", false, false, true, false, "x", 0, 10, 10, {}, 11, false, false},
        {"no logarithmic axis", false, false, false, false, "x", -2, 2, 4, {}, 5, true, true},
    };
    UseLibrary(RealCompute);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TChart* chart = Child->Chart1;
        chart->BottomAxis->Logarithmic = c.Bottom;
        chart->TopAxis->Logarithmic = c.Top;
        chart->LeftAxis->Logarithmic = c.Left;
        chart->RightAxis->Logarithmic = c.Right;
        Child->XNegative = Child->YNegative = false;
        TfmFunction& dialog = Open();
        SetRange(c.Xmin, c.Xmax, c.Intervals);
        Messages.Clear();
        const QStringList lines = Compute(c.Formula);
        if (c.Text.isEmpty()) {
            EXPECT_EQ(Messages.Count(), 0);
        } else {
            ASSERT_EQ(Messages.Count(), 1);
            EXPECT_EQ(Messages.Last().Text, c.Text);
            EXPECT_EQ(Messages.Last().Type, mtWarning);
            EXPECT_EQ(Messages.Last().Buttons, TMsgDlgButtons({mbOK}));
            EXPECT_EQ(Messages.Last().HelpContext, 0);
        }
        EXPECT_EQ(lines.size(), c.Kept);
        EXPECT_EQ(dialog.btnOk->isEnabled(), c.Kept > 2);
        EXPECT_EQ(Child->XNegative, c.XNegative);
        EXPECT_EQ(Child->YNegative, c.YNegative);
        EXPECT_FALSE(LibraryLoaded());
    }
}

// ---- the language files ------------------------------------------------------------------------------------

TEST_F(FormulaTest, ShippedLanguagesNameEveryControl)
{
    const struct {
        const char* File;
        QString Caption, Compute, Deg, Add, AddCaption, DelCaption, Ok;
    } languages[] = {
        {"English.ini", "Function", "Compute", "Degree", "&Add...", "Function Name", "Delete Functions", "Ok"},
        {"Russian.ini", "Функция", "Вычислить", "Градусы", "&Добавить...", "Имя функции", "Удаление функций", "ОК"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.File);
        // The dialogs read the language file of the main window's choice; without one, English.ini.
        QFile::remove(Folder.FilePath("English.ini"));
        ASSERT_TRUE(QFile::copy(QString(RAVUVI_SOURCE_DIR "/resources/") + l.File, Folder.FilePath("English.ini")));
        TfmFunction& dialog = Open();
        EXPECT_EQ(dialog.windowTitle(), l.Caption);
        EXPECT_EQ(dialog.btnCompute->text(), l.Compute);
        EXPECT_EQ(dialog.rbDeg->text(), l.Deg);
        EXPECT_EQ(dialog.btnAdd->text(), l.Add);
        EXPECT_EQ(dialog.btnOk->text(), l.Ok);
        TfmAddFormula add(&dialog);
        EXPECT_EQ(add.windowTitle(), l.AddCaption);
        EXPECT_EQ(add.btnOk->text(), l.Ok);
        TfmDelFormulas del(&dialog);
        EXPECT_EQ(del.windowTitle(), l.DelCaption);
        EXPECT_EQ(del.btnOk->text(), l.Ok);
    }
    // One entry more and the built-in captions stay.
    Folder.Write("English.ini", "[fmFunction]\nCaption=X\n10=A\n1=B\n2=C\n3=D\n20=E\n21=F\n34=G\n11=H\n4=I\n35=J\n"
                                "36=K\n37=L\n[Buttons]\n100=O\n101=P\n102=Q\n103=R\n");
    EXPECT_EQ(Open().windowTitle(), "Function");
    EXPECT_EQ(Dialog->btnCompute->text(), "Compute");
}

