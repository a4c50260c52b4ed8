// LIKE folds Cyrillic case as it does Latin; NOCASE sorts as a Russian reader expects.
#include "QtPrinting.h"
#include "common/EngineFixture.h"
#include "ProcessRunner.h"
#include "engine/Engine.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

std::shared_ptr<engine::Connection> stock()
{
    return engine::Session::named(QStringLiteral("Default")).connection(QStringLiteral("Zakaz"));
}

QVariant scalar(const QString &sql, const std::vector<QVariant> &arguments = {})
{
    engine::Statement statement(stock(), sql);
    for (size_t i = 0; i < arguments.size(); ++i)
        statement.bind(int(i) + 1, arguments[i]);
    return statement.step() ? statement.value(0) : QVariant();
}

struct LikeCase {
    const char *text;
    const char *pattern;
    bool matches;
};

class LikeTest : public testing::TestWithParam<LikeCase> {
protected:
    EngineFixture fixture;
};

TEST_P(LikeTest, MatchesCaseInsensitively)
{
    const LikeCase &c = GetParam();
    const QVariant result =
        scalar(QStringLiteral("SELECT ?1 LIKE ?2"), {QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)});
    EXPECT_EQ(result.toInt(), c.matches ? 1 : 0) << c.text << " LIKE " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LikeTest,
    testing::Values(LikeCase{"БОЛТ М8", "болт%", true}, LikeCase{"болт м8", "БОЛТ%", true},
                    LikeCase{"Болт", "бОлТ", true}, LikeCase{"Ёлка", "ёлка", true}, LikeCase{"ёлка", "ЁЛКА", true},
                    LikeCase{"Елка", "ёлка", false}, LikeCase{"ЂЃЄЅІЇЈЉЊЋЌЎЏ", "ђѓєѕіїјљњћќўџ", true},
                    LikeCase{"Ґудзик", "ґУДЗИК", true}, LikeCase{"Bolt", "bOLT", true},
                    LikeCase{"Гайка М8 000123", "%000%", true}, LikeCase{"Гайка М8 001023", "%000%", false},
                    LikeCase{"Гайка", "%айк%", true}, LikeCase{"Гайка", "Г_йка", true}, LikeCase{"Гайка", "Г_ка", false},
                    LikeCase{"Гайка", "%", true}, LikeCase{"", "%", true}, LikeCase{"", "_", false},
                    LikeCase{"Гайка", "%а", true}, LikeCase{"Гайка", "%%к%_", true}, LikeCase{"аааб", "%аб", true},
                    LikeCase{"ааа", "%аб", false}, LikeCase{"Straße", "STRASSE", false},
                    LikeCase{"ΣΊΣΥΦΟΣ", "σίσυφος", true} /* final sigma folds to sigma */,
                    LikeCase{"Ωμέγα", "ωΜΈΓΑ", true}, LikeCase{"Болт", "Бол", false}));

TEST(LikeFunctionTest, HandlesNullEscapeAndColumns)
{
    EngineFixture fixture;
    fixture.insertRows({{QStringLiteral("БОЛТ М8"), 1, 0, 1.0, 1},
                        {QStringLiteral("болт м10"), 1, 0, 1.0, 1},
                        {QStringLiteral("Гайка 100%"), 1, 0, 1.0, 1},
                        {std::nullopt, 1, 0, 1.0, 1}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM zakaz WHERE Name LIKE :p"), {QStringLiteral("Болт%")}).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM zakaz WHERE Name LIKE '%!%' ESCAPE '!'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM zakaz WHERE Name NOT LIKE 'болт%'")).toInt(), 1);
    EXPECT_FALSE(scalar(QStringLiteral("SELECT NULL LIKE 'a'")).isValid());
    EXPECT_THROW(scalar(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'xy'")), EDBEngineError);
}

TEST(LikeFunctionTest, IsRegisteredDeterministic)
{
    EngineFixture fixture;
    // Only deterministic functions are allowed in an index expression.
    EXPECT_NO_THROW(stock()->execute(QStringLiteral("CREATE INDEX like_probe ON zakaz (like('а%', Name))")));
}

TEST(CollationTest, SortsNamesInRussianOrder)
{
    EngineFixture fixture;
    const QStringList shuffled = {QStringLiteral("жук"),   QStringLiteral("Ёж"),    QStringLiteral("ель"),
                                  QStringLiteral("Ель"),   QStringLiteral("ёлка"),  QStringLiteral("Ежевика"),
                                  QStringLiteral("Болт"),  QStringLiteral("БОЛТ"),  QStringLiteral("болт"),
                                  QStringLiteral("Анкер"), QStringLiteral("яблоко"), QStringLiteral("Bolt"),
                                  QStringLiteral("Зубило"), QStringLiteral("Болт М8"), QStringLiteral("эмаль")};
    std::vector<StockRow> rows;
    for (const QString &name : shuffled)
        rows.push_back({name, 1, 0, 1.0, 1});
    fixture.insertRows(rows);
    engine::Statement query(stock(), QStringLiteral("SELECT Name FROM zakaz ORDER BY name"));
    QStringList sorted;
    while (query.step())
        sorted.append(query.textValue(0));
    const QStringList expected = {QStringLiteral("Bolt"),  QStringLiteral("Анкер"),  QStringLiteral("БОЛТ"),
                                  QStringLiteral("Болт"),  QStringLiteral("болт"),   QStringLiteral("Болт М8"),
                                  QStringLiteral("Ежевика"), QStringLiteral("Ель"),  QStringLiteral("ель"),
                                  QStringLiteral("Ёж"),    QStringLiteral("ёлка"),   QStringLiteral("жук"),
                                  QStringLiteral("Зубило"), QStringLiteral("эмаль"), QStringLiteral("яблоко")};
    EXPECT_EQ(sorted, expected);
}

TEST(CollationTest, OrderIsTotalAndCaseFoldedForEquality)
{
    EngineFixture fixture;
    const struct {
        const char *left;
        const char *right;
        int sign;
    } cases[] = {
        {"е", "ё", -1}, {"ё", "ж", -1}, {"Ё", "ж", -1}, {"ЁЖ", "ёж", -1}, {"ёж", "ЁЖ", 1}, {"ёж", "ёж", 0},
        {"Ежи", "ёж", -1}, {"а", "А", 1}, {"Я", "а", 1}, {"abc", "ABD", -1}, {"Болт", "Болт ", -1},
    };
    for (const auto &c : cases) {
        const QString left = QString::fromUtf8(c.left), right = QString::fromUtf8(c.right);
        const int less = scalar(QStringLiteral("SELECT ?1 < ?2 COLLATE NOCASE"), {left, right}).toInt();
        const int equal = scalar(QStringLiteral("SELECT ?1 = ?2 COLLATE NOCASE"), {left, right}).toInt();
        EXPECT_EQ(less, c.sign < 0 ? 1 : 0) << c.left << " < " << c.right;
        EXPECT_EQ(equal, c.sign == 0 ? 1 : 0) << c.left << " = " << c.right;
    }
}

TEST(CollationTest, FileStaysUsableByTheSqliteTool)
{
    EngineFixture fixture;
    stock()->execute(QStringLiteral("INSERT INTO zakaz (Name, Vsego) VALUES (?, ?)"), {QStringLiteral("ёлка"), 3});
    engine::Session::closeAllSessions();
    const ProcessResult read = runSqliteTool(
        fixture.databasePath(),
        QStringLiteral("INSERT INTO zakaz (Name) VALUES ('Bolt'); SELECT Name FROM zakaz ORDER BY name; PRAGMA integrity_check"));
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.out, QStringLiteral("Bolt\nёлка\nok\n"));
}

}  // namespace
