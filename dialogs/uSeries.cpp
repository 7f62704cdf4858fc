// The Series dialog's frame: the series list with its reordering and renaming, the General page, the 3D box,
// the page visibility by kind, and the snapshot and restore of the whole series set.
#include "dialogs/uSeries.h"

#include "app/except.h"
#include "app/session.h"
#include "charting/chart.h"
#include "charting/seriestypes.h"
#include "documents/saveload.h"
#include "documents/uChild.h"
#include "platform/system.h"
#include "platform/updown.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

namespace {

// Edits the chart's series from one dialog: a list of the series decides which property pages are
// shown, the General page edits legend, active and border settings, and the arrow buttons reorder
// series inside the chart. The first show records the series order, the function sources, the pie
// radii and the 3D flag, and ReadSections puts them back. CurrentSeries, set when a list row is
// selected, is the target of every handler, and the typed pointers from ClassifySeries must follow
// it before any border setter runs. ListLoading mutes the list's signals while its rows are
// rebuilt. Handlers shared by several controls pick their action by the sender's Tag.
const TPropertyForm SeriesForm = {
    .Name = "fmSeries",
    .Caption = "Series",
    .ClientWidth = 628,
    .ClientHeight = 301,
    .HelpContext = 38,
    // The form's section (caption, six pages, four button hints, 39 check boxes, 34 groups, 25 labels,
    // five radio buttons) and the four buttons.
    .LanguageEntries = 118,
    .LoadLabel = "(Unknown Error at #fmSeries::LoadMesResources)",
    .CreateLabel = "(#Unknown Error at fmSeries::FormCreate)",
    .CloseLabel = "(#Unknown Error at fmSeries::FormClose)",
    .EditLabel = "(#Unknown Error at fmSeries::edBorderWidthExit)",
};

// Page indexes of pgcGraph.
enum : int { piGeneral = 0, piMarks = 1, piSerFormat = 2, piPoint = 3, piFunc = 13 };

// The pen the General page edits for each kind (an area's border also goes to its LinePen).
TChartPen* KindBorderPen(TChartSeries* series, TSeriesKind kind)
{
    // The casts trust that kind came from SeriesKindOf for this same series. Gantt, arrow and
    // bubble series edit their pointer's pen like plain point series. A kind with no pen yields
    // null, which every border setter skips.
    switch (kind) {
    case skLine: return static_cast<TLineSeries*>(series)->LinePen;
    case skBar:
    case skHorizBar: return static_cast<TCustomBarSeries*>(series)->BarPen;
    case skArea: return static_cast<TAreaSeries*>(series)->AreaLinesPen;
    case skPie: return static_cast<TPieSeries*>(series)->PiePen;
    case skFastLine: return static_cast<TFastLineSeries*>(series)->LinePen;
    case skShape: return static_cast<TChartShape*>(series)->Pen;
    case skGantt:
    case skArrow:
    case skBubble:
    case skPoint: return static_cast<TPointSeries*>(series)->Pointer->Pen;
    default: return nullptr;
    }
}

}  // namespace

// One help context per index of Pages, looked up by HelpForPage; index 0, General, gives 38, the
// form's own context and the one EnableGeneral falls back to.
const std::array<int, TfmSeries::PageCount> TfmSeries::PageHelp = {38, 39, 40, 41, 43, 44, 45,
                                                                   46, 47, 48, 49, 50, 51, 52};

// qobject_cast also matches subclasses, so the first test that passes decides the kind. A null
// series fails every cast and yields skNone. The result also serves as the list row's image index.
TSeriesKind SeriesKindOf(const TChartSeries* series)
{
    // The classification order: point last, since Gantt, arrow and bubble series are point series.
    if (qobject_cast<const TLineSeries*>(series))
        return skLine;
    if (qobject_cast<const TBarSeries*>(series))
        return skBar;
    if (qobject_cast<const THorizBarSeries*>(series))
        return skHorizBar;
    if (qobject_cast<const TAreaSeries*>(series))
        return skArea;
    if (qobject_cast<const TPieSeries*>(series))
        return skPie;
    if (qobject_cast<const TFastLineSeries*>(series))
        return skFastLine;
    if (qobject_cast<const TChartShape*>(series))
        return skShape;
    if (qobject_cast<const TGanttSeries*>(series))
        return skGantt;
    if (qobject_cast<const TArrowSeries*>(series))
        return skArrow;
    if (qobject_cast<const TBubbleSeries*>(series))
        return skBubble;
    if (qobject_cast<const TPointSeries*>(series))
        return skPoint;
    return skNone;
}

// ---------------------------------------------------------------------------------------------------------
TfmSeries::TfmSeries(TfmChild* owner) : TPropertyDialog(owner, SeriesForm)
{
    auto* panel1 = new QWidget(this);
    panel1->setObjectName("Panel1");
    panel1->setGeometry(6, 6, 150, 232);
    lvSeries = new QTreeWidget(panel1);
    lvSeries->setObjectName("lvSeries");
    SetTag(lvSeries, 0);
    lvSeries->setGeometry(0, 0, 150, 232);
    lvSeries->setColumnCount(1);
    lvSeries->setHeaderLabels({"Graph"});
    lvSeries->setRootIsDecorated(false);
    lvSeries->setSelectionMode(QAbstractItemView::SingleSelection);
    // Renaming in place emits itemChanged, which lvSeriesEdited turns into the series' Title.
    lvSeries->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    lvSeries->setIconSize(QSize(16, 16));
    connect(lvSeries, &QTreeWidget::itemSelectionChanged, this, [this] {
        // clear() and addTopLevelItem() emit selection and item changes while the rows are
        // rebuilt; ListLoading keeps those from reaching the handlers.
        if (!ListLoading)
            Handle("lvSeriesSelectItem", [this] { lvSeriesSelectItem(); });
    });
    connect(lvSeries, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!ListLoading)
            Handle("lvSeriesEdited", [this, item] { lvSeriesEdited(item); });
    });

    // The Tag given here is also the key LoadMesResources uses to fetch the button's hint in the
    // active language.
    auto moveButton = [this](const char* name, int tag, Qt::ArrowType arrow, const char* hint, int left) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        SetTag(button, tag);
        button->setArrowType(arrow);
        button->setToolTip(hint);
        button->setGeometry(left, 242, 30, 24);
        return button;
    };
    bbtnUp = moveButton("bbtnUp", 160, Qt::UpArrow, "Up", 6);
    bbtnDown = moveButton("bbtnDown", 161, Qt::DownArrow, "Down", 40);
    connect(bbtnUp, &QToolButton::clicked, this, [this] { Handle("bbtnUpClick", [this] { bbtnUpClick(); }); });
    connect(bbtnDown, &QToolButton::clicked, this, [this] { Handle("bbtnDownClick", [this] { bbtnDownClick(); }); });

    pgcGraph = new QTabWidget(this);
    pgcGraph->setObjectName("pgcGraph");
    SetTag(pgcGraph, 1);
    pgcGraph->setGeometry(162, 6, 460, 258);

    // Each builder fills its slots of Pages, indexed by the pi constants; slots no builder fills
    // stay null.
    BuildGeneralPage();
    BuildMarksPages();
    BuildKindPages();
    BuildFunctionPage();

    // Tag 1 sends this box to the first case of chbActiveClick, which sets the chart's View3D.
    chb3D = NewCheckBox(this, "chb3D", 1, "3D", QRect(8, 274, 120, 20), [this](QCheckBox* s) { chbActiveClick(s); });
    connect(pgcGraph, &QTabWidget::currentChanged, this, [this] { pgcGraphChange(); });

    LoadMesResources();
    // Room for the widest row of tabs a series can offer: a function series of a kind with a Points page
    // shows six.
    int tabsWidth = 0;
    // The loop tries every kind page from index 4 through 12 alongside the five fixed tabs. It
    // keeps the widest set, so no kind's tab row overflows. It runs after LoadMesResources because
    // tab widths follow the loaded captions.
    for (int features = piPoint + 1; features < piFunc; ++features)
        tabsWidth = std::max(tabsWidth, TabsWidth(pgcGraph, {Pages[piGeneral], Pages[piMarks], Pages[piSerFormat],
                                                             Pages[piPoint], Pages[static_cast<std::size_t>(features)],
                                                             Pages[piFunc]}));
    FitTabs(pgcGraph, tabsWidth);
    FormCreate();
}

TfmSeries::~TfmSeries() = default;

void TfmSeries::BuildGeneralPage()
{
    // Every check box on this page routes to chbActiveClick, which tells them apart by tag: 5
    // border, 3 legend, 4 active.
    auto check = [this](QCheckBox* s) { chbActiveClick(s); };
    // written(tag) binds a tag into the edit's callback; udBorderWidthClick treats tag 0 as the
    // border width.
    auto written = [this](int tag) { return [this, tag](int value) { udBorderWidthClick(tag, value); }; };

    tsGeneral = NewTabSheet(pgcGraph, "tsGeneral", 170, "General");
    Pages[piGeneral] = tsGeneral;
    gbBorder = NewGroupBox(tsGeneral, "gbBorder", 50, "Series border", QRect(6, 4, 348, 132));
    chbBorder = NewCheckBox(gbBorder, "chbBorder", 5, "Display borders", QRect(8, 20, 300, 20), check);
    lbBorderColor = NewLabel(gbBorder, "lbBorderColor", 110, "Color:", QRect(8, 48, 90, 18));
    crbBorderColor = NewColorBox(gbBorder, "crbBorderColor", 0, QRect(100, 46, 170, 22),
                                 [this](TColorBox* s) { crbBorderColorSelect(s); });
    lbBorderStyle = NewLabel(gbBorder, "lbBorderStyle", 111, "Style:", QRect(8, 76, 90, 18));
    cbeBorderStyle = NewPenStyleBox(gbBorder, "cbeBorderStyle", 0, QRect(100, 74, 170, 22),
                                    [this](QComboBox* s) { cbeBorderStyleSelect(s); });
    lbBorderWidth = NewLabel(gbBorder, "lbBorderWidth", 112, "Width:", QRect(8, 104, 90, 18));
    // The width spins from 1 to 20 pixels.
    edBorderWidth = NewUnitEdit(gbBorder, "edBorderWidth", "udBorderWidth", 0, QRect(100, 102, 70, 22), 1, 20,
                                UnitPixels, written(0), &udBorderWidth);
    gbShowLegend = NewGroupBox(tsGeneral, "gbShowLegend", 51, "Show in Legend", QRect(6, 142, 348, 50));
    chbInLegend = NewCheckBox(gbShowLegend, "chbInLegend", 3, "Show", QRect(8, 22, 300, 20), check);
    chbActive = NewCheckBox(tsGeneral, "chbActive", 4, "Activate", QRect(14, 200, 300, 20), check);
}

void TfmSeries::LoadMesResources()
{
    // After the captions are loaded, each tool button takes the text keyed by its Tag as its hint;
    // bbtnUp, for example, reads key 160.
    LoadTexts(ccButton | ccTabSheet | ccGroupBox | ccCheckBox | ccLabel | ccRadioButton,
              [this](const TStringList& values) {
                  // The bit buttons take their texts as hints.
                  for (QToolButton* b : {bbtnUp, bbtnDown, bbtnRight, bbtnLeft})
                      b->setToolTip(values.Values(QString::number(b->property("Tag").toInt())));
              });
}

void TfmSeries::FormCreate()
{
    // An attached window puts the dialog at the top right of the screen; otherwise it is centred.
    if (AttachWin())
        PlaceAtScreenCorner();
    else
        PlaceCentred();
}

void TfmSeries::PlaceAtScreenCorner()
{
    // For example, on a 1920-pixel-wide screen a 628-pixel-wide dialog goes to x 1282, y 10.
    PlaceAt(Screen().Width - width() - 10, 10);
}

void TfmSeries::FormShow()
{
    // The list and the snapshot are made once: a dialog shown again keeps its state.
    if (!ListShown) {
        // The flag is set first, so the block runs only once per dialog.
        ListShown = true;
        ShowListView();
        // Saved3D is what ReadSections restores to the chart.
        Saved3D = Chart()->View3D;
        chb3D->setChecked(Saved3D);
        // With ListLoading already false, selecting the first row fires lvSeriesSelectItem and
        // fills the pages.
        if (lvSeries->topLevelItemCount() > 0)
            lvSeries->setCurrentItem(lvSeries->topLevelItem(0));
        // Called directly as well, since an empty list selects nothing and fires no handler.
        UpdateMoveButtons();
    }
    TPropertyDialog::FormShow();
}

// ---------------------------------------------------------------------------------------------------------
// The snapshot: every series' record in chart order, without points.
void TfmSeries::WriteSections(TSaveLoad& saveLoad, TStringList* list)
{
    // Each record carries its chart index, and ReadSections reads records back by the same index
    // in opening order.
    const std::vector<TChartSeries*>& series = Chart()->SeriesList();
    for (int i = 0; i < static_cast<int>(series.size()); ++i)
        saveLoad.WriteSeries(list, series[static_cast<std::size_t>(i)], i, false);
}

void TfmSeries::ReadSections(TSaveLoad& saveLoad, const TStringList* list)
{
    TChart* chart = Chart();
    // The loop's exchanges rebuild the opening order. For example, with opening order A,B,C and a
    // chart now at B,A,C, i=0 finds A at 1 and swaps 0 and 1, and the rest already match. A series
    // no longer in the chart (index -1) is skipped.
    chart->View3D = Saved3D;
    // The order of the opening, by exchanges: the series stay in their chart throughout, so no source list
    // of a function series loses them on the way.
    for (int i = 0; i < static_cast<int>(OpeningOrder.size()); ++i) {
        const int at = chart->SeriesIndexOf(OpeningOrder[static_cast<std::size_t>(i)]);
        if (at >= 0 && at != i && i < chart->SeriesCount())
            chart->ExchangeSeries(i, at);
    }
    // functionIndex advances only over function series, matching the order in which ShowListView
    // pushed SourceSnapshots; reading stops assigning once the snapshots run out.
    std::size_t functionIndex = 0;
    for (int i = 0; i < static_cast<int>(OpeningOrder.size()); ++i) {
        TChartSeries* series = OpeningOrder[static_cast<std::size_t>(i)];
        saveLoad.ReadSeries(list, series, i, false);
        if (!series->FunctionType() || functionIndex >= SourceSnapshots.size())
            continue;
        series->DataSources->Assign(SourceSnapshots[functionIndex++]);
        // Sources are restored first, so the recompute works from the opening sources.
        Recompute(series);
    }
    // Pairs with SavePieRadii in ShowListView.
    RestorePieRadii();
}

void TfmSeries::Recompute(TChartSeries* series)
{
    TTeeFunction* function = series->FunctionType();
    if (!function)
        return;
    // A function series left with no sources has its points cleared instead of recomputed. The
    // Period is raised by one and lowered back, so its value ends unchanged.
    if (series->DataSources->Count() > 0) {
        // Any change of Period makes the function compute the points anew.
        function->Period = function->Period + 1.0;
        function->Period = function->Period - 1.0;
    } else {
        series->Clear();
    }
}

void TfmSeries::ShowListView()
{
    // Besides rebuilding the list, this records the opening state that ReadSections restores: the
    // series order, the snapshot, the pie radii and one source list per function series.
    Guarded(Pattern("(#Unknown Error at fmSeries::ShowListView)", true), [this] {
        TChart* chart = Chart();
        OpeningOrder = chart->SeriesList();
        TakeSnapshot();
        SavePieRadii();
        SourceSnapshots.clear();
        // The counts are reset on every rebuild; each comparison adds 0 or 1.
        BarCount = HorizBarCount = AreaCount = 0;
        ListLoading = true;
        lvSeries->clear();
        for (TChartSeries* series : OpeningOrder) {
            const TSeriesKind kind = SeriesKindOf(series);
            AddListItem(series, kind);
            BarCount += kind == skBar;
            HorizBarCount += kind == skHorizBar;
            AreaCount += kind == skArea;
            if (series->FunctionType())
                SourceSnapshots.push_back(series->DataSources->List());
        }
        ListLoading = false;
    });
    // Reset again outside the guarded block in case an exception left the loop before the reset
    // inside it.
    ListLoading = false;
}

void TfmSeries::AddListItem(TChartSeries* series, int imageIndex)
{
    // The row keeps its series pointer under UserRole and its image index under UserRole+1, so
    // UpdateListView can carry images across a rebuild.
    auto* item = new QTreeWidgetItem({series->Title});
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(series)));
    item->setData(0, Qt::UserRole + 1, imageIndex);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    const TSession* session = ActiveSession();
    // With no session, or an index outside the image list, the row gets no icon.
    if (session && imageIndex >= 0 && imageIndex < session->ilTypeGraph.size())
        item->setIcon(0, session->ilTypeGraph[imageIndex]);
    lvSeries->addTopLevelItem(item);
}

// Rebuilds the rows from the chart's current order. The stored images are swapped at first and
// second to mirror the exchange just made in the chart. For example, images 0,1,4 with the last
// row moved up become 0,4,1. Invalid indexes skip the swap, and rows beyond the old count take
// their kind as image.
void TfmSeries::UpdateListView(int first, int second)
{
    Guarded(Pattern("(#Unknown Error at fmSeries::UpdateListView)", true), [&] {
        std::vector<int> images;
        for (int i = 0; i < lvSeries->topLevelItemCount(); ++i)
            images.push_back(lvSeries->topLevelItem(i)->data(0, Qt::UserRole + 1).toInt());
        const int count = static_cast<int>(images.size());
        if (first >= 0 && first < count && second >= 0 && second < count)
            std::swap(images[static_cast<std::size_t>(first)], images[static_cast<std::size_t>(second)]);
        ListLoading = true;
        lvSeries->clear();
        const std::vector<TChartSeries*>& series = Chart()->SeriesList();
        for (int i = 0; i < static_cast<int>(series.size()); ++i)
            AddListItem(series[static_cast<std::size_t>(i)],
                        i < count ? images[static_cast<std::size_t>(i)] : SeriesKindOf(series[static_cast<std::size_t>(i)]));
        ListLoading = false;
    });
    ListLoading = false;
}

int TfmSeries::SelectedIndex() const
{
    const QList<QTreeWidgetItem*> selected = lvSeries->selectedItems();
    // Gives -1 unless exactly one row is selected.
    return selected.size() == 1 ? lvSeries->indexOfTopLevelItem(selected.first()) : -1;
}

// ---------------------------------------------------------------------------------------------------------
void TfmSeries::ClassifySeries()
{
    // Each pointer is null unless the series is of that class or a subclass. A bubble series
    // therefore sets both BubbleSeries and PointSeries.
    TChartSeries* s = CurrentSeries;
    LineSeries = qobject_cast<TLineSeries*>(s);
    BarSeries = qobject_cast<TBarSeries*>(s);
    HorizBarSeries = qobject_cast<THorizBarSeries*>(s);
    AreaSeries = qobject_cast<TAreaSeries*>(s);
    PointSeries = qobject_cast<TPointSeries*>(s);
    PieSeries = qobject_cast<TPieSeries*>(s);
    FastLineSeries = qobject_cast<TFastLineSeries*>(s);
    ShapeSeries = qobject_cast<TChartShape*>(s);
    GanttSeries = qobject_cast<TGanttSeries*>(s);
    ArrowSeries = qobject_cast<TArrowSeries*>(s);
    BubbleSeries = qobject_cast<TBubbleSeries*>(s);
}

void TfmSeries::ClassifyFunction()
{
    // As with the series, only the pointers matching the function's class are non-null.
    TTeeFunction* f = CurrentFunction;
    AddFunction = qobject_cast<TAddTeeFunction*>(f);
    SubtractFunction = qobject_cast<TSubtractTeeFunction*>(f);
    MultiplyFunction = qobject_cast<TMultiplyTeeFunction*>(f);
    DivideFunction = qobject_cast<TDivideTeeFunction*>(f);
    HighFunction = qobject_cast<THighTeeFunction*>(f);
    LowFunction = qobject_cast<TLowTeeFunction*>(f);
    AverageFunction = qobject_cast<TAverageTeeFunction*>(f);
}

TSeriesKind TfmSeries::CurrentKind() const
{
    return CurrentSeries ? SeriesKindOf(CurrentSeries) : skNone;
}

TChartPen* TfmSeries::BorderPen() const
{
    // Null when nothing is selected or the kind has no border pen.
    return CurrentSeries ? KindBorderPen(CurrentSeries, CurrentKind()) : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
int TfmSeries::OpenPage() const
{
    // Gives -1 when the current tab is none of Pages.
    QWidget* current = pgcGraph->currentWidget();
    for (int i = 0; i < PageCount; ++i)
        if (Pages[static_cast<std::size_t>(i)] && Pages[static_cast<std::size_t>(i)] == current)
            return i;
    return -1;
}

void TfmSeries::ShowPage(int index, bool visible)
{
    // Null slots are ignored, so hiding a range of indexes is harmless where pages were never
    // built.
    if (QWidget* page = Pages[static_cast<std::size_t>(index)])
        ShowTabSheet(pgcGraph, page, visible);
}

bool TfmSeries::PageShown(int index) const
{
    QWidget* page = Pages[static_cast<std::size_t>(index)];
    // A page counts as shown only while it is one of pgcGraph's tabs.
    return page && pgcGraph->indexOf(page) >= 0;
}

int TfmSeries::HelpForPage() const
{
    const int page = OpenPage();
    // No open page gives help context 0.
    return page >= 0 && page < PageCount ? PageHelp[static_cast<std::size_t>(page)] : 0;
}

void TfmSeries::pgcGraphChange()
{
    SetHelpContext(HelpForPage());
}

// ---------------------------------------------------------------------------------------------------------
void TfmSeries::lvSeriesSelectItem()
{
    const int index = SelectedIndex();
    // Cleared first so a series without a function leaves it null.
    CurrentFunction = nullptr;
    if (index < 0) {
        CurrentSeries = nullptr;
        UpdateMoveButtons();
        return;
    }
    CurrentSeries = static_cast<TChartSeries*>(lvSeries->topLevelItem(index)->data(0, Qt::UserRole).value<void*>());
    ShowGeneral(CurrentSeries);
    ShowMarks(CurrentSeries);
    ShowValueFormat(CurrentSeries);
    // The typed pointers must match the new series before any border setter runs, since those
    // setters read AreaSeries.
    ClassifySeries();

    const int open = OpenPage();
    // Records which sort of page was open before the pages change: 1 for Points, 2 for a kind page
    // (indexes 4 to 12, e.g. 5), 3 for the function page, 0 otherwise.
    PageKind = open == piPoint ? 1 : open > piPoint && open < piFunc ? 2 : open == piFunc ? 3 : 0;
    for (int i = piPoint; i < PageCount; ++i)
        ShowPage(i, false);
    // The kind's loaders also fill the border controls from the kind's pen.
    ShowKindPages();

    // Runs after ShowKindPages, so an inactive series has the kind pages just shown hidden again
    // by EnableGeneral.
    EnableMarks();
    EnableValueFormat();
    EnableGeneral();

    // The function page and its source lists appear only for a series computed by a function.
    if (TTeeFunction* function = CurrentSeries->FunctionType()) {
        CurrentFunction = function;
        ShowFunctionPage();
        ClassifyFunction();
        stTypeFunc->setText(FunctionTitle(function));
        FillAvailableSources();
        FillSourceLists();
        UpdateSourceButtons();
    }
    UpdateMoveButtons();
}

void TfmSeries::lvSeriesEdited(QTreeWidgetItem* item)
{
    auto* series = static_cast<TChartSeries*>(item->data(0, Qt::UserRole).value<void*>());
    // A row without a series pointer changes nothing.
    if (series)
        series->Title = item->text(0);
}

void TfmSeries::UpdateMoveButtons()
{
    const int index = SelectedIndex();
    // Reordering is blocked while the child reports a large series.
    const bool movable = index >= 0 && !Child->HasLargeSeries();
    bbtnUp->setEnabled(movable && index > 0);
    bbtnDown->setEnabled(movable && index < lvSeries->topLevelItemCount() - 1);
}

void TfmSeries::bbtnUpClick()
{
    const int i = SelectedIndex();
    if (i < 1)
        return;
    // The series moves in the chart first. The list is then rebuilt from the chart, and selecting
    // the moved row fires lvSeriesSelectItem.
    Chart()->SeriesUp(Chart()->Series(i));
    UpdateListView(i, i - 1);
    lvSeries->setCurrentItem(lvSeries->topLevelItem(i - 1));
    UpdateMoveButtons();
}

void TfmSeries::bbtnDownClick()
{
    const int i = SelectedIndex();
    // The last row cannot move down.
    if (i < 0 || i + 1 >= lvSeries->topLevelItemCount())
        return;
    Chart()->SeriesDown(Chart()->Series(i));
    UpdateListView(i, i + 1);
    lvSeries->setCurrentItem(lvSeries->topLevelItem(i + 1));
    UpdateMoveButtons();
}

// ---------------------------------------------------------------------------------------------------------
void TfmSeries::ShowGeneral(TChartSeries* series)
{
    chbInLegend->setChecked(series->ShowInLegend);
    chbActive->setChecked(series->Active);
}

void TfmSeries::ShowBorder(const TChartPen* pen)
{
    // The pen fills the color, style, width and visibility controls of the border group.
    LoadPen(pen, crbBorderColor, cbeBorderStyle, edBorderWidth, chbBorder);
}

void TfmSeries::EnableGeneral()
{
    // Follows the check box rather than the series, so it also works while no series is selected.
    const bool active = chbActive->isChecked();
    if (active) {
        ShowPage(piMarks, true);
        ShowPage(piSerFormat, true);
        ShowKindPagesVisible();
    } else {
        for (int i = piMarks; i < PageCount; ++i)
            ShowPage(i, false);
        // Only General remains visible, so its help context, 38, is set.
        SetHelpContext(38);
    }
    const bool border = active && chbBorder->isChecked();
    chbBorder->setEnabled(active);
    chbInLegend->setEnabled(active);
    for (QWidget* w : std::initializer_list<QWidget*>{lbBorderColor, crbBorderColor, lbBorderWidth, edBorderWidth,
                                                      udBorderWidth})
        w->setEnabled(border);
    // The style selector is enabled only at width exactly 1; at width 2 it is disabled.
    const bool style = border && udBorderWidth->Position() == 1;
    lbBorderStyle->setEnabled(style);
    cbeBorderStyle->setEnabled(style);
}

void TfmSeries::SetBorderVisible(bool value)
{
    // An area series gets the same change on its LinePen as on its border pen.
    if (TChartPen* pen = BorderPen())
        pen->Visible = value;
    if (AreaSeries)
        AreaSeries->LinePen->Visible = value;
}

void TfmSeries::SetBorderColor(TColor value)
{
    if (TChartPen* pen = BorderPen())
        pen->Color = value;
    if (AreaSeries)
        AreaSeries->LinePen->Color = value;
}

void TfmSeries::SetBorderStyle(int value)
{
    // Index -1, an empty selection, changes nothing.
    if (value < 0)
        return;
    if (TChartPen* pen = BorderPen())
        pen->Style = static_cast<TPenStyle>(value);
    if (AreaSeries)
        AreaSeries->LinePen->Style = static_cast<TPenStyle>(value);
}

void TfmSeries::SetBorderWidth(int value)
{
    if (TChartPen* pen = BorderPen())
        pen->Width = value;
    if (AreaSeries)
        AreaSeries->LinePen->Width = value;
}

// ---------------------------------------------------------------------------------------------------------
// The shared handlers. The rows of the Marks and format pages are theirs (uSeriesMarks.cpp).
void TfmSeries::chbActiveClick(QCheckBox* sender)
{
    const bool checked = sender->isChecked();
    // Tags 1, 3, 4 and 5 are handled without needing a selected series; all other tags below
    // require one. Unknown tags go to KindCheckClick.
    switch (Tag(sender)) {
    case 1:
        Chart()->View3D = checked;
        EnableKinds3D();
        return;
    case 3:
        if (CurrentSeries)
            CurrentSeries->ShowInLegend = checked;
        return;
    case 4:
        if (CurrentSeries)
            CurrentSeries->Active = checked;
        EnableGeneral();
        return;
    case 5:
        SetBorderVisible(checked);
        EnableGeneral();
        return;
    default: break;
    }
    if (!CurrentSeries)
        return;
    switch (Tag(sender)) {
    case 6: CurrentSeries->Marks->Clip = checked; break;
    case 7:
        CurrentSeries->Marks->Transparent = checked;
        EnableMarks();
        break;
    case 8:
        CurrentSeries->Marks->Visible = checked;
        EnableMarks();
        break;
    case 9:
        CurrentSeries->Marks->Frame->Visible = checked;
        EnableMarks();
        break;
    // Tag 10 rebuilds the format string from the format page's controls.
    case 10: CurrentSeries->ValueFormat = BuildValueFormat(); break;
    default: KindCheckClick(sender); break;
    }
}

void TfmSeries::crbBorderColorSelect(TColorBox* sender)
{
    const TColor color = sender->Selected();
    // Tag 0 is the border color; tags 1 and 2 are the marks' back and frame colors; the rest go to
    // the kind handler.
    if (Tag(sender) == 0) {
        SetBorderColor(color);
        return;
    }
    if (!CurrentSeries)
        return;
    if (Tag(sender) == 1)
        CurrentSeries->Marks->BackColor = color;
    else if (Tag(sender) == 2)
        CurrentSeries->Marks->Frame->Color = color;
    else
        KindColorSelect(sender);
}

void TfmSeries::cbeBorderStyleSelect(QComboBox* sender)
{
    const int index = sender->currentIndex();
    if (Tag(sender) == 0) {
        SetBorderStyle(index);
        return;
    }
    // Tag 1 with an index of -1 does nothing; tags above 1 go to the kind handler.
    if (CurrentSeries && Tag(sender) == 1 && index >= 0)
        CurrentSeries->Marks->Frame->Style = static_cast<TPenStyle>(index);
    else if (Tag(sender) > 1)
        KindPatternSelect(sender);
}

void TfmSeries::cbMarkStyleSelect(QComboBox* sender)
{
    const int index = sender->currentIndex();
    // Nothing happens without a selected series or with no selected entry.
    if (!CurrentSeries || index < 0)
        return;
    if (Tag(sender) == 0)
        CurrentSeries->Marks->Style = static_cast<TSeriesMarksStyle>(index);
    else if (Tag(sender) == 1)
        CurrentSeries->ValueFormat = BuildValueFormat();
    else
        KindComboSelect(sender);
}

void TfmSeries::rbGeneralClick(QRadioButton* sender)
{
    const int tag = Tag(sender);
    // Tags 150 and 151 are the value-format radio buttons. Every radio button, these two included,
    // is also passed to KindRadioClick.
    if (CurrentSeries && (tag == 150 || tag == 151)) {
        CurrentSeries->ValueFormat = BuildValueFormat();
        EnableValueFormat();
    }
    KindRadioClick(sender);
}

void TfmSeries::udBorderWidthClick(int tag, int value)
{
    // Tag 0 is the border width, 1 the marks' arrow length, 2 their frame width, 3 a value-format
    // number, and any other tag goes to KindNumberWrite.
    switch (tag) {
    case 0:
        SetBorderWidth(value);
        EnableGeneral();
        break;
    case 1:
        if (CurrentSeries)
            CurrentSeries->Marks->ArrowLength = value;
        break;
    case 2:
        if (CurrentSeries)
            CurrentSeries->Marks->Frame->Width = value;
        EnableMarks();
        break;
    case 3:
        if (CurrentSeries)
            CurrentSeries->ValueFormat = BuildValueFormat();
        break;
    default: KindNumberWrite(tag, value); break;
    }
}
