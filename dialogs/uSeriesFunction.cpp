// The Series dialog's Function page: which function a function series has, and the choice of its sources
// among the chart's series that have no function themselves.
#include "dialogs/uSeries.h"

#include "charting/chart.h"
#include "charting/functions.h"
#include "charting/series.h"
#include "platform/system.h"

#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace {

// The function classes in the order they are tested, with the word that names each.
struct TFunctionWord {
    // The test for one function class; FunctionTitle pairs it with the word that names the class.
    bool (*Is)(const TTeeFunction*);
    const char* Word;
};
template <class F>
bool IsFunction(const TTeeFunction* f)
{
    // Because qobject_cast is used, a function of a subclass of F also passes the test, and a null
    // function fails it.
    return qobject_cast<const F*>(f) != nullptr;
}
// FunctionTitle scans this table from the top and takes the word of the first test that passes. If
// one listed class derived from another, the entry that comes first would decide the word.
constexpr TFunctionWord FunctionWords[] = {
    {IsFunction<TAddTeeFunction>, "Add "},       {IsFunction<TSubtractTeeFunction>, "Subtract "},
    {IsFunction<TMultiplyTeeFunction>, "Multiply "}, {IsFunction<TDivideTeeFunction>, "Divide "},
    {IsFunction<THighTeeFunction>, "High "},     {IsFunction<TLowTeeFunction>, "Low "},
    {IsFunction<TAverageTeeFunction>, "Average "},
};

}  // namespace

// Returns the matched word followed by "function", so an average function gives "Average
// function". A null function gives an empty string. A function whose class is not in the table
// gives "function" alone.
QString FunctionTitle(const TTeeFunction* function)
{
    if (!function)
        return {};
    for (const TFunctionWord& w : FunctionWords)
        if (w.Is(function))
            return QString::fromLatin1(w.Word) + "function";
    return QStringLiteral("function");
}

void TfmSeries::BuildFunctionPage()
{
    // The Function page takes slot 13 of Pages and starts hidden; ShowFunctionPage reveals it for
    // a function series.
    tsFunc = NewTabSheet(pgcGraph, "tsFunc", 175, "Function");
    Pages[13] = tsFunc;
    ShowTabSheet(pgcGraph, tsFunc, false);
    stTypeFunc = new QLabel(tsFunc);
    stTypeFunc->setObjectName("stTypeFunc");
    stTypeFunc->setGeometry(6, 6, 348, 26);
    stTypeFunc->setAlignment(Qt::AlignCenter);
    stTypeFunc->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont bold = stTypeFunc->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    stTypeFunc->setFont(bold);
    QPalette palette = stTypeFunc->palette();
    // The title takes the palette's link colour, drawn bold at 13 pixels, so that it stands apart
    // from the group below.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    stTypeFunc->setPalette(palette);

    gbSerConnect = NewGroupBox(tsFunc, "gbSerConnect", 83, "Series connection", QRect(6, 38, 348, 180));
    lbAvailable = NewLabel(gbSerConnect, "lbAvailable", 132, "Available series:", QRect(8, 18, 142, 18));
    lbxAvailable = new QListWidget(gbSerConnect);
    lbxAvailable->setObjectName("lbxAvailable");
    lbxAvailable->setGeometry(8, 38, 142, 134);
    lbSelected = NewLabel(gbSerConnect, "lbSelected", 133, "Selected series:", QRect(198, 18, 142, 18));
    lbxSelected = new QListWidget(gbSerConnect);
    lbxSelected->setObjectName("lbxSelected");
    lbxSelected->setGeometry(198, 38, 142, 134);

    // Both move buttons sit at x 158, in the gap between the available list (ending at 150) and
    // the selected list (starting at 198). Their Tags 162 and 163 match the header.
    auto moveButton = [this](const char* name, int tag, Qt::ArrowType arrow, const char* hint, int top) {
        auto* button = new QToolButton(gbSerConnect);
        button->setObjectName(name);
        SetTag(button, tag);
        button->setArrowType(arrow);
        button->setToolTip(hint);
        button->setGeometry(158, top, 32, 26);
        return button;
    };
    bbtnRight = moveButton("bbtnRight", 162, Qt::RightArrow, "Select", 72);
    bbtnLeft = moveButton("bbtnLeft", 163, Qt::LeftArrow, "Unselect", 106);
    // Both clicks go through Handle under the handler's name rather than calling the handler
    // directly.
    connect(bbtnRight, &QToolButton::clicked, this, [this] { Handle("bbtnRightClick", [this] { bbtnRightClick(); }); });
    connect(bbtnLeft, &QToolButton::clicked, this, [this] { Handle("bbtnLeftClick", [this] { bbtnLeftClick(); }); });
}

void TfmSeries::ShowFunctionPage()
{
    // The page is revealed on every call, but it is only brought to the front when PageKind is 3,
    // that is, when the user was already on a Function page. Help context 52 is set with it.
    ShowPage(13, true);
    if (PageKind == 3) {
        pgcGraph->setCurrentWidget(tsFunc);
        SetHelpContext(52);
    }
}

void TfmSeries::FillAvailableSources()
{
    // Candidates are the chart's series, in chart order, that have no function of their own and
    // are not already sources of the current series. With no current series the list stays empty.
    AvailableSources.clear();
    if (!CurrentSeries)
        return;
    for (TChartSeries* series : Chart()->SeriesList())
        if (!series->FunctionType() && CurrentSeries->DataSources->IndexOf(series) < 0)
            AvailableSources.push_back(series);
}

void TfmSeries::FillSourceLists()
{
    // Both lists are rebuilt from scratch. Row i of lbxSelected is DataSources item i, and row i
    // of lbxAvailable is AvailableSources[i]. The two click handlers depend on this pairing when
    // they turn a row into a series.
    lbxSelected->clear();
    lbxAvailable->clear();
    if (CurrentSeries)
        for (TChartSeries* source : CurrentSeries->DataSources->List())
            lbxSelected->addItem(source->Title);
    for (TChartSeries* series : AvailableSources)
        lbxAvailable->addItem(series->Title);
}

void TfmSeries::UpdateSourceButtons()
{
    // Each arrow is enabled only while the list it takes from has at least one row.
    bbtnRight->setEnabled(lbxAvailable->count() > 0);
    bbtnLeft->setEnabled(lbxSelected->count() > 0);
}

void TfmSeries::bbtnRightClick()
{
    // Nothing happens without a function series and a selected row in range. With candidates [A,
    // B, C] and row 1 selected, B is added to the sources, the series is recomputed, and the
    // candidates become [A, C]. The lists are then refilled, which clears the selection.
    const int index = lbxAvailable->currentRow();
    if (!CurrentSeries || !CurrentFunction || index < 0 || index >= static_cast<int>(AvailableSources.size())
        || lbxAvailable->selectedItems().isEmpty())
        return;
    TChartSeries* source = AvailableSources[static_cast<std::size_t>(index)];
    CurrentSeries->DataSources->Add(source);
    Recompute(CurrentSeries);
    AvailableSources.erase(AvailableSources.begin() + index);
    FillSourceLists();
    UpdateSourceButtons();
}

void TfmSeries::bbtnLeftClick()
{
    const int index = lbxSelected->currentRow();
    if (!CurrentSeries || !CurrentFunction || index < 0 || index >= CurrentSeries->DataSources->Count()
        || lbxSelected->selectedItems().isEmpty())
        return;
    // With sources [A, B] and row 0 selected, A is appended to the candidates and the sources
    // become [B]. The series is then recomputed from what is left.
    TChartSeries* source = CurrentSeries->DataSources->Items(index);
    // Back at the end of the candidates, not in chart order.
    AvailableSources.push_back(source);
    CurrentSeries->DataSources->Delete(index);
    Recompute(CurrentSeries);
    FillSourceLists();
    UpdateSourceButtons();
}
