// The series type codes of the document file: which class and function each code stands for, the
// offset c of its record key -(20i+c), whether it has a point block, and the order in which a series'
// kind is recognised. One table serves the file writer and reader, the series operations and the
// section serializer. Uses charting/ only.
#pragma once

#include "charting/seriestypes.h"

#include <array>
#include <cstdint>
#include <string_view>

struct TSeriesTypeInfo {
    std::uint8_t Code;
    // Class of the series (compared by membership: a subclass counts as its base).
    const char* SeriesClass;
    // Class name of the function for codes 12 to 18 (compared exactly); null for the plain kinds.
    const char* FunctionClass;
    // c of the record key -(20i+c).
    std::uint8_t RecordOffset;
    // Whether the record writer puts a point block in front of the record.
    bool HasPoints;
};

inline constexpr int FirstSeriesTypeCode = 1;
inline constexpr int LastSeriesTypeCode = 18;
inline constexpr int FirstFunctionTypeCode = 12;

// Indexed by code - 1.
inline constexpr std::array<TSeriesTypeInfo, 18> SeriesTypes{{
    {1, "TLineSeries", nullptr, 1, true},
    {2, "TBarSeries", nullptr, 2, true},
    {3, "THorizBarSeries", nullptr, 2, true},
    {4, "TAreaSeries", nullptr, 3, true},
    {5, "TPointSeries", nullptr, 4, true},
    {6, "TPieSeries", nullptr, 6, true},
    {7, "TFastLineSeries", nullptr, 5, true},
    {8, "TChartShape", nullptr, 7, false},
    {9, "TGanttSeries", nullptr, 8, true},
    {10, "TArrowSeries", nullptr, 9, true},
    {11, "TBubbleSeries", nullptr, 10, true},
    {12, "TLineSeries", "TAddTeeFunction", 1, false},
    {13, "TLineSeries", "TSubtractTeeFunction", 1, false},
    {14, "TLineSeries", "TMultiplyTeeFunction", 1, false},
    {15, "TLineSeries", "TDivideTeeFunction", 1, false},
    {16, "TLineSeries", "THighTeeFunction", 1, false},
    {17, "TLineSeries", "TLowTeeFunction", 1, false},
    {18, "TLineSeries", "TAverageTeeFunction", 1, false},
}};

// The order in which a series' class is tested. Gantt, arrow and bubble series are point series, so
// the point series comes last.
inline constexpr std::array<std::uint8_t, 11> SeriesRecognitionOrder{1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 5};

inline constexpr bool IsValidSeriesTypeCode(int code)
{
    return code >= FirstSeriesTypeCode && code <= LastSeriesTypeCode;
}

// The entry of a code; the caller checks the code with IsValidSeriesTypeCode first.
inline constexpr const TSeriesTypeInfo& SeriesTypeInfo(int code)
{
    return SeriesTypes[static_cast<std::size_t>(code - 1)];
}

// The plain kind's code 1 to 11 of a series by class membership in the recognition order; 0 for none.
inline int SeriesKindCode(const TChartSeries* series)
{
    if (!series)
        return 0;
    for (const std::uint8_t code : SeriesRecognitionOrder)
        if (series->inherits(SeriesTypeInfo(code).SeriesClass))
            return code;
    return 0;
}

// The code 12 to 18 of a function by its exact class name; 0 for none or another class.
inline int FunctionTypeCode(const TTeeFunction* function)
{
    if (!function)
        return 0;
    const QByteArray name(function->metaObject()->className());
    for (int code = FirstFunctionTypeCode; code <= LastSeriesTypeCode; ++code)
        if (name == SeriesTypeInfo(code).FunctionClass)
            return code;
    return 0;
}

// The code a document stores for a series: its kind's code, replaced by its function's code when it
// carries one of the seven functions.
inline int SeriesTypeCode(const TChartSeries* series)
{
    const int kind = SeriesKindCode(series);
    const int function = series ? FunctionTypeCode(series->FunctionType()) : 0;
    return function ? function : kind;
}
