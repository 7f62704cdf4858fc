/*
 * Builds the Legend dialog's two pages on the property dialog frame and binds each control to one
 * field of the chart's legend, so every edit, click or choice writes straight into the chart.
 * FormShow copies the legend into the controls, and the Enable methods then grey out pen controls
 * that cannot apply. FormCreate snapshots the legend section, which the frame restores on Cancel.
 * LegendDialogPlace is a pure function that picks the dialog's screen position beside the legend's
 * rectangle, and it is used only when the session attaches dialogs to what they edit.
 */
#include "dialogs/uLegend.h"

#include "app/except.h"
#include "charting/chart.h"
#include "documents/saveload.h"
#include "documents/uChild.h"
#include "platform/system.h"
#include "platform/updown.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The form description the frame reads: the window size, the help context of the first page, how
// many language entries to load, and the error labels used when a handler fails.
const TPropertyForm LegendForm = {
    .Name = "fmLegend",
    .Caption = "Legend",
    .ClientWidth = 470,
    .ClientHeight = 330,
    .HelpContext = 27,
    // The form's section (caption, pages, groups, sides, check boxes, labels) and the four shared buttons.
    .LanguageEntries = 31,
    .LoadLabel = "(Unknown Error at #fmLegend::LoadMesResources)",
    .CreateLabel = "(#Unknown Error at fmLegend::FormCreate)",
    .CloseLabel = "(Unknown Error at #fmLegend::FormClose)",
    .EditLabel = "(#Unknown Error at fmLegend::LegendEditExit)",
};

// Help by page: General, Frame and Dividing Lines; the first page's while the pages are hidden.
constexpr int PageHelp[] = {27, 28};

// The side of each radio button's Tag (1 to 4).
constexpr TLegendAlignment SideOfTag[] = {laLeft, laLeft, laRight, laTop, laBottom};

}  // namespace

// Each case places the dialog on the side opposite the legend, centred on the other axis, and
// falls back to a screen edge when it would not fit. For example, with laLeft, rect left 400 and
// width 100, shadow 3, origin x 100 and a 470-wide dialog on a 1920×1080 screen: x = 603, and
// 603+470+10 < 1920, so left = 613; top = 540−165 = 375 for a dialog 330 high.
QPoint LegendDialogPlace(TLegendAlignment alignment, const QRect& rect, int shadowSize, QPoint origin, QSize dialog,
                         QSize screen)
{
    const int sw = screen.width(), sh = screen.height(), w = dialog.width(), h = dialog.height();
    // Right and bottom are computed as left+width and top+height, one past the rectangle's last
    // pixel.
    const int right = rect.left() + rect.width(), bottom = rect.top() + rect.height();
    switch (alignment) {
    case laLeft: {
        const int x = origin.x() + right + shadowSize;
        return {x + w + 10 < sw ? x + 10 : 20, sh / 2 - h / 2};
    }
    case laRight: {
        const int x = origin.x() + rect.left();
        // If the dialog does not fit left of the legend, it goes 20 pixels in from the screen's
        // right edge.
        return {x - w - 10 > 0 ? x - w - 10 : sw - w - 20, sh / 2 - h / 2};
    }
    case laTop: {
        const int y = origin.y() + bottom;
        return {sw / 2 - w / 2, y + h + 20 < sh ? y + 10 : 20};
    }
    case laBottom:
    default: {
        const int y = origin.y() + rect.top();
        // If there is no room above the legend, the dialog sits 20 pixels above the screen's
        // bottom edge.
        return {sw / 2 - w / 2, y - h - 10 > 0 ? y - h - 10 : sh - h - 20};
    }
    }
}

TfmLegend::TfmLegend(TfmChild* owner) : TPropertyDialog(owner, LegendForm)
{
    pgcLegend = new QTabWidget(this);
    pgcLegend->setObjectName("pgcLegend");
    pgcLegend->setGeometry(6, 6, 458, 287);

    // Builds a write callback per edit that carries that edit's Tag, so a single LegendEditExit
    // serves all six numeric edits.
    auto edited = [this](int tag) { return [this, tag](int value) { LegendEditExit(tag, value); }; };
    auto side = [this](QRadioButton* s) { rbLeftClick(s); };
    auto colour = [this](TColorBox* s) { crbLegendSelect(s); };

    // Page "General".
    tsMain = NewTabSheet(pgcLegend, "tsMain", 20, "General");
    gbPos = NewGroupBox(tsMain, "gbPos", 40, "Legend position", QRect(6, 4, 200, 74));
    gbPosButtons = NewGroupBox(gbPos, "gbPosButtons", -1, "", QRect(6, 18, 188, 50));
    gbPosButtons->setFlat(true);
    // The Tags (1 left, 2 right, 3 top, 4 bottom) index SideOfTag, both when the side is written
    // and when FormShow finds the button to check.
    rbLeft = NewRadioButton(gbPosButtons, "rbLeft", 1, "Left", QRect(6, 4, 85, 20), side);
    rbTop = NewRadioButton(gbPosButtons, "rbTop", 3, "Top", QRect(6, 26, 85, 20), side);
    rbRight = NewRadioButton(gbPosButtons, "rbRight", 2, "Right", QRect(96, 4, 85, 20), side);
    rbBottom = NewRadioButton(gbPosButtons, "rbBottom", 4, "Bottom", QRect(96, 26, 85, 20), side);
    lbMargin = NewLabel(tsMain, "lbMargin", 50, "Margin:", QRect(8, 86, 80, 18));
    // The margin must be at least one pixel, while the indent and colour width are percentages
    // from 0 to 100.
    edMargin = NewUnitEdit(tsMain, "edMargin", "udMargin", 0, QRect(90, 84, 70, 22), 1, 10000, UnitPixels,
                           edited(0), &udMargin);
    lbIndent = NewLabel(tsMain, "lbIndent", 51, "Indent:", QRect(8, 112, 80, 18));
    edIndent = NewUnitEdit(tsMain, "edIndent", "udIndent", 1, QRect(90, 110, 70, 22), 0, 100, UnitPercent,
                           edited(1), &udIndent);

    gbTextAttrib = NewGroupBox(tsMain, "gbTextAttrib", 42, "Text attributes", QRect(212, 4, 236, 140));
    lbStyle = NewLabel(gbTextAttrib, "lbStyle", 54, "Legend type:", QRect(8, 18, 220, 16));
    cbStyle = NewComboBox(gbTextAttrib, "cbStyle", 0, {"Auto", "Graph", "Values", "LastValues"},
                          QRect(8, 35, 220, 22), [this](QComboBox*) { cbStyleSelect(); });
    lbText = NewLabel(gbTextAttrib, "lbText", 55, "Text style:", QRect(8, 60, 220, 16));
    cbText = NewComboBox(gbTextAttrib, "cbText", 0,
                         {"Plain", "Left Value", "Right Value", "Left Percent", "Right Percent", "X Value"},
                         QRect(8, 77, 220, 22), [this](QComboBox*) { cbTextSelect(); });
    btnFontLegend = NewFontButton(gbTextAttrib, "btnFontLegend", QRect(8, 106, 75, 25),
                                  [this] { btnFontLegendClick(); });
    chbInvert = NewCheckBox(gbTextAttrib, "chbInvert", 11, "Inverted", QRect(90, 108, 142, 20),
                            [this](QCheckBox*) { chbInvertClick(); });

    gbColorAttrib = NewGroupBox(tsMain, "gbColorAttrib", 41, "Color attributes", QRect(6, 140, 200, 104));
    lbColorLegend = NewLabel(gbColorAttrib, "lbColorLegend", 52, "Background color:", QRect(8, 18, 184, 16));
    crbLegend = NewColorBox(gbColorAttrib, "crbLegend", 1, QRect(8, 35, 184, 22), colour);
    lbColWidth = NewLabel(gbColorAttrib, "lbColWidth", 53, "Color width:", QRect(8, 70, 100, 18));
    edColWidth = NewUnitEdit(gbColorAttrib, "edColWidth", "udColWidth", 3, QRect(110, 68, 64, 22), 0, 100,
                             UnitPercent, edited(3), &udColWidth);
    // Each arrow click moves the colour width by 2 percent instead of 1.
    udColWidth->Increment = 2;

    gbShadow = NewGroupBox(tsMain, "gbShadow", 43, "Legend shadow", QRect(212, 150, 236, 94));
    lbShadColor = NewLabel(gbShadow, "lbShadColor", 56, "Color:", QRect(8, 24, 66, 18));
    crbShadow = NewColorBox(gbShadow, "crbShadow", 2, QRect(76, 21, 150, 22), colour);
    lbShadSize = NewLabel(gbShadow, "lbShadSize", 57, "Size:", QRect(8, 58, 66, 18));
    edSize = NewUnitEdit(gbShadow, "edSize", "udSize", 2, QRect(76, 56, 64, 22), 0, 20, UnitPixels, edited(2),
                         &udSize);

    // Page "Frame and Dividing Lines".
    tsFrame = NewTabSheet(pgcLegend, "tsFrame", 21, "Frame and Dividing Lines");
    gbLines = NewGroupBox(tsFrame, "gbLines", 44, "Legend dividing lines", QRect(6, 4, 440, 112));
    chbLine = NewCheckBox(gbLines, "chbLine", 12, "Display dividing lines", QRect(8, 20, 250, 20),
                          [this](QCheckBox*) { chbLineClick(); });
    lbLineColor = NewLabel(gbLines, "lbLineColor", 56, "Color:", QRect(8, 50, 70, 18));
    crbLineColor = NewColorBox(gbLines, "crbLineColor", 3, QRect(80, 47, 150, 22), colour);
    lbLineStyle = NewLabel(gbLines, "lbLineStyle", 58, "Style:", QRect(240, 50, 56, 18));
    cbeLineStyle = NewPenStyleBox(gbLines, "cbeLineStyle", 0, QRect(298, 47, 134, 22),
                                  [this](QComboBox*) { cbeLineStyleSelect(); });
    lbLineWidth = NewLabel(gbLines, "lbLineWidth", 59, "Width:", QRect(8, 82, 70, 18));
    edLineWidth = NewUnitEdit(gbLines, "edLineWidth", "udLineWidth", 4, QRect(80, 80, 64, 22), 1, 20, UnitPixels,
                              edited(4), &udLineWidth);

    gbFrameLegend = NewGroupBox(tsFrame, "gbFrameLegend", 45, "Legend frame", QRect(6, 122, 440, 112));
    chbFrame = NewCheckBox(gbFrameLegend, "chbFrame", 13, "Display frame", QRect(8, 20, 250, 20),
                           [this](QCheckBox*) { chbFrameClick(); });
    lbFrame = NewLabel(gbFrameLegend, "lbFrame", 56, "Color:", QRect(8, 50, 70, 18));
    crbFrame = NewColorBox(gbFrameLegend, "crbFrame", 4, QRect(80, 47, 150, 22), colour);
    lbStyleFrame = NewLabel(gbFrameLegend, "lbStyleFrame", 58, "Style:", QRect(240, 50, 56, 18));
    cbeStyleFrame = NewPenStyleBox(gbFrameLegend, "cbeStyleFrame", 0, QRect(298, 47, 134, 22),
                                   [this](QComboBox*) { cbeStyleFrameSelect(); });
    lbFrameWidth = NewLabel(gbFrameLegend, "lbFrameWidth", 59, "Width:", QRect(8, 82, 70, 18));
    edFrameWidth = NewUnitEdit(gbFrameLegend, "edFrameWidth", "udFrameWidth", 5, QRect(80, 80, 64, 22), 1, 20,
                               UnitPixels, edited(5), &udFrameWidth);

    // The legend's on/off box sits outside the page control, so it stays usable while ShowPages
    // hides the pages.
    chbLegend = NewCheckBox(this, "chbLegend", 10, "Display legend", QRect(8, 302, 210, 20),
                            [this](QCheckBox*) { chbLegendClick(); });
    connect(pgcLegend, &QTabWidget::currentChanged, this, [this] { pgcLegendChange(); });

    // Texts are applied before FormCreate, so the placement and the snapshot happen with the final
    // captions.
    LoadMesResources();
    FormCreate();
}

TChartLegend* TfmLegend::Legend() const
{
    return Chart()->Legend;
}

void TfmLegend::LoadMesResources()
{
    LoadTexts(ccButton | ccTabSheet | ccGroupBox | ccCheckBox | ccLabel | ccRadioButton);
}

void TfmLegend::FormCreate()
{
    // Runs under the form's create label, and memory errors end the program.
    Guarded(Pattern(QString::fromLatin1(LegendForm.CreateLabel), true), [this] {
        if (AttachWin())
            PlaceNearLegend();
        else
            PlaceCentred();
        // Records the legend section as it was on opening; Cancel reads this snapshot back.
        TakeSnapshot();
    });
}

void TfmLegend::WriteSections(TSaveLoad& saveLoad, TStringList* list)
{
    saveLoad.WriteLegend(list, Chart());
}

void TfmLegend::ReadSections(TSaveLoad& saveLoad, const TStringList* list)
{
    saveLoad.ReadLegend(list, Chart());
}

void TfmLegend::FormShow()
{
    Handle("FormShow", [this] {
        TChartLegend* legend = Legend();
        for (QRadioButton* rb : {rbLeft, rbRight, rbTop, rbBottom})
            if (SideOfTag[Tag(rb)] == legend->Alignment)
                rb->setChecked(true);
        // From here on the two margins are one value.
        legend->VertMargin = legend->HorizMargin.Get();
        ShowNumber(edMargin, legend->VertMargin);
        ShowNumber(edIndent, legend->TopPos);
        crbLegend->SetSelected(legend->Color);
        cbStyle->setCurrentIndex(legend->LegendStyle.Get());
        cbText->setCurrentIndex(legend->TextStyle.Get());
        ShowNumber(edColWidth, legend->ColorWidth);
        chbInvert->setChecked(legend->Inverted);
        crbShadow->SetSelected(legend->ShadowColor);
        ShowNumber(edSize, legend->ShadowSize);
        chbLegend->setChecked(legend->Visible);
        // Shows or hides the pages before the pen controls load, so the help context matches what
        // is visible.
        ShowPages();
        LoadPen(legend->DividingLines, crbLineColor, cbeLineStyle, edLineWidth, chbLine);
        LoadPen(legend->Frame, crbFrame, cbeStyleFrame, edFrameWidth, chbFrame);
        // Must follow the two LoadPen calls, because enabling depends on the checkboxes they have
        // just set.
        EnableLineControls();
        EnableFrameControls();
    });
    // The base FormShow moves the focus to OK.
    TPropertyDialog::FormShow();
}

void TfmLegend::ShowPages()
{
    pgcLegend->setVisible(chbLegend->isChecked());
    // The help context must follow the pages' visibility, not only a tab change.
    pgcLegendChange();
}

void TfmLegend::pgcLegendChange()
{
    const int page = pgcLegend->currentIndex();
    // While the pages are hidden, or no page is current, the General page's help is used.
    SetHelpContext(pgcLegend->isVisibleTo(this) && page >= 0 && page < 2 ? PageHelp[page] : PageHelp[0]);
}

void TfmLegend::PlaceNearLegend()
{
    TChartLegend* legend = Legend();
    // An invisible legend has no rectangle to stand beside.
    if (!legend->Visible)
        return;
    // The rectangle of the chart's current layout, so that a side changed just now is already in it.
    Chart()->Layout();
    const TScreenMetrics screen = Screen();
    const QPoint at = LegendDialogPlace(legend->Alignment, legend->RectLegend, legend->ShadowSize, ChartOrigin(),
                                        size(), QSize(screen.Width, screen.Height));
    PlaceAt(at.x(), at.y());
}

// ---------------------------------------------------------------------------------------------------------
void TfmLegend::EnableLineControls()
{
    TChartLegend* legend = Legend();
    const bool shown = chbLine->isChecked();
    // The colour and width controls follow the checkbox on the dialog itself.
    for (QWidget* w : std::initializer_list<QWidget*>{lbLineColor, crbLineColor, lbLineWidth, edLineWidth, udLineWidth})
        w->setEnabled(shown);
    // A pen style other than solid is offered only for lines one pixel wide.
    const bool styled = legend->Visible && legend->DividingLines->Visible && legend->DividingLines->Width == 1;
    // The style controls instead read the chart's legend, so LegendEditExit and the click handlers
    // must write the chart before calling this.
    lbLineStyle->setEnabled(styled);
    cbeLineStyle->setEnabled(styled);
}

void TfmLegend::EnableFrameControls()
{
    TChartLegend* legend = Legend();
    const bool shown = chbFrame->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lbFrame, crbFrame, lbFrameWidth, edFrameWidth, udFrameWidth})
        w->setEnabled(shown);
    // Same rule as the dividing lines: a style other than solid only applies to a visible frame
    // one pixel wide.
    const bool styled = legend->Visible && legend->Frame->Visible && legend->Frame->Width == 1;
    lbStyleFrame->setEnabled(styled);
    cbeStyleFrame->setEnabled(styled);
}

void TfmLegend::rbLeftClick(QRadioButton* sender)
{
    const int tag = Tag(sender);
    // Only the four side buttons carry Tags from 1 to 4; anything else leaves the legend
    // unchanged.
    if (tag < 1 || tag > 4)
        return;
    TChartLegend* legend = Legend();
    legend->Alignment = SideOfTag[tag];
    // Vertical() picks which of the two stored margins the edit shows for the new side.
    ShowNumber(edMargin, legend->Vertical() ? legend->HorizMargin : legend->VertMargin);
    // Moves the dialog to the legend's new side when dialogs are attached to their subject.
    if (AttachWin())
        PlaceNearLegend();
}

void TfmLegend::LegendEditExit(int tag, int value)
{
    TChartLegend* legend = Legend();
    switch (tag) {
    // One edit serves both margins, so both are written to keep them equal, as FormShow set them.
    case 0:
        legend->HorizMargin = value;
        legend->VertMargin = value;
        break;
    case 1:
        legend->TopPos = value;
        break;
    case 2:
        legend->ShadowSize = value;
        break;
    case 3:
        legend->ColorWidth = value;
        break;
    case 4:
        legend->DividingLines->Width = value;
        // A width change can enable or disable the style list, which is offered only at width 1.
        EnableLineControls();
        break;
    case 5:
        legend->Frame->Width = value;
        EnableFrameControls();
        break;
    default:
        break;
    }
}

void TfmLegend::crbLegendSelect(TColorBox* sender)
{
    TChartLegend* legend = Legend();
    switch (Tag(sender)) {
    case 1: legend->Color = sender->Selected(); break;
    case 2: legend->ShadowColor = sender->Selected(); break;
    case 3: legend->DividingLines->Color = sender->Selected(); break;
    case 4: legend->Frame->Color = sender->Selected(); break;
    default: break;
    }
}

void TfmLegend::cbStyleSelect()
{
    // An index of −1 (no item chosen) writes nothing; otherwise the list's order is cast directly
    // to the enum, so the items must stay in the enum's order.
    if (cbStyle->currentIndex() >= 0)
        Legend()->LegendStyle = static_cast<TLegendStyle>(cbStyle->currentIndex());
}

void TfmLegend::cbTextSelect()
{
    if (cbText->currentIndex() >= 0)
        Legend()->TextStyle = static_cast<TLegendTextStyle>(cbText->currentIndex());
}

void TfmLegend::btnFontLegendClick()
{
    EditFont(Legend()->Font);
}

void TfmLegend::chbInvertClick()
{
    Legend()->Inverted = chbInvert->isChecked();
}

void TfmLegend::cbeLineStyleSelect()
{
    // The five listed pen styles map by index onto TPenStyle.
    if (cbeLineStyle->currentIndex() >= 0)
        Legend()->DividingLines->Style = static_cast<TPenStyle>(cbeLineStyle->currentIndex());
}

void TfmLegend::cbeStyleFrameSelect()
{
    if (cbeStyleFrame->currentIndex() >= 0)
        Legend()->Frame->Style = static_cast<TPenStyle>(cbeStyleFrame->currentIndex());
}

void TfmLegend::chbLineClick()
{
    Legend()->DividingLines->Visible = chbLine->isChecked();
    EnableLineControls();
}

void TfmLegend::chbFrameClick()
{
    Legend()->Frame->Visible = chbFrame->isChecked();
    EnableFrameControls();
}

void TfmLegend::chbLegendClick()
{
    Legend()->Visible = chbLegend->isChecked();
    // Turning the legend off hides the pages and disables both style lists; turning it on brings
    // them back and moves the dialog to the legend's rectangle.
    ShowPages();
    EnableLineControls();
    EnableFrameControls();
    if (AttachWin())
        PlaceNearLegend();
}
