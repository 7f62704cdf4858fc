#include "tests/data/data_fixture.h"
#include "tests/data/formula_fixture.h"

#include "data/uFormula.h"
#include "data/uTableInsert.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// The dialog as the editor shows it, in a window of its own.
class InsertRowDialogTest : public ::testing::Test {
protected:
    TfmTableInsert& Open()
    {
        Dialog = std::make_unique<TfmTableInsert>();
        Dialog->show();
        return *Dialog;
    }
    // Types into the row count as a user does: enters the edit, replaces its text, leaves it.
    bool Type(const QString& text)
    {
        Dialog->edRowCountEnter();
        Dialog->edRowCount->setText(text);
        return Dialog->edRowCountExit();
    }

    TempProgramFolder Folder;  // no language file: the built-in messages and design texts
    MessageRecorder Messages;
    std::unique_ptr<TfmTableInsert> Dialog;
};

}  // namespace

TEST_F(InsertRowDialogTest, OpensWithOneRowAfterTheSelection)
{
    TfmTableInsert& dialog = Open();
    EXPECT_EQ(dialog.windowTitle(), "Insert Row");
    EXPECT_EQ(dialog.edRowCount->text(), "1");
    EXPECT_EQ(dialog.udRowCount->Position(), 1);
    EXPECT_TRUE(dialog.rbAfter->isChecked());
    EXPECT_FALSE(dialog.rbBefore->isChecked());
    EXPECT_EQ(dialog.focusWidget(), dialog.btnOk);

    HelpRecorder help;
    dialog.btnHelp->click();
    EXPECT_EQ(help.Contexts, std::vector<int>{67});
    EXPECT_EQ(Messages.Count(), 0);
}

// A count from 1 to 1000 becomes the up-down's position and stays as typed; anything else shows why, puts the
// text back and keeps the last accepted count.
TEST_F(InsertRowDialogTest, RowCountIsCheckedWhenTheEditIsLeft)
{
    const struct {
        const char* Typed;
        QString Message;  // empty: accepted
        TMsgDlgButtons Buttons;
        int Help;
    } cases[] = {
        {"1000", {}, {}, 0},
        {" 25 ", {}, {}, 0},
        {"1", {}, {}, 0},
        {"1001", BuiltIn("WarValue", {1, 1000}), {mbOK}, 0},
        {"0", BuiltIn("WarValue", {1, 1000}), {mbOK}, 0},
        {"-3", BuiltIn("WarValue", {1, 1000}), {mbOK}, 0},
        {"99999999999", BuiltIn("WarConvert"), {mbOK, mbHelp}, 76},
        {"abc", BuiltIn("WarConvert"), {mbOK, mbHelp}, 76},
        {"2 rows", BuiltIn("WarConvert"), {mbOK, mbHelp}, 76},
        {"", BuiltIn("WarConvert"), {mbOK, mbHelp}, 76},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        TfmTableInsert& dialog = Open();
        ASSERT_TRUE(Type("7"));
        Messages.Clear();
        const bool accepted = Type(QString::fromUtf8(c.Typed));
        EXPECT_EQ(accepted, c.Message.isEmpty());
        if (accepted) {
            EXPECT_EQ(Messages.Count(), 0);
            EXPECT_EQ(dialog.edRowCount->text(), QString::fromUtf8(c.Typed));
            EXPECT_EQ(dialog.udRowCount->Position(), QString::fromUtf8(c.Typed).trimmed().toInt());
        } else {
            ASSERT_EQ(Messages.Count(), 1);
            EXPECT_EQ(Messages.Last().Text, c.Message);
            EXPECT_EQ(Messages.Last().Type, mtWarning);
            EXPECT_EQ(Messages.Last().Buttons, c.Buttons);
            EXPECT_EQ(Messages.Last().HelpContext, c.Help);
            EXPECT_EQ(dialog.edRowCount->text(), "7");
            EXPECT_EQ(dialog.udRowCount->Position(), 7);
            EXPECT_EQ(dialog.focusWidget(), dialog.edRowCount);
        }
    }
}

TEST_F(InsertRowDialogTest, LeavingTheEditByFocusRunsItsCheck)
{
    TfmTableInsert& dialog = Open();
    QApplication::setActiveWindow(&dialog);
    dialog.edRowCount->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (!dialog.edRowCount->hasFocus())
        GTEST_SKIP() << "the platform gives no focus";
    dialog.edRowCount->setText("12");
    // Until the edit is left the up-down keeps the last accepted count.
    EXPECT_EQ(dialog.udRowCount->Position(), 1);
    dialog.rbBefore->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(dialog.udRowCount->Position(), 12);
    EXPECT_EQ(Messages.Count(), 0);

    dialog.edRowCount->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    dialog.edRowCount->setText("2000");
    dialog.rbBefore->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.Last().Text, BuiltIn("WarValue", {1, 1000}));
    EXPECT_EQ(dialog.edRowCount->text(), "12");
    EXPECT_TRUE(dialog.edRowCount->hasFocus());
    EXPECT_EQ(dialog.udRowCount->Position(), 12);
}

// The up-down's arrows and the arrow keys in the edit step the count within 1 to 1000.
TEST_F(InsertRowDialogTest, ArrowsStepTheCount)
{
    TfmTableInsert& dialog = Open();
    UserKeys keys(&dialog);
    dialog.edRowCount->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dialog.edRowCount);
    dialog.udRowCount->UpButton->click();
    EXPECT_EQ(dialog.edRowCount->text(), "2");
    dialog.udRowCount->DownButton->click();
    dialog.udRowCount->DownButton->click();
    EXPECT_EQ(dialog.edRowCount->text(), "1");
    EXPECT_EQ(dialog.udRowCount->Position(), 1);

    // A typed count is the base the keys step from.
    dialog.edRowCount->setText("999");
    keys.Type(QKeySequence(Qt::Key_Up));
    EXPECT_EQ(dialog.edRowCount->text(), "1000");
    keys.Type(QKeySequence(Qt::Key_Up));
    EXPECT_EQ(dialog.udRowCount->Position(), 1000);
    keys.Type(QKeySequence(Qt::Key_Down));
    EXPECT_EQ(dialog.edRowCount->text(), "999");

    // A bad typed count is refused before stepping.
    dialog.edRowCount->setText("x");
    keys.Type(QKeySequence(Qt::Key_Up));
    ASSERT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.Last().Text, BuiltIn("WarConvert"));
    EXPECT_EQ(dialog.udRowCount->Position(), 999);
    EXPECT_EQ(dialog.edRowCount->text(), "999");
}

// OK with a count typed and never left (Enter in the edit) takes that count, or stays open with the reason.
TEST_F(InsertRowDialogTest, OkChecksATypedCount)
{
    TfmTableInsert& dialog = Open();
    UserKeys keys(&dialog);
    dialog.edRowCount->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dialog.edRowCount);
    dialog.edRowCount->setText("5000");
    keys.Type(QKeySequence(Qt::Key_Return));
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.Last().Text, BuiltIn("WarValue", {1, 1000}));

    dialog.edRowCount->setText("50");
    keys.Type(QKeySequence(Qt::Key_Return));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(dialog.udRowCount->Position(), 50);

    // Cancel checks nothing.
    TfmTableInsert& again = Open();
    again.edRowCount->setText("abc");
    again.btnCancel->click();
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(Messages.Count(), 1);
}

TEST_F(InsertRowDialogTest, ShippedLanguagesNameEveryControl)
{
    const struct {
        const char* File;
        QString Caption, Group, Before, After, Count, Ok;
    } languages[] = {
        {"English.ini", "Insert Row", "Inserting row mode", "Before selection", "After selection", "Row count:", "Ok"},
        {"Russian.ini", "Вставка строк", "Режим вставки строк", "Перед выделением", "После выделения", "Число строк:",
         "ОК"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.File);
        // Without a choice in the settings the dialogs read English.ini.
        QFile::remove(Folder.FilePath("English.ini"));
        ASSERT_TRUE(QFile::copy(QString(RAVUVI_SOURCE_DIR "/resources/") + l.File, Folder.FilePath("English.ini")));
        TfmTableInsert& dialog = Open();
        EXPECT_EQ(dialog.windowTitle(), l.Caption);
        EXPECT_EQ(dialog.gbInsert->title(), l.Group);
        EXPECT_EQ(dialog.rbBefore->text(), l.Before);
        EXPECT_EQ(dialog.rbAfter->text(), l.After);
        EXPECT_EQ(dialog.lbRowCount->text(), l.Count);
        EXPECT_EQ(dialog.btnOk->text(), l.Ok);
    }
    // One entry more and the built-in captions stay.
    Folder.Write("English.ini", "[fmTableInsert]\nCaption=X\n10=A\n1=B\n2=C\n20=D\n21=E\n"
                                "[Buttons]\n100=O\n101=P\n102=Q\n103=R\n");
    EXPECT_EQ(Open().windowTitle(), "Insert Row");
    EXPECT_EQ(Dialog->rbBefore->text(), "Before selection");
}

// ---- the editor's Insert Row command through the dialog ------------------------------------------------------

namespace {

class InsertRowCommandTest : public DataEditorTest {
protected:
    void OpenPoints(int n)
    {
        auto* series = Add<TPointSeries>("points");
        for (int i = 1; i <= n; ++i)
            series->AddXY(i, 10 * i, QString("l%1").arg(i));
        Open();
    }
};

// The user's answers in the dialog: before or after, and the count typed.
ModalHook::Action Answer(bool before, const char* count, bool ok = true)
{
    return [=](QDialog* d) {
        auto* dialog = qobject_cast<TfmTableInsert*>(d);
        EXPECT_TRUE(dialog);
        if (!dialog)
            return static_cast<int>(mrCancel);
        dialog->show();
        (before ? dialog->rbBefore : dialog->rbAfter)->click();
        dialog->edRowCount->setText(QString::fromUtf8(count));
        (ok ? dialog->btnOk : dialog->btnCancel)->click();
        return dialog->result() == QDialog::Accepted ? static_cast<int>(mrOk) : static_cast<int>(mrCancel);
    };
}

}  // namespace

TEST_F(InsertRowCommandTest, RowsGoBeforeOrAfterTheCurrentRow)
{
    const struct {
        const char* Name;
        int CurrentRow;
        bool Before;
        const char* Count;
        bool Ok;
        QStringList Rows;
    } cases[] = {
        {"two before row 1", 1, true, "2", true, {"||", "||", "1|10|l1", "2|20|l2", "3|30|l3"}},
        {"one after row 1", 1, false, "1", true, {"1|10|l1", "||", "2|20|l2", "3|30|l3"}},
        {"two after the last row", 3, false, "2", true, {"1|10|l1", "2|20|l2", "3|30|l3", "||", "||"}},
        {"cancelled", 2, true, "2", false, {"1|10|l1", "2|20|l2", "3|30|l3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Editor.reset();
        Child = std::make_unique<TfmChild>();
        OpenPoints(3);
        Editor->SetTableState(0, tsLoaded);
        ASSERT_TRUE(Editor->EditInsertRow->isEnabled());
        Grid()->SetCurrentCell(2, c.CurrentRow);
        ModalHook modal;
        modal.Then(Answer(c.Before, c.Count, c.Ok));
        Editor->EditInsertRow->trigger();
        EXPECT_EQ(modal.ClassNames, QStringList{"TfmTableInsert"});
        EXPECT_EQ(Rows(), c.Rows);
        // Rows stay numbered 1, 2, ...
        EXPECT_EQ(Grid()->Cells(0, Grid()->RowCount() - 1), QString::number(c.Rows.size()));
        // Empty rows change no value: the table keeps its state.
        EXPECT_EQ(Editor->TableState(0), tsLoaded);
    }
    EXPECT_EQ(Messages.Count(), 0);
}

// A selection dragged with the mouse, down or up: the rows go before its first row or after its last,
// wherever the current row ended.
TEST_F(InsertRowCommandTest, RowsGoBeforeOrAfterTheWholeSelection)
{
    const QStringList points = {"1|10|l1", "2|20|l2", "3|30|l3", "4|40|l4"};
    const struct {
        const char* Name;
        int From, To;
        bool Before;
        int At;  // index of the empty row in the table's rows
    } cases[] = {
        {"dragged down, before", 2, 3, true, 1},
        {"dragged down, after", 2, 3, false, 3},
        {"dragged up, before", 3, 2, true, 1},
        {"dragged up, after", 3, 2, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Editor.reset();
        Child = std::make_unique<TfmChild>();
        OpenPoints(4);
        QWidget* viewport = Grid()->viewport();
        const QPoint from = Grid()->visualRect(Grid()->model()->index(c.From - 1, 1)).center();
        const QPoint to = Grid()->visualRect(Grid()->model()->index(c.To - 1, 1)).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        ASSERT_EQ(Grid()->Selection().Top, std::min(c.From, c.To));
        ASSERT_EQ(Grid()->Selection().Bottom, std::max(c.From, c.To));
        ModalHook modal;
        modal.Then(Answer(c.Before, "1"));
        UserKeys(Editor.get()).Type(QKeySequence("Ins"));
        QStringList expected = points;
        expected.insert(c.At, "||");
        EXPECT_EQ(Rows(), expected);
    }
}

// The count typed in the dialog reaches the table only through its check; a refused count inserts nothing.
TEST_F(InsertRowCommandTest, RefusedCountsInsertNothing)
{
    OpenPoints(2);
    ModalHook modal;
    modal.Then([](QDialog* d) {
        auto* dialog = static_cast<TfmTableInsert*>(d);
        dialog->show();
        dialog->edRowCount->setText("1001");
        dialog->btnOk->click();  // refused: the dialog stays open
        EXPECT_TRUE(dialog->isVisible());
        dialog->btnCancel->click();
        return static_cast<int>(mrCancel);
    });
    QTest::keyClick(Grid(), Qt::Key_Insert);
    EXPECT_EQ(modal.Count(), 1);
    EXPECT_EQ(Messages.Texts(), QStringList{BuiltIn("WarValue", {1, 1000})});
    EXPECT_EQ(Grid()->RowCount(), 3);

    // 1000 rows at once are accepted; the table limit stays the editor's.
    modal.Then(Answer(false, "1000"));
    Editor->EditInsertRow->trigger();
    EXPECT_EQ(Grid()->RowCount(), 1003);
}
