// Field texts: conversion of typed text with the field's message, display texts
// by kind, and the size limit of text fields.
#include "StockDataSets.h"
#include "common/CaseNames.h"

namespace {

// Typed text is put into the fields of a one-row table and read back as value, display text and
// stored data. SetUp leaves that row in editing, because fields refuse values outside it, so a
// test can call SetText at once and Post when the database matters. The parameterised classes
// derive from this fixture and run the same check over refused texts, accepted integers and name
// endings. The decimal separator is shared by the whole program and must be back at '.' after each
// test.
class FieldText : public testing::Test {
  protected:
    void SetUp() override
    {
        fixture.insertRows({{QString("Болт"), 10, 3, 12.5, std::nullopt}});
        stock.table->Open();
        stock.table->Edit();
    }
    // Runs after a failed test too, so a comma set in one test cannot change how later tests read
    // prices.
    void TearDown() override { FormatSettings().DecimalSeparator = '.'; }
    EngineFixture fixture;
    StockTable stock;
};

// One text that must be refused; integerField chooses between Vsego (true) and Cena (false), and
// message is the full error text expected.
struct RefusedText {
    const char *text;
    bool integerField;
    const char *message;
};

// The test library finds this by argument type and uses it to show the case in failure reports
// instead of raw bytes.
void PrintTo(const RefusedText &c, std::ostream *os)
{
    *os << '"' << c.text << "\" refused by " << (c.integerField ? "Vsego" : "Cena");
}

// FieldText is a plain fixture without parameters, so the parameter interface is added beside it.
class RefusedTextCase : public FieldText, public testing::WithParamInterface<RefusedText> {};

TEST_P(RefusedTextCase, RaisesConvertErrorAndKeepsTheValue)
{
    const RefusedText c = GetParam();
    // The two fields have different pointer types; casting one to the base class gives the
    // conditional a common type.
    TField *field = c.integerField ? static_cast<TField *>(stock.vsego) : stock.cena;
    // Kept as a copy, to show afterwards that the refused text changed nothing: 10 stays in Vsego,
    // 12.5 in Cena.
    const QVariant before = field->Value();
    try {
        field->SetText(QString::fromUtf8(c.text));
        FAIL() << "accepted " << c.text;
    } catch (const EConvertError &error) {
        EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(field->Value(), before);
}

// 2147483648 is one more than the largest 32-bit integer, so it is refused and not wrapped. "12,5"
// fails for Cena because the separator is a point here; with a comma as separator such a text is
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTextCase,
    testing::Values(RefusedText{"12a", true, "'12a' is not a valid integer value for field 'Vsego'"},
                    RefusedText{"1-2", true, "'1-2' is not a valid integer value for field 'Vsego'"},
                    RefusedText{"-", true, "'-' is not a valid integer value for field 'Vsego'"},
                    RefusedText{"2147483648", true,
                                "'2147483648' is not a valid integer value for field 'Vsego'"},
                    RefusedText{"$1F", true, "'$1F' is not a valid integer value for field 'Vsego'"},
                    RefusedText{"1,5", true, "'1,5' is not a valid integer value for field 'Vsego'"},
                    RefusedText{"12,5", false, "'12,5' is not a valid floating point value for field 'Cena'"},
                    RefusedText{"abc", false, "'abc' is not a valid floating point value for field 'Cena'"}),
    [](const testing::TestParamInfo<RefusedText> &info) {
        // Test names must be unique and made of letters, digits and underscores, so the field is
        // put in front and the text is spelled out.
        return (info.param.integerField ? "Vsego_" : "Cena_") + case_names::spelled(info.param.text);
    });

// One text that must be accepted, with the integer it gives.
struct AcceptedInteger {
    const char *text;
    int value;
};

void PrintTo(const AcceptedInteger &c, std::ostream *os)
{
    *os << '"' << c.text << "\" reads as " << c.value;
}

class AcceptedIntegerCase : public FieldText, public testing::WithParamInterface<AcceptedInteger> {};

TEST_P(AcceptedIntegerCase, DecimalWithSignAndBlanksAround)
{
    stock.vsego->SetText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(stock.vsego->AsInteger(), GetParam().value);
}

// Both ends of the 32-bit range are accepted. The lowest value is written as -2147483647 - 1
// because the literal 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(Cases, AcceptedIntegerCase,
                         testing::Values(AcceptedInteger{"42", 42}, AcceptedInteger{"-7", -7},
                                         AcceptedInteger{"+5", 5}, AcceptedInteger{"  12 ", 12},
                                         AcceptedInteger{"2147483647", 2147483647},
                                         AcceptedInteger{"-2147483648", -2147483647 - 1}),
                         [](const testing::TestParamInfo<AcceptedInteger> &info) {
                             return "Text" + case_names::spelled(info.param.text);
                         });

// Empty text means no value for integer, price and name alike. The display text is then empty,
// although AsInteger reads an empty field as 0.
TEST_F(FieldText, EmptyTextMakesTheFieldEmpty)
{
    for (TField *field : std::vector<TField *>{stock.vsego, stock.cena, stock.name}) {
        field->SetText("");
        EXPECT_TRUE(field->IsNull()) << field->FieldName().toStdString();
        EXPECT_EQ(field->DisplayText(), QString());
    }
    EXPECT_EQ(stock.vsego->AsInteger(), 0);
}

TEST_F(FieldText, PriceFollowsTheDecimalSeparator)
{
    EXPECT_EQ(stock.cena->DisplayText(), QString("12.5"));
    FormatSettings().DecimalSeparator = ',';
    EXPECT_EQ(stock.cena->DisplayText(), QString("12,5"));
    // Reading follows the same separator as display, so a shown price can be typed back.
    stock.cena->SetText("7,25");
    EXPECT_DOUBLE_EQ(stock.cena->AsFloat(), 7.25);
    stock.cena->SetAsFloat(3);
    // A whole number is shown without separator or trailing zeros.
    EXPECT_EQ(stock.cena->DisplayText(), QString("3"));
}

TEST_F(FieldText, NameKeepsItsFirstHundredCharacters)
{
    // Eighteen letters and signs repeated ten times make 180 characters, well over the limit of
    // 100. Each takes one UTF-16 unit, so left(100) is exactly the expected cut.
    const QString longName = QString("ЁёЂЃЄЅІЇЈЉЊЋЌЎЏҐґ№").repeated(10);
    stock.name->SetAsString(longName);
    EXPECT_EQ(stock.name->AsString(), longName.left(100));
    stock.table->Post();
    EXPECT_EQ(fixture.query("SELECT Name FROM zakaz")[0][0].toString(), longName.left(100));
}

// A name of 99 letters plus this ending puts the first character of the ending at the limit. The
// strings are UTF-8 bytes; kept is the part that must survive.
struct NameEnding {
    const char *what;
    const char *ending; // after 99 letters
    const char *kept;   // what of the ending the name keeps
};

void PrintTo(const NameEnding &c, std::ostream *os)
{
    *os << c.what;
}

class NameEndingCase : public FieldText, public testing::WithParamInterface<NameEnding> {};

// The hundredth character is never split: a character outside the Basic
// Multilingual Plane (two UTF-16 units) or a letter with a combining mark.
TEST_P(NameEndingCase, TheCutKeepsWholeCharacters)
{
    // Leaves room for exactly one more character, however many UTF-16 units it takes.
    const QString letters = QString("Ж").repeated(99);
    const QString typed = letters + QString::fromUtf8(GetParam().ending);
    const QString expected = letters + QString::fromUtf8(GetParam().kept);
    // The value and the typed text go through separate setters, and both must cut at the same
    // place.
    stock.name->SetAsString(typed);
    EXPECT_EQ(stock.name->AsString(), expected);
    stock.name->SetText(typed);
    EXPECT_EQ(stock.name->Text(), expected);
    stock.table->Post();
    EXPECT_EQ(fixture.query("SELECT Name FROM zakaz")[0][0].toString(), expected);
}

// The limit counts whole characters: an emoji in the last place makes 101 UTF-16 units, and a
// letter with two marks makes 102. Whatever follows that hundredth character is dropped.
INSTANTIATE_TEST_SUITE_P(
    Endings, NameEndingCase,
    testing::Values(NameEnding{"EmojiAsTheHundredth", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                    NameEnding{"EmojiThenMore", "\xF0\x9F\x98\x80xyz", "\xF0\x9F\x98\x80"},
                    NameEnding{"CombiningAccentAsTheHundredth", "e\xCC\x81", "e\xCC\x81"},
                    NameEnding{"CombiningAccentThenMore", "e\xCC\x81xyz", "e\xCC\x81"},
                    NameEnding{"TwoCombiningMarksThenEmoji", "a\xCC\x81\xCC\xA3\xF0\x9F\x98\x80",
                               "a\xCC\x81\xCC\xA3"}),
    [](const testing::TestParamInfo<NameEnding> &info) { return std::string(info.param.what); });

TEST_F(FieldText, DisplayTextsAlignmentAndWidthByKind)
{
    // Ends the edit begun in SetUp, so the texts are those of the stored row.
    stock.table->Cancel();
    struct KindCase {
        TField *field;
        TAlignment alignment;
        int width;
        const char *text;
    };
    // Numbers are right-aligned and 10 wide; the name is left-aligned, and its width equals its
    // limit of 100 characters.
    const std::vector<KindCase> cases = {{stock.vsego, taRightJustify, 10, "10"},
                                         {stock.number, taRightJustify, 10, "1"},
                                         {stock.cena, taRightJustify, 10, "12.5"},
                                         {stock.name, taLeftJustify, 100, "Болт"}};
    for (const KindCase &c : cases) {
        EXPECT_EQ(c.field->Alignment(), c.alignment) << c.field->FieldName().toStdString();
        EXPECT_EQ(c.field->DisplayWidth(), c.width) << c.field->FieldName().toStdString();
        EXPECT_EQ(c.field->DisplayText(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.field->Text(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.field->DisplayName(), c.field->FieldName());
    }
}

TEST_F(FieldText, ValidCharactersByKind)
{
    EXPECT_TRUE(stock.vsego->IsValidChar('7'));
    // A character is judged alone: '-' is valid here although the text "-" by itself is refused as
    // a number.
    EXPECT_TRUE(stock.vsego->IsValidChar('-'));
    EXPECT_FALSE(stock.vsego->IsValidChar('e'));
    // The price also takes the exponent letter, which an integer field does not.
    EXPECT_TRUE(stock.cena->IsValidChar('e'));
    EXPECT_TRUE(stock.cena->IsValidChar('.'));
    EXPECT_FALSE(stock.cena->IsValidChar('x'));
    EXPECT_TRUE(stock.name->IsValidChar(QChar(0x0401)));
}

} // namespace
