// The options dialog: the default template, the measuring unit, linked windows, the language, the
// auto-save period, and the program's registration as the opener of charts (".zav") and templates (".voz").
// The associations are the desktop's own: a shared MIME package, a desktop entry and icons under the user's
// data folder ($XDG_DATA_HOME, else ~/.local/share). Uses platform/, the shell's catch pattern, language
// files and units, and the main window's option values.
#pragma once

#include "app/unit.h"
#include "platform/stringlist.h"
#include "shell/uMain.h"

#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TUpDown;

// The two file kinds as the desktop knows them: the MIME type stands where a class name stood in the
// registry, so ".zav" is "associated" when the MIME package maps it to ChartMimeType.
inline constexpr const char* ChartMimeType = "application/x-ravuvi-chart";
inline constexpr const char* TemplateMimeType = "application/x-ravuvi-template";

// Where the association files live. Every path is under UserDataFolder().
struct TAssociationFiles {
    static QString UserDataFolder();  // $XDG_DATA_HOME when it is an absolute path, else ~/.local/share
    static QString MimePackage();     // mime/packages/ravuvi.xml
    static QString DesktopEntry();    // applications/ravuvi.desktop
    // icons/hicolor/48x48/...: index 0 the chart, 1 the template (as the registry's ",0" and ",1"), 2 the
    // program.
    static QString Icon(int index);
};

// The Exec value of the desktop entry that opens a file with the program: the program's path quoted by
// the desktop entry rules, a blank and %f.
QString OpenCommand(const QString& programPath);

class TfmOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfmOptions(QWidget* owner);
    ~TfmOptions() override;

    // Components.
    QGroupBox* gbGeneralSet = nullptr;
    QLabel* lbTemplate = nullptr;
    QComboBox* cbTemplate = nullptr;
    QLabel* lbUnit = nullptr;
    QComboBox* cbUnit = nullptr;        // ItemIndex = TUnitKind
    QCheckBox* chbFileAss = nullptr;
    QCheckBox* chbAttachWin = nullptr;
    QGroupBox* gbLang = nullptr;
    QLabel* lbLanguage = nullptr;
    QComboBox* cbLanguage = nullptr;    // ItemIndex = CurLang
    QGroupBox* gbAutoSave = nullptr;
    QLabel* lbSaveTime = nullptr;
    QLineEdit* edSaveTime = nullptr;    // the period, a blank and "minute"
    TUpDown* udSaveTime = nullptr;      // the period in minutes, 1 to 120
    QCheckBox* chbAutoSave = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

    // Fields.
    QString TemplatePath;  // the chosen default template; set before showing, read after OK
    QString OldText;       // edSaveTime's text when it took the focus
    TUnit MinuteUnit{"minute"};
    std::unique_ptr<TStringList> Messages;
    std::unique_ptr<TStringList> TemplatePaths;  // full paths, in the order of cbTemplate's items
    bool ValidationFailed = false;
    // The associations found: the MIME types the package gives ".zav" and ".voz", and the open commands
    // of the desktop entry for each type (empty when none).
    QString ExtDocProgId, ExtTemplateProgId, DocOpenCommand, TemplateOpenCommand;
    // The program whose path the associations name; the running executable unless a test says otherwise.
    QString ProgramPath;

    // Handlers.
    void FormShow();
    void btnHelpClick();
    void udSaveTimeClick();
    void edSaveTimeEnter();
    // The check of the period when the edit loses the focus; false when the text was refused.
    bool edSaveTimeExit();
    void chbAutoSaveClick();
    void cbTemplateSelect(int index);

    void GetTemplateList();
    void ReadRegistry();
    // The value behind one of the keys ".zav", ".voz", "RavuviChart\shell\open\command",
    // "RavuviTemplate\shell\open\command"; empty when it is not there. An unreadable file says so.
    QString ReadRegKey(const QString& key);
    void IsFileAssociated();
    void WriteRegistry();
    // Writes one of the association files whole; raises ECustomErr1 ("ErrRegWrite") when it cannot.
    void WriteRegKey(const QString& fileName, const QByteArray& contents);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadMesResources();
    void ShowPeriod();
    void EnableSaveTime();
    void RunPendingExit();
    // Runs the desktop's cache tools when they are installed; their absence is not an error.
    void UpdateDesktopDatabases();
    bool Shown = false;
    bool PendingExit = false;
    bool InExit = false;
};

// Shows the options dialog with the main window's values, owned by owner; on OK puts the user's values
// into values and returns true. The hook TfmRavuvi::OptionsDialog.
bool ExecuteOptions(QWidget* owner, TfmRavuvi::TOptionsValues& values);
