// Message dialogs, modal dialogs and the common dialogs (open, save, picture save, colour, font, print,
// printer setup). Every one of them goes through a seam that a test replaces, so tests can see each message
// and answer each dialog without a window being shown.
#pragma once

#include "platform/colors.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QDialog;
class QMessageBox;
class QWidget;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };

// A set of buttons, built as the class library builds it: TMsgDlgButtons() << mbOK << mbHelp.
struct TMsgDlgButtons {
    unsigned Bits = 0;
    TMsgDlgButtons() = default;
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) { for (auto b : buttons) Bits |= 1u << b; }
    TMsgDlgButtons& operator<<(TMsgDlgBtn b) { Bits |= 1u << b; return *this; }
    bool Contains(TMsgDlgBtn b) const { return Bits & (1u << b); }
    bool operator==(const TMsgDlgButtons& o) const { return Bits == o.Bits; }
};

// Modal results, as the class library numbers them.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                    mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10 };

struct TMessageCall {
    QString Text;
    TMsgDlgType Type = mtInformation;
    TMsgDlgButtons Buttons;
    int HelpContext = 0;
};

// Shows the text in a message box with the type's icon and the buttons; a Help button asks for the help
// context and does not close the box. "\r\n" or "\n" breaks a line. Returns the modal result of the button
// pressed (mrCancel when the box is closed otherwise).
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);

// The result of the box's default button (OK, else Yes, else the first button): what Enter answers.
int DefaultResult(TMsgDlgButtons buttons);
// The box MessageDlg shows, not yet shown (the caller owns it); each button carries its modal result in the
// property "ModalResult".
QMessageBox* CreateMessageBox(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext,
                              QWidget* parent = nullptr);

// Test seam: when set, MessageDlg calls it instead of showing a box and returns what it returns.
using TMessageHandler = std::function<int(const TMessageCall&)>;
void SetMessageHandler(TMessageHandler handler);  // an empty function restores the real dialog

// Every modal show of a dialog goes through here: QDialog::exec() normally, the hook in tests. Returns the
// modal result: QDialog's Rejected (0) becomes mrCancel, Accepted is mrOk, a value given to done() stays.
int ShowModal(QDialog* dialog);
using TModalHook = std::function<int(QDialog*)>;
void SetModalHook(TModalHook hook);

// The common dialogs, as objects with the class library's fields; Execute() shows the dialog (or asks the
// test hook, which stands for the user's choice in the dialog) and returns true when the user confirmed.
// The save dialogs then add the chosen filter's extension and ask through MessageDlg before replacing an
// existing file; "No" goes back to the dialog (to the hook again in tests).
class TCommonDialog {
public:
    virtual ~TCommonDialog() = default;
    bool Execute(QWidget* parent = nullptr);
    int HelpContext = 0;
    QString Title;

protected:
    virtual bool ExecuteReal(QWidget* parent) = 0;
    // Runs after the user confirmed; false sends the user back to the dialog.
    virtual bool Confirm() { return true; }
};

class TOpenDialog : public TCommonDialog {
public:
    QString FileName;
    QStringList Files;
    QString InitialDir;
    // "Description|*.ext|Description|*.ext" as the class library writes it.
    QString Filter;
    int FilterIndex = 1;  // 1-based
    QString DefaultExt;   // without the dot
    bool OverwritePrompt = false;
    bool FileMustExist = true;

protected:
    bool ExecuteReal(QWidget* parent) override;
};

class TSaveDialog : public TOpenDialog {
public:
    TSaveDialog() { OverwritePrompt = true; FileMustExist = false; }

protected:
    bool ExecuteReal(QWidget* parent) override;
    bool Confirm() override;
};

class TSavePictureDialog : public TSaveDialog {};

class TColorDialog : public TCommonDialog {
public:
    TColor Color = clBlack;

protected:
    bool ExecuteReal(QWidget* parent) override;
};

class TFontDialog : public TCommonDialog {
public:
    QFont Font;
    TColor Color = clBlack;

protected:
    bool ExecuteReal(QWidget* parent) override;
};

// The print dialogs work on the program's printer (platform/printer.h).
enum TPrintRange { prAllPages, prSelection, prPageNums };

class TPrintDialog : public TCommonDialog {
public:
    int Copies = 1;
    // The pages on offer (1-based) and, after Execute, the pages chosen and how: all, the selection or the
    // page numbers FromPage to ToPage. The printer itself is left to print every page it is given.
    int MinPage = 0, MaxPage = 0, FromPage = 0, ToPage = 0;
    TPrintRange PrintRange = prAllPages;
    bool AllowPageNumbers = false;
    bool AllowSelection = false;
    bool Collate = false;

protected:
    bool ExecuteReal(QWidget* parent) override;
};

class TPrinterSetupDialog : public TCommonDialog {
protected:
    bool ExecuteReal(QWidget* parent) override;
};

// Test seam for every common dialog: the hook fills the dialog's fields and returns whether the user
// confirmed. A test tells the kinds apart with dynamic_cast.
using TCommonDialogHook = std::function<bool(TCommonDialog&)>;
void SetCommonDialogHook(TCommonDialogHook hook);

// The file name with the extension of the chosen filter added when it has none (a filter "*.voz" gives
// ".voz"; "*.*" adds DefaultExt). Used before asking about overwriting.
QString AddFilterExtension(const QString& fileName, const QString& filter, int filterIndex,
                           const QString& defaultExt);
