// One list of point values of a series (XValues, YValues, EndValues...), backed by std::vector, with
// the statistics that automatic axis bounds need cached so that they stay O(1) per append and O(n)
// after a deletion. Points are added through the series, never through a list alone, so all lists
// of a series always have the same length. Uses property.h and teeenums.h.
#pragma once

#include "charting/property.h"
#include "charting/teeenums.h"

#include <QString>
#include <vector>

class TChartSeries;

class TChartValueList : public TChartObject {
public:
    TChartValueList(TChartSeries* owner, const QString& name, double defaultValue = 0);

    // The list's name ("X", "Y", "Start", "End", "NextTask", "Radius", "Pie", ...).
    QString Name() const { return FName; }
    // The values are dates and times (days since 30 December 1899, the class library's TDateTime).
    TProperty<bool> DateTime;
    // Stored order setting; the list keeps the order the points were added in.
    TProperty<TChartListOrder> Order;

    class TValueRef {
    public:
        operator double() const;
        TValueRef& operator=(double value);

    private:
        friend class TChartValueList;
        TValueRef(TChartValueList* list, int index) : FList(list), FIndex(index) {}
        TChartValueList* FList;
        int FIndex;
    };
    struct TIndexer {
        TChartValueList* List;
        // Value[i] reads or writes the value of point i; an index out of range raises EChartError.
        TValueRef operator[](int index) const;
    };
    const TIndexer Value{this};

    int Count() const;
    double operator[](int index) const;
    // The whole list for loops that must be fast (the painter).
    const std::vector<double>& Values() const;

    double MinValue() const;  // 0 for an empty list
    double MaxValue() const;
    double Total() const;
    // Over the values above zero only; false when there is none.
    bool PositiveRange(double& low, double& high) const;
    // Minimum and maximum over the points first..last (indexes clamped); false when none lies there.
    bool RangeOf(int first, int last, bool positiveOnly, double& low, double& high) const;

    TChartSeries* Owner() const { return FSeries; }
    double DefaultValue() const { return FDefault; }

private:
    friend class TChartSeries;

    void Refresh() const;
    void CheckIndex(int index) const;
    void Append(double value);
    void Erase(int index);
    void ClearValues();
    void Reserve(std::size_t count);
    void SetAt(int index, double value);
    void Invalidate() { FStatsValid = FPositiveValid = false; }
    void UpdateStats() const;
    void UpdatePositive() const;

    TChartSeries* FSeries;
    QString FName;
    double FDefault;
    std::vector<double> FValues;

    mutable bool FStatsValid = true;
    mutable double FMin = 0, FMax = 0, FTotal = 0;
    mutable bool FPositiveValid = true;
    mutable bool FHasPositive = false;
    mutable double FMinPositive = 0, FMaxPositive = 0;
};
