// The Legend dialog: whether the chart's legend is shown, its side, margin and indent, kind and text style,
// font, order, colours, shadow, dividing lines and frame. Every change goes into the chart at once; Cancel
// restores the legend section (key 4). Built on the property dialog frame (uPropDlg).
#pragma once

#include "charting/teeenums.h"
#include "dialogs/uPropDlg.h"

class TChartLegend;

class TfmLegend : public TPropertyDialog {
    Q_OBJECT
public:
    explicit TfmLegend(TfmChild* owner);

    // Components.
    QTabWidget* pgcLegend = nullptr;
    QWidget* tsMain = nullptr;
    QGroupBox* gbPos = nullptr;
    QGroupBox* gbPosButtons = nullptr;  // the inner box of the four sides (Tag -1)
    QRadioButton *rbLeft = nullptr, *rbTop = nullptr, *rbRight = nullptr, *rbBottom = nullptr;
    QLabel *lbMargin = nullptr, *lbIndent = nullptr;
    QLineEdit *edMargin = nullptr, *edIndent = nullptr;
    TUpDown *udMargin = nullptr, *udIndent = nullptr;
    QGroupBox* gbTextAttrib = nullptr;
    QLabel *lbStyle = nullptr, *lbText = nullptr;
    QComboBox *cbStyle = nullptr, *cbText = nullptr;
    QPushButton* btnFontLegend = nullptr;
    QCheckBox* chbInvert = nullptr;
    QGroupBox* gbColorAttrib = nullptr;
    QLabel *lbColorLegend = nullptr, *lbColWidth = nullptr;
    TColorBox* crbLegend = nullptr;
    QLineEdit* edColWidth = nullptr;
    TUpDown* udColWidth = nullptr;
    QGroupBox* gbShadow = nullptr;
    QLabel *lbShadColor = nullptr, *lbShadSize = nullptr;
    TColorBox* crbShadow = nullptr;
    QLineEdit* edSize = nullptr;
    TUpDown* udSize = nullptr;
    QWidget* tsFrame = nullptr;
    QGroupBox* gbLines = nullptr;
    QCheckBox* chbLine = nullptr;
    QLabel *lbLineColor = nullptr, *lbLineStyle = nullptr, *lbLineWidth = nullptr;
    TColorBox* crbLineColor = nullptr;
    QComboBox* cbeLineStyle = nullptr;
    QLineEdit* edLineWidth = nullptr;
    TUpDown* udLineWidth = nullptr;
    QGroupBox* gbFrameLegend = nullptr;
    QCheckBox* chbFrame = nullptr;
    QLabel *lbFrame = nullptr, *lbStyleFrame = nullptr, *lbFrameWidth = nullptr;
    TColorBox* crbFrame = nullptr;
    QComboBox* cbeStyleFrame = nullptr;
    QLineEdit* edFrameWidth = nullptr;
    TUpDown* udFrameWidth = nullptr;
    QCheckBox* chbLegend = nullptr;

    TChartLegend* Legend() const;

    void LoadMesResources();
    void FormCreate();
    // Beside the legend when it is shown; otherwise the dialog stays where it is.
    void PlaceNearLegend();
    void pgcLegendChange();
    void rbLeftClick(QRadioButton* sender);
    void crbLegendSelect(TColorBox* sender);
    void cbStyleSelect();
    void cbTextSelect();
    void btnFontLegendClick();
    void chbInvertClick();
    void cbeLineStyleSelect();
    void cbeStyleFrameSelect();
    void chbLineClick();
    void chbFrameClick();
    void chbLegendClick();
    // What a value of a numeric edit (or its up-down) writes, by the edit's Tag: 0 both margins, 1 TopPos,
    // 2 ShadowSize, 3 ColorWidth, 4 the dividing lines' width, 5 the frame's width.
    void LegendEditExit(int tag, int value);
    void EnableLineControls();
    void EnableFrameControls();

protected:
    void FormShow() override;
    void WriteSections(TSaveLoad& saveLoad, TStringList* list) override;
    void ReadSections(TSaveLoad& saveLoad, const TStringList* list) override;

private:
    void ShowPages();
};

// Where the dialog goes beside a legend on side alignment drawn at rect (chart client pixels) with a shadow
// of shadowSize pixels, the chart's client origin at origin, on a screen of screen size: its left and top.
QPoint LegendDialogPlace(TLegendAlignment alignment, const QRect& rect, int shadowSize, QPoint origin, QSize dialog,
                         QSize screen);
