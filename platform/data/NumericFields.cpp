// Integer and floating-point fields: their display texts and the conversion of
// typed text, which refuses anything that is not a number of the field's kind
// and leaves the value as it was.
#include "DataMessages.h"
#include "data/DB.h"

#include <limits>

namespace {

// Decimal digits with an optional sign, blanks allowed around them, within the
// 32-bit range. Unlike the run-time library's StrToInt it takes no hexadecimal:
// a quantity typed into a cell is always meant as a decimal number.
bool parseFieldInteger(const String &text, int &value)
{
    const QString s = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i >= s.size())
        return false;
    qint64 magnitude = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c.unicode() - '0');
        if (magnitude > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    const qint64 result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return false;
    value = int(result);
    return true;
}

} // namespace

TIntegerField::TIntegerField(TComponent *Owner) : TField(Owner) {}

String TIntegerField::DisplayText() const
{
    if (IsNull())
        return {};
    return IntToStr(AsInteger());
}

void TIntegerField::SetText(const String &text)
{
    if (text.isEmpty()) {
        Clear();
        return;
    }
    int value = 0;
    if (!parseFieldInteger(text, value))
        raiseConversion(text, datamsg::InvalidInteger);
    SetAsInteger(value);
}

bool TIntegerField::IsValidChar(Char c) const
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-';
}

TAutoIncField::TAutoIncField(TComponent *Owner) : TIntegerField(Owner) {}

TFloatField::TFloatField(TComponent *Owner) : TField(Owner) {}

String TFloatField::DisplayText() const
{
    if (IsNull())
        return {};
    return FloatToStr(AsFloat());
}

void TFloatField::SetText(const String &text)
{
    if (text.isEmpty()) {
        Clear();
        return;
    }
    double value = 0;
    if (!TryStrToFloat(text, value))
        raiseConversion(text, datamsg::InvalidFloat);
    SetAsFloat(value);
}

bool TFloatField::IsValidChar(Char c) const
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'E' || c == 'e' ||
           c == FormatSettings().DecimalSeparator;
}
