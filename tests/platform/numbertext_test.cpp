/*
 * Checks the conversions between numbers and text: FloatToStr's 15-significant-digit general form,
 * the forms of FloatToStrF and FormatFloat, and the StrToFloat, TryStrToFloat and StrToInt
 * readers, some under settings fixed by FixedFormatSettings. Tables pin down edge values. Two
 * randomized tests compare FloatToStr and AppendFloatToStr with FloatToStrF's general form, and
 * TryStrToFloat on plain, blank-padded and viewed text, over tens of thousands of doubles.
 */
#include "platform/sysutils.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

struct FloatCase {
    long double Value;
    const char* Text;
};

} // namespace

TEST(FloatToStr, GeneralFormAcrossMagnitudes)
{
    // The general form keeps 15 significant digits and writes plainly from 1E-4 up to 15 integer
    // digits; outside that it uses E with no plus sign or leading zeros. For example
    // 1234567890123456 has 16 digits, rounds to 1.23456789012346 and gets E15;
    // 9.9999999999999999e22 rounds up to 1E23; minus zero prints 0.
    const FloatCase cases[] = {
        {0.0L, "0"},
        {-0.0L, "0"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {-1.5, "-1.5"},
        {123.456, "123.456"},
        {1e14, "100000000000000"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {1234567890123456.0, "1.23456789012346E15"},
        {0.0001, "0.0001"},
        {1e-5, "1E-5"},
        {0.00012345, "0.00012345"},
        {1e20, "1E20"},
        {-2.5e-7, "-2.5E-7"},
        {DBL_MAX, "1.79769313486232E308"},
        {-DBL_MAX, "-1.79769313486232E308"},
        {DBL_MIN, "2.2250738585072E-308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {9.9999999999999999e22, "1E23"},
    };
    for (const FloatCase& c : cases)
        EXPECT_EQ(FloatToStr(c.Value), QString::fromLatin1(c.Text)) << static_cast<double>(c.Value);
}

TEST(FloatToStr, UsesTheDecimalSeparatorOfTheSettings)
{
    // The settings put ',' as the decimal separator while comma lives; an explicit settings
    // argument overrides them for that one call.
    FixedFormatSettings comma(',', '.');
    EXPECT_EQ(FloatToStr(0.1), "0,1");
    EXPECT_EQ(FloatToStr(-2.5e-7), "-2,5E-7");
    EXPECT_EQ(FloatToStr(1234567.5), "1234567,5");  // the general form never groups thousands
    EXPECT_EQ(FloatToStr(0.25, TestFormatSettings('.')), "0.25");
}

TEST(FloatToStr, NonFiniteValues)
{
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FloatToStr, TextReadsBackAsTheSameFifteenDigits)
{
    const double values[] = {0.1, 1.0 / 3, -2.5e-7, 1e20, DBL_MAX, -DBL_MAX, DBL_MIN,
                             std::numeric_limits<double>::denorm_min(), 6.02214076e23, -1234.5678};
    // The settings are declared in the loop's init-statement so they last the whole loop. Reading
    // back must give the same text and a value within one part in 1e14, which allows for the
    // 15-digit rounding.
    for (FixedFormatSettings settings(','); double v : values) {
        const QString text = FloatToStr(v);
        const long double back = StrToFloat(text);
        EXPECT_EQ(FloatToStr(back), text);
        EXPECT_NEAR(static_cast<double>(back / v), 1.0, 1e-14) << text.toStdString();
    }
}

TEST(FloatToStrF, Forms)
{
    struct Case {
        long double Value;
        TFloatFormat Format;
        int Precision, Digits;
        const char* Text;
    };
    // Precision is the count of significant digits; Digits is the decimals for ffFixed and
    // ffNumber and the least exponent digits for ffGeneral and ffExponent. 1.23456789 at precision
    // 4 rounds to 1.235, then ffFixed pads to 6 decimals; 1e20 needs more than 15 integer digits
    // and falls back to exponent form; -0.004 rounds to zero and loses its sign.
    const Case cases[] = {
        {1234.5678, ffGeneral, 6, 0, "1234.57"},
        {1234.5678, ffGeneral, 3, 0, "1.23E3"},
        {1234.5678, ffGeneral, 3, 2, "1.23E03"},
        {1234.5678, ffFixed, 15, 2, "1234.57"},
        {1234.5, ffFixed, 15, 0, "1235"},
        {2.5, ffFixed, 15, 0, "3"},      // half away from zero
        {-2.5, ffFixed, 15, 0, "-3"},
        {0.125, ffFixed, 15, 2, "0.13"},
        {0.006, ffFixed, 15, 2, "0.01"},
        {0.004, ffFixed, 15, 2, "0.00"},
        {-0.004, ffFixed, 15, 2, "0.00"},  // no "-0.00"
        {1.23456789, ffFixed, 4, 6, "1.235000"},
        {1e20, ffFixed, 15, 2, "1E20"},  // more integer digits than the precision
        {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
        {-1234567.891, ffNumber, 15, 0, "-1,234,568"},
        {999.999, ffNumber, 15, 2, "1,000.00"},
        {1234.5, ffExponent, 4, 2, "1.235E+03"},
        {1, ffExponent, 4, 2, "1.000E+00"},
        {-0.00012345, ffExponent, 3, 3, "-1.23E-004"},
        {0, ffExponent, 3, 1, "0.00E+0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits), QString::fromLatin1(c.Text))
            << c.Text;
    FixedFormatSettings german(',', '.');
    // With ',' decimal and '.' thousands the grouping and decimal marks swap.
    EXPECT_EQ(FloatToStrF(1234567.891, ffNumber, 15, 2), "1.234.567,89");
}

TEST(FormatFloat, Sections)
{
    struct Case {
        const char* Format;
        long double Value;
        const char* Text;
    };
    // '0' forces a digit, '#' shows one only when needed, ',' turns on grouping, E- omits the plus
    // sign, and ';' splits positive, negative and zero sections. 0.001 with "0.00;(0.00);zero"
    // rounds to 0.00 and so takes the zero section; an empty negative section uses the positive
    // one with a minus; an empty format gives the general form, and 1e300 under "0" falls back to
    // exponent form.
    const Case cases[] = {
        {"0", 2.5, "3"},
        {"0.00", 1, "1.00"},
        {"0.00", -0.001, "0.00"},
        {"#.##", 0.5, ".5"},
        {"0.##", 1, "1"},
        {"0.##", 1.005, "1.01"},
        {"##0.##", 1234.5678, "1234.57"},
        {"#,##0.###", 1234567.891, "1,234,567.891"},
        {"#,##0.###", -1234.5, "-1,234.5"},
        {"#,##0.", 1234, "1,234"},
        {"000", 7, "007"},
        {"#", 0, ""},
        {"0.0#########E+00#", 1234.5, "1.2345E+03"},
        {"0.0#########E+00#", 0.000123, "1.23E-04"},
        {"0.0#########E+00#", 1e100, "1.0E+100"},
        {"0.0#########E-00#", 1234.5, "1.2345E03"},
        {"0.0#########e+00#", -1234.5, "-1.2345e+03"},
        {"0.00E+00", 0, "0.00E+00"},
        {"00.0E+0", 1234, "12.3E+2"},
        {"0.00;(0.00);zero", 1.5, "1.50"},
        {"0.00;(0.00);zero", -1.5, "(1.50)"},
        {"0.00;(0.00);zero", 0, "zero"},
        {"0.00;(0.00);zero", 0.001, "zero"},
        {"0.00;;zero", -1.5, "-1.50"},
        {"\"x=\"0.0' units'", 2, "x=2.0 units"},
        {"0.##############################", 0.1, "0.1"},
        {"0.##############################", 1.0 / 3, "0.333333333333333"},
        {"", 0.25, "0.25"},
        {"0", 1e300, "1E300"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.Format), c.Value), QString::fromLatin1(c.Text))
            << c.Format << " " << static_cast<double>(c.Value);
    FixedFormatSettings german(',', '.');
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
}

TEST(StrToFloat, AcceptedTexts)
{
    struct Case {
        const char* Text;
        double Value;
    };
    // Both '.' and ',' are taken as the decimal mark, surrounding spaces and tabs are ignored, and
    // 1e-400 underflows to 0 rather than failing.
    const Case cases[] = {
        {"0", 0},        {"1.5", 1.5},     {"1,5", 1.5},       {"-1.5", -1.5},   {"+2", 2},
        {" 3.25 ", 3.25}, {".5", 0.5},     {"5.", 5},          {"1e3", 1000},    {"1E-3", 0.001},
        {"-2,5E-7", -2.5e-7}, {"1e-400", 0}, {"\t7\t", 7},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_TRUE(TryStrToFloat(QString::fromLatin1(c.Text), v)) << c.Text;
        EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
        EXPECT_DOUBLE_EQ(static_cast<double>(StrToFloat(QString::fromLatin1(c.Text))), c.Value) << c.Text;
    }
}

TEST(StrToFloat, RejectedTexts)
{
    // Mixed separators, infinity and NaN words, overflow past the double range, hex, inner blanks
    // and trailing text are all refused by both readers.
    const char* texts[] = {"",    " ",    "abc", "1.2.3", "1,2.3", "1e",    "1e+", "--1", "+-1",
                           "inf", "INF",  "nan", "NaN",   "infinity", "1e400", "-1e400", "0x10", "1 2",
                           "1.5x", "$10", "e5",  "."};
    for (const char* t : texts) {
        double v = 0;
        EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(t), v)) << t;
        EXPECT_THROW(StrToFloat(QString::fromLatin1(t)), EConvertError) << t;
    }
    try {
        StrToFloat("abc");
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'abc' is not a valid floating point value");
    }
}

TEST(StrToInt, Texts)
{
    struct Case {
        const char* Text;
        bool Valid;
        int Value;
    };
    // '$' and '0x' read hexadecimal into 32 bits, so $FFFFFFFF is -1 while $1FFFFFFFF, needing 33
    // bits, is refused; decimal text must fit in int exactly. StrToIntDef returns its default for
    // every refused text.
    const Case cases[] = {
        {"0", true, 0},          {"42", true, 42},          {"-17", true, -17},   {" 5 ", true, 5},
        {"+8", true, 8},         {"$FF", true, 255},        {"0x10", true, 16},   {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"99999999999999999999", false, 0},
        {"", false, 0},          {"1.5", false, 0},         {"5 pxl", false, 0},  {"abc", false, 0},
        {"$", false, 0},         {"-", false, 0},           {"$1FFFFFFFF", false, 0},
    };
    for (const Case& c : cases) {
        int v = -99;
        EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.Text), v), c.Valid) << c.Text;
        if (c.Valid) {
            EXPECT_EQ(v, c.Value) << c.Text;
            EXPECT_EQ(StrToInt(QString::fromLatin1(c.Text)), c.Value);
        } else {
            EXPECT_THROW(StrToInt(QString::fromLatin1(c.Text)), EConvertError) << c.Text;
            EXPECT_EQ(StrToIntDef(QString::fromLatin1(c.Text), 7), 7);
        }
    }
    // IntToStr also takes 64-bit values.
    EXPECT_EQ(IntToStr(-12345678901LL), "-12345678901");
}

// FloatToStr of a double takes a fast path built in stack buffers; the long form (FloatToStrF's general
// format with 15 digits) must give the very same text for every double, subnormals and carries included.
TEST(FloatToStr, FastTextOfDoublesIsTheLongForm)
{
    // Edge values sit on the switches between plain and exponent form, near 1e15 and 1e-4, and on
    // rounding carries such as 999999999999999.5; random doubles add scaled values across the
    // exponent range, arbitrary finite bit patterns and numbers with three decimals.
    std::vector<double> values = {1, -1, 0.5, 1e15, 1e16, 999999999999999.0, 9999999999999995.0, 123456789012345.6,
                                  1e-4, 9.99999999999999e-5, 9.999999999999995e-5, 0.00012345678901234567, 1e-5,
                                  DBL_MAX, -DBL_MAX, DBL_MIN, 4.9e-324, 2.2250738585072e-309, 0.1 + 0.2, 1.0 / 3,
                                  2.0 / 3, 38000.25, 5e-324, 999999999999999.5, 0.9999999999999999};
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-320, 308);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {
        const double scaled = mantissa(random) * std::pow(10.0, exponent(random));
        if (std::isfinite(scaled))
            values.push_back(scaled);
        const double any = std::bit_cast<double>(bits(random));
        if (std::isfinite(any))
            values.push_back(any);
        values.push_back(std::round(mantissa(random) * 1e6) / 1e3);
    }
    for (QChar separator : {QChar('.'), QChar(',')}) {
        // Each value is checked under both separators, with the other one as the thousands mark.
        FixedFormatSettings settings(separator, separator == ',' ? '.' : ',');
        for (double v : values) {
            const QString text = FloatToStr(v);
            // ASSERT stops at the first mismatch, printed in hex float so the exact double can be
            // reproduced.
            ASSERT_EQ(text, FloatToStrF(v, ffGeneral, 15, 0)) << std::hexfloat << v;
            QString appended = "x";
            // AppendFloatToStr must add the same text after what the string already holds.
            AppendFloatToStr(appended, v);
            ASSERT_EQ(appended, "x" + text);
        }
    }
    QString nonFinite;
    AppendFloatToStr(nonFinite, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(nonFinite, "-INF");
}

// The plain forms are read from a stack buffer, everything else the long way: both give the same value,
// and a view of the text reads as the text does.
TEST(StrToFloat, PlainFormsAndViewsReadAsTheLongWay)
{
    // Random bit patterns reach every magnitude, subnormals included; NaN and infinities are
    // skipped.
    std::mt19937_64 random(5);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {
        const double v = std::bit_cast<double>(bits(random));
        if (!std::isfinite(v))
            continue;
        const QString text = FloatToStr(v);
        double plain = 0, padded = 0, viewed = 0;
        ASSERT_TRUE(TryStrToFloat(text, plain)) << text.toStdString();
        // Blanks around the number send it the long way.
        ASSERT_TRUE(TryStrToFloat(" " + text + " ", padded));
        // The view ends before ']', so the reader must stop at the view's length rather than at
        // the end of the underlying string.
        ASSERT_TRUE(TryStrToFloat(QStringView(QString("[" + text + "]")).mid(1, text.size()), viewed));
        ASSERT_EQ(plain, padded) << text.toStdString();
        ASSERT_EQ(plain, viewed) << text.toStdString();
        // 15 significant digits of the value.
        ASSERT_EQ(FloatToStr(plain), text);
    }
    // 1.79769313486232E308 is the 15-digit text of DBL_MAX and must read back as DBL_MAX rather
    // than overflow; 1e-400 underflows to 0 while 1e400 is refused.
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"+2.5e+1", true, 25}, {".5", true, 0.5}, {"1,5", true, 1.5}, {"-0", true, 0}, {"1e-400", true, 0},
        {"1.79769313486232E308", true, DBL_MAX}, {"1e400", false, 0}, {"1.5.2", false, 0}, {"1e", false, 0},
        {"-", false, 0}, {"", false, 0}, {"NAN", false, 0}, {"1e5.3", false, 0}, {"12a", false, 0},
    };
    for (const auto& c : cases) {
        double value = -1;
        EXPECT_EQ(TryStrToFloat(QStringView(QString::fromLatin1(c.text)), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}
