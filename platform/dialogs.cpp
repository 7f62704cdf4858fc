// Message boxes and the modal seam. The common dialogs are in commondialogs.cpp.
#include "platform/dialogs.h"

#include "platform/system.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// A function-local static, so the handler exists on first use whatever the order of static
// initialisation; it stays empty until SetMessageHandler gives it a function.
TMessageHandler& MessageHandler()
{
    static TMessageHandler handler;
    return handler;
}

// Built the same way as the message handler; while empty, ShowModal runs the dialog itself.
TModalHook& ModalHook()
{
    static TModalHook hook;
    return hook;
}

struct ButtonInfo {
    TMsgDlgBtn Button;
    const char* Caption;
    int Result;
    QMessageBox::ButtonRole Role;
};

// In the class library's order, which is also the order of the buttons in the box.
constexpr ButtonInfo Buttons[] = {
    {mbYes, "&Yes", mrYes, QMessageBox::YesRole},
    {mbNo, "&No", mrNo, QMessageBox::NoRole},
    {mbOK, "OK", mrOk, QMessageBox::AcceptRole},
    {mbCancel, "Cancel", mrCancel, QMessageBox::RejectRole},
    {mbAbort, "&Abort", mrAbort, QMessageBox::RejectRole},
    {mbRetry, "&Retry", mrRetry, QMessageBox::AcceptRole},
    {mbIgnore, "&Ignore", mrIgnore, QMessageBox::AcceptRole},
    {mbAll, "&All", mrAll, QMessageBox::YesRole},
    {mbNoToAll, "N&o to All", mrNoToAll, QMessageBox::NoRole},
    {mbYesToAll, "Yes to &All", mrYesToAll, QMessageBox::YesRole},
    {mbHelp, "&Help", mrNone, QMessageBox::HelpRole},
};

// Indexed by TMsgDlgType, so the entries must keep the enum's order, from mtWarning to mtCustom.
struct TypeInfo {
    QMessageBox::Icon Icon;
    const char* Caption;  // null: the application's name
};

constexpr TypeInfo Types[] = {
    {QMessageBox::Warning, "Warning"},
    {QMessageBox::Critical, "Error"},
    {QMessageBox::Information, "Information"},
    {QMessageBox::Question, "Confirm"},
    {QMessageBox::NoIcon, nullptr},
};

} // namespace

// Prefers OK, then Yes; otherwise it names mbRetry even when the set lacks it, so callers must
// check the set themselves.
TMsgDlgBtn DefaultButton(TMsgDlgButtons buttons)
{
    if (buttons.Contains(mbOK))
        return mbOK;
    if (buttons.Contains(mbYes))
        return mbYes;
    return mbRetry;
}

// For {mbNo, mbCancel}, DefaultButton gives mbRetry, which is not in the set, so the second loop
// takes the first member in table order: mrNo. A set holding only Help gives mrCancel.
int DefaultResult(TMsgDlgButtons buttons)
{
    const TMsgDlgBtn b = DefaultButton(buttons);
    for (const ButtonInfo& info : Buttons)
        if (info.Button == b && buttons.Contains(b))
            return info.Result;
    for (const ButtonInfo& info : Buttons)
        if (buttons.Contains(info.Button) && info.Button != mbHelp)
            return info.Result;
    return mrCancel;
}

void SetMessageHandler(TMessageHandler handler) { MessageHandler() = std::move(handler); }

QMessageBox* CreateMessageBox(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                              QWidget* parent)
{
    // A type outside the enum falls back to the mtCustom entry, which has no icon and takes the
    // application's name as its title.
    const TypeInfo& info = Types[static_cast<int>(type) >= 0 && type <= mtCustom ? type : mtCustom];
    auto* box = new QMessageBox(parent);
    // The box must survive exec() so that MessageDlg can still read clickedButton(); whoever calls
    // this deletes it.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setIcon(info.Icon);
    box->setWindowTitle(info.Caption ? QString::fromLatin1(info.Caption) : QGuiApplication::applicationDisplayName());
    // Plain text: a file name or a language file's text must not be read as markup.
    box->setTextFormat(Qt::PlainText);
    QString shown = text;
    // Turns "\r\n" into "\n" so a plain-text box shows one line break rather than two.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box->setText(shown);
    // An empty set gets an OK button, so the box can always be answered.
    if (buttons.Bits == 0)
        buttons << mbOK;
    const TMsgDlgBtn defaultButton = DefaultButton(buttons);
    // Escape picks Cancel, then No, then OK; for {mbYes, mbNo} it falls on No. If none of these is
    // in the set, no escape button is set.
    const TMsgDlgBtn cancelButton = buttons.Contains(mbCancel) ? mbCancel : buttons.Contains(mbNo) ? mbNo : mbOK;
    for (const ButtonInfo& b : Buttons) {
        if (!buttons.Contains(b.Button))
            continue;
        auto* button = new QPushButton(QMessageBox::tr(b.Caption), box);
        button->setProperty("ModalResult", b.Result);
        // Named from the enum's value, for example "MsgDlgButton3" for mbCancel.
        button->setObjectName(QStringLiteral("MsgDlgButton%1").arg(static_cast<int>(b.Button)));
        box->addButton(button, b.Role);
        if (b.Button == mbHelp) {
            // Help asks for the message's help topic and leaves the box open: cut the button off from the
            // box's own handling, which would close it.
            QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
            // The lambda keeps its own copy of helpContext, so the box needs nothing else to reach
            // the topic.
            QObject::connect(button, &QAbstractButton::clicked, box, [helpContext] { ShowHelp(helpContext); });
        }
        if (b.Button == defaultButton)
            box->setDefaultButton(button);
        if (b.Button == cancelButton)
            box->setEscapeButton(button);
    }
    return box;
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    // When a handler is set, no box is built at all.
    if (MessageHandler())
        return MessageHandler()(TMessageCall{text, type, buttons, helpContext});
    QMessageBox* box = CreateMessageBox(text, type, buttons, helpContext, QApplication::activeWindow());
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    // If no button was clicked, as when the window's close control shuts the box, the answer is
    // mrCancel.
    const int result = clicked ? clicked->property("ModalResult").toInt() : mrCancel;
    delete box;
    // Only Help carries mrNone, and it never closes the box, so this mapping is there so mrNone is
    // never returned.
    return result == mrNone ? mrCancel : result;
}

void SetModalHook(TModalHook hook) { ModalHook() = std::move(hook); }

int ShowModal(QDialog* dialog)
{
    if (!dialog)
        return mrCancel;
    // The hook's value is passed through as it is; only 0, a rejection, is turned into mrCancel.
    const int result = ModalHook() ? ModalHook()(dialog) : dialog->exec();
    // QDialog says 0 for a rejected dialog; the callers speak the class library's modal results.
    return result == QDialog::Rejected ? mrCancel : result;
}
