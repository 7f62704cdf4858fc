/*
 * Tests of the chart document window inside the main window: its first state and status-bar words,
 * the chart size text in each unit and screen density, the 3 key that toggles the 3D view,
 * scrolling of a large chart, which context-menu items show for a clicked part, and the close
 * query with its save, save-as and backup paths. Each test builds a shown main window over seeded
 * settings and takes its first MDI child as Chart1. TRecordedChild records every write request,
 * and Close reports whether the window closed. A QPointer then tells whether the document was
 * destroyed.
 */
#include "charting/chart.h"
#include "documents/uChild.h"
#include "shell/uMain.h"
#include "tests/shell/shell_env.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A document whose writer succeeds or fails on demand, and records how it was asked to write.
class TRecordedChild : public TfmChild {
public:
    using TfmChild::TfmChild;
    // Records the request as "path templateOnly keepState", with each bool printed as 0 or 1 (for
    // example "…/Report.zav 0 0"). On success it marks the document saved without touching the
    // disk.
    bool ChartToFile(bool templateOnly, bool keepState) override
    {
        // The entry is recorded before the branch, so a failing write still leaves one entry, as
        // the "write fails" cases expect.
        Writes << QString("%1 %2 %3").arg(FileName).arg(templateOnly).arg(keepState);
        // Failure runs the real writer on a path in a folder that does not exist, so the base
        // error path and its false result are exercised.
        if (!WriteSucceeds)
            return TfmChild::ChartToFile(templateOnly, keepState);
        SetState(dsSaved);
        return true;
    }
    // Set per case before closing; true makes every write succeed in memory.
    bool WriteSucceeds = true;
    QStringList Writes;
};

class DocumentWindow : public ::testing::Test {
protected:
    // Settings are seeded before the main window is built. Showing it is what gives MDIChildren()
    // a first child, and first() needs the list to be non-empty.
    void SetUp() override
    {
        Env.SeedSettings();
        Main = std::make_unique<TfmRavuvi>();
        Main->ParamStr = {"ravuvi"};
        Main->show();
        Chart1 = Main->MDIChildren().first();
    }
    // The main window goes first, then windows already closed during the test are deleted so
    // nothing outlives the environment.
    void TearDown() override
    {
        Main.reset();
        DeleteClosedWindows();
    }
    // The child is parented to the main window and shown in its own sub-window, which deletes
    // itself on close so a successful close destroys both. It starts Modified so that closing asks
    // the save question.
    TRecordedChild* AddRecorded(const QString& fileName)
    {
        auto* child = new TRecordedChild(Main.get());
        QMdiSubWindow* sub = Main->MDIArea->addSubWindow(child);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        child->FileName = fileName;
        child->SetState(dsModified);
        return child;
    }
    // Returns QWidget::close's answer, which is false when the close query refuses.
    // DeleteClosedWindows runs at once so a QPointer to a closed document is already null when the
    // caller checks it.
    bool Close(TfmChild* child)
    {
        const bool closed = Main->SubWindowOf(child)->close();
        DeleteClosedWindows();
        return closed;
    }

    TShellEnvironment Env;
    std::unique_ptr<TfmRavuvi> Main;
    TfmChild* Chart1 = nullptr;
};

}  // namespace

// Defaults of a fresh chart: 429 by 313 pixels, no series, 40 message entries, a drag position
// with x of -1, and the series counter at 1.
TEST_F(DocumentWindow, NewChartIsOpenedAndShowsItsSize)
{
    EXPECT_EQ(Chart1->State, dsOpened);
    EXPECT_EQ(Main->StatusBar->PanelText(1), "Opened");
    EXPECT_EQ(Chart1->Chart1->Width, 429);
    EXPECT_EQ(Chart1->Chart1->Height, 313);
    EXPECT_EQ(Chart1->Chart1->SeriesCount(), 0);
    EXPECT_TRUE(Chart1->Messages && Chart1->Messages->Count() == 40);
    EXPECT_EQ(Chart1->LastDragPos.x(), -1);
    EXPECT_EQ(Chart1->SeriesCounter, 1);
}

// Each state writes its word to status panel 1. The loop ends on Opened, which the out-of-range
// case below relies on.
TEST_F(DocumentWindow, StateWordsInTheStatusBar)
{
    const struct {
        int State;
        QString Word;
    } cases[] = {{dsModified, "Modified"}, {dsSaved, "Saved"}, {dsOpened, "Opened"}};
    for (const auto& c : cases) {
        Chart1->SetState(static_cast<std::uint8_t>(c.State));
        EXPECT_EQ(Main->StatusBar->PanelText(1), c.Word);
    }
    // A value above 2 is stored and shows nothing new.
    Chart1->SetState(3);
    // State 3 is stored as given while panel 1 keeps "Opened" from the last loop case.
    EXPECT_EQ(Chart1->State, 3);
    EXPECT_EQ(Main->StatusBar->PanelText(1), "Opened");
}

TEST_F(DocumentWindow, ChartSizeInEachUnit)
{
    const TScreenMetrics screen{1920, 1080, 96};
    SetScreenOverride(&screen);
    const struct {
        int Unit;
        QString Text;
    } cases[] = {
        {0, "Width:  429 pixels      Height:  313 pixels"},
        {1, "Width:  4.5 inches      Height:  3.3 inches"},
        {2, "Width:  11.4 cm      Height:  8.3 cm"},
        {3, "Width:  113 mm      Height:  82 mm"},
        {4, "Width:  321 points      Height:  234 points"},
        {5, "Width:  26 picas      Height:  19 picas"},
    };
    for (const auto& c : cases) {
        // SelUnit lives on the main window, and ShowChartSize reads it on each call, so every case
        // needs only the new unit.
        Main->SelUnit = static_cast<std::uint8_t>(c.Unit);
        Chart1->ShowChartSize();
        EXPECT_EQ(Main->StatusBar->PanelText(0), c.Text) << c.Unit;
    }
    // At 120 pixels per inch the same chart is smaller.
    const TScreenMetrics fine{1920, 1080, 120};
    SetScreenOverride(&fine);
    Main->SelUnit = 2;
    // At 120 ppi, 429/120·2.54 = 9.08 cm and 313/120·2.54 = 6.63 cm, which show as 9.1 and 6.6.
    // ChartSizeText returns the text without writing the panel.
    EXPECT_EQ(Chart1->ChartSizeText(), "Width:  9.1 cm      Height:  6.6 cm");
    // The language file's words, trimmed as the file keeps them, give single blanks.
    Env.CopyLanguageFiles();
    Chart1->LoadMesResources();
    EXPECT_EQ(Chart1->ChartSizeText(), "Width: 9.1 cm   Height: 6.6 cm");
}

TEST_F(DocumentWindow, TheThreeKeyTogglesTheThreeDViewWhateverShiftAndTheLayoutMakeOfIt)
{
    // Keys as X11 delivers them: the X keycode of the key's place (12 is the digit row's 3, 89 the
    // keypad's) and the keysym the layout makes of it; without a keycode the key itself decides.
    const struct {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        QString Text;
        quint32 KeyCode, KeySym;
        bool Toggles;
    } cases[] = {
        {"3", Qt::Key_3, Qt::NoModifier, "3", 12, 0x33, true},
        {"Shift+3 on a US layout", Qt::Key_NumberSign, Qt::ShiftModifier, "#", 12, 0x23, true},
        {"the 3 key on a French layout", Qt::Key_QuoteDbl, Qt::NoModifier, "\"", 12, 0x22, true},
        {"the 3 key on a Russian layout, Shift held", Qt::Key_NumberSign, Qt::ShiftModifier, "\u2116", 12, 0x6b0,
         true},
        {"Ctrl+Alt+3", Qt::Key_3, Qt::ControlModifier | Qt::AltModifier, "", 12, 0x33, true},
        {"the keypad's 3", Qt::Key_3, Qt::KeypadModifier, "3", 89, 0xffb3, false},
        {"a # elsewhere", Qt::Key_NumberSign, Qt::NoModifier, "#", 51, 0x23, false},
        {"3 from a platform without keycodes", Qt::Key_3, Qt::NoModifier, "3", 0, 0, true},
        {"the keypad's 3 from a platform without keycodes", Qt::Key_3, Qt::KeypadModifier, "3", 0, 0, false},
    };
    // Native key events reach the focused widget, so focus must be on the document before any case
    // runs.
    UserKeys keys(Main.get());
    ASSERT_EQ(QApplication::focusWidget(), Chart1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from Opened so that only this key's effect can turn the state to
        // Modified.
        Chart1->SetState(dsOpened);
        const bool before = Chart1->Chart1->View3D;
        keys.Native(c.Key, c.Modifiers, c.Text, c.KeyCode, c.KeySym);
        // The check compares with the value before the key, because earlier toggling cases leave
        // View3D flipped. Every keycode-12 case toggles whatever text or modifiers come with it,
        // while a '#' on keycode 51 does not.
        EXPECT_EQ(static_cast<bool>(Chart1->Chart1->View3D), c.Toggles ? !before : before);
        EXPECT_EQ(Chart1->State, c.Toggles ? dsModified : dsOpened);
    }
}

// At 500 by 400 the default 429 by 313 chart fits, so both scroll ranges start at zero.
TEST_F(DocumentWindow, AChartLargerThanTheWindowScrolls)
{
    QMdiSubWindow* sub = Main->SubWindowOf(Chart1);
    sub->showNormal();
    sub->resize(500, 400);
    // Lets the resize and relayout take effect before the scroll bar ranges are read.
    QCoreApplication::processEvents();
    QScrollArea* scroll = Chart1->ChartScroll;
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);

    Chart1->Chart1->Width = 1600;
    Chart1->Chart1->Height = 1200;
    QCoreApplication::processEvents();
    // Setting Width and Height resizes the chart widget itself once events are processed.
    EXPECT_EQ(Chart1->Chart1->size(), QSize(1600, 1200));
    ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // Scrolled to the end, the chart's bottom-right corner (its resize handle) is within the window.
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // (1599, 1199) is the last pixel inside a 1600 by 1200 chart.
    const QPoint corner = Chart1->Chart1->mapTo(scroll->viewport(), QPoint(1599, 1199));
    EXPECT_TRUE(scroll->viewport()->rect().contains(corner)) << corner.x() << "," << corner.y();
}

// Among the optional items, only those listed for a case may be visible after the popup. Part 0
// shows none of them, parts 1 and 2 both show the title item, and the series items need mouse mode
// 15 with part 6.
TEST_F(DocumentWindow, ContextMenuShowsThePartsItems)
{
    const struct {
        int MouseMode;
        int ClickedPart;
        std::vector<QAction* TfmChild::*> Shown;
    } cases[] = {
        {0, 0, {}},
        {0, 1, {&TfmChild::ppmTitle}},
        {0, 2, {&TfmChild::ppmTitle}},
        {0, 3, {&TfmChild::ppmLegend}},
        {0, 4, {&TfmChild::ppmAxis}},
        {0, 5, {&TfmChild::ppmWalls}},
        {15, 6, {&TfmChild::ppmSeries, &TfmChild::ppmNewMarker}},
    };
    const std::vector<QAction* TfmChild::*> optional = {&TfmChild::ppmNewMarker, &TfmChild::ppmTitle,
                                                        &TfmChild::ppmLegend,    &TfmChild::ppmAxis,
                                                        &TfmChild::ppmWalls,     &TfmChild::ppmSeries};
    for (const auto& c : cases) {
        Chart1->MouseMode = static_cast<std::uint8_t>(c.MouseMode);
        Chart1->ClickedPart = static_cast<std::uint8_t>(c.ClickedPart);
        // The title editor is shown before each popup so the check below proves the popup hides
        // it.
        Chart1->mmTitle->show();
        // The canvas item shows in every case, whatever part was clicked.
        Chart1->PopupMenuPopup();
        for (auto item : optional) {
            const bool expected = std::find(c.Shown.begin(), c.Shown.end(), item) != c.Shown.end();
            EXPECT_EQ((Chart1->*item)->isVisible(), expected) << c.ClickedPart << " " << (Chart1->*item)->text().toStdString();
        }
        EXPECT_TRUE(Chart1->ppmCanvas->isVisible());
        EXPECT_TRUE(Chart1->mmTitle->isHidden());
    }
}

TEST_F(DocumentWindow, CloseQueryAnswers)
{
    // A folder that does not exist: the real writer behind a failing write cannot create the file.
    const QString document = Env.Path("Missing/Report.zav");
    // A .voz name is written with templateOnly 1 (the "yes, a template" case), a .zav name with 0.
    const QString templ = Env.Path("Missing/Plain.voz");
    const struct {
        const char* Name;
        QString FileName;
        int Answer;
        bool WriteSucceeds;
        bool Closed;
        QStringList Writes;
    } cases[] = {
        {"cancel", document, mrCancel, true, false, {}},
        {"no", document, mrNo, true, true, {}},
        {"yes, a document", document, mrYes, true, true, {document + " 0 0"}},
        {"yes, a template", templ, mrYes, true, true, {templ + " 1 0"}},
        {"yes, but the write fails", document, mrYes, false, false, {document + " 0 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Env.Recorder.Clear();
        TRecordedChild* child = AddRecorded(c.FileName);
        child->WriteSucceeds = c.WriteSucceeds;
        // Queues the button the next message dialog returns.
        Env.Answer(c.Answer);
        const QPointer<TRecordedChild> alive(child);
        EXPECT_EQ(Close(child), c.Closed);
        EXPECT_EQ(alive.isNull(), c.Closed);
        ASSERT_GE(Env.Messages.size(), 1u);
        // The question names only the file, not its folder.
        EXPECT_EQ(Env.Messages[0].Text, "Do save Chart changes to '" + QFileInfo(c.FileName).fileName() + "' File?");
        EXPECT_EQ(Env.Messages[0].Type, mtWarning);
        EXPECT_EQ(Env.Messages[0].Buttons, TMsgDlgButtons({mbYes, mbNo, mbCancel}));
        // Only a window that stayed open can be inspected. A refused close must leave its writes,
        // state and name untouched.
        if (alive) {
            EXPECT_EQ(alive->Writes, c.Writes);
            // Whatever kept it open, the document is as it was.
            EXPECT_EQ(alive->State, dsModified);
            EXPECT_EQ(alive->FileName, c.FileName);
            // Deleting the sub-window directly ends the case without running the close query
            // again.
            delete Main->SubWindowOf(alive);
        }
    }
}

TEST_F(DocumentWindow, UnmodifiedDocumentClosesWithoutAsking)
{
    // Chart1 is still Opened, so it closes with no message.
    EXPECT_TRUE(Close(Chart1));
    EXPECT_TRUE(Env.Messages.empty());
}

// A chart named "Chart2" with no folder takes Yes to the save dialog. There the filter index, not
// the extension, picks template or document: the same Mine.voz is written "0 0" under filter 1 and
// "1 0" under filter 2.
TEST_F(DocumentWindow, YesOnANeverSavedChartGoesThroughSaveAs)
{
    const QString chosen = Env.Path("Missing/Mine.voz");  // a write there fails
    const struct {
        const char* Name;
        bool Confirm;
        int FilterIndex;
        bool WriteSucceeds;
        bool Closed;
        QStringList Writes;
    } cases[] = {
        {"cancelled", false, 1, true, false, {}},
        {"as a document", true, 1, true, true, {chosen + " 0 0"}},
        {"as a template", true, 2, true, true, {chosen + " 1 0"}},
        {"the write fails", true, 1, false, false, {chosen + " 0 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRecordedChild* child = AddRecorded("Chart2");
        child->WriteSucceeds = c.WriteSucceeds;
        QString proposed;
        // The handler answers the next dialog. It reads the name the dialog proposes, then
        // substitutes the chosen path and filter.
        Env.Dialogs.Then([&](TCommonDialog& dialog) {
            auto& save = dynamic_cast<TSaveDialog&>(dialog);
            proposed = save.FileName;
            save.FileName = chosen;
            save.FilterIndex = c.FilterIndex;
            return c.Confirm;
        });
        Env.Answer(mrYes);
        const QPointer<TRecordedChild> alive(child);
        EXPECT_EQ(Close(child), c.Closed);
        EXPECT_EQ(proposed, "Chart2");
        if (alive) {
            EXPECT_EQ(alive->Writes, c.Writes);
            // When the dialog is cancelled or the write fails, the name falls back to "Chart2".
            EXPECT_EQ(alive->FileName, "Chart2");
            EXPECT_EQ(alive->State, dsModified);
            delete Main->SubWindowOf(alive);
        }
        DeleteClosedWindows();
    }
}

// Closing a saved document removes the file named as the document with a "~" in front, in the same
// folder. The document itself and other "~" files stay.
TEST_F(DocumentWindow, DestroyingTheWindowDeletesItsBackup)
{
    const QString document = Env.Folder.Write("Save/Report.zav", "x");
    const QString backup = Env.Folder.Write("Save/~Report.zav", "x");
    const QString other = Env.Folder.Write("Save/~Other.zav", "x");
    TRecordedChild* child = AddRecorded(document);
    // Saved, so the close asks nothing.
    child->SetState(dsSaved);
    EXPECT_TRUE(Close(child));
    EXPECT_FALSE(QFileInfo::exists(backup));
    EXPECT_TRUE(QFileInfo::exists(document));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(Env.Messages.empty());
}

TEST_F(DocumentWindow, AFolderNamedLikeTheBackupIsLeftAlone)
{
    const QString document = Env.Folder.Write("Save/Report.zav", "x");
    // A folder in the backup's place cannot be removed as a file.
    QDir().mkpath(Env.Path("Save/~Report.zav"));
    Env.Folder.Write("Save/~Report.zav/keep", "x");
    TRecordedChild* child = AddRecorded(document);
    child->SetState(dsSaved);
    // The close still succeeds with no message, and the folder and its content stay.
    EXPECT_TRUE(Close(child));
    EXPECT_TRUE(Env.Messages.empty());
    EXPECT_TRUE(QFileInfo::exists(Env.Path("Save/~Report.zav/keep")));
}

TEST_F(DocumentWindow, RussianTexts)
{
    Env.CopyLanguageFiles();
    // Language 1 gives the Russian texts. LoadMesResources rereads the menu captions and the
    // messages from the copied files.
    Main->CurLang = 1;
    Chart1->LoadMesResources();
    Chart1->SetState(dsModified);
    EXPECT_EQ(Main->StatusBar->PanelText(1), "Изменён");
    EXPECT_EQ(Chart1->ppmAddGraph->text(), "&Добавить ряд...");
    EXPECT_EQ(Chart1->Messages->Values("WarSaveChange"), "Сохранить изменения диаграммы в файле '%s'?");
}
