// Number and date-time text in the class library's forms, and the safe Format for message texts.
// Every conversion reads the current TFormatSettings, which start from the system locale and which
// tests replace with SetFormatSettings.
#pragma once

#include "platform/exceptions.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

struct TFormatSettings {
    QChar DecimalSeparator = '.';
    QChar ThousandSeparator = ',';
    QChar DateSeparator = '/';
    QChar TimeSeparator = ':';
    QString ShortDateFormat = "M/d/yyyy";
    QString LongDateFormat = "dddd, MMMM d, yyyy";
    QString ShortTimeFormat = "h:mm AMPM";
    QString LongTimeFormat = "h:mm:ss AMPM";
    QString TimeAMString = "AM";
    QString TimePMString = "PM";
    QStringList ShortMonthNames;  // 12 entries, January first
    QStringList LongMonthNames;
    QStringList ShortDayNames;    // 7 entries, Sunday first
    QStringList LongDayNames;
};

// The settings taken from a locale (decimal and thousands separators, date and time formats translated
// to the class library's tokens, month and day names).
TFormatSettings FormatSettingsFromLocale(const QLocale& locale);
// The settings every conversion uses; initialised from QLocale::system() on first use.
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// General form with 15 significant digits, exponent form ("1E20", "1E-5") where the class library switches to
// it; the decimal separator from the settings. Non-finite values give "NAN", "INF", "-INF".
QString FloatToStr(long double value);
QString FloatToStr(long double value, const TFormatSettings& settings);
// Appends FloatToStr(value) for a double without a string of its own: documents write millions of numbers.
void AppendFloatToStr(QString& out, double value);
QString FloatToStrF(long double value, TFloatFormat format, int precision, int digits);
QString FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings);
// Sections "positive;negative;zero"; "0" and "#" digit places, "." the decimal point, "," anywhere before it
// groups thousands, "E+" "E-" "e+" "e-" the exponent with its minimum digits, quoted text as it stands.
// Values are rounded to at most 15 significant digits.
QString FormatFloat(const QString& format, long double value);
QString FormatFloat(const QString& format, long double value, const TFormatSettings& settings);

// Reads a decimal number with "." or "," as the decimal separator, an optional sign and exponent, blanks
// around it allowed. Raises EConvertError ("'abc' is not a valid floating point value") on anything else,
// including "inf", "nan", an empty text and values outside the double range (the 15-digit text of the largest
// double, "1.79769313486232E308", reads as the largest double). Values too small for a double read as 0.
long double StrToFloat(const QString& text);
bool TryStrToFloat(const QString& text, long double& value);
bool TryStrToFloat(const QString& text, double& value);
bool TryStrToFloat(QStringView text, double& value);
// Decimal or "$"-hex whole numbers in the int range; EConvertError ("'abc' is not a valid integer value").
int StrToInt(const QString& text);
bool TryStrToInt(const QString& text, int& value);
int StrToIntDef(const QString& text, int def);
QString IntToStr(long long value);

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;
TDateTime EncodeDate(int year, int month, int day);  // EConvertError on an invalid date
TDateTime EncodeTime(int hour, int min, int sec, int msec);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
TDateTime QDateTimeToDateTime(const QDateTime& value);
QDateTime DateTimeToQDateTime(TDateTime value);

// Tokens: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm
// / : and quoted text; "m" after "h"/"hh" means minutes, as in the class library.
// Values outside 0001-01-01 to 9999-12-31 (and NaN) raise EConvertError.
QString FormatDateTime(const QString& format, TDateTime value);
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings);
QString DateTimeToStr(TDateTime value);  // ShortDateFormat, then LongTimeFormat unless the time is 0
QString DateToStr(TDateTime value);
QString TimeToStr(TDateTime value);
// Reads dates in ShortDateFormat's order with the date separator (or "/", "." and "-"), optionally followed by
// a time; EConvertError on bad text.
TDateTime StrToDateTime(const QString& text);
TDateTime StrToDate(const QString& text);
TDateTime StrToTime(const QString& text);
bool TryStrToDateTime(const QString& text, TDateTime& value);
// What a date-time text gave: a date, with or without its year; a time, with or without its seconds.
struct TDateTimeText {
    bool Date = false, Year = false, Time = false, Seconds = false;
};
bool TryStrToDateTime(const QString& text, TDateTime& value, TDateTimeText& given);
// The same with the given settings: their short date format gives the order of day, month and year.
bool TryStrToDateTime(const QString& text, TDateTime& value, TDateTimeText& given, const TFormatSettings& settings);

// The clock: Now() is the local date-time; tests replace it.
TDateTime Now();
void SetClock(TDateTime (*clock)());

// Formats %s %d %u %x %e %f %g %n %m %% with optional index, "-", width and ".precision", as the class library
// does ("%.5e" of 1000 is "1.0000E+003"). Arguments: QString, integers and floating values in a QVariantList;
// an integer is accepted where a float is asked for. Widths and precisions above 4096 are refused. A placeholder without a
// matching argument, an argument of the wrong kind or an unknown placeholder raises EConvertError; extra
// arguments are ignored (as the class library does). Never undefined behaviour, whatever the format text.
QString Format(const QString& format, const QVariantList& args);
