/*
 * Checks the unit helpers: the size of one pixel in each unit at a given resolution, the unit
 * names, stripping a unit name from typed text, and a TUnit's text as its value and unit.
 */
#include "app/unit.h"

#include <gtest/gtest.h>

// Each expected size is the unit's length per inch divided by the dots per inch: at 96 dpi an inch
// is 1/96 = 0.0104167, a centimetre 2.54/96 = 0.0264583, a point 72/96 = 0.75 and a pica 6/96 =
// 0.0625; at 120 dpi a point is 72/120 = 0.6.
TEST(Units, SizeOfOnePixel)
{
    // Kind is a plain int so that kinds outside the enumeration, such as 6 and 255, can be listed
    // and cast.
    const struct {
        int Dpi;
        int Kind;
        double Size;
    } cases[] = {
        {96, ukPixels, 1},         {96, ukInches, 0.0104167}, {96, ukCentimetres, 0.0264583},
        {96, ukMillimetres, 0.2645833}, {96, ukPoints, 0.75}, {96, ukPicas, 0.0625},
        {120, ukPixels, 1},        {120, ukInches, 0.0083333}, {120, ukCentimetres, 0.0211667},
        {120, ukMillimetres, 0.2116667}, {120, ukPoints, 0.6}, {120, ukPicas, 0.05},
        {96, 6, 1},                {96, 255, 1},  // any other kind counts as pixels
        {0, ukPoints, 0.75},       // a screen reporting no resolution counts as 96
    };
    for (const auto& c : cases) {
        // Starting at -1 makes a case fail if the call never writes the result.
        double size = -1;
        UnitsPerPixel(TUnitScale(c.Dpi, static_cast<TUnitKind>(c.Kind)), size);
        // The tolerance fits the seven decimal places the expected values are given to.
        EXPECT_NEAR(size, c.Size, 5e-8) << c.Dpi << " dpi, kind " << c.Kind;
    }
}

TEST(Units, HorizontalAndVerticalResolutions)
{
    TUnitScale scale(96, ukMillimetres);
    // Only the vertical resolution differs, so x follows 96 dpi (25.4/96 mm per pixel) and y
    // follows 600 dpi.
    scale.VertRes = 600;
    double x = 0, y = 0;
    UnitsPerPixelXY(scale, x, y);
    EXPECT_DOUBLE_EQ(x, 25.4 / 96);
    EXPECT_DOUBLE_EQ(y, 25.4 / 600);
}

TEST(Units, Names)
{
    // Indexed by kind value, so kind 0 must be pixels and kind 5 picas; kind 9 is outside and
    // expected to fall back to pixels.
    const char* names[] = {"pixels", "inches", "cm", "mm", "points", "picas"};
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(UnitName(kind), names[kind]);
    EXPECT_EQ(UnitName(9), "pixels");
}

TEST(Units, RemoveUnitName)
{
    // Ends are trimmed, tabs and CR LF included, while the double space left inside "3  pxl" shows
    // that inner spaces stay; an empty unit leaves the text as it is.
    const struct {
        const char* Text;
        const char* Unit;
        const char* Expected;
    } cases[] = {
        {"12 pxl", "pxl", "12"},
        {"12", "pxl", "12"},
        {" 5 %", "%", "5"},
        {"\t7 pxl\r\n", "pxl", "7"},
        {"3 pxl pxl", "pxl", "3  pxl"},  // only the first occurrence goes
        {"12 mm", "pxl", "12 mm"},      // another unit stays for the conversion to refuse
        {"", "pxl", ""},
        {"4 cm", "", "4 cm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveUnitName(c.Text, c.Unit), c.Expected) << c.Text;
}

TEST(Units, TextIsValueBlankUnit)
{
    // The text is the value, one space, then the unit, so a blank unit still leaves the trailing
    // space.
    TUnit pixels("pxl");
    pixels.SetValue("12");
    EXPECT_EQ(pixels.Text(), "12 pxl");
    TUnit none;
    none.SetValue("5");
    EXPECT_EQ(none.Text(), "5 ");
    none.SetUnit("%");
    EXPECT_EQ(none.Text(), "5 %");
}
