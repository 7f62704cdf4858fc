/*
 * Edits the chart's Title and Foot through one set of controls: the tree picks the element, and
 * tvTitleChange fills the General, Frame and Text pages from it, updates which controls are
 * enabled, and repositions the dialog when it is attached. Each control handler writes straight
 * into the element returned by SelectedTitle and writes nothing while no tree item is current. The
 * constructor builds the widgets, loads their texts, then runs FormCreate, whose selection of the
 * first item fires tvTitleChange for the initial load. The Loading flag keeps the memo's own fill
 * from being written back. Saving and loading go through TSaveLoad's title sections.
 */
#include "dialogs/uTitle.h"

#include "app/except.h"
#include "charting/chart.h"
#include "charting/layout.h"
#include "documents/saveload.h"
#include "documents/uChild.h"
#include "platform/system.h"
#include "platform/updown.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The four labels name the handler reported when a guarded step fails.
const TPropertyForm TitleForm = {
    .Name = "fmTitle",
    .Caption = "Title and Foot",
    .ClientWidth = 391,
    .ClientHeight = 220,
    .HelpContext = 24,
    // The form's section (caption, two nodes, the radio group with its items, pages, groups, labels,
    // check boxes) and the four shared buttons.
    .LanguageEntries = 22,
    .LoadLabel = "(Unknown Error at #fmTitle::LoadMesResources)",
    .CreateLabel = "(#Unknown Error at fmTitle::FormCreate)",
    .CloseLabel = "(Unknown Error at #fmTitle::FormClose)",
    .EditLabel = "(#Unknown Error at fmTitle::AuxEditExit)",
};

// Help by page: General, Frame, Text.
constexpr int PageHelp[] = {24, 25, 26};

// The radio group's items in the order of its ItemIndex.
constexpr TAlignment Alignments[] = {taLeftJustify, taCenter, taRightJustify};

// Returns -1 when the alignment is none of the three listed.
int AlignmentIndex(TAlignment alignment)
{
    for (int i = 0; i < 3; ++i)
        if (Alignments[i] == alignment)
            return i;
    return -1;
}

}  // namespace

// The dialog is centred horizontally on the screen. For a title with origin y 100, rect top 20,
// height 30 and dialog height 200 on an 800-high screen, y = 150 and 800 > 370, so its top is 160.
// For a foot with rect top 600, y = 700 and 700 - 10 - 200 = 490 > 0, so its top is 490.
QPoint TitleDialogPlace(bool foot, const QRect& rect, QPoint origin, QSize dialog, QSize screen)
{
    const int left = screen.width() / 2 - dialog.width() / 2;
    if (!foot) {
        // Just below the title, or near the top of the screen when there is no room below it.
        const int y = origin.y() + rect.top() + rect.height();
        return {left, screen.height() > y + dialog.height() + 20 ? y + 10 : 20};
    }
    // Just above the foot, or near the bottom of the screen.
    const int y = origin.y() + rect.top();
    return {left, y - 10 - dialog.height() > 0 ? y - dialog.height() - 10 : screen.height() - dialog.height() - 20};
}

TfmTitle::TfmTitle(TfmChild* owner) : TPropertyDialog(owner, TitleForm)
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(6, 6, 100, 176);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    tvTitle = new QTreeWidget(Panel1);
    tvTitle->setObjectName("tvTitle");
    SetTag(tvTitle, 0);
    tvTitle->header()->hide();
    tvTitle->setRootIsDecorated(false);
    // The tree only selects the element; its item texts are never edited.
    tvTitle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvTitle->addTopLevelItem(new QTreeWidgetItem({"Title"}));
    tvTitle->addTopLevelItem(new QTreeWidgetItem({"Foot"}));
    panelLayout->addWidget(tvTitle);
    // The change handler runs through Handle under its name, as the other control events do.
    connect(tvTitle, &QTreeWidget::currentItemChanged, this,
            [this] { Handle("tvTitleChange", [this] { tvTitleChange(); }); });

    pgcTitle = new QTabWidget(this);
    pgcTitle->setObjectName("pgcTitle");
    pgcTitle->setGeometry(112, 6, 273, 176);

    // Page "General".
    tsTitle = NewTabSheet(pgcTitle, "tsTitle", 20, "General");
    rgAlignTitle = NewRadioGroup(tsTitle, "rgAlignTitle", 0, "Alignment", 3, {"Left", "Center", "Right"},
                                 QRect(6, 4, 255, 54), [this](TRadioGroup*) { rgAlignTitleClick(); });
    gbBackColor = NewGroupBox(tsTitle, "gbBackColor", 30, "Background color", QRect(6, 62, 255, 52));
    lbColorTitle = NewLabel(gbBackColor, "lbColorTitle", 40, "Color:", QRect(10, 24, 45, 18));
    crbTitle = NewColorBox(gbBackColor, "crbTitle", 0, QRect(60, 21, 185, 22),
                           [this](TColorBox* s) { crbTitleClick(s); });
    // The title's display box (tag 0) and the frame's display box (tag 1) share chbTitleClick.
    chbTitle = NewCheckBox(tsTitle, "chbTitle", 0, "Display ", QRect(8, 120, 200, 20),
                           [this](QCheckBox* s) { chbTitleClick(s); });

    // Page "Frame".
    tsFrame = NewTabSheet(pgcTitle, "tsFrame", 21, "Frame");
    gbFrame = NewGroupBox(tsFrame, "gbFrame", 31, "Frame attributes", QRect(6, 4, 255, 108));
    lbTitleFrame = NewLabel(gbFrame, "lbTitleFrame", 40, "Color:", QRect(10, 24, 68, 18));
    crbTitleFrame = NewColorBox(gbFrame, "crbTitleFrame", 1, QRect(80, 21, 165, 22),
                                [this](TColorBox* s) { crbTitleClick(s); });
    lbStyleTitle = NewLabel(gbFrame, "lbStyleTitle", 41, "Style:", QRect(10, 52, 68, 18));
    cbeStyleTitle = NewPenStyleBox(gbFrame, "cbeStyleTitle", 0, QRect(80, 49, 165, 22),
                                   [this](QComboBox*) { cbeStyleTitleSelect(); });
    lbWTitle = NewLabel(gbFrame, "lbWTitle", 42, "Width:", QRect(10, 80, 68, 18));
    // Frame width accepts 1 to 4 pixels.
    edLWTitle = NewUnitEdit(gbFrame, "edLWTitle", "udWTitle", 0, QRect(80, 77, 60, 22), 1, 4, UnitPixels,
                            // The check and the arrows (udWTitleClick) both write through here.
                            [this](int value) {
                                AuxEditExit(SelectedTitle(), value);
                                UpdateFrameControls();
                            },
                            &udWTitle);
    chbFrame = NewCheckBox(tsFrame, "chbFrame", 1, "Display frame", QRect(8, 118, 200, 20),
                           [this](QCheckBox* s) { chbTitleClick(s); });

    // Page "Text". The group box has a Tag of its own: with 0 it would take the "Display " caption of
    // the check box that shares the number.
    tsText = NewTabSheet(pgcTitle, "tsText", 22, "Text");
    gbText = NewGroupBox(tsText, "gbText", 32, "Text attributes", QRect(6, 4, 255, 140));
    mmTitle = new QPlainTextEdit(gbText);
    mmTitle->setObjectName("mmTitle");
    // The memo's tag is 1, so its text entry differs from the tree's tag 0.
    SetTag(mmTitle, 1);
    mmTitle->setGeometry(8, 20, 239, 80);
    mmTitle->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmTitle->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmTitle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(mmTitle, &QPlainTextEdit::textChanged, this, [this] { Handle("mmTitleChange", [this] { mmTitleChange(); }); });
    btnFontTitle = NewFontButton(gbText, "btnFontTitle", QRect(8, 106, 75, 25), [this] { btnFontTitleClick(); });

    connect(pgcTitle, &QTabWidget::currentChanged, this, [this](int index) { pgcTitleChange(index); });
    setTabOrder(tvTitle, pgcTitle);

    // Texts are loaded before FormCreate, whose selection of the first item fires tvTitleChange
    // through the connection made above.
    LoadMesResources();
    FormCreate();
}

void TfmTitle::LoadMesResources()
{
    LoadTexts(ccButton | ccTabSheet | ccGroupBox | ccCheckBox | ccLabel, [this](const TStringList& values) {
        // The tree items take entries "tv0" and "tv1", the radio group's title takes "10", and its
        // items take "11" onward in order.
        tvTitle->topLevelItem(0)->setText(0, values.Values("tv0"));
        tvTitle->topLevelItem(1)->setText(0, values.Values("tv1"));
        rgAlignTitle->setTitle(values.Values("10"));
        for (int i = 0; i < rgAlignTitle->Items.size(); ++i)
            rgAlignTitle->Items[i]->setText(values.Values(QString::number(i + 11)));
    });
}

void TfmTitle::FormCreate()
{
    Guarded(Pattern(QString::fromLatin1(TitleForm.CreateLabel), true), [this] {
        TakeSnapshot();
        // The dialog is centred only when it is not attached; when attached, tvTitleChange places
        // it near the title.
        if (!AttachWin())
            PlaceCentred();
        tvTitle->setCurrentItem(tvTitle->topLevelItem(0));
    });
}

void TfmTitle::WriteSections(TSaveLoad& saveLoad, TStringList* list)
{
    saveLoad.WriteTitles(list, Chart());
}

void TfmTitle::ReadSections(TSaveLoad& saveLoad, const TStringList* list)
{
    saveLoad.ReadTitles(list, Chart());
}

TChartTitle* TfmTitle::SelectedTitle() const
{
    // The tree's row decides the element: 0 is the Title, 1 is the Foot, and no current item gives
    // nullptr.
    switch (tvTitle->indexOfTopLevelItem(tvTitle->currentItem())) {
    case 0:
        return Chart()->Title;
    case 1:
        return Chart()->Foot;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------
void TfmTitle::pgcTitleChange(int index)
{
    // A tab index outside 0 to 2, such as -1, sets help context 0.
    SetHelpContext(index >= 0 && index < 3 ? PageHelp[index] : 0);
}

void TfmTitle::tvTitleChange()
{
    if (TChartTitle* element = SelectedTitle())
        LoadTitleControls(element);
    // Enabled states are refreshed even when no element is selected.
    UpdateTitleControls();
    UpdateFrameControls();
    if (AttachWin())
        PlaceNearTitle();
}

void TfmTitle::LoadTitleControls(TChartTitle* element)
{
    rgAlignTitle->SetItemIndex(AlignmentIndex(element->Alignment));
    crbTitle->SetSelected(element->Color);
    LoadPen(element->Frame, crbTitleFrame, cbeStyleTitle, edLWTitle, chbFrame);
    chbTitle->setChecked(element->Visible);
    // setPlainText emits textChanged; Loading makes mmTitleChange return so that the memo's fill
    // is not written back into the element.
    Loading = true;
    // The element's lines become the memo's lines, joined with newlines.
    mmTitle->setPlainText(element->Text->List().join('\n'));
    Loading = false;
}

void TfmTitle::UpdateTitleControls()
{
    const bool shown = chbTitle->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{rgAlignTitle, lbColorTitle, crbTitle})
        w->setEnabled(shown);
    // Hiding the element hides the Frame and Text pages, and help then falls back to the General
    // page.
    pgcTitle->setTabVisible(pgcTitle->indexOf(tsFrame), shown);
    pgcTitle->setTabVisible(pgcTitle->indexOf(tsText), shown);
    if (!shown)
        SetHelpContext(PageHelp[0]);
}

void TfmTitle::UpdateFrameControls()
{
    const bool shown = chbFrame->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lbTitleFrame, crbTitleFrame, lbWTitle, edLWTitle, udWTitle})
        w->setEnabled(shown);
    // A pen style other than solid is drawn only one pixel wide.
    const bool styled = shown && udWTitle->Position() == 1;
    lbStyleTitle->setEnabled(styled);
    cbeStyleTitle->setEnabled(styled);
}

void TfmTitle::PlaceNearTitle()
{
    TChartTitle* element = SelectedTitle();
    // A missing or hidden element leaves the dialog where it is.
    if (!element || !element->Visible)
        return;
    // The rectangle of the chart's current layout, so that a change made just now is already in it.
    Chart()->Layout();
    const TScreenMetrics screen = Screen();
    // Comparing with the chart's Foot decides whether to place the dialog above the element or
    // below it.
    const QPoint at = TitleDialogPlace(element == Chart()->Foot.get(), element->TitleRect, ChartOrigin(), size(),
                                       QSize(screen.Width, screen.Height));
    PlaceAt(at.x(), at.y());
}

// ---------------------------------------------------------------------------------------------------------
void TfmTitle::rgAlignTitleClick()
{
    const int index = rgAlignTitle->ItemIndex();
    // An index of -1, meaning no item, leaves the alignment unchanged.
    if (TChartTitle* element = SelectedTitle(); element && index >= 0 && index < 3)
        element->Alignment = Alignments[index];
}

void TfmTitle::crbTitleClick(TColorBox* sender)
{
    TChartTitle* element = SelectedTitle();
    if (!element)
        return;
    // Tag 0 is the background colour box, tag 1 the frame colour box.
    switch (Tag(sender)) {
    case 0:
        element->Color = crbTitle->Selected();
        break;
    case 1:
        element->Frame->Color = crbTitleFrame->Selected();
        break;
    default:
        break;
    }
}

void TfmTitle::chbTitleClick(QCheckBox* sender)
{
    TChartTitle* element = SelectedTitle();
    // Enabled states follow the boxes even with no element; an unknown tag returns before any
    // repositioning.
    switch (Tag(sender)) {
    case 0:
        if (element)
            element->Visible = chbTitle->isChecked();
        UpdateTitleControls();
        break;
    case 1:
        if (element)
            element->Frame->Visible = chbFrame->isChecked();
        UpdateFrameControls();
        break;
    default:
        return;
    }
    if (AttachWin())
        PlaceNearTitle();
}

void TfmTitle::cbeStyleTitleSelect()
{
    const int index = cbeStyleTitle->currentIndex();
    if (TChartTitle* element = SelectedTitle(); element && index >= 0)
        element->Frame->Style = static_cast<TPenStyle>(index);
}

void TfmTitle::AuxEditExit(TChartTitle* element, int value)
{
    // A null element ignores the value.
    if (element)
        element->Frame->Width = value;
}

void TfmTitle::btnFontTitleClick()
{
    if (TChartTitle* element = SelectedTitle())
        EditFont(element->Font);
    // The font may change the element's size, so an attached dialog is placed again.
    if (AttachWin())
        PlaceNearTitle();
}

void TfmTitle::mmTitleChange()
{
    if (Loading)
        return;
    TChartTitle* element = SelectedTitle();
    if (!element)
        return;
    TStringList lines;
    // SetText splits the memo's text into lines.
    lines.SetText(mmTitle->toPlainText());
    // An emptied memo leaves the element its last text: a chart title is never set to nothing here.
    if (lines.Count() == 0)
        return;
    element->Text = lines;
    if (AttachWin())
        PlaceNearTitle();
}
