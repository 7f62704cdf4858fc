// Series records of every kind, point blocks and the source lists of function series.
#include "charting/chart.h"
#include "documents/saveload.h"
#include "documents/seriestypes.h"
#include "tests/documents/saveload_fixture.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The record's field count of each type code (index code - 1).
constexpr int RecordFields[] = {40, 38, 38, 40, 36, 37, 29, 42, 35, 34, 33, 40, 40, 40, 40, 40, 40, 40};

// The list as the file reader hands it over: every line on its own, point blocks split.
TStringList AsFileLines(const TStringList& written)
{
    TStringList lines;
    lines.SetText(written.Text());
    return lines;
}

struct TSeriesFixture {
    TChart Chart;
    TChartSeries* Series = nullptr;
    // A series of the code as the chart's index-th series, after index plain line series.
    TSeriesFixture(int code, int index)
    {
        for (int i = 0; i < index; ++i)
            Chart.AddSeries(new TLineSeries(&Chart));
        Series = CreateSeriesOfCode(code, &Chart);
        Chart.AddSeries(Series);
    }
};

bool WithPoints(int code)
{
    return SeriesTypeInfo(code).HasPoints;
}

}  // namespace

TEST(SeriesTypeTable, RecognitionAndKeys)
{
    for (int code = 1; code <= 18; ++code) {
        SCOPED_TRACE(code);
        TChart chart;
        TChartSeries* series = CreateSeriesOfCode(code, &chart);
        ASSERT_NE(series, nullptr);
        EXPECT_EQ(SeriesTypeCode(series), code);
        EXPECT_EQ(SeriesKindCode(series), code >= 12 ? 1 : code);
        EXPECT_TRUE(series->inherits(SeriesTypeInfo(code).SeriesClass));
    }
    EXPECT_EQ(CreateSeriesOfCode(0, nullptr), nullptr);
    EXPECT_EQ(CreateSeriesOfCode(19, nullptr), nullptr);
    // Offsets c that do not follow the code.
    EXPECT_EQ(SeriesTypeInfo(7).RecordOffset, 5);
    EXPECT_EQ(SeriesTypeInfo(6).RecordOffset, 6);
    EXPECT_EQ(SeriesTypeInfo(8).RecordOffset, 7);
    EXPECT_EQ(SeriesTypeInfo(3).RecordOffset, 2);
    EXPECT_EQ(TSaveLoad::RecordKey(2, 5), -45);
    EXPECT_EQ(TSaveLoad::PointsKey(2), 16);
}

// Every kind and every function: a series set to non-default values in every stored field is written,
// read into a series with other values and points, and written again to the identical lines.
TEST(SeriesRecords, RoundTripRestoresEveryField)
{
    for (int code = 1; code <= 18; ++code) {
        for (int index : {0, 2}) {
            SCOPED_TRACE(testing::Message() << "code " << code << " as series " << index);
            TSeriesFixture source(code, index), fresh(code, index), target(code, index);
            SetNonDefault(source.Series);
            if (WithPoints(code))
                AddSamplePoints(source.Series);
            target.Series->FillSampleValues(4);

            TSaveLoad s;
            TStringList written;
            EXPECT_EQ(s.WriteSeries(&written, source.Series, index, WithPoints(code)), code >= 12 ? 1 : code);
            const long long recordKey = TSaveLoad::RecordKey(index, SeriesTypeInfo(code).RecordOffset);
            ASSERT_EQ(written.Count(), WithPoints(code) ? 2 : 1);
            const QString record = LastLine(written);
            ASSERT_TRUE(record.startsWith(QString::number(recordKey) + '='));
            const QStringList fields = FieldsOf(record);
            ASSERT_EQ(fields.size(), RecordFields[code - 1]);

            TStringList defaults;
            s.WriteSeries(&defaults, fresh.Series, index, false);
            const QStringList defaultFields = FieldsOf(LastLine(defaults));
            for (int i = 0; i < fields.size(); ++i)
                EXPECT_NE(fields[i], defaultFields[i]) << "field " << i << " is not exercised";

            const TStringList lines = AsFileLines(written);
            s.ReadSeries(&lines, target.Series, index, WithPoints(code));
            TStringList again;
            s.WriteSeries(&again, target.Series, index, WithPoints(code));
            EXPECT_EQ(again, written);
            if (WithPoints(code)) {
                EXPECT_EQ(target.Series->Count(), source.Series->Count());
            }
        }
    }
}

TEST(SeriesRecords, ReadingStopsAtTheFirstMissingField)
{
    for (int code = 1; code <= 18; ++code) {
        TSeriesFixture source(code, 1);
        SetNonDefault(source.Series);
        TSaveLoad s;
        TStringList written;
        s.WriteSeries(&written, source.Series, 1, false);
        const QStringList fields = FieldsOf(written[0]);
        for (int cut = 0; cut < fields.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "code " << code << " cut at " << cut);
            TSeriesFixture target(code, 1);
            TStringList list({CutLine(written[0], cut)});
            EXPECT_THROW(s.ReadSeries(&list, target.Series, 1, false), EConvertError);
            TStringList applied;
            s.WriteSeries(&applied, target.Series, 1, false);
            const QStringList appliedFields = FieldsOf(applied[0]);
            for (int i = 0; i < cut; ++i)
                EXPECT_EQ(appliedFields[i], fields[i]) << "field " << i;
        }
    }
}

TEST(SeriesRecords, HostileValuesAreRefused)
{
    struct Case {
        int Code;
        int Field;
        const char* Value;
        bool ConvertError;
    } cases[] = {
        {1, 7, "9", false},        // marks style past smsXValue
        {1, 8, "-1", false},       // marks arrow length
        {1, 22 - 1, "0", false},   // marks font size
        {1, 25, "8", false},       // pointer style
        {1, 23, "40000", false},   // pointer size
        {1, 30, "8", false},       // line brush
        {2, 23, "0", false},       // bar width percent
        {2, 24, "101", false},     // bar offset
        {2, 25, "nan", true},      // y origin
        {2, 25, "1e309", true},
        {2, 28, "7", false},       // bar style
        {2, 29, "4", false},       // multi bar
        {4, 33, "3", false},       // multi area
        {6, 23, "-5", false},      // pie radius
        {6, 25, "3", false},       // other slice style
        {6, 28, "3", false},       // value order
        {6, 29, "361", false},     // rotation angle
        {8, 23, "inf", true},      // shape corner
        {8, 28, "8", false},       // shape style
        {8, 27, "x", true},
        {9, 31, "99999999999", true},
    };
    for (const Case& h : cases) {
        SCOPED_TRACE(testing::Message() << "code " << h.Code << " field " << h.Field << " = " << h.Value);
        TSeriesFixture source(h.Code, 0), target(h.Code, 0);
        SetNonDefault(source.Series);
        TSaveLoad s;
        TStringList written;
        s.WriteSeries(&written, source.Series, 0, false);
        QStringList fields = FieldsOf(written[0]);
        fields[h.Field] = h.Value;
        TStringList list({written.Names(0) + '=' + TStringList(fields).CommaText()});
        if (h.ConvertError)
            EXPECT_THROW(s.ReadSeries(&list, target.Series, 0, false), EConvertError);
        else
            EXPECT_THROW(s.ReadSeries(&list, target.Series, 0, false), EChartError);
    }
}

TEST(SeriesRecords, PieKeepsTheRadiusItWasDrawnWith)
{
    TChart chart;
    auto* pie = new TPieSeries(&chart);
    chart.AddSeries(pie);
    pie->SetDrawnRadii(140, 90);  // automatic radius, as last drawn
    TSaveLoad s;
    TStringList list;
    s.WritePieSeries(&list, pie, 0, false);
    auto* target = new TPieSeries(&chart);
    chart.AddSeries(target);
    s.ReadPieSeries(&list, target, 0, false);
    EXPECT_EQ(target->CustomXRadius, 140);
    EXPECT_EQ(target->CustomYRadius, 90);
}

TEST(SeriesRecords, PieStoresTheSliceValueOrder)
{
    TChart chart;
    auto* pie = new TPieSeries(&chart);
    chart.AddSeries(pie);
    pie->PieValues->Order = loAscending;
    TSaveLoad s;
    TStringList list;
    s.WritePieSeries(&list, pie, 0, false);
    EXPECT_EQ(FieldsOf(list[0])[28], "1");
    auto* target = new TPieSeries(&chart);
    chart.AddSeries(target);
    s.ReadPieSeries(&list, target, 0, false);
    EXPECT_EQ(target->PieValues->Order(), loAscending);
}

// What the series dialog edits beyond the first form of the records travels in trailing fields: the markers'
// colour of line, area and function series, the area's top outline, the pie's patterns and circle colour.
// A record without them (every file written before) reads as a series that never had them set, and a series
// that has them at that reading writes no trailing field, so such a file is written again to the byte.
TEST(SeriesRecords, TrailingFieldsKeepWhatTheDialogEdits)
{
    using TSet = void (*)(TChartSeries*);
    const struct {
        const char* Name;
        int Code;
        int Fields;    // of the record of the earlier form
        int Trailing;  // fields after them
        TSet Set;
    } cases[] = {
        {"line", 1, 40, 1, [](TChartSeries* s) { qobject_cast<TCustomSeries*>(s)->Pointer->Brush->Color = clRed; }},
        {"average function", 18, 40, 1,
         [](TChartSeries* s) { qobject_cast<TCustomSeries*>(s)->Pointer->Brush->Color = clLime; }},
        {"area marker colour", 4, 40, 5,
         [](TChartSeries* s) { qobject_cast<TCustomSeries*>(s)->Pointer->Brush->Color = clNavy; }},
        {"area top outline", 4, 40, 5, [](TChartSeries* s) { SetNonDefault(qobject_cast<TAreaSeries*>(s)->LinePen); }},
        {"pie patterns", 6, 37, 2, [](TChartSeries* s) { qobject_cast<TPieSeries*>(s)->UsePatterns = true; }},
        {"pie colour", 6, 37, 2, [](TChartSeries* s) { qobject_cast<TPieSeries*>(s)->CircleBackColor = clYellow; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSeriesFixture plain(c.Code, 1), set(c.Code, 1), target(c.Code, 1);
        SetNonDefault(plain.Series);
        SetNonDefault(set.Series);
        c.Set(set.Series);
        TSaveLoad s;
        TStringList earlier, written;
        s.WriteSeries(&earlier, plain.Series, 1, false);
        s.WriteSeries(&written, set.Series, 1, false);
        ASSERT_EQ(FieldsOf(earlier[0]).size(), c.Fields);
        ASSERT_EQ(FieldsOf(written[0]).size(), c.Fields + c.Trailing);
        EXPECT_EQ(FieldsOf(written[0]).mid(0, c.Fields), FieldsOf(earlier[0])) << "the fields before keep their places";

        // Read into another series and written again: the same line, so the same file.
        s.ReadSeries(&written, target.Series, 1, false);
        TStringList again;
        s.WriteSeries(&again, target.Series, 1, false);
        EXPECT_EQ(again, written);

        // A record of the earlier form puts the reading of a series that never had them set back (the
        // dialog's Cancel relies on it), and is written again unchanged.
        s.ReadSeries(&earlier, target.Series, 1, false);
        TStringList earlierAgain;
        s.WriteSeries(&earlierAgain, target.Series, 1, false);
        EXPECT_EQ(earlierAgain, earlier);
        if (auto* custom = qobject_cast<TCustomSeries*>(target.Series)) {
            EXPECT_EQ(custom->Pointer->Brush->Color(), clTeeColor);
        }
        if (auto* area = qobject_cast<TAreaSeries*>(target.Series)) {
            EXPECT_EQ(TSaveLoad::PenTexts(area->LinePen), TSaveLoad::PenTexts(area->AreaLinesPen));
        }
        if (auto* pie = qobject_cast<TPieSeries*>(target.Series)) {
            EXPECT_FALSE(pie->UsePatterns());
            EXPECT_EQ(pie->CircleBackColor(), clTeeColor);
        }

        // Trailing fields cut short are a damaged record.
        TStringList cut({CutLine(written[0], c.Fields + c.Trailing - 1)});
        if (c.Trailing > 1) {
            EXPECT_THROW(s.ReadSeries(&cut, target.Series, 1, false), EConvertError);
        }
    }
}

TEST(SeriesRecords, SnapshotWithoutPointsLeavesThePoints)
{
    TChart chart;
    auto* series = new TLineSeries(&chart);
    chart.AddSeries(series);
    AddSamplePoints(series);
    TSaveLoad s;
    TStringList snapshot;
    s.WriteLineSeries(&snapshot, series, 0, false);
    ASSERT_EQ(snapshot.Count(), 1);
    series->Title = "changed";
    series->Delete(0);
    s.ReadLineSeries(&snapshot, series, 0, false);
    EXPECT_EQ(series->Title(), "");
    EXPECT_EQ(series->Count(), 2);
}

// ---------------------------------------------------------------------------------------------------------
// Point lines and blocks

TEST(SeriesPoints, PointLinesByKind)
{
    TChart chart;
    auto add = [&](TChartSeries* s) {
        chart.AddSeries(s);
        return s;
    };
    auto* line = static_cast<TLineSeries*>(add(new TLineSeries(&chart)));
    line->AddXY(1, 2);
    line->AddXY(0.5, -3, "a\tb\r\nc");
    auto* pie = static_cast<TPieSeries*>(add(new TPieSeries(&chart)));
    pie->Add(7.25, "Slice");
    auto* gantt = static_cast<TGanttSeries*>(add(new TGanttSeries(&chart)));
    gantt->AddGantt(1, 4, 2, "Task");
    gantt->NextTask->Value[0] = 2.9;
    gantt->AddGantt(1, 4, 2);
    gantt->NextTask->Value[1] = -2.9;
    auto* arrow = static_cast<TArrowSeries*>(add(new TArrowSeries(&chart)));
    arrow->AddArrow(1, 2, 3, 4, "go");
    auto* bubble = static_cast<TBubbleSeries*>(add(new TBubbleSeries(&chart)));
    bubble->AddBubble(1, 2, 0.5);
    auto* hbar = static_cast<THorizBarSeries*>(add(new THorizBarSeries(&chart)));
    hbar->AddXY(12, 3, "h");

    TSaveLoad s;
    struct Case {
        TChartSeries* Series;
        int Point;
        const char* Line;
    } cases[] = {
        {line, 0, "1\t2\t\t"},
        {line, 1, "0.5\t-3\ta b  c\t"},
        {pie, 0, "7.25\tSlice\t"},
        {gantt, 0, "1\t4\t2\t2\tTask\t"},
        {gantt, 1, "1\t4\t2\t-2\t\t"},
        {arrow, 0, "1\t2\t3\t4\tgo\t"},
        {bubble, 0, "1\t2\t0.5\t\t"},
        {hbar, 0, "12\t3\th\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(s.WritePoint(c.Series, c.Point), c.Line);
    }
    {
        FixedFormatSettings comma(',', '.');
        EXPECT_EQ(s.WritePoint(line, 1), "0,5\t-3\ta b  c\t");
    }

    // Read back into a series of the same kind: values, label, and the Gantt's next task.
    TGanttSeries ganttBack;
    s.ReadPoint(u"1\t4\t2\t2\tTask\t", &ganttBack);
    EXPECT_EQ(ganttBack.EndValues->Value[0], 4);
    EXPECT_EQ(ganttBack.YValues->Value[0], 2);
    EXPECT_EQ(ganttBack.NextTask->Value[0], 2);
    EXPECT_EQ(ganttBack.Label(0), "Task");
    TPieSeries pieBack;
    s.ReadPoint(u"7,25\tSlice\tignored", &pieBack);
    EXPECT_EQ(pieBack.PieValues->Value[0], 7.25);
    EXPECT_EQ(pieBack.PointColor(0), clTeeColor);
}

TEST(SeriesPoints, BadPointLinesAreRefused)
{
    struct Case {
        const char* Line;
        bool ConvertError;
    } cases[] = {
        {"1\t2", true},             // label token missing: text after the last TAB does not count
        {"1\t", true},
        {"", true},
        {"x\t2\t\t", true},
        {"1\t2e999\t\t", true},
        {"1\tnan\t\t", true},
        {"1\t\t\t", true},          // empty number
        {"1\t2\t\t9\t9\t9\t9\t9\t9\t", false},  // surplus tokens are ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        TLineSeries series;
        TSaveLoad s;
        if (c.ConvertError) {
            EXPECT_THROW(s.ReadPoint(QString(c.Line), &series), EConvertError);
            EXPECT_EQ(series.Count(), 0);
        } else {
            EXPECT_NO_THROW(s.ReadPoint(QString(c.Line), &series));
            EXPECT_EQ(series.Count(), 1);
        }
    }
    TGanttSeries gantt;
    TSaveLoad s;
    EXPECT_THROW(s.ReadPoint(u"1\t2\t3\t2.5\t\t", &gantt), EConvertError);  // next task is an integer
}

TEST(SeriesPoints, EmptySeriesWritesACountOfZero)
{
    TChart chart;
    auto* series = new TLineSeries(&chart);
    chart.AddSeries(series);
    TSaveLoad s;
    TStringList list;
    s.WriteSeriesPoints(&list, series, 1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], "13=0\r\n");
    const TStringList lines = AsFileLines(list);
    EXPECT_EQ(lines.List(), QStringList({"13=0", ""}));
    series->AddXY(1, 1);
    s.ReadSeriesPoints(&lines, series, 1);
    EXPECT_EQ(series->Count(), 0);
}

TEST(SeriesPoints, BlockReadFromFileLinesOrFromTheWrittenItem)
{
    TChart chart;
    auto* source = new TBubbleSeries(&chart);
    chart.AddSeries(source);
    AddSamplePoints(source);
    TSaveLoad s;
    TStringList written;
    s.WriteSeriesPoints(&written, source, 0);
    EXPECT_EQ(written[0], "10=2\r\n1\t2\t0.5\tsmall one\t\r\n-1\t2.75\t3\t\t\r\n");
    for (const TStringList& list : {written, AsFileLines(written)}) {
        auto* target = new TBubbleSeries(&chart);
        chart.AddSeries(target);
        s.ReadSeriesPoints(&list, target, 0);
        ASSERT_EQ(target->Count(), 2);
        EXPECT_EQ(target->RadiusValues->Value[1], 3);
        EXPECT_EQ(target->Label(0), "small one");
    }
}

TEST(SeriesPoints, DamagedBlocksStopWithThePointsReadSoFar)
{
    struct Case {
        QStringList Lines;
        int PointsRead;
    } cases[] = {
        {{"10=3", "1\t1\t\t", "2\t2\t\t"}, 2},              // a point line missing at the end of the list
        {{"10=2147483647", "1\t1\t\t"}, 1},                 // a count far beyond the lines there are
        {{"10=-1", "1\t1\t\t"}, 0},
        {{"10=two", "1\t1\t\t"}, 0},
        {{"-21=-1,-1", "1\t1\t\t"}, 0},                     // no block at all
        {{"10=2", "1\t1\t\t", "oops\t1\t\t"}, 1},
        {{"10=2\r\n1\t1\t\t\r\n"}, 1},                      // an item cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Lines.join(" | ").toStdString());
        TChart chart;
        auto* series = new TLineSeries(&chart);
        chart.AddSeries(series);
        series->AddXY(5, 5);
        TSaveLoad s;
        const TStringList list(c.Lines);
        EXPECT_THROW(s.ReadSeriesPoints(&list, series, 0), EConvertError);
        EXPECT_EQ(series->Count(), c.PointsRead);
    }
}

TEST(SeriesPoints, FunctionSourcesAreRawText)
{
    TSaveLoad s;
    TStringList list;
    s.WriteFunctionSources(&list, "0\t1\t", 2);
    EXPECT_EQ(list[0], "16=0\t1\t");
    EXPECT_EQ(s.ReadFunctionSources(&list, 2), "0\t1\t");
    EXPECT_EQ(s.ReadFunctionSources(&list, 3), "");
    TStringList broken;
    s.WriteFunctionSources(&broken, "0\r\n1\t", 0);
    EXPECT_FALSE(broken[0].contains('\n'));
}

// A document's series part as the file writer lays it out: points, record, sources; the lines of a
// function series standing before its sources find their keys all the same.
TEST(SeriesPoints, KeysAreFoundAmongPointLines)
{
    TChart chart;
    auto* first = new TLineSeries(&chart);
    chart.AddSeries(first);
    // Point lines that begin like key lines ("13" and "-41") must never be taken for them.
    first->AddXY(13, 1, "=x");
    first->AddXY(-41, 1, "");
    auto* second = new TPointSeries(&chart);
    chart.AddSeries(second);
    second->AddXY(7, 8);
    TSaveLoad s;
    TStringList written;
    s.WriteLineSeries(&written, first, 0, true);
    s.WritePointSeries(&written, second, 1, true);
    const TStringList lines = AsFileLines(written);
    EXPECT_EQ(TSaveLoad::IndexOfKey(&lines, 13), 5);
    EXPECT_EQ(TSaveLoad::IndexOfKey(&lines, -24), 8);

    TChart other;
    auto* a = new TLineSeries(&other);
    auto* b = new TPointSeries(&other);
    other.AddSeries(a);
    other.AddSeries(b);
    s.ReadLineSeries(&lines, a, 0, true);
    s.ReadPointSeries(&lines, b, 1, true);
    EXPECT_EQ(a->Count(), 2);
    EXPECT_EQ(a->Label(0), "=x");
    EXPECT_EQ(b->XValues->Value[0], 7);
}
