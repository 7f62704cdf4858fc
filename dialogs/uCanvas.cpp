/*
 * Edits the owning child document's chart in place: canvas size, margins, paging and colour, the
 * background image and gradient, and the 3D view. The constructor builds three pages of controls,
 * loads their texts, and then calls FormCreate. FormCreate fills each page from the chart, sets
 * which controls are enabled, places the form and takes a snapshot. From then on each handler
 * writes straight into the chart, choosing the property by the control's tag, and re-runs the
 * matching Set...States method. TCanvasScale converts between the chart's pixel sizes and the
 * whole or tenth units shown in the size edits. WriteSections and ReadSections hand the chart and
 * the snapshot picture to TSaveLoad.
 */
#include "dialogs/uCanvas.h"

#include "app/except.h"
#include "app/session.h"
#include "charting/chart.h"
#include "documents/saveload.h"
#include "documents/uChild.h"
#include "platform/system.h"
#include "platform/sysutils.h"
#include "platform/updown.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

namespace {

// The form's fixed description, passed to TPropertyDialog. ClientWidth and ClientHeight also size
// pgcCanvas, and CreateLabel is the pattern FormCreate's guard reports errors under.
const TPropertyForm CanvasForm = {
    .Name = "fmCanvas",
    .Caption = "Canvas",
    .ClientWidth = 428,
    .ClientHeight = 334,
    .HelpContext = 21,
    // The form's section (caption, "Load", pages, groups, labels, check boxes, two buttons) and the four
    // buttons.
    .LanguageEntries = 44,
    .LoadLabel = "(Unknown Error at #fmCanvas::LoadMesResources)",
    .CreateLabel = "(Unknown Error at #fmCanvas::FormCreate)",
    .CloseLabel = "(#Unknown Error at fmCanvas::FormClose)",
    .EditLabel = "(#Unknown Error at fmCanvas::edCanvasWidthExit)",
};

// Help by page: General, Image and Gradient, 3D Options.
constexpr int PageHelp[] = {21, 22, 23};
// Help context attached to the error box shown when a chosen file cannot be opened as a picture.
constexpr int ErrFileOpenHelp = 77;

// The chart component keeps its size within 32767 pixels.
constexpr int MaxChartPixels = 32767;
// Upper bound for the size edits' position in the current unit; MaxPosition never returns more
// than this.
constexpr int MaxSizePosition = 32000;

// The direction list's item of each TGradientDirection (the two directions of an axis share an item), and
// the direction each item sets.
constexpr int GradientItem[] = {0, 0, 1, 1, 2, 3, 4};
// Indexed by the direction list's item, so it must hold exactly as many entries as cbGradDirect
// has items (five).
constexpr TGradientDirection ItemGradient[] = {gdTopBottom, gdLeftRight, gdFromCenter, gdFromTopLeft,
                                               gdFromBottomLeft};

// Rotation and elevation are stored as 270 plus the bar's position: a position of 30 gives 300
// degrees.
constexpr int RotationBase = 270;  // the rotation and elevation scroll bars show degrees past 270

}  // namespace

// ---------------------------------------------------------------------------------------------------------
int TCanvasScale::Position(int pixels) const
{
    // Converts chart pixels to the number the size edit shows, in whole units or in tenths of a
    // unit.
    const double units = pixels * PixelSize;
    // Tenths: to the nearest tenth with a half going to the even one (the current rounding mode).
    const double position = Tenths ? std::nearbyint(units * 10) : std::trunc(units);
    // The clamp keeps the cast to int defined when the product exceeds int's range.
    return static_cast<int>(std::clamp(position, double(INT_MIN), double(INT_MAX)));
}

int TCanvasScale::Pixels(int position) const
{
    // Inverse of Position, truncating. With PixelSize 0.25 in tenths, 8 becomes 8 / 2.5 = 3.2,
    // which is 3 pixels.
    const double pixels = std::trunc(position / (PixelSize * (Tenths ? 10 : 1)));
    // The result is never below 1 pixel, so a position of 0 or less, or one that truncates to 0
    // (for example 2 / 2.5 = 0.8), gives 1.
    return static_cast<int>(std::clamp(pixels, 1.0, double(INT_MAX)));
}

int TCanvasScale::MaxPosition() const
{
    // Starts one past the position of the chart's pixel limit, capped at MaxSizePosition, then
    // steps down until that position converts to no more than 32767 pixels.
    int position = std::min(MaxSizePosition, Position(MaxChartPixels) + 1);
    // Example with PixelSize 0.5 and no tenths: Position(32767) is 16383, so the search starts at
    // 16384. Pixels(16384) is 32768, which is too large, so the result is 16383 (32766 pixels).
    // The loop stops at 1.
    while (position > 1 && Pixels(position) > MaxChartPixels)
        --position;
    return position;
}

// ---------------------------------------------------------------------------------------------------------
TfmCanvas::TfmCanvas(TfmChild* owner) : TPropertyDialog(owner, CanvasForm)
{
    // The file name is kept both in ImageFileName and in the Qt property "BackImageFile";
    // SetImageFileName keeps the two in step.
    ImageFileName = Child->BackImageFile;
    setProperty("BackImageFile", ImageFileName);
    // The unit the sizes are shown in, before the size edits that show it.
    const int kind = SessionUnit();
    UnitSize.SetUnit(UnitName(kind));
    // PixelSize, derived here from the screen's pixels per inch and the session's unit, is what
    // Scale converts with.
    UnitsPerPixel(TUnitScale(Screen().PixelsPerInch, static_cast<TUnitKind>(kind)), PixelSize);
    // Only inches and centimetres use tenths; the size edits are then given one decimal place.
    Scale = {PixelSize, kind == ukInches || kind == ukCentimetres};
    // Pixel sizes step by 10 per click and other units by 1. The unit is recognised by comparing
    // its name.
    SizeIncrement = UnitSize.Unit == UnitName(ukPixels) ? 10 : 1;

    pgcCanvas = new QTabWidget(this);
    pgcCanvas->setObjectName("pgcCanvas");
    // The page control is inset 6 pixels on each side and leaves 33 pixels free below it.
    pgcCanvas->setGeometry(6, 6, CanvasForm.ClientWidth - 12, CanvasForm.ClientHeight - 45);

    // Every numeric edit reports through edCanvasWidthExit with its tag: 0 and 1 are the size, 2
    // to 5 the margins, 6 the points per page and 7 the 3D percent.
    auto edited = [this](int tag) { return [this, tag](int value) { edCanvasWidthExit(tag, value); }; };
    // All check boxes share chbLastPageClick, which tells them apart by tag.
    auto clicked = [this](QCheckBox* s) { chbLastPageClick(s); };
    // All colour boxes share crbCanvasColorSelect, which tells them apart by tag (0 to 2).
    auto colour = [this](TColorBox* s) { crbCanvasColorSelect(s); };

    // Page "General".
    tsMain = NewTabSheet(pgcCanvas, "tsMain", 20, "General");
    gbSizeCanvas = NewGroupBox(tsMain, "gbSizeCanvas", 40, "Canvas size", QRect(6, 4, 206, 84));
    lbCanvasWidth = NewLabel(gbSizeCanvas, "lbCanvasWidth", 60, "Width:", QRect(8, 25, 72, 18));
    // The edit holds a position in the session's unit, not pixels. LoadGeneral later lowers its
    // up-down's Max to Scale.MaxPosition.
    edCanvasWidth = NewDecimalUnitEdit(gbSizeCanvas, "edCanvasWidth", "udCanvasWidth", 0, QRect(82, 22, 98, 22), 1,
                                       MaxSizePosition, Scale.Tenths ? 1 : 0, UnitSize, edited(0), &udCanvasWidth);
    lbCanvasHeight = NewLabel(gbSizeCanvas, "lbCanvasHeight", 61, "Height:", QRect(8, 53, 72, 18));
    edCanvasHeight = NewDecimalUnitEdit(gbSizeCanvas, "edCanvasHeight", "udCanvasHeight", 1, QRect(82, 50, 98, 22),
                                        1, MaxSizePosition, Scale.Tenths ? 1 : 0, UnitSize, edited(1),
                                        &udCanvasHeight);
    gbMargin = NewGroupBox(tsMain, "gbMargin", 41, "Chart margin", QRect(218, 4, 184, 140));
    // One row per margin. The loop stores each created control through the pointer to its member
    // field.
    const struct {
        QLabel** Label;
        const char *LabelName, *Caption;
        QLineEdit** Edit;
        const char *EditName, *UpDownName;
        TUpDown** UpDown;
    } margins[] = {
        {&lbLeftMargin, "lbLeftMargin", "Left:", &edLeftMargin, "edLeftMargin", "udLeftMargin", &udLeftMargin},
        {&lbRightMargin, "lbRightMargin", "Right:", &edRightMargin, "edRightMargin", "udRightMargin", &udRightMargin},
        {&lbTopMargin, "lbTopMargin", "Top:", &edTopMargin, "edTopMargin", "udTopMargin", &udTopMargin},
        {&lbBottomMargin, "lbBottomMargin", "Bottom:", &edBottomMargin, "edBottomMargin", "udBottomMargin",
         &udBottomMargin},
    };
    // Tags 2 + i follow the table's order (left, right, top, bottom), which must match
    // edCanvasWidthExit's cases 2 to 5.
    for (int i = 0; i < 4; ++i) {
        const auto& m = margins[i];
        const int y = 22 + 28 * i;
        *m.Label = NewLabel(gbMargin, m.LabelName, 62 + i, m.Caption, QRect(8, y + 3, 90, 18));
        *m.Edit = NewUnitEdit(gbMargin, m.EditName, m.UpDownName, 2 + i, QRect(100, y, 60, 22), 1, 100, UnitPercent,
                              edited(2 + i), m.UpDown);
    }
    gbPaging = NewGroupBox(tsMain, "gbPaging", 43, "Paging", QRect(6, 94, 206, 110));
    chbPage = NewCheckBox(gbPaging, "chbPage", 1, "On/Off", QRect(8, 22, 190, 20), clicked);
    lbPointPage = NewLabel(gbPaging, "lbPointPage", 67, "Points per page:", QRect(8, 53, 128, 18));
    edPointPage = NewUnitEdit(gbPaging, "edPointPage", "udPointPage", 6, QRect(136, 50, 50, 22), 1, 500, UnitPoints,
                              edited(6), &udPointPage);
    // Points per page step by 10 per click within the range 1 to 500.
    udPointPage->Increment = 10;
    chbLastPage = NewCheckBox(gbPaging, "chbLastPage", 0, "Last page", QRect(8, 80, 190, 20), clicked);
    gbCanvColor = NewGroupBox(tsMain, "gbCanvColor", 42, "Canvas color", QRect(218, 150, 184, 54));
    lbCanvasColor = NewLabel(gbCanvColor, "lbCanvasColor", 66, "Color:", QRect(8, 25, 56, 18));
    crbCanvasColor = NewColorBox(gbCanvColor, "crbCanvasColor", 0, QRect(66, 22, 110, 22), colour);

    // Page "Image and Gradient".
    tsImage = NewTabSheet(pgcCanvas, "tsImage", 21, "Image and Gradient");
    gbImage = NewGroupBox(tsImage, "gbImage", 44, "Background image", QRect(6, 4, 396, 90));
    btnLoadImage = NewButton(gbImage, "btnLoadImage", 34, "Load ...", QRect(8, 22, 100, 25));
    btnDelete = NewButton(gbImage, "btnDelete", 35, "Clear", QRect(114, 22, 100, 25));
    connect(btnLoadImage, &QPushButton::clicked, this, [this] { Handle("btnLoadImageClick", [this] { btnLoadImageClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { Handle("btnDeleteClick", [this] { btnDeleteClick(); }); });
    lbImageMode = NewLabel(gbImage, "lbImageMode", 68, "Image mode:", QRect(8, 60, 110, 18));
    // The item index is cast to TTeeBackImageMode when chosen and loaded from that property's
    // value, so the items must follow that enum's order.
    cbImageMode = NewComboBox(gbImage, "cbImageMode", 0, {"Stretch", "Tile", "Center"}, QRect(120, 57, 110, 22),
                              [this](QComboBox*) { cbImageModeSelect(); });
    chbImageInside = NewCheckBox(gbImage, "chbImageInside", 2, "Inside image", QRect(242, 58, 148, 20), clicked);
    gbGradient = NewGroupBox(tsImage, "gbGradient", 45, "Background gradient", QRect(6, 100, 396, 136));
    chbGradShow = NewCheckBox(gbGradient, "chbGradShow", 3, "Display gradient", QRect(8, 22, 300, 20), clicked);
    lbGradDirect = NewLabel(gbGradient, "lbGradDirect", 69, "Direction:", QRect(8, 53, 110, 18));
    cbGradDirect = NewComboBox(gbGradient, "cbGradDirect", 0,
                               {"Bottom Top", "Right Left", "To Center", "From Top Left", "From Bottom Left"},
                               QRect(120, 50, 150, 22), [this](QComboBox*) { cbGradDirectSelect(); });
    lbGradStart = NewLabel(gbGradient, "lbGradStart", 70, "Start color:", QRect(8, 81, 110, 18));
    crbGradStart = NewColorBox(gbGradient, "crbGradStart", 1, QRect(120, 78, 150, 22), colour);
    lbGradEnd = NewLabel(gbGradient, "lbGradEnd", 71, "End color:", QRect(8, 109, 110, 18));
    crbGradEnd = NewColorBox(gbGradient, "crbGradEnd", 2, QRect(120, 106, 150, 22), colour);

    // Page "3D Options".
    ts3D = NewTabSheet(pgcCanvas, "ts3D", 22, "3D Options");
    chb3D = NewCheckBox(ts3D, "chb3D", 6, "3D", QRect(10, 6, 150, 20), clicked);
    gbProjection = NewGroupBox(ts3D, "gbProjection", 46, "Chart projection", QRect(6, 30, 396, 112));
    chbOrthogonal = NewCheckBox(gbProjection, "chbOrthogonal", 4, "Orthogonal", QRect(8, 20, 300, 20), clicked);
    lbRotation = NewLabel(gbProjection, "lbRotation", 72, "Rotation:", QRect(8, 46, 110, 18));
    // Rotation and elevation bars run from 0 to 90, which maps to 270 to 360 degrees through
    // RotationBase.
    sbRotation = NewScrollBar(gbProjection, "sbRotation", 1, 0, 90, 10, QRect(120, 47, 220, 17), &stActRotate);
    lbPerspective = NewLabel(gbProjection, "lbPerspective", 73, "Perspective:", QRect(8, 68, 110, 18));
    sbPerspective = NewScrollBar(gbProjection, "sbPerspective", 2, 0, 100, 10, QRect(120, 69, 220, 17),
                                 &stActPerspective);
    lbElevation = NewLabel(gbProjection, "lbElevation", 74, "Elevation:", QRect(8, 90, 110, 18));
    sbElevation = NewScrollBar(gbProjection, "sbElevation", 3, 0, 90, 10, QRect(120, 91, 220, 17), &stActElevation);
    gb3DPerc = NewGroupBox(ts3D, "gb3DPerc", 47, "3D Chart view", QRect(6, 148, 190, 86));
    lb3DPercent = NewLabel(gb3DPerc, "lb3DPercent", 75, "3D percents:", QRect(8, 25, 100, 18));
    ed3DPercent = NewUnitEdit(gb3DPerc, "ed3DPercent", "ud3DPercent", 7, QRect(110, 22, 56, 22), 1, 100, UnitPercent,
                              edited(7), &ud3DPercent);
    ud3DPercent->Increment = 5;
    gbZoom = NewGroupBox(ts3D, "gbZoom", 48, "3D Chart zoom", QRect(202, 148, 200, 86));
    lbZoom = NewLabel(gbZoom, "lbZoom", 76, "3D zoom:", QRect(8, 24, 184, 18));
    // Zoom is stored unshifted, from 1 to 500, with a page step of 25.
    sbZoom = NewScrollBar(gbZoom, "sbZoom", 4, 1, 500, 25, QRect(8, 44, 140, 17), &stActZoom);
    chbZoomText = NewCheckBox(gbZoom, "chbZoomText", 5, "Zoom text", QRect(8, 64, 184, 20), clicked);

    // Keeps the help context in step with the page that is shown.
    connect(pgcCanvas, &QTabWidget::currentChanged, this, [this] { pgcCanvasChange(); });

    // Must run before the next line's use of the title, because LoadMesResources is what sets
    // PictureDialogTitle.
    LoadMesResources();
    // Only the first series' class name is checked. A pie chart never gets paging or the
    // projection bars enabled.
    IsPieChart = Chart()->SeriesCount() > 0 && Chart()->Series(0)->ClassName() == "TPieSeries";
    HasBackImage = !Chart()->BackImage->Empty();
    opdImage.Title = PictureDialogTitle;
    opdImage.FileMustExist = true;
    opdImage.Filter = "All pictures|*.bmp;*.jpg;*.jpeg;*.png|Bitmaps (*.bmp)|*.bmp|JPEG pictures (*.jpg, *.jpeg)"
                      "|*.jpg;*.jpeg|PNG pictures (*.png)|*.png";
    // Created before FormCreate, whose TakeSnapshot and the save and load sections all use it.
    SnapshotPicture = std::make_unique<TChartPicture>(nullptr);
    FormCreate();
}

TfmCanvas::~TfmCanvas() = default;

QScrollBar* TfmCanvas::NewScrollBar(QWidget* parent, const char* name, int tag, int min, int max, int largeChange,
                                    QRect geometry, QLabel** position)
{
    // Every bar reports to sbRotationChange, which identifies the bar by the tag set here.
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    SetTag(bar, tag);
    bar->setGeometry(geometry);
    bar->setRange(min, max);
    bar->setSingleStep(1);
    bar->setPageStep(largeChange);
    // A static text, not a label: it shows the position and takes no caption.
    *position = new QLabel(parent);
    (*position)->setObjectName(QString::fromLatin1(name).replace("sb", "stAct"));
    (*position)->setGeometry(geometry.right() + 8, geometry.top(), 40, geometry.height());
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar] { Handle("sbRotationChange", [this, bar] { sbRotationChange(bar); }); });
    return bar;
}

void TfmCanvas::LoadMesResources()
{
    // Loads captions for these control kinds; the callback also takes the "Load" value as the
    // title of the picture dialog.
    LoadTexts(ccButton | ccTabSheet | ccGroupBox | ccCheckBox | ccLabel,
              [this](const TStringList& values) { PictureDialogTitle = values.Values("Load"); });
}

void TfmCanvas::FormCreate()
{
    // The whole set-up runs inside Guarded, using the CreateLabel pattern for its error report.
    Guarded(Pattern(QString::fromLatin1(CanvasForm.CreateLabel), true), [this] {
        LoadGeneral();
        LoadImageAndGradient();
        Load3D();
        // The states are set after all three loads because they read the check boxes that the
        // loads have just set.
        SetPagingStates();
        SetPictureStates();
        SetGradientStates();
        Set3DStates();
        // An attached window is placed 10 pixels from the top and right edges of the screen;
        // otherwise the form is centred.
        if (AttachWin())
            PlaceAt(Screen().Width - width() - 10, 10);
        else
            PlaceCentred();
        // Taken last, so that the snapshot holds the chart as loaded.
        TakeSnapshot();
    });
}

void TfmCanvas::WriteSections(TSaveLoad& saveLoad, TStringList* list)
{
    saveLoad.WritePanelSnapshot(list, Chart(), SnapshotPicture.get());
}

void TfmCanvas::ReadSections(TSaveLoad& saveLoad, const TStringList* list)
{
    saveLoad.ReadPanelSnapshot(list, Chart(), SnapshotPicture.get());
}

void TfmCanvas::pgcCanvasChange()
{
    const int page = pgcCanvas->currentIndex();
    // Any index outside 0 to 2 (for example -1 when no page is current) falls back to the General
    // page's help.
    SetHelpContext(page >= 0 && page < 3 ? PageHelp[page] : PageHelp[0]);
}

// ---------------------------------------------------------------------------------------------------------
void TfmCanvas::LoadGeneral()
{
    TChart* chart = Chart();
    for (TUpDown* ud : {udCanvasWidth, udCanvasHeight}) {
        ud->Increment = SizeIncrement;
        // With Max set to Scale.MaxPosition, stepping the up-downs never asks for more than 32767
        // pixels.
        ud->Max = Scale.MaxPosition();
    }
    ShowNumber(edCanvasWidth, Scale.Position(chart->Width));
    ShowNumber(edCanvasHeight, Scale.Position(chart->Height));
    ShowNumber(edLeftMargin, chart->MarginLeft);
    ShowNumber(edRightMargin, chart->MarginRight);
    ShowNumber(edTopMargin, chart->MarginTop);
    ShowNumber(edBottomMargin, chart->MarginBottom);
    // With paging off (0) the edit still shows 1, so it holds a number within its 1 to 500 range.
    ShowPointsPerPage(chart->MaxPointsPerPage < 1 ? 1 : chart->MaxPointsPerPage.Get());
    chbLastPage->setChecked(chart->ScaleLastPage);
    // Paging counts as on whenever MaxPointsPerPage is nonzero.
    chbPage->setChecked(chart->MaxPointsPerPage != 0);
    crbCanvasColor->SetSelected(chart->Color);
}

void TfmCanvas::LoadImageAndGradient()
{
    TChart* chart = Chart();
    cbImageMode->setCurrentIndex(chart->BackImageMode.Get());
    chbImageInside->setChecked(chart->BackImageInside);
    // Two directions can share one item; for example, values 0 and 1 both show item 0. Choosing
    // item 0 afterwards writes gdTopBottom.
    cbGradDirect->setCurrentIndex(GradientItem[chart->Gradient->Direction.Get()]);
    crbGradStart->SetSelected(chart->Gradient->StartColor);
    crbGradEnd->SetSelected(chart->Gradient->EndColor);
    chbGradShow->setChecked(chart->Gradient->Visible);
}

void TfmCanvas::Load3D()
{
    const TView3DOptions* view = Chart()->View3DOptions;
    const struct {
        QScrollBar* Bar;
        QLabel* Position;
        int Value;
    } bars[] = {
        {sbRotation, stActRotate, view->Rotation - RotationBase},
        {sbPerspective, stActPerspective, view->Perspective},
        {sbElevation, stActElevation, view->Elevation - RotationBase},
        {sbZoom, stActZoom, view->Zoom},
    };
    for (const auto& b : bars) {
        // Loading tells no one: a value outside the bar's range must not be written back clamped.
        const QSignalBlocker quiet(b.Bar);
        b.Bar->setValue(b.Value);
        // The text shows the bar's clamped value. For example, a Rotation of 400 gives 130, which
        // the bar shows as 90, while the chart keeps 400.
        b.Position->setText(IntToStr(b.Bar->value()));
    }
    chbOrthogonal->setChecked(view->Orthogonal);
    chbZoomText->setChecked(view->ZoomText);
    ShowNumber(ed3DPercent, Chart()->Chart3DPercent);
    chb3D->setChecked(Chart()->View3D);
}

void TfmCanvas::ShowPointsPerPage(int value)
{
    // A plain number: the points have no unit.
    ShowNumber(edPointPage, value);
    // Replaces the text ShowNumber wrote with the up-down's position as a bare integer.
    edPointPage->setText(IntToStr(udPointPage->Position()));
}

// ---------------------------------------------------------------------------------------------------------
void TfmCanvas::SetPagingStates()
{
    const bool pagingAllowed = !IsPieChart;
    const bool paging = chbPage->isChecked() && pagingAllowed;
    for (QWidget* w : std::initializer_list<QWidget*>{lbPointPage, edPointPage, udPointPage, chbLastPage})
        w->setEnabled(paging);
    // The Paging box itself is also locked while the child holds a large series, whose paging is
    // forced on in chbLastPageClick.
    chbPage->setEnabled(!Child->HasLargeSeries() && pagingAllowed);
}

void TfmCanvas::SetPictureStates()
{
    // These controls follow HasBackImage, not whether a file name is set.
    for (QWidget* w : std::initializer_list<QWidget*>{btnDelete, lbImageMode, cbImageMode, chbImageInside})
        w->setEnabled(HasBackImage);
}

void TfmCanvas::SetGradientStates()
{
    const bool shown = chbGradShow->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lbGradDirect, cbGradDirect, lbGradStart, crbGradStart, lbGradEnd,
                                                      crbGradEnd})
        w->setEnabled(shown);
}

void TfmCanvas::Set3DStates()
{
    const bool view3D = chb3D->isChecked();
    // Rotation, perspective and elevation apply only to a non-orthogonal 3D view of a chart that
    // is not a pie.
    const bool projection = view3D && !chbOrthogonal->isChecked() && !IsPieChart;
    for (QWidget* w : std::initializer_list<QWidget*>{lbRotation, sbRotation, stActRotate, lbPerspective,
                                                      sbPerspective, stActPerspective, lbElevation, sbElevation,
                                                      stActElevation})
        w->setEnabled(projection);
    chbOrthogonal->setEnabled(view3D && !IsPieChart);
    for (QWidget* w : std::initializer_list<QWidget*>{lbZoom, sbZoom, stActZoom, chbZoomText, lb3DPercent,
                                                      ed3DPercent, ud3DPercent})
        w->setEnabled(view3D);
}

// ---------------------------------------------------------------------------------------------------------
void TfmCanvas::edCanvasWidthExit(int tag, int value)
{
    TChart* chart = Chart();
    switch (tag) {
    case 0:
    case 1: {
        // Tag 0 is the width and tag 1 the height; size refers to the chart's own property and is
        // written through it.
        TProperty<int>& size = tag == 0 ? chart->Width : chart->Height;
        // Leaving the edit with the size it showed keeps the chart's pixels: the unit's rounding would
        // otherwise shrink the chart by a pixel or two on every visit.
        if (value != Scale.Position(size))
            size = Scale.Pixels(value);
        break;
    }
    case 2: chart->MarginLeft = value; break;
    case 3: chart->MarginRight = value; break;
    case 4: chart->MarginTop = value; break;
    case 5: chart->MarginBottom = value; break;
    case 6:
        chart->MaxPointsPerPage = value;
        // The edit is shown again as a plain number once the value is stored.
        ShowPointsPerPage(value);
        break;
    case 7: chart->Chart3DPercent = value; break;
    default: break;
    }
}

void TfmCanvas::chbLastPageClick(QCheckBox* sender)
{
    TChart* chart = Chart();
    const bool checked = sender->isChecked();
    switch (Tag(sender)) {
    case 0: chart->ScaleLastPage = checked; break;
    case 1:
        if (checked) {
            // Switching paging on from 0 starts at 10 points per page; a nonzero value is kept.
            if (chart->MaxPointsPerPage == 0)
                chart->MaxPointsPerPage = 10;
            ShowPointsPerPage(chart->MaxPointsPerPage);
        } else {
            // A series too long to show whole keeps its pages.
            chart->MaxPointsPerPage = Child->HasLargeSeries() ? 500 : 0;
        }
        // Refreshes the states because the points and Last page controls depend on this box.
        SetPagingStates();
        break;
    case 2: chart->BackImageInside = checked; break;
    case 3:
        chart->Gradient->Visible = checked;
        SetGradientStates();
        break;
    case 4:
        chart->View3DOptions->Orthogonal = checked;
        Set3DStates();
        break;
    case 5: chart->View3DOptions->ZoomText = checked; break;
    case 6:
        chart->View3D = checked;
        Set3DStates();
        break;
    default: break;
    }
}

void TfmCanvas::crbCanvasColorSelect(TColorBox* sender)
{
    switch (Tag(sender)) {
    // Tag 0 is the canvas colour, and tags 1 and 2 are the gradient's start and end colours.
    case 0: Chart()->Color = sender->Selected(); break;
    case 1: Chart()->Gradient->StartColor = sender->Selected(); break;
    case 2: Chart()->Gradient->EndColor = sender->Selected(); break;
    default: break;
    }
}

void TfmCanvas::sbRotationChange(QScrollBar* sender)
{
    TView3DOptions* view = Chart()->View3DOptions;
    const int position = sender->value();
    QLabel* text = nullptr;
    switch (Tag(sender)) {
    // Rotation and elevation add RotationBase back: a position of 30 stores 300.
    case 1: view->Rotation = RotationBase + position; text = stActRotate; break;
    case 2: view->Perspective = position; text = stActPerspective; break;
    case 3: view->Elevation = RotationBase + position; text = stActElevation; break;
    case 4: view->Zoom = position; text = stActZoom; break;
    // An unknown tag returns before the text is set, so text is never used while null.
    default: return;
    }
    text->setText(IntToStr(position));
}

void TfmCanvas::cbImageModeSelect()
{
    // Index -1 (no item) writes nothing.
    if (const int index = cbImageMode->currentIndex(); index >= 0)
        Chart()->BackImageMode = static_cast<TTeeBackImageMode>(index);
}

void TfmCanvas::cbGradDirectSelect()
{
    // The bound keeps the index within ItemGradient's five entries.
    if (const int index = cbGradDirect->currentIndex(); index >= 0 && index < 5)
        Chart()->Gradient->Direction = ItemGradient[index];
}

// ---------------------------------------------------------------------------------------------------------
void TfmCanvas::SetImageFileName(const QString& fileName)
{
    ImageFileName = fileName;
    setProperty("BackImageFile", fileName);
}

void TfmCanvas::btnLoadImageClick()
{
    // The title is set again on each open, from the text loaded in LoadMesResources.
    opdImage.Title = PictureDialogTitle;
    // Whatever is there is offered to the picture reader, which says why it is no picture.
    if (!opdImage.Execute(this) || !QFileInfo::exists(opdImage.FileName))
        return;
    const QString fileName = opdImage.FileName;
    try {
        // On an EPictureOpenError the message names the file and offers help 77. The file name and
        // HasBackImage then stay as they were.
        Chart()->BackImage->LoadFromFile(fileName);
    } catch (const EPictureOpenError&) {
        // A file that holds no picture goes on to the handler's catch pattern, which shows and logs it.
        MessageDlg(Format(Messages->Values("ErrFileOpen"), {fileName}), mtError, {mbOK, mbHelp}, ErrFileOpenHelp);
        return;
    }
    // The name and flag are updated only after the picture has loaded.
    SetImageFileName(fileName);
    HasBackImage = true;
    SetPictureStates();
}

void TfmCanvas::btnDeleteClick()
{
    // Clears the picture, the stored file name and the flag together, then greys out the image
    // controls.
    Chart()->BackImage->Clear();
    SetImageFileName(QString());
    HasBackImage = false;
    SetPictureStates();
}
