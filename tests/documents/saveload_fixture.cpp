/*
 * Sets chart parts and series to values that differ from the component's defaults, and adds sample
 * points, so that serializer tests can compare what they write and read back. The series overload
 * sets the base-series fields first. It then tests each class with qobject_cast in separate ifs,
 * so a series that is an instance of several of these classes gets every matching block. Pens and
 * fonts go through the header's overloads, which pick a value from the current one.
 * AddSamplePoints instead takes only the first matching class. The chart overload groups its
 * settings under the key comments.
 */
#include "tests/documents/saveload_fixture.h"

void SetNonDefault(TChartSeries* series)
{
    series->ShowInLegend = false;
    series->Active = false;
    // The embedded quotes, like those in the title below, put quoted text inside a single field.
    series->ValueFormat = "0.00 \"u\"";
    series->SeriesColor = RGB(1, 2, 3);
    // Negating the current value changes the field whatever its default is; every other toggled
    // flag below relies on the same rule.
    series->ColorEachPoint = !series->ColorEachPoint;
    series->Title = "Sales, \"2004\" Q1";
    series->Marks->BackColor = clInfoBk;
    series->Marks->Style = smsXValue;
    series->Marks->ArrowLength = 17;
    series->Marks->Clip = true;
    series->Marks->Transparent = true;
    series->Marks->Visible = true;
    SetNonDefault(series->Marks->Frame);
    // Each font part gets its own name instead of the header's default, so two fonts do not end up
    // equal.
    SetNonDefault(series->Marks->Font, "Courier New");
    series->XValues->DateTime = true;
    series->YValues->DateTime = true;

    // qobject_cast yields null for other classes, so this block runs only for TCustomSeries and
    // its subclasses.
    if (auto* s = qobject_cast<TCustomSeries*>(series)) {
        s->Pointer->VertSize = 9;
        s->Pointer->HorizSize = 7;
        s->Pointer->Style = psStar;
        s->Pointer->InflateMargins = !s->Pointer->InflateMargins;
        s->Pointer->Dark3D = !s->Pointer->Dark3D;
        s->Pointer->Draw3D = !s->Pointer->Draw3D;
        s->Pointer->Visible = !s->Pointer->Visible;
        s->Pointer->Brush->Style = bsFDiagonal;
        SetNonDefault(s->Pointer->Pen);
        SetNonDefault(s->LinePen);
        s->Stairs = true;
        s->InvertedStairs = true;
    }
    if (auto* s = qobject_cast<TLineSeries*>(series)) {
        s->LineBrush = bsVertical;
        s->Dark3D = !s->Dark3D;
    }
    if (auto* s = qobject_cast<TAreaSeries*>(series)) {
        s->AreaBrush = bsHorizontal;
        s->MultiArea = maStacked;
        SetNonDefault(s->AreaLinesPen);
    }
    if (auto* s = qobject_cast<TFastLineSeries*>(series))
        SetNonDefault(s->LinePen);
    if (auto* s = qobject_cast<TGanttSeries*>(series)) {
        s->EndValues->DateTime = true;
        SetNonDefault(s->ConnectingPen);
    }
    if (auto* s = qobject_cast<TArrowSeries*>(series)) {
        s->EndXValues->DateTime = true;
        s->EndYValues->DateTime = true;
    }
    if (auto* s = qobject_cast<TCustomBarSeries*>(series)) {
        s->BarWidthPercent = 55;
        // A negative percentage, so signed values are covered.
        s->OffsetPercent = -20;
        s->YOrigin = 2.5;
        s->UseYOrigin = !s->UseYOrigin;
        s->BarBrush->Style = bsBDiagonal;
        s->BarStyle = bsCilinder;
        s->MultiBar = mbStacked100;
        s->SideMargins = !s->SideMargins;
        s->Dark3D = !s->Dark3D;
        SetNonDefault(s->BarPen);
    }
    if (auto* s = qobject_cast<TPieSeries*>(series)) {
        s->CustomXRadius = 120;
        s->CustomYRadius = 80;
        s->OtherSlice->Style = poBelowValue;
        s->OtherSlice->Value = 0.125;
        s->OtherSlice->Text = "The rest, \"small\"";
        s->PieValues->Order = loDescending;
        s->RotationAngle = 45;
        s->ExplodeBiggest = 12;
        s->Circled = !s->Circled;
        s->Dark3D = !s->Dark3D;
        SetNonDefault(s->PiePen);
    }
    if (auto* s = qobject_cast<TChartShape*>(series)) {
        // Mixed signs, fractions and exponent forms, such as 3e-7 and 1e20, cover several number
        // formats.
        s->X0 = -1.5;
        s->X1 = 2.25;
        s->Y1 = 3e-7;
        s->Y0 = 1e20;
        s->Alignment = taLeftJustify;
        s->Style = chasDiamond;
        s->Brush->Style = bsCross;
        SetNonDefault(s->Pen);
        // Two lines of shape text, unlike the single-line Title.
        s->Text = TStringList({"Sales", "2004 Q1"});
        SetNonDefault(s->Font, "Arial Black");
    }
}

void AddSamplePoints(TChartSeries* series)
{
    // The else-if chain stops at the first matching class, so a series gets exactly one kind of
    // point.
    if (auto* s = qobject_cast<TPieSeries*>(series)) {
        s->Add(3.5, "North, \"east\"");
        // A point with no label.
        s->Add(1e-5);
        s->Add(42, "South");
    } else if (auto* s = qobject_cast<TGanttSeries*>(series)) {
        s->AddGantt(38000.25, 38003.5, 1, "Design");
        s->AddGantt(38003.5, 38010, 2);
        s->NextTask->Value[0] = 1;
    } else if (auto* s = qobject_cast<TArrowSeries*>(series)) {
        s->AddArrow(0, 0, 1.5, -2, "up");
        // A value of 1e21 in the second arrow, to cover a very large number.
        s->AddArrow(-3, 1e21, 4, 5);
    } else if (auto* s = qobject_cast<TBubbleSeries*>(series)) {
        s->AddBubble(1, 2, 0.5, "small one");
        s->AddBubble(-1, 2.75, 3);
    } else if (!qobject_cast<TChartShape*>(series)) {
        series->AddXY(1, 2);
        // The label holds a comma and quotes, and the large Y value needs 15 significant digits.
        series->AddXY(-0.5, 123456789012345.0, "a, b \"c\"");
        series->AddXY(2.5, -1e-7, "third");
    }
}

void SetNonDefault(TChart* chart)
{
    // Key 1.
    chart->Width = 517;
    chart->Height = 333;
    chart->MarginLeft = 5;
    chart->MarginRight = 6;
    chart->MarginTop = 7;
    chart->MarginBottom = 8;
    chart->Color = clInfoBk;
    chart->BackImageMode = pbmTile;
    chart->BackImageInside = true;
    chart->Gradient->Direction = gdFromCenter;
    chart->Gradient->StartColor = clAqua;
    chart->Gradient->EndColor = clNavy;
    chart->Gradient->Visible = true;
    chart->View3DOptions->Rotation = 300;
    chart->View3DOptions->Perspective = 40;
    chart->View3DOptions->Elevation = 310;
    chart->View3DOptions->Zoom = 120;
    chart->View3DOptions->Orthogonal = false;
    chart->View3DOptions->ZoomText = false;
    chart->Chart3DPercent = 35;
    chart->View3D = false;
    chart->MaxPointsPerPage = 25;
    chart->ScaleLastPage = false;

    // Key 2.
    chart->AxisVisible = false;
    int n = 0;
    // n runs 1 to 4 in the order Left, Right, Top, Bottom, so each axis gets distinct values. For
    // example, Bottom (n=4) gets Increment 1.0, range -22 to 4e6, caption "Axis 4, \"metres\"",
    // TitleSize 24 and LabelsSize 34.
    for (TChartAxis* axis : {chart->LeftAxis.get(), chart->RightAxis.get(), chart->TopAxis.get(), chart->BottomAxis.get()}) {
        ++n;
        axis->Increment = 0.25 * n;
        axis->Axis->Color = clMaroon;
        axis->Axis->Width = 3;
        axis->Inverted = true;
        axis->Visible = !axis->Visible;
        axis->SetMinMax(-5.5 * n, 1e6 * n);
        axis->LogarithmicBase = 2;
        axis->Logarithmic = true;
        // arg replaces %1 with n.
        axis->Title->Caption = QString("Axis %1, \"metres\"").arg(n);
        axis->Title->Angle = 90;
        axis->TitleSize = 20 + n;
        axis->LabelsSize = 30 + n;
        axis->LabelsSeparation = 50;
        axis->LabelsAngle = 270;
        axis->LabelStyle = talText;
        axis->LabelsOnAxis = false;
        axis->Labels = false;
        axis->Ticks->Color = clRed;
        axis->Ticks->Width = 2;
        axis->TickLength = 9;
        axis->Ticks->Visible = false;
        axis->TicksInner->Color = clLime;
        axis->TicksInner->Width = 2;
        axis->TickInnerLength = 3;
        axis->TicksInner->Visible = true;
        axis->MinorTicks->Color = clFuchsia;
        axis->MinorTicks->Width = 2;
        axis->MinorTickLength = 5;
        axis->MinorTickCount = 7;
        axis->MinorTicks->Visible = false;
        SetNonDefault(axis->Grid);
        SetNonDefault(axis->MinorGrid);
        // These flags are set after the grid overloads, which do not touch them.
        axis->Grid->SmallDots = true;
        axis->MinorGrid->SmallDots = true;
        axis->AxisValuesFormat = "0.0##";
        axis->DateTimeFormat = "dd/mm/yyyy hh:nn";
        SetNonDefault(axis->Title->Font, "Georgia");
        SetNonDefault(axis->LabelsFont);
    }
    // The depth axis is outside the loop, so only its line colour, line width and visibility
    // change.
    chart->DepthAxis->Axis->Color = clTeal;
    chart->DepthAxis->Axis->Width = 4;
    chart->DepthAxis->Visible = true;

    // Key 3.
    for (TChartTitle* title : {chart->Title.get(), chart->Foot.get()}) {
        title->Alignment = taRightJustify;
        title->Color = clCream;
        SetNonDefault(title->Frame);
        title->Visible = !title->Visible;
        title->Text = TStringList({"Sales", "2004 Q1", "a, \"quoted\" line"});
        SetNonDefault(title->Font);
    }

    // Key 4.
    TChartLegend* legend = chart->Legend;
    legend->Alignment = laBottom;
    legend->VertMargin = 11;
    legend->HorizMargin = 12;
    legend->Color = clYellow;
    legend->LegendStyle = lsLastValues;
    legend->TextStyle = ltsXValue;
    legend->ColorWidth = 40;
    legend->Inverted = true;
    legend->ShadowColor = clGray;
    legend->ShadowSize = 6;
    legend->Visible = false;
    SetNonDefault(legend->DividingLines);
    SetNonDefault(legend->Frame);
    legend->TopPos = 33;
    // The font name Verdana keeps the legend font apart from the title fonts, which use the
    // default name.
    SetNonDefault(legend->Font, "Verdana");

    // Key 5.
    chart->View3DWalls = false;
    for (TChartWall* wall : {chart->LeftWall.get(), chart->BottomWall.get(), chart->BackWall.get()}) {
        // Picks a colour different from the current one: a wall already in clMoneyGreen gets
        // clSkyBlue, any other wall gets clMoneyGreen. The pen and font overloads use the same
        // pattern.
        wall->Color = wall->Color == clMoneyGreen ? clSkyBlue : clMoneyGreen;
        wall->Size = 14;
        wall->Brush->Style = bsDiagCross;
        wall->Dark3D = !wall->Dark3D;
        // The pen overload flips colour, style, width and visibility relative to the wall pen's
        // current values.
        SetNonDefault(wall->Pen);
    }
}
