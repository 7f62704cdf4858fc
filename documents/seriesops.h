// The rules of the series clipboard: which kind a copied series gives the clipboard, and when the
// clipboard's series or points may go into a chart. Plain functions over the series classes, so that
// the document window and its tests read the same tables. Uses charting/ only.
#pragma once

#include <QList>
#include <array>
#include <cstdint>
#include <vector>

class TChartSeries;

// The session's ClipboardKind (app/session.h): the kind of the last series copied.
enum TClipboardKind : std::uint8_t {
    ckNone = 0,
    ckLine = 1,  // line, bar, area, fast line or point series
    ckHorizBar = 2,
    ckPie = 3,
    ckGantt = 4,
    ckArrow = 5,
    ckBubble = 6,
    ckShape = 7,
};

// The clipboard kind of a plain kind's type code 1 to 11 (index 0 unused).
inline constexpr std::array<std::uint8_t, 12> ClipboardKindOfCode{
    ckNone, ckLine, ckLine, ckHorizBar, ckLine, ckLine, ckPie, ckLine, ckShape, ckGantt, ckArrow, ckBubble,
};

// How a paste of whole series is judged against the chart's series.
enum TPasteTest : std::uint8_t {
    ptAlways,            // kind 0 or unknown
    ptNoneOf,            // the chart holds no series of the refusing classes
    ptFirstNotShapeIs,   // the first series that is no shape has the kind's class, or every series is a shape
    ptEmpty,             // the chart holds no series
    ptEmptyOrFirstNotPie,
};

struct TPasteRule {
    std::uint8_t Kind;
    TPasteTest Test;
    // The class the kind stands for (class names are compared exactly).
    const char* KindClass;
};

inline constexpr std::array<TPasteRule, 8> PasteRules{{
    {ckNone, ptAlways, nullptr},
    {ckLine, ptNoneOf, nullptr},
    {ckHorizBar, ptFirstNotShapeIs, "THorizBarSeries"},
    {ckPie, ptEmpty, "TPieSeries"},
    {ckGantt, ptFirstNotShapeIs, "TGanttSeries"},
    {ckArrow, ptFirstNotShapeIs, "TArrowSeries"},
    {ckBubble, ptFirstNotShapeIs, "TBubbleSeries"},
    {ckShape, ptEmptyOrFirstNotPie, "TChartShape"},
}};

// Series of these classes in a chart refuse a pasted line-like series.
inline constexpr std::array<const char*, 5> LineKindRefusers{
    "THorizBarSeries", "TPieSeries", "TGanttSeries", "TArrowSeries", "TBubbleSeries",
};

// Selected series of these classes refuse the points of a line-like series.
inline constexpr std::array<const char*, 6> LineDataRefusers{
    "THorizBarSeries", "TPieSeries", "TChartShape", "TGanttSeries", "TArrowSeries", "TBubbleSeries",
};

// Whether series of clipboard kind may be pasted into a chart holding chartSeries (in chart order).
// A chart with no series takes every kind: nothing in it can clash with the pasted series.
bool PasteSeriesAllowed(int kind, const std::vector<TChartSeries*>& chartSeries);

// Whether the points of the clipboard's series may replace the points of every selected series: the
// clipboard must hold exactly one series, something must be selected, and each selected series must
// take points of that kind. A function series never takes pasted points: its points are computed.
bool PasteSeriesDataAllowed(int kind, int clipboardCount, const QList<TChartSeries*>& selected);

// The exact class name test the rules use.
bool IsClass(const TChartSeries* series, const char* className);
