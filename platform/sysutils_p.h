// Decimal digits of a floating value, shared by the number and message formatters of this folder.
#pragma once

struct DecimalDigits {
    char Digits[40] = {};
    int Count = 0;        // 0: the value is zero
    int Exponent = 0;     // value = 0.Digits × 10^Exponent
    bool Negative = false;
};

// Rounded to `significant` digits (1 to 18), trailing zeros dropped.
DecimalDigits ToDecimal(long double value, int significant);
// Rounded to at most `precision` significant digits and at most `decimals` digits after the point.
DecimalDigits RoundToDecimals(long double value, int precision, int decimals);
// Reads to_chars output ("-d.ddde+XX" or fixed "ddd.ddd").
DecimalDigits ParseScientific(const char* begin, const char* end);
