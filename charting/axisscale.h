// The mapping between axis values and pixels: one small value type that drawing, hit tests, zoom,
// scroll and the cross-hair readout all use, so they always agree. Linear or logarithmic, normal or
// inverted. Standard library only.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

struct TAxisScale {
    double Minimum = 0;
    double Maximum = 0;
    bool Logarithmic = false;
    double LogarithmicBase = 10;
    bool Inverted = false;
    // Pixel of Minimum and pixel of Maximum before inversion. For a horizontal axis the left and right
    // edge of the plot; for a vertical axis its bottom and top edge, so that values grow upwards.
    double StartPixel = 0;
    double EndPixel = 0;

    // Pixel of a value. Values a logarithmic scale cannot show (zero, negatives) go to its low end;
    // a scale of zero width puts everything in its middle. Always finite, also when the span of finite
    // bounds (1.5e308 - -1.5e308) does not fit in a double.
    double Map(double value) const
    {
        const double a = Low(), b = High();
        double t;
        if (!(b > a))
            t = 0.5;
        else if (Logarithmic)
            t = value > 0 ? (Log(value) - Log(a)) / (Log(b) - Log(a)) : 0;
        else
            t = Fraction(value, a, b);
        if (!std::isfinite(t))
            t = std::isnan(t) ? 0.5 : (t > 0 ? 1e6 : -1e6);
        t = std::clamp(t, -1e6, 1e6);  // far outside the plot still maps to a drawable coordinate
        if (Inverted)
            t = 1 - t;
        return StartPixel + t * (EndPixel - StartPixel);
    }

    // Value at a pixel; the inverse of Map within the scale.
    double InverseMap(double pixel) const
    {
        const double span = EndPixel - StartPixel;
        double t = span == 0 ? 0.5 : (pixel - StartPixel) / span;
        if (Inverted)
            t = 1 - t;
        const double a = Low(), b = High();
        if (Logarithmic && b > a) {
            const double la = Log(a), lb = Log(b);
            return std::pow(10.0, la + t * (lb - la));
        }
        return Lerp(a, b, t);
    }

    // The length of [a, b] halved: finite for any finite bounds, where b - a may overflow.
    static double HalfSpan(double a, double b) { return b / 2 - a / 2; }
    // Where value lies in [a, b] (0 at a, 1 at b), without forming b - a.
    static double Fraction(double value, double a, double b)
    {
        const double span = b - a;
        if (std::isfinite(span) && std::isfinite(value - a))
            return (value - a) / span;
        return (value / 2 - a / 2) / HalfSpan(a, b);
    }
    // The value at fraction t of [a, b]; the largest finite value rather than infinity far outside.
    static double Lerp(double a, double b, double t)
    {
        const double span = b - a;
        double v = std::isfinite(span) ? a + t * span : 2 * (a / 2 + t * HalfSpan(a, b));
        if (std::isinf(v))
            v = std::copysign(std::numeric_limits<double>::max(), v);
        return v;
    }

    // The bounds the mapping really uses: a logarithmic scale with a bound at or below zero falls back
    // to three decades below its upper bound (or 1 to 10 when nothing is positive).
    double Low() const
    {
        if (!Logarithmic || Minimum > 0)
            return Minimum;
        return Maximum > 0 ? Maximum / 1000 : 1;
    }
    double High() const
    {
        if (!Logarithmic || Maximum > 0)
            return Maximum;
        return 10;
    }

private:
    // The base of the logarithm cancels out of the mapping; decimal logarithms keep it exact for the
    // usual decades.
    static double Log(double value) { return std::log10(value); }
};
