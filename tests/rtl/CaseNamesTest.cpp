// The names the parameterised tests give their cases: valid for GoogleTest,
// readable, and apart wherever the cases' texts are.
#include "common/CaseNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    const char *text;
    const char *name;
};

TEST(CaseNames, FromWordsJoinsTheWordsAndKeepsNumbersApart)
{
    const NameCase cases[] = {
        {"typed insert, click above", "TypedInsertClickAbove"},
        {"CtrlMWithCarriageReturn", "CtrlMWithCarriageReturn"},
        {"the table's pages", "TheTablesPages"},
        {"price 1050 6", "Price_1050_6"},
        {"Value 5", "Value_5"},
        {"Болт М8", "BoltM8"},
        {"Таблица занята", "TablitsaZanyata"},
        {"Ёж, щука и объём", "YozhShchukaIObyom"},
        {"№ 5", "Numero_5"},
        {"", "Empty"},
        {" ,.;", "Empty"},
    };
    for (const NameCase &c : cases) {
        EXPECT_EQ(case_names::fromWords(c.text), c.name) << c.text;
    }
}

TEST(CaseNames, SpelledKeepsEverySign)
{
    const NameCase cases[] = {
        {"+5", "Plus5"},
        {"5", "5"},
        {"-$1F", "MinusDollar1F"},
        {"   42", "SpaceSpaceSpace42"},
        {"\t12", "Tab12"},
        {"\xC2\xA0"
         "12",
         "NoBreakSpace12"},
        {"12,5", "12Comma5"},
        {"12.5", "12Point5"},
        {"Гайка%", "GaykaPercent"},
        {"ЂЃЄЅІЇЈЉЊЋЌЎЏҐ", "DjGjYeDzIYiJLjNjCKjUDzhG"},
        {"ΣΊΣΥΦΟΣ σίσυφος", "SISYFOSSpacesisyfos"},
        {"Straße", "StraEszette"},
        {"\xD9\xA3", "U0663"},
        {"\xF0\x9F\x98\x80", "U1F600"},
        {"", "Empty"},
    };
    for (const NameCase &c : cases) {
        EXPECT_EQ(case_names::spelled(c.text), c.name) << c.text;
    }
}

// Every letter of the Russian alphabet reads as Latin letters that GoogleTest
// takes, and its capital as the same letters capitalised; the hard and soft
// signs read as nothing.
TEST(CaseNames, EveryRussianLetterReadsAsLatin)
{
    const std::string lower = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    const std::string upper = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
    for (std::size_t at = 0; at < lower.size(); at += 2) {
        const std::string letter = lower.substr(at, 2);
        const std::string name = case_names::spelled(letter);
        const std::string capital = case_names::spelled(upper.substr(at, 2));
        if (letter == "ъ" || letter == "ь") {
            EXPECT_EQ(name, "Empty");
            EXPECT_EQ(capital, "Empty");
            continue;
        }
        for (char c : name) {
            EXPECT_TRUE(c >= 'a' && c <= 'z') << letter << " reads as " << name;
        }
        EXPECT_EQ(capital, char(name[0] - 'a' + 'A') + name.substr(1)) << letter;
    }
}

} // namespace
