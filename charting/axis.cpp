/*
 * Keeps an axis' bounds and turns them into label values, label texts and minor tick values. Reads
 * of Minimum and Maximum go through TAxisLimit::Get, which calls RefreshAutomatic. On an automatic
 * axis that recomputes the bounds from the series with CalcMinMax, at most once per chart
 * generation, so SetMinMax, Scroll, the validators and LabelSet all work on current bounds. Scale
 * builds the value-to-pixel mapping. LabelSet picks a step for that mapping: decades on a
 * logarithmic axis, calendar steps from DateSteps on a date-time axis, or 1-2-5 number steps
 * otherwise. It takes the first step whose labels, measured by LabelPitch, fit the pixels, and
 * MinorValues then fills the gaps between the chosen labels.
 */
#include "charting/axis.h"

#include "charting/chart.h"
#include "charting/layout.h"
#include "charting/series.h"
#include "platform/sysutils.h"

#include <QDate>
#include <QFontMetricsF>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

TAxisTitle::TAxisTitle(TChartObject* owner)
    : TChartObject(owner), Caption(this, QString()), Angle(this, 0, InRange(0, 360, "Axis title angle")), Font(this)
{
}

void TAxisTitle::Assign(const TAxisTitle* source)
{
    // Null or self assignment copies nothing.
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

// Refreshes an automatic axis before the stored bound is returned, so the conversion operator,
// operator() and the other bound's validator all read bounds that match the chart's current
// generation.
const double& TAxisLimit::Get() const
{
    FAxis->RefreshAutomatic();
    return TProperty<double>::Get();
}

TChartAxis::TChartAxis(TChart* chart, bool horizontal, bool otherSide, bool depth)
    : TChartObject(chart),
      Minimum(this, 0.0,
              [this](const double& v) {
                  // Maximum.Get() is TAxisLimit::Get, so on an automatic axis this compares
                  // against the freshly computed maximum, not a stale one.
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
                          // Base 1 would make log(base) zero, and LabelSet and MinorValues divide
                          // by it.
                          if (v < 2)
                              throw EChartError(QStringLiteral("The logarithmic base must be 2 or more, not %1").arg(v));
                      }),
      Inverted(this, false),
      Increment(this, 0.0,
                [](const double& v) {
                    // Zero is accepted and makes LabelSet choose the step itself; only negative
                    // values throw.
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
    // Construction defaults for the owned pens: the axis line is 2 wide, and the grid is dotted
    // without small dots.
    Axis->Width.SetSilently(2);
    Grid->Style.SetSilently(psDot);
    Grid->SmallDots.SetSilently(false);
}

void TChartAxis::Assign(const TChartAxis* source)
{
    if (!source || source == this)
        return;
    // Both bounds go in one call because each bound's validator checks it against the other.
    // Assigning Minimum first could throw when the new minimum lies above the old maximum. Reading
    // source's bounds refreshes the source if it is automatic.
    SetMinMax(source->Minimum, source->Maximum);
    // Must come after SetMinMax, which switches Automatic off; this line restores the source's
    // setting.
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
    // Non-finite or reversed bounds throw before anything is written, so a failed call leaves both
    // bounds as they were.
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        throw EChartError(QStringLiteral("The value is not a finite number"));
    if (minimum > maximum)
        throw EChartError(QStringLiteral("Axis minimum %1 must not be above the maximum %2").arg(minimum).arg(maximum));
    // Read through the base Get so that RefreshAutomatic does not run and the raw stored values
    // are compared. Switching from Automatic to fixed counts as a change even when the numbers
    // match.
    const bool changed = minimum != Minimum.TProperty<double>::Get() || maximum != Maximum.TProperty<double>::Get() || Automatic;
    // The pair was checked together above, so each bound is written directly.
    Minimum.SetSilently(minimum);
    Maximum.SetSilently(maximum);
    Automatic.SetSilently(false);
    if (changed)
        Changed();
}

bool TChartAxis::CalcMinMax(double& minimum, double& maximum) const
{
    // A depth axis, or an axis without a chart, never takes bounds from series; RefreshAutomatic
    // then keeps the stored bounds.
    if (!FChart || FDepth)
        return false;
    const bool positiveOnly = Logarithmic;
    const int perPage = FChart->MaxPointsPerPage;
    int first = 0, last = std::numeric_limits<int>::max();
    // Example: 10 points per page on page 3 gives point indexes 20 to 29.
    if (perPage > 0) {
        // A page number past the end shows the last page, and one below 1 shows the first.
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
        // Paging shows one page of points along the axis that carries them: x, or y for horizontal
        // bars, whose values run along x.
        const bool valuesAlongX = series->MandatoryValueList() == series->XValues.get();
        // Only the axis that carries the point positions is paged. For an ordinary series
        // (mandatory Y) that is the horizontal axis; for horizontal bars (mandatory X) it is the
        // vertical one. The other axis takes the series' full extent.
        if (perPage > 0 && FHorizontal != valuesAlongX) {
            const TChartValueList* positions = FHorizontal ? series->XValues.get() : series->YValues.get();
            has = positions->RangeOf(first, last, positiveOnly, lo, hi);
            // A short last page keeps the scale of a full one unless ScaleLastPage is set.
            const int shown = std::min(series->Count() - 1, last) - first + 1;
            // Example: 25 points, 10 per page, page 3. Then shown = min(24, 29) - 20 + 1 = 5. With
            // positions 20..24, hi becomes 20 + 4/4 * 9 = 29, the width a full page would have. A
            // page showing a single point is left as it is.
            if (has && !FChart->ScaleLastPage && shown > 1 && shown < perPage)
                hi = lo + (hi - lo) / (shown - 1) * (perPage - 1);
        } else {
            // Without paging, or on the axis across the paged one, the series gives its whole
            // extent in this direction.
            has = series->AxisBounds(FHorizontal, positiveOnly, lo, hi);
        }
        if (!has)
            continue;
        // The first series with values sets both bounds; later ones only widen them.
        if (!found) {
            minimum = lo;
            maximum = hi;
            found = true;
        } else {
            minimum = std::min(minimum, lo);
            maximum = std::max(maximum, hi);
        }
    }
    // False when no active associated series has values, or when a bound came out infinite or NaN.
    return found && std::isfinite(minimum) && std::isfinite(maximum);
}

void TChartAxis::RefreshAutomatic() const
{
    // Fixed axes, axes without a chart and nested calls during an adjustment keep the stored
    // bounds.
    if (!Automatic || !FChart || FAdjusting)
        return;
    // Bounds are cached per chart generation, so repeated reads between chart changes do not
    // rescan the series.
    if (FBoundsGeneration == FChart->Generation())
        return;
    // Set before CalcMinMax so that reads of Minimum or Maximum made while the series are scanned
    // return at once instead of recursing.
    FAdjusting = true;
    double lo = 0, hi = 0;
    // Reading the series may compute function series first, which moves the generation on.
    const bool found = CalcMinMax(lo, hi);
    // The bounds act as a cache of the series' extent, so this const reader writes them through a
    // const_cast.
    auto* self = const_cast<TChartAxis*>(this);
    // When no series has values, the previous bounds stay.
    if (found) {
        self->Minimum.SetSilently(lo);
        self->Maximum.SetSilently(hi);
    }
    // Recorded after CalcMinMax. If computing function series advanced the generation, recording
    // the earlier value would make the next read recompute for nothing.
    FBoundsGeneration = FChart->Generation();
    FAdjusting = false;
}

void TChartAxis::AdjustMaxMin()
{
    // Clears the cached generation so that RefreshAutomatic does not skip the work; it still does
    // nothing while Automatic is off.
    FBoundsGeneration = ~0ull;
    RefreshAutomatic();
}

bool TChartAxis::Scroll(double offset, bool checkLimits)
{
    // A zero or non-finite offset is not a move.
    if (!std::isfinite(offset) || offset == 0)
        return false;
    // These reads refresh an automatic axis first, so the offset applies to the bounds actually
    // shown.
    const double lo = Minimum, hi = Maximum;
    if (checkLimits) {
        double extentLow = 0, extentHigh = 0;
        if (!CalcMinMax(extentLow, extentHigh))
            return false;
        // The check looks at the current view, not the moved one, so the last move may pass the
        // end. Example: extent 0..100, view 50..95, offset 10 gives 60..105. The next positive
        // scroll fails because 105 is not below 100.
        if (offset > 0 && !(hi < extentHigh))
            return false;
        if (offset < 0 && !(lo > extentLow))
            return false;
    }
    const double newLow = lo + offset, newHigh = hi + offset;
    // A move that overflows, or that would put a logarithmic minimum at or below zero, is refused
    // before anything changes.
    if (!std::isfinite(newLow) || !std::isfinite(newHigh) || (Logarithmic && newLow <= 0))
        return false;
    // SetMinMax switches Automatic off, so the next read does not replace the scrolled view with
    // the series' extent.
    SetMinMax(newLow, newHigh);
    if (FChart)
        FChart->AxisScrolled(this);
    return true;
}

TAxisScale TChartAxis::Scale() const
{
    // Ordinary axes in a chart take the layout's mapping. The mapping built below serves depth
    // axes and axes without a chart.
    if (FChart && !FDepth)
        return AxisScaleFor(*FChart, this, FChart->ChartRect());
    TAxisScale scale;
    scale.Minimum = Minimum;
    scale.Maximum = Maximum;
    scale.Logarithmic = Logarithmic;
    scale.LogarithmicBase = LogarithmicBase;
    scale.Inverted = Inverted;
    // Without a chart the pixel ends stay as TAxisScale initializes them.
    if (FChart) {
        const QRect r = FChart->ChartRect();
        if (FDepth) {
            scale.StartPixel = 0;
            // A depth axis runs from 0 to the chart's 3D width.
            scale.EndPixel = FChart->Width3D();
        } else if (FHorizontal) {
            scale.StartPixel = r.left();
            scale.EndPixel = r.right();
        } else {
            // Vertical axes start at the bottom pixel, so values grow upwards on screen.
            scale.StartPixel = r.bottom();
            scale.EndPixel = r.top();
        }
    }
    return scale;
}

int TChartAxis::CalcPosValue(double value) const
{
    const double pixel = Scale().Map(value);
    // The clamp keeps the rounded pixel inside int for values far off-screen. Example: a value
    // that maps to 5e12 pixels gives 1000000000.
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
    // Any associated series counts, whether active or not, unlike in CalcMinMax. The first whose
    // values in this axis' direction are date-times makes the axis a date-time axis.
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
            // An empty DateTimeFormat falls back to the short-date format "ddddd".
            return FormatDateTime(DateTimeFormat().isEmpty() ? QStringLiteral("ddddd") : DateTimeFormat(), value);
        } catch (const EConvertError&) {
            // A value outside the calendar is still labelled, as a number.
        }
    }
    if (AxisValuesFormat().isEmpty())
        return FloatToStr(value);
    return FormatFloat(AxisValuesFormat, value);
}

// Examples with a one-line label 40 wide and 12 high, separation 10, on a horizontal axis. At
// angle 0: min(40, 40) * 1.1 + 6 = 50. At 90: 12 * 1.1 + 6 = 19.2. At 45 the box is 36.8 and the
// slanted pitch 12 / 0.707 = 17.0, giving 24.7.
double TChartAxis::LabelPitch(const QString& text, double textZoom) const
{
    constexpr double Pi = 3.14159265358979323846;
    const QFontMetricsF fm(ChartFont(LabelsFont, textZoom));
    const QStringList lines = text.split(QLatin1Char('\n'));
    double w = 0;
    for (const QString& line : lines)
        w = std::max(w, fm.horizontalAdvance(line));
    // h covers every line of a multi-line label; w is the widest line.
    const double h = fm.height() * lines.size();
    const double a = LabelsAngle * Pi / 180;
    const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    // Along the axis: the turned text's bounding box, or, for slanted texts that stand side by side
    // like roof tiles, their height over the sine of the angle they make with the axis.
    const double box = FHorizontal ? w * c + h * s : w * s + h * c;
    const double across = FHorizontal ? s : c;
    // When the text lies along the axis, across is near zero and h / across would blow up, so the
    // bounding box is used instead.
    const double slanted = across > 1e-3 ? h / across : box;
    // Half a line of air between two labels besides the separation asked for.
    return std::min(box, slanted) * (1 + LabelsSeparation / 100.0) + h / 2;
}

namespace {

// ---- date-time steps

constexpr double SecondsPerDay = 86400;
// Day serials the calendar names: 1 January 0001 to 31 December 9999.
constexpr double FirstCalendarDay = -693593;
constexpr double LastCalendarDay = 2958465;

enum class TDateUnit { Second, Day, Week, HalfMonth, Month, Year };

struct TDateStep {
    TDateUnit Unit;
    // For Second, minutes and hours are counted in seconds too (300, 3600, 43200).
    int Count;
};

// From one second to thousands of years; automatic labels take the first that fits.
constexpr TDateStep DateSteps[] = {
    {TDateUnit::Second, 1},     {TDateUnit::Second, 5},     {TDateUnit::Second, 10},    {TDateUnit::Second, 15},
    {TDateUnit::Second, 30},    {TDateUnit::Second, 60},    {TDateUnit::Second, 300},   {TDateUnit::Second, 600},
    {TDateUnit::Second, 900},   {TDateUnit::Second, 1800},  {TDateUnit::Second, 3600},  {TDateUnit::Second, 7200},
    {TDateUnit::Second, 10800}, {TDateUnit::Second, 21600}, {TDateUnit::Second, 43200}, {TDateUnit::Day, 1},
    {TDateUnit::Day, 2},        {TDateUnit::Day, 3},        {TDateUnit::Week, 1},       {TDateUnit::HalfMonth, 1},
    {TDateUnit::Month, 1},      {TDateUnit::Month, 2},      {TDateUnit::Month, 3},      {TDateUnit::Month, 4},
    {TDateUnit::Month, 6},      {TDateUnit::Year, 1},       {TDateUnit::Year, 2},       {TDateUnit::Year, 5},
    {TDateUnit::Year, 10},      {TDateUnit::Year, 20},      {TDateUnit::Year, 50},      {TDateUnit::Year, 100},
    {TDateUnit::Year, 200},     {TDateUnit::Year, 500},     {TDateUnit::Year, 1000},    {TDateUnit::Year, 2000},
};

// The length the component's table of date-time steps gives a step (a month is 30 days, six months
// 182, a year 365): an Increment of that many days means the calendar step.
double NominalDays(const TDateStep& step)
{
    switch (step.Unit) {
    case TDateUnit::Second: return step.Count / SecondsPerDay;
    case TDateUnit::Day: return step.Count;
    case TDateUnit::Week: return 7.0 * step.Count;
    case TDateUnit::HalfMonth: return 15;
    // An Increment of 182 days selects the six-month step; 180 matches no entry.
    case TDateUnit::Month: return step.Count == 6 ? 182 : 30.0 * step.Count;
    case TDateUnit::Year: return 365.0 * step.Count;
    }
    return 1;
}

// Examples: 30 gives Month 1, and 1/24 (0.0416667) gives Second 3600 within the 1e-7 tolerance.
// 1095 matches no table entry but is 3 whole years, so it gives Year 3. 1000 gives false.
bool CalendarStepOf(double increment, TDateStep& step)
{
    for (const TDateStep& s : DateSteps)
        if (std::abs(NominalDays(s) - increment) <= 1e-7) {
            step = s;
            return true;
        }
    // Beyond the table, any whole number of 365-day years from 1 to 10000 is accepted.
    const double years = increment / 365;
    if (years >= 1 && years <= 10000 && std::abs(years - std::round(years)) < 1e-9) {
        step = {TDateUnit::Year, static_cast<int>(std::round(years))};
        return true;
    }
    return false;
}

// Day serial 0. Serials count days from this date, and their fraction is the time of day.
const QDate DayZero(1899, 12, 30);

QDate DateOf(double serial)
{
    // floor rather than truncation, so a negative serial with a time part falls on the day before:
    // -0.5 gives 29 December 1899.
    return DayZero.addDays(static_cast<qint64>(std::floor(serial)));
}

double SerialOf(const QDate& date)
{
    return static_cast<double>(DayZero.daysTo(date));
}

// Label values of a calendar step: whole seconds, minutes and hours of the day, midnights, Mondays,
// the 1st and 16th, the first of a month, 1 January.
std::vector<double> CalendarValues(const TDateStep& step, double lo, double hi, int limit)
{
    std::vector<double> out;
    const double eps = 1e-9;
    // Every branch stops as soon as limit values have been collected.
    auto full = [&] { return static_cast<int>(out.size()) >= limit; };
    switch (step.Unit) {
    case TDateUnit::Second:
    case TDateUnit::Day:
    case TDateUnit::Week: {
        // The step length in days. Seconds are converted through SecondsPerDay, and weeks are 7
        // days per count.
        const double size = step.Unit == TDateUnit::Second ? step.Count / SecondsPerDay : step.Unit == TDateUnit::Day ? step.Count : 7.0 * step.Count;
        // Weeks start on Monday; 1 January 1900, day 2, was one.
        const double origin = step.Unit == TDateUnit::Week ? 2 : 0;
        // k starts at the first step at or after lo. Example: a 2-day step with lo 10.5 gives k =
        // ceil(5.25) = 6 and values 12, 14, and so on. The -1e-6 keeps a step that lo lies on
        // through rounding.
        for (double k = std::ceil((lo - origin) / size - 1e-6); !full(); ++k) {
            // Seconds are counted whole before they become days, so 6:00 is exactly a quarter day.
            const double v = step.Unit == TDateUnit::Second ? k * step.Count / SecondsPerDay : origin + k * size;
            // The eps margins keep ends that rounding put just outside lo or hi.
            if (v > hi + eps)
                break;
            if (v >= lo - eps)
                out.push_back(v);
        }
        break;
    }
    case TDateUnit::HalfMonth:
    case TDateUnit::Month:
    case TDateUnit::Year: {
        const QDate first = DateOf(lo);
        // HalfMonth walks one month at a time and adds the 16th below.
        const int months = step.Unit == TDateUnit::Year ? 12 * step.Count : step.Unit == TDateUnit::Month ? step.Count : 1;
        long long index = static_cast<long long>(first.year()) * 12 + first.month() - 1;
        // Rounding the month index down to a multiple of the step aligns the labels. Example: a
        // 3-month step with lo in May 2020 gives index 24244, rounded down to 24243, which is
        // April 2020. So quarters start in January, April, July and October, and 10-year steps
        // start on years divisible by 10.
        index = (index / months) * months;
        for (; !full(); index += months) {
            const QDate month(static_cast<int>(index / 12), static_cast<int>(index % 12) + 1, 1);
            // QDate has no year 0, and years beyond its range are invalid; either ends the list.
            if (!month.isValid())
                break;
            const double start = SerialOf(month);
            if (start > hi + eps)
                break;
            // The first month may start before lo. It is then skipped, but its 16th may still be
            // labelled.
            if (start >= lo - eps)
                out.push_back(start);
            // HalfMonth also labels the 16th (start + 15) of each month.
            if (step.Unit == TDateUnit::HalfMonth) {
                const double middle = start + 15;
                // Once the 16th lies past hi, every later value does too.
                if (middle > hi + eps)
                    break;
                if (middle >= lo - eps && !full())
                    out.push_back(middle);
            }
        }
        break;
    }
    }
    return out;
}

// A format that tells the labels of a step apart: times below a day (the date at midnight), dates,
// months, years.
QString FineDateFormat(const TDateStep& step, double value)
{
    switch (step.Unit) {
    case TDateUnit::Second:
        // Whole-day values on a sub-day step show the date, so midnights stand out among the
        // times.
        if (value == std::floor(value))
            return QStringLiteral("ddddd");
        // Steps under a minute use "tt", longer ones "t".
        return step.Count < 60 ? QStringLiteral("tt") : QStringLiteral("t");
    case TDateUnit::Day:
    case TDateUnit::Week:
    case TDateUnit::HalfMonth: return QStringLiteral("ddddd");
    case TDateUnit::Month: return QStringLiteral("mmm yyyy");
    case TDateUnit::Year: return QStringLiteral("yyyy");
    }
    return QStringLiteral("ddddd");
}

bool AllDifferent(const std::vector<QString>& texts)
{
    QSet<QString> seen;
    for (const QString& t : texts)
        if (!seen.contains(t))
            seen.insert(t);
        else
            return false;
    return true;
}

// A nonzero value whose text has no significant digit reads as zero.
bool ReadsAsZero(double value, const QString& text)
{
    // Zero itself is allowed to read as zero.
    if (value == 0)
        return false;
    for (QChar c : text)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return false;
    // Example: 0.0001 written as "0" or "0.000" has no digit from 1 to 9, so it reads as zero.
    return true;
}

// ---- number steps

// The smallest of 1, 2 and 5 times a power of ten that is at least raw.
double NiceStepAtLeast(double raw)
{
    // Non-positive, NaN or infinite input gives 0, which callers take as "no step".
    if (!(raw > 0) || !std::isfinite(raw))
        return 0;
    // Example: raw 0.37 gives magnitude 0.1. Then 0.1 and 0.2 are too small, so the result is 0.5.
    // The 1e-12 slack stops a raw 2 that rounding nudged upward from becoming 5.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw * (1 - 1e-12))
            return m * magnitude;
    return 10 * magnitude;
}

double NextNiceStep(double step)
{
    // Multiplying by 1.5 always reaches the next 1-2-5 value: 1 becomes 2, 2 becomes 5, 5 becomes
    // 10.
    return NiceStepAtLeast(step * 1.5);
}

std::vector<double> NumberValues(double lo, double hi, double step, int limit)
{
    std::vector<double> out;
    if (!(step > 0) || !std::isfinite(step))
        return out;
    // The first multiple of step at or above lo. Example: lo -3.2 with step 2 gives ceil(-1.6) =
    // -1, so -2, and then the values 0, 2 and so on.
    const double first = std::ceil(lo / step - 1e-9) * step;
    for (int i = 0; i < limit; ++i) {
        // Halves keep first + i * step finite across the whole double range.
        double v = 2 * (first / 2 + i * (step / 2));
        // The small margin keeps a last value that rounding put just above hi.
        if (!std::isfinite(v) || v > hi + step * 1e-9)
            break;
        if (std::abs(v) < step * 1e-9)
            v = 0;  // no "-0" or 1e-17 label from accumulated rounding
        out.push_back(v);
    }
    return out;
}

}  // namespace

std::vector<double> TChartAxis::LabelValues() const
{
    return LabelValues(Scale());
}

std::vector<double> TChartAxis::LabelValues(const TAxisScale& scale) const
{
    // Uses the chart's text zoom, or 1 without a chart.
    return LabelSet(scale, FChart ? ChartTextZoom(*FChart) : 1).Values;
}

TChartAxis::TLabelSet TChartAxis::LabelSet(const TAxisScale& scale, double textZoom) const
{
    TLabelSet set;
    const double lo = scale.Low(), hi = scale.High();
    // An empty or NaN range gets a single label at lo.
    if (!(hi > lo)) {
        set.Values.push_back(lo);
        set.Texts.push_back(LabelValue(lo));
        return set;
    }
    // Pixels are at least 1. Example: a 300-pixel axis gives a limit of 150 labels; the limit is
    // never below 2 or above MaxLabels.
    const double pixels = std::max(std::abs(scale.EndPixel - scale.StartPixel), 1.0);
    const double halfRange = TAxisScale::HalfSpan(lo, hi);
    // Never more labels than one per few pixels, whatever the increment asks for.
    const int limit = static_cast<int>(std::clamp(pixels / 2, 2.0, double(MaxLabels)));
    // Calendar steps need a linear axis whose range lies inside the calendar. Any other date-time
    // range gets number steps.
    const bool dateTime = IsDateTime() && !Logarithmic && lo >= FirstCalendarDay && hi <= LastCalendarDay;

    auto numberTexts = [&](const std::vector<double>& values) {
        std::vector<QString> texts;
        texts.reserve(values.size());
        bool fine = true;
        for (double v : values) {
            texts.push_back(LabelValue(v));
            // A text longer than 24 characters, or one that hides a nonzero value as zero, makes
            // the whole set switch to FloatToStr.
            if (ReadsAsZero(v, texts.back()) || texts.back().size() > 24)
                fine = false;
        }
        // Example: with "#,##0.###", 0.0001 and 0.0002 both read as zero, so every label falls
        // back to FloatToStr.
        if (!fine || !AllDifferent(texts))
            for (std::size_t i = 0; i < values.size(); ++i)
                texts[i] = FloatToStr(values[i]);
        return texts;
    };
    auto dateTexts = [&](const std::vector<double>& values, const TDateStep& step) {
        std::vector<QString> texts;
        texts.reserve(values.size());
        for (double v : values)
            texts.push_back(LabelValue(v));
        // Finer, then (times of several days) with the date as well.
        for (bool withDate : {false, true}) {
            // Three tries. The axis' own format stays if its texts differ. Otherwise
            // FineDateFormat is used. If times still repeat, the date is put in front of them, as
            // when a 6-hour step over two days shows 06:00 twice.
            if (AllDifferent(texts))
                break;
            for (std::size_t i = 0; i < values.size(); ++i) {
                QString format = FineDateFormat(step, values[i]);
                if (withDate && (format == QLatin1String("t") || format == QLatin1String("tt")))
                    format = QStringLiteral("ddddd ") + format;
                try {
                    texts[i] = FormatDateTime(format, values[i]);
                } catch (const EConvertError&) {
                    texts[i] = FloatToStr(values[i]);
                }
            }
        }
        return texts;
    };
    // The room the widest labels need, measuring only the longest few texts.
    auto pitchOf = [&](const std::vector<QString>& texts) {
        std::vector<const QString*> longest;
        for (const QString& t : texts)
            longest.push_back(&t);
        const std::size_t sample = std::min<std::size_t>(longest.size(), 4);
        // Only the four texts with the most characters are measured, which bounds the font-metric
        // work for long label lists.
        std::partial_sort(longest.begin(), longest.begin() + static_cast<std::ptrdiff_t>(sample), longest.end(),
                          [](const QString* a, const QString* b) { return a->size() > b->size(); });
        double pitch = 0;
        for (std::size_t i = 0; i < sample; ++i)
            pitch = std::max(pitch, LabelPitch(*longest[i], textZoom));
        return pitch;
    };
    // The narrowest gap between two labels, in pixels.
    auto closest = [&](const std::vector<double>& values) {
        // With fewer than two values the gap stays 1e300, so any pitch fits.
        double gap = 1e300;
        for (std::size_t i = 1; i < values.size(); ++i)
            gap = std::min(gap, std::abs(scale.Map(values[i]) - scale.Map(values[i - 1])));
        return gap;
    };
    auto accept = [&](std::vector<double> values, std::vector<QString> texts) {
        set.Values = std::move(values);
        set.Texts = std::move(texts);
    };

    if (Logarithmic) {
        const double base = LogarithmicBase;
        const double lb = std::log(base);
        // e0 and e1 are the decades around the range, widened to whole powers; the 1e-9 keeps an
        // exact power from spilling into the next decade.
        const double e0 = std::floor(std::log(lo) / lb + 1e-9), e1 = std::ceil(std::log(hi) / lb - 1e-9);
        const double decades = (std::log(hi) - std::log(lo)) / lb;
        std::vector<std::vector<int>> mantissas;
        // Base 10 tries 1 to 9 and then 1, 2, 5 in each decade. Other bases up to 16 try every
        // digit below the base, and larger bases go straight to bare powers.
        if (base == 10) {
            mantissas = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 5}};
        } else if (base <= 16) {
            std::vector<int> all;
            for (int m = 1; m < base; ++m)
                all.push_back(m);
            // Base 2 has only the mantissa 1, which the powers-only candidates already cover.
            if (all.size() > 1)
                mantissas.push_back(all);
        }
        struct TCandidate {
            std::vector<int> Mantissas;
            double Every;  // decades between labels
        };
        std::vector<TCandidate> candidates;
        for (const auto& m : mantissas)
            candidates.push_back({m, 1});
        // Decades between labels run 1, 2, 3, 5, 10, 20, 50 and so on up to 1e6, densest first.
        for (double every = 1; every <= 1e6; every = every < 3 ? every + 1 : NiceStepAtLeast(every * 1.5))
            candidates.push_back({{1}, every});
        auto valuesOf = [&](const TCandidate& c) {
            std::vector<double> values;
            // The first exponent is the multiple of Every at or above e0, so sparse labels fall on
            // aligned powers.
            for (double e = std::ceil(e0 / c.Every) * c.Every; e <= e1 && static_cast<int>(values.size()) < limit; e += c.Every) {
                const double power = std::pow(base, e);
                for (int m : c.Mantissas) {
                    const double v = m * power;
                    if (v >= lo * (1 - 1e-12) && v <= hi * (1 + 1e-12) && std::isfinite(v) && v > 0)
                        values.push_back(v);
                }
            }
            return values;
        };
        for (const TCandidate& c : candidates) {
            // A candidate whose estimated count exceeds the limit is skipped without building its
            // values.
            if (decades / c.Every * c.Mantissas.size() > limit)
                continue;
            std::vector<double> values = valuesOf(c);
            // Fewer than two values from the densest candidate means the range lies within one
            // mantissa step, e.g. 2.1 to 2.9. Plain number steps are used then, starting near a
            // tenth of twice halfRange and growing until they fit. This ends the logarithmic
            // search either way.
            if (values.size() < 2 && &c == &candidates.front()) {
                // Inside one step of the densest mantissas: plain steps, placed on the log scale.
                for (double step = NiceStepAtLeast(halfRange * 2 / 10); step > 0; step = NextNiceStep(step)) {
                    std::vector<double> plain = NumberValues(lo, hi, step, limit);
                    std::vector<QString> texts = numberTexts(plain);
                    // A single value, or labels at least one pitch apart, is accepted.
                    if (plain.size() <= 1 || closest(plain) >= pitchOf(texts)) {
                        accept(std::move(plain), std::move(texts));
                        break;
                    }
                }
                break;
            }
            std::vector<QString> texts = numberTexts(values);
            const bool fits = values.size() <= 1 || closest(values) >= pitchOf(texts);
            // The sparsest candidate is accepted even when it does not fit, so the loop always
            // yields values unless every candidate was skipped.
            if (fits || &c == &candidates.back()) {
                accept(std::move(values), std::move(texts));
                break;
            }
        }
    } else if (dateTime) {
        TDateStep given{};
        // An Increment that matches a calendar step labels calendar dates.
        if (Increment > 0 && CalendarStepOf(Increment, given)) {
            std::vector<double> values = CalendarValues(given, lo, hi, limit);
            // Hitting the limit means the list was cut short, so the automatic steps below are
            // used instead.
            if (static_cast<int>(values.size()) < limit) {
                std::vector<QString> texts = dateTexts(values, given);
                accept(std::move(values), std::move(texts));
            }
        } else if (Increment > 0 && halfRange / Increment * 2 < limit) {
            // Any other Increment steps in plain days, labelled in the axis' format without the
            // tie-breaking of dateTexts.
            std::vector<double> values = NumberValues(lo, hi, Increment, limit);
            std::vector<QString> texts;
            for (double v : values)
                texts.push_back(LabelValue(v));
            accept(std::move(values), std::move(texts));
        }
        if (set.Values.empty()) {
            // No date or time label is narrower than two digits: steps closer than that are not tried.
            const double least = LabelPitch(QStringLiteral("00"), textZoom);
            for (const TDateStep& step : DateSteps) {
                // The step's share of the pixels. Example: a 10-day range (halfRange 5) on 500
                // pixels gives 1 / 2 / 5 * 500 = 50 pixels for the Day 1 step.
                const double stepPixels = NominalDays(step) / 2 / halfRange * pixels;
                // Steps with too many labels, or narrower than two digits, are skipped, except the
                // last table entry, which is always tried.
                if (halfRange * 2 / NominalDays(step) > limit || (stepPixels < least && &step != &std::end(DateSteps)[-1]))
                    continue;
                std::vector<double> values = CalendarValues(step, lo, hi, limit);
                std::vector<QString> texts = dateTexts(values, step);
                // The last table entry is accepted even if its labels overlap.
                if (values.size() <= 1 || closest(values) >= pitchOf(texts) || &step == &std::end(DateSteps)[-1]) {
                    accept(std::move(values), std::move(texts));
                    break;
                }
            }
        }
    } else {
        // A given Increment is used as long as it yields fewer labels than the limit; otherwise
        // the step is chosen from the room.
        if (Increment > 0 && halfRange / Increment * 2 < limit) {
            std::vector<double> values = NumberValues(lo, hi, Increment, limit);
            std::vector<QString> texts = numberTexts(values);
            accept(std::move(values), std::move(texts));
        } else {
            // Start a little below the step the labels at the ends suggest, and take the first that fits.
            const double guess = std::max(pitchOf({LabelValue(lo), LabelValue(hi)}), 4.0);
            // Aims the step at half a label pitch in axis units. Example: range 100, 400 pixels
            // and guess 30 give 3.75, which rounds up to 5. If the texts need 30 pixels, step 5
            // (20 pixels) fails and step 10 (40 pixels) is taken.
            double step = NiceStepAtLeast(halfRange * 2 / pixels * guess / 2);
            // When twice halfRange overflows to infinity, NiceStepAtLeast returns 0; the same
            // quotient computed without the doubling stays finite.
            if (!(step > 0))
                step = NiceStepAtLeast(halfRange / pixels * guess);
            // Forty 1-2-5 steps cover more than thirteen powers of ten above the guess.
            for (int tries = 0; tries < 40 && step > 0 && std::isfinite(step); ++tries, step = NextNiceStep(step)) {
                if (halfRange / step * 2 > limit)
                    continue;
                std::vector<double> values = NumberValues(lo, hi, step, limit);
                std::vector<QString> texts = numberTexts(values);
                // The pixels between two labels, from the step's share of the range.
                const double pixelsPerStep = step / 2 / halfRange * pixels;
                if (values.size() <= 1 || pixelsPerStep >= pitchOf(texts)) {
                    accept(std::move(values), std::move(texts));
                    break;
                }
            }
        }
    }
    // When no step was accepted, the two ends are labelled.
    if (set.Values.empty()) {
        set.Values = {lo, hi};
        set.Texts = {LabelValue(lo), LabelValue(hi)};
    }

    set.Minor = MinorValues(set.Values, scale);
    return set;
}

std::vector<double> TChartAxis::MinorValues(const std::vector<double>& labels, const TAxisScale& scale) const
{
    std::vector<double> minor;
    const double lo = scale.Low(), hi = scale.High();
    const double pixels = std::max(std::abs(scale.EndPixel - scale.StartPixel), 1.0);
    // The number of minor values is capped at about one per two pixels.
    const auto budget = static_cast<std::size_t>(pixels / 2) + 2;
    if (Logarithmic) {
        // The whole multiples inside each decade that carry no label (only the decades when the
        // labels skip some).
        if (!(hi > lo) || lo <= 0)
            return minor;
        const double base = LogarithmicBase;
        const double lb = std::log(base);
        const double e0 = std::floor(std::log(lo) / lb), e1 = std::ceil(std::log(hi) / lb);
        const QSet<double> labelled(labels.begin(), labels.end());
        // Every whole multiple of each decade's power when they fit the budget. Otherwise only the
        // powers themselves (m = 1) are used.
        const int multiples = (e1 - e0 + 1) * (base - 1) <= static_cast<double>(budget) ? static_cast<int>(base) - 1 : 1;
        // When even the bare powers exceed the budget, there are no minor values.
        if (e1 - e0 + 1 > static_cast<double>(budget))
            return minor;
        for (double e = e0; e <= e1; ++e)
            for (int m = 1; m <= multiples; ++m) {
                const double v = m * std::pow(base, e);
                // The exact comparison works because LabelSet computes logarithmic labels the same
                // way, as m times pow(base, e). Ends and labelled values are excluded. Example:
                // base 10, labels 1, 10, 100, 1000 give minor values 2..9, 20..90 and 200..900.
                if (v > lo && v < hi && !labelled.contains(v))
                    minor.push_back(v);
            }
        return minor;
    }
    // MinorTickCount between two labels, and beyond the first and last at the same pitch.
    const int count = MinorTickCount;
    const std::vector<double>& v = labels;
    // Minor values need a positive count and at least two labels to give a gap.
    if (count <= 0 || v.size() < 2)
        return minor;
    auto between = [&](double a, double b) {
        for (int k = 1; k <= count && minor.size() < budget; ++k) {
            // The minor values sit at fractions k / (count + 1) of each gap, e.g. quarters for
            // count 3.
            const double m = TAxisScale::Lerp(a, b, double(k) / (count + 1));
            if (m > lo && m < hi)
                minor.push_back(m);
        }
    };
    // The gaps before the first label and after the last repeat the neighbouring label gap.
    const double firstGap = TAxisScale::HalfSpan(v[0], v[1]) * 2, lastGap = TAxisScale::HalfSpan(v[v.size() - 2], v.back()) * 2;
    // An infinite gap (labels spanning most of the double range) adds nothing beyond that end.
    if (std::isfinite(firstGap))
        between(v[0] - firstGap, v[0]);
    // Example: labels 0, 10, 20, count 3, range -5..25. Beyond the first label only -2.5 lies
    // strictly inside the range. Between the labels come 2.5, 5, 7.5, 12.5, 15, 17.5, and beyond
    // the last comes 22.5.
    for (std::size_t i = 1; i < v.size() && minor.size() < budget; ++i)
        between(v[i - 1], v[i]);
    if (std::isfinite(lastGap))
        between(v.back(), v.back() + lastGap);
    return minor;
}
