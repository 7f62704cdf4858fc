// The Axes dialog's "Title", "Labels" and "Labels format" pages: the axis title's text, angle, room and font;
// the labels' room, separation, angle, style, font, visibility and increment (a number, or a step from the
// list on a date-time axis); the number and date-time formats of the labels and the date-time switch of the
// axis pair. The format arithmetic is plain functions, tested without a window.
#include "dialogs/uAxis.h"

#include "app/except.h"
#include "charting/chart.h"
#include "documents/uChild.h"
#include "platform/system.h"
#include "platform/sysutils.h"
#include "platform/updown.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTabWidget>
#include <cmath>

namespace {

// Captions of cbIncrement in list order. Item i of the combo box stands for IncrementSteps[i], so
// the captions and the steps must stay in the same order.
constexpr const char* IncrementCaptions[IncrementItems] = {
    "One Second", "Five Second", "Ten Seconds", "Fifteen Seconds", "Thirty Seconds", "One Minute",
    "Five Minutes", "Ten Minutes", "Fifteen Minutes", "Thirty Minutes", "One Hour", "Two Hours", "Six Hours",
    "Twelve Hours", "One Day", "Two Days", "Three Days", "One Week", "Half Month", "One Month", "Two Month",
    "Six Month", "One Year",
};

// Items 0 to 20 are the chart's steps of the same position. The chart's table has a three- and a four-month
// step that the list does not offer: its last two items are the chart's six-month and one-year steps, as
// their captions say.
constexpr TDateTimeStep IncrementSteps[IncrementItems] = {
    dtOneSecond, dtFiveSeconds, dtTenSeconds, dtFifteenSeconds, dtThirtySeconds, dtOneMinute, dtFiveMinutes,
    dtTenMinutes, dtFifteenMinutes, dtThirtyMinutes, dtOneHour, dtTwoHours, dtSixHours, dtTwelveHours,
    dtOneDay, dtTwoDays, dtThreeDays, dtOneWeek, dtHalfMonth, dtOneMonth, dtTwoMonths, dtSixMonths, dtOneYear,
};

// Caption is the text cbDate_Time shows. Format is the text written to the axis's DateTimeFormat
// and searched for by DateFormatIndexOf.
struct TDateFormatItem {
    const char* Caption;
    const char* Format;
};
// The order matters because DateFormatIndexOf matches substrings and tries the last items first.
// "ddddd t" contains both "ddddd" (item 1) and "t" (item 11), and it is found as item 13 only
// because 13 is tried before them. Likewise "tt" is tried before "t", "dddddd" before "ddddd", "dd
// mmm y" before "dd mmm" and "yyy, mmmm" before "mmmm".
constexpr TDateFormatItem DateFormats[DateFormatItems] = {
    {"14.09", "dd/mm"},
    {"14.09.03", "ddddd"},
    {"14.09.2003", "dd/mm/yyy"},
    {"14 sept", "dd mmm"},
    {"14 sept 03", "dd mmm y"},
    {"September", "mmmm"},
    {"2003, september", "yyy, mmmm"},
    {"September 2003", "mmmm yyy"},
    {"14 september 2003 y.", "dddddd"},
    {"2003, 14 september", "yyy, dd mmmm"},
    {"14-sept-2003", "dd-mmm-yyy"},
    {"13:30", "t"},
    {"13:30:55", "tt"},
    {"14.09.03 13:30", "ddddd t"},
};

// Same order as the items of cbScientSym and the values of TValuesFormat::ScientSym.
// BuildValuesFormat indexes this array by ScientSym.
constexpr const char* ScientSymbols[] = {"e+", "e-", "E+", "E-"};

// Five positions, 0 to 4, one step per page. AngleOfStep maps the right end (4) back to 0, so the
// bar's 0 and 360 marks give the same angle.
QSlider* NewAngleBar(QWidget* parent, const char* name, QRect geometry)
{
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(name);
    SetTag(bar, 0);
    bar->setGeometry(geometry);
    bar->setRange(0, 4);
    bar->setPageStep(1);
    bar->setTickInterval(1);
    bar->setTickPosition(QSlider::TicksBothSides);
    return bar;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
TValuesFormat ParseValuesFormat(const QString& format)
{
    // Positions counted from 1, 0 for a character that does not occur.
    const int p = format.indexOf('.') + 1;
    // A format holding both letters is read by its 'E', because the uppercase branch is tested
    // first.
    const int pE = format.indexOf('E') + 1;
    const int pe = format.indexOf('e') + 1;
    TValuesFormat result;
    // The positions are counted from 1, so format[position] is the character just after the
    // exponent letter. Anything but '+' there, including the end of the text, counts as a minus
    // sign.
    auto signAfter = [&](int position) { return position < format.size() && format[position] == '+'; };
    if (pE > 0) {
        result.General = false;
        // "E+" gives item 2 and any other "E" gives item 3, matching the order of ScientSymbols.
        result.ScientSym = signAfter(pE) ? 2 : 3;
        // Counts the characters between the decimal point and the exponent letter. For
        // "0.0####E+00#", p is 2 and pE is 8, so Digits is 8 - 2 - 1 = 5.
        result.Digits = pE - p - 1;
    } else if (pe > 0) {
        result.General = false;
        result.ScientSym = signAfter(pe) ? 0 : 1;
        result.Digits = pe - p - 1;
    } else {
        // A format without a decimal point shows no decimals (not as many as it has characters).
        result.Digits = p > 0 ? static_cast<int>(format.size()) - p : 0;
    }
    // Clamps a negative count, for instance when the exponent letter comes before the point.
    result.Digits = std::max(0, result.Digits);
    // Any comma anywhere sets the separator, in scientific formats too.
    result.ThousSep = format.contains(',');
    return result;
}

// Builds the text that ParseValuesFormat reads back.
QString BuildValuesFormat(const TValuesFormat& format)
{
    // Digits 0 gives "##0." with a trailing point. Digits 3 with the separator gives "#,##0.###".
    if (format.General)
        return QString(format.ThousSep ? "#,##0." : "##0.") + QString(std::max(0, format.Digits), '#');
    // An out-of-range symbol item, such as -1 from an empty combo box, falls back to "e+".
    const int sym = format.ScientSym >= 0 && format.ScientSym < 4 ? format.ScientSym : 0;
    // The scientific text is fixed apart from its symbol. Digits and ThousSep are dropped, so
    // reading it back always gives Digits 5 and no separator.
    return QString("0.0####") + ScientSymbols[sym] + "00#";
}

// Looks up the chart's DateTimeStep table through the enum at the same item. Any item outside 0 to
// 22, such as -1, gives 0.
double IncrementStepOfItem(int item)
{
    return item >= 0 && item < IncrementItems ? DateTimeStep[IncrementSteps[item]] : 0;
}

// A linear scan in which the first match wins. The 1e-7-day tolerance absorbs rounding in the
// stored increment. An increment of 0, or of any step not in the list, gives -1.
int FindIncrementStep(double increment)
{
    for (int i = 0; i < IncrementItems; ++i)
        if (std::fabs(IncrementStepOfItem(i) - increment) <= 1e-7)
            return i;
    return -1;
}

// An item outside the list gives an empty string.
QString DateTimeFormatOfItem(int item)
{
    return item >= 0 && item < DateFormatItems ? QString::fromLatin1(DateFormats[item].Format) : QString();
}

// Tests containment, not equality, from the last item down. See the order rule at DateFormats.
int DateFormatIndexOf(const QString& dateTimeFormat)
{
    for (int i = DateFormatItems - 1; i >= 0; --i)
        if (dateTimeFormat.contains(QLatin1String(DateFormats[i].Format), Qt::CaseSensitive))
            return i;
    return -1;
}

// Position 4 (the right end) and any position outside the bar give 0, so 0 and 360 are the same
// angle.
int AngleOfStep(int position)
{
    return position >= 0 && position < 4 ? position * 90 : 0;
}

// Integer division: 90 gives 1, 180 gives 2, 270 gives 3 and 360 gives 4 (the right end). An angle
// between steps truncates, so 45 gives 0 and 135 gives 1.
int StepOfAngle(int angle)
{
    return angle * 4 / 360;
}

// ---------------------------------------------------------------------------------------------------------
void TfmAxis::CreateTitlePage()
{
    tsTitle = NewTabSheet(pgcAxis, "tsTitle", 41, "Title");
    gbTitle = NewGroupBox(tsTitle, "gbTitle", 53, "Text attributes", QRect(6, 4, 342, 84));
    lbTitleText = NewLabel(gbTitle, "lbTitleText", 75, "Text:", QRect(8, 25, 70, 18));
    edTitleText = new QLineEdit(gbTitle);
    edTitleText->setObjectName("edTitleText");
    SetTag(edTitleText, 0);
    edTitleText->setGeometry(80, 22, 252, 22);
    // setText during loading also emits textChanged. The Loading test keeps a load from writing
    // the value straight back into the axis.
    connect(edTitleText, &QLineEdit::textChanged, this, [this] {
        if (!Loading)
            Handle("edTitleTextChange", [this] { edTitleTextChange(); });
    });
    btnTitleFont = NewFontButton(gbTitle, "btnTitleFont", QRect(80, 52, 75, 25), [this] { btnTitleFontClick(); });

    gbTitlePosition = NewGroupBox(tsTitle, "gbTitlePosition", 54, "Title position", QRect(6, 94, 342, 110));
    lbTitleAngle = NewLabel(gbTitlePosition, "lbTitleAngle", 76, "Angle:", QRect(8, 28, 70, 18));
    tbTitleAngle = NewAngleBar(gbTitlePosition, "tbTitleAngle", QRect(80, 20, 170, 30));
    lbTitleDegree0 = NewLabel(gbTitlePosition, "lbTitleDegree0", 86, "0", QRect(80, 50, 30, 16));
    lbTitleDegree180 = NewLabel(gbTitlePosition, "lbTitleDegree180", 87, "180", QRect(157, 50, 30, 16));
    lbTitleDegree360 = NewLabel(gbTitlePosition, "lbTitleDegree360", 88, "360", QRect(236, 50, 30, 16));
    // The same guard as the title text: setValue while loading must not set the axis's angle.
    connect(tbTitleAngle, &QSlider::valueChanged, this, [this] {
        if (!Loading)
            Handle("tbTitleAngleChange", [this] { tbTitleAngleChange(); });
    });
    lbTitleMargin = NewLabel(gbTitlePosition, "lbTitleMargin", 77, "Margin:", QRect(8, 77, 70, 18));
    // Tag 4 routes the edit and its up-down through IAuxEditExit. ApplyTitleText reads
    // udTitleMargin back, so this 1 to 10000 range bounds the computed title room.
    edTitleMargin = NewAxisEdit(gbTitlePosition, "edTitleMargin", "udTitleMargin", 4, QRect(80, 74, 70, 22), 1,
                                10000, UnitPixels, &udTitleMargin);
}

void TfmAxis::CreateLabelPages()
{
    // Every check box on these pages uses this dispatcher by Tag, except chbDateTime. That one has
    // its own handler because it changes the document's flag and reloads the bounds.
    auto check = [this](QCheckBox* s) { Handle("chbAxisAutoClick", [&] { chbAxisAutoClick(s); }); };

    // Page "Labels".
    tsLabel = NewTabSheet(pgcAxis, "tsLabel", 42, "Labels");
    gbLabelPos = NewGroupBox(tsLabel, "gbLabelPos", 55, "Label position", QRect(6, 4, 196, 170));
    lbLabelMargin = NewLabel(gbLabelPos, "lbLabelMargin", 77, "Margin:", QRect(8, 25, 84, 18));
    edLabelMargin = NewAxisEdit(gbLabelPos, "edLabelMargin", "udLabelMargin", 5, QRect(96, 22, 70, 22), 1, 600,
                                UnitPixels, &udLabelMargin);
    lbLabelSepar = NewLabel(gbLabelPos, "lbLabelSepar", 78, "Separation:", QRect(8, 54, 84, 18));
    edLabelSepar = NewAxisEdit(gbLabelPos, "edLabelSepar", "udLabelSepar", 6, QRect(96, 51, 70, 22), 0, 10000,
                               UnitPercent, &udLabelSepar);
    // The separation, in percent, steps by 10 on the up-down.
    udLabelSepar->Increment = 10;
    lbLabelAngle = NewLabel(gbLabelPos, "lbLabelAngle", 76, "Angle:", QRect(8, 88, 84, 18));
    tbLabelAngle = NewAngleBar(gbLabelPos, "tbLabelAngle", QRect(60, 80, 128, 30));
    lbLabelAngle0 = NewLabel(gbLabelPos, "lbLabelAngle0", 86, "0", QRect(60, 110, 30, 16));
    lbLabelAngle180 = NewLabel(gbLabelPos, "lbLabelAngle180", 87, "180", QRect(114, 110, 30, 16));
    lbLabelAngle360 = NewLabel(gbLabelPos, "lbLabelAngle360", 88, "360", QRect(168, 110, 30, 16));
    connect(tbLabelAngle, &QSlider::valueChanged, this, [this] {
        if (!Loading)
            Handle("tbLabelAngleChange", [this] { tbLabelAngleChange(); });
    });
    chbStartEndAxis = NewCheckBox(gbLabelPos, "chbStartEndAxis", 3, "Boundary labels", QRect(8, 138, 184, 20), check);

    gbIncrem = NewGroupBox(tsLabel, "gbIncrem", 56, "Label increment", QRect(208, 4, 140, 100));
    chbAutoLabel = NewCheckBox(gbIncrem, "chbAutoLabel", 11, "Automatic", QRect(8, 20, 128, 20), check);
    lbLabelIncrem = NewLabel(gbIncrem, "lbLabelIncrem", 79, "Increment:", QRect(8, 46, 124, 18));
    QStringList increments;
    for (const char* caption : IncrementCaptions)
        increments << QString::fromLatin1(caption);
    // cbIncrement and edLabelIncrem occupy the same rectangle. UpdateLabelsPage shows only one of
    // them: the list on a date-time axis, the number edit otherwise.
    cbIncrement = NewComboBox(gbIncrem, "cbIncrement", 0, increments, QRect(8, 66, 124, 22),
                              [this](QComboBox*) { cbIncrementSelect(); });
    // Tag 7 is the increment case of DAuxEditExit. A failed check is reported through
    // ShowBoundMessage, like the bounds edits.
    edLabelIncrem = NewCheckedEdit(gbIncrem, "edLabelIncrem", 7, QRect(8, 66, 124, 22),
                                   [this](const QString& text) { DAuxEditExit(7, text); },
                                   [this](const Exception& e) { ShowBoundMessage(e); });

    gbLabelAtrib = NewGroupBox(tsLabel, "gbLabelAtrib", 57, "Label attributes", QRect(208, 108, 140, 88));
    lbLabelStyle = NewLabel(gbLabelAtrib, "lbLabelStyle", 80, "Style:", QRect(8, 25, 44, 18));
    // cbLabelStyleSelect casts the item index to TAxisLabelStyle, so these items must keep the
    // enum's order.
    cbLabelStyle = NewComboBox(gbLabelAtrib, "cbLabelStyle", 0, {"Auto", "None", "Value", "Mark", "Text"},
                               QRect(54, 22, 78, 22), [this](QComboBox*) { cbLabelStyleSelect(); });
    btnFontLabel = NewFontButton(gbLabelAtrib, "btnFontLabel", QRect(8, 54, 75, 25), [this] { btnFontLabelClick(); });
    chbLabelVis = NewCheckBox(tsLabel, "chbLabelVis", 4, "Display labels", QRect(14, 184, 190, 20), check);

    // Page "Labels format".
    tsLabFormat = NewTabSheet(pgcAxis, "tsLabFormat", 43, "Labels format");
    gbNumFormat = NewGroupBox(tsLabFormat, "gbNumFormat", 58, "Number format", QRect(6, 4, 182, 196));
    // A plain group box that gives the two radio buttons a parent of their own, so Qt keeps them
    // mutually exclusive.
    GroupBox1 = new QGroupBox(gbNumFormat);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 20, 166, 58);
    // Both buttons share one handler, because rbGeneralClick reads the checked state itself rather
    // than the sender.
    auto general = [this](QRadioButton*) { rbGeneralClick(); };
    rbGeneral = NewRadioButton(GroupBox1, "rbGeneral", 110, "General", QRect(8, 8, 150, 20), general);
    rbScientific = NewRadioButton(GroupBox1, "rbScientific", 111, "Scientific", QRect(8, 30, 150, 20), general);
    lbScientSym = NewLabel(gbNumFormat, "lbScientSym", 81, "Scientific symbol:", QRect(8, 88, 110, 18));
    // Items in ScientSymbols order, so the current index is used directly as
    // TValuesFormat::ScientSym.
    cbScientSym = NewComboBox(gbNumFormat, "cbScientSym", 0, {"e+", "e-", "E+", "E-"}, QRect(118, 85, 56, 22),
                              [this](QComboBox*) { cbScientSymSelect(); });
    lbQuantDig2 = NewLabel(gbNumFormat, "lbQuantDig2", 82, "Decimal digit:", QRect(8, 118, 116, 18));
    // Tag 17 goes through IAuxEditExit. Between 1 and 30 decimal digits, with no unit shown.
    edQuantDig = NewAxisEdit(gbNumFormat, "edQuantDig", "udQuantDig", 17, QRect(126, 115, 32, 22), 1, 30, UnitNone,
                             &udQuantDig);
    chbThousSep = NewCheckBox(gbNumFormat, "chbThousSep", 12, "Thousand separator", QRect(8, 148, 170, 20), check);

    gbDateForm = NewGroupBox(tsLabFormat, "gbDateForm", 59, "Date and time format", QRect(194, 4, 180, 92));
    lbDate_Time = NewLabel(gbDateForm, "lbDate_Time", 83, "Date/Time:", QRect(8, 24, 164, 18));
    QStringList formats;
    for (const TDateFormatItem& item : DateFormats)
        formats << QString::fromUtf8(item.Caption);
    // Captions are decoded as UTF-8, while the format texts are Latin-1 in DateTimeFormatOfItem.
    cbDate_Time = NewComboBox(gbDateForm, "cbDate_Time", 3, formats, QRect(8, 44, 164, 22),
                              [this](QComboBox*) { cbDate_TimeSelect(); });
    // Only this check box has its own click handler on these pages. See chbDateTimeClick.
    chbDateTime = NewCheckBox(tsLabFormat, "chbDateTime", 13, "Date/Time format", QRect(196, 106, 156, 20),
                              [this](QCheckBox*) { chbDateTimeClick(); });
}

// ---------------------------------------------------------------------------------------------------------
void TfmAxis::LoadTitleAndLabels(TChartAxis* axis)
{
    // Fills every control of the three pages from one axis.
    edTitleText->setText(axis->Title->Caption);
    tbTitleAngle->setValue(StepOfAngle(axis->Title->Angle));
    ShowNumber(edTitleMargin, axis->TitleSize);
    ShowNumber(edLabelMargin, axis->LabelsSize);
    ShowNumber(edLabelSepar, axis->LabelsSeparation);
    // Both increment controls, so that the date-time switch shows the axis's step either way.
    cbIncrement->setCurrentIndex(FindIncrementStep(axis->Increment));
    edLabelIncrem->setText(FloatToStr(axis->Increment.Get()));
    // An increment of 0 is what marks automatic labels.
    chbAutoLabel->setChecked(axis->Increment == 0);
    tbLabelAngle->setValue(StepOfAngle(axis->LabelsAngle));
    // The enum value is used as the item index. See the order rule at cbLabelStyle.
    cbLabelStyle->setCurrentIndex(static_cast<int>(axis->LabelStyle.Get()));
    chbStartEndAxis->setChecked(axis->LabelsOnAxis);
    chbLabelVis->setChecked(axis->Labels);
    // The date-time format is loaded before the number format.
    LoadDateFormatIndex(axis->DateTimeFormat);
    LoadNumberFormat(axis->AxisValuesFormat);
}

void TfmAxis::LoadDateFormatIndex(const QString& format)
{
    // A format that contains none of the listed texts leaves the previous selection in place.
    if (const int item = DateFormatIndexOf(format); item >= 0)
        cbDate_Time->setCurrentIndex(item);
}

void TfmAxis::LoadNumberFormat(const QString& format)
{
    const TValuesFormat parsed = ParseValuesFormat(format);
    // Both radio buttons are set explicitly, so the pair matches the parsed format whichever was
    // checked before.
    cbScientSym->setCurrentIndex(parsed.ScientSym);
    ShowNumber(edQuantDig, parsed.Digits);
    chbThousSep->setChecked(parsed.ThousSep);
    rbGeneral->setChecked(parsed.General);
    rbScientific->setChecked(!parsed.General);
}

// Enables the Labels page's controls from the display switch, the logarithmic switch, the
// automatic switch and the date-time switch. It is rerun after each of these changes.
void TfmAxis::UpdateLabelsPage()
{
    const bool dt = chbDateTime->isChecked();
    const bool l = chbLabelVis->isChecked();
    const bool log = chbLog->isChecked();
    const bool a = chbAutoLabel->isChecked();
    // Swaps the increment controls: steps from the list for date-time, a number otherwise.
    cbIncrement->setVisible(dt);
    edLabelIncrem->setVisible(!dt);
    for (QWidget* w : std::initializer_list<QWidget*>{lbLabelMargin, edLabelMargin, udLabelMargin})
        w->setEnabled(l);
    for (QWidget* w : std::initializer_list<QWidget*>{lbLabelSepar, edLabelSepar, udLabelSepar})
        w->setEnabled(l && !log);
    for (QWidget* w : std::initializer_list<QWidget*>{lbLabelIncrem, edLabelIncrem, cbIncrement})
        w->setEnabled(l && !a);
    chbAutoLabel->setEnabled(l && !log);
    for (QWidget* w : std::initializer_list<QWidget*>{lbLabelAngle, tbLabelAngle, lbLabelStyle, cbLabelStyle,
                                                      btnFontLabel, chbStartEndAxis})
        w->setEnabled(l);
}

// Date-time turns the whole number format off. Otherwise the symbol is open only for Scientific,
// and digits and separator only for General. This matches the parts that BuildValuesFormat uses in
// each case.
void TfmAxis::UpdateFormatPage()
{
    const bool dt = chbDateTime->isChecked();
    lbScientSym->setEnabled(rbScientific->isChecked() && !dt);
    cbScientSym->setEnabled(rbScientific->isChecked() && !dt);
    for (QWidget* w : std::initializer_list<QWidget*>{chbThousSep, lbQuantDig2, edQuantDig, udQuantDig})
        w->setEnabled(rbGeneral->isChecked() && !dt);
    rbGeneral->setEnabled(!dt);
    rbScientific->setEnabled(!dt);
    lbDate_Time->setEnabled(dt);
    cbDate_Time->setEnabled(dt);
}

// ---------------------------------------------------------------------------------------------------------
void TfmAxis::edTitleTextChange()
{
    // The depth axis takes no title here. The left and right axes are measured as vertical.
    if (TChartAxis* axis = SelectedAxis(); axis && !DepthSelected())
        ApplyTitleText(axis, VerticalSelected());
}

void TfmAxis::ApplyTitleText(TChartAxis* axis, bool vertical)
{
    // The caption is always written. The room is recomputed only after the first show.
    const QString text = edTitleText->text();
    axis->Title->Caption = text;
    if (!Shown)
        return;
    // The room the text takes across the axis, on the chart's canvas in the title's font.
    const QFontMetrics metrics(axis->Title->Font->ToQFont());
    // The room is the text's extent across the axis, plus 1. On a vertical axis an upright title
    // (90 or 270) needs its height h, otherwise its width w. On a horizontal axis it is the
    // reverse. A 120×16 title on the left axis at angle 0 gives 121.
    const int w = metrics.horizontalAdvance(text), h = metrics.height();
    const int angle = axis->Title->Angle;
    const bool upright = angle == 90 || angle == 270;
    const int size = (vertical ? (upright ? h : w) : (upright ? w : h)) + 1;
    // Within the margin edit's limits: a very long title must not give a room the chart refuses.
    ShowNumber(edTitleMargin, size);
    // Takes the up-down's position rather than size, so the axis gets the value the edit shows.
    axis->TitleSize = udTitleMargin->Position();
}

void TfmAxis::tbTitleAngleChange()
{
    TChartAxis* axis = SelectedAxis();
    if (!axis || DepthSelected())
        return;
    // The angle is written before the room is recomputed, because the room depends on whether the
    // angle is upright.
    axis->Title->Angle = AngleOfStep(tbTitleAngle->value());
    ApplyTitleText(axis, VerticalSelected());
}

void TfmAxis::tbLabelAngleChange()
{
    if (TChartAxis* axis = SelectedAxis(); axis && !DepthSelected())
        axis->LabelsAngle = AngleOfStep(tbLabelAngle->value());
}

void TfmAxis::btnTitleFontClick()
{
    if (TChartAxis* axis = SelectedAxis(); axis && !DepthSelected())
        EditFont(axis->Title->Font);
}

void TfmAxis::btnFontLabelClick()
{
    if (TChartAxis* axis = SelectedAxis(); axis && !DepthSelected())
        EditFont(axis->LabelsFont);
}

void TfmAxis::cbLabelStyleSelect()
{
    const int item = cbLabelStyle->currentIndex();
    if (TChartAxis* axis = SelectedAxis(); axis && !DepthSelected() && item >= 0)
        axis->LabelStyle = static_cast<TAxisLabelStyle>(item);
}

void TfmAxis::cbIncrementSelect()
{
    const int item = cbIncrement->currentIndex();
    if (TChartAxis* axis = SelectedAxis(); axis && !DepthSelected() && item >= 0) {
        // The same step is also written as days into the hidden number edit. Turning date-time off
        // then shows this increment.
        axis->Increment = IncrementStepOfItem(item);
        edLabelIncrem->setText(FloatToStr(axis->Increment.Get()));
    }
}

void TfmAxis::ApplyValuesFormat()
{
    TChartAxis* axis = SelectedAxis();
    if (!axis || DepthSelected())
        return;
    // Rebuilds the whole format from all four controls on every change. The digit count comes from
    // the up-down's position.
    axis->AxisValuesFormat = BuildValuesFormat({.General = rbGeneral->isChecked(),
                                                .ScientSym = cbScientSym->currentIndex(),
                                                .Digits = udQuantDig->Position(),
                                                .ThousSep = chbThousSep->isChecked()});
}

void TfmAxis::rbGeneralClick()
{
    ApplyValuesFormat();
    // The page is re-enabled because General and Scientific open different controls.
    UpdateFormatPage();
}

void TfmAxis::cbScientSymSelect()
{
    ApplyValuesFormat();
}

void TfmAxis::cbDate_TimeSelect()
{
    const int item = cbDate_Time->currentIndex();
    if (TChartAxis* axis = SelectedAxis(); axis && !DepthSelected() && item >= 0)
        axis->DateTimeFormat = DateTimeFormatOfItem(item);
}

void TfmAxis::chbDateTimeClick()
{
    TChartAxis* axis = SelectedAxis();
    if (!axis || DepthSelected())
        return;
    // Left and right set the document's y flag; top and bottom set the x flag. The flag is set
    // before LoadAxisBounds, so the reload runs with the new setting.
    if (VerticalSelected()) {
        Child->YDateTime = chbDateTime->isChecked();
        LoadAxisBounds(axis);
        ApplyDateTimeFlagY();
    } else {
        Child->XDateTime = chbDateTime->isChecked();
        LoadAxisBounds(axis);
        ApplyDateTimeFlagX();
    }
    // Both pages depend on chbDateTime: the number format controls and the choice of increment
    // control.
    UpdateFormatPage();
    UpdateLabelsPage();
}
