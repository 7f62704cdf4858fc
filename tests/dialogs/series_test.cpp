// The Series dialog: the list marks each series by its kind, the General, Marks and Mark value format pages
// edit the selected series live, the Function page chooses the sources of a function series, and Cancel
// brings the whole series set back (records, order, sources and their computed points, 3D); the enabling
// rules, the numeric checks, help by page and Preferences > Series in Russian.
#include "charting/seriestypes.h"
#include "dialogs/uSeries.h"
#include "platform/updown.h"
#include "tests/dialogs/dialogs_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class SeriesDialog : public DialogTest {
protected:
    // The dialog belongs to the test through the unique_ptr and is destroyed when the test ends.
    std::unique_ptr<TfmSeries> OpenSeries()
    {
        auto dialog = std::make_unique<TfmSeries>(Child);
        Open(dialog.get());
        return dialog;
    }
    // Adds a series to the child chart by its numeric type code.
    TChartSeries* Add(int code, const QString& title) { return Child->AddNewSeries(code, title); }
    // Every series' record as the snapshot writes it, in chart order, with the sources of function series.
    QString Records() const
    {
        TSaveLoad saveLoad;
        TStringList lines;
        const std::vector<TChartSeries*>& all = Chart()->SeriesList();
        for (int i = 0; i < static_cast<int>(all.size()); ++i) {
            saveLoad.WriteSeries(&lines, all[static_cast<std::size_t>(i)], i, false);
            // The source titles are appended so that a change of sources alone, even with equal
            // records, changes the text.
            for (TChartSeries* s : all[static_cast<std::size_t>(i)]->DataSources->List())
                lines.Add("source " + s->Title.Get());
        }
        return lines.Text();
    }
    // The dialog follows the tree's current item, so making a row current is enough to select that
    // series.
    static void Choose(TfmSeries* d, int index) { d->lvSeries->setCurrentItem(d->lvSeries->topLevelItem(index)); }
    // Pages of the tab widget are hidden as tabs, so the tab's visibility is checked rather than
    // the page widget's.
    static bool Shown(TfmSeries* d, QWidget* page) { return d->pgcGraph->isTabVisible(d->pgcGraph->indexOf(page)); }
    static QStringList Items(const QListWidget* list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
};

}  // namespace

TEST_F(SeriesDialog, KindsFollowTheClassificationOrderAndMarkTheList)
{
    // Type codes 1 to 11, then an average function series: a line series with a function.
    const struct {
        int Code;
        TSeriesKind Kind;
    } cases[] = {{1, skLine},  {2, skBar},    {3, skHorizBar}, {4, skArea},  {5, skPoint},  {6, skPie},
                 {7, skFastLine}, {8, skShape}, {9, skGantt},   {10, skArrow}, {11, skBubble}, {18, skLine}};
    for (const auto& c : cases) {
        // The series is created with no owner just to classify it, and the unique_ptr deletes it.
        std::unique_ptr<TChartSeries> series(CreateSeriesOfCode(c.Code, nullptr));
        EXPECT_EQ(SeriesKindOf(series.get()), c.Kind) << c.Code;
    }
    for (int code : {1, 9, 10, 11, 5})
        Add(code, QString("S%1").arg(code));
    auto dialog = OpenSeries();
    QList<int> images;
    for (int i = 0; i < dialog->lvSeries->topLevelItemCount(); ++i)
        images << dialog->lvSeries->topLevelItem(i)->data(0, Qt::UserRole + 1).toInt();
    EXPECT_EQ(images, QList<int>({0, 8, 9, 10, 4}));
    EXPECT_EQ(dialog->lvSeries->topLevelItem(1)->text(0), "S9");
    // On opening, the first series is current and the General page gives help context 38.
    EXPECT_EQ(dialog->CurrentSeries, Chart()->Series(0));
    EXPECT_EQ(dialog->HelpContext(), 38);
}

TEST_F(SeriesDialog, ValueFormatBuildsAndParses)
{
    // In the general form the digit count becomes that many '#' after the point, and the thousands
    // flag adds "#,". The symbol does not appear.
    EXPECT_EQ(BuildValueFormat(false, "e+", 3, true), "#,##0.###");
    EXPECT_EQ(BuildValueFormat(false, "e+", 2, false), "##0.##");
    // The scientific form ignores the digit count: 7 still gives ten decimal places, and parsing
    // that form reads back 10.
    EXPECT_EQ(BuildValueFormat(true, "E+", 7, true), "0.0#########E+00#");
    const struct {
        const char* Format;
        bool Scientific;
        const char* Symbol;
        int Digits;
        bool Thousands;
    } cases[] = {
        {"#,##0.###", false, "e+", 3, true},
        {"##0.##", false, "e+", 2, false},
        {"0.0#########E-00#", true, "E-", 10, false},
        {"0.0#########e+00#", true, "e+", 10, false},
        {"0.00e0E+0", true, "E+", 4, false},  // an "E" anywhere wins over an "e"
        {"0000", false, "e+", 4, false},       // no point: the whole length
        {"", false, "e+", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Format);
        const TValueFormatSettings s = ParseValueFormat(c.Format);
        EXPECT_EQ(s.Scientific, c.Scientific);
        EXPECT_EQ(s.Symbol, c.Symbol);
        EXPECT_EQ(s.Digits, c.Digits);
        EXPECT_EQ(s.Thousands, c.Thousands);
    }
}

TEST_F(SeriesDialog, ValueFormatPageEditsTheFormatLive)
{
    TChartSeries* series = Add(1, "A");
    auto dialog = OpenSeries();
    // The page opens on the general form with 3 digits and thousands separators, which is
    // "#,##0.###", and the symbol list stays disabled until scientific is chosen.
    EXPECT_TRUE(dialog->rbGeneral->isChecked());
    EXPECT_EQ(dialog->edQuantDig->text(), "3");
    EXPECT_TRUE(dialog->chbThousSep->isChecked());
    EXPECT_FALSE(dialog->cbScientSym->isEnabled());

    dialog->rbScientific->click();
    // Symbol index 3 is "E-". The scientific form then disables the digit and separator controls.
    Pick(dialog->cbScientSym, 3);
    EXPECT_EQ(series->ValueFormat.Get(), "0.0#########E-00#");
    for (QWidget* w : std::initializer_list<QWidget*>{dialog->edQuantDig, dialog->udQuantDig, dialog->chbThousSep})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(dialog->cbScientSym->isEnabled());
    // Going back to general keeps the earlier digits and separator choice.
    dialog->rbGeneral->click();
    EXPECT_EQ(series->ValueFormat.Get(), "#,##0.###");
    dialog->chbThousSep->click();
    EXPECT_EQ(series->ValueFormat.Get(), "##0.###");

    const struct {
        const char* Typed;
        const char* Format;
        const char* Message;
    } cases[] = {
        {"5", "##0.#####", ""},
        {"31", "##0.#####", "The value must be between 1 and 30."},
        {"0", "##0.#####", "The value must be between 1 and 30."},
        {"x", "##0.#####", "It is invalid unit."},
        {"1", "##0.#", ""},
    };
    // Each typed value is checked in order, so every case starts from the format the previous one
    // left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        MessageRecorder messages;
        const QString before = dialog->edQuantDig->text();
        Type(dialog->edQuantDig, c.Typed);
        Leave(dialog->edQuantDig);
        EXPECT_EQ(series->ValueFormat.Get(), c.Format);
        if (*c.Message) {
            ASSERT_EQ(messages.Count(), 1);
            // The message is matched by containment, since it may carry more text than the range
            // sentence.
            EXPECT_TRUE(messages.Texts().first().contains(c.Message)) << messages.Texts().first().toStdString();
            // A rejected value brings back the previous text and leaves the format as it was.
            EXPECT_EQ(dialog->edQuantDig->text(), before);
        } else {
            EXPECT_EQ(messages.Count(), 0);
        }
    }
}

TEST_F(SeriesDialog, MarksPageEditsLiveAndEnablesByItsBoxes)
{
    TChartSeries* series = Add(2, "Bars");
    series->Marks->Visible = true;
    series->Marks->Transparent = false;
    series->Marks->Frame->Visible = true;
    series->Marks->Frame->Width = 1;
    auto dialog = OpenSeries();
    // The Marks page gives help context 39.
    dialog->pgcGraph->setCurrentWidget(dialog->tsMarks);
    EXPECT_EQ(dialog->HelpContext(), 39);
    EXPECT_TRUE(dialog->chbVisMark->isChecked());
    EXPECT_TRUE(dialog->cbeMarkBStyle->isEnabled());

    // Style index 8 is smsXValue. The mark colour box writes the frame colour of the marks.
    Pick(dialog->cbMarkStyle, 8);
    EXPECT_EQ(series->Marks->Style.Get(), smsXValue);
    Pick(dialog->crbBackColor, dialog->crbBackColor->IndexOfColor(clYellow));
    EXPECT_EQ(series->Marks->BackColor.Get(), clYellow);
    Pick(dialog->crbMarkColor, dialog->crbMarkColor->IndexOfColor(clRed));
    EXPECT_EQ(series->Marks->Frame->Color.Get(), clRed);
    Pick(dialog->cbeMarkBStyle, 2);
    EXPECT_EQ(series->Marks->Frame->Style.Get(), psDot);
    Type(dialog->edArrLength, "40");
    Leave(dialog->edArrLength);
    EXPECT_EQ(series->Marks->ArrowLength.Get(), 40);
    // The arrow length is shown back with its "pxl" unit.
    EXPECT_EQ(dialog->edArrLength->text(), "40 pxl");

    Type(dialog->edMarkWidth, "3");
    Leave(dialog->edMarkWidth);
    EXPECT_EQ(series->Marks->Frame->Width.Get(), 3);
    // As with the legend, a frame wider than one pixel offers no border style.
    EXPECT_FALSE(dialog->cbeMarkBStyle->isEnabled());
    dialog->chbTransp->click();
    EXPECT_TRUE(series->Marks->Transparent);
    // Transparent marks have no back colour to edit, and hidden frames no width. The clip box
    // stays enabled.
    EXPECT_FALSE(dialog->crbBackColor->isEnabled());
    dialog->chbMarkBDisplay->click();
    EXPECT_FALSE(series->Marks->Frame->Visible);
    EXPECT_FALSE(dialog->edMarkWidth->isEnabled());
    EXPECT_TRUE(dialog->chbClip->isEnabled());

    dialog->chbVisMark->click();
    EXPECT_FALSE(series->Marks->Visible);
    for (QWidget* w : std::initializer_list<QWidget*>{
             dialog->lbArrLength, dialog->edArrLength, dialog->udArrLength, dialog->chbClip, dialog->lbMarkStyle,
             dialog->cbMarkStyle, dialog->btnFont, dialog->lbMarkColor, dialog->crbMarkColor, dialog->lbMarkBStyle,
             dialog->cbeMarkBStyle, dialog->lbMarkWidth, dialog->edMarkWidth, dialog->udMarkWidth,
             dialog->chbMarkBDisplay, dialog->lbBackColor, dialog->crbBackColor, dialog->chbTransp})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Hiding the marks disables every control on the page except the box that shows them again.
    EXPECT_TRUE(dialog->chbVisMark->isEnabled());
}

TEST_F(SeriesDialog, GeneralPageWritesTheKindsBorderPenAndHidesPagesOfAnInactiveSeries)
{
    auto* area = static_cast<TAreaSeries*>(Add(4, "Area"));
    auto* gantt = static_cast<TGanttSeries*>(Add(9, "Gantt"));
    auto* pie = static_cast<TPieSeries*>(Add(6, "Pie"));
    auto dialog = OpenSeries();
    const struct {
        int Index;
        std::vector<TChartPen*> Pens;
    } cases[] = {{0, {area->AreaLinesPen, area->LinePen}}, {1, {gantt->Pointer->Pen}}, {2, {pie->PiePen}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Index);
        Choose(dialog.get(), c.Index);
        // The border box is clicked only when it is unchecked, so it ends checked whatever each
        // kind starts with.
        if (!dialog->chbBorder->isChecked())
            dialog->chbBorder->click();
        Pick(dialog->crbBorderColor, dialog->crbBorderColor->IndexOfColor(clNavy));
        // Style index 3 is psDashDot. The width of 2 then disables the style list, and "1 pxl"
        // enables it again.
        Pick(dialog->cbeBorderStyle, 3);
        Type(dialog->edBorderWidth, "2");
        Leave(dialog->edBorderWidth);
        for (TChartPen* pen : c.Pens) {
            EXPECT_TRUE(pen->Visible);
            EXPECT_EQ(pen->Color.Get(), clNavy);
            EXPECT_EQ(pen->Style.Get(), psDashDot);
            EXPECT_EQ(pen->Width.Get(), 2);
        }
        EXPECT_FALSE(dialog->cbeBorderStyle->isEnabled());
        Type(dialog->edBorderWidth, "1 pxl");
        Leave(dialog->edBorderWidth);
        EXPECT_TRUE(dialog->cbeBorderStyle->isEnabled());
    }

    // After the loop the pie, the last row, is current, so these changes apply to it.
    dialog->chbInLegend->click();
    EXPECT_FALSE(pie->ShowInLegend);
    dialog->pgcGraph->setCurrentWidget(dialog->tsSerFormat);
    // Deactivating the series while its value format page is open hides that page and the Marks
    // and Function pages. Help returns to the General context, 38.
    dialog->chbActive->click();
    EXPECT_FALSE(pie->Active);
    for (QWidget* page : {dialog->tsMarks, dialog->tsSerFormat, dialog->tsFunc})
        EXPECT_FALSE(Shown(dialog.get(), page)) << page->objectName().toStdString();
    EXPECT_TRUE(Shown(dialog.get(), dialog->tsGeneral));
    EXPECT_EQ(dialog->HelpContext(), 38);
    // An inactive series also disables its General controls. Only activating it again brings back
    // the pages and the controls.
    for (QWidget* w : std::initializer_list<QWidget*>{dialog->chbBorder, dialog->chbInLegend, dialog->crbBorderColor,
                                                      dialog->edBorderWidth, dialog->cbeBorderStyle})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    dialog->chbActive->click();
    EXPECT_TRUE(Shown(dialog.get(), dialog->tsMarks));
    EXPECT_TRUE(Shown(dialog.get(), dialog->tsSerFormat));
    EXPECT_TRUE(dialog->chbBorder->isEnabled());
}

TEST_F(SeriesDialog, FunctionPageChoosesTheSourcesAndComputesAnew)
{
    TChartSeries* a = Add(1, "A");
    TChartSeries* b = Add(1, "B");
    TChartSeries* c = Add(2, "C");
    // Code 18 is an average function series and code 12 an add function series. Each computes
    // points from its assigned sources.
    TChartSeries* avg = Add(18, "Avg");
    TChartSeries* sum = Add(12, "Sum");
    avg->DataSources->Assign({a, b});
    sum->DataSources->Assign({c});
    // Ensures the average has points to lose, so the later count of zero means something.
    ASSERT_GT(avg->Count(), 0);
    auto dialog = OpenSeries();
    // The first series is plain and current, so the Function page is hidden until the average is
    // chosen.
    EXPECT_FALSE(Shown(dialog.get(), dialog->tsFunc));
    Choose(dialog.get(), 3);
    EXPECT_TRUE(Shown(dialog.get(), dialog->tsFunc));
    EXPECT_EQ(dialog->stTypeFunc->text(), "Average function");
    EXPECT_EQ(Items(dialog->lbxSelected), QStringList({"A", "B"}));
    EXPECT_EQ(Items(dialog->lbxAvailable), QStringList({"C"}));  // never another function series
    dialog->pgcGraph->setCurrentWidget(dialog->tsFunc);
    // The Function page gives help context 52.
    EXPECT_EQ(dialog->HelpContext(), 52);

    // Select without a chosen candidate changes nothing.
    dialog->lbxAvailable->clearSelection();
    dialog->bbtnRight->click();
    EXPECT_EQ(avg->DataSources->Count(), 2);

    // Each removal takes row 0, and removed sources are appended after C in the available list.
    for (int i = 0; i < 2; ++i) {
        dialog->lbxSelected->setCurrentRow(0);
        dialog->bbtnLeft->click();
    }
    EXPECT_EQ(avg->DataSources->Count(), 0);
    // With no sources the function holds no points, Deselect has nothing to act on and is
    // disabled, while Select stays enabled.
    EXPECT_EQ(avg->Count(), 0);
    EXPECT_EQ(Items(dialog->lbxAvailable), QStringList({"C", "A", "B"}));
    EXPECT_FALSE(dialog->bbtnLeft->isEnabled());
    EXPECT_TRUE(dialog->bbtnRight->isEnabled());

    // Row 1 is A. A single source gives the average one group, so one point.
    dialog->lbxAvailable->setCurrentRow(1);
    dialog->bbtnRight->click();
    EXPECT_EQ(avg->DataSources->List(), std::vector<TChartSeries*>({a}));
    EXPECT_EQ(avg->Count(), 1);  // one source: one group of the whole series
    // Taking row 0 twice adds C and then B. That empties the candidates and disables Select, and
    // the selected order follows the order of adding.
    for (int i = 0; i < 2; ++i) {
        dialog->lbxAvailable->setCurrentRow(0);
        dialog->bbtnRight->click();
    }
    EXPECT_FALSE(dialog->bbtnRight->isEnabled());
    EXPECT_EQ(Items(dialog->lbxSelected), QStringList({"A", "C", "B"}));

    // From the Function page the next function series opens on its Function page; a plain series hides it.
    Choose(dialog.get(), 4);
    // The Function page stays current when the next chosen series is also a function, and its type
    // label changes to match.
    EXPECT_EQ(dialog->pgcGraph->currentWidget(), dialog->tsFunc);
    EXPECT_EQ(dialog->stTypeFunc->text(), "Add function");
    Choose(dialog.get(), 0);
    EXPECT_FALSE(Shown(dialog.get(), dialog->tsFunc));
}

TEST_F(SeriesDialog, CancelRestoresRecordsOrderSourcesAndThreeD)
{
    TChartSeries* a = Add(1, "A");
    TChartSeries* b = Add(4, "B");
    Add(2, "C");
    TChartSeries* avg = Add(18, "Avg");
    avg->DataSources->Assign({a, b});
    // The point count, 3D flag, records and order are all taken before opening, so each can be
    // compared after Cancel.
    const int points = avg->Count();
    const bool view3D = Chart()->View3D;
    const QString before = Records();
    const std::vector<TChartSeries*> order = Chart()->SeriesList();

    auto dialog = OpenSeries();
    // Editing an item's text renames the series at once, and even an empty title is taken.
    dialog->lvSeries->topLevelItem(0)->setText(0, "");
    EXPECT_EQ(a->Title.Get(), "");
    Choose(dialog.get(), 1);
    // Moving B up reorders the chart. The list row follows with B's name and area kind, and B
    // stays current.
    dialog->bbtnUp->click();
    EXPECT_EQ(Chart()->Series(0), b);
    EXPECT_EQ(dialog->lvSeries->topLevelItem(0)->text(0), "B");
    EXPECT_EQ(dialog->lvSeries->topLevelItem(0)->data(0, Qt::UserRole + 1).toInt(), int(skArea));
    EXPECT_EQ(dialog->CurrentSeries, b);
    dialog->chbVisMark->click();
    dialog->chbActive->click();
    // The 3D box changes the chart's own View3D flag while the dialog is open.
    dialog->chb3D->click();
    EXPECT_NE(Chart()->View3D.Get(), view3D);
    Choose(dialog.get(), 3);
    dialog->lbxSelected->setCurrentRow(0);
    dialog->bbtnLeft->click();
    dialog->lbxSelected->setCurrentRow(0);
    dialog->bbtnLeft->click();
    EXPECT_EQ(avg->Count(), 0);
    // Confirms the edits really changed the snapshot, so the equality after Cancel is not
    // trivially true.
    EXPECT_NE(Records(), before);

    dialog->btnCancel->click();
    EXPECT_EQ(Chart()->SeriesList(), order);
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(a->Title.Get(), "A");
    EXPECT_EQ(Chart()->View3D.Get(), view3D);
    // Cancel brings back the sources, and the average's points are computed again to their former
    // count.
    EXPECT_EQ(avg->Count(), points);
}

TEST_F(SeriesDialog, OkKeepsTheChangesAndMoveButtonsFollowTheSelection)
{
    TChartSeries* a = Add(1, "A");
    TChartSeries* b = Add(1, "B");
    auto dialog = OpenSeries();
    // The first row cannot move up, so the Up button starts disabled.
    EXPECT_FALSE(dialog->bbtnUp->isEnabled());
    EXPECT_TRUE(dialog->bbtnDown->isEnabled());
    // Moving down swaps A and B. The enabled states of the buttons swap as well, because A is now
    // the last row.
    dialog->bbtnDown->click();
    EXPECT_EQ(Chart()->SeriesList(), std::vector<TChartSeries*>({b, a}));
    EXPECT_TRUE(dialog->bbtnUp->isEnabled());
    EXPECT_FALSE(dialog->bbtnDown->isEnabled());
    // Row 1 now holds A, so it is A that gets the new name.
    dialog->lvSeries->topLevelItem(1)->setText(0, "Renamed");
    dialog->btnOk->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Chart()->SeriesList(), std::vector<TChartSeries*>({b, a}));
    EXPECT_EQ(a->Title.Get(), "Renamed");

    // After A gets 501 sample points, the reopened dialog is expected to enable neither move
    // button.
    a->FillSampleValues(501);
    auto again = OpenSeries();
    EXPECT_FALSE(again->bbtnUp->isEnabled());
    EXPECT_FALSE(again->bbtnDown->isEnabled());
}

TEST_F(SeriesDialog, MarksPageStaysOpenAcrossSelections)
{
    Add(2, "Bars");
    Add(6, "Pie");
    auto dialog = OpenSeries();
    dialog->pgcGraph->setCurrentWidget(dialog->tsMarks);
    Choose(dialog.get(), 1);
    // Choosing another series keeps the Marks page open, and CurrentSeries follows the selection.
    EXPECT_EQ(dialog->pgcGraph->currentWidget(), dialog->tsMarks);
    EXPECT_EQ(dialog->CurrentSeries, Chart()->Series(1));
}

TEST_F(SeriesDialog, PreferencesCommandAndLanguageTexts)
{
    Env.CopyLanguageFiles();
    Main->CurLang = 1;
    Add(1, "A");
    // The document is marked saved so that Cancel can be shown to leave it unmodified.
    Child->SetState(dsSaved);
    Main->UpdateActions();
    ASSERT_TRUE(Main->PrefSeries->isEnabled());
    const QString before = Records();
    ModalHook modal;
    modal.Then([&](QDialog* d) {
        auto* series = dynamic_cast<TfmSeries*>(d);
        EXPECT_TRUE(series);
        if (!series)
            return int(mrCancel);
        Open(series);
        EXPECT_EQ(series->windowTitle(), "Ряды");
        EXPECT_EQ(series->pgcGraph->tabText(series->pgcGraph->indexOf(series->tsSerFormat)), "Формат значений меток");
        EXPECT_EQ(series->chbActive->text(), "Активен");
        EXPECT_EQ(series->lbQuantDig2->text(), "Знаков после запятой:");
        EXPECT_EQ(series->bbtnUp->toolTip(), "Вверх");
        EXPECT_EQ(series->bbtnLeft->toolTip(), "Отменить выбор");
        EXPECT_EQ(series->btnCancel->text(), "Отмена");
        // The marks change made before Cancel must leave neither the records nor the document
        // state changed.
        series->chbVisMark->click();
        series->btnCancel->click();
        return series->result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    });
    Main->PrefSeries->trigger();
    EXPECT_EQ(modal.ClassNames, QStringList({"TfmSeries"}));
    EXPECT_EQ(Child->State, dsSaved);
    EXPECT_EQ(Records(), before);
}

TEST_F(SeriesDialog, EveryOfferedPageIsReachableAfterPickingAnotherSeries)
{
    // Kinds with one, two or no Features pages, picked in turn from every open page.
    for (int code : {1, 2, 6, 11, 9, 4, 10})
        Add(code, QString("S%1").arg(code));
    auto dialog = OpenSeries();
    QTabBar* bar = dialog->pgcGraph->tabBar();
    // Tab indexes 0 to 4 are tried, and a tab is clicked only if it exists for the current series,
    // since kinds offer different pages.
    for (int open = 0; open < 5; ++open)
        for (int row = 0; row < dialog->lvSeries->topLevelItemCount(); ++row) {
            SCOPED_TRACE(QString("page %1, series %2").arg(open).arg(row).toStdString());
            if (open < dialog->pgcGraph->count())
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(open).center());
            QTreeWidgetItem* item = dialog->lvSeries->topLevelItem(row);
            // Real mouse clicks on the tab bar and the row go through the same paths as a user's
            // clicks.
            QTest::mouseClick(dialog->lvSeries->viewport(), Qt::LeftButton, {},
                              dialog->lvSeries->visualItemRect(item).center());
            // ASSERT stops at the first mismatch, because every later check would then read the
            // wrong series.
            ASSERT_EQ(dialog->CurrentSeries, Chart()->Series(row));
            ExpectEveryTabReachable(dialog->pgcGraph);
        }
}
