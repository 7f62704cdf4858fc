// The about box opened from Help > About: its logo read from the JPEG stored with the program, its links
// opened through the shell (recorded here) by mouse and keyboard, their hover colours, its language text.
#include "platform/colors.h"
#include "shell/about.h"
#include "shell/uMain.h"
#include "tests/shell/shell_env.h"

#include <QAction>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

QColor TextColor(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

}  // namespace

TEST(AboutBox, OpensFromTheHelpMenu)
{
    TShellEnvironment env;
    env.SeedSettings();
    TfmRavuvi main;
    ASSERT_TRUE(main.miAbout->isEnabled());
    ModalHook modal;
    modal.Then([&](QDialog* d) {
        auto* about = qobject_cast<TfmAbout*>(d);
        EXPECT_NE(about, nullptr);
        if (!about)
            return mrCancel;
        EXPECT_EQ(about->parentWidget(), &main);
        EXPECT_EQ(about->windowTitle(), "About");
        EXPECT_EQ(about->lbProduct->text(), "Ravuvi");
        EXPECT_FALSE(about->Label1->text().isEmpty());
        EXPECT_TRUE(about->btnOk->isDefault());
        // The logo came through the JPEG reader.
        EXPECT_FALSE(about->ProgramIcon->pixmap().isNull());
        EXPECT_EQ(about->ProgramIcon->pixmap().size(), QSize(96, 96));
        about->btnOk->click();
        return about->result() == QDialog::Accepted ? mrOk : mrCancel;
    });
    main.miAbout->trigger();
    EXPECT_EQ(modal.Count(), 1);
    EXPECT_EQ(modal.ClassNames, QStringList{"TfmAbout"});
    EXPECT_EQ(env.Recorder.Count(), 0);
}

TEST(AboutBox, LogoIsAJpeg)
{
    QImageReader reader(QString::fromLatin1(LogoResource));
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_FALSE(reader.read().isNull()) << reader.errorString().toStdString();
}

TEST(AboutBox, LinksOpenThroughTheShell)
{
    TShellEnvironment env;
    HelpRecorder shell;
    TfmAbout about;
    about.show();
    QTest::mouseClick(about.lbEmail, Qt::LeftButton);
    QTest::mouseClick(about.lbHttp, Qt::RightButton);  // not a click on a link
    UserKeys keys(&about);
    about.lbHttp->setFocus();
    keys.Type(QKeySequence(Qt::Key_Return));
    about.lbEmail->setFocus();
    keys.Type(QKeySequence(Qt::Key_Space));
    EXPECT_EQ(shell.Links, QStringList({"mailto:" + QString::fromLatin1(MakerEmail), QString::fromLatin1(MakerHttp),
                                        "mailto:" + QString::fromLatin1(MakerEmail)}));

    // Hovering a link turns it blue, leaving it teal again; the other link keeps its colour.
    EXPECT_EQ(TextColor(about.lbHttp), ColorToQColor(clTeal));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(about.lbHttp, &enter);
    EXPECT_EQ(TextColor(about.lbHttp), ColorToQColor(clBlue));
    EXPECT_EQ(TextColor(about.lbEmail), ColorToQColor(clTeal));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(about.lbHttp, &leave);
    EXPECT_EQ(TextColor(about.lbHttp), ColorToQColor(clTeal));
    QCoreApplication::sendEvent(about.lbEmail, &enter);
    EXPECT_EQ(TextColor(about.lbEmail), ColorToQColor(clBlue));
    EXPECT_EQ(env.Recorder.Count(), 0);
}

TEST(AboutBox, LanguageText)
{
    TShellEnvironment env;
    env.CopyLanguageFiles();
    env.SeedSettings(1);
    TfmRavuvi main;
    TfmAbout about(&main);
    EXPECT_EQ(about.windowTitle(), "О программе");
    EXPECT_NE(about.btnOk->text(), "");
    // The labels are not translated.
    EXPECT_EQ(about.lbProduct->text(), "Ravuvi");
    EXPECT_EQ(env.Recorder.Count(), 0);
}
