// Integer and floating-point fields: their display texts and the conversion of
// typed text, which refuses anything that is not a number of the field's kind
// and leaves the value as it was.
#include "DataMessages.h"
#include "platform/data/DB.h"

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
    // Decimal only, blanks allowed around it: unlike StrToInt no hexadecimal, as a
    // quantity typed into a cell is always meant as a decimal number.
    int value = 0;
    if (!tryParseDecimalInt(text.trimmed(), value))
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
