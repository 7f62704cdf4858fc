// Helpers of the serializer tests: the fields of a written line, and chart parts set to values that
// differ from the component's defaults in every field a section or record stores.
#pragma once

#include "charting/chart.h"
#include "charting/seriestypes.h"
#include "documents/saveload.h"

#include <QStringList>

// The fields of a "key=value" line as the readers see them.
inline QStringList FieldsOf(const QString& line)
{
    TStringList fields;
    fields.SetCommaText(line.mid(line.indexOf('=') + 1));
    return fields.List();
}

// A line of the same key holding only the first count fields.
inline QString CutLine(const QString& line, int count)
{
    TStringList fields(FieldsOf(line).mid(0, count));
    return line.left(line.indexOf('=') + 1) + fields.CommaText();
}

// The last line of a list (the line a writer just appended).
inline QString LastLine(const TStringList& list)
{
    return list[list.Count() - 1];
}

inline void SetNonDefault(TChartPen* pen)
{
    pen->Color = pen->Color == clRed ? clBlue : clRed;
    pen->Style = pen->Style == psDashDot ? psDashDotDot : psDashDot;
    pen->Width = pen->Width == 3 ? 4 : 3;
    pen->Visible = !pen->Visible;
}

inline void SetNonDefault(TTeeFont* font, const QString& name = "Times New Roman")
{
    font->Name = name;
    TFontStyles all;
    all << fsBold << fsItalic << fsUnderline << fsStrikeOut;
    font->Style = all;
    font->Size = 13;
    font->Color = font->Color == clGreen ? clOlive : clGreen;
}

// Every setting of a series that any record stores, for whichever classes the series is.
void SetNonDefault(TChartSeries* series);
// Points of every kind, with labels that need care (blanks, commas, quotes, a TAB).
void AddSamplePoints(TChartSeries* series);
// Every chart setting keys 1 to 5 store.
void SetNonDefault(TChart* chart);
