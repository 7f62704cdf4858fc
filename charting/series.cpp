/*
 * Implements the series base: points held in parallel value lists with optional per-point labels
 * and colours, the marks and pointer property sets, and the graph of data sources that makes a
 * series computed by a function. Each TDataSourceList edit keeps the owner's FList and every
 * source's FDependents in step, so a source can reach the series computed from it. A change of
 * points runs DataChanged, which flags the function series downstream through MarkRecalcPending.
 * Nothing is computed then: reads such as Count and AppendPoint call RefreshValues, which
 * recomputes pending sources before the series itself. BeginUpdate and EndUpdate fold many point
 * changes into one DataChanged.
 */
#include "charting/series.h"

#include "charting/axis.h"
#include "charting/chart.h"
#include "charting/functions.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_set>

namespace {

// Calm, well separated colours that stay apart for the colour-blind and on grey print-outs.
constexpr TColor Palette[] = {
    RGB(0x4E, 0x79, 0xA7), RGB(0xF2, 0x8E, 0x2B), RGB(0xE1, 0x57, 0x59), RGB(0x76, 0xB7, 0xB2), RGB(0x59, 0xA1, 0x4F),
    RGB(0xED, 0xC9, 0x48), RGB(0xB0, 0x7A, 0xA1), RGB(0xFF, 0x9D, 0xA7), RGB(0x9C, 0x75, 0x5F), RGB(0xBA, 0xB0, 0xAC),
    RGB(0x2F, 0x4B, 0x7C), RGB(0xC4, 0x5A, 0x1A), RGB(0x8C, 0xD1, 0x7D), RGB(0x49, 0x98, 0x94), RGB(0xD3, 0x72, 0x95),
    RGB(0x86, 0xBC, 0xB6), RGB(0xFA, 0xBF, 0xD2), RGB(0xD4, 0xA6, 0xC8), RGB(0x79, 0x70, 0x6E), RGB(0xF1, 0xCE, 0x63),
};

// Upper bound for FillSampleValues' count.
constexpr int MaxSamplePoints = 100000;

}  // namespace

int PaletteSize()
{
    return static_cast<int>(std::size(Palette));
}

TColor DefaultPaletteColor(int index)
{
    const int n = static_cast<int>(std::size(Palette));
    // The double modulo wraps negative indices too: with these 20 colours, index -1 gives (-1 +
    // 20) % 20 = 19, the last colour, and index 21 gives 1.
    return Palette[((index % n) + n) % n];
}

// ---------------------------------------------------------------------------------------------------
// TSeriesMarks, TSeriesPointer

TSeriesMarks::TSeriesMarks(TChartObject* owner)
    : TChartObject(owner),
      Visible(this, false),
      Style(this, smsLabel),
      BackColor(this, static_cast<TColor>(0x80FFFF)),
      ArrowLength(this, 8, InRange(0, MaxPixelSize, "Marks arrow length")),
      Clip(this, false),
      Transparent(this, false),
      Frame(this, clBlack, true),
      Font(this)
{
}

void TSeriesMarks::Assign(const TSeriesMarks* source)
{
    if (!source || source == this)
        return;
    Visible = source->Visible;
    Style = source->Style;
    BackColor = source->BackColor;
    ArrowLength = source->ArrowLength;
    Clip = source->Clip;
    Transparent = source->Transparent;
    // Frame and Font are copied through their own Assign, so this object keeps its own pen and
    // font.
    Frame->Assign(source->Frame);
    Font->Assign(source->Font);
}

TSeriesPointer::TSeriesPointer(TChartObject* owner, bool visible)
    : TChartObject(owner),
      HorizSize(this, 4, InRange(0, MaxPixelSize, "Pointer width")),
      VertSize(this, 4, InRange(0, MaxPixelSize, "Pointer height")),
      Style(this, psRectangle),
      InflateMargins(this, true),
      Dark3D(this, true),
      Draw3D(this, true),
      Visible(this, visible),
      Pen(this, clBlack, true),
      Brush(this, clTeeColor, bsSolid)
{
}

void TSeriesPointer::Assign(const TSeriesPointer* source)
{
    if (!source || source == this)
        return;
    HorizSize = source->HorizSize;
    VertSize = source->VertSize;
    Style = source->Style;
    InflateMargins = source->InflateMargins;
    Dark3D = source->Dark3D;
    Draw3D = source->Draw3D;
    Visible = source->Visible;
    Pen->Assign(source->Pen);
    Brush->Assign(source->Brush);
}

// ---------------------------------------------------------------------------------------------------
// TDataSourceList

TChartSeries* TDataSourceList::Items(int index) const
{
    // Any index outside 0..Count()-1 throws EChartError naming the index.
    if (index < 0 || index >= Count())
        throw EChartError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FList[static_cast<std::size_t>(index)];
}

int TDataSourceList::IndexOf(const TChartSeries* series) const
{
    const auto it = std::find(FList.begin(), FList.end(), series);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

QString TDataSourceList::CheckSource(const TChartSeries* source) const
{
    if (!source)
        return QStringLiteral("No series given as a data source");
    if (source == FOwner)
        return QStringLiteral("Series \"%1\" cannot be its own data source").arg(FOwner->Name());
    if (IndexOf(source) >= 0)
        return QStringLiteral("Series \"%1\" is already a data source of \"%2\"").arg(source->Name(), FOwner->Name());
    // A series without a chart, on either side, passes this check.
    if (FOwner->ParentChart() && source->ParentChart() && FOwner->ParentChart() != source->ParentChart())
        return QStringLiteral("Series \"%1\" belongs to another chart").arg(source->Name());
    // A cycle: the owner is reachable from the candidate through sources, which is the candidate being
    // reachable from the owner through dependents. The two walks go on in turn and the first to run out
    // decides, so a long chain of functions costs each new link little in whichever order it is built.
    std::vector<const TChartSeries*> up{source}, down{FOwner};
    std::unordered_set<const TChartSeries*> upSeen, downSeen;
    // Each turn pops one series from each frontier, and the loop ends as soon as either frontier
    // is empty. Example: with B computed from A and C from B, adding C to A's sources makes up =
    // {B} and down = {B} on the first turn. On the next turn B's sources contain A, the owner, so
    // a cycle is reported.
    while (!up.empty() && !down.empty()) {
        const TChartSeries* s = up.back();
        up.pop_back();
        // The seen sets expand a series shared by several paths only once.
        if (upSeen.insert(s).second)
            for (const TChartSeries* next : s->DataSources->List()) {
                if (next == FOwner)
                    return CycleText(source);
                up.push_back(next);
            }
        const TChartSeries* d = down.back();
        down.pop_back();
        if (downSeen.insert(d).second)
            for (const TChartSeries* next : d->FDependents) {
                if (next == source)
                    return CycleText(source);
                down.push_back(next);
            }
    }
    // An empty string means the source is accepted; callers test isEmpty.
    return {};
}

QString TDataSourceList::CycleText(const TChartSeries* source) const
{
    return QStringLiteral("Series \"%1\" is computed from \"%2\" and cannot be its data source")
        .arg(source->Name(), FOwner->Name());
}

void TDataSourceList::Add(TChartSeries* source)
{
    // Checked before anything changes, so a refused source leaves both sides untouched.
    const QString why = CheckSource(source);
    if (!why.isEmpty())
        throw EChartError(why);
    FList.push_back(source);
    // The back edge lets DataChanged and MarkRecalcPending on the source reach this owner.
    source->FDependents.push_back(FOwner);
    Changed();
}

void TDataSourceList::Delete(int index)
{
    TChartSeries* source = Items(index);
    FList.erase(FList.begin() + index);
    // The back edge is dropped only when no other entry for the same source remains.
    if (std::find(FList.begin(), FList.end(), source) == FList.end())
        std::erase(source->FDependents, FOwner);
    Changed();
}

bool TDataSourceList::Remove(TChartSeries* source)
{
    const int index = IndexOf(source);
    // An absent series returns false without a Changed notification.
    if (index < 0)
        return false;
    Delete(index);
    return true;
}

void TDataSourceList::Clear()
{
    // Clearing an empty list does not flag the owner for recomputation.
    if (FList.empty())
        return;
    for (TChartSeries* source : FList)
        std::erase(source->FDependents, FOwner);
    FList.clear();
    Changed();
}

void TDataSourceList::Assign(const std::vector<TChartSeries*>& sources)
{
    // Checked as a whole against the list as it will be, so the result is all or nothing.
    std::vector<TChartSeries*> old;
    // The old entries and their back edges go first, so CheckSource neither refuses a kept source
    // as a duplicate nor follows the old edges in its cycle walk. A duplicate inside sources is
    // still refused, because IndexOf sees FList as it grows.
    old.swap(FList);
    for (TChartSeries* source : old)
        std::erase(source->FDependents, FOwner);
    try {
        for (TChartSeries* source : sources) {
            const QString why = CheckSource(source);
            if (!why.isEmpty())
                throw EChartError(why);
            FList.push_back(source);
        }
    } catch (...) {
        // On refusal the old list and its back edges are restored before rethrowing.
        FList.swap(old);
        for (TChartSeries* source : FList)
            source->FDependents.push_back(FOwner);
        throw;
    }
    // Back edges are added only once every source has passed.
    for (TChartSeries* source : FList)
        source->FDependents.push_back(FOwner);
    Changed();
}

void TDataSourceList::Changed()
{
    // The owner is flagged before Changed, so anything Changed sets off finds it pending and
    // recomputes it on its next read.
    FOwner->MarkRecalcPending();
    FOwner->Changed();
}

void TDataSourceList::ForgetSilently(TChartSeries* source)
{
    // Leaves source->FDependents and notifications alone. The destructor of source, which is the
    // caller, flags and notifies each dependent itself.
    std::erase(FList, source);
}

// ---------------------------------------------------------------------------------------------------
// TChartSeries

TChartSeries::TChartSeries(QObject* owner)
    : QObject(owner),
      TChartObject(nullptr),
      Name(this, QString()),
      Title(this, QString()),
      SeriesColor(this, clTeeColor, {}, [this] { SeriesColorChanged(); }),
      ColorEachPoint(this, false),
      Active(this, true),
      ShowInLegend(this, true),
      ValueFormat(this, QStringLiteral("#,##0.###")),
      HorizAxis(this, aBottomAxis),
      VertAxis(this, aLeftAxis),
      Marks(this),
      XValues(this, QStringLiteral("X")),
      YValues(this, QStringLiteral("Y")),
      DataSources(this)
{
    // XValues and YValues are registered first, so AppendPoint's values begin with X, then Y.
    AddValueList(XValues);
    AddValueList(YValues);
}

TChartSeries::~TChartSeries()
{
    // Leaves the chart and every function computed from it; the functions compute again without it.
    if (FParentChart)
        FParentChart->RemoveSeries(this);
    // A copy is walked, so changes to FDependents during the notifications cannot disturb the
    // loop.
    for (TChartSeries* dependent : std::vector<TChartSeries*>(FDependents)) {
        dependent->DataSources->ForgetSilently(this);
        dependent->MarkRecalcPending();
        dependent->Changed();
    }
    // Removes this series from its sources' dependents, so they no longer reach it.
    for (TChartSeries* source : DataSources->List())
        std::erase(source->FDependents, this);
    if (FFunction)
        FFunction->FParentSeries = nullptr;
}

void TChartSeries::AddValueList(TChartValueList* list, bool listed)
{
    // Every list receives appended values; only listed ones appear in ValuesList.
    FAllLists.push_back(list);
    if (listed)
        FValuesList.push_back(list);
}

void TChartSeries::UnlistValueList(TChartValueList* list)
{
    std::erase(FValuesList, list);
}

void TChartSeries::Changed()
{
    if (FParentChart)
        FParentChart->Changed();
}

void TChartSeries::SetParentChart(TChart* chart)
{
    if (chart == FParentChart)
        return;
    // FParentChart is not assigned here; the chart's AddSeries or RemoveSeries is called instead.
    if (chart)
        chart->AddSeries(this);
    else if (FParentChart)
        FParentChart->RemoveSeries(this);
}

TChartAxis* TChartSeries::GetHorizAxis() const
{
    if (!FParentChart)
        return nullptr;
    // Any value other than aTopAxis maps to the bottom axis.
    return HorizAxis == aTopAxis ? FParentChart->TopAxis.get() : FParentChart->BottomAxis.get();
}

TChartAxis* TChartSeries::GetVertAxis() const
{
    if (!FParentChart)
        return nullptr;
    return VertAxis == aRightAxis ? FParentChart->RightAxis.get() : FParentChart->LeftAxis.get();
}

bool TChartSeries::AssociatedToAxis(const TChartAxis* axis) const
{
    if (!FParentChart || !axis || !UsesAxes())
        return false;
    // A HorizAxis value that is neither aTopAxis nor aBottomAxis matches both horizontal axes; the
    // same holds for VertAxis.
    if (axis == FParentChart->BottomAxis)
        return HorizAxis != aTopAxis;
    if (axis == FParentChart->TopAxis)
        return HorizAxis != aBottomAxis;
    if (axis == FParentChart->LeftAxis)
        return VertAxis != aRightAxis;
    if (axis == FParentChart->RightAxis)
        return VertAxis != aLeftAxis;
    return false;
}

void TChartSeries::SetFunction(TTeeFunction* function)
{
    if (function == FFunction)
        return;
    if (FFunction)
        FFunction->FParentSeries = nullptr;
    // A function already serving another series is detached from it first, so one function serves
    // one series.
    if (function && function->FParentSeries)
        function->FParentSeries->SetFunction(nullptr);
    FFunction = function;
    if (FFunction)
        FFunction->FParentSeries = this;
    MarkRecalcPending();
    Changed();
}

void TChartSeries::MarkRecalcPending()
{
    // Walked with a list of its own rather than the call stack: a chain of functions may be as long as a
    // document has series.
    std::vector<TChartSeries*> pending{this};
    while (!pending.empty()) {
        TChartSeries* s = pending.back();
        pending.pop_back();
        // A series already flagged is not walked again, so a diamond of functions flags each
        // member once.
        if (s->FRecalcPending)
            continue;
        // A plain series that loses its function keeps its points; only a function series recomputes.
        if (s->FFunction)
            s->FRecalcPending = true;
        pending.insert(pending.end(), s->FDependents.begin(), s->FDependents.end());
    }
}

void TChartSeries::RefreshValues() const
{
    // Returns when nothing is pending, or when this series is already inside Recalculate, as when
    // the function's AddPoints reads Count.
    if (!FRecalcPending || FRecalculating)
        return;
    // The pending sources are computed first, farthest first, so that no computation waits on the call
    // stack for its own sources: a chain of thousands of functions would overflow it.
    std::vector<std::pair<const TChartSeries*, bool>> stack{{this, false}};
    std::unordered_set<const TChartSeries*> seen;
    std::vector<const TChartSeries*> order;
    while (!stack.empty()) {
        // Each series is pushed twice: first to push its pending sources, then as a marker below
        // them that emits it after them. Example: C from B from A, all pending: C pushes (C,true)
        // and (B,false), B pushes (B,true) and (A,false), so order is A, B, C.
        const auto [s, sourcesDone] = stack.back();
        stack.pop_back();
        if (sourcesDone) {
            order.push_back(s);
            continue;
        }
        // A source shared by several series is ordered only once.
        if (!seen.insert(s).second)
            continue;
        stack.emplace_back(s, true);
        for (const TChartSeries* source : s->DataSources->List())
            if (source->FRecalcPending && !source->FRecalculating && !seen.contains(source))
                stack.emplace_back(source, false);
    }
    for (const TChartSeries* s : order)
        if (s->FRecalcPending && !s->FRecalculating)
            const_cast<TChartSeries*>(s)->Recalculate();
}

void TChartSeries::Recalculate()
{
    // The flag is cleared even without a function, so a plain series that lost its function stops
    // asking.
    FRecalcPending = false;
    if (!FFunction || FRecalculating)
        return;
    FRecalculating = true;
    // The guard resets FRecalculating even if AddPoints throws; otherwise the series would never
    // compute again.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{FRecalculating};
    // ClearPoints rather than Clear, so clearing raises no data-change notification of its own.
    ClearPoints();
    FFunction->AddPoints(this, DataSources->List());
    if (FParentChart)
        FParentChart->BumpGeneration();
}

int TChartSeries::Count() const
{
    // A pending function series is computed first, so the count is that of the computed points.
    RefreshValues();
    return static_cast<int>(XValues->FValues.size());
}

void TChartSeries::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EChartError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int TChartSeries::AppendPoint(std::initializer_list<double> values, const QString& label, TColor color)
{
    // A pending computation runs before the append, so it does not clear the new point right
    // afterwards.
    RefreshValues();
    const int index = AppendPointSilently(values.begin(), values.size(), label, color);
    DataChanged();
    return index;
}

int TChartSeries::AppendPointSilently(const double* values, std::size_t count, const QString& label, TColor color)
{
    // Every value is checked before any list is touched, so a refused point leaves all lists the
    // same length.
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            throw EChartError(QStringLiteral("The value is not a finite number"));
    const std::size_t n = XValues->FValues.size();
    // Keeps the new point's index, and Count, within int.
    if (n >= static_cast<std::size_t>(std::numeric_limits<int>::max() - 1))
        throw EChartError(QStringLiteral("Too many points in series \"%1\"").arg(Name()));
    for (std::size_t i = 0; i < FAllLists.size(); ++i)
        FAllLists[i]->Append(i < count ? values[i] : FAllLists[i]->FDefault);
    // Labels stay unallocated until the first non-empty one. Example: three points without labels,
    // then label "a": FLabels becomes three empty strings and then "a".
    if (!label.isEmpty() || !FLabels.empty()) {
        FLabels.resize(n);
        FLabels.push_back(label);
    }
    // Colours are padded with clTeeColor in the same way.
    if (color != clTeeColor || !FColors.empty()) {
        FColors.resize(n, clTeeColor);
        FColors.push_back(color);
    }
    return static_cast<int>(n);
}

int TChartSeries::Add(double value, const QString& label, TColor color)
{
    // The other coordinate is the index the point is about to receive.
    const double position = Count();
    // A kind whose main list is XValues, such as a horizontal bar, gets the value as X and its
    // index as Y.
    if (MandatoryValueList() == XValues.get())
        return AppendPoint({value, position}, label, color);
    return AppendPoint({position, value}, label, color);
}

int TChartSeries::AddXY(double x, double y, const QString& label, TColor color)
{
    return AppendPoint({x, y}, label, color);
}

void TChartSeries::Delete(int index)
{
    CheckIndex(index);
    for (TChartValueList* list : FAllLists)
        list->Erase(index);
    // FLabels and FColors are either empty or as long as the lists, so they are erased only when
    // allocated.
    if (!FLabels.empty())
        FLabels.erase(FLabels.begin() + index);
    if (!FColors.empty())
        FColors.erase(FColors.begin() + index);
    DataChanged();
}

void TChartSeries::ClearPoints()
{
    for (TChartValueList* list : FAllLists)
        list->ClearValues();
    FLabels.clear();
    FColors.clear();
}

void TChartSeries::Clear()
{
    // The flag is cleared so that a cleared function series is not refilled by its next read.
    FRecalcPending = false;
    ClearPoints();
    DataChanged();
}

void TChartSeries::ReservePoints(int count)
{
    // A single number from outside never decides a large allocation on its own.
    const std::size_t n = static_cast<std::size_t>(std::clamp(count, 0, 1 << 24));
    for (TChartValueList* list : FAllLists)
        list->Reserve(n);
}

QString TChartSeries::Label(int index) const
{
    CheckIndex(index);
    return FLabels.empty() ? QString() : FLabels[static_cast<std::size_t>(index)];
}

void TChartSeries::SetLabel(int index, const QString& label)
{
    CheckIndex(index);
    if (FLabels.empty()) {
        // An empty label where no point has one keeps FLabels unallocated.
        if (label.isEmpty())
            return;
        FLabels.resize(static_cast<std::size_t>(Count()));
    }
    FLabels[static_cast<std::size_t>(index)] = label;
    // Changed rather than DataChanged: a label does not make the dependents recompute.
    Changed();
}

TColor TChartSeries::PointColor(int index) const
{
    CheckIndex(index);
    return FColors.empty() ? clTeeColor : FColors[static_cast<std::size_t>(index)];
}

void TChartSeries::SetPointColor(int index, TColor color)
{
    CheckIndex(index);
    if (FColors.empty()) {
        if (color == clTeeColor)
            return;
        FColors.resize(static_cast<std::size_t>(Count()), clTeeColor);
    }
    FColors[static_cast<std::size_t>(index)] = color;
    Changed();
}

TColor TChartSeries::ValueColor(int index) const
{
    // Order: the point's own colour, then the palette by index when ColorEachPoint is set, then
    // SeriesColor.
    const TColor own = PointColor(index);
    if (own != clTeeColor)
        return own;
    if (ColorEachPoint)
        return DefaultPaletteColor(index);
    return SeriesColor;
}

void TChartSeries::BeginUpdate()
{
    ++FUpdateCount;
}

void TChartSeries::EndUpdate()
{
    // An unmatched EndUpdate is ignored.
    if (FUpdateCount == 0)
        return;
    // Only the outermost EndUpdate notifies, and only once, however many changes were batched.
    if (--FUpdateCount == 0 && FDataPending) {
        FDataPending = false;
        DataChanged();
    }
}

void TChartSeries::DataChanged()
{
    if (FUpdateCount > 0) {
        FDataPending = true;
        return;
    }
    // Dependents are only flagged; they compute when next read.
    for (TChartSeries* dependent : FDependents)
        dependent->MarkRecalcPending();
    if (FParentChart)
        FParentChart->SeriesDataChanged(this);
}

void TChartSeries::Assign(const TChartSeries* source)
{
    if (!source || source == this)
        return;
    Title = source->Title;
    SeriesColor = source->SeriesColor;
    ColorEachPoint = source->ColorEachPoint;
    Active = source->Active;
    ShowInLegend = source->ShowInLegend;
    ValueFormat = source->ValueFormat;
    HorizAxis = source->HorizAxis;
    VertAxis = source->VertAxis;
    Marks->Assign(source->Marks);
    // DateTime and Order are copied between lists of the same name; lists without a match keep
    // theirs.
    for (TChartValueList* list : FAllLists) {
        for (const TChartValueList* other : source->FAllLists) {
            if (other->Name() == list->Name()) {
                list->DateTime = other->DateTime;
                list->Order = other->Order;
            }
        }
    }
    AssignValues(source);
}

void TChartSeries::AssignValues(const TChartSeries* source)
{
    if (!source || source == this)
        return;
    // Refreshed first, so a pending function source is copied as computed.
    source->RefreshValues();
    const int n = static_cast<int>(source->XValues->FValues.size());
    // This series' pending flag is cleared so the copied points are not replaced on the next read.
    FRecalcPending = false;
    ClearPoints();
    ReservePoints(n);
    for (TChartValueList* list : FAllLists) {
        const TChartValueList* match = nullptr;
        for (const TChartValueList* other : source->FAllLists)
            if (other->Name() == list->Name())
                match = other;
        if (match)
            list->FValues = match->FValues;
        else
            list->FValues.assign(static_cast<std::size_t>(n), list->FDefault);
        list->Invalidate();
    }
    FLabels = source->FLabels;
    FColors = source->FColors;
    DataChanged();
}

void TChartSeries::SamplePoint(int index, double previous, double random01, double)
{
    // A random walk with the index as X: each step moves up to 10 either way, so random01 = 0.25
    // gives previous - 5.
    AddXY(index, previous + (random01 - 0.5) * 20);
}

void TChartSeries::FillSampleValues(int count)
{
    count = std::clamp(count, 0, MaxSamplePoints);
    std::mt19937 random(std::random_device{}());
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The whole refill raises a single DataChanged at EndUpdate.
    BeginUpdate();
    try {
        Clear();
        ReservePoints(count);
        double previous = 50;
        for (int i = 0; i < count; ++i) {
            SamplePoint(i, previous, unit(random), unit(random));
            // The next step starts from the last value on the main list, so a kind's own
            // SamplePoint continues its walk. The guard covers a kind that added nothing.
            if (Count() > 0)
                previous = MandatoryValueList()->FValues.back();
        }
    } catch (...) {
        // The update count is released before rethrowing, so later changes still notify.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TChartSeries::AxisBounds(bool horizontal, bool positiveOnly, double& low, double& high) const
{
    const TChartValueList* list = horizontal ? XValues.get() : YValues.get();
    return list->RangeOf(0, std::numeric_limits<int>::max(), positiveOnly, low, high);
}

double TChartSeries::XScreenToValue(int x) const
{
    const TChartAxis* axis = GetHorizAxis();
    // Without a chart there is no axis, and the result is 0.
    return axis ? axis->CalcPosPoint(x) : 0;
}

double TChartSeries::YScreenToValue(int y) const
{
    const TChartAxis* axis = GetVertAxis();
    return axis ? axis->CalcPosPoint(y) : 0;
}

int TChartSeries::CalcXPosValue(double value) const
{
    const TChartAxis* axis = GetHorizAxis();
    return axis ? axis->CalcPosValue(value) : 0;
}

int TChartSeries::CalcYPosValue(double value) const
{
    const TChartAxis* axis = GetVertAxis();
    return axis ? axis->CalcPosValue(value) : 0;
}

int TChartSeries::CalcXPos(int index) const
{
    return CalcXPosValue((*XValues)[index]);
}

int TChartSeries::CalcYPos(int index) const
{
    return CalcYPosValue((*YValues)[index]);
}
