// The Title and Foot dialog: alignment, background colour, visibility, frame pen, text and font of the
// chart's title or foot, chosen in a tree; every change goes into the chart at once, Cancel restores both
// as they were (section key 3). Built on the property dialog frame (uPropDlg).
#pragma once

#include "dialogs/uPropDlg.h"

class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QFrame;
class TChartTitle;

class TfmTitle : public TPropertyDialog {
    Q_OBJECT
public:
    explicit TfmTitle(TfmChild* owner);

    // Components.
    QFrame* Panel1 = nullptr;
    QTreeWidget* tvTitle = nullptr;  // nodes "Title" (0) and "Foot" (1)
    QTabWidget* pgcTitle = nullptr;
    QWidget* tsTitle = nullptr;
    TRadioGroup* rgAlignTitle = nullptr;  // "Left", "Center", "Right"
    QGroupBox* gbBackColor = nullptr;
    QLabel* lbColorTitle = nullptr;
    TColorBox* crbTitle = nullptr;
    QCheckBox* chbTitle = nullptr;
    QWidget* tsFrame = nullptr;
    QGroupBox* gbFrame = nullptr;
    QLabel *lbTitleFrame = nullptr, *lbStyleTitle = nullptr, *lbWTitle = nullptr;
    TColorBox* crbTitleFrame = nullptr;
    QComboBox* cbeStyleTitle = nullptr;
    QLineEdit* edLWTitle = nullptr;
    TUpDown* udWTitle = nullptr;  // 1 to 4
    QCheckBox* chbFrame = nullptr;
    QWidget* tsText = nullptr;
    QGroupBox* gbText = nullptr;
    QPlainTextEdit* mmTitle = nullptr;
    QPushButton* btnFontTitle = nullptr;

    // Set only while LoadTitleControls fills the memo.
    bool Loading = false;

    // The element of the selected node: the title (0), the foot (1), otherwise none.
    TChartTitle* SelectedTitle() const;

    void LoadMesResources();
    void FormCreate();
    void pgcTitleChange(int index);
    void tvTitleChange();
    void rgAlignTitleClick();
    void crbTitleClick(TColorBox* sender);
    void chbTitleClick(QCheckBox* sender);
    void cbeStyleTitleSelect();
    void btnFontTitleClick();
    void mmTitleChange();
    void LoadTitleControls(TChartTitle* element);
    // The width edit's check writes into the selected element (nothing when none is selected).
    void AuxEditExit(TChartTitle* element, int value);
    void UpdateTitleControls();
    void UpdateFrameControls();
    // Beside the selected element when it is shown: below the title, above the foot.
    void PlaceNearTitle();

protected:
    void WriteSections(TSaveLoad& saveLoad, TStringList* list) override;
    void ReadSections(TSaveLoad& saveLoad, const TStringList* list) override;
};

// Where the dialog goes beside a title (foot false) or the foot drawn at rect (chart client pixels, the
// chart's client origin at origin on a screen of screen size): its left and top.
QPoint TitleDialogPlace(bool foot, const QRect& rect, QPoint origin, QSize dialog, QSize screen);
