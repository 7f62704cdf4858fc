// The seven function classes. A function series is a line series with one of these attached
// (TChartSeries::SetFunction); its points are computed from its DataSources:
// - two or more sources: one point per point of the first source, at its x (the not-mandatory value),
//   combining the main values of every source at that index (a source with fewer points is left out
//   of the indexes it lacks);
// - one source: its points are taken in groups of Period points (the whole series when Period is
//   below 1), one point per group at the middle of the group's x range;
// - no source: no points.
// A combination without a finite result (a division by zero) gives no point.
// Uses series.h and Qt Core.
#pragma once

#include "charting/property.h"

#include <QObject>
#include <vector>

class TChartSeries;

class TTeeFunction : public QObject, public TChartObject {
    Q_OBJECT

public:
    explicit TTeeFunction(QObject* owner = nullptr);
    ~TTeeFunction() override;

    QString ClassName() const { return QString::fromLatin1(metaObject()->className()); }

    // Points per group for a single source; below 1 the whole series is one group. 0 to 1e9.
    // Any change (also raising and lowering it again) makes the series compute its points anew.
    TProperty<double> Period;

    TChartSeries* ParentSeries() const { return FParentSeries; }

    void Changed() override;

    // Computes the points of target from sources (the target's own points are already cleared).
    void AddPoints(TChartSeries* target, const std::vector<TChartSeries*>& sources);

    // Combines a non-empty list of values into one.
    virtual double Calculate(const std::vector<double>& values) const = 0;

private:
    friend class TChartSeries;
    TChartSeries* FParentSeries = nullptr;
};

class TAddTeeFunction : public TTeeFunction {
    Q_OBJECT
public:
    using TTeeFunction::TTeeFunction;
    double Calculate(const std::vector<double>& values) const override;
};

// The first value minus all the others.
class TSubtractTeeFunction : public TTeeFunction {
    Q_OBJECT
public:
    using TTeeFunction::TTeeFunction;
    double Calculate(const std::vector<double>& values) const override;
};

class TMultiplyTeeFunction : public TTeeFunction {
    Q_OBJECT
public:
    using TTeeFunction::TTeeFunction;
    double Calculate(const std::vector<double>& values) const override;
};

// The first value divided by each of the others.
class TDivideTeeFunction : public TTeeFunction {
    Q_OBJECT
public:
    using TTeeFunction::TTeeFunction;
    double Calculate(const std::vector<double>& values) const override;
};

class THighTeeFunction : public TTeeFunction {
    Q_OBJECT
public:
    using TTeeFunction::TTeeFunction;
    double Calculate(const std::vector<double>& values) const override;
};

class TLowTeeFunction : public TTeeFunction {
    Q_OBJECT
public:
    using TTeeFunction::TTeeFunction;
    double Calculate(const std::vector<double>& values) const override;
};

class TAverageTeeFunction : public TTeeFunction {
    Q_OBJECT
public:
    using TTeeFunction::TTeeFunction;
    double Calculate(const std::vector<double>& values) const override;
};
