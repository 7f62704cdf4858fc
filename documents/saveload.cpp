// The serializer object, the field encodings and the chart-setting sections, keys 0 to 6. The series
// records and point blocks are in saveload_series.cpp.
#include "documents/saveload.h"

#include "charting/axis.h"
#include "charting/chart.h"
#include "charting/legend.h"
#include "charting/teepen.h"
#include "charting/titles.h"
#include "charting/walls.h"
#include "documents/seriestypes.h"
#include "documents/uChild.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Keys of the chart-setting lines. The series lines use PointsKey (10 and above) and RecordKey
// (negative for a positive sum), so neither meets these seven keys.
constexpr long long KeyDocFlags = 0;
constexpr long long KeyPanel = 1;
constexpr long long KeyAxes = 2;
constexpr long long KeyTitles = 3;
constexpr long long KeyLegend = 4;
constexpr long long KeyWalls = 5;
constexpr long long KeySeriesTypes = 6;

// Every rejection in ParseInt throws this, and the message quotes the whole text rather than the
// character that failed.
EConvertError IntError(QStringView text)
{
    return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

}  // namespace

// Fields is owned here and deleted by the destructor. The header deletes copying, so the pointer
// is never freed twice.
TSaveLoad::TSaveLoad() : Fields(new TStringList) {}

TSaveLoad::~TSaveLoad()
{
    delete Fields;
}

// ---------------------------------------------------------------------------------------------------------
// Field encodings

QString TSaveLoad::FloatText(double value)
{
    // FloatText builds its result through AppendFloat, so both share the non-finite rule: NaN or
    // infinity comes out as "0".
    QString text;
    AppendFloat(text, value);
    return text;
}

void TSaveLoad::AppendFloat(QString& out, double value)
{
    // The chart parts refuse non-finite values, so none should arrive; should one slip through, a
    // readable zero keeps the file whole where "NAN" would make the section unreadable.
    if (!std::isfinite(value)) {
        out += QLatin1Char('0');
        return;
    }
    AppendFloatToStr(out, value);
}

QString TSaveLoad::PlainText(const QString& text)
{
    // The scan stops at the first CR, LF or TAB. When none is found, text is returned as it
    // stands.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] != '\r' && text[i] != '\n' && text[i] != '\t')
        ++i;
    if (i == n)
        return text;
    // The copy is edited only from the first hit onward, because the characters before it are
    // already known to be clean. For example, "a\tb" becomes "a b".
    QString out = text;
    for (; i < n; ++i)
        if (out[i] == '\r' || out[i] == '\n' || out[i] == '\t')
            out[i] = ' ';
    return out;
}

int TSaveLoad::ParseInt(QStringView text)
{
    // Decimal only: an optional sign and digits, nothing around them, within the 32-bit range.
    qsizetype p = 0;
    // Examples: "+12" gives 12. "-2147483648" passes the range check. "2147483648" is rejected by
    // it. "-" and "" fail the p == n test.
    const qsizetype n = text.size();
    bool negative = false;
    // Either sign moves p past it, but only "-" makes the value negative.
    if (p < n && (text[p] == '-' || text[p] == '+'))
        negative = text[p++] == '-';
    // At most 11 characters may follow the sign. This keeps value * 10 + digit far inside long
    // long, so the range check below sees the true value. Leading zeros are allowed within that
    // limit.
    if (p == n || n - p > 11)
        throw IntError(text);
    long long value = 0;
    for (; p < n; ++p) {
        // Any character that is not a digit is rejected, blanks included. No surrounding
        // whitespace is accepted.
        const char16_t c = text[p].unicode();
        if (c < '0' || c > '9')
            throw IntError(text);
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw IntError(text);
    return static_cast<int>(value);
}

bool TSaveLoad::ParseBool(QStringView text)
{
    // Any number (0 is false), or the class library's words for true and false.
    long double number = 0;
    // Numbers are tried first, so BoolText's "-1" reads true, "0" and "0.0" read false, and "2"
    // reads true. After that only the words true and false are accepted, in any case; anything
    // else throws.
    if (TryStrToFloat(text.toString(), number))
        return number != 0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

double TSaveLoad::ParseFloat(QStringView text)
{
    double value = 0;
    // When TryStrToFloat rejects the text, the exception quotes the text as given.
    if (!TryStrToFloat(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

// AddInt takes long long, so ints, ordinals and the byte-sized series codes all print as plain
// decimal.
void TSaveLoad::AddInt(long long value)
{
    Fields->Add(QString::number(value));
}

void TSaveLoad::AddBool(bool value)
{
    Fields->Add(BoolText(value));
}

void TSaveLoad::AddFloat(double value)
{
    Fields->Add(FloatText(value));
}

// The colour is written as a decimal number. ColorField reads it back through ParseInt, so only
// values within the int range round-trip.
void TSaveLoad::AddColor(TColor value)
{
    Fields->Add(QString::number(value));
}

void TSaveLoad::AddText(const QString& value)
{
    Fields->Add(PlainText(value));
}

// Each line is made plain, then the whole list becomes one comma text, which counts as a single
// field. EndLine quotes that field again inside the outer comma text, and LinesField undoes the
// inner level.
void TSaveLoad::AddLines(const TStringList& lines)
{
    TStringList plain;
    for (const QString& line : lines.List())
        plain.Add(PlainText(line));
    Fields->Add(plain.CommaText());
}

// The bounds check turns a short line into EConvertError rather than an out-of-range access. The
// returned reference stays valid only until Fields changes.
const QString& TSaveLoad::Field(int index) const
{
    if (index < 0 || index >= Fields->Count())
        throw EConvertError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return Fields->List()[index];
}

// The field's text is parsed as comma text into a fresh list, which reverses what AddLines wrote.
TStringList TSaveLoad::LinesField(int index) const
{
    TStringList lines;
    lines.SetCommaText(Field(index));
    return lines;
}

// ---------------------------------------------------------------------------------------------------------
// Lines and keys

long long TSaveLoad::PointsKey(int index)
{
    // Index 0 gives 10, index 1 gives 13 and index 2 gives 16. The arithmetic is done in long
    // long, so a large index cannot overflow int.
    return 3LL * index + 10;
}

long long TSaveLoad::RecordKey(int index, int recordOffset)
{
    // Example: index 2 with offset 3 gives -43. The minus sign keeps records apart from the
    // non-negative section and point keys.
    return -(20LL * index + recordOffset);
}

// This is a linear scan that matches only the exact printed form of the key, the same form EndLine
// writes. It returns the first matching line.
int TSaveLoad::IndexOfKey(const TStringList* list, long long key)
{
    // A line is named key exactly when it starts with the key's digits and "=": the key holds no "=".
    char digits[24];
    // 24 bytes hold any long long, which is at most 20 characters with its sign, so to_chars
    // cannot run out of room.
    const auto r = std::to_chars(digits, digits + sizeof digits, key);
    const QLatin1StringView keyText(digits, r.ptr - digits);
    const qsizetype k = keyText.size();
    const QStringList& lines = list->List();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Checking line[k] == '=' stops key 1 from matching "10=...", because there line[1] is
        // '0'.
        if (line.size() > k && line[k] == '=' && QStringView(line).left(k) == keyText)
            return static_cast<int>(i);
    }
    return -1;
}

// The constructor builds a map from each key to the index of its first line, so every later lookup
// is a hash find instead of a scan.
TSaveLoad::TKeyIndex::TKeyIndex(const TStringList& list)
{
    // A line is named by the decimal digits before its first "=" exactly as the key prints: no sign but
    // the minus of a negative key, no leading zero.
    const QStringList& lines = list.List();
    FFirst.reserve(static_cast<std::size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        char digits[24];
        qsizetype k = 0;
        // Copying stops at "=", at the first non-ASCII character, or after 24 characters. Any of
        // the last two leaves line[k] different from "=", so the line is skipped.
        while (k < line.size() && k < qsizetype(sizeof digits) && line[k] != '=' && line[k].unicode() < 128) {
            digits[k] = static_cast<char>(line[k].unicode());
            ++k;
        }
        // This skips lines that start with "=" (k == 0) and lines that have no "=" at all.
        if (k == 0 || k >= line.size() || line[k] != '=')
            continue;
        long long key = 0;
        const auto r = std::from_chars(digits, digits + k, key);
        // from_chars rejects a leading "+" and values that overflow. The ptr check rejects
        // anything after the digits, such as "1a".
        if (r.ec != std::errc() || r.ptr != digits + k)
            continue;
        // The key is printed again and compared, so forms such as "01=" or "-0=" are left out,
        // exactly as IndexOfKey would not match them.
        char again[24];
        const auto w = std::to_chars(again, again + sizeof again, key);
        if (w.ptr - again == k && std::equal(again, w.ptr, digits))
            FFirst.emplace(key, static_cast<int>(i));
    }
}

int TSaveLoad::TKeyIndex::Find(long long key) const
{
    const auto i = FFirst.find(key);
    return i == FFirst.end() ? -1 : i->second;
}

QString TSaveLoad::TKeyIndex::Value(const TStringList& list, long long key) const
{
    // An absent key and an empty value both yield an empty string; use Find to tell them apart.
    const int i = Find(key);
    return i >= 0 ? list.ValueFromIndex(i) : QString();
}

// A cached index is kept across calls. For example, reading thousands of series records from one
// large document builds it once and then reuses it.
int TSaveLoad::LineOfKey(const TStringList* list, long long key)
{
    // Small lists (a dialog's snapshot) are read through; the index pays on a document's lines.
    constexpr qsizetype IndexFrom = 64;
    const QStringList& lines = list->List();
    if (lines.size() < IndexFrom)
        return IndexOfKey(list, key);
    // The cache is rebuilt when the list is another object, when its storage has moved, or when
    // its line count differs from the cached one.
    if (list != FKeyList || lines.constData() != FKeyData || lines.size() != FKeyCount) {
        FKeyIndex = TKeyIndex(*list);
        FKeyList = list;
        FKeyData = lines.constData();
        FKeyCount = lines.size();
    }
    return FKeyIndex.Find(key);
}

// An absent key gives an empty value, which LoadLine then parses as the line's comma text.
QString TSaveLoad::ValueOfKey(const TStringList* list, long long key)
{
    const int i = LineOfKey(list, key);
    return i >= 0 ? list->ValueFromIndex(i) : QString();
}

// Unlike ValueOfKey, this always scans the list and never touches the cache, so it works as a
// static member. found is optional.
QString TSaveLoad::KeyValue(const TStringList* list, long long key, bool* found)
{
    const int i = IndexOfKey(list, key);
    if (found)
        *found = i >= 0;
    return i >= 0 ? list->ValueFromIndex(i) : QString();
}

// Every section writer starts with BeginLine. The field-group writers (font, pen, axis, title,
// wall) only append, so they can share one line.
void TSaveLoad::BeginLine()
{
    Fields->Clear();
}

// The line is appended at the end of the list, so the order of the Write calls is the order of the
// lines. A repeated key is not checked, and readers see only its first line.
void TSaveLoad::EndLine(TStringList* list, long long key)
{
    list->Add(QString::number(key) + '=' + Fields->CommaText());
}

// Fields is replaced by the key's fields, so the field indexes that the readers pass count from 0
// within this line.
void TSaveLoad::LoadLine(const TStringList* list, long long key)
{
    Fields->SetCommaText(ValueOfKey(list, key));
}

// ---------------------------------------------------------------------------------------------------------
// Font and pen

void TSaveLoad::WriteFont(TTeeFont* font)
{
    // Writes seven fields: name, bold, italic, underline, strike-out, size and colour. This
    // matches FontFields and ReadFont's offsets first to first + 6.
    const TFontStyles& styles = font->Style;
    AddText(font->Name);
    AddBool(styles.Contains(fsBold));
    AddBool(styles.Contains(fsItalic));
    AddBool(styles.Contains(fsUnderline));
    AddBool(styles.Contains(fsStrikeOut));
    AddInt(font->Size);
    AddColor(font->Color);
}

// Style is cleared first and then reassigned after each true flag with the flags gathered so far.
// Whatever field raises an error, the font holds exactly the flags read before it.
void TSaveLoad::ReadFont(TTeeFont* font, int first)
{
    font->Name = Field(first);
    font->Style = TFontStyles();
    TFontStyles styles;
    constexpr TFontStyle flags[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
    for (int i = 0; i < 4; ++i) {
        if (BoolField(first + 1 + i)) {
            styles << flags[i];
            font->Style = styles;
        }
    }
    font->Size = IntField(first + 5);
    font->Color = ColorField(first + 6);
}

// The four fields are written in the order ReadPen reads them, with the style as its ordinal.
void TSaveLoad::WritePen(TChartPen* pen)
{
    AddColor(pen->Color);
    AddInt(pen->Style.Get());
    AddInt(pen->Width);
    AddBool(pen->Visible);
}

void TSaveLoad::ReadPen(TChartPen* pen, int first)
{
    pen->Color = ColorField(first);
    // EnumField casts any int; refusing an ordinal outside the enumeration is left to the pen.
    pen->Style = EnumField<TPenStyle>(first + 1);
    pen->Width = IntField(first + 2);
    pen->Visible = BoolField(first + 3);
}

// ---------------------------------------------------------------------------------------------------------
// Key 0

void TSaveLoad::WriteDocFlags(TStringList* list, bool xDateTime, bool yDateTime)
{
    // YDateTime is written before XDateTime, the reverse of the parameter order. ReadDocFlags
    // reads field 0 into yDateTime to match.
    BeginLine();
    AddBool(yDateTime);
    AddBool(xDateTime);
    EndLine(list, KeyDocFlags);
}

void TSaveLoad::ReadDocFlags(const TStringList* list, bool& xDateTime, bool& yDateTime)
{
    LoadLine(list, KeyDocFlags);
    yDateTime = BoolField(0);
    xDateTime = BoolField(1);
}

// Forwards the window's two flags to the field writer.
void TSaveLoad::WriteDocFlags(TStringList* list, const TfmChild* window)
{
    WriteDocFlags(list, window->XDateTime, window->YDateTime);
}

void TSaveLoad::ReadDocFlags(const TStringList* list, TfmChild* window)
{
    ReadDocFlags(list, window->XDateTime, window->YDateTime);
}

// ---------------------------------------------------------------------------------------------------------
// Key 1

void TSaveLoad::WritePanelFields(TChart* chart)
{
    // Writes 23 fields at indexes 0 to 22, mirrored by ReadPanelFields. A field added here must be
    // added there too, and PanelFields raised, because ReadPanel finds the file name at index
    // PanelFields.
    AddInt(chart->Width);
    AddInt(chart->Height);
    AddInt(chart->MarginLeft);
    AddInt(chart->MarginRight);
    AddInt(chart->MarginTop);
    AddInt(chart->MarginBottom);
    AddColor(chart->Color);
    AddInt(chart->BackImageMode.Get());
    AddBool(chart->BackImageInside);
    AddInt(chart->Gradient->Direction.Get());
    AddColor(chart->Gradient->StartColor);
    AddColor(chart->Gradient->EndColor);
    AddBool(chart->Gradient->Visible);
    AddInt(chart->View3DOptions->Rotation);
    AddInt(chart->View3DOptions->Perspective);
    AddInt(chart->View3DOptions->Elevation);
    AddInt(chart->View3DOptions->Zoom);
    AddBool(chart->View3DOptions->Orthogonal);
    AddBool(chart->View3DOptions->ZoomText);
    AddInt(chart->Chart3DPercent);
    AddBool(chart->View3D);
    AddInt(chart->MaxPointsPerPage);
    AddBool(chart->ScaleLastPage);
}

void TSaveLoad::ReadPanelFields(TChart* chart, int first)
{
    const int f = first;
    // Fields are applied in order, so if one raises an error, the earlier ones stay set on the
    // chart.
    chart->Width = IntField(f + 0);
    chart->Height = IntField(f + 1);
    chart->MarginLeft = IntField(f + 2);
    chart->MarginRight = IntField(f + 3);
    chart->MarginTop = IntField(f + 4);
    chart->MarginBottom = IntField(f + 5);
    chart->Color = ColorField(f + 6);
    chart->BackImageMode = EnumField<TTeeBackImageMode>(f + 7);
    chart->BackImageInside = BoolField(f + 8);
    chart->Gradient->Direction = EnumField<TGradientDirection>(f + 9);
    chart->Gradient->StartColor = ColorField(f + 10);
    chart->Gradient->EndColor = ColorField(f + 11);
    chart->Gradient->Visible = BoolField(f + 12);
    chart->View3DOptions->Rotation = IntField(f + 13);
    chart->View3DOptions->Perspective = IntField(f + 14);
    chart->View3DOptions->Elevation = IntField(f + 15);
    chart->View3DOptions->Zoom = IntField(f + 16);
    chart->View3DOptions->Orthogonal = BoolField(f + 17);
    chart->View3DOptions->ZoomText = BoolField(f + 18);
    chart->Chart3DPercent = IntField(f + 19);
    chart->View3D = BoolField(f + 20);
    chart->MaxPointsPerPage = IntField(f + 21);
    chart->ScaleLastPage = BoolField(f + 22);
}

// The file name becomes field 23, directly after the 23 panel fields.
void TSaveLoad::WritePanel(TStringList* list, TChart* chart, const QString& backImageFile)
{
    BeginLine();
    WritePanelFields(chart);
    AddText(backImageFile);
    EndLine(list, KeyPanel);
}

QString TSaveLoad::ReadPanel(const TStringList* list, TChart* chart)
{
    LoadLine(list, KeyPanel);
    ReadPanelFields(chart, 0);
    // A snapshot line has only 23 fields, so reading one here raises EConvertError after all the
    // panel fields have been applied.
    const QString fileName = Field(PanelFields);
    if (fileName.isEmpty())
        return fileName;
    // Only EChartError from loading is caught and reported; any other exception propagates to the
    // caller.
    try {
        chart->BackImage->LoadFromFile(fileName);
    } catch (const EChartError&) {
        MessageDlg(Format("Cannot open file %s", {fileName}), mtError, {mbOK}, 0);
        return QString();
    }
    return fileName;
}

void TSaveLoad::WritePanelSnapshot(TStringList* list, TChart* chart, TChartPicture* picture)
{
    // The background picture goes into the dialog's own object, and the line holds no file name.
    picture->Assign(chart->BackImage);
    BeginLine();
    WritePanelFields(chart);
    EndLine(list, KeyPanel);
}

void TSaveLoad::ReadPanelSnapshot(const TStringList* list, TChart* chart, const TChartPicture* picture)
{
    // The picture is restored before the fields, so it comes back even when the line then fails to
    // read.
    chart->BackImage->Assign(picture);
    LoadLine(list, KeyPanel);
    ReadPanelFields(chart, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Key 2

void TSaveLoad::WriteAxis(TChartAxis* axis)
{
    // Writes 58 fields (AxisFields). Index 32 is the grid pen, 36 the minor grid pen, 44 the title
    // font and 51 the labels font, which ends at f + 57.
    AddFloat(axis->Increment);
    AddColor(axis->Axis->Color);
    AddInt(axis->Axis->Width);
    AddBool(axis->Inverted);
    AddBool(axis->Visible);
    AddFloat(axis->Minimum);
    AddFloat(axis->Maximum);
    AddBool(axis->Automatic);
    AddInt(axis->LogarithmicBase);
    AddBool(axis->Logarithmic);
    AddText(axis->Title->Caption);
    AddInt(axis->Title->Angle);
    AddInt(axis->TitleSize);
    AddInt(axis->LabelsSize);
    AddInt(axis->LabelsSeparation);
    AddInt(axis->LabelsAngle);
    AddInt(axis->LabelStyle.Get());
    AddBool(axis->LabelsOnAxis);
    AddBool(axis->Labels);
    AddColor(axis->Ticks->Color);
    AddInt(axis->Ticks->Width);
    AddInt(axis->TickLength);
    AddBool(axis->Ticks->Visible);
    AddColor(axis->TicksInner->Color);
    AddInt(axis->TicksInner->Width);
    AddInt(axis->TickInnerLength);
    AddBool(axis->TicksInner->Visible);
    AddColor(axis->MinorTicks->Color);
    AddInt(axis->MinorTicks->Width);
    AddInt(axis->MinorTickLength);
    AddInt(axis->MinorTickCount);
    AddBool(axis->MinorTicks->Visible);
    WritePen(axis->Grid);
    WritePen(axis->MinorGrid);
    AddBool(axis->Grid->SmallDots);
    AddBool(axis->MinorGrid->SmallDots);
    AddText(axis->AxisValuesFormat);
    AddText(axis->DateTimeFormat);
    WriteFont(axis->Title->Font);
    WriteFont(axis->LabelsFont);
}

void TSaveLoad::ReadAxis(TChartAxis* axis, int first)
{
    const int f = first;
    axis->Increment = FloatField(f + 0);
    axis->Axis->Color = ColorField(f + 1);
    axis->Axis->Width = IntField(f + 2);
    axis->Inverted = BoolField(f + 3);
    axis->Visible = BoolField(f + 4);

    // The axis never passes through Minimum above Maximum. With both bounds at hand they are set in one
    // step: an automatic axis would otherwise bring Minimum back to its series' extent while Maximum is
    // being checked, and refuse or lose the stored range. Automatic follows from its own field below.
    const double minimum = FloatField(f + 5);
    // On a truncated line, Minimum is still applied when it does not exceed the current Maximum;
    // then the missing field 6 raises. This keeps the rule that fields read before an error stay
    // applied.
    if (f + 6 >= Fields->Count()) {
        if (minimum <= axis->Maximum)
            axis->Minimum = minimum;
        Field(f + 6);  // raises the missing field's error
    }
    const double maximum = FloatField(f + 6);
    axis->SetMinMax(minimum, maximum);
    axis->Automatic = BoolField(f + 7);

    axis->LogarithmicBase = IntField(f + 8);
    axis->Logarithmic = BoolField(f + 9);
    // Captions and formats are read as raw fields. AddText wrote them without CR, LF or TAB.
    axis->Title->Caption = Field(f + 10);
    axis->Title->Angle = IntField(f + 11);
    axis->TitleSize = IntField(f + 12);
    axis->LabelsSize = IntField(f + 13);
    axis->LabelsSeparation = IntField(f + 14);
    axis->LabelsAngle = IntField(f + 15);
    axis->LabelStyle = EnumField<TAxisLabelStyle>(f + 16);
    axis->LabelsOnAxis = BoolField(f + 17);
    axis->Labels = BoolField(f + 18);
    axis->Ticks->Color = ColorField(f + 19);
    axis->Ticks->Width = IntField(f + 20);
    axis->TickLength = IntField(f + 21);
    axis->Ticks->Visible = BoolField(f + 22);
    axis->TicksInner->Color = ColorField(f + 23);
    axis->TicksInner->Width = IntField(f + 24);
    axis->TickInnerLength = IntField(f + 25);
    axis->TicksInner->Visible = BoolField(f + 26);
    axis->MinorTicks->Color = ColorField(f + 27);
    axis->MinorTicks->Width = IntField(f + 28);
    axis->MinorTickLength = IntField(f + 29);
    axis->MinorTickCount = IntField(f + 30);
    axis->MinorTicks->Visible = BoolField(f + 31);
    ReadPen(axis->Grid, f + 32);
    ReadPen(axis->MinorGrid, f + 36);
    axis->Grid->SmallDots = BoolField(f + 40);
    axis->MinorGrid->SmallDots = BoolField(f + 41);
    axis->AxisValuesFormat = Field(f + 42);
    axis->DateTimeFormat = Field(f + 43);
    ReadFont(axis->Title->Font, f + 44);
    ReadFont(axis->LabelsFont, f + 51);
}

// The depth axis stores only colour, width and visibility, which is DepthAxisFields.
void TSaveLoad::WriteDepthAxis(TChartAxis* axis)
{
    AddColor(axis->Axis->Color);
    AddInt(axis->Axis->Width);
    AddBool(axis->Visible);
}

void TSaveLoad::ReadDepthAxis(TChartAxis* axis, int first)
{
    axis->Axis->Color = ColorField(first);
    axis->Axis->Width = IntField(first + 1);
    axis->Visible = BoolField(first + 2);
}

// 1 + 4 × 58 + 3 = 236 fields. ReadAxes finds the axes at offsets 1, 59, 117 and 175, and the
// depth axis at 233.
void TSaveLoad::WriteAxes(TStringList* list, TChart* chart)
{
    BeginLine();
    AddBool(chart->AxisVisible);
    WriteAxis(chart->LeftAxis);
    WriteAxis(chart->RightAxis);
    WriteAxis(chart->TopAxis);
    WriteAxis(chart->BottomAxis);
    WriteDepthAxis(chart->DepthAxis);
    EndLine(list, KeyAxes);
}

void TSaveLoad::ReadAxes(const TStringList* list, TChart* chart)
{
    LoadLine(list, KeyAxes);
    chart->AxisVisible = BoolField(0);
    ReadAxis(chart->LeftAxis, 1);
    ReadAxis(chart->RightAxis, 1 + AxisFields);
    ReadAxis(chart->TopAxis, 1 + 2 * AxisFields);
    ReadAxis(chart->BottomAxis, 1 + 3 * AxisFields);
    ReadDepthAxis(chart->DepthAxis, 1 + 4 * AxisFields);
}

// ---------------------------------------------------------------------------------------------------------
// Key 3

void TSaveLoad::WriteTitle(TChartTitle* title)
{
    // Alignment, colour, pen at 2 to 5, visibility at 6, the text lines as one field at 7, and the
    // font at 8 to 14: 15 fields, which is TitleFields.
    AddInt(title->Alignment.Get());
    AddColor(title->Color);
    WritePen(title->Frame);
    AddBool(title->Visible);
    AddLines(title->Text);
    WriteFont(title->Font);
}

void TSaveLoad::ReadTitle(TChartTitle* title, int first)
{
    title->Alignment = EnumField<TAlignment>(first);
    title->Color = ColorField(first + 1);
    ReadPen(title->Frame, first + 2);
    title->Visible = BoolField(first + 6);
    title->Text = LinesField(first + 7);
    ReadFont(title->Font, first + 8);
}

void TSaveLoad::WriteTitles(TStringList* list, TChart* chart)
{
    BeginLine();
    WriteTitle(chart->Title);
    WriteTitle(chart->Foot);
    EndLine(list, KeyTitles);
}

void TSaveLoad::ReadTitles(const TStringList* list, TChart* chart)
{
    LoadLine(list, KeyTitles);
    ReadTitle(chart->Title, 0);
    // The foot starts at TitleFields, which is 15, directly after the title's fields.
    ReadTitle(chart->Foot, TitleFields);
}

// ---------------------------------------------------------------------------------------------------------
// Key 4

void TSaveLoad::WriteLegend(TStringList* list, TChart* chart)
{
    // Fields 0 to 10 are the scalars, 11 to 14 and 15 to 18 the two pens, 19 is TopPos and 20 to
    // 26 the font: 27 fields, which is LegendFields.
    TChartLegend* legend = chart->Legend;
    BeginLine();
    AddInt(legend->Alignment.Get());
    AddInt(legend->VertMargin);
    AddInt(legend->HorizMargin);
    AddColor(legend->Color);
    AddInt(legend->LegendStyle.Get());
    AddInt(legend->TextStyle.Get());
    AddInt(legend->ColorWidth);
    AddBool(legend->Inverted);
    AddColor(legend->ShadowColor);
    AddInt(legend->ShadowSize);
    AddBool(legend->Visible);
    WritePen(legend->DividingLines);
    WritePen(legend->Frame);
    AddInt(legend->TopPos);
    WriteFont(legend->Font);
    EndLine(list, KeyLegend);
}

void TSaveLoad::ReadLegend(const TStringList* list, TChart* chart)
{
    TChartLegend* legend = chart->Legend;
    LoadLine(list, KeyLegend);
    legend->Alignment = EnumField<TLegendAlignment>(0);
    legend->VertMargin = IntField(1);
    legend->HorizMargin = IntField(2);
    legend->Color = ColorField(3);
    legend->LegendStyle = EnumField<TLegendStyle>(4);
    legend->TextStyle = EnumField<TLegendTextStyle>(5);
    legend->ColorWidth = IntField(6);
    legend->Inverted = BoolField(7);
    legend->ShadowColor = ColorField(8);
    legend->ShadowSize = IntField(9);
    legend->Visible = BoolField(10);
    ReadPen(legend->DividingLines, 11);
    ReadPen(legend->Frame, 15);
    legend->TopPos = IntField(19);
    ReadFont(legend->Font, 20);
}

// ---------------------------------------------------------------------------------------------------------
// Key 5

void TSaveLoad::WriteWall(TChartWall* wall)
{
    // Colour, size, brush style, Dark3D and the pen at offsets 4 to 7: 8 fields, which is
    // WallFields.
    AddColor(wall->Color);
    AddInt(wall->Size);
    AddInt(wall->Brush->Style.Get());
    AddBool(wall->Dark3D);
    WritePen(wall->Pen);
}

void TSaveLoad::ReadWall(TChartWall* wall, int first)
{
    wall->Color = ColorField(first);
    wall->Size = IntField(first + 1);
    wall->Brush->Style = EnumField<TBrushStyle>(first + 2);
    wall->Dark3D = BoolField(first + 3);
    ReadPen(wall->Pen, first + 4);
}

// 1 + 3 × 8 = 25 fields. ReadWalls reads the walls at offsets 1, 9 and 17.
void TSaveLoad::WriteWalls(TStringList* list, TChart* chart)
{
    BeginLine();
    AddBool(chart->View3DWalls);
    WriteWall(chart->LeftWall);
    WriteWall(chart->BottomWall);
    WriteWall(chart->BackWall);
    EndLine(list, KeyWalls);
}

void TSaveLoad::ReadWalls(const TStringList* list, TChart* chart)
{
    LoadLine(list, KeyWalls);
    chart->View3DWalls = BoolField(0);
    ReadWall(chart->LeftWall, 1);
    ReadWall(chart->BottomWall, 1 + WallFields);
    ReadWall(chart->BackWall, 1 + 2 * WallFields);
}

// ---------------------------------------------------------------------------------------------------------
// Keys 0 to 5 together

void TSaveLoad::WriteChartSections(TStringList* list, const TfmChild* window, const QString& backImageFile)
{
    // Lines are appended for keys 0 to 5 in order. Readers look lines up by key, so for reading
    // their position in the list does not matter.
    TChart* chart = window->Chart1;
    WriteDocFlags(list, window);
    WritePanel(list, chart, backImageFile);
    WriteAxes(list, chart);
    WriteTitles(list, chart);
    WriteLegend(list, chart);
    WriteWalls(list, chart);
}

QString TSaveLoad::ReadChartSections(const TStringList* list, TfmChild* window)
{
    TChart* chart = window->Chart1;
    // Sections are applied in order and the first exception stops the rest, so earlier sections
    // stay applied.
    ReadDocFlags(list, window);
    // The returned name is empty when the line names no picture or the picture failed to load.
    const QString backImageFile = ReadPanel(list, chart);
    ReadAxes(list, chart);
    ReadTitles(list, chart);
    ReadLegend(list, chart);
    ReadWalls(list, chart);
    return backImageFile;
}

// ---------------------------------------------------------------------------------------------------------
// Key 6

void TSaveLoad::WriteSeriesTypes(TStringList* list, std::span<const std::uint8_t> codes)
{
    // Each code becomes one decimal field, so an empty span writes "6=" with no fields.
    BeginLine();
    for (const std::uint8_t code : codes)
        AddInt(code);
    EndLine(list, KeySeriesTypes);
}

int TSaveLoad::SeriesTypeCount(const TStringList* list)
{
    // Fields is left holding key 6's fields. ReadSeriesTypes relies on this and reads IntField
    // without loading the line again.
    LoadLine(list, KeySeriesTypes);
    if (Fields->Count() > MaxSeries)
        throw EConvertError(QStringLiteral("The document lists %1 series; at most %2 can be read")
                                .arg(Fields->Count())
                                .arg(MaxSeries));
    return Fields->Count();
}

void TSaveLoad::ReadSeriesTypes(const TStringList* list, std::span<std::uint8_t> codes)
{
    const int count = SeriesTypeCount(list);
    // The capacity check comes before any write, so codes is untouched when the document lists
    // more series than it holds.
    if (static_cast<std::size_t>(count) > codes.size())
        throw EConvertError(QStringLiteral("The document lists %1 series, more than expected (%2)")
                                .arg(count)
                                .arg(codes.size()));
    for (int i = 0; i < count; ++i) {
        // Each code is parsed and validated before it is stored. An invalid one raises an error,
        // and the codes stored before it stay in place.
        const int code = IntField(i);
        if (!IsValidSeriesTypeCode(code))
            throw EConvertError(QStringLiteral("Series type code %1 is not valid").arg(code));
        codes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(code);
    }
}
