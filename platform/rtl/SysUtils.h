// Errors and number conversion of the run-time library.
//
// Every error the platform raises is one of these classes. Each records the
// address of the code that raised it, so the start-up error box can name the
// module and the offset as the last-resort handler of a native program does.
#pragma once

#include "System.h"

#include <QByteArray>
#include <QDate>
#include <QTime>
#include <exception>

class Exception : public std::exception, public TObject {
  public:
    explicit Exception(const String &message);
    Exception(const Exception &) = default;
    ~Exception() override;

    String Message() const { return m_message; }
    void SetMessage(const String &message);

    // Where the error was raised, and that address as an offset into its module.
    const void *RaiseAddress() const { return m_address; }
    quintptr ModuleOffset() const;
    // File name, without folder, of the module holding the raise address.
    String ModuleName() const;

    const char *what() const noexcept override { return m_utf8.constData(); }

  protected:
    Exception(const String &message, const void *raiseAddress);

  private:
    String m_message;
    QByteArray m_utf8;
    const void *m_address = nullptr;
};

class EConvertError : public Exception {
  public:
    explicit EConvertError(const String &message);

  protected:
    EConvertError(const String &message, const void *raiseAddress);
};

class EDatabaseError : public Exception {
  public:
    explicit EDatabaseError(const String &message);

  protected:
    EDatabaseError(const String &message, const void *raiseAddress);
};

// An error reported by the database engine, with the engine's own message.
class EDBEngineError : public EDatabaseError {
  public:
    explicit EDBEngineError(const String &message);

  protected:
    EDBEngineError(const String &message, const void *raiseAddress);
};

// Misuse of a window or control ("Cannot focus a disabled or invisible window").
class EInvalidOperation : public Exception {
  public:
    explicit EInvalidOperation(const String &message);

  protected:
    EInvalidOperation(const String &message, const void *raiseAddress);
};

// A system resource was refused ("Not enough timers available").
class EOutOfResources : public Exception {
  public:
    explicit EOutOfResources(const String &message);

  protected:
    EOutOfResources(const String &message, const void *raiseAddress);
};

// Text to integer with the run-time library's rules: leading blanks (code 32 only),
// then an optional sign and decimal digits within the 32-bit range, or a hexadecimal
// prefix ($, x, X, 0x, 0X; no sign) and at most eight significant hex digits taken as
// the 32 bits of the value. Anything else raises EConvertError
// "'%s' is not a valid integer value".
int StrToInt(const String &text);
bool TryStrToInt(const String &text, int &value);
// Only the decimal form of the above: an optional sign and decimal digits within the
// 32-bit range, nothing before or after them.
bool tryParseDecimalInt(const String &text, int &value);

// Number, date and time formats of the user's locale. Tests may replace them.
struct TFormatSettings {
    Char DecimalSeparator = '.';
    // In strftime notation, as the C library's LC_TIME gives them (D_FMT, T_FMT);
    // empty: the formats of the LC_TIME locale that the environment names.
    String ShortDateFormat;
    String LongTimeFormat;
};
TFormatSettings &FormatSettings();
// Reads the user's locale: the separator from Qt's default locale (the system's
// unless the program sets another), the date and time formats from the LC_TIME
// locale that the environment names (LC_ALL, LC_TIME, LANG). Neither depends on
// the locale the C library happens to be set to.
void LoadFormatSettingsFromLocale();

// A date in ShortDateFormat, a time in LongTimeFormat, with the month and day
// names and the AM/PM marks of the environment's LC_TIME locale and never a
// time-zone name.
String DateToStr(const QDate &date);
String TimeToStr(const QTime &time);

// General number format: up to 15 significant digits, the locale's decimal
// separator, no thousands separators, exponent form only where the value needs it.
String FloatToStr(double value);
// The inverse of FloatToStr: blanks around the number allowed, the locale's decimal
// separator, an optional exponent. Raises EConvertError "'%s' is not a valid floating point value".
double StrToFloat(const String &text);
bool TryStrToFloat(const String &text, double &value);

String IntToStr(int value);

// printf-style formatting of %s and %d in messages: Format("'%s' is not ...", {text}).
String Format(const String &pattern, const QStringList &arguments);
