// Axes: the scale's round trip, automatic bounds, scrolling with its limit check, label values.
#include "chart_fixture.h"

#include <gtest/gtest.h>

#include "platform/sysutils.h"

#include <QDate>
#include <cmath>

namespace {

TEST(AxisScale, MapsValuesToPixelsAndBack)
{
    // Each row gives a name for the failure message, a scale as {minimum, maximum, logarithmic,
    // base, inverted, start pixel, end pixel}, and a value with the pixel it must land on.
    struct Row {
        const char* what;
        TAxisScale scale;
        double value;
        double pixel;
    };
    // Linear: 2.5 is a quarter of 0..10, so 100 + 0.25 * 100 = 125, and inverted 200 - 25 = 175.
    // Logarithmic: 10 is one of the three decades from 1 to 1000, so it lands a third of the way
    // along 300 pixels, at 100. Inverted, 100 is two decades in, so 300 - 200 = 100.
    const Row rows[] = {
        {"linear", {0, 10, false, 10, false, 100, 200}, 2.5, 125},
        {"linear inverted", {0, 10, false, 10, true, 100, 200}, 2.5, 175},
        {"vertical (pixels run upwards)", {0, 10, false, 10, false, 300, 100}, 5, 200},
        {"logarithmic", {1, 1000, true, 10, false, 0, 300}, 10, 100},
        {"logarithmic inverted", {1, 1000, true, 10, true, 0, 300}, 100, 100},
        {"negative range", {-20, -10, false, 10, false, 0, 100}, -15, 50},
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(row.scale.Map(row.value), row.pixel, 1e-9) << row.what;
        EXPECT_NEAR(row.scale.InverseMap(row.pixel), row.value, 1e-9) << row.what;
        // Maps back both end pixels and the pixel (start + end) / 3, which is 100 for 0..300 and
        // about 133.3 for 300..100.
        for (double p : {row.scale.StartPixel, row.scale.EndPixel, (row.scale.StartPixel + row.scale.EndPixel) / 3})
            EXPECT_NEAR(row.scale.Map(row.scale.InverseMap(p)), p, 1e-9) << row.what;
    }
}

TEST(AxisScale, SurvivesWhatDrawingCannotShow)
{
    // A range of no width must not divide by zero: the value lands on the middle pixel, 50 of
    // 0..100.
    const TAxisScale flat{5, 5, false, 10, false, 0, 100};
    EXPECT_EQ(flat.Map(5), 50);
    // A minimum of 0 has no finite logarithm. The scale must still give finite pixels, put -3 on
    // the start pixel and put the maximum on the end pixel.
    const TAxisScale log{0, 100, true, 10, false, 0, 100};  // a bound a log scale cannot use
    EXPECT_TRUE(std::isfinite(log.Map(0)));
    EXPECT_EQ(log.Map(-3), 0);
    EXPECT_NEAR(log.Map(100), 100, 1e-9);
    // A value far beyond the range must still map to a finite pixel.
    const TAxisScale linear{0, 1, false, 10, false, 0, 100};
    EXPECT_TRUE(std::isfinite(linear.Map(1e300)));
}

TEST(AxisScale, SpansBeyondTheDoubleRange)
{
    // Finite bounds whose difference overflows a double still map end to end, and back.
    const TAxisScale wide{-1.5e308, 1.5e308, false, 10, false, 0, 300};
    // The bounds' difference, 3e308, is larger than any double. 0.75e308 lies (0.75 + 1.5) / 3 =
    // 0.75 of the way along, which gives pixel 225.
    EXPECT_NEAR(wide.Map(1.5e308), 300, 1e-9);
    EXPECT_NEAR(wide.Map(-1.5e308), 0, 1e-9);
    EXPECT_NEAR(wide.Map(0), 150, 1e-9);
    EXPECT_NEAR(wide.Map(0.75e308), 225, 1e-9);
    EXPECT_DOUBLE_EQ(wide.InverseMap(300), 1.5e308);
    EXPECT_DOUBLE_EQ(wide.InverseMap(0), -1.5e308);
    EXPECT_TRUE(std::isfinite(wide.InverseMap(1e6)));
    // Inverted, the maximum lands on the start pixel 0.
    const TAxisScale inverted{-1.7e308, 1.7e308, false, 10, true, 0, 100};
    EXPECT_NEAR(inverted.Map(1.7e308), 0, 1e-9);
    EXPECT_NEAR(inverted.Map(inverted.InverseMap(40)), 40, 1e-9);
}

TEST(AxisBounds, AutomaticBoundsComeFromTheActiveSeriesOfTheAxis)
{
    TChart chart;
    TLineSeries* a = AddLine(&chart, {3, -2, 8});
    TLineSeries* b = AddLine(&chart, {5, 20});
    b->Active = false;
    auto* right = new TPointSeries(&chart);
    chart.AddSeries(right);
    right->VertAxis = aRightAxis;
    right->AddXY(-4, 1000);

    // b is inactive and only the point series uses the right axis, so the left axis spans a's
    // -2..8. The bottom axis takes x from every active series: -4 from the point series and 3 from
    // a.
    EXPECT_EQ(chart.LeftAxis->Minimum, -2);
    EXPECT_EQ(chart.LeftAxis->Maximum, 8);
    EXPECT_EQ(chart.RightAxis->Maximum, 1000);
    EXPECT_EQ(chart.BottomAxis->Minimum, -4);
    EXPECT_EQ(chart.BottomAxis->Maximum, 3);
    // Activating b, or adding a point, recomputes the automatic bounds at once: first b's 20, then
    // the new 30.
    b->Active = true;
    EXPECT_EQ(chart.LeftAxis->Maximum, 20);
    a->AddXY(4, 30);
    EXPECT_EQ(chart.LeftAxis->Maximum, 30);
    // A fixed axis keeps its bounds.
    chart.LeftAxis->SetMinMax(0, 1);
    a->AddXY(5, 99);
    EXPECT_EQ(chart.LeftAxis->Maximum, 1);
    EXPECT_FALSE(chart.LeftAxis->Automatic);
}

TEST(AxisBounds, LogarithmicAxesConsiderOnlyPositiveValues)
{
    TChart chart;
    AddLine(&chart, {-5, 0, 0.5, 200});
    chart.LeftAxis->Logarithmic = true;
    // -5 and 0 have no logarithm, so the smallest positive value, 0.5, becomes the minimum.
    // Switching back brings -5 back.
    EXPECT_EQ(chart.LeftAxis->Minimum, 0.5);
    EXPECT_EQ(chart.LeftAxis->Maximum, 200);
    chart.LeftAxis->Logarithmic = false;
    EXPECT_EQ(chart.LeftAxis->Minimum, -5);
}

TEST(AxisBounds, KindsExtendTheirBounds)
{
    TChart chart;
    auto* bar = new TBarSeries(&chart);
    chart.AddSeries(bar);
    bar->AddXY(1, 5);
    bar->AddXY(2, 7);
    EXPECT_EQ(chart.LeftAxis->Minimum, 0);  // bars grow from the origin
    bar->UseYOrigin = false;
    // Without the origin, the bars' own values 5..7 bound the axis.
    EXPECT_EQ(chart.LeftAxis->Minimum, 5);
    auto* gantt = new TGanttSeries(&chart);
    chart.AddSeries(gantt);
    gantt->AddGantt(1, 40, 2);
    // A Gantt task's end, 40, counts toward the horizontal bound, not only its start 1.
    EXPECT_EQ(chart.BottomAxis->Maximum, 40);
    auto* pie = new TPieSeries(&chart);
    chart.AddSeries(pie);
    pie->Add(1000);  // a pie is not drawn against the axes
    EXPECT_EQ(chart.LeftAxis->Maximum, 7);
}

TEST(AxisScroll, MovesBothBoundsButNotPastTheValues)
{
    // The chart's scroll commands move by 2 percent of the range.
    struct Row {
        const char* what;
        std::vector<double> xs;
        double offset;
        bool moves;
    };
    const Row rows[] = {
        {"right, values beyond the maximum", {0, 5, 12}, 0.2, true},
        {"right, values end at the maximum", {0, 5, 10}, 0.2, false},
        {"left, values below the minimum", {-3, 5, 10}, -0.2, true},
        {"left, values start at the minimum", {0, 5, 10}, -0.2, false},
    };
    for (const Row& row : rows) {
        TChart chart;
        auto* series = new TLineSeries(&chart);
        chart.AddSeries(series);
        for (double x : row.xs)
            series->AddXY(x, 1);
        chart.BottomAxis->SetMinMax(0, 10);
        // The axis is 0..10 and 0.2 is two percent of it. With the check on, a scroll moves only
        // when some value lies past the bound it moves towards: 12 beyond 10 to the right, or -3
        // below 0 to the left.
        EXPECT_EQ(chart.BottomAxis->Scroll(row.offset, true), row.moves) << row.what;
        // A refused scroll leaves 0..10 as it was. An accepted one shifts both bounds by the
        // offset, for example to 0.2..10.2.
        EXPECT_NEAR(chart.BottomAxis->Minimum, row.moves ? row.offset : 0, 1e-12) << row.what;
        EXPECT_NEAR(chart.BottomAxis->Maximum, row.moves ? 10 + row.offset : 10, 1e-12) << row.what;
    }
    TChart chart;
    AddLine(&chart, {1, 2});
    EXPECT_TRUE(chart.LeftAxis->Automatic);
    // With the check off, the axis moves by -5 even though no value lies below its bound.
    EXPECT_TRUE(chart.BottomAxis->Scroll(-5, false));
    EXPECT_FALSE(chart.BottomAxis->Automatic);  // scrolling leaves automatic scaling
}

TEST(AxisLabels, LabelValuesFollowTheIncrementAndStayBounded)
{
    TChart chart;
    chart.LeftAxis->SetMinMax(0, 10);
    chart.LeftAxis->Increment = 2;
    // From 0 to 10 in steps of 2 gives six labels, and both bounds are included.
    EXPECT_EQ(chart.LeftAxis->LabelValues(), (std::vector<double>{0, 2, 4, 6, 8, 10}));
    chart.LeftAxis->Increment = 1e-12;  // would be ten trillion labels
    const auto many = chart.LeftAxis->LabelValues();
    // The count is capped at MaxLabels, yet never falls below the two bounds.
    EXPECT_LE(many.size(), std::size_t(TChartAxis::MaxLabels));
    EXPECT_GE(many.size(), 2u);
}

TEST(AxisLabels, LogarithmicLabelsAsRoomAllows)
{
    // Decades, with 2 and 5 or every whole multiple between them where the room allows, and every
    // few decades where it does not; a vertical axis of the given pixels.
    const struct {
        double low, high;
        int base;
        double pixels;
        std::vector<double> labels;
        bool minor;  // some multiples or decades are left without a label
    } rows[] = {
        {1, 1000, 10, 90, {1, 10, 100, 1000}, true},
        {1, 1000, 10, 300, {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}, true},
        {1, 1e8, 10, 90, {1, 100, 10000, 1e6, 1e8}, true},
        {2, 7.4, 10, 200, {2, 3, 4, 5, 6, 7}, false},
        {1, 16, 2, 200, {1, 2, 4, 8, 16}, false},
    };
    for (const auto& row : rows) {
        TChart chart;
        chart.LeftAxis->SetMinMax(row.low, row.high);
        chart.LeftAxis->Logarithmic = true;
        chart.LeftAxis->LogarithmicBase = row.base;
        // The scale runs from row.pixels down to 0, as on a vertical axis. 1..1000 on 90 pixels
        // leaves 30 per decade, so only decades are labelled. On 300 pixels each decade gets 100,
        // with room for 2 and 5. Eight decades on 90 pixels get about 11 each, so every second
        // decade is labelled. 2..7.4 lies inside one decade and gets every whole number. Base 2
        // labels the powers from 1 to 16.
        const TAxisScale scale{row.low, row.high, true, double(row.base), false, row.pixels, 0};
        const TChartAxis::TLabelSet set = chart.LeftAxis->LabelSet(scale);
        ASSERT_EQ(set.Values.size(), row.labels.size()) << row.low << ".." << row.high << " on " << row.pixels;
        for (std::size_t i = 0; i < row.labels.size(); ++i)
            EXPECT_NEAR(set.Values[i], row.labels[i], row.labels[i] * 1e-12);
        // Minor ticks stand where no label does: at the multiples a decade's labels leave out.
        EXPECT_EQ(!set.Minor.empty(), row.minor) << row.low << ".." << row.high;
        for (double m : set.Minor)
            EXPECT_EQ(std::find(set.Values.begin(), set.Values.end(), m), set.Values.end());
    }
}

TEST(AxisLabels, LabelValueUsesTheNumberOrDateFormat)
{
    SetFormatSettings(TFormatSettings{});  // "." and "," and "/" as the separators
    TChart chart;
    TLineSeries* series = AddLine(&chart, {1});
    chart.LeftAxis->AxisValuesFormat = "";
    EXPECT_EQ(chart.LeftAxis->LabelValue(0.1), QStringLiteral("0.1"));
    chart.LeftAxis->AxisValuesFormat = "#,##0.##";
    EXPECT_EQ(chart.LeftAxis->LabelValue(12345.678), QStringLiteral("12,345.68"));
    series->YValues->DateTime = true;
    chart.LeftAxis->DateTimeFormat = "dd/mm/yyyy";
    // Dates count days from 30 December 1899, so this is the day number of 14 September 2003. It
    // is shown through the date format because the series' y values are marked as dates.
    const double day = QDate(1899, 12, 30).daysTo(QDate(2003, 9, 14));
    EXPECT_EQ(chart.LeftAxis->LabelValue(day), QStringLiteral("14/09/2003"));
    EXPECT_FALSE(chart.LeftAxis->LabelValue(1e300).isEmpty());  // no date there, but a label all the same
}

TEST(AxisPosition, CalcPosPointIsTheInverseOfCalcPosValueForALayout)
{
    TChart chart;
    // The plot spans x 50..450 and y 20..220. So 25 of 0..100 lands at 50 + 0.25 * 400 = 150, and
    // the left axis' 1 lands on the top edge 20, since pixel y grows downwards.
    chart.SetChartRect(QRect(QPoint(50, 20), QPoint(450, 220)));
    chart.BottomAxis->SetMinMax(0, 100);
    chart.LeftAxis->SetMinMax(-1, 1);
    EXPECT_EQ(chart.BottomAxis->CalcPosValue(25), 150);
    EXPECT_EQ(chart.LeftAxis->CalcPosValue(1), 20);
    EXPECT_EQ(chart.LeftAxis->CalcPosValue(-1), 220);
    EXPECT_NEAR(chart.BottomAxis->CalcPosPoint(150), 25, 1e-9);
    // Pixel 120 is half way between 20 and 220, so its value is the middle of -1..1.
    EXPECT_NEAR(chart.LeftAxis->CalcPosPoint(120), 0, 1e-9);
    chart.BottomAxis->Inverted = true;
    // Inverted, 25 lies a quarter of the way in from the right edge: 450 - 100 = 350.
    EXPECT_EQ(chart.BottomAxis->CalcPosValue(25), 350);
}

}  // namespace
