/*
 * Converts unit kinds to names and pixel sizes through one table indexed by kind, falling back to
 * the pixels row for out-of-range kinds, and strips unit names from edit text.
 */
#include "app/unit.h"

#include <array>

namespace {

struct TUnitRow {
    const char* Name;
    double PerInch;  // units in one inch; 0 marks pixels, whose size is 1 whatever the resolution
};

constexpr std::array<TUnitRow, 6> Units = {{
    {"pixels", 0},
    {"inches", 1},
    {"cm", 2.54},
    {"mm", 25.4},
    {"points", 72},
    {"picas", 6},
}};

const TUnitRow& Row(int kind)
{
    // Indexed by kind, so the rows must stay in TUnitKind order; for example, kind 7 returns the
    // pixels row.
    return kind >= 0 && kind < static_cast<int>(Units.size()) ? Units[kind] : Units[ukPixels];
}

double PixelSize(int kind, int resolution)
{
    const TUnitRow& row = Row(kind);
    if (row.PerInch == 0)
        return 1;
    // For example, centimetres at 96 dpi give 2.54 / 96, about 0.0265 cm per pixel.
    return row.PerInch / (resolution > 0 ? resolution : 96);
}

bool IsTrimmed(QChar c)
{
    return c.unicode() <= ' ';
}

}  // namespace

void UnitsPerPixel(const TUnitScale& scale, double& size)
{
    size = PixelSize(scale.Kind, scale.HorzRes);
}

void UnitsPerPixelXY(const TUnitScale& scale, double& sizeX, double& sizeY)
{
    sizeX = PixelSize(scale.Kind, scale.HorzRes);
    sizeY = PixelSize(scale.Kind, scale.VertRes);
}

QString UnitName(int kind)
{
    return QString::fromLatin1(Row(kind).Name);
}

QString RemoveUnitName(const QString& text, const QString& unitName)
{
    QString result = text;
    if (!unitName.isEmpty()) {
        // Only the first match goes; for example, "12 mm" with "mm" becomes "12 ", then is trimmed
        // to "12".
        const auto at = result.indexOf(unitName);
        if (at >= 0)
            result.remove(at, unitName.size());
    }
    // Trim as the class library does: blanks and every control character at both ends.
    qsizetype first = 0, last = result.size();
    while (first < last && IsTrimmed(result[first]))
        ++first;
    while (last > first && IsTrimmed(result[last - 1]))
        --last;
    return result.mid(first, last - first);
}
