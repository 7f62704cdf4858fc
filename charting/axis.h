// One axis of a chart (left, right, top, bottom or depth): its bounds and scale, labels, title, ticks
// and grid. The value/pixel arithmetic goes through TAxisScale (axisscale.h). Uses property.h,
// teepen.h and platform/sysutils.h (number and date texts).
#pragma once

#include "charting/axisscale.h"
#include "charting/property.h"
#include "charting/teeenums.h"
#include "charting/teepen.h"

#include <QString>
#include <vector>

class TChart;
class TChartAxis;

class TAxisTitle : public TChartObject {
public:
    explicit TAxisTitle(TChartObject* owner);

    TProperty<QString> Caption;
    // Degrees, 0 to 360 (the dialogs use 0, 90, 180 and 270).
    TProperty<int> Angle;
    TOwned<TTeeFont> Font;

    void Assign(const TAxisTitle* source);
};

// Minimum and Maximum: read like any property, but an automatic axis brings them up to date with the
// series' values first, so a reader always sees the bounds the chart uses.
class TAxisLimit : public TProperty<double> {
public:
    TAxisLimit(TChartAxis* axis, double initial, Validator validator);

    TAxisLimit& operator=(double value)
    {
        TProperty<double>::operator=(value);
        return *this;
    }
    TAxisLimit& operator=(const TAxisLimit& other)
    {
        TProperty<double>::operator=(other.Get());
        return *this;
    }
    operator const double&() const { return Get(); }
    const double& operator()() const { return Get(); }
    const double& Get() const;

private:
    TChartAxis* FAxis;
};

class TChartAxis : public TChartObject {
public:
    TChartAxis(TChart* chart, bool horizontal, bool otherSide, bool depth = false);

    // --- scale
    // Minimum never exceeds Maximum: an assignment that would make it so raises EChartError (set the
    // bound that moves away first, or use SetMinMax).
    TAxisLimit Minimum;
    TAxisLimit Maximum;
    // The bounds follow the values of the active series drawn against this axis.
    TProperty<bool> Automatic;
    TProperty<bool> Logarithmic;
    // 2 or more.
    TProperty<int> LogarithmicBase;
    // Values grow leftwards (horizontal) or downwards (vertical).
    TProperty<bool> Inverted;
    // Step between labels in axis units (days on a date-time axis); 0 chooses one from the room.
    TProperty<double> Increment;
    TProperty<bool> Visible;
    // The axis line.
    TOwned<TChartPen> Axis;

    // --- title and labels
    TOwned<TAxisTitle> Title;
    // Pixels reserved for the title, 0 for as much as it needs.
    TProperty<int> TitleSize;
    // Pixels reserved for the labels, 0 for as much as they need.
    TProperty<int> LabelsSize;
    // Minimum gap between labels in percent of a label's size.
    TProperty<int> LabelsSeparation;
    // Degrees, 0 to 360.
    TProperty<int> LabelsAngle;
    TProperty<TAxisLabelStyle> LabelStyle;
    // The first and last label may stand at the very ends of the axis.
    TProperty<bool> LabelsOnAxis;
    // Whether labels are drawn.
    TProperty<bool> Labels;
    TOwned<TTeeFont> LabelsFont;
    // FormatFloat text of the labels ("#,##0.###"; "" gives FloatToStr), and FormatDateTime text on a
    // date-time axis ("" gives the short date).
    TProperty<QString> AxisValuesFormat;
    TProperty<QString> DateTimeFormat;

    // --- ticks and grid (lengths in pixels)
    TOwned<TChartPen> Ticks;
    TProperty<int> TickLength;
    TOwned<TChartPen> TicksInner;
    TProperty<int> TickInnerLength;
    TOwned<TChartPen> MinorTicks;
    TProperty<int> MinorTickLength;
    // Minor ticks between two labels, 0 to 1000.
    TProperty<int> MinorTickCount;
    TOwned<TChartPen> Grid;
    TOwned<TChartPen> MinorGrid;

    // Where the axis line was last drawn: an x for vertical axes, a y for horizontal ones. Written by
    // the chart's layout; read by dialogs that place themselves beside the axis.
    int PosAxis = 0;

    TChart* ParentChart() const { return FChart; }
    bool Horizontal() const { return FHorizontal; }
    bool OtherSide() const { return FOtherSide; }
    bool IsDepthAxis() const { return FDepth; }

    // Sets both bounds at once and switches Automatic off.
    void SetMinMax(double minimum, double maximum);
    // The extent of the values of the active series drawn against this axis (only the positive ones
    // on a logarithmic axis), within the current page when the chart pages; false when there is none.
    bool CalcMinMax(double& minimum, double& maximum) const;
    // Brings the bounds of an automatic axis up to date now.
    void AdjustMaxMin();
    // Moves both bounds by offset and leaves automatic scaling. With checkLimits the axis does not
    // scroll further once it shows the end of the series' values in that direction. Returns whether
    // it moved.
    bool Scroll(double offset, bool checkLimits);

    // The mapping for the chart's current layout.
    TAxisScale Scale() const;
    int CalcPosValue(double value) const;
    double CalcPosPoint(int pixel) const;

    // Label text of a value: the date-time or number format of the axis.
    QString LabelValue(double value) const;
    // The values at which labels (and ticks and grid lines) stand; never more than MaxLabels.
    std::vector<double> LabelValues() const;
    // The same for a given mapping (the layout's, before the chart knows it).
    std::vector<double> LabelValues(const TAxisScale& scale) const;
    // Label values with their texts and the minor values between them, for a mapping and a text zoom.
    // Without an Increment the step is the finest whose labels fit the room (measured in LabelsFont);
    // date-time axes step in calendar units; logarithmic axes add 2 and 5, or 1 to 9, inside decades
    // as room allows. Where the axis' own format would show two labels alike (or a value as "0"), the
    // texts take a format fine enough to tell them apart.
    struct TLabelSet {
        std::vector<double> Values;
        std::vector<QString> Texts;
        std::vector<double> Minor;
    };
    TLabelSet LabelSet(const TAxisScale& scale, double textZoom = 1) const;
    // Minor tick and grid values for labels at the given values.
    std::vector<double> MinorValues(const std::vector<double>& labels, const TAxisScale& scale) const;
    // Pixels along the axis one label takes, its separation included (a turned label needs less
    // than its bounding box).
    double LabelPitch(const QString& text, double textZoom = 1) const;
    static constexpr int MaxLabels = 1000;
    // A series drawn against the axis has date-time values in its direction.
    bool IsDateTime() const;

    void Assign(const TChartAxis* source);

private:
    friend class TAxisLimit;
    void RefreshAutomatic() const;

    TChart* FChart;
    bool FHorizontal;
    bool FOtherSide;
    bool FDepth;
    mutable unsigned long long FBoundsGeneration = ~0ull;
    mutable bool FAdjusting = false;
};
