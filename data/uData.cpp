/*
 * The data table editor: a modal dialog with one TStringGrid per chart series whose kind has a
 * table, picked through a list beside them. Each table is filled from its series once, on first
 * show, and keeps a state of none, modified or loaded that the status bar shows for the table on
 * view. Load reads a table back into its series only after every value cell reads, and then
 * recomputes function series and re-sorts the chart. Cut, copy, paste, row and import commands
 * work through the current grid's model. Each action first commits an open cell editor and
 * refreshes enabling afterwards, and closing asks about every modified table.
 */
#include "data/uData.h"

#include "app/actionlink.h"
#include "app/except.h"
#include "app/hourglass.h"
#include "app/icons.h"
#include "app/loadres.h"
#include "app/session.h"
#include "app/statusbar.h"
#include "charting/axis.h"
#include "charting/chart.h"
#include "charting/seriestypes.h"
#include "data/textlines.h"
#include "data/uFormula.h"
#include "data/uImport.h"
#include "data/uTableInsert.h"
#include "documents/uChild.h"
#include "platform/exceptions.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/sysutils.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QStringDecoder>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

// Set by the constructor; the destructor clears it only while it still points at this dialog.
TfmData* fmData = nullptr;

namespace {

// The language section's exact size: Caption, Modify, Load, DTitle, then the Tags 0 (separators), 1 to 9
// and 20 to 26.
constexpr int LanguageEntries = 21;
// Used both as the dialog's HelpContext property and by the Help menu's F1 help.
constexpr int HelpContext = 13;
// Help topics handed to the message boxes that Refuse raises for the matching message keys.
constexpr int WarDataCellHelp = 85;
constexpr int ErrSaveClipboardHelp = 82;
constexpr int ErrPasteClipboardHelp = 83;
constexpr int ErrDataClipboardHelp = 84;
constexpr int ErrFileOpenHelp = 77;
constexpr int ErrDataImportHelp = 86;

// irUnreadable covers a file that does not open as a regular file within the bound, and a read
// error. irInvalid covers text that is not table text, and rows that do not match the scan.
enum TImportRead { irRead, irUnreadable, irInvalid };

// Table text from the clipboard or a file: empty lines at its end (a last line break too many, as editors
// and other programs write them) are not rows of data.
void SetTableText(TStringList& lines, const QString& text)
{
    // For example, lines "a", "b", "", "" become "a", "b"; text of empty lines alone gives no
    // lines, which CountFields answers with -2.
    lines.SetText(text);
    while (lines.Count() > 0 && lines[lines.Count() - 1].isEmpty())
        lines.Delete(lines.Count() - 1);
}

// An import file is only ever read through here, line by line: keep(line) tells how many characters of
// the line (0-based) to take (all of it when negative), take(line, text, tabs) gets them and its TAB count
// and says whether to read on. Only a regular file within the bound is read: a device or a pipe could go
// on forever.
template <class TKeep, class TTake>
TImportRead ReadImportFile(const QString& fileName, TKeep keep, TTake take)
{
    // Anything that OpenRegularFile does not report as read, a size over MaxImportFileSize
    // included, counts as unreadable before a single line is decoded.
    QFile file;
    if (OpenRegularFile(file, fileName, MaxImportFileSize) != frRead)
        return irUnreadable;
    TTextLines reader(file);
    QString text;
    qsizetype tabs = 0;
    // The keep value is asked for before each line is read. The loop ends when Next finds the end
    // or a failure, or when take returns false; all the work happens in the loop header.
    for (int line = 0; reader.Next(text, keep(line), tabs) && take(line, text, tabs); ++line) {
    }
    // A read error also sets the reader's Failed flag, so the device's own error is checked first
    // to report it as unreadable rather than invalid.
    if (file.error() != QFileDevice::NoError)
        return irUnreadable;
    return reader.Failed() ? irInvalid : irRead;
}

// What the Import dialog needs of a file: its line count, its field count (CountFields' answer) and the
// first lines for the preview, each cut short. The file is streamed, so its length costs time, not memory.
struct TImportScan {
    int Lines = 0;
    // -2 while no non-empty line has been counted, -1 once two lines differ in field count,
    // otherwise the common count. Every count is at least 1, so -1 is never undone.
    int Fields = -2;
    QStringList Preview;
};

TImportRead ScanImportFile(const QString& fileName, TImportScan& scan)
{
    const TImportRead read = ReadImportFile(
        fileName, [](int) { return MaxImportPreviewWidth; },
        [&scan, emptyRun = 0](int line, const QString& text, qsizetype tabs) mutable {
            const auto count = [&scan](int fields) {
                if (scan.Fields == -2)
                    scan.Fields = fields;
                else if (fields != scan.Fields)
                    scan.Fields = -1;
            };
            // The keep lambda cuts each line to MaxImportPreviewWidth characters, so the preview
            // holds at most MaxImportPreviewLines short lines whatever the file's size.
            if (line < MaxImportPreviewLines)
                scan.Preview << text;
            // Empty lines at the end (a last line break too many, as editors write them) are not rows;
            // between rows an empty line is a row of one empty field.
            if (text.isEmpty()) {
                ++emptyRun;
                return true;
            }
            // For example, lines "1\t2", "", "3\t4" count 2, then 1 for the empty line, then 2, so
            // Fields ends at -1.
            if (emptyRun > 0)
                count(1);
            emptyRun = 0;
            // TAB count plus one, clamped because the count is a qsizetype and Fields an int.
            count(static_cast<int>(std::min<qsizetype>(tabs + 1, INT_MAX)));
            // Lines ends at the last non-empty line, so trailing empty lines are left out while
            // empty lines between rows stay.
            scan.Lines = line + 1;
            return true;
        });
    // Drops the trailing empty lines that the preview took in; a file of 3 rows and 2 empty lines
    // gives a 5-line preview, which is cut to 3.
    if (scan.Preview.size() > scan.Lines)
        scan.Preview.resize(scan.Lines);
    return read;
}

// Lines first..last (0-based) of an import file, whole: only what the table takes is held.
TImportRead ReadImportRows(const QString& fileName, int first, int last, TStringList& rows)
{
    const TImportRead read = ReadImportFile(
        fileName, [first](int line) { return line < first ? qsizetype(0) : qsizetype(-1); },
        [&](int line, const QString& text, qsizetype) {
            if (line >= first)
                rows.Add(text);
            // Reading stops after line last; the rest of the file is never read.
            return line < last;
        });
    // A file changed since it was scanned no longer holds the lines the user chose.
    return read == irRead && rows.Count() != last - first + 1 ? irInvalid : read;
}

// The series kinds that have a table, in the order they are recognised: Gantt, arrow and bubble series
// are point series too, so the point series comes last. Image is the kind's picture in ilTypeGraph.
struct TKindRow {
    int Image;
    // The test that claims a series for this row; the first row in Kinds whose test passes wins.
    bool (*Is)(const TChartSeries*);
    std::array<const char*, 5> Titles;  // the value columns, then "Label"
};

template <class T>
bool IsA(const TChartSeries* series)
{
    // qobject_cast accepts subclasses too, which is why the order of Kinds matters.
    return qobject_cast<const T*>(series) != nullptr;
}

// A line series with a function is a function series: its points are computed, not typed.
bool IsPlainLine(const TChartSeries* series)
{
    return IsA<TLineSeries>(series) && !series->FunctionType();
}

enum TKindImage { kiLine = 0, kiBar = 1, kiHorizBar = 2, kiArea = 3, kiPoint = 4, kiPie = 5, kiFastLine = 6,
                  kiGantt = 8, kiArrow = 9, kiBubble = 10 };

const TKindRow Kinds[] = {
    {kiLine, IsPlainLine, {"X", "Y", "Label"}},
    {kiBar, IsA<TBarSeries>, {"X", "Y", "Label"}},
    {kiHorizBar, IsA<THorizBarSeries>, {"X", "Y", "Label"}},
    {kiArea, IsA<TAreaSeries>, {"X", "Y", "Label"}},
    {kiPie, IsA<TPieSeries>, {"Values", "Label"}},
    {kiFastLine, IsA<TFastLineSeries>, {"X", "Y", "Label"}},
    {kiGantt, IsA<TGanttSeries>, {"Start X", "Y", "End X", "Connect to", "Label"}},
    {kiArrow, IsA<TArrowSeries>, {"XStart", "YStart", "XEnd", "YEnd", "Label"}},
    {kiBubble, IsA<TBubbleSeries>, {"X", "Y", "Radius", "Label"}},
    {kiPoint, IsA<TPointSeries>, {"X", "Y", "Label"}},
};

// Gives nullptr for a null series and for any kind not in Kinds; such series get no table.
const TKindRow* KindOf(const TChartSeries* series)
{
    for (const TKindRow& row : Kinds)
        if (series && row.Is(series))
            return &row;
    return nullptr;
}

// Axis date formats whose text would not read back as a date, and the short forms shown instead.
struct TDateFormatRow {
    const char* AxisFormat;
    const char* CellFormat;
};
// An axis format not listed here is used as it stands (see DateFormatFor).
const TDateFormatRow DateFormatMap[] = {
    {"dd mmm y", "ddddd"}, {"yyy, dd mmmm", "ddddd"}, {"dd-mmm-yyy", "ddddd"}, {"dddddd", "ddddd"},
    {"mmmm yyy", "ddddd"}, {"yyy, mmmm", "ddddd"},    {"dd mmm", "dd/mm"},     {"mmmm", "dd/mm"},
};

// The columns of a series' table. A column is shown and read by one rule, so a cell always reads back
// what it shows: arrows read both X columns as their start X list does and both Y columns as their start
// Y list; "Connect to" is a row number and a bubble's radius a plain number.
std::vector<TColumnFormat> ColumnsOf(const TChartSeries* series, const TKindRow& kind)
{
    std::vector<TColumnFormat> columns;
    const auto& lists = series->ValuesList();
    // Counts the non-null titles and leaves out "Label"; unused entries of the array are null. A
    // Gantt row gives 4 and a pie row gives 1.
    const int titled = static_cast<int>(std::count_if(kind.Titles.begin(), kind.Titles.end(),
                                                      [](const char* t) { return t != nullptr; })) - 1;
    // A series with fewer value lists than titles gets only as many value columns as it has lists.
    const int valueColumns = std::min(static_cast<int>(lists.size()), titled);
    for (int i = 0; i < valueColumns; ++i) {
        TColumnFormat column{QString::fromLatin1(kind.Titles[static_cast<std::size_t>(i)]), ckNumber, {}};
        const TChartValueList* list = lists[static_cast<std::size_t>(kind.Image == kiArrow ? i % 2 : i)];
        // Connect to and a bubble's radius take their own kind whatever their value list's
        // DateTime flag says; other columns are dates exactly when their list is.
        if (kind.Image == kiGantt && i == 3)
            column.Kind = ckConnectTo;
        else if (kind.Image == kiBubble && i == 2)
            column.Kind = ckNumber;
        else if (list->DateTime) {
            column.Kind = ckDateTime;
            // A pie has no axes: its dates take the default date-time text (the empty format).
            column.DateFormat = kind.Image == kiPie ? QString() : TfmData::DateFormatFor(series, i);
        }
        columns.push_back(column);
    }
    // The label column is always the last, so the value columns number columns.size() - 1.
    columns.push_back({QStringLiteral("Label"), ckLabel, {}});
    return columns;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
TfmData::TfmData(TfmChild* owner) : QDialog(owner, Qt::Dialog), ChartWindow(owner)
{
    fmData = this;
    setObjectName("fmData");
    setWindowTitle("Data");
    // Modal, so the chart and its series do not change under the tables while the editor is open.
    setModal(true);
    setMinimumSize(558, 341);
    resize(640, 420);
    setProperty("HelpContext", HelpContext);

    BuildActions();
    BuildMenus();
    BuildToolBar();

    lvSeries = new QTreeWidget(this);
    lvSeries->setObjectName("lvSeries");
    lvSeries->setColumnCount(1);
    lvSeries->setHeaderLabels({"Graph"});
    lvSeries->setRootIsDecorated(false);
    lvSeries->setFixedWidth(122);
    lvSeries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvSeries->setSelectionMode(QAbstractItemView::SingleSelection);
    lvSeries->setIconSize(QSize(16, 16));
    // A null current item is ignored; for any other item the grid at that list index is shown.
    connect(lvSeries, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            lvSeriesSelectItem(lvSeries->indexOfTopLevelItem(item));
    });

    pnlTable = new QStackedWidget(this);
    pnlTable->setObjectName("pnlTable");
    stbrData = new TStatusBar(this, {200});
    stbrData->setObjectName("stbrData");
    stbrData->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu);
    layout->addWidget(tlbData);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(2, 2, 2, 2);
    body->setSpacing(2);
    body->addWidget(lvSeries);
    body->addWidget(pnlTable, 1);
    layout->addLayout(body, 1);
    layout->addWidget(stbrData);

    // The import file dialog shows text files and accepts only an existing file.
    odImport.Filter = "Text files (*.txt)|*.txt";
    odImport.FileMustExist = true;

    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard's state is cached on every change, so UpdateActions can enable Paste without
    // reading the clipboard each time; the call below sets it once at start.
    auto clipboardChanged = [this, clipboard] {
        const QMimeData* data = clipboard->mimeData();
        ClipboardHasText = data && data->hasText();
        UpdateActions();
    };
    connect(clipboard, &QClipboard::dataChanged, this, clipboardChanged);
    clipboardChanged();

    // Loaded before the import dialog's title is set, as ImportTitle comes from the language file.
    LoadMesResources();
    odImport.Title = ImportTitle;
    UpdateActions();
}

TfmData::~TfmData()
{
    // The lists and tables die with the base class; what they signal on the way (an open cell editor
    // commits its text) must not reach an editor that is no longer one.
    lvSeries->disconnect(this);
    // The list, each grid, its model and its selection model are cut off from this dialog before
    // the base class destroys them.
    for (TStringGrid* grid : Grids) {
        grid->disconnect(this);
        grid->Table()->disconnect(this);
        grid->selectionModel()->disconnect(this);
    }
    // Another editor may have taken the global since; only this dialog's own entry is cleared.
    if (fmData == this)
        fmData = nullptr;
}

void TfmData::BuildActions()
{
    // One row per action: the member that receives it, name, language tag, default caption,
    // shortcut, painted icon name (empty for none) and the handler.
    struct TActionRow {
        QAction* TfmData::*Field;
        const char* Name;
        int Tag;
        const char* Caption;
        const char* ShortCut;
        const char* Icon;
        void (TfmData::*Execute)();
    };
    const TActionRow rows[] = {
        {&TfmData::DataLoad, "DataLoad", 1, "&Load", "Ctrl+L", "save", &TfmData::DataLoadExecute},
        {&TfmData::DataLoadAll, "DataLoadAll", 2, "Load &All", "Ctrl+Alt+L", "saveall",
         &TfmData::DataLoadAllExecute},
        {&TfmData::EditDataCut, "EditDataCut", 3, "Cu&t", "Ctrl+X", "cut", &TfmData::EditDataCutExecute},
        {&TfmData::EditDataCopy, "EditDataCopy", 4, "&Copy", "Ctrl+C", "copy", &TfmData::EditDataCopyExecute},
        {&TfmData::EditDataPaste, "EditDataPaste", 5, "&Paste", "Ctrl+V", "paste",
         &TfmData::EditDataPasteExecute},
        {&TfmData::EditDataDelete, "EditDataDelete", 6, "&Delete", "Del", "delete",
         &TfmData::EditDataDeleteExecute},
        {&TfmData::EditDataSelectAll, "EditDataSelectAll", 7, "Select &All", "Ctrl+A", "",
         &TfmData::EditDataSelectAllExecute},
        {&TfmData::EditDeleteRow, "EditDeleteRow", 8, "Delete &Row", "Ctrl+Del", "",
         &TfmData::EditDeleteRowExecute},
        {&TfmData::EditInsertRow, "EditInsertRow", 9, "&Insert Row...", "Ins", "",
         &TfmData::EditInsertRowExecute},
    };
    // Each action is added to the dialog itself with a window-wide shortcut, so its keys work
    // while the menus are closed.
    for (const TActionRow& row : rows) {
        auto* action = new QAction(QString::fromUtf8(row.Caption), this);
        action->setObjectName(row.Name);
        SetTag(action, row.Tag);
        action->setShortcut(QKeySequence(QString::fromLatin1(row.ShortCut)));
        action->setShortcutContext(Qt::WindowShortcut);
        if (*row.Icon)
            action->setIcon(PaintedIcon(row.Icon));
        addAction(action);
        const auto execute = row.Execute;
        // The open cell editor is committed before the handler runs, so the command sees what was
        // typed, and enabling is refreshed after it.
        connect(action, &QAction::triggered, this, [this, execute] {
            if (CurrentGrid)
                CurrentGrid->CommitEdit();
            (this->*execute)();
            UpdateActions();
        });
        this->*row.Field = action;
    }
}

void TfmData::BuildMenus()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName("MainMenu");
    // Every menu's action goes to MenuItems with its tag, so ApplyTagTexts can give it the
    // language file's caption; opening a menu refreshes enabling.
    auto menu = [this](QMenu*& field, const char* name, int tag, const char* caption) {
        field = MainMenu->addMenu(QString::fromUtf8(caption));
        field->setObjectName(name);
        field->menuAction()->setObjectName(name);
        SetTag(field->menuAction(), tag);
        MenuItems << field->menuAction();
        connect(field, &QMenu::aboutToShow, this, &TfmData::UpdateActions);
    };
    // An item given an action is linked to it, so it follows that action's enabling and runs its
    // handler; an item without one is wired up by the caller.
    auto item = [this](QMenu* parentMenu, QAction*& field, const char* name, int tag, QAction* action,
                       const char* caption = "") {
        field = parentMenu->addAction(QString::fromUtf8(caption));
        field->setObjectName(name);
        if (action)
            LinkToAction(field, action);
        SetTag(field, tag);
        MenuItems << field;
        return field;
    };
    auto separator = [this](QMenu* parentMenu) {
        QAction* sep = parentMenu->addSeparator();
        SetTag(sep, 0);
        MenuItems << sep;
    };

    menu(mmData, "mmData", 20, "&Data");
    item(mmData, miLoad, "miLoad", 1, DataLoad);
    item(mmData, miLoadAll, "miLoadAll", 2, DataLoadAll);
    separator(mmData);
    // Exit has no action: close goes through done, where FormCloseQuery can keep the dialog open.
    item(mmData, miExit, "miExit", 21, nullptr, "E&xit");
    connect(miExit, &QAction::triggered, this, [this] { close(); });

    menu(mmEdit, "mmEdit", 22, "&Edit");
    item(mmEdit, miCut, "miCut", 3, EditDataCut);
    item(mmEdit, miCopy, "miCopy", 4, EditDataCopy);
    item(mmEdit, miPaste, "miPaste", 5, EditDataPaste);
    item(mmEdit, miDelete, "miDelete", 6, EditDataDelete);
    separator(mmEdit);
    item(mmEdit, miSelectAll, "miSelectAll", 7, EditDataSelectAll);
    separator(mmEdit);
    item(mmEdit, miDeleteRow, "miDeleteRow", 8, EditDeleteRow);
    item(mmEdit, miInsertRow, "miInsertRow", 9, EditInsertRow);

    menu(mmSource, "mmSource", 23, "&Source");
    item(mmSource, miFunction, "miFunction", 24, nullptr, "&Function...");
    item(mmSource, miImport, "miImport", 25, nullptr, "&Import...");
    // Opening Source decides whether Function applies to the current series; until then Function
    // stays disabled.
    connect(mmSource, &QMenu::aboutToShow, this, &TfmData::mmSourceClick);
    connect(miImport, &QAction::triggered, this, [this] {
        if (CurrentGrid)
            CurrentGrid->CommitEdit();
        miImportClick();
        UpdateActions();
    });
    connect(miFunction, &QAction::triggered, this, [this] {
        if (CurrentGrid)
            CurrentGrid->CommitEdit();
        miFunctionClick();
        UpdateActions();
    });
    miFunction->setEnabled(false);

    menu(mmHelp, "mmHelp", 26, "&Help");
    // The item shares tag 26 with its menu, so both take the same text from the language file.
    item(mmHelp, miHelp, "miHelp", 26, nullptr, "&Help");
    miHelp->setShortcut(QKeySequence(Qt::Key_F1));
    miHelp->setShortcutContext(Qt::WindowShortcut);
    // Added to the dialog so that F1 works while the Help menu is closed.
    addAction(miHelp);
    connect(miHelp, &QAction::triggered, this, &TfmData::miHelpClick);

    ppmTable = new QMenu(this);
    ppmTable->setObjectName("ppmTable");
    connect(ppmTable, &QMenu::aboutToShow, this, &TfmData::UpdateActions);
    item(ppmTable, pmiCut, "pmiCut", 3, EditDataCut);
    item(ppmTable, pmiCopy, "pmiCopy", 4, EditDataCopy);
    item(ppmTable, pmiPaste, "pmiPaste", 5, EditDataPaste);
    item(ppmTable, pmiDelete, "pmiDelete", 6, EditDataDelete);
    separator(ppmTable);
    item(ppmTable, pmiSelectAll, "pmiSelectAll", 7, EditDataSelectAll);
    separator(ppmTable);
    item(ppmTable, pmiDeleteRow, "pmiDeleteRow", 8, EditDeleteRow);
    item(ppmTable, pmiInsert, "pmiInsert", 9, EditInsertRow);
}

void TfmData::BuildToolBar()
{
    tlbData = new QToolBar(this);
    tlbData->setObjectName("tlbData");
    tlbData->setIconSize(QSize(16, 16));
    auto button = [this](QToolButton*& field, const char* name, QAction* action) {
        field = new QToolButton(tlbData);
        field->setObjectName(name);
        field->setDefaultAction(action);
        field->setAutoRaise(true);
        // A tool button carries its action's tag, so LoadMesResources can find its hint by tag.
        SetTag(field, Tag(action));
        tlbData->addWidget(field);
        ToolButtons << field;
    };
    button(tbtnLoad, "tbtnLoad", DataLoad);
    button(tbtnLoadAll, "tbtnLoadAll", DataLoadAll);
    tlbData->addSeparator();
    button(tbtnCut, "tbtnCut", EditDataCut);
    button(tbtnCopy, "tbtnCopy", EditDataCopy);
    button(tbtnPaste, "tbtnPaste", EditDataPaste);
}

void TfmData::LoadMesResources()
{
    Messages = std::make_unique<TStringList>();
    Guarded({.Label = "(#Unknown Error at fmData::LoadMesResources)"}, [this] {
        TLoadResourcesINI resources("fmData");
        resources.LoadResources(*Messages);
        const TStringList& values = *resources.Values;
        // Only a section with the exact number of entries replaces the built-in captions; the
        // messages were loaded before this check either way.
        if (values.Count() != LanguageEntries)
            return;
        setWindowTitle(values.Values("Caption"));
        ModifiedText = values.Values("Modify");
        LoadedText = values.Values("Load");
        ImportTitle = values.Values("DTitle");
        ApplyTagTexts(values, MenuItems);
        // A tool button shows its action's tip, so the hint goes to the action, without the access key's
        // mark of the menu caption it shares.
        for (QToolButton* button : ToolButtons) {
            QString hint = values.Values(QString::number(Tag(button)));
            // A doubled "&&" is parked as character 1 while single "&" marks are removed, then
            // restored: "Cu&t" becomes "Cut" and "A&&B" becomes "A&B".
            hint.replace("&&", QString(QChar(0x1))).remove('&').replace(QChar(0x1), "&");
            button->defaultAction()->setToolTip(hint);
        }
    });
}

// ---------------------------------------------------------------------------------------------------------
// The list and the tables

void TfmData::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The series list and tables are built once, on the first show, not in the constructor.
    if (Shown)
        return;
    Shown = true;
    BuildSeriesList();
}

void TfmData::BuildSeriesList()
{
    if (!ChartWindow || !ChartWindow->Chart1)
        return;
    THourglass hourglass;
    const TSession* session = ActiveSession();
    // The session's kind pictures when a session is active, otherwise SeriesKindImages.
    const QList<QIcon> images = session ? session->ilTypeGraph : SeriesKindImages();
    TChart* chart = ChartWindow->Chart1;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* series = chart->Series(i);
        const TKindRow* kind = KindOf(series);
        if (!kind)
            continue;
        auto* item = new QTreeWidgetItem(QStringList{series->Title});
        if (kind->Image < images.size())
            item->setIcon(0, images[kind->Image]);
        // ItemSeries, Grids and the list items are appended together, so one index names the same
        // series, table and list row.
        ItemSeries << series;
        Grids << CreateTable(series);
        lvSeries->addTopLevelItem(item);
    }
    // One state per table, all starting as none.
    ModifiedFlags.assign(static_cast<std::size_t>(Grids.size()), 0);
    LoadedFlags.assign(static_cast<std::size_t>(Grids.size()), 0);
    if (!Grids.isEmpty())
        SelectItem(0);
    UpdateActions();
}

TChartSeries* TfmData::SeriesOfItem(int item) const
{
    return item >= 0 && item < ItemSeries.size() ? ItemSeries[item] : nullptr;
}

int TfmData::ItemOfGrid(const TStringGrid* grid) const
{
    // -1 for a null or unknown grid, so ItemIndex is -1 while no table is current.
    return static_cast<int>(Grids.indexOf(grid));
}

int TfmData::ItemIndex() const
{
    return ItemOfGrid(CurrentGrid);
}

void TfmData::SelectItem(int item)
{
    if (item < 0 || item >= lvSeries->topLevelItemCount())
        return;
    lvSeries->setCurrentItem(lvSeries->topLevelItem(item));
    // Selecting the item already current sends no change: show its table all the same.
    if (ItemIndex() != item)
        lvSeriesSelectItem(item);
}

// Clears all ten kind pointers and sets the one that matches CurrentSeries; mmSourceClick reads
// them to decide whether Function applies.
void TfmData::ClassifySeries()
{
    LineSeries = nullptr;
    BarSeries = nullptr;
    HorizBarSeries = nullptr;
    AreaSeries = nullptr;
    PointSeries = nullptr;
    PieSeries = nullptr;
    FastLineSeries = nullptr;
    GanttSeries = nullptr;
    ArrowSeries = nullptr;
    BubbleSeries = nullptr;
    const TKindRow* kind = KindOf(CurrentSeries);
    if (!kind)
        return;
    switch (kind->Image) {
    case kiLine: LineSeries = qobject_cast<TLineSeries*>(CurrentSeries); break;
    case kiBar: BarSeries = qobject_cast<TBarSeries*>(CurrentSeries); break;
    case kiHorizBar: HorizBarSeries = qobject_cast<THorizBarSeries*>(CurrentSeries); break;
    case kiArea: AreaSeries = qobject_cast<TAreaSeries*>(CurrentSeries); break;
    case kiPoint: PointSeries = qobject_cast<TPointSeries*>(CurrentSeries); break;
    case kiPie: PieSeries = qobject_cast<TPieSeries*>(CurrentSeries); break;
    case kiFastLine: FastLineSeries = qobject_cast<TFastLineSeries*>(CurrentSeries); break;
    case kiGantt: GanttSeries = qobject_cast<TGanttSeries*>(CurrentSeries); break;
    case kiArrow: ArrowSeries = qobject_cast<TArrowSeries*>(CurrentSeries); break;
    case kiBubble: BubbleSeries = qobject_cast<TBubbleSeries*>(CurrentSeries); break;
    default: break;
    }
}

TStringGrid* TfmData::CreateTable(TChartSeries* series)
{
    auto* grid = new TStringGrid(pnlTable);
    grid->setObjectName("dbgData" + QString::number(Grids.size()));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& pos) {
        UpdateActions();
        ppmTable->popup(grid->viewport()->mapToGlobal(pos));
    });
    FillTable(grid, series);
    // Typing changes the table from the first keystroke on, as the cell's text is being changed.
    auto changed = [this, grid] { SetTableState(ItemOfGrid(grid), tsModified); };
    connect(grid->Table(), &TDataTableModel::CellEdited, this, changed);
    connect(grid, &TStringGrid::EditTextChanged, this, changed);
    // Selection changes and model resets refresh enabling, as Select All depends on the selection
    // and Delete Row on the row count.
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfmData::UpdateActions);
    connect(grid->Table(), &QAbstractItemModel::modelReset, this, &TfmData::UpdateActions);
    pnlTable->addWidget(grid);
    return grid;
}

void TfmData::FillTable(TStringGrid* grid, TChartSeries* series)
{
    Guarded({.Label = "(#Unknown Error at fmData::SeriesToTable)", .Messages = Messages.get()},
            [&] { SeriesToTable(grid, series); });
    // The first data cell becomes current whenever the table has a data row.
    if (grid->Table()->DataRows() > 0)
        grid->SetCurrentCell(1, 1);
}

QString TfmData::DateFormatFor(const TChartSeries* series, int index)
{
    // For example, an arrow's XStart (index 0) and XEnd (index 2) take the horizontal axis's
    // format, YStart and YEnd the vertical one's.
    const TChartAxis* axis = index % 2 == 0 ? series->GetHorizAxis() : series->GetVertAxis();
    // Without an axis the format is empty, which gives the default date-time text.
    const QString format = axis ? QString(axis->DateTimeFormat) : QString();
    for (const TDateFormatRow& row : DateFormatMap)
        if (format == QLatin1String(row.AxisFormat))
            return QString::fromLatin1(row.CellFormat);
    return format;
}

void TfmData::SeriesToTable(TStringGrid* grid, TChartSeries* series)
{
    const TKindRow* kind = KindOf(series);
    if (!kind)
        return;
    TDataTableModel* table = grid->Table();
    const std::vector<TColumnFormat> columns = ColumnsOf(series, *kind);
    const int valueColumns = static_cast<int>(columns.size()) - 1;
    const int points = series->Count();
    table->BeginFill();
    // EndFill runs when this block ends, a throw included, so the model never stays in fill mode.
    struct TEndFill {
        TDataTableModel* Table;
        ~TEndFill() { Table->EndFill(); }
    } endFill{table};
    table->SetColumns(columns);
    // A series without points starts with one empty row, so the user has a row to type into.
    table->SetRowCount(std::max(points, 1) + 1);
    const auto& lists = series->ValuesList();
    for (int c = 1; c <= valueColumns; ++c) {
        const std::vector<double>& values = lists[static_cast<std::size_t>(c - 1)]->Values();
        // "Connect to" shows the 1-based row of the task connected to, 0 for none.
        const double shift = columns[static_cast<std::size_t>(c - 1)].Kind == ckConnectTo ? 1 : 0;
        for (int r = 1; r <= points; ++r)
            table->SetValue(c, r, values[static_cast<std::size_t>(r - 1)] + shift);
    }
    // Labels are set as text, so they stay exactly as the series held them.
    for (int r = 1; r <= points; ++r)
        table->SetCells(valueColumns + 1, r, series->Label(r - 1));
}

void TfmData::lvSeriesSelectItem(int item)
{
    Guarded({.Label = "(#Unknown Error at fmData::lvSeriesSelectItem)", .Messages = Messages.get()}, [&] {
        if (item < 0 || item >= Grids.size())
            return;
        CurrentSeries = SeriesOfItem(item);
        ClassifySeries();
        CurrentGrid = Grids[item];
        ShowStateOf(item);
        pnlTable->setCurrentWidget(CurrentGrid);
        CurrentGrid->show();
    });
    UpdateActions();
}

void TfmData::ShowStateOf(int item)
{
    const int state = TableState(item);
    // The status panel shows the modified text, the loaded text, or nothing for a table in state
    // none.
    stbrData->SetPanelText(0, state == tsModified ? ModifiedText : state == tsLoaded ? LoadedText : QString());
}

QString TfmData::StatusText() const
{
    return stbrData->PanelText(0);
}

void TfmData::SetTableState(int item, int state)
{
    if (item < 0 || item >= static_cast<int>(ModifiedFlags.size()))
        return;
    const auto i = static_cast<std::size_t>(item);
    // Modified and loaded exclude each other; tsNone clears both.
    ModifiedFlags[i] = state == tsModified;
    LoadedFlags[i] = state == tsLoaded;
    // The status bar speaks of the table on show.
    if (item == ItemIndex())
        ShowStateOf(item);
    UpdateActions();
}

int TfmData::TableState(int item) const
{
    if (item < 0 || item >= static_cast<int>(ModifiedFlags.size()))
        return tsNone;
    const auto i = static_cast<std::size_t>(item);
    return ModifiedFlags[i] ? tsModified : LoadedFlags[i] ? tsLoaded : tsNone;
}

// ---------------------------------------------------------------------------------------------------------
// Loading

bool TfmData::FindBadCell(int& col, int& row) const
{
    // Both are -1 when there is no current grid or no bad cell.
    col = row = -1;
    return CurrentGrid && CurrentGrid->Table()->FindBadCell(col, row);
}

void TfmData::Refuse(const char* key, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                     const QVariantList& args)
{
    const QString text = Messages->Values(QString::fromLatin1(key));
    // The text is formatted only when arguments are given, so a message without placeholders is
    // shown as it stands.
    MessageDlg(args.isEmpty() ? text : Format(text, args), type, buttons, helpContext);
}

void TfmData::TableToSeries()
{
    if (CurrentGrid && CurrentSeries)
        TableToSeries(CurrentGrid, CurrentSeries);
}

void TfmData::TableToSeries(const TStringGrid* grid, TChartSeries* series)
{
    const TKindRow* kind = KindOf(series);
    if (!kind)
        return;
    THourglass hourglass;
    const TDataTableModel& table = *grid->Table();
    const int rows = table.DataRows();
    // Grid columns less the Number column and the Label column.
    const int valueColumns = table.ColCount() - 2;
    // Every row is read before the series gives up a point: a table that does not read changes nothing.
    std::vector<double> values(static_cast<std::size_t>(rows) * static_cast<std::size_t>(valueColumns));
    QStringList labels;
    labels.reserve(rows);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= valueColumns; ++c) {
            double& value = values[static_cast<std::size_t>(r - 1) * valueColumns + static_cast<std::size_t>(c - 1)];
            // LoadTable has checked every cell with FindBadCell before this, so the throw is
            // reached only when a cell fails here after all.
            if (!table.CellValue(c, r, value))
                throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(table.Cells(c, r)));
        }
        labels << table.Cells(valueColumns + 1, r);
    }

    // EndUpdate runs when this block ends, a throw while adding points included.
    series->BeginUpdate();
    struct TEndUpdate {
        TChartSeries* Series;
        ~TEndUpdate() { Series->EndUpdate(); }
    } endUpdate{series};
    // The old points go only now, after every cell has read, and room for all new points is
    // reserved at once.
    series->Clear();
    series->ReservePoints(rows);
    auto* gantt = qobject_cast<TGanttSeries*>(series);
    for (int r = 0; r < rows; ++r) {
        const double* v = values.data() + static_cast<std::size_t>(r) * valueColumns;
        const QString& label = labels[r];
        switch (kind->Image) {
        case kiPie:
            series->Add(v[0], label, clTeeColor);
            break;
        case kiGantt: {
            // AddGantt takes start, end and then Y, which are the table's columns 1, 3 and 2.
            const int index = gantt->AddGantt(v[0], v[2], v[1], label, clTeeColor);
            // Connect to goes back to the 0-based index, so a shown 0 becomes -1 and a shown 3
            // becomes 2.
            gantt->NextTask->Value[index] = v[3] - 1;
            break;
        }
        case kiArrow:
            qobject_cast<TArrowSeries*>(series)->AddArrow(v[0], v[1], v[2], v[3], label, clTeeColor);
            break;
        case kiBubble:
            qobject_cast<TBubbleSeries*>(series)->AddBubble(v[0], v[1], v[2], label, clTeeColor);
            break;
        default:
            series->AddXY(v[0], v[1], label, clTeeColor);
            break;
        }
    }
    // Function series computed from these points are recomputed after their source changed.
    RecalcFunctions();
}

void TfmData::RecalcFunctions()
{
    // Computing the points anew directly, rather than nudging each function's Period up and back,
    // works at every Period, the largest included.
    for (TChartSeries* series : ChartWindow->Chart1->SeriesList())
        if (series->FunctionType())
            series->Recalculate();
}

bool TfmData::LoadTable(int item, bool focus)
{
    // The callers pass an index of Grids: LoadTable itself does not check it.
    TStringGrid* grid = Grids[item];
    int col = -1, row = -1;
    // The first cell that does not read is named by column and row in the warning and becomes
    // current, and the series is left as it was.
    if (grid->Table()->FindBadCell(col, row)) {
        Refuse("WarDataCell", mtWarning, {mbOK, mbHelp}, WarDataCellHelp, {col, row});
        grid->SetCurrentCell(col, row);
        // Focus moves only for the single-table Load, and only to a grid that can take it.
        if (focus && grid->isVisible() && grid->isEnabled())
            grid->setFocus();
        return false;
    }
    TableToSeries(grid, SeriesOfItem(item));
    SetTableState(item, tsLoaded);
    return true;
}

void TfmData::DataLoadExecute()
{
    Guarded({.Label = "(#Unknown Error at fmData::DataLoadExecute)", .Messages = Messages.get(),
             .ConvertsText = true, .ConvertType = mtError},
            [&] {
                const int item = ItemIndex();
                // Nothing is loaded or sorted without a current table or while a cell does not
                // read.
                if (item < 0 || !LoadTable(item, true))
                    return;
                SortChartSeries();
            });
}

bool TfmData::IsLoadData(int item)
{
    bool loaded = false;
    Guarded({.Label = "(#Unknown Error at fmData::IsLoadData)", .Messages = Messages.get()}, [&] {
        if (item >= 0 && item < Grids.size())
            loaded = LoadTable(item, false);
    });
    return loaded;
}

void TfmData::DataLoadAllExecute()
{
    Guarded({.Label = "(#Unknown Error at fmData::DataLoadAllExecute)", .Messages = Messages.get()}, [&] {
        // Stops at the first modified table that does not load; the tables loaded before it stay
        // loaded, and the chart is sorted all the same.
        for (int item = 0; item < Grids.size(); ++item)
            if (TableState(item) == tsModified && !IsLoadData(item))
                break;
        SortChartSeries();
    });
}

void TfmData::SortChartSeries()
{
    ChartWindow->SortSeries();
}

bool TfmData::FormCloseQuery()
{
    bool canClose = true;
    Guarded({.Label = "(#Unknown Error at fmData::FormCloseQuery)", .Messages = Messages.get()}, [&] {
        // Text still being typed counts as a change, so a table edited but not committed is asked
        // about too.
        if (CurrentGrid)
            CurrentGrid->CommitEdit();
        bool asked = false;
        for (int item = 0; item < Grids.size(); ++item) {
            if (TableState(item) != tsModified)
                continue;
            asked = true;
            // Yes loads the table and a failed load keeps the dialog open; No leaves it unloaded;
            // any other answer shows that table and keeps the dialog open.
            const int answer = MessageDlg(Format(Messages->Values("WarLoadData"), {SeriesOfItem(item)->Title()}),
                                          mtWarning, {mbYes, mbNo, mbCancel}, 0);
            if (answer == mrYes) {
                if (!IsLoadData(item)) {
                    canClose = false;
                    break;
                }
            } else if (answer != mrNo) {
                SelectItem(item);
                canClose = false;
                break;
            }
        }
        // The chart is sorted only when some table was asked about, whatever the answers were.
        if (asked)
            SortChartSeries();
    });
    return canClose;
}

void TfmData::keyPressEvent(QKeyEvent* event)
{
    // Esc cancels a cell edit (the cell editor takes it first) and is nothing more: the table editor is
    // closed by its menu or its frame, with the load question, never by a stray Esc.
    if (event->key() == Qt::Key_Escape) {
        // Taken here so the base dialog does not reject on Esc.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmData::done(int result)
{
    // Every way of closing ends in done, so each one asks about the modified tables.
    if (!FormCloseQuery())
        return;
    QDialog::done(result);
}

// ---------------------------------------------------------------------------------------------------------
// Selection, enabling, help

void TfmData::SelectCells(int left, int right, int top, int bottom)
{
    // TGridRect is built in the order left, top, right, bottom.
    if (CurrentGrid)
        CurrentGrid->SetSelection({left, top, right, bottom});
}

void TfmData::UpdateActions()
{
    // Calls can come before BuildActions has made the actions; until then there is nothing to
    // enable.
    if (!DataLoad)
        return;
    const int item = ItemIndex();
    const bool grid = CurrentGrid && CurrentGrid->isEnabled();
    // An item of -1 reads as state none, so Load is off without a current table.
    DataLoad->setEnabled(TableState(item) == tsModified);
    DataLoadAll->setEnabled(std::any_of(ModifiedFlags.begin(), ModifiedFlags.end(), [](auto f) { return f; }));
    EditDataCut->setEnabled(grid);
    EditDataCopy->setEnabled(grid);
    EditDataDelete->setEnabled(grid);
    EditDataPaste->setEnabled(grid && ClipboardHasText);
    // Every data cell; Select All is disabled when exactly that rectangle is already selected.
    const TGridRect all{1, 1, grid ? CurrentGrid->ColCount() - 1 : 0, grid ? CurrentGrid->RowCount() - 1 : 0};
    EditDataSelectAll->setEnabled(grid && CurrentGrid->Selection() != all);
    // The same bound that EditDeleteRowExecute keeps: at least 3 data rows before a delete.
    EditDeleteRow->setEnabled(grid && CurrentGrid->Table()->DataRows() > 2);
    EditInsertRow->setEnabled(grid);
    miImport->setEnabled(grid);
}

void TfmData::mmSourceClick()
{
    ClassifySeries();
    // Function applies only to a line, bar, area, point or fast line series, and only when the
    // formula dialog is available.
    miFunction->setEnabled(HasFormulaDialog() &&
                           (LineSeries || BarSeries || AreaSeries || PointSeries || FastLineSeries));
    UpdateActions();
}

void TfmData::miHelpClick()
{
    ShowHelp(HelpContext);
}

void TfmData::EditDataSelectAllExecute()
{
    // Columns from 1 (the Number column stays out) and every data row.
    if (CurrentGrid)
        SelectCells(1, CurrentGrid->ColCount() - 1, 1, CurrentGrid->RowCount() - 1);
}

// ---------------------------------------------------------------------------------------------------------
// Table text and the clipboard

int TfmData::CountFields(const TStringList& lines)
{
    // For "a\tb" and "c\td" this gives 2; for "a\tb" and "c" it gives -1; no lines give -2.
    if (lines.Count() == 0)
        return -2;
    const qsizetype fields = lines[0].count(u'\t') + 1;
    for (int i = 1; i < lines.Count(); ++i)
        if (lines[i].count(u'\t') + 1 != fields)
            return -1;
    return static_cast<int>(fields);
}

void TfmData::CellsToLines(TStringList& lines, int left, int right, int top, int bottom) const
{
    if (CurrentGrid)
        CurrentGrid->Table()->CellsToLines(lines, left, right, top, bottom);
}

void TfmData::LinesToCells(const TStringList& lines, int col, int row)
{
    if (CurrentGrid)
        CurrentGrid->Table()->LinesToCells(lines.List(), col, row);
}

void TfmData::ClearCells(int left, int right, int top, int bottom)
{
    if (CurrentGrid)
        CurrentGrid->Table()->ClearCells(left, right, top, bottom);
}

void TfmData::CopyCells()
{
    if (!CurrentGrid)
        return;
    THourglass hourglass;
    const TGridRect sel = CurrentGrid->Selection();
    TStringList lines;
    CellsToLines(lines, sel.Left, sel.Right, sel.Top, sel.Bottom);
    const QString text = lines.Text();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    // Reading the clipboard back shows whether it took the text; any difference is reported as a
    // failure to save.
    if (clipboard->text() != text)
        Refuse("ErrSaveClipboard", mtError, {mbOK, mbHelp}, ErrSaveClipboardHelp);
}

bool TfmData::GetClipBoard(QString& text)
{
    bool got = false;
    Guarded({.Label = "(#Unknown Error at fmData::GetClipBoard)", .Messages = Messages.get()}, [&] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // A clipboard without text is refused with its own message; the table stays as it was.
        if (!data || !data->hasText()) {
            Refuse("ErrPasteClipboard", mtError, {mbOK, mbHelp}, ErrPasteClipboardHelp);
            return;
        }
        text = data->text();
        got = true;
    });
    return got;
}

bool TfmData::PasteData(bool overwrite)
{
    if (!CurrentGrid)
        return false;
    bool pasted = false;
    Guarded({.Label = "(#Unknown Error at fmData::PasteData)", .Messages = Messages.get()}, [&] {
        THourglass hourglass;
        const TGridRect sel = CurrentGrid->Selection();
        // A whole-row selection over the row header has Left 0; its cells start at column 1.
        const int start = sel.Left == 0 ? 1 : sel.Left;
        QString text;
        if (!GetClipBoard(text))
            return;
        TStringList lines;
        SetTableText(lines, text);
        const int fields = CountFields(lines);
        // The fields must fit the selected columns from start on, and, when overwriting, the lines
        // the selected rows. Columns 1 to 3 take 2 or 3 fields but refuse 4.
        const bool fits = fields > 0 && sel.Right - start + 1 >= fields &&
                          (!overwrite || sel.Bottom - sel.Top + 1 >= lines.Count());
        if (!fits) {
            Refuse("ErrDataClipboard", mtError, {mbOK, mbHelp}, ErrDataClipboardHelp);
            return;
        }
        if (overwrite) {
            // The block lands at the selection's top-left cell; selected cells outside it keep their text.
            LinesToCells(lines, start, sel.Top);
            pasted = true;
        } else {
            // A whole-row selection makes the pasted lines replace the selected rows instead.
            pasted = InsertRow2(lines, fields);
        }
    });
    return pasted;
}

void TfmData::EditDataCopyExecute()
{
    Guarded({.Label = "(#Unknown Error at fmData::EditDataCopyExecute)", .Messages = Messages.get()},
            [&] { CopyCells(); });
}

void TfmData::EditDataCutExecute()
{
    Guarded({.Label = "(#Unknown Error at fmData::EditDataCutExecute)", .Messages = Messages.get()}, [&] {
        if (!CurrentGrid)
            return;
        CopyCells();
        // The selection is read after the copy and cleared as copied.
        const TGridRect sel = CurrentGrid->Selection();
        ClearCells(sel.Left, sel.Right, sel.Top, sel.Bottom);
        SetTableState(ItemIndex(), tsModified);
    });
}

void TfmData::EditDataDeleteExecute()
{
    Guarded({.Label = "(#Unknown Error at fmData::EditDataDeleteExecute)", .Messages = Messages.get()}, [&] {
        if (!CurrentGrid)
            return;
        const TGridRect sel = CurrentGrid->Selection();
        ClearCells(sel.Left, sel.Right, sel.Top, sel.Bottom);
        SetTableState(ItemIndex(), tsModified);
    });
}

void TfmData::EditDataPasteExecute()
{
    Guarded({.Label = "(#Unknown Error at fmData::EditDataPasteExecute)", .Messages = Messages.get()}, [&] {
        if (!CurrentGrid)
            return;
        // A refused paste changed nothing, so the table keeps its state.
        if (PasteData(CurrentGrid->Selection().Left != 0))
            SetTableState(ItemIndex(), tsModified);
    });
}

// ---------------------------------------------------------------------------------------------------------
// Rows. Rows move as whole cells rather than through their text, so the cells the user did not touch keep
// their exact values and a label holding a TAB stays one cell.

void TfmData::DeleteRow()
{
    Guarded({.Label = "(#Unknown Error at fmData::DeleteRow)", .Messages = Messages.get()}, [&] {
        if (!CurrentGrid)
            return;
        THourglass hourglass;
        const TGridRect sel = CurrentGrid->Selection();
        TDataTableModel* table = CurrentGrid->Table();
        // The selected rows go whole, cell values included.
        table->DeleteRows(sel.Top, sel.Bottom);
        // A table never has fewer than one data row.
        if (table->DataRows() == 0)
            table->SetRowCount(2);
        // The current cell keeps the selection's column (at least 1) and its top row, clamped to
        // the rows left.
        CurrentGrid->SetCurrentCell(std::max(sel.Left, 1), std::min(sel.Top, table->DataRows()));
    });
}

bool TfmData::InsertRow(int count, bool before)
{
    bool inserted = false;
    Guarded({.Label = "(#Unknown Error at fmData::InsertRow)", .Messages = Messages.get()}, [&] {
        if (!CurrentGrid || count < 1)
            return;
        TDataTableModel* table = CurrentGrid->Table();
        // The insert is refused as a whole when the table would pass MaxTableRows rows.
        if (table->DataRows() + count > MaxTableRows) {
            Refuse("WarMaxPoints", mtWarning, {mbOK}, 0);
            return;
        }
        THourglass hourglass;
        const int col = std::max(CurrentGrid->Col(), 1);
        // Before or after the whole selection, whichever way it was dragged (the current row may lie
        // anywhere inside it).
        const TGridRect sel = CurrentGrid->Selection();
        // Rows from 1 on, even when the selection or current row is the title row.
        const int first = std::max(std::min(sel.Top, CurrentGrid->Row()), 1);
        const int last = std::max(std::max(sel.Bottom, CurrentGrid->Row()), 1);
        // For selected rows 3 to 5 with row 4 current, before inserts at 3 and after at 6.
        const int position = before ? first : last + 1;
        table->InsertEmptyRows(position, count);
        CurrentGrid->SetCurrentCell(col, position);
        inserted = true;
    });
    return inserted;
}

bool TfmData::InsertRow2(const TStringList& lines, int fieldCount)
{
    bool inserted = false;
    Guarded({.Label = "(#Unknown Error at fmData::InsertRow2)", .Messages = Messages.get()}, [&] {
        if (!CurrentGrid || fieldCount < 1)
            return;
        TDataTableModel* table = CurrentGrid->Table();
        const TGridRect sel = CurrentGrid->Selection();
        // Rows after the paste are the current ones less the selected plus the pasted; 10 rows
        // with 3 selected and 5 lines give 12.
        if (table->DataRows() - (sel.Bottom - sel.Top + 1) + lines.Count() > MaxTableRows) {
            Refuse("WarMaxPoints", mtWarning, {mbOK}, 0);
            return;
        }
        THourglass hourglass;
        // Missing trailing cells of a line stay empty; with every row selected only the pasted rows remain.
        table->ReplaceRows(sel.Top, sel.Bottom, lines.List());
        // A paste of no rows over every row would leave none: one empty data row is put back.
        if (table->DataRows() == 0)
            table->SetRowCount(2);
        const int last = std::min(sel.Top + lines.Count() - 1, table->DataRows());
        // The pasted rows end up selected as whole rows (Left 0), cut to the rows the table has.
        CurrentGrid->SetSelection({0, sel.Top, table->ColCount() - 1, last});
        inserted = true;
    });
    return inserted;
}

void TfmData::EditDeleteRowExecute()
{
    Guarded({.Label = "(#Unknown Error at fmData::EditDeleteRowExecute)", .Messages = Messages.get()}, [&] {
        if (!CurrentGrid || CurrentGrid->Table()->DataRows() <= 2)
            return;
        DeleteRow();
        SetTableState(ItemIndex(), tsModified);
    });
}

bool TfmData::ExecuteInsertRowDialog(int& count, bool& before)
{
    TfmTableInsert dialog(this);
    if (ShowModal(&dialog) != mrOk)
        return false;
    // The row count and the side come from the dialog only after OK.
    count = dialog.udRowCount->Position();
    before = dialog.rbBefore->isChecked();
    return true;
}

void TfmData::EditInsertRowExecute()
{
    Guarded({.Label = "(#Unknown Error at fmData::EditInsertRowExecute)", .Messages = Messages.get()}, [&] {
        if (!CurrentGrid)
            return;
        int count = 1;
        bool before = false;
        // Empty rows change no value: the table keeps its state.
        if (ExecuteInsertRowDialog(count, before))
            InsertRow(count, before);
    });
}

// ---------------------------------------------------------------------------------------------------------
// Import

bool TfmData::ExecuteImportDialog(const QStringList& preview, int lineCount, int fieldCount, int tableColumns,
                                  TImportParams& params)
{
    TfmImport dialog(this);
    {
        // Many lines take a moment to lay out in the memo.
        THourglass hourglass;
        dialog.SetContent(preview, lineCount);
    }
    dialog.SetFieldCount(fieldCount);
    if (ShowModal(&dialog) != mrOk)
        return false;
    // The dialog maps each of the table's tableColumns columns to a file field and returns the
    // chosen line range.
    dialog.GetImportParams(tableColumns, params.ColumnMap, params.First, params.Last);
    return true;
}

bool TfmData::ImportData(const TStringList& lines, int fieldCount, const std::vector<int>& columnMap, int first,
                         int last)
{
    bool imported = false;
    Guarded({.Label = "(#Unknown Error at fmData::ImportData)", .Messages = Messages.get()}, [&] {
        if (!CurrentGrid)
            return;
        TDataTableModel* table = CurrentGrid->Table();
        const int columns = table->ColCount() - 1;
        // The dialog checks what the user typed; a range or field number it let through by mistake must
        // not read outside the file.
        if (first < 0 || first > last || last >= lines.Count() || last - first + 1 > MaxTableRows)
            return;
        // A map entry of -1 leaves its column empty; any other entry must be a field number from 1
        // to fieldCount.
        for (int field : columnMap)
            if (field != -1 && (field < 1 || field > fieldCount))
                return;
        THourglass hourglass;
        QStringList rows;
        rows.reserve(last - first + 1);
        QStringList cells;
        for (int i = first; i <= last; ++i) {
            // Fields are numbered from 1; a line with fewer fields leaves the later mapped columns
            // empty.
            const QStringList fields = lines[i].split(u'\t');
            cells.clear();
            for (int c = 0; c < columns; ++c) {
                const int field = c < static_cast<int>(columnMap.size()) ? columnMap[static_cast<std::size_t>(c)] : -1;
                cells << (field >= 1 && field <= fields.size() ? fields[field - 1] : QString());
            }
            // Each row is passed as TAB-joined text, one field per table column from column 1.
            rows << cells.join(u'\t');
        }
        // The imported rows take the place of every data row the table had.
        table->ReplaceRows(1, table->DataRows(), rows);
        CurrentGrid->SetCurrentCell(1, 1);
        imported = true;
    });
    return imported;
}

bool TfmData::ImportFile(const QString& fileName)
{
    if (!CurrentGrid)
        return false;
    const QString shortName = QFileInfo(fileName).fileName();
    TImportScan scan;
    TImportRead read = irUnreadable;
    {
        THourglass hourglass;
        read = ScanImportFile(fileName, scan);
    }
    if (read == irUnreadable) {
        Refuse("ErrFileOpen", mtError, {mbOK, mbHelp}, ErrFileOpenHelp, {shortName});
        return false;
    }
    // Covers text that is not table text, a file with no non-empty line (Fields -2) and lines with
    // differing field counts (Fields -1).
    if (read != irRead || scan.Fields < 0) {
        Refuse("ErrDataImport", mtError, {mbOK, mbHelp}, ErrDataImportHelp, {shortName});
        return false;
    }
    TImportParams params;
    if (!ExecuteImportDialog(scan.Preview, scan.Lines, scan.Fields, CurrentGrid->ColCount() - 1, params))
        return false;
    // Over-long ranges are refused before the file is read a second time.
    if (params.Last - params.First + 1 > MaxTableRows) {
        Refuse("WarMaxPoints", mtWarning, {mbOK}, 0);
        return false;
    }
    if (params.First < 0 || params.First > params.Last)
        return false;
    TStringList rows;
    {
        THourglass hourglass;
        read = ReadImportRows(fileName, params.First, params.Last, rows);
    }
    if (read != irRead) {
        Refuse(read == irUnreadable ? "ErrFileOpen" : "ErrDataImport", mtError, {mbOK, mbHelp},
               read == irUnreadable ? ErrFileOpenHelp : ErrDataImportHelp, {shortName});
        return false;
    }
    // rows holds only the chosen lines, so the whole of it, 0 to Count() - 1, is imported.
    return ImportData(rows, scan.Fields, params.ColumnMap, 0, rows.Count() - 1);
}

void TfmData::miFunctionClick()
{
    Guarded({.Label = "(#Unknown Error at fmData::miFunctionClick)", .Messages = Messages.get()}, [&] {
        if (!CurrentGrid)
            return;
        // The formula dialog is given the current table's number of data rows.
        TfmFunction dialog(this, CurrentGrid->Table()->DataRows());
        dialog.SetChildForm(ChartWindow);
        // The dialog hands its computed points back through this callback, which writes them into
        // the current table.
        dialog.OnFunctionPoints = [this](const TStringList& lines) { SetFunctionPoints(lines); };
        ShowModal(&dialog);
    });
}

void TfmData::SetFunctionPoints(const TStringList& lines)
{
    if (!CurrentGrid || lines.Count() == 0)
        return;
    // One data row per line plus the title row; rows past the lines go, and missing rows are added
    // empty.
    CurrentGrid->Table()->SetRowCount(lines.Count() + 1);
    LinesToCells(lines, 1, 1);
    SetTableState(ItemIndex(), tsModified);
}

void TfmData::miImportClick()
{
    Guarded({.Label = "(#Unknown Error at fmData::miImportClick)", .Messages = Messages.get()}, [&] {
        if (!CurrentGrid)
            return;
        odImport.Title = ImportTitle;
        // A file gone after the file dialog closed is skipped without a message.
        if (!odImport.Execute(this) || !QFileInfo::exists(odImport.FileName))
            return;
        if (ImportFile(odImport.FileName))
            SetTableState(ItemIndex(), tsModified);
    });
}
