/*
 * Builds the frame and push buttons of the program's plain dialogs. SetupFixedDialog runs
 * SetupDialog with the fixed-box flags and then pins the size. NewOkCancelHelp makes its three
 * buttons through NewDialogButton. CentreOnScreen places a finished window.
 */
#include "app/dialogkit.h"

#include "platform/system.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

void SetupDialog(QDialog* dialog, const char* objectName, const QString& caption, Qt::WindowFlags flags)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(flags);
}

void SetupFixedDialog(QDialog* dialog, const char* objectName, const QString& caption, QSize size,
                      std::optional<int> helpContext)
{
    SetupDialog(dialog, objectName, caption, FixedDialogFlags);
    dialog->setFixedSize(size);
    // A dialog given no context gets no property at all, so reading HelpContext yields an invalid
    // QVariant rather than zero.
    if (helpContext)
        dialog->setProperty("HelpContext", *helpContext);
}

QPushButton* NewDialogButton(QWidget* parent, const char* objectName, int tag, const QString& caption,
                             const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    SetTag(button, tag);
    button->setGeometry(geometry);
    return button;
}

void NewOkCancelHelp(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help, int top,
                     const int (&lefts)[3])
{
    constexpr int Width = 75, Height = 25;
    ok = NewDialogButton(dialog, "btnOk", 100, "Ok", QRect(lefts[0], top, Width, Height));
    cancel = NewDialogButton(dialog, "btnCancel", 101, "Cancel", QRect(lefts[1], top, Width, Height));
    help = NewDialogButton(dialog, "btnHelp", 102, "Help", QRect(lefts[2], top, Width, Height));
}

void CentreOnScreen(QWidget* window)
{
    // A window not yet shown may have no screen, so the primary screen stands in; with neither,
    // the window stays where it is.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    // Centring the frame rather than the client area counts the title bar and borders. For
    // example, a 300 by 200 frame on a 1920 by 1040 available area at the origin lands at 810,
    // 420.
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
