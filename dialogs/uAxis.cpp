// The Axes dialog as a whole: the tree of axes, the "Main" page (axis pen, bounds, logarithmic scale), the
// shared handlers that dispatch on Tags, the checks of the number edits, the pair rule, placement beside the
// axis, the series' date-time flags and the snapshot. The other pages are in uAxisLabels.cpp and
// uAxisTicks.cpp.
#include "dialogs/uAxis.h"

#include "app/except.h"
#include "charting/chart.h"
#include "charting/series.h"
#include "charting/seriesbar.h"
#include "charting/seriesline.h"
#include "documents/saveload.h"
#include "documents/uChild.h"
#include "platform/system.h"
#include "platform/sysutils.h"
#include "platform/updown.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Describes the form to TPropertyDialog. CreateLabel guards FormCreate, and EditLabel is the catch
// label EditExitLabel falls back to for integer edits of the four plane axes.
const TPropertyForm AxisForm = {
    .Name = "fmAxis",
    .Caption = "Axes",
    .ClientWidth = 614,
    .ClientHeight = 307,
    .HelpContext = 29,
    // The form's section (caption, six nodes, seven pages, fifteen groups, nineteen labels, fifteen check
    // boxes, two radio buttons) and the four buttons.
    .LanguageEntries = 69,
    .LoadLabel = "(Unknown Error at #fmAxis::LoadMesResources)",
    .CreateLabel = "(#Unknown Error at fmAxis::FormCreate)",
    .CloseLabel = "(#Unknown Error at fmAxis::FormClose)",
    .EditLabel = "(#Unknown Error at fmAxis::IAuxEditExit)",
};

// Help by page: Main, Title, Labels, Labels format, Main ticks, Minor ticks, Grid.
constexpr int PageHelp[] = {29, 30, 31, 32, 33, 34, 35};
// The same as PageHelp[0]: the Main page's help. It is used whenever the other pages are hidden.
constexpr int MainHelp = 29;

}  // namespace

// Returns the top-left point for the dialog beside axis index 1 to 5 (the order of SelectedAxis:
// left, right, top, bottom, depth). Left and right axes keep it vertically centred; top and bottom
// keep it horizontally centred. Worked case, left axis: origin.x 100 and pos 50 give x 150. A
// 300-wide dialog on a 1280 screen fits, since 1280 > 150+300+20, so it goes to 170. On a 400
// screen it falls back to 20.
QPoint AxisDialogPlace(int axis, int pos, int dx, int dy, QPoint origin, QSize dialog, QSize screen)
{
    const int sw = screen.width(), sh = screen.height(), w = dialog.width(), h = dialog.height();
    const int centreX = sw / 2 - w / 2, centreY = sh / 2 - h / 2;
    switch (axis) {
    case 1: {
        const int x = origin.x() + pos;
        return {sw > x + w + 20 ? x + 20 : 20, centreY};
    }
    case 2: {
        // The right axis puts the dialog's right edge 10 left of the axis. If that would pass the
        // screen's left side, the dialog is pinned 10 from the right edge instead.
        const int x = origin.x() + dx + pos - w;
        return {x - 10 > 0 ? x - 10 : sw - w - 10, centreY};
    }
    case 3: {
        const int y = origin.y() - dy + pos;
        return {centreX, sh > y + h + 20 ? y + 20 : 20};
    }
    // The bottom axis puts the dialog 20 above the axis line. When there is no room it sits 20
    // above the screen bottom.
    case 4: {
        const int y = origin.y() + pos;
        return {centreX, y - 20 - h > 0 ? y - h - 20 : sh - h - 20};
    }
    // Index 5 (depth) and any other value: the dialog goes to the left of the axis position, as
    // for the right axis, but falls back 20 from the screen's right edge.
    default: {
        const int x = origin.x() + pos - w;
        return {x - 10 > 0 ? x - 10 : sw - w - 20, centreY};
    }
    }
}

// The controls are all built first, then the language texts are loaded, then the tabs are fitted.
// FormCreate comes last because selecting the first axis fills every page's controls, and those
// must already exist.
TfmAxis::TfmAxis(TfmChild* owner) : TPropertyDialog(owner, AxisForm)
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(6, 6, 124, 262);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    tvAxis = new QTreeWidget(Panel1);
    tvAxis->setObjectName("tvAxis");
    SetTag(tvAxis, 0);
    tvAxis->header()->hide();
    // The tree is a fixed list: no renaming, and no collapsing of the root.
    tvAxis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvAxis->setItemsExpandable(false);
    tvAxis->setRootIsDecorated(false);
    // The root is node 0 and the five children are nodes 1 to 5. SelectedAxis, PartnerAxis and
    // AxisDialogPlace all depend on this order, so inserting or reordering nodes changes which
    // axis each entry edits.
    auto* root = new QTreeWidgetItem({"Axes"});
    tvAxis->addTopLevelItem(root);
    for (const char* name : {"Left Axis", "Right Axis", "Top Axis", "Bottom Axis", "Depth Axis"})
        root->addChild(new QTreeWidgetItem({name}));
    tvAxis->expandAll();
    panelLayout->addWidget(tvAxis);
    connect(tvAxis, &QTreeWidget::currentItemChanged, this,
            [this] { Handle("tvAxisChange", [this] { tvAxisChange(); }); });

    pgcAxis = new QTabWidget(this);
    pgcAxis->setObjectName("pgcAxis");
    pgcAxis->setGeometry(136, 6, 472, 262);
    // With seven pages the tabs may not fit in 472 pixels, so the tab bar scrolls.
    pgcAxis->setUsesScrollButtons(true);

    CreateMainPage();
    CreateTitlePage();
    CreateLabelPages();
    CreateTickPages();

    // Tag 14 does not collide with ApplyCheckBox because this box has its own handler.
    chbAxis = NewCheckBox(this, "chbAxis", 14, "Display all axes", QRect(8, 278, 160, 20),
                          [this](QCheckBox*) { chbAxisClick(); });
    connect(pgcAxis, &QTabWidget::currentChanged, this, [this] { pgcAxisChange(); });
    setTabOrder(tvAxis, pgcAxis);

    LoadMesResources();
    // This runs after LoadMesResources, so it measures the pages with the loaded captions in
    // place.
    FitTabs(pgcAxis, TabsWidth(pgcAxis, {tsMain, tsTitle, tsLabel, tsLabFormat, tsMainTicks, tsMinor, tsGrid}));
    FormCreate();
}

// Every integer edit of the dialog is built here with its range and unit. The edit's Tag is also
// the case in IAuxEditExit that decides which axis property the value goes to.
QLineEdit* TfmAxis::NewAxisEdit(QWidget* parent, const char* name, const char* upDownName, int tag, QRect geometry,
                                int min, int max, const TUnit& unit, TUpDown** upDown)
{
    // The check and the arrows both write through IAuxEditExit.
    return NewUnitEdit(parent, name, upDownName, tag, geometry, min, max, unit,
                       [this, tag](int value) { IAuxEditExit(tag, value); }, upDown);
}

// Each control gets a Tag that selects its case in the shared handlers. Check boxes go to
// chbAxisAutoClick with themselves as sender, colour boxes go to crbAxisColorSelect, and the bound
// edits go to DAuxEditExit with a fixed tag, their failures shown by ShowBoundMessage.
void TfmAxis::CreateMainPage()
{
    auto check = [this](QCheckBox* s) { Handle("chbAxisAutoClick", [&] { chbAxisAutoClick(s); }); };
    auto colour = [this](TColorBox* s) { crbAxisColorSelect(s); };
    auto bound = [this](int tag) { return [this, tag](const QString& text) { DAuxEditExit(tag, text); }; };
    auto boundMessage = [this](const Exception& e) { ShowBoundMessage(e); };

    tsMain = NewTabSheet(pgcAxis, "tsMain", 40, "Main");
    gbAttrib = NewGroupBox(tsMain, "gbAttrib", 50, "Axis attributes", QRect(6, 4, 168, 108));
    lbAxisColor = NewLabel(gbAttrib, "lbAxisColor", 70, "Color:", QRect(8, 25, 60, 18));
    crbAxisColor = NewColorBox(gbAttrib, "crbAxisColor", 1, QRect(70, 22, 90, 22), colour);
    lbAxisWidth = NewLabel(gbAttrib, "lbAxisWidth", 71, "Width:", QRect(6, 54, 63, 18));
    // Tag 2, from 1 to 20 pixels. It is the only integer edit a depth axis accepts in
    // IAuxEditExit.
    edAxisWidth = NewAxisEdit(gbAttrib, "edAxisWidth", "udAxisWidth", 2, QRect(70, 51, 60, 22), 1, 20, UnitPixels,
                              &udAxisWidth);
    chbInvert = NewCheckBox(gbAttrib, "chbInvert", 0, "Invert", QRect(8, 80, 150, 20), check);

    gbBounds = NewGroupBox(tsMain, "gbBounds", 51, "Axis bounds", QRect(180, 4, 270, 108));
    lbAxisMin = NewLabel(gbBounds, "lbAxisMin", 72, "Minimum:", QRect(8, 25, 76, 18));
    // Tags 0 and 1 are the minimum and maximum cases of DAuxEditExit. Each must stay strictly on
    // its side of the other bound.
    edAxisMin = NewCheckedEdit(gbBounds, "edAxisMin", 0, QRect(86, 22, 176, 22), bound(0), boundMessage);
    lbAxisMax = NewLabel(gbBounds, "lbAxisMax", 73, "Maximum:", QRect(8, 54, 76, 18));
    edAxisMax = NewCheckedEdit(gbBounds, "edAxisMax", 1, QRect(86, 51, 176, 22), bound(1), boundMessage);
    // Tag 10 switches the axis between chart-computed and typed bounds. UpdateMainPage enables the
    // bound edits only while it is off.
    chbAxisAuto = NewCheckBox(gbBounds, "chbAxisAuto", 10, "Automatic", QRect(8, 80, 150, 20), check);

    gbLogar = NewGroupBox(tsMain, "gbLogar", 52, "Logarithmic scale", QRect(6, 118, 190, 80));
    lbLogBase = NewLabel(gbLogar, "lbLogBase", 74, "Base:", QRect(8, 25, 80, 18));
    // Tag 3, the base from 2 to 32000. Whatever integer edit changes, IAuxEditExit copies the base
    // to the partner axis.
    edLogBase = NewAxisEdit(gbLogar, "edLogBase", "udLogBase", 3, QRect(90, 22, 56, 22), 2, 32000, UnitNone,
                            &udLogBase);
    chbLog = NewCheckBox(gbLogar, "chbLog", 2, "On/Off", QRect(8, 52, 150, 20), check);

    // Tag 1 is the only check box that chbAxisAutoClick applies to the depth axis.
    chbSelAxis = NewCheckBox(tsMain, "chbSelAxis", 1, "Display axis", QRect(208, 124, 200, 20), check);
}

void TfmAxis::LoadMesResources()
{
    LoadTexts(ccButton | ccTabSheet | ccGroupBox | ccCheckBox | ccLabel | ccRadioButton,
              [this](const TStringList& values) {
                  // Keys "tv0" to "tv5" name the root and the five axis nodes, in Node's indexing.
                  for (int i = 0; i <= 5; ++i)
                      Node(i)->setText(0, values.Values("tv" + QString::number(i)));
              });
}

void TfmAxis::FormCreate()
{
    // Selecting node 1 (the left axis) fires currentItemChanged, which loads every page from that
    // axis. The snapshot is taken only after that, so it holds the state the dialog opened with.
    Guarded(Pattern(QString::fromLatin1(AxisForm.CreateLabel), true), [this] {
        chbAxis->setChecked(Chart()->AxisVisible);
        if (!AttachWin())
            PlaceCentred();
        tvAxis->setCurrentItem(Node(1));
        TakeSnapshot();
    });
}

void TfmAxis::FormShow()
{
    // The tree is usable only while all axes are displayed, matching chbAxisClick.
    tvAxis->setEnabled(chbAxis->isChecked());
    UpdateAxisPages();
    TPropertyDialog::FormShow();
    Shown = true;
}

// The axes go first, then the document's date-time and negative flags. ReadSections reads them
// back in the same order.
void TfmAxis::WriteSections(TSaveLoad& saveLoad, TStringList* list)
{
    saveLoad.WriteAxes(list, Chart());
    saveLoad.WriteDocFlags(list, Child);
}

void TfmAxis::ReadSections(TSaveLoad& saveLoad, const TStringList* list)
{
    saveLoad.ReadAxes(list, Chart());
    saveLoad.ReadDocFlags(list, Child);
    // Every series carries the restored flags again.
    ApplyDateTimeFlagX();
    ApplyDateTimeFlagY();
}

QString TfmAxis::EditExitLabel(const QLineEdit* edit) const
{
    // These three edits parse floating point or date-time text in DAuxEditExit, so their failures
    // are reported under that name. Integer edits are reported under the depth or the plane-axis
    // label.
    if (edit == edAxisMin || edit == edAxisMax || edit == edLabelIncrem)
        return "(#Unknown Error at fmAxis::DAuxEditExit)";
    if (DepthSelected())
        return "(#Unknown Error at fmAxis::IAuxEditExitDepth)";
    return QString::fromLatin1(AxisForm.EditLabel);
}

// ---------------------------------------------------------------------------------------------------------
QTreeWidgetItem* TfmAxis::Node(int absoluteIndex) const
{
    // Index 0 is the root. Indexes 1 to 5 are its children, shifted by one: Node(3) is child(2),
    // the top axis.
    QTreeWidgetItem* root = tvAxis->topLevelItem(0);
    return absoluteIndex == 0 ? root : root->child(absoluteIndex - 1);
}

// Returns 0 when nothing or the root is current, and otherwise the node's 1-based position.
// "Bottom Axis" is child 3, so the result is 4.
int TfmAxis::SelectedIndex() const
{
    QTreeWidgetItem* item = tvAxis->currentItem();
    if (!item || item->parent() != Node(0))
        return 0;
    return Node(0)->indexOfChild(item) + 1;
}

TChartAxis* TfmAxis::SelectedAxis() const
{
    switch (SelectedIndex()) {
    case 1: return Chart()->LeftAxis;
    case 2: return Chart()->RightAxis;
    case 3: return Chart()->TopAxis;
    case 4: return Chart()->BottomAxis;
    case 5: return Chart()->DepthAxis;
    default: return nullptr;
    }
}

// Left pairs with right and top with bottom. The depth axis and the root have no partner, so the
// pair rule skips them: PartnerAxis returns null and the callers check for it.
TChartAxis* TfmAxis::PartnerAxis() const
{
    switch (SelectedIndex()) {
    case 1: return Chart()->RightAxis;
    case 2: return Chart()->LeftAxis;
    case 3: return Chart()->BottomAxis;
    case 4: return Chart()->TopAxis;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------
void TfmAxis::UpdateAxisPages()
{
    // The pages show only while all axes are displayed and an axis, not the root, is selected.
    pgcAxis->setVisible(chbAxis->isChecked() && SelectedIndex() != 0);
    // isVisibleTo(this) asks whether the pages would show with the dialog. It is not tied to the
    // dialog being on screen, so this also works before the first show.
    if (pgcAxis->isVisibleTo(this))
        pgcAxisChange();
    else
        SetHelpContext(MainHelp);
}

void TfmAxis::pgcAxisChange()
{
    const int page = pgcAxis->currentIndex();
    // currentIndex is -1 when no page is current, and that gives help context 0.
    SetHelpContext(page >= 0 && page < 7 ? PageHelp[page] : 0);
}

void TfmAxis::chbAxisClick()
{
    Chart()->AxisVisible = chbAxis->isChecked();
    tvAxis->setEnabled(chbAxis->isChecked());
    UpdateAxisPages();
}

// With the root selected there is nothing to edit: both the pages and the display-all box are
// hidden.
void TfmAxis::tvAxisChange()
{
    TChartAxis* axis = SelectedAxis();
    if (!axis) {
        pgcAxis->setVisible(false);
        chbAxis->setVisible(false);
        return;
    }
    chbAxis->setVisible(true);
    pgcAxis->setVisible(chbAxis->isChecked());
    Loading = true;
    // The scope guard clears Loading even if filling the controls throws. The explicit reset below
    // clears it before the placement and page updates run.
    const auto loaded = qScopeGuard([this] { Loading = false; });
    if (DepthSelected()) {
        LoadDepthAxisControls(axis);
    } else {
        // chbDateTime must be set before LoadAxisBounds, because that choice decides whether the
        // bounds are shown as dates or as numbers.
        chbDateTime->setChecked(VerticalSelected() ? Child->YDateTime : Child->XDateTime);
        LoadAxisControls(axis);
        LoadAxisBounds(axis);
    }
    Loading = false;
    // Placement uses the chart's current axis positions and the axis's Visible flag, so it runs
    // after the controls are loaded.
    if (AttachWin())
        PlaceNearAxis();
    UpdateAllPages();
}

void TfmAxis::UpdateAllPages()
{
    UpdateLabelsPage();
    UpdateFormatPage();
    UpdateTickControls();
    UpdateInnerTickControls();
    UpdateMinorTickControls();
    UpdateGridControls();
    UpdateMinorGridControls();
    // UpdateMainPage runs last because it may hide the other pages and reset the help context
    // after their own updates.
    UpdateMainPage();
}

void TfmAxis::LoadAxisControls(TChartAxis* axis)
{
    crbAxisColor->SetSelected(axis->Axis->Color);
    ShowNumber(edAxisWidth, axis->Axis->Width);
    chbInvert->setChecked(axis->Inverted);
    chbSelAxis->setChecked(axis->Visible);
    chbAxisAuto->setChecked(axis->Automatic);
    ShowNumber(edLogBase, axis->LogarithmicBase);
    chbLog->setChecked(axis->Logarithmic);
    LoadTitleAndLabels(axis);
    LoadTicksAndGrid(axis);
}

// Only the pen and visibility are loaded for the depth axis. Its other controls keep the previous
// axis's values, but UpdateMainPage disables or hides them.
void TfmAxis::LoadDepthAxisControls(TChartAxis* axis)
{
    crbAxisColor->SetSelected(axis->Axis->Color);
    ShowNumber(edAxisWidth, axis->Axis->Width);
    chbInvert->setChecked(axis->Inverted);
    chbSelAxis->setChecked(axis->Visible);
}

void TfmAxis::LoadAxisBounds(TChartAxis* axis)
{
    if (chbDateTime->isChecked()) {
        edAxisMin->setText(DateTimeToStr(axis->Minimum));
        edAxisMax->setText(DateTimeToStr(axis->Maximum));
    } else {
        edAxisMin->setText(FloatToStr(axis->Minimum.Get()));
        edAxisMax->setText(FloatToStr(axis->Maximum.Get()));
    }
}

void TfmAxis::UpdateMainPage()
{
    // d means the axis is displayed and n means it is not the depth axis. Example: a displayed
    // depth axis hides the six other pages, keeps the pen controls enabled, and disables the
    // bounds, the automatic box, the invert box and the logarithmic controls.
    const bool d = chbSelAxis->isChecked();
    const bool n = !DepthSelected();
    for (QWidget* page : {tsTitle, tsLabel, tsLabFormat, tsMainTicks, tsMinor, tsGrid})
        ShowTabSheet(pgcAxis, page, d && n);
    if (d && n)
        pgcAxisChange();
    else
        SetHelpContext(MainHelp);
    for (QWidget* w : std::initializer_list<QWidget*>{lbAxisMin, edAxisMin, lbAxisMax, edAxisMax})
        w->setEnabled(d && n && !chbAxisAuto->isChecked());
    chbAxisAuto->setEnabled(d && n);
    chbInvert->setEnabled(d && n);
    for (QWidget* w : std::initializer_list<QWidget*>{lbAxisColor, crbAxisColor, lbAxisWidth, edAxisWidth, udAxisWidth})
        w->setEnabled(d);
    for (QWidget* w : std::initializer_list<QWidget*>{lbLogBase, edLogBase, udLogBase})
        w->setEnabled(d && n && chbLog->isChecked());
    // A formula that gave negative values rules out a logarithmic scale in its direction.
    const bool negative = VerticalSelected() ? Child->YNegative : Child->XNegative;
    chbLog->setEnabled(d && n && !negative);
}

// ---------------------------------------------------------------------------------------------------------
void TfmAxis::chbAxisAutoClick(QCheckBox* sender)
{
    // With the root selected there is no axis to change.
    TChartAxis* axis = SelectedAxis();
    if (!axis)
        return;
    const int tag = Tag(sender);
    // Of the check boxes, only display (tag 1) applies to the depth axis, which has no partner.
    if (DepthSelected()) {
        if (tag == 1)
            ApplyCheckBox(tag, axis, sender->isChecked());
        return;
    }
    // After any tag, the partner copies Automatic and Logarithmic, so both axes of a pair always
    // scale the same way.
    ApplyCheckBox(tag, axis, sender->isChecked());
    if (TChartAxis* partner = PartnerAxis()) {
        partner->Automatic = axis->Automatic.Get();
        partner->Logarithmic = axis->Logarithmic.Get();
    }
}

void TfmAxis::ApplyCheckBox(int tag, TChartAxis* axis, bool checked)
{
    // Tags 0 to 2 and 10 are on the Main page. The others belong to the label, tick and grid pages
    // built elsewhere; their update calls refresh just the controls that depend on the box.
    switch (tag) {
    case 0:
        axis->Inverted = checked;
        break;
    case 1:
        axis->Visible = checked;
        UpdateMainPage();
        // Showing or hiding an axis moves the others in the chart's layout, so the dialog is
        // placed again.
        if (AttachWin())
            PlaceNearAxis();
        break;
    case 2:
        axis->Logarithmic = checked;
        if (checked) {
            // A logarithmic axis steps its labels by itself: the automatic increment goes with it.
            chbAutoLabel->setChecked(true);
            axis->Increment = 0;
            // The edit shows "0", the automatic increment, and no preset in the list stays
            // selected.
            edLabelIncrem->setText("0");
            cbIncrement->setCurrentIndex(-1);
        }
        UpdateMainPage();
        UpdateLabelsPage();
        break;
    case 3:
        axis->LabelsOnAxis = checked;
        break;
    case 4:
        axis->Labels = checked;
        UpdateLabelsPage();
        if (AttachWin())
            PlaceNearAxis();
        break;
    case 5:
        axis->Ticks->Visible = checked;
        UpdateTickControls();
        break;
    case 6:
        axis->TicksInner->Visible = checked;
        UpdateInnerTickControls();
        break;
    case 7:
        axis->MinorTicks->Visible = checked;
        UpdateMinorTickControls();
        break;
    case 8:
        axis->Grid->Visible = checked;
        UpdateGridControls();
        break;
    case 9:
        axis->MinorGrid->Visible = checked;
        UpdateMinorGridControls();
        break;
    case 10:
        axis->Automatic = checked;
        // The bounds the chart computed for the series.
        if (checked)
            LoadAxisBounds(axis);
        UpdateMainPage();
        break;
    case 11:
        // Tag 11 is the automatic label increment. Checking it writes increment 0; unchecking it
        // leaves the increment as it was.
        if (checked) {
            axis->Increment = 0;
            edLabelIncrem->setText("0");
            cbIncrement->setCurrentIndex(-1);
        }
        UpdateLabelsPage();
        break;
    case 12:
        ApplyValuesFormat();
        break;
    default:
        break;
    }
}

void TfmAxis::crbAxisColorSelect(TColorBox* sender)
{
    TChartAxis* axis = SelectedAxis();
    const int tag = Tag(sender);
    // The depth axis takes only the axis pen's colour (tag 1).
    if (!axis || (DepthSelected() && tag != 1))
        return;
    ApplyColor(tag, axis, sender->Selected());
}

void TfmAxis::ApplyColor(int tag, TChartAxis* axis, TColor color)
{
    // The tags 1 to 6 of the colour boxes map to the pens of the axis, the outer, inner and minor
    // ticks, and the main and minor grid.
    switch (tag) {
    case 1: axis->Axis->Color = color; break;
    case 2: axis->Ticks->Color = color; break;
    case 3: axis->TicksInner->Color = color; break;
    case 4: axis->MinorTicks->Color = color; break;
    case 5: axis->Grid->Color = color; break;
    case 6: axis->MinorGrid->Color = color; break;
    default: break;
    }
}

void TfmAxis::IAuxEditExit(int tag, int value)
{
    TChartAxis* axis = SelectedAxis();
    // The depth axis takes only the axis width (tag 2).
    if (!axis || (DepthSelected() && tag != 2))
        return;
    switch (tag) {
    case 2: axis->Axis->Width = value; break;
    case 3: axis->LogarithmicBase = value; break;
    case 4: axis->TitleSize = value; break;
    case 5: axis->LabelsSize = value; break;
    case 6: axis->LabelsSeparation = value; break;
    case 8: axis->Ticks->Width = value; break;
    case 9: axis->TickLength = value; break;
    case 10: axis->TicksInner->Width = value; break;
    case 11: axis->TickInnerLength = value; break;
    case 12: axis->MinorTicks->Width = value; break;
    case 13: axis->MinorTickLength = value; break;
    case 14: axis->MinorTickCount = value; break;
    case 15:
        axis->Grid->Width = value;
        UpdateGridControls();
        break;
    case 16:
        axis->MinorGrid->Width = value;
        UpdateMinorGridControls();
        break;
    // Tag 17 is the format page's integer edit. It re-applies the whole value format rather than a
    // single property.
    case 17: ApplyValuesFormat(); break;
    default: break;
    }
    // This runs after any tag: the partner always ends with the same logarithmic base as the
    // selected axis.
    if (TChartAxis* partner = PartnerAxis())
        partner->LogarithmicBase = axis->LogarithmicBase.Get();
}

// Takes a typed bound or label increment. Tags 0 and 1 are the minimum and maximum, and tag 7 is
// the increment. The text is read as a date-time or a number, following chbDateTime. A failure
// throws to the caller's catch pattern, after FailedLimit is set for the message.
void TfmAxis::DAuxEditExit(int tag, const QString& text)
{
    TChartAxis* axis = SelectedAxis();
    if (!axis || DepthSelected())
        return;
    try {
        const double value = chbDateTime->isChecked() ? StrToDateTime(text) : static_cast<double>(StrToFloat(text));
        // A value that parses but is not finite is reported as a conversion error, like text that
        // does not parse.
        if (!std::isfinite(value))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        switch (tag) {
        case 0:
            // The minimum must stay strictly below the maximum. With a maximum of 10, typing 10
            // fails: FailedLimit becomes 10 and ShowBoundMessage formats the warning with it.
            if (!(value < axis->Maximum)) {
                FailedLimit = axis->Maximum;
                throw ECustomErr2(Messages->Values("WarValueMax"));
            }
            axis->Minimum = value;
            break;
        case 1:
            if (!(value > axis->Minimum)) {
                FailedLimit = axis->Minimum;
                throw ECustomErr1(Messages->Values("WarValueMin"));
            }
            axis->Maximum = value;
            break;
        case 7:
            // The chart takes no negative step; 0 is the automatic one.
            if (value < 0) {
                FailedLimit = 0;
                throw ECustomErr1(Messages->Values("WarValueMin"));
            }
            axis->Increment = value;
            chbAutoLabel->setChecked(value == 0);
            UpdateLabelsPage();
            break;
        default:
            break;
        }
    } catch (...) {
        CopyBoundsToPartner();
        throw;
    }
    CopyBoundsToPartner();
}

// The message's placeholder is filled with the limit that DAuxEditExit stored just before it
// threw.
void TfmAxis::ShowBoundMessage(const Exception& e)
{
    MessageDlg(Format(e.Message, {FailedLimit}), mtWarning, {mbOK}, 0);
}

void TfmAxis::CopyBoundsToPartner()
{
    // For the depth axis or the root there is no pair to keep equal.
    TChartAxis* axis = SelectedAxis();
    TChartAxis* partner = PartnerAxis();
    if (!axis || !partner)
        return;
    // Both at once, so that the partner never passes through a minimum above its maximum; an automatic
    // partner stays automatic.
    const bool automatic = partner->Automatic;
    partner->SetMinMax(axis->Minimum, axis->Maximum);
    partner->Automatic = automatic;
}

// ---------------------------------------------------------------------------------------------------------
void TfmAxis::PlaceNearAxis()
{
    TChartAxis* axis = SelectedAxis();
    // A hidden axis has no place to stand beside, so the dialog stays where it is.
    if (!axis || !axis->Visible)
        return;
    // The positions of the chart's current layout, so that a change made just now is already in them.
    Chart()->Layout();
    const TScreenMetrics screen = Screen();
    // The 3D width and height let the right and top axes be found from the chart origin.
    const QPoint at = AxisDialogPlace(SelectedIndex(), axis->PosAxis, Chart()->Width3D(), Chart()->Height3D(),
                                      ChartOrigin(), size(), QSize(screen.Width, screen.Height));
    PlaceAt(at.x(), at.y());
}

namespace {

// Pies and shapes have no x and y of their own; a function series takes its values from its sources.
bool TakesDateTimeFlags(const TChartSeries* series)
{
    return !dynamic_cast<const TPieSeries*>(series) && !dynamic_cast<const TChartShape*>(series)
           && !series->FunctionType();
}

}  // namespace

// Every series that takes date-time flags gets the document's y flag. Arrows carry it on both
// their start and end y values.
void TfmAxis::ApplyDateTimeFlagY()
{
    const bool flag = Child->YDateTime;
    for (TChartSeries* series : Chart()->SeriesList()) {
        if (!TakesDateTimeFlags(series))
            continue;
        if (auto* arrow = dynamic_cast<TArrowSeries*>(series)) {
            arrow->StartYValues->DateTime = flag;
            arrow->EndYValues->DateTime = flag;
        } else {
            series->YValues->DateTime = flag;
        }
    }
}

void TfmAxis::ApplyDateTimeFlagX()
{
    const bool flag = Child->XDateTime;
    for (TChartSeries* series : Chart()->SeriesList()) {
        if (!TakesDateTimeFlags(series))
            continue;
        // Gantt bars use their start and end values as x, and arrows use their start and end x
        // values, so those take the x flag in place of XValues.
        if (auto* gantt = dynamic_cast<TGanttSeries*>(series)) {
            gantt->StartValues->DateTime = flag;
            gantt->EndValues->DateTime = flag;
        } else if (auto* arrow = dynamic_cast<TArrowSeries*>(series)) {
            arrow->StartXValues->DateTime = flag;
            arrow->EndXValues->DateTime = flag;
        } else {
            series->XValues->DateTime = flag;
        }
    }
}
