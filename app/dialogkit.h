// The construction steps every plain dialog repeats: its frame (name, caption, the window flags of a box
// the user cannot resize, its fixed size, its help page) and its push buttons. Uses Qt and platform/ only.
// Which button is the default and which take Enter when focused stays with each dialog: they differ.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>
#include <optional>

class QDialog;
class QPushButton;
class QWidget;

// A box with a title, the system menu and a close box only: no minimise, no maximise, no resizing.
inline constexpr Qt::WindowFlags FixedDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                    | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
// A window the user sizes and maximises, as the print layout and its full-page picture are.
inline constexpr Qt::WindowFlags SizeableWindowFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                       | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

// Names and captions `dialog` and gives it `flags`; its size is left to the caller.
void SetupDialog(QDialog* dialog, const char* objectName, const QString& caption, Qt::WindowFlags flags);

// SetupDialog with FixedDialogFlags, then a fixed client size in pixels. `helpContext`, where given, becomes
// the dialog's "HelpContext" property (F1 and the Help button read it); a dialog without a help page has none.
void SetupFixedDialog(QDialog* dialog, const char* objectName, const QString& caption, QSize size,
                      std::optional<int> helpContext = std::nullopt);

// Moves a top-level window so that its frame is centred in the available area of its screen (the primary
// screen for a window not yet shown), as the class library's poScreenCenter does.
void CentreOnScreen(QWidget* window);

// A push button of `parent` with its name, Tag, caption and place in pixels. Default and auto-default are
// left as Qt makes them.
QPushButton* NewDialogButton(QWidget* parent, const char* objectName, int tag, const QString& caption,
                             const QRect& geometry);

// The OK, Cancel and Help buttons a plain dialog ends with ("btnOk", "btnCancel", "btnHelp"; Tags 100, 101,
// 102, which the "Buttons" section of the language file captions), 75 by 25 pixels on one row at `top`, at
// the x positions `lefts` (the spacing differs by a pixel from dialog to dialog).
void NewOkCancelHelp(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help, int top,
                     const int (&lefts)[3]);
