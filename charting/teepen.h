// The drawing attributes every chart part shares: pens, brushes, fonts and the background gradient.
// Plain property holders (property.h); the painter turns them into QPen, QBrush and QFont.
#pragma once

#include "charting/property.h"
#include "charting/teeenums.h"
#include "platform/colors.h"

#include <QFont>

class TChartPen : public TChartObject {
public:
    explicit TChartPen(TChartObject* owner, TColor color = clBlack, bool visible = true);

    TProperty<TColor> Color;
    TProperty<TPenStyle> Style;
    // Pixels; 0 draws the thinnest line the device has.
    TProperty<int> Width;
    TProperty<bool> Visible;
    // Grid pens only: draw every other pixel instead of the style's pattern.
    TProperty<bool> SmallDots;

    void Assign(const TChartPen* source);
};

class TChartBrush : public TChartObject {
public:
    explicit TChartBrush(TChartObject* owner, TColor color = clWhite, TBrushStyle style = bsSolid);

    // clTeeColor: the colour of the series or part that owns the brush.
    TProperty<TColor> Color;
    TProperty<TBrushStyle> Style;

    void Assign(const TChartBrush* source);
};

// A set of TFontStyle values.
class TFontStyles {
public:
    TFontStyles() = default;
    TFontStyles& operator<<(TFontStyle style)
    {
        FBits |= 1u << style;
        return *this;
    }
    TFontStyles& operator>>(TFontStyle style)
    {
        FBits &= ~(1u << style);
        return *this;
    }
    bool Contains(TFontStyle style) const { return (FBits >> style) & 1u; }
    bool Empty() const { return FBits == 0; }
    bool operator==(const TFontStyles&) const = default;

private:
    unsigned FBits = 0;
};

class TTeeFont : public TChartObject {
public:
    explicit TTeeFont(TChartObject* owner, int size = 8, TColor color = clBlack);

    TProperty<QString> Name;
    // Points; 1 to 1000.
    TProperty<int> Size;
    TProperty<TColor> Color;
    TProperty<TFontStyles> Style;

    void Assign(const TTeeFont* source);
    // The font dialogs hand back a QFont; its colour is not part of it.
    void Assign(const QFont& font);
    QFont ToQFont() const;
};

class TChartGradient : public TChartObject {
public:
    explicit TChartGradient(TChartObject* owner);

    TProperty<TGradientDirection> Direction;
    TProperty<TColor> StartColor;
    TProperty<TColor> EndColor;
    TProperty<bool> Visible;

    void Assign(const TChartGradient* source);
};
