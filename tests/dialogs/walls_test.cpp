// The 3D Walls dialog: the tree chooses the wall the pages edit, every control edits it live and Cancel
// brings all three walls and the switch back exactly; the limits, the enabling rules, hiding the walls,
// placement beside each wall, help and Preferences > 3D Walls.
#include "data/uFormula.h"
#include "dialogs/uWalls.h"
#include "tests/dialogs/dialogs_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Fixture for the TfmWalls tests, built on DialogTest. SetUp turns on both the 3D view and the
// walls, so each test opens the dialog with the tree enabled and the pages visible unless it
// changes View3DWalls itself.
class WallsDialog : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        Chart()->View3D = true;
        Chart()->View3DWalls = true;
    }
    // Creates the dialog on Child and runs DialogTest's Open on it before handing it back. The
    // returned unique_ptr destroys the dialog when the test's variable goes out of scope.
    std::unique_ptr<TfmWalls> OpenWalls()
    {
        auto dialog = std::make_unique<TfmWalls>(Child);
        Open(dialog.get());
        return dialog;
    }
    // Selects a tree node by number. As these tests use them, node 0 is the root that chooses no
    // wall, and nodes 1, 2 and 3 are the left, bottom and back walls.
    static void Choose(TfmWalls* d, int node) { d->tvWalls->setCurrentItem(d->Node(node)); }
};

}  // namespace

TEST_F(WallsDialog, OpensOnTheLeftWallWithItsValues)
{
    // Gives the left wall a distinct value for each control, so every control can be checked
    // against the wall it was loaded from.
    TChartWall* left = Chart()->LeftWall;
    left->Size = 7;
    left->Dark3D = false;
    left->Brush->Style = bsClear;
    left->Color = clTeal;
    left->Pen->Width = 3;
    left->Pen->Style = psDash;
    left->Pen->Visible = true;
    // A clear brush checks chbTransp and disables the colour picker. Pen width 3 disables the
    // style combo, as NumericLimitsAndTheStyleRule checks, while its index still shows psDash as
    // 1.
    auto dialog = OpenWalls();
    EXPECT_EQ(dialog->tvWalls->currentItem(), dialog->Node(1));
    EXPECT_EQ(dialog->SelectedWall(), left);
    EXPECT_EQ(dialog->edThick->text(), "7 pxl");
    EXPECT_FALSE(dialog->chbDark->isChecked());
    EXPECT_TRUE(dialog->chbTransp->isChecked());
    EXPECT_EQ(dialog->crbColor->Selected(), clTeal);
    EXPECT_FALSE(dialog->crbColor->isEnabled());
    EXPECT_EQ(dialog->edLineWidth->text(), "3 pxl");
    EXPECT_EQ(dialog->cbeLineStyle->currentIndex(), 1);
    EXPECT_FALSE(dialog->cbeLineStyle->isEnabled());
    EXPECT_TRUE(dialog->chbBorder->isChecked());
    EXPECT_TRUE(dialog->chbShowWalls->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), dialog->btnOk);
}

TEST_F(WallsDialog, EditsGoToTheChosenWallAndCancelRestoresAllThree)
{
    // The text of Section(5) is captured before the dialog opens; it is the reference that Cancel
    // must bring back at the end.
    const QString before = Section(5);
    auto dialog = OpenWalls();
    const struct {
        int Node;
        TChartWall* Wall;
        TColor Color;
    } walls[] = {{1, Chart()->LeftWall, clRed}, {2, Chart()->BottomWall, clLime}, {3, Chart()->BackWall, clBlue}};
    for (const auto& w : walls) {
        SCOPED_TRACE(w.Node);
        Choose(dialog.get(), w.Node);
        EXPECT_EQ(dialog->SelectedWall(), w.Wall);
        // Typing and then leaving the edit commits the value. For example, node 2 types "20", and
        // BottomWall->Size must become 20.
        Type(dialog->edThick, QString::number(10 * w.Node));
        Leave(dialog->edThick);
        EXPECT_EQ(w.Wall->Size, 10 * w.Node);
        // A checkbox click toggles whatever the wall held, so the check compares the wall with the
        // control's state after the click, not with a fixed value.
        dialog->chbDark->click();
        EXPECT_EQ(w.Wall->Dark3D, dialog->chbDark->isChecked());
        Pick(dialog->crbColor, dialog->crbColor->IndexOfColor(w.Color));
        EXPECT_EQ(w.Wall->Color, w.Color);
        dialog->chbBorder->click();
        EXPECT_EQ(w.Wall->Pen->Visible, dialog->chbBorder->isChecked());
        Pick(dialog->crbLineColor, dialog->crbLineColor->IndexOfColor(clPurple));
        EXPECT_EQ(w.Wall->Pen->Color, clPurple);
        // Index 4 of cbeLineStyle maps to psDashDotDot.
        Pick(dialog->cbeLineStyle, 4);
        EXPECT_EQ(w.Wall->Pen->Style, psDashDotDot);
        // The up button steps the width, and the wall must follow the spinner's Position.
        dialog->udLineWidth->UpButton->click();
        EXPECT_EQ(w.Wall->Pen->Width, dialog->udLineWidth->Position());
        dialog->chbTransp->click();
        EXPECT_EQ(w.Wall->Brush->Style, dialog->chbTransp->isChecked() ? bsClear : bsSolid);
        // The wall keeps its colour while transparent, for when it is solid again.
        EXPECT_EQ(w.Wall->Color, w.Color);
    }
    // The root chooses no wall: it hides the pages and the switch, and handlers write nothing.
    Choose(dialog.get(), 0);
    EXPECT_EQ(dialog->SelectedWall(), nullptr);
    EXPECT_FALSE(dialog->pgcWalls->isVisible());
    EXPECT_FALSE(dialog->chbShowWalls->isVisible());
    // With the root chosen, clicking udThick's up button must leave Section(5) exactly as it was.
    const QString edited = Section(5);
    dialog->udThick->UpButton->click();
    EXPECT_EQ(Section(5), edited);
    Choose(dialog.get(), 2);
    EXPECT_TRUE(dialog->pgcWalls->isVisible());
    EXPECT_TRUE(dialog->chbShowWalls->isVisible());
    // The switch acts on the chart as a whole: clicking it turns View3DWalls off.
    dialog->chbShowWalls->click();
    EXPECT_FALSE(Chart()->View3DWalls);

    // Cancel must undo the edits to all three walls (thickness, darkness, colours, border, style,
    // width, transparency) and the switch.
    dialog->btnCancel->click();
    EXPECT_EQ(Section(5), before);
}

TEST_F(WallsDialog, NumericLimitsAndTheStyleRule)
{
    Chart()->LeftWall->Pen->Visible = true;
    Chart()->LeftWall->Pen->Width = 1;
    auto dialog = OpenWalls();
    // The pointer to member picks which edit a case types into, so one loop covers both fields.
    // The cases run in order on the left wall. A value out of range (1001 or 21) shows the range
    // message and keeps the previous value; for example, the width stays 2 after "21". "1000 pxl"
    // shows the unit suffix is accepted.
    const struct {
        QLineEdit* TfmWalls::*Edit;
        const char* Typed;
        int Value;            // the wall's value afterwards
        const char* Message;  // "" for none
        bool StyleEnabled;
    } cases[] = {
        {&TfmWalls::edThick, "0", 0, "", true},
        {&TfmWalls::edThick, "1001", 0, "The value must be between 0 and 1000.", true},
        {&TfmWalls::edThick, "1000 pxl", 1000, "", true},
        {&TfmWalls::edLineWidth, "2", 2, "", false},
        {&TfmWalls::edLineWidth, "21", 2, "The value must be between 1 and 20.", false},
        {&TfmWalls::edLineWidth, "1", 1, "", true},
    };
    for (const auto& c : cases) {
        QLineEdit* edit = (*dialog).*c.Edit;
        SCOPED_TRACE(edit->objectName().toStdString() + " " + c.Typed);
        MessageRecorder messages;
        Type(edit, c.Typed);
        Leave(edit);
        TChartWall* wall = Chart()->LeftWall;
        EXPECT_EQ(edit == dialog->edThick ? wall->Size.Get() : wall->Pen->Width.Get(), c.Value);
        EXPECT_EQ(messages.Texts(), *c.Message ? QStringList({c.Message}) : QStringList());
        // In these cases the style combo is enabled only at width 1. Width 2 disables it, and
        // going back to 1 enables it again.
        EXPECT_EQ(dialog->cbeLineStyle->isEnabled(), c.StyleEnabled);
    }
    // Unchecking the border disables every line control, the style label included.
    dialog->chbBorder->click();
    for (QWidget* w : std::initializer_list<QWidget*>{dialog->crbLineColor, dialog->edLineWidth, dialog->udLineWidth,
                                                      dialog->cbeLineStyle, dialog->lbLineStyle})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(WallsDialog, WallsOffDisablesTheTreeHidesThePagesAndHelpIsTheFirstPage)
{
    // HelpRecorder collects the help contexts that btnHelp requests.
    HelpRecorder help;
    auto dialog = OpenWalls();
    // Help follows the current page: 36 for the first page, 37 for tsBorder.
    EXPECT_EQ(dialog->HelpContext(), 36);
    dialog->pgcWalls->setCurrentWidget(dialog->tsBorder);
    EXPECT_EQ(dialog->HelpContext(), 37);
    // With the walls off, the pages are hidden. Help falls back to 36 even though tsBorder is
    // still the current page, and returns to 37 once the walls are on again.
    dialog->chbShowWalls->click();
    EXPECT_FALSE(Chart()->View3DWalls);
    EXPECT_FALSE(dialog->tvWalls->isEnabled());
    EXPECT_FALSE(dialog->pgcWalls->isVisible());
    EXPECT_EQ(dialog->HelpContext(), 36);
    dialog->btnHelp->click();
    dialog->chbShowWalls->click();
    EXPECT_TRUE(dialog->tvWalls->isEnabled());
    EXPECT_EQ(dialog->HelpContext(), 37);
    dialog->btnHelp->click();
    EXPECT_EQ(help.Contexts, std::vector<int>({36, 37}));

    // A chart whose walls are off opens that way.
    dialog->btnOk->click();
    // OK closes the first dialog before a second one opens on a chart whose walls are off.
    Chart()->View3DWalls = false;
    auto closed = OpenWalls();
    EXPECT_FALSE(closed->chbShowWalls->isChecked());
    EXPECT_FALSE(closed->tvWalls->isEnabled());
    EXPECT_FALSE(closed->pgcWalls->isVisible());
}

TEST(WallPlacement, BesideEachWallOrAtAScreenEdge)
{
    // The axis a placement doesn't move on is centred: 1024/2 - 244/2 = 390 for y and 1280/2 -
    // 400/2 = 440 for x.
    const QSize dialog(400, 244), screen(1280, 1024);
    const QPoint origin(100, 50);
    const int centreY = 1024 / 2 - 244 / 2, centreX = 1280 / 2 - 400 / 2;
    // The arguments are the wall, the left and bottom axis positions, the 3D width 15 and height
    // 10, the chart origin, and the dialog and screen sizes. Left wall: x = 100+40+15+20 = 175, or
    // 20 when there is no room. Bottom wall: y = 50+400-10-244-20 = 176; with 200 the sum is -24,
    // so y drops to 1024-244-20 = 760. Back wall: y = 50+400-10+10 = 450; with 900 the dialog
    // would run off the screen, so y is again 760.
    const struct {
        const char* Name;
        int Wall, LeftPos, BottomPos;
        QPoint Expected;
    } cases[] = {
        {"left, room to its right", 1, 40, 300, QPoint(100 + 40 + 15 + 20, centreY)},
        {"left, no room", 1, 900, 300, QPoint(20, centreY)},
        {"bottom, room above", 2, 40, 400, QPoint(centreX, 50 + 400 - 10 - 244 - 20)},
        {"bottom, no room", 2, 40, 200, QPoint(centreX, 1024 - 244 - 20)},
        {"back, room below", 3, 40, 400, QPoint(centreX, 50 + 400 - 10 + 10)},
        {"back, no room", 3, 40, 900, QPoint(centreX, 1024 - 244 - 20)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WallDialogPlace(c.Wall, c.LeftPos, c.BottomPos, 15, 10, origin, dialog, screen), c.Expected)
            << c.Name;
}

TEST_F(WallsDialog, LinkedWindowsPlaceTheDialogBesideTheChosenWall)
{
    // With AttachWin set, choosing a wall in the tree moves the dialog beside that wall.
    Main->AttachWin = true;
    auto dialog = OpenWalls();
    for (int node : {2, 3, 1}) {
        SCOPED_TRACE(node);
        Choose(dialog.get(), node);
        // Layout refreshes the axis positions and 3D extents that the expected placement is
        // computed from.
        Chart()->Layout();
        const QPoint expected = WallDialogPlace(node, Chart()->LeftAxis->PosAxis, Chart()->BottomAxis->PosAxis,
                                                Chart()->Width3D(), Chart()->Height3D(),
                                                Chart()->mapToGlobal(QPoint(0, 0)), dialog->size(), QSize(1280, 1024));
        EXPECT_EQ(dialog->pos(), expected);
    }
    // The root places nothing.
    dialog->move(7, 8);
    Choose(dialog.get(), 0);
    EXPECT_EQ(dialog->pos(), QPoint(7, 8));
}

TEST_F(WallsDialog, PreferencesCommandAndLanguageTexts)
{
    // Copies the language files; CurLang 1 selects the Russian texts checked in the dialog below.
    Env.CopyLanguageFiles();
    Main->CurLang = 1;
    // The document is put in dsSaved so the test can show that an edit followed by Cancel leaves
    // it unmodified.
    Child->SetState(dsSaved);
    Main->UpdateActions();
    ASSERT_TRUE(Main->PrefWalls->isEnabled());
    const QString before = Section(5);
    // The lambda receives the dialog that Preferences > 3D Walls shows modally, and its return
    // value is the modal result.
    ModalHook modal;
    modal.Then([&](QDialog* d) {
        auto* walls = dynamic_cast<TfmWalls*>(d);
        EXPECT_TRUE(walls);
        if (!walls)
            return int(mrCancel);
        Open(walls);
        EXPECT_EQ(walls->windowTitle(), "Стенки 3D");
        EXPECT_EQ(walls->Node(3)->text(0), "Задняя стенка");
        EXPECT_EQ(walls->chbShowWalls->text(), "Показывать стенки");
        EXPECT_EQ(walls->lbLineWidth->text(), "Толщина линии:");
        // An edit followed by Cancel must leave both the document state and Section(5) as they
        // were.
        walls->chbDark->click();
        walls->btnCancel->click();
        // Translates QDialog's result into the mrOk or mrCancel code the hook returns.
        return walls->result() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    });
    Main->PrefWalls->trigger();
    EXPECT_EQ(modal.ClassNames, QStringList({"TfmWalls"}));
    EXPECT_EQ(Child->State, dsSaved);
    EXPECT_EQ(Section(5), before);
}
