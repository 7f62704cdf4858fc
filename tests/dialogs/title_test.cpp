// The Title and Foot dialog: every control edits the chosen element live, Cancel brings both back exactly,
// OK through Preferences > Title marks the document; the width check, the enabling rules, help by page,
// placement beside the element and the language texts.
#include "data/uFormula.h"
#include "dialogs/uTitle.h"
#include "tests/dialogs/dialogs_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Fixture that opens TfmTitle over the child. Top-level nodes 0 and 1 of tvTitle pick the title
// and the foot.
class TitleDialog : public DialogTest {
protected:
    std::unique_ptr<TfmTitle> OpenTitle()
    {
        auto dialog = std::make_unique<TfmTitle>(Child);
        Open(dialog.get());
        return dialog;
    }
    // Changing the current item is what makes the dialog load that element's values.
    static void Choose(TfmTitle* d, int node) { d->tvTitle->setCurrentItem(d->tvTitle->topLevelItem(node)); }
    static bool PageShown(TfmTitle* d, QWidget* page) { return d->pgcTitle->isTabVisible(d->pgcTitle->indexOf(page)); }
};

}  // namespace

// Each control writes into the element of the chosen node at once; Cancel gives both back exactly.
TEST_F(TitleDialog, EditsGoLiveAndCancelRestoresBothElements)
{
    // The foot is made visible before the snapshot, so Cancel must also keep it visible.
    Chart()->Foot->Visible = true;
    const QString before = Section(3);
    // The hook answers common dialogs without showing a window; Then, below, decides the outcome
    // of the next font dialog.
    CommonDialogHook fonts;
    auto dialog = OpenTitle();
    for (int node : {0, 1}) {
        SCOPED_TRACE(node);
        TChartTitle* element = node == 0 ? Chart()->Title.get() : Chart()->Foot.get();
        Choose(dialog.get(), node);
        // Alignment items 2 and 0 give right and left justification; trying both shows each click
        // writes at once.
        dialog->rgAlignTitle->Items[2]->click();
        EXPECT_EQ(element->Alignment, taRightJustify);
        dialog->rgAlignTitle->Items[0]->click();
        EXPECT_EQ(element->Alignment, taLeftJustify);
        Pick(dialog->crbTitle, dialog->crbTitle->IndexOfColor(clYellow));
        EXPECT_EQ(element->Color, clYellow);
        dialog->chbFrame->click();
        EXPECT_TRUE(element->Frame->Visible);
        Pick(dialog->crbTitleFrame, dialog->crbTitleFrame->IndexOfColor(clRed));
        EXPECT_EQ(element->Frame->Color, clRed);
        Pick(dialog->cbeStyleTitle, 3);
        EXPECT_EQ(element->Frame->Style, psDashDot);
        // One click on the up button moves the width from 1 to 2, and the edit shows it with its
        // pxl unit.
        dialog->udWTitle->UpButton->click();
        EXPECT_EQ(element->Frame->Width, 2);
        EXPECT_EQ(dialog->edLWTitle->text(), "2 pxl");
        dialog->mmTitle->setPlainText(QString("First %1\nSecond").arg(node));
        EXPECT_EQ(element->Text->List(), QStringList({QString("First %1").arg(node), "Second"}));
        // The hooked font dialog returns true with size 17 and green, which the element takes as
        // an accepted choice.
        fonts.Then([](TCommonDialog& d) {
            auto& f = static_cast<TFontDialog&>(d);
            f.Font = QFont("DejaVu Serif", 17);
            f.Color = clGreen;
            return true;
        });
        dialog->btnFontTitle->click();
        EXPECT_EQ(element->Font->Size, 17);
        EXPECT_EQ(element->Font->Color, clGreen);
        // Visibility is switched off last, because a hidden element disables the other controls
        // (see the help test).
        dialog->chbTitle->click();
        EXPECT_FALSE(element->Visible);
    }
    // Choosing a node loads that element's values.
    Choose(dialog.get(), 0);
    EXPECT_EQ(dialog->mmTitle->toPlainText(), "First 0\nSecond");
    EXPECT_FALSE(dialog->chbTitle->isChecked());
    dialog->btnCancel->click();
    EXPECT_EQ(Section(3), before);
}

// A font dialog the user cancels leaves the font as it was.
TEST_F(TitleDialog, CancelledFontDialogChangesNothing)
{
    CommonDialogHook fonts;
    // ThenCancel makes the hooked font dialog report a cancel. Kinds shows that exactly one font
    // dialog was asked for.
    fonts.ThenCancel();
    const QString before = Section(3);
    auto dialog = OpenTitle();
    dialog->btnFontTitle->click();
    EXPECT_EQ(fonts.Kinds, QStringList({"font"}));
    EXPECT_EQ(Section(3), before);
}

// Preferences > Title: OK keeps the change and marks the document Modified; Cancel gives the chart back
// and leaves the state.
TEST_F(TitleDialog, PreferencesCommandMarksTheDocumentOnOkOnly)
{
    // Each pass resets the document to Saved and updates the actions, so PrefTitle is enabled and
    // the state change can be seen.
    for (int result : {mrCancel, mrOk}) {
        SCOPED_TRACE(result);
        const QString before = Section(3);
        Child->SetState(dsSaved);
        Main->UpdateActions();
        ASSERT_TRUE(Main->PrefTitle->isEnabled());
        ModalHook modal;
        // ModalHook runs this lambda in place of the modal loop. It opens the dialog, edits it,
        // clicks OK or Cancel and returns the matching result code.
        modal.Then([&](QDialog* d) {
            auto* title = dynamic_cast<TfmTitle*>(d);
            EXPECT_TRUE(title);
            if (!title)
                return int(mrCancel);
            Open(title);
            title->mmTitle->setPlainText("Changed");
            (result == mrOk ? title->btnOk : title->btnCancel)->click();
            return title->result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
        });
        Main->PrefTitle->trigger();
        EXPECT_EQ(modal.ClassNames, QStringList({"TfmTitle"}));
        EXPECT_EQ(Child->State, result == mrOk ? dsModified : dsSaved);
        // The chart section may only differ after OK, and only OK keeps the "Changed" text.
        EXPECT_EQ(Section(3) == before, result == mrCancel);
        EXPECT_EQ(Chart()->Title->Text->List() == QStringList({"Changed"}), result == mrOk);
        // No dialog is left behind as a child of the document window.
        EXPECT_TRUE(Child->findChildren<QDialog*>().isEmpty());
    }
}

TEST_F(TitleDialog, WidthEditChecksOneToFourAndStyleNeedsWidthOne)
{
    // The frame starts visible so its width edit and style box are enabled.
    Chart()->Title->Frame->Visible = true;
    auto dialog = OpenTitle();
    MessageRecorder messages;
    // Cases run in order and depend on each other: a rejected entry leaves the previous width, so
    // "7" and "abc" both keep 4. Only width 1 enables the style box.
    const struct {
        const char* Typed;
        int Width;
        const char* Shown;
        const char* Message;
        bool StyleEnabled;
    } cases[] = {
        {"3", 3, "3 pxl", "", false},
        {"1 pxl", 1, "1 pxl", "", true},
        {"4", 4, "4 pxl", "", false},
        {"7", 4, "4 pxl", "The value must be between 1 and 4.", false},
        {"abc", 4, "4 pxl", "It is invalid unit.", false},
        {"1", 1, "1 pxl", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        messages.Clear();
        Type(dialog->edLWTitle, c.Typed);
        Leave(dialog->edLWTitle);
        EXPECT_EQ(Chart()->Title->Frame->Width, c.Width);
        EXPECT_EQ(dialog->edLWTitle->text(), c.Shown);
        EXPECT_EQ(messages.Texts(), *c.Message ? QStringList({c.Message}) : QStringList());
        EXPECT_EQ(dialog->cbeStyleTitle->isEnabled(), c.StyleEnabled);
        EXPECT_EQ(dialog->lbStyleTitle->isEnabled(), c.StyleEnabled);
    }
    // With the frame off, nothing of it can be edited.
    dialog->chbFrame->click();
    for (QWidget* w : std::initializer_list<QWidget*>{dialog->crbTitleFrame, dialog->edLWTitle, dialog->udWTitle,
                                                      dialog->cbeStyleTitle, dialog->lbTitleFrame})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(TitleDialog, HiddenElementHidesItsPagesAndHelpFollowsThePage)
{
    Chart()->Title->Visible = true;
    auto dialog = OpenTitle();
    HelpRecorder help;
    // The dialog opens on the page whose help context is 24. The loop checks that HelpContext and
    // the Help button agree for each page.
    EXPECT_EQ(dialog->HelpContext(), 24);
    for (auto [page, context] : {std::pair{dialog->tsFrame, 25}, {dialog->tsText, 26}, {dialog->tsTitle, 24}}) {
        dialog->pgcTitle->setCurrentWidget(page);
        EXPECT_EQ(dialog->HelpContext(), context);
        dialog->btnHelp->click();
        EXPECT_EQ(help.Contexts.back(), context);
    }
    // Hiding the title while its text page is current hides the frame and text pages and disables
    // the colour and alignment controls. The help context falls back to 24.
    dialog->pgcTitle->setCurrentWidget(dialog->tsText);
    dialog->chbTitle->click();
    EXPECT_FALSE(Chart()->Title->Visible);
    EXPECT_FALSE(PageShown(dialog.get(), dialog->tsFrame));
    EXPECT_FALSE(PageShown(dialog.get(), dialog->tsText));
    EXPECT_FALSE(dialog->crbTitle->isEnabled());
    EXPECT_FALSE(dialog->rgAlignTitle->isEnabled());
    EXPECT_EQ(dialog->HelpContext(), 24);
    dialog->chbTitle->click();
    EXPECT_TRUE(PageShown(dialog.get(), dialog->tsFrame));
    EXPECT_TRUE(PageShown(dialog.get(), dialog->tsText));
}

TEST_F(TitleDialog, EmptiedMemoKeepsTheLastText)
{
    Chart()->Title->Text = TStringList({"Kept"});
    auto dialog = OpenTitle();
    // The memo writes each edit live; clearing it leaves the last non-empty text in place.
    dialog->mmTitle->setPlainText("Kept and more");
    EXPECT_EQ(Chart()->Title->Text->List(), QStringList({"Kept and more"}));
    dialog->mmTitle->clear();
    EXPECT_EQ(Chart()->Title->Text->List(), QStringList({"Kept and more"}));
}

TEST(TitlePlacement, BelowTheTitleAboveTheFootOrAtAScreenEdge)
{
    // A pure placement check with a 391x220 dialog on a 1280x1024 screen.
    const QSize dialog(391, 220), screen(1280, 1024);
    const struct {
        const char* Name;
        bool Foot;
        QRect Rect;
        QPoint Origin;
        QPoint Expected;
    } cases[] = {
        {"title with room below", false, QRect(100, 10, 200, 20), QPoint(50, 100), QPoint(445, 140)},
        {"title near the bottom", false, QRect(100, 700, 200, 20), QPoint(50, 100), QPoint(445, 20)},
        {"foot with room above", true, QRect(100, 300, 200, 20), QPoint(50, 100), QPoint(445, 170)},
        {"foot near the top", true, QRect(100, 10, 200, 20), QPoint(50, 100), QPoint(445, 1024 - 220 - 20)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleDialogPlace(c.Foot, c.Rect, c.Origin, dialog, screen), c.Expected) << c.Name;
}

TEST_F(TitleDialog, LinkedWindowsPlaceTheDialogBesideTheTitle)
{
    // With linked windows on, choosing a node places the dialog. The chart is laid out first so
    // TitleRect is current for the expected position.
    Main->AttachWin = true;
    Chart()->Title->Visible = true;
    auto dialog = OpenTitle();
    Chart()->Layout();
    const QRect rect = Chart()->Title->TitleRect;
    const QPoint expected = TitleDialogPlace(false, rect, Chart()->mapToGlobal(QPoint(0, 0)), dialog->size(),
                                             QSize(1280, 1024));
    // Choosing node 1 and then node 0 makes the dialog place itself beside the title.
    Choose(dialog.get(), 1);
    Choose(dialog.get(), 0);
    EXPECT_EQ(dialog->pos(), expected);
    // A hidden element does not move the dialog.
    dialog->move(3, 4);
    dialog->chbTitle->click();
    EXPECT_EQ(dialog->pos(), QPoint(3, 4));
}

// The texts apply only when the section and "Buttons" hold exactly 22 entries; the messages come from the
// table either way.
TEST_F(TitleDialog, LanguageTextsNeedExactly22Entries)
{
    // The first dialog reads the copied language files in the default language; the second uses
    // CurLang 1 after the message resources are reloaded.
    Env.CopyLanguageFiles();
    {
        auto dialog = OpenTitle();
        EXPECT_EQ(dialog->windowTitle(), "Title and Foot");
        EXPECT_EQ(dialog->gbText->title(), "Text attributes");
        EXPECT_EQ(dialog->chbTitle->text(), "Display");
    }
    Main->CurLang = 1;
    Main->LoadMesResources();
    {
        auto dialog = OpenTitle();
        EXPECT_EQ(dialog->windowTitle(), "Заголовок и подпись");
        EXPECT_EQ(dialog->tvTitle->topLevelItem(1)->text(0), "Подпись");
        EXPECT_EQ(dialog->rgAlignTitle->Items[1]->text(), "По центру");
        EXPECT_EQ(dialog->lbWTitle->text(), "Толщина:");
        // tsText's parent's parent is the tab widget, which shows the page sits inside pgcTitle.
        EXPECT_EQ(dialog->tsText->parentWidget()->parentWidget(), dialog->pgcTitle);
        EXPECT_EQ(dialog->pgcTitle->tabText(2), "Текст");
        EXPECT_EQ(dialog->btnOk->text(), "ОК");
    }
    Main->CurLang = 0;
    // 18 section entries plus 4 buttons make 22. The passes add a 23rd entry or remove one, and
    // only the whole set is applied.
    QByteArray section = "[fmTitle]\nCaption=Changed\ntv0=T\ntv1=F\n10=A\n11=L\n12=C\n13=R\n20=G\n21=Fr\n22=Tx\n"
                         "30=B\n31=FA\n32=TA\n40=C\n41=S\n42=W\n0=D\n1=DF\n";
    const QByteArray buttons = "[Buttons]\n100=O\n101=C\n102=H\n103=F\n";
    // The message section holds a single entry, so it is not whole and the built-in table answers.
    const QByteArray message = "[Message]\nWarValue=Between %d and %d!\n";
    for (const auto& [extra, applied] : {std::pair{QByteArray(), true}, {QByteArray("99=extra\n"), false},
                                         {QByteArray("REMOVE"), false}}) {
        QByteArray text = section;
        if (extra == "REMOVE")
            text.replace("1=DF\n", "");
        else
            text += extra;
        Env.WriteFile("English.ini", text + buttons + message);
        auto dialog = OpenTitle();
        SCOPED_TRACE(extra.toStdString());
        EXPECT_EQ(dialog->windowTitle(), applied ? "Changed" : "Title and Foot");
        EXPECT_EQ(dialog->lbWTitle->text(), applied ? "W" : "Width:");
        EXPECT_EQ(dialog->btnOk->text(), applied ? "O" : "Ok");
        EXPECT_EQ(dialog->tvTitle->topLevelItem(0)->text(0), applied ? "T" : "Title");
        // The file's message table is not whole, so the built-in one answers.
        dialog->pgcTitle->setCurrentWidget(dialog->tsFrame);
        Chart()->Title->Frame->Visible = true;
        dialog->tvTitle->setCurrentItem(nullptr);
        Choose(dialog.get(), 0);
        MessageRecorder messages;
        Type(dialog->edLWTitle, "9");
        Leave(dialog->edLWTitle);
        EXPECT_EQ(messages.Texts(), QStringList({"The value must be between 1 and 4."}));
    }
}
