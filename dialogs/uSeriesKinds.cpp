// The Series dialog's pages of the series kinds: Points (line and area markers) and one Features page per
// kind. Every control writes into the series at once through the shared handlers of uSeries.cpp, which pass
// the Tags of these pages on to the Kind* handlers here; a handler does nothing for a series of another kind.
#include "dialogs/uSeries.h"

#include "app/except.h"
#include "app/session.h"
#include "charting/chart.h"
#include "charting/seriestypes.h"
#include "platform/system.h"
#include "platform/sysutils.h"
#include "platform/updown.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>

namespace {

// Page indexes of pgcGraph: Points, then one Features page per kind in the order of their help contexts
// (only one Features page is ever visible, so the order shows nowhere else).
enum : int {
    // Indexes into Pages and arguments of ShowPage. Slot 13, the Function page, is filled in
    // uSeriesFunction.cpp.
    piPoint = 3,
    piLine = 4,
    piBar = 5,
    piArea = 6,
    piPointF = 7,
    piPie = 8,
    piGantt = 9,
    piArrow = 10,
    piBubble = 11,
    piShape = 12,
};

// The row index is cast straight to TBrushStyle in KindPatternSelect, and loaders set the row from
// the brush style. The order of these items must therefore follow that enum. ilBrushStyle supplies
// the icon of each row by the same index.
const QStringList PatternItems = {"Solid",     "Clear",     "Horizontal", "Vertical",
                                  "FDiagonal", "BDiagonal", "Cross",      "Diagonal Cross"};
// Row indexes are cast to TSeriesPointerStyle, and StyleHas3D reads rows 0, 2 and 3 of this order.
// Reordering the items would break both.
const QStringList PointStyleItems = {"Rectangle", "Circle",         "Triangle", "Inverse Triangle",
                                     "Cross",     "Diagonal Cross", "Star",     "Diamond"};

// Only the flat-faced markers can be drawn in 3D: Rectangle, Triangle and Inverse Triangle.
bool StyleHas3D(const QComboBox* style)
{
    // With no row selected the index is -1, which counts as not flat.
    const int i = style->currentIndex();
    return i == 0 || i == 2 || i == 3;
}

void EnableAll(std::initializer_list<QWidget*> widgets, bool enabled)
{
    for (QWidget* w : widgets)
        w->setEnabled(enabled);
}

void SetIndex(QComboBox* box, int index)
{
    // Signals are blocked so that loading a series into the box does not fire its select handler
    // and write the value straight back into the series.
    const QSignalBlocker block(box);
    box->setCurrentIndex(index);
}

void SetChecked(QAbstractButton* button, bool checked)
{
    // Blocked for the same reason as SetIndex: a loader checking a box must not run
    // chbActiveClick.
    const QSignalBlocker block(button);
    button->setChecked(checked);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Building the pages.
QComboBox* TfmSeries::NewPatternBox(QWidget* parent, const char* name, int tag, QRect geometry)
{
    // Pattern boxes report to cbeBorderStyleSelect, the shared handler that picks its action by
    // the sender's Tag. Icons are set only while both the rows and the session's images last; with
    // no active session the rows keep text only.
    QComboBox* box = NewComboBox(parent, name, tag, PatternItems, geometry, [this](QComboBox* s) { cbeBorderStyleSelect(s); });
    if (const TSession* session = ActiveSession())
        for (int i = 0; i < box->count() && i < session->ilBrushStyle.size(); ++i)
            box->setItemIcon(i, session->ilBrushStyle[i]);
    return box;
}

QComboBox* TfmSeries::NewPointStyleBox(QWidget* parent, const char* name, int tag, QRect geometry)
{
    // Point style boxes report to cbMarkStyleSelect, which dispatches by Tag.
    return NewComboBox(parent, name, tag, PointStyleItems, geometry, [this](QComboBox* s) { cbMarkStyleSelect(s); });
}

QLineEdit* TfmSeries::NewKindEdit(QWidget* parent, const char* edit, const char* upDown, int tag, int upDownTag,
                                  QRect geometry, int min, int max, int step, const TUnit& unit, TUpDown** out)
{
    // The edit's Tag, not the up-down's, is the number passed to udBorderWidthClick. For example,
    // edPointWidth has Tag 9 while its up-down has Tag 8, and the write reaches KindNumberWrite as
    // case 9.
    QLineEdit* e = NewUnitEdit(parent, edit, upDown, tag, geometry, min, max, unit,
                               [this, tag](int value) { udBorderWidthClick(tag, value); }, out);
    // The up-down gets its own Tag and a step, so a click moves it by step. For example, bar width
    // moves 5 percent per click.
    SetTag(*out, upDownTag);
    (*out)->Increment = step;
    return e;
}

void TfmSeries::BuildKindPages()
{
    // Each builder stores its page in its fixed pi slot of Pages, so the index a page has in Pages
    // does not come from the order of these calls.
    BuildPointPage();
    BuildLinePointAreaPages();
    BuildBarPage();
    BuildPiePage();
    BuildGanttArrowBubblePages();
    BuildShapePage();
}

// The Points page shows the pointer of a line or area series. Its check boxes use Tags 11 to 14,
// its colour box Tag 3 and its style box Tag 2. Its edits use Tags 4 and 5, for 1 to 600 pixels. A
// Tag number is reused across the kind pages when the controls reach different Kind* handlers:
// cbPointPStyle and cbeLinePattern both carry Tag 2, but one ends in KindComboSelect and the other
// in KindPatternSelect.
void TfmSeries::BuildPointPage()
{
    auto check = [this](QCheckBox* s) { chbActiveClick(s); };
    tsPoint = NewTabSheet(pgcGraph, "tsPoint", 173, "Points");
    Pages[piPoint] = tsPoint;
    chbPointDisplay = NewCheckBox(tsPoint, "chbPointDisplay", 14, "Display points", QRect(14, 6, 200, 20), check);
    auto* size = NewGroupBox(tsPoint, "gbPointPSize", 57, "Point size", QRect(6, 30, 170, 84));
    lbPointPWidth = NewLabel(size, "lbPointPWidth", 112, "Width:", QRect(6, 25, 63, 18));
    edPointPWidth = NewKindEdit(size, "edPointPWidth", "udPointPWidth", 4, 4, QRect(70, 22, 70, 22), 1, 600, 1,
                                UnitPixels, &udPointPWidth);
    lbPointPHeight = NewLabel(size, "lbPointPHeight", 116, "Height:", QRect(8, 53, 60, 18));
    edPointPHeight = NewKindEdit(size, "edPointPHeight", "udPointPHeight", 5, 5, QRect(70, 50, 70, 22), 1, 600, 1,
                                 UnitPixels, &udPointPHeight);
    auto* color = NewGroupBox(tsPoint, "gbPointColor", 59, "Point color", QRect(6, 120, 170, 56));
    lbPointPColor = NewLabel(color, "lbPointPColor", 110, "Color:", QRect(8, 25, 50, 18));
    crbPointPColor = NewColorBox(color, "crbPointPColor", 3, QRect(58, 22, 104, 22),
                                 [this](TColorBox* s) { crbBorderColorSelect(s); });
    auto* mode = NewGroupBox(tsPoint, "gbPointMode", 58, "Point mode", QRect(182, 30, 172, 146));
    lbPointPStyle = NewLabel(mode, "lbPointPStyle", 111, "Style:", QRect(8, 25, 44, 18));
    cbPointPStyle = NewPointStyleBox(mode, "cbPointPStyle", 2, QRect(54, 22, 110, 22));
    chbPointPMargin = NewCheckBox(mode, "chbPointPMargin", 11, "Inflate margins", QRect(8, 56, 156, 20), check);
    chbPointP3D = NewCheckBox(mode, "chbPointP3D", 13, "3D point", QRect(8, 82, 156, 20), check);
    chbPointPDark = NewCheckBox(mode, "chbPointPDark", 12, "Dark 3D", QRect(8, 108, 156, 20), check);
}

void TfmSeries::BuildLinePointAreaPages()
{
    auto check = [this](QCheckBox* s) { chbActiveClick(s); };
    auto color = [this](TColorBox* s) { crbBorderColorSelect(s); };

    tsLineFeature = NewTabSheet(pgcGraph, "tsLineFeature", 174, "Features");
    Pages[piLine] = tsLineFeature;
    auto* lineMode = NewGroupBox(tsLineFeature, "gbLineMode", 60, "Line mode", QRect(6, 4, 348, 112));
    lbLinePattern = NewLabel(lineMode, "lbLinePattern", 117, "Pattern:", QRect(8, 25, 70, 18));
    // The line pattern goes through the pattern handler as Tag 2 and is stored in LineBrush.
    cbeLinePattern = NewPatternBox(lineMode, "cbeLinePattern", 2, QRect(80, 22, 150, 22));
    chbLineStairs = NewCheckBox(lineMode, "chbLineStairs", 17, "Stairs", QRect(8, 54, 160, 20), check);
    chbLineInverted = NewCheckBox(lineMode, "chbLineInverted", 16, "Inverted", QRect(24, 80, 160, 20), check);
    chbLineDark = NewCheckBox(lineMode, "chbLineDark", 18, "Dark 3D", QRect(180, 54, 160, 20), check);
    auto* lineColor = NewGroupBox(tsLineFeature, "gbLineColor", 61, "Line color", QRect(6, 122, 348, 80));
    lbLineColor = NewLabel(lineColor, "lbLineColor", 110, "Color:", QRect(8, 25, 70, 18));
    crbLineColor = NewColorBox(lineColor, "crbLineColor", 4, QRect(80, 22, 150, 22), color);
    chbLineColor = NewCheckBox(lineColor, "chbLineColor", 15, "Color each point", QRect(8, 52, 200, 20), check);

    tsAreaFeature = NewTabSheet(pgcGraph, "tsAreaFeature", 174, "Features");
    Pages[piArea] = tsAreaFeature;
    auto* areaMode = NewGroupBox(tsAreaFeature, "gbAreaMode", 65, "Area mode", QRect(6, 4, 348, 112));
    lbAreaPattern = NewLabel(areaMode, "lbAreaPattern", 117, "Pattern:", QRect(8, 25, 140, 18));
    cbeAreaPattern = NewPatternBox(areaMode, "cbeAreaPattern", 4, QRect(150, 22, 150, 22));
    lbAreaStyle = NewLabel(areaMode, "lbAreaStyle", 134, "Multiple Area:", QRect(8, 53, 140, 18));
    // The three rows are cast to TMultiArea, so their order must follow that enum.
    cbAreaStyle = NewComboBox(areaMode, "cbAreaStyle", 5, {"None", "Stacked", "Stacked 100%"}, QRect(150, 50, 150, 22),
                              [this](QComboBox* s) { cbMarkStyleSelect(s); });
    chbAreaStairs = NewCheckBox(areaMode, "chbAreaStairs", 24, "Stairs", QRect(8, 82, 140, 20), check);
    chbAreaInvert = NewCheckBox(areaMode, "chbAreaInvert", 25, "Inverted", QRect(160, 82, 140, 20), check);
    auto* areaColor = NewGroupBox(tsAreaFeature, "gbAreaColor", 66, "Area color", QRect(6, 122, 348, 80));
    lbAreaColor = NewLabel(areaColor, "lbAreaColor", 110, "Color:", QRect(8, 25, 100, 18));
    crbAreaColor = NewColorBox(areaColor, "crbAreaColor", 6, QRect(110, 22, 150, 22), color);
    chbAreaColor = NewCheckBox(areaColor, "chbAreaColor", 23, "Color each point", QRect(8, 52, 200, 20), check);

    tsPointFeature = NewTabSheet(pgcGraph, "tsPointFeature", 174, "Features");
    Pages[piPointF] = tsPointFeature;
    auto* size = NewGroupBox(tsPointFeature, "gbPointSize", 57, "Point size", QRect(6, 4, 170, 84));
    lbPointWidth = NewLabel(size, "lbPointWidth", 112, "Width:", QRect(6, 25, 63, 18));
    // Unlike the Points page, whose limit is 600 pixels, the plain point series accepts up to
    // 32000. Edit Tags 9 and 10 select the point series in KindNumberWrite.
    edPointWidth = NewKindEdit(size, "edPointWidth", "udPointWidth", 9, 8, QRect(70, 22, 70, 22), 1, 32000, 1,
                               UnitPixels, &udPointWidth);
    lbPointHeight = NewLabel(size, "lbPointHeight", 116, "Height:", QRect(8, 53, 60, 18));
    edPointHeight = NewKindEdit(size, "edPointHeight", "udPointHeight", 10, 9, QRect(70, 50, 70, 22), 1, 32000, 1,
                                UnitPixels, &udPointHeight);
    auto* pointColor = NewGroupBox(tsPointFeature, "gbPointSColor", 59, "Point color", QRect(6, 94, 170, 56));
    lbPointColor = NewLabel(pointColor, "lbPointColor", 110, "Color:", QRect(8, 25, 50, 18));
    crbPointColor = NewColorBox(pointColor, "crbPointColor", 7, QRect(58, 22, 104, 22), color);
    auto* pointMode = NewGroupBox(tsPointFeature, "gbPointSMode", 58, "Point mode", QRect(182, 4, 172, 146));
    lbPointStyle = NewLabel(pointMode, "lbPointStyle", 111, "Style:", QRect(8, 25, 44, 18));
    cbPointStyle = NewPointStyleBox(pointMode, "cbPointStyle", 6, QRect(54, 22, 110, 22));
    chbPointMargin = NewCheckBox(pointMode, "chbPointMargin", 26, "Inflate margins", QRect(8, 56, 156, 20), check);
    chbPoint3D = NewCheckBox(pointMode, "chbPoint3D", 28, "3D point", QRect(8, 82, 156, 20), check);
    chbPointDark = NewCheckBox(pointMode, "chbPointDark", 27, "Dark 3D", QRect(8, 108, 156, 20), check);
}

void TfmSeries::BuildBarPage()
{
    auto check = [this](QCheckBox* s) { chbActiveClick(s); };
    auto combo = [this](QComboBox* s) { cbMarkStyleSelect(s); };
    // One page serves both bar and horizontal bar series; the handlers write through the
    // TCustomBarSeries base.
    tsBarFeature = NewTabSheet(pgcGraph, "tsBarFeature", 174, "Features");
    Pages[piBar] = tsBarFeature;
    auto* mode = NewGroupBox(tsBarFeature, "gbBarMode", 62, "Bar mode", QRect(6, 4, 250, 156));
    lbBarMult = NewLabel(mode, "lbBarMult", 118, "Multiple Bar:", QRect(8, 25, 116, 18));
    cbBarMult = NewComboBox(mode, "cbBarMult", 4, {"None", "Side", "Stacked", "Stacked 100%"}, QRect(126, 22, 116, 22),
                            combo);
    lbBarStyle = NewLabel(mode, "lbBarStyle", 111, "Style:", QRect(8, 53, 116, 18));
    cbBarStyle = NewComboBox(mode, "cbBarStyle", 3,
                             {"Rectangle", "Pyramid", "Inverted Pyramid", "Cylinder", "Ellipse", "Arrow",
                              "Gradient Rectangle"},
                             QRect(126, 50, 116, 22), combo);
    lbBarPattern = NewLabel(mode, "lbBarPattern", 117, "Pattern:", QRect(8, 81, 116, 18));
    cbeBarPattern = NewPatternBox(mode, "cbeBarPattern", 3, QRect(126, 78, 116, 22));
    chbBarMargins = NewCheckBox(mode, "chbBarMargins", 21, "Inflate margins", QRect(8, 106, 234, 20), check);
    chbBarDark = NewCheckBox(mode, "chbBarDark", 22, "Dark 3D", QRect(8, 130, 234, 20), check);

    auto* pos = NewGroupBox(tsBarFeature, "gbBarPos", 64, "Bar position", QRect(262, 4, 186, 128));
    lbBarWidth = NewLabel(pos, "lbBarWidth", 112, "Width:", QRect(8, 25, 80, 18));
    // Width ranges from 1 to 100 percent and offset from -100 to 100 percent, both in steps of 5.
    edBarWidth = NewKindEdit(pos, "edBarWidth", "udBarWidth", 6, 6, QRect(90, 22, 60, 22), 1, 100, 5, UnitPercent,
                             &udBarWidth);
    lbBarOffset = NewLabel(pos, "lbBarOffset", 119, "Offset:", QRect(8, 51, 80, 18));
    edBarOffset = NewKindEdit(pos, "edBarOffset", "udBarOffset", 7, 7, QRect(90, 48, 60, 22), -100, 100, 5,
                              UnitPercent, &udBarOffset);
    chbBarOrigin = NewCheckBox(pos, "chbBarOrigin", 19, "Use origin", QRect(8, 76, 172, 20), check);
    lbBarOrigin = NewLabel(pos, "lbBarOrigin", 120, "Origin:", QRect(8, 103, 80, 18));
    // The origin is a real number, so it uses a checked edit that hands its text to KindRealEdit
    // as Tag 8 instead of an up-down.
    edBarOrigin = NewCheckedEdit(pos, "edBarOrigin", 8, QRect(90, 100, 88, 22),
                                 [this](const QString& text) { KindRealEdit(8, text); }, {});

    auto* color = NewGroupBox(tsBarFeature, "gbBarColor", 63, "Bar color", QRect(6, 166, 442, 56));
    lbBarColor = NewLabel(color, "lbBarColor", 110, "Color:", QRect(8, 25, 50, 18));
    crbBarColor = NewColorBox(color, "crbBarColor", 5, QRect(58, 22, 120, 22),
                              [this](TColorBox* s) { crbBorderColorSelect(s); });
    chbBarColor = NewCheckBox(color, "chbBarColor", 20, "Color each point", QRect(190, 24, 150, 20), check);
}

void TfmSeries::BuildPiePage()
{
    auto check = [this](QCheckBox* s) { chbActiveClick(s); };
    auto combo = [this](QComboBox* s) { cbMarkStyleSelect(s); };
    tsPieFeature = NewTabSheet(pgcGraph, "tsPieFeature", 174, "Features");
    Pages[piPie] = tsPieFeature;
    auto* mode = NewGroupBox(tsPieFeature, "gbSlicePos", 67, "Pie mode", QRect(6, 4, 190, 100));
    lbPieOrder = NewLabel(mode, "lbPieOrder", 121, "Order:", QRect(8, 23, 90, 18));
    cbPieOrder = NewComboBox(mode, "cbPieOrder", 8, {"None", "Ascending", "Descending"}, QRect(100, 20, 84, 22), combo);
    lbPieExplode = NewLabel(mode, "lbPieExplode", 122, "Explode:", QRect(8, 49, 90, 18));
    // Explode (0 to 1000) and rotation (0 to 360) are plain numbers with no unit. ShowPieFeatures
    // clamps series values into these ranges for display.
    edPieExplode = NewKindEdit(mode, "edPieExplode", "udPieExplode", 16, 13, QRect(100, 46, 60, 22), 0, 1000, 5,
                               UnitNone, &udPieExplode);
    lbPieRotate = NewLabel(mode, "lbPieRotate", 123, "Rotation:", QRect(8, 75, 90, 18));
    edPieRotate = NewKindEdit(mode, "edPieRotate", "udPieRotate", 15, 12, QRect(100, 72, 60, 22), 0, 360, 5, UnitNone,
                              &udPieRotate);

    auto* slice = NewGroupBox(tsPieFeature, "gbPieSlice", 68, "Group slices", QRect(6, 108, 190, 100));
    lbPieStyle = NewLabel(slice, "lbPieStyle", 111, "Style:", QRect(8, 23, 80, 18));
    cbPieStyle = NewComboBox(slice, "cbPieStyle", 7, {"None", "Below Percent", "Below Value"}, QRect(90, 20, 92, 22),
                             combo);
    lbPieValue = NewLabel(slice, "lbPieValue", 124, "Value:", QRect(8, 49, 80, 18));
    edPieValue = NewCheckedEdit(slice, "edPieValue", 13, QRect(90, 46, 92, 22),
                                [this](const QString& text) { KindRealEdit(13, text); }, {});
    lbPieLabel = NewLabel(slice, "lbPieLabel", 125, "Label:", QRect(8, 75, 80, 18));
    edPieLabel = new QLineEdit(slice);
    edPieLabel->setObjectName("edPieLabel");
    SetTag(edPieLabel, 14);
    edPieLabel->setGeometry(90, 72, 92, 22);
    // textEdited is emitted only for typing, not for setText. The loader's setText therefore does
    // not write the label back into the pie.
    connect(edPieLabel, &QLineEdit::textEdited, this, [this](const QString& text) {
        Handle("edPieLabelChange", [this, text] {
            if (PieSeries)
                PieSeries->OtherSlice->Text = text;
        });
    });

    auto* radius = NewGroupBox(tsPieFeature, "gbPieRadius", 69, "Custom radius", QRect(202, 4, 186, 100));
    lbPieXRadius = NewLabel(radius, "lbPieXRadius", 126, "X Radius:", QRect(6, 23, 60, 18));
    // Custom radii run from 1 to 32000 pixels. An automatic radius (0) is expressed by the Auto
    // box rather than by the up-down.
    edPieXRadius = NewKindEdit(radius, "edPieXRadius", "udPieXRadius", 11, 10, QRect(68, 20, 46, 22), 1, 32000, 5,
                               UnitPixels, &udPieXRadius);
    chbPieXAuto = NewCheckBox(radius, "chbPieXAuto", 30, "Auto", QRect(132, 22, 52, 20), check);
    lbPieYRadius = NewLabel(radius, "lbPieYRadius", 127, "Y Radius:", QRect(6, 49, 60, 18));
    edPieYRadius = NewKindEdit(radius, "edPieYRadius", "udPieYRadius", 12, 11, QRect(68, 46, 46, 22), 1, 32000, 5,
                               UnitPixels, &udPieYRadius);
    chbPieYAuto = NewCheckBox(radius, "chbPieYAuto", 31, "Auto", QRect(132, 48, 52, 20), check);
    chbPieCircle = NewCheckBox(radius, "chbPieCircle", 32, "Circled pie", QRect(8, 74, 156, 20), check);

    auto* color = NewGroupBox(tsPieFeature, "gbPieColor", 70, "Pie color", QRect(202, 108, 186, 100));
    lbPieColor = NewLabel(color, "lbPieColor", 110, "Color:", QRect(8, 23, 50, 18));
    crbPieColor = NewColorBox(color, "crbPieColor", 8, QRect(58, 20, 112, 22),
                              [this](TColorBox* s) { crbBorderColorSelect(s); });
    chbPatterns = NewCheckBox(color, "chbPatterns", 29, "Patterns", QRect(8, 48, 156, 20), check);
    chbPieDark = NewCheckBox(color, "chbPieDark", 33, "Dark 3D", QRect(8, 72, 156, 20), check);
}

void TfmSeries::BuildShapePage()
{
    tsShapeFeature = NewTabSheet(pgcGraph, "tsShapeFeature", 174, "Features");
    Pages[piShape] = tsShapeFeature;
    auto* size = NewGroupBox(tsShapeFeature, "gbShapeSize", 71, "Shape size", QRect(6, 4, 170, 80));
    // Each shape coordinate is a checked edit that passes its text to KindRealEdit. On failure the
    // message is formatted with FailedShapeLimit, which KindRealEdit sets just before it throws,
    // so the warning can name the opposite corner's value.
    auto realEdit = [this, size](const char* label, int labelTag, const char* caption, const char* name, int tag,
                                 int left, int top, QLabel** labelOut) {
        *labelOut = NewLabel(size, label, labelTag, caption, QRect(left, top + 3, 26, 18));
        return NewCheckedEdit(size, name, tag, QRect(left + 26, top, 52, 22),
                              [this, tag](const QString& text) { KindRealEdit(tag, text); },
                              [this](const Exception& e) {
                                  MessageDlg(Format(e.Message, {FailedShapeLimit}), mtWarning, {mbOK}, 0);
                              });
    };
    edShapeLeft = realEdit("lbShapeLeft", 128, "X0:", "edShapeLeft", 17, 6, 20, &lbShapeLeft);
    edShapeRight = realEdit("lbShapeRight", 129, "X1:", "edShapeRight", 18, 88, 20, &lbShapeRight);
    edShapeTop = realEdit("lbShapeTop", 130, "Y0:", "edShapeTop", 19, 6, 50, &lbShapeTop);
    edShapeBottom = realEdit("lbShapeBottom", 131, "Y1:", "edShapeBottom", 20, 88, 50, &lbShapeBottom);

    auto* mode = NewGroupBox(tsShapeFeature, "gbShapeMode", 72, "Shape mode", QRect(6, 88, 170, 80));
    lbShapeStyle = NewLabel(mode, "lbShapeStyle", 111, "Style:", QRect(8, 23, 56, 18));
    cbShapeStyle = NewComboBox(mode, "cbShapeStyle", 9,
                               {"Rectangle", "Circle", "Vertical Line", "Horizontal Line", "Triangle",
                                "Inverted Triangle", "Line", "Diamond"},
                               QRect(66, 20, 96, 22), [this](QComboBox* s) { cbMarkStyleSelect(s); });
    lbShapePattern = NewLabel(mode, "lbShapePattern", 117, "Pattern:", QRect(8, 51, 56, 18));
    cbeShapePattern = NewPatternBox(mode, "cbeShapePattern", 5, QRect(66, 48, 96, 22));

    auto* color = NewGroupBox(tsShapeFeature, "gbShapeColor", 74, "Shape color", QRect(6, 172, 170, 52));
    lbShapeColor = NewLabel(color, "lbShapeColor", 110, "Color:", QRect(8, 23, 50, 18));
    crbShapeColor = NewColorBox(color, "crbShapeColor", 9, QRect(58, 20, 106, 22),
                                [this](TColorBox* s) { crbBorderColorSelect(s); });

    auto* text = NewGroupBox(tsShapeFeature, "gbShapeText", 73, "Shape text", QRect(182, 4, 172, 220));
    GroupBox2 = new QGroupBox(text);
    GroupBox2->setObjectName("GroupBox2");
    SetTag(GroupBox2, -1);
    GroupBox2->setGeometry(8, 18, 156, 70);
    // The alignment radios report to rbGeneralClick, which passes Tags 152 to 154 on to
    // KindRadioClick.
    auto radio = [this](QRadioButton* s) { rbGeneralClick(s); };
    rbShapeLeft = NewRadioButton(GroupBox2, "rbShapeLeft", 152, "Left", QRect(6, 2, 146, 20), radio);
    rbShapeCenter = NewRadioButton(GroupBox2, "rbShapeCenter", 153, "Center", QRect(6, 24, 146, 20), radio);
    rbShapeRight = NewRadioButton(GroupBox2, "rbShapeRight", 154, "Right", QRect(6, 46, 146, 20), radio);
    mmShapeText = new QPlainTextEdit(text);
    mmShapeText->setObjectName("mmShapeText");
    SetTag(mmShapeText, 1);
    mmShapeText->setGeometry(8, 94, 156, 86);
    // textChanged also fires when the program sets the text. mmShapeTextChange therefore checks
    // ShapeTextLoading, and ShowShapeFeatures raises that flag while it loads.
    connect(mmShapeText, &QPlainTextEdit::textChanged, this,
            [this] { Handle("mmShapeTextChange", [this] { mmShapeTextChange(); }); });
    btnShapeFont = NewFontButton(text, "btnShapeFont", QRect(8, 186, 90, 25), [this] { btnShapeFontClick(); });
}

void TfmSeries::BuildGanttArrowBubblePages()
{
    auto check = [this](QCheckBox* s) { chbActiveClick(s); };
    auto color = [this](TColorBox* s) { crbBorderColorSelect(s); };

    tsGanttFeature = NewTabSheet(pgcGraph, "tsGanttFeature", 174, "Features");
    Pages[piGantt] = tsGanttFeature;
    auto* height = NewGroupBox(tsGanttFeature, "gbGanttHeight", 75, "Gantt height", QRect(6, 4, 170, 56));
    lbGanttHeight = NewLabel(height, "lbGanttHeight", 116, "Height:", QRect(8, 25, 60, 18));
    edGanttHeight = NewKindEdit(height, "edGanttHeight", "udGanttHeight", 22, 15, QRect(70, 22, 70, 22), 1, 1000, 1,
                                UnitPixels, &udGanttHeight);
    auto* gColor = NewGroupBox(tsGanttFeature, "gbGanttColor", 76, "Gantt color", QRect(6, 66, 170, 80));
    lbGanttColor = NewLabel(gColor, "lbGanttColor", 110, "Color:", QRect(8, 25, 50, 18));
    crbGanttColor = NewColorBox(gColor, "crbGanttColor", 11, QRect(58, 22, 104, 22), color);
    chbGanttColor = NewCheckBox(gColor, "chbGanttColor", 35, "Color each point", QRect(8, 52, 156, 20), check);
    auto* line = NewGroupBox(tsGanttFeature, "gbGanttConLine", 77, "Gantt connecting lines", QRect(182, 4, 188, 142));
    lbGanttConColor = NewLabel(line, "lbGanttConColor", 110, "Color:", QRect(8, 25, 64, 18));
    crbGanttConColor = NewColorBox(line, "crbGanttConColor", 10, QRect(74, 22, 106, 22), color);
    lbGanttConStyle = NewLabel(line, "lbGanttConStyle", 111, "Style:", QRect(8, 53, 64, 18));
    // The connecting line's style box is a pen style box but is routed through the pattern
    // handler. There, Tag 6 is cast to TPenStyle rather than to TBrushStyle.
    cbeGanttConStyle = NewPenStyleBox(line, "cbeGanttConStyle", 6, QRect(74, 50, 106, 22),
                                      [this](QComboBox* s) { cbeBorderStyleSelect(s); });
    lbGanttConWidth = NewLabel(line, "lbGanttConWidth", 112, "Width:", QRect(8, 81, 64, 18));
    // The connecting width is limited to 1 to 20 pixels. EnableGanttFeatures offers the style box
    // only while it is exactly 1.
    edGanttConWidth = NewKindEdit(line, "edGanttConWidth", "udGanttConWidth", 21, 14, QRect(74, 78, 70, 22), 1, 20, 1,
                                  UnitPixels, &udGanttConWidth);
    chbGanttConDisplay = NewCheckBox(line, "chbGanttConDisplay", 34, "Display lines", QRect(8, 110, 156, 20), check);

    tsArrowFeature = NewTabSheet(pgcGraph, "tsArrowFeature", 174, "Features");
    Pages[piArrow] = tsArrowFeature;
    auto* size = NewGroupBox(tsArrowFeature, "gbArrowSize", 78, "Arrow size", QRect(6, 4, 170, 84));
    lbArrowWidth = NewLabel(size, "lbArrowWidth", 112, "Width:", QRect(6, 25, 63, 18));
    edArrowWidth = NewKindEdit(size, "edArrowWidth", "udArrowWidth", 23, 16, QRect(70, 22, 70, 22), 1, 1000, 1,
                               UnitPixels, &udArrowWidth);
    lbArrowHeight = NewLabel(size, "lbArrowHeight", 116, "Height:", QRect(8, 53, 60, 18));
    edArrowHeight = NewKindEdit(size, "edArrowHeight", "udArrowHeight", 24, 17, QRect(70, 50, 70, 22), 1, 1000, 1,
                                UnitPixels, &udArrowHeight);
    auto* pattern = NewGroupBox(tsArrowFeature, "gbArrowPatern", 79, "Arrow pattern", QRect(182, 4, 172, 56));
    lbArrowPattern = NewLabel(pattern, "lbArrowPattern", 117, "Pattern:", QRect(8, 25, 56, 18));
    cbeArrowPattern = NewPatternBox(pattern, "cbeArrowPattern", 7, QRect(64, 22, 100, 22));
    auto* aColor = NewGroupBox(tsArrowFeature, "gbArrowColor", 80, "Arrow color", QRect(6, 94, 170, 80));
    lbArrowColor = NewLabel(aColor, "lbArrowColor", 110, "Color:", QRect(8, 25, 50, 18));
    crbArrowColor = NewColorBox(aColor, "crbArrowColor", 12, QRect(58, 22, 104, 22), color);
    chbArrowColor = NewCheckBox(aColor, "chbArrowColor", 36, "Color each point", QRect(8, 52, 156, 20), check);

    tsBubbleFeature = NewTabSheet(pgcGraph, "tsBubbleFeature", 174, "Features");
    Pages[piBubble] = tsBubbleFeature;
    auto* mode = NewGroupBox(tsBubbleFeature, "gbBubbleMode", 81, "Bubble mode", QRect(6, 4, 172, 132));
    lbBubbleStyle = NewLabel(mode, "lbBubbleStyle", 111, "Style:", QRect(8, 25, 44, 18));
    cbBubbleStyle = NewPointStyleBox(mode, "cbBubbleStyle", 10, QRect(54, 22, 110, 22));
    chbBubbleMargin = NewCheckBox(mode, "chbBubbleMargin", 38, "Inflate margins", QRect(8, 54, 156, 20), check);
    chbBubble3D = NewCheckBox(mode, "chbBubble3D", 40, "3D bubble", QRect(8, 80, 156, 20), check);
    chbBubbleDark = NewCheckBox(mode, "chbBubbleDark", 39, "Dark 3D", QRect(8, 106, 156, 20), check);
    auto* bColor = NewGroupBox(tsBubbleFeature, "gbBubbleColor", 82, "Bubble color", QRect(184, 4, 170, 80));
    lbBubbleColor = NewLabel(bColor, "lbBubbleColor", 110, "Color:", QRect(8, 25, 50, 18));
    crbBubbleColor = NewColorBox(bColor, "crbBubbleColor", 13, QRect(58, 22, 104, 22), color);
    chbBubbleColor = NewCheckBox(bColor, "chbBubbleColor", 37, "Color each point", QRect(8, 52, 156, 20), check);
}

// ---------------------------------------------------------------------------------------------------------
// Which pages a kind has, and the loaders.
void TfmSeries::ShowKindPagesVisible()
{
    // Line and area series get their Features page plus Points. Bar and horizontal bar share one
    // page. A fast line or no series gets no kind page at all. Gantt, arrow and bubble series,
    // though they are point series, get their own pages here instead of the point page.
    switch (CurrentKind()) {
    case skLine:
        ShowPage(piLine, true);
        ShowPage(piPoint, true);
        break;
    case skBar:
    case skHorizBar: ShowPage(piBar, true); break;
    case skArea:
        ShowPage(piArea, true);
        ShowPage(piPoint, true);
        break;
    case skPie: ShowPage(piPie, true); break;
    case skShape: ShowPage(piShape, true); break;
    case skGantt: ShowPage(piGantt, true); break;
    case skArrow: ShowPage(piArrow, true); break;
    case skBubble: ShowPage(piBubble, true); break;
    case skPoint: ShowPage(piPointF, true); break;
    default: break;
    }
}

void TfmSeries::ShowKindPages()
{
    // For each kind the loaders run before the enablers, because the enablers read the check boxes
    // and combo boxes the loaders have just filled. Fast line and shape series have no enabler.
    switch (CurrentKind()) {
    case skLine:
        ShowLineFeatures(LineSeries);
        ShowPointer(LineSeries->Pointer);
        EnableLineFeatures();
        EnablePointer();
        break;
    case skBar:
    case skHorizBar:
        // A bar and a horizontal bar share one loader, so the current series is taken through the
        // common bar base class.
        ShowBarFeatures(static_cast<TCustomBarSeries*>(CurrentSeries));
        EnableBarFeatures();
        break;
    case skArea:
        ShowAreaFeatures(AreaSeries);
        ShowPointer(AreaSeries->Pointer);
        EnableAreaFeatures();
        EnablePointer();
        break;
    case skPie:
        ShowPieFeatures(PieSeries);
        EnablePieFeatures();
        break;
    case skFastLine: ShowFastLine(FastLineSeries); break;
    case skShape: ShowShapeFeatures(ShapeSeries); break;
    case skGantt:
        ShowGanttFeatures(GanttSeries);
        EnableGanttFeatures();
        break;
    case skArrow:
        ShowArrowFeatures(ArrowSeries);
        EnableArrowFeatures();
        break;
    case skBubble:
        ShowBubbleFeatures(BubbleSeries);
        EnableBubbleFeatures();
        break;
    case skPoint:
        ShowPointFeatures(PointSeries);
        EnablePointFeatures();
        break;
    default: break;
    }
}

void TfmSeries::ShowPointer(TSeriesPointer* pointer)
{
    ShowPage(piPoint, true);
    // The page is always revealed, but it is brought to the front only when the user was on a
    // Points page (PageKind 1). Its help context is 41.
    if (PageKind == 1) {
        pgcGraph->setCurrentWidget(tsPoint);
        SetHelpContext(41);
    }
    SetChecked(chbPointDisplay, pointer->Visible);
    ShowNumber(edPointPWidth, pointer->HorizSize);
    ShowNumber(edPointPHeight, pointer->VertSize);
    // The colour box shows the pointer's brush colour; a pick writes it back through
    // KindColorSelect, Tag 3.
    crbPointPColor->SetSelected(pointer->Brush->Color);
    SetIndex(cbPointPStyle, pointer->Style);
    SetChecked(chbPointPMargin, pointer->InflateMargins);
    SetChecked(chbPointP3D, pointer->Draw3D);
    SetChecked(chbPointPDark, pointer->Dark3D);
}

// Shows a Features page, opens it when the user was on a Features page, and fills the border controls.
#define OPEN_FEATURES(page, widget, help, pen)                                                                  \
    ShowPage(page, true);                                                                                       \
    if (PageKind == 2) {                                                                                        \
        pgcGraph->setCurrentWidget(widget);                                                                     \
        SetHelpContext(help);                                                                                   \
    }                                                                                                           \
    ShowBorder(pen)

void TfmSeries::ShowLineFeatures(TLineSeries* series)
{
    // The General page's border controls show the line pen for a line series.
    OPEN_FEATURES(piLine, tsLineFeature, 43, series->LinePen);
    SetIndex(cbeLinePattern, series->LineBrush);
    SetChecked(chbLineDark, series->Dark3D);
    SetChecked(chbLineStairs, series->Stairs);
    SetChecked(chbLineInverted, series->InvertedStairs);
    crbLineColor->SetSelected(series->SeriesColor);
    SetChecked(chbLineColor, series->ColorEachPoint);
}

void TfmSeries::ShowBarFeatures(TCustomBarSeries* series)
{
    OPEN_FEATURES(piBar, tsBarFeature, 44, series->BarPen);
    SetIndex(cbBarMult, series->MultiBar);
    SetIndex(cbBarStyle, series->BarStyle);
    SetIndex(cbeBarPattern, series->BarBrush->Style);
    SetChecked(chbBarMargins, series->SideMargins);
    SetChecked(chbBarDark, series->Dark3D);
    ShowNumber(edBarWidth, series->BarWidthPercent);
    ShowNumber(edBarOffset, series->OffsetPercent);
    // The origin appears as text, since edBarOrigin is a real-number edit, not an up-down.
    edBarOrigin->setText(FloatToStr(series->YOrigin.Get()));
    SetChecked(chbBarOrigin, series->UseYOrigin);
    crbBarColor->SetSelected(series->SeriesColor);
    SetChecked(chbBarColor, series->ColorEachPoint);
}

void TfmSeries::ShowAreaFeatures(TAreaSeries* series)
{
    OPEN_FEATURES(piArea, tsAreaFeature, 45, series->AreaLinesPen);
    SetIndex(cbeAreaPattern, series->AreaBrush);
    SetIndex(cbAreaStyle, series->MultiArea);
    SetChecked(chbAreaStairs, series->Stairs);
    SetChecked(chbAreaInvert, series->InvertedStairs);
    crbAreaColor->SetSelected(series->SeriesColor);
    SetChecked(chbAreaColor, series->ColorEachPoint);
}

void TfmSeries::ShowPointFeatures(TPointSeries* series)
{
    // A point series shows its pointer's pen as the border. The colour box shows the pointer's
    // brush, although a pick colours the series (see KindColorSelect, Tag 7).
    OPEN_FEATURES(piPointF, tsPointFeature, 46, series->Pointer->Pen);
    ShowNumber(edPointWidth, series->Pointer->HorizSize);
    ShowNumber(edPointHeight, series->Pointer->VertSize);
    crbPointColor->SetSelected(series->Pointer->Brush->Color);
    SetIndex(cbPointStyle, series->Pointer->Style);
    SetChecked(chbPointMargin, series->Pointer->InflateMargins);
    SetChecked(chbPoint3D, series->Pointer->Draw3D);
    SetChecked(chbPointDark, series->Pointer->Dark3D);
}

void TfmSeries::ShowPieFeatures(TPieSeries* series)
{
    OPEN_FEATURES(piPie, tsPieFeature, 47, series->PiePen);
    SetIndex(cbPieOrder, series->PieValues->Order);
    // Only the displayed number is clamped: a series with explode 1500 shows 1000, and its own
    // value is left as it is until the user changes the edit.
    ShowNumber(edPieExplode, std::clamp<int>(series->ExplodeBiggest, udPieExplode->Min, udPieExplode->Max));
    ShowNumber(edPieRotate, std::clamp<int>(series->RotationAngle, udPieRotate->Min, udPieRotate->Max));
    SetIndex(cbPieStyle, series->OtherSlice->Style);
    edPieValue->setText(FloatToStr(series->OtherSlice->Value.Get()));
    edPieLabel->setText(series->OtherSlice->Text);
    // An automatic radius is 0: its up-down starts from the radius the pie is drawn with, so that clearing
    // Auto keeps the pie's size instead of taking the up-down's lowest position (a pie of one pixel).
    Chart()->Layout();
    // Shows the set radius, or the drawn one when the setting is automatic. For example,
    // CustomXRadius 0 with a drawn radius of 120 shows 120; CustomXRadius 80 shows 80.
    auto shown = [](int custom, int drawn) { return custom > 0 ? custom : drawn; };
    ShowNumber(edPieXRadius, shown(series->CustomXRadius, series->XRadius()));
    ShowNumber(edPieYRadius, shown(series->CustomYRadius, series->YRadius()));
    // Auto is checked exactly when the stored custom radius is 0.
    SetChecked(chbPieXAuto, series->CustomXRadius == 0);
    SetChecked(chbPieYAuto, series->CustomYRadius == 0);
    SetChecked(chbPieCircle, series->Circled);
    crbPieColor->SetSelected(series->CircleBackColor);
    SetChecked(chbPatterns, series->UsePatterns);
    SetChecked(chbPieDark, series->Dark3D);
}

void TfmSeries::ShowShapeFeatures(TChartShape* series)
{
    OPEN_FEATURES(piShape, tsShapeFeature, 51, series->Pen);
    edShapeLeft->setText(FloatToStr(series->X0.Get()));
    edShapeRight->setText(FloatToStr(series->X1.Get()));
    edShapeTop->setText(FloatToStr(series->Y0.Get()));
    edShapeBottom->setText(FloatToStr(series->Y1.Get()));
    SetIndex(cbShapeStyle, series->Style);
    SetIndex(cbeShapePattern, series->Brush->Style);
    const TAlignment alignment = series->Alignment;
    // Each radio is set from its own comparison with the alignment, with signals blocked so no
    // alignment is written back.
    SetChecked(rbShapeLeft, alignment == taLeftJustify);
    SetChecked(rbShapeRight, alignment == taRightJustify);
    SetChecked(rbShapeCenter, alignment == taCenter);
    // The flag stays up only around setPlainText, whose textChanged would otherwise rewrite the
    // series' Text with what was just loaded.
    ShapeTextLoading = true;
    // Lines are joined with '\n' here and split on '\n' in mmShapeTextChange, so the two stay
    // symmetric.
    mmShapeText->setPlainText(series->Text->List().join('\n'));
    ShapeTextLoading = false;
    crbShapeColor->SetSelected(series->SeriesColor);
}

void TfmSeries::ShowGanttFeatures(TGanttSeries* series)
{
    OPEN_FEATURES(piGantt, tsGanttFeature, 48, series->Pointer->Pen);
    // A Gantt bar's height is its pointer's vertical size; Tag 22 writes it back.
    ShowNumber(edGanttHeight, series->Pointer->VertSize);
    crbGanttColor->SetSelected(series->SeriesColor);
    SetChecked(chbGanttColor, series->ColorEachPoint);
    crbGanttConColor->SetSelected(series->ConnectingPen->Color);
    SetIndex(cbeGanttConStyle, series->ConnectingPen->Style);
    ShowNumber(edGanttConWidth, series->ConnectingPen->Width);
    SetChecked(chbGanttConDisplay, series->ConnectingPen->Visible);
}

void TfmSeries::ShowArrowFeatures(TArrowSeries* series)
{
    OPEN_FEATURES(piArrow, tsArrowFeature, 49, series->Pointer->Pen);
    ShowNumber(edArrowWidth, series->Pointer->HorizSize);
    ShowNumber(edArrowHeight, series->Pointer->VertSize);
    SetIndex(cbeArrowPattern, series->Pointer->Brush->Style);
    crbArrowColor->SetSelected(series->SeriesColor);
    SetChecked(chbArrowColor, series->ColorEachPoint);
}

void TfmSeries::ShowBubbleFeatures(TBubbleSeries* series)
{
    OPEN_FEATURES(piBubble, tsBubbleFeature, 50, series->Pointer->Pen);
    SetIndex(cbBubbleStyle, series->Pointer->Style);
    SetChecked(chbBubbleMargin, series->Pointer->InflateMargins);
    SetChecked(chbBubble3D, series->Pointer->Draw3D);
    SetChecked(chbBubbleDark, series->Pointer->Dark3D);
    crbBubbleColor->SetSelected(series->SeriesColor);
    SetChecked(chbBubbleColor, series->ColorEachPoint);
}

#undef OPEN_FEATURES

void TfmSeries::ShowFastLine(TFastLineSeries* series)
{
    // A fast line has only its pen to show. It has no Features page, and no enabler runs for it.
    ShowBorder(series->LinePen);
}

// ---------------------------------------------------------------------------------------------------------
// Enablers.
void TfmSeries::EnablePointer()
{
    // Every pointer control depends on Display points. The 3D box also needs a flat style and the
    // chart's 3D view. Dark 3D needs all of that plus 3D point checked. With style Circle (row 1),
    // both 3D boxes stay disabled whatever else is set.
    const bool display = chbPointDisplay->isChecked();
    EnableAll({lbPointPWidth, edPointPWidth, udPointPWidth, lbPointPHeight, edPointPHeight, udPointPHeight,
               lbPointPColor, crbPointPColor, lbPointPStyle, cbPointPStyle, chbPointPMargin},
              display);
    const bool flat = StyleHas3D(cbPointPStyle);
    const bool view3D = chb3D->isChecked();
    chbPointP3D->setEnabled(flat && display && view3D);
    chbPointPDark->setEnabled(flat && display && chbPointP3D->isChecked() && view3D);
}

void TfmSeries::EnableLineFeatures()
{
    // A single colour is offered only while Color each point is off, and Inverted only while
    // Stairs is on. Dark 3D needs the 3D view.
    EnableAll({lbLineColor, crbLineColor}, !chbLineColor->isChecked());
    chbLineInverted->setEnabled(chbLineStairs->isChecked());
    chbLineDark->setEnabled(chb3D->isChecked());
}

void TfmSeries::EnableBarFeatures()
{
    EnableAll({lbBarOrigin, edBarOrigin}, chbBarOrigin->isChecked());
    EnableAll({lbBarColor, crbBarColor}, !chbBarColor->isChecked());
    // Multiple Bar is offered only when the chart holds at least two series of the current bar's
    // own class, vertical checked first. For example, a vertical bar with BarCount 1 keeps it
    // disabled, even if there are three horizontal bars.
    const bool several = (BarSeries && BarCount >= 2) || (!BarSeries && HorizBarSeries && HorizBarCount >= 2);
    EnableAll({lbBarMult, cbBarMult}, several);
    chbBarDark->setEnabled(chb3D->isChecked());
}

void TfmSeries::EnableAreaFeatures()
{
    EnableAll({lbAreaColor, crbAreaColor}, !chbAreaColor->isChecked());
    chbAreaInvert->setEnabled(chbAreaStairs->isChecked());
    // Multiple Area needs at least two area series in the chart.
    EnableAll({lbAreaStyle, cbAreaStyle}, AreaCount >= 2);
}

void TfmSeries::EnablePointFeatures()
{
    const bool flat = StyleHas3D(cbPointStyle);
    const bool view3D = chb3D->isChecked();
    chbPoint3D->setEnabled(flat && view3D);
    chbPointDark->setEnabled(flat && chbPoint3D->isChecked() && view3D);
}

void TfmSeries::EnablePieFeatures()
{
    // The reverse of the other colour boxes: the pie's colour is offered only while Patterns is
    // checked.
    EnableAll({lbPieColor, crbPieColor}, chbPatterns->isChecked());
    const bool circled = chbPieCircle->isChecked();
    // A custom radius is editable only when its Auto box is off and the pie is not circled.
    // Circled also disables both Auto boxes.
    EnableAll({lbPieXRadius, edPieXRadius, udPieXRadius}, !chbPieXAuto->isChecked() && !circled);
    EnableAll({lbPieYRadius, edPieYRadius, udPieYRadius}, !chbPieYAuto->isChecked() && !circled);
    EnableAll({chbPieXAuto, chbPieYAuto}, !circled);
    // The other-slice value and label are offered only for a grouping style other than None (row
    // 0).
    EnableAll({lbPieValue, edPieValue, lbPieLabel, edPieLabel}, cbPieStyle->currentIndex() > 0);
    chbPieDark->setEnabled(chb3D->isChecked());
}

void TfmSeries::EnableGanttFeatures()
{
    const bool display = chbGanttConDisplay->isChecked();
    EnableAll({lbGanttConColor, crbGanttConColor, lbGanttConWidth, edGanttConWidth, udGanttConWidth}, display);
    // The line style is offered only while lines are displayed and the width's up-down stands at
    // exactly 1. At width 2 the style box is disabled.
    EnableAll({lbGanttConStyle, cbeGanttConStyle}, display && udGanttConWidth->Position() == 1);
    EnableAll({lbGanttColor, crbGanttColor}, !chbGanttColor->isChecked());
}

void TfmSeries::EnableArrowFeatures()
{
    EnableAll({lbArrowColor, crbArrowColor}, !chbArrowColor->isChecked());
}

void TfmSeries::EnableBubbleFeatures()
{
    EnableAll({lbBubbleColor, crbBubbleColor}, !chbBubbleColor->isChecked());
    const bool flat = StyleHas3D(cbBubbleStyle);
    const bool view3D = chb3D->isChecked();
    chbBubble3D->setEnabled(flat && view3D);
    chbBubbleDark->setEnabled(flat && chbBubble3D->isChecked() && view3D);
}

// Runs the enablers of every kind, not only the current kind, so pages of other kinds follow the
// 3D box as well.
void TfmSeries::EnableKinds3D()
{
    EnablePointer();
    EnableLineFeatures();
    EnableBarFeatures();
    EnableAreaFeatures();
    EnablePointFeatures();
    EnablePieFeatures();
    EnableBubbleFeatures();
}

// ---------------------------------------------------------------------------------------------------------
// Handlers by Tag.
void TfmSeries::KindCheckClick(QCheckBox* sender)
{
    const bool checked = sender->isChecked();
    // The Points page edits the pointer of a line series, or of an area series when there is no
    // line series.
    TCustomSeries* markers = LineSeries ? static_cast<TCustomSeries*>(LineSeries) : AreaSeries;
    TCustomBarSeries* bar = BarSeries ? static_cast<TCustomBarSeries*>(BarSeries) : HorizBarSeries;
    // The point Features page belongs to a plain point series only.
    TPointSeries* point = CurrentKind() == skPoint ? PointSeries : nullptr;
    // Each case writes only when the series of its kind is present, then reruns the page's enabler
    // when the box decides other controls. The enabler runs even without a series, so the controls
    // still follow the click.
    switch (Tag(sender)) {
    case 11: if (markers) markers->Pointer->InflateMargins = checked; break;
    case 12: if (markers) markers->Pointer->Dark3D = checked; break;
    case 13:
        if (markers)
            markers->Pointer->Draw3D = checked;
        EnablePointer();
        break;
    case 14:
        if (markers)
            markers->Pointer->Visible = checked;
        EnablePointer();
        break;
    case 15:
        if (LineSeries)
            LineSeries->ColorEachPoint = checked;
        EnableLineFeatures();
        break;
    case 16: if (LineSeries) LineSeries->InvertedStairs = checked; break;
    case 17:
        if (LineSeries)
            LineSeries->Stairs = checked;
        EnableLineFeatures();
        break;
    case 18: if (LineSeries) LineSeries->Dark3D = checked; break;
    case 19:
        if (bar)
            bar->UseYOrigin = checked;
        EnableBarFeatures();
        break;
    case 20:
        if (bar)
            bar->ColorEachPoint = checked;
        EnableBarFeatures();
        break;
    case 21: if (bar) bar->SideMargins = checked; break;
    case 22: if (bar) bar->Dark3D = checked; break;
    case 23:
        if (AreaSeries)
            AreaSeries->ColorEachPoint = checked;
        EnableAreaFeatures();
        break;
    case 24:
        if (AreaSeries)
            AreaSeries->Stairs = checked;
        EnableAreaFeatures();
        break;
    case 25: if (AreaSeries) AreaSeries->InvertedStairs = checked; break;
    case 26: if (point) point->Pointer->InflateMargins = checked; break;
    case 27: if (point) point->Pointer->Dark3D = checked; break;
    case 28:
        if (point)
            point->Pointer->Draw3D = checked;
        EnablePointFeatures();
        break;
    case 29:
        if (PieSeries)
            PieSeries->UsePatterns = checked;
        EnablePieFeatures();
        break;
    case 30:
        // Checking Auto stores 0. Clearing it stores the up-down's position, which ShowPieFeatures
        // set to the drawn radius. A pie drawn with a radius of 120 thus gets CustomXRadius 120
        // and keeps its size.
        if (PieSeries)
            PieSeries->CustomXRadius = checked ? 0 : udPieXRadius->Position();
        EnablePieFeatures();
        break;
    case 31:
        if (PieSeries)
            PieSeries->CustomYRadius = checked ? 0 : udPieYRadius->Position();
        EnablePieFeatures();
        break;
    case 32:
        if (PieSeries) {
            // A circled pie drops both custom radii to automatic. Unchecking Circled brings back
            // the up-down radius only on axes whose Auto box is off. With X on Auto and Y at 90,
            // only CustomYRadius becomes 90.
            PieSeries->Circled = checked;
            if (checked) {
                PieSeries->CustomXRadius = 0;
                PieSeries->CustomYRadius = 0;
            } else {
                if (!chbPieXAuto->isChecked())
                    PieSeries->CustomXRadius = udPieXRadius->Position();
                if (!chbPieYAuto->isChecked())
                    PieSeries->CustomYRadius = udPieYRadius->Position();
            }
        }
        EnablePieFeatures();
        break;
    case 33: if (PieSeries) PieSeries->Dark3D = checked; break;
    case 34:
        if (GanttSeries)
            GanttSeries->ConnectingPen->Visible = checked;
        EnableGanttFeatures();
        break;
    case 35:
        if (GanttSeries)
            GanttSeries->ColorEachPoint = checked;
        EnableGanttFeatures();
        break;
    case 36:
        if (ArrowSeries)
            ArrowSeries->ColorEachPoint = checked;
        EnableArrowFeatures();
        break;
    case 37:
        if (BubbleSeries)
            BubbleSeries->ColorEachPoint = checked;
        EnableBubbleFeatures();
        break;
    case 38: if (BubbleSeries) BubbleSeries->Pointer->InflateMargins = checked; break;
    case 39: if (BubbleSeries) BubbleSeries->Pointer->Dark3D = checked; break;
    case 40:
        if (BubbleSeries)
            BubbleSeries->Pointer->Draw3D = checked;
        EnableBubbleFeatures();
        break;
    default: break;
    }
}

void TfmSeries::KindColorSelect(TColorBox* sender)
{
    const TColor color = sender->Selected();
    // The Points page colour (Tag 3) goes to the pointer's brush. The other Tags colour the series
    // itself.
    TCustomSeries* markers = LineSeries ? static_cast<TCustomSeries*>(LineSeries) : AreaSeries;
    switch (Tag(sender)) {
    case 3: if (markers) markers->Pointer->Brush->Color = color; break;
    case 4: if (LineSeries) LineSeries->SeriesColor = color; break;
    case 5:
        // Either bar class is written through CurrentSeries, since one Features page serves both.
        if (BarSeries || HorizBarSeries)
            CurrentSeries->SeriesColor = color;
        break;
    case 6: if (AreaSeries) AreaSeries->SeriesColor = color; break;
    case 7:
        // The box shows the pointer's brush; a pick colours the series.
        if (CurrentKind() == skPoint)
            PointSeries->SeriesColor = color;
        break;
    case 8: if (PieSeries) PieSeries->CircleBackColor = color; break;
    case 9: if (ShapeSeries) ShapeSeries->SeriesColor = color; break;
    case 10: if (GanttSeries) GanttSeries->ConnectingPen->Color = color; break;
    case 11: if (GanttSeries) GanttSeries->SeriesColor = color; break;
    case 12: if (ArrowSeries) ArrowSeries->SeriesColor = color; break;
    case 13: if (BubbleSeries) BubbleSeries->SeriesColor = color; break;
    default: break;
    }
}

void TfmSeries::KindPatternSelect(QComboBox* sender)
{
    // An index of -1, such as from a box being cleared, writes nothing.
    const int index = sender->currentIndex();
    if (index < 0)
        return;
    // The row index is taken as the brush style itself, which is why PatternItems follows the
    // brush style order.
    const auto brush = static_cast<TBrushStyle>(index);
    switch (Tag(sender)) {
    case 2: if (LineSeries) LineSeries->LineBrush = brush; break;
    case 3:
        if (BarSeries || HorizBarSeries)
            static_cast<TCustomBarSeries*>(CurrentSeries)->BarBrush->Style = brush;
        break;
    case 4: if (AreaSeries) AreaSeries->AreaBrush = brush; break;
    case 5: if (ShapeSeries) ShapeSeries->Brush->Style = brush; break;
    case 6:
        if (GanttSeries)
            GanttSeries->ConnectingPen->Style = static_cast<TPenStyle>(index);
        break;
    case 7: if (ArrowSeries) ArrowSeries->Pointer->Brush->Style = brush; break;
    default: break;
    }
}

void TfmSeries::KindComboSelect(QComboBox* sender)
{
    // Every row index here is cast straight to the series' enum, so the rows of each box follow
    // the order of that enum.
    const int index = sender->currentIndex();
    if (index < 0)
        return;
    TCustomSeries* markers = LineSeries ? static_cast<TCustomSeries*>(LineSeries) : AreaSeries;
    TCustomBarSeries* bar = BarSeries ? static_cast<TCustomBarSeries*>(BarSeries) : HorizBarSeries;
    switch (Tag(sender)) {
    case 2:
        if (markers)
            markers->Pointer->Style = static_cast<TSeriesPointerStyle>(index);
        // The pointer style decides whether 3D can be offered, so the enabler runs after the
        // write.
        EnablePointer();
        break;
    case 3: if (bar) bar->BarStyle = static_cast<TBarStyle>(index); break;
    case 4: if (bar) bar->MultiBar = static_cast<TMultiBar>(index); break;
    case 5: if (AreaSeries) AreaSeries->MultiArea = static_cast<TMultiArea>(index); break;
    case 6:
        // The Features style box applies only to a plain point series, not to the point-derived
        // kinds.
        if (CurrentKind() == skPoint)
            PointSeries->Pointer->Style = static_cast<TSeriesPointerStyle>(index);
        EnablePointFeatures();
        break;
    case 7:
        if (PieSeries)
            PieSeries->OtherSlice->Style = static_cast<TPieOtherStyle>(index);
        EnablePieFeatures();
        break;
    case 8:
        // The charting component orders the values; the chart draws them anew.
        if (PieSeries) {
            PieSeries->PieValues->Order = static_cast<TChartListOrder>(index);
            PieSeries->Changed();
        }
        break;
    case 9: if (ShapeSeries) ShapeSeries->Style = static_cast<TChartShapeStyle>(index); break;
    case 10:
        if (BubbleSeries)
            BubbleSeries->Pointer->Style = static_cast<TSeriesPointerStyle>(index);
        EnableBubbleFeatures();
        break;
    default: break;
    }
}

void TfmSeries::KindRadioClick(QRadioButton* sender)
{
    // The three radios belong to the shape page only; with no shape series a click writes nothing.
    if (!ShapeSeries)
        return;
    switch (Tag(sender)) {
    case 152: ShapeSeries->Alignment = taLeftJustify; break;
    case 153: ShapeSeries->Alignment = taCenter; break;
    case 154: ShapeSeries->Alignment = taRightJustify; break;
    default: break;
    }
}

void TfmSeries::KindNumberWrite(int tag, int value)
{
    // The tag is the edit's Tag as passed by NewKindEdit (4 to 7, 9 to 12, 15, 16 and 21 to 24),
    // not the up-down's. Values arrive already within the ranges the builders gave each up-down.
    TCustomSeries* markers = LineSeries ? static_cast<TCustomSeries*>(LineSeries) : AreaSeries;
    TCustomBarSeries* bar = BarSeries ? static_cast<TCustomBarSeries*>(BarSeries) : HorizBarSeries;
    TPointSeries* point = CurrentKind() == skPoint ? PointSeries : nullptr;
    switch (tag) {
    case 4: if (markers) markers->Pointer->HorizSize = value; break;
    case 5: if (markers) markers->Pointer->VertSize = value; break;
    case 6: if (bar) bar->BarWidthPercent = value; break;
    case 7: if (bar) bar->OffsetPercent = value; break;
    case 9: if (point) point->Pointer->HorizSize = value; break;
    case 10: if (point) point->Pointer->VertSize = value; break;
    case 11: if (PieSeries) PieSeries->CustomXRadius = value; break;
    case 12: if (PieSeries) PieSeries->CustomYRadius = value; break;
    case 15: if (PieSeries) PieSeries->RotationAngle = value; break;
    case 16: if (PieSeries) PieSeries->ExplodeBiggest = value; break;
    // The connecting width decides whether the line style is offered, so the Gantt enabler runs
    // after it.
    case 21:
        if (GanttSeries)
            GanttSeries->ConnectingPen->Width = value;
        EnableGanttFeatures();
        break;
    case 22: if (GanttSeries) GanttSeries->Pointer->VertSize = value; break;
    case 23: if (ArrowSeries) ArrowSeries->Pointer->HorizSize = value; break;
    case 24: if (ArrowSeries) ArrowSeries->Pointer->VertSize = value; break;
    default: break;
    }
}

void TfmSeries::KindRealEdit(int tag, const QString& text)
{
    // The text comes from a checked edit. The value goes to the bar origin (Tag 8), the
    // other-slice value (Tag 13) or one of the shape's corners (Tags 17 to 20).
    const double value = static_cast<double>(StrToFloat(text));
    TCustomBarSeries* bar = BarSeries ? static_cast<TCustomBarSeries*>(BarSeries) : HorizBarSeries;
    switch (tag) {
    case 8: if (bar) bar->YOrigin = value; break;
    case 13: if (PieSeries) PieSeries->OtherSlice->Value = value; break;
    case 17:
    case 18:
    case 19:
    case 20: {
        if (!ShapeSeries)
            break;
        // A corner may meet the other one but not pass it.
        TChartShape* s = ShapeSeries;
        // Tags 17 and 19 are X0 and Y0, which may not exceed X1 or Y1. Tags 18 and 20 are X1 and
        // Y1, which may not fall below X0 or Y0.
        const bool low = tag == 17 || tag == 19;
        // The opposite coordinate on the same axis is the limit.
        const double other = tag == 17 ? s->X1.Get() : tag == 18 ? s->X0.Get() : tag == 19 ? s->Y1.Get() : s->Y0.Get();
        // Equal values pass. With X1 at 10, typing 12 into X0 sets FailedShapeLimit to 10 and
        // throws WarValueMax, and X0 keeps its old value. Typing 10 is stored.
        if (low ? value > other : value < other) {
            FailedShapeLimit = other;
            throw ECustomErr2(Messages->Values(low ? "WarValueMax" : "WarValueMin"));
        }
        (tag == 17 ? s->X0 : tag == 18 ? s->X1 : tag == 19 ? s->Y0 : s->Y1) = value;
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------------------
void TfmSeries::mmShapeTextChange()
{
    // Writes only for a shape series and only for user edits, not while ShowShapeFeatures loads
    // the memo.
    if (ShapeSeries && !ShapeTextLoading)
    {
        // An empty memo is no lines at all, not one empty line.
        const QString text = mmShapeText->toPlainText();
        ShapeSeries->Text = TStringList(text.isEmpty() ? QStringList() : text.split('\n'));
    }
}

void TfmSeries::btnShapeFontClick()
{
    // The font is edited on the shape series' own font object; nothing is written when the current
    // series is not a shape.
    if (ShapeSeries)
        EditFont(ShapeSeries->Font);
}

// ---------------------------------------------------------------------------------------------------------
void TfmSeries::SavePieRadii()
{
    // Records the custom radii of every pie in the chart, in chart order, whatever series is
    // current.
    PieRadii.clear();
    for (TChartSeries* series : Chart()->SeriesList())
        if (auto* pie = qobject_cast<TPieSeries*>(series))
            PieRadii.push_back({series, pie->CustomXRadius, pie->CustomYRadius});
}

void TfmSeries::RestorePieRadii()
{
    // Saved pies no longer in the chart are skipped. Each saved pointer is only compared against
    // the present series before it is cast and written.
    const std::vector<TChartSeries*>& present = Chart()->SeriesList();
    for (const TPieRadii& radii : PieRadii) {
        if (std::find(present.begin(), present.end(), radii.Series) == present.end())
            continue;
        // Only pies were saved, so the cast matches a series that is still present.
        auto* pie = qobject_cast<TPieSeries*>(radii.Series);
        pie->CustomXRadius = radii.CustomXRadius;
        pie->CustomYRadius = radii.CustomYRadius;
    }
}
