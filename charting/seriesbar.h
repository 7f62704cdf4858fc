// The bar kinds, the pie and the shape. A horizontal bar series is a sibling of the bar series, not
// a kind of it (documents tell the two apart by class), and a shape is no bar either.
#pragma once

#include "charting/series.h"
#include "platform/stringlist.h"

class TCustomBarSeries : public TChartSeries {
    Q_OBJECT
public:
    explicit TCustomBarSeries(QObject* owner = nullptr);

    // Width of a bar in percent of the space between two points, 1 to 100.
    TProperty<int> BarWidthPercent;
    // Shift of the bar in percent of its width, -100 to 100.
    TProperty<int> OffsetPercent;
    // With UseYOrigin the bars grow from YOrigin instead of the axis.
    TProperty<double> YOrigin;
    TProperty<bool> UseYOrigin;
    TOwned<TChartBrush> BarBrush;
    TProperty<TBarStyle> BarStyle;
    TProperty<TMultiBar> MultiBar;
    // The axis leaves half a bar of room at both ends.
    TProperty<bool> SideMargins;
    TProperty<bool> Dark3D;
    TOwned<TChartPen> BarPen;

    void Assign(const TChartSeries* source) override;
    bool AxisBounds(bool horizontal, bool positiveOnly, double& low, double& high) const override;

protected:
    // Whether the bars' values run along the horizontal axis.
    virtual bool ValuesHorizontal() const = 0;
};

class TBarSeries : public TCustomBarSeries {
    Q_OBJECT
public:
    explicit TBarSeries(QObject* owner = nullptr);

protected:
    bool ValuesHorizontal() const override { return false; }
};

// Bars lying along the horizontal axis: the value is the x, the position the y.
class THorizBarSeries : public TCustomBarSeries {
    Q_OBJECT
public:
    explicit THorizBarSeries(QObject* owner = nullptr);

    TChartValueList* MandatoryValueList() const override { return XValues; }
    TChartValueList* NotMandatoryValueList() const override { return YValues; }

protected:
    bool ValuesHorizontal() const override { return true; }
    void SamplePoint(int index, double previous, double random01, double random02) override;
};

class TPieOtherSlice : public TChartObject {
public:
    explicit TPieOtherSlice(TChartObject* owner);

    // Slices below Value (a percentage or a value, by Style) are drawn as one slice titled Text.
    TProperty<TPieOtherStyle> Style;
    TProperty<double> Value;
    TProperty<QString> Text;

    void Assign(const TPieOtherSlice* source);
};

class TPieSeries : public TChartSeries {
    Q_OBJECT
public:
    explicit TPieSeries(QObject* owner = nullptr);

    // The slice values (the YValues); the data table lists only this one value list.
    TChartValueList* const PieValues;
    // Radii in pixels; 0 lets the pie fill its room. 0 to 32767.
    TProperty<int> CustomXRadius;
    TProperty<int> CustomYRadius;
    TOwned<TPieOtherSlice> OtherSlice;
    // Degrees, 0 to 360.
    TProperty<int> RotationAngle;
    // Pixels the biggest slice moves out, 0 to 32767.
    TProperty<int> ExplodeBiggest;
    // Round whatever the shape of the plot.
    TProperty<bool> Circled;
    TProperty<bool> Dark3D;
    TOwned<TChartPen> PiePen;
    TProperty<TColor> CircleBackColor;
    TProperty<bool> UsePatterns;

    // The radii the pie was last drawn with (written by the painter; the custom radii until then).
    int XRadius() const { return FDrawnXRadius > 0 ? FDrawnXRadius : CustomXRadius; }
    int YRadius() const { return FDrawnYRadius > 0 ? FDrawnYRadius : CustomYRadius; }
    void SetDrawnRadii(int x, int y);

    bool UsesAxes() const override { return false; }
    bool AxisBounds(bool, bool, double&, double&) const override { return false; }
    void Assign(const TChartSeries* source) override;

protected:
    void SamplePoint(int index, double previous, double random01, double random02) override;

private:
    int FDrawnXRadius = 0;
    int FDrawnYRadius = 0;
};

// A figure between (X0, Y0) and (X1, Y1) in axis units, with text. It has no points.
class TChartShape : public TChartSeries {
    Q_OBJECT
public:
    explicit TChartShape(QObject* owner = nullptr);

    TProperty<double> X0;
    TProperty<double> Y0;
    TProperty<double> X1;
    TProperty<double> Y1;
    TProperty<TAlignment> Alignment;
    TProperty<TChartShapeStyle> Style;
    TOwned<TChartBrush> Brush;
    TOwned<TChartPen> Pen;
    TProperty<TStringList> Text;
    TOwned<TTeeFont> Font;

    void Assign(const TChartSeries* source) override;
    bool AxisBounds(bool horizontal, bool positiveOnly, double& low, double& high) const override;
    void FillSampleValues(int count = 10) override;
};
