// The property mechanism: notification, batching, and the refusal of values that would break drawing.
#include "chart_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Each row reaches one property by a different path: an axis flag, a legend enumeration, a font
// two objects down, a pointer size, a wall pen, a string list and a value-list flag. The chart's
// counter must rise by exactly one on the first assignment and stay put on the second. So a change
// must travel up from nested sub-objects, and an equal value must be caught before any
// notification.
TEST(PropertyNotification, AssignmentReachesTheChartOnceAndOnlyOnRealChanges)
{
    TChart chart;
    TLineSeries* series = AddLine(&chart, {1, 2});
    // A row pairs a label, streamed into every failing expectation, with the assignment it
    // performs, so one loop covers all the property kinds.
    struct Row {
        const char* what;
        std::function<void()> assign;
    };
    const Row rows[] = {
        {"axis flag", [&] { chart.LeftAxis->Logarithmic = true; }},
        {"legend enumeration", [&] { chart.Legend->Alignment = laBottom; }},
        {"nested font colour", [&] { series->Marks->Font->Color = clRed; }},
        {"pointer size", [&] { series->Pointer->HorizSize = 9; }},
        {"wall pen", [&] { chart.BackWall->Pen->Width = 3; }},
        {"title text", [&] { chart.Title->Text = TStringList(QStringList{"Sales", "2004 Q1"}); }},
        {"value list flag", [&] { series->XValues->DateTime = true; }},
    };
    for (const Row& row : rows) {
        // The counter is read again for each row, so a row is judged only by its own assignments,
        // whatever earlier rows counted.
        const auto before = chart.ChangeCount();
        row.assign();
        EXPECT_EQ(chart.ChangeCount(), before + 1) << row.what;
        row.assign();  // the same value again is no change
        EXPECT_EQ(chart.ChangeCount(), before + 1) << row.what;
    }
    // The counting alone would pass even if nothing were stored, so the values themselves are read
    // back after the loop.
    EXPECT_TRUE(chart.LeftAxis->Logarithmic);
    EXPECT_EQ(chart.Legend->Alignment, laBottom);
    EXPECT_EQ(series->Marks->Font->Color, clRed);
    // Reading into an int goes through the property's conversion to its value type before
    // comparing with 9.
    const int w = series->Pointer->HorizSize;
    EXPECT_EQ(w, 9);
    // The title was given a list of two lines, so two are expected.
    EXPECT_EQ(chart.Title->Text->Count(), 2);
}

// Assigning b's shadow size from a's must store the number 7 in b and bump b's counter once.
// Changing a afterwards to 1 must leave b at 7, so b holds no link to a's property.
TEST(PropertyNotification, PropertiesCopyValuesNotOwners)
{
    TChart a, b;
    a.Legend->ShadowSize = 7;
    // Only b's counter is watched, because the assignment changes b alone.
    const auto before = b.ChangeCount();
    b.Legend->ShadowSize = a.Legend->ShadowSize;
    EXPECT_EQ(b.Legend->ShadowSize, 7);
    EXPECT_EQ(b.ChangeCount(), before + 1);
    a.Legend->ShadowSize = 1;
    EXPECT_EQ(b.Legend->ShadowSize, 7);
}

// The chart and the series are both inside BeginUpdate while 1000 points are added and the legend
// is hidden. The test asserts only that closing the chart's update adds exactly one to the
// counter. It does not check what was counted before that.
TEST(PropertyNotification, UpdatesAreBatchedIntoOneRepaintRequest)
{
    TChart chart;
    // The series starts empty, so the count of 1000 checked at the end comes entirely from the
    // loop inside the batch.
    TLineSeries* series = AddLine(&chart, {});
    chart.BeginUpdate();
    series->BeginUpdate();
    for (int i = 0; i < 1000; ++i)
        series->AddXY(i, i);
    series->EndUpdate();
    chart.Legend->Visible = false;
    const auto during = chart.ChangeCount();
    chart.EndUpdate();
    EXPECT_EQ(chart.ChangeCount(), during + 1);
    EXPECT_EQ(series->Count(), 1000);
}

// Each row makes an assignment or call that must be refused with EChartError and must leave the
// earlier state as it was. Where a row compares to a value never set here, such as tick length 4
// or minor tick count 3, that is the value the object held since construction.
TEST(PropertyValidation, BadValuesRaiseTheirErrorAndKeepTheOldValue)
{
    TChart chart;
    TLineSeries* line = AddLine(&chart, {1, 2, 3});
    // The bar series is added to the chart, so the chart holds two series: the line and the bar.
    // The series-index row relies on that count. The pie series and the function are only created
    // and owned by the chart.
    auto* bar = new TBarSeries(&chart);
    chart.AddSeries(bar);
    auto* pie = new TPieSeries(&chart);
    auto* function = new TAverageTeeFunction(&chart);
    line->SetFunction(nullptr);
    // This range gives the axis rows their meaning: 11 lies above the maximum 10, -1 lies below
    // the minimum 0, and SetMinMax(5, 4) is reversed.
    chart.LeftAxis->SetMinMax(0, 10);
    // The NaN and infinity serve both as axis settings and as point values.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    struct Row {
        const char* what;
        std::function<void()> bad;
        std::function<bool()> unchanged;
    };
    // The enumeration rows cast out-of-range ordinals (7, -1, 9) into the enum types. "value index
    // out of range" writes index 3 of a three-point list. "series index out of range" asks for
    // series 9 of two. "zoom by 0 percent" must leave the chart unzoomed.
    const Row rows[] = {
        {"minimum above maximum", [&] { chart.LeftAxis->Minimum = 11; }, [&] { return chart.LeftAxis->Minimum == 0; }},
        {"maximum below minimum", [&] { chart.LeftAxis->Maximum = -1; }, [&] { return chart.LeftAxis->Maximum == 10; }},
        {"SetMinMax reversed", [&] { chart.LeftAxis->SetMinMax(5, 4); }, [&] { return chart.LeftAxis->Maximum == 10; }},
        {"logarithmic base 1", [&] { chart.LeftAxis->LogarithmicBase = 1; }, [&] { return chart.LeftAxis->LogarithmicBase == 10; }},
        {"minimum NaN", [&] { chart.LeftAxis->Minimum = nan; }, [&] { return chart.LeftAxis->Minimum == 0; }},
        {"increment infinite", [&] { chart.LeftAxis->Increment = inf; }, [&] { return chart.LeftAxis->Increment == 0; }},
        {"negative increment", [&] { chart.LeftAxis->Increment = -1; }, [&] { return chart.LeftAxis->Increment == 0; }},
        {"negative tick length", [&] { chart.BottomAxis->TickLength = -2; }, [&] { return chart.BottomAxis->TickLength == 4; }},
        {"minor tick count huge", [&] { chart.BottomAxis->MinorTickCount = 1000000; }, [&] { return chart.BottomAxis->MinorTickCount == 3; }},
        {"negative pointer size", [&] { line->Pointer->VertSize = -1; }, [&] { return line->Pointer->VertSize == 4; }},
        {"negative pen width", [&] { line->LinePen->Width = -1; }, [&] { return line->LinePen->Width == 1; }},
        {"negative legend margin", [&] { chart.Legend->HorizMargin = -5; }, [&] { return chart.Legend->HorizMargin == 0; }},
        {"legend ordinal 7", [&] { chart.Legend->Alignment = static_cast<TLegendAlignment>(7); }, [&] { return chart.Legend->Alignment == laRight; }},
        {"pen style ordinal -1", [&] { chart.Legend->Frame->Style = static_cast<TPenStyle>(-1); }, [&] { return chart.Legend->Frame->Style == psSolid; }},
        {"marks style ordinal 9", [&] { line->Marks->Style = static_cast<TSeriesMarksStyle>(9); }, [&] { return line->Marks->Style == smsLabel; }},
        {"negative chart width", [&] { chart.Width = -1; }, [&] { return chart.Width == 400; }},
        {"margin above 100", [&] { chart.MarginLeft = 101; }, [&] { return chart.MarginLeft == 2; }},
        {"print resolution 101", [&] { chart.PrintResolution = 101; }, [&] { return chart.PrintResolution == 0; }},
        {"3D percent 0", [&] { chart.Chart3DPercent = 0; }, [&] { return chart.Chart3DPercent == 15; }},
        {"3D zoom 0", [&] { chart.View3DOptions->Zoom = 0; }, [&] { return chart.View3DOptions->Zoom == 100; }},
        {"negative points per page", [&] { chart.MaxPointsPerPage = -1; }, [&] { return chart.MaxPointsPerPage == 0; }},
        {"page beyond the last", [&] { chart.Page = 2; }, [&] { return chart.Page == 1; }},
        {"font size 0", [&] { chart.Title->Font->Size = 0; }, [&] { return chart.Title->Font->Size == 8; }},
        {"bar width 0 percent", [&] { bar->BarWidthPercent = 0; }, [&] { return bar->BarWidthPercent == 70; }},
        {"bar origin NaN", [&] { bar->YOrigin = nan; }, [&] { return bar->YOrigin == 0; }},
        {"pie rotation 361", [&] { pie->RotationAngle = 361; }, [&] { return pie->RotationAngle == 0; }},
        {"negative pie radius", [&] { pie->CustomXRadius = -3; }, [&] { return pie->CustomXRadius == 0; }},
        {"negative period", [&] { function->Period = -1; }, [&] { return function->Period == 0; }},
        {"point with NaN", [&] { line->AddXY(nan, 1); }, [&] { return line->Count() == 3; }},
        {"value set to infinity", [&] { line->YValues->Value[0] = inf; }, [&] { return (*line->YValues)[0] == 1; }},
        {"value index out of range", [&] { line->YValues->Value[3] = 1; }, [&] { return line->Count() == 3; }},
        {"point index out of range", [&] { line->Delete(5); }, [&] { return line->Count() == 3; }},
        {"series index out of range", [&] { chart.Series(9); }, [&] { return chart.SeriesCount() == 2; }},
        {"zoom by 0 percent", [&] { chart.ZoomPercent(0); }, [&] { return !chart.Zoomed(); }},
    };
    // EXPECT rather than ASSERT is used here, so every row runs and reports under its own name
    // even after one fails.
    for (const Row& row : rows) {
        EXPECT_THROW(row.bad(), EChartError) << row.what;
        EXPECT_TRUE(row.unchanged()) << row.what;
    }
}

// The refusal must also explain itself: the message text has to contain "logarithmic base".
TEST(PropertyValidation, ErrorsCarryAReadableMessage)
{
    TChart chart;
    chart.LeftAxis->SetMinMax(0, 10);
    try {
        chart.LeftAxis->LogarithmicBase = 1;
        // This line is reached only when the assignment did not throw.
        FAIL() << "no error";
    } catch (const EChartError& e) {
        // The whole message is streamed on failure, so a mismatch shows what the text actually
        // said.
        EXPECT_TRUE(e.Message.contains(QStringLiteral("logarithmic base"))) << e.Message.toStdString();
    }
}

}  // namespace
