/*
 * Keeps one series' values in a vector and answers count, item, minimum, maximum, total and
 * positive-range queries, each after asking the owning series to refresh. Minimum, maximum and
 * total are cached under FStatsValid, the positive range under FPositiveValid: Append updates
 * valid caches in place, Erase and SetAt clear both flags, and the next query rescans. Writes
 * through Value[i] refuse non-finite numbers and tell the series its data changed.
 */
#include "charting/valuelist.h"

#include "charting/series.h"

#include <algorithm>
#include <cmath>

TChartValueList::TChartValueList(TChartSeries* owner, const QString& name, double defaultValue)
    : TChartObject(owner), DateTime(this, false), Order(this, loNone), FSeries(owner), FName(name), FDefault(defaultValue)
{
}

void TChartValueList::Refresh() const
{
    // Every read comes through here first, so counts, values and statistics are taken after the
    // series' RefreshValues.
    if (FSeries)
        FSeries->RefreshValues();
}

void TChartValueList::CheckIndex(int index) const
{
    if (index < 0 || index >= static_cast<int>(FValues.size()))
        throw EChartError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TChartValueList::TValueRef::operator double() const
{
    FList->Refresh();
    // Checked after the refresh, so the bound is the refreshed count.
    FList->CheckIndex(FIndex);
    return FList->FValues[static_cast<std::size_t>(FIndex)];
}

TChartValueList::TValueRef& TChartValueList::TValueRef::operator=(double value)
{
    FList->Refresh();
    FList->CheckIndex(FIndex);
    // Thrown before anything is stored, so the list keeps its old value.
    if (!std::isfinite(value))
        throw EChartError(QStringLiteral("The value is not a finite number"));
    FList->SetAt(FIndex, value);
    if (FList->FSeries)
        FList->FSeries->DataChanged();
    return *this;
}

TChartValueList::TValueRef TChartValueList::TIndexer::operator[](int index) const
{
    return TValueRef(List, index);
}

int TChartValueList::Count() const
{
    Refresh();
    return static_cast<int>(FValues.size());
}

double TChartValueList::operator[](int index) const
{
    Refresh();
    CheckIndex(index);
    return FValues[static_cast<std::size_t>(index)];
}

const std::vector<double>& TChartValueList::Values() const
{
    Refresh();
    return FValues;
}

void TChartValueList::UpdateStats() const
{
    if (FStatsValid)
        return;
    // An empty list reports 0 for all three.
    FMin = FMax = FTotal = 0;
    if (!FValues.empty()) {
        const auto [lo, hi] = std::minmax_element(FValues.begin(), FValues.end());
        FMin = *lo;
        FMax = *hi;
        for (double v : FValues)
            FTotal += v;
    }
    FStatsValid = true;
}

void TChartValueList::UpdatePositive() const
{
    if (FPositiveValid)
        return;
    FHasPositive = false;
    for (double v : FValues) {
        if (v <= 0)
            continue;
        if (!FHasPositive) {
            FMinPositive = FMaxPositive = v;
            FHasPositive = true;
        } else {
            FMinPositive = std::min(FMinPositive, v);
            FMaxPositive = std::max(FMaxPositive, v);
        }
    }
    FPositiveValid = true;
}

double TChartValueList::MinValue() const
{
    Refresh();
    UpdateStats();
    return FMin;
}

double TChartValueList::MaxValue() const
{
    Refresh();
    UpdateStats();
    return FMax;
}

double TChartValueList::Total() const
{
    Refresh();
    UpdateStats();
    return FTotal;
}

bool TChartValueList::PositiveRange(double& low, double& high) const
{
    Refresh();
    UpdatePositive();
    // With no value above zero, low and high are left untouched.
    if (!FHasPositive)
        return false;
    low = FMinPositive;
    high = FMaxPositive;
    return true;
}

bool TChartValueList::RangeOf(int first, int last, bool positiveOnly, double& low, double& high) const
{
    Refresh();
    const int n = static_cast<int>(FValues.size());
    // Clamping example: with 5 values, first -3 and last 10 become 0 and 4, the whole list, which
    // the cached statistics answer without a scan; an empty list gives last -1, also takes this
    // branch and returns false.
    first = std::max(first, 0);
    last = std::min(last, n - 1);
    if (first == 0 && last == n - 1) {
        if (positiveOnly)
            return PositiveRange(low, high);
        if (n == 0)
            return false;
        UpdateStats();
        low = FMin;
        high = FMax;
        return true;
    }
    // A partial range is scanned; first greater than last scans nothing and returns false.
    bool found = false;
    for (int i = first; i <= last; ++i) {
        const double v = FValues[static_cast<std::size_t>(i)];
        if (positiveOnly && v <= 0)
            continue;
        if (!found) {
            low = high = v;
            found = true;
        } else {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    return found;
}

void TChartValueList::Append(double value)
{
    const bool first = FValues.empty();
    FValues.push_back(value);
    // Invalid caches stay invalid until the next query rescans, so Append costs O(1) either way.
    if (FStatsValid) {
        if (first) {
            // The first value replaces the zeros an empty list's statistics hold.
            FMin = FMax = value;
        } else {
            FMin = std::min(FMin, value);
            FMax = std::max(FMax, value);
        }
        FTotal += value;
    }
    if (FPositiveValid && value > 0) {
        if (!FHasPositive) {
            FMinPositive = FMaxPositive = value;
            FHasPositive = true;
        } else {
            FMinPositive = std::min(FMinPositive, value);
            FMaxPositive = std::max(FMaxPositive, value);
        }
    }
}

void TChartValueList::Erase(int index)
{
    // The index is not checked here; the removed value may have been the minimum or maximum, so
    // both caches are dropped.
    FValues.erase(FValues.begin() + index);
    Invalidate();
}

void TChartValueList::ClearValues()
{
    FValues.clear();
    // An empty list's statistics are known without a scan, so they are marked valid.
    FStatsValid = FPositiveValid = true;
    FMin = FMax = FTotal = 0;
    FHasPositive = false;
}

void TChartValueList::Reserve(std::size_t count)
{
    FValues.reserve(count);
}

void TChartValueList::SetAt(int index, double value)
{
    // Unchecked here; TValueRef checks the index before calling.
    FValues[static_cast<std::size_t>(index)] = value;
    Invalidate();
}
