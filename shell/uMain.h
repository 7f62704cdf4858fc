// The main window: the MDI frame that holds the document windows, its menus, toolbars and status bar, the
// settings it keeps, its message table and the series clipboard. Uses platform/, charting/, documents/.
#pragma once

#include "platform/dialogs.h"
#include "platform/stringlist.h"

#include <QIcon>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QStatusBar>
#include <QStringList>
#include <cstdint>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class TChartSeries;
class TfmChild;

// The status bar with the class library's fixed panels: text by panel index.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    TStatusBar(QWidget* parent, std::initializer_list<int> widths);
    int PanelCount() const { return static_cast<int>(Panels.size()); }
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);

private:
    QList<QLabel*> Panels;
};

// A picture list used by menus, tool buttons and the dialogs' style and kind lists.
using TImageList = QList<QIcon>;

class TfmRavuvi : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmRavuvi(QWidget* parent = nullptr);
    ~TfmRavuvi() override;

    // Own fields.
    int ASaveTime = 5;     // auto-save period in minutes; 0 = off
    QString Template;      // full path of the default template
    QString FilePath;      // start folder of Open and Save As
    QString ExportPath;    // start folder of Export
    int CurLang = 0;       // 0 English, 1 Russian
    int RepeatTicks = 0;
    std::uint8_t RepeatCode = 0;
    std::unique_ptr<TStringList> Messages;  // the main window's message table
    QList<TChartSeries*> SeriesClipboard;   // copies owned by the main window
    // 0 none, 1 line/bar/area/fast line/point, 2 horizontal bar, 3 pie, 4 Gantt, 5 arrow, 6 bubble, 7 shape
    std::uint8_t ClipboardKind = 0;
    QRect Margins;           // page margins in printer pixels; Left, Top, Right, Bottom hold the four values
    std::uint8_t SelUnit = 2;  // TUnitKind
    bool AttachWin = true;   // linked windows for the property dialogs
    int PrevWidth = 640, PrevHeight = 395, PrevState = 0;
    // The application's title, shown for the program while it is minimised.
    QString AppTitle = "Ravuvi";
    // The command line; the first argument after the program names a file to open at start-up.
    QStringList ParamStr;

    // Components.
    QMdiArea* MDIArea = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu *mmFile = nullptr, *mmEdit = nullptr, *mmView = nullptr, *mmSettings = nullptr, *mmWindow = nullptr,
          *mmHelp = nullptr;
    QMenu *miCopyClipBoard = nullptr, *miToolBars = nullptr;
    QAction *miNew = nullptr, *miOpen = nullptr, *miSave = nullptr, *miSaveAs = nullptr, *miSaveAll = nullptr,
            *miExport = nullptr, *miCopyBitmap = nullptr, *miCopyWMF = nullptr, *miCopyEMF = nullptr, *N4 = nullptr,
            *miPrSetup = nullptr, *miPrint = nullptr, *miExit = nullptr;
    QAction *miAddChart = nullptr, *miData = nullptr, *miCut = nullptr, *miCopy = nullptr, *miPaste = nullptr,
            *miPasteData = nullptr, *miDelete = nullptr, *miSelectAll = nullptr;
    QAction *miZoomIn = nullptr, *miZoomOut = nullptr, *miActual = nullptr, *miScrollLeft = nullptr,
            *miScrollRight = nullptr, *miScrollUp = nullptr, *miScrollDown = nullptr, *miCrossHair = nullptr,
            *miStandard = nullptr, *miPage = nullptr, *miDisplay = nullptr, *miToolView = nullptr;
    QAction *miCanvas = nullptr, *miTitle = nullptr, *miLegend = nullptr, *miAxis = nullptr, *miWalls = nullptr,
            *miGraph = nullptr, *miOptions = nullptr;
    QAction *miTileVert = nullptr, *miTileHoriz = nullptr, *miCascade = nullptr, *miNextWindow = nullptr;
    QAction *miHelp = nullptr, *miAbout = nullptr;

    // Actions (ActionList).
    QAction *FileNew = nullptr, *FileOpen = nullptr, *FileSave = nullptr, *FileSaveAll = nullptr,
            *FileSaveAs = nullptr, *FileCopyBitMap = nullptr, *FileCopyWMF = nullptr, *FileCopyEMF = nullptr,
            *FilePrint = nullptr, *FileExit = nullptr;
    QAction *EditDelete = nullptr, *EditPasteData = nullptr, *EditCopy = nullptr, *EditCut = nullptr,
            *EditPasteAll = nullptr, *EditSelectAll = nullptr, *EditAddGraph = nullptr, *EditData = nullptr;
    QAction *PrefCanvas = nullptr, *PrefTitle = nullptr, *PrefLegend = nullptr, *PrefAxis = nullptr,
            *PrefWalls = nullptr, *PrefSeries = nullptr, *PrefOptions = nullptr;
    QAction *PageFirst = nullptr, *PagePrevious = nullptr, *PageNext = nullptr, *PageLast = nullptr;
    QAction *ToolBtn3D = nullptr, *ToolBtnAxes = nullptr, *ToolBtnLegend = nullptr, *ToolBtnTitle = nullptr,
            *ToolBtnFoot = nullptr, *ToolBtnWalls = nullptr;
    QAction *ViewZoomIn = nullptr, *ViewZoomOut = nullptr, *ViewActualSize = nullptr, *ViewScrollLeft = nullptr,
            *ViewScrollRight = nullptr, *ViewScrollUp = nullptr, *ViewScrollDown = nullptr,
            *ViewCrossHair = nullptr;
    QAction* WindowNext = nullptr;
    QList<QAction*> ActionList;

    QToolBar *tlbStandard = nullptr, *tlbDisplay = nullptr, *tlbView = nullptr, *tlbPages = nullptr;
    QToolButton *tbtnNew = nullptr, *tbtnOpen = nullptr, *tbtnSave = nullptr, *tbtnSaveAll = nullptr,
                *tbtnRedaction = nullptr, *tbtnCut = nullptr, *tbtnCopy = nullptr, *tbtnPaste = nullptr,
                *tbtnPasteData = nullptr, *tbtnCrossHair = nullptr, *tbtnNextWindow = nullptr;
    QToolButton *tbtnFirst = nullptr, *tbtnPrevious = nullptr, *tbtnNext = nullptr, *tbtnLast = nullptr;
    QLabel* stNumPage = nullptr;
    QToolButton *tbtn3D = nullptr, *tbtnAxes = nullptr, *tbtnLegend = nullptr, *tbtnTitle = nullptr,
                *tbtnFoot = nullptr, *tbtnWalls = nullptr;
    QToolButton *tbtnZoomIn = nullptr, *tbtnZoomOut = nullptr, *tbtnActual = nullptr, *tbtnLeft = nullptr,
                *tbtnUp = nullptr, *tbtnDown = nullptr, *tbtnRight = nullptr;
    TStatusBar* StatusBar = nullptr;
    TOpenDialog OpenDialog;
    TSaveDialog SaveDialog;
    TSavePictureDialog sdExport;
    TPrinterSetupDialog PrinterSetupDialog;
    QTimer* tmrPage = nullptr;
    QTimer* tmrAutoSave = nullptr;
    TImageList ilMainMenu, ilStyle, ilBrushStyle, ilTypeGraph;

    // Creates one document window: a new chart captioned name from the default template, or (opened) a
    // window captioned after the file name, which the caller then reads.
    TfmChild* CreateMDIChild(const QString& name, bool opened);
    void OpenFile(const QString& fileName);
    QString LanguageFileName() const;
    void LoadMesResources();
    void ReadRegistry();
    void SetDefaultSettings();
    void WriteRegistry();
    void ClearSeriesClipboard();
    void SetShortCuts();
    void ClearShortCuts();
    void UpdateAppTitle();
    // The enabling rules of the actions, run whenever the program is idle.
    void UpdateActions();

    // Document windows in the frame's order, the closed ones (waiting for deletion) left out.
    QList<TfmChild*> MDIChildren() const;
    int MDIChildCount() const { return static_cast<int>(MDIChildren().size()); }
    TfmChild* ActiveMDIChild() const;
    QMdiSubWindow* SubWindowOf(const TfmChild* child) const;
    // A document window calls this from its destructor.
    void ChildDestroyed(TfmChild* child);

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void FileNewExecute(QAction* sender);
    void miTileVertClick();
    void miTileHorizClick();
    void miCascadeClick();
    void WindowNextExecute();
    void miToolBarsClick();
    void miStandardClick(QAction* sender);
    void miHelpClick();
    // The Edit commands by the action's Tag (7 Add Series).
    void EditAddGraphExecute(QAction* sender);
    // Edit > Data: the data table editor for the active chart.
    void EditDataExecute();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolBars();
    void BuildImageLists();
    void ShowDocumentMenus(bool visible);
    void RebuildWindowList();
    void RecordMenuItem(QAction* item, int tag);

    bool Started = false;        // the command line is honoured on the first show only
    bool Destroyed = false;
    bool ShowingAppTitle = false;
    QString FrameTitle;
    QTimer* tmrIdle = nullptr;   // stands in for the class library's idle-time action updates
    QList<QAction*> MenuItems;   // every menu item and separator, in component order
    QList<QObject*> ToolButtons;  // tool buttons and toolbar dividers, in component order
    QList<QAction*> WindowListItems;
};

// Binds a menu item to an action as the class library's action link does: the item shows the action's
// enabled and checked state and its shortcut, and runs the action; its caption stays its own.
void LinkToAction(QAction* item, QAction* action);

// The one main window.
extern TfmRavuvi* fmRavuvi;
