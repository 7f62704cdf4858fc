// The Insert Row dialog: how many empty rows (1 to 1000) the data table editor inserts, and whether before
// or after its current row. It changes nothing by itself; the editor reads rbBefore and udRowCount on OK.
// Uses platform/, app/'s catch pattern and language files, and the formula dialog's up-down.
#pragma once

#include "platform/stringlist.h"

#include <QDialog>
#include <QString>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TUpDown;

inline constexpr int MinInsertRows = 1;
inline constexpr int MaxInsertRows = 1000;

class TfmTableInsert : public QDialog {
    Q_OBJECT
public:
    // Owner is the data table editor; the dialog opens centred on the screen.
    explicit TfmTableInsert(QWidget* owner = nullptr);
    ~TfmTableInsert() override;

    // Components.
    QGroupBox* gbInsert = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* rbBefore = nullptr;
    QRadioButton* rbAfter = nullptr;
    QLabel* lbRowCount = nullptr;
    QLineEdit* edRowCount = nullptr;
    TUpDown* udRowCount = nullptr;  // the accepted row count
    QPushButton *btnOk = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

    // Fields.
    std::unique_ptr<TStringList> Messages;  // this form's message table
    QString OldText;                        // the row count text when the edit took the focus

    void LoadMesResources();
    void FormShow();
    void btnHelpClick();
    void udRowCountClick();
    void edRowCountEnter();
    // Takes a typed count into udRowCount when it lies from 1 to 1000; otherwise shows why, puts OldText
    // back and gives the edit the focus again. True when the count was taken.
    bool edRowCountExit();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunPendingExit();
    bool PendingExit = false;
    bool InExit = false;
    bool Shown = false;
};
