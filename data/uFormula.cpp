#include "data/uFormula.h"

#include "app/dialogkit.h"
#include "app/except.h"
#include "app/loadres.h"
#include "charting/chart.h"
#include "data/uAddExpr.h"
#include "data/uDelExpr.h"
#include "documents/uChild.h"
#include "evaluator/computeapi.h"
#include "platform/ansistring.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/sysutils.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// "fmFunction" and "Buttons" together: the caption, eleven Tags of the form and the four shared buttons.
constexpr int LanguageEntries = 16;
constexpr int HelpContext = 18;

// A step must span at least this share of the range's largest bound, so that points rounded to 12
// significant digits still move by about a step (the rounding moves a point by at most a tenth of it).
constexpr double MinStepShare = 1e-10;

// The formula list is a text file of names and formulas; one far larger is no list of ours.
constexpr qint64 MaxFormulaListSize = qint64(64) * 1024 * 1024;

// The messages of the evaluator's codes; every other code shows "ErrMath" (code 34 has its own text).
struct TCodeMessage {
    int Code;
    const char* Key;
    TMsgDlgType Type;
    int HelpContext;
};
constexpr TCodeMessage CodeMessages[] = {
    {1, "WarSymbol", mtWarning, 87},  {2, "WarSymbol", mtWarning, 87}, {3, "WarSymbol", mtWarning, 87},
    {4, "WarEmpty", mtWarning, 87},   {5, "WarBracket", mtWarning, 88}, {6, "ErrMemory", mtError, 75},   {30, "WarArgFunc", mtWarning, 89},
    {31, "ErrPower", mtError, 90},    {32, "ErrPower", mtError, 90},   {33, "ErrMath", mtError, 91},
    {36, "ErrMath", mtError, 91},
};
constexpr TCodeMessage OtherCodeMessage = {0, "ErrMath", mtError, 91};
// Codes found before evaluation, whose position names a character of the formula.
constexpr bool IsSyntaxCode(int code) { return code >= 1 && code <= 6; }
// How deep the formula library lets brackets nest; deeper, it reports code 5 as for unbalanced brackets.
constexpr int ComputeMaxNesting = 256;

// True when every ")" and "]" closes the nearest open bracket of its kind, none stays open, and they nest
// deeper than the library goes: its code 5 then names the depth, not the count.
bool NestsTooDeep(const QString& formula)
{
    QString open;
    qsizetype deepest = 0;
    for (QChar c : formula) {
        if (c == '(' || c == '[') {
            open.append(c);
            deepest = std::max(deepest, open.size());
        } else if (c == ')' || c == ']') {
            if (open.isEmpty() || open.back() != (c == ')' ? '(' : '['))
                return false;
            open.chop(1);
        }
    }
    return open.isEmpty() && deepest > ComputeMaxNesting;
}

// Reported for a value the library gave without an error code that no table cell could hold.
constexpr int NotFiniteCode = 33;

// The library, loaded for one computation and freed on every way out of it.
class TComputeLibrary {
public:
    ~TComputeLibrary() { Free(); }
    bool Load(const QString& path)
    {
        Library.setFileName(path);
        if (!Library.load())
            return false;
        ComputeFuncX = reinterpret_cast<TComputeFuncX>(Library.resolve(ComputeEntryName));
        if (!ComputeFuncX) {
            Free();
            return false;
        }
        return true;
    }
    void Free()
    {
        ComputeFuncX = nullptr;
        if (Library.isLoaded())
            Library.unload();
    }
    TComputeFuncX ComputeFuncX = nullptr;

private:
    QLibrary Library;
};

// The drop-down of the formula list, which reports its closing.
class TFormulaCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> OnCloseUp;
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (OnCloseUp)
            OnCloseUp();
    }
};

class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
TRangeGrid MakeRangeGrid(double xmin, double xmax, int intervals)
{
    TRangeGrid grid;
    auto inRange = [](double v) { return v >= -RangeLimit && v <= RangeLimit; };
    if (!inRange(xmin)) {
        grid.Fault = rfXmin;
        return grid;
    }
    if (!inRange(xmax) || !(xmin < xmax)) {
        grid.Fault = inRange(xmax) ? rfXmin : rfXmax;
        return grid;
    }
    if (intervals < MinIntervals || intervals > MaxIntervals) {
        grid.Fault = rfIntervals;
        return grid;
    }
    const double largest = std::max(std::fabs(xmin), std::fabs(xmax));
    const double minStep = MinStepShare * largest;
    auto stepFor = [&](int n) { return TfmFunction::RoundDigits((xmax - xmin) / n); };
    grid.Step = stepFor(intervals);
    if (!(grid.Step > 0) || grid.Step < minStep) {
        grid.Fault = rfTooNarrow;
        int most = static_cast<int>(std::min<double>(MaxIntervals, std::floor((xmax - xmin) / minStep)));
        while (most >= MinIntervals && !(stepFor(most) > 0 && stepFor(most) >= minStep))
            --most;
        grid.MaxIntervals = most;
        return grid;
    }
    const double step = grid.Step;
    // Rounding to 12 digits alone may carry the last point past Xmax; such a point is Xmax.
    const double tolerance = 1e-6 * step + 1e-11 * largest;
    grid.X.reserve(static_cast<std::size_t>(intervals) + 1);
    const bool zeroInRange = xmin <= 0 && 0 <= xmax;
    double base = xmin;
    long long j = 0;
    while (grid.X.size() < static_cast<std::size_t>(intervals) + 1) {
        double x = j == 0 ? base : TfmFunction::RoundDigits(base + static_cast<double>(j) * step);
        if (x > xmax) {
            if (x - xmax > tolerance)
                break;
            x = xmax;
        }
        // A grid passing close to 0 goes through 0 and continues from there in whole steps; a range that
        // does not hold 0 is left as typed (1 to 10 is not moved to 0 to 9, nor 0.5 onto ln's pole).
        if (zeroInRange && std::fabs(x) <= step - 0.1 * step) {
            x = 0;
            base = 0;
            j = 0;
        }
        if (!grid.X.empty() && !(x > grid.X.back())) {
            // Cannot happen with a step this wide; refuse rather than loop or repeat a point.
            grid.X.clear();
            grid.Fault = rfTooNarrow;
            return grid;
        }
        grid.X.push_back(x);
        if (x == xmax)
            break;
        ++j;
    }
    return grid;
}

// ---------------------------------------------------------------------------------------------------------
QString TFormulaList::NameOf(const QString& line)
{
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QString() : line.left(eq);
}

QString TFormulaList::FormulaOf(const QString& line)
{
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QString() : line.mid(eq + 1);
}

int TFormulaList::Add(const QString& line)
{
    const auto at = std::lower_bound(FLines.begin(), FLines.end(), line, [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a, b) < 0;
    });
    for (auto it = at; it != FLines.end() && QString::localeAwareCompare(*it, line) == 0; ++it)
        if (*it == line)
            return static_cast<int>(it - FLines.begin());
    const int index = static_cast<int>(at - FLines.begin());
    FLines.insert(index, line);
    Changed();
    return index;
}

void TFormulaList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    FLines.removeAt(index);
    Changed();
}

int TFormulaList::IndexOfLine(const QString& line) const
{
    return static_cast<int>(FLines.indexOf(line));
}

int TFormulaList::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (NameOf(FLines[i]) == name)
            return i;
    return -1;
}

QString TFormulaList::Formula(const QString& name) const
{
    const int index = IndexOfName(name);
    return index < 0 ? QString() : FormulaOf(FLines[index]);
}

bool TFormulaList::SetFormula(const QString& name, const QString& formula)
{
    const int index = IndexOfName(name);
    if (index < 0)
        return false;
    const auto notify = std::exchange(OnChange, nullptr);
    FLines.removeAt(index);
    Add(name + "=" + formula);
    OnChange = notify;
    Changed();
    return true;
}

void TFormulaList::Clear()
{
    FLines.clear();
    Changed();
}

QString TFormulaList::Text() const
{
    QString text;
    for (const QString& line : FLines)
        text += line + "\r\n";
    return text;
}

void TFormulaList::SetText(const QString& text)
{
    const auto notify = std::exchange(OnChange, nullptr);
    FLines.clear();
    QString normalized = text;
    normalized.replace("\r\n", "\n").replace('\r', '\n');
    for (const QString& line : normalized.split('\n'))
        if (!line.isEmpty())
            Add(line);
    OnChange = notify;
    Changed();
}

void TFormulaList::Changed()
{
    if (OnChange)
        OnChange();
}

// ---------------------------------------------------------------------------------------------------------
TfmFunction::TfmFunction(QWidget* owner, int dataRows)
    : QDialog(owner), Results(std::make_unique<TStringList>()), Messages(std::make_unique<TStringList>())
{
    SetupFixedDialog(this, "fmFunction", "Function", QSize(372, 316), HelpContext);

    auto label = [](QLabel*& field, QWidget* parent, const char* name, int tag, const char* caption, int x, int y) {
        field = new QLabel(QString::fromUtf8(caption), parent);
        field->setObjectName(name);
        if (tag)
            SetTag(field, tag);
        field->setGeometry(x, y, 80, 22);
    };
    auto edit = [](QLineEdit*& field, QWidget* parent, const char* name, int tag, const QRect& rect) {
        field = new QLineEdit(parent);
        field->setObjectName(name);
        if (tag)
            SetTag(field, tag);
        field->setGeometry(rect);
    };
    // Enter means OK wherever the focus is: no button takes it over by having the focus.
    auto button = [](QPushButton*& field, QWidget* parent, const char* name, int tag, const char* caption,
                     const QRect& rect) {
        field = NewDialogButton(parent, name, tag, caption, rect);
        field->setAutoDefault(false);
    };

    gbFunc = new QGroupBox("Function", this);
    gbFunc->setObjectName("gbFunc");
    SetTag(gbFunc, 10);
    gbFunc->setGeometry(8, 4, 356, 168);
    label(lbFormula, gbFunc, "lbFormula", 0, "f(x) = ", 10, 22);
    edit(edFormula, gbFunc, "edFormula", 0, QRect(62, 22, 284, 22));
    label(lbXmin, gbFunc, "lbXmin", 1, "Xmin = ", 10, 54);
    edit(edXmin, gbFunc, "edXmin", 1, QRect(62, 54, 104, 22));
    label(lbXmax, gbFunc, "lbXmax", 2, "Xmax = ", 186, 54);
    edit(edXmax, gbFunc, "edXmax", 2, QRect(242, 54, 104, 22));
    label(lbStep, gbFunc, "lbStep", 3, "Intervals =", 10, 86);
    edit(edStep, gbFunc, "edStep", 3, QRect(82, 86, 68, 22));
    udStep = new TUpDown(gbFunc);
    udStep->setObjectName("udStep");
    udStep->setGeometry(150, 86, 16, 22);
    udStep->Min = MinIntervals;
    udStep->Max = MaxIntervals;
    udStep->Increment = 10;
    auto radio = [this](QRadioButton*& field, const char* name, int tag, const char* caption, int x) {
        field = new QRadioButton(QString::fromUtf8(caption), gbFunc);
        field->setObjectName(name);
        SetTag(field, tag);
        field->setGeometry(x, 86, 76, 22);
    };
    radio(rbDeg, "rbDeg", 20, "Degree", 190);
    radio(rbRad, "rbRad", 21, "Radian", 270);
    rbDeg->setChecked(true);
    button(btnCompute, gbFunc, "btnCompute", 34, "Compute", QRect(133, 126, 90, 28));
    QFont bold = btnCompute->font();
    bold.setBold(true);
    btnCompute->setFont(bold);

    GroupBox1 = new QGroupBox("List of Functions", this);
    GroupBox1->setObjectName("GroupBox1");
    SetTag(GroupBox1, 11);
    GroupBox1->setGeometry(8, 178, 356, 92);
    label(lbFormulaList, GroupBox1, "lbFormulaList", 4, "Name:", 10, 24);
    auto* combo = new TFormulaCombo(GroupBox1);
    combo->OnCloseUp = [this] {
        if (btnCompute->isEnabled() && btnCompute->isVisible())
            btnCompute->setFocus();
    };
    cbFormulaList = combo;
    cbFormulaList->setObjectName("cbFormulaList");
    cbFormulaList->setEditable(false);
    cbFormulaList->setGeometry(62, 24, 284, 22);
    button(btnAdd, GroupBox1, "btnAdd", 35, "Add...", QRect(190, 56, 75, 25));
    button(btnDelete, GroupBox1, "btnDelete", 36, "Delete...", QRect(271, 56, 75, 25));

    NewOkCancelHelp(this, btnOk, btnCancel, btnHelp, 280, {127, 208, 289});
    for (QPushButton* field : {btnOk, btnCancel, btnHelp})
        field->setAutoDefault(false);
    btnOk->setDefault(true);
    btnOk->setEnabled(false);
    btnHelp->setProperty("HelpContext", HelpContext);

    setTabOrder(edFormula, edXmin);
    setTabOrder(edXmin, edXmax);
    setTabOrder(edXmax, edStep);
    setTabOrder(edStep, rbDeg);
    setTabOrder(rbDeg, rbRad);
    setTabOrder(rbRad, btnCompute);
    setTabOrder(btnCompute, cbFormulaList);
    setTabOrder(cbFormulaList, btnAdd);
    setTabOrder(btnAdd, btnDelete);
    setTabOrder(btnDelete, btnOk);
    setTabOrder(btnOk, btnCancel);
    setTabOrder(btnCancel, btnHelp);

    connect(btnCompute, &QPushButton::clicked, this, &TfmFunction::btnComputeClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfmFunction::btnHelpClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfmFunction::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfmFunction::btnDeleteClick);
    connect(udStep, &TUpDown::Click, this, &TfmFunction::udStepClick);
    connect(cbFormulaList, &QComboBox::activated, this, &TfmFunction::cbFormulaListSelect);
    auto changed = [this] {
        Changed = true;
        UpdateButtons();
    };
    connect(edFormula, &QLineEdit::textChanged, this, [this, changed] {
        if (ListSelectActive)
            cbFormulaList->setCurrentIndex(-1);
        changed();
    });
    for (QLineEdit* e : {edXmin, edXmax, edStep}) {
        connect(e, &QLineEdit::textChanged, this, changed);
        e->installEventFilter(this);
    }
    connect(rbDeg, &QRadioButton::clicked, this, changed);
    connect(rbRad, &QRadioButton::clicked, this, changed);

    // Fields: one point per row of the table by default, within what the up-down allows.
    Intervals = std::clamp(dataRows - 1, MinIntervals, MaxIntervals);
    ExprFileName = ProgramFolder() + "/" + FormulaListName;
    FormulaList.OnChange = [this] { UpdateButtons(); };
    LoadMesResources();
    edStep->setText(QString::number(Intervals));
    udStep->SetPosition(Intervals);
    Changed = false;
    UpdateButtons();
}

TfmFunction::~TfmFunction()
{
    // The children outlive this part of the object: nothing of theirs may call back into it.
    FormulaList.OnChange = nullptr;
    static_cast<TFormulaCombo*>(cbFormulaList)->OnCloseUp = nullptr;
    for (QObject* child : findChildren<QObject*>()) {
        child->removeEventFilter(this);
        disconnect(child, nullptr, this, nullptr);
    }
}

void TfmFunction::LoadMesResources()
{
    Guarded({.Label = "(#UnknownError at fmFunction::LoadMesResources)"}, [this] {
        LoadDialogTexts(this, "fmFunction", "Buttons", LanguageEntries, Messages.get(),
                        {gbFunc, lbXmin, lbXmax, lbStep, rbDeg, rbRad, btnCompute, GroupBox1, lbFormulaList, btnAdd,
                         btnDelete, btnOk, btnCancel, btnHelp});
    });
}

QString TfmFunction::Message(const char* key) const
{
    return Messages->Values(QString::fromLatin1(key));
}

void TfmFunction::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!Shown) {
        Shown = true;
        FormShow();
    }
}

void TfmFunction::FormShow()
{
    Shown = true;
    OpenExprFile();
    InitRange();
    UpdateButtons();
    edFormula->setFocus();
}

void TfmFunction::InitRange()
{
    TChart* chart = ChildForm ? ChildForm->Chart1 : nullptr;
    if (chart) {
        TChartAxis* axis = chart->SeriesCount() > 0 ? chart->Series(0)->GetHorizAxis() : nullptr;
        if (!axis)
            axis = chart->BottomAxis;
        Xmin = axis->Minimum;
        Xmax = axis->Maximum;
    }
    // A range the axis gives unchecked is refused when computed, with the message of its edit.
    edXmin->setText(FloatToStr(Xmin));
    edXmax->setText(FloatToStr(Xmax));
    edStep->setText(QString::number(Intervals));
    udStep->SetPosition(Intervals);
    for (QLineEdit* e : {edXmin, edXmax, edStep})
        e->setProperty("EntryText", e->text());
}

void TfmFunction::UpdateButtons()
{
    if (!btnCompute)
        return;
    const bool hasFormula = !edFormula->text().isEmpty();
    btnCompute->setEnabled(hasFormula && Changed);
    btnAdd->setEnabled(hasFormula);
    btnDelete->setEnabled(FormulaList.Count() > 0);
}

double TfmFunction::RoundDigits(double value)
{
    if (!std::isfinite(value))
        return value;
    return static_cast<double>(StrToFloat(FloatToStrF(value, ffExponent, 12, 3)));
}

// ---------------------------------------------------------------------------------------------------------
void TfmFunction::btnComputeClick()
{
    // A range edit still holding the focus (Compute by its shortcut) is checked first, as leaving it would.
    RunPendingExit();
    if (auto* edit = qobject_cast<QLineEdit*>(focusWidget());
        edit && (edit == edXmin || edit == edXmax || edit == edStep)
        && edit->text() != edit->property("EntryText").toString()) {
        if (!edXminExit(edit))
            return;
        edXminEnter(edit);
    }
    bool reached = false;
    {
        TWaitCursor wait;
        reached = RunCalc();
    }
    // When the library could not be reached nothing was computed: Compute stays available for another try.
    if (reached)
        Changed = false;
    UpdateButtons();
    btnOk->setEnabled(Results->Count() > 2);
}

bool TfmFunction::RunCalc()
{
    bool reached = false;
    RangeFaultEdit = nullptr;
    TCatchPattern pattern{.Label = "(#Unknown Error at fmFunction::RunCalc)",
                          .Messages = Messages.get(),
                          .ConvertsText = true,
                          .ConvertType = mtWarning};
    pattern.OnOwn = [this](const Exception& e) {
        if (dynamic_cast<const ECustomErr3*>(&e)) {
            // The range cannot be computed: the edit to change takes the focus.
            MessageDlg(e.Message, mtWarning, {mbOK}, 0);
            if (RangeFaultEdit && RangeFaultEdit->isVisible() && RangeFaultEdit->isEnabled())
                RangeFaultEdit->setFocus();
            return;
        }
        MessageDlg(e.Message, mtError, {mbOK}, 0);
    };
    Guarded(pattern, [&] {
        const TRangeGrid grid = MakeRangeGrid(Xmin, Xmax, Intervals);
        if (grid.Fault != rfNone)
            RefuseRange(grid);
        reached = Evaluate(grid);
    });
    return reached;
}

void TfmFunction::RefuseRange(const TRangeGrid& grid)
{
    switch (grid.Fault) {
    case rfXmax:
        RangeFaultEdit = edXmax;
        throw ECustomErr3(Format(Message("WarValueMin"), {Xmin}));
    case rfIntervals:
        RangeFaultEdit = edStep;
        throw ECustomErr3(Format(Message("WarValue"), {MinIntervals, MaxIntervals}));
    case rfTooNarrow:
        if (grid.MaxIntervals >= MinIntervals) {
            // Fewer intervals fit the range.
            RangeFaultEdit = edStep;
            throw ECustomErr3(Format(Message("WarValue"), {MinIntervals, grid.MaxIntervals}));
        } else {
            // No number of intervals fits: Xmax has to move away from Xmin.
            const double largest = std::max(std::fabs(Xmin), std::fabs(Xmax));
            RangeFaultEdit = edXmax;
            throw ECustomErr3(Format(Message("WarValueMin"), {Xmin + MinIntervals * MinStepShare * largest}));
        }
    case rfXmin:
    case rfNone:
        break;
    }
    RangeFaultEdit = edXmin;
    throw ECustomErr3(Format(Message("WarValueMax"), {Xmax}));
}

bool TfmFunction::Evaluate(const TRangeGrid& grid)
{
    TComputeLibrary library;
    if (!library.Load(ProgramFolder() + "/" + ComputeLibraryName))
        throw ELoadDll(Format(Message("ErrLoadDll"), {QString::fromLatin1(ComputeLibraryName)}));

    // The lines computed before a stop stay in the result list.
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(grid.X.size()) + 1);
    const auto keep = qScopeGuard([&] { *Results = TStringList(lines); });
    Results->Clear();
    const AnsiString formula(edFormula->text().toUtf8().toStdString());
    const unsigned char degrees = rbDeg->isChecked() ? 1 : 0;
    for (const double x : grid.X) {
        int code = 0;
        int position = 0;
        const long double value = library.ComputeFuncX(formula.c_ptr(), x, degrees, &code, &position);
        // A value that no cell can hold is a math error, whatever the library said.
        if (code == 0 && !(std::isfinite(value) && std::fabs(value) <= static_cast<long double>(DBL_MAX)))
            code = NotFiniteCode;
        if (code != 0) {
            library.Free();
            if (position != 0)
                ShowSyntaxErr(code, position);
            else
                ShowErr(code);
            return true;
        }
        const double y = static_cast<double>(value);
        if (CheckLogScale(y, x)) {
            library.Free();
            return true;
        }
        lines << FloatToStr(x) + '\t' + FloatToStr(y);
    }
    library.Free();
    return true;
}

bool TfmFunction::CheckLogScale(double y, double x)
{
    TChart* chart = ChildForm ? ChildForm->Chart1 : nullptr;
    if (!chart)
        return false;
    TfmChild& child = *ChildForm;
    if (!child.XNegative)
        child.XNegative = x < 0;
    if (!child.YNegative)
        child.YNegative = y < 0;
    if ((chart->BottomAxis->Logarithmic || chart->TopAxis->Logarithmic) && child.XNegative) {
        MessageDlg(Message("WarLogarithmX"), mtWarning, {mbOK}, 0);
        child.XNegative = false;
        return true;
    }
    if ((chart->LeftAxis->Logarithmic || chart->RightAxis->Logarithmic) && child.YNegative) {
        MessageDlg(Message("WarLogarithmY"), mtWarning, {mbOK}, 0);
        child.YNegative = false;
        return true;
    }
    return false;
}

namespace {

const TCodeMessage& CodeMessage(int code)
{
    for (const TCodeMessage& m : CodeMessages)
        if (m.Code == code)
            return m;
    return OtherCodeMessage;
}

}  // namespace

void TfmFunction::ShowSyntaxErr(int code, int position)
{
    const TCodeMessage& m = CodeMessage(code);
    if (code == 5 && NestsTooDeep(edFormula->text()))
        MessageDlg(Format(Message("WarNesting"), {ComputeMaxNesting}), m.Type, {mbOK, mbHelp}, m.HelpContext);
    else
        MessageDlg(Message(m.Key), m.Type, {mbOK, mbHelp}, m.HelpContext);
    PlaceCaret(position);
}

void TfmFunction::ShowErr(int code)
{
    if (code == 34) {
        const QString text = "#34Unknown Error at fmFunction::ShowErr(Compute)";
        MessageDlg(text, mtError, {mbOK}, 0);
        WriteErrLog(text);
        return;
    }
    const TCodeMessage& m = CodeMessage(code);
    MessageDlg(Message(m.Key), m.Type, {mbOK, mbHelp}, m.HelpContext);
    // A syntax error at the very first character.
    if (IsSyntaxCode(code))
        PlaceCaret(0);
}

void TfmFunction::PlaceCaret(int position)
{
    // The library counts bytes of the UTF-8 text; the edit counts characters. A position at or past the end
    // (an unclosed bracket) puts the caret at the end.
    const QString text = edFormula->text();
    const QByteArray bytes = text.toUtf8();
    const int clamped = std::clamp(position, 0, static_cast<int>(bytes.size()));
    const int chars = std::min(static_cast<int>(QString::fromUtf8(bytes.left(clamped)).size()),
                               static_cast<int>(text.size()));
    if (edFormula->isVisible() && edFormula->isEnabled())
        edFormula->setFocus();
    edFormula->setCursorPosition(chars);
}

// ---------------------------------------------------------------------------------------------------------
bool TfmFunction::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Another window taking the focus (a message box, a menu) is not leaving the edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool withinDialog = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (withinDialog && event->type() == QEvent::FocusIn)
            edXminEnter(edit);
        if (withinDialog && event->type() == QEvent::FocusOut && !InExit) {
            // Checked once the focus has settled on the control that took it, which may be this edit again.
            PendingExit = edit;
            QTimer::singleShot(0, this, [this] { RunPendingExit(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmFunction::RunPendingExit()
{
    if (QLineEdit* edit = std::exchange(PendingExit, nullptr))
        edXminExit(edit);
}

void TfmFunction::edXminEnter(QLineEdit* edit)
{
    EntryText = edit->text();
    edit->setProperty("EntryText", EntryText);
}

void TfmFunction::Refuse(QLineEdit* edit)
{
    edit->setText(edit->property("EntryText").toString());
    if (edit->isVisible() && edit->isEnabled())
        edit->setFocus();
}

bool TfmFunction::edXminExit(QLineEdit* edit)
{
    bool accepted = false;
    InExit = true;
    const auto done = qScopeGuard([this] { InExit = false; });
    TCatchPattern pattern{.Label = "(#Unknown Error at fmFunction::edXminExit)",
                          .Messages = Messages.get(),
                          .ConvertsText = true,
                          .ConvertType = mtWarning};
    pattern.OnOwn = [](const Exception& e) { MessageDlg(e.Message, mtWarning, {mbOK}, 0); };
    Guarded(pattern, [&] {
        const QString text = edit->text();
        // A text the user left as it was is not read back: FloatToStr's 15 digits need not give the very
        // value the range holds (a range the axis gives unchecked is refused when computed).
        if (text == edit->property("EntryText").toString()) {
            accepted = true;
            return;
        }
        auto readFloat = [&] {
            double value = 0;
            try {
                value = static_cast<double>(StrToFloat(text));
            } catch (const EConvertError&) {
                Refuse(edit);
                throw;
            }
            return value;
        };
        auto inRange = [](double v) { return v >= -RangeLimit && v <= RangeLimit; };
        switch (Tag(edit)) {
        case 1: {
            const double value = readFloat();
            if (!inRange(value) || !(value < Xmax)) {
                Refuse(edit);
                throw ECustomErr2(Format(Message("WarValueMax"), {Xmax}));
            }
            Xmin = value;
            break;
        }
        case 2: {
            const double value = readFloat();
            if (!inRange(value) || !(value > Xmin)) {
                Refuse(edit);
                throw ECustomErr2(Format(Message("WarValueMin"), {Xmin}));
            }
            Xmax = value;
            break;
        }
        case 3: {
            int value = 0;
            try {
                value = StrToInt(text.trimmed());
            } catch (const EConvertError&) {
                Refuse(edit);
                throw;
            }
            if (value < udStep->Min || value > udStep->Max) {
                Refuse(edit);
                throw ECustomErr2(Format(Message("WarValue"), {udStep->Min, udStep->Max}));
            }
            Intervals = value;
            udStep->SetPosition(value);
            break;
        }
        default:
            break;
        }
        // The value now in use is what a later refusal returns to, even if the focus never leaves the edit.
        edXminEnter(edit);
        accepted = true;
    });
    return accepted;
}

void TfmFunction::udStepClick()
{
    Intervals = udStep->Position();
    edStep->setText(QString::number(Intervals));
    edStep->setProperty("EntryText", edStep->text());
}

// ---------------------------------------------------------------------------------------------------------
void TfmFunction::cbFormulaListSelect(int index)
{
    if (index < 0)
        return;
    const QString name = cbFormulaList->itemText(index);
    ListSelectActive = false;
    const auto restore = qScopeGuard([this] { ListSelectActive = true; });
    edFormula->clear();
    edFormula->setText(FormulaList.Formula(name));
}

void TfmFunction::AddListName(const QString& name)
{
    int at = 0;
    while (at < cbFormulaList->count() && QString::localeAwareCompare(cbFormulaList->itemText(at), name) <= 0)
        ++at;
    cbFormulaList->insertItem(at, name);
}

void TfmFunction::RemoveListName(const QString& name)
{
    const int index = cbFormulaList->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        cbFormulaList->removeItem(index);
}

void TfmFunction::OpenExprFile()
{
    Guarded({.Label = "(#Unknown Error at fmFunction::OpenExprFile)", .Messages = Messages.get()}, [this] {
        FormulaList.Clear();
        cbFormulaList->clear();
        // A missing file is an empty list.
        if (!QFileInfo::exists(ExprFileName))
            return;
        QByteArray bytes;
        const bool read = ReadRegularFile(ExprFileName, MaxFormulaListSize, bytes) == frRead;
        if (!read) {
            MessageDlg(Format(Message("ErrFileOpen"), {QString::fromLatin1(FormulaListName)}), mtError,
                       {mbOK, mbHelp}, 77);
            return;
        }
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        FormulaList.SetText(QString::fromUtf8(bytes));
        for (const QString& line : FormulaList.Lines())
            AddListName(TFormulaList::NameOf(line));
        // The combo box picks its first name on its own as it fills; nothing is chosen until the user does.
        cbFormulaList->setCurrentIndex(-1);
    });
}

bool TfmFunction::SaveExprFile()
{
    bool saved = false;
    Guarded({.Label = "(#Unknown Error at fmFunction::SaveExprFile)", .Messages = Messages.get()}, [&] {
        // Written whole or not at all: a failed save keeps the old file.
        if (!WriteFileWhole(ExprFileName, FormulaList.Text().toUtf8())) {
            MessageDlg(Format(Message("ErrFileSave"), {QString::fromLatin1(FormulaListName)}), mtError,
                       {mbOK, mbHelp}, 78);
            return;
        }
        saved = true;
    });
    return saved;
}

void TfmFunction::btnAddClick()
{
    Guarded({.Label = "(#Unknown Error at fmFunction::btnAddClick)", .Messages = Messages.get()}, [this] {
        TfmAddFormula dialog(this);
        ShowModal(&dialog);
    });
    UpdateButtons();
}

void TfmFunction::btnDeleteClick()
{
    Guarded({.Label = "(#Unknown Error at fmFunction::btnDeleteClick)", .Messages = Messages.get()}, [this] {
        TfmDelFormulas dialog(this);
        ShowModal(&dialog);
    });
    UpdateButtons();
}

void TfmFunction::btnHelpClick()
{
    ShowHelp(HelpContext);
}

void TfmFunction::done(int result)
{
    if (result == QDialog::Accepted) {
        TWaitCursor wait;
        Guarded({.Label = "(#Unknown Error at fmFunction::FormClose)", .Messages = Messages.get()}, [this] {
            if (OnFunctionPoints)
                OnFunctionPoints(*Results);
        });
    }
    QDialog::done(result);
}
