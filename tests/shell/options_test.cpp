// The options dialog driven as a user drives it: its template list, the check of the auto-save period,
// OK refused once after a bad period, the file associations written under a temporary user data folder
// (XDG_DATA_HOME) and read back, and the main window's Preferences > Options.
#include "documents/uChild.h"
#include "platform/sysutils.h"
#include "shell/uMain.h"
#include "shell/uOptions.h"
#include "data/uFormula.h"
#include "tests/shell/shell_env.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString Program = "/opt/Ravuvi Charts/ravuvi";

// The user data folder of one test.
class TempDataHome {
public:
    TempDataHome() : Saved(qgetenv("XDG_DATA_HOME")), HadValue(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", Dir.path().toUtf8());
    }
    ~TempDataHome()
    {
        if (HadValue)
            qputenv("XDG_DATA_HOME", Saved);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    QString Path(const QString& name) const { return Dir.filePath(name); }

private:
    QTemporaryDir Dir;
    QByteArray Saved;
    bool HadValue;
};

// An Exec value read back as a desktop environment reads it: the string escapes first, then the
// quoting of the arguments, then the field codes' "%%".
QStringList ExecArguments(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const QChar c = value[++i];
            text += c == 'n' ? QChar('\n') : c == 't' ? QChar('\t') : c == 'r' ? QChar('\r') : c == 's' ? QChar(' ') : c;
        } else {
            text += value[i];
        }
    }
    QStringList arguments;
    QString current;
    bool inQuotes = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == '\\' && i + 1 < text.size() && QString("\"`$\\").contains(text[i + 1]))
                current += text[++i];
            else if (c == '"')
                inQuotes = false;
            else
                current += c;
        } else if (c == '"') {
            inQuotes = any = true;
        } else if (c == ' ') {
            if (any)
                arguments << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        arguments << current;
    for (QString& argument : arguments)
        if (argument != "%f")
            argument.replace("%%", "%");
    return arguments;
}

class OptionsDialog : public ::testing::Test {
protected:
    // A dialog as the main window fills it, shown (which runs FormShow).
    std::unique_ptr<TfmOptions> Open(const QString& templatePath = QString())
    {
        auto dialog = std::make_unique<TfmOptions>(nullptr);
        dialog->ProgramPath = Program;
        dialog->udSaveTime->SetPosition(5);
        dialog->chbAutoSave->setChecked(true);
        dialog->TemplatePath = templatePath.isEmpty() ? Env.Path("Templates/Basic.voz") : templatePath;
        dialog->show();
        return dialog;
    }
    // OK pressed; true when the dialog closed with OK.
    static bool PressOk(TfmOptions& dialog)
    {
        dialog.btnOk->click();
        return dialog.result() == QDialog::Accepted && !dialog.isVisible();
    }

    TShellEnvironment Env;
    TempDataHome DataHome;
};

}  // namespace

TEST_F(OptionsDialog, TemplateListShowsTheTemplatesFolder)
{
    Env.WriteFile("Templates/Report.voz", "x");
    Env.WriteFile("Templates/Notes.txt", "x");
    // The auto-save backup of an open template is not a template to choose.
    Env.WriteFile("Templates/~Report.voz", "x");
    auto dialog = Open(Env.Path("Templates/Report.voz"));
    QStringList items;
    for (int i = 0; i < dialog->cbTemplate->count(); ++i)
        items << dialog->cbTemplate->itemText(i);
    EXPECT_EQ(items, QStringList({"Basic", "Report"}));
    EXPECT_EQ(dialog->cbTemplate->currentText(), "Report");

    emit dialog->cbTemplate->activated(0);
    EXPECT_EQ(QFileInfo(dialog->TemplatePath).canonicalFilePath(),
              QFileInfo(Env.Path("Templates/Basic.voz")).canonicalFilePath());

    // A folder that cannot be listed leaves the list empty and the template as it was.
    auto missing = Open("/nonexistent/Templates/Basic.voz");
    EXPECT_EQ(missing->cbTemplate->count(), 0);
    EXPECT_EQ(missing->TemplatePath, "/nonexistent/Templates/Basic.voz");
}

TEST_F(OptionsDialog, SaveTimeIsCheckedWhenTheEditIsLeft)
{
    const QString warValue = Format("The value must be between %d and %d.", {1, 120});
    const struct {
        const char* Typed;
        QString Message;  // empty: accepted
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        int HelpContext;
        int Position;
        const char* Shown;
    } cases[] = {
        {"12", {}, mtWarning, {}, 0, 12, "12 minute"},
        {"45 minute", {}, mtWarning, {}, 0, 45, "45 minute"},
        {" 120 ", {}, mtWarning, {}, 0, 120, "120 minute"},
        {"1", {}, mtWarning, {}, 0, 1, "1 minute"},
        {"0", warValue, mtWarning, {mbOK}, 0, 1, "1 minute"},
        {"121", warValue, mtWarning, {mbOK}, 0, 1, "1 minute"},
        {"-3 minute", warValue, mtWarning, {mbOK}, 0, 1, "1 minute"},
        {"abc", "It is invalid unit.", mtWarning, {mbOK, mbHelp}, 76, 1, "1 minute"},
        {"", "It is invalid unit.", mtWarning, {mbOK, mbHelp}, 76, 1, "1 minute"},
        {"99999999999", "It is invalid unit.", mtWarning, {mbOK, mbHelp}, 76, 1, "1 minute"},
    };
    auto dialog = Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Env.Recorder.Clear();
        dialog->ValidationFailed = false;
        dialog->edSaveTimeEnter();
        const QString entry = dialog->edSaveTime->text();
        dialog->edSaveTime->setText(c.Typed);
        EXPECT_EQ(dialog->edSaveTimeExit(), c.Message.isEmpty());
        if (c.Message.isEmpty()) {
            EXPECT_EQ(Env.Recorder.Count(), 0) << Env.Recorder.Texts().join("; ").toStdString();
            EXPECT_FALSE(dialog->ValidationFailed);
        } else {
            ASSERT_EQ(Env.Recorder.Count(), 1) << Env.Recorder.Texts().join("; ").toStdString();
            EXPECT_EQ(Env.Recorder.Last().Text, c.Message);
            EXPECT_EQ(Env.Recorder.Last().Type, c.Type);
            EXPECT_EQ(Env.Recorder.Last().Buttons, c.Buttons);
            EXPECT_EQ(Env.Recorder.Last().HelpContext, c.HelpContext);
            EXPECT_TRUE(dialog->ValidationFailed);
            EXPECT_EQ(dialog->edSaveTime->text(), entry);
        }
        EXPECT_EQ(dialog->udSaveTime->Position(), c.Position);
        EXPECT_EQ(dialog->edSaveTime->text(), c.Shown);
    }
}

TEST_F(OptionsDialog, UpDownAndAutoSaveBox)
{
    auto dialog = Open();
    dialog->udSaveTime->UpButton->click();
    dialog->udSaveTime->UpButton->click();
    EXPECT_EQ(dialog->edSaveTime->text(), "7 minute");
    dialog->udSaveTime->SetPosition(120);
    dialog->udSaveTime->UpButton->click();
    EXPECT_EQ(dialog->edSaveTime->text(), "120 minute");

    dialog->chbAutoSave->click();
    EXPECT_FALSE(dialog->edSaveTime->isEnabled());
    EXPECT_FALSE(dialog->udSaveTime->isEnabled());
    EXPECT_FALSE(dialog->lbSaveTime->isEnabled());
    dialog->chbAutoSave->click();
    EXPECT_TRUE(dialog->edSaveTime->isEnabled());
}

// OK checks the period even when the edit never lost the focus, refuses to close once after a failed
// check, then closes.
TEST_F(OptionsDialog, OkIsRefusedOnceAfterABadPeriod)
{
    auto dialog = Open();
    dialog->edSaveTimeEnter();
    dialog->edSaveTime->setText("0");
    EXPECT_FALSE(PressOk(*dialog));
    ASSERT_EQ(Env.Recorder.Count(), 1) << Env.Recorder.Texts().join("; ").toStdString();
    EXPECT_EQ(Env.Recorder.Last().Text, "The value must be between 1 and 120.");
    EXPECT_EQ(dialog->edSaveTime->text(), "5 minute");
    EXPECT_TRUE(PressOk(*dialog));
    EXPECT_EQ(dialog->udSaveTime->Position(), 5);

    // A good period typed and OK pressed at once is taken.
    auto second = Open();
    second->edSaveTimeEnter();
    second->edSaveTime->setText("30");
    EXPECT_TRUE(PressOk(*second));
    EXPECT_EQ(second->udSaveTime->Position(), 30);
    EXPECT_EQ(Env.Recorder.Count(), 1);

    // Cancel leaves without a check.
    auto third = Open();
    third->edSaveTime->setText("abc");
    third->btnCancel->click();
    EXPECT_EQ(third->result(), QDialog::Rejected);
    EXPECT_EQ(Env.Recorder.Count(), 1);
}

TEST_F(OptionsDialog, OneOkAppliesAPeriodCorrectedAfterARefusal)
{
    auto dialog = Open();
    UserKeys keys(dialog.get());
    dialog->edSaveTime->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSaveTime);
    keys.Type(QKeySequence("Ctrl+A"));
    keys.Text("0");
    keys.Type(QKeySequence("Tab"));
    ASSERT_EQ(Env.Recorder.Count(), 1);
    EXPECT_EQ(Env.Recorder.Last().Text, "The value must be between 1 and 120.");
    // The edit has the focus back with the old text; the user corrects it and presses OK once.
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSaveTime);
    keys.Type(QKeySequence("Ctrl+A"));
    keys.Text("30");
    EXPECT_TRUE(PressOk(*dialog));
    EXPECT_EQ(dialog->udSaveTime->Position(), 30);
    EXPECT_EQ(Env.Recorder.Count(), 1);
}

TEST_F(OptionsDialog, FileAssociationsAreWrittenAndReadBack)
{
    auto dialog = Open();
    EXPECT_FALSE(dialog->chbFileAss->isChecked());
    dialog->chbFileAss->setChecked(true);
    ASSERT_TRUE(PressOk(*dialog));
    EXPECT_EQ(Env.Recorder.Count(), 0) << Env.Recorder.Texts().join("; ").toStdString();

    // The MIME package names both kinds with their globs, comments and icons.
    QXmlStreamReader xml(FileBytes(DataHome.Path("mime/packages/ravuvi.xml")));
    QStringList found;
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("mime-type"))
            type = xml.attributes().value("type").toString();
        else if (xml.name() == QLatin1String("glob"))
            found << type + " " + xml.attributes().value("pattern").toString();
        else if (xml.name() == QLatin1String("comment"))
            found << type + " " + xml.readElementText();
        else if (xml.name() == QLatin1String("icon"))
            found << type + " icon " + xml.attributes().value("name").toString();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(found, QStringList({"application/x-ravuvi-chart Ravuvi Chart",
                                  "application/x-ravuvi-chart icon application-x-ravuvi-chart",
                                  "application/x-ravuvi-chart *.zav",
                                  "application/x-ravuvi-template Ravuvi Template",
                                  "application/x-ravuvi-template icon application-x-ravuvi-template",
                                  "application/x-ravuvi-template *.voz"}));

    // The desktop entry opens both kinds with this program.
    const QString entry = QString::fromUtf8(FileBytes(DataHome.Path("applications/ravuvi.desktop")));
    ASSERT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    EXPECT_TRUE(entry.contains("\nMimeType=application/x-ravuvi-chart;application/x-ravuvi-template;\n"));
    EXPECT_TRUE(entry.contains("\nExec=\"/opt/Ravuvi Charts/ravuvi\" %f\n")) << entry.toStdString();

    for (const char* icon : {"mimetypes/application-x-ravuvi-chart.png", "mimetypes/application-x-ravuvi-template.png",
                             "apps/ravuvi.png"}) {
        const QImage image(DataHome.Path(QString("icons/hicolor/48x48/") + icon));
        EXPECT_EQ(image.size(), QSize(48, 48)) << icon;
    }

    // Shown again, the box shows what is registered.
    auto again = Open();
    EXPECT_TRUE(again->chbFileAss->isChecked());
    EXPECT_EQ(again->ExtDocProgId, "application/x-ravuvi-chart");
    EXPECT_EQ(again->ExtTemplateProgId, "application/x-ravuvi-template");
    // A copy of the program in another folder is not the one registered.
    auto other = std::make_unique<TfmOptions>(nullptr);
    other->ProgramPath = "/usr/local/bin/ravuvi";
    other->show();
    EXPECT_FALSE(other->chbFileAss->isChecked());

    // Unchecked and OK: the program no longer opens the files; the file kinds themselves stay.
    again->chbFileAss->setChecked(false);
    ASSERT_TRUE(PressOk(*again));
    EXPECT_FALSE(QFile::exists(DataHome.Path("applications/ravuvi.desktop")));
    EXPECT_TRUE(QFile::exists(DataHome.Path("mime/packages/ravuvi.xml")));
    auto last = Open();
    EXPECT_FALSE(last->chbFileAss->isChecked());
    EXPECT_EQ(last->ExtDocProgId, "application/x-ravuvi-chart");
    EXPECT_EQ(last->ExtTemplateProgId, "application/x-ravuvi-template");
    EXPECT_EQ(last->DocOpenCommand, "");
    EXPECT_EQ(last->TemplateOpenCommand, "");
    EXPECT_EQ(Env.Recorder.Count(), 0) << Env.Recorder.Texts().join("; ").toStdString();
}

TEST_F(OptionsDialog, OpenCommandQuotesAnyProgramPath)
{
    const struct {
        QString Path;
        QString Exec;  // as written in the file; empty: only the round trip is checked
    } cases[] = {
        {"/opt/ravuvi/ravuvi", "\"/opt/ravuvi/ravuvi\" %f"},
        {"/opt/My Charts/ravuvi", "\"/opt/My Charts/ravuvi\" %f"},
        {"/opt/100%/ravuvi", "\"/opt/100%%/ravuvi\" %f"},
        {"/opt/a\"b/ravuvi", "\"/opt/a\\\\\"b/ravuvi\" %f"},
        {"/opt/$HOME/`x`/ravuvi", {}},
        {"/opt/back\\slash/ravuvi", {}},
        {"/opt/line\nbreak;tab\there/ravuvi %f", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        const QString exec = OpenCommand(c.Path);
        if (!c.Exec.isEmpty()) {
            EXPECT_EQ(exec, c.Exec);
        }
        EXPECT_FALSE(exec.contains('\n'));
        EXPECT_EQ(ExecArguments(exec), QStringList({c.Path, "%f"}));

        // Written and read back, the box shows the program as registered.
        auto dialog = Open();
        dialog->ProgramPath = c.Path;
        dialog->chbFileAss->setChecked(true);
        ASSERT_TRUE(PressOk(*dialog));
        auto again = std::make_unique<TfmOptions>(nullptr);
        again->ProgramPath = c.Path;
        again->show();
        EXPECT_TRUE(again->chbFileAss->isChecked());
    }
    EXPECT_EQ(Env.Recorder.Count(), 0) << Env.Recorder.Texts().join("; ").toStdString();
}

TEST_F(OptionsDialog, DamagedOrUnwritableAssociations)
{
    // A damaged package cannot be read: said once per key read from it, and the box shows unchecked.
    Env.Recorder.Clear();
    const QString package = DataHome.Path("mime/packages/ravuvi.xml");
    QDir().mkpath(QFileInfo(package).path());
    {
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<mime-info><mime-type type=\"x\"><glob pattern=");
    }
    auto dialog = Open();
    EXPECT_FALSE(dialog->chbFileAss->isChecked());
    ASSERT_EQ(Env.Recorder.Count(), 2);
    for (const TMessageCall& call : Env.Recorder.Calls) {
        EXPECT_EQ(call.Text, "Can't read Data from Registry!");
        EXPECT_EQ(call.Type, mtError);
        EXPECT_EQ(call.Buttons, TMsgDlgButtons({mbOK}));
        EXPECT_EQ(call.HelpContext, 0);
    }

    // A data folder that cannot be created: the write says so, the old package stays, the dialog closes.
    Env.Recorder.Clear();
    const QByteArray old = FileBytes(package);
    QTemporaryDir blocked;
    const QString notAFolder = blocked.filePath("file");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    qputenv("XDG_DATA_HOME", notAFolder.toUtf8());
    auto failing = std::make_unique<TfmOptions>(nullptr);
    failing->ProgramPath = Program;
    failing->show();
    failing->chbFileAss->setChecked(true);
    EXPECT_TRUE(PressOk(*failing));
    ASSERT_EQ(Env.Recorder.Count(), 1) << Env.Recorder.Texts().join("; ").toStdString();
    EXPECT_EQ(Env.Recorder.Last().Text, "Can't write Data to Registry!");
    EXPECT_EQ(Env.Recorder.Last().Type, mtError);
    EXPECT_EQ(Env.Recorder.Last().HelpContext, 0);
    EXPECT_EQ(FileBytes(package), old);

    // A disk that takes no more bytes: the same message, the old package whole, nothing left beside it.
    qputenv("XDG_DATA_HOME", DataHome.Path("").toUtf8());
    const QStringList packages = QDir(QFileInfo(package).path()).entryList(QDir::Files | QDir::Hidden);
    auto full = std::make_unique<TfmOptions>(nullptr);
    full->ProgramPath = Program;
    full->show();
    full->chbFileAss->setChecked(true);
    Env.Recorder.Clear();  // the damaged package, read as the dialog opened
    {
        FileSizeLimit limit(old.size() + 1);
        ASSERT_TRUE(limit.Active());
        EXPECT_TRUE(PressOk(*full));
    }
    ASSERT_EQ(Env.Recorder.Count(), 1) << Env.Recorder.Texts().join("; ").toStdString();
    EXPECT_EQ(Env.Recorder.Last().Text, "Can't write Data to Registry!");
    EXPECT_EQ(FileBytes(package), old);
    EXPECT_EQ(QDir(QFileInfo(package).path()).entryList(QDir::Files | QDir::Hidden), packages);
}

TEST_F(OptionsDialog, LanguageTexts)
{
    Env.CopyLanguageFiles();
    Env.SeedSettings(1);
    TfmRavuvi main;  // the language of the settings
    auto dialog = std::make_unique<TfmOptions>(&main);
    EXPECT_EQ(dialog->windowTitle(), "Параметры");
    EXPECT_EQ(dialog->gbAutoSave->title(), "Параметры автосохранения");
    EXPECT_EQ(dialog->chbAutoSave->text(), "Автосохранение");
    EXPECT_EQ(dialog->lbTemplate->text(), "Шаблон по умолчанию:");
    // The lists are not translated.
    EXPECT_EQ(dialog->cbUnit->itemText(2), "Centimeter");
    EXPECT_EQ(dialog->cbLanguage->itemText(1), "Russian");
    HelpRecorder help;
    dialog->btnHelp->click();
    EXPECT_EQ(help.Contexts, std::vector<int>({20}));
}

// Preferences > Options: the main window fills the dialog, shows it modally as its owner, and takes the
// values back on OK.
TEST_F(OptionsDialog, MainWindowOptionsCommand)
{
    Env.SeedSettings();
    auto main = std::make_unique<TfmRavuvi>();
    main->ParamStr = {"ravuvi"};
    main->show();
    Env.Recorder.Clear();
    ASSERT_GT(main->MDIChildCount(), 0);
    main->UpdateActions();
    ASSERT_TRUE(main->PrefOptions->isEnabled());

    Env.WriteFile("Templates/Report.voz", "x");
    ModalHook modal;
    modal.Then([&](QDialog* d) {
        auto* dialog = qobject_cast<TfmOptions*>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return mrCancel;
        EXPECT_EQ(dialog->parentWidget(), main.get());
        dialog->show();
        EXPECT_EQ(dialog->cbUnit->currentIndex(), 2);
        EXPECT_EQ(dialog->cbLanguage->currentIndex(), 0);
        EXPECT_EQ(dialog->edSaveTime->text(), "5 minute");
        EXPECT_TRUE(dialog->chbAutoSave->isChecked());
        EXPECT_TRUE(dialog->chbAttachWin->isChecked());
        EXPECT_EQ(dialog->cbTemplate->currentText(), "Basic");
        dialog->cbUnit->setCurrentIndex(3);
        dialog->chbAttachWin->setChecked(false);
        dialog->edSaveTimeEnter();
        dialog->edSaveTime->setText("15");
        emit dialog->cbTemplate->activated(dialog->cbTemplate->findText("Report"));
        dialog->btnOk->click();
        return dialog->result() == QDialog::Accepted ? mrOk : mrCancel;
    });
    main->PrefOptions->trigger();
    EXPECT_EQ(modal.Count(), 1);
    EXPECT_EQ(main->SelUnit, 3);
    EXPECT_FALSE(main->AttachWin);
    EXPECT_EQ(main->ASaveTime, 15);
    EXPECT_EQ(main->tmrAutoSave->interval(), 15 * 60000);
    EXPECT_TRUE(main->tmrAutoSave->isActive());
    EXPECT_EQ(QFileInfo(main->Template).canonicalFilePath(),
              QFileInfo(Env.Path("Templates/Report.voz")).canonicalFilePath());
    EXPECT_EQ(Env.Recorder.Count(), 0) << Env.Recorder.Texts().join("; ").toStdString();

    // Cancel takes nothing back.
    modal.Then([](QDialog* d) {
        auto* dialog = static_cast<TfmOptions*>(d);
        dialog->cbUnit->setCurrentIndex(0);
        return mrCancel;
    });
    main->PrefOptions->trigger();
    EXPECT_EQ(main->SelUnit, 3);
    for (TfmChild* child : main->MDIChildren())
        child->SetState(dsSaved);
    main.reset();
    DeleteClosedWindows();
}
