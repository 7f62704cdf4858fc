// Colours as the class library keeps them: an int 0x00BBGGRR, system colours as negative values
// (0xFF000000 | the system colour index), and the charting component's "default colour" marker.
#pragma once

#include <QColor>
#include <cstdint>

using TColor = std::int32_t;

constexpr TColor TColorFromSys(int index) { return static_cast<TColor>(0xFF000000u | static_cast<std::uint32_t>(index)); }

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
// The charting component's "use the series' own colour" marker.
constexpr TColor clTeeColor = 536870912;

// System colours (negative): resolved through the application palette.
constexpr TColor clScrollBar = TColorFromSys(0);
constexpr TColor clBackground = TColorFromSys(1);
constexpr TColor clActiveCaption = TColorFromSys(2);
constexpr TColor clInactiveCaption = TColorFromSys(3);
constexpr TColor clMenu = TColorFromSys(4);
constexpr TColor clWindow = TColorFromSys(5);
constexpr TColor clWindowFrame = TColorFromSys(6);
constexpr TColor clMenuText = TColorFromSys(7);
constexpr TColor clWindowText = TColorFromSys(8);
constexpr TColor clCaptionText = TColorFromSys(9);
constexpr TColor clActiveBorder = TColorFromSys(10);
constexpr TColor clInactiveBorder = TColorFromSys(11);
constexpr TColor clAppWorkSpace = TColorFromSys(12);
constexpr TColor clHighlight = TColorFromSys(13);
constexpr TColor clHighlightText = TColorFromSys(14);
constexpr TColor clBtnFace = TColorFromSys(15);
constexpr TColor clBtnShadow = TColorFromSys(16);
constexpr TColor clGrayText = TColorFromSys(17);
constexpr TColor clBtnText = TColorFromSys(18);
constexpr TColor clInactiveCaptionText = TColorFromSys(19);
constexpr TColor clBtnHighlight = TColorFromSys(20);
constexpr TColor cl3DDkShadow = TColorFromSys(21);
constexpr TColor cl3DLight = TColorFromSys(22);
constexpr TColor clInfoText = TColorFromSys(23);
constexpr TColor clInfoBk = TColorFromSys(24);

constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }
constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }

// A system colour becomes the palette's colour for it; clNone becomes transparent; clDefault and
// clTeeColor have no colour of their own and come back as the given fallback.
QColor ColorToQColor(TColor color, const QColor& fallback = Qt::black);
TColor QColorToColor(const QColor& color);
// The RGB value behind any colour, system colours resolved (ColorToRGB of the class library).
TColor ColorToRGB(TColor color);
