/*
 * A dialog for the four page margins in the user's unit, which edits the owner preview's grid as
 * it goes. Owner->Margins holds printer pixels, while the up-downs hold positions: whole units, or
 * tenths for inches and centimetres, converted with FactorX or FactorY. FormShow sets each range
 * and position when the dialog is shown. An up-down step or an edit's checked text moves the
 * margin cells at once. OK stores the margins and any other way out lays the cells out again from
 * the kept ones. Each edit is checked when it is left, through a check deferred to the event loop,
 * and OK runs any pending check before storing.
 */
#include "printing/uMargins.h"

#include "app/dialogkit.h"
#include "app/except.h"
#include "app/loadres.h"
#include "app/unit.h"
#include "data/uFormula.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/sysutils.h"
#include "printing/drawgrid.h"
#include "printing/pagegrid.h"
#include "printing/uView.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int HelpContext = 58;
// "fmMargins" (Caption and the four labels) with the four entries of "Buttons".
constexpr int LanguageEntries = 9;

bool CountsTenths(int kind)
{
    return kind == ukInches || kind == ukCentimetres;
}

// Up to the next whole number; a value within a billionth of one counts as that one (25.4 mm that floating
// point carries as 25.400000000000002 is not 26).
int RoundUp(double value)
{
    const double nearest = std::round(value);
    if (std::abs(value - nearest) < 1e-9)
        return Cut(nearest);
    return Cut(std::ceil(value));
}

}  // namespace

int MarginToPosition(double pixels, double factor, int unitKind)
{
    const double value = pixels * factor;
    // 300 pixels at factor 0.004233 give 1.27, which is rounded to 1.3 and held as position 13. In
    // other units the value is rounded up to a whole one.
    if (CountsTenths(unitKind))
        return Cut(std::round(value * 10) / 10 * 10);
    return RoundUp(value);
}

int PositionToMargin(int position, double factor, int unitKind)
{
    if (!(factor > 0))
        return 0;
    // Position 13 at factor 0.004233 is 13 / 0.04233 ≈ 307.1, cut to 307 rather than the 300 it
    // came from. For that reason btnOkClick keeps the original pixels when a position is
    // unchanged.
    return CountsTenths(unitKind) ? Cut(position / (factor * 10)) : Cut(position / factor);
}

QString MarginNumberText(int position, int unitKind)
{
    // Tenths are passed on as the position times 0.1, so 13 becomes 1.3.
    return CountsTenths(unitKind) ? FloatToStr(position * 0.1L) : QString::number(position);
}

QString MarginPositionText(int position, int unitKind, const QString& unitName)
{
    return MarginNumberText(position, unitKind) + " " + unitName;
}

int MarginTextToPosition(const QString& text, int unitKind, const QString& unitName)
{
    const double value = static_cast<double>(StrToFloat(RemoveUnitName(text, unitName)));
    // Tenths are rounded up after × 10, so 1.25 becomes 13. Other units drop the fraction, so 12.7
    // becomes 12.
    return CountsTenths(unitKind) ? RoundUp(value * 10) : Cut(value);
}

// ---------------------------------------------------------------------------------------------------------
TfmMargins::TfmMargins(TfmPreview* owner)
    : QDialog(owner), Owner(owner), Messages(std::make_unique<TStringList>())
{
    SetupFixedDialog(this, "fmMargins", "Margins", QSize(312, 132), HelpContext);

    Panel = new QFrame(this);
    Panel->setObjectName("Panel");
    Panel->setFrameShape(QFrame::StyledPanel);
    Panel->setFrameShadow(QFrame::Sunken);
    Panel->setGeometry(6, 6, 300, 88);
    GroupBox1 = new QGroupBox(Panel);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(4, 0, 292, 84);

    // Labels take tags 0 to 3. Each edit and up-down takes 1 to 4 in the order left, top, right,
    // bottom, and UpDownOf, EditOf, Factor and MaxPosition depend on that order.
    auto label = [this](QLabel*& field, const char* name, int tag, const char* caption, int left, int top) {
        field = new QLabel(QString::fromUtf8(caption), GroupBox1);
        field->setObjectName(name);
        SetTag(field, tag);
        field->setGeometry(left, top, 50, 21);
    };
    label(lbLeftMargin, "lbLeftMargin", 0, "Left:", 10, 18);
    label(lbRightMargin, "lbRightMargin", 1, "Right:", 150, 18);
    label(lbTopMargin, "lbTopMargin", 2, "Top:", 10, 50);
    label(lbBottomMargin, "lbBottomMargin", 3, "Bottom:", 150, 50);

    auto margin = [this](QLineEdit*& edit, TUpDown*& upDown, const char* editName, const char* upDownName, int tag,
                         QLabel* buddy) {
        edit = new QLineEdit(GroupBox1);
        edit->setObjectName(editName);
        SetTag(edit, tag);
        edit->setGeometry(buddy->x() + 52, buddy->y(), 66, 21);
        // The filter sees the edit's focus changes and arrow keys.
        edit->installEventFilter(this);
        buddy->setBuddy(edit);
        upDown = new TUpDown(GroupBox1);
        upDown->setObjectName(upDownName);
        SetTag(upDown, tag);
        upDown->setGeometry(buddy->x() + 118, buddy->y(), 16, 21);
        // Every up-down shares udLeftMarginClick and every edit shares edLeftMarginExit; they are
        // told apart by tag or by edit.
        connect(upDown, &TUpDown::Click, this, [this, tag] { udLeftMarginClick(tag); });
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { edLeftMarginExit(edit); });
    };
    margin(edLeftMargin, udLeftMargin, "edLeftMargin", "udLeftMargin", 1, lbLeftMargin);
    margin(edTopMargin, udTopMargin, "edTopMargin", "udTopMargin", 2, lbTopMargin);
    margin(edRightMargin, udRightMargin, "edRightMargin", "udRightMargin", 3, lbRightMargin);
    margin(edBottomMargin, udBottomMargin, "edBottomMargin", "udBottomMargin", 4, lbBottomMargin);

    NewOkCancelHelp(this, btnOk, btnCancel, btnHelp, 100, {72, 152, 232});
    // Enter means OK wherever the focus is: no button takes it over by having the focus.
    for (QPushButton* button : {btnOk, btnCancel, btnHelp})
        button->setAutoDefault(false);
    btnHelp->setProperty("HelpContext", HelpContext);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &TfmMargins::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfmMargins::btnHelpClick);
    // Tab goes row by row as the fields are placed: left, right, then top, bottom.
    setTabOrder(edLeftMargin, edRightMargin);
    setTabOrder(edRightMargin, edTopMargin);
    setTabOrder(edTopMargin, edBottomMargin);
    setTabOrder(edBottomMargin, btnOk);
    setTabOrder(btnOk, btnCancel);
    setTabOrder(btnCancel, btnHelp);

    LoadMesResources();
}

TfmMargins::~TfmMargins() = default;

void TfmMargins::LoadMesResources()
{
    Guarded({.Label = "(Unknown Error at #fmMargins::LoadMesResources)", .TerminateOnMemory = true}, [this] {
        LoadDialogTexts(this, "fmMargins", "Buttons", LanguageEntries, Messages.get(),
                        {btnOk, btnCancel, btnHelp, lbLeftMargin, lbRightMargin, lbTopMargin, lbBottomMargin});
    });
}

void TfmMargins::SetUnitKind(int kind)
{
    UnitKind = kind >= ukPixels && kind <= ukPicas ? static_cast<std::uint8_t>(kind) : std::uint8_t{ukPixels};
}

TUpDown* TfmMargins::UpDownOf(int tag) const
{
    switch (tag) {
    case 1:
        return udLeftMargin;
    case 2:
        return udTopMargin;
    case 3:
        return udRightMargin;
    case 4:
        return udBottomMargin;
    default:
        return nullptr;
    }
}

QLineEdit* TfmMargins::EditOf(int tag) const
{
    switch (tag) {
    case 1:
        return edLeftMargin;
    case 2:
        return edTopMargin;
    case 3:
        return edRightMargin;
    case 4:
        return edBottomMargin;
    default:
        return nullptr;
    }
}

double TfmMargins::Factor(int tag) const
{
    // Tags 1 and 3 are the left and right margins, measured across; 2 and 4 are measured down.
    return tag == 1 || tag == 3 ? FactorX : FactorY;
}

int TfmMargins::MaxPosition(int tag) const
{
    const TPageGrid& grid = Owner->dgPreview->Grid;
    const std::vector<int>& sizes = tag == 1 || tag == 3 ? grid.ColWidths : grid.RowHeights;
    if (sizes.size() < 2 || !(Owner->Scale > 0))
        return 0;
    const bool last = tag == 3 || tag == 4;
    const int margin = last ? sizes[sizes.size() - 1] : sizes[0];
    const int neighbour = last ? sizes[sizes.size() - 2] : sizes[1];
    // A margin may take all of its neighbouring chart cell, in printer pixels, less 20. For
    // example, a margin of 20 and a cell of 166 at scale 0.1 give 1840 pixels, which then becomes
    // a position. Without a grid or a scale the result is 0.
    return MarginToPosition(Cut((margin + neighbour) / Owner->Scale - 20), Factor(tag), UnitKind);
}

// ---------------------------------------------------------------------------------------------------------
void TfmMargins::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The ranges depend on the owner's current grid and scale, so they are set afresh each time
    // the dialog is shown.
    FormShow();
}

void TfmMargins::FormShow()
{
    Guarded({.Label = "(#Unknown Error at fmMargins::FormShow)", .Messages = Messages.get()}, [this] {
        TUnitScale scale;
        scale.HorzRes = static_cast<int>(Owner->PrinterDpiX);
        scale.VertRes = static_cast<int>(Owner->PrinterDpiY);
        scale.Kind = static_cast<TUnitKind>(UnitKind);
        UnitsPerPixelXY(scale, FactorX, FactorY);
        const TPageMargins& margins = Owner->Margins;
        const int values[] = {margins.Left, margins.Top, margins.Right, margins.Bottom};
        for (int tag = 1; tag <= 4; ++tag) {
            TUpDown* upDown = UpDownOf(tag);
            // The lowest position is the printer's physical offset on that side, so a checked
            // entry below the unprintable edge is refused.
            const int offset = tag == 1 || tag == 3 ? Owner->PhysicalOffset.x() : Owner->PhysicalOffset.y();
            upDown->Min = MarginToPosition(offset, Factor(tag), UnitKind);
            // A range that cannot hold even the unprintable edge keeps that edge as its only value.
            upDown->Max = std::max(upDown->Min, MaxPosition(tag));
            upDown->SetPosition(MarginToPosition(values[tag - 1], Factor(tag), UnitKind));
            // Remembered so btnOkClick can tell an untouched margin from a changed one.
            ShownPositions[tag - 1] = upDown->Position();
            EditOf(tag)->setText(MarginPositionText(upDown->Position(), UnitKind, Owner->UnitText.Unit));
        }
    });
}

void TfmMargins::MoveMargin(int tag, int position)
{
    TPageGrid& grid = Owner->dgPreview->Grid;
    // The position goes to printer pixels, then to screen pixels at the owner's scale.
    // SetMarginSize takes the difference from the neighbouring chart cell, so the sheet keeps its
    // size.
    const int pixels = PositionToMargin(position, Factor(tag), UnitKind);
    const int width = Cut(pixels * Owner->Scale);
    TPageGrid::SetMarginSize(tag == 1 || tag == 3 ? grid.ColWidths : grid.RowHeights, tag == 3 || tag == 4, width);
    Owner->dgPreview->Refresh();
}

void TfmMargins::udLeftMarginClick(int tag)
{
    Guarded({.Label = "(#Unknown Error at fmMargins::udLeftMarginClick)", .Messages = Messages.get()}, [&] {
        TUpDown* upDown = UpDownOf(tag);
        if (!upDown)
            return;
        MoveMargin(tag, upDown->Position());
        // The opposite margin may now reach as far as this one left room for.
        const int opposite = tag <= 2 ? tag + 2 : tag - 2;
        TUpDown* other = UpDownOf(opposite);
        other->Max = std::max(other->Min, MaxPosition(opposite));
        EditOf(tag)->setText(MarginPositionText(upDown->Position(), UnitKind, Owner->UnitText.Unit));
    });
}

void TfmMargins::edLeftMarginEnter(QLineEdit* edit)
{
    OldText = edit->text();
    // Each edit keeps its own: the focus has entered the next edit before the one left is checked.
    edit->setProperty("OldText", OldText);
}

QString TfmMargins::EntryText(const QLineEdit* edit) const
{
    const QVariant entry = edit->property("OldText");
    return entry.isValid() ? entry.toString() : OldText;
}

bool TfmMargins::edLeftMarginExit(QLineEdit* edit)
{
    // InExit blocks a nested check while this one runs, such as one the focus changes below would
    // start. The scope guard clears it on every way out.
    if (InExit)
        return false;
    InExit = true;
    const auto leave = qScopeGuard([this] { InExit = false; });
    TCatchPattern pattern{.Label = "(#Unknown Error at fmMargins::edLeftMarginExit)",
                          .Messages = Messages.get(),
                          .ConvertsText = true,
                          .ConvertType = mtWarning};
    pattern.OnOwn = [](const Exception& e) { MessageDlg(e.Message, mtWarning, {mbOK}, 0); };
    // A text the user left as it was is not read back: it shows the margin rounded to the unit.
    if (edit->text() == EntryText(edit))
        return true;
    return Guarded(pattern, [&] {
        try {
            const int tag = Tag(edit);
            TUpDown* upDown = UpDownOf(tag);
            const int position = MarginTextToPosition(edit->text(), UnitKind, Owner->UnitText.Unit);
            if (position < upDown->Min || position > upDown->Max) {
                // The limits in the unit the edits show (tenths of a centimetre are 0.6, not 6).
                QString text = Messages->Values("WarValue");
                // The limits are passed as text, so the message's %d placeholders become %s.
                text.replace(QLatin1String("%d"), QLatin1String("%s"));
                throw ECustomErr2(Format(text, {MarginNumberText(upDown->Min, UnitKind),
                                                MarginNumberText(upDown->Max, UnitKind)}));
            }
            MoveMargin(tag, position);
            upDown->SetPosition(position);
            edit->setText(MarginPositionText(position, UnitKind, Owner->UnitText.Unit));
            // The accepted text becomes the edit's entry text, so leaving it again without typing
            // does not read it back.
            edLeftMarginEnter(edit);
        } catch (...) {
            // On any failure the edit goes back to its entry text and keeps the focus, and
            // ValidationFailed stops a pending OK. The exception is rethrown for Guarded to handle
            // with the pattern.
            edit->setText(EntryText(edit));
            if (edit->isVisible() && edit->isEnabled())
                edit->setFocus();
            ValidationFailed = true;
            throw;
        }
    });
}

void TfmMargins::RunPendingExit()
{
    // exchange clears PendingExit before the check, so a later timer or OK finds nothing left to
    // check.
    if (QLineEdit* edit = std::exchange(PendingExit, nullptr))
        edLeftMarginExit(edit);
}

bool TfmMargins::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A focus change caused by another window becoming active or by a popup is treated as
        // neither an entry nor a leave.
        const bool withinDialog = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (withinDialog && event->type() == QEvent::FocusIn)
            edLeftMarginEnter(edit);
        if (withinDialog && event->type() == QEvent::FocusOut && !InExit) {
            PendingExit = edit;
            // The check waits for the event loop, so it runs after the focus has settled on the
            // next widget.
            QTimer::singleShot(0, this, [this] { RunPendingExit(); });
        }
    } else if (edit && event->type() == QEvent::KeyPress) {
        // The arrow keys step the margin as the up-down's arrows do.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Clicking the up-down's own button steps it as a mouse click would. The text recorded
            // afterwards counts as the entry, so leaving the edit does not parse it again.
            // Returning true keeps the key from the edit.
            TUpDown* upDown = UpDownOf(Tag(edit));
            (key == Qt::Key_Up ? upDown->UpButton : upDown->DownButton)->click();
            edLeftMarginEnter(edit);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmMargins::btnOkClick()
{
    // The edit being left is checked before anything is stored.
    if (auto* edit = qobject_cast<QLineEdit*>(focusWidget()); edit && UpDownOf(Tag(edit)) && !PendingExit)
        PendingExit = edit;
    // The focused margin edit was queued above unless a check was already pending. Moving the
    // focus to OK leaves that edit, and RunPendingExit then checks it now instead of waiting for
    // the timer.
    if (btnOk->isVisible() && btnOk->isEnabled())
        btnOk->setFocus();
    RunPendingExit();
    if (ValidationFailed) {
        // Reset so that the next OK tries afresh once the user corrects the text.
        ValidationFailed = false;
        return;
    }
    // A margin the user left alone keeps its printer pixels: 300 pixels shown as 1.3 cm are not 307 after OK.
    const TPageMargins kept = Owner->Margins;
    const int pixels[] = {kept.Left, kept.Top, kept.Right, kept.Bottom};
    auto margin = [&](int tag) {
        const int position = UpDownOf(tag)->Position();
        return position == ShownPositions[tag - 1] ? pixels[tag - 1] : PositionToMargin(position, Factor(tag), UnitKind);
    };
    // accept goes through done with Accepted, which leaves the grid as edited.
    Owner->Margins = {margin(1), margin(2), margin(3), margin(4)};
    accept();
}

void TfmMargins::btnHelpClick()
{
    ShowHelp(HelpContext);
}

void TfmMargins::done(int result)
{
    // Any way out but OK undoes the live changes: the cells are laid out again from the kept margins.
    if (result != QDialog::Accepted)
        Guarded({.Label = "(#Unknown Error at fmMargins::FormClose)", .Messages = Messages.get()},
                [this] { Owner->LayoutCells(); });
    QDialog::done(result);
}
