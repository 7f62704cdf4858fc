// The Axes dialog's "Main ticks", "Minor ticks" and "Grid" pages: the tick and grid pens of the selected axis,
// their lengths and the minor tick count. Colours, "Display" boxes, edits and up-downs go through the
// dialog's shared handlers (uAxis.cpp); the grid style lists are the pages' own.
#include "dialogs/uAxis.h"

#include "app/session.h"
#include "charting/chart.h"
#include "platform/system.h"
#include "platform/updown.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <tuple>

namespace {

// The style lists' pictures in the main window's ilStyle; item 5 is the grid's small dots.
constexpr int GridStyleImages[] = {4, 0, 3, 1, 2, 5};
// The one style list item that stands for the pen's SmallDots flag rather than a TPenStyle. Items
// 0 to 4 are cast straight to TPenStyle in cbeGridStyleSelect and back in LoadTicksAndGrid, so the
// first five captions must follow that enum's order.
constexpr int SmallDotsItem = 5;

}  // namespace

// Builds the "Main ticks", "Minor ticks" and "Grid" tab sheets on pgcAxis. Colour boxes take tags
// 2 to 6 and Display boxes take tags 5 to 9. Each edit's up-down is returned through the last
// argument into its ud member, which the Update...Controls methods enable and disable together
// with the edit.
void TfmAxis::CreateTickPages()
{
    // Each Display box's click runs inside Handle under the name "chbAxisAutoClick", so all four
    // pages' boxes go through the dialog's shared handler.
    auto check = [this](QCheckBox* s) { Handle("chbAxisAutoClick", [&] { chbAxisAutoClick(s); }); };
    auto colour = [this](TColorBox* s) { crbAxisColorSelect(s); };
    // Both grid style lists are built here so that they share the selection handler and the icon
    // setup.
    auto styleBox = [this](QWidget* parent, const char* name, const QStringList& items, QRect geometry) {
        QComboBox* box = NewComboBox(parent, name, 0, items, geometry, [this](QComboBox* s) { cbeGridStyleSelect(s); });
        // Icons are added only when a session is active, and only for image indexes that ilStyle
        // really holds; otherwise the item keeps its text alone. The loop indexes GridStyleImages
        // by item, so a list may hold no more items than that array has (six).
        if (const TSession* session = ActiveSession())
            for (int i = 0; i < box->count(); ++i)
                if (GridStyleImages[i] < session->ilStyle.size())
                    box->setItemIcon(i, session->ilStyle[GridStyleImages[i]]);
        // The box is returned so that the caller can store it in cbeGridStyle or cbeMinorGrStyle,
        // which cbeGridStyleSelect compares against to tell the two lists apart.
        return box;
    };

    // Page "Main ticks".
    tsMainTicks = NewTabSheet(pgcAxis, "tsMainTicks", 44, "Main ticks");
    gbTick = NewGroupBox(tsMainTicks, "gbTick", 60, "Tick attributes", QRect(6, 4, 168, 144));
    lbTickColor = NewLabel(gbTick, "lbTickColor", 70, "Color:", QRect(8, 25, 60, 18));
    crbTickColor = NewColorBox(gbTick, "crbTickColor", 2, QRect(70, 22, 90, 22), colour);
    lbTickWidth = NewLabel(gbTick, "lbTickWidth", 71, "Width:", QRect(6, 54, 63, 18));
    // The tick width may range from 1 to 20 pixels; the length fields below allow 1 to 500.
    edTickWidth = NewAxisEdit(gbTick, "edTickWidth", "udTickWidth", 8, QRect(70, 51, 60, 22), 1, 20, UnitPixels,
                              &udTickWidth);
    lbTickLength = NewLabel(gbTick, "lbTickLength", 84, "Length:", QRect(8, 83, 60, 18));
    edTickLength = NewAxisEdit(gbTick, "edTickLength", "udTickLength", 9, QRect(70, 80, 60, 22), 1, 500, UnitPixels,
                               &udTickLength);
    chbTicks = NewCheckBox(gbTick, "chbTicks", 5, "Display", QRect(8, 114, 150, 20), check);

    // Mirrors gbTick's layout at x = 180, so the inner tick controls line up row for row with the
    // outer ones.
    gbInnerTick = NewGroupBox(tsMainTicks, "gbInnerTick", 61, "Inner tick attributes", QRect(180, 4, 168, 144));
    lbInnerColor = NewLabel(gbInnerTick, "lbInnerColor", 70, "Color:", QRect(8, 25, 60, 18));
    crbInnerColor = NewColorBox(gbInnerTick, "crbInnerColor", 3, QRect(70, 22, 90, 22), colour);
    lbInnerWidth = NewLabel(gbInnerTick, "lbInnerWidth", 71, "Width:", QRect(6, 54, 63, 18));
    edInnerWidth = NewAxisEdit(gbInnerTick, "edInnerWidth", "udInnerWidth", 10, QRect(70, 51, 60, 22), 1, 20,
                               UnitPixels, &udInnerWidth);
    lbInnerLength = NewLabel(gbInnerTick, "lbInnerLength", 84, "Length:", QRect(8, 83, 60, 18));
    edInnerLength = NewAxisEdit(gbInnerTick, "edInnerLength", "udInnerLength", 11, QRect(70, 80, 60, 22), 1, 500,
                                UnitPixels, &udInnerLength);
    chbInner = NewCheckBox(gbInnerTick, "chbInner", 6, "Display", QRect(8, 114, 150, 20), check);

    // Page "Minor ticks".
    tsMinor = NewTabSheet(pgcAxis, "tsMinor", 45, "Minor ticks");
    // This group is 30 pixels taller than the others to make room for the extra Count row.
    gbMinorTick = NewGroupBox(tsMinor, "gbMinorTick", 62, "Minor tick attributes", QRect(6, 4, 200, 174));
    lbMinorColor = NewLabel(gbMinorTick, "lbMinorColor", 70, "Color:", QRect(8, 25, 80, 18));
    crbMinorColor = NewColorBox(gbMinorTick, "crbMinorColor", 4, QRect(90, 22, 100, 22), colour);
    lbMinorWidth = NewLabel(gbMinorTick, "lbMinorWidth", 71, "Width:", QRect(8, 54, 80, 18));
    edMinorWidth = NewAxisEdit(gbMinorTick, "edMinorWidth", "udMinorWidth", 12, QRect(90, 51, 60, 22), 1, 20,
                               UnitPixels, &udMinorWidth);
    lbMinorLength = NewLabel(gbMinorTick, "lbMinorLength", 84, "Length:", QRect(8, 83, 80, 18));
    edMinorLength = NewAxisEdit(gbMinorTick, "edMinorLength", "udMinorLength", 13, QRect(90, 80, 60, 22), 1, 500,
                                UnitPixels, &udMinorLength);
    lbMinorCount = NewLabel(gbMinorTick, "lbMinorCount", 85, "Count:", QRect(8, 112, 80, 18));
    // The count uses UnitNone because it is a bare number of ticks, not a length.
    edMinorCount = NewAxisEdit(gbMinorTick, "edMinorCount", "udMinorCount", 14, QRect(90, 109, 60, 22), 1, 500,
                               UnitNone, &udMinorCount);
    chbMinorVis = NewCheckBox(gbMinorTick, "chbMinorVis", 7, "Display", QRect(8, 144, 180, 20), check);

    // Page "Grid".
    tsGrid = NewTabSheet(pgcAxis, "tsGrid", 46, "Grid");
    gbGrid = NewGroupBox(tsGrid, "gbGrid", 63, "Main grid attributes", QRect(6, 4, 168, 144));
    lbGridColor = NewLabel(gbGrid, "lbGridColor", 70, "Color:", QRect(8, 25, 60, 18));
    crbGridColor = NewColorBox(gbGrid, "crbGridColor", 5, QRect(70, 22, 90, 22), colour);
    lbGridStyle = NewLabel(gbGrid, "lbGridStyle", 80, "Style:", QRect(8, 54, 60, 18));
    cbeGridStyle = styleBox(gbGrid, "cbeGridStyle", {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot", "Small Dot"},
                            QRect(70, 51, 90, 22));
    lbGridWidth = NewLabel(gbGrid, "lbGridWidth", 71, "Width:", QRect(6, 83, 63, 18));
    edGridWidth = NewAxisEdit(gbGrid, "edGridWidth", "udGridWidth", 15, QRect(70, 80, 60, 22), 1, 20, UnitPixels,
                              &udGridWidth);
    chbGridVis = NewCheckBox(gbGrid, "chbGridVis", 8, "Display", QRect(8, 114, 150, 20), check);

    gbMinorGrid = NewGroupBox(tsGrid, "gbMinorGrid", 64, "Minor grid attributes", QRect(180, 4, 168, 144));
    lbMinorGrColor = NewLabel(gbMinorGrid, "lbMinorGrColor", 70, "Color:", QRect(8, 25, 60, 18));
    crbMinorGrColor = NewColorBox(gbMinorGrid, "crbMinorGrColor", 6, QRect(70, 22, 90, 22), colour);
    lbMinorGrStyle = NewLabel(gbMinorGrid, "lbMinorGrStyle", 80, "Style:", QRect(8, 54, 60, 18));
    cbeMinorGrStyle = styleBox(gbMinorGrid, "cbeMinorGrStyle",
                               {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Small Dots"}, QRect(70, 51, 90, 22));
    lbMinorGrWidth = NewLabel(gbMinorGrid, "lbMinorGrWidth", 71, "Width:", QRect(6, 83, 63, 18));
    edMinorGrWidth = NewAxisEdit(gbMinorGrid, "edMinorGrWidth", "udMinorGrWidth", 16, QRect(70, 80, 60, 22), 1, 20,
                                 UnitPixels, &udMinorGrWidth);
    chbMinorGrVis = NewCheckBox(gbMinorGrid, "chbMinorGrVis", 9, "Display", QRect(8, 114, 150, 20), check);
}

// Copies the axis's three tick pens, their lengths, the minor count and both grid pens into the
// controls. Tick pens are passed no style control (nullptr), because only the grid pages have
// style lists.
void TfmAxis::LoadTicksAndGrid(TChartAxis* axis)
{
    LoadPen(axis->Ticks, crbTickColor, nullptr, edTickWidth, chbTicks);
    ShowNumber(edTickLength, axis->TickLength);
    LoadPen(axis->TicksInner, crbInnerColor, nullptr, edInnerWidth, chbInner);
    ShowNumber(edInnerLength, axis->TickInnerLength);
    LoadPen(axis->MinorTicks, crbMinorColor, nullptr, edMinorWidth, chbMinorVis);
    ShowNumber(edMinorLength, axis->MinorTickLength);
    ShowNumber(edMinorCount, axis->MinorTickCount);
    // Each tuple pairs a grid pen with its style list, width edit and Display box. The colour box
    // is not part of the tuple; it is picked by comparing the pen with axis->Grid.
    for (auto [pen, style, width, visible] : {std::tuple{axis->Grid.get(), cbeGridStyle, edGridWidth, chbGridVis},
                                              std::tuple{axis->MinorGrid.get(), cbeMinorGrStyle, edMinorGrWidth,
                                                         chbMinorGrVis}}) {
        LoadPen(pen, pen == axis->Grid.get() ? crbGridColor : crbMinorGrColor, nullptr, width, visible);
        // SmallDots takes precedence over Style: a pen with the flag set always shows item 5,
        // whatever its Style holds. Otherwise the Style value is used directly as the item index.
        style->setCurrentIndex(pen->SmallDots ? SmallDotsItem : static_cast<int>(pen->Style.Get()));
    }
}

// Writes the chosen style item into the selected axis's main or minor grid pen.
void TfmAxis::cbeGridStyleSelect(QComboBox* sender)
{
    TChartAxis* axis = SelectedAxis();
    const int item = sender->currentIndex();
    // Nothing is written when no axis is selected, when DepthSelected() is true, or when the list
    // has no current item (index -1).
    if (!axis || DepthSelected() || item < 0)
        return;
    // Any sender other than cbeGridStyle is treated as the minor grid list.
    TChartPen* pen = sender == cbeGridStyle ? axis->Grid.get() : axis->MinorGrid.get();
    // Choosing small dots sets only the flag and leaves the pen's Style unchanged.
    if (item == SmallDotsItem) {
        pen->SmallDots = true;
        return;
    }
    // The flag must be cleared here; otherwise LoadTicksAndGrid would keep showing item 5 and hide
    // the style just chosen.
    pen->SmallDots = false;
    pen->Style = static_cast<TPenStyle>(item);
}

// ---------------------------------------------------------------------------------------------------------
void TfmAxis::UpdateTickControls()
{
    // The label, colour box, edits and their up-downs all follow the Display box, so every main
    // tick setting is greyed out while the ticks are hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{lbTickColor, crbTickColor, lbTickWidth, edTickWidth, udTickWidth,
                                                      lbTickLength, edTickLength, udTickLength})
        w->setEnabled(chbTicks->isChecked());
}

void TfmAxis::UpdateInnerTickControls()
{
    // Same rule for the inner ticks, driven by chbInner.
    for (QWidget* w : std::initializer_list<QWidget*>{lbInnerColor, crbInnerColor, lbInnerWidth, edInnerWidth,
                                                      udInnerWidth, lbInnerLength, edInnerLength, udInnerLength})
        w->setEnabled(chbInner->isChecked());
}

void TfmAxis::UpdateMinorTickControls()
{
    // Includes the count controls, so the minor count is disabled along with the minor ticks' pen.
    for (QWidget* w : std::initializer_list<QWidget*>{lbMinorColor, lbMinorWidth, lbMinorLength, lbMinorCount,
                                                      crbMinorColor, edMinorWidth, udMinorWidth, edMinorLength,
                                                      udMinorLength, edMinorCount, udMinorCount})
        w->setEnabled(chbMinorVis->isChecked());
}

void TfmAxis::UpdateGridControls()
{
    // Color and width follow the Display box alone; the style controls also depend on the width.
    const bool shown = chbGridVis->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lbGridColor, crbGridColor, lbGridWidth, edGridWidth, udGridWidth})
        w->setEnabled(shown);
    // A styled line is drawn only one pixel wide.
    lbGridStyle->setEnabled(shown && udGridWidth->Position() == 1);
    // The list is disabled for any width other than 1, but it keeps its item. For example, at
    // width 3 the chosen style stays stored and becomes editable again once the width returns to
    // 1.
    cbeGridStyle->setEnabled(shown && udGridWidth->Position() == 1);
}

void TfmAxis::UpdateMinorGridControls()
{
    const bool shown = chbMinorGrVis->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lbMinorGrColor, crbMinorGrColor, lbMinorGrWidth, edMinorGrWidth,
                                                      udMinorGrWidth})
        w->setEnabled(shown);
    // Applies the same one-pixel rule to the minor grid, reading udMinorGrWidth's position.
    lbMinorGrStyle->setEnabled(shown && udMinorGrWidth->Position() == 1);
    cbeMinorGrStyle->setEnabled(shown && udMinorGrWidth->Position() == 1);
}
