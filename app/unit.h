// Measuring units: the six unit kinds, the size of one pixel in each from a resolution in dots per inch,
// and TUnit, a number shown with its unit in a dialog's edit. Plain arithmetic, no widgets.
#pragma once

#include <QString>
#include <cstdint>

// The registry value SelUnit; any other value counts as pixels.
enum TUnitKind : std::uint8_t { ukPixels = 0, ukInches = 1, ukCentimetres = 2, ukMillimetres = 3, ukPoints = 4,
                                ukPicas = 5 };

struct TUnitScale {
    int HorzRes = 96;  // dots per inch
    int VertRes = 96;
    TUnitKind Kind = ukPixels;

    TUnitScale() = default;
    TUnitScale(int resolution, TUnitKind kind) : HorzRes(resolution), VertRes(resolution), Kind(kind) {}
};

// Size of one pixel in the scale's unit, for the horizontal resolution. A resolution of 0 or less counts
// as 96 dots per inch.
void UnitsPerPixel(const TUnitScale& scale, double& size);
void UnitsPerPixelXY(const TUnitScale& scale, double& sizeX, double& sizeY);
// The unit's name in the status bar and the canvas size edits: "pixels", "inches", "cm", "mm", "points",
// "picas"; pixels for any other value.
QString UnitName(int kind);

// The text with the first occurrence of unitName removed, then trimmed of blanks and control characters.
QString RemoveUnitName(const QString& text, const QString& unitName);

class TUnit {
public:
    TUnit() = default;
    explicit TUnit(const QString& unit) : Unit(unit) {}

    void SetValue(const QString& value) { Value = value; }
    void SetUnit(const QString& unit) { Unit = unit; }
    // Value, one blank, Unit ("12 pxl").
    QString Text() const { return Value + " " + Unit; }

    QString Unit;
    QString Value;
};
