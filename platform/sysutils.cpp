// Number text in the class library's forms: FloatToStr, FloatToStrF, FormatFloat, StrToFloat, StrToInt,
// and the format settings they read. Called for every point of large series, so the hot paths build their
// text in a stack buffer and never touch QLocale or a regular expression.
#include "platform/sysutils.h"
#include "platform/sysutils_p.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Created on first use by FormatSettings() from the system locale, or by SetFormatSettings. It is
// never freed, so references returned by FormatSettings stay valid for the life of the process.
TFormatSettings* CurrentSettings = nullptr;

// Qt's date and time format tokens become the class library's: "M" month, "m" minutes ("n"), "H" the
// 24-hour clock, "AP" the AM/PM strings; the locale's separators become "/" and ":".
QString TranslateQtDateTimeFormat(const QString& qtFormat, QChar dateSep, QChar timeSep)
{
    QString out;
    // Each step takes a run of n equal characters, so "dd" and "dddd" arrive as one token whose
    // length picks the output width. For example, "dd.MM.yyyy" with '.' as the date separator
    // becomes "dd/mm/yyyy".
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat[i];
        qsizetype n = 1;
        while (i + n < qtFormat.size() && qtFormat[i + n] == c)
            ++n;
        if (c == '\'') {
            // Quoted text: copy through to the closing quote ("''" is a quote character).
            qsizetype j = i + 1;
            QString lit;
            while (j < qtFormat.size()) {
                if (qtFormat[j] == '\'') {
                    if (j + 1 < qtFormat.size() && qtFormat[j + 1] == '\'') {
                        lit += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                lit += qtFormat[j++];
            }
            // An empty literal adds nothing. Other text is re-quoted with double quotes, so the
            // class library shows it as written.
            if (!lit.isEmpty())
                out += '"' + lit + '"';
            // Moves past the closing quote. For an unclosed quote, j equals the text's length and
            // the loop ends.
            i = j + 1;
            continue;
        }
        switch (c.unicode()) {
        case 'd': out += QString(std::min<qsizetype>(n, 4), 'd'); break;
        case 'M': out += QString(std::min<qsizetype>(n, 4), 'm'); break;
        // One or two 'y' give the two-digit year; three or more give the four-digit year.
        case 'y': out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
        // Qt's 'h' and 'H' both become 'h', at most two wide.
        case 'h': case 'H': out += QString(std::min<qsizetype>(n, 2), 'h'); break;
        case 'm': out += QString(std::min<qsizetype>(n, 2), 'n'); break;
        case 's': out += QString(std::min<qsizetype>(n, 2), 's'); break;
        // A single 'z' stays 'z'; two or more become the three-digit "zzz".
        case 'z': out += n == 1 ? QStringLiteral("z") : QStringLiteral("zzz"); break;
        case 'a': case 'A':
            // 'a' or 'A' followed by 'p' or 'P' is Qt's AM/PM marker. i moves past both characters
            // here, because the loop's i += n would count only the run of 'a'.
            if (i + 1 < qtFormat.size() && (qtFormat[i + 1] == 'p' || qtFormat[i + 1] == 'P')) {
                out += QStringLiteral("ampm");
                i += 2;
                continue;
            }
            out += QString(n, c);
            break;
        case 't': break;  // time zone: the class library has none
        // Separators are recognised by value, and one that is a letter or digit is left alone.
        // Other letters are quoted so that they are shown as text rather than read as tokens.
        default:
            if (c == dateSep && !dateSep.isLetterOrNumber())
                out += QString(n, '/');
            else if (c == timeSep && !timeSep.isLetterOrNumber())
                out += QString(n, ':');
            else if (c.isLetter())
                out += '"' + QString(n, c) + '"';
            else
                out += QString(n, c);
        }
        i += n;
    }
    // trimmed drops blanks left where a time-zone token was removed: "HH:mm:ss t" with ':' as the
    // time separator becomes "hh:nn:ss".
    return out.trimmed();
}

// Returns the first character outside quotes that is neither letter, digit nor blank: '.' for
// "dd.MM.yyyy". A format with no such character gives fallback.
QChar FirstSeparator(const QString& qtFormat, QChar fallback)
{
    bool quoted = false;
    for (QChar c : qtFormat) {
        if (c == '\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetterOrNumber() && !c.isSpace())
            return c;
    }
    return fallback;
}

// Whether a format in the class library's tokens shows the seconds ("s" outside quoted text).
bool ShowsSeconds(const QString& format)
{
    // A null QChar means outside quoted text. Either quote kind opens a literal that only the same
    // kind closes.
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull())
            quote = c == quote ? QChar() : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == 's' || c == 'S')
            return true;
    }
    return false;
}

// Limits v to lo..hi. When lo exceeds hi, lo is returned.
int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// Appends the digits of d.Digits from..to (exclusive), zeros past its end.
void PutDigits(std::string& out, const DecimalDigits& d, int from, int to)
{
    // Positions past d.Count, and negative ones, give '0', so a caller can ask for more digits
    // than rounding kept.
    for (int i = from; i < to; ++i)
        out += (i >= 0 && i < d.Count) ? d.Digits[i] : '0';
}

// The magnitude is padded with leading zeros to minDigits: exponent -5 with minDigits 3 and no
// forced sign gives "-005".
void PutExponent(std::string& out, int exponent, bool alwaysSign, int minDigits)
{
    if (exponent < 0)
        out += '-';
    else if (alwaysSign)
        out += '+';
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, std::abs(exponent));
    const int len = static_cast<int>(r.ptr - buf);
    for (int i = len; i < minDigits; ++i)
        out += '0';
    out.append(buf, r.ptr);
}

// The digit builders write '.' and the marker '\x01' as placeholders, and this turns them into the
// settings' separators in one pass. With the default separators, only the marker needs replacing.
QString Finish(const std::string& ascii, const TFormatSettings& s)
{
    QString result = QString::fromLatin1(ascii.data(), static_cast<qsizetype>(ascii.size()));
    if (s.DecimalSeparator != '.' || s.ThousandSeparator != ',') {
        QChar* p = result.data();
        for (qsizetype i = 0; i < result.size(); ++i) {
            if (p[i] == '.')
                p[i] = s.DecimalSeparator;
            else if (p[i] == '\x01')
                p[i] = s.ThousandSeparator;
        }
    } else {
        result.replace(QChar('\x01'), s.ThousandSeparator);
    }
    return result;
}

// NaN is tested first, because comparing it with zero is false either way.
std::string NonFinite(long double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// General form: fixed notation while the integer part fits in `precision` digits and the value is at
// least 1E-4 (the class library's threshold); exponent form otherwise, trailing zeros dropped.
void GeneralText(std::string& out, long double value, int precision, int expDigits)
{
    // The value is 0.Digits × 10^Exponent, so 123.45 has digits "12345" and Exponent 3.
    const DecimalDigits d = ToDecimal(value, precision);
    // Zero, including negative zero, has no digits and prints as a single 0 with no sign.
    if (d.Count == 0) {
        out += '0';
        return;
    }
    if (d.Negative)
        out += '-';
    // Exponent form is used when the integer part needs more than precision digits or the value is
    // below 1E-4. 0.0001 has Exponent -3 and stays fixed; 0.00001 has -4 and becomes "1E-5".
    if (d.Exponent > precision || d.Exponent < -3) {
        out += d.Digits[0];
        if (d.Count > 1) {
            out += '.';
            PutDigits(out, d, 1, d.Count);
        }
        out += 'E';
        // The mantissa has one digit before the point, hence Exponent - 1.
        PutExponent(out, d.Exponent - 1, false, expDigits);
    } else if (d.Exponent <= 0) {
        out += "0.";
        // -Exponent zeros go between the point and the first digit: digits "5" with Exponent -2
        // give 0.005.
        out.append(static_cast<size_t>(-d.Exponent), '0');
        PutDigits(out, d, 0, d.Count);
    } else {
        // PutDigits pads with zeros when the integer part is longer than the kept digits: 1200 is
        // digits "12" with Exponent 4.
        PutDigits(out, d, 0, d.Exponent);
        if (d.Count > d.Exponent) {
            out += '.';
            PutDigits(out, d, d.Exponent, d.Count);
        }
    }
}

// Integer part with the thousands marker '\x01' (replaced by the separator at the end).
void PutGrouped(std::string& out, const std::string& intDigits)
{
    // A marker follows each digit whose count of digits to its right is a positive multiple of
    // three, so "1234567" becomes 1, 234, 567 with markers between.
    const int n = static_cast<int>(intDigits.size());
    for (int i = 0; i < n; ++i) {
        out += intDigits[i];
        const int fromRight = n - 1 - i;
        if (fromRight > 0 && fromRight % 3 == 0)
            out += '\x01';
    }
}

void FixedText(std::string& out, long double value, int precision, int decimals, bool grouped)
{
    // A value whose integer part needs more than precision digits cannot be shown in fixed form,
    // so it falls back to the general form.
    DecimalDigits d = ToDecimal(value, precision);
    if (d.Count != 0 && d.Exponent > precision) {
        GeneralText(out, value, precision, 0);
        return;
    }
    // Rounds to `decimals` places, but never past precision significant digits: 1.23456 with
    // precision 3 and 4 decimals shows 1.2300.
    d = RoundToDecimals(value, precision, decimals);
    // There is always at least one integer digit: zero and values below 1 (Exponent ≤ 0) get "0".
    std::string intPart(d.Count > 0 && d.Exponent > 0 ? static_cast<size_t>(d.Exponent) : 1u, '0');
    for (int i = 0; d.Exponent > 0 && i < d.Exponent && i < d.Count; ++i)
        intPart[static_cast<size_t>(i)] = d.Digits[i];
    // A value rounded to nothing has Count 0 and loses its sign, so -0.001 with 2 decimals shows
    // 0.00.
    if (d.Count > 0 && d.Negative)
        out += '-';
    if (grouped)
        PutGrouped(out, intPart);
    else
        out += intPart;
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) {
            // idx is negative for values below 0.1: 0.05 has Exponent -1, so its first decimal is
            // a zero.
            const int idx = d.Exponent + i;
            out += (d.Count > 0 && idx >= 0 && idx < d.Count) ? d.Digits[idx] : '0';
        }
    }
}

bool IsBlank(QChar c) { return c.unicode() <= ' ' || c.isSpace(); }

} // namespace

// ---- Decimal digits shared with FormatFloat and Format ----

DecimalDigits ParseScientific(const char* p, const char* end)
{
    // Reads text in the form to_chars writes ("-1.2345e+02"), or fixed text, into digits and a
    // point position. It stores at most sizeof Digits digits; later ones are dropped without
    // rounding, but they still count toward the exponent.
    DecimalDigits d;
    if (p < end && *p == '-') {
        d.Negative = true;
        ++p;
    }
    // Leading zeros (fixed text such as "0.001") are not stored; they only move the exponent.
    bool seenPoint = false, significant = false;
    int intDigits = 0, skippedFracZeros = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            seenPoint = true;
            continue;
        }
        // In "0.001" the two zeros after the point are counted, so Exponent becomes -2, since
        // 0.001 = 0.1 × 10^-2.
        if (!significant && *p == '0') {
            if (seenPoint)
                ++skippedFracZeros;
            continue;
        }
        significant = true;
        if (d.Count < static_cast<int>(sizeof d.Digits))
            d.Digits[d.Count++] = *p;
        if (!seenPoint)
            ++intDigits;
    }
    int exp = 0;
    if (p < end && *p == 'e') {
        ++p;
        bool neg = false;
        if (p < end && (*p == '+' || *p == '-'))
            neg = *p++ == '-';
        // A missing or malformed exponent leaves exp at 0, because from_chars does not touch its
        // output on failure.
        std::from_chars(p, end, exp);
        if (neg)
            exp = -exp;
    }
    while (d.Count > 0 && d.Digits[d.Count - 1] == '0')
        --d.Count;
    // With no integer digits, the skipped fraction zeros move the point left. Zero itself gets
    // Exponent 0.
    d.Exponent = d.Count == 0 ? 0 : exp + (intDigits > 0 ? intDigits : -skippedFracZeros);
    return d;
}

namespace {

// The shortest digits that read back as the same value: "0.1" is 1 digit, not 0.1000000000000000055.
// Rounding then works on these decimal digits, half away from zero, as a reader of the number expects.
DecimalDigits Shortest(long double value)
{
    char buf[64];
    std::to_chars_result r;
    // A long double that a double holds exactly uses the double's shortest text; only wider values
    // are printed at long double precision.
    const double asDouble = static_cast<double>(value);
    if (asDouble != 0 && std::fabs(asDouble) < DBL_MIN && static_cast<long double>(asDouble) == value)
        // Subnormals carry too few bits for their shortest text ("5E-324") to show 15 digits of the value.
        r = std::to_chars(buf, buf + sizeof buf, asDouble, std::chars_format::scientific, 17);
    else if (static_cast<long double>(asDouble) == value)
        r = std::to_chars(buf, buf + sizeof buf, asDouble, std::chars_format::scientific);
    else
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return ParseScientific(buf, r.ptr);
}

// Keeps `keep` significant digits, rounding the decimal digits half away from zero. A carry
// through all nines becomes "1" one place higher: 9.96 kept to 2 digits gives 10.
void RoundDigits(DecimalDigits& d, int keep)
{
    // The digits are already short enough, so nothing is rounded.
    if (d.Count <= keep)
        return;
    if (keep <= 0) {
        // Every digit lies past the rounding place: one unit there when the first digit is 5 or more.
        const bool up = keep == 0 && d.Digits[0] >= '5';
        d.Count = up ? 1 : 0;
        if (up) {
            d.Digits[0] = '1';
            ++d.Exponent;
        } else {
            // Zero carries Exponent 0, as ParseScientific gives it.
            d.Exponent = 0;
        }
        return;
    }
    const bool up = d.Digits[keep] >= '5';
    d.Count = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.Digits[i] == '9')
            --i;
        if (i < 0) {
            d.Digits[0] = '1';
            d.Count = 1;
            ++d.Exponent;
        } else {
            // A digit '0' to '8' plus one stays a digit character. The digits after i were all
            // nines, and they drop out as zeros.
            ++d.Digits[i];
            d.Count = i + 1;
        }
    }
    // Rounding can leave trailing zeros: 1.2049 kept to 3 digits gives "120", which becomes "12".
    while (d.Count > 0 && d.Digits[d.Count - 1] == '0')
        --d.Count;
}

} // namespace

// The shortest text is rounded, not the binary value, with significant digits limited to 1..18. So
// 2.675 to 3 digits gives 2.68, although its double lies below 2.675.
DecimalDigits ToDecimal(long double value, int significant)
{
    DecimalDigits d = Shortest(value);
    RoundDigits(d, Clamp(significant, 1, 18));
    return d;
}

// keep counts the digits up to `decimals` places after the point: 123.456 with 1 decimal has
// Exponent 3, so 4 digits are kept and it becomes 123.5.
DecimalDigits RoundToDecimals(long double value, int precision, int decimals)
{
    DecimalDigits d = Shortest(value);
    // Zero has no digits to round.
    if (d.Count == 0)
        return d;
    RoundDigits(d, std::min(Clamp(precision, 1, 18), d.Exponent + decimals));
    return d;
}

// ---- Settings ----

TFormatSettings FormatSettingsFromLocale(const QLocale& locale)
{
    // Only the first character of each locale separator is kept. An empty separator falls back to
    // '.' or ','.
    TFormatSettings s;
    const QString dec = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    s.DecimalSeparator = dec.isEmpty() ? QChar('.') : dec[0];
    s.ThousandSeparator = group.isEmpty() ? QChar(',') : group[0];
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString longDate = locale.dateFormat(QLocale::LongFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    const QString longTime = locale.timeFormat(QLocale::LongFormat);
    // Separators come from the short formats. The long date gets QChar(0) instead, so its own
    // punctuation stays as written rather than becoming '/'.
    s.DateSeparator = FirstSeparator(shortDate, '/');
    s.TimeSeparator = FirstSeparator(shortTime, ':');
    s.ShortDateFormat = TranslateQtDateTimeFormat(shortDate, s.DateSeparator, s.TimeSeparator);
    // A two-digit year read back lands in the hundred years around today: 1900 shown as "00" comes back as
    // 2000. The short date shows all four digits.
    if (!s.ShortDateFormat.contains(QLatin1String("yyyy")))
        s.ShortDateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    s.LongDateFormat = TranslateQtDateTimeFormat(longDate, QChar(0), QChar(0));
    s.ShortTimeFormat = TranslateQtDateTimeFormat(shortTime, s.DateSeparator, s.TimeSeparator);
    // A locale's long time format may carry the time zone and words ("15時07分05秒") that no reader takes
    // back; the class library's long time is the short one with seconds.
    // A short time that already shows the seconds (the C locale's) is the long time as it stands.
    const qsizetype minutes = s.ShortTimeFormat.indexOf(QLatin1String("nn"));
    // There are three cases. A short time that already shows seconds is used as it stands.
    // Otherwise ":ss" goes after the first "nn", so "h:nn ampm" becomes "h:nn:ss ampm". With no
    // minutes at all, the locale's long time is translated.
    if (ShowsSeconds(s.ShortTimeFormat))
        s.LongTimeFormat = s.ShortTimeFormat;
    else if (minutes >= 0)
        s.LongTimeFormat = QString(s.ShortTimeFormat).insert(minutes + 2, QLatin1String(":ss"));
    else
        s.LongTimeFormat = TranslateQtDateTimeFormat(longTime, s.DateSeparator, s.TimeSeparator);
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    // Twelve month names in each form, with index 0 for January.
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames << locale.monthName(m, QLocale::ShortFormat);
        s.LongMonthNames << locale.monthName(m, QLocale::LongFormat);
    }
    // Seven day names in each form, with index 0 for Sunday.
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;  // Qt counts Monday as 1; the class library starts on Sunday
        s.ShortDayNames << locale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames << locale.dayName(qtDay, QLocale::LongFormat);
    }
    return s;
}

const TFormatSettings& FormatSettings()
{
    // Read from the system locale once, so later changes to the system locale are not seen.
    // SetFormatSettings replaces the values.
    if (!CurrentSettings)
        CurrentSettings = new TFormatSettings(FormatSettingsFromLocale(QLocale::system()));
    return *CurrentSettings;
}

void SetFormatSettings(const TFormatSettings& settings)
{
    // Assigns into the existing object when there is one, so references already returned by
    // FormatSettings see the new values.
    if (!CurrentSettings)
        CurrentSettings = new TFormatSettings(settings);
    else
        *CurrentSettings = settings;
}

// ---- Float to text ----

namespace {

// The general text of a finite double with 15 significant digits, built in stack buffers: the same text
// as GeneralText (the shortest digits rounded half up to 15, fixed notation from 1E-4 to below 1E15,
// else a mantissa and "E" with the exponent), at a fraction of its cost.
void AppendGeneralDouble(QString& out, double value, QChar separator)
{
    // Zero and negative zero both compare equal to 0 and print "0".
    if (value == 0) {
        out += QLatin1Char('0');
        return;
    }
    char buf[64];
    const auto r = std::fabs(value) < DBL_MIN
                       // Subnormals carry too few bits for their shortest text to show 15 digits.
                       ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 17)
                       : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* p = buf;
    // to_chars writes a sign, the digits around one point, then 'e' and a signed exponent.
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[24];
    int count = 0;
    // The point is skipped, so "1.2345e+02" gives digits 12345. count stops at the 24-character
    // buffer.
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.' && count < int(sizeof digits))
            digits[count++] = *p;
    int exponent = 0;
    // p is at 'e'. A '+' after it is stepped over because from_chars accepts only a '-' sign.
    std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
    exponent += 1;  // value = 0.digits x 10^exponent

    constexpr int Precision = 15;
    // This is the same half-up rounding as RoundDigits, fixed at 15 digits. 0.30000000000000004
    // has 17 digits, rounds to "3" and prints "0.3".
    if (count > Precision) {
        const bool up = digits[Precision] >= '5';
        count = Precision;
        if (up) {
            int i = Precision - 1;
            while (i >= 0 && digits[i] == '9')
                --i;
            if (i < 0) {
                digits[0] = '1';
                count = 1;
                ++exponent;
            } else {
                ++digits[i];
                count = i + 1;
            }
        }
    }
    while (count > 0 && digits[count - 1] == '0')
        --count;

    char text[48];
    int n = 0;
    if (negative)
        text[n++] = '-';
    // The thresholds match GeneralText at precision 15, and the exponent has no forced sign or
    // padding: 1E14 prints all fifteen digits, while 1E15 prints "1E15".
    if (exponent > Precision || exponent < -3) {
        text[n++] = digits[0];
        if (count > 1) {
            text[n++] = '.';
            for (int i = 1; i < count; ++i)
                text[n++] = digits[i];
        }
        text[n++] = 'E';
        // to_chars writes the exponent's '-' itself, and n moves to the end of what it wrote.
        n = static_cast<int>(std::to_chars(text + n, text + sizeof text, exponent - 1).ptr - text);
    } else if (exponent <= 0) {
        text[n++] = '0';
        text[n++] = '.';
        for (int i = 0; i < -exponent; ++i)
            text[n++] = '0';
        for (int i = 0; i < count; ++i)
            text[n++] = digits[i];
    } else {
        // Zeros fill the integer places past the kept digits, so 5E14 prints as 5 followed by
        // fourteen zeros.
        for (int i = 0; i < exponent; ++i)
            text[n++] = i < count ? digits[i] : '0';
        if (count > exponent) {
            text[n++] = '.';
            for (int i = exponent; i < count; ++i)
                text[n++] = digits[i];
        }
    }
    const qsizetype start = out.size();
    out.append(QLatin1StringView(text, n));
    // Only '.' needs replacing, because this form has no thousands marker. The scan starts at the
    // appended text, so the earlier content of out is untouched.
    if (separator != QLatin1Char('.')) {
        for (qsizetype i = start; i < out.size(); ++i)
            if (out[i] == QLatin1Char('.'))
                out[i] = separator;
    }
}

} // namespace

QString FloatToStr(long double value) { return FloatToStr(value, FormatSettings()); }

// Appends rather than returns, for callers that build one text from many numbers. Non-finite
// values print "NAN", "INF" or "-INF".
void AppendFloatToStr(QString& out, double value)
{
    if (!std::isfinite(value)) {
        out += QString::fromLatin1(NonFinite(value).c_str());
        return;
    }
    AppendGeneralDouble(out, value, FormatSettings().DecimalSeparator);
}

QString FloatToStr(long double value, const TFormatSettings& settings)
{
    // Every double takes the fast path; only values a double cannot hold go the long way.
    if (std::isfinite(value) && static_cast<long double>(static_cast<double>(value)) == value) {
        QString text;
        AppendGeneralDouble(text, static_cast<double>(value), settings.DecimalSeparator);
        return text;
    }
    // Only non-finite values and long doubles that no double holds exactly reach here; the latter
    // go through GeneralText at 15 digits.
    std::string out;
    out.reserve(32);
    if (!std::isfinite(value))
        out = NonFinite(value);
    else
        GeneralText(out, value, 15, 0);
    return Finish(out, settings);
}

QString FloatToStrF(long double value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings());
}

QString FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings)
{
    std::string out;
    // Precision is limited to 1..18 before any form uses it; digits is limited separately for each
    // form below.
    precision = Clamp(precision, 1, 18);
    if (!std::isfinite(value)) {
        out = NonFinite(value);
        return Finish(out, settings);
    }
    switch (format) {
    case ffGeneral:
        // In the general form, digits is the minimum exponent width, 0 to 4.
        GeneralText(out, value, precision, Clamp(digits, 0, 4));
        break;
    // Always exponent notation, with precision digits in the mantissa and a signed exponent:
    // 1234.5 with precision 3 and digits 2 gives 1.23E+03.
    case ffExponent: {
        const DecimalDigits d = ToDecimal(value, precision);
        if (d.Negative && d.Count > 0)
            out += '-';
        // Zero prints its mantissa as zeros with exponent 0, so precision 3 and digits 2 give
        // 0.00E+00.
        out += d.Count ? d.Digits[0] : '0';
        if (precision > 1) {
            out += '.';
            PutDigits(out, d, 1, precision);
        }
        out += 'E';
        PutExponent(out, d.Count ? d.Exponent - 1 : 0, true, Clamp(digits, 0, 4));
        break;
    }
    case ffFixed:
        // In ffFixed and ffNumber, digits is the number of decimals, 0 to 18. ffNumber and
        // ffCurrency add thousands separators, and ffCurrency adds nothing beyond ffNumber.
        FixedText(out, value, precision, Clamp(digits, 0, 18), false);
        break;
    case ffNumber:
    case ffCurrency:
        FixedText(out, value, precision, Clamp(digits, 0, 18), true);
        break;
    }
    return Finish(out, settings);
}

// ---- FormatFloat ----

namespace {

// One ';'-separated part of a format, as a half-open range; SplitSections makes them and
// FormatFloat picks one.
struct FloatSection {
    int Begin = 0, End = 0;  // range in the format text
};

// The counts RenderSection needs before writing a section. Quoted text and everything after the
// exponent marker are not counted.
struct SectionLayout {
    int IntPlaces = 0;       // digit placeholders before the decimal point
    int IntMin = 0;          // placeholders from the first "0" to the point: minimum integer digits
    int FracMin = 0;         // up to the last "0" after the point
    int FracMax = 0;         // all placeholders after the point
    bool HasPoint = false;
    bool Thousands = false;
    bool Scientific = false;
};

// For "#,##0.0#" this gives IntPlaces 4, IntMin 1, FracMin 1, FracMax 2 and Thousands.
SectionLayout Analyse(const QString& f, int begin, int end)
{
    SectionLayout L;
    int firstZero = -1;
    QChar quote;
    bool afterExp = false;
    for (int i = begin; i < end; ++i) {
        const QChar c = f[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        if (afterExp)
            continue;
        // 'E' or 'e' counts as the exponent marker only when a sign follows it. Placeholders after
        // the marker belong to the exponent, not the mantissa.
        if ((c == 'E' || c == 'e') && i + 1 < end && (f[i + 1] == '+' || f[i + 1] == '-')) {
            L.Scientific = true;
            afterExp = true;
            continue;
        }
        if (c == '0' || c == '#') {
            if (L.HasPoint) {
                ++L.FracMax;
                if (c == '0')
                    L.FracMin = L.FracMax;
            } else {
                if (c == '0' && firstZero < 0)
                    firstZero = L.IntPlaces;
                ++L.IntPlaces;
            }
        } else if (c == '.' && !L.HasPoint) {
            // Only the first point counts; a later one is ignored here.
            L.HasPoint = true;
        } else if (c == ',') {
            L.Thousands = true;
        }
    }
    // Integer places from the first '0' on are required, so "#0#" gives IntMin 2.
    L.IntMin = firstZero < 0 ? 0 : L.IntPlaces - firstZero;
    return L;
}

// A ';' inside quotes does not split. A format without ';' gives one section, while "a;;" gives
// three, two of them empty.
QList<FloatSection> SplitSections(const QString& f)
{
    QList<FloatSection> sections;
    QChar quote;
    int start = 0;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.append({start, i});
            start = i + 1;
        }
    }
    sections.append({start, static_cast<int>(f.size())});
    return sections;
}

// Renders one section for a non-negative value; `sign` is written before the first digit.
QString RenderSection(const QString& f, const FloatSection& sec, const SectionLayout& L, long double value,
                      bool sign, const TFormatSettings& s, bool* allZero)
{
    // First turns the value into integer and fraction digit strings, then trims or pads them to
    // the layout's minimums. It then walks the format text, placing digits at the placeholders and
    // copying everything else.
    std::string intDigits, fracDigits;
    int exponent = 0;
    if (L.Scientific) {
        // The mantissa keeps as many integer digits as there are placeholders, and the exponent
        // makes up the rest: 12345 with "00.0E+0" gives 12.3E+3.
        const int intPlaces = std::max(L.IntPlaces, 1);
        const int significant = std::min(intPlaces + L.FracMax, 15);
        const DecimalDigits d = ToDecimal(value, significant);
        exponent = d.Count ? d.Exponent - intPlaces : 0;
        for (int i = 0; i < intPlaces; ++i)
            intDigits += (i < d.Count) ? d.Digits[i] : '0';
        for (int i = intPlaces; i < d.Count; ++i)
            fracDigits += d.Digits[i];
    } else {
        // Fixed form rounds to FracMax decimals within 15 significant digits. A negative Exponent
        // puts zeros between the point and the first digit.
        const DecimalDigits d = RoundToDecimals(value, 15, L.FracMax);
        if (d.Count > 0) {
            for (int i = 0; i < d.Exponent; ++i)
                intDigits += i < d.Count ? d.Digits[i] : '0';
            for (int i = std::max(d.Exponent, 0); i < d.Count; ++i)
                fracDigits += d.Digits[i];
            if (d.Exponent < 0)
                fracDigits.insert(0, static_cast<size_t>(-d.Exponent), '0');
        }
    }
    *allZero = intDigits.find_first_not_of('0') == std::string::npos
               && fracDigits.find_first_not_of('0') == std::string::npos;
    // Trailing zeros are dropped down to FracMin, and then '0' places pad the fraction: 1.5 with
    // "0.00#" shows 1.50.
    while (static_cast<int>(fracDigits.size()) > L.FracMin && !fracDigits.empty() && fracDigits.back() == '0')
        fracDigits.pop_back();
    while (static_cast<int>(fracDigits.size()) < L.FracMin)
        fracDigits += '0';
    // Leading zeros beyond the minimum are dropped ("#.##" shows 0.5 as ".5").
    size_t lead = 0;
    while (lead < intDigits.size() && intDigits[lead] == '0'
           && static_cast<int>(intDigits.size() - lead) > L.IntMin)
        ++lead;
    intDigits.erase(0, lead);
    while (static_cast<int>(intDigits.size()) < L.IntMin)
        intDigits.insert(intDigits.begin(), '0');

    QString out;
    const int intLen = static_cast<int>(intDigits.size());
    int intPlace = 0, fracPlace = 0;
    bool inFraction = false, signDone = !sign, expDone = false;
    QChar quote;
    // The '-' goes just before the first digit or point, so text in front of it, such as a quoted
    // prefix, stays in front.
    auto putSign = [&] {
        if (!signDone) {
            out += '-';
            signDone = true;
        }
    };
    // Positions count from the right, so the thousands separator follows every third digit from
    // the end, and positions the value lacks write nothing.
    auto putIntDigit = [&](int posFromRight) {
        if (posFromRight < intLen) {
            out += QChar(intDigits[intLen - 1 - posFromRight]);
            if (L.Thousands && !L.Scientific && posFromRight > 0 && posFromRight % 3 == 0)
                out += s.ThousandSeparator;
        }
    };
    for (int i = sec.Begin; i < sec.End; ++i) {
        const QChar c = f[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        // Only the first marker is expanded. Its run of '0' and '#' sets the minimum exponent
        // digits (up to 4), and '+' forces a sign on positive exponents.
        if (!expDone && L.Scientific && (c == 'E' || c == 'e') && i + 1 < sec.End
            && (f[i + 1] == '+' || f[i + 1] == '-')) {
            const bool always = f[i + 1] == '+';
            i += 2;
            int zeros = 0;
            while (i < sec.End && (f[i] == '0' || f[i] == '#')) {
                if (f[i] == '0' && zeros < 4)
                    ++zeros;
                ++i;
            }
            // Steps back onto the last placeholder, because the loop's ++i moves on.
            --i;
            out += c;
            std::string e;
            PutExponent(e, exponent, always, zeros);
            out += QString::fromLatin1(e.data(), static_cast<qsizetype>(e.size()));
            expDone = true;
            continue;
        }
        if (c == '0' || c == '#') {
            if (!inFraction) {
                putSign();
                // With "#,##0" and 1234567, the first '#' writes "1,234," and the remaining three
                // placeholders write "567".
                const int posFromRight = L.IntPlaces - 1 - intPlace;
                if (intPlace == 0) {
                    // Integer digits beyond the placeholders all go to the first one.
                    for (int p = intLen - 1; p > posFromRight; --p)
                        putIntDigit(p);
                }
                putIntDigit(posFromRight);
                ++intPlace;
            } else {
                if (fracPlace < static_cast<int>(fracDigits.size()))
                    out += QChar(fracDigits[fracPlace]);
                ++fracPlace;
            }
            continue;
        }
        // With no integer placeholders, as in ".00", the integer digits are written at the point,
        // so 12.5 shows 12.50.
        if (c == '.' && !inFraction && L.HasPoint) {
            putSign();
            if (L.IntPlaces == 0)
                for (int p = intLen - 1; p >= 0; --p)
                    putIntDigit(p);
            inFraction = true;
            // The separator appears only when fraction digits follow, so 2 with "0.##" shows "2".
            if (!fracDigits.empty())
                out += s.DecimalSeparator;
            continue;
        }
        // Analyse has already read the thousands flag, so the commas themselves are not copied.
        if (c == ',')
            continue;
        out += c;
    }
    // A sign still pending because no digit or point was written goes in front of the whole text.
    if (!signDone)
        out.prepend('-');
    return out;
}

} // namespace

QString FormatFloat(const QString& format, long double value)
{
    return FormatFloat(format, value, FormatSettings());
}

QString FormatFloat(const QString& format, long double value, const TFormatSettings& settings)
{
    // Non-finite values ignore the format.
    if (!std::isfinite(value))
        return Finish(NonFinite(value), settings);
    if (format.isEmpty())
        return FloatToStrF(value, ffGeneral, 15, 0, settings);
    const QList<FloatSection> sections = SplitSections(format);
    // The second section serves negative values and writes its own sign, so sign is cleared. The
    // third serves exact zero, and an empty section falls back to the first.
    FloatSection sec = sections[0];
    bool sign = value < 0;
    if (value < 0 && sections.size() > 1 && sections[1].End > sections[1].Begin) {
        sec = sections[1];
        sign = false;
    }
    if (value == 0 && sections.size() > 2 && sections[2].End > sections[2].Begin)
        sec = sections[2];
    const long double magnitude = std::fabs(value);
    SectionLayout L = Analyse(format, sec.Begin, sec.End);
    // Too large for fixed digits: the general form says more than 18 digits of noise would.
    if (!L.Scientific && magnitude >= 1e18L)
        return FloatToStrF(value, ffGeneral, 15, 0, settings);
    bool allZero = false;
    QString out = RenderSection(format, sec, L, magnitude, sign, settings, &allZero);
    // allZero comes from the first render: -0.004 with "0.00" is rendered again as 0 without a
    // sign, giving 0.00.
    if (allZero && value != 0) {
        // A value that rounds to zero shows as zero: the zero section when there is one, never "-0".
        if (sections.size() > 2 && sections[2].End > sections[2].Begin) {
            sec = sections[2];
            L = Analyse(format, sec.Begin, sec.End);
        }
        out = RenderSection(format, sec, L, 0, false, settings, &allZero);
    }
    return out;
}

// ---- Text to numbers ----

namespace {

// Fills buf with the number in plain ASCII ("." as the separator). False on any text that is not a number.
bool NormaliseNumber(QStringView text, std::string& buf, bool& negative, int& decimalExponent)
{
    // Builds buf for from_chars and also returns decimalExponent, the power of ten of the first
    // significant digit, so ParseFloat can tell underflow from overflow.
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p < end && IsBlank(*p))
        ++p;
    while (end > p && IsBlank(end[-1]))
        --end;
    negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = (*p++ == '-');
    bool point = false;
    int digits = 0;
    int intDigits = 0, leadingFracZeros = 0;
    bool nonZeroSeen = false;
    const QChar dec = FormatSettings().DecimalSeparator;
    for (; p < end; ++p) {
        const char16_t c = p->unicode();
        if (c >= '0' && c <= '9') {
            buf += static_cast<char>(c);
            ++digits;
            // intDigits counts the integer digits from the first non-zero one, excluding leading
            // zeros.
            if (!point && (nonZeroSeen || c != '0'))
                ++intDigits;
            if (point && !nonZeroSeen && c == '0')
                ++leadingFracZeros;
            if (c != '0')
                nonZeroSeen = true;
        } else if ((c == '.' || c == ',' || *p == dec) && !point) {
            // '.', ',' or the settings' separator counts as the point, once only. A second one
            // ends the digits, and the text is rejected because p does not reach end: "1,234.5"
            // fails.
            point = true;
            buf += '.';
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    int exp = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        buf += 'e';
        ++p;
        bool expNeg = false;
        if (p < end && (*p == '+' || *p == '-')) {
            expNeg = *p == '-';
            buf += static_cast<char>(p->unicode());
            ++p;
        }
        int expDigits = 0;
        for (; p < end && p->unicode() >= '0' && p->unicode() <= '9'; ++p) {
            buf += static_cast<char>(p->unicode());
            // Exponent digits stop accumulating at 100000, enough to place the value far out of
            // range without overflowing int.
            if (exp < 100000)
                exp = exp * 10 + (p->unicode() - '0');
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
        if (expNeg)
            exp = -exp;
    }
    if (p != end)
        return false;
    // The written exponent is added to the position of the first significant digit: "0.002e-400"
    // gives -2 - 400, which later reads as an underflow.
    decimalExponent = nonZeroSeen ? (intDigits > 0 ? intDigits : -leadingFracZeros) + exp : 0;
    return true;
}

// The plain forms ("-12.5", "1,5", "3E-7") without blanks, from a stack buffer: most numbers a document
// or a table holds. False sends the text the long way, which decides what is a number.
bool ParsePlainFloat(QStringView text, double& value)
{
    // Accepts no blanks and at most 47 characters, with one point ('.' or ',') before any
    // exponent, and an exponent only after a digit.
    char buf[48];
    const qsizetype n = text.size();
    if (n == 0 || n >= qsizetype(sizeof buf))
        return false;
    qsizetype p = 0;
    int len = 0;
    if (text[0] == '+')
        ++p;
    else if (text[0] == '-')
        buf[len++] = '-', ++p;
    bool point = false, exponent = false, digits = false;
    for (; p < n; ++p) {
        const char16_t c = text[p].unicode();
        if (c >= '0' && c <= '9') {
            buf[len++] = static_cast<char>(c);
            digits = true;
        } else if ((c == '.' || c == ',') && !point && !exponent) {
            buf[len++] = '.';
            point = true;
        } else if ((c == 'e' || c == 'E') && digits && !exponent) {
            buf[len++] = 'e';
            exponent = true;
            // Only a sign directly after 'e' is copied. "1e" passes this loop but is rejected when
            // from_chars stops before the end.
            if (p + 1 < n && (text[p + 1] == '-' || text[p + 1] == '+'))
                buf[len++] = static_cast<char>(text[++p].unicode());
        } else {
            return false;
        }
    }
    if (!digits)
        return false;
    double v = 0;
    const auto r = std::from_chars(buf, buf + len, v);
    // Out-of-range results also return false here, which hands underflow and overflow to the
    // slower path.
    if (r.ec != std::errc() || r.ptr != buf + len || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool ParseFloat(QStringView text, double& value)
{
    if (ParsePlainFloat(text, value))
        return true;
    std::string buf;
    buf.reserve(32);
    bool negative = false;
    int decimalExponent = 0;
    if (!NormaliseNumber(text, buf, negative, decimalExponent))
        return false;
    double v = 0;
    const auto r = std::from_chars(buf.data(), buf.data() + buf.size(), v);
    // from_chars reports out of range for both tiny and huge values, and decimalExponent tells
    // which one this is.
    if (r.ec == std::errc::result_out_of_range) {
        if (decimalExponent <= 0) {
            v = 0;  // underflow reads as zero, as the class library does
        } else {
            // The 15-digit text of the largest double lies just above it; it must read back.
            long double wide = 0;
            const auto lr = std::from_chars(buf.data(), buf.data() + buf.size(), wide);
            if (lr.ec != std::errc() || wide > 1.79769313486232e308L)
                return false;
            v = DBL_MAX;
        }
    } else if (r.ec != std::errc() || r.ptr != buf.data() + buf.size()) {
        return false;
    }
    if (!std::isfinite(v))
        return false;
    value = negative ? -v : v;
    return true;
}

EConvertError FloatError(const QString& text)
{
    return EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

} // namespace

// Parsed as a double and widened, so the result never carries more than a double's precision.
long double StrToFloat(const QString& text)
{
    double v = 0;
    if (!ParseFloat(text, v))
        throw FloatError(text);
    return v;
}

bool TryStrToFloat(const QString& text, long double& value)
{
    double v = 0;
    if (!ParseFloat(text, v))
        return false;
    value = v;
    return true;
}

bool TryStrToFloat(const QString& text, double& value) { return ParseFloat(text, value); }

bool TryStrToFloat(QStringView text, double& value) { return ParseFloat(text, value); }

// Accepts blanks around, one sign, and then decimal digits, or hexadecimal after '$' or "0x". A
// bare "0x" is read as decimal and fails on the 'x'.
bool TryStrToInt(const QString& text, int& value)
{
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p < end && IsBlank(*p))
        ++p;
    while (end > p && IsBlank(end[-1]))
        --end;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = (*p++ == '-');
    int base = 10;
    if (p < end && *p == '$') {
        base = 16;
        ++p;
    } else if (end - p > 2 && *p == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    if (p == end)
        return false;
    unsigned long long acc = 0;
    for (; p < end; ++p) {
        const char16_t c = p->unicode();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        acc = acc * base + digit;
        // The total is limited to 32 bits while reading, so longer texts fail before the
        // accumulator can overflow.
        if (acc > 0xFFFFFFFFull)
            return false;
    }
    long long result;
    if (base == 16) {
        // Hexadecimal text is the bit pattern ("$FFFFFFFF" is -1), as the class library reads it.
        result = static_cast<std::int32_t>(static_cast<std::uint32_t>(acc));
        // A sign negates the value of the bit pattern: "-$FFFFFFFF" gives 1, while "-$80000000"
        // gives 2147483648, which exceeds int and fails.
        if (negative)
            result = -result;
        if (result > std::numeric_limits<int>::max())
            return false;
    } else {
        // In decimal, -2147483648 is accepted and 2147483648 is not.
        result = negative ? -static_cast<long long>(acc) : static_cast<long long>(acc);
        if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
            return false;
    }
    value = static_cast<int>(result);
    return true;
}

int StrToInt(const QString& text)
{
    int v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

// Any text that TryStrToInt rejects, an empty one included, gives def.
int StrToIntDef(const QString& text, int def)
{
    int v = 0;
    return TryStrToInt(text, v) ? v : def;
}

QString IntToStr(long long value) { return QString::number(value); }
