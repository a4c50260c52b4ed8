// Text to number and number to text, with the run-time library's rules.
#include "SysUtils.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Gives 0 to 15, or -1 for any other character: 'c' is 99 - 97 + 10 = 12.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// QChar::isDigit would also accept digits of other scripts, for which subtracting '0' gives wrong
// values.
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Hexadecimal digits from `pos` to the end: at least one, at most eight
// significant (leading zeros don't count), taken as the value's 32 bits.
bool parseHex(const String &text, qsizetype pos, int &value)
{
    if (pos >= text.size())
        return false;
    quint32 bits = 0;
    int significant = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hexDigit(text.at(pos));
        if (digit < 0)
            return false;
        // Counting starts at the first digit that isn't zero, so "$0000000FF" has two significant
        // digits and is accepted.
        if (significant > 0 || digit != 0)
            ++significant;
        if (significant > 8)
            return false;
        bits = (bits << 4) | quint32(digit);
    }
    // Eight digits can set the sign bit: "$FFFFFFFF" gives -1.
    value = int(bits);
    return true;
}

bool parseDecimal(const String &text, qsizetype pos, int &value)
{
    bool negative = false;
    if (pos < text.size() && (text.at(pos) == u'+' || text.at(pos) == u'-')) {
        negative = text.at(pos) == u'-';
        ++pos;
    }
    if (pos >= text.size())
        return false;
    // The negative range reaches one further, so "-2147483648" is valid while "2147483648" is not.
    const qint64 limit = negative ? 2147483648LL : 2147483647LL;
    qint64 magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (!isAsciiDigit(c))
            return false;
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        // Checking after each digit keeps the magnitude small enough that the 64-bit product can't
        // overflow, however long the text is.
        if (magnitude > limit)
            return false;
    }
    value = int(negative ? -magnitude : magnitude);
    return true;
}

} // namespace

// Accepts leading spaces, then decimal digits with an optional sign, or hexadecimal after "$", "x"
// or "0x": "$1F" gives 31. Trailing spaces and a sign before a hexadecimal prefix fail. On failure
// value keeps what it had.
bool TryStrToInt(const String &text, int &value)
{
    qsizetype pos = 0;
    while (pos < text.size() && text.at(pos) == u' ')
        ++pos;
    if (pos >= text.size())
        return false;
    const QChar first = text.at(pos);
    if (first == u'$' || first == u'x' || first == u'X')
        return parseHex(text, pos + 1, value);
    if (first == u'0' && pos + 1 < text.size() && (text.at(pos + 1) == u'x' || text.at(pos + 1) == u'X'))
        return parseHex(text, pos + 2, value);
    return parseDecimal(text, pos, value);
}

// The strict form: no spaces and no hexadecimal, so " 12" and "$10" both fail.
bool tryParseDecimalInt(const String &text, int &value)
{
    return parseDecimal(text, 0, value);
}

int StrToInt(const String &text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(Format("'%s' is not a valid integer value", {text}));
    return value;
}

String IntToStr(int value)
{
    return QString::number(value);
}

String FloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Negative zero also compares equal to 0, so it never prints as "-0".
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits in scientific form give the digits and the exponent.
    // to_chars takes no locale: snprintf would write the C library's decimal point,
    // which follows the user's locale once the application has set it.
    char buffer[64];
    // One digit before the point and 14 after it make 15, which hides binary rounding: 0.1 + 0.2
    // ends up as "0.3".
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    if (ec != std::errc())
        return QStringLiteral("0");
    const char *p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    QByteArray digits;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    int exponent = 0;
    if (p < end) {
        ++p; // the 'e'
        // from_chars accepts a minus sign but not a plus.
        if (p < end && *p == '+')
            ++p;
        std::from_chars(p, end, exponent);
    }
    // Leaves at least one digit, because digits.at(0) is read below.
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);

    const QChar separator = FormatSettings().DecimalSeparator;
    QString result;
    if (negative)
        result += u'-';
    // 1E15 has exponent 15 and takes this form, while 1E14 is written out in full. At the small
    // end 0.00001 is written out and 0.000001 becomes "1E-6".
    if (exponent >= 15 || exponent < -5) {
        // Too large or too small to write out: "1.5E20", "1E-7".
        result += QChar(digits.at(0));
        if (digits.size() > 1) {
            result += separator;
            result += QString::fromLatin1(digits.mid(1));
        }
        result += u'E';
        result += QString::number(exponent);
    } else if (exponent < 0) {
        result += u'0';
        result += separator;
        // For 0.0015 the digits are "15" and the exponent is -3, so two zeros follow the
        // separator.
        result += QString(-exponent - 1, u'0');
        result += QString::fromLatin1(digits);
    } else {
        const int integerDigits = exponent + 1;
        // 1500 has digits "15" and four integer digits, so two zeros are added; 12.5 has "125" and
        // two, so it splits after "12".
        if (digits.size() <= integerDigits) {
            result += QString::fromLatin1(digits);
            result += QString(integerDigits - digits.size(), u'0');
        } else {
            result += QString::fromLatin1(digits.left(integerDigits));
            result += separator;
            result += QString::fromLatin1(digits.mid(integerDigits));
        }
    }
    return result;
}

// Rewrites the text into the form that from_chars reads, with '.' for the user's separator, and
// sets value only on success. Spaces around the number are allowed, spaces inside are not.
bool TryStrToFloat(const String &text, double &value)
{
    const QChar separator = FormatSettings().DecimalSeparator;
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;

    // [sign] digits [separator digits] [(E|e) [sign] digits], at least one mantissa digit.
    QByteArray plain;
    qsizetype pos = begin;
    if (pos < end && (text.at(pos) == u'+' || text.at(pos) == u'-')) {
        // A plus sign is dropped, because from_chars would reject it in front of the number.
        if (text.at(pos) == u'-')
            plain += '-';
        ++pos;
    }
    // Copies the digits at `pos` and returns how many there were.
    const auto takeDigits = [&] {
        int taken = 0;
        for (; pos < end && isAsciiDigit(text.at(pos)); ++pos, ++taken)
            plain += char(text.at(pos).unicode());
        return taken;
    };
    int mantissaDigits = takeDigits();
    // Only the user's separator counts: with a decimal comma, "1,5" is read and "1.5" fails.
    if (pos < end && text.at(pos) == separator) {
        plain += '.';
        ++pos;
        mantissaDigits += takeDigits();
    }
    // Digits on either side are enough, so ".5" and "5." pass but a lone separator doesn't.
    if (mantissaDigits == 0)
        return false;
    if (pos < end && (text.at(pos) == u'e' || text.at(pos) == u'E')) {
        plain += 'e';
        ++pos;
        if (pos < end && (text.at(pos) == u'+' || text.at(pos) == u'-')) {
            plain += char(text.at(pos).unicode());
            ++pos;
        }
        if (takeDigits() == 0)
            return false;
    }
    if (pos != end)
        return false;
    double parsed = 0;
    const auto [ptr, ec] = std::from_chars(plain.constData(), plain.constData() + plain.size(), parsed);
    // A number beyond the range of double, such as "1E400", counts as a failure and not as
    // infinity.
    if (ec != std::errc() || ptr != plain.constData() + plain.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double StrToFloat(const String &text)
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw EConvertError(Format("'%s' is not a valid floating point value", {text}));
    return value;
}
