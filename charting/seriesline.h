// The line-like series kinds: line, area and point series (with their common base TCustomSeries),
// the fast line, and the three point series with lists of their own: Gantt, arrow and bubble.
// The hierarchy makes the recognition order of the documents true: Gantt, arrow and bubble series
// are point series; area, point and fast line series are not line series.
#pragma once

#include "charting/series.h"

// Line, area and point series: a marker per point, a connecting line and stairs.
class TCustomSeries : public TChartSeries {
    Q_OBJECT
public:
    explicit TCustomSeries(QObject* owner = nullptr, bool pointerVisible = false);

    TOwned<TSeriesPointer> Pointer;
    TOwned<TChartPen> LinePen;
    // The line goes across first, then up (InvertedStairs: up first).
    TProperty<bool> Stairs;
    TProperty<bool> InvertedStairs;

    void Assign(const TChartSeries* source) override;
};

class TLineSeries : public TCustomSeries {
    Q_OBJECT
public:
    explicit TLineSeries(QObject* owner = nullptr);

    // Fill pattern of the line's 3D band.
    TProperty<TBrushStyle> LineBrush;
    TProperty<bool> Dark3D;

    void Assign(const TChartSeries* source) override;
};

class TAreaSeries : public TCustomSeries {
    Q_OBJECT
public:
    explicit TAreaSeries(QObject* owner = nullptr);

    TProperty<TBrushStyle> AreaBrush;
    TProperty<TMultiArea> MultiArea;
    // The vertical lines drawn at each point under the area.
    TOwned<TChartPen> AreaLinesPen;

    void Assign(const TChartSeries* source) override;
};

class TPointSeries : public TCustomSeries {
    Q_OBJECT
public:
    explicit TPointSeries(QObject* owner = nullptr);
};

class TFastLineSeries : public TChartSeries {
    Q_OBJECT
public:
    explicit TFastLineSeries(QObject* owner = nullptr);

    // The line; its colour follows SeriesColor and may then be set on its own.
    TOwned<TChartPen> LinePen;

    void Assign(const TChartSeries* source) override;

protected:
    void SeriesColorChanged() override { LinePen->Color = SeriesColor; }
};

// Tasks: a bar from StartValues to EndValues at height YValues, connected to the task NextTask
// (an index, -1 for none). Pointer.VertSize is the bar's half height.
class TGanttSeries : public TPointSeries {
    Q_OBJECT
public:
    explicit TGanttSeries(QObject* owner = nullptr);

    TChartValueList* const StartValues;  // the XValues under the task's name
    TOwned<TChartValueList> EndValues;
    TOwned<TChartValueList> NextTask;
    TOwned<TChartPen> ConnectingPen;

    int AddGantt(double start, double end, double y, const QString& label = {}, TColor color = clTeeColor);
    void Assign(const TChartSeries* source) override;
    bool AxisBounds(bool horizontal, bool positiveOnly, double& low, double& high) const override;

protected:
    void SamplePoint(int index, double previous, double random01, double random02) override;
};

// Arrows from (StartXValues, StartYValues) to (EndXValues, EndYValues).
class TArrowSeries : public TPointSeries {
    Q_OBJECT
public:
    explicit TArrowSeries(QObject* owner = nullptr);

    TChartValueList* const StartXValues;  // the XValues
    TChartValueList* const StartYValues;  // the YValues
    TOwned<TChartValueList> EndXValues;
    TOwned<TChartValueList> EndYValues;

    int AddArrow(double x0, double y0, double x1, double y1, const QString& label = {}, TColor color = clTeeColor);
    bool AxisBounds(bool horizontal, bool positiveOnly, double& low, double& high) const override;

protected:
    void SamplePoint(int index, double previous, double random01, double random02) override;
};

// Discs at (x, y) with a radius in axis units.
class TBubbleSeries : public TPointSeries {
    Q_OBJECT
public:
    explicit TBubbleSeries(QObject* owner = nullptr);

    TOwned<TChartValueList> RadiusValues;

    int AddBubble(double x, double y, double radius, const QString& label = {}, TColor color = clTeeColor);
    // Vertically the discs' tops and bottoms, y plus and minus the radius.
    bool AxisBounds(bool horizontal, bool positiveOnly, double& low, double& high) const override;

protected:
    void SamplePoint(int index, double previous, double random01, double random02) override;
};
