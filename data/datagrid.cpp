/*
 * Keeps an editable table of cells and shows it in a table view. TDataTableModel stores the cells
 * row by row in one flat vector, addressed with 1-based col and row; row 0 is the title row and
 * col 0 the Number column, neither stored, and Qt's 0-based indexes are shifted by one. A cell
 * holds text or a numeric value; text is read as a number or date-time on demand, cached in the
 * cell and shown red when unreadable. BeginFill and EndFill wrap bulk loads in one model reset,
 * and TStringGrid maps current cell and selection to these coordinates.
 */
#include "data/datagrid.h"

#include "platform/exceptions.h"
#include "platform/stringlist.h"
#include "platform/sysutils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelection>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QString NumberTitle = QStringLiteral("Number");
constexpr QChar Tab = u'\t';

// Whether a format writes the date in an order of its own ("dd/mm" puts the day first in every locale)
// rather than in the locale's short date ("ddddd", "c" or no format).
bool WritesItsOwnDate(const QString& format)
{
    QChar quote;
    bool date = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i].toLower();
        if (!quote.isNull()) {
            // A quote closes only on the same quote character that opened it; everything between
            // is literal text.
            quote = c == quote ? QChar() : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == 'c' || format.mid(i, 5).compare(QLatin1String("ddddd"), Qt::CaseInsensitive) == 0) {
            return false;
        } else if (c == 'd' || c == 'm' || c == 'y') {
            // Any other d, m or y outside quotes marks a date order of the format's own: "dd/mm"
            // gives true, "hh:nn" false.
            date = true;
        }
    }
    return date;
}

// The parts of a date-time a format shows: those whose change changes the text.
struct TShownParts {
    bool Year, Date, Time, Seconds;
};

TShownParts ShownParts(const QString& format)
{
    // One fixed sample is formatted, then again with one part changed; a part counts as shown when
    // the text differs.
    const TDateTime sample = EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 6, 7);
    const QString text = FormatDateTime(format, sample);
    const auto differs = [&](TDateTime other) { return FormatDateTime(format, other) != text; };
    const TDateTime time = EncodeTime(4, 5, 6, 7);
    // Date also counts as shown when only the year shows. Example: "dd/mm" shows Date but not
    // Year, Time or Seconds; "hh:nn" shows only Time.
    return {differs(EncodeDate(2002, 2, 3) + time),
            differs(EncodeDate(2001, 3, 4) + time) || differs(EncodeDate(2002, 2, 3) + time),
            differs(EncodeDate(2001, 2, 3) + EncodeTime(5, 6, 6, 7)),
            differs(EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 7, 8))};
}

// A date-time read from a cell's text takes what the text did not give and the column's format does not
// show ("03/01" of "dd/mm" has no year, "14:45" of "hh:nn" no date) from the value the cell had. False when
// the parts do not make a date (29 Feb of a year that has none).
bool KeepUnshownParts(const QString& format, const TDateTimeText& given, double base, double& value)
{
    const TShownParts shown = ShownParts(format);
    try {
        int y, m, d, h, n, s, ms, by, bm, bd, bh, bn, bs, bms;
        // An EConvertError from any of these calls, such as for 29 February of a year without it,
        // returns false.
        DecodeDate(value, y, m, d);
        DecodeTime(value, h, n, s, ms);
        DecodeDate(base, by, bm, bd);
        DecodeTime(base, bh, bn, bs, bms);
        // The whole date comes from the base when neither text nor format has one; otherwise only
        // a missing year does, so "03/01" under "dd/mm" keeps day and month and takes the base's
        // year.
        if (!given.Date && !shown.Date) {
            y = by;
            m = bm;
            d = bd;
        } else if (!given.Year && !shown.Year) {
            y = by;
        }
        // Likewise the whole time, or just seconds and milliseconds, come from the base.
        if (!given.Time && !shown.Time) {
            h = bh;
            n = bn;
            s = bs;
            ms = bms;
        } else if (!given.Seconds && !shown.Seconds) {
            s = bs;
            ms = bms;
        }
        const double date = EncodeDate(y, m, d), time = EncodeTime(h, n, s, ms);
        // Dates below day 0 carry their time as a fraction counted away from zero, so it is
        // subtracted: day -1 at 06:00 gives -1.25.
        value = date >= 0 ? date + time : date - time;
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

}  // namespace

TDataTableModel::TDataTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TDataTableModel::SetColumns(const std::vector<TColumnFormat>& columns)
{
    // During a fill the reset signals come from BeginFill and EndFill instead.
    if (!FFilling)
        beginResetModel();
    FColumns = columns;
    // Every cell is emptied; the data-row count stays.
    FCells.assign(static_cast<std::size_t>(FRows) * Width(), TDataCell());
    if (!FFilling)
        endResetModel();
}

const TColumnFormat& TDataTableModel::Column(int col) const
{
    // Out-of-range columns, the Number column 0 among them, get a label column titled Number, so
    // callers may test Column(col).Kind without a bounds check.
    static const TColumnFormat none{NumberTitle, ckLabel, {}};
    if (col < 1 || col >= ColCount())
        return none;
    return FColumns[static_cast<std::size_t>(col - 1)];
}

void TDataTableModel::SetRowCount(int rowCount)
{
    // rowCount includes the title row: 11 gives 10 data rows, 0 or less gives none. Resizing the
    // row-major vector keeps the top rows' cells.
    const int rows = std::max(rowCount, 1) - 1;
    if (rows == FRows)
        return;
    if (!FFilling)
        beginResetModel();
    FCells.resize(static_cast<std::size_t>(rows) * Width());
    FRows = rows;
    if (!FFilling)
        endResetModel();
}

bool TDataTableModel::IsDataCell(int col, int row) const
{
    return col >= 1 && col < ColCount() && row >= 1 && row <= FRows;
}

QString TDataTableModel::Cells(int col, int row) const
{
    // Row 0 gives the titles and col 0 the row numbers, each empty past the table's end.
    if (row == 0)
        return col == 0 ? NumberTitle : (col < ColCount() ? Column(col).Title : QString());
    if (col == 0)
        return row <= FRows ? QString::number(row) : QString();
    if (!IsDataCell(col, row))
        return {};
    const TDataCell& cell = At(col, row);
    // A held value is written through the column's format rather than stored as text.
    return cell.HoldsValue ? ValueText(col, cell.Value) : cell.Text;
}

QString TDataTableModel::ValueText(int col, double value) const
{
    const TColumnFormat& column = Column(col);
    if (column.Kind == ckDateTime) {
        // A value outside the calendar has no date text; its number still tells the user what is there.
        try {
            return FormatDateTime(column.DateFormat, value);
        } catch (const EConvertError&) {
        }
    }
    return FloatToStr(value);
}

void TDataTableModel::SetCells(int col, int row, const QString& text)
{
    if (!IsDataCell(col, row))
        return;
    TDataCell& cell = At(col, row);
    // Before a date-time cell's text is replaced, its current value becomes the base
    // KeepUnshownParts takes unshown parts from. A cell that never had a readable value takes the
    // row above's value, or today at midnight; once set, a base is kept while later text is
    // unreadable.
    if (!FFilling && Column(col).Kind == ckDateTime) {
        double before = 0;
        if (CellValue(col, row, before)) {
            cell.Base = before;
            cell.HasBase = true;
        } else if (!cell.HasBase) {
            cell.HasBase = true;
            if (!CellValue(col, row - 1, cell.Base))
                cell.Base = std::trunc(Now());
        }
    }
    cell.SetText(text);
    // A fill emits nothing per cell; EndFill's reset covers it.
    if (FFilling)
        return;
    const QModelIndex i = index(row - 1, col - 1);
    emit dataChanged(i, i);
}

void TDataTableModel::BeginFill()
{
    if (FFilling)
        return;
    // A second BeginFill is ignored, so one reset brackets the whole fill, and SetCells skips its
    // signal and base tracking meanwhile.
    beginResetModel();
    FFilling = true;
}

void TDataTableModel::EndFill()
{
    if (!FFilling)
        return;
    FFilling = false;
    endResetModel();
}

void TDataTableModel::SetValue(int col, int row, double value)
{
    if (!IsDataCell(col, row))
        return;
    TDataCell& cell = At(col, row);
    // The text is emptied so the cell holds the value alone.
    cell.SetText({});
    cell.Value = value;
    cell.HoldsValue = true;
}

bool TDataTableModel::HoldsValue(int col, int row) const
{
    return IsDataCell(col, row) && At(col, row).HoldsValue;
}

bool TDataTableModel::ReadText(int col, const TDataCell& cell, double& value) const
{
    switch (Column(col).Kind) {
    case ckNumber:
    case ckConnectTo:
        return TryStrToFloat(cell.Text, value);
    case ckDateTime: {
        TDateTimeText given;
        const QString& format = Column(col).DateFormat;
        TFormatSettings settings = FormatSettings();
        // A format with its own date order becomes the short date for the parse, so "03/01" under
        // "dd/mm" reads day first.
        if (WritesItsOwnDate(format))
            settings.ShortDateFormat = format;
        // Infinity and NaN count as unreadable.
        if (!TryStrToDateTime(cell.Text, value, given, settings) || !std::isfinite(value))
            return false;
        // Without a base the parsed value stands as it is.
        return !cell.HasBase || KeepUnshownParts(Column(col).DateFormat, given, cell.Base, value);
    }
    case ckLabel:
        break;
    }
    return false;
}

bool TDataTableModel::InRowRange(int col, double value) const
{
    // A task connects to a row of its own table or to none (0); a fraction names no row.
    if (Column(col).Kind != ckConnectTo)
        return true;
    // With 10 data rows, 0 to 10 are accepted; 3.5, -1 and 11 are not.
    return value >= 0 && value <= FRows && value == std::floor(value);
}

bool TDataTableModel::CellValue(int col, int row, double& value) const
{
    if (!IsDataCell(col, row) || Column(col).Kind == ckLabel)
        return false;
    const TDataCell& cell = At(col, row);
    // Text is parsed once; the mutable TextRead, TextReads and TextValue keep the result for later
    // calls.
    if (!cell.HoldsValue && !cell.TextRead) {
        cell.TextReads = ReadText(col, cell, cell.TextValue);
        cell.TextRead = true;
    }
    const double v = cell.HoldsValue ? cell.Value : cell.TextValue;
    if (!cell.HoldsValue && !cell.TextReads)
        return false;
    // A held value passes the same row-range test, so a ConnectTo value past the last row reads as
    // bad.
    if (!InRowRange(col, v))
        return false;
    value = v;
    return true;
}

bool TDataTableModel::FindBadCell(int& col, int& row) const
{
    double value = 0;
    // Scans row by row, left to right, for the first non-label cell CellValue cannot read; -1, -1
    // and false when every one reads.
    for (int r = 1; r <= FRows; ++r)
        for (int c = 1; c < ColCount(); ++c)
            if (Column(c).Kind != ckLabel && !CellValue(c, r, value)) {
                col = c;
                row = r;
                return true;
            }
    col = row = -1;
    return false;
}

void TDataTableModel::FillRow(std::size_t offset, const QString& line)
{
    // An empty line is one empty field; a TAB at the end gives an empty last field.
    const auto fields = QStringView(line).split(Tab);
    // Fields past the width are dropped and missing ones left empty: a line of 1, a TAB and 2 in
    // three columns fills 1, 2 and an empty cell.
    for (std::size_t i = 0; i < Width(); ++i) {
        FCells[offset + i].SetText(i < static_cast<std::size_t>(fields.size())
                                       ? fields[static_cast<qsizetype>(i)].toString()
                                       : QString());
    }
}

void TDataTableModel::DeleteRows(int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, FRows);
    if (first > last)
        return;
    beginResetModel();
    // Rows are contiguous in the vector: with width 3, rows 2 to 4 are cells 3 to 11.
    FCells.erase(FCells.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(first - 1) * Width()),
                 FCells.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(last) * Width()));
    FRows -= last - first + 1;
    endResetModel();
}

void TDataTableModel::InsertEmptyRows(int before, int count)
{
    // Replacing the empty range before..before-1 inserts count empty lines above row before; a
    // negative count inserts none.
    ReplaceRows(before, before - 1, QStringList(std::max(count, 0), QString()));
}

void TDataTableModel::ReplaceRows(int first, int last, const QStringList& lines)
{
    // first may be FRows + 1 to append, and last first - 1 for a pure insert.
    first = std::clamp(first, 1, FRows + 1);
    last = std::clamp(last, first - 1, FRows);
    const std::size_t width = Width();
    const std::size_t head = static_cast<std::size_t>(first - 1) * width;
    const std::size_t tail = static_cast<std::size_t>(last) * width;
    // The new vector is built before the reset starts: cells above first, default cells for the
    // lines, then cells below last. Example: 5 rows of width 2, rows 2 to 3 replaced by three
    // lines give head 2, tail 6, 12 cells and 6 rows.
    std::vector<TDataCell> cells;
    cells.reserve(FCells.size() - (tail - head) + static_cast<std::size_t>(lines.size()) * width);
    std::move(FCells.begin(), FCells.begin() + static_cast<std::ptrdiff_t>(head), std::back_inserter(cells));
    cells.resize(head + static_cast<std::size_t>(lines.size()) * width);
    std::move(FCells.begin() + static_cast<std::ptrdiff_t>(tail), FCells.end(), std::back_inserter(cells));

    beginResetModel();
    FCells = std::move(cells);
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            FillRow(head + static_cast<std::size_t>(i) * width, lines[i]);
    FRows += static_cast<int>(lines.size()) - (last - first + 1);
    endResetModel();
}

void TDataTableModel::LinesToCells(const QStringList& lines, int col, int row)
{
    // Pastes from (col, row): lines for rows outside 1..FRows are skipped, fields past the last
    // column dropped, and text is set directly, without SetCells' date base; one dataChanged
    // covers the block touched.
    col = std::max(col, 1);
    int lastRow = 0, lastCol = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int r = row + static_cast<int>(i);
        if (r < 1 || r > FRows)
            continue;
        const auto fields = QStringView(lines[i]).split(Tab);
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const int c = col + static_cast<int>(f);
            if (c >= ColCount())
                break;
            At(c, r).SetText(fields[f].toString());
            lastCol = std::max(lastCol, c);
        }
        lastRow = r;
    }
    if (lastRow > 0 && lastCol > 0)
        emit dataChanged(index(std::max(row, 1) - 1, col - 1), index(lastRow - 1, lastCol - 1));
}

void TDataTableModel::ClearCells(int left, int right, int top, int bottom)
{
    left = std::max(left, 1);
    right = std::min(right, ColCount() - 1);
    top = std::max(top, 1);
    bottom = std::min(bottom, FRows);
    // Clamped to the data cells; an empty result changes nothing and emits no signal.
    if (left > right || top > bottom)
        return;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            At(c, r).SetText({});
    emit dataChanged(index(top - 1, left - 1), index(bottom - 1, right - 1));
}

void TDataTableModel::CellsToLines(TStringList& lines, int left, int right, int top, int bottom) const
{
    // Left is kept off the Number column, but rows are not clamped: top 0 adds the titles and rows
    // past the end give empty fields.
    left = std::max(left, 1);
    QString line;
    for (int r = top; r <= bottom; ++r) {
        line.clear();
        for (int c = left; c <= right; ++c) {
            if (c > left)
                line += Tab;
            line += Cells(c, r);
        }
        lines.Add(line);
    }
}

int TDataTableModel::rowCount(const QModelIndex& parent) const
{
    // The title row and Number column live in the headers, so model row r is grid row r + 1.
    return parent.isValid() ? 0 : FRows;
}

int TDataTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QVariant TDataTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int col = index.column() + 1, row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        // The view shows shortened text; the editor opens on the full text.
        return ShownText(col, row);
    case Qt::EditRole:
        return Cells(col, row);
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignHCenter | Qt::AlignVCenter);
    case Qt::ForegroundRole: {
        // A value the load would refuse shows red while the user is still typing the table.
        if (Column(col).Kind == ckLabel)
            return {};
        const TDataCell& cell = At(col, row);
        double value = 0;
        // An empty cell is not marked.
        if ((cell.HoldsValue || !cell.Text.isEmpty()) && !CellValue(col, row, value))
            return QBrush(QColor(Qt::red));
        return {};
    }
    default:
        return {};
    }
}

QString TDataTableModel::ShownText(int col, int row) const
{
    const TDataCell& cell = At(col, row);
    if (cell.HoldsValue || cell.Text.size() <= MaxShownCellText)
        return Cells(col, row);
    // Laying out megabytes of text on every paint would freeze the window; the mark tells the text goes on
    // where a wide column shows all the characters given.
    return cell.Text.left(MaxShownCellText) + QChar(0x2026);
}

bool TDataTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int col = index.column() + 1, row = index.row() + 1;
    const QString text = value.toString();
    // An editor closed on the text it opened with changes nothing: the cell keeps its exact value.
    if (text == Cells(col, row))
        return true;
    SetCells(col, row, text);
    // Emitted only for real changes, after the cell took the text.
    emit CellEdited(col, row);
    return true;
}

QVariant TDataTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        // Sections are 0-based: horizontal section s shows column s + 1's title, vertical section
        // s the number s + 1.
        return orientation == Qt::Horizontal ? Cells(section + 1, 0) : Cells(0, section + 1);
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignHCenter | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags TDataTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// ---------------------------------------------------------------------------------------------------------
namespace {

// The cell editor tells its grid of every keystroke, so the table counts as changed while the user types.
class TCellDelegate : public QStyledItemDelegate {
public:
    explicit TCellDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), Grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // textEdited fires for the user's typing, not for the text the editor is given, so opening
        // an editor does not count as a change.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            connect(line, &QLineEdit::textEdited, Grid, &TStringGrid::EditTextChanged);
        return editor;
    }

    // A line editor holds the first 32767 characters of a longer text: closed untouched, it must not cut
    // the cell short.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // isModified stays false until the user edits, so an editor opened and closed writes
        // nothing back.
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && !line->isModified())
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TStringGrid* Grid;
};

}  // namespace

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent), FTable(new TDataTableModel(this))
{
    setModel(FTable);
    setItemDelegate(new TCellDelegate(this));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing, F2 and a double click open the cell editor; Tab moves between cells.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    horizontalHeader()->setDefaultSectionSize(100);
    horizontalHeader()->setMinimumSectionSize(20);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setFixedHeight(20);
    horizontalHeader()->setHighlightSections(true);
    // Rows of one height let the view place any of 32767 rows without measuring them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setMinimumWidth(50);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // A press on a row header marks the selection as whole rows; a press in the cells, a key that
    // moves the current cell or a model reset clears the mark.
    connect(verticalHeader(), &QHeaderView::sectionPressed, this, [this] { FRowSelect = true; });
    // The view's corner button draws an empty header; it is the Number column's title cell.
    Corner = findChild<QAbstractButton*>();
    // Without a corner button there is nothing to paint the title on.
    if (Corner)
        Corner->installEventFilter(this);
    QFont bold = font();
    bold.setBold(true);
    // Wide enough for the bold Number title plus 12 pixels, never under 50.
    verticalHeader()->setMinimumWidth(std::max(50, QFontMetrics(bold).horizontalAdvance(NumberTitle) + 12));
    connect(FTable, &QAbstractItemModel::modelReset, this, [this] { FRowSelect = false; });
}

int TStringGrid::Col() const
{
    const QModelIndex current = currentIndex();
    // 1-based; with no current cell, 1 while there are data rows, else 0.
    return current.isValid() ? current.column() + 1 : (FTable->DataRows() > 0 ? 1 : 0);
}

int TStringGrid::Row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : (FTable->DataRows() > 0 ? 1 : 0);
}

void TStringGrid::SetCurrentCell(int col, int row)
{
    const QModelIndex i = FTable->index(row - 1, col - 1);
    if (!i.isValid())
        return;
    setCurrentIndex(i);
    scrollTo(i);
}

TGridRect TStringGrid::Selection() const
{
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty())
        return {Col(), Row(), Col(), Row()};
    // The bounding rectangle of all ranges, in 1-based coordinates.
    TGridRect rect{INT_MAX, INT_MAX, 0, 0};
    for (const QItemSelectionRange& range : selection) {
        rect.Left = std::min(rect.Left, range.left() + 1);
        rect.Top = std::min(rect.Top, range.top() + 1);
        rect.Right = std::max(rect.Right, range.right() + 1);
        rect.Bottom = std::max(rect.Bottom, range.bottom() + 1);
    }
    // Whole rows picked from the row header report Left 0: with ColCount 4, columns 1 to 3
    // selected become 0 to 3.
    if (FRowSelect && rect.Left == 1 && rect.Right == ColCount() - 1)
        rect.Left = 0;
    return rect;
}

void TStringGrid::SetSelection(const TGridRect& rect)
{
    // Clamped to the data cells and made 0-based; a rect entirely outside selects nothing.
    const int left = std::max(rect.Left, 1) - 1, right = std::min(rect.Right, ColCount() - 1) - 1;
    const int top = std::max(rect.Top, 1) - 1, bottom = std::min(rect.Bottom, RowCount() - 1) - 1;
    if (left > right || top > bottom)
        return;
    // NoUpdate moves the current cell without touching the selection, which the next call then
    // replaces.
    selectionModel()->setCurrentIndex(FTable->index(top, left), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(FTable->index(top, left), FTable->index(bottom, right)),
                             QItemSelectionModel::ClearAndSelect);
    // Left 0, the Number column, marks a row selection, as Selection reports it.
    FRowSelect = rect.Left == 0;
}

void TStringGrid::CommitEdit()
{
    QWidget* editor = QApplication::focusWidget();
    // Only an editor open in this view's viewport is committed; commitData goes through the
    // delegate, which skips an untouched line editor.
    if (state() != QAbstractItemView::EditingState || !editor || !viewport()->isAncestorOf(editor))
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TStringGrid::mousePressEvent(QMouseEvent* event)
{
    FRowSelect = false;
    QTableView::mousePressEvent(event);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Corner || event->type() != QEvent::Paint)
        return QTableView::eventFilter(watched, event);
    QPainter painter(Corner);
    QStyleOptionHeader option;
    option.initFrom(Corner);
    option.rect = Corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = FTable->Cells(0, 0);
    option.textAlignment = Qt::AlignCenter;
    QFont bold = Corner->font();
    bold.setBold(true);
    painter.setFont(bold);
    Corner->style()->drawControl(QStyle::CE_Header, &option, &painter, Corner);
    // True keeps the button's own paint from drawing over the header.
    return true;
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    // The view's own copy would take the shown text of one cell, cut short; the editor's copy command
    // takes the whole selection.
    if (event->matches(QKeySequence::Copy)) {
        // Ignored, the key press goes on to the parent widgets.
        event->ignore();
        return;
    }
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    // Only a key that moves the current cell ends a row selection.
    if (currentIndex() != before)
        FRowSelect = false;
}
