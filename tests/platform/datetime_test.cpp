/*
 * Tests date-time values counted in days from 30 December 1899, with the time of day as the
 * fraction. It covers encoding and decoding, token-driven formatting, parsing texts back, and the
 * replaceable clock. FixedFormatSettings and FixedClock set the format settings and the current
 * time for the scope they live in, so results don't depend on the machine.
 */
#include "platform/sysutils.h"
#include "tests/support/fixtures.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
// Sunday, 14 September 2003, 15:07:05.009
TDateTime Sample() { return EncodeDate(2003, 9, 14) + EncodeTime(15, 7, 5, 9); }
} // namespace

TEST(DateTime, DaysSince18991230)
{
    struct Case {
        int Year, Month, Day;
        double Days;
    };
    const Case cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1899, 12, 29, -1},
        {2000, 1, 1, 36526}, {2003, 9, 14, 37878}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        // Day 0 is 30 December 1899, so 31 December is 1 and 29 December is −1; decoding must give
        // the same date back.
        EXPECT_EQ(EncodeDate(c.Year, c.Month, c.Day), c.Days);
        int y, m, d;
        DecodeDate(c.Days, y, m, d);
        EXPECT_EQ(y * 10000 + m * 100 + d, c.Year * 10000 + c.Month * 100 + c.Day);
    }
    // Each of these throws: 2001 is not a leap year, years 0 and 10000 are outside 1 to 9999, and
    // month 13 and 31 April don't exist.
    for (auto [y, m, d] : {std::tuple{2001, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2000, 13, 1}, {2000, 4, 31}})
        EXPECT_THROW(EncodeDate(y, m, d), EConvertError);
    // Noon is half a day.
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);

    int h, n, s, ms, y, m, d;
    // A negative value keeps its date part and counts its time from midnight.
    DecodeDate(-1.25, y, m, d);
    DecodeTime(-1.25, h, n, s, ms);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    // −1.25 has date part −1 (29 December) and fraction 0.25, so it is six in the morning rather
    // than 18:00.
    EXPECT_EQ(h, 6);
    // A time a hair before midnight rounds to the next day, never to 24:00.
    DecodeDate(2 - 1e-10, y, m, d);
    DecodeTime(2 - 1e-10, h, n, s, ms);
    EXPECT_EQ(QDate(y, m, d), QDate(1900, 1, 1));
    // All four time parts must be zero.
    EXPECT_EQ(h * 3600000 + n * 60000 + s * 1000 + ms, 0);

    const QDateTime q(QDate(2003, 9, 14), QTime(15, 7, 5, 9));
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(q), Sample());
    EXPECT_EQ(DateTimeToQDateTime(Sample()), q);
}

TEST(FormatDateTime, Tokens)
{
    struct Case {
        const char* Format;
        const char* Text;
    };
    const Case cases[] = {
        {"d", "14"}, {"dd", "14"}, {"ddd", "Sun"}, {"dddd", "Sunday"}, {"ddddd", "9/14/2003"},
        {"dddddd", "Sunday, September 14, 2003"}, {"m", "9"}, {"mm", "09"}, {"mmm", "Sep"},
        {"mmmm", "September"}, {"yy", "03"}, {"yyyy", "2003"}, {"y", "03"}, {"yyy", "2003"},
        {"h", "15"}, {"hh", "15"}, {"n", "7"}, {"nn", "07"}, {"s", "5"}, {"ss", "05"}, {"z", "9"},
        {"zzz", "009"}, {"t", "3:07 PM"}, {"tt", "3:07:05 PM"}, {"c", "9/14/2003 3:07:05 PM"},
        {"h:mm", "15:07"}, {"hh mm", "15 07"}, {"d m", "14 9"}, {"hh:nn:ss am/pm", "03:07:05 pm"},
        {"h AM/PM", "3 PM"}, {"h a/p", "3 p"}, {"h ampm", "3 PM"}, {"dd/mm/yyyy", "14/09/2003"},
        {"dd mmm y", "14 Sep 03"}, {"yyy, dd mmmm", "2003, 14 September"}, {"'day' d", "day 14"},
        {"\"d\"d", "d14"}, {"mmmm yyy", "September 2003"}, {"dd-mmm-yyy", "14-Sep-2003"},
        {"dd/mm", "14/09"}, {"x", "x"}, {"", "9/14/2003 3:07:05 PM"},
    };
    // With the settings in force here, m after h means minutes, unknown letters pass through,
    // quoted text is literal, and an empty format acts like c.
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.Format), Sample()), QString::fromLatin1(c.Text)) << c.Format;

    const TDateTime midnight = EncodeDate(2003, 9, 14) + EncodeTime(0, 30, 0, 0);
    // Half past midnight in twelve-hour form shows as 12, not 0.
    EXPECT_EQ(FormatDateTime("h:nn am/pm", midnight), "12:30 am");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2003, 9, 14)), "9/14/2003");  // no time at midnight
    EXPECT_EQ(DateTimeToStr(0), "12/30/1899");
    EXPECT_EQ(DateToStr(Sample()), "9/14/2003");
    EXPECT_EQ(TimeToStr(Sample()), "3:07:05 PM");

    TFormatSettings dotted = TestFormatSettings(',', '.');
    dotted.DateSeparator = '.';
    dotted.ShortDateFormat = "dd/mm/yyyy";
    dotted.LongTimeFormat = "hh:nn:ss";
    FixedFormatSettings settings(dotted);
    // The / in a format prints the settings' date separator.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", Sample()), "14.09.2003");
    EXPECT_EQ(DateTimeToStr(Sample()), "14.09.2003 15:07:05");
}

TEST(FormatDateTime, ValuesOutsideTheCalendarRaise)
{
    // Values far outside the calendar, NaN and infinity all raise.
    for (double bad : {1e10, -1e10, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
        EXPECT_THROW(FormatDateTime("c", bad), EConvertError) << bad;
    // Settings whose formats name themselves end instead of recursing.
    TFormatSettings loop = TestFormatSettings();
    loop.ShortDateFormat = "ddddd";
    loop.LongDateFormat = "c";
    FixedFormatSettings settings(loop);
    // c leads to a long date format that is c again; formatting must still return.
    EXPECT_NO_THROW(FormatDateTime("c dddddd", Sample()));
}

TEST(StrToDateTime, Texts)
{
    // Fixing today at 1 June 2025 makes year-less and two-digit dates predictable: 9/14 takes
    // 2025, 75 becomes 1975 and 74 becomes 2074.
    FixedClock clock(EncodeDate(2025, 6, 1));
    struct Case {
        const char* Text;
        TDateTime Value;
    };
    const TDateTime day = EncodeDate(2003, 9, 14);
    const Case cases[] = {
        {"9/14/2003", day},
        {" 9/14/2003 ", day},
        {"9-14-2003", day},
        {"9.14.2003", day},
        {"9/14/2003 3:07:05 PM", day + EncodeTime(15, 7, 5, 0)},
        {"9/14/2003 15:07", day + EncodeTime(15, 7, 0, 0)},
        {"9/14/2003 3 PM", day + EncodeTime(15, 0, 0, 0)},
        {"9/14/2003 12:00 AM", day},
        {"9/14/2003 10:00:00.25", day + EncodeTime(10, 0, 0, 250)},
        {"9/14", EncodeDate(2025, 9, 14)},
        {"9/14/03", day},
        {"9/14/75", EncodeDate(1975, 9, 14)},
        {"9/14/74", EncodeDate(2074, 9, 14)},
        {"3:07 PM", EncodeTime(15, 7, 0, 0)},
        {"15:07:05", EncodeTime(15, 7, 5, 0)},
        {"12/29/1899 6:00", -1.25},
    };
    for (const Case& c : cases) {
        // Starting from −99 makes a parse that reports success without storing a value fail the
        // comparison.
        TDateTime v = -99;
        EXPECT_TRUE(TryStrToDateTime(QString::fromLatin1(c.Text), v)) << c.Text;
        EXPECT_NEAR(v, c.Value, 1e-9) << c.Text;
    }
    // Each of these must throw: month 13, 30 February, hour 25, trailing junk or separators, a
    // missing day, a lone number, too many parts and an oversized number.
    const char* bad[] = {"", "abc", "13/1/2003", "2/30/2003", "9/14/2003 25:00", "9/14/2003 x",
                         "12:60", "9/14/2003/", "9//2003", "15", "1/2/3/4", "99999999999/1/1"};
    for (const char* t : bad)
        EXPECT_THROW(StrToDateTime(QString::fromLatin1(t)), EConvertError) << t;
    EXPECT_EQ(StrToDate("9/14/2003"), day);
    // StrToDate rejects a text with a time part.
    EXPECT_THROW(StrToDate("9/14/2003 10:00"), EConvertError);
    EXPECT_DOUBLE_EQ(StrToTime("10:30"), EncodeTime(10, 30, 0, 0));
}

TEST(StrToDateTime, ReadsBackWhatEachLocaleWrites)
{
    // Every text the program shows of a date-time (an axis bound, an error log stamp, a pie table cell)
    // must read back to the value it shows, with all four digits of the year, under the same settings.
    FixedClock clock(EncodeDate(2025, 6, 1));
    const TDateTime values[] = {
        EncodeDate(2003, 9, 14) + EncodeTime(13, 30, 0, 0),
        EncodeDate(2003, 9, 14) + EncodeTime(0, 0, 5, 0),
        EncodeDate(1899, 12, 25),                             // an axis minimum of -5
        EncodeDate(1900, 1, 24),                              // an axis maximum of 25
        EncodeDate(1899, 12, 29) - EncodeTime(18, 0, 0, 0),   // a negative day with a time
        EncodeDate(1, 1, 1),
        EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 0),
    };
    for (const char* name : {"C", "en_US", "en_GB", "de_DE", "fr_FR", "ru_RU", "ja_JP"}) {
        FixedFormatSettings settings(FormatSettingsFromLocale(QLocale(QString::fromLatin1(name))));
        for (const TDateTime value : values) {
            int y, m, d;
            DecodeDate(value, y, m, d);
            // The year is padded to four digits, so year 1 must appear as 0001.
            const QString year = QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
            const QString shown[] = {DateTimeToStr(value), DateToStr(value)};
            for (const QString& text : shown) {
                const std::string where = std::string(name) + ": " + text.toStdString();
                EXPECT_TRUE(text.contains(year)) << where;
                TDateTime back = -99;
                EXPECT_TRUE(TryStrToDateTime(text, back)) << where;
                // The first text carries the time, so it must read back exactly; the date-only
                // text gives the value's whole days.
                EXPECT_EQ(back, text == shown[0] ? value : std::trunc(value)) << where;
            }
            EXPECT_EQ(StrToDate(DateToStr(value)), std::trunc(value)) << name;
            // For −1.75 (29 December 1899 minus 18 hours), trunc gives −1 and the time is |−1.75 +
            // 1| = 0.75, which is 18:00.
            const double time = std::fabs(value - std::trunc(value));
            EXPECT_NEAR(StrToTime(TimeToStr(value)), time, 1e-9) << name << ": " << TimeToStr(value).toStdString();
        }
        // FloatToStr follows the decimal separator of the settings in force.
        EXPECT_EQ(FloatToStr(1.5), QString("1") + FormatSettings().DecimalSeparator + "5");
    }
    {
        // The C locale's short time already shows the seconds; its date names the month.
        FixedFormatSettings posix(FormatSettingsFromLocale(QLocale::c()));
        EXPECT_EQ(DateTimeToStr(values[0]), "14 Sep 2003 13:30:00");
        EXPECT_EQ(StrToDateTime("14 September 2003"), EncodeDate(2003, 9, 14));
        EXPECT_EQ(StrToDateTime("14-sep-2003 1:30 PM"), values[0]);
        EXPECT_EQ(StrToDateTime("14 Sep"), EncodeDate(2025, 9, 14));
        EXPECT_EQ(StrToDateTime("14/9/2003"), EncodeDate(2003, 9, 14));
        // Two month names, a month alone, a misspelt month and 31 February are all rejected.
        for (const char* bad : {"14 Sep Oct 2003", "Sep", "14 Sepx 2003", "31 Feb 2003"})
            EXPECT_THROW(StrToDateTime(QString::fromLatin1(bad)), EConvertError) << bad;
    }
    FixedFormatSettings us(FormatSettingsFromLocale(QLocale("en_US")));
    // At midnight the US form shows the date alone.
    EXPECT_EQ(DateTimeToStr(values[3]), "1/24/1900");
    FixedFormatSettings german(FormatSettingsFromLocale(QLocale("de_DE")));
    EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
    EXPECT_EQ(FormatSettings().DateSeparator, '.');
    EXPECT_EQ(DateTimeToStr(values[0]), "14.09.2003 13:30:00");
    // Month names come from the locale.
    EXPECT_EQ(FormatDateTime("mmmm", values[0]), QLocale("de_DE").monthName(9));
}

TEST(Clock, NowIsReplaceable)
{
    {
        FixedClock clock(1234.5);
        // Inside the scope, Now returns the fixed value.
        EXPECT_EQ(Now(), 1234.5);
    }
    const double real = QDateTimeToDateTime(QDateTime::currentDateTime());
    // After the scope, Now gives the real time again, within one minute (1/24/60 of a day).
    EXPECT_NEAR(Now(), real, 1.0 / 24 / 60);
}
