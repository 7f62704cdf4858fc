/*
 * Checks the message box, modal dialog and common file, color and font dialog layer, both with
 * real Qt widgets and through recording seams. Real windows are driven by WhenModalShown, whose
 * timer fires while the call under test is blocked in the dialog's event loop, so the action sees
 * the open window. The seams (MessageRecorder, ModalHook, CommonDialogHook) take queued answers,
 * fall back to a default once the queue is empty, and record what was asked. Clearing a hook with
 * an empty value makes the code under test build the real widget instead.
 */
#include "platform/dialogs.h"
#include "platform/system.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <functional>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs `action` on the modal box once it is up; a guard closes anything left open so a failure never hangs.
void WhenModalShown(std::function<void(QWidget*)> action)
{
    // The zero-delay timer is only serviced once the caller blocks in the dialog's event loop, so
    // the active modal widget is the window the test just opened.
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        // With no modal window the failure is recorded and nothing is clicked; the guard below
        // still closes any window that is open when it fires.
        if (!modal) {
            ADD_FAILURE() << "no modal window";
            return;
        }
        action(modal);
    });
    // Five seconds after scheduling, a modal window that is still open fails the test and is ended
    // with done(0), so the blocked call returns instead of hanging the run.
    QTimer::singleShot(5000, [] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "modal window left open";
            // Only a QDialog can be ended with done(); QMessageBox is one.
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(0);
        }
    });
}

// Finds a button by the object name MsgDlgButton followed by the button's numeric value, so these
// tests rely on CreateMessageBox naming each button that way; an absent button gives nullptr.
QPushButton* ButtonOf(QWidget* box, TMsgDlgBtn b)
{
    return box->findChild<QPushButton*>(QStringLiteral("MsgDlgButton%1").arg(static_cast<int>(b)));
}

} // namespace

TEST(MessageDlg, RealBoxKeepsOpenOnHelpAndReturnsTheButton)
{
    // help.Contexts collects the context of each Help click, checked below as exactly one 75.
    HelpRecorder help;
    // An empty handler makes MessageDlg show a real QMessageBox instead of answering from a
    // recorder.
    SetMessageHandler({});
    bool stillVisibleAfterHelp = false;
    // Runs inside MessageDlg's event loop; the Cancel click is what ends it and gives the result
    // checked below.
    WhenModalShown([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->windowTitle(), "Error");
        // The CR LF pair in the text becomes one newline, and with plain-text format the <b> tags
        // are shown as written rather than as bold.
        EXPECT_EQ(box->text(), "Can't open\n<b>x</b>");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // One button for each member of the set passed to MessageDlg: OK, Cancel and Help.
        EXPECT_EQ(box->buttons().size(), 3);
        ButtonOf(box, mbHelp)->click();
        // Lets any close caused by the Help click be processed before visibility is read; Help
        // must leave the box open.
        QApplication::processEvents();
        stillVisibleAfterHelp = box->isVisible();
        ButtonOf(box, mbCancel)->click();
    });
    // 75 is the help context; it must reach both the help recorder and LastHelpContext.
    const int result = MessageDlg("Can't open\r\n<b>x</b>", mtError, TMsgDlgButtons{mbOK, mbCancel, mbHelp}, 75);
    InstallStrictSeams();
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(stillVisibleAfterHelp);
    EXPECT_EQ(help.Contexts, std::vector<int>{75});
    EXPECT_EQ(LastHelpContext(), 75);
}

// CreateMessageBox builds the box without showing it, so icon, title, default and escape buttons
// can be read directly. In this table the escape button is Cancel when present, else No, else OK,
// and its ModalResult property holds the matching result; for example {mbYes, mbNo} escapes with
// mbNo and mrNo.
TEST(MessageDlg, BoxesByTypeAndButtons)
{
    struct Case {
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        QMessageBox::Icon Icon;
        const char* Title;
        TMsgDlgBtn Default, Escape;
        int EscapeResult;
    };
    const Case cases[] = {
        {mtWarning, {mbOK, mbHelp}, QMessageBox::Warning, "Warning", mbOK, mbOK, mrOk},
        {mtError, {mbOK}, QMessageBox::Critical, "Error", mbOK, mbOK, mrOk},
        {mtInformation, {mbOK, mbCancel}, QMessageBox::Information, "Information", mbOK, mbCancel, mrCancel},
        {mtConfirmation, {mbYes, mbNo, mbCancel}, QMessageBox::Question, "Confirm", mbYes, mbCancel, mrCancel},
        {mtConfirmation, {mbYes, mbNo}, QMessageBox::Question, "Confirm", mbYes, mbNo, mrNo},
    };
    for (const Case& c : cases) {
        // The caller owns the box; unique_ptr deletes it at the end of each pass.
        std::unique_ptr<QMessageBox> box(CreateMessageBox("text", c.Type, c.Buttons, 0));
        EXPECT_EQ(box->icon(), c.Icon);
        EXPECT_EQ(box->windowTitle(), c.Title);
        EXPECT_EQ(box->defaultButton(), ButtonOf(box.get(), c.Default));
        EXPECT_EQ(box->escapeButton(), ButtonOf(box.get(), c.Escape));
        EXPECT_EQ(box->escapeButton()->property("ModalResult").toInt(), c.EscapeResult);
    }
    // DefaultResult is the result of the default button; it is also what a recorder answers once
    // its queue is empty, as the next test shows.
    EXPECT_EQ(DefaultResult({mbYes, mbNo}), mrYes);
    EXPECT_EQ(DefaultResult({mbOK, mbHelp}), mrOk);
    EXPECT_EQ(DefaultResult({mbNo, mbCancel}), mrNo);
}

TEST(MessageDlg, RecorderAnswersFromItsQueueThenTheDefaultButton)
{
    // The recorder stands in for the box: queued answers are used first, one per call, then the
    // default button's result, then DefaultAnswer once set, even a result with no matching button
    // such as mrCancel for {mbOK}.
    MessageRecorder messages;
    messages.Answer(mrNo);
    EXPECT_EQ(MessageDlg("first", mtConfirmation, {mbYes, mbNo}, 3), mrNo);
    EXPECT_EQ(MessageDlg("second", mtConfirmation, {mbYes, mbNo}, 0), mrYes);
    messages.DefaultAnswer = mrCancel;
    EXPECT_EQ(MessageDlg("third", mtWarning, {mbOK}, 0), mrCancel);
    // Every call is recorded with its text, buttons and help context, whatever answered it.
    ASSERT_EQ(messages.Count(), 3);
    EXPECT_EQ(messages.Calls[0].HelpContext, 3);
    EXPECT_EQ(messages.Calls[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
    EXPECT_EQ(messages.Texts(), QStringList({"first", "second", "third"}));
}

TEST(ShowModal, ResultsOfTheRealDialogAndOfTheHook)
{
    // With no modal hook ShowModal runs the dialog's own loop: accept maps to mrOk, reject to
    // mrCancel, and a code given to done() comes back unchanged.
    SetModalHook({});
    struct Case {
        std::function<void(QDialog*)> Close;
        int Result;
    };
    const Case cases[] = {
        {[](QDialog* d) { d->accept(); }, mrOk},
        {[](QDialog* d) { d->reject(); }, mrCancel},
        {[](QDialog* d) { d->done(mrYes); }, mrYes},
    };
    for (const Case& c : cases) {
        QDialog dialog;
        // The reference to c stays valid because the timer fires inside ShowModal, before the loop
        // advances.
        WhenModalShown([&](QWidget* w) { c.Close(qobject_cast<QDialog*>(w)); });
        EXPECT_EQ(ShowModal(&dialog), c.Result);
    }
    InstallStrictSeams();

    // The hook replaces the modal loop: each queued handler gets the dialog and returns its
    // QDialog result, which ShowModal maps as the real loop does, here Accepted to mrOk.
    ModalHook modal;
    modal.Then([](QDialog* d) {
        d->accept();
        return d->result();
    });
    QDialog named;
    named.setObjectName("fmSeriesName");
    EXPECT_EQ(ShowModal(&named), mrOk);
    EXPECT_EQ(ShowModal(&named), mrCancel);  // past the queue: the default, Cancel
    // The hook records the object name of every dialog it is given, including one answered by the
    // default.
    EXPECT_EQ(modal.ObjectNames, QStringList({"fmSeriesName", "fmSeriesName"}));
    EXPECT_EQ(ShowModal(nullptr), mrCancel);
}

TEST(AddFilterExtension, Cases)
{
    // Pairs of description and pattern separated by '|'; the index counts pairs from 1, so index 3
    // is Pictures with *.bmp;*.dib.
    const QString filter = "Charts|*.zav|Templates (*.voz)|*.voz|Pictures|*.bmp;*.dib|All files|*.*";
    struct Case {
        const char* Name;
        int Index;
        const char* DefaultExt;
        const char* Result;
    };
    // Index 3 takes the first pattern, bmp; index 4's *.* gives no extension, so DefaultExt is
    // used, or nothing when it is empty; index 9 is past the list and also falls to DefaultExt. An
    // existing extension is kept, a trailing dot is not doubled, and a dot in a folder name is not
    // an extension.
    const Case cases[] = {
        {"/d/chart", 1, "zav", "/d/chart.zav"},
        {"/d/chart", 2, "zav", "/d/chart.voz"},
        {"/d/chart", 3, "", "/d/chart.bmp"},
        {"/d/chart", 4, "zav", "/d/chart.zav"},
        {"/d/chart", 4, "", "/d/chart"},
        {"/d/chart", 9, "voz", "/d/chart.voz"},
        {"/d/chart.txt", 1, "zav", "/d/chart.txt"},
        {"/d/chart.", 1, "", "/d/chart.zav"},
        {"/d.v/chart", 1, "", "/d.v/chart.zav"},
        {"", 1, "zav", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddFilterExtension(c.Name, filter, c.Index, c.DefaultExt), QString::fromLatin1(c.Result)) << c.Name;
}

TEST(SaveDialog, AddsTheExtensionBeforeAskingToReplace)
{
    TempProgramFolder folder;
    const QString existing = folder.Write("a.zav", "old");
    CommonDialogHook dialogs;
    MessageRecorder messages;

    TSaveDialog save;
    save.Filter = "Charts|*.zav|Templates|*.voz";
    save.DefaultExt = "zav";
    dialogs.ThenFile(folder.FilePath("a"), 1);  // becomes a.zav, which exists
    messages.Answer(mrNo);                     // back to the dialog
    dialogs.ThenFile(folder.FilePath("b"), 2);
    // The extension from filter 1 is added first, so a, which does not exist, is checked as a.zav
    // and triggers the warning; No reopens the dialog, and the second pick becomes b.voz from
    // filter 2.
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, folder.FilePath("b.voz"));
    // FilterIndex follows the filter chosen in the last dialog shown.
    EXPECT_EQ(save.FilterIndex, 2);
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.Last().Text.startsWith("a.zav already exists."));
    EXPECT_EQ(messages.Last().Type, mtWarning);
    // One Execute showed the save dialog twice.
    EXPECT_EQ(dialogs.Kinds, QStringList({"save", "save"}));

    dialogs.ThenFile(folder.FilePath("a"), 1);
    // Yes accepts replacing the existing file, so Execute returns its path.
    messages.Answer(mrYes);
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, existing);

    dialogs.ThenCancel();
    EXPECT_FALSE(save.Execute());
    TOpenDialog open;
    EXPECT_FALSE(open.Execute());  // past the queue: cancelled
    EXPECT_EQ(dialogs.Kinds.last(), "open");
}

TEST(CommonDialogs, RealDialogsGoThroughTheModalSeam)
{
    // An empty common-dialog hook makes each Execute build the real Qt dialog and hand it to
    // ShowModal, where the ModalHook answers in place of the user.
    SetCommonDialogHook({});
    ModalHook modal;

    modal.Then([](QDialog* d) {
        auto* colors = qobject_cast<QColorDialog*>(d);
        EXPECT_NE(colors, nullptr);
        // clNavy arrives as QColor(0, 0, 128), and the picked red maps back to clRed.
        EXPECT_EQ(colors->currentColor(), QColor(0, 0, 128));
        colors->setCurrentColor(QColor(255, 0, 0));
        colors->accept();
        return colors->result();
    });
    TColorDialog color;
    color.Color = clNavy;
    ASSERT_TRUE(color.Execute());
    EXPECT_EQ(color.Color, clRed);

    modal.Then([](QDialog* d) {
        // The font dialog is a plain QDialog holding a QFontDialog named FontChooser and a
        // QComboBox named FontColor whose entries are color names.
        auto* chooser = d->findChild<QFontDialog*>("FontChooser");
        auto* colors = d->findChild<QComboBox*>("FontColor");
        EXPECT_TRUE(chooser && colors);
        QFont f = chooser->currentFont();
        f.setPointSize(14);
        chooser->setCurrentFont(f);
        colors->setCurrentIndex(colors->findText("Red"));
        d->accept();
        return d->result();
    });
    TFontDialog font;
    font.Color = clBlue;
    ASSERT_TRUE(font.Execute());
    EXPECT_EQ(font.Font.pointSize(), 14);
    EXPECT_EQ(font.Color, clRed);

    TempProgramFolder folder;
    MessageRecorder messages;
    modal.Then([&](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        EXPECT_NE(files, nullptr);
        // Each '|' pair becomes one Qt name filter, description then pattern in parentheses, and
        // FilterIndex 2 selects the second.
        EXPECT_EQ(files->nameFilters(), QStringList({"Charts (*.zav)", "Templates (*.voz)"}));
        EXPECT_EQ(files->selectedNameFilter(), "Templates (*.voz)");
        files->selectFile(folder.FilePath("new"));
        d->accept();
        return d->result();
    });
    TSaveDialog save;
    save.Filter = "Charts|*.zav|Templates|*.voz";
    save.FilterIndex = 2;
    save.InitialDir = folder.Path();
    ASSERT_TRUE(save.Execute());
    // The typed name gets .voz from the selected filter; no file of that name exists, so nothing
    // is asked and the recorder stays empty.
    EXPECT_EQ(save.FileName, folder.FilePath("new.voz"));
    EXPECT_EQ(messages.Count(), 0);

    TColorDialog cancelled;
    EXPECT_FALSE(cancelled.Execute());  // the hook's default: Cancel
    // Every dialog shown is recorded by class in order; the font dialog appears as a plain
    // QDialog.
    EXPECT_EQ(modal.ClassNames, QStringList({"QColorDialog", "QDialog", "QFileDialog", "QColorDialog"}));
}

// Qt's font dialog shows a family that is not installed as an installed one and may drop its style; OK on
// what it showed must give back the font exactly, and a change keeps all that it did not touch.
TEST(CommonDialogs, FontDialogKeepsWhatTheUserDidNotChange)
{
    QFont given(QStringLiteral("Arial"));  // not installed on this system
    given.setPointSize(10);
    given.setBold(true);
    struct Case {
        const char* What;
        std::function<void(QFontDialog*)> Change;
        QString Family;
        int Size;
        bool Bold, Italic;
        bool StyleKnown = true;  // Qt's dialog picks the style of a newly chosen family by its own rules
    };
    const QString other = QStringLiteral("DejaVu Serif");
    const Case cases[] = {
        {"nothing", [](QFontDialog*) {}, "Arial", 10, true, false},
        {"the size",
         [](QFontDialog* c) {
             QFont f = c->currentFont();
             f.setPointSize(14);
             c->setCurrentFont(f);
         },
         "Arial", 14, true, false},
        {"italic",
         [](QFontDialog* c) {
             QFont f = c->currentFont();
             f.setItalic(!f.italic());
             c->setCurrentFont(f);
         },
         "Arial", 10, true, true},
        {"the family",
         [&](QFontDialog* c) {
             QFont f = c->currentFont();
             f.setFamily(other);
             c->setCurrentFont(f);
         },
         other, 10, true, false, false},
    };
    ModalHook modal;
    SetCommonDialogHook({});  // the real dialog, driven through the modal seam
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Queued once per case and used by that case's Execute, so c is still the current case
        // when the handler runs.
        modal.Then([&](QDialog* d) {
            auto* chooser = d->findChild<QFontDialog*>("FontChooser");
            EXPECT_NE(chooser, nullptr);
            if (chooser)
                c.Change(chooser);
            d->accept();
            return d->result();
        });
        TFontDialog font;
        // Bold Arial at 10 points is given each time; each case changes one thing in the chooser
        // and checks that the rest comes back as given.
        font.Font = given;
        ASSERT_TRUE(font.Execute());
        EXPECT_EQ(font.Font.family(), c.Family);
        EXPECT_EQ(font.Font.pointSize(), c.Size);
        if (c.StyleKnown) {
            EXPECT_EQ(font.Font.bold(), c.Bold);
            EXPECT_EQ(font.Font.italic(), c.Italic);
        }
        // The given font is never underlined, so underline must not appear in any case.
        EXPECT_FALSE(font.Font.underline());
    }
}
