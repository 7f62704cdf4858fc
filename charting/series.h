// The base of the eleven series kinds: points held in value lists, labels and point colours, marks,
// the point marker of the point-like kinds, the function and its data sources that make a function
// series, and the series' place in its chart. The kinds themselves are in seriestypes.h.
// Uses property.h, teepen.h, valuelist.h and Qt Core (QObject gives the class names the Parts compare).
#pragma once

#include "charting/property.h"
#include "charting/teeenums.h"
#include "charting/teepen.h"
#include "charting/valuelist.h"
#include "platform/colors.h"

#include <QObject>
#include <QString>
#include <initializer_list>
#include <vector>

class TChart;
class TChartAxis;
class TChartSeries;
class TTeeFunction;

// The small labels drawn at the points of a series.
class TSeriesMarks : public TChartObject {
public:
    explicit TSeriesMarks(TChartObject* owner);

    TProperty<bool> Visible;
    TProperty<TSeriesMarksStyle> Style;
    TProperty<TColor> BackColor;
    // Pixels from the point to the mark; 0 to 32767.
    TProperty<int> ArrowLength;
    // Marks outside the plot area are not drawn.
    TProperty<bool> Clip;
    // No background and no frame fill.
    TProperty<bool> Transparent;
    TOwned<TChartPen> Frame;
    TOwned<TTeeFont> Font;

    void Assign(const TSeriesMarks* source);
};

// The marker drawn at each point of line, area and point series (and the bar of a Gantt task, the
// head of an arrow, the disc of a bubble).
class TSeriesPointer : public TChartObject {
public:
    explicit TSeriesPointer(TChartObject* owner, bool visible);

    // Half the marker's width and height in pixels, 0 to 32767.
    TProperty<int> HorizSize;
    TProperty<int> VertSize;
    TProperty<TSeriesPointerStyle> Style;
    // The axes leave room for the markers at the ends.
    TProperty<bool> InflateMargins;
    TProperty<bool> Dark3D;
    TProperty<bool> Draw3D;
    TProperty<bool> Visible;
    TOwned<TChartPen> Pen;
    // Brush colour clTeeColor: the point's colour.
    TOwned<TChartBrush> Brush;

    void Assign(const TSeriesPointer* source);
};

// The series a function series is computed from, in order. Refuses what would make the computation
// impossible: no series, the series itself, a series already in the list, a series of another chart,
// and a source that is computed, directly or through others, from the series that owns the list.
// A refused change throws EChartError and leaves the list as it was.
class TDataSourceList {
public:
    explicit TDataSourceList(TChartSeries* owner) : FOwner(owner) {}
    TDataSourceList(const TDataSourceList&) = delete;
    TDataSourceList& operator=(const TDataSourceList&) = delete;

    int Count() const { return static_cast<int>(FList.size()); }
    TChartSeries* operator[](int index) const { return Items(index); }
    TChartSeries* Items(int index) const;
    int IndexOf(const TChartSeries* series) const;
    const std::vector<TChartSeries*>& List() const { return FList; }

    void Add(TChartSeries* source);
    void Delete(int index);
    bool Remove(TChartSeries* source);
    void Clear();
    // Replaces the whole list, all or nothing.
    void Assign(const std::vector<TChartSeries*>& sources);

    // Why source cannot be added ("" when it can).
    QString CheckSource(const TChartSeries* source) const;

private:
    friend class TChartSeries;
    void Changed();
    QString CycleText(const TChartSeries* source) const;
    void ForgetSilently(TChartSeries* source);

    TChartSeries* FOwner;
    std::vector<TChartSeries*> FList;
};

class TChartSeries : public QObject, public TChartObject {
    Q_OBJECT

public:
    // owner: the component owner that deletes the series (a chart, the main window for the series
    // clipboard, or none). Owning does not put the series into a chart: AddSeries does.
    explicit TChartSeries(QObject* owner = nullptr);
    ~TChartSeries() override;

    // The class name the Parts compare ("TLineSeries", "TPieSeries", ...).
    QString ClassName() const { return QString::fromLatin1(metaObject()->className()); }

    // Component name ("Series1", "Function3").
    TProperty<QString> Name;
    TProperty<QString> Title;
    // clTeeColor until the series joins a chart, which then gives it a colour of its palette.
    TProperty<TColor> SeriesColor;
    // Points without a colour of their own take colours of the palette instead of SeriesColor.
    TProperty<bool> ColorEachPoint;
    // An inactive series is neither drawn nor counted in automatic axis bounds.
    TProperty<bool> Active;
    TProperty<bool> ShowInLegend;
    // Number format of the marks (the class library's FormatFloat).
    TProperty<QString> ValueFormat;
    TProperty<THorizAxis> HorizAxis;
    TProperty<TVertAxis> VertAxis;
    TOwned<TSeriesMarks> Marks;
    TOwned<TChartValueList> XValues;
    TOwned<TChartValueList> YValues;
    TOwned<TDataSourceList> DataSources;

    // --- place in a chart
    TChart* ParentChart() const { return FParentChart; }
    void SetParentChart(TChart* chart);
    TChartAxis* GetHorizAxis() const;  // null without a chart
    TChartAxis* GetVertAxis() const;
    bool AssociatedToAxis(const TChartAxis* axis) const;

    // --- function
    // The function that computes this series from DataSources (null for a plain series). The function
    // object stays owned by its own owner; one function serves one series.
    TTeeFunction* FunctionType() const { return FFunction; }
    void SetFunction(TTeeFunction* function);
    // Computes the points of a function series now; otherwise they are computed when first read after
    // a change of a source, of the source list or of the function's Period.
    void Recalculate();
    // The series computed from this one.
    const std::vector<TChartSeries*>& Dependents() const { return FDependents; }

    // --- points
    int Count() const;
    // A value on the series' main value list (YValues; XValues for a horizontal bar), the other
    // coordinate being the point's index.
    int Add(double value, const QString& label = {}, TColor color = clTeeColor);
    int AddXY(double x, double y, const QString& label = {}, TColor color = clTeeColor);
    void Delete(int index);
    void Clear();
    void ReservePoints(int count);

    QString Label(int index) const;
    void SetLabel(int index, const QString& label);
    // The point's own colour; clTeeColor when it has none.
    TColor PointColor(int index) const;
    void SetPointColor(int index, TColor color);
    // The colour the point is drawn in.
    TColor ValueColor(int index) const;
    // Some point has a colour of its own.
    bool HasPointColors() const { return !FColors.empty(); }

    // The value lists in the data table's column order.
    const std::vector<TChartValueList*>& ValuesList() const { return FValuesList; }
    virtual TChartValueList* MandatoryValueList() const { return YValues; }
    virtual TChartValueList* NotMandatoryValueList() const { return XValues; }

    // Batches changes of points: one notification at the end.
    void BeginUpdate();
    void EndUpdate();

    // Properties, colour and points of source; not the name, the chart, the function or the sources.
    virtual void Assign(const TChartSeries* source);
    // Replaces the points with copies of source's points; lists are matched by name, and lists source
    // does not have take their default value.
    void AssignValues(const TChartSeries* source);
    // Replaces the points with count random sample points (at most 100000).
    virtual void FillSampleValues(int count = 10);

    // --- for the axes
    // The extent of the series on the horizontal or vertical axis; false when it has none there.
    virtual bool AxisBounds(bool horizontal, bool positiveOnly, double& low, double& high) const;
    // Whether the series is drawn against axes at all (a pie is not).
    virtual bool UsesAxes() const { return true; }
    double XScreenToValue(int x) const;
    double YScreenToValue(int y) const;
    int CalcXPosValue(double value) const;
    int CalcYPosValue(double value) const;
    int CalcXPos(int index) const;
    int CalcYPos(int index) const;

    void Changed() override;

protected:
    // Registers a list of a derived kind: listed lists become data table columns.
    void AddValueList(TChartValueList* list, bool listed = true);
    // Makes pie-like series list only their own values.
    void UnlistValueList(TChartValueList* list);
    // Appends one point; values are given for every list in registration order (XValues, YValues,
    // then the kind's lists). All values are checked first, so a refused point changes nothing.
    int AppendPoint(std::initializer_list<double> values, const QString& label, TColor color);
    virtual void SamplePoint(int index, double previous, double random01, double random02);
    // Run after SeriesColor changed, for a kind whose own pen shows that colour.
    virtual void SeriesColorChanged() {}

private:
    friend class TChart;
    friend class TChartValueList;
    friend class TDataSourceList;
    friend class TTeeFunction;

    void DataChanged();
    void MarkRecalcPending();
    void RefreshValues() const;
    void ClearPoints();
    void CheckIndex(int index) const;
    int AppendPointSilently(const double* values, std::size_t count, const QString& label, TColor color);

    TChart* FParentChart = nullptr;
    TTeeFunction* FFunction = nullptr;
    std::vector<TChartValueList*> FValuesList;
    std::vector<TChartValueList*> FAllLists;
    // Kept empty until a point has a label or colour of its own, then as long as the lists.
    std::vector<QString> FLabels;
    std::vector<TColor> FColors;
    std::vector<TChartSeries*> FDependents;
    bool FRecalcPending = false;
    bool FRecalculating = false;
    int FUpdateCount = 0;
    bool FDataPending = false;
};

// The colours the chart gives its series and, with ColorEachPoint, their points.
TColor DefaultPaletteColor(int index);
// The number of colours in the palette before DefaultPaletteColor repeats them.
int PaletteSize();
