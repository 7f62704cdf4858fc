// The formula deletion dialog: the formula list's lines, several of which the user selects and removes
// after one question. Reaches the list through its owner, the formula dialog.
// Uses platform/ and app/'s catch pattern and language files.
#pragma once

#include "platform/stringlist.h"

#include <QDialog>
#include <memory>

class QListWidget;
class QPushButton;
class TfmFunction;

class TfmDelFormulas : public QDialog {
    Q_OBJECT
public:
    explicit TfmDelFormulas(TfmFunction* owner);
    ~TfmDelFormulas() override;

    QListWidget* lbxFormulas = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

    TfmFunction* Owner;
    std::unique_ptr<TStringList> Messages;

    void FormShow();
    void btnOkClick();
    void btnHelpClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadMesResources();
};
