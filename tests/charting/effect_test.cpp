// Every stored setting of the chart shows: changed alone, it changes pixels where the part it belongs to
// is drawn. One row per setting, grouped by the document's sections and series records; a setting that
// draws nothing is a setting the user cannot see, and a file that keeps it keeps nothing.
#include "draw_fixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// ---- the regions a setting governs, in the layout of the chart as it is

QRect Whole(const TChart& c) { return QRect(0, 0, c.Width, c.Height); }
// The plot rectangle grows by 2 pixels on each side, so changes to its frame and antialiased edges
// fall inside the compared region. The title, foot and axis regions below do the same.
QRect Plot(const TChart& c) { return c.Layout().ChartRect.adjusted(-2, -2, 2, 2); }
QRect TitleArea(const TChart& c) { return c.Layout().TitleRect.adjusted(-2, -2, 2, 2); }
QRect FootArea(const TChart& c) { return c.Layout().FootRect.adjusted(-2, -2, 2, 2); }
QRect LegendArea(const TChart& c)
{
    // The shadow is offset to the right and below, so only those sides grow by its size. The size
    // is capped at 50, so a large shadow setting cannot stretch the region over the rest of the
    // chart.
    const int shadow = std::min<int>(c.Legend->ShadowSize, 50);
    return c.Layout().LegendRect.adjusted(-2, -2, 2 + shadow, 2 + shadow);
}
// An axis's HitRect covers the line, ticks and labels that the axis settings change.
QRect LeftAxisArea(const TChart& c) { return c.Layout().AxisLayout(c.LeftAxis)->HitRect.adjusted(-2, -2, 2, 2); }
QRect BottomAxisArea(const TChart& c) { return c.Layout().AxisLayout(c.BottomAxis)->HitRect.adjusted(-2, -2, 2, 2); }
// The plot with its walls and the room the depth takes in a 3D chart.
QRect Box3D(const TChart& c)
{
    // The box grows by 24 pixels on every side, and by the projected depth as well towards the top
    // and the right, so the walls and the 3D faces of lines, bars and pointers fall inside it.
    const TChartLayout& L = c.Layout();
    const int d = static_cast<int>(L.Projection.Depth) + 24;
    return L.ChartRect.adjusted(-24, -d, d, 24);
}
// Where the depth axis runs: from the bottom right corner of the plot into the depth.
QRect DepthCorner(const TChart& c)
{
    const TChartLayout& L = c.Layout();
    // The point just beyond the plot's bottom-right corner is projected at depth 0 and at full
    // depth. normalized handles the second point lying above or left of the first, and
    // toAlignedRect rounds outwards before the 3-pixel margin is added.
    const QPointF a = L.Projection.Map(L.ChartRect.right() + 1, L.ChartRect.bottom() + 1, 0);
    const QPointF b = L.Projection.Map(L.ChartRect.right() + 1, L.ChartRect.bottom() + 1, L.Projection.Depth);
    return QRectF(a, b).normalized().toAlignedRect().adjusted(-3, -3, 3, 3);
}
QRect PieArea(const TChart& c)
{
    const TChartLayout& L = c.Layout();
    // Without a pie this returns an empty rectangle. The test's ASSERT then fails, unless the
    // region after the change is non-empty.
    if (L.Pies.empty())
        return {};
    const TPieLayout& p = L.Pies.front();
    // 4 pixels are added around both radii to take in the outline. The vertical radius also takes
    // the thickness, which covers the side of a 3D pie.
    const double rx = p.XRadius + 4, ry = p.YRadius + 4 + p.Thickness;
    return QRectF(p.Center.x() - rx, p.Center.y() - ry, 2 * rx, 2 * ry).toAlignedRect();
}
// A pie with its marks around it.
QRect PieAndMarks(const TChart& c) { return Plot(c); }

// ---- charts to start from

TLineSeries* Line(TChart& c)
{
    // The six values from 3 to 9 go up and down, so the line has turns, and a fixed blue lets a
    // red change show.
    TLineSeries* s = AddLine(&c, {3, 7, 4, 9, 6, 8});
    s->SeriesColor = RGB(0, 90, 200);
    return s;
}

template <class T>
T* Kind(TChart& c, int code)
{
    // The cast is not checked, so T must be the class AddKind creates for code.
    return static_cast<T*>(AddKind(c, code));
}

TPieSeries* Pie(TChart& c)
{
    // Code 6 gives five slices worth 3, 7, 4, 9 and 6. The added 0.2 makes a total of 29.2, of
    // which Tiny is about 0.7 percent and the next smallest, 3, about 10.3 percent. A threshold of
    // 5 percent therefore groups Tiny alone.
    auto* pie = Kind<TPieSeries>(c, 6);
    pie->Add(0.2, QStringLiteral("Tiny"));
    return pie;
}

void ThreeD(TChart& c)
{
    // Orthogonal is set explicitly, so a row that starts here gets the 3D view without rotation,
    // whatever the chart's default.
    c.View3D = true;
    c.View3DOptions->Orthogonal = true;
}

struct TEffect {
    // Region is called on the chart before the change and again after it. The test compares the
    // union of the two, which lets a setting that moves its part still be found.
    const char* Group;  // the document section or series record the setting is stored in
    const char* Setting;
    std::function<void(TChart&)> SetUp;
    // Change must alter only the one setting the row names. Anything else the setting needs in
    // order to show belongs in SetUp.
    std::function<void(TChart&)> Change;
    std::function<QRect(const TChart&)> Region;
};

// A bar series, for the rows of its record.
TBarSeries* Bars(TChart& c)
{
    // The AddKind default branch gives the bars six points from 3 to 9, and an orange-red colour
    // that stays apart from the red and green used by changes.
    auto* bar = Kind<TBarSeries>(c, 2);
    bar->SeriesColor = RGB(200, 80, 40);
    return bar;
}

std::vector<TEffect> Effects()
{
    using C = TChart&;
    // A start made of another and a step more.
    const auto then = [](std::function<void(C)> first, std::function<void(C)> more) {
        return [=](C c) {
            first(c);
            more(c);
        };
    };
    const auto withLine = [](C c) { Line(c); };
    const auto titled = [](C c) {
        Line(c);
        c.Title->Visible = true;
        c.Title->Text = TStringList(QStringList{"Sales"});
    };
    const auto footed = [](C c) {
        Line(c);
        c.Foot->Visible = true;
        c.Foot->Text = TStringList(QStringList{"Foot"});
    };
    // A second titled series gives the legend two entries. Settings such as Inverted,
    // DividingLines and ShowInLegend need that second entry to show.
    const auto legend = [](C c) {
        Line(c);
        AddLine(&c, {1, 2, 3})->Title = "Second";
        c.Legend->Visible = true;
    };
    const auto threeD = [](C c) {
        Line(c);
        ThreeD(c);
    };
    const auto rotated = [](C c) {
        Line(c);
        c.View3D = true;
        c.View3DOptions->Orthogonal = false;
    };
    // The fixed bounds 0 to 10 and 0 to 7 hold the scale still, so changes to labels, increments
    // and bounds are compared on known ranges rather than on ones fitted to the data.
    const auto fixedAxes = [](C c) {
        Line(c);
        c.LeftAxis->SetMinMax(0, 10);
        c.BottomAxis->SetMinMax(0, 7);
    };
    const auto marked = then(withLine, [](C c) { c.Series(0)->Marks->Visible = true; });
    // The depth axis is hidden until this start shows it, so its colour and width rows first need
    // it visible.
    const auto depthShown = then(threeD, [](C c) { c.DepthAxis->Visible = true; });
    const auto pie = [](C c) { Pie(c); };
    // With the 5 percent threshold only the 0.2 slice is grouped, and it is labelled "Other". Its
    // mark is visible, so renaming the group changes the mark's text.
    const auto pieMarked = [](C c) {
        TPieSeries* p = Pie(c);
        p->Marks->Visible = true;
        p->OtherSlice->Style = poBelowPercent;
        p->OtherSlice->Value = 5;
        p->OtherSlice->Text = "Other";
    };
    // This is the same grouping as above, but the group is seen through its legend entry rather
    // than through a mark.
    const auto pieInLegend = [](C c) {
        TPieSeries* p = Pie(c);
        p->OtherSlice->Style = poBelowPercent;
        p->OtherSlice->Value = 5;
        p->OtherSlice->Text = "Other";
        c.Legend->Visible = true;
    };
    // Each row keeps its start separate from its change. When a setting only shows on top of
    // another, the start turns that one on first, as with Frame.Color after Frame.Visible or
    // ShadowColor after a non-zero ShadowSize. Rows whose part may move use Whole.
    return {
        // Titles: the title and the foot.
        {"titles", "Title.Text", titled, [](C c) { c.Title->Text = TStringList(QStringList{"Other words"}); }, TitleArea},
        {"titles", "Title.Visible", titled, [](C c) { c.Title->Visible = false; }, TitleArea},
        {"titles", "Title.Alignment", titled, [](C c) { c.Title->Alignment = taLeftJustify; }, TitleArea},
        {"titles", "Title.Color", titled, [](C c) { c.Title->Color = clYellow; }, TitleArea},
        {"titles", "Title.Frame.Visible", titled, [](C c) { c.Title->Frame->Visible = true; }, TitleArea},
        {"titles", "Title.Frame.Color",
         then(titled, [](C c) { c.Title->Frame->Visible = true; }),
         [](C c) { c.Title->Frame->Color = clRed; }, TitleArea},
        {"titles", "Title.Font.Size", titled, [](C c) { c.Title->Font->Size = 16; }, TitleArea},
        {"titles", "Title.Font.Color", titled, [](C c) { c.Title->Font->Color = clRed; }, TitleArea},
        {"titles", "Title.Font.Style", titled, [](C c) { c.Title->Font->Style = TFontStyles() << fsBold; }, TitleArea},
        {"titles", "Foot.Text", footed, [](C c) { c.Foot->Text = TStringList(QStringList{"Other foot"}); }, FootArea},
        {"titles", "Foot.Font.Color", footed, [](C c) { c.Foot->Font->Color = clBlue; }, FootArea},
        {"titles", "Title.Frame.Width", then(titled, [](C c) { c.Title->Frame->Visible = true; }),
         [](C c) { c.Title->Frame->Width = 4; }, TitleArea},
        {"titles", "Title.Frame.Style", then(titled, [](C c) { c.Title->Frame->Visible = true; }),
         [](C c) { c.Title->Frame->Style = psDot; }, TitleArea},
        {"titles", "Title.Font.Name", titled, [](C c) { c.Title->Font->Name = "DejaVu Serif"; }, TitleArea},
        {"titles", "Foot.Alignment", footed, [](C c) { c.Foot->Alignment = taRightJustify; }, FootArea},

        // Legend.
        {"legend", "Visible", withLine, [](C c) { c.Legend->Visible = true; }, Whole},
        {"legend", "Alignment", legend, [](C c) { c.Legend->Alignment = laBottom; }, Whole},
        {"legend", "Color", legend, [](C c) { c.Legend->Color = clYellow; }, LegendArea},
        {"legend", "Font.Color", legend, [](C c) { c.Legend->Font->Color = clRed; }, LegendArea},
        {"legend", "Font.Size", legend, [](C c) { c.Legend->Font->Size = 14; }, LegendArea},
        {"legend", "ShadowSize", legend, [](C c) { c.Legend->ShadowSize = 8; }, LegendArea},
        {"legend", "ShadowColor",
         then(legend, [](C c) { c.Legend->ShadowSize = 5; }),
         [](C c) { c.Legend->ShadowColor = clRed; }, LegendArea},
        {"legend", "Frame.Color", legend, [](C c) { c.Legend->Frame->Color = clRed; }, LegendArea},
        {"legend", "Frame.Visible", legend, [](C c) { c.Legend->Frame->Visible = false; }, LegendArea},
        {"legend", "DividingLines.Visible", legend, [](C c) { c.Legend->DividingLines->Visible = true; }, LegendArea},
        {"legend", "Inverted", legend, [](C c) { c.Legend->Inverted = true; }, LegendArea},
        {"legend", "LegendStyle", legend, [](C c) { c.Legend->LegendStyle = lsValues; }, LegendArea},
        {"legend", "TextStyle",
         then(legend, [](C c) { c.Legend->LegendStyle = lsValues; }),
         [](C c) { c.Legend->TextStyle = ltsRightPercent; }, LegendArea},
        {"legend", "HorizMargin", legend, [](C c) { c.Legend->HorizMargin = 30; }, Whole},
        {"legend", "ColorWidth", legend, [](C c) { c.Legend->ColorWidth = 60; }, LegendArea},
        {"legend", "VertMargin", then(legend, [](C c) { c.Legend->Alignment = laBottom; }),
         [](C c) { c.Legend->VertMargin = 30; }, Whole},
        {"legend", "TopPos", legend, [](C c) { c.Legend->TopPos = 60; }, Whole},
        {"legend", "DividingLines.Color", then(legend, [](C c) { c.Legend->DividingLines->Visible = true; }),
         [](C c) { c.Legend->DividingLines->Color = clRed; }, LegendArea},

        // Walls and the 3D view.
        {"walls", "BackWall.Color", withLine, [](C c) { c.BackWall->Color = RGB(250, 240, 200); }, Plot},
        {"walls", "BackWall.Brush.Style", withLine, [](C c) { c.BackWall->Brush->Style = bsClear; }, Plot},
        {"walls", "BackWall.Pen.Color", withLine, [](C c) { c.BackWall->Pen->Color = clRed; }, Plot},
        {"walls", "BackWall.Size", threeD, [](C c) { c.BackWall->Size = 10; }, Box3D},
        {"walls", "BackWall.Dark3D",
         then(threeD, [](C c) { c.BackWall->Size = 10; }),
         [](C c) { c.BackWall->Dark3D = false; }, Box3D},
        {"walls", "LeftWall.Color", threeD, [](C c) { c.LeftWall->Color = clRed; }, Box3D},
        {"walls", "LeftWall.Dark3D", threeD, [](C c) { c.LeftWall->Dark3D = false; }, Box3D},
        {"walls", "LeftWall.Size", threeD, [](C c) { c.LeftWall->Size = 10; }, Box3D},
        {"walls", "BottomWall.Color", threeD, [](C c) { c.BottomWall->Color = clRed; }, Box3D},
        {"walls", "BottomWall.Pen.Color", threeD, [](C c) { c.BottomWall->Pen->Color = clRed; }, Box3D},
        {"walls", "View3DWalls", threeD, [](C c) { c.View3DWalls = false; }, Box3D},
        {"3D view", "View3D", withLine, [](C c) { ThreeD(c); }, Whole},
        {"3D view", "Chart3DPercent", threeD, [](C c) { c.Chart3DPercent = 60; }, Whole},
        {"3D view", "Orthogonal", threeD, [](C c) { c.View3DOptions->Orthogonal = false; }, Whole},
        {"3D view", "Elevation", rotated, [](C c) { c.View3DOptions->Elevation = 300; }, Whole},
        {"3D view", "Rotation", rotated, [](C c) { c.View3DOptions->Rotation = 300; }, Whole},
        {"3D view", "Perspective", rotated, [](C c) { c.View3DOptions->Perspective = 80; }, Whole},
        {"3D view", "Zoom", threeD, [](C c) { c.View3DOptions->Zoom = 70; }, Whole},
        {"3D view", "HorizOffset", threeD, [](C c) { c.View3DOptions->HorizOffset = 30; }, Whole},
        {"3D view", "VertOffset", threeD, [](C c) { c.View3DOptions->VertOffset = 30; }, Whole},

        // Panel.
        {"panel", "Color", withLine, [](C c) { c.Color = RGB(230, 250, 230); }, Whole},
        {"panel", "BackColor", withLine, [](C c) { c.BackColor = RGB(20, 20, 90); }, Plot},
        {"panel", "Gradient.Visible", withLine, [](C c) { c.Gradient->Visible = true; }, Whole},
        {"panel", "Gradient.StartColor",
         then(withLine, [](C c) { c.Gradient->Visible = true; }),
         [](C c) { c.Gradient->StartColor = clRed; }, Whole},
        {"panel", "BevelOuter", withLine, [](C c) { c.BevelOuter = bvRaised; }, Whole},
        {"panel", "MarginLeft", withLine, [](C c) { c.MarginLeft = 15; }, Whole},
        {"panel", "MarginTop", withLine, [](C c) { c.MarginTop = 15; }, Whole},
        {"panel", "MarginRight", withLine, [](C c) { c.MarginRight = 15; }, Whole},
        {"panel", "MarginBottom", withLine, [](C c) { c.MarginBottom = 15; }, Whole},
        {"panel", "BorderStyle", withLine, [](C c) { c.BorderStyle = bsSingle; }, Whole},
        {"panel", "Gradient.EndColor", then(withLine, [](C c) { c.Gradient->Visible = true; }),
         [](C c) { c.Gradient->EndColor = clRed; }, Whole},
        {"panel", "Gradient.Direction", then(withLine, [](C c) { c.Gradient->Visible = true; }),
         [](C c) { c.Gradient->Direction = gdLeftRight; }, Whole},

        // Axes.
        {"axes", "AxisVisible", withLine, [](C c) { c.AxisVisible = false; }, LeftAxisArea},
        {"axes", "LeftAxis.Visible", withLine, [](C c) { c.LeftAxis->Visible = false; }, LeftAxisArea},
        {"axes", "LeftAxis.Axis.Color", withLine, [](C c) { c.LeftAxis->Axis->Color = clRed; }, LeftAxisArea},
        {"axes", "LeftAxis.Axis.Width", withLine, [](C c) { c.LeftAxis->Axis->Width = 4; }, LeftAxisArea},
        {"axes", "LeftAxis.Grid.Color", withLine, [](C c) { c.LeftAxis->Grid->Color = clRed; }, Plot},
        {"axes", "LeftAxis.Grid.Visible", withLine, [](C c) { c.LeftAxis->Grid->Visible = false; }, Plot},
        {"axes", "LeftAxis.MinorGrid.Visible", withLine, [](C c) { c.LeftAxis->MinorGrid->Visible = true; }, Plot},
        {"axes", "LeftAxis.Ticks.Color", withLine, [](C c) { c.LeftAxis->Ticks->Color = clRed; }, LeftAxisArea},
        {"axes", "LeftAxis.TickLength", withLine, [](C c) { c.LeftAxis->TickLength = 10; }, LeftAxisArea},
        {"axes", "LeftAxis.TicksInner.Visible", [](C c) {
             // The inner ticks get their length in the start, so turning them on has a visible
             // length. They point into the plot, which makes Plot the region.
             Line(c);
             c.LeftAxis->TickInnerLength = 6;
         },
         [](C c) { c.LeftAxis->TicksInner->Visible = true; }, Plot},
        {"axes", "LeftAxis.MinorTicks.Visible", withLine, [](C c) { c.LeftAxis->MinorTicks->Visible = false; }, LeftAxisArea},
        {"axes", "LeftAxis.Labels", withLine, [](C c) { c.LeftAxis->Labels = false; }, LeftAxisArea},
        {"axes", "LeftAxis.LabelsFont.Color", withLine, [](C c) { c.LeftAxis->LabelsFont->Color = clRed; }, LeftAxisArea},
        {"axes", "LeftAxis.LabelsAngle", withLine, [](C c) { c.LeftAxis->LabelsAngle = 90; }, LeftAxisArea},
        {"axes", "LeftAxis.LabelsOnAxis", fixedAxes, [](C c) { c.LeftAxis->LabelsOnAxis = false; }, LeftAxisArea},
        {"axes", "BottomAxis.LabelsOnAxis", fixedAxes, [](C c) { c.BottomAxis->LabelsOnAxis = false; }, BottomAxisArea},
        {"axes", "LeftAxis.Title.Caption", withLine, [](C c) { c.LeftAxis->Title->Caption = "Units"; }, Whole},
        {"axes", "LeftAxis.Title.Font.Color",
         then(withLine, [](C c) { c.LeftAxis->Title->Caption = "Units"; }),
         [](C c) { c.LeftAxis->Title->Font->Color = clRed; }, LeftAxisArea},
        {"axes", "LeftAxis.Inverted", withLine, [](C c) { c.LeftAxis->Inverted = true; }, Plot},
        {"axes", "LeftAxis.Logarithmic", withLine, [](C c) { c.LeftAxis->Logarithmic = true; }, Plot},
        {"axes", "LeftAxis.Minimum", fixedAxes, [](C c) { c.LeftAxis->Minimum = -5; }, Plot},
        {"axes", "LeftAxis.Increment", fixedAxes, [](C c) { c.LeftAxis->Increment = 5; }, LeftAxisArea},
        {"axes", "LeftAxis.AxisValuesFormat", fixedAxes, [](C c) { c.LeftAxis->AxisValuesFormat = "0.00"; }, LeftAxisArea},
        {"axes", "LeftAxis.Grid.Style", withLine, [](C c) { c.LeftAxis->Grid->Style = psSolid; }, Plot},
        {"axes", "LeftAxis.Grid.Width", withLine, [](C c) { c.LeftAxis->Grid->Width = 3; }, Plot},
        {"axes", "LeftAxis.MinorGrid.Color", then(withLine, [](C c) { c.LeftAxis->MinorGrid->Visible = true; }),
         [](C c) { c.LeftAxis->MinorGrid->Color = clRed; }, Plot},
        {"axes", "LeftAxis.MinorTickLength", withLine, [](C c) { c.LeftAxis->MinorTickLength = 8; }, LeftAxisArea},
        {"axes", "LeftAxis.MinorTickCount", withLine, [](C c) { c.LeftAxis->MinorTickCount = 1; }, LeftAxisArea},
        {"axes", "LeftAxis.TickInnerLength", then(withLine, [](C c) { c.LeftAxis->TicksInner->Visible = true; }),
         [](C c) { c.LeftAxis->TickInnerLength = 8; }, Plot},
        {"axes", "LeftAxis.Title.Angle", then(withLine, [](C c) { c.LeftAxis->Title->Caption = "Units"; }),
         [](C c) { c.LeftAxis->Title->Angle = 90; }, Whole},
        {"axes", "LeftAxis.TitleSize", then(withLine, [](C c) { c.LeftAxis->Title->Caption = "Units"; }),
         [](C c) { c.LeftAxis->TitleSize = 60; }, Whole},
        {"axes", "LeftAxis.LabelsSize", withLine, [](C c) { c.LeftAxis->LabelsSize = 80; }, Whole},
        {"axes", "BottomAxis.LabelsSeparation", fixedAxes, [](C c) { c.BottomAxis->LabelsSeparation = 400; }, BottomAxisArea},
        {"axes", "LeftAxis.LabelStyle", withLine, [](C c) { c.LeftAxis->LabelStyle = talNone; }, LeftAxisArea},
        {"axes", "LeftAxis.DateTimeFormat", then(fixedAxes, [](C c) { c.Series(0)->YValues->DateTime = true; }),
         [](C c) { c.LeftAxis->DateTimeFormat = "dd/mm/yyyy"; }, LeftAxisArea},
        {"axes", "RightAxis.Visible", then(withLine, [](C c) { c.Series(0)->VertAxis = aRightAxis; }),
         [](C c) { c.RightAxis->Visible = false; }, Whole},
        {"axes", "LeftAxis.Maximum", fixedAxes, [](C c) { c.LeftAxis->Maximum = 20; }, Plot},
        {"axes", "LeftAxis.Automatic", fixedAxes, [](C c) { c.LeftAxis->Automatic = true; }, Plot},
        {"axes", "DepthAxis.Visible", threeD, [](C c) { c.DepthAxis->Visible = true; }, DepthCorner},
        {"axes", "DepthAxis.Axis.Color",
         depthShown,
         [](C c) { c.DepthAxis->Axis->Color = clRed; }, DepthCorner},
        {"axes", "DepthAxis.Axis.Width",
         depthShown,
         [](C c) { c.DepthAxis->Axis->Width = 4; }, DepthCorner},

        // Every series record: the common fields.
        {"series", "SeriesColor", withLine, [](C c) { c.Series(0)->SeriesColor = clRed; }, Plot},
        {"series", "Active", withLine, [](C c) { c.Series(0)->Active = false; }, Plot},
        {"series", "ShowInLegend", legend, [](C c) { c.Series(0)->ShowInLegend = false; }, LegendArea},
        {"series", "Title", legend, [](C c) { c.Series(0)->Title = "Renamed"; }, LegendArea},
        {"series", "ColorEachPoint", [](C c) { Bars(c); }, [](C c) { c.Series(0)->ColorEachPoint = true; }, Plot},
        {"series", "Marks.Visible", withLine, [](C c) { c.Series(0)->Marks->Visible = true; }, Whole},
        {"series", "Marks.Style",
         marked,
         [](C c) { c.Series(0)->Marks->Style = smsPercent; }, Whole},
        {"series", "Marks.BackColor",
         marked,
         [](C c) { c.Series(0)->Marks->BackColor = clRed; }, Whole},
        {"series", "Marks.Font.Color",
         marked,
         [](C c) { c.Series(0)->Marks->Font->Color = clRed; }, Whole},
        {"series", "Marks.ArrowLength",
         marked,
         [](C c) { c.Series(0)->Marks->ArrowLength = 25; }, Whole},
        {"series", "Marks.Frame.Color", marked, [](C c) { c.Series(0)->Marks->Frame->Color = clRed; }, Whole},
        {"series", "Marks.Transparent", marked, [](C c) { c.Series(0)->Marks->Transparent = true; }, Whole},
        {"series", "Marks.Clip", then(marked, [](C c) { c.LeftAxis->SetMinMax(0, 8); }),
         [](C c) { c.Series(0)->Marks->Clip = true; }, Whole},
        {"series", "ValueFormat", then(marked, [](C c) { c.Series(0)->YValues->Value[0] = 3.25; }),
         [](C c) { c.Series(0)->ValueFormat = "0.000"; }, Whole},
        {"series", "VertAxis", withLine, [](C c) { c.Series(0)->VertAxis = aRightAxis; }, Whole},
        {"series", "HorizAxis", withLine, [](C c) { c.Series(0)->HorizAxis = aTopAxis; }, Whole},

        // Line record.
        {"line", "LinePen.Color (2D border)",
         [](C c) { Line(c)->LinePen->Width = 5; },
         [](C c) { static_cast<TLineSeries*>(c.Series(0))->LinePen->Color = clRed; }, Plot},
        {"line", "LinePen.Color (3D border)", threeD,
         [](C c) { static_cast<TLineSeries*>(c.Series(0))->LinePen->Color = clRed; }, Box3D},
        {"line", "LinePen.Width", withLine, [](C c) { static_cast<TLineSeries*>(c.Series(0))->LinePen->Width = 4; }, Plot},
        {"line", "LinePen.Style", withLine, [](C c) { static_cast<TLineSeries*>(c.Series(0))->LinePen->Style = psDot; }, Plot},
        {"line", "LinePen.Visible", withLine, [](C c) { static_cast<TLineSeries*>(c.Series(0))->LinePen->Visible = false; }, Plot},
        {"line", "Stairs", withLine, [](C c) { static_cast<TLineSeries*>(c.Series(0))->Stairs = true; }, Plot},
        {"line", "LineBrush", threeD, [](C c) { static_cast<TLineSeries*>(c.Series(0))->LineBrush = bsCross; }, Box3D},
        {"line", "Dark3D", threeD, [](C c) { static_cast<TLineSeries*>(c.Series(0))->Dark3D = false; }, Box3D},
        {"line", "Pointer.Visible", withLine, [](C c) { static_cast<TLineSeries*>(c.Series(0))->Pointer->Visible = true; }, Plot},
        {"line", "Pointer.Brush.Color",
         [](C c) { Line(c)->Pointer->Visible = true; },
         [](C c) { static_cast<TLineSeries*>(c.Series(0))->Pointer->Brush->Color = clRed; }, Plot},
        {"line", "Pointer.Style", [](C c) { Line(c)->Pointer->Visible = true; },
         [](C c) { static_cast<TLineSeries*>(c.Series(0))->Pointer->Style = psCircle; }, Plot},
        {"line", "Pointer.VertSize", [](C c) { Line(c)->Pointer->Visible = true; },
         [](C c) { static_cast<TLineSeries*>(c.Series(0))->Pointer->VertSize = 10; }, Plot},
        {"line", "InvertedStairs", [](C c) { Line(c)->Stairs = true; },
         [](C c) { static_cast<TLineSeries*>(c.Series(0))->InvertedStairs = true; }, Plot},

        // Area record.
        {"area", "AreaBrush", [](C c) { AddKind(c, 4); }, [](C c) { static_cast<TAreaSeries*>(c.Series(0))->AreaBrush = bsCross; }, Plot},
        {"area", "LinePen.Color", [](C c) { AddKind(c, 4); }, [](C c) { static_cast<TAreaSeries*>(c.Series(0))->LinePen->Color = clRed; }, Plot},
        {"area", "AreaLinesPen.Visible", [](C c) { AddKind(c, 4); },
         [](C c) { static_cast<TAreaSeries*>(c.Series(0))->AreaLinesPen->Visible = false; }, Plot},
        {"area", "AreaLinesPen.Color", [](C c) { AddKind(c, 4); },
         [](C c) { static_cast<TAreaSeries*>(c.Series(0))->AreaLinesPen->Color = clRed; }, Plot},
        {"area", "MultiArea",
         [](C c) {
             // Two area series are needed for stacking to change anything. The second is green, so
             // the first series moving on top of it changes pixels.
             AddKind(c, 4);
             AddKind(c, 4)->SeriesColor = clGreen;
         },
         [](C c) { static_cast<TAreaSeries*>(c.Series(0))->MultiArea = maStacked; }, Plot},

        // Bar record.
        {"bar", "BarBrush.Style", [](C c) { Bars(c); }, [](C c) { static_cast<TBarSeries*>(c.Series(0))->BarBrush->Style = bsCross; }, Plot},
        {"bar", "BarPen.Color", [](C c) { Bars(c); }, [](C c) { static_cast<TBarSeries*>(c.Series(0))->BarPen->Color = clRed; }, Plot},
        {"bar", "BarWidthPercent", [](C c) { Bars(c); }, [](C c) { static_cast<TBarSeries*>(c.Series(0))->BarWidthPercent = 30; }, Plot},
        {"bar", "UseYOrigin",
         [](C c) { Bars(c)->YOrigin = 5; },
         [](C c) { static_cast<TBarSeries*>(c.Series(0))->UseYOrigin = false; }, Plot},
        {"bar", "YOrigin", [](C c) { Bars(c); }, [](C c) { static_cast<TBarSeries*>(c.Series(0))->YOrigin = 5; }, Plot},
        {"bar", "Dark3D",
         [](C c) {
             // The bars are shown in 3D, because Dark3D only changes the shading of the top and
             // side faces that 3D draws.
             Bars(c);
             ThreeD(c);
         },
         [](C c) { static_cast<TBarSeries*>(c.Series(0))->Dark3D = false; }, Box3D},
        {"bar", "MultiBar",
         [](C c) {
             // The second bar series is green. Stacking the first then moves bars out of the
             // side-by-side layout, which changes the plot.
             Bars(c);
             Bars(c)->SeriesColor = clGreen;
         },
         [](C c) { static_cast<TBarSeries*>(c.Series(0))->MultiBar = mbStacked; }, Plot},
        {"bar", "OffsetPercent", [](C c) { Bars(c); }, [](C c) { static_cast<TBarSeries*>(c.Series(0))->OffsetPercent = 40; }, Plot},
        {"bar", "SideMargins", [](C c) { Bars(c); }, [](C c) { static_cast<TBarSeries*>(c.Series(0))->SideMargins = false; }, Plot},
        {"bar", "BarStyle (2D)", [](C c) { Bars(c); }, [](C c) { static_cast<TBarSeries*>(c.Series(0))->BarStyle = bsPyramid; }, Plot},
        {"bar", "BarBrush.Color", [](C c) { Bars(c)->BarBrush->Style = bsCross; },
         [](C c) { static_cast<TBarSeries*>(c.Series(0))->BarBrush->Color = clRed; }, Plot},

        // Pie record.
        {"pie", "Circled", pie, [](C c) { static_cast<TPieSeries*>(c.Series(0))->Circled = true; }, PieArea},
        {"pie", "Circled (3D)",
         [=](C c) {
             // The start function is called inside this lambda, which copies it through [=].
             pie(c);
             ThreeD(c);
             c.Width = 600;  // a room wider than a circle seen at the tilt
             c.Height = 200;
         },
         [](C c) { static_cast<TPieSeries*>(c.Series(0))->Circled = true; }, PieArea},
        {"pie", "OtherSlice.Style", pie,
         [](C c) {
             // The threshold is 5 percent, and only Tiny (0.2 of 29.2) falls below it. Grouping
             // therefore replaces exactly that one slice.
             auto* p = static_cast<TPieSeries*>(c.Series(0));
             p->OtherSlice->Value = 5;
             p->OtherSlice->Style = poBelowPercent;
         },
         PieArea},
        {"pie", "OtherSlice.Text (its mark)", pieMarked,
         [](C c) { static_cast<TPieSeries*>(c.Series(0))->OtherSlice->Text = "Rest of them"; }, PieAndMarks},
        {"pie", "OtherSlice.Text (its legend entry)", pieInLegend,
         [](C c) { static_cast<TPieSeries*>(c.Series(0))->OtherSlice->Text = "Rest of them"; }, LegendArea},
        {"pie", "RotationAngle", pie, [](C c) { static_cast<TPieSeries*>(c.Series(0))->RotationAngle = 90; }, PieArea},
        {"pie", "ExplodeBiggest", pie, [](C c) { static_cast<TPieSeries*>(c.Series(0))->ExplodeBiggest = 20; }, Plot},
        {"pie", "PiePen.Color", pie, [](C c) { static_cast<TPieSeries*>(c.Series(0))->PiePen->Color = clRed; }, PieArea},
        {"pie", "UsePatterns", pie, [](C c) { static_cast<TPieSeries*>(c.Series(0))->UsePatterns = true; }, PieArea},
        {"pie", "CustomXRadius", pie, [](C c) { static_cast<TPieSeries*>(c.Series(0))->CustomXRadius = 40; }, Plot},
        {"pie", "CustomYRadius", pie, [](C c) { static_cast<TPieSeries*>(c.Series(0))->CustomYRadius = 40; }, Plot},
        {"pie", "PieValues.Order", pie, [](C c) { static_cast<TPieSeries*>(c.Series(0))->PieValues->Order = loAscending; }, PieArea},
        {"pie", "OtherSlice.Value", pieMarked, [](C c) { static_cast<TPieSeries*>(c.Series(0))->OtherSlice->Value = 30; }, PieArea},
        {"pie", "Dark3D",
         then(pie, [](C c) { ThreeD(c); }),
         [](C c) { static_cast<TPieSeries*>(c.Series(0))->Dark3D = false; }, PieArea},

        // Fast line record.
        {"fast line", "LinePen.Color", [](C c) { AddKind(c, 7); },
         [](C c) { static_cast<TFastLineSeries*>(c.Series(0))->LinePen->Color = clRed; }, Plot},
        {"fast line", "SeriesColor", [](C c) { AddKind(c, 7); }, [](C c) { c.Series(0)->SeriesColor = clRed; }, Plot},
        {"fast line", "LinePen.Width", [](C c) { AddKind(c, 7); },
         [](C c) { static_cast<TFastLineSeries*>(c.Series(0))->LinePen->Width = 4; }, Plot},
        {"fast line", "LinePen.Style", [](C c) { AddKind(c, 7); },
         [](C c) { static_cast<TFastLineSeries*>(c.Series(0))->LinePen->Style = psDot; }, Plot},

        // Shape record.
        {"shape", "Style", [](C c) { AddKind(c, 8); },
         [](C c) { static_cast<TChartShape*>(c.Series(0))->Style = chasCircle; }, Plot},
        {"shape", "Pen.Color", [](C c) { AddKind(c, 8); }, [](C c) { static_cast<TChartShape*>(c.Series(0))->Pen->Color = clRed; }, Plot},
        {"shape", "Font.Color", [](C c) { AddKind(c, 8); }, [](C c) { static_cast<TChartShape*>(c.Series(0))->Font->Color = clRed; }, Plot},
        {"shape", "X1", [](C c) { AddKind(c, 8); }, [](C c) { static_cast<TChartShape*>(c.Series(0))->X1 = 3; }, Plot},
        {"shape", "Y0",
         [](C c) {
             // AddKind places the shape from (1, 1) to (4, 3), so moving Y0 to 2 shrinks it within
             // the fixed range.
             AddKind(c, 8);
             c.LeftAxis->SetMinMax(0, 5);  // automatic bounds would fit the plot to the shape again
         },
         [](C c) { static_cast<TChartShape*>(c.Series(0))->Y0 = 2; }, Plot},
        {"shape", "Brush.Style", [](C c) { AddKind(c, 8); }, [](C c) { static_cast<TChartShape*>(c.Series(0))->Brush->Style = bsCross; }, Plot},
        {"shape", "Text", [](C c) { AddKind(c, 8); },
         [](C c) { static_cast<TChartShape*>(c.Series(0))->Text = TStringList(QStringList{"Other text"}); }, Plot},
        {"shape", "Alignment", [](C c) { AddKind(c, 8); },
         [](C c) { static_cast<TChartShape*>(c.Series(0))->Alignment = taLeftJustify; }, Plot},
        {"shape", "Font.Size", [](C c) { AddKind(c, 8); }, [](C c) { static_cast<TChartShape*>(c.Series(0))->Font->Size = 16; }, Plot},

        // Gantt record.
        {"gantt", "Pointer.VertSize", [](C c) { AddKind(c, 9); },
         [](C c) { static_cast<TGanttSeries*>(c.Series(0))->Pointer->VertSize = 12; }, Plot},
        {"gantt", "ConnectingPen.Color", [](C c) { AddKind(c, 9); },
         [](C c) { static_cast<TGanttSeries*>(c.Series(0))->ConnectingPen->Color = clRed; }, Plot},
        {"gantt", "Pointer.Pen.Color", [](C c) { AddKind(c, 9); },
         [](C c) { static_cast<TGanttSeries*>(c.Series(0))->Pointer->Pen->Color = clRed; }, Plot},

        // Arrow record.
        {"arrow", "Pointer.Brush.Style", [](C c) { AddKind(c, 10)->SeriesColor = RGB(0, 120, 0); },
         [](C c) { static_cast<TArrowSeries*>(c.Series(0))->Pointer->Brush->Style = bsClear; }, Plot},
        {"arrow", "Pointer.HorizSize", [](C c) { AddKind(c, 10); },
         [](C c) { static_cast<TArrowSeries*>(c.Series(0))->Pointer->HorizSize = 14; }, Plot},
        {"arrow", "Pointer.Pen.Color", [](C c) { AddKind(c, 10); },
         [](C c) { static_cast<TArrowSeries*>(c.Series(0))->Pointer->Pen->Color = clRed; }, Plot},

        // Bubble and point records.
        {"bubble", "Pointer.Style", [](C c) { AddKind(c, 11); },
         [](C c) { static_cast<TBubbleSeries*>(c.Series(0))->Pointer->Style = psRectangle; }, Plot},
        {"bubble", "Pointer.Pen.Color", [](C c) { AddKind(c, 11); },
         [](C c) { static_cast<TBubbleSeries*>(c.Series(0))->Pointer->Pen->Color = clRed; }, Plot},
        {"bubble", "Pointer.Brush.Color", [](C c) { AddKind(c, 11); },
         [](C c) { static_cast<TBubbleSeries*>(c.Series(0))->Pointer->Brush->Color = clRed; }, Plot},
        {"point", "Pointer.HorizSize", [](C c) { AddKind(c, 5); },
         [](C c) { static_cast<TPointSeries*>(c.Series(0))->Pointer->HorizSize = 9; }, Plot},
        {"point", "Pointer.Draw3D",
         [](C c) {
             // Pointer.Draw3D and Pointer.Dark3D only change a pointer drawn in a 3D view, so both
             // rows start in the orthogonal 3D view.
             AddKind(c, 5);
             ThreeD(c);
         },
         [](C c) { static_cast<TPointSeries*>(c.Series(0))->Pointer->Draw3D = false; }, Box3D},
        {"point", "Pointer.Dark3D",
         [](C c) {
             // In the same 3D start, the shading of the pointer's side faces is what Dark3D turns
             // off.
             AddKind(c, 5);
             ThreeD(c);
         },
         [](C c) { static_cast<TPointSeries*>(c.Series(0))->Pointer->Dark3D = false; }, Box3D},
        {"point", "Pointer.InflateMargins", [](C c) { AddKind(c, 5); },
         [](C c) { static_cast<TPointSeries*>(c.Series(0))->Pointer->InflateMargins = false; }, Plot},
    };
}

// Pixels are compared as exact QRgb values with no tolerance, so even an antialiasing difference
// counts. Only the region within a's bounds is scanned. Both images come from the same chart size.
int DifferingPixels(const QImage& a, const QImage& b, const QRect& region)
{
    int n = 0;
    const QRect r = region.intersected(a.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++n;
    return n;
}

}  // namespace

TEST(Draw, EachStoredSettingShowsWhereItsPartIsDrawn)
{
    // An ASSERT ends the whole test at the first row whose region is empty, so the rows after it
    // are not checked.
    for (const TEffect& e : Effects()) {
        SCOPED_TRACE(std::string(e.Group) + ": " + e.Setting);
        TChart chart;
        Plain(chart);
        e.SetUp(chart);
        const QImage before = Render(chart);
        // The region is taken before the change because Region reads the layout of the chart as it
        // stands. The region after the change is added next, so a part that moves or appears is
        // covered in both places.
        QRect region = e.Region(chart);
        e.Change(chart);
        const QImage after = Render(chart);
        region = region.united(e.Region(chart));
        ASSERT_FALSE(region.isEmpty());
        // At least one differing pixel in the region is the passing condition. A setting that
        // draws nothing there fails its row, and the trace names its group and setting.
        EXPECT_GT(DifferingPixels(before, after, region), 0);
    }
}
