// TDateTime (days since 1899-12-30, the fraction the time of day) and its text in the class library's
// forms: FormatDateTime with its tokens, DateTimeToStr, StrToDateTime; and the clock.
#include "platform/sysutils.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace {

// This is also the factor between a fraction of a day and milliseconds: 0.75 of a day is
// 64,800,000 ms, or 18:00.
constexpr qint64 MSecsPerDay = 86400000;
// Added to a day number to get a QDate's Julian day, and subtracted on the way back, so day 1 is
// Julian day 2415020.
constexpr qint64 JulianDayOfZero = 2415019;  // 1899-12-30
constexpr double MinDateTime = -693593.0;    // 0001-01-01
// Split rejects this value and everything above it, so the last valid moment is just before the
// midnight that ends 9999-12-31.
constexpr double MaxDateTime = 2958466.0;    // the day after 9999-12-31

// Day number and milliseconds of the day; a negative value keeps its date part and counts its time
// forward from midnight (-1.25 is 1899-12-29 06:00), as the class library does.
void Split(TDateTime value, qint64& days, qint64& msOfDay)
{
    // NaN, infinity and values outside the range throw rather than give a date, so the decoding
    // and formatting functions below throw for them too.
    if (!std::isfinite(value) || value < MinDateTime || value >= MaxDateTime)
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(value, 0, 'g', 15));
    // trunc goes toward zero and the fraction is taken as positive. So 2.75 is day 2 at 18:00, and
    // -2.75 is day -2, also at 18:00.
    days = static_cast<qint64>(std::trunc(value));
    const double frac = std::fabs(value - static_cast<double>(days));
    msOfDay = std::llround(frac * MSecsPerDay);
    // Rounding can reach a whole day: 0.9999999999 gives 86,400,000 ms and becomes day 1 at 00:00.
    // A negative value moves one day further back instead.
    if (msOfDay >= MSecsPerDay) {
        msOfDay = 0;
        days += value < 0 ? -1 : 1;
    }
}

QDate DateOf(qint64 days) { return QDate::fromJulianDay(days + JulianDayOfZero); }

// Returns the settings' names when there are exactly count of them, and otherwise English names
// built into a thread-local list. That list is rebuilt on the next fallback call on the same
// thread, so callers here use the result at once.
const QStringList& NamesOr(const QStringList& names, int count, const char* const* fallback)
{
    static thread_local QStringList built;
    if (names.size() == count)
        return names;
    built.clear();
    for (int i = 0; i < count; ++i)
        built << QString::fromLatin1(fallback[i]);
    return built;
}

const char* const LongMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                                  "August", "September", "October", "November", "December"};
const char* const ShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const LongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const ShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

struct Parts {
    int Year, Month, Day, DayOfWeek;  // DayOfWeek 0 = Sunday
    int Hour, Min, Sec, MSec;
};

Parts PartsOf(TDateTime value)
{
    qint64 days, ms;
    Split(value, days, ms);
    const QDate d = DateOf(days);
    Parts p;
    p.Year = d.year();
    p.Month = d.month();
    p.Day = d.day();
    // Qt numbers Monday 1 to Sunday 7; the remainder makes Sunday 0, which is the index into the
    // name tables.
    p.DayOfWeek = d.dayOfWeek() % 7;
    p.Hour = static_cast<int>(ms / 3600000);
    p.Min = static_cast<int>(ms / 60000 % 60);
    p.Sec = static_cast<int>(ms / 1000 % 60);
    p.MSec = static_cast<int>(ms % 1000);
    return p;
}

// Pads with leading zeros up to width and never cuts: padding 5 to 2 gives "05", and padding 2003
// to 2 gives "2003".
void Pad(QString& out, int value, int width)
{
    const QString digits = QString::number(value);
    for (qsizetype i = digits.size(); i < width; ++i)
        out += '0';
    out += digits;
}

bool StartsWithCI(const QString& f, qsizetype i, const char* token)
{
    const QLatin1String t(token);
    // mid clips at the end of the format, so a token that runs past the end does not match.
    return f.mid(i, t.size()).compare(t, Qt::CaseInsensitive) == 0;
}

// True when an am/pm token follows position i (outside quotes): "h" then counts 1 to 12.
bool TwelveHourAhead(const QString& f, qsizetype i)
{
    QChar quote;
    // Only the format after the hour is searched, and quoted text is skipped, so in "h 'am/pm'"
    // the hour stays on the 24-hour clock.
    for (; i < f.size(); ++i) {
        const QChar c = f[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == 'a' || c == 'A') {
            if (StartsWithCI(f, i, "am/pm") || StartsWithCI(f, i, "a/p") || StartsWithCI(f, i, "ampm"))
                return true;
        }
    }
    return false;
}

void Append(QString& out, const QString& f, const Parts& p, const TFormatSettings& s, int level)
{
    // The date and time formats of the settings may name each other; two levels are enough for any
    // sound set and stop a settings text that names itself.
    if (level > 2)
        return;
    // Only letter tokens update lastToken, so separators between them do not matter: in "hh:mm"
    // the m run reads as minutes, and in "mm/dd" as the month.
    QChar lastToken;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i];
        if (c == '"' || c == '\'') {
            // Quoted text is copied without its quotes; an unclosed quote copies everything to the
            // end of the format.
            qsizetype j = i + 1;
            while (j < f.size() && f[j] != c)
                out += f[j++];
            i = j + 1;
            continue;
        }
        QChar token = c.toUpper();
        qsizetype n = 1;
        // A run of the same ASCII letter, in either case, is one token, and its length n picks the
        // form: "dddd" is the weekday name and "DD" the padded day.
        if (token.isLetter() && token.unicode() < 128) {
            while (i + n < f.size() && f[i + n].toUpper() == token)
                ++n;
            if (token == 'M' && lastToken == 'H')
                token = 'N';
            lastToken = token;
        }
        switch (token.unicode()) {
        case 'C':
            Append(out, s.ShortDateFormat, p, s, level + 1);
            // The long time is added only when hours, minutes or seconds are nonzero. A whole
            // number gives the short date alone, and milliseconds alone do not count.
            if (p.Hour || p.Min || p.Sec) {
                out += ' ';
                Append(out, s.LongTimeFormat, p, s, level + 1);
            }
            break;
        case 'D':
            // One or two d give the day number, three or four the weekday name, five the short
            // date, and six or more the long date.
            switch (n) {
            case 1: Pad(out, p.Day, 1); break;
            case 2: Pad(out, p.Day, 2); break;
            case 3: out += NamesOr(s.ShortDayNames, 7, ShortDays)[p.DayOfWeek]; break;
            case 4: out += NamesOr(s.LongDayNames, 7, LongDays)[p.DayOfWeek]; break;
            case 5: Append(out, s.ShortDateFormat, p, s, level + 1); break;
            default: Append(out, s.LongDateFormat, p, s, level + 1); break;
            }
            break;
        case 'M':
            switch (n) {
            case 1: Pad(out, p.Month, 1); break;
            case 2: Pad(out, p.Month, 2); break;
            case 3: out += NamesOr(s.ShortMonthNames, 12, ShortMonths)[p.Month - 1]; break;
            default: out += NamesOr(s.LongMonthNames, 12, LongMonths)[p.Month - 1]; break;
            }
            break;
        case 'Y':
            // One or two y give the last two digits (2003 gives "03"); three or more give the full
            // year.
            if (n <= 2)
                Pad(out, p.Year % 100, 2);
            else
                Pad(out, p.Year, 4);
            break;
        case 'H': {
            int h = p.Hour;
            // An am/pm token later in the format switches to 12-hour counting: with "h:nn am/pm",
            // 13:05 gives "1" and 00:30 gives "12".
            if (TwelveHourAhead(f, i + n)) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            Pad(out, h, n >= 2 ? 2 : 1);
            break;
        }
        case 'N': Pad(out, p.Min, n >= 2 ? 2 : 1); break;
        case 'S': Pad(out, p.Sec, n >= 2 ? 2 : 1); break;
        // A single z gives the plain milliseconds, and two or more give three digits, so 7 ms
        // gives "007".
        case 'Z': Pad(out, p.MSec, n >= 2 ? 3 : 1); break;
        case 'T':
            Append(out, n == 1 ? s.ShortTimeFormat : s.LongTimeFormat, p, s, level + 1);
            break;
        case 'A': {
            const bool pm = p.Hour >= 12;
            if (StartsWithCI(f, i, "am/pm")) {
                // The case of the format's own letters is kept: at 14:00 "am/pm" writes "pm" and
                // "AM/PM" writes "PM". Setting n to the token's length replaces the run length.
                const QString word = pm ? f.mid(i + 3, 2) : f.mid(i, 2);
                out += word;
                n = 5;
            } else if (StartsWithCI(f, i, "a/p")) {
                out += pm ? f[i + 2] : f[i];
                n = 3;
            } else if (StartsWithCI(f, i, "ampm")) {
                out += pm ? s.TimePMString : s.TimeAMString;
                n = 4;
            } else {
                // An "a" that starts none of the three tokens is copied as it is, one character at
                // a time.
                out += c;
                n = 1;
            }
            break;
        }
        // '/' and ':' stand for the settings' separators; any other character, and a run of any
        // other letter, is copied unchanged.
        case '/': out += s.DateSeparator; break;
        case ':': out += s.TimeSeparator; break;
        default:
            out += f.mid(i, n);
            break;
        }
        i += n;
    }
}

// ---- Reading ----

struct Scanner {
    // Holds a reference, so the text must outlive the scanner; each reading method skips blanks
    // first.
    const QString& Text;
    qsizetype Pos = 0;

    void SkipBlanks()
    {
        while (Pos < Text.size() && Text[Pos].isSpace())
            ++Pos;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return Pos >= Text.size();
    }
    // Reads ASCII digits only, and a tenth digit fails the read, which keeps the value within an
    // int. The length is kept so that a year typed with four digits, such as 0003, is not moved
    // into the current century.
    bool Number(int& value, int& length)
    {
        SkipBlanks();
        value = 0;
        length = 0;
        while (Pos < Text.size() && Text[Pos].isDigit() && Text[Pos].unicode() < 128) {
            if (length >= 9)
                return false;
            value = value * 10 + (Text[Pos].unicode() - '0');
            ++Pos;
            ++length;
        }
        return length > 0;
    }
    bool Char(QChar c)
    {
        SkipBlanks();
        if (Pos < Text.size() && Text[Pos] == c) {
            ++Pos;
            return true;
        }
        return false;
    }
    bool DateSeparator(const TFormatSettings& s)
    {
        SkipBlanks();
        if (Pos < Text.size()) {
            const QChar c = Text[Pos];
            // The settings' separator and '/', '.' and '-' are all accepted, so "14.09.2003" reads
            // under any settings.
            if (c == s.DateSeparator || c == '/' || c == '.' || c == '-') {
                ++Pos;
                return true;
            }
        }
        return false;
    }
    bool Word(const QString& w)
    {
        SkipBlanks();
        // An empty word never matches, so empty am/pm strings in the settings fall through to the
        // English words; case is ignored.
        if (!w.isEmpty() && Text.mid(Pos, w.size()).compare(w, Qt::CaseInsensitive) == 0) {
            Pos += w.size();
            return true;
        }
        return false;
    }
};

enum DateOrder { doMDY, doDMY, doYMD };

DateOrder OrderOf(const QString& shortDate)
{
    // The first of D, Y and M in the short date format decides. "dd/mm/yyyy" reads day first,
    // "yyyy-mm-dd" reads year first, and a format with none of them reads month first.
    for (QChar c : shortDate) {
        const QChar u = c.toUpper();
        if (u == 'D')
            return doDMY;
        if (u == 'Y')
            return doYMD;
        if (u == 'M')
            return doMDY;
    }
    return doMDY;
}

// A month's name at the scanner, long or short, in the settings' language or in English; the longest
// that matches, so "September" is not read as "Sep" followed by "tember".
bool ScanMonthName(Scanner& sc, const TFormatSettings& s, int& month)
{
    sc.SkipBlanks();
    // English names are always tried as well, so "Sep" is read whatever language the settings use.
    static const QStringList english[] = {NamesOr({}, 12, LongMonths), NamesOr({}, 12, ShortMonths)};
    qsizetype best = 0;
    for (const QStringList* names : {&s.LongMonthNames, &s.ShortMonthNames, &english[0], &english[1]}) {
        for (qsizetype m = 0; m < names->size() && m < 12; ++m) {
            const QString& name = (*names)[m];
            // The strictly longest match over all four lists wins, and among equal lengths the
            // first one found keeps it.
            if (name.size() > best && sc.Text.mid(sc.Pos, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                best = name.size();
                month = static_cast<int>(m) + 1;
            }
        }
    }
    sc.Pos += best;
    return best > 0;
}

bool ScanDate(Scanner& sc, const TFormatSettings& s, TDateTime& date, bool* yearGiven = nullptr)
{
    int n[3], len[3];
    int count = 0;
    int named = -1;  // the item given as a month's name ("14 Sep 2003"), if any
    // An item is a number or, while no month name has been read yet, a month name; nameOnly
    // refuses numbers.
    const auto item = [&](bool nameOnly) {
        if (!nameOnly && sc.Number(n[count], len[count]))
            return true;
        if (named < 0 && ScanMonthName(sc, s, n[count])) {
            len[count] = 0;
            named = count;
            return true;
        }
        return false;
    };
    if (!item(false))
        return false;
    count = 1;
    while (count < 3) {
        // Without a separator, a number may follow only a month's name, and a name may follow only
        // a number. So "14 Sep 2003" and "Sep 14" read as dates, while in "14/09 10:30" the 10
        // ends the date.
        const qsizetype save = sc.Pos;
        // A separator must be followed by an item, so "14/" fails as a date altogether.
        if (sc.DateSeparator(s)) {
            if (!item(false)) {
                sc.Pos = save;
                return false;
            }
        } else if (named == count - 1 ? !item(false) : !item(true)) {
            // Only blanks stand between a month's name and the numbers beside it; after a date of numbers
            // the next number begins the time.
            sc.Pos = save;
            break;
        }
        ++count;
    }
    // A single item is not a date, so "10:30" falls through to the time reading.
    if (count < 2)
        return false;
    if (yearGiven)
        *yearGiven = count == 3;
    // Now goes through the clock set with SetClock, so the current year and the two-digit pivot
    // follow it.
    const int currentYear = DateTimeToQDateTime(Now()).date().year();
    int y, m, d, ylen;
    const DateOrder order = OrderOf(s.ShortDateFormat);
    if (named >= 0) {
        // The name fixes the month; the numbers keep the order of the day and the year in the short date.
        m = n[named];
        int rest[2], restLen[2], k = 0;
        for (int i = 0; i < count; ++i)
            if (i != named) {
                rest[k] = n[i];
                restLen[k++] = len[i];
            }
        // "Sep 14" and "14 Sep" both give day 14 of September in the current year.
        if (count == 2) {
            d = rest[0];
            y = currentYear;
            ylen = 4;
        } else if (order == doYMD) {
            y = rest[0];
            ylen = restLen[0];
            d = rest[1];
        } else {
            d = rest[0];
            y = rest[1];
            ylen = restLen[1];
        }
    } else if (count == 2) {
        y = currentYear;
        ylen = 4;
        if (order == doDMY) {
            d = n[0];
            m = n[1];
        } else {
            m = n[0];
            d = n[1];
        }
    } else {
        switch (order) {
        case doMDY: m = n[0]; d = n[1]; y = n[2]; ylen = len[2]; break;
        case doDMY: d = n[0]; m = n[1]; y = n[2]; ylen = len[2]; break;
        default: y = n[0]; ylen = len[0]; m = n[1]; d = n[2]; break;
        }
    }
    // When Now is in year 2024 the pivot is 1974, so "03" becomes 2003 and "80" becomes 1980. A
    // year typed with three or four digits, such as 0003, is kept.
    if (y <= 99 && ylen <= 2) {
        // Two-digit years fall in the hundred years that start fifty years ago.
        const int pivot = currentYear - 50;
        y += pivot / 100 * 100;
        if (y < pivot)
            y += 100;
    }
    const QDate q(y, m, d);
    // QDate rejects impossible days such as the 31st of February, and the year test keeps the
    // range EncodeDate allows.
    if (!q.isValid() || y < 1 || y > 9999)
        return false;
    date = static_cast<double>(q.toJulianDay() - JulianDayOfZero);
    return true;
}

bool ScanTime(Scanner& sc, const TFormatSettings& s, TDateTime& time, bool* secondsGiven = nullptr)
{
    // The hour is required; minutes, seconds and a fraction may follow, each only after the one
    // before it.
    int h, mi = 0, se = 0, ms = 0, len;
    if (!sc.Number(h, len))
        return false;
    auto sep = [&] { return sc.Char(s.TimeSeparator) || sc.Char(':'); };
    bool hasMin = false, hasSec = false;
    if (sep()) {
        if (!sc.Number(mi, len))
            return false;
        hasMin = true;
        if (sep()) {
            if (!sc.Number(se, len))
                return false;
            hasSec = true;
            // The fraction has at most three digits and is scaled to milliseconds: ".5" gives 500
            // and ".05" gives 50.
            if (sc.Char(s.DecimalSeparator) || sc.Char('.')) {
                if (!sc.Number(ms, len) || len > 3)
                    return false;
                for (int i = len; i < 3; ++i)
                    ms *= 10;
            }
        }
    }
    int ampm = -1;
    // The settings' words are tried before the English ones, and "AM" before "A", so "10 AM" does
    // not stop after the A.
    if (sc.Word(s.TimeAMString) || sc.Word("AM") || sc.Word("A"))
        ampm = 0;
    else if (sc.Word(s.TimePMString) || sc.Word("PM") || sc.Word("P"))
        ampm = 1;
    // A lone number is a time only with am or pm: "3 pm" is 15:00, while "3" fails.
    if (!hasMin && ampm < 0)
        return false;
    if (ampm >= 0) {
        if (h < 1 || h > 12)
            return false;
        // 12 am becomes 0, 12 pm stays 12, and 3 pm becomes 15.
        h = h % 12 + (ampm == 1 ? 12 : 0);
    }
    if (h > 23 || mi > 59 || se > 59)
        return false;
    if (secondsGiven)
        *secondsGiven = hasSec;
    time = (h * 3600000.0 + mi * 60000.0 + se * 1000.0 + ms) / MSecsPerDay;
    return true;
}

EConvertError DateTimeError(const QString& text)
{
    return EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

TDateTime SystemClock() { return QDateTimeToDateTime(QDateTime::currentDateTime()); }
// Null means the system clock. SetClock replaces it for Now and for the current year used when
// reading dates.
TDateTime (*Clock)() = nullptr;

} // namespace

TDateTime EncodeDate(int year, int month, int day)
{
    const QDate d(year, month, day);
    // The year is tested apart from QDate, whose valid range is wider than 1 to 9999.
    if (year < 1 || year > 9999 || !d.isValid())
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return static_cast<double>(d.toJulianDay() - JulianDayOfZero);
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    // 18:00:00.000 encodes as 0.75.
    return (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    const Parts p = PartsOf(value);
    year = p.Year;
    month = p.Month;
    day = p.Day;
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec)
{
    const Parts p = PartsOf(value);
    hour = p.Hour;
    min = p.Min;
    sec = p.Sec;
    msec = p.MSec;
}

TDateTime QDateTimeToDateTime(const QDateTime& value)
{
    const double days = static_cast<double>(value.date().toJulianDay() - JulianDayOfZero);
    const double time = value.time().msecsSinceStartOfDay() / static_cast<double>(MSecsPerDay);
    // For days before the zero day the time is subtracted, matching Split, so day -2 at 18:00
    // gives -2.75.
    return days >= 0 ? days + time : days - time;
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    qint64 days, ms;
    Split(value, days, ms);
    return QDateTime(DateOf(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString FormatDateTime(const QString& format, TDateTime value)
{
    return FormatDateTime(format, value, FormatSettings());
}

QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings)
{
    const Parts p = PartsOf(value);
    QString out;
    // An empty format prints as "c", the short date plus the long time when the time is not
    // midnight.
    Append(out, format.isEmpty() ? QStringLiteral("c") : format, p, settings, 0);
    return out;
}

QString DateTimeToStr(TDateTime value) { return FormatDateTime(QStringLiteral("c"), value); }
QString DateToStr(TDateTime value) { return FormatDateTime(QStringLiteral("ddddd"), value); }
QString TimeToStr(TDateTime value) { return FormatDateTime(QStringLiteral("tt"), value); }

bool TryStrToDateTime(const QString& text, TDateTime& value)
{
    TDateTimeText given;
    return TryStrToDateTime(text, value, given);
}

bool TryStrToDateTime(const QString& text, TDateTime& value, TDateTimeText& given)
{
    return TryStrToDateTime(text, value, given, FormatSettings());
}

// Reads a date with an optional time after it; if that fails, the whole text is read again as a
// time alone. "14/09/2003 10:30" gives both, and "10:30" gives only a time. value and given are
// written only on success.
bool TryStrToDateTime(const QString& text, TDateTime& value, TDateTimeText& given, const TFormatSettings& s)
{
    Scanner sc{text};
    TDateTime date = 0, time = 0;
    TDateTimeText g;
    if (ScanDate(sc, s, date, &g.Year)) {
        g.Date = true;
        g.Time = !sc.AtEnd();
        if (!g.Time || (ScanTime(sc, s, time, &g.Seconds) && sc.AtEnd())) {
            // A date before the zero day gets the time subtracted, as Split reads it back.
            value = date >= 0 ? date + time : date - time;
            given = g;
            return true;
        }
    }
    Scanner timeOnly{text};
    g = TDateTimeText();
    if (ScanTime(timeOnly, s, time, &g.Seconds) && timeOnly.AtEnd()) {
        g.Time = true;
        value = time;
        given = g;
        return true;
    }
    return false;
}

TDateTime StrToDateTime(const QString& text)
{
    TDateTime v = 0;
    if (!TryStrToDateTime(text, v))
        throw DateTimeError(text);
    return v;
}

TDateTime StrToDate(const QString& text)
{
    Scanner sc{text};
    TDateTime v = 0;
    // The whole text must be a date; a time after it fails the read.
    if (!ScanDate(sc, FormatSettings(), v) || !sc.AtEnd())
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return v;
}

TDateTime StrToTime(const QString& text)
{
    Scanner sc{text};
    TDateTime v = 0;
    if (!ScanTime(sc, FormatSettings(), v) || !sc.AtEnd())
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    return v;
}

TDateTime Now() { return Clock ? Clock() : SystemClock(); }

// Passing null returns Now to the system clock.
void SetClock(TDateTime (*clock)()) { Clock = clock; }
