// The Axes dialog: the five axes of a document's chart (chosen in a tree), the chart's switch for all axes
// and the document's date-time flags of x and y. Pages: scale (uAxis.cpp), title, labels and label format
// (uAxisLabels.cpp), ticks, minor ticks and grid (uAxisTicks.cpp). Every change goes into the chart at once;
// Cancel restores the axes section (key 2) and the date-time flags (key 0). The left and right axes, and the
// top and bottom axes, share their bounds and scale. Built on the property dialog frame (uPropDlg).
#pragma once

#include "dialogs/uPropDlg.h"

class QSlider;
class QTreeWidget;
class QTreeWidgetItem;
class QFrame;
class TChartAxis;

// The number format of the labels as the format page shows it.
struct TValuesFormat {
    bool General = true;
    int ScientSym = 0;  // the item of "e+", "e-", "E+", "E-"
    int Digits = 0;     // decimal digits
    bool ThousSep = false;
};
// What an axis's AxisValuesFormat says (scientific when it holds an "E" or "e").
TValuesFormat ParseValuesFormat(const QString& format);
// The AxisValuesFormat of the page's choices: "#,##0.###" for three digits with the separator,
// "0.0####E+00#" for the scientific "E+" (whose digit count does not enter).
QString BuildValuesFormat(const TValuesFormat& format);

// The label increments offered on a date-time axis, in days (23 items).
constexpr int IncrementItems = 23;
double IncrementStepOfItem(int item);
// The item whose step is the increment (within 1e-7), or -1.
int FindIncrementStep(double increment);

// The date-time formats offered (14 items).
constexpr int DateFormatItems = 14;
QString DateTimeFormatOfItem(int item);
// The item whose format text occurs in the axis's DateTimeFormat, the last items tried first; -1 for none.
int DateFormatIndexOf(const QString& dateTimeFormat);

// Where the dialog goes beside axis 1 (left), 2 (right), 3 (top), 4 (bottom) or 5 (depth) drawn at the pixel
// position pos, the chart's 3D offsets dx (across) and dy (upwards), the chart's client origin at origin, on a
// screen of screen size: its left and top.
QPoint AxisDialogPlace(int axis, int pos, int dx, int dy, QPoint origin, QSize dialog, QSize screen);

// The angle of a track-bar step (0, 90, 180, 270, and 0 at the right end) and the step of an angle.
int AngleOfStep(int position);
int StepOfAngle(int angle);

class TfmAxis : public TPropertyDialog {
    Q_OBJECT
public:
    explicit TfmAxis(TfmChild* owner);

    // --- frame
    QFrame* Panel1 = nullptr;
    QTreeWidget* tvAxis = nullptr;  // "Axes" with "Left Axis", "Right Axis", "Top Axis", "Bottom Axis", "Depth Axis"
    QTabWidget* pgcAxis = nullptr;
    QCheckBox* chbAxis = nullptr;

    // --- page "Main"
    QWidget* tsMain = nullptr;
    QGroupBox *gbAttrib = nullptr, *gbBounds = nullptr, *gbLogar = nullptr;
    QLabel *lbAxisColor = nullptr, *lbAxisWidth = nullptr, *lbAxisMin = nullptr, *lbAxisMax = nullptr,
           *lbLogBase = nullptr;
    TColorBox* crbAxisColor = nullptr;
    QLineEdit* edAxisWidth = nullptr;
    TUpDown* udAxisWidth = nullptr;
    QCheckBox* chbInvert = nullptr;
    QLineEdit *edAxisMin = nullptr, *edAxisMax = nullptr;
    QCheckBox* chbAxisAuto = nullptr;
    QLineEdit* edLogBase = nullptr;
    TUpDown* udLogBase = nullptr;
    QCheckBox *chbLog = nullptr, *chbSelAxis = nullptr;

    // --- page "Title"
    QWidget* tsTitle = nullptr;
    QGroupBox *gbTitle = nullptr, *gbTitlePosition = nullptr;
    QLabel *lbTitleText = nullptr, *lbTitleAngle = nullptr, *lbTitleMargin = nullptr;
    QLabel *lbTitleDegree0 = nullptr, *lbTitleDegree180 = nullptr, *lbTitleDegree360 = nullptr;
    QLineEdit* edTitleText = nullptr;
    QPushButton* btnTitleFont = nullptr;
    QSlider* tbTitleAngle = nullptr;
    QLineEdit* edTitleMargin = nullptr;
    TUpDown* udTitleMargin = nullptr;

    // --- page "Labels"
    QWidget* tsLabel = nullptr;
    QGroupBox *gbLabelPos = nullptr, *gbIncrem = nullptr, *gbLabelAtrib = nullptr;
    QLabel *lbLabelMargin = nullptr, *lbLabelSepar = nullptr, *lbLabelAngle = nullptr, *lbLabelIncrem = nullptr,
           *lbLabelStyle = nullptr;
    QLabel *lbLabelAngle0 = nullptr, *lbLabelAngle180 = nullptr, *lbLabelAngle360 = nullptr;
    QLineEdit *edLabelMargin = nullptr, *edLabelSepar = nullptr;
    TUpDown *udLabelMargin = nullptr, *udLabelSepar = nullptr;
    QSlider* tbLabelAngle = nullptr;
    QCheckBox *chbStartEndAxis = nullptr, *chbAutoLabel = nullptr, *chbLabelVis = nullptr;
    QComboBox* cbIncrement = nullptr;
    QLineEdit* edLabelIncrem = nullptr;
    QComboBox* cbLabelStyle = nullptr;
    QPushButton* btnFontLabel = nullptr;

    // --- page "Labels format"
    QWidget* tsLabFormat = nullptr;
    QGroupBox *gbNumFormat = nullptr, *GroupBox1 = nullptr, *gbDateForm = nullptr;
    QRadioButton *rbGeneral = nullptr, *rbScientific = nullptr;
    QLabel *lbScientSym = nullptr, *lbQuantDig2 = nullptr, *lbDate_Time = nullptr;
    QComboBox* cbScientSym = nullptr;
    QLineEdit* edQuantDig = nullptr;
    TUpDown* udQuantDig = nullptr;
    QCheckBox *chbThousSep = nullptr, *chbDateTime = nullptr;
    QComboBox* cbDate_Time = nullptr;

    // --- page "Main ticks"
    QWidget* tsMainTicks = nullptr;
    QGroupBox *gbTick = nullptr, *gbInnerTick = nullptr;
    QLabel *lbTickColor = nullptr, *lbTickWidth = nullptr, *lbTickLength = nullptr;
    QLabel *lbInnerColor = nullptr, *lbInnerWidth = nullptr, *lbInnerLength = nullptr;
    TColorBox *crbTickColor = nullptr, *crbInnerColor = nullptr;
    QLineEdit *edTickWidth = nullptr, *edTickLength = nullptr, *edInnerWidth = nullptr, *edInnerLength = nullptr;
    TUpDown *udTickWidth = nullptr, *udTickLength = nullptr, *udInnerWidth = nullptr, *udInnerLength = nullptr;
    QCheckBox *chbTicks = nullptr, *chbInner = nullptr;

    // --- page "Minor ticks"
    QWidget* tsMinor = nullptr;
    QGroupBox* gbMinorTick = nullptr;
    QLabel *lbMinorColor = nullptr, *lbMinorWidth = nullptr, *lbMinorLength = nullptr, *lbMinorCount = nullptr;
    TColorBox* crbMinorColor = nullptr;
    QLineEdit *edMinorWidth = nullptr, *edMinorLength = nullptr, *edMinorCount = nullptr;
    TUpDown *udMinorWidth = nullptr, *udMinorLength = nullptr, *udMinorCount = nullptr;
    QCheckBox* chbMinorVis = nullptr;

    // --- page "Grid"
    QWidget* tsGrid = nullptr;
    QGroupBox *gbGrid = nullptr, *gbMinorGrid = nullptr;
    QLabel *lbGridColor = nullptr, *lbGridStyle = nullptr, *lbGridWidth = nullptr;
    QLabel *lbMinorGrColor = nullptr, *lbMinorGrStyle = nullptr, *lbMinorGrWidth = nullptr;
    TColorBox *crbGridColor = nullptr, *crbMinorGrColor = nullptr;
    QComboBox *cbeGridStyle = nullptr, *cbeMinorGrStyle = nullptr;
    QLineEdit *edGridWidth = nullptr, *edMinorGrWidth = nullptr;
    TUpDown *udGridWidth = nullptr, *udMinorGrWidth = nullptr;
    QCheckBox *chbGridVis = nullptr, *chbMinorGrVis = nullptr;

    // Set at the end of the first show: from then on a typed title sets the title's room.
    bool Shown = false;

    // The tree's node by absolute index: 0 the root, 1 left, 2 right, 3 top, 4 bottom, 5 depth.
    QTreeWidgetItem* Node(int absoluteIndex) const;
    // The absolute index of the selected node (0 for the root or none).
    int SelectedIndex() const;
    // The selected axis; none for the root.
    TChartAxis* SelectedAxis() const;
    // The other axis of the selected axis's pair; none for the depth axis and the root.
    TChartAxis* PartnerAxis() const;
    bool DepthSelected() const { return SelectedIndex() == 5; }
    // Left or right selected (the y pair).
    bool VerticalSelected() const { return SelectedIndex() == 1 || SelectedIndex() == 2; }

    // --- life cycle and frame
    void LoadMesResources();
    void FormCreate();
    void FormShow() override;
    void UpdateAxisPages();
    void pgcAxisChange();
    void chbAxisClick();
    void tvAxisChange();

    // --- loading
    void LoadAxisControls(TChartAxis* axis);
    void LoadDepthAxisControls(TChartAxis* axis);
    void LoadAxisBounds(TChartAxis* axis);
    void LoadTitleAndLabels(TChartAxis* axis);
    void LoadTicksAndGrid(TChartAxis* axis);
    void LoadNumberFormat(const QString& format);
    void LoadDateFormatIndex(const QString& format);

    // --- the shared handlers, by the sender's Tag
    void chbAxisAutoClick(QCheckBox* sender);
    void ApplyCheckBox(int tag, TChartAxis* axis, bool checked);
    void crbAxisColorSelect(TColorBox* sender);
    void ApplyColor(int tag, TChartAxis* axis, TColor color);
    // What a whole-number edit or its up-down writes, by the edit's Tag.
    void IAuxEditExit(int tag, int value);
    // The bounds and increment edits' check, by the edit's Tag: 0 Minimum, 1 Maximum, 7 Increment.
    void DAuxEditExit(int tag, const QString& text);
    // The partner takes the selected axis's bounds (then Automatic and Logarithmic, or the base).
    void CopyBoundsToPartner();
    void CopyScaleToPartner();

    // --- page rules
    void UpdateMainPage();
    void UpdateLabelsPage();
    void UpdateFormatPage();
    void UpdateTickControls();
    void UpdateInnerTickControls();
    void UpdateMinorTickControls();
    void UpdateGridControls();
    void UpdateMinorGridControls();

    // --- title, labels and format pages
    void edTitleTextChange();
    void ApplyTitleText(TChartAxis* axis, bool vertical);
    void tbTitleAngleChange();
    void tbLabelAngleChange();
    void btnTitleFontClick();
    void btnFontLabelClick();
    void cbLabelStyleSelect();
    void cbIncrementSelect();
    void rbGeneralClick();
    void cbScientSymSelect();
    void cbDate_TimeSelect();
    void chbDateTimeClick();
    void ApplyValuesFormat();

    // --- grid pages
    void cbeGridStyleSelect(QComboBox* sender);

    // --- placement and the series' date-time flags
    void PlaceNearAxis();
    void ApplyDateTimeFlagX();
    void ApplyDateTimeFlagY();

protected:
    void WriteSections(TSaveLoad& saveLoad, TStringList* list) override;
    void ReadSections(TSaveLoad& saveLoad, const TStringList* list) override;
    QString EditExitLabel(const QLineEdit* edit) const override;

private:
    void CreateMainPage();
    void CreateTitlePage();
    void CreateLabelPages();
    void CreateTickPages();
    // Runs the enabling rules of every page in their order.
    void UpdateAllPages();
    // The bounds edits' messages: the limit of the failed check, with five decimals of mantissa.
    void ShowBoundMessage(const Exception& e);
    // A unit edit with its up-down that writes through IAuxEditExit.
    QLineEdit* NewAxisEdit(QWidget* parent, const char* name, const char* upDownName, int tag, QRect geometry,
                           int min, int max, const TUnit& unit, TUpDown** upDown);
    // Loading the controls must not write the loaded values back.
    bool Loading = false;
    // Which bound failed, for the message: 0 minimum, 1 maximum.
    double FailedLimit = 0;
    TUnit UnitNone{QString()};
};
