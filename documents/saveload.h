// The section serializer: turns each part of a chart into one line of a string list (a decimal key,
// "=", the part's fields as comma text) and back. The document file is made of these lines, and the
// property dialogs take their Cancel snapshots through the same writer and reader pairs.
// Uses charting/ and platform/; the document window only for its date-time flags.
//
// Encodings: integers, colours and ordinals in decimal; booleans "-1" and "0"; floats in the general
// form with the user's decimal separator (read with "." or ","); texts as they stand, with CR, LF and
// TAB written as blanks so that no text can split a line or a point.
//
// Readers never trust the line. A missing field or a bad number raises EConvertError, a value the
// chart part refuses (an ordinal outside its enumeration, a size out of range, a non-finite float)
// raises EChartError; either way the fields applied before it stay applied.
#pragma once

#include "platform/colors.h"
#include "platform/stringlist.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <span>
#include <unordered_map>

class TArrowSeries;
class TAreaSeries;
class TBubbleSeries;
class TChart;
class TChartAxis;
class TChartPen;
class TChartPicture;
class TChartSeries;
class TChartShape;
class TChartTitle;
class TChartWall;
class TCustomBarSeries;
class TFastLineSeries;
class TGanttSeries;
class TLineSeries;
class TPieSeries;
class TPointSeries;
class TSeriesPointer;
class TTeeFont;
class TfmChild;

class TSaveLoad {
public:
    TSaveLoad();
    virtual ~TSaveLoad();
    TSaveLoad(const TSaveLoad&) = delete;
    TSaveLoad& operator=(const TSaveLoad&) = delete;

    // The field list of the line being built or read.
    TStringList* const Fields;

    // Field counts of the sections and records.
    static constexpr int DocFlagsFields = 2;
    static constexpr int PanelFields = 23;  // the snapshot; a document adds the picture file name
    static constexpr int AxisFields = 58;
    static constexpr int DepthAxisFields = 3;
    static constexpr int AxesFields = 1 + 4 * AxisFields + DepthAxisFields;  // 236
    static constexpr int TitleFields = 15;
    static constexpr int LegendFields = 27;
    static constexpr int WallFields = 8;
    static constexpr int WallsFields = 1 + 3 * WallFields;  // 25
    static constexpr int FontFields = 7;
    static constexpr int PenFields = 4;
    static constexpr int SeriesCommonFields = 23;
    static constexpr int PointerFields = 7;

    // Most series a document's key 6 may list; more is a damaged or hostile file.
    static constexpr int MaxSeries = 10000;

    // --- key 0: the window's date-time flags (YDateTime, XDateTime)
    void WriteDocFlags(TStringList* list, const TfmChild* window);
    void ReadDocFlags(const TStringList* list, TfmChild* window);
    void WriteDocFlags(TStringList* list, bool xDateTime, bool yDateTime);
    void ReadDocFlags(const TStringList* list, bool& xDateTime, bool& yDateTime);

    // --- key 1: the chart panel
    // For documents: fields 0-22 and the background picture file name.
    void WritePanel(TStringList* list, TChart* chart, const QString& backImageFile);
    // Applies fields 0-22, then loads the background picture named by field 23 when it is not empty.
    // A picture that cannot be loaded is reported ("Cannot open file %s") and leaves the chart's
    // picture as it was; the name returned is then empty. Returns the name the window keeps.
    QString ReadPanel(const TStringList* list, TChart* chart);
    // For the canvas dialog: the picture travels in the dialog's own picture object.
    void WritePanelSnapshot(TStringList* list, TChart* chart, TChartPicture* picture);
    void ReadPanelSnapshot(const TStringList* list, TChart* chart, const TChartPicture* picture);
    void WritePanelFields(TChart* chart);
    void ReadPanelFields(TChart* chart, int first);

    // --- key 2: AxisVisible and the five axes
    void WriteAxes(TStringList* list, TChart* chart);
    void ReadAxes(const TStringList* list, TChart* chart);
    void WriteAxis(TChartAxis* axis);
    void ReadAxis(TChartAxis* axis, int first);
    void WriteDepthAxis(TChartAxis* axis);
    void ReadDepthAxis(TChartAxis* axis, int first);

    // --- key 3: title and foot
    void WriteTitles(TStringList* list, TChart* chart);
    void ReadTitles(const TStringList* list, TChart* chart);
    void WriteTitle(TChartTitle* title);
    void ReadTitle(TChartTitle* title, int first);

    // --- key 4: legend
    void WriteLegend(TStringList* list, TChart* chart);
    void ReadLegend(const TStringList* list, TChart* chart);

    // --- key 5: View3DWalls and the three walls
    void WriteWalls(TStringList* list, TChart* chart);
    void ReadWalls(const TStringList* list, TChart* chart);
    void WriteWall(TChartWall* wall);
    void ReadWall(TChartWall* wall, int first);

    // --- keys 0 to 5 of a document, in that order; the reader returns the background picture name
    void WriteChartSections(TStringList* list, const TfmChild* window, const QString& backImageFile);
    QString ReadChartSections(const TStringList* list, TfmChild* window);

    // --- key 6: the series type codes in chart order
    void WriteSeriesTypes(TStringList* list, std::span<const std::uint8_t> codes);
    // The number of codes key 6 lists (0 without key 6). More than MaxSeries raises EConvertError.
    int SeriesTypeCount(const TStringList* list);
    // Fills codes with the codes of key 6; each must lie in 1..18, and codes must hold them all.
    void ReadSeriesTypes(const TStringList* list, std::span<std::uint8_t> codes);

    // --- field groups appended to or read from Fields without clearing it
    void WriteFont(TTeeFont* font);
    void ReadFont(TTeeFont* font, int first);
    // Color, Style, Width, Visible.
    void WritePen(TChartPen* pen);
    void ReadPen(TChartPen* pen, int first);

    // --- series records (key -(20i+c)) and point blocks (key 3i+10). With withPoints the writer puts
    // the point block in front of the record and the reader reads it first.
    void WriteLineSeries(TStringList* list, TLineSeries* series, int index, bool withPoints);
    void ReadLineSeries(const TStringList* list, TLineSeries* series, int index, bool withPoints);
    void WriteBarSeries(TStringList* list, TCustomBarSeries* series, int index, bool withPoints);
    void ReadBarSeries(const TStringList* list, TCustomBarSeries* series, int index, bool withPoints);
    void WriteAreaSeries(TStringList* list, TAreaSeries* series, int index, bool withPoints);
    void ReadAreaSeries(const TStringList* list, TAreaSeries* series, int index, bool withPoints);
    void WritePointSeries(TStringList* list, TPointSeries* series, int index, bool withPoints);
    void ReadPointSeries(const TStringList* list, TPointSeries* series, int index, bool withPoints);
    void WriteFastLineSeries(TStringList* list, TFastLineSeries* series, int index, bool withPoints);
    void ReadFastLineSeries(const TStringList* list, TFastLineSeries* series, int index, bool withPoints);
    void WritePieSeries(TStringList* list, TPieSeries* series, int index, bool withPoints);
    void ReadPieSeries(const TStringList* list, TPieSeries* series, int index, bool withPoints);
    void WriteChartShape(TStringList* list, TChartShape* series, int index);
    void ReadChartShape(const TStringList* list, TChartShape* series, int index);
    void WriteGanttSeries(TStringList* list, TGanttSeries* series, int index, bool withPoints);
    void ReadGanttSeries(const TStringList* list, TGanttSeries* series, int index, bool withPoints);
    void WriteArrowSeries(TStringList* list, TArrowSeries* series, int index, bool withPoints);
    void ReadArrowSeries(const TStringList* list, TArrowSeries* series, int index, bool withPoints);
    void WriteBubbleSeries(TStringList* list, TBubbleSeries* series, int index, bool withPoints);
    void ReadBubbleSeries(const TStringList* list, TBubbleSeries* series, int index, bool withPoints);

    // The record pair of a series' kind (recognised as the type codes are); the shape ignores
    // withPoints. Returns the kind's code 1 to 11. A series of no known kind raises EChartError.
    int WriteSeries(TStringList* list, TChartSeries* series, int index, bool withPoints);
    int ReadSeries(const TStringList* list, TChartSeries* series, int index, bool withPoints);

    void WriteSeriesCommon(TChartSeries* series);
    void ReadSeriesCommon(TChartSeries* series);
    void WritePointer(TSeriesPointer* pointer);
    void ReadPointer(TSeriesPointer* pointer, int first);
    void WriteSeriesPen(TSeriesPointer* pointer);
    void ReadSeriesPen(TSeriesPointer* pointer, int first);

    // Point block of series index: "3i+10=N", then N point lines, handed over as one item whose lines
    // end in CR LF.
    void WriteSeriesPoints(TStringList* list, TChartSeries* series, int index);
    // Clears the points and reads the block. Reads no more point lines than the list holds.
    void ReadSeriesPoints(const TStringList* list, TChartSeries* series, int index);
    // One point line: the kind's fields, each followed by a TAB.
    QString WritePoint(TChartSeries* series, int pointIndex);
    void ReadPoint(QStringView line, TChartSeries* series);

    // Source line of a function series: "3i+10=" and the raw text (source indexes, each followed by a TAB).
    void WriteFunctionSources(TStringList* list, const QString& text, int index);
    QString ReadFunctionSources(const TStringList* list, int index);

    // Keys of series index: the point block (or source list) and the record of offset c.
    static long long PointsKey(int index);
    static long long RecordKey(int index, int recordOffset);

    // The value of the first line named key (the string list's Values lookup, without its cost on
    // lists of many point lines); found tells whether there is one. Each call reads the list through.
    static QString KeyValue(const TStringList* list, long long key, bool* found = nullptr);
    // Index of the first line named key; -1 when there is none.
    static int IndexOfKey(const TStringList* list, long long key);
    // The same answers, from an index of the list's keys made once: a document of thousands of series
    // reads thousands of keys from one list.
    class TKeyIndex {
    public:
        TKeyIndex() = default;
        explicit TKeyIndex(const TStringList& list);
        // Index of the first line named key; -1 when there is none.
        int Find(long long key) const;
        QString Value(const TStringList& list, long long key) const;

    private:
        std::unordered_map<long long, int> FFirst;
    };

    // Field encodings shared by every section and record.
    // A pen's four fields as WritePen writes them.
    static QStringList PenTexts(TChartPen* pen);
    static QString BoolText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }
    static QString FloatText(double value);
    // Appends FloatText(value) without building a string of its own (point blocks write millions).
    static void AppendFloat(QString& out, double value);
    // CR, LF and TAB become blanks.
    static QString PlainText(const QString& text);
    static int ParseInt(QStringView text);
    static bool ParseBool(QStringView text);
    static double ParseFloat(QStringView text);

private:
    // Clears Fields, or sets the value of key as its comma text.
    void BeginLine();
    void EndLine(TStringList* list, long long key);
    void LoadLine(const TStringList* list, long long key);

    void AddInt(long long value);
    void AddBool(bool value);
    void AddFloat(double value);
    void AddColor(TColor value);
    void AddText(const QString& value);
    void AddLines(const TStringList& lines);

    // Field index of Fields, or EConvertError naming the missing index.
    const QString& Field(int index) const;
    int IntField(int index) const { return ParseInt(Field(index)); }
    bool BoolField(int index) const { return ParseBool(Field(index)); }
    double FloatField(int index) const { return ParseFloat(Field(index)); }
    TColor ColorField(int index) const { return ParseInt(Field(index)); }
    TStringList LinesField(int index) const;
    template <class E>
    E EnumField(int index) const
    {
        return static_cast<E>(ParseInt(Field(index)));
    }

    // The trailing fields of a record: what the series dialog edits that the first form of the record did
    // not hold (the markers' colour of line and area series, the area's top outline, the pie's patterns and
    // circle colour). They follow the kind's fields; a record without them reads as a series that never had
    // them set. They are written only when they differ from that reading, so a record of the earlier form,
    // read and written again, is the same to the byte.
    void WriteTrailing(const QStringList& trailing, const QStringList& absent);
    // Whether the record read holds the trailing fields that start at first.
    bool HasTrailing(int first) const { return Fields->Count() > first; }
    // IndexOfKey through an index of the list, made again whenever the list is another or has changed.
    int LineOfKey(const TStringList* list, long long key);
    QString ValueOfKey(const TStringList* list, long long key);
    TKeyIndex FKeyIndex;
    const TStringList* FKeyList = nullptr;
    const QString* FKeyData = nullptr;
    qsizetype FKeyCount = -1;

    // Record writer and reader steps shared by the kinds.
    void BeginRecord(TStringList* list, TChartSeries* series, int index, bool withPoints);
    void BeginRecordRead(const TStringList* list, TChartSeries* series, int index, bool withPoints, int offset);
};
