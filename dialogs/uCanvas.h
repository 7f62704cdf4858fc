// The Canvas dialog: the chart panel of a document: its size in the selected measuring unit, the four margins,
// paging, the panel colour, the background picture and gradient, and the 3D view. Every change goes into the
// chart at once; Cancel restores the panel section (key 1) and the picture. It hands back the file name of the
// background picture (ImageFileName, also the property "BackImageFile"), which the caller stores in the
// document on OK. Built on the property dialog frame (uPropDlg); the size arithmetic is plain functions.
#pragma once

#include "dialogs/uPropDlg.h"
#include "platform/dialogs.h"

class QScrollBar;
class TChartPicture;

// The canvas size edits count positions in the unit: tenths for inches and centimetres, whole units otherwise.
// pixelSize is the size of one screen pixel in the unit (UnitsPerPixel).
struct TCanvasScale {
    double PixelSize = 1;
    bool Tenths = false;

    // Pixels to position: to the nearest tenth (a half to the even tenth) or truncated.
    int Position(int pixels) const;
    // Position to pixels, truncated; never below one pixel.
    int Pixels(int position) const;
    // The largest position the up-down offers: 32000, or less where the chart would pass its 32767 pixels.
    int MaxPosition() const;
};

class TfmCanvas : public TPropertyDialog {
    Q_OBJECT
public:
    explicit TfmCanvas(TfmChild* owner);
    ~TfmCanvas() override;

    // --- members beyond the frame's
    TUnit UnitSize;            // "pixels", "inches", "cm", "mm", "points" or "picas" by the session's SelUnit
    double PixelSize = 1;      // one screen pixel in that unit
    int SizeIncrement = 10;    // the size arrows' step: 10 in pixels, 1 (a tenth for inches and cm) otherwise
    TCanvasScale Scale;
    TUnit UnitPoints;          // the points per page have no unit
    std::unique_ptr<TChartPicture> SnapshotPicture;
    QString ImageFileName;     // the background picture's file; handed back to the caller
    QString PictureDialogTitle{"Load Image"};
    bool IsPieChart = false;
    bool HasBackImage = false;
    TOpenDialog opdImage;

    // --- components
    QTabWidget* pgcCanvas = nullptr;
    // Page "General".
    QWidget* tsMain = nullptr;
    QGroupBox* gbSizeCanvas = nullptr;
    QLabel *lbCanvasWidth = nullptr, *lbCanvasHeight = nullptr;
    QLineEdit *edCanvasWidth = nullptr, *edCanvasHeight = nullptr;
    TUpDown *udCanvasWidth = nullptr, *udCanvasHeight = nullptr;
    QGroupBox* gbMargin = nullptr;
    QLabel *lbLeftMargin = nullptr, *lbRightMargin = nullptr, *lbTopMargin = nullptr, *lbBottomMargin = nullptr;
    QLineEdit *edLeftMargin = nullptr, *edRightMargin = nullptr, *edTopMargin = nullptr, *edBottomMargin = nullptr;
    TUpDown *udLeftMargin = nullptr, *udRightMargin = nullptr, *udTopMargin = nullptr, *udBottomMargin = nullptr;
    QGroupBox* gbPaging = nullptr;
    QCheckBox* chbPage = nullptr;
    QLabel* lbPointPage = nullptr;
    QLineEdit* edPointPage = nullptr;
    TUpDown* udPointPage = nullptr;
    QCheckBox* chbLastPage = nullptr;
    QGroupBox* gbCanvColor = nullptr;
    QLabel* lbCanvasColor = nullptr;
    TColorBox* crbCanvasColor = nullptr;
    // Page "Image and Gradient".
    QWidget* tsImage = nullptr;
    QGroupBox* gbImage = nullptr;
    QPushButton *btnLoadImage = nullptr, *btnDelete = nullptr;
    QLabel* lbImageMode = nullptr;
    QComboBox* cbImageMode = nullptr;
    QCheckBox* chbImageInside = nullptr;
    QGroupBox* gbGradient = nullptr;
    QCheckBox* chbGradShow = nullptr;
    QLabel *lbGradDirect = nullptr, *lbGradStart = nullptr, *lbGradEnd = nullptr;
    QComboBox* cbGradDirect = nullptr;
    TColorBox *crbGradStart = nullptr, *crbGradEnd = nullptr;
    // Page "3D Options".
    QWidget* ts3D = nullptr;
    QCheckBox* chb3D = nullptr;
    QGroupBox* gbProjection = nullptr;
    QCheckBox* chbOrthogonal = nullptr;
    QLabel *lbRotation = nullptr, *lbPerspective = nullptr, *lbElevation = nullptr;
    QScrollBar *sbRotation = nullptr, *sbPerspective = nullptr, *sbElevation = nullptr;
    QLabel *stActRotate = nullptr, *stActPerspective = nullptr, *stActElevation = nullptr;
    QGroupBox* gb3DPerc = nullptr;
    QLabel* lb3DPercent = nullptr;
    QLineEdit* ed3DPercent = nullptr;
    TUpDown* ud3DPercent = nullptr;
    QGroupBox* gbZoom = nullptr;
    QLabel* lbZoom = nullptr;
    QScrollBar* sbZoom = nullptr;
    QLabel* stActZoom = nullptr;
    QCheckBox* chbZoomText = nullptr;

    // --- handlers
    void LoadMesResources();
    void FormCreate();
    void pgcCanvasChange();
    // What a value of a numeric edit (or its up-down) writes into the chart, by the edit's Tag: 0 Width,
    // 1 Height (positions in the unit), 2 to 5 the margins left, right, top, bottom, 6 MaxPointsPerPage,
    // 7 Chart3DPercent.
    void edCanvasWidthExit(int tag, int value);
    void chbLastPageClick(QCheckBox* sender);
    void crbCanvasColorSelect(TColorBox* sender);
    void sbRotationChange(QScrollBar* sender);
    void btnLoadImageClick();
    void btnDeleteClick();
    void cbImageModeSelect();
    void cbGradDirectSelect();

    // --- enabled states
    void SetPagingStates();
    void SetPictureStates();
    void SetGradientStates();
    void Set3DStates();

protected:
    void WriteSections(TSaveLoad& saveLoad, TStringList* list) override;
    void ReadSections(TSaveLoad& saveLoad, const TStringList* list) override;

private:
    void LoadGeneral();
    void LoadImageAndGradient();
    void Load3D();
    void SetImageFileName(const QString& fileName);
    void ShowPointsPerPage(int value);
    QScrollBar* NewScrollBar(QWidget* parent, const char* name, int tag, int min, int max, int largeChange,
                             QRect geometry, QLabel** position);
};
