/*
 * Translates between the class library's colour integers and Qt colours. Negative values are
 * system colours and are read from the application palette by their low byte. clNone maps to
 * transparent and back, clDefault maps to the caller's fallback, and any other value is unpacked
 * from its 0x00BBGGRR bytes.
 */
#include "platform/colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Maps a system colour index to a palette role and reads the palette on each call, so a changed
// application palette shows at once. Indices beyond 24 fall back to the window colour.
QColor SystemColor(int index)
{
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0: return pal.color(QPalette::Button);               // scroll bar
    case 1: return pal.color(QPalette::Dark);                 // desktop
    case 2: return pal.color(QPalette::Highlight);            // active caption
    case 3: return pal.color(QPalette::Mid);                  // inactive caption
    case 4: return pal.color(QPalette::Window);               // menu
    case 5: return pal.color(QPalette::Base);                 // window
    case 6: return pal.color(QPalette::Shadow);               // window frame
    case 7: return pal.color(QPalette::WindowText);           // menu text
    case 8: return pal.color(QPalette::Text);                 // window text
    case 9: return pal.color(QPalette::HighlightedText);      // caption text
    case 10: return pal.color(QPalette::Window);              // active border
    case 11: return pal.color(QPalette::Window);              // inactive border
    case 12: return pal.color(QPalette::Mid);                 // MDI workspace
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    case 15: return pal.color(QPalette::Button);              // button face
    case 16: return pal.color(QPalette::Dark);                // button shadow
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return pal.color(QPalette::ButtonText);
    case 19: return pal.color(QPalette::Disabled, QPalette::WindowText);
    case 20: return pal.color(QPalette::Light);               // button highlight
    case 21: return pal.color(QPalette::Shadow);              // 3D dark shadow
    case 22: return pal.color(QPalette::Midlight);            // 3D light
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    default: return pal.color(QPalette::Window);
    }
}

} // namespace

QColor ColorToQColor(TColor color, const QColor& fallback)
{
    if (color == clNone)
        return Qt::transparent;
    if (color == clDefault)
        return fallback;
    // Only the low byte is the index: clHighlight is 0xFF00000D, which gives 13 and so the
    // palette's highlight colour.
    if (color < 0)
        return SystemColor(color & 0xFF);
    // clNavy, 0x800000, unpacks to red 0, green 0 and blue 128.
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

TColor QColorToColor(const QColor& color)
{
    // Any fully transparent colour becomes clNone, so ColorToQColor(clNone) comes back unchanged;
    // any other alpha is dropped.
    if (color.alpha() == 0)
        return clNone;
    return RGB(color.red(), color.green(), color.blue());
}

TColor ColorToRGB(TColor color)
{
    // A system colour goes through the palette and is packed again, so clWindow becomes the plain
    // RGB of the current base colour.
    if (color < 0)
        return QColorToColor(SystemColor(color & 0xFF));
    return color;
}
