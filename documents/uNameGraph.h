// The Series Name dialog: the small modal dialog in which the user types the title of the series the
// Add Series gallery is about to add. It hands back only its modal result and the text of edName.
// Uses platform/ and app/'s language reader and catch pattern.
#pragma once

#include <QDialog>

class QFrame;
class QLineEdit;
class QPushButton;

class TfmGraphName : public QDialog {
    Q_OBJECT
public:
    // Owner is the gallery; the dialog opens centred on it.
    explicit TfmGraphName(QWidget* owner = nullptr);

    // Components.
    QFrame* Panel = nullptr;
    QLineEdit* edName = nullptr;  // the series title; any text, the empty one too
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

    void LoadMesResources();
    void FormShow();
    void btnHelpClick();

protected:
    void showEvent(QShowEvent* event) override;
};
