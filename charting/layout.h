// The chart's layout: everything the painter, the hit tests, the mouse code and the property dialogs
// need to know about where things go, computed without painting (text is measured, never drawn).
// Coordinates are logical pixels of the chart, (0, 0) at its top left; the painter maps them onto
// the device. The value/pixel mapping of every axis is a TAxisScale; the 3D view is a TChartProjection.
// Uses the chart model and Qt Gui (font metrics).
#pragma once

#include "charting/axisscale.h"
#include "charting/teeenums.h"
#include "platform/colors.h"

#include <QFont>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <array>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

class TChart;
class TChartAxis;
class TChartSeries;
class TCustomBarSeries;
class TChartValueList;
class TPieSeries;
class TTeeFont;


// Where the plot plane (x, y in pixels, as in a flat chart) and its depth z (0 at the front, Depth at
// the back wall) appear on the chart. Flat charts and orthogonal 3D are an oblique shift of
// (Width3D, -Height3D) per full depth; the rotated view turns the plot box about its centre by the
// rotation and elevation angles, adds perspective and is scaled to fit the room it was given.
class TChartProjection {
public:
    bool Is3D = false;
    bool Orthogonal = true;
    double Depth = 0;  // pixels of depth of the plot box
    double Dx = 0;     // oblique shift of the back plane (orthogonal view)
    double Dy = 0;

    // Rotated view (set by SetRotated).
    void SetRotated(const QRectF& box, double depth, double rotationDeg, double elevationDeg, double perspectivePct,
                    double zoomPct, const QRectF& room, QPointF offset);

    QPointF Map(double x, double y, double z) const;
    QPointF Map(QPointF p, double z) const { return Map(p.x(), p.y(), z); }
    // Every point of the plane at depth z mapped in place, each exactly as Map maps it.
    void MapAll(std::vector<QPointF>& points, double z) const;
    void MapAll(QPointF* points, std::size_t count, double z) const;
    // The eight corners of the box of the plane from left to right and top to bottom, from depth z0
    // to z1, each exactly as Map maps it: bit 0 of the index right, bit 1 bottom, bit 2 back.
    void MapBox(double left, double top, double right, double bottom, double z0, double z1, QPointF* corners) const;
    // Distance from the viewer (larger is further); orders faces back to front.
    double Distance(double x, double y, double z) const;

private:
    QPointF Raw(double x, double y, double z, double* distance) const;

    double FCx = 0, FCy = 0, FCz = 0;
    double FCosA = 1, FSinA = 0, FCosE = 1, FSinE = 0;
    double FEye = 0;  // 0: parallel projection
    double FScale = 1;
    QPointF FShift;
};

// One label of an axis: its value, text and the rectangle of its (possibly turned) text.
struct TAxisLabel {
    double Value = 0;
    QString Text;
    QPointF Anchor;   // where the label belongs on the axis (the tick's end)
    QRectF Rect;      // bounding rectangle of the drawn text
};

struct TAxisLayout {
    TChartAxis* Axis = nullptr;
    bool Visible = false;
    bool Horizontal = true;
    bool OtherSide = false;
    // The mapping the chart is drawn with: the axis bounds (widened by the automatic margins of
    // markers and bars) onto the plot's pixels.
    TAxisScale Scale;
    // The axis line: a y for horizontal axes, an x for vertical ones (in the front plane for left and
    // bottom axes, in the back plane for right and top axes of a 3D chart).
    int Position = 0;
    // z of the plane the axis line lies in (0 front, Depth back).
    double Z = 0;
    std::vector<TAxisLabel> Labels;
    // Values of the minor ticks and minor grid lines.
    std::vector<double> MinorValues;
    QRectF TitleRect;
    QString TitleText;
    // The whole strip taken by the axis (line, ticks, labels, title): what a click on the axis hits.
    QRect HitRect;
};

// One entry of the legend.
struct TLegendItem {
    QString Text;
    TColor Color = clBlack;
    TChartSeries* Series = nullptr;
    int ValueIndex = -1;  // -1: the entry stands for the whole series
    QRect Rect;           // the entry's row
    QRect SymbolRect;     // its colour box
    QPoint TextPos;       // base line start of its text
};

struct TPieLayout {
    TPieSeries* Series = nullptr;
    QPointF Center;
    double XRadius = 0;
    double YRadius = 0;
    double Thickness = 0;  // 3D depth of the pie, 0 when flat
    // Slices in drawing order: point index (-1 for the "other" slice), start and span angle in degrees
    // (counter-clockwise from three o'clock, as QPainter has them), value and colour.
    struct TSlice {
        int Index = -1;
        double Start = 0;
        double Span = 0;
        double Value = 0;
        TColor Color = clBlack;
        QString Label;
        QPointF Offset;  // explode shift
    };
    std::vector<TSlice> Slices;
};

// Per series: which points the current page shows and which z slot it takes in a 3D chart.
struct TSeriesLayout {
    TChartSeries* Series = nullptr;
    int First = 0;  // first point index drawn
    int Last = -1;  // last point index drawn
    double Z0 = 0;  // front and back of the series' slot in the depth
    double Z1 = 0;
    // Side by side bars: this series' place among the bar series of its kind, and how many there are.
    int BarIndex = 0;
    int BarCount = 1;
};

class TChartLayout {
public:
    // Lays chart out in a rectangle of size width x height (logical pixels).
    static TChartLayout Compute(const TChart& chart, int width, int height);
    // The same, leaving out the parts of the given Shed level.
    static TChartLayout ComputeShedding(const TChart& chart, int width, int height, int shed);

    int Width = 0;
    int Height = 0;
    QRect Bounds;       // (0, 0, Width, Height)
    QRect TitleRect;    // empty when the title is hidden
    QRect FootRect;
    QRect LegendRect;   // without its shadow
    // The plot area: the front plane of the plot box (walls and the back plane are shifted by the 3D
    // offsets). The axes map onto it.
    QRect ChartRect;
    int Width3D = 0;
    int Height3D = 0;
    TChartProjection Projection;
    bool Is3D = false;
    bool Orthogonal = true;
    // 3D walls are drawn.
    bool ShowWalls = false;
    // The chart shows only pies: no axes, no walls.
    bool PieOnly = false;
    // Left, right, top, bottom.
    std::array<TAxisLayout, 4> Axes;
    std::vector<TLegendItem> LegendItems;
    std::vector<TPieLayout> Pies;
    std::vector<TSeriesLayout> Series;
    // Where each series' and pie's layout stands in Series and Pies: a chart of thousands of series looks
    // its series up once per series and more.
    std::unordered_map<const TChartSeries*, std::size_t> SeriesIndex;
    std::unordered_map<const TChartSeries*, std::size_t> PieIndex;
    // Scale of texts (the 3D zoom with ZoomText).
    double TextZoom = 1;
    // Parts left out because the chart is too small for them (each level leaves out those of the
    // levels before too).
    enum : int { ShedNone = 0, ShedLegend = 1, ShedAxisTitles = 2, ShedTitles = 3, ShedAxisLabels = 4 };
    int Shed = ShedNone;

    const TAxisLayout* AxisLayout(const TChartAxis* axis) const;
    const TSeriesLayout* SeriesLayout(const TChartSeries* series) const;
    const TPieLayout* PieLayout(const TChartSeries* series) const;
    // The scales a series is drawn with; false for a series without axes (a pie) or unknown series.
    bool SeriesScales(const TChartSeries* series, TAxisScale& horizontal, TAxisScale& vertical) const;

    // The projected outline of the plot box's front plane, back plane and the whole box.
    QPolygonF FrontPlane() const;
    QPolygonF BackPlane() const;
    QPolygonF BoxHull() const;
};

// Geometry of the points of one series in the plot plane, shared by the painter and the hit tests so
// that what is clicked is what is drawn.
class TSeriesGeometry {
public:
    TSeriesGeometry(const TChartLayout& layout, const TChartSeries* series);
    bool Valid() const { return FValid; }

    double XPixel(double value) const { return FH.Map(value); }
    double YPixel(double value) const { return FV.Map(value); }
    // The point's place (x and y of line, point, area, fast line and bubble series).
    QPointF Point(int index) const;
    // Point of the points first to last at once, in order (a dense series works them out in one go).
    void Points(int first, int last, std::vector<QPointF>& points) const;
    // The bar of a bar or horizontal bar series (stacking and side by side included), normalised.
    QRectF Bar(int index) const;
    // The value end of a bar: where its mark goes.
    QPointF BarTip(int index) const;
    // The same for the bar r of the point (Bar(index)), without working it out again.
    QPointF BarTip(int index, const QRectF& r) const;
    // Bar and BarTip of the points first to last at once (a dense series works the series' part out
    // once, not per point): the same rectangles and tips, in order.
    void Bars(int first, int last, std::vector<QRectF>& bars, std::vector<QPointF>& tips) const;
    // The bar of a Gantt task.
    QRectF GanttBar(int index) const;
    // GanttBar of the tasks first to last at once, in order (a dense series reads its lists once).
    // With spread, the tasks whose values the lists hold are worked out from the values read here by
    // spread(count, work), which must run work(from, to) over every stretch of the bars [0, count),
    // on any threads (the work reads no list and nothing that changes).
    using TSpread = std::function<void(std::size_t, const std::function<void(std::size_t, std::size_t)>&)>;
    void GanttBars(int first, int last, std::vector<QRectF>& bars, const TSpread& spread = nullptr) const;
    // Start and end of an arrow.
    QLineF Arrow(int index) const;
    // The disc of a bubble.
    QRectF Bubble(int index) const;
    // Bubble of the points first to last at once, in order (a dense series works them out in one go).
    void Bubbles(int first, int last, std::vector<QRectF>& discs) const;
    // The series' lists of x, y and radius from point first on, read once on the series' own thread
    // (reading a list may recalculate it), or none where they do not hold every point to last; then
    // Bubble(lists, k) is the disc of point first + k, worked out on any thread.
    struct TBubbleLists {
        const double* X = nullptr;
        const double* Y = nullptr;
        const double* Radius = nullptr;
        explicit operator bool() const { return X && Y && Radius; }
    };
    TBubbleLists BubbleLists(int first, int last) const;
    QRectF Bubble(const TBubbleLists& lists, std::size_t k) const
    {
        return Disc(QPointF(FH.Map(lists.X[k]), FV.Map(lists.Y[k])), lists.Y[k], lists.Radius[k]);
    }
    // The area's baseline pixel (origin or the bottom of the value axis) and, for stacked areas, the
    // top of the series below at a point.
    double AreaBase(int index) const;
    // The figure of a shape series.
    QRectF ShapeRect() const;

    const TAxisScale& HorizontalScale() const { return FH; }
    const TAxisScale& VerticalScale() const { return FV; }

private:
    // The disc of a bubble about c whose value is y and radius radius (in the value axis' units).
    QRectF Disc(QPointF c, double y, double radius) const;
    // A task running from start to end at height y, half pixels up and down (GanttBar).
    QRectF TaskBar(double start, double end, double y, double half) const;
    // What a bar of the series takes from the series alone (Bar's part shared by all its points).
    struct TBarFrame {
        const TCustomBarSeries* Series = nullptr;
        bool Horizontal = false, Stacked = false, Stacked100 = false, Side = false;
        const TAxisScale* Category = nullptr;
        const TAxisScale* Value = nullptr;
        const std::vector<double>* Categories = nullptr;
        const std::vector<double>* Values = nullptr;
        int Count = 0;
        double Step = 1, Span = 0, Base = 0, BasePixel = 0;
    };
    TBarFrame BarFrame() const;
    QRectF BarOf(const TBarFrame& f, int index) const;
    QPointF TipOf(const TBarFrame& f, int index, const QRectF& r) const;
    double StackedBelow(int index, bool horizontalValues) const;
    double StackedTotal(int index, bool horizontalValues) const;

    const TChartLayout& FLayout;
    const TChartSeries* FSeries;
    const TSeriesLayout* FSlot = nullptr;
    TAxisScale FH, FV;
    bool FValid = false;
    // Of the series, asked once: Point and AreaBase run over every point of a dense series.
    bool FStacked = false, FStacked100 = false, FArea = false;
};

// The mapping of an axis onto a plot rectangle: the axis bounds (an automatic axis widened where
// stacks reach further, half a bar at the ends of bar series with side margins, and opened up when
// its bounds coincide) onto the rectangle's pixels less the room of markers that inflate the margins.
// The axis' own Scale() is this for the chart's ChartRect, so mouse and drawing always agree.
TAxisScale AxisScaleFor(const TChart& chart, const TChartAxis* axis, const QRect& plot);

// The convex hull of points (the outline of a projected box).
QPolygonF ConvexHull(std::vector<QPointF> points);

// Fonts of the chart in logical pixels (point sizes at 96 pixels per inch), so that layout and drawing
// measure the same whatever the device.
QFont ChartFont(const TTeeFont& font, double zoom = 1);
inline QFont ChartFont(const TTeeFont* font, double zoom = 1) { return ChartFont(*font, zoom); }

// Scale of the chart's texts: the 3D zoom when the view zooms texts too, else 1.
double ChartTextZoom(const TChart& chart);

// Text of a mark or a legend value: a value of a date-time list as a date, else in the series'
// ValueFormat. Without a list (totals) always a number.
QString SeriesValueText(const TChartSeries* series, double value, const TChartValueList* list = nullptr);
// The text of a series' mark at a point, by the marks' Style.
QString MarkText(const TChartSeries* series, int index);
// The mark of a value with its label; index -1 for a value that is no point (a pie's other slice).
QString MarkText(const TChartSeries* series, int index, double value, const QString& label);
// The series' title as the legend shows it (its Title, else its Name).
QString SeriesTitle(const TChartSeries* series);
// The colour a series is drawn in when none of its parts says otherwise.
TColor SeriesDrawColor(const TChartSeries* series, int index);
