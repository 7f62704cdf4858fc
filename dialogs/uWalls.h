// The 3D Walls dialog: whether the chart shows its walls, and for the left, bottom and back wall (chosen in
// a tree) its thickness, dark shading, colour or transparency and border pen. Every change goes into the
// chart at once; Cancel restores the walls section (key 5). Built on the property dialog frame (uPropDlg).
#pragma once

#include "dialogs/uPropDlg.h"

class QTreeWidget;
class QTreeWidgetItem;
class TChartWall;

class TfmWalls : public TPropertyDialog {
    Q_OBJECT
public:
    explicit TfmWalls(TfmChild* owner);

    // Components.
    QTreeWidget* tvWalls = nullptr;  // "Walls" with "Left wall", "Bottom wall", "Back wall" below it
    QTabWidget* pgcWalls = nullptr;
    QWidget* tsMain = nullptr;
    QGroupBox* gbWallMode = nullptr;
    QLabel* lbThick = nullptr;
    QLineEdit* edThick = nullptr;
    TUpDown* udThick = nullptr;
    QCheckBox* chbDark = nullptr;
    QGroupBox* gbWallColor = nullptr;
    QLabel* lbColor = nullptr;
    TColorBox* crbColor = nullptr;
    QCheckBox* chbTransp = nullptr;
    QWidget* tsBorder = nullptr;
    QGroupBox* gbBorder = nullptr;
    QCheckBox* chbBorder = nullptr;
    QLabel *lbLineColor = nullptr, *lbLineStyle = nullptr, *lbLineWidth = nullptr;
    TColorBox* crbLineColor = nullptr;
    QComboBox* cbeLineStyle = nullptr;
    QLineEdit* edLineWidth = nullptr;
    TUpDown* udLineWidth = nullptr;
    QCheckBox* chbShowWalls = nullptr;

    // The tree's node of a wall: 0 the root, 1 left, 2 bottom, 3 back.
    QTreeWidgetItem* Node(int absoluteIndex) const;
    // The wall of the selected node; none for the root.
    TChartWall* SelectedWall() const;

    void LoadMesResources();
    void FormCreate();
    void pgcWallsChange();
    void tvWallsChange();
    void LoadWall(TChartWall* wall);
    void chbDarkClick(QCheckBox* sender);
    void crbColorSelect(TColorBox* sender);
    void cbeLineStyleSelect();
    void chbShowWallsClick();
    // What a value of a numeric edit (or its up-down) writes into the wall, by the edit's Tag: 0 Size,
    // 1 Pen.Width. Nothing without a wall.
    void AuxEditExit(int tag, TChartWall* wall, int value);
    void SetColorStates();
    void SetBorderStates();
    // Beside the selected wall when the walls are shown; otherwise the dialog stays where it is.
    void PlaceNearWall();

protected:
    void WriteSections(TSaveLoad& saveLoad, TStringList* list) override;
    void ReadSections(TSaveLoad& saveLoad, const TStringList* list) override;

private:
    void ShowPages();
};

// Where the dialog goes beside wall 1 (left), 2 (bottom) or 3 (back), from the left and bottom axes' pixel
// positions and the 3D depth across (dx) and upwards (dy) in the chart, the chart's client origin at
// origin, on a screen of screen size: its left and top.
QPoint WallDialogPlace(int wall, int leftAxisPos, int bottomAxisPos, int dx, int dy, QPoint origin, QSize dialog,
                       QSize screen);
