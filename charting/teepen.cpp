/*
 * Sets up the pen, brush, font and gradient attribute holders with their default values and range
 * checks, and copies attributes between holders of the same kind or from a QFont; every Assign
 * returns at once when given null or itself.
 */
#include "charting/teepen.h"

TChartPen::TChartPen(TChartObject* owner, TColor color, bool visible)
    : TChartObject(owner),
      Color(this, color),
      Style(this, psSolid),
      Width(this, 1, InRange(0, 1000, "Pen width")),
      Visible(this, visible),
      SmallDots(this, false)
{
}

void TChartPen::Assign(const TChartPen* source)
{
    if (!source || source == this)
        return;
    Color = source->Color;
    Style = source->Style;
    Width = source->Width;
    Visible = source->Visible;
    SmallDots = source->SmallDots;
}

TChartBrush::TChartBrush(TChartObject* owner, TColor color, TBrushStyle style)
    : TChartObject(owner), Color(this, color), Style(this, style)
{
}

void TChartBrush::Assign(const TChartBrush* source)
{
    if (!source || source == this)
        return;
    Color = source->Color;
    Style = source->Style;
}

TTeeFont::TTeeFont(TChartObject* owner, int size, TColor color)
    : TChartObject(owner),
      Name(this, QStringLiteral("Arial")),
      Size(this, size, InRange(1, 1000, "Font size")),
      Color(this, color),
      Style(this, TFontStyles())
{
}

void TTeeFont::Assign(const TTeeFont* source)
{
    if (!source || source == this)
        return;
    Name = source->Name;
    Size = source->Size;
    Color = source->Color;
    Style = source->Style;
}

void TTeeFont::Assign(const QFont& font)
{
    // The set is built from nothing, so a style the QFont lacks is cleared rather than kept from
    // before.
    TFontStyles styles;
    if (font.bold())
        styles << fsBold;
    if (font.italic())
        styles << fsItalic;
    if (font.underline())
        styles << fsUnderline;
    if (font.strikeOut())
        styles << fsStrikeOut;
    // QFont gives -1 when its size was set in pixels; the font's current Size is then kept, e.g.
    // 8.
    int points = font.pointSize();
    if (points <= 0)
        points = Size;
    Name = font.family();
    // Clamped to the 1..1000 range Size was declared with, so a 1200-point dialog font is stored
    // as 1000.
    Size = std::clamp(points, 1, 1000);
    Style = styles;
}

QFont TTeeFont::ToQFont() const
{
    QFont font(Name());
    font.setPointSize(Size);
    const TFontStyles& styles = Style;
    // Each of the four styles is set one way or the other, so none of the QFont's own defaults for
    // them survive.
    font.setBold(styles.Contains(fsBold));
    font.setItalic(styles.Contains(fsItalic));
    font.setUnderline(styles.Contains(fsUnderline));
    font.setStrikeOut(styles.Contains(fsStrikeOut));
    return font;
}

TChartGradient::TChartGradient(TChartObject* owner)
    : TChartObject(owner),
      Direction(this, gdTopBottom),
      StartColor(this, clWhite),
      EndColor(this, clYellow),
      Visible(this, false)
{
}

void TChartGradient::Assign(const TChartGradient* source)
{
    if (!source || source == this)
        return;
    Direction = source->Direction;
    StartColor = source->StartColor;
    EndColor = source->EndColor;
    Visible = source->Visible;
}
