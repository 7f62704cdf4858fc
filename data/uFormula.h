// The formula dialog: a formula in x computed at evenly spaced points of a range by libCompute.so, which is
// loaded by name from the program's folder at every Compute and freed on every path; the points go back to
// the data table editor as table text, "x<TAB>y" lines. It also keeps the named formula list ExpList.frm,
// which the add and delete dialogs (uAddExpr, uDelExpr) edit through it.
// Uses platform/, app/'s catch pattern and language files, the document window's chart and flags.
#pragma once

#include "platform/updown.h"

#include "platform/stringlist.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TfmChild;

// The library's file name in the program's folder, and the entry point the dialog binds.
inline constexpr const char* ComputeLibraryName = "libCompute.so";
inline constexpr const char* ComputeEntryName = "ComputeFuncX";
// The formula list's file name in the program's folder.
inline constexpr const char* FormulaListName = "ExpList.frm";

inline constexpr int MinIntervals = 2;
inline constexpr int MaxIntervals = 32767;
// The bounds a range may take.
inline constexpr double RangeLimit = 1e300;

// Why a range cannot be computed, and the edit that has to change.
enum TRangeFault { rfNone, rfXmin, rfXmax, rfIntervals, rfTooNarrow };

struct TRangeGrid {
    TRangeFault Fault = rfNone;
    double Step = 0;
    std::vector<double> X;  // the points, strictly increasing; empty with a fault
    // With rfTooNarrow: the largest number of intervals the range can hold (below 2 when none can).
    int MaxIntervals = 0;
};

// The x values of a range: Xmin, then Xmin plus whole steps, each rounded to 12 significant digits. A point
// within nine tenths of a step of 0 becomes 0 and the grid goes on from 0 in whole steps. The last point may
// overshoot Xmax by rounding alone (it is then Xmax itself), and there are never more than intervals + 1
// points. A range whose points at 12 digits cannot move by a step is refused, not looped on.
TRangeGrid MakeRangeGrid(double xmin, double xmax, int intervals);

// The named formula list in memory: lines of a name, "=" and the formula, sorted by the locale's
// case-sensitive comparison of whole lines. A name is the text before the first "="; names are matched
// exactly (case counts), so "a" and "A" are two formulas.
class TFormulaList {
public:
    int Count() const { return static_cast<int>(FLines.size()); }
    const QString& Line(int index) const { return FLines.at(index); }
    const QStringList& Lines() const { return FLines; }
    static QString NameOf(const QString& line);
    static QString FormulaOf(const QString& line);
    // Inserts at the line's sorted place; a line already held is not added twice. Returns its index.
    int Add(const QString& line);
    void Delete(int index);
    int IndexOfLine(const QString& line) const;
    int IndexOfName(const QString& name) const;
    // The formula stored under a name, exactly matched ("" without one).
    QString Formula(const QString& name) const;
    // Puts formula under the name's first line (re-sorting it); false when the name is not held.
    bool SetFormula(const QString& name, const QString& formula);
    void Clear();
    // The file's text: every line ended by CR LF. Reading splits at CR LF, CR or LF and skips empty lines.
    QString Text() const;
    void SetText(const QString& text);

    // Runs after every change (the dialog updates its buttons).
    std::function<void()> OnChange;

private:
    void Changed();
    QStringList FLines;
};

class TfmFunction : public QDialog {
    Q_OBJECT
public:
    // owner: the data table editor; dataRows: the data rows of its table on show, which give the default
    // number of intervals (one point per row).
    TfmFunction(QWidget* owner, int dataRows);
    ~TfmFunction() override;

    // Components.
    QGroupBox* gbFunc = nullptr;
    QLabel *lbFormula = nullptr, *lbXmin = nullptr, *lbXmax = nullptr, *lbStep = nullptr,
           *lbFormulaList = nullptr;
    QLineEdit *edFormula = nullptr, *edXmin = nullptr, *edXmax = nullptr, *edStep = nullptr;
    TUpDown* udStep = nullptr;
    QRadioButton *rbDeg = nullptr, *rbRad = nullptr;
    QPushButton* btnCompute = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* cbFormulaList = nullptr;
    QPushButton *btnAdd = nullptr, *btnDelete = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

    // Fields.
    TfmChild* ChildForm = nullptr;
    std::unique_ptr<TStringList> Results;   // the computed lines, x TAB y
    std::unique_ptr<TStringList> Messages;  // this form's message table
    double Xmin = 0;
    double Xmax = 1;
    int Intervals = MinIntervals;
    QString ExprFileName;  // ExpList.frm in the program's folder
    QString EntryText;     // the text an edit had when it took the focus
    bool ListSelectActive = true;
    bool Changed = false;
    TFormulaList FormulaList;

    // Where the computed lines go on OK (the data table editor's SetFunctionPoints). Cancel or the close box
    // leave them unused.
    std::function<void(const TStringList& lines)> OnFunctionPoints;

    void SetChildForm(TfmChild* child) { ChildForm = child; }
    void InitRange();
    void UpdateButtons();
    // Computes Results; false when nothing reached the library (a refused range, a library that did not
    // load), which leaves Results as they were.
    bool RunCalc();
    static double RoundDigits(double value);
    // True when the point must stop the computation: a value below 0 on a logarithmic axis.
    bool CheckLogScale(double y, double x);
    void ShowSyntaxErr(int code, int position);
    void ShowErr(int code);

    // The formula list (ExpList.frm).
    void OpenExprFile();
    // False after "ErrFileSave"; the list in memory keeps the change and the file its old content.
    bool SaveExprFile();
    // Puts a name into cbFormulaList at its sorted place.
    void AddListName(const QString& name);
    // Takes one entry of the name out of cbFormulaList.
    void RemoveListName(const QString& name);

    // Handlers.
    void FormShow();
    void btnComputeClick();
    void edXminEnter(QLineEdit* edit);
    // The check of a range edit when it loses the focus; false when the text was refused.
    bool edXminExit(QLineEdit* edit);
    void udStepClick();
    void cbFormulaListSelect(int index);
    void btnAddClick();
    void btnDeleteClick();
    void btnHelpClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadMesResources();
    // False when the library could not be loaded; Results then stay as they were.
    bool Evaluate(const TRangeGrid& grid);
    [[noreturn]] void RefuseRange(const TRangeGrid& grid);
    void Refuse(QLineEdit* edit);
    void RunPendingExit();
    void PlaceCaret(int position);
    QString Message(const char* key) const;
    QLineEdit* PendingExit = nullptr;  // an edit left whose check has not run yet
    QLineEdit* RangeFaultEdit = nullptr;
    bool InExit = false;
    bool Shown = false;
};
