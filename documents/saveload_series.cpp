// The series records of the eleven kinds (key -(20i+c)), their point blocks and the source lists of
// function series (key 3i+10).
#include "documents/saveload.h"

#include "charting/seriestypes.h"
#include "documents/seriestypes.h"
#include "platform/sysutils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The point line's columns of a series, in the order the line holds them; the label follows.
struct TPointColumns {
    // Pointers into the series' own value lists, not owned; only the first Count entries are set
    // and read.
    std::array<const TChartValueList*, 4> Lists{};
    // Number of numeric columns before the label: 1 for pie, 3 for bubble, 4 for Gantt and arrow,
    // 2 otherwise.
    int Count = 0;
    // Column of the Gantt's next task, written and read as an integer; -1 for none.
    int IntegerColumn = -1;
};

// The kinds are tested in the order pie, Gantt, arrow, bubble, then every other kind.
TPointColumns PointColumnsOf(const TChartSeries* series)
{
    // qobject_cast gives null when the series is not of that class, so control falls to the next
    // test.
    if (auto* pie = qobject_cast<const TPieSeries*>(series))
        return {{pie->PieValues}, 1};
    // Gantt columns are start, end, Y, then the next-task list; the trailing 3 makes column 3 the
    // integer column.
    if (auto* gantt = qobject_cast<const TGanttSeries*>(series))
        return {{gantt->StartValues, gantt->EndValues, gantt->YValues, gantt->NextTask}, 4, 3};
    if (auto* arrow = qobject_cast<const TArrowSeries*>(series))
        return {{arrow->StartXValues, arrow->StartYValues, arrow->EndXValues, arrow->EndYValues}, 4};
    if (auto* bubble = qobject_cast<const TBubbleSeries*>(series))
        return {{bubble->XValues, bubble->YValues, bubble->RadiusValues}, 3};
    // The fallback takes the X and Y lists of the base series.
    return {{series->XValues, series->YValues}, 2};
}

// A next-task index truncated toward zero and kept within what the reader takes back.
int TruncatedIndex(double value)
{
    // NaN and infinities map to -1, the same value that means no next task.
    if (!std::isfinite(value))
        return -1;
    const double t = std::trunc(value);
    // The value is clamped before the cast because converting an out-of-range double to int is
    // undefined behaviour; for example 3.9 gives 3, -2.7 gives -2 and 1e12 gives the largest int.
    return static_cast<int>(std::clamp(t, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// One point line: the columns, then the label, each followed by a TAB.
void AppendPointLine(QString& out, const TPointColumns& columns, const TChartSeries* series, int pointIndex)
{
    // The caller must pass a valid point index: WritePoint checks it, and WriteSeriesPoints only
    // loops from 0 to Count()-1.
    const auto i = static_cast<std::size_t>(pointIndex);
    for (int c = 0; c < columns.Count; ++c) {
        const double value = columns.Lists[static_cast<std::size_t>(c)]->Values()[i];
        // Only the Gantt next-task column takes this branch. A stored 2.0 is written as "2", so
        // ReadPoint can parse it with ParseInt.
        if (c == columns.IntegerColumn)
            out += QString::number(TruncatedIndex(value));
        else
            TSaveLoad::AppendFloat(out, value);
        // Every column, including the last, is closed by a TAB, because ReadPoint only counts text
        // that a TAB ends.
        out += QLatin1Char('\t');
    }
    const QString label = series->Label(pointIndex);
    // An empty label adds no text, but the TAB below is still written, so the reader finds an
    // empty label token.
    if (!label.isEmpty())
        out += TSaveLoad::PlainText(label);
    out += QLatin1Char('\t');
}

// Builds the error without throwing it, so callers can write throw MissingField(...); the index is
// the line or token count where data ran out.
EConvertError MissingField(int index)
{
    return EConvertError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void CheckSeriesIndex(int index)
{
    // Only negative indexes are rejected here; there is no upper bound.
    if (index < 0)
        throw EConvertError(QStringLiteral("Series index %1 is out of range").arg(index));
}

// Notifications of the points read are batched into one, also when reading stops at a bad line.
class TSeriesUpdate {
public:
    // BeginUpdate runs here and EndUpdate runs in the destructor, so an exception from ReadPoint
    // still closes the update. Copying is deleted so each BeginUpdate has exactly one EndUpdate.
    explicit TSeriesUpdate(TChartSeries* series) : FSeries(series) { FSeries->BeginUpdate(); }
    ~TSeriesUpdate() { FSeries->EndUpdate(); }
    TSeriesUpdate(const TSeriesUpdate&) = delete;
    TSeriesUpdate& operator=(const TSeriesUpdate&) = delete;

private:
    // Not owned: the series must outlive this guard.
    TChartSeries* FSeries;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Common fields, pointer, series pen

void TSaveLoad::WriteSeriesCommon(TChartSeries* series)
{
    // The field order here fixes the indexes ReadSeriesCommon uses. Fields 0-11 are scalars, the
    // frame pen takes 12-15 and the font takes 16-22, which is why every kind's own fields start
    // at 23.
    AddBool(series->ShowInLegend);
    AddBool(series->Active);
    AddText(series->ValueFormat);
    AddColor(series->SeriesColor);
    AddBool(series->ColorEachPoint);
    AddText(series->Title);
    AddColor(series->Marks->BackColor);
    AddInt(series->Marks->Style.Get());
    AddInt(series->Marks->ArrowLength);
    AddBool(series->Marks->Clip);
    AddBool(series->Marks->Transparent);
    AddBool(series->Marks->Visible);
    WritePen(series->Marks->Frame);
    WriteFont(series->Marks->Font);
}

void TSaveLoad::ReadSeriesCommon(TChartSeries* series)
{
    // Reads from the fields of the line that BeginRecordRead loaded with LoadLine just before; the
    // indexes mirror WriteSeriesCommon.
    series->ShowInLegend = BoolField(0);
    series->Active = BoolField(1);
    series->ValueFormat = Field(2);
    series->SeriesColor = ColorField(3);
    series->ColorEachPoint = BoolField(4);
    series->Title = Field(5);
    series->Marks->BackColor = ColorField(6);
    series->Marks->Style = EnumField<TSeriesMarksStyle>(7);
    series->Marks->ArrowLength = IntField(8);
    series->Marks->Clip = BoolField(9);
    series->Marks->Transparent = BoolField(10);
    series->Marks->Visible = BoolField(11);
    ReadPen(series->Marks->Frame, 12);
    ReadFont(series->Marks->Font, 16);
}

void TSaveLoad::WritePointer(TSeriesPointer* pointer)
{
    // Writes seven fields in the order ReadPointer expects, first to first+6; for a line series
    // that is 23-29, so LineBrush lands at 30.
    AddInt(pointer->VertSize);
    AddInt(pointer->HorizSize);
    AddInt(pointer->Style.Get());
    AddBool(pointer->InflateMargins);
    AddBool(pointer->Dark3D);
    AddBool(pointer->Draw3D);
    AddBool(pointer->Visible);
}

void TSaveLoad::ReadPointer(TSeriesPointer* pointer, int first)
{
    // first is the index of VertSize. The other six fields follow in the order WritePointer wrote
    // them.
    pointer->VertSize = IntField(first);
    pointer->HorizSize = IntField(first + 1);
    pointer->Style = EnumField<TSeriesPointerStyle>(first + 2);
    pointer->InflateMargins = BoolField(first + 3);
    pointer->Dark3D = BoolField(first + 4);
    pointer->Draw3D = BoolField(first + 5);
    pointer->Visible = BoolField(first + 6);
}

void TSaveLoad::WriteSeriesPen(TSeriesPointer* pointer)
{
    // A pen takes four fields, as the readers' offsets show; for example, the point series reads
    // its pen at 30-33 and its date flags at 34.
    WritePen(pointer->Pen);
}

void TSaveLoad::ReadSeriesPen(TSeriesPointer* pointer, int first)
{
    ReadPen(pointer->Pen, first);
}

// ---------------------------------------------------------------------------------------------------------
// Trailing fields

QStringList TSaveLoad::PenTexts(TChartPen* pen)
{
    // A scratch TSaveLoad formats the pen exactly as the record would, so the texts can be
    // compared with other field texts.
    TSaveLoad texts;
    texts.WritePen(pen);
    return texts.Fields->List();
}

void TSaveLoad::WriteTrailing(const QStringList& trailing, const QStringList& absent)
{
    // The whole list is compared. When every field equals its default, nothing is added and the
    // reader's HasTrailing falls back to the defaults. If any field differs, all of them are
    // written, which keeps their indexes fixed.
    if (trailing == absent)
        return;
    for (const QString& field : trailing)
        Fields->Add(field);
}

// ---------------------------------------------------------------------------------------------------------
// Record steps shared by the kinds

void TSaveLoad::BeginRecord(TStringList* list, TChartSeries* series, int index, bool withPoints)
{
    // The index is checked before anything is added to the list.
    CheckSeriesIndex(index);
    // WriteSeriesPoints clears Fields. The block must therefore be written before BeginLine and
    // WriteSeriesCommon start filling the record; otherwise the record's fields would be wiped.
    // The block's list item also comes before the record's.
    if (withPoints)
        WriteSeriesPoints(list, series, index);
    BeginLine();
    WriteSeriesCommon(series);
}

void TSaveLoad::BeginRecordRead(const TStringList* list, TChartSeries* series, int index, bool withPoints, int offset)
{
    CheckSeriesIndex(index);
    // Reading points does not touch Fields, and it runs before the record line is loaded; this
    // mirrors the write order.
    if (withPoints)
        ReadSeriesPoints(list, series, index);
    // offset is the record kind c, not the SeriesKindCode: for example, a fast line with kind code
    // 7 reads key kind 5.
    LoadLine(list, RecordKey(index, offset));
    ReadSeriesCommon(series);
}

// ---------------------------------------------------------------------------------------------------------
// Line (and every function series), c = 1

void TSaveLoad::WriteLineSeries(TStringList* list, TLineSeries* series, int index, bool withPoints)
{
    // Line record layout: pointer 23-29, LineBrush 30, Stairs 31, InvertedStairs 32, Dark3D 33,
    // LinePen 34-37, date flags 38-39, optional colour 40.
    BeginRecord(list, series, index, withPoints);
    WritePointer(series->Pointer);
    AddInt(series->LineBrush.Get());
    AddBool(series->Stairs);
    AddBool(series->InvertedStairs);
    AddBool(series->Dark3D);
    WritePen(series->LinePen);
    AddBool(series->XValues->DateTime);
    AddBool(series->YValues->DateTime);
    // 40: Pointer.Brush.Color (the Points page's colour); clTeeColor, the point's own colour, when absent.
    WriteTrailing({QString::number(series->Pointer->Brush->Color)}, {QString::number(clTeeColor)});
    // EndLine adds the collected fields under key kind 1.
    EndLine(list, RecordKey(index, 1));
}

void TSaveLoad::ReadLineSeries(const TStringList* list, TLineSeries* series, int index, bool withPoints)
{
    BeginRecordRead(list, series, index, withPoints, 1);
    ReadPointer(series->Pointer, 23);
    series->LineBrush = EnumField<TBrushStyle>(30);
    series->Stairs = BoolField(31);
    series->InvertedStairs = BoolField(32);
    series->Dark3D = BoolField(33);
    ReadPen(series->LinePen, 34);
    series->XValues->DateTime = BoolField(38);
    series->YValues->DateTime = BoolField(39);
    // A record without field 40 is what WriteTrailing leaves when the colour was clTeeColor, so
    // restoring clTeeColor here rebuilds the same state.
    series->Pointer->Brush->Color = HasTrailing(40) ? ColorField(40) : clTeeColor;
}

// ---------------------------------------------------------------------------------------------------------
// Bar and horizontal bar, c = 2

void TSaveLoad::WriteBarSeries(TStringList* list, TCustomBarSeries* series, int index, bool withPoints)
{
    // Bar record layout: fields 23-31 scalars, BarPen 32-35, date flags 36-37. There are no
    // trailing fields.
    BeginRecord(list, series, index, withPoints);
    AddInt(series->BarWidthPercent);
    AddInt(series->OffsetPercent);
    AddFloat(series->YOrigin);
    AddBool(series->UseYOrigin);
    AddInt(series->BarBrush->Style.Get());
    AddInt(series->BarStyle.Get());
    AddInt(series->MultiBar.Get());
    AddBool(series->SideMargins);
    AddBool(series->Dark3D);
    WritePen(series->BarPen);
    AddBool(series->XValues->DateTime);
    AddBool(series->YValues->DateTime);
    // Bar and horizontal bar both use key kind 2. On reading, the target series' own class decides
    // which of the two it becomes.
    EndLine(list, RecordKey(index, 2));
}

void TSaveLoad::ReadBarSeries(const TStringList* list, TCustomBarSeries* series, int index, bool withPoints)
{
    // Indexes mirror WriteBarSeries field by field; both bar classes go through TCustomBarSeries.
    BeginRecordRead(list, series, index, withPoints, 2);
    series->BarWidthPercent = IntField(23);
    series->OffsetPercent = IntField(24);
    series->YOrigin = FloatField(25);
    series->UseYOrigin = BoolField(26);
    series->BarBrush->Style = EnumField<TBrushStyle>(27);
    series->BarStyle = EnumField<TBarStyle>(28);
    series->MultiBar = EnumField<TMultiBar>(29);
    series->SideMargins = BoolField(30);
    series->Dark3D = BoolField(31);
    ReadPen(series->BarPen, 32);
    series->XValues->DateTime = BoolField(36);
    series->YValues->DateTime = BoolField(37);
}

// ---------------------------------------------------------------------------------------------------------
// Area, c = 3

void TSaveLoad::WriteAreaSeries(TStringList* list, TAreaSeries* series, int index, bool withPoints)
{
    // Area record layout: pointer 23-29, Stairs 30, InvertedStairs 31, AreaBrush 32, MultiArea 33,
    // AreaLinesPen 34-37, date flags 38-39, optional 40-44.
    BeginRecord(list, series, index, withPoints);
    WritePointer(series->Pointer);
    AddBool(series->Stairs);
    AddBool(series->InvertedStairs);
    AddInt(series->AreaBrush.Get());
    AddInt(series->MultiArea.Get());
    WritePen(series->AreaLinesPen);
    AddBool(series->XValues->DateTime);
    AddBool(series->YValues->DateTime);
    // 40: Pointer.Brush.Color; 41-44: LinePen, the area's top outline. The series border of the dialog
    // sets LinePen and AreaLinesPen to one value, so a record without them has LinePen as AreaLinesPen
    // (both the default pen on a series nobody changed).
    const QStringList linesPen = PenTexts(series->AreaLinesPen);
    // The absent list uses AreaLinesPen's texts in LinePen's place. Nothing is appended when the
    // colour is clTeeColor and LinePen formats the same as AreaLinesPen.
    WriteTrailing(QStringList{QString::number(series->Pointer->Brush->Color)} + PenTexts(series->LinePen),
                  QStringList{QString::number(clTeeColor)} + linesPen);
    EndLine(list, RecordKey(index, 3));
}

void TSaveLoad::ReadAreaSeries(const TStringList* list, TAreaSeries* series, int index, bool withPoints)
{
    BeginRecordRead(list, series, index, withPoints, 3);
    ReadPointer(series->Pointer, 23);
    series->Stairs = BoolField(30);
    series->InvertedStairs = BoolField(31);
    series->AreaBrush = EnumField<TBrushStyle>(32);
    series->MultiArea = EnumField<TMultiArea>(33);
    ReadPen(series->AreaLinesPen, 34);
    series->XValues->DateTime = BoolField(38);
    series->YValues->DateTime = BoolField(39);
    // WriteTrailing writes fields 40-44 together or not at all, so field 40 being present also
    // means the pen at 41-44 is present.
    if (HasTrailing(40)) {
        series->Pointer->Brush->Color = ColorField(40);
        ReadPen(series->LinePen, 41);
    } else {
        series->Pointer->Brush->Color = clTeeColor;
        // Assign copies the AreaLinesPen read at 34 above, so this must come after that ReadPen.
        series->LinePen->Assign(series->AreaLinesPen);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Point, c = 4

void TSaveLoad::WritePointSeries(TStringList* list, TPointSeries* series, int index, bool withPoints)
{
    // Point record layout: pointer 23-29, pointer pen 30-33, date flags 34-35.
    BeginRecord(list, series, index, withPoints);
    WritePointer(series->Pointer);
    WriteSeriesPen(series->Pointer);
    AddBool(series->XValues->DateTime);
    AddBool(series->YValues->DateTime);
    EndLine(list, RecordKey(index, 4));
}

void TSaveLoad::ReadPointSeries(const TStringList* list, TPointSeries* series, int index, bool withPoints)
{
    // The offsets follow the write order: the pointer's seven fields, then its pen.
    BeginRecordRead(list, series, index, withPoints, 4);
    ReadPointer(series->Pointer, 23);
    ReadSeriesPen(series->Pointer, 30);
    series->XValues->DateTime = BoolField(34);
    series->YValues->DateTime = BoolField(35);
}

// ---------------------------------------------------------------------------------------------------------
// Fast line, c = 5

void TSaveLoad::WriteFastLineSeries(TStringList* list, TFastLineSeries* series, int index, bool withPoints)
{
    // Fast line record layout: LinePen 23-26, date flags 27-28.
    BeginRecord(list, series, index, withPoints);
    WritePen(series->LinePen);
    AddBool(series->XValues->DateTime);
    AddBool(series->YValues->DateTime);
    EndLine(list, RecordKey(index, 5));
}

void TSaveLoad::ReadFastLineSeries(const TStringList* list, TFastLineSeries* series, int index, bool withPoints)
{
    // Only the pen and the two date flags follow the common fields.
    BeginRecordRead(list, series, index, withPoints, 5);
    ReadPen(series->LinePen, 23);
    series->XValues->DateTime = BoolField(27);
    series->YValues->DateTime = BoolField(28);
}

// ---------------------------------------------------------------------------------------------------------
// Pie, c = 6

void TSaveLoad::WritePieSeries(TStringList* list, TPieSeries* series, int index, bool withPoints)
{
    // Pie record layout: radii 23-24, other-slice 25-27, order 28, RotationAngle 29,
    // ExplodeBiggest 30, Circled 31, Dark3D 32, PiePen 33-36, optional 37-38.
    BeginRecord(list, series, index, withPoints);
    // The radii the pie is drawn with, so that a restored pie keeps its size.
    AddInt(series->XRadius());
    AddInt(series->YRadius());
    AddInt(series->OtherSlice->Style.Get());
    AddFloat(series->OtherSlice->Value);
    AddText(series->OtherSlice->Text);
    // The slice values' order: the setting the series dialog edits (the x list only numbers slices).
    AddInt(series->PieValues->Order.Get());
    AddInt(series->RotationAngle);
    AddInt(series->ExplodeBiggest);
    AddBool(series->Circled);
    AddBool(series->Dark3D);
    WritePen(series->PiePen);
    // 37: UsePatterns; 38: CircleBackColor (clTeeColor: no circle colour). Absent: off and none.
    WriteTrailing({BoolText(series->UsePatterns), QString::number(series->CircleBackColor)},
                  {BoolText(false), QString::number(clTeeColor)});
    EndLine(list, RecordKey(index, 6));
}

void TSaveLoad::ReadPieSeries(const TStringList* list, TPieSeries* series, int index, bool withPoints)
{
    BeginRecordRead(list, series, index, withPoints, 6);
    // The drawn radii saved by XRadius()/YRadius() come back as the custom radii, so the restored
    // pie uses fixed sizes.
    series->CustomXRadius = IntField(23);
    series->CustomYRadius = IntField(24);
    series->OtherSlice->Style = EnumField<TPieOtherStyle>(25);
    series->OtherSlice->Value = FloatField(26);
    series->OtherSlice->Text = Field(27);
    series->PieValues->Order = EnumField<TChartListOrder>(28);
    series->RotationAngle = IntField(29);
    series->ExplodeBiggest = IntField(30);
    series->Circled = BoolField(31);
    series->Dark3D = BoolField(32);
    ReadPen(series->PiePen, 33);
    // With no trailing fields, patterns stay off.
    series->UsePatterns = HasTrailing(37) && BoolField(37);
    // Only field 37 is tested, which is enough because WriteTrailing writes 37 and 38 together.
    series->CircleBackColor = HasTrailing(37) ? ColorField(38) : clTeeColor;
}

// ---------------------------------------------------------------------------------------------------------
// Shape, c = 7 (no points)

void TSaveLoad::WriteChartShape(TStringList* list, TChartShape* series, int index)
{
    // A shape never writes a point block, whatever the caller asked for.
    BeginRecord(list, series, index, false);
    AddFloat(series->X0);
    AddFloat(series->X1);
    AddFloat(series->Y1);
    // The coordinates are written in the order X0, X1, Y1, Y0, and ReadChartShape reads them back
    // in that same order.
    AddFloat(series->Y0);
    AddInt(series->Alignment.Get());
    AddInt(series->Style.Get());
    AddInt(series->Brush->Style.Get());
    WritePen(series->Pen);
    // The text lines take one field (34), so the font occupies 35-41.
    AddLines(series->Text);
    WriteFont(series->Font);
    EndLine(list, RecordKey(index, 7));
}

void TSaveLoad::ReadChartShape(const TStringList* list, TChartShape* series, int index)
{
    // withPoints is fixed to false, matching WriteChartShape.
    BeginRecordRead(list, series, index, false, 7);
    series->X0 = FloatField(23);
    series->X1 = FloatField(24);
    series->Y1 = FloatField(25);
    series->Y0 = FloatField(26);
    series->Alignment = EnumField<TAlignment>(27);
    series->Style = EnumField<TChartShapeStyle>(28);
    series->Brush->Style = EnumField<TBrushStyle>(29);
    ReadPen(series->Pen, 30);
    series->Text = LinesField(34);
    ReadFont(series->Font, 35);
}

// ---------------------------------------------------------------------------------------------------------
// Gantt, c = 8

void TSaveLoad::WriteGanttSeries(TStringList* list, TGanttSeries* series, int index, bool withPoints)
{
    // Gantt record layout: pointer pen 23-26, ConnectingPen 27-30, VertSize 31, start/end/Y date
    // flags 32-34.
    BeginRecord(list, series, index, withPoints);
    WriteSeriesPen(series->Pointer);
    WritePen(series->ConnectingPen);
    AddInt(series->Pointer->VertSize);
    AddBool(series->StartValues->DateTime);
    AddBool(series->EndValues->DateTime);
    AddBool(series->YValues->DateTime);
    EndLine(list, RecordKey(index, 8));
}

void TSaveLoad::ReadGanttSeries(const TStringList* list, TGanttSeries* series, int index, bool withPoints)
{
    // The NextTask column is stored as part of the points, not in this record.
    BeginRecordRead(list, series, index, withPoints, 8);
    ReadSeriesPen(series->Pointer, 23);
    ReadPen(series->ConnectingPen, 27);
    series->Pointer->VertSize = IntField(31);
    series->StartValues->DateTime = BoolField(32);
    series->EndValues->DateTime = BoolField(33);
    series->YValues->DateTime = BoolField(34);
}

// ---------------------------------------------------------------------------------------------------------
// Arrow, c = 9

void TSaveLoad::WriteArrowSeries(TStringList* list, TArrowSeries* series, int index, bool withPoints)
{
    // Arrow record layout: pen 23-26, sizes 27-28, brush style 29. The date flags at 30-33 run
    // StartX, EndX, StartY, EndY, which differs from the point columns' StartX, StartY, EndX,
    // EndY.
    BeginRecord(list, series, index, withPoints);
    WriteSeriesPen(series->Pointer);
    AddInt(series->Pointer->HorizSize);
    AddInt(series->Pointer->VertSize);
    AddInt(series->Pointer->Brush->Style.Get());
    AddBool(series->StartXValues->DateTime);
    AddBool(series->EndXValues->DateTime);
    AddBool(series->StartYValues->DateTime);
    AddBool(series->EndYValues->DateTime);
    EndLine(list, RecordKey(index, 9));
}

void TSaveLoad::ReadArrowSeries(const TStringList* list, TArrowSeries* series, int index, bool withPoints)
{
    // The date-flag indexes must keep the record's order, not the point column order.
    BeginRecordRead(list, series, index, withPoints, 9);
    ReadSeriesPen(series->Pointer, 23);
    series->Pointer->HorizSize = IntField(27);
    series->Pointer->VertSize = IntField(28);
    series->Pointer->Brush->Style = EnumField<TBrushStyle>(29);
    series->StartXValues->DateTime = BoolField(30);
    series->EndXValues->DateTime = BoolField(31);
    series->StartYValues->DateTime = BoolField(32);
    series->EndYValues->DateTime = BoolField(33);
}

// ---------------------------------------------------------------------------------------------------------
// Bubble, c = 10

void TSaveLoad::WriteBubbleSeries(TStringList* list, TBubbleSeries* series, int index, bool withPoints)
{
    // Bubble record layout: pen 23-26, pointer style 27, InflateMargins 28, Dark3D 29, Draw3D 30,
    // date flags 31-32. The pointer sizes are not stored.
    BeginRecord(list, series, index, withPoints);
    WriteSeriesPen(series->Pointer);
    AddInt(series->Pointer->Style.Get());
    AddBool(series->Pointer->InflateMargins);
    AddBool(series->Pointer->Dark3D);
    AddBool(series->Pointer->Draw3D);
    AddBool(series->XValues->DateTime);
    AddBool(series->YValues->DateTime);
    EndLine(list, RecordKey(index, 10));
}

void TSaveLoad::ReadBubbleSeries(const TStringList* list, TBubbleSeries* series, int index, bool withPoints)
{
    // The field indexes follow WriteBubbleSeries; the radius list's date flag is not stored.
    BeginRecordRead(list, series, index, withPoints, 10);
    ReadSeriesPen(series->Pointer, 23);
    series->Pointer->Style = EnumField<TSeriesPointerStyle>(27);
    series->Pointer->InflateMargins = BoolField(28);
    series->Pointer->Dark3D = BoolField(29);
    series->Pointer->Draw3D = BoolField(30);
    series->XValues->DateTime = BoolField(31);
    series->YValues->DateTime = BoolField(32);
}

// ---------------------------------------------------------------------------------------------------------
// Dispatch by kind

int TSaveLoad::WriteSeries(TStringList* list, TChartSeries* series, int index, bool withPoints)
{
    // The kind code (1-11) is not the record kind c: codes 2 and 3 both write c = 2, and code 4
    // writes c = 3, code 8 (shape) writes c = 7, and so on. The code, not c, is returned.
    const int code = SeriesKindCode(series);
    switch (code) {
    case 1: WriteLineSeries(list, static_cast<TLineSeries*>(series), index, withPoints); break;
    case 2:
    case 3: WriteBarSeries(list, static_cast<TCustomBarSeries*>(series), index, withPoints); break;
    case 4: WriteAreaSeries(list, static_cast<TAreaSeries*>(series), index, withPoints); break;
    case 5: WritePointSeries(list, static_cast<TPointSeries*>(series), index, withPoints); break;
    case 6: WritePieSeries(list, static_cast<TPieSeries*>(series), index, withPoints); break;
    case 7: WriteFastLineSeries(list, static_cast<TFastLineSeries*>(series), index, withPoints); break;
    case 8: WriteChartShape(list, static_cast<TChartShape*>(series), index); break;
    case 9: WriteGanttSeries(list, static_cast<TGanttSeries*>(series), index, withPoints); break;
    case 10: WriteArrowSeries(list, static_cast<TArrowSeries*>(series), index, withPoints); break;
    case 11: WriteBubbleSeries(list, static_cast<TBubbleSeries*>(series), index, withPoints); break;
    // The message names the class only when series is non-null.
    default: throw EChartError(QStringLiteral("A series of class %1 cannot be saved").arg(series ? series->ClassName() : QString()));
    }
    return code;
}

int TSaveLoad::ReadSeries(const TStringList* list, TChartSeries* series, int index, bool withPoints)
{
    // The record read is chosen by the target series' class, not by anything in the list; the
    // series must already have the kind it was saved as.
    const int code = SeriesKindCode(series);
    switch (code) {
    case 1: ReadLineSeries(list, static_cast<TLineSeries*>(series), index, withPoints); break;
    case 2:
    case 3: ReadBarSeries(list, static_cast<TCustomBarSeries*>(series), index, withPoints); break;
    case 4: ReadAreaSeries(list, static_cast<TAreaSeries*>(series), index, withPoints); break;
    case 5: ReadPointSeries(list, static_cast<TPointSeries*>(series), index, withPoints); break;
    case 6: ReadPieSeries(list, static_cast<TPieSeries*>(series), index, withPoints); break;
    case 7: ReadFastLineSeries(list, static_cast<TFastLineSeries*>(series), index, withPoints); break;
    case 8: ReadChartShape(list, static_cast<TChartShape*>(series), index); break;
    case 9: ReadGanttSeries(list, static_cast<TGanttSeries*>(series), index, withPoints); break;
    case 10: ReadArrowSeries(list, static_cast<TArrowSeries*>(series), index, withPoints); break;
    case 11: ReadBubbleSeries(list, static_cast<TBubbleSeries*>(series), index, withPoints); break;
    default: throw EChartError(QStringLiteral("A series of class %1 cannot be read").arg(series ? series->ClassName() : QString()));
    }
    return code;
}

// ---------------------------------------------------------------------------------------------------------
// Points

QString TSaveLoad::WritePoint(TChartSeries* series, int pointIndex)
{
    // The range is checked here because AppendPointLine does not check it.
    if (pointIndex < 0 || pointIndex >= series->Count())
        throw EChartError(QStringLiteral("List index out of bounds (%1)").arg(pointIndex));
    QString line;
    // The line has no key and no line break, but it does end with the label's TAB.
    AppendPointLine(line, PointColumnsOf(series), series, pointIndex);
    return line;
}

void TSaveLoad::WriteSeriesPoints(TStringList* list, TChartSeries* series, int index)
{
    CheckSeriesIndex(index);
    // The count in the key line always equals the number of point lines that follow.
    const int n = series->Count();
    // This empties the shared field list, which is why BeginRecord calls this method before
    // BeginLine.
    Fields->Clear();
    QString item;
    // Only a capacity hint of about 32 characters per point; longer lines just grow the string.
    item.reserve(16 + qsizetype(n) * 32);
    // The whole block is one list item. For n = 2 it reads key=2, then CR LF, then each point line
    // followed by its own CR LF.
    item += QString::number(PointsKey(index));
    item += '=';
    item += QString::number(n);
    item += QLatin1String("\r\n");
    const TPointColumns columns = PointColumnsOf(series);
    for (int i = 0; i < n; ++i) {
        AppendPointLine(item, columns, series, i);
        item += QLatin1String("\r\n");
    }
    list->Add(item);
}

void TSaveLoad::ReadSeriesPoints(const TStringList* list, TChartSeries* series, int index)
{
    CheckSeriesIndex(index);
    // The guard starts before Clear, so clearing and all additions reach listeners as one batched
    // update.
    TSeriesUpdate update(series);
    // Existing points are removed before the block is looked up.
    series->Clear();
    // LineOfKey gives -1 when the key is absent; the value then stays empty.
    const int k = LineOfKey(list, PointsKey(index));
    const QString keyLine = k >= 0 ? (*list)[k] : QString();
    // indexOf returns -1 when there is no '=', and adding 1 then takes the whole line.
    const QStringView value = k >= 0 ? QStringView(keyLine).mid(keyLine.indexOf('=') + 1) : QStringView();

    // A block read back from the file stands on lines of its own. A block still in the list that
    // WriteSeriesPoints filled (a snapshot never written to a file) is one item with its lines inside.
    qsizetype lineEnd = 0;
    // The count ends at the first CR or LF, or at the end of the value when the block's lines are
    // separate items.
    while (lineEnd < value.size() && value[lineEnd] != '\r' && value[lineEnd] != '\n')
        ++lineEnd;
    // True only when a line break follows the count inside the same item, meaning the lines are
    // embedded.
    const bool inside = lineEnd < value.size();
    const int n = ParseInt(value.left(lineEnd));
    if (n < 0)
        throw EConvertError(QStringLiteral("Point count %1 is out of range").arg(n));

    if (inside) {
        QStringView rest = value.mid(lineEnd);
        for (int i = 0; i < n; ++i) {
            // Skip the end of the previous line: CR LF, CR or LF.
            if (rest.startsWith(QLatin1Char('\r')))
                rest = rest.mid(1);
            if (rest.startsWith(QLatin1Char('\n')))
                rest = rest.mid(1);
            // Nothing left means fewer lines than the count claimed. The error carries k+1+i, the
            // line that point would have stood on.
            if (rest.isEmpty())
                throw MissingField(k + 1 + i);
            qsizetype end = 0;
            while (end < rest.size() && rest[end] != '\r' && rest[end] != '\n')
                ++end;
            ReadPoint(rest.left(end), series);
            // The rest begins at the next line break, and the loop skips it on the next pass.
            rest = rest.mid(end);
        }
        return;
    }

    // Never more room than the lines that are there, whatever count the block claims.
    series->ReservePoints(std::min(n, list->Count() - k - 1));
    const QStringList& lines = list->List();
    for (int i = 0; i < n; ++i) {
        // Computed in qsizetype so that a huge claimed count cannot overflow int when added to k.
        const qsizetype line = qsizetype(k) + 1 + i;
        // Points read before the first missing line stay in the series; the guard still ends the
        // update.
        if (line >= lines.size())
            throw MissingField(static_cast<int>(line));
        ReadPoint(lines[line], series);
    }
}

void TSaveLoad::ReadPoint(QStringView line, TChartSeries* series)
{
    // Each TAB ends a token; text after the last TAB is ignored, and so are tokens past the fifth.
    std::array<QStringView, 5> tokens;
    int count = 0;
    qsizetype start = 0;
    // The scan stops once five tokens are filled, which is enough for four columns plus the label.
    for (qsizetype p = 0; p < line.size() && count < int(tokens.size()); ++p) {
        if (line[p] == '\t') {
            // A token is the text between the previous TAB (or the start) and this TAB.
            tokens[static_cast<std::size_t>(count++)] = line.mid(start, p - start);
            start = p + 1;
        }
    }
    const TPointColumns columns = PointColumnsOf(series);
    // The series needs one token per column plus the label token: for example 5 for a Gantt or
    // arrow and 3 for an XY series.
    if (count < columns.Count + 1)
        throw MissingField(count);
    // Unused slots stay 0; the Gantt's column 3 goes to nextTask instead.
    std::array<double, 4> values{};
    int nextTask = -1;
    for (int c = 0; c < columns.Count; ++c) {
        if (c == columns.IntegerColumn)
            nextTask = ParseInt(tokens[static_cast<std::size_t>(c)]);
        else
            values[static_cast<std::size_t>(c)] = ParseFloat(tokens[static_cast<std::size_t>(c)]);
    }
    const QStringView labelView = tokens[static_cast<std::size_t>(columns.Count)];
    // An empty token becomes a null QString.
    const QString label = labelView.isEmpty() ? QString() : labelView.toString();

    // Points are added with the default colour: point colours are not stored.
    if (auto* pie = qobject_cast<TPieSeries*>(series)) {
        pie->Add(values[0], label, clTeeColor);
    } else if (auto* gantt = qobject_cast<TGanttSeries*>(series)) {
        // AddGantt returns the new point's index, and that index is used below to store the next
        // task AddGantt does not take.
        const int i = gantt->AddGantt(values[0], values[1], values[2], label, clTeeColor);
        gantt->NextTask->Value[i] = nextTask;
    } else if (auto* arrow = qobject_cast<TArrowSeries*>(series)) {
        // The arguments follow the column order StartX, StartY, EndX, EndY.
        arrow->AddArrow(values[0], values[1], values[2], values[3], label, clTeeColor);
    } else if (auto* bubble = qobject_cast<TBubbleSeries*>(series)) {
        bubble->AddBubble(values[0], values[1], values[2], label, clTeeColor);
    } else {
        // Every other class is added as an XY point; a shape never reaches this because it has no
        // point block.
        series->AddXY(values[0], values[1], label, clTeeColor);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Function sources

void TSaveLoad::WriteFunctionSources(TStringList* list, const QString& text, int index)
{
    CheckSeriesIndex(index);
    // The TABs separate the indexes; only a line break could damage the file.
    QString value = text;
    // CR and LF each become one space, so "1\r\n2" is stored as "1  2".
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The same PointsKey as a point block is used, so a function series keeps its source list
    // where a series would keep its points.
    list->Add(QString::number(PointsKey(index)) + '=' + value);
}

QString TSaveLoad::ReadFunctionSources(const TStringList* list, int index)
{
    CheckSeriesIndex(index);
    // Returns whatever text ValueOfKey finds after the key; CR and LF were already replaced with
    // spaces when it was written.
    return ValueOfKey(list, PointsKey(index));
}
