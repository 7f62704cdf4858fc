/*
 * Checks Format, which fills %-placeholders from a QVariantList; a placeholder may carry an index
 * with ':', a '-' for left alignment, a width and a precision, written out or taken from the
 * arguments by '*'. A missing or wrong kind of argument, or a malformed placeholder, raises
 * EConvertError rather than printing anything. The last test feeds thousands of random formats and
 * argument lists and accepts only formatted text or that exception.
 */
#include "platform/sysutils.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <random>

TEST(Format, Placeholders)
{
    struct Case {
        const char* Format;
        QVariantList Args;
        const char* Text;
    };
    // In "%1:s %0:s %s" the indexed placeholders take b then a, and the plain %s continues after
    // the last index used, 0, so it takes b again. %u of -1 wraps to 32 bits, %x is upper case,
    // and %e gives five significant digits with a signed three-digit exponent.
    const Case cases[] = {
        {"Can't open the %s File!", {QString("a b.zav")}, "Can't open the a b.zav File!"},
        {"The value must be between %d and %d.", {-5, 500}, "The value must be between -5 and 500."},
        {"The value must be < %.5e.", {1000.0}, "The value must be < 1.0000E+003."},
        {"%.5e", {-0.000123456}, "-1.2346E-004"},
        {"'%u' functions", {3u}, "'3' functions"},
        {"%u", {-1}, "4294967295"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"[%5d]", {42}, "[   42]"},
        {"[%-5d]", {42}, "[42   ]"},
        {"[%*d]", {4, 7}, "[   7]"},
        {"%.3d", {-7}, "-007"},
        {"%d", {qint64(-9000000000)}, "-9000000000"},
        {"%1:s %0:s %s", {QString("a"), QString("b")}, "b a b"},
        {"%g", {0.5}, "0.5"},
        {"%g", {1e20}, "1E020"},
        {"%.0f", {2.5}, "3"},
        {"%f", {1}, "1.00"},  // an integer is a valid number for a float placeholder
        {"%n", {1234567.891}, "1,234,567.89"},
        {"100%%", {}, "100%"},
        {"%s", {QString("%d %s")}, "%d %s"},  // an argument's text is never read as a format
        {"%.2s", {QString("abcdef")}, "ab"},
        {"no placeholders", {}, "no placeholders"},
        {"%s and more", {QString("one"), QString("two")}, "one and more"},  // extra arguments are ignored
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(QString::fromLatin1(c.Format), c.Args), QString::fromLatin1(c.Text)) << c.Format;

    // Decimal ',' and thousands '.' hold while comma is in scope, and %e follows them.
    FixedFormatSettings comma(',', '.');
    EXPECT_EQ(Format("%.5e", {0.5}), "5,0000E-001");
}

TEST(Format, MismatchesRaiseConversionErrors)
{
    struct Case {
        const char* Format;
        QVariantList Args;
    };
    // Each case is a wrong argument kind (a bool is not an integer), a missing argument, an
    // unknown or unfinished placeholder, an index past the list, an oversized width or precision,
    // or a '*' width that is not a non-negative integer.
    const Case cases[] = {
        {"%s %s", {QString("only one")}},
        {"%d", {}},
        {"%d", {QString("text")}},
        {"%d", {1.5}},
        {"%s", {5}},
        {"%e", {QString("1.5")}},
        {"%q", {1}},
        {"%p", {1}},
        {"trailing %", {}},
        {"%5", {1}},
        {"%.", {1}},
        {"%999999999d", {1}},
        {"%.99999s", {QString("x")}},
        {"%3:s", {QString("a")}},
        {"%*d", {QString("w"), 1}},
        {"%*d", {-1, 1}},
        {"%d", {true}},
    };
    for (const Case& c : cases)
        EXPECT_THROW(Format(QString::fromLatin1(c.Format), c.Args), EConvertError) << c.Format;
}

TEST(Format, AnyFormatTextIsSafe)
{
    // Language files are user data: whatever the text, Format either formats or raises EConvertError.
    std::mt19937 random(7);
    // '%' is three of these thirty characters, so most formats hold placeholders.
    const QString alphabet = QStringLiteral("%%%sdufgenmxpS.-:*0123456789a ");
    const QVariantList args = {QString("text"), 42, -3.5, 7u, qint64(1) << 40};
    for (int round = 0; round < 5000; ++round) {
        QString format;
        const int len = static_cast<int>(random() % 12);
        for (int i = 0; i < len; ++i)
            format += alphabet[static_cast<int>(random() % alphabet.size())];
        // Takes a prefix of none up to all five arguments, so too-few-argument errors are reached
        // as well.
        QVariantList some = args.mid(0, static_cast<int>(random() % (args.size() + 1)));
        try {
            const QString out = Format(format, some);
            // A successful format must also stay within a bounded length.
            EXPECT_LE(out.size(), 3 * 4096 + 100);
        } catch (const EConvertError&) {
        }
    }
}
