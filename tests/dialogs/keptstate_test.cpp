// What the user sets is what the chart shows and the file keeps, dialog by dialog: a dialog opened from the
// Preferences menu and looked through without a change leaves the chart as it was after OK; Cancel gives
// back the whole state; a setting made and confirmed survives Save As and File > Open. The state compared is
// the whole of it (every section and record as the document writes them, with what no record holds).
#include "charting/seriestypes.h"
#include "documents/seriestypes.h"
#include "dialogs/uAxis.h"
#include "dialogs/uPropDlg.h"
#include "dialogs/uSeries.h"
#include "platform/sysutils.h"
#include "platform/updown.h"
#include "tests/dialogs/dialogs_fixture.h"
#include "tests/support/chartstate.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

namespace {

using TAct = std::function<void(QDialog*)>;

class KeptState : public DialogTest {
protected:
    // The Preferences command of the action runs its dialog, which act drives as the user would; then OK
    // (or Cancel) is clicked.
    void RunPreference(QAction* action, const TAct& act, bool ok = true)
    {
        Main->UpdateActions();
        ASSERT_TRUE(action->isEnabled());
        ModalHook modal;
        modal.Then([&](QDialog* d) {
            Open(d);
            act(d);
            (ok ? d->findChild<QPushButton*>("btnOk") : d->findChild<QPushButton*>("btnCancel"))->click();
            QCoreApplication::processEvents();
            return d->result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
        });
        action->trigger();
        EXPECT_EQ(modal.Count(), 1);
    }

    // Every node of the dialog's trees, every page shown for it, and a click into every edit on the way:
    // looking at everything and changing nothing.
    static void VisitEverything(QDialog* d)
    {
        const QList<QTreeWidget*> trees = d->findChildren<QTreeWidget*>();
        QList<QTreeWidgetItem*> nodes{nullptr};
        for (QTreeWidget* tree : trees)
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                nodes << *it;
        for (QTreeWidgetItem* node : nodes) {
            if (node)
                node->treeWidget()->setCurrentItem(node);
            QCoreApplication::processEvents();
            for (QTabWidget* pages : d->findChildren<QTabWidget*>()) {
                for (int i = 0; i < pages->count(); ++i) {
                    if (!pages->isTabVisible(i))
                        continue;
                    pages->setCurrentIndex(i);
                    QCoreApplication::processEvents();
                    for (QLineEdit* edit : pages->widget(i)->findChildren<QLineEdit*>()) {
                        if (!edit->isVisible() || !edit->isEnabled())
                            continue;
                        edit->setFocus(Qt::MouseFocusReason);
                        QCoreApplication::processEvents();
                    }
                }
            }
        }
    }

    // File > Save As to a document, then File > Open of a copy of it: the state of the window opened.
    QStringList SaveAndReopen(const QString& name)
    {
        const QString saved = Env.Path(name + ".zav"), copy = Env.Path(name + "-copy.zav");
        CommonDialogHook files;
        files.Then([=](TCommonDialog& d) {
            auto& dialog = dynamic_cast<TOpenDialog&>(d);
            dialog.FileName = saved;
            dialog.FilterIndex = 1;
            return true;
        });
        Main->FileSaveAs->trigger();
        EXPECT_TRUE(QFile::copy(saved, copy));
        files.Then([=](TCommonDialog& d) {
            dynamic_cast<TOpenDialog&>(d).FileName = copy;
            return true;
        });
        Main->FileOpen->trigger();
        for (TfmChild* child : Main->MDIChildren())
            if (child->FileName == copy)
                return ChartState(child);
        ADD_FAILURE() << "the saved chart did not open";
        return {};
    }

    // A file keeps a pie at the radius it is drawn with, in whole pixels, set as its radius: an automatic pie
    // opens with a fixed radius of that size, so its picture may differ by the fraction of a pixel. That rule
    // stays; the rest of the state must come back whole.
    static QStringList AsOpened(QStringList state, const QStringList& saved)
    {
        const bool automatic = std::any_of(saved.begin(), saved.end(), [](const QString& line) {
            return line.startsWith("radii as set") && line.split(' ').mid(3).contains("0");
        });
        state.removeIf([automatic](const QString& line) {
            return line.startsWith("radii as set") || (automatic && line.startsWith("picture"));
        });
        return state;
    }

    TChartSeries* Add(int code, const QString& title) { return Child->AddNewSeries(code, title); }
    static void Choose(TfmSeries* d, TChartSeries* series)
    {
        for (int i = 0; i < d->lvSeries->topLevelItemCount(); ++i)
            if (d->lvSeries->topLevelItem(i)->text(0) == series->Title.Get())
                d->lvSeries->setCurrentItem(d->lvSeries->topLevelItem(i));
    }
    static void PickColor(TColorBox* box, int listed) { box->UserSelect(listed + 1); }
};

}  // namespace

// File > New, Preferences > Axes, the Title page, a click into its text, the Labels page, the Labels format
// page, OK: the labels margin the template leaves at 0 is shown as the up-down's lowest value 1, and that
// shown value is no change of the user's.
TEST_F(KeptState, AxesPagesLookedAtChangeNothing)
{
    ASSERT_EQ(Chart()->LeftAxis->LabelsSize(), 0) << "the template's margin";
    const QStringList before = ChartState(Child);
    RunPreference(Main->PrefAxis, [](QDialog* d) {
        auto* axis = static_cast<TfmAxis*>(d);
        axis->pgcAxis->setCurrentWidget(axis->tsTitle);
        QTest::mouseClick(axis->edTitleText, Qt::LeftButton);
        axis->pgcAxis->setCurrentWidget(axis->tsLabel);
        QCoreApplication::processEvents();
        axis->pgcAxis->setCurrentWidget(axis->tsLabFormat);
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(Chart()->LeftAxis->LabelsSize(), 0);
    EXPECT_EQ(StateDifferences(before, ChartState(Child)), QStringList{});
}

// Every property dialog, looked through from end to end without a change: OK keeps the chart as it was, and
// Cancel after the same tour gives back the same.
TEST_F(KeptState, EveryDialogLookedThroughChangesNothing)
{
    Add(1, "Line");
    Add(4, "Area");
    Add(6, "Pie");
    Add(2, "Bar");
    Add(8, "Shape");
    Add(9, "Gantt");
    Chart()->grab();
    const struct {
        const char* Name;
        QAction* TfmRavuvi::*Action;
    } dialogs[] = {{"Canvas", &TfmRavuvi::PrefCanvas}, {"Title", &TfmRavuvi::PrefTitle},
                   {"Legend", &TfmRavuvi::PrefLegend}, {"Axes", &TfmRavuvi::PrefAxis},
                   {"Walls", &TfmRavuvi::PrefWalls},   {"Series", &TfmRavuvi::PrefSeries}};
    for (const auto& dialog : dialogs) {
        for (bool ok : {true, false}) {
            SCOPED_TRACE(std::string(dialog.Name) + (ok ? " OK" : " Cancel"));
            const QStringList before = ChartState(Child);
            RunPreference(Main.get()->*dialog.Action, VisitEverything, ok);
            EXPECT_EQ(StateDifferences(before, ChartState(Child)), QStringList{});
        }
    }
}

// An automatic pie radius is 0; clearing Auto starts from the radius the pie is drawn with, not from the
// up-down's lowest position: the pie keeps its size.
TEST_F(KeptState, ClearingAutoRadiusKeepsThePiesSize)
{
    auto* pie = static_cast<TPieSeries*>(Add(6, "Pie"));
    Chart()->grab();
    const int drawnX = pie->XRadius(), drawnY = pie->YRadius();
    ASSERT_GT(drawnX, 20);
    ASSERT_EQ(pie->CustomXRadius(), 0);
    RunPreference(Main->PrefSeries, [](QDialog* d) {
        auto* series = static_cast<TfmSeries*>(d);
        series->pgcGraph->setCurrentWidget(series->tsPieFeature);
        series->chbPieXAuto->click();
        series->chbPieYAuto->click();
    });
    EXPECT_EQ(pie->CustomXRadius(), drawnX);
    EXPECT_EQ(pie->CustomYRadius(), drawnY);
    Chart()->grab();
    EXPECT_EQ(pie->XRadius(), drawnX);
}

// Each control set the user's way: OK keeps it, Save As and File > Open bring back the very same state; Cancel
// after it gives back the state before.
TEST_F(KeptState, SeriesSettingsSurviveSaveAndCancelRestoresThem)
{
    using TDo = std::function<void(TfmSeries*)>;
    const struct {
        const char* What;
        int Code;
        TDo Do;
    } cases[] = {
        {"line point colour", 1, [](TfmSeries* d) { PickColor(d->crbPointPColor, 4); }},
        {"function point colour", 18, [](TfmSeries* d) { PickColor(d->crbPointPColor, 9); }},
        {"area point colour", 4, [](TfmSeries* d) { PickColor(d->crbPointPColor, 12); }},
        {"area border colour", 4, [](TfmSeries* d) { PickColor(d->crbBorderColor, 9); }},
        {"area border width", 4, [](TfmSeries* d) { d->udBorderWidth->UpButton->click(); }},
        {"area border hidden", 4, [](TfmSeries* d) { d->chbBorder->click(); }},
        {"pie patterns", 6, [](TfmSeries* d) { d->chbPatterns->click(); }},
        {"pie colour", 6,
         [](TfmSeries* d) {
             d->chbPatterns->click();
             PickColor(d->crbPieColor, 11);
         }},
        {"pie X radius made automatic", 6, [](TfmSeries* d) { d->chbPieXAuto->click(); }},
        {"pie circled", 6, [](TfmSeries* d) { d->chbPieCircle->click(); }},
        {"line stairs", 1, [](TfmSeries* d) { d->chbLineStairs->click(); }},
        {"line border style", 1, [](TfmSeries* d) { Pick(d->cbeBorderStyle, 2); }},
        {"bar style", 2, [](TfmSeries* d) { Pick(d->cbBarStyle, 3); }},
        {"fast line border colour", 7, [](TfmSeries* d) { PickColor(d->crbBorderColor, 2); }},
        {"point style", 5, [](TfmSeries* d) { Pick(d->cbPointStyle, 7); }},
        {"Gantt connecting lines", 9, [](TfmSeries* d) { d->chbGanttConDisplay->click(); }},
        {"arrow pattern", 10, [](TfmSeries* d) { Pick(d->cbeArrowPattern, 7); }},
        {"bubble colour each point", 11, [](TfmSeries* d) { d->chbBubbleColor->click(); }},
        {"shape style", 8, [](TfmSeries* d) { Pick(d->cbShapeStyle, 7); }},
        {"marks shown", 1, [](TfmSeries* d) { d->chbVisMark->click(); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case in a new document of its own (File > New).
        Main->FileNew->trigger();
        Child = Main->ActiveMDIChild();
        TChartSeries* series = Add(c.Code, QString("S%1").arg(++n));
        if (c.Code >= FirstFunctionTypeCode) {
            TChartSeries* source = Add(1, QString("Source%1").arg(n));
            source->FillSampleValues(5);
            series->DataSources->Add(source);
        }
        // A pie of a fixed size, so that its picture is kept to the pixel.
        if (auto* pie = qobject_cast<TPieSeries*>(series)) {
            pie->CustomXRadius = 90;
            pie->CustomYRadius = 80;
        }
        Chart()->grab();
        const TDo act = c.Do;
        auto drive = [&](QDialog* d) {
            auto* dialog = static_cast<TfmSeries*>(d);
            Choose(dialog, series);
            act(dialog);
        };
        const QStringList before = ChartState(Child);
        RunPreference(Main->PrefSeries, drive, false);
        EXPECT_EQ(StateDifferences(before, ChartState(Child)), QStringList{}) << "Cancel";

        RunPreference(Main->PrefSeries, drive);
        const QStringList set = ChartState(Child);
        EXPECT_NE(set, before) << "the control changed nothing";
        EXPECT_EQ(StateDifferences(AsOpened(set, set), AsOpened(SaveAndReopen(QString("kept%1").arg(n)), set)), QStringList{});
    }
}

namespace {

// A control of a dialog, found again in a new instance of it: the tree node to choose (-1 none), the page
// and the control's object name.
struct TControlRef {
    int Node;
    int Page;
    QString Name;
};

QList<QTreeWidgetItem*> TreeNodes(QDialog* d)
{
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidget* tree : d->findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            nodes << *it;
    return nodes;
}

// Shows the node and the page of a control; its widget, or null when the dialog does not show it there.
QWidget* Reach(QDialog* d, const TControlRef& ref)
{
    const QList<QTreeWidgetItem*> nodes = TreeNodes(d);
    if (ref.Node >= 0 && ref.Node < nodes.size())
        nodes[ref.Node]->treeWidget()->setCurrentItem(nodes[ref.Node]);
    QCoreApplication::processEvents();
    if (QTabWidget* pages = d->findChild<QTabWidget*>(); pages && ref.Page >= 0) {
        if (!pages->isTabVisible(ref.Page))
            return nullptr;
        pages->setCurrentIndex(ref.Page);
        QCoreApplication::processEvents();
    }
    auto* widget = d->findChild<QWidget*>(ref.Name);
    return widget && widget->isVisible() && widget->isEnabled() ? widget : nullptr;
}

bool Changeable(const QWidget* w)
{
    // A font button and the picture buttons open common dialogs; the colour box's custom item too, so
    // colours are picked among the listed ones.
    return !w->objectName().isEmpty() && (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w) ||
                                          qobject_cast<const QComboBox*>(w) || qobject_cast<const TUpDown*>(w));
}

// Every control the user can change with a click or a pick, on every page of every node.
QList<TControlRef> ChangeableControls(QDialog* d)
{
    QList<TControlRef> refs;
    const int nodeCount = std::max<int>(1, TreeNodes(d).size());
    QTabWidget* pages = d->findChild<QTabWidget*>();
    for (int node = 0; node < nodeCount; ++node) {
        const int pageCount = pages ? pages->count() : 1;
        for (int page = 0; page < pageCount; ++page) {
            const TControlRef where{TreeNodes(d).isEmpty() ? -1 : node, pages ? page : -1, {}};
            if (pages && !pages->isTabVisible(page))
                continue;
            Reach(d, where);
            QWidget* area = pages ? pages->widget(page) : d;
            for (QWidget* w : area->findChildren<QWidget*>())
                if (Changeable(w) && w->isVisible() && w->isEnabled())
                    refs.append({where.Node, where.Page, w->objectName()});
        }
    }
    // Controls outside the pages (the dialog's own boxes) once.
    if (pages)
        for (QWidget* w : d->findChildren<QWidget*>())
            if (Changeable(w) && w->isVisible() && w->isEnabled() && !pages->isAncestorOf(w))
                refs.append({-1, -1, w->objectName()});
    return refs;
}

// Changes a control the user's way.
void Change(QWidget* w)
{
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        box->click();
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        radio->click();
    } else if (auto* colors = qobject_cast<TColorBox*>(w)) {
        colors->UserSelect(colors->currentIndex() == 3 ? 4 : 3);
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
        const int index = list->count() > 1 ? (list->currentIndex() + 1) % list->count() : 0;
        list->setCurrentIndex(index);
        emit list->activated(index);
    } else if (auto* arrows = qobject_cast<TUpDown*>(w)) {
        (arrows->Position() < arrows->Max ? arrows->UpButton : arrows->DownButton)->click();
    }
}

}  // namespace

// Each dialog's table over its controls: every box, list, colour and up-down on every page and node,
// changed one at a time, OK, Save As and File > Open: the opened chart is the chart as OK left it.
TEST_F(KeptState, EveryControlSetIsKeptBySaveAndOpen)
{
    const struct {
        const char* Name;
        QAction* TfmRavuvi::*Action;
    } dialogs[] = {{"Title", &TfmRavuvi::PrefTitle}, {"Legend", &TfmRavuvi::PrefLegend},
                   {"Axes", &TfmRavuvi::PrefAxis},   {"Walls", &TfmRavuvi::PrefWalls},
                   {"Canvas", &TfmRavuvi::PrefCanvas}};
    int file = 0;
    // A new document (File > New) with a line series, the only window open.
    auto newDocument = [this] {
        for (TfmChild* child : Main->MDIChildren())
            delete Main->SubWindowOf(child);
        Main->FileNew->trigger();
        Child = Main->ActiveMDIChild();
        Add(1, "Line");
    };
    for (const auto& dialog : dialogs) {
        newDocument();
        QList<TControlRef> controls;
        RunPreference(Main.get()->*dialog.Action, [&](QDialog* d) { controls = ChangeableControls(d); }, false);
        EXPECT_FALSE(controls.isEmpty()) << dialog.Name;
        for (const TControlRef& control : controls) {
            SCOPED_TRACE(QString("%1 node %2 page %3 %4")
                             .arg(dialog.Name)
                             .arg(control.Node)
                             .arg(control.Page)
                             .arg(control.Name)
                             .toStdString());
            newDocument();
            bool reached = false;
            RunPreference(Main.get()->*dialog.Action, [&](QDialog* d) {
                if (QWidget* w = Reach(d, control)) {
                    reached = true;
                    Change(w);
                    QCoreApplication::processEvents();
                }
            });
            if (!reached)
                continue;
            const QStringList set = ChartState(Child);
            EXPECT_EQ(StateDifferences(AsOpened(set, set), AsOpened(SaveAndReopen(QString("control%1").arg(++file)), set)),
                      QStringList{});
        }
    }
}
