// The main window: the MDI frame that holds the document windows, its menus, toolbars and status bar, the
// settings it keeps and its message table. It is the program's session (app/session.h: the settings the
// windows below read, the picture lists, the series clipboard), the host of every document window
// (documents/childhost.h) and of the print layout window (printing/uView.h), and the one place that wires
// windows, menus and commands together. Uses every folder below it.
#pragma once

#include "app/session.h"
#include "app/statusbar.h"
#include "documents/childhost.h"
#include "platform/dialogs.h"
#include "platform/stringlist.h"
#include "printing/uView.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class TChartSeries;
class TfmChild;

class TfmRavuvi : public QMainWindow, public TSession, public TChildHost, public TPreviewHost {
    Q_OBJECT
public:
    explicit TfmRavuvi(QWidget* parent = nullptr);
    ~TfmRavuvi() override;

    // Own fields.
    int ASaveTime = 5;     // auto-save period in minutes; 0 = off
    QString Template;      // full path of the default template
    QString FilePath;      // start folder of Open and Save As
    QString ExportPath;    // start folder of Export
    int RepeatTicks = 0;
    std::uint8_t RepeatCode = 0;
    std::unique_ptr<TStringList> Messages;  // the main window's message table
    // CurLang, SelUnit, AttachWin, Margins, PrevWidth, PrevHeight, PrevState, the series clipboard and the
    // picture lists ilStyle, ilBrushStyle, ilTypeGraph are the session's (app/session.h).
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
    TPrintDialog PrintDialog;  // the print layout window's Print
    QTimer* tmrPage = nullptr;
    QTimer* tmrAutoSave = nullptr;
    TImageList ilMainMenu;

    // Creates one document window: a new chart captioned name from the default template, or (opened) a
    // hidden window captioned after the file name, which the caller then reads and shows.
    TfmChild* CreateMDIChild(const QString& name, bool opened);
    // Opens a document or template in a new window; a file that cannot be read whole leaves no window.
    void OpenFile(const QString& fileName);
    // Shows a created window and makes it the active one.
    void ShowMDIChild(TfmChild* child);
    QString LanguageFileName() const;
    void LoadMesResources();
    void ReadRegistry();
    // announce: say that the defaults replace settings that could not be read (not on a first start).
    void SetDefaultSettings(bool announce = true);
    void WriteRegistry();
    void SetShortCuts() override;
    void ClearShortCuts() override;
    void UpdateAppTitle();
    // The enabling rules of the actions, run whenever the program is idle.
    void UpdateActions();

    // Document windows in the frame's order, the closed ones (waiting for deletion) left out.
    QList<TfmChild*> MDIChildren() const override;
    int MDIChildCount() const { return static_cast<int>(MDIChildren().size()); }
    TfmChild* ActiveMDIChild() const;
    QMdiSubWindow* SubWindowOf(const TfmChild* child) const;
    // A document window calls this from its destructor.
    void ChildDestroyed(TfmChild* child) override;

    // The document windows' host.
    QAction* CommandAction(TCommand command) const override;
    void SetStatusText(int panel, const QString& text) override;
    bool CrossHairOn() const override;
    TSaveDialog& DocumentSaveDialog() override { return SaveDialog; }
    // The print layout window's host.
    QWidget* PreviewOwner() override { return this; }
    TPrinterSetupDialog& SharedPrinterSetupDialog() override { return PrinterSetupDialog; }
    TPrintDialog& SharedPrintDialog() override { return PrintDialog; }

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    // The File commands (uMainFile.cpp): by the action's Tag, 1 New to 12 Exit.
    void FileNewExecute(QAction* sender);
    void FileCopyBitMapExecute(QAction* sender);
    void FileSaveUpdate(QAction* sender);
    void FileSaveAllUpdate(QAction* sender);
    void mmFileClick();
    void miExportClick();
    void miPrSetupClick();
    // Writes the window to its own file, or through Save As when saveAs is set or the name has no kind;
    // true when the chart was written.
    bool SaveChild(bool saveAs, TfmChild* child);
    // The Save As dialog for the window; only a written file renames the window, moves FilePath and drops
    // the backup of the old name.
    bool SaveChildAs(TfmChild* child);
    // Deletes the auto-save backup ("~" + name, beside it) of a saved document's previous name.
    void DeleteOldFile(const QString& oldName);
    // File > Redaction: the print layout window, shown modally while the main window hides, unless it could
    // not read the printer.
    void Redaction();
    void miTileVertClick();
    void miTileHorizClick();
    void miCascadeClick();
    void WindowNextExecute();
    void miToolBarsClick();
    void miStandardClick(QAction* sender);
    void miHelpClick();
    // Help > About: the about box (about.cpp), owned by the main window.
    void miAboutClick();
    // Auto-save (uAutoSave.cpp): a tick of tmrAutoSave starts a worker while a document window exists.
    void tmrAutoSaveTimer();
    void StartAutoSave();
    // The Edit commands (uMainEdit.cpp) by the action's Tag: 1 Delete, 2 Paste Data, 3 Copy, 4 Cut, 5 Paste,
    // 6 Select All, 7 Add Series, 8 Data.
    void EditAddGraphExecute(QAction* sender);
    void EditAddGraphUpdate(QAction* sender);
    // The Preferences commands by the action's Tag: 1 Canvas, 2 Title and Foot, 3 Legend, 4 Axes, 5 3D Walls,
    // 6 Series, 7 Options.
    void PrefCanvasExecute(QAction* sender);
    void PrefCanvasUpdate(QAction* sender);
    void mmSettingsClick();
    // The property dialogs by Preferences Tag (1 to 6), each made with the document window as its owner;
    // a Tag without one keeps its command off. The canvas dialog hands back the background picture it chose
    // as its property "BackImageFile".
    std::array<std::function<std::unique_ptr<QDialog>(QWidget* owner)>, 7> PrefDialogs;
    // What the options dialog shows and gives back.
    struct TOptionsValues {
        int SelUnit = 0;          // the unit list's item
        int CurLang = 0;          // the language list's item
        int ASaveTime = 5;        // the auto-save up-down's position, in minutes
        bool AutoSave = true;     // the auto-save box
        bool AttachWin = true;    // the linked-windows box
        QString Template;         // the default template's path
    };
    // Shows the options dialog with the values; on OK it puts the user's values in and returns true.
    // Empty while the program has no such dialog, which keeps Options off.
    std::function<bool(TOptionsValues& values)> OptionsDialog;
    TOptionsValues OptionsValues() const;
    void ApplyOptions(const TOptionsValues& values);

    // The View, Page, Window and Help commands (uMainView.cpp).
    void PageFirstExecute(QAction* sender);  // First (Tag 1) and Last (Tag 4)
    void PagePreviousExecute();
    void PageNextExecute();
    void PageFirstUpdate(QAction* sender);   // all four
    void ViewZoomInExecute();
    void ViewZoomOutExecute();
    void ViewActualSizeExecute();
    void ViewScrollLeftExecute();
    void ViewScrollRightExecute();
    void ViewScrollUpExecute();
    void ViewScrollDownExecute();
    void ViewCrossHairExecute();
    void ViewCrossHairUpdate();
    // The chart element toggles by Tag: 1 3D, 2 Axes, 3 Legend, 4 Title, 5 Foot, 6 Walls.
    void ToolBtn3DExecute(QAction* sender);
    void ToolBtn3DUpdate(QAction* sender);
    void WindowNextUpdate();
    // Auto-repeat of a held page or scroll button. Codes: 1 previous page, 2 next page, 3 scroll left,
    // 4 right, 5 up, 6 down; interval in milliseconds.
    void StartRepeat(std::uint8_t code, int interval);
    void StopRepeat();
    // One tick of tmrPage: from the 11th tick on, the command of RepeatCode runs once per tick.
    void tmrPageTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolBars();
    void ConnectFileCommands();
    void ConnectEditCommands();
    void ConnectViewCommands();
    void UpdateEditActions();
    void UpdateViewActions();
    // Whether the last chart seen with series began with a pie: Axes and 3D Walls keep that verdict while
    // the active chart has no series.
    bool LeadingPie = false;
    QToolButton* RepeatButton(std::uint8_t code) const;
    void UpdateFileActions();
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
    // Ends the auto-repeat when its button or the window goes away (uMainView.cpp). A member, not a child:
    // it must stop watching before the window itself is torn down.
    std::unique_ptr<QObject> RepeatGuard;
};

// A path's file name without its folder and without its extension: the caption of a document window.
QString FileNameWithoutExt(const QString& path);

// The one main window.
extern TfmRavuvi* fmRavuvi;
