// The series classes: recognition order, points of every kind, copies, the owner and the chart's list.
#include "chart_fixture.h"

#include <gtest/gtest.h>

namespace {

// The documents' recognition: class membership tested in this order, point last (Gantt, arrow and
// bubble series are point series too); a line series with a function is a function series.
int TypeCodeOf(const TChartSeries* s)
{
    // The first cast that matches decides the code. A series matching none returns 0. The point
    // test comes last even though its code, 5, is smaller.
    int code = 0;
    if (qobject_cast<const TLineSeries*>(s)) code = 1;
    else if (qobject_cast<const TBarSeries*>(s)) code = 2;
    else if (qobject_cast<const THorizBarSeries*>(s)) code = 3;
    else if (qobject_cast<const TAreaSeries*>(s)) code = 4;
    else if (qobject_cast<const TPieSeries*>(s)) code = 6;
    else if (qobject_cast<const TFastLineSeries*>(s)) code = 7;
    else if (qobject_cast<const TChartShape*>(s)) code = 8;
    else if (qobject_cast<const TGanttSeries*>(s)) code = 9;
    else if (qobject_cast<const TArrowSeries*>(s)) code = 10;
    else if (qobject_cast<const TBubbleSeries*>(s)) code = 11;
    else if (qobject_cast<const TPointSeries*>(s)) code = 5;
    // Only a line series with a function is looked at again. Its function's class name picks code
    // 12 + i. For example, TAverageTeeFunction is index 6, which gives 18. An unlisted function
    // leaves the code at 1.
    if (code == 1 && s->FunctionType()) {
        static const char* const names[] = {"TAddTeeFunction", "TSubtractTeeFunction", "TMultiplyTeeFunction", "TDivideTeeFunction",
                                            "THighTeeFunction", "TLowTeeFunction", "TAverageTeeFunction"};
        for (int i = 0; i < 7; ++i)
            if (s->FunctionType()->ClassName() == QLatin1String(names[i]))
                code = 12 + i;
    }
    return code;
}

// Every code from 1 to 18 is created and must read back as the same code, class name and
// point-series membership. Codes 12 to 18 all create TLineSeries and differ only by their
// function.
TEST(SeriesRecognition, EveryClassIsRecognisedAsItsOwnKind)
{
    struct Row {
        int code;
        const char* className;
        bool isPoint;
    };
    const Row rows[] = {
        {1, "TLineSeries", false},    {2, "TBarSeries", false},       {3, "THorizBarSeries", false}, {4, "TAreaSeries", false},
        {5, "TPointSeries", true},    {6, "TPieSeries", false},       {7, "TFastLineSeries", false}, {8, "TChartShape", false},
        {9, "TGanttSeries", true},    {10, "TArrowSeries", true},     {11, "TBubbleSeries", true},   {12, "TLineSeries", false},
        {13, "TLineSeries", false},   {14, "TLineSeries", false},     {15, "TLineSeries", false},    {16, "TLineSeries", false},
        {17, "TLineSeries", false},   {18, "TLineSeries", false},
    };
    QObject owner;
    for (const Row& row : rows) {
        TChartSeries* s = CreateSeriesOfCode(row.code, &owner);
        EXPECT_EQ(TypeCodeOf(s), row.code) << row.className;
        EXPECT_EQ(s->ClassName(), QLatin1String(row.className)) << row.code;
        EXPECT_EQ(qobject_cast<TPointSeries*>(s) != nullptr, row.isPoint) << row.code;
    }
    // The siblings the documents rely on being apart.
    THorizBarSeries horizontal;
    TAreaSeries area;
    TFastLineSeries fast;
    EXPECT_EQ(qobject_cast<TBarSeries*>(&horizontal), nullptr);
    EXPECT_EQ(qobject_cast<TLineSeries*>(&area), nullptr);
    EXPECT_EQ(qobject_cast<TLineSeries*>(&fast), nullptr);
}

// For each kind, the value lists must appear in the listed order, and each must hold the given
// first value. The Gantt task added as (1, 4, 0) reads X 1, Y 0, End 4. The horizontal bar's 8
// lands in X, with 0 in Y.
TEST(SeriesPoints, EachKindAddsItsValuesInDataTableOrder)
{
    TGanttSeries gantt;
    gantt.AddGantt(1, 4, 0, "Point 1");
    // The connection is set after adding, so the row expects 1 here instead of the value a new
    // task gets.
    gantt.NextTask->Value[0] = 1;
    TArrowSeries arrow;
    arrow.AddArrow(1, 2, 3, 4, "Arrow 1");
    TBubbleSeries bubble;
    bubble.AddBubble(5, 6, 2, "");
    TPieSeries pie;
    pie.Add(7, "Slice 1");
    THorizBarSeries horizontal;
    horizontal.Add(8, "Point 1");
    TLineSeries line;
    line.AddXY(9, 10, "Point 1", clRed);

    struct Row {
        const TChartSeries* series;
        std::vector<const char*> lists;
        std::vector<double> values;
        const char* label;
    };
    const Row rows[] = {
        {&gantt, {"X", "Y", "End", "NextTask"}, {1, 0, 4, 1}, "Point 1"},
        {&arrow, {"X", "Y", "EndX", "EndY"}, {1, 2, 3, 4}, "Arrow 1"},
        {&bubble, {"X", "Y", "Radius"}, {5, 6, 2}, ""},
        {&pie, {"Y"}, {7}, "Slice 1"},
        {&horizontal, {"X", "Y"}, {8, 0}, "Point 1"},
        {&line, {"X", "Y"}, {9, 10}, "Point 1"},
    };
    for (const Row& row : rows) {
        const auto& lists = row.series->ValuesList();
        ASSERT_EQ(lists.size(), row.lists.size()) << row.series->ClassName().toStdString();
        for (std::size_t i = 0; i < lists.size(); ++i) {
            EXPECT_EQ(lists[i]->Name(), QLatin1String(row.lists[i])) << row.series->ClassName().toStdString();
            EXPECT_EQ((*lists[i])[0], row.values[i]) << row.series->ClassName().toStdString() << " list " << i;
        }
        EXPECT_EQ(row.series->Label(0), QLatin1String(row.label));
        EXPECT_EQ(row.series->Count(), 1);
    }
    // These named lists are the same objects as the generic ones, not copies, so writing through
    // either changes both.
    EXPECT_EQ(gantt.StartValues, gantt.XValues.get());
    EXPECT_EQ(arrow.StartYValues, arrow.YValues.get());
    EXPECT_EQ(pie.PieValues, pie.YValues.get());
    EXPECT_EQ(horizontal.MandatoryValueList(), horizontal.XValues.get());
    // A Gantt task added without a connection has none.
    gantt.AddGantt(3, 7, 6);
    // The second task has index 1, and its connection reads -1.
    EXPECT_EQ((*gantt.NextTask)[1], -1);
}

// A point added without a label reads an empty string. A point added without a colour stores
// clTeeColor, and ValueColor falls back to the series colour. Deleting the first point shifts
// labels and values together. With ColorEachPoint on, an explicit colour is kept while the others
// come from the default palette by index. Label(0) on an empty series throws.
TEST(SeriesPoints, LabelsAndColoursStayAlignedWithThePoints)
{
    TChart chart;
    auto* line = new TLineSeries(&chart);
    chart.AddSeries(line);
    line->AddXY(1, 1);
    line->AddXY(2, 2, "two", clBlue);
    line->AddXY(3, 3);
    EXPECT_EQ(line->Label(0), QString());
    EXPECT_EQ(line->Label(1), QStringLiteral("two"));
    EXPECT_EQ(line->PointColor(2), clTeeColor);
    EXPECT_EQ(line->ValueColor(1), clBlue);
    EXPECT_EQ(line->ValueColor(0), line->SeriesColor);
    line->Delete(0);
    EXPECT_EQ(line->Label(0), QStringLiteral("two"));
    EXPECT_EQ((*line->XValues)[0], 2);
    line->ColorEachPoint = true;
    EXPECT_EQ(line->ValueColor(0), clBlue);
    EXPECT_EQ(line->ValueColor(1), DefaultPaletteColor(1));
    line->Clear();
    EXPECT_EQ(line->Count(), 0);
    EXPECT_THROW(line->Label(0), EChartError);
}

TEST(SeriesPoints, ManyPointsWorkAndKeepTheirBounds)
{
    TChart chart;
    auto* line = new TLineSeries(&chart);
    chart.AddSeries(line);
    const int n = 1000000;
    // Room for the million points is reserved before the loop adds them one by one.
    line->ReservePoints(n);
    // The y values cycle through -500 to 499. The checks below expect exactly these bounds, and a
    // bottom axis maximum of 999,999.
    for (int i = 0; i < n; ++i)
        line->AddXY(i, i % 1000 - 500);
    EXPECT_EQ(line->Count(), n);
    EXPECT_EQ(line->YValues->MinValue(), -500);
    EXPECT_EQ(line->YValues->MaxValue(), 499);
    EXPECT_EQ(chart.BottomAxis->Maximum, n - 1);
    line->FillSampleValues(1 << 30);  // a single value never decides an unbounded allocation
    // The request for 2^30 sample values yields 100,000 points.
    EXPECT_EQ(line->Count(), 100000);
}

// Sets a non-default value on every property the documents store, so that a copy can be compared.
void Decorate(TChartSeries* s)
{
    s->Title = "Sales";
    s->SeriesColor = clNavy;
    s->ColorEachPoint = true;
    s->Active = false;
    s->ShowInLegend = false;
    s->ValueFormat = "0.00";
    s->HorizAxis = aTopAxis;
    s->VertAxis = aBothVertAxis;
    s->Marks->Visible = true;
    s->Marks->Style = smsXValue;
    s->Marks->BackColor = clRed;
    s->Marks->ArrowLength = 17;
    s->Marks->Clip = true;
    s->Marks->Transparent = true;
    s->Marks->Frame->Style = psDash;
    s->Marks->Font->Name = "Courier";
    s->XValues->DateTime = true;
    // Each block applies when its cast succeeds, so a series passing several casts gets every
    // matching block.
    if (auto* c = qobject_cast<TCustomSeries*>(s)) {
        c->Pointer->HorizSize = 11;
        c->Pointer->VertSize = 12;
        c->Pointer->Style = psStar;
        c->Pointer->InflateMargins = false;
        c->Pointer->Dark3D = false;
        c->Pointer->Draw3D = false;
        // Flipping the current value makes it differ from the original whatever that value was.
        c->Pointer->Visible = !c->Pointer->Visible;
        c->Pointer->Pen->Color = clLime;
        c->Pointer->Brush->Style = bsCross;
        c->LinePen->Width = 3;
        c->Stairs = true;
        c->InvertedStairs = true;
    }
    if (auto* l = qobject_cast<TLineSeries*>(s)) {
        l->LineBrush = bsClear;
        l->Dark3D = false;
    }
    if (auto* a = qobject_cast<TAreaSeries*>(s)) {
        a->AreaBrush = bsVertical;
        a->MultiArea = maStacked;
        a->AreaLinesPen->Color = clPurple;
    }
    if (auto* f = qobject_cast<TFastLineSeries*>(s)) {
        f->LinePen->Style = psDot;
        f->LinePen->Color = clTeal;  // a line colour of its own, after the series colour it follows
    }
    if (auto* b = qobject_cast<TCustomBarSeries*>(s)) {
        b->BarWidthPercent = 40;
        // A negative offset and a stacked-100 mode test that signed and enumerated bar settings
        // survive the copy.
        b->OffsetPercent = -20;
        b->YOrigin = 2.5;
        b->UseYOrigin = false;
        b->BarBrush->Style = bsFDiagonal;
        b->BarStyle = bsCilinder;
        b->MultiBar = mbStacked100;
        b->SideMargins = false;
        b->Dark3D = false;
        b->BarPen->Visible = false;
    }
    if (auto* p = qobject_cast<TPieSeries*>(s)) {
        p->CustomXRadius = 50;
        p->CustomYRadius = 60;
        p->OtherSlice->Style = poBelowValue;
        p->OtherSlice->Value = 3.5;
        p->OtherSlice->Text = "Rest";
        p->RotationAngle = 90;
        p->ExplodeBiggest = 15;
        p->Circled = true;
        p->Dark3D = false;
        p->PiePen->Width = 2;
        p->CircleBackColor = clYellow;
        p->UsePatterns = true;
    }
    if (auto* sh = qobject_cast<TChartShape*>(s)) {
        sh->X0 = -1;
        sh->X1 = 7;
        sh->Y0 = 2;
        sh->Y1 = 9;
        sh->Alignment = taRightJustify;
        sh->Style = chasDiamond;
        sh->Brush->Style = bsClear;
        sh->Pen->Color = clGreen;
        sh->Text = TStringList(QStringList{"A", "B"});
        sh->Font->Size = 14;
    }
    if (auto* g = qobject_cast<TGanttSeries*>(s))
        g->ConnectingPen->Width = 4;
}

// This checks the same properties Decorate sets, block by block under the same casts, and it
// expects b to be of a's class.
void ExpectSameProperties(const TChartSeries* a, const TChartSeries* b)
{
    EXPECT_EQ(a->Title(), b->Title());
    EXPECT_EQ(a->SeriesColor, b->SeriesColor);
    EXPECT_EQ(a->ColorEachPoint, b->ColorEachPoint);
    EXPECT_EQ(a->Active, b->Active);
    EXPECT_EQ(a->ShowInLegend, b->ShowInLegend);
    EXPECT_EQ(a->ValueFormat(), b->ValueFormat());
    EXPECT_EQ(a->HorizAxis, b->HorizAxis);
    EXPECT_EQ(a->VertAxis, b->VertAxis);
    EXPECT_EQ(a->Marks->Visible, b->Marks->Visible);
    EXPECT_EQ(a->Marks->Style, b->Marks->Style);
    EXPECT_EQ(a->Marks->BackColor, b->Marks->BackColor);
    EXPECT_EQ(a->Marks->ArrowLength, b->Marks->ArrowLength);
    EXPECT_EQ(a->Marks->Clip, b->Marks->Clip);
    EXPECT_EQ(a->Marks->Transparent, b->Marks->Transparent);
    EXPECT_EQ(a->Marks->Frame->Style, b->Marks->Frame->Style);
    EXPECT_EQ(a->Marks->Font->Name(), b->Marks->Font->Name());
    EXPECT_EQ(a->XValues->DateTime, b->XValues->DateTime);
    if (auto* c = qobject_cast<const TCustomSeries*>(a)) {
        auto* d = qobject_cast<const TCustomSeries*>(b);
        EXPECT_EQ(c->Pointer->HorizSize, d->Pointer->HorizSize);
        EXPECT_EQ(c->Pointer->VertSize, d->Pointer->VertSize);
        EXPECT_EQ(c->Pointer->Style, d->Pointer->Style);
        EXPECT_EQ(c->Pointer->InflateMargins, d->Pointer->InflateMargins);
        EXPECT_EQ(c->Pointer->Dark3D, d->Pointer->Dark3D);
        EXPECT_EQ(c->Pointer->Draw3D, d->Pointer->Draw3D);
        EXPECT_EQ(c->Pointer->Visible, d->Pointer->Visible);
        EXPECT_EQ(c->Pointer->Pen->Color, d->Pointer->Pen->Color);
        EXPECT_EQ(c->Pointer->Brush->Style, d->Pointer->Brush->Style);
        EXPECT_EQ(c->LinePen->Width, d->LinePen->Width);
        EXPECT_EQ(c->Stairs, d->Stairs);
        EXPECT_EQ(c->InvertedStairs, d->InvertedStairs);
    }
    if (auto* l = qobject_cast<const TLineSeries*>(a)) {
        EXPECT_EQ(l->LineBrush, qobject_cast<const TLineSeries*>(b)->LineBrush);
        EXPECT_EQ(l->Dark3D, qobject_cast<const TLineSeries*>(b)->Dark3D);
    }
    if (auto* x = qobject_cast<const TAreaSeries*>(a)) {
        auto* y = qobject_cast<const TAreaSeries*>(b);
        EXPECT_EQ(x->AreaBrush, y->AreaBrush);
        EXPECT_EQ(x->MultiArea, y->MultiArea);
        EXPECT_EQ(x->AreaLinesPen->Color, y->AreaLinesPen->Color);
    }
    if (auto* f = qobject_cast<const TFastLineSeries*>(a)) {
        EXPECT_EQ(f->LinePen->Style, qobject_cast<const TFastLineSeries*>(b)->LinePen->Style);
        EXPECT_EQ(f->LinePen->Color, qobject_cast<const TFastLineSeries*>(b)->LinePen->Color);
    }
    if (auto* x = qobject_cast<const TCustomBarSeries*>(a)) {
        auto* y = qobject_cast<const TCustomBarSeries*>(b);
        EXPECT_EQ(x->BarWidthPercent, y->BarWidthPercent);
        EXPECT_EQ(x->OffsetPercent, y->OffsetPercent);
        EXPECT_EQ(x->YOrigin, y->YOrigin);
        EXPECT_EQ(x->UseYOrigin, y->UseYOrigin);
        EXPECT_EQ(x->BarBrush->Style, y->BarBrush->Style);
        EXPECT_EQ(x->BarStyle, y->BarStyle);
        EXPECT_EQ(x->MultiBar, y->MultiBar);
        EXPECT_EQ(x->SideMargins, y->SideMargins);
        EXPECT_EQ(x->Dark3D, y->Dark3D);
        EXPECT_EQ(x->BarPen->Visible, y->BarPen->Visible);
    }
    if (auto* x = qobject_cast<const TPieSeries*>(a)) {
        auto* y = qobject_cast<const TPieSeries*>(b);
        EXPECT_EQ(x->CustomXRadius, y->CustomXRadius);
        EXPECT_EQ(x->CustomYRadius, y->CustomYRadius);
        EXPECT_EQ(x->OtherSlice->Style, y->OtherSlice->Style);
        EXPECT_EQ(x->OtherSlice->Value, y->OtherSlice->Value);
        EXPECT_EQ(x->OtherSlice->Text(), y->OtherSlice->Text());
        EXPECT_EQ(x->RotationAngle, y->RotationAngle);
        EXPECT_EQ(x->ExplodeBiggest, y->ExplodeBiggest);
        EXPECT_EQ(x->Circled, y->Circled);
        EXPECT_EQ(x->Dark3D, y->Dark3D);
        EXPECT_EQ(x->PiePen->Width, y->PiePen->Width);
        EXPECT_EQ(x->CircleBackColor, y->CircleBackColor);
        EXPECT_EQ(x->UsePatterns, y->UsePatterns);
    }
    if (auto* x = qobject_cast<const TChartShape*>(a)) {
        auto* y = qobject_cast<const TChartShape*>(b);
        EXPECT_EQ(x->X0, y->X0);
        EXPECT_EQ(x->X1, y->X1);
        EXPECT_EQ(x->Y0, y->Y0);
        EXPECT_EQ(x->Y1, y->Y1);
        EXPECT_EQ(x->Alignment, y->Alignment);
        EXPECT_EQ(x->Style, y->Style);
        EXPECT_EQ(x->Brush->Style, y->Brush->Style);
        EXPECT_EQ(x->Pen->Color, y->Pen->Color);
        EXPECT_EQ(x->Text(), y->Text());
        EXPECT_EQ(x->Font->Size, y->Font->Size);
    }
    if (auto* g = qobject_cast<const TGanttSeries*>(a)) {
        EXPECT_EQ(g->ConnectingPen->Width, qobject_cast<const TGanttSeries*>(b)->ConnectingPen->Width);
    }
}

// For each base kind, codes 1 to 11, a decorated series with five sample points is copied into a
// series owned by an object that is not a chart. The copy must match every property and every
// value list. It must keep its own name and stay without a parent chart.
TEST(SeriesAssign, CopiesEveryPropertyAndThePointsButNotNameOrChart)
{
    TChart chart;
    QObject clipboardOwner;
    for (int code = 1; code <= 11; ++code) {
        TChartSeries* original = CreateSeriesOfCode(code, &chart);
        chart.AddSeries(original);
        original->Name = QStringLiteral("Series%1").arg(code);
        original->FillSampleValues(5);
        Decorate(original);
        TChartSeries* copy = CreateSeriesOfCode(code, &clipboardOwner);
        copy->Name = "Copy";
        copy->Assign(original);
        SCOPED_TRACE(original->ClassName().toStdString());
        ExpectSameProperties(original, copy);
        EXPECT_EQ(copy->Name(), QStringLiteral("Copy"));
        EXPECT_EQ(copy->ParentChart(), nullptr);
        EXPECT_EQ(copy->Count(), original->Count());
        // The value lists are compared by position, so both series must list them in the same
        // order.
        for (std::size_t l = 0; l < original->ValuesList().size(); ++l)
            EXPECT_EQ(copy->ValuesList()[l]->Values(), original->ValuesList()[l]->Values());
    }
}

// Lists are matched by name: the line's X fills the Gantt start values (the same list as X) and Y
// fills Y. The end list, which has no counterpart, becomes 0, and the connection becomes -1. The
// Gantt's own earlier task is replaced, so two points remain, with the labels copied.
TEST(SeriesAssign, AssignValuesMatchesListsByNameAndFillsTheRest)
{
    TLineSeries line;
    line.AddXY(1, 2, "a");
    line.AddXY(3, 4, "b");
    TGanttSeries gantt;
    gantt.AddGantt(9, 9, 9);
    gantt.AssignValues(&line);
    ASSERT_EQ(gantt.Count(), 2);
    EXPECT_EQ((*gantt.StartValues)[1], 3);
    EXPECT_EQ((*gantt.YValues)[1], 4);
    EXPECT_EQ((*gantt.EndValues)[1], 0);
    EXPECT_EQ((*gantt.NextTask)[1], -1);
    EXPECT_EQ(gantt.Label(1), QStringLiteral("b"));
}

// A series owned by a plain QObject has no chart and no horizontal axis, and converting screen
// position 10 gives 0. Deleting a series that is in a chart removes it from that chart's list.
TEST(SeriesOwner, ASeriesWithoutChartWorksAndADeletedSeriesLeavesItsChart)
{
    QObject mainWindow;
    auto* clip = new TPointSeries(&mainWindow);
    clip->AddXY(1, 1);
    EXPECT_EQ(clip->ParentChart(), nullptr);
    EXPECT_EQ(clip->GetHorizAxis(), nullptr);
    EXPECT_EQ(clip->XScreenToValue(10), 0);

    TChart chart;
    TLineSeries* a = AddLine(&chart, {1});
    TLineSeries* b = AddLine(&chart, {2});
    delete a;
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.Series(0), b);
}

TEST(SeriesList, AddRemoveMoveAndIndex)
{
    TChart chart;
    TLineSeries* a = AddLine(&chart, {1});
    TLineSeries* b = AddLine(&chart, {2});
    TLineSeries* c = AddLine(&chart, {3});
    // The test expects neighbouring series added through AddLine to receive different colours.
    EXPECT_NE(a->SeriesColor, b->SeriesColor);
    EXPECT_NE(b->SeriesColor, c->SeriesColor);
    // SeriesUp moves c one place toward the front, from {a,b,c} to {a,c,b}. Moving the first up or
    // the last down changes nothing. SeriesDown(a) then gives {c,a,b}, where a has index 1.
    chart.SeriesUp(c);
    EXPECT_EQ(chart.SeriesList(), (std::vector<TChartSeries*>{a, c, b}));
    chart.SeriesUp(a);  // already first
    chart.SeriesDown(b);  // already last
    EXPECT_EQ(chart.SeriesList(), (std::vector<TChartSeries*>{a, c, b}));
    chart.SeriesDown(a);
    EXPECT_EQ(chart.SeriesIndexOf(a), 1);
    // A removed series reports index -1 and no parent chart.
    chart.RemoveSeries(c);
    EXPECT_EQ(chart.SeriesIndexOf(c), -1);
    EXPECT_EQ(c->ParentChart(), nullptr);
    chart.RemoveAllSeries();
    EXPECT_EQ(chart.SeriesCount(), 0);
    // Removing does not delete: the owner still holds them, and they can come back in any order.
    chart.AddSeries(b);
    chart.AddSeries(a);
    EXPECT_EQ(chart.SeriesList(), (std::vector<TChartSeries*>{b, a}));
    TChart other;
    // Adding a series to a second chart takes it out of the first, which keeps only b. It also
    // makes the second chart its parent.
    other.AddSeries(a);
    EXPECT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(a->ParentChart(), &other);
}

}  // namespace
