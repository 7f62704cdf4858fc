#include "data/uTableInsert.h"

#include "app/dialogkit.h"
#include "app/except.h"
#include "app/loadres.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/sysutils.h"
#include "platform/updown.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace {

// "fmTableInsert" and "Buttons" together: the caption, the Tags 10, 1, 2 and 20, and the four shared buttons.
constexpr int LanguageEntries = 9;
constexpr int HelpContext = 67;

}  // namespace

TfmTableInsert::TfmTableInsert(QWidget* owner) : QDialog(owner), Messages(std::make_unique<TStringList>())
{
    SetupFixedDialog(this, "fmTableInsert", "Insert Row", QSize(266, 166), HelpContext);

    gbInsert = new QGroupBox("Inserting row mode", this);
    gbInsert->setObjectName("gbInsert");
    SetTag(gbInsert, 10);
    gbInsert->setGeometry(8, 4, 250, 120);

    GroupBox1 = new QGroupBox(gbInsert);
    GroupBox1->setObjectName("GroupBox1");
    SetTag(GroupBox1, -1);
    GroupBox1->setGeometry(10, 20, 230, 58);
    auto radio = [this](QRadioButton*& field, const char* name, int tag, const char* caption, int y) {
        field = new QRadioButton(QString::fromUtf8(caption), GroupBox1);
        field->setObjectName(name);
        SetTag(field, tag);
        field->setGeometry(10, y, 212, 22);
    };
    radio(rbBefore, "rbBefore", 1, "Before selection", 6);
    radio(rbAfter, "rbAfter", 2, "After selection", 30);
    rbAfter->setChecked(true);

    lbRowCount = new QLabel("Row count:", gbInsert);
    lbRowCount->setObjectName("lbRowCount");
    SetTag(lbRowCount, 20);
    lbRowCount->setGeometry(10, 88, 110, 22);
    edRowCount = new QLineEdit(gbInsert);
    edRowCount->setObjectName("edRowCount");
    SetTag(edRowCount, 0);
    edRowCount->setGeometry(124, 88, 60, 22);
    lbRowCount->setBuddy(edRowCount);
    udRowCount = new TUpDown(gbInsert);
    udRowCount->setObjectName("udRowCount");
    udRowCount->setGeometry(184, 88, 16, 22);
    udRowCount->Min = MinInsertRows;
    udRowCount->Max = MaxInsertRows;
    udRowCount->SetPosition(MinInsertRows);

    NewOkCancelHelp(this, btnOk, btnCancel, btnHelp, 132, {21, 102, 183});
    // Enter means OK wherever the focus is: no button takes it over by having the focus.
    for (QPushButton* button : {btnOk, btnCancel, btnHelp})
        button->setAutoDefault(false);
    btnOk->setDefault(true);
    btnHelp->setProperty("HelpContext", HelpContext);

    setTabOrder(rbBefore, rbAfter);
    setTabOrder(rbAfter, edRowCount);
    setTabOrder(edRowCount, btnOk);
    setTabOrder(btnOk, btnCancel);
    setTabOrder(btnCancel, btnHelp);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, &TfmTableInsert::btnHelpClick);
    connect(udRowCount, &TUpDown::Click, this, &TfmTableInsert::udRowCountClick);
    edRowCount->installEventFilter(this);

    OldText.clear();
    LoadMesResources();
}

TfmTableInsert::~TfmTableInsert()
{
    // The edit outlives this part of the object: its focus events must not call back into it.
    edRowCount->removeEventFilter(this);
    disconnect(udRowCount, nullptr, this, nullptr);
}

void TfmTableInsert::LoadMesResources()
{
    // No message table exists yet: out of memory shows the fixed text and ends the program.
    Guarded({.Label = "(Unknown Error at #fmTableInsert::LoadMesResources)", .TerminateOnMemory = true}, [this] {
        LoadDialogTexts(this, "fmTableInsert", "Buttons", LanguageEntries, Messages.get(),
                        {gbInsert, rbBefore, rbAfter, lbRowCount, btnOk, btnCancel, btnHelp});
    });
}

void TfmTableInsert::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || Shown)
        return;
    Shown = true;
    CentreOnScreen(this);
    FormShow();
}

void TfmTableInsert::FormShow()
{
    edRowCount->setText(QString::number(udRowCount->Position()));
    OldText = edRowCount->text();
    btnOk->setFocus();
}

void TfmTableInsert::btnHelpClick()
{
    ShowHelp(btnHelp->property("HelpContext").toInt());
}

void TfmTableInsert::udRowCountClick()
{
    edRowCount->setText(QString::number(udRowCount->Position()));
    // A later failed check goes back to the count the arrows chose, which the up-down holds.
    OldText = edRowCount->text();
}

void TfmTableInsert::edRowCountEnter()
{
    OldText = edRowCount->text();
}

bool TfmTableInsert::edRowCountExit()
{
    bool accepted = false;
    InExit = true;
    TCatchPattern pattern{.Label = "(#Unknown Error at fmTableInsert::edRowCountExit)",
                          .Messages = Messages.get(),
                          .ConvertsText = true,
                          .ConvertType = mtWarning};
    pattern.OnOwn = [](const Exception& e) { MessageDlg(e.Message, mtWarning, {mbOK}, 0); };
    const bool finished = Guarded(pattern, [&] {
        // A plain number: no unit is taken off.
        const int value = StrToInt(edRowCount->text());
        if (value < udRowCount->Min || value > udRowCount->Max) {
            throw ECustomErr1(Format(Messages->Values("WarValue"), {udRowCount->Min, udRowCount->Max}));
        }
        // The edit keeps the text as typed.
        udRowCount->SetPosition(value);
        accepted = true;
    });
    if (!finished) {
        // The up-down keeps the last accepted count; the edit shows the text it had when it was entered.
        edRowCount->setText(OldText);
        if (edRowCount->isVisible() && edRowCount->isEnabled())
            edRowCount->setFocus();
    }
    InExit = false;
    return accepted;
}

bool TfmTableInsert::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edRowCount) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // Another window taking the focus (a message box, a menu) is not leaving the edit.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || InExit)
                break;
            if (event->type() == QEvent::FocusIn) {
                edRowCountEnter();
            } else {
                // Checked once the focus has settled on the control that took it.
                PendingExit = true;
                QTimer::singleShot(0, this, [this] { RunPendingExit(); });
            }
            break;
        }
        case QEvent::KeyPress: {
            // The arrow keys step the count as the up-down's arrows do, from the count typed so far.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Up && key != Qt::Key_Down)
                break;
            if (edRowCount->text() != QString::number(udRowCount->Position()) && !edRowCountExit())
                return true;
            (key == Qt::Key_Up ? udRowCount->UpButton : udRowCount->DownButton)->click();
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmTableInsert::RunPendingExit()
{
    if (std::exchange(PendingExit, false))
        edRowCountExit();
}

void TfmTableInsert::done(int result)
{
    if (result == QDialog::Accepted) {
        // A count typed and confirmed with Enter never left the edit: it is checked here, so OK inserts what
        // the user sees or stays open with the reason.
        const bool pending = std::exchange(PendingExit, false);
        if ((pending || edRowCount->text() != QString::number(udRowCount->Position())) && !edRowCountExit())
            return;
    } else {
        PendingExit = false;
    }
    QDialog::done(result);
}
