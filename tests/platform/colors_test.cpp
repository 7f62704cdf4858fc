/*
 * Checks conversion between the packed colour integer and QColor in both directions, covering
 * named and custom colours, system colours taken from the application palette, and special values.
 */
#include "platform/colors.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

TEST(Color, NamedColorsAreBlueGreenRed)
{
    struct Case {
        TColor Color;
        const char* Rgb;
    };
    const Case cases[] = {
        {clBlack, "#000000"},  {clMaroon, "#800000"}, {clGreen, "#008000"},   {clOlive, "#808000"},
        {clNavy, "#000080"},   {clPurple, "#800080"}, {clTeal, "#008080"},    {clGray, "#808080"},
        {clSilver, "#c0c0c0"}, {clRed, "#ff0000"},    {clLime, "#00ff00"},    {clYellow, "#ffff00"},
        {clBlue, "#0000ff"},   {clFuchsia, "#ff00ff"}, {clAqua, "#00ffff"},   {clWhite, "#ffffff"},
        {RGB(1, 2, 3), "#010203"}, {0x00123456, "#563412"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorToQColor(c.Color).name(), QString::fromLatin1(c.Rgb)) << c.Rgb;
        EXPECT_EQ(QColorToColor(QColor(QString::fromLatin1(c.Rgb))), c.Color) << c.Rgb;
        EXPECT_EQ(ColorToRGB(c.Color), c.Color);
    }
    EXPECT_EQ(GetRValue(RGB(10, 20, 30)), 10);
    EXPECT_EQ(GetGValue(RGB(10, 20, 30)), 20);
    EXPECT_EQ(GetBValue(RGB(10, 20, 30)), 30);
}

TEST(Color, SystemAndSpecialColors)
{
    EXPECT_EQ(clTeeColor, 536870912);
    EXPECT_LT(clBtnFace, 0);
    // System colours set the top byte, which makes them negative as signed values. They convert
    // through the palette to a non-negative RGB value.
    EXPECT_EQ(clBtnFace, static_cast<TColor>(0xFF00000F));
    const QPalette pal = QGuiApplication::palette();
    EXPECT_EQ(ColorToQColor(clBtnFace), pal.color(QPalette::Button));
    EXPECT_EQ(ColorToQColor(clWindow), pal.color(QPalette::Base));
    EXPECT_EQ(ColorToQColor(clHighlight), pal.color(QPalette::Highlight));
    EXPECT_EQ(ColorToRGB(clWindowText), QColorToColor(pal.color(QPalette::Text)));
    EXPECT_GE(ColorToRGB(clBtnFace), 0);
    EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
    // The second argument is the colour that clTeeColor resolves to.
    EXPECT_EQ(ColorToQColor(clTeeColor, Qt::green), QColor(Qt::green));
    EXPECT_EQ(QColorToColor(Qt::transparent), clNone);
    // Any integer from a file gives some colour and never fails.
    for (TColor odd : {static_cast<TColor>(0x80000000), -1, 0x7FFFFFFF, 0x02FF0000})
        EXPECT_TRUE(ColorToQColor(odd).isValid());
}
