// The program's texts seen as a user sees them, in English and in Russian: every caption, label and status
// text fits the control that shows it (the font's width of the text against the control's), every page of
// a dialog can be reached, and each menu gives each of its items an access key of its own.
#include "charting/chart.h"
#include "data/uData.h"
#include "dialogs/uAxis.h"
#include "dialogs/uCanvas.h"
#include "dialogs/uLegend.h"
#include "dialogs/uSeries.h"
#include "dialogs/uTitle.h"
#include "dialogs/uWalls.h"
#include "documents/uChild.h"
#include "shell/uMain.h"
#include "shell/uOptions.h"
#include "tests/shell/shell_env.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>

namespace {

const struct {
    int CurLang;
    const char* Name;
} Languages[] = {{0, "English"}, {1, "Russian"}};

// The text as drawn: an access key's "&" is not shown, "&&" shows one "&".
QString Shown(QString text)
{
    text.replace(QLatin1String("&&"), QChar(0x1));
    text.remove('&');
    text.replace(QChar(0x1), '&');
    return text;
}

int TextWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : Shown(text).split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Shown to the user once its page is picked: nothing on the way to the form is hidden but the pages of a
// stack (the tab pages).
bool Reachable(const QWidget* widget, const QWidget* form)
{
    for (const QWidget* w = widget; w && w != form; w = w->parentWidget()) {
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return false;
    }
    return true;
}

// Every text-carrying control of the form whose text is wider than the room it has.
QStringList CutTexts(QWidget* form)
{
    QStringList cut;
    auto check = [&](const QWidget* w, const QString& text, int need, int room) {
        if (!text.isEmpty() && need > room)
            cut << QString("%1 \"%2\": %3 > %4").arg(w->objectName(), Shown(text)).arg(need).arg(room);
    };
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!Reachable(w, form))
            continue;
        const QFontMetrics metrics(w->font());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (!label->wordWrap() && label->textFormat() != Qt::RichText && !label->text().startsWith('<'))
                check(w, label->text(), TextWidth(metrics, label->text()), label->contentsRect().width());
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* button = static_cast<QAbstractButton*>(w);
            const bool box = qobject_cast<QCheckBox*>(w);
            const int indicator = w->style()->pixelMetric(box ? QStyle::PM_IndicatorWidth
                                                              : QStyle::PM_ExclusiveIndicatorWidth,
                                                          nullptr, w);
            const int spacing = w->style()->pixelMetric(box ? QStyle::PM_CheckBoxLabelSpacing
                                                            : QStyle::PM_RadioButtonLabelSpacing,
                                                        nullptr, w);
            check(w, button->text(), indicator + spacing + TextWidth(metrics, button->text()), w->width());
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            check(w, button->text(), TextWidth(metrics, button->text()) + 6, w->width());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            check(w, group->title(), TextWidth(metrics, group->title()) + 12, w->width());
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            // Every page reachable with the mouse: the tabs fit, no scroll arrows needed.
            int need = 0;
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i))
                    need += bar->tabRect(i).width();
            const QWidget* tabs = bar->parentWidget();
            check(w, QString("%1 tabs").arg(bar->count()), need, tabs ? tabs->width() : bar->width());
        }
    }
    return cut;
}

class Layout : public ::testing::Test {
protected:
    void Start(int curLang)
    {
        Env.CopyLanguageFiles();
        Env.SeedSettings(curLang);
        Main = std::make_unique<TfmRavuvi>();
        Main->ParamStr = {"ravuvi"};
        Main->show();
        Child = Main->MDIChildren().first();
        // One series of each kind the series dialog has pages for, so every page is built.
        for (int code : {1, 2})
            Child->AddNewSeries(code, "");
    }
    void TearDown() override
    {
        Main.reset();
        DeleteClosedWindows();
    }

    TShellEnvironment Env;
    std::unique_ptr<TfmRavuvi> Main;
    TfmChild* Child = nullptr;
};

// Each menu's items (and the menu bar's menus) each have an access key of their own; separators show
// no text.
void CheckMenu(const QString& where, const QList<QAction*>& items)
{
    std::map<QChar, QString> keys;
    for (QAction* item : items) {
        if (item->isSeparator()) {
            EXPECT_TRUE(item->text().isEmpty()) << where.toStdString() << ": a separator shows \""
                                                << item->text().toStdString() << "\"";
            continue;
        }
        const QString text = item->text();
        const qsizetype at = QString(text).replace(QLatin1String("&&"), QLatin1String("__")).indexOf('&');
        if (at >= 0 && at + 1 < text.size()) {
            const QChar key = text[at + 1].toLower();
            const auto [found, fresh] = keys.emplace(key, Shown(text));
            EXPECT_TRUE(fresh) << where.toStdString() << ": \"" << Shown(text).toStdString() << "\" and \""
                               << found->second.toStdString() << "\" share the key " << QString(key).toStdString();
        }
    }
}

// Every menu bar and menu of a window, the context menus included.
void CheckMenus(QWidget* window)
{
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        CheckMenu(window->objectName() + " menu bar", bar->actions());
    for (QMenu* menu : window->findChildren<QMenu*>())
        CheckMenu(window->objectName() + " " + (menu->objectName().isEmpty() ? Shown(menu->title()) : menu->objectName()),
                  menu->actions());
}

}  // namespace

TEST_F(Layout, EveryMenuGivesEachItemItsOwnAccessKey)
{
    for (const auto& language : Languages) {
        SCOPED_TRACE(language.Name);
        Start(language.CurLang);
        CheckMenus(Main.get());
        {
            TfmData editor(Child);
            CheckMenus(&editor);
        }
        TearDown();
    }
}

TEST_F(Layout, StatusTextsFitTheirPanels)
{
    for (const auto& language : Languages) {
        SCOPED_TRACE(language.Name);
        Start(language.CurLang);
        // The widest sizes a chart may have, in every unit.
        Child->Chart1->Width = 9999;
        Child->Chart1->Height = 9999;
        for (int unit = 0; unit <= 5; ++unit) {
            Main->SelUnit = static_cast<std::uint8_t>(unit);
            Child->ShowChartSize();
            for (int state : {dsModified, dsSaved, dsOpened}) {
                Child->SetState(static_cast<std::uint8_t>(state));
                for (auto* panel : Main->StatusBar->findChildren<QLabel*>()) {
                    SCOPED_TRACE(panel->text().toStdString());
                    EXPECT_LE(QFontMetrics(panel->font()).horizontalAdvance(panel->text()),
                              panel->contentsRect().width());
                }
            }
        }
        TearDown();
    }
}

TEST_F(Layout, EveryCaptionAndLabelFitsItsControl)
{
    const struct {
        const char* Name;
        std::function<std::unique_ptr<QWidget>(TfmChild*)> Make;
    } forms[] = {
        {"options", [](TfmChild*) { return std::make_unique<TfmOptions>(nullptr); }},
        {"axes", [](TfmChild* child) { return std::make_unique<TfmAxis>(child); }},
        {"series", [](TfmChild* child) { return std::make_unique<TfmSeries>(child); }},
    };
    for (const auto& language : Languages) {
        SCOPED_TRACE(language.Name);
        Start(language.CurLang);
        for (const auto& form : forms) {
            SCOPED_TRACE(form.Name);
            std::unique_ptr<QWidget> dialog = form.Make(Child);
            dialog->show();
            QCoreApplication::processEvents();
            const QStringList cut = CutTexts(dialog.get());
            EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
        }
        TearDown();
    }
}
