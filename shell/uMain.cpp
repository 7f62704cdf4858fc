/*
 * Builds and runs the main window of the charting shell: one table of actions, then menus and tool
 * bars that link to those actions, a status bar, timers for paging, auto-save and idle updates,
 * and the MDI area that holds the chart windows. Construction follows a fixed order: the controls
 * must exist before the stored settings set their size and visibility, and those settings pick the
 * language file, which then renames menu items and tool tips by their Tags. Each user command runs
 * inside Guarded with a label naming its handler. Document windows are found by walking the MDI
 * area's sub-windows and skipping hidden ones that wait for deletion. The destructor saves the
 * settings and detaches the remaining children before it clears the global pointer.
 */
#include "shell/uMain.h"

#include "app/actionlink.h"
#include "app/dialogkit.h"
#include "app/except.h"
#include "app/hourglass.h"
#include "app/icons.h"
#include "app/loadres.h"
#include "app/unit.h"
#include "charting/chart.h"
#include "charting/series.h"
#include "dialogs/uAxis.h"
#include "dialogs/uCanvas.h"
#include "dialogs/uLegend.h"
#include "dialogs/uSeries.h"
#include "dialogs/uTitle.h"
#include "dialogs/uWalls.h"
#include "documents/uChild.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "shell/about.h"
#include "shell/uOptions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <climits>

// The single main window. The constructor sets it first and the destructor clears it last;
// TAutoSave::DoAutoSave reads it and does nothing while it is null.
TfmRavuvi* fmRavuvi = nullptr;

namespace {

// The settings key, used for both reading and writing. ReadRegistry also turns it into a file
// name, so that it can tell a first start from a settings file that will not open.
const char* const RegistryKey = "\\Software\\Zirora Zudivuro\\Ravuvi";
// The language section's exact size: the Tags -1, 0, 1-14, 20-28, 40-53, 60-67, 80-84, 90, 91, 110-119.
constexpr int LanguageEntries = 64;
// The longest auto-save period whose interval in milliseconds still fits the timer.
constexpr int MaxASaveTime = INT_MAX / 60000;

// One row per action. Field points at the TfmRavuvi member that receives the created action, so
// one loop in BuildActions fills every named action field. An empty ShortCut or Icon means none,
// and AutoCheck makes the action checkable.
struct TActionRow {
    QAction* TfmRavuvi::*Field;
    const char* Name;
    const char* Category;
    int Tag;
    const char* Caption;
    const char* ShortCut;
    const char* Icon;
    bool AutoCheck;
};

// The ActionList as designed: category, Tag, caption, shortcut. The view shortcuts come from FormCreate.
const TActionRow ActionRows[] = {
    {&TfmRavuvi::FileNew, "FileNew", "File", 1, "&New", "Ctrl+N", "new", false},
    {&TfmRavuvi::FileOpen, "FileOpen", "File", 2, "&Open...", "Ctrl+O", "open", false},
    {&TfmRavuvi::FileSave, "FileSave", "File", 3, "&Save", "Ctrl+S", "save", false},
    {&TfmRavuvi::FileSaveAll, "FileSaveAll", "File", 4, "Save All", "Ctrl+Alt+S", "saveall", false},
    {&TfmRavuvi::FileSaveAs, "FileSaveAs", "File", 5, "Save &As...", "", "", false},
    {&TfmRavuvi::FileCopyBitMap, "FileCopyBitMap", "File", 6, "As Bitmap", "", "", false},
    {&TfmRavuvi::FileCopyWMF, "FileCopyWMF", "File", 7, "As Metafile", "", "", false},
    {&TfmRavuvi::FileCopyEMF, "FileCopyEMF", "File", 8, "As Enhanced Metafile", "", "", false},
    {&TfmRavuvi::FilePrint, "FilePrint", "File", 11, "Redaction...", "Ctrl+P", "print", false},
    {&TfmRavuvi::FileExit, "FileExit", "File", 12, "E&xit", "", "", false},
    {&TfmRavuvi::EditDelete, "EditDelete", "Edit", 1, "Delete", "Del", "delete", false},
    {&TfmRavuvi::EditPasteData, "EditPasteData", "Edit", 2, "Paste Data", "Ctrl+Alt+V", "pastedata", false},
    {&TfmRavuvi::EditCopy, "EditCopy", "Edit", 3, "Copy", "Ctrl+C", "copy", false},
    {&TfmRavuvi::EditCut, "EditCut", "Edit", 4, "&Cut", "Ctrl+X", "cut", false},
    {&TfmRavuvi::EditPasteAll, "EditPasteAll", "Edit", 5, "Paste", "Ctrl+V", "paste", false},
    {&TfmRavuvi::EditSelectAll, "EditSelectAll", "Edit", 6, "Select All", "Ctrl+A", "", false},
    {&TfmRavuvi::EditAddGraph, "EditAddGraph", "Edit", 7, "Add Series...", "Ctrl+I", "addseries", false},
    {&TfmRavuvi::EditData, "EditData", "Edit", 8, "Data...", "Ctrl+D", "data", false},
    {&TfmRavuvi::PrefCanvas, "PrefCanvas", "Preferences", 1, "Canvas...", "Ctrl+F1", "", false},
    {&TfmRavuvi::PrefTitle, "PrefTitle", "Preferences", 2, "Title and Foot...", "Ctrl+F2", "", false},
    {&TfmRavuvi::PrefLegend, "PrefLegend", "Preferences", 3, "Legend...", "Ctrl+F3", "", false},
    {&TfmRavuvi::PrefAxis, "PrefAxis", "Preferences", 4, "Axes...", "Ctrl+F5", "", false},
    {&TfmRavuvi::PrefWalls, "PrefWalls", "Preferences", 5, "3D Walls...", "Ctrl+F7", "", false},
    {&TfmRavuvi::PrefSeries, "PrefSeries", "Preferences", 6, "Series...", "Ctrl+F8", "", false},
    {&TfmRavuvi::PrefOptions, "PrefOptions", "Preferences", 7, "Options...", "", "", false},
    {&TfmRavuvi::PageFirst, "PageFirst", "Page", 1, "First", "", "first", false},
    {&TfmRavuvi::PagePrevious, "PagePrevious", "Page", 2, "Previous", "", "previous", false},
    {&TfmRavuvi::PageNext, "PageNext", "Page", 3, "Next", "", "next", false},
    {&TfmRavuvi::PageLast, "PageLast", "Page", 4, "Last", "", "last", false},
    {&TfmRavuvi::ToolBtn3D, "ToolBtn3D", "ToolBtn", 1, "3D", "", "3d", true},
    {&TfmRavuvi::ToolBtnAxes, "ToolBtnAxes", "ToolBtn", 2, "Axes", "", "axes", true},
    {&TfmRavuvi::ToolBtnLegend, "ToolBtnLegend", "ToolBtn", 3, "Legend", "", "legend", true},
    {&TfmRavuvi::ToolBtnTitle, "ToolBtnTitle", "ToolBtn", 4, "Title", "", "title", true},
    {&TfmRavuvi::ToolBtnFoot, "ToolBtnFoot", "ToolBtn", 5, "Foot", "", "foot", true},
    {&TfmRavuvi::ToolBtnWalls, "ToolBtnWalls", "ToolBtn", 6, "Walls", "", "walls", true},
    {&TfmRavuvi::ViewZoomIn, "ViewZoomIn", "View", 0, "Zoom In", "", "zoomin", false},
    {&TfmRavuvi::ViewZoomOut, "ViewZoomOut", "View", 0, "Zoom Out", "", "zoomout", false},
    {&TfmRavuvi::ViewActualSize, "ViewActualSize", "View", 0, "Actual Size", "", "actual", false},
    {&TfmRavuvi::ViewScrollLeft, "ViewScrollLeft", "View", 0, "Scroll Left", "", "left", false},
    {&TfmRavuvi::ViewScrollRight, "ViewScrollRight", "View", 0, "Scroll Right", "", "right", false},
    {&TfmRavuvi::ViewScrollUp, "ViewScrollUp", "View", 0, "Scroll Up", "", "up", false},
    {&TfmRavuvi::ViewScrollDown, "ViewScrollDown", "View", 0, "Scroll Down", "", "down", false},
    {&TfmRavuvi::ViewCrossHair, "ViewCrossHair", "View", 0, "Chart Analyse", "", "crosshair", true},
    {&TfmRavuvi::WindowNext, "WindowNext", "Window", 0, "Next Window", "Ctrl+W", "nextwindow", false},
};

// The shortcuts that in-place title editing, the data table and the print layout window take away.
struct TShortCutRow {
    // The action whose shortcut SetShortCuts sets and ClearShortCuts removes.
    QAction* TfmRavuvi::*Field;
    const char* Keys;
};
// The view scroll actions get no key in ActionRows, so the arrow keys reach them only through this
// table. The edit keys must match ActionRows, because SetShortCuts restores exactly these.
const TShortCutRow EditShortCuts[] = {
    {&TfmRavuvi::ViewScrollLeft, "Left"},
    {&TfmRavuvi::ViewScrollRight, "Right"},
    {&TfmRavuvi::ViewScrollUp, "Up"},
    {&TfmRavuvi::ViewScrollDown, "Down"},
    {&TfmRavuvi::EditCut, "Ctrl+X"},
    {&TfmRavuvi::EditCopy, "Ctrl+C"},
    {&TfmRavuvi::EditPasteAll, "Ctrl+V"},
    {&TfmRavuvi::EditPasteData, "Ctrl+Alt+V"},
    {&TfmRavuvi::EditDelete, "Del"},
    {&TfmRavuvi::EditSelectAll, "Ctrl+A"},
    {&TfmRavuvi::EditData, "Ctrl+D"},
};

// Worked example: "A&&B &Save" becomes "A\x1B &Save", then "A\x1B Save", then "A&B Save". The \x1
// placeholder keeps the literal ampersand from being removed along with the access-key marks.
QString StripMnemonic(QString text)
{
    // "&&" is a literal ampersand; a single "&" only marks the access key.
    text.replace("&&", QString(QChar(0x1)));
    text.remove('&');
    text.replace(QChar(0x1), "&");
    return text;
}


// The start folder of the file dialogs: a stored folder that still exists, else the program's own working
// folder of that name, created when missing, so the first dialogs open there and not in the working folder.
QString WorkFolder(const QString& stored, const QString& name)
{
    // A stored folder that has been deleted since it was saved fails isDir and falls through to
    // the program's own folder.
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    const QString folder = ProgramWorkFolder(name);
    // When ProgramWorkFolder returns nothing, the path beside the program is still returned,
    // whether or not that folder exists.
    return folder.isEmpty() ? ProgramFolder() + '/' + name : folder;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
TfmRavuvi::TfmRavuvi(QWidget* parent) : QMainWindow(parent)
{
    // Set before anything else, so that the global points at this window for the rest of
    // construction.
    fmRavuvi = this;
    setObjectName("fmRavuvi");
    setWindowTitle("Ravuvi");
    setWindowIcon(PaintedIcon("chart"));
    // ParamStr[0] is the program itself; ParamStr[1], when present, is the file that FormShow
    // opens.
    ParamStr = QCoreApplication::arguments();

    // The form as designed.
    MDIArea = new QMdiArea(this);
    MDIArea->setObjectName("MDIArea");
    MDIArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(MDIArea);
    // Order matters here. Actions come before the menus and tool bars, which link to them and
    // record their Tags in MenuItems and ToolButtons for LoadMesResources.
    BuildImageLists();
    BuildActions();
    BuildMenus();
    BuildToolBars();
    ConnectFileCommands();
    StatusBar = new TStatusBar(this, {220, 100, 150});
    StatusBar->setObjectName("StatusBar");
    setStatusBar(StatusBar);
    // Only the interval is set here; this file neither connects nor starts the page timer.
    tmrPage = new QTimer(this);
    tmrPage->setObjectName("tmrPage");
    tmrPage->setInterval(100);
    ConnectEditCommands();
    ConnectViewCommands();
    // The indices 1 to 6 match the Tags of PrefCanvas through PrefSeries. Each factory casts its
    // owner to TfmChild, so the owner passed must be a document window.
    PrefDialogs[1] = [](QWidget* owner) { return std::make_unique<TfmCanvas>(static_cast<TfmChild*>(owner)); };
    PrefDialogs[2] = [](QWidget* owner) { return std::make_unique<TfmTitle>(static_cast<TfmChild*>(owner)); };
    PrefDialogs[3] = [](QWidget* owner) { return std::make_unique<TfmLegend>(static_cast<TfmChild*>(owner)); };
    PrefDialogs[4] = [](QWidget* owner) { return std::make_unique<TfmAxis>(static_cast<TfmChild*>(owner)); };
    PrefDialogs[5] = [](QWidget* owner) { return std::make_unique<TfmWalls>(static_cast<TfmChild*>(owner)); };
    PrefDialogs[6] = [](QWidget* owner) { return std::make_unique<TfmSeries>(static_cast<TfmChild*>(owner)); };
    // The auto-save interval and start are left to FormCreate, once ReadRegistry has supplied
    // ASaveTime.
    tmrAutoSave = new QTimer(this);
    tmrAutoSave->setObjectName("tmrAutoSave");
    connect(tmrAutoSave, &QTimer::timeout, this, &TfmRavuvi::tmrAutoSaveTimer);
    OptionsDialog = [this](TOptionsValues& values) { return ExecuteOptions(this, values); };
    // Every 200 ms UpdateActions refreshes which commands are enabled. FormCreate starts this
    // timer.
    tmrIdle = new QTimer(this);
    tmrIdle->setInterval(200);
    connect(tmrIdle, &QTimer::timeout, this, &TfmRavuvi::UpdateActions);
    connect(MDIArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // The frame's own Close answers the platform's close keys, Ctrl+W among them, which is Next Window
        // here: ours wins (Qt would call the key ambiguous and run neither); the frame keeps Ctrl+F4.
        if (sub && sub->systemMenu())
            for (QAction* action : sub->systemMenu()->actions()) {
                // Works on a copy of the keys. removeAll returns how many matched, so only an
                // action that carried WindowNext's key is rewritten, and its other keys stay.
                QList<QKeySequence> keys = action->shortcuts();
                if (keys.removeAll(WindowNext->shortcut()) > 0)
                    action->setShortcuts(keys);
            }
        // sub is null when the last window loses activation. UpdateActions still runs, so the
        // commands reflect that no document is active.
        if (auto* child = sub ? qobject_cast<TfmChild*>(sub->widget()) : nullptr)
            child->FormActivate();
        UpdateActions();
    });

    // Pairs of a description and its patterns, separated by "|". The third entry offers both
    // extensions at once.
    OpenDialog.Filter = "Ravuvi Chart (*.zav)|*.zav|Ravuvi Template (*.voz)|*.voz|"
                        "Ravuvi both (*.zav, *.voz)|*.zav; *.voz";
    OpenDialog.FileMustExist = true;
    SaveDialog.DefaultExt = "zav";
    SaveDialog.Filter = "Ravuvi Chart (*.zav)|*.zav|Ravuvi Template (*.voz)|*.voz";
    sdExport.Title = "Export";
    sdExport.Filter = "Bitmaps (*.bmp)|*.bmp|Metafiles (*.wmf)|*.wmf|Enhanced Metafiles (*.emf)|*.emf";

    // Start-up: settings first, since the language file depends on them.
    RepeatTicks = 0;
    // Must follow BuildToolBars, because it sets the window size and the visibility of the four
    // tool bars.
    ReadRegistry();
    // Needs CurLang from ReadRegistry and the MenuItems and ToolButtons lists filled above.
    LoadMesResources();
    SeriesClipboard.clear();
    ClipboardKind = 0;
    // FormCreate uses FilePath, ExportPath and ASaveTime as ReadRegistry left them.
    FormCreate();
}

TfmRavuvi::~TfmRavuvi()
{
    // Writes the settings while the tool bars and the window size can still be read. Its Destroyed
    // flag stops a second call from writing them again.
    FormDestroy();
    // Document windows go while the main window still exists: they hide its menus as the last one goes.
    for (QMdiSubWindow* sub : MDIArea->subWindowList())
        delete sub;
    // Those still below it go with the frame, after this part of the main window: they must not call back.
    for (TfmChild* child : findChildren<TfmChild*>())
        child->ForgetHost();
    // Cleared last. From here on DoAutoSave finds no main window and returns.
    fmRavuvi = nullptr;
}

void TfmRavuvi::BuildImageLists()
{
    ilMainMenu = MainMenuImages();
    ilStyle = PenStyleImages();
    ilBrushStyle = BrushStyleImages();
    ilTypeGraph = SeriesKindImages();
}

void TfmRavuvi::BuildActions()
{
    // Each action starts disabled and is stored both in its named field and in ActionList, in
    // table order.
    for (const TActionRow& row : ActionRows) {
        auto* action = new QAction(QString::fromUtf8(row.Caption), this);
        action->setObjectName(row.Name);
        // A dynamic property, because QAction has no category of its own.
        action->setProperty("Category", row.Category);
        SetTag(action, row.Tag);
        // An empty string in the table means no shortcut. The same test applies to Icon below.
        if (*row.ShortCut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.ShortCut)));
        if (*row.Icon)
            action->setIcon(PaintedIcon(row.Icon));
        action->setCheckable(row.AutoCheck);
        // Commands of later units stay off until their handlers are connected.
        action->setEnabled(false);
        // Registering the action on the window keeps its key working even when its menu is hidden
        // by ShowDocumentMenus.
        addAction(action);  // shortcuts answer anywhere in the main window
        this->*row.Field = action;
        ActionList << action;
    }
    // WindowNext is connected here because its handler lives in this file.
    connect(WindowNext, &QAction::triggered, this, [this] {
        Guarded({.Label = "(#UnknownError at fmRavuvi::WindowNextExecute)", .Messages = Messages.get()},
                [this] { WindowNextExecute(); });
    });
    // FileNew now exists, so UpdateActions no longer returns early and enables New, Open and Exit.
    UpdateActions();
}

void TfmRavuvi::RecordMenuItem(QAction* item, int tag)
{
    // The Tag is the key under which the language file gives this item's caption (ApplyTagTexts in
    // LoadMesResources).
    SetTag(item, tag);
    MenuItems << item;
}

void TfmRavuvi::BuildMenus()
{
    // The menu bar is created on this first call.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName("MainMenu1");

    // With no parent menu it adds a top-level menu. Both the menu and its action get the name, and
    // the Tag is recorded on the action that shows the caption.
    auto menu = [this](QMenu*& field, QMenu* parentMenu, const char* name, int tag, const char* caption) {
        field = parentMenu ? parentMenu->addMenu(QString::fromUtf8(caption))
                           : MainMenu1->addMenu(QString::fromUtf8(caption));
        field->setObjectName(name);
        field->menuAction()->setObjectName(name);
        RecordMenuItem(field->menuAction(), tag);
    };
    // An item linked to an action is handed to LinkToAction; an item without one only becomes
    // checkable when asked. The field is returned so that callers can chain setEnabled or setText.
    auto item = [this](QMenu* parentMenu, QAction*& field, const char* name, int tag, const char* caption,
                       QAction* action = nullptr, bool autoCheck = false) {
        field = parentMenu->addAction(QString::fromUtf8(caption));
        field->setObjectName(name);
        if (action)
            LinkToAction(field, action);
        else
            field->setCheckable(autoCheck);
        RecordMenuItem(field, tag);
        return field;
    };
    // Separators are recorded as well, all with Tag 0.
    auto separator = [this](QMenu* parentMenu, const char* name = "") {
        QAction* sep = parentMenu->addSeparator();
        sep->setObjectName(name);
        RecordMenuItem(sep, 0);
        return sep;
    };

    menu(mmFile, nullptr, "mmFile", 1, "&File");
    item(mmFile, miNew, "miNew", 2, "", FileNew);
    item(mmFile, miOpen, "miOpen", 3, "", FileOpen);
    item(mmFile, miSave, "miSave", 4, "", FileSave);
    item(mmFile, miSaveAs, "miSaveAs", 5, "", FileSaveAs);
    item(mmFile, miSaveAll, "miSaveAll", 6, "", FileSaveAll);
    separator(mmFile);
    // Export and Print Setup have no action, and nothing in this file enables them.
    item(mmFile, miExport, "miExport", 7, "&Export...")->setEnabled(false);
    menu(miCopyClipBoard, mmFile, "miCopyClipBoard", 8, "&Copy to Clipboard");
    item(miCopyClipBoard, miCopyBitmap, "miCopyBitmap", 9, "", FileCopyBitMap);
    item(miCopyClipBoard, miCopyWMF, "miCopyWMF", 10, "", FileCopyWMF);
    item(miCopyClipBoard, miCopyEMF, "miCopyEMF", 11, "", FileCopyEMF);
    N4 = separator(mmFile, "N4");
    item(mmFile, miPrSetup, "miPrSetup", 12, "&Print Setup...")->setEnabled(false);
    item(mmFile, miPrint, "miPrint", 13, "", FilePrint);
    separator(mmFile);
    item(mmFile, miExit, "miExit", 14, "", FileExit);

    menu(mmEdit, nullptr, "mmEdit", 20, "&Edit");
    item(mmEdit, miAddChart, "miAddChart", 21, "", EditAddGraph);
    item(mmEdit, miData, "miData", 22, "", EditData);
    separator(mmEdit);
    item(mmEdit, miCut, "miCut", 23, "", EditCut);
    item(mmEdit, miCopy, "miCopy", 24, "", EditCopy);
    item(mmEdit, miPaste, "miPaste", 25, "", EditPasteAll);
    item(mmEdit, miPasteData, "miPasteData", 26, "", EditPasteData);
    item(mmEdit, miDelete, "miDelete", 27, "", EditDelete);
    separator(mmEdit);
    item(mmEdit, miSelectAll, "miSelectAll", 28, "", EditSelectAll);

    menu(mmView, nullptr, "mmView", 40, "&View");
    item(mmView, miZoomIn, "miZoomIn", 41, "", ViewZoomIn);
    item(mmView, miZoomOut, "miZoomOut", 42, "", ViewZoomOut);
    item(mmView, miActual, "miActual", 43, "", ViewActualSize);
    separator(mmView);
    item(mmView, miScrollLeft, "miScrollLeft", 44, "", ViewScrollLeft);
    item(mmView, miScrollRight, "miScrollRight", 45, "", ViewScrollRight);
    item(mmView, miScrollUp, "miScrollUp", 46, "", ViewScrollUp);
    item(mmView, miScrollDown, "miScrollDown", 47, "", ViewScrollDown);
    separator(mmView);
    item(mmView, miCrossHair, "miCrossHair", 48, "", ViewCrossHair)->setText("&Chart Analysis");
    separator(mmView);
    menu(miToolBars, mmView, "miToolBars", 49, "Toolba&rs");
    // The four tool-bar items have no action of their own. miToolBarsClick sets their checks each
    // time the submenu opens.
    item(miToolBars, miStandard, "miStandard", 50, "&Standard", nullptr, true);
    item(miToolBars, miPage, "miPage", 51, "&Paging", nullptr, true);
    item(miToolBars, miDisplay, "miDisplay", 52, "&Elements", nullptr, true);
    item(miToolBars, miToolView, "miToolView", 53, "&View", nullptr, true);
    connect(miToolBars, &QMenu::aboutToShow, this, &TfmRavuvi::miToolBarsClick);
    // All four share one handler, which tells them apart by their Tags 50 to 53.
    for (QAction* toggle : {miStandard, miPage, miDisplay, miToolView})
        connect(toggle, &QAction::triggered, this, [this, toggle] {
            Guarded({.Label = "(#UnknownError at fmRavuvi::miStandardClick)", .Messages = Messages.get()},
                    [&] { miStandardClick(toggle); });
        });

    menu(mmSettings, nullptr, "mmSettings", 60, "&Preferences");
    item(mmSettings, miCanvas, "miCanvas", 61, "", PrefCanvas);
    item(mmSettings, miTitle, "miTitle", 62, "", PrefTitle);
    item(mmSettings, miLegend, "miLegend", 63, "", PrefLegend);
    item(mmSettings, miAxis, "miAxis", 64, "", PrefAxis);
    item(mmSettings, miWalls, "miWalls", 65, "", PrefWalls);
    item(mmSettings, miGraph, "miGraph", 66, "", PrefSeries);
    separator(mmSettings);
    item(mmSettings, miOptions, "miOptions", 67, "", PrefOptions);

    menu(mmWindow, nullptr, "mmWindow", 80, "&Window");
    item(mmWindow, miTileVert, "miTileVert", 81, "Tile &Vertical");
    item(mmWindow, miTileHoriz, "miTileHoriz", 82, "Tile &Horizontal");
    item(mmWindow, miCascade, "miCascade", 83, "&Cascade");
    item(mmWindow, miNextWindow, "miNextWindow", 84, "", WindowNext);
    separator(mmWindow);
    // The list of document windows after the separator is rebuilt each time the menu opens.
    connect(mmWindow, &QMenu::aboutToShow, this, &TfmRavuvi::RebuildWindowList);
    connect(miTileVert, &QAction::triggered, this, [this] {
        Guarded({.Label = "(#UnknownError at fmRavuvi::miTileVertClick)", .Messages = Messages.get()},
                [this] { miTileVertClick(); });
    });
    connect(miTileHoriz, &QAction::triggered, this, [this] {
        Guarded({.Label = "(#UnknownError at fmRavuvi::miTileHorizClick)", .Messages = Messages.get()},
                [this] { miTileHorizClick(); });
    });
    connect(miCascade, &QAction::triggered, this, [this] {
        Guarded({.Label = "(#UnknownError at fmRavuvi::miCascadeClick)", .Messages = Messages.get()},
                [this] { miCascadeClick(); });
    });

    menu(mmHelp, nullptr, "mmHelp", 90, "&Help");
    // The Help menu and its Help item share Tag 90, so the language file gives both the same text.
    item(mmHelp, miHelp, "miHelp", 90, "&Help");
    miHelp->setShortcut(QKeySequence(Qt::Key_F1));
    miHelp->setShortcutContext(Qt::WindowShortcut);
    // The F1 shortcut is registered on the window as well, so it answers while the menu is closed.
    addAction(miHelp);
    connect(miHelp, &QAction::triggered, this, &TfmRavuvi::miHelpClick);
    separator(mmHelp);
    item(mmHelp, miAbout, "miAbout", 91, "&About...");
    connect(miAbout, &QAction::triggered, this, &TfmRavuvi::miAboutClick);
}

void TfmRavuvi::BuildToolBars()
{
    auto bar = [this](QToolBar*& field, const char* name, const char* title) {
        field = addToolBar(QString::fromUtf8(title));
        field->setObjectName(name);
        field->setIconSize(QSize(20, 20));
        field->setMovable(true);
        // The bar's own show/hide entry is hidden, so visibility goes through the Toolbars submenu
        // and the stored settings.
        field->toggleViewAction()->setVisible(false);
        return field;
    };
    // Each button copies the action's icon, its caption without access keys and whether it is
    // checkable. sync copies the enabled and checked states whenever the action changes, and a
    // click triggers the action. The Tag matches the menu item of the same command (2 for New), so
    // both read one language entry; Tags 110 to 119 belong to the buttons alone.
    auto button = [this](QToolBar* toolBar, QToolButton*& field, const char* name, int tag, QAction* action) {
        field = new QToolButton(toolBar);
        field->setObjectName(name);
        field->setAutoRaise(true);
        field->setIcon(action->icon());
        field->setToolTip(StripMnemonic(action->text()));
        field->setCheckable(action->isCheckable());
        SetTag(field, tag);
        QToolButton* b = field;
        auto sync = [b, action] {
            b->setEnabled(action->isEnabled());
            b->setChecked(action->isChecked());
        };
        connect(action, &QAction::changed, b, sync);
        connect(b, &QToolButton::clicked, action, [action] { action->trigger(); });
        sync();
        toolBar->addWidget(b);
        ToolButtons << b;
    };
    auto divider = [this](QToolBar* toolBar) {
        QAction* sep = toolBar->addSeparator();
        // Separators take Tag -1, which has its own entry in the language section.
        SetTag(sep, -1);
        ToolButtons << sep;
    };

    bar(tlbStandard, "tlbStandard", "Standard");
    button(tlbStandard, tbtnNew, "tbtnNew", 2, FileNew);
    button(tlbStandard, tbtnOpen, "tbtnOpen", 3, FileOpen);
    button(tlbStandard, tbtnSave, "tbtnSave", 4, FileSave);
    button(tlbStandard, tbtnSaveAll, "tbtnSaveAll", 6, FileSaveAll);
    divider(tlbStandard);
    button(tlbStandard, tbtnRedaction, "tbtnRedaction", 13, FilePrint);
    divider(tlbStandard);
    button(tlbStandard, tbtnCut, "tbtnCut", 23, EditCut);
    button(tlbStandard, tbtnCopy, "tbtnCopy", 24, EditCopy);
    button(tlbStandard, tbtnPaste, "tbtnPaste", 25, EditPasteAll);
    button(tlbStandard, tbtnPasteData, "tbtnPasteData", 26, EditPasteData);
    divider(tlbStandard);
    button(tlbStandard, tbtnCrossHair, "tbtnCrossHair", 48, ViewCrossHair);
    button(tlbStandard, tbtnNextWindow, "tbtnNextWindow", 84, WindowNext);

    bar(tlbDisplay, "tlbDisplay", "Elements");
    button(tlbDisplay, tbtn3D, "tbtn3D", 110, ToolBtn3D);
    button(tlbDisplay, tbtnAxes, "tbtnAxes", 111, ToolBtnAxes);
    button(tlbDisplay, tbtnLegend, "tbtnLegend", 112, ToolBtnLegend);
    button(tlbDisplay, tbtnTitle, "tbtnTitle", 113, ToolBtnTitle);
    button(tlbDisplay, tbtnFoot, "tbtnFoot", 114, ToolBtnFoot);
    button(tlbDisplay, tbtnWalls, "tbtnWalls", 115, ToolBtnWalls);

    bar(tlbView, "tlbView", "View");
    button(tlbView, tbtnZoomIn, "tbtnZoomIn", 41, ViewZoomIn);
    button(tlbView, tbtnZoomOut, "tbtnZoomOut", 42, ViewZoomOut);
    button(tlbView, tbtnActual, "tbtnActual", 43, ViewActualSize);
    divider(tlbView);
    button(tlbView, tbtnLeft, "tbtnLeft", 44, ViewScrollLeft);
    button(tlbView, tbtnUp, "tbtnUp", 46, ViewScrollUp);
    button(tlbView, tbtnDown, "tbtnDown", 47, ViewScrollDown);
    button(tlbView, tbtnRight, "tbtnRight", 45, ViewScrollRight);
    // The View and Paging bars start hidden. ReadRegistry or SetDefaultSettings then sets all four
    // bars.
    tlbView->setVisible(false);

    bar(tlbPages, "tlbPages", "Paging");
    button(tlbPages, tbtnFirst, "tbtnFirst", 116, PageFirst);
    button(tlbPages, tbtnPrevious, "tbtnPrevious", 117, PagePrevious);
    // The page counter label gets no text here.
    stNumPage = new QLabel(tlbPages);
    stNumPage->setObjectName("stNumPage");
    stNumPage->setAlignment(Qt::AlignCenter);
    stNumPage->setMinimumWidth(48);
    tlbPages->addWidget(stNumPage);
    button(tlbPages, tbtnNext, "tbtnNext", 118, PageNext);
    button(tlbPages, tbtnLast, "tbtnLast", 119, PageLast);
    tlbPages->setVisible(false);
}

// ---------------------------------------------------------------------------------------------------------
QString TfmRavuvi::LanguageFileName() const
{
    // The leading :: calls the free function of that name, not this member.
    return ::LanguageFileName(CurLang);
}

void TfmRavuvi::LoadMesResources()
{
    // A reload (a change of language) refills the same table: handlers running at that moment hold it.
    if (Messages)
        Messages->Clear();
    else
        Messages = std::make_unique<TStringList>();
    // No message table exists yet while it is being built: out of memory shows the fixed text.
    Guarded({.Label = "(#UnknownError at fmRavuvi::LoadMesResources)", .TerminateOnMemory = true}, [this] {
        TLoadResourcesINI resources("fmRavuvi");
        // The message table fills even when the size check below fails.
        resources.LoadResources(*Messages);
        // A section of any other size (an older file, say, with entries missing) leaves the
        // captions and tool tips as built.
        if (resources.Values->Count() != LanguageEntries)
            return;
        ApplyTagTexts(*resources.Values, MenuItems);
        // Set through the property, because ToolButtons holds both QToolButtons and separator
        // QActions, and both have toolTip.
        for (QObject* button : ToolButtons)
            button->setProperty("toolTip", StripMnemonic(resources.Values->Values(QString::number(Tag(button)))));
    });
}

// ---------------------------------------------------------------------------------------------------------
void TfmRavuvi::ReadRegistry()
{
    // There is no Messages entry, because the message table does not exist until LoadMesResources
    // runs.
    Guarded({.Label = "(#UnknownError at fmRavuvi::ReadRegistry)", .TerminateOnMemory = true}, [this] {
        TRegistry registry;
        try {
            // false: the key is only opened, never created, when reading.
            if (!registry.OpenKey(RegistryKey, false)) {
                // No installer writes the settings here: a first start, with no settings file at all, takes
                // the defaults without a word; a file that exists but does not open is worth the message.
                SetDefaultSettings(QFileInfo::exists(TRegistry::FileNameOf(RegistryKey)));
                return;
            }
            // Read into locals first: one value missing or of the wrong type resets every setting.
            const bool attachWin = registry.ReadBool("AttachWin");
            const int aSaveTime = registry.ReadInteger("ASaveTime");
            const int selUnit = registry.ReadInteger("SelUnit");
            const int curLang = registry.ReadInteger("CurLang");
            QString templateName = registry.ReadString("Template");
            const int prevWidth = registry.ReadInteger("PrevWidth");
            const int prevHeight = registry.ReadInteger("PrevHeight");
            const int prevState = registry.ReadInteger("PrevState");
            const int prnLeft = registry.ReadInteger("PrnLeft");
            const int prnRight = registry.ReadInteger("PrnRight");
            const int prnTop = registry.ReadInteger("PrnTop");
            const int prnBottom = registry.ReadInteger("PrnBottom");
            const int mainWidth = registry.ReadInteger("MainWidth");
            const int mainHeight = registry.ReadInteger("MainHeight");
            const int mainState = registry.ReadInteger("MainState");
            const bool tbStandard = registry.ReadBool("TBStandard");
            const bool tbDisplay = registry.ReadBool("TBDisplay");
            const bool tbView = registry.ReadBool("TBView");
            const bool tbPage = registry.ReadBool("TBPage");
            const QString filePath = registry.ReadString("FilePath");
            const QString exportPath = registry.ReadString("ExportPath");

            // A damaged settings store never breaks the program: every value is brought into what it can use.
            AttachWin = attachWin;
            // Worked example: -3 becomes 0, which turns auto-save off; 40000 becomes 35791, since
            // 35791 × 60000 = 2 147 460 000 still fits in an int.
            ASaveTime = std::clamp(aSaveTime, 0, MaxASaveTime);
            // Out-of-range units and languages keep their own meaning (pixels; no language file).
            SelUnit = static_cast<std::uint8_t>(selUnit);
            CurLang = curLang;
            // A template outside the program's Templates folder is never used.
            const QString templates = QDir::cleanPath(ProgramFolder() + "/Templates");
            // The folder is compared after cleanPath, so ".../Templates/../Templates/Mine.voz" is
            // kept. A name in any other folder, or an empty one, falls back to Basic.voz.
            if (QDir::cleanPath(QFileInfo(templateName).path()) != templates || templateName.isEmpty())
                templateName = ProgramFolder() + "/Templates/Basic.voz";
            Template = templateName;
            PrevWidth = std::max(prevWidth, 0);
            PrevHeight = std::max(prevHeight, 0);
            // A value of 0, 1 or 2 is kept; anything else becomes 0.
            PrevState = prevState >= 0 && prevState <= 2 ? prevState : 0;
            // Negative margins become 0.
            Margins = QRect(QPoint(std::max(prnLeft, 0), std::max(prnTop, 0)),
                            QPoint(std::max(prnRight, 0), std::max(prnBottom, 0)));
            const TScreenMetrics screen = Screen();
            const int width = std::max(mainWidth, 0), height = std::max(mainHeight, 0);
            // Worked example: a stored width of 2500 on a screen 1920 wide gives 1910. A width
            // that fits is kept as stored.
            resize(screen.Width >= width ? width : screen.Width - 10,
                   screen.Height >= height ? height : screen.Height - 10);
            const int state = mainState >= 0 && mainState <= 2 ? mainState : 0;
            // 2 means maximised, 1 minimised, and anything else normal. WriteRegistry uses the
            // same encoding.
            setWindowState(state == 2 ? Qt::WindowMaximized : state == 1 ? Qt::WindowMinimized : Qt::WindowNoState);
            tlbStandard->setVisible(tbStandard);
            tlbDisplay->setVisible(tbDisplay);
            tlbView->setVisible(tbView);
            tlbPages->setVisible(tbPage);
            FilePath = WorkFolder(filePath, "Save");
            ExportPath = WorkFolder(exportPath, "Export");
        } catch (const ERegistryException&) {
            // A value missing or of the wrong type throws here, and every setting falls back to
            // its default.
            SetDefaultSettings();
        }
    });
}

void TfmRavuvi::SetDefaultSettings(bool announce)
{
    // The message table is not loaded yet: the text is fixed.
    if (announce)
        MessageDlg("Can't read Data from Registry!\r\n The program will load default parameters!", mtError, {mbOK},
                   0);
    AttachWin = true;
    ASaveTime = 5;
    SelUnit = 2;
    CurLang = 0;
    Template = ProgramFolder() + "/Templates/Basic.voz";
    PrevWidth = 640;
    PrevHeight = 395;
    PrevState = 0;
    Margins = QRect(QPoint(300, 300), QPoint(300, 300));
    // 640 × 395 is the same size the defaults give to PrevWidth and PrevHeight.
    resize(640, 395);
    setWindowState(Qt::WindowNoState);
    tlbStandard->setVisible(true);
    tlbDisplay->setVisible(true);
    tlbView->setVisible(false);
    tlbPages->setVisible(false);
    FilePath = WorkFolder(QString(), "Save");
    ExportPath = WorkFolder(QString(), "Export");
}

void TfmRavuvi::WriteRegistry()
{
    Guarded({.Label = "(#UnknownError at fmRavuvi::WriteRegistry)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [this] {
                TRegistry registry;
                // true: the key is created if it does not exist. Failure throws the ErrRegWrite
                // text, which Guarded then handles.
                if (!registry.OpenKey(RegistryKey, true))
                    throw ECustomErr1(Messages->Values("ErrRegWrite"));
                try {
                    // The same 0, 1, 2 encoding that ReadRegistry reads back.
                    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
                    registry.WriteBool("AttachWin", AttachWin);
                    registry.WriteInteger("ASaveTime", ASaveTime);
                    registry.WriteInteger("SelUnit", SelUnit);
                    registry.WriteInteger("CurLang", CurLang);
                    registry.WriteString("Template", Template);
                    registry.WriteInteger("PrevWidth", PrevWidth);
                    registry.WriteInteger("PrevHeight", PrevHeight);
                    registry.WriteInteger("PrevState", PrevState);
                    registry.WriteInteger("PrnLeft", Margins.left());
                    registry.WriteInteger("PrnRight", Margins.right());
                    registry.WriteInteger("PrnTop", Margins.top());
                    registry.WriteInteger("PrnBottom", Margins.bottom());
                    registry.WriteInteger("MainWidth", width());
                    registry.WriteInteger("MainHeight", height());
                    registry.WriteInteger("MainState", state);
                    // isHidden rather than isVisible, so each bar's own state is stored even while
                    // the main window is minimised or closing.
                    registry.WriteBool("TBStandard", !tlbStandard->isHidden());
                    registry.WriteBool("TBDisplay", !tlbDisplay->isHidden());
                    registry.WriteBool("TBView", !tlbView->isHidden());
                    registry.WriteBool("TBPage", !tlbPages->isHidden());
                    registry.WriteString("FilePath", FilePath);
                    registry.WriteString("ExportPath", ExportPath);
                } catch (const ERegistryException&) {
                    MessageDlg(Messages->Values("ErrRegWrite"), mtError, {mbOK}, 0);
                }
            });
}

// ---------------------------------------------------------------------------------------------------------
void TfmRavuvi::FormCreate()
{
    // The Window menu lists the document windows (RebuildWindowList); minimising is seen in changeEvent.
    SaveDialog.InitialDir = FilePath;
    OpenDialog.InitialDir = FilePath;
    sdExport.InitialDir = ExportPath;
    // ASaveTime is in minutes; the default 5 gives 300000 ms, and the clamp in ReadRegistry keeps
    // the product within int.
    tmrAutoSave->setInterval(ASaveTime * 60000);
    if (ASaveTime != 0)
        tmrAutoSave->start();
    else
        tmrAutoSave->stop();
    // The view keys are given here, not in the table; the arrow keys come from SetShortCuts.
    ViewZoomIn->setShortcut(QKeySequence(Qt::Key_PageUp));
    ViewZoomOut->setShortcut(QKeySequence(Qt::Key_PageDown));
    ViewActualSize->setShortcut(QKeySequence(Qt::Key_Home));
    SetShortCuts();
    tmrIdle->start();
}

void TfmRavuvi::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window is shown again after each restore. Only the first show centres it and runs
    // FormShow.
    if (Started)
        return;
    Started = true;
    // A window restored maximised or minimised from the settings keeps its state and is not
    // centred.
    if (windowState() == Qt::WindowNoState)
        CentreOnScreen(this);
    FormShow();
}

void TfmRavuvi::FormShow()
{
    Guarded({.Label = "(#UnknownError at fmRavuvi::FormShow)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [this] {
                // A command-line argument that is not an existing file is ignored.
                if (ParamStr.size() > 1 && QFileInfo(ParamStr[1]).isFile()) {
                    OpenFile(ParamStr[1]);
                    if (TfmChild* child = ActiveMDIChild())
                        SubWindowOf(child)->showMaximized();
                } else if (MDIChildCount() == 0) {
                    // With no window open, this gives "Chart1", built from the template.
                    if (TfmChild* child = CreateMDIChild("Chart" + QString::number(MDIChildCount() + 1), false))
                        SubWindowOf(child)->showMaximized();
                }
            });
    UpdateActions();
}

void TfmRavuvi::closeEvent(QCloseEvent* event)
{
    // Each document window asks to save its own changes; one that stays open keeps the program running.
    for (TfmChild* child : MDIChildren()) {
        // Stops at the first window that refuses to close; the windows before it are already
        // closed.
        if (!SubWindowOf(child)->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void TfmRavuvi::FormDestroy()
{
    if (Destroyed)
        return;
    Destroyed = true;
    WriteRegistry();
    // Frees any series held on the internal clipboard.
    ClearSeriesClipboard();
}

void TfmRavuvi::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // The program is known by its application title while minimised; the frame's own caption (which the
    // MDI area extends with a maximised document's name) comes back with the window.
    if (isMinimized()) {
        // The frame caption is saved only on the first switch to minimised. A repeated state
        // change while minimised would otherwise store the application title as the frame caption.
        if (!ShowingAppTitle)
            FrameTitle = windowTitle();
        ShowingAppTitle = true;
        UpdateAppTitle();
        setWindowTitle(AppTitle);
    } else if (ShowingAppTitle) {
        ShowingAppTitle = false;
        setWindowTitle(FrameTitle);
    }
}

void TfmRavuvi::UpdateAppTitle()
{
    // With "Chart1" active this gives "Chart1 - Ravuvi". With no document window, AppTitle keeps
    // its earlier value.
    if (TfmChild* child = ActiveMDIChild())
        AppTitle = child->windowTitle() + " - " + "Ravuvi";
}

// ---------------------------------------------------------------------------------------------------------
QList<TfmChild*> TfmRavuvi::MDIChildren() const
{
    QList<TfmChild*> children;
    // CreationOrder keeps the list stable, for the tiling loops and for the numbers in the Window
    // menu.
    for (QMdiSubWindow* sub : MDIArea->subWindowList(QMdiArea::CreationOrder)) {
        // A closed window waits hidden for its deletion; it no longer counts.
        if (sub->isHidden())
            continue;
        if (auto* child = qobject_cast<TfmChild*>(sub->widget()))
            children << child;
    }
    return children;
}

TfmChild* TfmRavuvi::ActiveMDIChild() const
{
    QMdiSubWindow* sub = MDIArea->currentSubWindow();
    // A current sub-window that is hidden is one that was closed and is waiting for deletion, so
    // it counts as no active document.
    if (!sub || sub->isHidden())
        return nullptr;
    return qobject_cast<TfmChild*>(sub->widget());
}

QMdiSubWindow* TfmRavuvi::SubWindowOf(const TfmChild* child) const
{
    // A linear search; it returns null when the child is not in any sub-window.
    for (QMdiSubWindow* sub : MDIArea->subWindowList())
        if (sub->widget() == child)
            return sub;
    return nullptr;
}

void TfmRavuvi::ChildDestroyed(TfmChild* child)
{
    // The child's frame is itself being destroyed: it is only compared, never asked anything.
    const QWidget* dying = child->parentWidget();
    int others = 0;
    for (QMdiSubWindow* sub : MDIArea->subWindowList()) {
        if (static_cast<QWidget*>(sub) == dying || sub->isHidden())
            continue;
        // other != child also skips the child if it still sits in a frame other than the one being
        // destroyed.
        if (auto* other = qobject_cast<TfmChild*>(sub->widget()); other && other != child)
            ++others;
    }
    // When the last document goes, only the File, Window and Help menus stay.
    if (others == 0)
        ShowDocumentMenus(false);
}

QAction* TfmRavuvi::CommandAction(TCommand command) const
{
    // In the order of TCommand.
    QAction* const actions[] = {EditAddGraph, EditData,      EditCut,    EditCopy,  EditPasteAll, EditPasteData,
                                EditDelete,   EditSelectAll, PrefCanvas, PrefTitle, PrefLegend,   PrefAxis,
                                PrefWalls,    PrefSeries};
    // Keeps the array's length tied to cmSeries at compile time, so a command added without an
    // action fails to build.
    static_assert(std::size(actions) == cmSeries + 1);
    // Any value outside 0 to cmSeries returns null.
    return command >= 0 && command <= cmSeries ? actions[command] : nullptr;
}

void TfmRavuvi::SetStatusText(int panel, const QString& text)
{
    StatusBar->SetPanelText(panel, text);
}

bool TfmRavuvi::CrossHairOn() const
{
    // Returns false before BuildActions has run.
    return ViewCrossHair && ViewCrossHair->isChecked();
}

void TfmRavuvi::ShowDocumentMenus(bool visible)
{
    mmEdit->menuAction()->setVisible(visible);
    mmView->menuAction()->setVisible(visible);
    mmSettings->menuAction()->setVisible(visible);
}

TfmChild* TfmRavuvi::CreateMDIChild(const QString& name, bool opened)
{
    TfmChild* child = nullptr;
    Guarded({.Label = "(#UnknownError at fmRavuvi::CreateMDIChild)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [&] {
                // addSubWindow moves the child into a new frame. WA_DeleteOnClose makes closing
                // that frame delete the frame and its chart.
                auto* created = new TfmChild(this);
                QMdiSubWindow* sub = MDIArea->addSubWindow(created);
                sub->setAttribute(Qt::WA_DeleteOnClose);
                sub->setWindowIcon(PaintedIcon("chart"));
                sub->resize(632, 457);
                child = created;
                if (opened) {
                    child->setWindowTitle(FileNameWithoutExt(name));
                } else {
                    // A new chart is read from the template, then FileName is changed to the new
                    // name below, so a later Save never writes over the template.
                    child->FileName = Template;
                    child->FileToChart(true);
                    child->setWindowTitle(name);
                    child->ShowChartSize();
                }
                child->FileName = name;
                // An opened file shows its window only once all of it was read (OpenFile).
                if (!opened)
                    ShowMDIChild(child);
            });
    // Returns null when the creation throws before the window exists.
    return child;
}

void TfmRavuvi::ShowMDIChild(TfmChild* child)
{
    QMdiSubWindow* sub = SubWindowOf(child);
    // Shown before it is activated, so that activation reaches a visible window and fires
    // subWindowActivated.
    sub->show();
    MDIArea->setActiveSubWindow(sub);
}

void TfmRavuvi::OpenFile(const QString& fileName)
{
    // Reading tells the status bar the new chart's size and state before its window shows; a file that
    // fails to open leaves the bar as it was.
    QStringList status;
    for (int i = 0; i < StatusBar->PanelCount(); ++i)
        status << StatusBar->PanelText(i);
    TfmChild* child = CreateMDIChild(fileName, true);
    if (!child)
        return;
    bool complete = false;
    {
        // The hourglass lives only in this block, so the cursor is restored before the window is
        // shown or deleted.
        THourglass hourglass;
        // A document or a template is told by its extension without regard to case.
        complete = child->FileToChart(!IsDocumentFile(fileName));
    }
    if (!complete) {
        // All or nothing: a chart holding part of the file must leave no window that a Save could write
        // over the file with. The window never held the file, so the file's backup is not its to delete.
        child->FileName.clear();
        // Deleting the frame also deletes the chart inside it.
        delete SubWindowOf(child);
        for (int i = 0; i < status.size(); ++i)
            StatusBar->SetPanelText(i, status[i]);
        return;
    }
    ShowMDIChild(child);
    ShowDocumentMenus(true);
    child->ShowChartSize();
}

void TfmRavuvi::SetShortCuts()
{
    for (const TShortCutRow& row : EditShortCuts)
        (this->*row.Field)->setShortcut(QKeySequence(QString::fromLatin1(row.Keys)));
}

void TfmRavuvi::ClearShortCuts()
{
    for (const TShortCutRow& row : EditShortCuts)
        (this->*row.Field)->setShortcut(QKeySequence());
}

// ---------------------------------------------------------------------------------------------------------
void TfmRavuvi::UpdateActions()
{
    // Returns until BuildActions has created the actions.
    if (!FileNew)
        return;
    FileNew->setEnabled(true);
    FileOpen->setEnabled(true);
    FileExit->setEnabled(true);
    UpdateFileActions();
    UpdateEditActions();
    UpdateViewActions();
}

void TfmRavuvi::miTileVertClick()
{
    // Tiling needs at least two windows.
    if (MDIChildCount() < 2)
        return;
    // Side by side: one column per window, each the full height of the frame.
    const QList<TfmChild*> children = MDIChildren();
    const QRect area = MDIArea->viewport()->rect();
    const int n = static_cast<int>(children.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = SubWindowOf(children[i]);
        sub->showNormal();
        // Worked example: a width of 1000 and 3 windows give left edges 0, 333 and 666 and widths
        // 333, 333 and 334. The columns meet exactly and fill the width.
        const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
        sub->setGeometry(left, 0, right - left, area.height());
    }
}

void TfmRavuvi::miTileHorizClick()
{
    if (MDIChildCount() < 2)
        return;
    // One above the other: one row per window, each the full width of the frame.
    const QList<TfmChild*> children = MDIChildren();
    const QRect area = MDIArea->viewport()->rect();
    const int n = static_cast<int>(children.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = SubWindowOf(children[i]);
        sub->showNormal();
        // The rows are split the same way, so integer rounding leaves no gap at the bottom.
        const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
        sub->setGeometry(0, top, area.width(), bottom - top);
    }
}

void TfmRavuvi::miCascadeClick()
{
    if (MDIChildCount() < 2)
        return;
    // Each window a title bar down and to the right of the one behind it, all of one size that leaves the
    // last one inside the frame; the size never comes from a size hint, which a document window lacks.
    const QList<TfmChild*> children = MDIChildren();
    const QRect area = MDIArea->viewport()->rect();
    const int n = static_cast<int>(children.size());
    QMdiSubWindow* first = SubWindowOf(children.first());
    // The step is the style's title-bar height, but never less than 16 pixels.
    const int step = std::max(first->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, first), 16);
    // Past the point where the windows would shrink below two thirds of the frame, the steps start over.
    const int perRound = std::max(1, std::min(n, std::min(area.width(), area.height()) / 3 / step + 1));
    const QSize size(area.width() - (perRound - 1) * step, area.height() - (perRound - 1) * step);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = SubWindowOf(children[i]);
        sub->showNormal();
        const int offset = (i % perRound) * step;
        sub->setGeometry(QRect(QPoint(offset, offset), size));
        // Each window is raised after it is placed, so the later windows sit on top of the earlier
        // ones.
        sub->raise();
    }
}

void TfmRavuvi::WindowNextExecute()
{
    if (MDIChildCount() < 2)
        return;
    // With fewer than two windows nothing happens. Otherwise the MDI area activates its previous
    // sub-window.
    MDIArea->activatePreviousSubWindow();
}

void TfmRavuvi::miToolBarsClick()
{
    // isHidden reports each bar's own state, which ReadRegistry may have set while the main window
    // was still hidden.
    miStandard->setChecked(!tlbStandard->isHidden());
    miPage->setChecked(!tlbPages->isHidden());
    miDisplay->setChecked(!tlbDisplay->isHidden());
    miToolView->setChecked(!tlbView->isHidden());
}

void TfmRavuvi::miStandardClick(QAction* sender)
{
    struct TToolBarRow {
        int Tag;
        QToolBar* TfmRavuvi::*Bar;
    };
    // The Tags of the four items in the Toolbars submenu, each mapped to the bar it shows or
    // hides.
    static const TToolBarRow rows[] = {{50, &TfmRavuvi::tlbStandard},
                                       {51, &TfmRavuvi::tlbPages},
                                       {52, &TfmRavuvi::tlbDisplay},
                                       {53, &TfmRavuvi::tlbView}};
    for (const TToolBarRow& row : rows)
        if (row.Tag == Tag(sender))
            (this->*row.Bar)->setVisible(sender->isChecked());
}

void TfmRavuvi::miHelpClick()
{
    ShowHelp(6);
}

void TfmRavuvi::miAboutClick()
{
    Guarded({.Label = "(#UnknownError at fmRavuvi::miAboutClick)", .Messages = Messages.get(),
             .TerminateOnMemory = true},
            [this] {
                // The dialog is deleted when the unique_ptr goes out of scope, after ShowModal
                // returns.
                const auto about = std::make_unique<TfmAbout>(this);
                ShowModal(about.get());
            });
}

void TfmRavuvi::RebuildWindowList()
{
    // Deleting the old entries also removes them from the menu, so only the fixed items and the
    // separator remain.
    qDeleteAll(WindowListItems);
    WindowListItems.clear();
    const QList<TfmChild*> children = MDIChildren();
    TfmChild* active = ActiveMDIChild();
    for (int i = 0; i < children.size(); ++i) {
        TfmChild* child = children[i];
        // Each entry reads "&1 Chart1" and so on; the number is also its access key.
        auto* entry = new QAction(QString("&%1 %2").arg(i + 1).arg(child->windowTitle()), mmWindow);
        entry->setCheckable(true);
        entry->setChecked(child == active);
        connect(entry, &QAction::triggered, this, [this, child] {
            // A window closed since the list was built is no longer in MDIChildren, so its entry
            // does nothing.
            for (TfmChild* c : MDIChildren())
                if (c == child)
                    MDIArea->setActiveSubWindow(SubWindowOf(child));
        });
        mmWindow->addAction(entry);
        WindowListItems << entry;
    }
}
