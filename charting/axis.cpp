#include "charting/axis.h"

#include "charting/chart.h"
#include "charting/layout.h"
#include "charting/series.h"
#include "platform/sysutils.h"

#include <algorithm>
#include <cmath>
#include <limits>

TAxisTitle::TAxisTitle(TChartObject* owner)
    : TChartObject(owner), Caption(this, QString()), Angle(this, 0, InRange(0, 360, "Axis title angle")), Font(this)
{
}

void TAxisTitle::Assign(const TAxisTitle* source)
{
    if (!source || source == this)
        return;
    Caption = source->Caption;
    Angle = source->Angle;
    Font->Assign(source->Font);
}

TAxisLimit::TAxisLimit(TChartAxis* axis, double initial, Validator validator)
    : TProperty<double>(axis, initial, std::move(validator)), FAxis(axis)
{
}

const double& TAxisLimit::Get() const
{
    FAxis->RefreshAutomatic();
    return TProperty<double>::Get();
}

TChartAxis::TChartAxis(TChart* chart, bool horizontal, bool otherSide, bool depth)
    : TChartObject(chart),
      Minimum(this, 0.0,
              [this](const double& v) {
                  if (v > Maximum.Get())
                      throw EChartError(QStringLiteral("Axis minimum %1 must not be above the maximum %2").arg(v).arg(Maximum.Get()));
              }),
      Maximum(this, 0.0,
              [this](const double& v) {
                  if (v < Minimum.Get())
                      throw EChartError(QStringLiteral("Axis maximum %1 must not be below the minimum %2").arg(v).arg(Minimum.Get()));
              }),
      Automatic(this, true),
      Logarithmic(this, false),
      LogarithmicBase(this, 10,
                      [](const int& v) {
                          if (v < 2)
                              throw EChartError(QStringLiteral("The logarithmic base must be 2 or more, not %1").arg(v));
                      }),
      Inverted(this, false),
      Increment(this, 0.0,
                [](const double& v) {
                    if (v < 0)
                        throw EChartError(QStringLiteral("The axis increment must not be negative"));
                }),
      Visible(this, true),
      Axis(this, clBlack, true),
      Title(this),
      TitleSize(this, 0, InRange(0, MaxPixelSize, "Axis title size")),
      LabelsSize(this, 0, InRange(0, MaxPixelSize, "Axis labels size")),
      LabelsSeparation(this, 10, InRange(0, 100000, "Axis labels separation")),
      LabelsAngle(this, 0, InRange(0, 360, "Axis labels angle")),
      LabelStyle(this, talAuto),
      LabelsOnAxis(this, true),
      Labels(this, true),
      LabelsFont(this),
      AxisValuesFormat(this, QStringLiteral("#,##0.###")),
      DateTimeFormat(this, QString()),
      Ticks(this, clGray, true),
      TickLength(this, 4, InRange(0, MaxPixelSize, "Tick length")),
      TicksInner(this, clGray, false),
      TickInnerLength(this, 0, InRange(0, MaxPixelSize, "Inner tick length")),
      MinorTicks(this, clGray, true),
      MinorTickLength(this, 2, InRange(0, MaxPixelSize, "Minor tick length")),
      MinorTickCount(this, 3, InRange(0, 1000, "Minor tick count")),
      Grid(this, clGray, true),
      MinorGrid(this, clGray, false),
      FChart(chart),
      FHorizontal(horizontal),
      FOtherSide(otherSide),
      FDepth(depth)
{
    Axis->Width.SetSilently(2);
    Grid->Style.SetSilently(psDot);
    Grid->SmallDots.SetSilently(false);
}

void TChartAxis::Assign(const TChartAxis* source)
{
    if (!source || source == this)
        return;
    SetMinMax(source->Minimum, source->Maximum);
    Automatic = source->Automatic;
    Logarithmic = source->Logarithmic;
    LogarithmicBase = source->LogarithmicBase;
    Inverted = source->Inverted;
    Increment = source->Increment;
    Visible = source->Visible;
    Axis->Assign(source->Axis);
    Title->Assign(source->Title);
    TitleSize = source->TitleSize;
    LabelsSize = source->LabelsSize;
    LabelsSeparation = source->LabelsSeparation;
    LabelsAngle = source->LabelsAngle;
    LabelStyle = source->LabelStyle;
    LabelsOnAxis = source->LabelsOnAxis;
    Labels = source->Labels;
    LabelsFont->Assign(source->LabelsFont);
    AxisValuesFormat = source->AxisValuesFormat;
    DateTimeFormat = source->DateTimeFormat;
    Ticks->Assign(source->Ticks);
    TickLength = source->TickLength;
    TicksInner->Assign(source->TicksInner);
    TickInnerLength = source->TickInnerLength;
    MinorTicks->Assign(source->MinorTicks);
    MinorTickLength = source->MinorTickLength;
    MinorTickCount = source->MinorTickCount;
    Grid->Assign(source->Grid);
    MinorGrid->Assign(source->MinorGrid);
}

void TChartAxis::SetMinMax(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        throw EChartError(QStringLiteral("The value is not a finite number"));
    if (minimum > maximum)
        throw EChartError(QStringLiteral("Axis minimum %1 must not be above the maximum %2").arg(minimum).arg(maximum));
    const bool changed = minimum != Minimum.TProperty<double>::Get() || maximum != Maximum.TProperty<double>::Get() || Automatic;
    Minimum.SetSilently(minimum);
    Maximum.SetSilently(maximum);
    Automatic.SetSilently(false);
    if (changed)
        Changed();
}

bool TChartAxis::CalcMinMax(double& minimum, double& maximum) const
{
    if (!FChart || FDepth)
        return false;
    const bool positiveOnly = Logarithmic;
    const int perPage = FChart->MaxPointsPerPage;
    int first = 0, last = std::numeric_limits<int>::max();
    if (perPage > 0 && FHorizontal) {
        const int page = std::clamp<int>(FChart->Page, 1, FChart->NumPages());
        first = (page - 1) * perPage;
        last = first + perPage - 1;
    }
    bool found = false;
    for (const TChartSeries* series : FChart->SeriesList()) {
        if (!series->Active || !series->AssociatedToAxis(this))
            continue;
        double lo = 0, hi = 0;
        bool has;
        if (perPage > 0 && FHorizontal && series->MandatoryValueList() != series->XValues.get()) {
            // Paging shows one page of points along x; a short last page keeps the scale of a full
            // one unless ScaleLastPage is set.
            has = series->XValues->RangeOf(first, last, positiveOnly, lo, hi);
            const int shown = std::min(series->Count() - 1, last) - first + 1;
            if (has && !FChart->ScaleLastPage && shown > 1 && shown < perPage)
                hi = lo + (hi - lo) / (shown - 1) * (perPage - 1);
        } else {
            has = series->AxisBounds(FHorizontal, positiveOnly, lo, hi);
        }
        if (!has)
            continue;
        if (!found) {
            minimum = lo;
            maximum = hi;
            found = true;
        } else {
            minimum = std::min(minimum, lo);
            maximum = std::max(maximum, hi);
        }
    }
    return found && std::isfinite(minimum) && std::isfinite(maximum);
}

void TChartAxis::RefreshAutomatic() const
{
    if (!Automatic || !FChart || FAdjusting)
        return;
    if (FBoundsGeneration == FChart->Generation())
        return;
    FAdjusting = true;
    double lo = 0, hi = 0;
    // Reading the series may compute function series first, which moves the generation on.
    const bool found = CalcMinMax(lo, hi);
    auto* self = const_cast<TChartAxis*>(this);
    if (found) {
        self->Minimum.SetSilently(lo);
        self->Maximum.SetSilently(hi);
    }
    FBoundsGeneration = FChart->Generation();
    FAdjusting = false;
}

void TChartAxis::AdjustMaxMin()
{
    FBoundsGeneration = ~0ull;
    RefreshAutomatic();
}

bool TChartAxis::Scroll(double offset, bool checkLimits)
{
    if (!std::isfinite(offset) || offset == 0)
        return false;
    const double lo = Minimum, hi = Maximum;
    if (checkLimits) {
        double extentLow = 0, extentHigh = 0;
        if (!CalcMinMax(extentLow, extentHigh))
            return false;
        if (offset > 0 && !(hi < extentHigh))
            return false;
        if (offset < 0 && !(lo > extentLow))
            return false;
    }
    const double newLow = lo + offset, newHigh = hi + offset;
    if (!std::isfinite(newLow) || !std::isfinite(newHigh) || (Logarithmic && newLow <= 0))
        return false;
    SetMinMax(newLow, newHigh);
    if (FChart)
        FChart->AxisScrolled(this);
    return true;
}

TAxisScale TChartAxis::Scale() const
{
    if (FChart && !FDepth)
        return AxisScaleFor(*FChart, this, FChart->ChartRect());
    TAxisScale scale;
    scale.Minimum = Minimum;
    scale.Maximum = Maximum;
    scale.Logarithmic = Logarithmic;
    scale.LogarithmicBase = LogarithmicBase;
    scale.Inverted = Inverted;
    if (FChart) {
        const QRect r = FChart->ChartRect();
        if (FDepth) {
            scale.StartPixel = 0;
            scale.EndPixel = FChart->Width3D();
        } else if (FHorizontal) {
            scale.StartPixel = r.left();
            scale.EndPixel = r.right();
        } else {
            scale.StartPixel = r.bottom();
            scale.EndPixel = r.top();
        }
    }
    return scale;
}

int TChartAxis::CalcPosValue(double value) const
{
    const double pixel = Scale().Map(value);
    return static_cast<int>(std::lround(std::clamp(pixel, -1e9, 1e9)));
}

double TChartAxis::CalcPosPoint(int pixel) const
{
    return Scale().InverseMap(pixel);
}

bool TChartAxis::IsDateTime() const
{
    if (!FChart)
        return false;
    for (const TChartSeries* series : FChart->SeriesList()) {
        if (!series->AssociatedToAxis(this))
            continue;
        const TChartValueList* list = FHorizontal ? series->XValues.get() : series->YValues.get();
        if (list->DateTime)
            return true;
    }
    return false;
}

QString TChartAxis::LabelValue(double value) const
{
    if (IsDateTime()) {
        try {
            return FormatDateTime(DateTimeFormat().isEmpty() ? QStringLiteral("ddddd") : DateTimeFormat(), value);
        } catch (const EConvertError&) {
            // A value outside the calendar is still labelled, as a number.
        }
    }
    if (AxisValuesFormat().isEmpty())
        return FloatToStr(value);
    return FormatFloat(AxisValuesFormat, value);
}

double TChartAxis::AutomaticIncrement(const TAxisScale& scale) const
{
    const double range = scale.High() - scale.Low();
    const double pixels = std::abs(scale.EndPixel - scale.StartPixel);
    // Room for one label: a rough label size, widened by the separation the user asked for.
    const double labelPixels = (FHorizontal ? 60.0 : 20.0) * (1 + LabelsSeparation / 100.0);
    const double wanted = std::clamp(pixels / labelPixels, 2.0, double(MaxLabels - 1));
    const double raw = range / wanted;
    if (!(raw > 0) || !std::isfinite(raw))
        return 0;
    if (IsDateTime() && raw >= DateTimeStep[0]) {
        // Date-time labels step by calendar-like units, never by 7.3 days.
        for (double days : DateTimeStep)
            if (days >= raw)
                return days;
        return std::ceil(raw / 365) * 365;
    }
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw)
            return m * magnitude;
    return 10 * magnitude;
}

std::vector<double> TChartAxis::LabelValues() const
{
    return LabelValues(Scale());
}

double TChartAxis::LabelStep(const TAxisScale& scale) const
{
    const double lo = scale.Low(), hi = scale.High();
    double step = Increment > 0 ? Increment() : AutomaticIncrement(scale);
    if (!(step > 0) || !((hi - lo) / step <= MaxLabels - 1))
        step = AutomaticIncrement(scale);  // a step too small for the range would give endless labels
    return step;
}

std::vector<double> TChartAxis::LabelValues(const TAxisScale& scale) const
{
    const double lo = scale.Low(), hi = scale.High();
    std::vector<double> values;
    if (!(hi > lo)) {
        values.push_back(lo);
        return values;
    }
    if (Logarithmic) {
        const double base = LogarithmicBase;
        const double first = std::ceil(std::log(lo) / std::log(base) - 1e-9);
        const double last = std::floor(std::log(hi) / std::log(base) + 1e-9);
        if (last >= first) {
            const double count = last - first + 1;
            const double step = std::max(1.0, std::ceil(count / MaxLabels));
            for (double k = first; k <= last && static_cast<int>(values.size()) < MaxLabels; k += step)
                values.push_back(std::pow(base, k));
        }
        return values;
    }
    const double step = LabelStep(scale);
    if (!(step > 0) || !std::isfinite(step))
        return {lo, hi};
    const double first = std::ceil(lo / step - 1e-9) * step;
    for (int i = 0; i < MaxLabels; ++i) {
        double v = first + i * step;
        if (v > hi + step * 1e-9)
            break;
        if (std::abs(v) < step * 1e-9)
            v = 0;  // no "-0" or 1e-17 label from accumulated rounding
        values.push_back(v);
    }
    return values;
}
