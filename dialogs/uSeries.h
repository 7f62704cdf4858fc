// The Series dialog: every series of one chart in a list, and for the selected series its general state and
// border pen, its marks, the number format of its marks and, for a function series, the series it is
// computed from. Every change goes into the chart at once; Cancel puts the whole series set back as it was
// when the dialog opened: records, order, function sources and the chart's 3D view. Built on the property
// dialog frame (uPropDlg). The pages live in their own files: uSeries.cpp (list, General page, 3D box,
// snapshot), uSeriesMarks.cpp (Marks and Mark value format), uSeriesKinds.cpp (Points and the Features
// pages of the kinds), uSeriesFunction.cpp (Function).
#pragma once

#include "dialogs/uPropDlg.h"

#include <array>
#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAddTeeFunction;
class TAreaSeries;
class TArrowSeries;
class TAverageTeeFunction;
class TBarSeries;
class TBubbleSeries;
class TChartSeries;
class TCustomBarSeries;
class TSeriesPointer;
class TChartShape;
class TDivideTeeFunction;
class TFastLineSeries;
class TGanttSeries;
class THighTeeFunction;
class THorizBarSeries;
class TLineSeries;
class TLowTeeFunction;
class TMultiplyTeeFunction;
class TPieSeries;
class TPointSeries;
class TSubtractTeeFunction;
class TTeeFunction;

// The kind numbers of the series list: the image index of the session's ilTypeGraph. They differ from
// the type codes of the document file.
enum TSeriesKind : int {
    skNone = -1,
    skLine = 0,
    skBar = 1,
    skHorizBar = 2,
    skArea = 3,
    skPoint = 4,
    skPie = 5,
    skFastLine = 6,
    skShape = 7,
    skGantt = 8,
    skArrow = 9,
    skBubble = 10,
};

// The kind a series is decided as: the classes are tested in the order line, bar, horizontal bar, area, pie,
// fast line, shape, Gantt, arrow, bubble, point, and the first that fits wins (Gantt, arrow and bubble
// series are point series too; a function series is a line series).
TSeriesKind SeriesKindOf(const TChartSeries* series);

// The word of a function's class ("Average ") followed by "function"; empty for no function.
QString FunctionTitle(const TTeeFunction* function);

// The mark value format that the page's controls describe: a general format with digits decimal places
// (with or without grouping of thousands), or a scientific one with the exponent symbol ("e+", "E-", ...).
QString BuildValueFormat(bool scientific, const QString& symbol, int digits, bool thousands);

// What the page shows for a format text.
struct TValueFormatSettings {
    bool Scientific = false;
    QString Symbol;  // "e+", "e-", "E+" or "E-"
    int Digits = 0;  // as computed; the up-down keeps it within its range
    bool Thousands = false;
};
TValueFormatSettings ParseValueFormat(const QString& format);

class TfmSeries : public TPropertyDialog {
    Q_OBJECT
public:
    explicit TfmSeries(TfmChild* owner);
    ~TfmSeries() override;

    // --- the pages of pgcGraph by page index; absent pages are null
    enum { PageCount = 14 };
    static const std::array<int, PageCount> PageHelp;

    // Components outside the pages.
    QTreeWidget* lvSeries = nullptr;  // one column "Graph"
    QToolButton* bbtnUp = nullptr;    // Tag 160
    QToolButton* bbtnDown = nullptr;  // Tag 161
    QTabWidget* pgcGraph = nullptr;
    QCheckBox* chb3D = nullptr;       // Tag 1
    std::array<QWidget*, PageCount> Pages{};

    // General page.
    QWidget* tsGeneral = nullptr;
    QGroupBox* gbBorder = nullptr;
    QLabel *lbBorderColor = nullptr, *lbBorderStyle = nullptr, *lbBorderWidth = nullptr;
    TColorBox* crbBorderColor = nullptr;
    QComboBox* cbeBorderStyle = nullptr;
    QLineEdit* edBorderWidth = nullptr;
    TUpDown* udBorderWidth = nullptr;
    QCheckBox* chbBorder = nullptr;
    QGroupBox* gbShowLegend = nullptr;
    QCheckBox* chbInLegend = nullptr;
    QCheckBox* chbActive = nullptr;

    // Marks page.
    QWidget* tsMarks = nullptr;
    QCheckBox* chbVisMark = nullptr;
    QGroupBox* gbMarkPos = nullptr;
    QLabel* lbArrLength = nullptr;
    QLineEdit* edArrLength = nullptr;
    TUpDown* udArrLength = nullptr;
    QCheckBox* chbClip = nullptr;
    QGroupBox* gbMarkTxt = nullptr;
    QLabel* lbMarkStyle = nullptr;
    QComboBox* cbMarkStyle = nullptr;
    QPushButton* btnFont = nullptr;
    QGroupBox* gbMarkBorder = nullptr;
    QLabel *lbMarkColor = nullptr, *lbMarkBStyle = nullptr, *lbMarkWidth = nullptr;
    TColorBox* crbMarkColor = nullptr;
    QComboBox* cbeMarkBStyle = nullptr;
    QLineEdit* edMarkWidth = nullptr;
    TUpDown* udMarkWidth = nullptr;
    QCheckBox* chbMarkBDisplay = nullptr;
    QGroupBox* gbMarkColor = nullptr;
    QLabel* lbBackColor = nullptr;
    TColorBox* crbBackColor = nullptr;
    QCheckBox* chbTransp = nullptr;

    // Mark value format page.
    QWidget* tsSerFormat = nullptr;
    QGroupBox* gbNumFormat = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton *rbGeneral = nullptr, *rbScientific = nullptr;
    QLabel* lbScientSym = nullptr;
    QComboBox* cbScientSym = nullptr;
    QLabel* lbQuantDig2 = nullptr;
    QLineEdit* edQuantDig = nullptr;
    TUpDown* udQuantDig = nullptr;
    QCheckBox* chbThousSep = nullptr;

    // Function page.
    QWidget* tsFunc = nullptr;
    QLabel* stTypeFunc = nullptr;
    QGroupBox* gbSerConnect = nullptr;
    QLabel *lbAvailable = nullptr, *lbSelected = nullptr;
    QListWidget* lbxAvailable = nullptr;
    QListWidget* lbxSelected = nullptr;
    QToolButton* bbtnRight = nullptr;  // Tag 162
    QToolButton* bbtnLeft = nullptr;   // Tag 163

    // Points page and the Features pages of the kinds (uSeriesKinds.cpp).
    QWidget *tsPoint = nullptr, *tsLineFeature = nullptr, *tsBarFeature = nullptr, *tsAreaFeature = nullptr,
            *tsPointFeature = nullptr, *tsPieFeature = nullptr, *tsShapeFeature = nullptr, *tsGanttFeature = nullptr,
            *tsArrowFeature = nullptr, *tsBubbleFeature = nullptr;
    // Points.
    QCheckBox *chbPointDisplay = nullptr, *chbPointPMargin = nullptr, *chbPointP3D = nullptr, *chbPointPDark = nullptr;
    QLabel *lbPointPWidth = nullptr, *lbPointPHeight = nullptr, *lbPointPColor = nullptr, *lbPointPStyle = nullptr;
    QLineEdit *edPointPWidth = nullptr, *edPointPHeight = nullptr;
    TUpDown *udPointPWidth = nullptr, *udPointPHeight = nullptr;
    TColorBox* crbPointPColor = nullptr;
    QComboBox* cbPointPStyle = nullptr;
    // Line.
    QLabel *lbLinePattern = nullptr, *lbLineColor = nullptr;
    QComboBox* cbeLinePattern = nullptr;
    QCheckBox *chbLineDark = nullptr, *chbLineStairs = nullptr, *chbLineInverted = nullptr, *chbLineColor = nullptr;
    TColorBox* crbLineColor = nullptr;
    // Bar.
    QLabel *lbBarMult = nullptr, *lbBarStyle = nullptr, *lbBarPattern = nullptr, *lbBarWidth = nullptr,
           *lbBarOffset = nullptr, *lbBarOrigin = nullptr, *lbBarColor = nullptr;
    QComboBox *cbBarMult = nullptr, *cbBarStyle = nullptr, *cbeBarPattern = nullptr;
    QCheckBox *chbBarMargins = nullptr, *chbBarDark = nullptr, *chbBarOrigin = nullptr, *chbBarColor = nullptr;
    QLineEdit *edBarWidth = nullptr, *edBarOffset = nullptr, *edBarOrigin = nullptr;
    TUpDown *udBarWidth = nullptr, *udBarOffset = nullptr;
    TColorBox* crbBarColor = nullptr;
    // Area.
    QLabel *lbAreaPattern = nullptr, *lbAreaStyle = nullptr, *lbAreaColor = nullptr;
    QComboBox *cbeAreaPattern = nullptr, *cbAreaStyle = nullptr;
    QCheckBox *chbAreaStairs = nullptr, *chbAreaInvert = nullptr, *chbAreaColor = nullptr;
    TColorBox* crbAreaColor = nullptr;
    // Point.
    QLabel *lbPointWidth = nullptr, *lbPointHeight = nullptr, *lbPointColor = nullptr, *lbPointStyle = nullptr;
    QLineEdit *edPointWidth = nullptr, *edPointHeight = nullptr;
    TUpDown *udPointWidth = nullptr, *udPointHeight = nullptr;
    TColorBox* crbPointColor = nullptr;
    QComboBox* cbPointStyle = nullptr;
    QCheckBox *chbPointMargin = nullptr, *chbPoint3D = nullptr, *chbPointDark = nullptr;
    // Pie.
    QLabel *lbPieOrder = nullptr, *lbPieExplode = nullptr, *lbPieRotate = nullptr, *lbPieStyle = nullptr,
           *lbPieValue = nullptr, *lbPieLabel = nullptr, *lbPieXRadius = nullptr, *lbPieYRadius = nullptr,
           *lbPieColor = nullptr;
    QComboBox *cbPieOrder = nullptr, *cbPieStyle = nullptr;
    QLineEdit *edPieExplode = nullptr, *edPieRotate = nullptr, *edPieValue = nullptr, *edPieLabel = nullptr,
              *edPieXRadius = nullptr, *edPieYRadius = nullptr;
    TUpDown *udPieExplode = nullptr, *udPieRotate = nullptr, *udPieXRadius = nullptr, *udPieYRadius = nullptr;
    QCheckBox *chbPieXAuto = nullptr, *chbPieYAuto = nullptr, *chbPieCircle = nullptr, *chbPatterns = nullptr,
              *chbPieDark = nullptr;
    TColorBox* crbPieColor = nullptr;
    // Shape.
    QLabel *lbShapeLeft = nullptr, *lbShapeRight = nullptr, *lbShapeTop = nullptr, *lbShapeBottom = nullptr,
           *lbShapeStyle = nullptr, *lbShapePattern = nullptr, *lbShapeColor = nullptr;
    QLineEdit *edShapeLeft = nullptr, *edShapeRight = nullptr, *edShapeTop = nullptr, *edShapeBottom = nullptr;
    QComboBox *cbShapeStyle = nullptr, *cbeShapePattern = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton *rbShapeLeft = nullptr, *rbShapeCenter = nullptr, *rbShapeRight = nullptr;
    QPlainTextEdit* mmShapeText = nullptr;
    QPushButton* btnShapeFont = nullptr;
    TColorBox* crbShapeColor = nullptr;
    bool ShapeTextLoading = false;
    // Gantt.
    QLabel *lbGanttHeight = nullptr, *lbGanttColor = nullptr, *lbGanttConColor = nullptr, *lbGanttConStyle = nullptr,
           *lbGanttConWidth = nullptr;
    QLineEdit *edGanttHeight = nullptr, *edGanttConWidth = nullptr;
    TUpDown *udGanttHeight = nullptr, *udGanttConWidth = nullptr;
    TColorBox *crbGanttColor = nullptr, *crbGanttConColor = nullptr;
    QCheckBox *chbGanttColor = nullptr, *chbGanttConDisplay = nullptr;
    QComboBox* cbeGanttConStyle = nullptr;
    // Arrow.
    QLabel *lbArrowWidth = nullptr, *lbArrowHeight = nullptr, *lbArrowPattern = nullptr, *lbArrowColor = nullptr;
    QLineEdit *edArrowWidth = nullptr, *edArrowHeight = nullptr;
    TUpDown *udArrowWidth = nullptr, *udArrowHeight = nullptr;
    QComboBox* cbeArrowPattern = nullptr;
    TColorBox* crbArrowColor = nullptr;
    QCheckBox* chbArrowColor = nullptr;
    // Bubble.
    QLabel *lbBubbleStyle = nullptr, *lbBubbleColor = nullptr;
    QComboBox* cbBubbleStyle = nullptr;
    QCheckBox *chbBubbleMargin = nullptr, *chbBubble3D = nullptr, *chbBubbleDark = nullptr, *chbBubbleColor = nullptr;
    TColorBox* crbBubbleColor = nullptr;

    // --- state
    std::vector<TChartSeries*> OpeningOrder;
    // For each function series, in chart order at opening, its sources then.
    std::vector<std::vector<TChartSeries*>> SourceSnapshots;
    std::vector<TChartSeries*> AvailableSources;
    TChartSeries* CurrentSeries = nullptr;
    // The current series seen as each class; several at once for the point-derived kinds.
    TLineSeries* LineSeries = nullptr;
    TBarSeries* BarSeries = nullptr;
    THorizBarSeries* HorizBarSeries = nullptr;
    TAreaSeries* AreaSeries = nullptr;
    TPointSeries* PointSeries = nullptr;
    TPieSeries* PieSeries = nullptr;
    TFastLineSeries* FastLineSeries = nullptr;
    TChartShape* ShapeSeries = nullptr;
    TGanttSeries* GanttSeries = nullptr;
    TArrowSeries* ArrowSeries = nullptr;
    TBubbleSeries* BubbleSeries = nullptr;
    TTeeFunction* CurrentFunction = nullptr;
    TAddTeeFunction* AddFunction = nullptr;
    TSubtractTeeFunction* SubtractFunction = nullptr;
    TMultiplyTeeFunction* MultiplyFunction = nullptr;
    TDivideTeeFunction* DivideFunction = nullptr;
    THighTeeFunction* HighFunction = nullptr;
    TLowTeeFunction* LowFunction = nullptr;
    TAverageTeeFunction* AverageFunction = nullptr;
    int BarCount = 0, HorizBarCount = 0, AreaCount = 0;
    bool Saved3D = false;
    // 0 General, Marks or Mark value format; 1 Points; 2 a Features page; 3 Function.
    int PageKind = 0;
    // Plain numbers (the digit count) carry no unit.
    TUnit UnitNone{""};

    // --- 5.130: list, General page, 3D box
    void LoadMesResources();
    void FormCreate();
    void ShowListView();
    void UpdateListView(int first, int second);
    void AddListItem(TChartSeries* series, int imageIndex);
    void ClassifySeries();
    void ClassifyFunction();
    // The kind of the current series in the classification order.
    TSeriesKind CurrentKind() const;
    void PlaceAtScreenCorner();
    int HelpForPage() const;
    void pgcGraphChange();
    void lvSeriesSelectItem();
    void lvSeriesEdited(QTreeWidgetItem* item);
    void bbtnUpClick();
    void bbtnDownClick();
    void UpdateMoveButtons();
    void ShowGeneral(TChartSeries* series);
    void ShowBorder(const TChartPen* pen);
    void EnableGeneral();
    void SetBorderVisible(bool value);
    void SetBorderColor(TColor value);
    void SetBorderStyle(int value);
    void SetBorderWidth(int value);
    // The page index of the open page (-1 none).
    int OpenPage() const;
    void ShowPage(int index, bool visible);
    bool PageShown(int index) const;

    // The shared handlers, each choosing by the sender's Tag.
    void chbActiveClick(QCheckBox* sender);
    void crbBorderColorSelect(TColorBox* sender);
    void cbeBorderStyleSelect(QComboBox* sender);
    void cbMarkStyleSelect(QComboBox* sender);
    void rbGeneralClick(QRadioButton* sender);
    // What an edit's passed check or its up-down's click writes, by Tag.
    void udBorderWidthClick(int tag, int value);

    // --- 5.131: Marks and Mark value format
    void ShowMarks(TChartSeries* series);
    void EnableMarks();
    void ShowValueFormat(TChartSeries* series);
    void ApplyValueFormat(const QString& format);
    QString BuildValueFormat() const;
    void EnableValueFormat();
    void btnFontClick();

    // --- 5.133: Function page
    void ShowFunctionPage();
    void FillAvailableSources();
    void FillSourceLists();
    void UpdateSourceButtons();
    void bbtnRightClick();
    void bbtnLeftClick();

    // --- 5.132: the Points and Features pages. Loaders show their page (and open it when the user was on
    // that kind of page), fill it and the General page's border controls; enablers apply the rules between
    // controls. The Kind* handlers take the Tags of these pages from the shared handlers.
    void ShowPointer(TSeriesPointer* pointer);
    void ShowLineFeatures(TLineSeries* series);
    void ShowBarFeatures(TCustomBarSeries* series);
    void ShowAreaFeatures(TAreaSeries* series);
    void ShowPointFeatures(TPointSeries* series);
    void ShowPieFeatures(TPieSeries* series);
    void ShowShapeFeatures(TChartShape* series);
    void ShowGanttFeatures(TGanttSeries* series);
    void ShowArrowFeatures(TArrowSeries* series);
    void ShowBubbleFeatures(TBubbleSeries* series);
    void ShowFastLine(TFastLineSeries* series);
    void EnablePointer();
    void EnableLineFeatures();
    void EnableBarFeatures();
    void EnableAreaFeatures();
    void EnablePointFeatures();
    void EnablePieFeatures();
    void EnableGanttFeatures();
    void EnableArrowFeatures();
    void EnableBubbleFeatures();
    void btnShapeFontClick();
    void mmShapeTextChange();
    // The selection's step 5: the kind's loaders, then its enabler.
    void ShowKindPages();
    // Shows the pages of the current series' kind (an active series).
    void ShowKindPagesVisible();
    // The enablers that depend on the chart's 3D view.
    void EnableKinds3D();
    void KindCheckClick(QCheckBox* sender);
    void KindColorSelect(TColorBox* sender);
    void KindPatternSelect(QComboBox* sender);
    void KindComboSelect(QComboBox* sender);
    void KindRadioClick(QRadioButton* sender);
    void KindNumberWrite(int tag, int value);
    // The real-number edits' checks (bar origin, pie value, shape coordinates).
    void KindRealEdit(int tag, const QString& text);
    double FailedShapeLimit = 0;
    // The pies' radii as set: the record holds the radii a pie is drawn with (a file's pie keeps its size),
    // so an automatic radius (0) would come back from Snapshot as a fixed one. Kept beside Snapshot so that
    // Cancel brings back the setting.
    struct TPieRadii {
        TChartSeries* Series;
        int CustomXRadius, CustomYRadius;
    };
    std::vector<TPieRadii> PieRadii;
    void SavePieRadii();
    void RestorePieRadii();

protected:
    void WriteSections(TSaveLoad& saveLoad, TStringList* list) override;
    void ReadSections(TSaveLoad& saveLoad, const TStringList* list) override;
    void FormShow() override;

private:
    void BuildGeneralPage();
    void BuildMarksPages();
    void BuildFunctionPage();
    void BuildKindPages();
    void BuildPointPage();
    void BuildLinePointAreaPages();
    void BuildBarPage();
    void BuildPiePage();
    void BuildShapePage();
    void BuildGanttArrowBubblePages();
    QComboBox* NewPatternBox(QWidget* parent, const char* name, int tag, QRect geometry);
    QComboBox* NewPointStyleBox(QWidget* parent, const char* name, int tag, QRect geometry);
    QLineEdit* NewKindEdit(QWidget* parent, const char* edit, const char* upDown, int tag, int upDownTag, QRect geometry,
                           int min, int max, int step, const TUnit& unit, TUpDown** out);
    // The selected item's index (-1 none).
    int SelectedIndex() const;
    // The pen the General page shows for the current series' kind.
    TChartPen* BorderPen() const;
    // A function series computes its points anew (or, with no source left, shows none).
    static void Recompute(TChartSeries* series);
    bool ListShown = false;
    bool ListLoading = false;
};
