// The data table editor: one table of points per series of a chart that has data of its own (every kind
// but shapes and function series), typed, copied, cut, pasted as tab-separated text, row-edited and
// imported by the user, and loaded into its series only on request, all or nothing per table.
// Uses charting/, platform/, app/'s catch pattern and language files, and the document window.
#pragma once

#include "data/datagrid.h"
#include "platform/dialogs.h"
#include "platform/stringlist.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TAreaSeries;
class TArrowSeries;
class TBarSeries;
class TBubbleSeries;
class TChartSeries;
class TFastLineSeries;
class TGanttSeries;
class THorizBarSeries;
class TLineSeries;
class TPieSeries;
class TPointSeries;
class TStatusBar;
class TfmChild;

// A table holds at most this many data rows ("WarMaxPoints").
inline constexpr int MaxTableRows = 32767;
// An import file is streamed, so its length costs time rather than memory; a file past this bound is not
// read (it would take minutes). The Import dialog previews the first lines of a file, each cut short.
inline constexpr qint64 MaxImportFileSize = qint64(1) << 30;
inline constexpr int MaxImportPreviewLines = MaxTableRows;
inline constexpr int MaxImportPreviewWidth = 1024;

// Table states: no change, changed and not loaded, loaded and not changed since.
enum TTableState : std::uint8_t { tsNone = 0, tsModified = 1, tsLoaded = 2 };

// What the import dialog answers: per table column from the left, the 1-based file field that fills it or
// -1; the first and last file line to take (0-based, both included).
struct TImportParams {
    std::vector<int> ColumnMap;
    int First = 0;
    int Last = -1;
};

class TfmData : public QDialog {
    Q_OBJECT
public:
    explicit TfmData(TfmChild* owner);
    ~TfmData() override;

    // Fields.
    TfmChild* ChartWindow;
    QList<TStringGrid*> Grids;  // grid i belongs to item i of lvSeries
    std::unique_ptr<TStringList> Messages;
    std::vector<std::uint8_t> ModifiedFlags;
    std::vector<std::uint8_t> LoadedFlags;
    QString ModifiedText = "Modified";
    QString LoadedText = "Loaded";
    QString ImportTitle = "Import";
    TChartSeries* CurrentSeries = nullptr;
    TLineSeries* LineSeries = nullptr;
    TBarSeries* BarSeries = nullptr;
    THorizBarSeries* HorizBarSeries = nullptr;
    TAreaSeries* AreaSeries = nullptr;
    TPointSeries* PointSeries = nullptr;
    TPieSeries* PieSeries = nullptr;
    TFastLineSeries* FastLineSeries = nullptr;
    TGanttSeries* GanttSeries = nullptr;
    TArrowSeries* ArrowSeries = nullptr;
    TBubbleSeries* BubbleSeries = nullptr;
    TStringGrid* CurrentGrid = nullptr;

    // Components.
    QMenuBar* MainMenu = nullptr;
    QMenu *mmData = nullptr, *mmEdit = nullptr, *mmSource = nullptr, *mmHelp = nullptr, *ppmTable = nullptr;
    QAction *miLoad = nullptr, *miLoadAll = nullptr, *miExit = nullptr, *miCut = nullptr, *miCopy = nullptr,
            *miPaste = nullptr, *miDelete = nullptr, *miSelectAll = nullptr, *miDeleteRow = nullptr,
            *miInsertRow = nullptr, *miFunction = nullptr, *miImport = nullptr, *miHelp = nullptr;
    QAction *pmiCut = nullptr, *pmiCopy = nullptr, *pmiPaste = nullptr, *pmiDelete = nullptr,
            *pmiSelectAll = nullptr, *pmiDeleteRow = nullptr, *pmiInsert = nullptr;
    QToolBar* tlbData = nullptr;
    QToolButton *tbtnLoad = nullptr, *tbtnLoadAll = nullptr, *tbtnCut = nullptr, *tbtnCopy = nullptr,
                *tbtnPaste = nullptr;
    QTreeWidget* lvSeries = nullptr;
    QStackedWidget* pnlTable = nullptr;
    TStatusBar* stbrData = nullptr;
    TOpenDialog odImport;

    // Actions.
    QAction *DataLoad = nullptr, *DataLoadAll = nullptr, *EditDataCut = nullptr, *EditDataCopy = nullptr,
            *EditDataPaste = nullptr, *EditDataDelete = nullptr, *EditDataSelectAll = nullptr,
            *EditDeleteRow = nullptr, *EditInsertRow = nullptr;

    // --- the editor
    void LoadMesResources();
    void BuildSeriesList();
    void ClassifySeries();
    TStringGrid* CreateTable(TChartSeries* series);
    void FillTable(TStringGrid* grid, TChartSeries* series);
    // Row numbers, values and labels; a pie's date-time values take the default date-time text through
    // its column's format.
    void SeriesToTable(TStringGrid* grid, TChartSeries* series);
    // The FormatDateTime text of value list index of series (0 and 2 on the horizontal axis, 1 and 3 on
    // the vertical), mapped from the axis' own format.
    static QString DateFormatFor(const TChartSeries* series, int index);
    void SetTableState(int item, int state);
    int TableState(int item) const;
    // The first value cell of the table on show that does not read, or false.
    bool FindBadCell(int& col, int& row) const;
    // Replaces the points of the current series by the rows of the table on show.
    void TableToSeries();
    bool IsLoadData(int item);
    void RecalcFunctions();
    void SelectCells(int left, int right, int top, int bottom);
    int ItemIndex() const;
    void SelectItem(int item);
    QString StatusText() const;

    // --- clipboard and rows
    // The field count of every line, -1 when two lines differ, -2 without a line.
    static int CountFields(const TStringList& lines);
    void CellsToLines(TStringList& lines, int left, int right, int top, int bottom) const;
    void LinesToCells(const TStringList& lines, int col, int row);
    void ClearCells(int left, int right, int top, int bottom);
    void CopyCells();
    // The clipboard's text; false (after "ErrPasteClipboard") when it holds none.
    bool GetClipBoard(QString& text);
    // True when the table changed; a refused paste has shown its message and changed nothing.
    bool PasteData(bool overwrite);
    void DeleteRow();
    bool InsertRow(int count, bool before);
    bool InsertRow2(const TStringList& lines, int fieldCount);
    bool ImportData(const TStringList& lines, int fieldCount, const std::vector<int>& columnMap, int first,
                    int last);
    // Source > Import... with a file already chosen (the part of miImportClick after the open dialog).
    bool ImportFile(const QString& fileName);

    // --- handlers
    void DataLoadExecute();
    void DataLoadAllExecute();
    void EditDataCutExecute();
    void EditDataCopyExecute();
    void EditDataPasteExecute();
    void EditDataDeleteExecute();
    void EditDataSelectAllExecute();
    void EditDeleteRowExecute();
    void EditInsertRowExecute();
    void miImportClick();
    // Source > Function...: the formula dialog on the table on show; on OK its lines become the table's rows.
    void miFunctionClick();
    // The formula dialog's result: one row per line (x TAB y) from the first value column, labels kept.
    void SetFunctionPoints(const TStringList& lines);
    void miHelpClick();
    void mmSourceClick();
    void lvSeriesSelectItem(int item);
    bool FormCloseQuery();
    // The enabling rules of the actions.
    void UpdateActions();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The document window orders its series by point count after loading; tests count the calls.
    virtual void SortChartSeries();
    // The formula, Insert Row and Import dialogs come with their own units (uFormula, uTableInsert,
    // uImport); tests answer the last two in their place. Each Execute returns false when the user cancelled.
    virtual bool HasFormulaDialog() const { return true; }
    // The Insert Row dialog, shown modally: on OK the row count (1 to 1000) and before or after.
    virtual bool ExecuteInsertRowDialog(int& count, bool& before);
    // The Import dialog on a file of lineCount lines, previewing the first of them, shown modally: on OK
    // the column map for tableColumns columns and the line range, each field and line within the file.
    virtual bool ExecuteImportDialog(const QStringList& preview, int lineCount, int fieldCount, int tableColumns,
                                     TImportParams& params);

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    TChartSeries* SeriesOfItem(int item) const;
    // Checks and loads the table of item into its series; on a bad cell shows "WarDataCell", makes the
    // cell the table's current one (focused when focus is set) and returns false.
    bool LoadTable(int item, bool focus);
    void ShowStateOf(int item);
    int ItemOfGrid(const TStringGrid* grid) const;
    void TableToSeries(const TStringGrid* grid, TChartSeries* series);
    void Refuse(const char* key, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                const QVariantList& args = {});
    QList<TChartSeries*> ItemSeries;  // the series of item i
    bool ClipboardHasText = false;
    QList<QAction*> MenuItems;  // menu items, separators and popup items, for the language texts
    QList<QToolButton*> ToolButtons;
    bool Shown = false;
};

extern TfmData* fmData;
