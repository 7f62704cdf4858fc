// The formula name dialog: names the formula dialog's current formula and adds it to the formula list,
// or replaces the formula stored under a name the list already has. Reaches the list through its owner.
// Uses platform/ and app/'s catch pattern and language files.
#pragma once

#include "platform/stringlist.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class TfmFunction;

class TfmAddFormula : public QDialog {
    Q_OBJECT
public:
    explicit TfmAddFormula(TfmFunction* owner);
    ~TfmAddFormula() override;

    QLineEdit* edName = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

    TfmFunction* Owner;
    std::unique_ptr<TStringList> Messages;

    void btnOkClick();
    void btnHelpClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadMesResources();
};
