// The document window's operations on the series of its chart: new series with sample points and
// names, the selection and its colour, the series clipboard (copy, paste, paste data), delete, and the
// order by point count with paging for large series.
#include "documents/seriesops.h"

#include "app/except.h"
#include "app/session.h"
#include "charting/axis.h"
#include "charting/chart.h"
#include "documents/seriestypes.h"
#include "documents/uChild.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

#include <QAction>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>

namespace {

// A series holding more points than this is large: the chart pages and orders its series.
constexpr int LargeSeriesPoints = 500;
constexpr int PointsPerPage = 250;

constexpr int ErrCanPasteHelp = 80;
constexpr int ErrCanPasteDataHelp = 81;

// Whole random numbers 0 to n-1 from a generator seeded from the clock, as the sample points want.
class TSampleRandom {
public:
    TSampleRandom()
        : FEngine(static_cast<std::mt19937::result_type>(
              std::chrono::system_clock::now().time_since_epoch().count()))
    {
    }
    int operator()(int n) { return std::uniform_int_distribution<int>(0, n - 1)(FEngine); }

private:
    std::mt19937 FEngine;
};

QString Numbered(const char* prefix, int number)
{
    return QLatin1String(prefix) + QString::number(number);
}

// The sample points of a new series of a plain kind (codes 1 to 11); function series get none.
void AddSamplePoints(int code, TChartSeries& series)
{
    // Each call makes its own generator, so every new series draws fresh values.
    TSampleRandom random;
    series.BeginUpdate();
    // The destructor closes the update bracket opened above when the function returns or a point
    // call throws, so the series is never left inside BeginUpdate.
    struct EndUpdate {
        TChartSeries& s;
        ~EndUpdate() { s.EndUpdate(); }
    } end{series};
    switch (code) {
    case 1: case 2: case 4: case 5: case 7: {
        // Codes 1, 2, 4, 5 and 7 are the line, bar, area, point and fast line classes of
        // SeriesTypes. A bar gets 5 points and the others 10. X runs 1 to count and y is i times a
        // draw from 0 to 9, so point 1 always has y 0, and for i = 3 with a draw of 7 the y is 21.
        const int count = code == 2 ? 5 : 10;
        for (int i = 0; i < count; ++i)
            series.AddXY(i + 1, i * random(10), Numbered("Point ", i + 1));
        break;
    }
    case 3:
        // The horizontal bar's values are a draw plus i, so value i lies between i and i + 9.
        for (int i = 1; i <= 4; ++i)
            series.Add(random(10) + i, Numbered("Point ", i));
        break;
    case 6:
        for (int i = 1; i <= 5; ++i)
            series.Add(random(10) + i, Numbered("Slice ", i));
        break;
    case 8: {
        // Code 8 is TChartShape in SeriesTypes, so this cast counts on CreateSeriesOfCode making
        // that class for the code. A shape gets bounds and a style, but no points.
        auto& shape = static_cast<TChartShape&>(series);
        shape.Style = chasCircle;
        shape.SeriesColor = clMoneyGreen;
        shape.X0 = 2;
        shape.Y0 = 1;
        shape.X1 = 5;
        shape.Y1 = 4;
        break;
    }
    case 9: {
        auto& gantt = static_cast<TGanttSeries&>(series);
        gantt.AddGantt(1, 4, 0, "Point 1");
        gantt.AddGantt(3, 7, 6, "Point 2");
        gantt.AddGantt(2, 6, 4, "Point 3");
        gantt.AddGantt(1, 3, 2, "Point 4");
        gantt.NextTask->Value[0] = 1;
        gantt.NextTask->Value[1] = 2;
        break;
    }
    case 10: {
        auto& arrow = static_cast<TArrowSeries&>(series);
        arrow.AddArrow(1, 1, 3, 4, "Arrow 1");
        arrow.AddArrow(3, 2, 5, 6, "Arrow 2");
        arrow.AddArrow(1, 3, 4, 7, "Arrow 3");
        arrow.AddArrow(2, 1, 5, 4, "Arrow 4");
        break;
    }
    case 11: {
        auto& bubble = static_cast<TBubbleSeries&>(series);
        for (int i = 0; i < 10; ++i) {
            // X and y are drawn into locals so the draws happen in a fixed order; the order in
            // which C++ evaluates call arguments is unspecified. The third value is a draw from 0
            // to 4.
            const int x = random(10);
            const int y = random(10);
            bubble.AddBubble(x, y, random(5));
        }
        break;
    }
    default:
        break;
    }
}

// Which value lists of a new series of a code hold x and which hold y, for the date-time flags.
void ApplyDateTimeFlags(int code, TChartSeries& series, bool xDateTime, bool yDateTime)
{
    // Pie and shape keep their value lists untouched. Gantt and arrow carry x and y in separate
    // start and end lists, so the flags go to each of those lists.
    switch (code) {
    case 6: case 8:
        return;
    case 9: {
        auto& gantt = static_cast<TGanttSeries&>(series);
        gantt.StartValues->DateTime = xDateTime;
        gantt.EndValues->DateTime = xDateTime;
        gantt.YValues->DateTime = yDateTime;
        return;
    }
    case 10: {
        auto& arrow = static_cast<TArrowSeries&>(series);
        arrow.StartXValues->DateTime = xDateTime;
        arrow.EndXValues->DateTime = xDateTime;
        arrow.StartYValues->DateTime = yDateTime;
        arrow.EndYValues->DateTime = yDateTime;
        return;
    }
    default:
        // Function codes 12 to 18 are left as they are. Every other plain code sets the usual x
        // and y lists.
        if (code >= FirstFunctionTypeCode)
            return;
        series.XValues->DateTime = xDateTime;
        series.YValues->DateTime = yDateTime;
        return;
    }
}

// Names are compared exactly through IsClass, so a subclass of a listed class does not count.
bool IsAnyClass(const TChartSeries* series, const auto& classNames)
{
    return std::any_of(classNames.begin(), classNames.end(),
                       [series](const char* name) { return IsClass(series, name); });
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The paste rules

bool IsClass(const TChartSeries* series, const char* className)
{
    // This compares the Qt meta-object's class name exactly, unlike SeriesKindCode, which tests
    // inherits. A null series or a null name gives false.
    return series && className && std::strcmp(series->metaObject()->className(), className) == 0;
}

bool PasteSeriesAllowed(int kind, const std::vector<TChartSeries*>& chartSeries)
{
    // The rule is found by its Kind field, not by index. A kind with no rule is allowed.
    const auto rule = std::find_if(PasteRules.begin(), PasteRules.end(),
                                   [kind](const TPasteRule& r) { return r.Kind == kind; });
    if (rule == PasteRules.end())
        return true;
    switch (rule->Test) {
    case ptAlways:
        return true;
    case ptNoneOf:
        return std::none_of(chartSeries.begin(), chartSeries.end(),
                            [](const TChartSeries* s) { return IsAnyClass(s, LineKindRefusers); });
    case ptFirstNotShapeIs:
        // Only the first non-shape series is judged. In a chart of shape, bar, horizontal bar, a
        // horizontal-bar paste is refused because the bar comes first. A chart holding only
        // shapes, or nothing, passes.
        for (const TChartSeries* s : chartSeries)
            if (!IsClass(s, "TChartShape"))
                return IsClass(s, rule->KindClass);
        return true;
    case ptEmpty:
        return chartSeries.empty();
    case ptEmptyOrFirstNotPie:
        return chartSeries.empty() || !IsClass(chartSeries.front(), "TPieSeries");
    }
    // This is reached only if Test holds a value outside TPasteTest.
    return true;
}

bool PasteSeriesDataAllowed(int kind, int clipboardCount, const QList<TChartSeries*>& selected)
{
    // A point paste needs exactly one clipboard series to copy from and at least one target.
    if (clipboardCount != 1 || selected.isEmpty())
        return false;
    if (std::any_of(selected.begin(), selected.end(), [](const TChartSeries* s) { return s->FunctionType(); }))
        return false;
    if (kind == ckLine)
        return std::none_of(selected.begin(), selected.end(),
                            [](const TChartSeries* s) { return IsAnyClass(s, LineDataRefusers); });
    // Kinds 2 to 7 index PasteRules directly, which works because entry i of the table has Kind i.
    // Each selected series must be exactly that class: a Gantt clipboard with two TGanttSeries
    // selected passes, but adding a TBarSeries refuses.
    if (kind > ckLine && kind <= ckShape) {
        const char* kindClass = PasteRules[static_cast<std::size_t>(kind)].KindClass;
        return std::all_of(selected.begin(), selected.end(),
                           [kindClass](const TChartSeries* s) { return IsClass(s, kindClass); });
    }
    // ckNone and kinds beyond ckShape reach here and are allowed.
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// New series

TChartSeries* TfmChild::AddNewSeries(int code, const QString& title)
{
    // An invalid code returns null before anything is created.
    if (!IsValidSeriesTypeCode(code))
        return nullptr;
    TChartSeries* added = nullptr;
    // Added is set only after the chart holds the series, so a throw before that point leaves the
    // result null.
    Guarded({.Label = "(#Unknown Error at fmChild::AddNewSeries)", .Messages = Messages.get()}, [&] {
        // Owned here until the chart has it, so a failure leaves neither a stray series nor a used number.
        std::unique_ptr<TChartSeries> series(CreateSeriesOfCode(code, nullptr));
        // Codes 12 and up are named from FunctionCounter as FunctionN; the rest are named from
        // SeriesCounter as SeriesN.
        const bool isFunction = code >= FirstFunctionTypeCode;
        const QString name = isFunction ? Numbered("Function", FunctionCounter) : Numbered("Series", SeriesCounter);
        AddSamplePoints(code, *series);
        series->Name = name;
        series->Title = title.isEmpty() ? name : title;
        // A pie has no axes and no number format of its own.
        if (code != 6) {
            series->VertAxis = aBothVertAxis;
            series->HorizAxis = aBothHorizAxis;
            series->ValueFormat = Chart1->LeftAxis->AxisValuesFormat;
        }
        ApplyDateTimeFlags(code, *series, XDateTime, YDateTime);
        series->setParent(Chart1);
        Chart1->AddSeries(series.get());
        added = series.release();
        // The counter advances only after a successful add. If Series3 fails, the next new series
        // is named Series3 again.
        ++(isFunction ? FunctionCounter : SeriesCounter);
    });
    return added;
}

// ---------------------------------------------------------------------------------------------------------
// Selection

void TfmChild::WatchSeries(TChartSeries* series)
{
    // Each series is watched at most once, so its destroyed signal calls ForgetSeries a single
    // time. SeriesWatch is the connection's context, so the connection ends if SeriesWatch is
    // destroyed.
    if (WatchedSeries.contains(series))
        return;
    WatchedSeries.append(series);
    // Only the address is used once the series is gone.
    connect(series, &QObject::destroyed, SeriesWatch.get(), [this, series] { ForgetSeries(series); });
}

void TfmChild::ForgetSeries(TChartSeries* series)
{
    WatchedSeries.removeAll(series);
    RememberedSelection.removeAll(series);
    // SavedColors and SavedColorEachPoint are parallel to SelectedSeries by index, so the entry at
    // the same index leaves all three. For example, with a selection of A, B, C, destroying B
    // removes index 1 from each list.
    const auto index = SelectedSeries.indexOf(series);
    if (index < 0)
        return;
    SelectedSeries.removeAt(index);
    if (index < SavedColors.Count())
        SavedColors.Delete(static_cast<int>(index));
    if (index < SavedColorEachPoint.Count())
        SavedColorEachPoint.Delete(static_cast<int>(index));
}

void TfmChild::SelectSeries(TChartSeries* series, bool add)
{
    // Only series of this chart: the selection changes their colours and the clipboard reads them back.
    if (!series || IndexOfSeries(series) < 0)
        return;
    // A plain select first gives the previous selection back its colours. An added select of a
    // series already selected does nothing, which keeps the saved colours from being overwritten
    // by the selection colour.
    if (!add)
        UnselectAllSeries();
    else if (IsSelected(series))
        return;
    SelectedSeries.append(series);
    // The colour is stored as a decimal string, and per-point colouring as "-1" or "0". These are
    // read back by UnselectAllSeries and CreateCopySeries.
    SavedColors.Add(IntToStr(series->SeriesColor));
    SavedColorEachPoint.Add(series->ColorEachPoint ? "-1" : "0");
    WatchSeries(series);
    series->SeriesColor = SelectionColor;
    series->ColorEachPoint = false;
}

void TfmChild::UnselectAllSeries()
{
    for (qsizetype i = 0; i < SelectedSeries.size(); ++i) {
        TChartSeries* series = SelectedSeries[i];
        const int index = static_cast<int>(i);
        if (index < SavedColors.Count())
            series->SeriesColor = StrToIntDef(SavedColors[index], series->SeriesColor);
        if (index < SavedColorEachPoint.Count())
            series->ColorEachPoint = SavedColorEachPoint[index] == "-1";
    }
    SelectedSeries.clear();
    SavedColors.Clear();
    SavedColorEachPoint.Clear();
}

void TfmChild::ReselectSeries()
{
    // Inside an enclosing bracket the selection stays off until that one ends.
    if (SelectionBracketDepth > 0 && --SelectionBracketDepth > 0)
        return;
    // The list is copied and cleared before selecting, because SelectSeries and ForgetSeries work
    // on these lists while the loop runs.
    const QList<TChartSeries*> remembered = RememberedSelection;
    RememberedSelection.clear();
    for (TChartSeries* series : remembered)
        SelectSeries(series, true);
}

bool TfmChild::TakeSelection()
{
    // The depth rises even when nothing is selected and false is returned, so each call needs a
    // matching ReselectSeries.
    ++SelectionBracketDepth;
    if (SelectedSeries.isEmpty())
        return false;
    // A series selected inside an enclosing bracket joins what that bracket gives back.
    for (TChartSeries* series : SelectedSeries)
        if (!RememberedSelection.contains(series))
            RememberedSelection.append(series);
    // The series get their true colours back while the selection is taken.
    UnselectAllSeries();
    return true;
}

void TfmChild::SelectAllSeries()
{
    // Chart analysis reads the series' true colours.
    if (CrossHairOn())
        return;
    // The loop walks a copy of the series list.
    const std::vector<TChartSeries*> all = Chart1->SeriesList();
    for (TChartSeries* series : all)
        SelectSeries(series, true);
}

bool TfmChild::HasSelectedFunction() const
{
    return std::any_of(SelectedSeries.begin(), SelectedSeries.end(),
                       [](const TChartSeries* s) { return s->FunctionType() != nullptr; });
}

// ---------------------------------------------------------------------------------------------------------
// The series clipboard

TChartSeries* TfmChild::CreateCopySeries(const QList<TChartSeries*>& list, QObject* owner, int index, bool restore)
{
    TChartSeries* result = nullptr;
    Guarded({.Label = "(#Unknown Error at fmChild::CreateCopySeries)", .Messages = Messages.get()}, [&] {
        // An index out of range, or a series of no known kind (code 0), gives a null result.
        if (index < 0 || index >= list.size())
            return;
        const TChartSeries* source = list[index];
        const int kind = SeriesKindCode(source);
        if (kind == 0)
            return;
        // The kind code 1 to 11 from SeriesKindCode chooses the class of the copy.
        std::unique_ptr<TChartSeries> copy(CreateSeriesOfCode(kind, nullptr));
        copy->Assign(source);
        if (restore) {
            if (TSession* session = ActiveSession())
                session->ClipboardKind = ClipboardKindOfCode[static_cast<std::size_t>(kind)];
            // The colours from before the selection, found by the series itself rather than by the index,
            // so a list other than the selection cannot give a copy another series' colours.
            const auto selected = SelectedSeries.indexOf(source);
            if (selected >= 0 && selected < SavedColors.Count() && selected < SavedColorEachPoint.Count()) {
                copy->SeriesColor = StrToIntDef(SavedColors[static_cast<int>(selected)], copy->SeriesColor);
                copy->ColorEachPoint = SavedColorEachPoint[static_cast<int>(selected)] == "-1";
            }
        }
        // A null owner leaves the copy with no parent, held only by whoever took the result, here
        // the session clipboard.
        copy->setParent(owner);
        result = copy.release();
    });
    return result;
}

void TfmChild::CopySelectedSeries()
{
    TSession* session = ActiveSession();
    if (!session)
        return;
    // The clipboard is emptied even when nothing is selected. The copies follow the selection
    // order and carry the colours from before selection.
    session->ClearSeriesClipboard();
    for (int i = 0; i < SelectedSeries.size(); ++i)
        if (TChartSeries* copy = CreateCopySeries(SelectedSeries, nullptr, i, true))
            session->SeriesClipboard.append(copy);
}

bool TfmChild::CanPasteSeries() const
{
    const TSession* session = ActiveSession();
    // With no session the kind is ckNone, whose rule always allows the paste.
    return PasteSeriesAllowed(session ? int{session->ClipboardKind} : int{ckNone}, Chart1->SeriesList());
}

bool TfmChild::CanPasteSeriesData() const
{
    const TSession* session = ActiveSession();
    if (!session)
        return false;
    return PasteSeriesDataAllowed(session->ClipboardKind, static_cast<int>(session->SeriesClipboard.size()),
                                  SelectedSeries);
}

void TfmChild::PasteSeries()
{
    if (!CanPasteSeries()) {
        MessageDlg(Messages->Values("ErrCanPaste"), mtError, {mbOK, mbHelp}, ErrCanPasteHelp);
        return;
    }
    const TSession* session = ActiveSession();
    if (!session)
        return;
    const QList<TChartSeries*> clipboard = session->SeriesClipboard;
    for (int i = 0; i < clipboard.size(); ++i) {
        // No restore here: the clipboard copies already hold true colours, and the session's kind
        // stays as copied.
        TChartSeries* copy = CreateCopySeries(clipboard, Chart1, i, false);
        if (!copy)
            continue;
        Chart1->AddSeries(copy);
        // "Copy" is appended with no space, and each pasted series takes the next SeriesN name.
        copy->Title = copy->Title() + "Copy";
        copy->Name = Numbered("Series", SeriesCounter++);
    }
    // A paste can add a large series, so the order and paging are judged again.
    SortSeries();
}

void TfmChild::PasteSeriesData()
{
    if (!CanPasteSeriesData()) {
        MessageDlg(Messages->Values("ErrCanPasteData"), mtError, {mbOK, mbHelp}, ErrCanPasteDataHelp);
        return;
    }
    // CanPasteSeriesData has already required a session and exactly one clipboard series, so
    // neither the session nor first() is missing here.
    const TChartSeries* source = ActiveSession()->SeriesClipboard.first();
    for (TChartSeries* series : SelectedSeries)
        series->AssignValues(source);
    SortSeries();
}

// ---------------------------------------------------------------------------------------------------------
// Delete and order

void TfmChild::DeleteSelectedSeries()
{
    // The selection is copied because each delete fires destroyed, and ForgetSeries then edits
    // SelectedSeries.
    const QList<TChartSeries*> doomed = SelectedSeries;
    // Function series computed from a doomed series lose that source first, so none of them is ever
    // computed from a series that is gone.
    const std::vector<TChartSeries*> all = Chart1->SeriesList();
    for (TChartSeries* series : all) {
        TTeeFunction* function = series->FunctionType();
        if (!function)
            continue;
        // The walk goes backwards so that Delete(i) does not shift sources still to be visited.
        for (int i = series->DataSources->Count() - 1; i >= 0; --i) {
            if (!doomed.contains(series->DataSources->Items(i)))
                continue;
            series->DataSources->Delete(i);
            if (series->DataSources->Count() == 0) {
                // With its last source gone, the function series keeps no points.
                series->Clear();
            } else {
                // Any change of the period computes the points again; at its upper limit it goes down first.
                const double period = function->Period;
                try {
                    function->Period = period + 1;
                } catch (const EChartError&) {
                    function->Period = period - 1;
                }
                function->Period = period;
            }
        }
    }
    // Only the last doomed series in selection order decides whether the view goes back to
    // orthogonal.
    bool lastWasPie = false;
    for (TChartSeries* series : doomed) {
        lastWasPie = IsClass(series, "TPieSeries");
        delete series;
    }
    SortSeries();
    if (lastWasPie)
        Chart1->View3DOptions->Orthogonal = true;
    // The colours are not restored, because the series they belong to are gone.
    SelectedSeries.clear();
    SavedColors.Clear();
    SavedColorEachPoint.Clear();
}

bool TfmChild::HasLargeSeries() const
{
    const std::vector<TChartSeries*>& all = Chart1->SeriesList();
    return std::any_of(all.begin(), all.end(), [](const TChartSeries* s) { return s->Count() > LargeSeriesPoints; });
}

void TfmChild::SortSeries()
{
    const int n = Chart1->SeriesCount();
    // A chart with no series has paging turned off.
    if (n == 0) {
        Chart1->MaxPointsPerPage = 0;
        return;
    }
    if (HasLargeSeries()) {
        // Largest first; series with equal counts keep their order.
        std::vector<int> counts(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            counts[static_cast<std::size_t>(i)] = Chart1->Series(i)->Count();
        bool swapped = false;
        // The exchanges are drawn once, at EndUpdate.
        Chart1->BeginUpdate();
        for (int pass = 1; pass < n; ++pass) {
            for (int j = 0; j + 1 < n; ++j) {
                auto& a = counts[static_cast<std::size_t>(j)];
                auto& b = counts[static_cast<std::size_t>(j + 1)];
                if (a < b) {
                    Chart1->ExchangeSeries(j, j + 1);
                    std::swap(a, b);
                    swapped = true;
                }
            }
        }
        Chart1->EndUpdate();
        // The notice is shown only when the order actually changed.
        if (swapped)
            MessageDlg(Messages->Values("InfSort"), mtInformation, {mbOK}, 0);
        // An existing page size is kept, and 250 is set only when paging was off.
        if (Chart1->MaxPointsPerPage == 0)
            Chart1->MaxPointsPerPage = PointsPerPage;
    } else if (Chart1->MaxPointsPerPage > 0 && Chart1->Series(0)->Count() < Chart1->MaxPointsPerPage) {
        Chart1->MaxPointsPerPage = 0;
    }
}

bool TfmChild::CanAddGraph() const
{
    // No series gives false, and a lone series that inherits TChartShape gives false as well.
    const int n = Chart1->SeriesCount();
    if (n == 0)
        return false;
    if (n >= 2)
        return true;
    return !Chart1->Series(0)->inherits("TChartShape");
}
