// Text to number and back, with the run-time library's rules.
#include "QtPrinting.h"
#include "common/CaseNames.h"
#include "common/UserLocale.h"
#include "platform/rtl/SysUtils.h"

#include <QDate>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Tables of texts and numbers drive the conversions in both directions, each row becoming a test
// of its own or one turn of a loop. Beside a row struct, PrintTo words the row for GoogleTest's
// output, and the name functions build test names, which must be unique within a suite and hold
// only letters, digits and underscores. The float tests share the global FormatSettings: they set
// its decimal separator and have to put it back, or later tests would convert by the wrong rule.
struct IntCase {
    const char *text;
    bool valid;
    // Not looked at when valid is false; refused rows carry 0 as a filler.
    int value;
};

// GoogleTest finds this overload by the argument's namespace, so it has to stay in the same one as
// IntCase.
void PrintTo(const IntCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
    if (c.valid) {
        *os << " reads as " << c.value;
    } else {
        *os << " is refused";
    }
}

// Spelling out each sign keeps near-equal texts apart: "5" becomes Text5 and "+5" becomes
// TextPlus5.
std::string intCaseName(const testing::TestParamInfo<IntCase> &info)
{
    return "Text" + case_names::spelled(info.param.text);
}

class StrToIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTest, FollowsTheConversionRules)
{
    const IntCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    if (c.valid) {
        EXPECT_EQ(StrToInt(text), c.value) << c.text;
        // The form that does not throw has to agree with StrToInt, both in accepting the text and
        // in the value.
        int value = 0;
        EXPECT_TRUE(TryStrToInt(text, value));
        EXPECT_EQ(value, c.value);
    } else {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted: [" << c.text << "]";
        } catch (const EConvertError &error) {
            // The message quotes the text exactly as given, so "12 " keeps its trailing space
            // inside the quotes.
            EXPECT_EQ(error.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
            EXPECT_EQ(error.ClassName(), QStringLiteral("EConvertError"));
        }
    }
}

// Leading spaces and any number of leading zeros are skipped, and $, x, X, 0x and 0X start a
// hexadecimal number. Hexadecimal digits fill 32 bits and are then read as signed: $FFFFFFFF gives
// -1 and 0x00000000FFFFFFFE gives -2. The lowest value is written as -2147483647 - 1 because
// 2147483648 alone does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Accepted, StrToIntTest,
    testing::Values(IntCase{"0", true, 0}, IntCase{"5", true, 5}, IntCase{"+5", true, 5},
                    IntCase{"-5", true, -5}, IntCase{"   42", true, 42}, IntCase{"007", true, 7},
                    IntCase{"2147483647", true, 2147483647},
                    IntCase{"-2147483648", true, int(-2147483647 - 1)},
                    IntCase{"00000000002147483647", true, 2147483647}, IntCase{"$1F", true, 31},
                    IntCase{"$1f", true, 31}, IntCase{"x1F", true, 31}, IntCase{"X10", true, 16},
                    IntCase{"0x10", true, 16}, IntCase{"0XfF", true, 255}, IntCase{"  $A", true, 10},
                    IntCase{"$7FFFFFFF", true, 2147483647}, IntCase{"$FFFFFFFF", true, -1},
                    IntCase{"$80000000", true, int(-2147483647 - 1)}, IntCase{"$000000000001", true, 1},
                    IntCase{"0x00000000FFFFFFFE", true, -2}),
    intCaseName);

// Only plain spaces are skipped, and only in front, so a tab, a no-break space or a trailing space
// is refused. A sign cannot go with a hexadecimal prefix. The ranges end sharply: 2147483648 is
// one too many, and $100000000 needs a 33rd bit. The no-break space is a separate literal because
// \xA0 would otherwise take the following 12 into its escape.
INSTANTIATE_TEST_SUITE_P(
    Refused, StrToIntTest,
    testing::Values(IntCase{"", false, 0}, IntCase{"   ", false, 0}, IntCase{"+", false, 0},
                    IntCase{"-", false, 0}, IntCase{"$", false, 0}, IntCase{"x", false, 0},
                    IntCase{"0x", false, 0}, IntCase{"12a", false, 0}, IntCase{"12 ", false, 0},
                    IntCase{"1 2", false, 0}, IntCase{"12.0", false, 0}, IntCase{"12,0", false, 0},
                    IntCase{"\t12", false, 0},
                    IntCase{"\xC2\xA0"
                            "12",
                            false, 0},
                    IntCase{"- 5", false, 0}, IntCase{"-$1F", false, 0}, IntCase{"+$1F", false, 0},
                    IntCase{"-0x1", false, 0}, IntCase{"2147483648", false, 0},
                    IntCase{"-2147483649", false, 0}, IntCase{"99999999999999999999", false, 0},
                    IntCase{"$100000000", false, 0}, IntCase{"$1G", false, 0}, IntCase{"0x1 ", false, 0},
                    IntCase{"00x1", false, 0}, IntCase{"$ 1", false, 0},
                    IntCase{"\xD9\xA3", false, 0} /* Arabic-Indic three */, IntCase{"пять", false, 0}),
    intCaseName);

struct FloatCase {
    double value;
    char separator;
    const char *text;
};

// "12.5" written with a decimal point or a comma: the name of the separator.
std::string separatorName(char separator)
{
    return separator == ',' ? "DecimalComma" : "DecimalPoint";
}

// Fifteen digits keep the names short, so 0.1 + 0.2 is named 0Point3. Negative zero still prints
// its sign and becomes Minus0, apart from the row for 0.
std::string numberName(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return case_names::spelled(text);
}

void PrintTo(const FloatCase &c, std::ostream *os)
{
    char value[32];
    // Seventeen digits identify a double exactly: 0.1 + 0.2 shows as 0.30000000000000004 here,
    // where fifteen would show 0.3.
    std::snprintf(value, sizeof value, "%.17g", c.value);
    *os << value << " with '" << c.separator << "' writes \"" << c.text << '"';
}

class FloatToStrTest : public testing::TestWithParam<FloatCase> {
  protected:
    // The separator is global and outlives the test, so the point is put back after each row,
    // failed or not.
    void TearDown() override { FormatSettings().DecimalSeparator = '.'; }
};

TEST_P(FloatToStrTest, GeneralFormat)
{
    const FloatCase &c = GetParam();
    FormatSettings().DecimalSeparator = QChar(c.separator);
    EXPECT_EQ(FloatToStr(c.value), QString::fromUtf8(c.text));
}

// Values are rounded to 15 significant digits, so 0.1 + 0.2 writes 0.3, and negative zero loses
// its sign. Plain notation holds up to 15 digits before the separator: 123456789012345 stays
// plain, while 1e15 turns to 1E15, without a plus sign. On the small side 0.00001 is still plain
// and 0.000001 becomes 1E-6.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatToStrTest,
    testing::Values(FloatCase{12.5, '.', "12.5"}, FloatCase{12.5, ',', "12,5"}, FloatCase{3, '.', "3"},
                    FloatCase{0, '.', "0"}, FloatCase{-0.0, '.', "0"}, FloatCase{0.1, '.', "0.1"},
                    FloatCase{-7.25, ',', "-7,25"}, FloatCase{1.0 / 3, '.', "0.333333333333333"},
                    FloatCase{2.0 / 3, '.', "0.666666666666667"}, FloatCase{100, '.', "100"},
                    FloatCase{123456789012345.0, '.', "123456789012345"}, FloatCase{1e15, '.', "1E15"},
                    FloatCase{1e20, '.', "1E20"}, FloatCase{1.5e20, ',', "1,5E20"},
                    FloatCase{-2.5e30, '.', "-2.5E30"}, FloatCase{0.0001, '.', "0.0001"},
                    FloatCase{0.00001, '.', "0.00001"}, FloatCase{0.000001, '.', "1E-6"},
                    FloatCase{1.25e-7, '.', "1.25E-7"}, FloatCase{0.1 + 0.2, '.', "0.3"}),
    [](const testing::TestParamInfo<FloatCase> &info) {
        // 12.5 appears once with each separator, so the separator has to be part of the name.
        return numberName(info.param.value) + "_" + separatorName(info.param.separator);
    });

// A plain TEST without the fixture; the parameterised suite is registered as Cases/FloatToStrTest,
// so the names do not clash.
TEST(FloatToStrTest, RoundTripsThroughStrToFloat)
{
    // Each value has at most 15 significant digits, so the text loses nothing. 1.0 / 3 would not
    // do: its text 0.333333333333333 reads back about six steps of a double away, and
    // EXPECT_DOUBLE_EQ allows four.
    for (double value : {12.5, 3.0, 0.1, -7.25, 1e20, 1.25e-7, 99999.99}) {
        EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(value)), value);
    }
}

struct ParseFloatCase {
    const char *text;
    char separator;
    bool valid;
    // Compared only when valid is true; refused rows carry 0.
    double value;
};

void PrintTo(const ParseFloatCase &c, std::ostream *os)
{
    *os << '"' << c.text << "\" with '" << c.separator << '\'';
    if (c.valid) {
        *os << " reads as " << c.value;
    } else {
        *os << " is refused";
    }
}

class StrToFloatTest : public testing::TestWithParam<ParseFloatCase> {
  protected:
    void TearDown() override { FormatSettings().DecimalSeparator = '.'; }
};

TEST_P(StrToFloatTest, AcceptsTheLocaleSeparatorOnly)
{
    const ParseFloatCase &c = GetParam();
    FormatSettings().DecimalSeparator = QChar(c.separator);
    const QString text = QString::fromUtf8(c.text);
    if (c.valid) {
        EXPECT_DOUBLE_EQ(StrToFloat(text), c.value) << c.text;
    } else {
        try {
            StrToFloat(text);
            ADD_FAILURE() << "accepted: [" << c.text << "]";
        } catch (const EConvertError &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("'%1' is not a valid floating point value").arg(text));
        }
    }
}

// Unlike StrToInt, spaces are allowed on both sides, but not inside as in "1 000". Digits may be
// missing before or after the separator, not on both sides, and an exponent needs digits of its
// own. A value too large for a double, such as 1e999, is refused and does not become infinity; nan
// and hexadecimal are refused too.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrToFloatTest,
    testing::Values(ParseFloatCase{"12.5", '.', true, 12.5}, ParseFloatCase{"12,5", ',', true, 12.5},
                    ParseFloatCase{"12,5", '.', false, 0}, ParseFloatCase{"12.5", ',', false, 0},
                    ParseFloatCase{"  3  ", '.', true, 3}, ParseFloatCase{"-0.5", '.', true, -0.5},
                    ParseFloatCase{"+2", '.', true, 2}, ParseFloatCase{".5", '.', true, 0.5},
                    ParseFloatCase{"5.", '.', true, 5}, ParseFloatCase{"1E20", '.', true, 1e20},
                    ParseFloatCase{"1,5e-3", ',', true, 0.0015}, ParseFloatCase{"", '.', false, 0},
                    ParseFloatCase{".", '.', false, 0}, ParseFloatCase{"1e", '.', false, 0},
                    ParseFloatCase{"12a", '.', false, 0}, ParseFloatCase{"1 000", '.', false, 0},
                    ParseFloatCase{"1e999", '.', false, 0}, ParseFloatCase{"nan", '.', false, 0},
                    ParseFloatCase{"0x10", '.', false, 0}),
    [](const testing::TestParamInfo<ParseFloatCase> &info) {
        return case_names::spelled(info.param.text) + "_" + separatorName(info.param.separator);
    });

// Under a user's locale with a decimal comma the C library writes and reads
// numbers with a comma too; the conversions must not follow it.
struct LocalePriceCase {
    double value;
    const char *text; // with the locale's comma
};

// No value needs more than 15 significant digits, the most FloatToStr writes, so each can come
// back unchanged even where binary cannot hold it exactly, as with 0.3 or 1050.6.
const LocalePriceCase LocalePrices[] = {
    {0.3, "0,3"},     {12.5, "12,5"},       {1050.6, "1050,6"},     {2190, "2190"},
    {4507, "4507"},   {1e15, "1E15"},       {1.5e-300, "1,5E-300"}, {123456789012.345, "123456789012,345"},
    {-12.5, "-12,5"}, {-1050.6, "-1050,6"}, {-2190, "-2190"},       {-1.5e-300, "-1,5E-300"},
};

// The parameter is the name of the locale to run under.
class UnderUserLocale : public testing::TestWithParam<const char *> {};

TEST_P(UnderUserLocale, PricesShowAndReadBackBitForBit)
{
    UserLocale locale(GetParam(), ',');
    // Ends the test with the failure's own text, since the comparisons below mean nothing unless
    // the locale is in force.
    ASSERT_EQ(locale.failure(), "");
    for (const LocalePriceCase &c : LocalePrices) {
        SCOPED_TRACE(c.text);
        const QString text = FloatToStr(c.value);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(text, back));
        // Comparing the bytes is stricter than EXPECT_DOUBLE_EQ, which would let a difference in
        // the last bits pass.
        EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0) << back;
        // Texts such as 2190 and 1E15 have no separator to swap and would rightly be read, so they
        // are passed over.
        if (text.contains(',')) { // the full stop is not this locale's separator
            EXPECT_FALSE(TryStrToFloat(QString(text).replace(',', '.'), back));
        }
    }
}

TEST_P(UnderUserLocale, DateAndTimeFollowTheLocalesTimeFormats)
{
    UserLocale locale(GetParam(), ',');
    ASSERT_EQ(locale.failure(), "");
    EXPECT_EQ(FormatSettings().ShortDateFormat, "%d.%m.%Y");
    // %T stands for %H:%M:%S, which pads the hour: seven o'clock is written 07 below.
    EXPECT_EQ(FormatSettings().LongTimeFormat, "%T");
    EXPECT_EQ(DateToStr(QDate(2026, 12, 19)), "19.12.2026");
    EXPECT_EQ(DateToStr(QDate(2026, 1, 5)), "05.01.2026");
    EXPECT_EQ(TimeToStr(QTime(18, 33, 48)), "18:33:48");
    EXPECT_EQ(TimeToStr(QTime(7, 3, 9)), "07:03:09");
}

INSTANTIATE_TEST_SUITE_P(CommaLocales, UnderUserLocale, testing::Values("ru_RU.UTF-8", "de_DE.UTF-8"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             // Cuts "ru_RU.UTF-8" down to "ru_RU", as a test name may hold neither
                             // the point nor the hyphen.
                             return std::string(info.param).substr(0, 5);
                         });

// A time-zone conversion in a stored format prints nothing: no zone name is invented.
TEST(DateTimeFormats, TimeZoneConversionsPrintNothing)
{
    // The whole settings are copied and put back at the end; a failed EXPECT does not leave the
    // test, so the last line still runs.
    const TFormatSettings saved = FormatSettings();
    FormatSettings().LongTimeFormat = "%H:%M:%S %Z%z";
    // The space at the end is the one before %Z in the format; both zone conversions add nothing
    // after it.
    EXPECT_EQ(TimeToStr(QTime(17, 33, 0)), "17:33:00 ");
    FormatSettings() = saved;
}

TEST(FormatTest, ReplacesPlaceholdersInOrder)
{
    EXPECT_EQ(Format("'%s' is not a valid integer value", {"12a"}),
              QStringLiteral("'12a' is not a valid integer value"));
    // %d takes its argument as text, like %s, and %% writes one per cent sign without using up an
    // argument.
    EXPECT_EQ(Format("%s: %d rows, 100%%", {"Table1", "5"}), QStringLiteral("Table1: 5 rows, 100%"));
    // A placeholder with no argument left is replaced by nothing.
    EXPECT_EQ(Format("%s and %s", {"only"}), QStringLiteral("only and "));
    // Text put in for a placeholder is not searched for placeholders again.
    EXPECT_EQ(Format("%s", {"%s"}), QStringLiteral("%s"));
    EXPECT_EQ(IntToStr(-42), QStringLiteral("-42"));
}

} // namespace
