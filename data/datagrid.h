// The string grid of the data table editor: a QTableView over a table model of our own that speaks in the
// grid coordinates of the editor's algorithms (column 0 the fixed "Number" column, row 0 the fixed title
// row; data rows and value columns count from 1). The view shows row 0 as its column header and column 0
// as its row header, so both stay in place while the table scrolls.
// A cell keeps the series' value it was filled with until its text is changed, so an untouched cell loads
// back exactly (no precision lost through the 15-digit text, no time lost through a short date format),
// and its text is made only when it is shown or copied. Uses platform/ and Qt Widgets.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <cstdint>
#include <vector>

class TStringList;

// A cell shows at most this many characters of its text (the rest elided); it keeps the whole text.
inline constexpr qsizetype MaxShownCellText = 1024;

// How the cells of a column are shown and read.
enum TColumnKind : std::uint8_t {
    ckNumber,     // general float text; read with StrToFloat
    ckDateTime,   // FormatDateTime with the column's format; read with StrToDateTime
    ckConnectTo,  // a Gantt task's row number, 0 for none; a whole number from 0 to the number of data rows
    ckLabel,      // text as it stands; never read as a value
};

struct TColumnFormat {
    QString Title;
    TColumnKind Kind = ckNumber;
    QString DateFormat;  // for ckDateTime; empty gives the class library's default date-time text
};

// The class library's grid rectangle: columns Left..Right, rows Top..Bottom, in grid coordinates.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

class TDataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataTableModel(QObject* parent = nullptr);

    // --- the grid, in grid coordinates
    // Value and label columns (column 1 on); the grid has one column more, the Number column.
    void SetColumns(const std::vector<TColumnFormat>& columns);
    const TColumnFormat& Column(int col) const;
    int ColCount() const { return static_cast<int>(FColumns.size()) + 1; }
    // Data rows plus the title row.
    int RowCount() const { return FRows + 1; }
    int DataRows() const { return FRows; }
    // Rows added at the end are empty; a count below 1 is taken as 1 (the title row stays).
    void SetRowCount(int rowCount);

    // Row 0 gives the titles ("Number" in column 0), column 0 the row numbers; a cell outside the grid is "".
    QString Cells(int col, int row) const;
    // Gives a data cell its text; the series' value it held is forgotten, except for what a date-time
    // column's format does not show: a date read from the text keeps the rest from the value the cell had,
    // or, for a cell that had none, from the row above or today's date. Title and Number cells are fixed.
    void SetCells(int col, int row, const QString& text);
    // Filling from a series: the cells are set without a change notice per cell, and the view hears of
    // the whole table once at EndFill.
    void BeginFill();
    void EndFill();
    // Fills a data cell with a series' value, kept as it is until the cell's text changes.
    void SetValue(int col, int row, double value);
    // Whether the cell still holds the series' value it was filled with.
    bool HoldsValue(int col, int row) const;

    // The cell's value: the kept series' value, else its text read by the column's kind. False for a cell
    // that does not read (an empty one too), a label cell, and a "Connect to" number outside the rows.
    bool CellValue(int col, int row, double& value) const;
    // The first value cell that does not read, row by row from the top and left to right within a row
    // (label columns skipped): false when every value cell reads.
    bool FindBadCell(int& col, int& row) const;

    // --- whole rows (data rows, 1-based, both ends included); cells move with everything they hold
    void DeleteRows(int first, int last);
    // count empty rows before data row `before` (DataRows() + 1 appends).
    void InsertEmptyRows(int before, int count);
    // Rows first..last give way to one row per line; a line's fields, split at TAB, fill the cells from
    // column 1 and missing trailing cells are empty. first > last inserts before first without removing.
    void ReplaceRows(int first, int last, const QStringList& lines);
    // Writes line i into data row (row + i) from column col rightwards; fields beyond the last column and
    // lines beyond the last row are dropped. One change notice for the block.
    void LinesToCells(const QStringList& lines, int col, int row);
    // Empties the cells of columns left..right, rows top..bottom (clipped to the data cells).
    void ClearCells(int left, int right, int top, int bottom);
    // Appends one line per row top..bottom holding the texts of columns left..right joined by TAB.
    void CellsToLines(TStringList& lines, int left, int right, int top, int bottom) const;

    // --- QAbstractTableModel: row r of the view is data row r + 1, column c is grid column c + 1
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A cell's text was changed by editing in the view.
    void CellEdited(int col, int row);

private:
    struct TDataCell {
        double Value = 0;
        QString Text;
        bool HoldsValue = false;
        // The value an edited date-time cell takes what its column's format does not show from.
        double Base = 0;
        bool HasBase = false;
        // The text read by the column's kind, kept once read: a cell is painted far more often than typed,
        // and its text may be megabytes long.
        mutable bool TextRead = false;
        mutable bool TextReads = false;
        mutable double TextValue = 0;

        void SetText(QString text)
        {
            Text = std::move(text);
            HoldsValue = false;
            TextRead = false;
        }
    };

    bool IsDataCell(int col, int row) const;
    TDataCell& At(int col, int row) { return FCells[Offset(col, row)]; }
    const TDataCell& At(int col, int row) const { return FCells[Offset(col, row)]; }
    std::size_t Offset(int col, int row) const
    {
        return static_cast<std::size_t>(row - 1) * Width() + static_cast<std::size_t>(col - 1);
    }
    std::size_t Width() const { return FColumns.size(); }
    QString ValueText(int col, double value) const;
    bool ReadText(int col, const TDataCell& cell, double& value) const;
    // The text a cell shows: its first characters only, as no cell is wide enough for more.
    QString ShownText(int col, int row) const;
    bool InRowRange(int col, double value) const;
    void FillRow(std::size_t offset, const QString& line);

    std::vector<TColumnFormat> FColumns;
    std::vector<TDataCell> FCells;  // row-major, Width() cells per data row
    int FRows = 0;
    bool FFilling = false;
};

class TStringGrid : public QTableView {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);

    TDataTableModel* Table() const { return FTable; }
    int RowCount() const { return FTable->RowCount(); }
    int ColCount() const { return FTable->ColCount(); }
    QString Cells(int col, int row) const { return FTable->Cells(col, row); }

    // The current cell (at least 1, 1 while the grid has a data cell; 0 without one).
    int Col() const;
    int Row() const;
    void SetCurrentCell(int col, int row);

    // The selected rectangle; Left is 0 when whole rows were selected over the Number column (the row
    // header), otherwise 1 or more. Without a selection: the current cell.
    TGridRect Selection() const;
    // Left 0 selects whole rows as the row header does.
    void SetSelection(const TGridRect& rect);
    // Hands the text of an open cell editor to its cell and closes the editor, so that a command given
    // while the user is still typing sees what was typed.
    void CommitEdit();

signals:
    // The text of an open cell editor changed by the user's typing (before it reaches its cell).
    void EditTextChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The top-left corner over the Number column shows that column's title.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDataTableModel* FTable;
    QWidget* Corner = nullptr;
    // The selection was made over the row header and still spans whole rows.
    bool FRowSelect = false;
};
