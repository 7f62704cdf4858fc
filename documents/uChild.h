// The document window: one chart document in a window of the main window's MDI frame, with its chart
// Chart1, the in-place title editors, the shared font dialog, the chart's context menu, the document's
// state and file name, and the close query. Uses charting/, platform/ and app/; what it asks of the window
// that holds it goes through its host (documents/childhost.h).
#pragma once

#include "platform/dialogs.h"
#include "platform/stringlist.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <span>

class QAction;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class TChart;
class TChartSeries;
class TChildHost;
class TChartAxis;
class TDragFeedback;
class ECustomErr1;
struct TCatchPattern;

// Document state, shown in panel 1 of the host's status bar.
enum TDocState : std::uint8_t { dsModified = 0, dsSaved = 1, dsOpened = 2 };

class TfmChild : public QWidget {
    Q_OBJECT
public:
    // host: the window that holds this one, or null for a window on its own.
    explicit TfmChild(TChildHost* host = nullptr, QWidget* parent = nullptr);
    ~TfmChild() override;

    // Components.
    TChart* Chart1 = nullptr;
    QScrollArea* ChartScroll = nullptr;  // holds Chart1; scrolls when the chart is larger than the window
    QPlainTextEdit* mmTitle = nullptr;  // in-place editor of the title
    QPlainTextEdit* mmFoot = nullptr;   // in-place editor of the foot
    TFontDialog fdGeneral;              // lent to the property dialogs
    QMenu* PopupMenu = nullptr;
    QAction *ppmAddGraph = nullptr, *ppmData = nullptr, *ppmCut = nullptr, *ppmCopy = nullptr,
            *ppmPasteAll = nullptr, *ppmPasteData = nullptr, *ppmDelete = nullptr, *ppmNewMarker = nullptr,
            *ppmSelectAll = nullptr, *ppmCanvas = nullptr, *ppmTitle = nullptr, *ppmLegend = nullptr,
            *ppmAxis = nullptr, *ppmWalls = nullptr, *ppmSeries = nullptr;

    // Fields, with their values after construction.
    std::uint8_t MouseMode = 0;     // mouse interaction state
    std::uint8_t ClickedPart = 0;   // chart part of the last click: 1, 2 title/foot, 3 legend, 4 axis, 5 walls, 6 series
    std::uint8_t LastTypeCode = 0;  // type code of the series last written by the file writer
    QList<TChartSeries*> SelectedSeries;
    QList<TChartSeries*> RememberedSelection;
    TStringList SavedColorEachPoint;
    TStringList SavedColors;
    std::unique_ptr<TStringList> Messages;
    QPoint LastDragPos{-1, 0};
    QPoint DragStart;
    QPoint PanPos;
    QPoint CrossPos{-1, 0};
    QPoint MarkerPos{-1, 0};
    QRect DragRect;
    bool DblClicked = false;
    bool TitleLoading = false;
    std::uint8_t State = dsModified;
    QString ModifiedText = "Modified", SavedText = "Saved", OpenedText = "Opened";
    QString WidthText = "Width: ", HeightText = "   Height: ";
    bool XNegative = false, YNegative = false;
    bool XDateTime = false, YDateTime = false;
    int SeriesCounter = 1;
    int FunctionCounter = 1;
    QString FileName;       // the document's path; a never-saved chart's caption
    QString BackImageFile;  // background picture file name
    // The backup that auto-save has told the user it cannot write; until it is written, or the document
    // moves elsewhere, its failures are not shown again.
    QString FailedBackup;
    // File failures are logged, not shown (a repeated auto-save failure).
    bool QuietFileErrors = false;

    void LoadMesResources();
    // Stores the state and shows its word in the status bar; a value above 2 is stored and shows nothing.
    void SetState(std::uint8_t state);
    // The chart's size in the session's selected unit, in panel 0 of the host's status bar.
    void ShowChartSize();
    QString ChartSizeText() const;
    int IndexOfSeries(const TChartSeries* series) const;
    // The close query's Save As: true only when the user chose a file and the chart was written to it.
    bool SaveAs();
    void DeleteBackupFile();

    // --- the document file (uChildFile.cpp)
    // Writes the chart to FileName, as a template (chart settings only) or a document; the state becomes
    // Saved unless keepState. False after a reported failure, which leaves the old file and the state.
    // Virtual so that tests stand in a writer.
    virtual bool ChartToFile(bool templateOnly, bool keepState);
    // Reads FileName into the chart (its series too unless templateOnly); the state becomes Opened.
    // True only when all of the file was read: after a reported failure the chart holds part of it, and
    // a window that shows it must not stay bound to the file.
    bool FileToChart(bool templateOnly);
    // Enciphers and writes the lines to FileName, whole or not at all; false after a reported failure.
    bool PutDataToFile(const TStringList& lines);
    // Reads and deciphers FileName into lines; false after a reported failure.
    bool GetDataFromFile(TStringList& lines);
    // Appends every series' point block, record and source list, then key 6; false after a reported
    // failure (nothing is written then).
    bool FillSeriesList(TStringList& lines);
    // The series' point block and record; its kind's code 1 to 11, 0 after a reported failure.
    int SeriesSave(TStringList& lines, TChartSeries* series, int index);
    // The function's source list; its code 12 to 18, 0 for another function class, -1 after a failure.
    int FunctionSave(TStringList& lines, TChartSeries* series, int index);
    // Creates and reads the series of the codes, then connects the functions; false after a reported
    // failure.
    bool FileToSeries(const TStringList& lines, std::span<const std::uint8_t> codes);
    // Connects every function series to its sources; file index i is chart series first + i. False after
    // a reported failure.
    bool FillFuncData(const TStringList& lines, std::span<const std::uint8_t> codes, int first);
    static QByteArray EncipherText(const QByteArray& text, std::uint16_t& key);
    static std::uint8_t EncipherByte(std::uint8_t plain, std::uint16_t& key);
    static std::uint8_t DecipherByte(std::uint8_t cipher, std::uint16_t& key);

    // --- series operations (seriesops.cpp)
    // Adds a series of a type code (1 to 18) with sample points as the chart's last series, named
    // "Series" or "Function" and the next number, titled title (or its name when title is empty).
    // Returns the new series; null for a code outside 1 to 18 or after a reported failure.
    TChartSeries* AddNewSeries(int code, const QString& title);
    void SelectSeries(TChartSeries* series, bool add);
    void UnselectAllSeries();
    void ReselectSeries();
    void SelectAllSeries();
    bool IsSelected(const TChartSeries* series) const { return SelectedSeries.contains(series); }
    bool HasSelectedFunction() const;
    void CopySelectedSeries();
    // A copy of list[index] of the same class, owned by owner (null: by the caller, as the session owns
    // its clipboard's copies) and in no chart; null for an unknown class or after a reported failure. With restore it sets the clipboard kind and gives the copy the
    // colours the series had before it was selected.
    TChartSeries* CreateCopySeries(const QList<TChartSeries*>& list, QObject* owner, int index, bool restore);
    void DeleteSelectedSeries();
    void PasteSeries();
    void PasteSeriesData();
    bool CanPasteSeries() const;
    bool CanPasteSeriesData() const;
    void SortSeries();
    bool HasLargeSeries() const;
    bool CanAddGraph() const;
    // First half of the selection bracket: remembers the selected series and gives them back their own
    // colours; true when there were any. ReselectSeries is the second half; TakeSelection and
    // ReselectSeries come in pairs (a TSelectionBracket makes the pair), and pairs nest: only the outermost
    // ReselectSeries selects again.
    bool TakeSelection();

    // --- chart navigation (chartnav.cpp)
    // Scrolls the chart by 2 percent of each axis range: 0 left, 1 right, 2 up, 3 down; never past the
    // extent of the series' values. Any other direction does nothing.
    void ScrollAxes(std::uint8_t direction);
    // Takes the chart-analysis cross-hair and marker off the chart (in analysis, or while they are shown).
    void ResetDragPoints();

    // --- mouse interaction (chartmouse.cpp): dragging the title, foot and legend, resizing the chart,
    // zooming by a rectangle, panning with Shift, and the chart-analysis cross-hair. x and y are Chart1's
    // client pixels.
    void Chart1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Chart1MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void Chart1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // In chart analysis: leaves the cross-hair where it is as the marker the readout measures from.
    void SetMarker();
    void ppmNewMarkerClick();
    // The outlines, rubber band and cross-hair drawn over the chart.
    TDragFeedback* DragFeedback = nullptr;

    // --- in-place title editing and chart clicks (charttitles.cpp)
    void Chart1DblClick();
    // Lays the memo (mmTitle or mmFoot) over its element, fills it with the element's text and focuses it.
    void OpenTitleEditor(QPlainTextEdit* memo);
    void mmTitleChange(QPlainTextEdit* memo);
    void Chart1ClickSeries(TChartSeries* series, int valueIndex, Qt::MouseButton button,
                           Qt::KeyboardModifiers shift, int x, int y);
    void Chart1ClickLegend(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Chart1ClickBackground(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Chart1ClickAxis(TChartAxis* axis, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // Unselects the series, hides a memo clicked away from and sets ClickedPart to the title, the foot or
    // the plot area at (x, y); false when (x, y) is on none of them.
    bool BackgroundHitTest(int x, int y);

    // Handlers.
    void FormActivate();
    // True for the keys the window answers (Esc, the digit 3, M), each taken by its place on the keyboard
    // without regard to Shift, Ctrl or Alt.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void PopupMenuPopup();
    bool FormCloseQuery();
    // Hides the title and foot editors; the keys go back to the window.
    void HideMemos();
    // Whether the host has chart analysis on; never without a host.
    bool CrossHairOn() const;
    // A text in a panel of the host's status bar; nothing without a host.
    void ShowStatusText(int panel, const QString& text);
    // The host goes before this window (a closed window waiting for deletion outlives the main window's own
    // part): from now on the window asks nothing of it.
    void ForgetHost() { Host = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // FormMouseMove: the mouse over the window outside the chart.
    void mouseMoveEvent(QMouseEvent* event) override;
    // The memos' keys and focus, and the mouse leaving the chart.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TChildHost* Host = nullptr;
    // The file operations' catch pattern with the handler's label, and their messages.
    TCatchPattern FilePattern(const char* label);
    void ReportFileError(const char* key, int helpContext);
    ECustomErr1 FileFormatError() const;
    void BuildPopupMenu();
    void ConnectChartMouse();
    void ConnectTitleEditors();
    bool mmTitleEvent(QPlainTextEdit* memo, QEvent* event);
    // Where the mouse last was over the chart: the double click's position.
    QPoint LastChartMousePos;
    // The host's edit shortcuts are taken away while a memo has the focus.
    bool TitleShortCutsTaken = false;
    void ShowStateWord();
    void WatchSeries(TChartSeries* series);
    void ForgetSeries(TChartSeries* series);
    QList<QAction*> MenuItems;  // context menu items and separators, for the language texts
    // Receives the destruction of selected and remembered series, so that a series deleted by anyone
    // leaves the selection lists; it goes first when the window is destroyed.
    std::unique_ptr<QObject> SeriesWatch = std::make_unique<QObject>();
    QList<TChartSeries*> WatchedSeries;
    int SelectionBracketDepth = 0;
};

// The colour a selected series is painted in (red 139, green 132, blue 173).
inline constexpr int SelectionColor = 11371659;

// Takes the selection colours off a document's series for the life of the object and puts them back
// when it ends, however it ends. Brackets nest: the outermost one selects again.
class TSelectionBracket {
public:
    explicit TSelectionBracket(TfmChild* child) : FChild(child)
    {
        if (FChild)
            FChild->TakeSelection();
    }
    ~TSelectionBracket()
    {
        if (FChild)
            FChild->ReselectSeries();
    }
    TSelectionBracket(const TSelectionBracket&) = delete;
    TSelectionBracket& operator=(const TSelectionBracket&) = delete;

private:
    TfmChild* FChild;
};

// The document file names: a document ".zav" or a template ".voz", whatever the case of the extension.
bool IsDocumentFile(const QString& fileName);
bool IsTemplateFile(const QString& fileName);
