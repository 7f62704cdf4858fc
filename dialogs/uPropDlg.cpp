/*
 * Provides the frame shared by the chart property dialogs: OK/Cancel/Help buttons, error-guarded
 * event handlers, language texts applied by Tag, and a snapshot of the dialog's chart sections
 * that Cancel reads back. Numeric edits are registered in NumericEdits together with an up-down, a
 * unit, a decimal count and a write callback. The event filter queues a check when an edit loses
 * the focus, and done() runs any pending check before OK closes. A value that passes is written
 * into the chart at once, while a refused one restores the edit's entry text. It also defines a
 * colour list with a custom slot, a radio group laid out in a grid, and tab-sheet hiding that
 * preserves page order.
 */
#include "dialogs/uPropDlg.h"

#include "app/except.h"
#include "app/loadres.h"
#include "app/session.h"
#include "charting/chart.h"
#include "documents/saveload.h"
#include "documents/uChild.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/sysutils.h"
#include "platform/updown.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int UpDownWidth = 16;

// The pen-style list's items and the pictures of the main window's ilStyle that show them.
constexpr const char* PenStyleItems[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"};
constexpr int PenStyleImages[] = {4, 0, 3, 1, 2};

// Draws a 16×12 icon with a black outline; the rectangle runs from 0 to 15 by 0 to 11, so its
// one-pixel pen stays inside the pixmap.
QIcon Swatch(TColor color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // The chart's "default" and "none" markers have no colour of their own: an empty box.
    painter.setBrush(ColorToQColor(color, Qt::transparent));
    painter.drawRect(0, 0, 15, 11);
    return QIcon(pixmap);
}

// Brackets chart changes with BeginUpdate and EndUpdate, so EndUpdate still runs when the code
// between them throws.
class TChartUpdate {
public:
    explicit TChartUpdate(TChart* chart) : FChart(chart) { FChart->BeginUpdate(); }
    ~TChartUpdate() { FChart->EndUpdate(); }
    TChartUpdate(const TChartUpdate&) = delete;
    TChartUpdate& operator=(const TChartUpdate&) = delete;

private:
    TChart* FChart;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
const TColorBox::TNamedColor TColorBox::StandardColors[20] = {
    {clBlack, "Black"},   {clMaroon, "Maroon"},        {clGreen, "Green"},     {clOlive, "Olive"},
    {clNavy, "Navy"},     {clPurple, "Purple"},        {clTeal, "Teal"},       {clGray, "Gray"},
    {clSilver, "Silver"}, {clRed, "Red"},              {clLime, "Lime"},       {clYellow, "Yellow"},
    {clBlue, "Blue"},     {clFuchsia, "Fuchsia"},      {clAqua, "Aqua"},       {clWhite, "White"},
    {clMoneyGreen, "Money Green"}, {clSkyBlue, "Sky Blue"}, {clCream, "Cream"}, {clMedGray, "Medium Gray"},
};

// Item 0 is the custom slot, whose data holds the last custom colour and starts as black; items 1
// to 20 are the standard colours. Previous remembers the last accepted index, so cancelling the
// colour dialog can return to it.
TColorBox::TColorBox(QWidget* parent) : QComboBox(parent)
{
    addItem(Swatch(clBlack), QStringLiteral("Custom..."), clBlack);
    for (const TNamedColor& c : StandardColors)
        addItem(Swatch(c.Color), QString::fromLatin1(c.Name), c.Color);
    setCurrentIndex(1);
    Previous = 1;
    connect(this, &QComboBox::activated, this, &TColorBox::UserSelect);
}

TColor TColorBox::Selected() const
{
    // With nothing selected, the result is black.
    return currentIndex() < 0 ? clBlack : static_cast<TColor>(currentData().toInt());
}

int TColorBox::IndexOfColor(TColor color) const
{
    // Starts at 1, so the custom slot never matches; a colour not in the standard list ends up in
    // slot 0 through SetSelected.
    for (int i = 1; i < count(); ++i)
        if (itemData(i).toInt() == color)
            return i;
    return -1;
}

void TColorBox::SetCustom(TColor color)
{
    setItemData(0, color);
    setItemIcon(0, Swatch(color));
}

void TColorBox::SetSelected(TColor color)
{
    // Both selection and Previous are set, so a later cancelled custom choice returns to this
    // colour.
    int index = IndexOfColor(color);
    if (index < 0) {
        SetCustom(color);
        index = 0;
    }
    setCurrentIndex(index);
    Previous = index;
}

void TColorBox::UserSelect(int index)
{
    if (index < 0 || index >= count())
        return;
    // Choosing "Custom..." opens the colour dialog seeded with the slot's current colour;
    // cancelling restores the previous item and emits no Select.
    if (index == 0) {
        TColorDialog dialog;
        dialog.Color = static_cast<TColor>(itemData(0).toInt());
        if (!dialog.Execute(this)) {
            setCurrentIndex(Previous);
            return;
        }
        SetCustom(dialog.Color);
    }
    setCurrentIndex(index);
    Previous = index;
    // Select is emitted only for a user choice, never for SetSelected, so loading a value into the
    // box writes nothing back to the chart.
    emit Select();
}

// ---------------------------------------------------------------------------------------------------------
TRadioGroup::TRadioGroup(QWidget* parent, int columns) : QGroupBox(parent), Columns(std::max(1, columns))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 2, 8, 2);
    grid->setVerticalSpacing(0);
}

void TRadioGroup::SetItems(const QStringList& items)
{
    auto* grid = static_cast<QGridLayout*>(layout());
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items[i], this);
        item->setObjectName(objectName() + QString::number(i));
        // Item i goes in row i / Columns and column i % Columns; with 2 columns, item 3 lands in
        // row 1, column 1.
        grid->addWidget(item, i / Columns, i % Columns);
        // Button ids equal the item indices, and each item's name is the group's name plus its
        // index.
        group->addButton(item, i);
        Items << item;
        connect(item, &QRadioButton::clicked, this, &TRadioGroup::Click);
    }
}

// Returns −1 when no item is checked; SetItemIndex ignores out-of-range indices.
int TRadioGroup::ItemIndex() const
{
    for (int i = 0; i < Items.size(); ++i)
        if (Items[i]->isChecked())
            return i;
    return -1;
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < Items.size())
        Items[index]->setChecked(true);
}

// ---------------------------------------------------------------------------------------------------------
QList<QObject*> TaggedControls(const QWidget* form, unsigned captionClasses)
{
    QList<QObject*> controls;
    // Only widgets with a Tag property are candidates, and each one is matched to the first class
    // that fits.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->property("Tag").isValid())
            continue;
        bool take = false;
        // Tab sheets are plain widgets, so they are recognised by their TabSheet property before
        // any class test.
        if (w->property("TabSheet").toBool())
            take = captionClasses & ccTabSheet;
        else if (qobject_cast<QCheckBox*>(w))
            take = captionClasses & ccCheckBox;
        else if (qobject_cast<QRadioButton*>(w))
            take = captionClasses & ccRadioButton;
        else if (qobject_cast<QPushButton*>(w))
            take = captionClasses & ccButton;
        else if (qobject_cast<QLabel*>(w))
            take = captionClasses & ccLabel;
        else if (qobject_cast<QGroupBox*>(w))
            take = (captionClasses & ccGroupBox) && !qobject_cast<TRadioGroup*>(w);
        if (take)
            controls << w;
    }
    return controls;
}

// ---------------------------------------------------------------------------------------------------------
TPropertyDialog::TPropertyDialog(TfmChild* owner, const TPropertyForm& form)
    : QDialog(owner),
      Child(owner),
      Messages(std::make_unique<TStringList>()),
      Snapshot(std::make_unique<TStringList>()),
      Form(form)
{
    setObjectName(QString::fromLatin1(form.Name));
    setWindowTitle(QString::fromUtf8(form.Caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(form.ClientWidth, form.ClientHeight);

    // Buttons sit 6 pixels from the bottom and right edges, with 6 pixels between them. For
    // 470×330: top 299, Help at 389, Cancel at 308, OK at 227.
    const int top = form.ClientHeight - ButtonHeight - 6;
    const int right = form.ClientWidth - 6;
    btnHelp = NewButton(this, "btnHelp", 102, "Help", QRect(right - ButtonWidth, top, ButtonWidth, ButtonHeight));
    btnCancel = NewButton(this, "btnCancel", 101, "Cancel",
                          QRect(right - 2 * ButtonWidth - 6, top, ButtonWidth, ButtonHeight));
    btnOk = NewButton(this, "btnOk", 100, "Ok", QRect(right - 3 * ButtonWidth - 12, top, ButtonWidth, ButtonHeight));
    btnOk->setDefault(true);
    // Only OK answers Enter, wherever the focus is; Esc is the dialog's Cancel.
    btnCancel->setAutoDefault(false);
    btnHelp->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TPropertyDialog::btnHelpClick);
    SetHelpContext(form.HelpContext);
}

TPropertyDialog::~TPropertyDialog()
{
    // The edits outlive this part of the dialog while Qt tears the widget down.
    PendingExit = nullptr;
    // Removes the filter so focus events raised during teardown do not reach the filter after this
    // part is gone.
    for (const TNumericEdit& n : NumericEdits)
        n.Edit->removeEventFilter(this);
}

TChart* TPropertyDialog::Chart() const
{
    return Child->Chart1;
}

bool TPropertyDialog::AttachWin()
{
    const TSession* session = ActiveSession();
    // False when there is no active session.
    return session && session->AttachWin;
}

int TPropertyDialog::HelpContext() const
{
    // The current help context is stored as a property on the dialog and on the Help button; Help
    // reads the button's.
    return property("HelpContext").toInt();
}

void TPropertyDialog::SetHelpContext(int context)
{
    setProperty("HelpContext", context);
    btnHelp->setProperty("HelpContext", context);
}

void TPropertyDialog::btnHelpClick()
{
    ShowHelp(btnHelp->property("HelpContext").toInt());
}

TCatchPattern TPropertyDialog::Pattern(const QString& label, bool terminateOnMemory) const
{
    // Handler failures report through the dialog's message table; terminateOnMemory applies only
    // where the caller asks for it.
    return {.Label = label, .Messages = Messages.get(), .TerminateOnMemory = terminateOnMemory};
}

bool TPropertyDialog::Handle(const QString& handlerName, const std::function<void()>& work)
{
    // The error label names the form and the handler, e.g. "(#Unknown Error at
    // fmLegend::chbLineClick)".
    return Guarded(Pattern("(#Unknown Error at " + QString::fromLatin1(Form.Name) + "::" + handlerName + ")"), work);
}

// ---------------------------------------------------------------------------------------------------------
void TPropertyDialog::LoadTexts(unsigned captionClasses, const std::function<void(const TStringList&)>& extras)
{
    // Until the table is read there is none to look "ErrMemory" up in: the fixed text, and the end.
    Guarded({.Label = QString::fromLatin1(Form.LoadLabel), .Messages = nullptr, .TerminateOnMemory = true}, [&] {
        // The form's own section is loaded together with the shared "Buttons" section. With no
        // result, the texts stay as they were built.
        const auto resources = LoadDialogTexts(this, QString::fromLatin1(Form.Name), "Buttons", Form.LanguageEntries,
                                               Messages.get(), {});
        if (!resources)
            return;
        // Sets captions only on the control classes the caller names; extras receives the same
        // value table for texts set some other way.
        ApplyTagTexts(*resources->Values, TaggedControls(this, captionClasses));
        if (extras)
            extras(*resources->Values);
    });
}

void TPropertyDialog::TakeSnapshot()
{
    TSaveLoad saveLoad;
    Snapshot->Clear();
    // Which sections are saved is decided by the subclass's WriteSections; the list is cleared
    // first so each snapshot replaces the last.
    WriteSections(saveLoad, Snapshot.get());
}

void TPropertyDialog::RestoreSnapshot()
{
    // An empty snapshot means none was taken, and the chart is left as it is.
    if (Snapshot->Count() == 0)
        return;
    TSaveLoad saveLoad;
    // Reads the sections back within one update bracket, so the chart redraws once at the end.
    TChartUpdate update(Chart());
    ReadSections(saveLoad, Snapshot.get());
}

void TPropertyDialog::PlaceCentred()
{
    const TScreenMetrics screen = Screen();
    // Centres the dialog on the screen's metrics, not on its owner.
    PlaceAt((screen.Width - width()) / 2, (screen.Height - height()) / 2);
}

void TPropertyDialog::PlaceAt(int left, int top)
{
    move(left, top);
}

QPoint TPropertyDialog::ChartOrigin() const
{
    // The chart's client origin in screen coordinates, which LegendDialogPlace adds to the
    // legend's client rectangle.
    return Chart()->mapToGlobal(QPoint(0, 0));
}

void TPropertyDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs after Qt has shown the window, so a subclass that fills its controls there can
    // call the base version to move the focus.
    FormShow();
}

void TPropertyDialog::FormShow()
{
    btnOk->setFocus();
}

// ---------------------------------------------------------------------------------------------------------
void TPropertyDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        bool refused = false;
        // Closing runs under the form's close label, and memory errors end the program.
        Guarded(Pattern(QString::fromLatin1(Form.CloseLabel), true), [&] {
            // Moving the focus to OK ends the editing of a focused numeric edit and so runs its check; the
            // check runs here directly, since a window without the input focus gets no focus events.
            QWidget* focused = focusWidget();
            // A focus-out check queued by the timer but not yet run goes first, so its result
            // counts toward this OK.
            RunPendingExit();
            if (!ValidationFailed && btnOk->isVisible() && btnOk->isEnabled()) {
                // InExit stops the event filter from queueing another check for the focus moving
                // to OK; the edit that had the focus is then checked directly below.
                InExit = true;
                btnOk->setFocus();
                InExit = false;
                if (auto* edit = qobject_cast<QLineEdit*>(focused); edit && NumericEdit(edit))
                    CheckNumericEdit(edit);
            }
            // A check that failed, now or since the last OK, keeps the dialog open once.
            if (ValidationFailed) {
                ValidationFailed = false;
                refused = true;
            }
        });
        // Returning without calling QDialog::done leaves the dialog open with the refused edit
        // focused.
        if (refused)
            return;
    } else {
        // Whatever a pending check would say, the restore undoes it.
        PendingExit = nullptr;
        Guarded(Pattern(QString::fromLatin1(Form.CloseLabel), true), [this] { RestoreSnapshot(); });
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------------------------------------------------
const TPropertyDialog::TNumericEdit* TPropertyDialog::NumericEdit(const QObject* edit) const
{
    // A linear search; each dialog registers only a few edits.
    for (const TNumericEdit& n : NumericEdits)
        if (n.Edit == edit)
            return &n;
    return nullptr;
}

TUpDown* TPropertyDialog::UpDownOf(const QLineEdit* edit) const
{
    const TNumericEdit* n = NumericEdit(edit);
    return n ? n->UpDown : nullptr;
}

void TPropertyDialog::ShowNumber(QLineEdit* edit, int value)
{
    const TNumericEdit* n = NumericEdit(edit);
    // Checked edits have no up-down and are skipped.
    if (!n || !n->UpDown)
        return;
    n->UpDown->SetPosition(value);
    // A plain count with no unit is shown as a bare integer; otherwise the number goes through
    // TUnit to get the unit's text.
    if (n->Unit->Unit.isEmpty() && n->Decimals < 0) {
        edit->setText(IntToStr(n->UpDown->Position()));
        return;
    }
    TUnit unit(n->Unit->Unit);
    // Reads back the position the up-down took, not value, so the text shows what the up-down
    // holds.
    const int position = n->UpDown->Position();
    // With decimals the position is divided out; for example, position 25 with 1 decimal shows as
    // 2.5 in the unit.
    unit.SetValue(n->Decimals < 0 ? IntToStr(position) : DecimalText(position, n->Decimals));
    edit->setText(unit.Text());
}

namespace {

// 10 to the power decimals; negative or zero counts give 1.
long double StepsPerUnit(int decimals)
{
    long double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    return scale;
}

}  // namespace

QString TPropertyDialog::DecimalText(int position, int decimals)
{
    return FloatToStr(position / StepsPerUnit(decimals));
}

int TPropertyDialog::DecimalPosition(const TNumericEdit& n, const QString& text) const
{
    // The unit name is stripped and the number scaled to positions; for example, "2.54" with 1
    // decimal gives 25.4.
    const long double typed = StrToFloat(RemoveUnitName(text, n.Unit->Unit)) * StepsPerUnit(n.Decimals);
    // Compared before the conversion: a huge typed value must not overflow the int.
    const long double steps = n.Decimals > 0 ? std::nearbyint(typed) : std::trunc(typed);
    // Non-finite or out-of-range values raise the unformatted "WarValue" text, which
    // CheckNumericEdit's handler fills in.
    if (!std::isfinite(steps) || steps < n.UpDown->Min || steps > n.UpDown->Max)
        throw ECustomErr1(Messages->Values("WarValue"));
    return static_cast<int>(steps);
}

bool TPropertyDialog::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && NumericEdit(watched)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        // Another window taking the focus (a message box, a menu) is not leaving the edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool withinDialog = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        // The entry text is kept both in OldText and on the edit itself, so a later refusal
        // returns to that edit's own entry.
        if (withinDialog && event->type() == QEvent::FocusIn) {
            OldText = edit->text();
            edit->setProperty("OldText", OldText);
        }
        if (withinDialog && event->type() == QEvent::FocusOut && !InExit) {
            // Checked once the focus has settled on the control that took it.
            PendingExit = edit;
            // Several focus-outs before the timer fires leave only the latest edit pending;
            // RunPendingExit clears it, so the later timer calls find nothing to do.
            QTimer::singleShot(0, this, [this] { RunPendingExit(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TPropertyDialog::RunPendingExit()
{
    // Clears PendingExit before checking, so a check that moves the focus cannot run itself again.
    if (QLineEdit* edit = std::exchange(PendingExit, nullptr))
        CheckNumericEdit(edit);
}

void TPropertyDialog::Refuse(QLineEdit* edit)
{
    // Each edit keeps its own entry text: the focus may already have entered another edit.
    const QVariant entry = edit->property("OldText");
    edit->setText(entry.isValid() ? entry.toString() : OldText);
    ValidationFailed = true;
    // Refocuses only an edit the user can reach.
    if (edit->isVisible() && edit->isEnabled())
        edit->setFocus();
}

bool TPropertyDialog::Unchanged(const QLineEdit* edit)
{
    const QVariant entry = edit->property("OldText");
    // An edit with no recorded entry text counts as changed, so it is checked.
    return entry.isValid() && entry.toString() == edit->text();
}

bool TPropertyDialog::CheckNumericEdit(QLineEdit* edit)
{
    const TNumericEdit* n = NumericEdit(edit);
    // Edits that are not registered always pass.
    if (!n)
        return true;
    // A text the user left as it was is not written back: it may show a value clamped to the up-down's
    // range or rounded to what the edit can show (a labels margin of 0 shows as 1), which is no change.
    if (Unchanged(edit))
        return true;
    // Taken or refused, the text the value now has is what a later refusal returns to.
    const auto settle = qScopeGuard([edit] { edit->setProperty("OldText", edit->text()); });
    bool accepted = false;
    // While the check runs, message boxes and refocusing must not queue further checks; the guard
    // clears the flag on every way out.
    InExit = true;
    const auto leave = qScopeGuard([this] { InExit = false; });
    TUpDown* upDown = n->UpDown;
    TCatchPattern pattern = Pattern(EditExitLabel(edit));
    pattern.ConvertsText = true;
    pattern.ConvertType = mtWarning;
    // Edits made by NewCheckedEdit have their own check and no up-down: only the text is tested,
    // and nothing is written here.
    if (n->Check) {
        pattern.OnOwn = n->OnOwn;
        const auto check = n->Check;
        Guarded(pattern, [&] {
            try {
                check(edit->text());
            } catch (...) {
                Refuse(edit);
                // Rethrown so that Guarded reports it after the text has been restored.
                throw;
            }
            accepted = true;
        });
        return accepted;
    }
    // The check raises the unformatted "WarValue" text; the limits are filled in here.
    const int decimals = n->Decimals;
    pattern.OnOwn = [upDown, decimals](const Exception& e) {
        // For whole-number edits the limits fill the message's %d placeholders directly.
        if (decimals < 0) {
            MessageDlg(Format(e.Message, {upDown->Min, upDown->Max}), mtWarning, {mbOK}, 0);
            return;
        }
        // The limits in the edit's unit, which may have decimals: the whole-number placeholders take text.
        QString text = e.Message;
        text.replace(QLatin1String("%d"), QLatin1String("%s"));
        // For example, with 1 decimal and limits 1 to 320000, the message shows 0.1 and 32000.
        MessageDlg(Format(text, {DecimalText(upDown->Min, decimals), DecimalText(upDown->Max, decimals)}),
                   mtWarning, {mbOK}, 0);
    };
    Guarded(pattern, [&] {
        // Saved so that a value refused after the up-down moved puts the up-down back too.
        const int oldPosition = upDown->Position();
        try {
            // Whole-number edits parse an integer after the unit name is stripped; decimal edits
            // go through DecimalPosition.
            const int value = n->Decimals < 0 ? StrToInt(RemoveUnitName(edit->text(), n->Unit->Unit))
                                              : DecimalPosition(*n, edit->text());
            // Repeats the range test for the whole-number path, which does not check limits
            // itself.
            if (value < upDown->Min || value > upDown->Max)
                throw ECustomErr1(Messages->Values("WarValue"));
            // The up-down first: what follows the write (enabling by width) reads it.
            ShowNumber(edit, value);
            n->Write(value);
        } catch (...) {
            // Undoes ShowNumber's move of the up-down and restores the entry text, then rethrows
            // for the warning.
            upDown->SetPosition(oldPosition);
            Refuse(edit);
            throw;
        }
        accepted = true;
    });
    return accepted;
}

// ---------------------------------------------------------------------------------------------------------
QLabel* TPropertyDialog::NewLabel(QWidget* parent, const char* name, int tag, const QString& caption, QRect geometry)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    SetTag(label, tag);
    label->setGeometry(geometry);
    return label;
}

QGroupBox* TPropertyDialog::NewGroupBox(QWidget* parent, const char* name, int tag, const QString& caption,
                                        QRect geometry)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    SetTag(box, tag);
    box->setGeometry(geometry);
    return box;
}

QWidget* TPropertyDialog::NewTabSheet(QTabWidget* pages, const char* name, int tag, const QString& caption)
{
    // The sheet has no parent until addTab gives it to the page control.
    auto* sheet = new QWidget;
    sheet->setObjectName(name);
    SetTag(sheet, tag);
    sheet->setProperty("TabSheet", true);
    // The tab's position at creation, kept as a property so ShowTabSheet can put a removed tab
    // back in the same order.
    sheet->setProperty("TabOrder", pages->count());
    pages->addTab(sheet, caption);
    return sheet;
}

// Qt 6.4's tab bar does not lay itself out again when tabs are hidden with setTabVisible: the shown tabs are
// pushed aside, the scroll arrows stay disabled and pages become unreachable. A page not offered is therefore
// taken off the bar (the page itself lives on) and put back at its place.
void TPropertyDialog::ShowTabSheet(QTabWidget* pages, QWidget* sheet, bool shown)
{
    const int index = pages->indexOf(sheet);
    // Does nothing when the tab is already in the wanted state, so repeated calls are harmless.
    if (shown == (index >= 0))
        return;
    if (!shown) {
        // The caption is kept on the sheet, because removeTab drops it along with the tab.
        sheet->setProperty("TabCaption", pages->tabText(index));
        pages->removeTab(index);
        return;
    }
    const int order = sheet->property("TabOrder").toInt();
    int at = 0;
    // Inserts before the first tab whose order is not lower. With orders 0 and 2 on the bar,
    // showing the sheet with order 1 stops at index 1 and puts it between them.
    while (at < pages->count() && pages->widget(at)->property("TabOrder").toInt() < order)
        ++at;
    pages->insertTab(at, sheet, sheet->property("TabCaption").toString());
}

int TPropertyDialog::TabsWidth(const QTabWidget* pages, const std::vector<QWidget*>& sheets)
{
    // A throwaway bar with the same font, style and mode, and no elision, measures the row the
    // given tabs would need.
    QTabBar probe;
    probe.setFont(pages->tabBar()->font());
    probe.setStyle(pages->tabBar()->style());
    probe.setDocumentMode(pages->documentMode());
    probe.setElideMode(Qt::ElideNone);
    probe.setUsesScrollButtons(true);
    for (QWidget* sheet : sheets) {
        const int index = pages->indexOf(sheet);
        // Hidden sheets are measured by the caption saved when they were taken off the bar.
        probe.addTab(index >= 0 ? pages->tabText(index) : sheet->property("TabCaption").toString());
    }
    return probe.sizeHint().width();
}

void TPropertyDialog::FitTabs(QTabWidget* pages, int tabsWidth)
{
    // The frame of the page control takes a few pixels beside the tab row.
    const int missing = tabsWidth + 4 - pages->width();
    if (missing <= 0)
        return;
    pages->resize(pages->width() + missing, pages->height());
    setFixedSize(width() + missing, height());
    for (QPushButton* button : {btnOk, btnCancel, btnHelp})
        button->move(button->x() + missing, button->y());
}

QPushButton* TPropertyDialog::NewButton(QWidget* parent, const char* name, int tag, const QString& caption,
                                        QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    SetTag(button, tag);
    button->setGeometry(geometry);
    // No button answers Enter except OK, which the constructor makes the default.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* TPropertyDialog::NewCheckBox(QWidget* parent, const char* name, int tag, const QString& caption,
                                        QRect geometry, std::function<void(QCheckBox*)> onClick)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    SetTag(box, tag);
    box->setGeometry(geometry);
    // The handler name in error labels is the control's name plus "Click" (e.g. chbFrameClick);
    // list and colour boxes use "Select" instead.
    const QString handler = QString::fromLatin1(name) + "Click";
    connect(box, &QCheckBox::clicked, this, [this, box, handler, onClick] { Handle(handler, [&] { onClick(box); }); });
    return box;
}

QRadioButton* TPropertyDialog::NewRadioButton(QWidget* parent, const char* name, int tag, const QString& caption,
                                              QRect geometry, std::function<void(QRadioButton*)> onClick)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    SetTag(button, tag);
    button->setGeometry(geometry);
    const QString handler = QString::fromLatin1(name) + "Click";
    connect(button, &QRadioButton::clicked, this,
            [this, button, handler, onClick] { Handle(handler, [&] { onClick(button); }); });
    return button;
}

TRadioGroup* TPropertyDialog::NewRadioGroup(QWidget* parent, const char* name, int tag, const QString& caption,
                                            int columns, const QStringList& items, QRect geometry,
                                            std::function<void(TRadioGroup*)> onClick)
{
    auto* group = new TRadioGroup(parent, columns);
    group->setObjectName(name);
    group->setTitle(caption);
    SetTag(group, tag);
    group->setGeometry(geometry);
    group->SetItems(items);
    const QString handler = QString::fromLatin1(name) + "Click";
    connect(group, &TRadioGroup::Click, this, [this, group, handler, onClick] {
        Handle(handler, [&] { onClick(group); });
    });
    return group;
}

TColorBox* TPropertyDialog::NewColorBox(QWidget* parent, const char* name, int tag, QRect geometry,
                                        std::function<void(TColorBox*)> onSelect)
{
    auto* box = new TColorBox(parent);
    box->setObjectName(name);
    SetTag(box, tag);
    box->setGeometry(geometry);
    const QString handler = QString::fromLatin1(name) + "Select";
    connect(box, &TColorBox::Select, this, [this, box, handler, onSelect] { Handle(handler, [&] { onSelect(box); }); });
    return box;
}

QComboBox* TPropertyDialog::NewComboBox(QWidget* parent, const char* name, int tag, const QStringList& items,
                                        QRect geometry, std::function<void(QComboBox*)> onSelect)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    SetTag(box, tag);
    box->setGeometry(geometry);
    box->addItems(items);
    const QString handler = QString::fromLatin1(name) + "Select";
    // activated fires only on a user choice, so setCurrentIndex when loading writes nothing to the
    // chart.
    connect(box, &QComboBox::activated, this, [this, box, handler, onSelect] { Handle(handler, [&] { onSelect(box); }); });
    return box;
}

QComboBox* TPropertyDialog::NewPenStyleBox(QWidget* parent, const char* name, int tag, QRect geometry,
                                           std::function<void(QComboBox*)> onSelect)
{
    QStringList items;
    for (const char* item : PenStyleItems)
        items << QString::fromLatin1(item);
    QComboBox* box = NewComboBox(parent, name, tag, items, geometry, std::move(onSelect));
    // Without a session, or when the image list is shorter than an index, the item keeps no icon.
    if (const TSession* session = ActiveSession())
        for (int i = 0; i < box->count(); ++i)
            if (PenStyleImages[i] < session->ilStyle.size())
                box->setItemIcon(i, session->ilStyle[PenStyleImages[i]]);
    return box;
}

QPushButton* TPropertyDialog::NewFontButton(QWidget* parent, const char* name, QRect geometry,
                                            std::function<void()> onClick)
{
    // Tag 103 gives every font button the shared caption from the language table.
    QPushButton* button = NewButton(parent, name, 103, "Font...", geometry);
    const QString handler = QString::fromLatin1(name) + "Click";
    connect(button, &QPushButton::clicked, this, [this, handler, onClick] { Handle(handler, onClick); });
    return button;
}

QLineEdit* TPropertyDialog::NewUnitEdit(QWidget* parent, const char* editName, const char* upDownName, int tag,
                                        QRect geometry, int min, int max, const TUnit& unit,
                                        std::function<void(int)> write, TUpDown** upDown)
{
    // A decimal count of −1 marks a whole-number edit.
    return AddNumericEdit(parent, editName, upDownName, tag, geometry, min, max, -1, unit, std::move(write), upDown);
}

QLineEdit* TPropertyDialog::NewDecimalUnitEdit(QWidget* parent, const char* editName, const char* upDownName,
                                               int tag, QRect geometry, int min, int max, int decimals,
                                               const TUnit& unit, std::function<void(int)> write, TUpDown** upDown)
{
    // Decimals are clamped to 0–6, which keeps the scaling by powers of ten small.
    return AddNumericEdit(parent, editName, upDownName, tag, geometry, min, max, std::clamp(decimals, 0, 6), unit,
                          std::move(write), upDown);
}

QLineEdit* TPropertyDialog::NewCheckedEdit(QWidget* parent, const char* name, int tag, QRect geometry,
                                           std::function<void(const QString&)> check,
                                           std::function<void(const Exception&)> onOwn)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    SetTag(edit, tag);
    edit->setGeometry(geometry);
    // No up-down, unit pixels, no write callback: only check decides whether the text is accepted,
    // and ShowNumber ignores the edit.
    NumericEdits.append({edit, nullptr, &UnitPixels, {}, -1, std::move(check), std::move(onOwn)});
    edit->installEventFilter(this);
    return edit;
}

QString TPropertyDialog::EditExitLabel(const QLineEdit*) const
{
    return QString::fromLatin1(Form.EditLabel);
}

QLineEdit* TPropertyDialog::AddNumericEdit(QWidget* parent, const char* editName, const char* upDownName, int tag,
                                           QRect geometry, int min, int max, int decimals, const TUnit& unit,
                                           std::function<void(int)> write, TUpDown** upDown)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(editName);
    SetTag(edit, tag);
    edit->setGeometry(geometry);
    auto* arrows = new TUpDown(parent);
    arrows->setObjectName(upDownName);
    SetTag(arrows, tag);
    // QRect::right() is left+width−1, so the arrows start at the next pixel; edMargin at (90, 84,
    // 70, 22) gets arrows at x 160, 16 wide.
    arrows->setGeometry(geometry.right() + 1, geometry.top(), UpDownWidth, geometry.height());
    arrows->Min = min;
    arrows->Max = max;
    // Starts at the minimum until the dialog shows the chart's value.
    arrows->SetPosition(min);
    // The unit is stored as a pointer, so it must outlive the dialog.
    NumericEdits.append({edit, arrows, &unit, write, decimals});
    edit->installEventFilter(this);
    const QString handler = QString::fromLatin1(upDownName) + "Click";
    connect(arrows, &TUpDown::Click, this, [this, edit, arrows, handler, write] {
        Handle(handler, [&] {
            // The arrows keep the position within the limits: no check is needed.
            ShowNumber(edit, arrows->Position());
            write(arrows->Position());
        });
    });
    if (upDown)
        *upDown = arrows;
    return edit;
}

// ---------------------------------------------------------------------------------------------------------
bool TPropertyDialog::EditFont(TTeeFont* font)
{
    // Uses the document's shared font dialog; on Cancel the font is left untouched and the result
    // is false.
    TFontDialog& dialog = Child->fdGeneral;
    dialog.Font = font->ToQFont();
    dialog.Color = font->Color;
    if (!dialog.Execute(this))
        return false;
    // The font and its colour change within one update bracket.
    TChartUpdate update(Chart());
    font->Assign(dialog.Font);
    font->Color = dialog.Color;
    return true;
}

void TPropertyDialog::LoadPen(const TChartPen* pen, TColorBox* color, QComboBox* style, QLineEdit* width,
                              QCheckBox* visible)
{
    // Any control passed as null is skipped, so callers load only the parts a pen shows.
    if (color)
        color->SetSelected(pen->Color);
    if (style) {
        // Only the five styles a line can be drawn in are listed.
        const int index = pen->Style.Get();
        // A style beyond the list leaves no item selected.
        style->setCurrentIndex(index < style->count() ? index : -1);
    }
    if (width)
        ShowNumber(width, pen->Width);
    if (visible)
        visible->setChecked(pen->Visible);
}
