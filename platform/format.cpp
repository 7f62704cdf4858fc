// The class library's Format for message texts. The format text may come from a language file, so it is
// parsed here, never handed to printf: a placeholder that does not fit its argument raises EConvertError.
#include "platform/sysutils.h"

#include <limits>

namespace {

// Widths and precisions beyond this are refused: a text such as "%999999999d" must not allocate gigabytes.
constexpr int MaxWidth = 4096;

// Every malformed placeholder or mismatched argument ends here, so Format throws rather than
// returning half-built text.
[[noreturn]] void Invalid(const QString& format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

// Also reached by a "*" width or precision, because a "*" consumes an argument of its own.
[[noreturn]] void NoArgument(const QString& format)
{
    throw EConvertError(QStringLiteral("No argument for format '%1'").arg(format));
}

// Bool and plain Char are not in this list, so passing true to "%d" is refused.
bool IsInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Integers count as floats, so an integer argument is accepted by "%f" and the other floating
// placeholders.
bool IsFloat(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || IsInteger(v);
}

// Picks the reading path for the value: unsigned types go through toULongLong, so a ULongLong
// above the signed range keeps its value.
bool IsUnsignedType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::UShort: case QMetaType::ULong:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Precision on integers is a minimum digit count: "42" with precision 5 gives "00042", and -1
// leaves the digits alone.
QString ZeroPad(QString digits, int precision)
{
    if (digits.size() < precision)
        digits.prepend(QString(precision - digits.size(), '0'));
    return digits;
}

} // namespace

// Walks the format text one character at a time, copying plain text and expanding each placeholder
// of the form "%" [index ":"] ["-"] [width] ["." precision] type. A placeholder takes the next
// argument unless it names an index. An index moves the running argument position, so "%1:s %s"
// reads arguments 1 and then 2.
QString Format(const QString& format, const QVariantList& args)
{
    QString out;
    out.reserve(format.size() + 16);
    qsizetype argIndex = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        // "%%" is a literal percent and consumes no argument.
        if (i < n && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // A number or "*": its meaning (index or width) is known once the next character is seen.
        auto readNumber = [&](int& value) -> bool {
            // A "*" takes its value from the next argument, which must be an integer from 0 to
            // MaxWidth.
            if (i < n && format[i] == '*') {
                ++i;
                if (argIndex >= args.size())
                    NoArgument(format);
                const QVariant& a = args[argIndex++];
                if (!IsInteger(a))
                    Invalid(format);
                const long long v = a.toLongLong();
                if (v < 0 || v > MaxWidth)
                    Invalid(format);
                value = static_cast<int>(v);
                return true;
            }
            bool any = false;
            long long v = 0;
            // Only ASCII digits are read, because isDigit also accepts other scripts' digits, for
            // which unicode() - '0' would be meaningless. The check after each digit keeps v at
            // most MaxWidth before the next multiply, so "%5000d" is refused at its fourth digit.
            while (i < n && format[i].isDigit() && format[i].unicode() < 128) {
                v = v * 10 + (format[i].unicode() - '0');
                if (v > MaxWidth)
                    Invalid(format);
                ++i;
                any = true;
            }
            // With no digits, value is 0 and the false result tells the caller that nothing was
            // read.
            value = static_cast<int>(v);
            return any;
        };
        int width = -1, precision = -1, number = 0;
        bool left = false;
        const bool hadNumber = readNumber(number);
        // "%1:s" makes 1 the argument index, while "%8d" makes 8 the width. Because readNumber
        // caps every number, an index is also limited to MaxWidth.
        if (hadNumber && i < n && format[i] == ':') {
            ++i;
            argIndex = number;
        } else if (hadNumber) {
            width = number;
        }
        // After an index, a flag and a width may still follow, as in "%0:-8s". The "-" must come
        // before the width: in "%8-d" the "-" is taken as the type and refused.
        if (width < 0) {
            if (i < n && format[i] == '-') {
                left = true;
                ++i;
            }
            if (readNumber(number))
                width = number;
        }
        // A "." must be followed by digits or "*", so "%.d" is refused.
        if (i < n && format[i] == '.') {
            ++i;
            if (!readNumber(number))
                Invalid(format);
            precision = number;
        }
        // A format that ends after "%" or in the middle of a placeholder has no type and is
        // refused.
        if (i >= n)
            Invalid(format);
        const QChar type = format[i++].toLower();
        if (argIndex >= args.size())
            NoArgument(format);
        const QVariant& arg = args[argIndex++];
        QString text;
        switch (type.unicode()) {
        case 'd': {
            if (!IsInteger(arg))
                Invalid(format);
            if (IsUnsignedType(arg)) {
                text = ZeroPad(QString::number(arg.toULongLong()), precision);
            } else {
                const long long v = arg.toLongLong();
                // The magnitude is negated in unsigned arithmetic so the lowest long long does not
                // overflow. Zero padding goes on the digits before the sign is added, so -5 with
                // "%.3d" gives "-005".
                const unsigned long long mag = v < 0 ? 0ull - static_cast<unsigned long long>(v)
                                                     : static_cast<unsigned long long>(v);
                text = ZeroPad(QString::number(mag), precision);
                if (v < 0)
                    text.prepend('-');
            }
            break;
        }
        case 'u':
        case 'x': {
            if (!IsInteger(arg))
                Invalid(format);
            unsigned long long v;
            if (IsUnsignedType(arg)) {
                v = arg.toULongLong();
            } else {
                const long long s = arg.toLongLong();
                // A negative 32-bit value shows its bit pattern, as the class library shows it.
                if (s < 0 && s >= std::numeric_limits<int>::min())
                    v = static_cast<unsigned int>(static_cast<int>(s));
                else
                    v = static_cast<unsigned long long>(s);
            }
            // Hex digits are upper case. An int -1 with "%x" becomes 0xFFFFFFFF and prints
            // "FFFFFFFF". Any negative value in int range, even of a 64-bit type, shows 32 bits.
            text = ZeroPad(QString::number(v, type == 'x' ? 16 : 10).toUpper(), precision);
            break;
        }
        // Without a precision, "e" and "g" use 15 and "f", "n" and "m" use 2.
        case 'e': case 'f': case 'g': case 'n': case 'm': {
            if (!IsFloat(arg))
                Invalid(format);
            const double v = arg.toDouble();
            switch (type.unicode()) {
            case 'e': text = FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3); break;
            case 'f': text = FloatToStrF(v, ffFixed, 18, precision < 0 ? 2 : precision); break;
            case 'g': text = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 3); break;
            case 'n': text = FloatToStrF(v, ffNumber, 18, precision < 0 ? 2 : precision); break;
            default: text = FloatToStrF(v, ffCurrency, 18, precision < 0 ? 2 : precision); break;
            }
            break;
        }
        case 's': {
            switch (arg.typeId()) {
            case QMetaType::QString: text = arg.toString(); break;
            case QMetaType::QByteArray: text = QString::fromUtf8(arg.toByteArray()); break;
            case QMetaType::QChar: text = QString(arg.toChar()); break;
            default: Invalid(format);
            }
            // For strings, precision is a maximum length: "%.3s" on "abcdef" gives "abc".
            if (precision >= 0 && text.size() > precision)
                text.truncate(precision);
            break;
        }
        default:
            Invalid(format);
        }
        // Width pads with spaces and never truncates. "42" at width 6 gives "    42", or "42    "
        // with "-".
        if (width > text.size()) {
            const QString pad(width - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}
