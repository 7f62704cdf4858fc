/*
 * Turns the values of source series into points of a target series: each function's Calculate
 * folds a list of values into one number, and AddPoints decides which values go together. With one
 * source, its points are taken in consecutive groups of Period, or all at once when Period is
 * below 1. With several sources, the values at the same index across them are combined. A change
 * to the function, or its destruction, marks its parent series for recalculation.
 */
#include "charting/functions.h"

#include "charting/series.h"

#include <algorithm>
#include <cmath>
#include <numeric>

TTeeFunction::TTeeFunction(QObject* owner)
    : QObject(owner), TChartObject(nullptr), Period(this, 0.0, InRange(0.0, 1e9, "Period"))
{
}

TTeeFunction::~TTeeFunction()
{
    // Detaches the series from this function first, so it does not keep pointing at it, then has
    // it recalculate without it.
    if (FParentSeries) {
        FParentSeries->FFunction = nullptr;
        FParentSeries->MarkRecalcPending();
        FParentSeries->Changed();
    }
}

void TTeeFunction::Changed()
{
    if (!FParentSeries)
        return;
    FParentSeries->MarkRecalcPending();
    FParentSeries->Changed();
}

void TTeeFunction::AddPoints(TChartSeries* target, const std::vector<TChartSeries*>& sources)
{
    if (sources.empty())
        return;
    std::vector<double> values;
    auto addPoint = [&](double x) {
        const double y = Calculate(values);
        // Points whose x or y is not finite are dropped, so a zero divisor in TDivideTeeFunction
        // yields no point.
        if (std::isfinite(x) && std::isfinite(y)) {
            const double point[] = {x, y};
            target->AppendPointSilently(point, 2, QString(), clTeeColor);
        }
    };

    if (sources.size() == 1) {
        const TChartSeries* source = sources.front();
        const std::vector<double>& xs = source->NotMandatoryValueList()->Values();
        const std::vector<double>& ys = source->MandatoryValueList()->Values();
        const std::size_t n = std::min(xs.size(), ys.size());
        if (n == 0)
            return;
        const double period = Period;
        // With n = 10 and Period 3, groups hold 3, 3, 3 and 1 values, giving 4 points; Period 0.5
        // takes all 10 values as one group.
        const std::size_t group = period >= 1 ? static_cast<std::size_t>(std::min<double>(std::floor(period), double(n))) : n;
        target->ReservePoints(static_cast<int>((n + group - 1) / group));
        for (std::size_t start = 0; start < n; start += group) {
            const std::size_t end = std::min(n, start + group);
            values.assign(ys.begin() + static_cast<std::ptrdiff_t>(start), ys.begin() + static_cast<std::ptrdiff_t>(end));
            // The point sits midway between the group's first and last x.
            addPoint((xs[start] + xs[end - 1]) / 2);
        }
        return;
    }

    // Indices follow the first source's x values; a source too short for index i leaves its value
    // out, and an index no source reaches adds no point.
    const std::vector<double>& xs = sources.front()->NotMandatoryValueList()->Values();
    target->ReservePoints(static_cast<int>(xs.size()));
    for (std::size_t i = 0; i < xs.size(); ++i) {
        values.clear();
        for (const TChartSeries* source : sources) {
            const std::vector<double>& ys = source->MandatoryValueList()->Values();
            if (i < ys.size())
                values.push_back(ys[i]);
        }
        if (!values.empty())
            addPoint(xs[i]);
    }
}

double TAddTeeFunction::Calculate(const std::vector<double>& values) const
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

double TSubtractTeeFunction::Calculate(const std::vector<double>& values) const
{
    // AddPoints only calls Calculate with at least one value, so front() has an element.
    double result = values.front();
    for (std::size_t i = 1; i < values.size(); ++i)
        result -= values[i];
    return result;
}

double TMultiplyTeeFunction::Calculate(const std::vector<double>& values) const
{
    return std::accumulate(values.begin(), values.end(), 1.0, std::multiplies<double>());
}

double TDivideTeeFunction::Calculate(const std::vector<double>& values) const
{
    double result = values.front();
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] == 0)
            return std::nan("");
        result /= values[i];
    }
    return result;
}

double THighTeeFunction::Calculate(const std::vector<double>& values) const
{
    return *std::max_element(values.begin(), values.end());
}

double TLowTeeFunction::Calculate(const std::vector<double>& values) const
{
    return *std::min_element(values.begin(), values.end());
}

double TAverageTeeFunction::Calculate(const std::vector<double>& values) const
{
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}
