#include "documents/uChartType.h"

#include "app/dialogkit.h"
#include "app/except.h"
#include "app/loadres.h"
#include "charting/chart.h"
#include "charting/seriestypes.h"
#include "documents/uChild.h"
#include "documents/uNameGraph.h"
#include "platform/dialogs.h"
#include "platform/system.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <algorithm>
#include <initializer_list>

namespace {

// "fmType" (the caption and the two page captions) with "Buttons" (four shared button captions).
constexpr int LanguageEntries = 7;
constexpr int HelpContext = 59;
constexpr int ChartSize = 65;
// Position given to the keyboard navigation when no control of the shown page has the focus.
constexpr int NoPosition = 1000;

constexpr std::uint16_t Codes(std::initializer_list<int> codes)
{
    std::uint16_t mask = 0;
    for (int code : codes)
        mask = static_cast<std::uint16_t>(mask | (1u << code));
    return mask;
}
constexpr std::uint16_t AllSeriesCodes = Codes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});

// What each compatibility class allows: the charts of the Series page that stay enabled, whether the
// Functions page is offered, and the chart that takes the focus (0: none can; Cancel does).
struct TCompatRule {
    std::uint8_t Class;
    std::uint16_t Enabled;
    bool Functions;
    std::uint8_t Focus;
};
constexpr TCompatRule CompatRules[] = {
    {ccEmpty, AllSeriesCodes, true, 1},
    {ccLine, Codes({1, 2, 4, 5, 7, 8}), true, 1},
    {ccHorizBar, Codes({3, 8}), false, 3},
    {ccPie, 0, false, 0},
    {ccShapes, AllSeriesCodes & ~Codes({6}), true, 1},
    {ccGantt, Codes({9, 8}), false, 9},
    {ccArrow, Codes({10, 8}), false, 10},
    {ccBubble, Codes({11, 8}), false, 11},
};

// The class of the first series that is not a shape decides the compatibility class.
struct TCompatOfClass {
    const char* ClassName;
    TCompatClass Class;
};
constexpr TCompatOfClass CompatOfClasses[] = {
    {"TLineSeries", ccLine},      {"TBarSeries", ccLine},     {"TAreaSeries", ccLine},
    {"TPointSeries", ccLine},     {"TFastLineSeries", ccLine}, {"THorizBarSeries", ccHorizBar},
    {"TPieSeries", ccPie},        {"TGanttSeries", ccGantt},  {"TArrowSeries", ccArrow},
    {"TBubbleSeries", ccBubble},
};

// The gallery's charts: type code, title, page (0 Series, 1 Functions), row and column (from 1).
struct TGalleryChart {
    int Code;
    const char* Title;
    int Page;
    int Row;
    int Column;
};
// In the order of the controls of each page, which the keyboard navigation counts on.
constexpr TGalleryChart GalleryCharts[] = {
    {1, "Line", 0, 1, 1},      {2, "Vert. Bar", 0, 1, 2}, {3, "Horiz. Bar", 0, 1, 3},
    {4, "Area", 0, 1, 4},      {5, "Point", 0, 1, 5},     {6, "Pie", 0, 2, 1},
    {7, "2D Line", 0, 2, 2},   {9, "Gantt", 0, 2, 3},     {10, "Arrow", 0, 2, 4},
    {11, "Bubble", 0, 2, 5},   {8, "Shape", 0, 3, 1},     {12, "Add", 1, 1, 1},
    {13, "Subtract", 1, 1, 2}, {14, "Multiply", 1, 1, 3}, {15, "Divide", 1, 1, 4},
    {16, "High", 1, 1, 5},     {17, "Low", 1, 2, 1},      {18, "Average", 1, 2, 2},
};

// Where the grid of charts stands on its page (pixels).
constexpr int GridLeft = 10;
constexpr int GridStep = 71;
constexpr int RowTops[] = {6, 77, 160};
constexpr int BevelTop = 152;

TTeeFunction* NewFunction(int code, QObject* owner)
{
    switch (code) {
    case 12: return new TAddTeeFunction(owner);
    case 13: return new TSubtractTeeFunction(owner);
    case 14: return new TMultiplyTeeFunction(owner);
    case 15: return new TDivideTeeFunction(owner);
    case 16: return new THighTeeFunction(owner);
    case 17: return new TLowTeeFunction(owner);
    default: return new TAverageTeeFunction(owner);
    }
}

// Subtract, multiply and divide take the Line chart's sample points as their second source.
bool TakesSecondSource(int code) { return code >= 13 && code <= 15; }

template <class S>
S* AddSample(TChart* chart, const char* name)
{
    auto* series = new S(chart);
    series->setObjectName(name);
    chart->AddSeries(series);
    return series;
}

}  // namespace

TCompatClass CompatClassOf(const QList<TChartSeries*>& series)
{
    if (series.isEmpty())
        return ccEmpty;
    for (const TChartSeries* s : series) {
        const QString name = s->ClassName();
        if (name == QLatin1String("TChartShape"))
            continue;
        for (const TCompatOfClass& c : CompatOfClasses)
            if (name == QLatin1String(c.ClassName))
                return c.Class;
        // A class of none of the eleven kinds allows what a line series allows.
        return ccLine;
    }
    return ccShapes;
}

int GalleryMove(int key, int i, const std::vector<bool>& focusable)
{
    const int n = static_cast<int>(focusable.size());
    auto ok = [&](int p) { return p >= 0 && p < n && focusable[static_cast<std::size_t>(p)]; };
    auto firstUp = [&](int from) {
        for (int p = std::max(from, 0); p < n; ++p)
            if (ok(p))
                return p;
        return -1;
    };
    auto firstDown = [&](int from) {
        for (int p = std::min(from, n - 1); p >= 0; --p)
            if (ok(p))
                return p;
        return -1;
    };
    // Integer division rounding toward zero, as C++ does: position 0 gives row 0 too.
    const int r = (i - 1) / 5;
    switch (key) {
    case Qt::Key_Right:
        return firstUp(i + 1);
    case Qt::Key_Left:
        return firstDown(i - 1);
    case Qt::Key_Down:
        return ok(i + 5) ? i + 5 : firstUp(r * 5 + 6);
    case Qt::Key_Up:
        return ok(i - 5) ? i - 5 : firstDown(r * 5 - 1);
    default:
        return -1;
    }
}

// ---------------------------------------------------------------------------------------------------------
TfmType::TfmType(TfmChild* owner) : QDialog(owner), ChildWindow(owner)
{
    SetupFixedDialog(this, "fmType", "Add Series", QSize(392, 294), HelpContext);

    pgcType = new QTabWidget(this);
    pgcType->setObjectName("pgcType");
    SetTag(pgcType, 0);
    pgcType->setGeometry(6, 6, 380, 252);
    tsType = new QWidget;
    tsType->setObjectName("tsType");
    SetTag(tsType, 1);
    tsFunction = new QWidget;
    tsFunction->setObjectName("tsFunction");
    SetTag(tsFunction, 2);
    pgcType->addTab(tsType, "Series");
    pgcType->addTab(tsFunction, "Functions");

    Bevel1 = new QFrame(tsType);
    Bevel1->setObjectName("Bevel1");
    SetTag(Bevel1, 30);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(GridLeft, BevelTop, 4 * GridStep + ChartSize, 2);
    SeriesPageControls << Bevel1;

    BuildCharts();

    chb3D = new QCheckBox("3D", this);
    chb3D->setObjectName("chb3D");
    SetTag(chb3D, 10);
    chb3D->setChecked(true);
    chb3D->setGeometry(10, 264, 60, 22);

    NewOkCancelHelp(this, btnOk, btnCancel, btnHelp, 263, {149, 229, 309});
    btnHelp->setProperty("HelpContext", HelpContext);
    btnOk->setDefault(true);
    // Enter means OK wherever the focus is, as on the gallery charts.
    btnCancel->setAutoDefault(false);
    btnHelp->setAutoDefault(false);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfmType::btnHelpClick);
    connect(chb3D, &QCheckBox::toggled, this, &TfmType::chb3DClick);
    connect(pgcType, &QTabWidget::currentChanged, this, &TfmType::pgcTypeChange);

    // The form previews the keys of every control (the arrow keys move among the charts).
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    FormCreate();
    CompatClass = ccEmpty;
    SelTag = 0;
    SeriesName.clear();
    LoadMesResources();
    GetCompatClass();
}

TfmType::~TfmType() = default;

TChart* TfmType::NewGalleryChart(QWidget* page, int code, const char* title, int row, int column)
{
    auto* chart = new TChart(page);
    chart->setObjectName(QStringLiteral("Chart%1").arg(code));
    SetTag(chart, code);
    chart->Width = ChartSize;
    chart->Height = ChartSize;
    chart->Left = GridLeft + (column - 1) * GridStep;
    chart->Top = RowTops[row - 1];
    chart->setCursor(Qt::PointingHandCursor);
    chart->setFocusPolicy(Qt::StrongFocus);
    chart->BevelOuter = bvNone;
    chart->Legend->Visible = false;
    for (TChartAxis* axis : {chart->LeftAxis.get(), chart->RightAxis.get(), chart->TopAxis.get(),
                             chart->BottomAxis.get(), chart->DepthAxis.get()})
        axis->Labels = false;
    chart->Title->Text = TStringList(QStringList{QString::fromUtf8(title)});
    Charts[static_cast<std::size_t>(code - 1)] = chart;
    return chart;
}

void TfmType::BuildCharts()
{
    for (const TGalleryChart& g : GalleryCharts) {
        QWidget* page = g.Page == 0 ? tsType : tsFunction;
        TChart* chart = NewGalleryChart(page, g.Code, g.Title, g.Row, g.Column);
        (g.Page == 0 ? SeriesPageControls : FunctionPageControls) << chart;
    }
    Chart1 = Charts[0], Chart2 = Charts[1], Chart3 = Charts[2], Chart4 = Charts[3], Chart5 = Charts[4];
    Chart6 = Charts[5], Chart7 = Charts[6], Chart8 = Charts[7], Chart9 = Charts[8], Chart10 = Charts[9];
    Chart11 = Charts[10], Chart12 = Charts[11], Chart13 = Charts[12], Chart14 = Charts[13];
    Chart15 = Charts[14], Chart16 = Charts[15], Chart17 = Charts[16], Chart18 = Charts[17];

    auto* line = AddSample<TLineSeries>(Chart1, "srLine");
    line->SeriesColor = clRed;
    line->Pointer->Visible = false;
    srLine = line;
    srVBar = AddSample<TBarSeries>(Chart2, "srVBar");
    srHBar = AddSample<THorizBarSeries>(Chart3, "srHBar");
    srArea = AddSample<TAreaSeries>(Chart4, "srArea");
    auto* point = AddSample<TPointSeries>(Chart5, "srPoint");
    point->Pointer->Style = psRectangle;
    point->Pointer->HorizSize = 2;
    point->Pointer->VertSize = 2;
    srPoint = point;
    srPie = AddSample<TPieSeries>(Chart6, "srPie");
    Chart6->View3DWalls = false;
    Chart6->View3DOptions->Elevation = 315;
    Chart6->View3DOptions->Rotation = 360;
    Chart6->View3DOptions->Orthogonal = false;
    srFLine = AddSample<TFastLineSeries>(Chart7, "srFLine");
    srFLine->SeriesColor = clGreen;
    srGantt = AddSample<TGanttSeries>(Chart9, "srGantt");
    srGantt->ColorEachPoint = true;
    srArrow = AddSample<TArrowSeries>(Chart10, "srArrow");
    srArrow->ColorEachPoint = true;
    auto* bubble = AddSample<TBubbleSeries>(Chart11, "srBubble");
    bubble->Pointer->Style = psCircle;
    srBubble = bubble;
    auto* circle = AddSample<TChartShape>(Chart8, "srShapeCr");
    circle->Style = chasCircle;
    circle->SeriesColor = clYellow;
    srShapeCr = circle;
    auto* triangle = AddSample<TChartShape>(Chart8, "srShapeTr");
    triangle->Style = chasTriangle;
    triangle->SeriesColor = clRed;
    srShapeTr = triangle;

    for (int code = 12; code <= 18; ++code) {
        TChart* chart = ChartOf(code);
        const auto k = static_cast<std::size_t>(code - 12);
        auto* source = AddSample<TLineSeries>(chart, "srSource");
        source->SeriesColor = clRed;
        source->Pointer->Visible = false;
        auto* result = AddSample<TLineSeries>(chart, "srFunction");
        result->SeriesColor = clGreen;
        result->Pointer->Visible = false;
        TTeeFunction* function = NewFunction(code, chart);
        if (code == 12)
            function->Period = 2;
        else if (code == 15)
            function->Period = 3;
        result->SetFunction(function);
        result->DataSources->Add(source);
        if (TakesSecondSource(code)) {
            // A source must belong to the function's own chart or to none: this copy of the Line
            // chart's points is in no chart, so it feeds the function without being drawn.
            auto* lineCopy = new TLineSeries(chart);
            lineCopy->setObjectName("srLineCopy");
            result->DataSources->Add(lineCopy);
        }
        FunctionSources[k] = source;
        FunctionSeries[k] = result;
    }
    OrderShapes();
}

TChart* TfmType::ChartOf(int code) const
{
    return code >= 1 && code <= 18 ? Charts[static_cast<std::size_t>(code - 1)] : nullptr;
}

const QList<QWidget*>& TfmType::PageControls(const QWidget* page) const
{
    return page == tsFunction ? FunctionPageControls : SeriesPageControls;
}

bool TfmType::CanFocus(const TChart* chart) const
{
    return chart && chart->isEnabled() && chart->isVisibleTo(this);
}

// ---------------------------------------------------------------------------------------------------------
void TfmType::LoadMesResources()
{
    Messages = std::make_unique<TStringList>();
    Guarded({.Label = "(Unknown Error at #fmType::LoadMesResources)"}, [this] {
        if (auto texts = LoadDialogTexts(this, "fmType", "buttons", LanguageEntries, Messages.get(),
                                         {btnOk, btnCancel, btnHelp}))
            for (int i = 0; i < pgcType->count(); ++i)
                ApplyTagTexts(*texts->Values, {pgcType->widget(i)});
    });
}

void TfmType::GetCompatClass()
{
    QList<TChartSeries*> series;
    if (ChildWindow && ChildWindow->Chart1)
        for (TChartSeries* s : ChildWindow->Chart1->SeriesList())
            series << s;
    CompatClass = CompatClassOf(series);
}

void TfmType::FormCreate()
{
    const struct {
        TChartSeries* TfmType::*Series;
        int Count;
    } samples[] = {
        {&TfmType::srLine, 10}, {&TfmType::srVBar, 5},   {&TfmType::srHBar, 5},    {&TfmType::srArea, 10},
        {&TfmType::srPoint, 5}, {&TfmType::srPie, 5},    {&TfmType::srFLine, 10},  {&TfmType::srBubble, 5},
        {&TfmType::srArrow, 5}, {&TfmType::srGantt, 2},  {&TfmType::srShapeCr, 1}, {&TfmType::srShapeTr, 1},
    };
    for (const auto& s : samples)
        (this->*s.Series)->FillSampleValues(s.Count);
    for (TChartSeries* source : FunctionSources)
        source->FillSampleValues(10);
    for (TChartSeries* function : FunctionSeries)
        for (TChartSeries* source : function->DataSources->List())
            if (source->ParentChart() == nullptr)
                source->AssignValues(srLine);

    // The two figures of the Shape chart: a circle with a triangle inside it.
    auto* circle = static_cast<TChartShape*>(srShapeCr);
    circle->X0 = 0;
    circle->Y0 = 0;
    circle->X1 = 100;
    circle->Y1 = 100;
    auto* triangle = static_cast<TChartShape*>(srShapeTr);
    triangle->X0 = 12.5;
    triangle->Y0 = 29.5;
    triangle->X1 = 87.5;
    triangle->Y1 = 89;
}

void TfmType::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window restored by the system shows again without being opened again.
    if (event->spontaneous())
        return;
    // Centred on the screen, not on the document window that owns it.
    CentreOnScreen(this);
    FormShow();
}

void TfmType::FormShow()
{
    ApplyCompatClass();
    if (CanFocus(Chart1))
        SelectChart(Chart1);
}

void TfmType::ApplyCompatClass()
{
    const TCompatRule* rule = &CompatRules[0];
    for (const TCompatRule& r : CompatRules)
        if (r.Class == CompatClass)
            rule = &r;
    for (int code = 1; code <= 11; ++code) {
        TChart* chart = ChartOf(code);
        const bool enabled = rule->Enabled & (1u << code);
        if (!enabled)
            chart->Color = clBtnShadow;
        chart->setEnabled(enabled);
    }
    pgcType->setTabVisible(pgcType->indexOf(tsFunction), rule->Functions);
    if (rule->Focus != 0) {
        SelectChart(ChartOf(rule->Focus));
    } else {
        // Nothing can be picked (a pie leads the document): Cancel is the one way on.
        btnCancel->setFocus();
    }
}

void TfmType::SelectChart(TChart* chart)
{
    if (!chart)
        return;
    if (Highlighted && Highlighted != chart)
        Chart1Exit(Highlighted);
    Chart1Enter(chart);
    chart->setFocus(Qt::OtherFocusReason);
}

void TfmType::Chart1Enter(TChart* chart)
{
    chart->BevelOuter = bvRaised;
    chart->Gradient->Visible = true;
    SelTag = static_cast<std::uint8_t>(Tag(chart));
    Highlighted = chart;
}

void TfmType::Chart1Exit(TChart* chart)
{
    chart->BevelOuter = bvNone;
    chart->Gradient->Visible = false;
    if (Highlighted == chart)
        Highlighted = nullptr;
}

void TfmType::Chart1Click(TChart* chart)
{
    if (CanFocus(chart))
        SelectChart(chart);
}

void TfmType::pgcTypeChange(int index)
{
    TChart* first = pgcType->widget(index) == tsFunction ? Chart12 : Chart1;
    if (CanFocus(first))
        SelectChart(first);
}

void TfmType::chb3DClick()
{
    for (TChart* chart : Charts)
        chart->View3D = chb3D->isChecked();
    OrderShapes();
}

void TfmType::OrderShapes()
{
    // In 3D the first series stands in front and hides what is behind it; flat, the last one is drawn
    // on top. The triangle inside the circle must show either way.
    const bool triangleFirst = Chart8->View3D;
    if ((Chart8->SeriesIndexOf(srShapeTr) == 0) != triangleFirst)
        Chart8->ExchangeSeries(0, 1);
}

bool TfmType::FormKeyDown(int key)
{
    const QList<QWidget*>& controls = PageControls(pgcType->currentWidget());
    int i = static_cast<int>(controls.indexOf(focusWidget()));
    if (i < 0)
        i = NoPosition;
    std::vector<bool> focusable;
    for (QWidget* w : controls)
        focusable.push_back(CanFocus(qobject_cast<TChart*>(w)));
    const int to = GalleryMove(key, i, focusable);
    if (to < 0)
        return false;
    SelectChart(static_cast<TChart*>(controls[to]));
    return true;
}

void TfmType::btnHelpClick()
{
    ShowHelp(btnHelp->property("HelpContext").toInt());
}

bool TfmType::FormClose(int result)
{
    if (result != mrOk || SelTag == 0)
        return true;
    TfmGraphName dialog(this);
    if (ShowModal(&dialog) != mrOk)
        return false;
    SeriesName = dialog.edName->text();
    return true;
}

void TfmType::done(int result)
{
    bool close = false;
    // A failure keeps the gallery open: nothing is added, and Cancel still closes it.
    Guarded({.Label = "(#Unknown Error at fmType::FormClose)", .Messages = Messages.get()},
            [&] { close = FormClose(result); });
    if (close)
        QDialog::done(result);
}

bool TfmType::eventFilter(QObject* watched, QEvent* event)
{
    auto* chart = qobject_cast<TChart*>(watched);
    if (chart && ChartOf(Tag(chart)) != chart)
        chart = nullptr;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (chart) {
            if (Highlighted && Highlighted != chart)
                Chart1Exit(Highlighted);
            Chart1Enter(chart);
        }
        break;
    case QEvent::FocusOut: {
        // Another window taking the activation (the name dialog) leaves the pick shown.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (chart && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Chart1Exit(chart);
        break;
    }
    case QEvent::MouseButtonPress:
        if (chart && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Chart1Click(chart);
        break;
    case QEvent::KeyPress: {
        // Seen once, by the control that has the focus, not again as the key travels to its parents.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
        if (arrow && watched == focusWidget()) {
            bool moved = false;
            Guarded({.Label = "(#Unknown Error at fmType::FormKeyDown)", .Messages = Messages.get()},
                    [&] { moved = FormKeyDown(key); });
            // A key that moved the pick is spent: passed on, a button would move the focus once more.
            return moved;
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
