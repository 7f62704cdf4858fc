/*
 * Edits the chart's 3D walls in place. The tree picks the root or one of three walls. LoadWall
 * copies the selected wall into the controls, and each handler writes its control straight back
 * into SelectedWall() of the chart. Widgets that share a handler are told apart by Tag: check
 * boxes 1 to 3 go to chbDarkClick, colour boxes 0 and 1 to crbColorSelect, and edits 0 and 1 to
 * AuxEditExit. FormCreate mirrors View3DWalls, selects the left wall, places the dialog and takes
 * the snapshot last. WriteSections and ReadSections pass the walls section through TSaveLoad.
 */
#include "dialogs/uWalls.h"

#include "app/except.h"
#include "charting/chart.h"
#include "documents/saveload.h"
#include "documents/uChild.h"
#include "platform/system.h"
#include "platform/updown.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// CreateLabel is the label of FormCreate's guard below.
const TPropertyForm WallsForm = {
    .Name = "fmWalls",
    .Caption = "3D Walls",
    .ClientWidth = 440,
    .ClientHeight = 244,
    .HelpContext = 36,
    // The form's section (caption, four nodes, pages, groups, labels, check boxes) and the four buttons.
    .LanguageEntries = 22,
    .LoadLabel = "(Unknown Error at #fmWalls::LoadMesResources)",
    .CreateLabel = "(#Unknown Error at fmWalls::FormCreate)",
    .CloseLabel = "(#Unknown Error at fmWalls::FormClose)",
    .EditLabel = "(#Unknown Error at fmWalls::AuxEditExit)",
};

// Help by page: General, Borders; the first page's while the pages are hidden.
constexpr int PageHelp[] = {36, 37};

}  // namespace

// Example for wall 1 with screen 1920x1080, dialog 440x274, origin.x 100, leftAxisPos 50 and dx
// 15: x = 165, and 165+440+20 = 625 < 1920, so the left is 185. The top is 540-137 = 403.
QPoint WallDialogPlace(int wall, int leftAxisPos, int bottomAxisPos, int dx, int dy, QPoint origin, QSize dialog,
                       QSize screen)
{
    const int sw = screen.width(), sh = screen.height(), w = dialog.width(), h = dialog.height();
    if (wall == 1) {
        const int x = origin.x() + leftAxisPos + dx;
        // The dialog sits 20 pixels right of the left wall if it fits there, otherwise at 20 from
        // the screen's left edge, always centred vertically.
        return {x + w + 20 < sw ? x + 20 : 20, sh / 2 - h / 2};
    }
    // Walls 2 and 3 are centred across the screen. y is the bottom axis line raised by the 3D
    // depth dy.
    const int x = sw / 2 - w / 2;
    const int y = origin.y() + bottomAxisPos - dy;
    if (wall == 2)
        return {x, y - h - 20 > 0 ? y - h - 20 : sh - h - 20};
    // Any wall value other than 1 or 2 takes this branch: 10 pixels below the line if the dialog
    // fits, else 20 pixels above the screen's bottom.
    return {x, y + h + 10 < sh ? y + 10 : sh - h - 20};
}

TfmWalls::TfmWalls(TfmChild* owner) : TPropertyDialog(owner, WallsForm)
{
    tvWalls = new QTreeWidget(this);
    tvWalls->setObjectName("tvWalls");
    SetTag(tvWalls, 0);
    tvWalls->setGeometry(6, 6, 140, 198);
    tvWalls->header()->hide();
    tvWalls->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvWalls->setItemsExpandable(false);
    tvWalls->setRootIsDecorated(false);
    // The root is Node(0) and its children are Node(1) to Node(3). Their order must match the
    // switch in SelectedWall.
    auto* root = new QTreeWidgetItem({"Walls"});
    tvWalls->addTopLevelItem(root);
    for (const char* name : {"Left wall", "Bottom wall", "Back wall"})
        root->addChild(new QTreeWidgetItem({name}));
    // Together with setItemsExpandable(false), this keeps the three walls always visible under the
    // root.
    tvWalls->expandAll();
    connect(tvWalls, &QTreeWidget::currentItemChanged, this,
            [this] { Handle("tvWallsChange", [this] { tvWallsChange(); }); });

    pgcWalls = new QTabWidget(this);
    pgcWalls->setObjectName("pgcWalls");
    pgcWalls->setGeometry(152, 6, 282, 198);

    // The edits' check and their up-downs' arrows (udThickClick) both write through here.
    auto edited = [this](int tag) {
        return [this, tag](int value) {
            AuxEditExit(tag, SelectedWall(), value);
            SetBorderStates();
        };
    };
    // One handler serves chbTransp (tag 1), chbDark (tag 2) and chbBorder (tag 3).
    auto dark = [this](QCheckBox* s) { chbDarkClick(s); };
    auto colour = [this](TColorBox* s) { crbColorSelect(s); };

    // Page "General".
    tsMain = NewTabSheet(pgcWalls, "tsMain", 10, "General");
    gbWallMode = NewGroupBox(tsMain, "gbWallMode", 20, "Wall mode", QRect(6, 4, 264, 74));
    lbThick = NewLabel(gbWallMode, "lbThick", 30, "Thickness:", QRect(8, 24, 78, 18));
    // Thickness ranges from 0 to 1000 pixels; the border width below ranges from 1 to 20.
    edThick = NewUnitEdit(gbWallMode, "edThick", "udThick", 0, QRect(90, 21, 70, 22), 0, 1000, UnitPixels,
                          edited(0), &udThick);
    chbDark = NewCheckBox(gbWallMode, "chbDark", 2, "Dark 3D", QRect(8, 48, 200, 20), dark);
    gbWallColor = NewGroupBox(tsMain, "gbWallColor", 21, "Wall color", QRect(6, 84, 264, 78));
    lbColor = NewLabel(gbWallColor, "lbColor", 31, "Color:", QRect(8, 24, 70, 18));
    crbColor = NewColorBox(gbWallColor, "crbColor", 0, QRect(80, 21, 176, 22), colour);
    chbTransp = NewCheckBox(gbWallColor, "chbTransp", 1, "Transparent", QRect(8, 50, 200, 20), dark);

    // Page "Borders".
    tsBorder = NewTabSheet(pgcWalls, "tsBorder", 11, "Borders");
    gbBorder = NewGroupBox(tsBorder, "gbBorder", 22, "Wall borders", QRect(6, 4, 264, 140));
    chbBorder = NewCheckBox(gbBorder, "chbBorder", 3, "Display borders", QRect(8, 20, 220, 20), dark);
    lbLineColor = NewLabel(gbBorder, "lbLineColor", 31, "Color:", QRect(8, 52, 70, 18));
    crbLineColor = NewColorBox(gbBorder, "crbLineColor", 1, QRect(80, 49, 176, 22), colour);
    lbLineStyle = NewLabel(gbBorder, "lbLineStyle", 32, "Style:", QRect(8, 82, 70, 18));
    cbeLineStyle = NewPenStyleBox(gbBorder, "cbeLineStyle", 0, QRect(80, 79, 176, 22),
                                  [this](QComboBox*) { cbeLineStyleSelect(); });
    lbLineWidth = NewLabel(gbBorder, "lbLineWidth", 33, "Width:", QRect(8, 112, 105, 18));
    edLineWidth = NewUnitEdit(gbBorder, "edLineWidth", "udLineWidth", 1, QRect(115, 109, 70, 22), 1, 20, UnitPixels,
                              edited(1), &udLineWidth);

    // This box has tag 0 but its own handler, so chbDarkClick never sees it.
    chbShowWalls = NewCheckBox(this, "chbShowWalls", 0, "Display walls", QRect(8, 216, 175, 20),
                               [this](QCheckBox*) { chbShowWallsClick(); });
    connect(pgcWalls, &QTabWidget::currentChanged, this, [this] { pgcWallsChange(); });

    LoadMesResources();
    FormCreate();
}

void TfmWalls::LoadMesResources()
{
    LoadTexts(ccButton | ccTabSheet | ccGroupBox | ccCheckBox | ccLabel, [this](const TStringList& values) {
        // The keys tv0 to tv3 give the texts of Node(0) to Node(3).
        for (int i = 0; i < 4; ++i)
            Node(i)->setText(0, values.Values("tv" + QString::number(i)));
    });
}

void TfmWalls::FormCreate()
{
    Guarded(Pattern(QString::fromLatin1(WallsForm.CreateLabel), true), [this] {
        // Changing the current item runs tvWallsChange through the tree's currentItemChanged
        // connection, and that loads the left wall.
        tvWalls->setCurrentItem(Node(1));
        chbShowWalls->setChecked(Chart()->View3DWalls);
        // The tree is only usable while the walls are shown.
        tvWalls->setEnabled(chbShowWalls->isChecked());
        ShowPages();
        // When AttachWin returns false, the dialog is centred instead.
        if (!AttachWin())
            PlaceCentred();
        // This is the last step, once the controls reflect the chart.
        TakeSnapshot();
    });
}

void TfmWalls::WriteSections(TSaveLoad& saveLoad, TStringList* list)
{
    saveLoad.WriteWalls(list, Chart());
}

void TfmWalls::ReadSections(TSaveLoad& saveLoad, const TStringList* list)
{
    saveLoad.ReadWalls(list, Chart());
}

QTreeWidgetItem* TfmWalls::Node(int absoluteIndex) const
{
    QTreeWidgetItem* root = tvWalls->topLevelItem(0);
    // Any index above 3 gives a null child.
    return absoluteIndex == 0 ? root : root->child(absoluteIndex - 1);
}

TChartWall* TfmWalls::SelectedWall() const
{
    QTreeWidgetItem* item = tvWalls->currentItem();
    // No selection, the root, or any item not directly under the root gives no wall.
    if (!item || item->parent() != Node(0))
        return nullptr;
    switch (Node(0)->indexOfChild(item)) {
    case 0: return Chart()->LeftWall;
    case 1: return Chart()->BottomWall;
    case 2: return Chart()->BackWall;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------
void TfmWalls::ShowPages()
{
    // The pages appear only for a selected wall while the walls are shown. pgcWallsChange then
    // updates help for the new visibility.
    pgcWalls->setVisible(chbShowWalls->isChecked() && SelectedWall());
    pgcWallsChange();
}

void TfmWalls::pgcWallsChange()
{
    const int page = pgcWalls->currentIndex();
    // isVisibleTo(this) counts the tab widget as visible even before the dialog itself is shown.
    // Hidden pages or an index outside 0..1 fall back to help 36.
    SetHelpContext(pgcWalls->isVisibleTo(this) && page >= 0 && page < 2 ? PageHelp[page] : PageHelp[0]);
}

void TfmWalls::tvWallsChange()
{
    TChartWall* wall = SelectedWall();
    // With the root selected, the Display walls box is hidden together with the pages.
    chbShowWalls->setVisible(wall);
    if (!wall) {
        pgcWalls->setVisible(false);
        pgcWallsChange();
        return;
    }
    ShowPages();
    // LoadWall must come before the state updates, since SetColorStates and SetBorderStates read
    // the check boxes it fills.
    LoadWall(wall);
    if (AttachWin())
        PlaceNearWall();
    SetColorStates();
    SetBorderStates();
}

void TfmWalls::LoadWall(TChartWall* wall)
{
    crbColor->SetSelected(wall->Color);
    ShowNumber(edThick, wall->Size);
    // Transparency is stored as a clear brush.
    chbTransp->setChecked(wall->Brush->Style == bsClear);
    chbDark->setChecked(wall->Dark3D);
    LoadPen(wall->Pen, crbLineColor, cbeLineStyle, edLineWidth, chbBorder);
}

void TfmWalls::SetColorStates()
{
    const bool solid = !chbTransp->isChecked();
    lbColor->setEnabled(solid);
    crbColor->setEnabled(solid);
}

void TfmWalls::SetBorderStates()
{
    const bool shown = chbBorder->isChecked();
    // The label, the colour box, the width edit and its up-down follow the border check box.
    for (QWidget* w : std::initializer_list<QWidget*>{lbLineColor, crbLineColor, lbLineWidth, edLineWidth, udLineWidth})
        w->setEnabled(shown);
    // A pen style other than solid is offered only for borders one pixel wide.
    const bool styled = shown && udLineWidth->Position() == 1;
    lbLineStyle->setEnabled(styled);
    cbeLineStyle->setEnabled(styled);
}

void TfmWalls::PlaceNearWall()
{
    // With the walls hidden, the dialog stays where it is.
    if (!Chart()->View3DWalls)
        return;
    const TChartWall* wall = SelectedWall();
    // The wall number for WallDialogPlace is 1 left, 2 bottom or 3 back. Here it comes from
    // comparing pointers with the chart's walls.
    const int index = wall == Chart()->LeftWall.get() ? 1 : wall == Chart()->BottomWall.get() ? 2
                    : wall == Chart()->BackWall.get() ? 3 : 0;
    if (index == 0)
        return;
    // The axis positions and depth of the chart's current layout.
    Chart()->Layout();
    const TScreenMetrics screen = Screen();
    const QPoint at = WallDialogPlace(index, Chart()->LeftAxis->PosAxis, Chart()->BottomAxis->PosAxis,
                                      Chart()->Width3D(), Chart()->Height3D(), ChartOrigin(), size(),
                                      QSize(screen.Width, screen.Height));
    PlaceAt(at.x(), at.y());
}

// ---------------------------------------------------------------------------------------------------------
void TfmWalls::AuxEditExit(int tag, TChartWall* wall, int value)
{
    // With no wall selected the value is dropped, and tags other than 0 and 1 change nothing.
    if (!wall)
        return;
    if (tag == 0)
        wall->Size = value;
    else if (tag == 1)
        wall->Pen->Width = value;
}

void TfmWalls::chbDarkClick(QCheckBox* sender)
{
    TChartWall* wall = SelectedWall();
    switch (Tag(sender)) {
    case 1:
        if (wall)
            wall->Brush->Style = chbTransp->isChecked() ? bsClear : bsSolid;
        // The colour controls are re-enabled or disabled even when no wall is selected.
        SetColorStates();
        break;
    case 2:
        if (wall)
            wall->Dark3D = chbDark->isChecked();
        break;
    case 3:
        if (wall)
            wall->Pen->Visible = chbBorder->isChecked();
        SetBorderStates();
        break;
    default:
        break;
    }
}

void TfmWalls::crbColorSelect(TColorBox* sender)
{
    TChartWall* wall = SelectedWall();
    if (!wall)
        return;
    // Tag 0 sets the wall's fill and tag 1 the border pen's colour.
    if (Tag(sender) == 0)
        wall->Color = sender->Selected();
    else if (Tag(sender) == 1)
        wall->Pen->Color = sender->Selected();
}

void TfmWalls::cbeLineStyleSelect()
{
    // An index of -1 (nothing chosen) is skipped. The box's items are cast straight to TPenStyle,
    // so their order must match its values.
    if (TChartWall* wall = SelectedWall(); wall && cbeLineStyle->currentIndex() >= 0)
        wall->Pen->Style = static_cast<TPenStyle>(cbeLineStyle->currentIndex());
}

void TfmWalls::chbShowWallsClick()
{
    // Turning the walls off hides the pages through ShowPages, and PlaceNearWall then returns at
    // once.
    Chart()->View3DWalls = chbShowWalls->isChecked();
    tvWalls->setEnabled(chbShowWalls->isChecked());
    ShowPages();
    if (AttachWin())
        PlaceNearWall();
}
