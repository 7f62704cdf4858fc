// The about box: the product's name and version, its logo (a JPEG picture built into the program), the
// maker's copyright line and two links, to the maker's mail and web addresses, opened by the desktop.
// Uses platform/ and the shell's catch pattern and language files.
#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

// The maker's addresses and copyright line.
inline constexpr const char* MakerEmail = "ravuvi@zirora-zudivuro.example";
inline constexpr const char* MakerHttp = "https://www.zirora-zudivuro.example/ravuvi";
inline constexpr const char* MakerCopyright = "Copyright \u00A9 Zirora Zudivuro. All rights reserved.";
inline constexpr const char* ProductVersion = "Version 1.0 beta";
// The logo as it is stored with the form.
inline constexpr const char* LogoResource = ":/ravuvi/about.jpg";

class TfmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfmAbout(QWidget* owner = nullptr);

    // Components.
    QFrame* Panel1 = nullptr;
    QLabel* lbProduct = nullptr;
    QLabel* Label1 = nullptr;       // the version
    QLabel* lbCopyright = nullptr;
    QLabel* lbEmail = nullptr;      // a link: click, Enter or Space opens it
    QLabel* lbHttp = nullptr;
    QLabel* ProgramIcon = nullptr;  // the logo
    QPushButton* btnOk = nullptr;

    // Handlers.
    void lbEmailClick();
    void lbHttpClick();
    // Shared by both links: the label under the mouse turns blue, and teal again when the mouse leaves.
    void lbHttpMouseEnter(QLabel* sender);
    void lbHttpMouseLeave(QLabel* sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadMesResources();
    void SetLinkColor(QLabel* label, bool hot);
};
