// The property dialogs' tests run against a real main window with one document, in a sandbox of the shell's
// tests (program folder, settings, recorded messages), on a screen of known size. Helpers open a dialog as
// the user sees it, type into its edits and leave them, and read the chart's sections as the file writer
// writes them.
#pragma once

#include "charting/chart.h"
#include "documents/saveload.h"
#include "documents/uChild.h"
#include "platform/system.h"
#include "shell/uMain.h"
#include "tests/shell/shell_env.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Env.SeedSettings();
        SetScreenOverride(&ScreenSize);
        Main = std::make_unique<TfmRavuvi>();
        Main->ParamStr = {"ravuvi"};
        Main->show();
        Child = Main->MDIChildren().first();
        Main->AttachWin = false;
    }
    void TearDown() override
    {
        Main.reset();
        DeleteClosedWindows();
    }

    TChart* Chart() const { return Child->Chart1; }

    // The chart's section line of key 3 (titles), 4 (legend) or 5 (walls).
    QString Section(int key) const
    {
        TSaveLoad saveLoad;
        TStringList lines;
        switch (key) {
        case 3: saveLoad.WriteTitles(&lines, Chart()); break;
        case 4: saveLoad.WriteLegend(&lines, Chart()); break;
        case 5: saveLoad.WriteWalls(&lines, Chart()); break;
        default: break;
        }
        return lines.Text();
    }

    // Shown and active, so that the focus moves as the user moves it.
    static void Open(QDialog* dialog)
    {
        dialog->show();
        QApplication::setActiveWindow(dialog);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    }
    // Clicks into the edit, selects its text and types over it, each key going where the user's would:
    // to the widget that has the focus.
    static void Type(QLineEdit* edit, const QString& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), edit) << "the click did not give the edit the focus";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        else
            QTest::keyClicks(QApplication::focusWidget(), text);
        QCoreApplication::processEvents();
    }
    // Leaves the edit with the Tab key, sent to the focus widget, and lets its check run.
    static void Leave(QLineEdit* edit)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : edit, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // The user's pick of an item of a drop-down list.
    static void Pick(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Every tab the page control offers lies whole on its bar, clear of scroll arrows, and a click on its
    // centre opens its page; the open page is left as it was.
    static void ExpectEveryTabReachable(QTabWidget* pages)
    {
        QWidget* open = pages->currentWidget();
        QTabBar* bar = pages->tabBar();
        QCoreApplication::processEvents();
        QRect visible = bar->rect();
        for (QToolButton* arrow : bar->findChildren<QToolButton*>())
            if (arrow->isVisible())
                visible.setRight(std::min(visible.right(), arrow->geometry().left() - 1));
        for (int i = 0; i < pages->count(); ++i) {
            if (!pages->isTabVisible(i))
                continue;
            SCOPED_TRACE(pages->tabText(i).toStdString());
            const QRect tab = bar->tabRect(i);
            EXPECT_TRUE(visible.contains(tab)) << "tab " << tab.left() << ".." << tab.right() << " on a bar of "
                                               << visible.left() << ".." << visible.right();
            QTest::mouseClick(bar, Qt::LeftButton, {}, tab.center());
            EXPECT_EQ(pages->currentIndex(), i);
        }
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(open)).center());
    }

    TScreenMetrics ScreenSize{1280, 1024, 96};
    TShellEnvironment Env;
    std::unique_ptr<TfmRavuvi> Main;
    TfmChild* Child = nullptr;
};
