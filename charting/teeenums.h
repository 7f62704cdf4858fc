// Every enumeration of the charting component, with fixed ordinals. Documents store these ordinals,
// so a value never changes once written: add new items only at the end. Where a dialog lists the
// items (a combo box whose item index is the ordinal), the order here is the dialog's order.
// Uses nothing but property.h (for the declared ranges that TProperty checks).
#pragma once

#include "charting/property.h"

#include <iterator>

// Declares the highest ordinal of an enumeration for TProperty's range check.
#define RAVUVI_ENUM_RANGE(Type, Last)                                          \
    template <>                                                                \
    struct TEnumRange<Type> {                                                  \
        static constexpr int Max = static_cast<int>(Last);                     \
    }

// Pens: the style lists show "Solid", "Dash", "Dot", "DashDot", "DashDotDot" as items 0 to 4.
enum TPenStyle : int { psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4, psClear = 5, psInsideFrame = 6 };
RAVUVI_ENUM_RANGE(TPenStyle, psInsideFrame);

// Brushes: the pattern lists show "Solid", "Clear", "Horizontal", "Vertical", "FDiagonal",
// "BDiagonal", "Cross", "Diagonal Cross" as items 0 to 7.
enum TBrushStyle : int {
    bsSolid = 0, bsClear = 1, bsHorizontal = 2, bsVertical = 3, bsFDiagonal = 4, bsBDiagonal = 5, bsCross = 6, bsDiagCross = 7
};
RAVUVI_ENUM_RANGE(TBrushStyle, bsDiagCross);

// Font styles are a set (TFontStyles in teepen.h); the ordinal is the bit number.
enum TFontStyle : int { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };
RAVUVI_ENUM_RANGE(TFontStyle, fsStrikeOut);

// Text alignment of titles and shapes (the class library's order).
enum TAlignment : int { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
RAVUVI_ENUM_RANGE(TAlignment, taCenter);

// The legend's side; the legend dialog's radio buttons carry Tags 1 to 4 in this order.
enum TLegendAlignment : int { laLeft = 0, laRight = 1, laTop = 2, laBottom = 3 };
RAVUVI_ENUM_RANGE(TLegendAlignment, laBottom);

// Legend kinds: "Auto", "Graph", "Values", "LastValues".
enum TLegendStyle : int { lsAuto = 0, lsSeries = 1, lsValues = 2, lsLastValues = 3 };
RAVUVI_ENUM_RANGE(TLegendStyle, lsLastValues);

// Legend text: "Plain", "Left Value", "Right Value", "Left Percent", "Right Percent", "X Value".
enum TLegendTextStyle : int {
    ltsPlain = 0, ltsLeftValue = 1, ltsRightValue = 2, ltsLeftPercent = 3, ltsRightPercent = 4, ltsXValue = 5
};
RAVUVI_ENUM_RANGE(TLegendTextStyle, ltsXValue);

enum TGradientDirection : int {
    gdTopBottom = 0, gdBottomTop = 1, gdLeftRight = 2, gdRightLeft = 3, gdFromCenter = 4, gdFromTopLeft = 5, gdFromBottomLeft = 6
};
RAVUVI_ENUM_RANGE(TGradientDirection, gdFromBottomLeft);

// Background picture: "Stretch", "Tile", "Center".
enum TTeeBackImageMode : int { pbmStretch = 0, pbmTile = 1, pbmCenter = 2 };
RAVUVI_ENUM_RANGE(TTeeBackImageMode, pbmCenter);

// Axis labels: "Auto", "None", "Value", "Mark", "Text".
enum TAxisLabelStyle : int { talAuto = 0, talNone = 1, talValue = 2, talMark = 3, talText = 4 };
RAVUVI_ENUM_RANGE(TAxisLabelStyle, talText);

// Marks: "Value", "Percent", "Label", "Label & Percent", "Label & Value", "Legend", "Percent of Total",
// "Label & Percent of Total", "X Value".
enum TSeriesMarksStyle : int {
    smsValue = 0, smsPercent = 1, smsLabel = 2, smsLabelPercent = 3, smsLabelValue = 4,
    smsLegend = 5, smsPercentTotal = 6, smsLabelPercentTotal = 7, smsXValue = 8
};
RAVUVI_ENUM_RANGE(TSeriesMarksStyle, smsXValue);

// Point markers: "Rectangle", "Circle", "Triangle", "Inverse Triangle", "Cross", "Diagonal Cross",
// "Star", "Diamond".
enum TSeriesPointerStyle : int {
    psRectangle = 0, psCircle = 1, psTriangle = 2, psDownTriangle = 3, psCross = 4, psDiagCross = 5, psStar = 6, psDiamond = 7
};
RAVUVI_ENUM_RANGE(TSeriesPointerStyle, psDiamond);

// Several bar series: "None", "Side", "Stacked", "Stacked 100%".
enum TMultiBar : int { mbNone = 0, mbSide = 1, mbStacked = 2, mbStacked100 = 3 };
RAVUVI_ENUM_RANGE(TMultiBar, mbStacked100);

// Bar shapes: "Rectangle", "Pyramid", "Inverted Pyramid", "Cylinder", "Ellipse", "Arrow",
// "Gradient Rectangle".
enum TBarStyle : int {
    bsRectangle = 0, bsPyramid = 1, bsInvPyramid = 2, bsCilinder = 3, bsEllipse = 4, bsArrow = 5, bsRectGradient = 6
};
RAVUVI_ENUM_RANGE(TBarStyle, bsRectGradient);

// Several area series: "None", "Stacked", "Stacked 100%".
enum TMultiArea : int { maNone = 0, maStacked = 1, maStacked100 = 2 };
RAVUVI_ENUM_RANGE(TMultiArea, maStacked100);

// Order setting of a value list: "None", "Ascending", "Descending".
enum TChartListOrder : int { loNone = 0, loAscending = 1, loDescending = 2 };
RAVUVI_ENUM_RANGE(TChartListOrder, loDescending);

// Grouping of small pie slices: "None", "Below Percent", "Below Value".
enum TPieOtherStyle : int { poNone = 0, poBelowPercent = 1, poBelowValue = 2 };
RAVUVI_ENUM_RANGE(TPieOtherStyle, poBelowValue);

// Shapes: "Rectangle", "Circle", "Vertical Line", "Horizontal Line", "Triangle", "Inverted Triangle",
// "Line", "Diamond".
enum TChartShapeStyle : int {
    chasRectangle = 0, chasCircle = 1, chasVertLine = 2, chasHorizLine = 3, chasTriangle = 4,
    chasInvertTriangle = 5, chasLine = 6, chasDiamond = 7
};
RAVUVI_ENUM_RANGE(TChartShapeStyle, chasDiamond);

// Which axes a series is drawn against; "both" uses the bottom (or left) axis for the arithmetic and
// makes the top (or right) axis follow the same scale.
enum THorizAxis : int { aTopAxis = 0, aBottomAxis = 1, aBothHorizAxis = 2 };
RAVUVI_ENUM_RANGE(THorizAxis, aBothHorizAxis);
enum TVertAxis : int { aLeftAxis = 0, aRightAxis = 1, aBothVertAxis = 2 };
RAVUVI_ENUM_RANGE(TVertAxis, aBothVertAxis);

// The chart panel's frame.
enum TPanelBevel : int { bvNone = 0, bvLowered = 1, bvRaised = 2, bvSpace = 3 };
RAVUVI_ENUM_RANGE(TPanelBevel, bvSpace);
enum TBorderStyle : int { bsNone = 0, bsSingle = 1 };
RAVUVI_ENUM_RANGE(TBorderStyle, bsSingle);

// The component's table of date-time label steps; DateTimeStep[] gives each step in days.
enum TDateTimeStep : int {
    dtOneSecond = 0, dtFiveSeconds, dtTenSeconds, dtFifteenSeconds, dtThirtySeconds,
    dtOneMinute, dtFiveMinutes, dtTenMinutes, dtFifteenMinutes, dtThirtyMinutes,
    dtOneHour, dtTwoHours, dtSixHours, dtTwelveHours,
    dtOneDay, dtTwoDays, dtThreeDays, dtOneWeek, dtHalfMonth, dtOneMonth, dtTwoMonths,
    dtThreeMonths, dtFourMonths, dtSixMonths, dtOneYear
};
RAVUVI_ENUM_RANGE(TDateTimeStep, dtOneYear);

inline constexpr double DateTimeStep[] = {
    1.0 / 86400, 5.0 / 86400, 10.0 / 86400, 15.0 / 86400, 30.0 / 86400,
    1.0 / 1440, 5.0 / 1440, 10.0 / 1440, 15.0 / 1440, 30.0 / 1440,
    1.0 / 24, 2.0 / 24, 6.0 / 24, 12.0 / 24,
    1, 2, 3, 7, 15, 30, 60,
    90, 120, 182, 365,
};
static_assert(std::size(DateTimeStep) == dtOneYear + 1);
