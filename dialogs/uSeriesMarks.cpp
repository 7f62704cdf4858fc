// The Series dialog's Marks page (visibility, position, text style, font, frame and background of the
// marks) and its Mark value format page, which edits the series' ValueFormat through a small builder and
// parser of the format text.
#include "dialogs/uSeries.h"

#include "charting/series.h"
#include "platform/sysutils.h"
#include "platform/updown.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The combo's index is set from the numeric value of the marks' Style in ShowMarks, so this order
// must follow that value's order.
const QStringList MarkStyleItems = {"Value",  "Percent",          "Label",
                                    "Label & Percent", "Label & Value", "Legend",
                                    "Percent of Total", "Label & Percent of Total", "X Value"};
// The first entry is the symbol ParseValueFormat reports for a non-scientific format, and index 0
// is where ApplyValueFormat falls back.
const QStringList ScientificSymbols = {"e+", "e-", "E+", "E-"};

}  // namespace

// Scientific formats use a fixed mantissa and exponent and ignore digits and thousands, e.g. "E+"
// gives "0.0#########E+00#". Otherwise digits 3 with thousands gives "#,##0.###", and digits 0
// gives "#,##0." with a bare point, since negative counts are clamped to 0.
QString BuildValueFormat(bool scientific, const QString& symbol, int digits, bool thousands)
{
    if (scientific)
        return "0.0#########" + symbol + "00#";
    return (thousands ? QStringLiteral("#,##0.") : QStringLiteral("##0.")) + QString(std::max(0, digits), '#');
}

// Recovers the settings BuildValueFormat encodes. For "0.0#########E+00#" the point is at 2 and E
// at 13, so Digits is 13 - 2 - 1 = 10, the characters between them. For "#,##0.###" the point is
// at 6 and the length is 9, giving 3.
TValueFormatSettings ParseValueFormat(const QString& format)
{
    // Positions counted from 1, 0 for none, as the digit counts below are written.
    const auto position = [&format](QChar c) { return static_cast<int>(format.indexOf(c)) + 1; };
    const int point = position('.');
    TValueFormatSettings settings;
    // Upper-case E is tried first, so a format holding both letters takes the upper-case symbol.
    if (const int e = position('E'); e > 0) {
        settings.Scientific = true;
        // Because e is 1-based, format[e] is the character after the letter; the bound check
        // covers a letter at the very end, which then reads as the minus form.
        settings.Symbol = e < format.size() && format[e] == '+' ? "E+" : "E-";
        settings.Digits = e - point - 1;
    } else if (const int e = position('e'); e > 0) {
        settings.Scientific = true;
        settings.Symbol = e < format.size() && format[e] == '+' ? "e+" : "e-";
        settings.Digits = e - point - 1;
    } else {
        settings.Symbol = ScientificSymbols.first();
        // With no point, position returns 0 and Digits becomes the whole length of the format.
        settings.Digits = static_cast<int>(format.size()) - point;
    }
    // Any comma anywhere counts, in scientific formats too.
    settings.Thousands = format.contains(',');
    return settings;
}

// ---------------------------------------------------------------------------------------------------------
void TfmSeries::BuildMarksPages()
{
    // Every check box of both pages goes to chbActiveClick, which receives the box itself.
    auto check = [this](QCheckBox* s) { chbActiveClick(s); };
    // Builds one callback per unit edit, passing its tag (1 arrow length, 2 border width, 3
    // decimal digits) so that udBorderWidthClick can tell the three edits apart.
    auto written = [this](int tag) { return [this, tag](int value) { udBorderWidthClick(tag, value); }; };

    tsMarks = NewTabSheet(pgcGraph, "tsMarks", 171, "Marks");
    // The Marks page goes in slot 1 of Pages and the format page in slot 2.
    Pages[1] = tsMarks;
    chbVisMark = NewCheckBox(tsMarks, "chbVisMark", 8, "Display marks", QRect(10, 4, 170, 20), check);
    gbMarkPos = NewGroupBox(tsMarks, "gbMarkPos", 52, "Mark position", QRect(6, 26, 172, 90));
    lbArrLength = NewLabel(gbMarkPos, "lbArrLength", 113, "Arrow length:", QRect(8, 18, 156, 18));
    // Arrow length accepts 0 to 500 pixels.
    edArrLength = NewUnitEdit(gbMarkPos, "edArrLength", "udArrLength", 1, QRect(8, 36, 70, 22), 0, 500, UnitPixels,
                              written(1), &udArrLength);
    chbClip = NewCheckBox(gbMarkPos, "chbClip", 6, "Clipped", QRect(8, 64, 156, 20), check);
    gbMarkTxt = NewGroupBox(tsMarks, "gbMarkTxt", 53, "Mark text", QRect(6, 120, 172, 92));
    lbMarkStyle = NewLabel(gbMarkTxt, "lbMarkStyle", 111, "Style:", QRect(8, 20, 156, 18));
    cbMarkStyle = NewComboBox(gbMarkTxt, "cbMarkStyle", 0, MarkStyleItems, QRect(8, 38, 156, 22),
                              [this](QComboBox* s) { cbMarkStyleSelect(s); });
    btnFont = NewFontButton(gbMarkTxt, "btnFont", QRect(8, 64, 90, 24), [this] { btnFontClick(); });

    gbMarkBorder = NewGroupBox(tsMarks, "gbMarkBorder", 54, "Mark border", QRect(184, 4, 170, 124));
    lbMarkColor = NewLabel(gbMarkBorder, "lbMarkColor", 110, "Color:", QRect(8, 22, 62, 18));
    // The border colour (tag 2) and background colour (tag 1) boxes share crbBorderColorSelect,
    // which tells them apart by tag.
    crbMarkColor = NewColorBox(gbMarkBorder, "crbMarkColor", 2, QRect(70, 20, 94, 22),
                               [this](TColorBox* s) { crbBorderColorSelect(s); });
    lbMarkBStyle = NewLabel(gbMarkBorder, "lbMarkBStyle", 111, "Style:", QRect(8, 48, 62, 18));
    cbeMarkBStyle = NewPenStyleBox(gbMarkBorder, "cbeMarkBStyle", 1, QRect(70, 46, 94, 22),
                                   [this](QComboBox* s) { cbeBorderStyleSelect(s); });
    lbMarkWidth = NewLabel(gbMarkBorder, "lbMarkWidth", 112, "Width:", QRect(8, 74, 62, 18));
    // Border width accepts 1 to 20 pixels; at exactly 1, EnableMarks also enables the pen style.
    edMarkWidth = NewUnitEdit(gbMarkBorder, "edMarkWidth", "udMarkWidth", 2, QRect(70, 72, 70, 22), 1, 20,
                              UnitPixels, written(2), &udMarkWidth);
    chbMarkBDisplay = NewCheckBox(gbMarkBorder, "chbMarkBDisplay", 9, "Display borders", QRect(8, 98, 156, 20), check);
    gbMarkColor = NewGroupBox(tsMarks, "gbMarkColor", 55, "Mark color", QRect(184, 132, 170, 76));
    lbBackColor = NewLabel(gbMarkColor, "lbBackColor", 110, "Color:", QRect(8, 22, 58, 18));
    crbBackColor = NewColorBox(gbMarkColor, "crbBackColor", 1, QRect(66, 20, 98, 22),
                               [this](TColorBox* s) { crbBorderColorSelect(s); });
    chbTransp = NewCheckBox(gbMarkColor, "chbTransp", 7, "Transparent", QRect(8, 48, 156, 20), check);

    tsSerFormat = NewTabSheet(pgcGraph, "tsSerFormat", 172, "Mark value format");
    Pages[2] = tsSerFormat;
    gbNumFormat = NewGroupBox(tsSerFormat, "gbNumFormat", 56, "Number format", QRect(6, 4, 348, 140));
    // The two kinds stand in a frameless box of their own, so that they exclude each other only.
    GroupBox1 = new QGroupBox(gbNumFormat);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setFlat(true);
    GroupBox1->setStyleSheet("QGroupBox#GroupBox1 { border: 0; margin: 0; padding: 0; }");
    GroupBox1->setGeometry(8, 20, 150, 52);
    // Both kinds share rbGeneralClick.
    auto radio = [this](QRadioButton* s) { rbGeneralClick(s); };
    rbGeneral = NewRadioButton(GroupBox1, "rbGeneral", 150, "General", QRect(0, 2, 150, 20), radio);
    rbScientific = NewRadioButton(GroupBox1, "rbScientific", 151, "Scientific", QRect(0, 28, 150, 20), radio);
    lbScientSym = NewLabel(gbNumFormat, "lbScientSym", 114, "Scientific symbol:", QRect(170, 22, 170, 18));
    // The symbol combo (tag 1) reuses cbMarkStyleSelect with the mark style combo (tag 0).
    cbScientSym = NewComboBox(gbNumFormat, "cbScientSym", 1, ScientificSymbols, QRect(170, 44, 80, 22),
                              [this](QComboBox* s) { cbMarkStyleSelect(s); });
    lbQuantDig2 = NewLabel(gbNumFormat, "lbQuantDig2", 115, "Decimal digit:", QRect(8, 84, 150, 18));
    // Decimal digits accept 1 to 30 and carry no unit.
    edQuantDig = NewUnitEdit(gbNumFormat, "edQuantDig", "udQuantDig", 3, QRect(170, 82, 60, 22), 1, 30, UnitNone,
                             written(3), &udQuantDig);
    chbThousSep = NewCheckBox(gbNumFormat, "chbThousSep", 10, "Thousand separator", QRect(8, 110, 330, 20), check);
}

// ---------------------------------------------------------------------------------------------------------
void TfmSeries::ShowMarks(TChartSeries* series)
{
    const TSeriesMarks* marks = series->Marks;
    crbBackColor->SetSelected(marks->BackColor);
    cbMarkStyle->setCurrentIndex(static_cast<int>(marks->Style.Get()));
    ShowNumber(edArrLength, marks->ArrowLength);
    // Fills the border colour, style, width and display box from the marks' frame pen in one call.
    LoadPen(marks->Frame, crbMarkColor, cbeMarkBStyle, edMarkWidth, chbMarkBDisplay);
    chbClip->setChecked(marks->Clip);
    chbTransp->setChecked(marks->Transparent);
    chbVisMark->setChecked(marks->Visible);
}

void TfmSeries::EnableMarks()
{
    const bool visible = chbVisMark->isChecked();
    // Border controls need both visible marks and a displayed border; the background colour needs
    // visible, non-transparent marks.
    const bool frame = visible && chbMarkBDisplay->isChecked();
    const bool background = visible && !chbTransp->isChecked();
    lbBackColor->setEnabled(background);
    crbBackColor->setEnabled(background);
    for (QWidget* w : std::initializer_list<QWidget*>{lbMarkStyle, cbMarkStyle, lbArrLength, edArrLength, udArrLength,
                                                      btnFont, chbClip, chbTransp, chbMarkBDisplay})
        w->setEnabled(visible);
    for (QWidget* w : std::initializer_list<QWidget*>{lbMarkColor, crbMarkColor, lbMarkWidth, edMarkWidth, udMarkWidth})
        w->setEnabled(frame);
    // The pen style can be chosen only at width 1, the same rule the title dialog follows for its
    // frame.
    const bool style = frame && udMarkWidth->Position() == 1;
    lbMarkBStyle->setEnabled(style);
    cbeMarkBStyle->setEnabled(style);
}

void TfmSeries::btnFontClick()
{
    // With no current series the button does nothing.
    if (CurrentSeries)
        EditFont(CurrentSeries->Marks->Font);
}

// ---------------------------------------------------------------------------------------------------------
void TfmSeries::ShowValueFormat(TChartSeries* series)
{
    ApplyValueFormat(series->ValueFormat);
}

void TfmSeries::ApplyValueFormat(const QString& format)
{
    const TValueFormatSettings settings = ParseValueFormat(format);
    // The parsed symbol is always one of the four, but a failed lookup (-1) would still select
    // index 0.
    cbScientSym->setCurrentIndex(std::max(0, static_cast<int>(ScientificSymbols.indexOf(settings.Symbol))));
    // The up-down keeps the count within its range; the edit shows it as computed.
    udQuantDig->SetPosition(settings.Digits);
    edQuantDig->setText(IntToStr(settings.Digits));
    chbThousSep->setChecked(settings.Thousands);
    (settings.Scientific ? rbScientific : rbGeneral)->setChecked(true);
}

QString TfmSeries::BuildValueFormat() const
{
    // The digit count comes from the up-down's position, not from the edit's text.
    return ::BuildValueFormat(rbScientific->isChecked(), cbScientSym->currentText(), udQuantDig->Position(),
                              chbThousSep->isChecked());
}

void TfmSeries::EnableValueFormat()
{
    const bool scientific = rbScientific->isChecked();
    // Digits and the thousands separator apply only to general formats, matching what
    // BuildValueFormat reads; if neither radio is checked, both groups are disabled.
    const bool general = rbGeneral->isChecked();
    lbScientSym->setEnabled(scientific);
    cbScientSym->setEnabled(scientific);
    for (QWidget* w : std::initializer_list<QWidget*>{chbThousSep, lbQuantDig2, edQuantDig, udQuantDig})
        w->setEnabled(general);
}
