// LIKE folds Cyrillic case as it does Latin; NOCASE sorts as a Russian reader expects.
#include "ProcessRunner.h"
#include "QtPrinting.h"
#include "common/CaseNames.h"
#include "common/EngineFixture.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

namespace {

// Checks the LIKE and the NOCASE order that the engine gives SQLite, at two levels. The LikeTest,
// LikeFunctionTest and CollationTest cases go through the engine's connection, mostly by way of
// scalar(), and need an EngineFixture made first. The CollationOrderTest cases use no fixture:
// Comparer puts the engine's functions on an in-memory database, and its answers are held against
// referenceOrder(), the alphabet, or a second Comparer with SQLite's own NOCASE. That lets them
// compare very many pairs cheaply.
std::shared_ptr<engine::Connection> stock()
{
    return engine::Session::named(QStringLiteral("Default")).connection(QStringLiteral("Zakaz"));
}

// Arguments are bound by position, the first as parameter 1. An invalid QVariant can mean either
// that the value is NULL or that there was no row, so use it where the query is sure to give a row
// or where both mean the same.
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

// Prints the case as the claim under test, for example "Болт" LIKE "Бол" is false.
void PrintTo(const LikeCase &c, std::ostream *os)
{
    *os << '"' << c.text << "\" LIKE \"" << c.pattern << "\" is " << (c.matches ? "true" : "false");
}

class LikeTest : public testing::TestWithParam<LikeCase> {
  protected:
    // Being a member, the fixture is ready before the test body opens the connection and lasts
    // until the body has ended.
    EngineFixture fixture;
};

TEST_P(LikeTest, MatchesCaseInsensitively)
{
    const LikeCase &c = GetParam();
    // The text is parameter 1 and the pattern parameter 2. SQLite passes them to the function the
    // other way round, pattern first, as the like('а%', n) call further down shows.
    const QVariant result = scalar(QStringLiteral("SELECT ?1 LIKE ?2"),
                                   {QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)});
    EXPECT_EQ(result.toInt(), c.matches ? 1 : 0) << c.text << " LIKE " << c.pattern;
}

// Some cases need a second look. "001023" never has three zeros in a row, so %000% fails. "Г_ка"
// has four characters against the five of Гайка. In "аааб" the first а is not followed by б, so
// %аб has to try again from later places. Folding goes letter by letter, so ß does not become ss,
// and Е and ё stay different letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, LikeTest,
    testing::Values(LikeCase{"БОЛТ М8", "болт%", true}, LikeCase{"болт м8", "БОЛТ%", true},
                    LikeCase{"Болт", "бОлТ", true}, LikeCase{"Ёлка", "ёлка", true},
                    LikeCase{"ёлка", "ЁЛКА", true}, LikeCase{"Елка", "ёлка", false},
                    LikeCase{"ЂЃЄЅІЇЈЉЊЋЌЎЏ", "ђѓєѕіїјљњћќўџ", true}, LikeCase{"Ґудзик", "ґУДЗИК", true},
                    LikeCase{"Bolt", "bOLT", true}, LikeCase{"Гайка М8 000123", "%000%", true},
                    LikeCase{"Гайка М8 001023", "%000%", false}, LikeCase{"Гайка", "%айк%", true},
                    LikeCase{"Гайка", "Г_йка", true}, LikeCase{"Гайка", "Г_ка", false},
                    LikeCase{"Гайка", "%", true}, LikeCase{"", "%", true}, LikeCase{"", "_", false},
                    LikeCase{"Гайка", "%а", true}, LikeCase{"Гайка", "%%к%_", true},
                    LikeCase{"аааб", "%аб", true}, LikeCase{"ааа", "%аб", false},
                    LikeCase{"Straße", "STRASSE", false},
                    LikeCase{"ΣΊΣΥΦΟΣ", "σίσυφος", true} /* final sigma folds to sigma */,
                    LikeCase{"Ωμέγα", "ωΜΈΓΑ", true}, LikeCase{"Болт", "Бол", false}),
    [](const testing::TestParamInfo<LikeCase> &info) {
        // Both text and pattern go into the name, since one text such as Гайка stands in several
        // cases and GoogleTest needs each name to be unique.
        return case_names::spelled(info.param.text) + "_Like_" + case_names::spelled(info.param.pattern);
    });

TEST(LikeFunctionTest, HandlesNullEscapeAndColumns)
{
    EngineFixture fixture;
    fixture.insertRows({{QStringLiteral("БОЛТ М8"), 1, 0, 1.0, 1},
                        {QStringLiteral("болт м10"), 1, 0, 1.0, 1},
                        {QStringLiteral("Гайка 100%"), 1, 0, 1.0, 1},
                        {std::nullopt, 1, 0, 1.0, 1}});
    // The text after the name differs, М8 and м10, but both bolts match whatever their case.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM zakaz WHERE Name LIKE :p"), {QStringLiteral("Болт%")})
            .toInt(),
        2);
    // With ! as the escape, the pattern means any text that ends in a real percent sign, so only
    // "Гайка 100%" fits.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM zakaz WHERE Name LIKE '%!%' ESCAPE '!'")).toInt(),
              1);
    // The row without a name is not counted: NULL NOT LIKE anything is NULL, which WHERE treats as
    // false. That leaves Гайка alone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM zakaz WHERE Name NOT LIKE 'болт%'")).toInt(), 1);
    EXPECT_FALSE(scalar(QStringLiteral("SELECT NULL LIKE 'a'")).isValid());
    // An escape has to be exactly one character, and two raise an error instead of being cut to
    // the first.
    EXPECT_THROW(scalar(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'xy'")), EDBEngineError);
}

TEST(LikeFunctionTest, IsRegisteredDeterministic)
{
    EngineFixture fixture;
    // Only deterministic functions are allowed in a generated column.
    EXPECT_NO_THROW(
        stock()->execute(QStringLiteral("CREATE TABLE like_probe (n TEXT, m INTEGER AS (like('а%', n)))")));
}

TEST(CollationTest, SortsNamesInRussianOrder)
{
    EngineFixture fixture;
    // ё is a letter of its own, not a variant of е: Ель comes before Ёж although ж precedes л in
    // the alphabet. Latin Bolt precedes all Cyrillic names because its codes are lower.
    const QStringList shuffled = {
        QStringLiteral("жук"),    QStringLiteral("Ёж"),      QStringLiteral("ель"),    QStringLiteral("Ель"),
        QStringLiteral("ёлка"),   QStringLiteral("Ежевика"), QStringLiteral("Болт"),   QStringLiteral("БОЛТ"),
        QStringLiteral("болт"),   QStringLiteral("Анкер"),   QStringLiteral("яблоко"), QStringLiteral("Bolt"),
        QStringLiteral("Зубило"), QStringLiteral("Болт М8"), QStringLiteral("эмаль")};
    std::vector<StockRow> rows;
    for (const QString &name : shuffled)
        rows.push_back({name, 1, 0, 1.0, 1});
    fixture.insertRows(rows);
    engine::Statement query(stock(), QStringLiteral("SELECT Name FROM zakaz ORDER BY name"));
    QStringList sorted;
    while (query.step())
        sorted.append(query.textValue(0));
    // Names that differ only in case are equal, so they stand together in any order.
    const std::vector<QStringList> expected = {
        {QStringLiteral("Bolt")},
        {QStringLiteral("Анкер")},
        {QStringLiteral("БОЛТ"), QStringLiteral("Болт"), QStringLiteral("болт")},
        {QStringLiteral("Болт М8")},
        {QStringLiteral("Ежевика")},
        {QStringLiteral("Ель"), QStringLiteral("ель")},
        {QStringLiteral("Ёж")},
        {QStringLiteral("ёлка")},
        {QStringLiteral("жук")},
        {QStringLiteral("Зубило")},
        {QStringLiteral("эмаль")},
        {QStringLiteral("яблоко")}};
    // Marks where the current group starts in the sorted rows. At 2, for instance, the next three
    // rows must be the three spellings of Болт; both sides are sorted before comparing, so their
    // order among themselves does not matter.
    qsizetype at = 0;
    for (const QStringList &group : expected) {
        QStringList got = sorted.mid(at, group.size());
        got.sort();
        QStringList want = group;
        want.sort();
        EXPECT_EQ(got, want) << "at " << at;
        at += group.size();
    }
    // The groups add up to all 15 names, so a missing or extra row shows here.
    EXPECT_EQ(at, sorted.size());
}

TEST(CollationTest, EqualityFoldsCaseWithoutTieBreak)
{
    EngineFixture fixture;
    // The sign is that of left compared with right: -1 for before, 0 for equal, 1 for after. Pairs
    // given in both directions, such as Е and ё, check that swapping the sides swaps the answer. A
    // trailing blank counts, so "Болт" comes before "Болт " and is not equal to it.
    const struct {
        const char *left;
        const char *right;
        int sign;
    } cases[] = {
        {"е", "ё", -1},
        {"ё", "ж", -1},
        {"Ё", "ж", -1},
        {"ЁЖ", "ёж", 0},
        {"ёж", "ЁЖ", 0},
        {"ёж", "ёж", 0},
        {"Ежи", "ёж", -1},
        {"а", "А", 0},
        {"Я", "а", 1},
        {"abc", "ABD", -1},
        {"Болт", "Болт ", -1},
        {"abc", "ABC", 0},
        {"Болт M8", "БОЛТ m8", 0},
        {"Е", "ё", -1},
        {"ё", "Е", 1},
        {"Деталь ё", "деталь Я", -1},
    };
    // Two questions settle three outcomes: when both less and equal are 0, as for "Я" and "а", the
    // left text must be the greater.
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
    stock()->execute(QStringLiteral("INSERT INTO zakaz (Name, Vsego) VALUES (?, ?)"),
                     {QStringLiteral("ёлка"), 3});
    engine::Session::closeAllSessions();
    // The tool can sort this column because the collation has the name NOCASE, which stock SQLite
    // also knows; a name of the engine's own would make it fail. Latin comes before Cyrillic in
    // either order, so the expected output holds for the tool's rules too.
    const ProcessResult read = runSqliteTool(
        fixture.databasePath(), QStringLiteral("INSERT INTO zakaz (Name) VALUES ('Bolt'); SELECT Name FROM "
                                               "zakaz ORDER BY name; PRAGMA integrity_check"));
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.out, QStringLiteral("Bolt\nёлка\nok\n"));
}

// A bare SQLite handle, with or without the engine's text functions, to compare
// texts the way a sort or an index does.
class Comparer {
  public:
    // The functions are registered before the statement is prepared, since that is when SQLite
    // looks up the NOCASE it will use. Without them the built-in one applies. Subtracting the two
    // comparisons gives 1, 0 or -1.
    explicit Comparer(bool engineFunctions)
    {
        sqlite3_open(":memory:", &m_db);
        if (engineFunctions)
            engine::registerTextFunctions(m_db);
        sqlite3_prepare_v2(m_db, "SELECT (?1 > ?2 COLLATE NOCASE) - (?1 < ?2 COLLATE NOCASE)", -1, &m_stmt,
                           nullptr);
    }
    // The statement goes first: sqlite3_close refuses to close a handle that still has one.
    ~Comparer()
    {
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
    }
    int operator()(const QString &left, const QString &right)
    {
        // A null QString becomes an empty byte array whose pointer is not null, so it is bound as
        // an empty text. Bound as NULL, it would make the result NULL, which reads as 0 and would
        // look like equality with everything.
        const QByteArray l = left.toUtf8(), r = right.toUtf8();
        sqlite3_bind_text(m_stmt, 1, l.constData(), int(l.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_stmt, 2, r.constData(), int(r.size()), SQLITE_TRANSIENT);
        sqlite3_step(m_stmt);
        const int sign = sqlite3_column_int(m_stmt, 0);
        // Needed before the next call, which binds new texts to the same statement.
        sqlite3_reset(m_stmt);
        return sign;
    }

  private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// The order a Russian reader expects, worked out on whole code points: each one
// case-folded, ё straight after е, then code order; a text that is the start of
// another comes first.
int referenceOrder(const QString &left, const QString &right)
{
    // Doubling each folded code leaves an odd number free after it, and ё takes the one after е.
    // So е is 0x86A, ё is 0x86B and ж is 0x86C, and no other letter can share the weight of ё.
    const auto weights = [](const QString &text) {
        std::vector<quint32> result;
        for (char32_t cp : text.toUcs4()) {
            const char32_t folded = QChar::toCaseFolded(cp);
            result.push_back(folded == 0x451 ? (0x435u << 1) | 1u : quint32(folded) << 1);
        }
        return result;
    };
    const std::vector<quint32> l = weights(left), r = weights(right);
    // This also settles texts of different length: when one runs out with everything equal so far,
    // the shorter is less.
    if (std::lexicographical_compare(l.begin(), l.end(), r.begin(), r.end()))
        return -1;
    return l == r ? 0 : 1;
}

// The printable characters of Windows-1251 above ASCII (0x98 is unassigned).
const char16_t Windows1251UpperHalf[] =
    u"ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—™љ›њќћџ\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї°±Ііґµ¶·ё№є»јЅѕї"
    u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";

// Gives 496 names: 95 ASCII characters, three entries for each of the 127 upper characters, and 20
// chosen ones. For each upper character the two longer entries differ in the case of the shared
// start, and one has an extra 1 at the end, so folding and the shorter-first rule are tried
// together.
QStringList sampleNames()
{
    QStringList names;
    for (char c = 0x20; c < 0x7F; ++c)
        names << QString(QChar(c));
    const QString upper = QString::fromUtf16(Windows1251UpperHalf);
    for (QChar c : upper) {
        names << QString(c);
        // A long shared start that ends inside the letter's UTF-8 bytes for
        // Cyrillic (the lead byte is often the same).
        names << QStringLiteral("Деталь ") + c << QStringLiteral("ДЕТАЛЬ ") + c + QStringLiteral("1");
    }
    names << QStringLiteral("Болт") << QStringLiteral("БОЛТ") << QStringLiteral("болт")
          << QStringLiteral("бОлТ М8") << QStringLiteral("Болт М10") << QStringLiteral("Bolt")
          << QStringLiteral("BOLT") << QStringLiteral("bolt 8") << QStringLiteral("Ёлка")
          << QStringLiteral("ёлка") << QStringLiteral("Елка") << QStringLiteral("елка")
          << QStringLiteral("Ёж") << QStringLiteral("еж") << QStringLiteral("Ежевика")
          << QStringLiteral("Гайка М8 Zn") << QStringLiteral("гайка м8 zN") << QStringLiteral("Гайка м8")
          << QString() << QStringLiteral(" ");
    return names;
}

TEST(CollationOrderTest, MatchesTheReferenceOrderOverEveryWindows1251Character)
{
    // The upper half has 128 places and one is unassigned. The check guards the table above
    // against a lost or doubled character, which would quietly shrink what the test covers.
    ASSERT_EQ(QString::fromUtf16(Windows1251UpperHalf).size(), 127);
    Comparer collation(true);
    const QStringList names = sampleNames();
    int wrong = 0;
    // Each name meets every name, itself included and in both directions, which makes 496 × 496 =
    // 246,016 comparisons.
    for (const QString &left : names) {
        for (const QString &right : names) {
            const int expected = referenceOrder(left, right);
            const int got = collation(left, right);
            // wrong goes up only on a mismatch, because && skips the right side otherwise. Just
            // the first ten are described, so a broken order does not flood the output; the total
            // is checked at the end.
            if (got != expected && ++wrong <= 10)
                ADD_FAILURE() << left.toStdString() << " vs " << right.toStdString() << ": " << got
                              << ", expected " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(CollationOrderTest, CyrillicLettersFollowTheAlphabetWithYoAfterYe)
{
    Comparer collation(true);
    const QString alphabet = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    const QString capitals = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    // Letter i is equal to its own capital and comes before every later one, so all pairs are
    // covered, neighbours such as е and ё among them. The second comparison swaps the sides and
    // puts a long start in different case before the letters, so the answer must turn to 1.
    for (qsizetype i = 0; i < alphabet.size(); ++i) {
        EXPECT_EQ(collation(alphabet.mid(i, 1), capitals.mid(i, 1)), 0) << i;
        for (qsizetype j = i + 1; j < alphabet.size(); ++j) {
            EXPECT_EQ(collation(alphabet.mid(i, 1), capitals.mid(j, 1)), -1) << i << " " << j;
            EXPECT_EQ(
                collation(QStringLiteral("Деталь ") + capitals[j], QStringLiteral("деталь ") + alphabet[i]),
                1)
                << i << " " << j;
        }
    }
}

TEST(CollationOrderTest, AgreesWithTheStockNocaseOnAscii)
{
    Comparer collation(true);
    Comparer stockNocase(false);
    QStringList names;
    // These include the signs from [ to `, whose codes lie between the capitals and the small
    // letters. They show which way folding goes: the stock order folds to small letters, so _ (5F)
    // comes before A, taken as a (61); folding to capitals would put it after. The longer names
    // try the same characters behind a start in mixed case.
    for (char c = 0x20; c < 0x7F; ++c)
        names << QString(QChar(c)) << QStringLiteral("Ab") + QChar(c)
              << QStringLiteral("aB") + QChar(c) + QChar(c);
    names << QStringLiteral("abc") << QStringLiteral("ABC") << QStringLiteral("Abc ") << QString();
    // The first difference ends the test, since the order must match the stock one completely
    // here.
    for (const QString &left : names)
        for (const QString &right : names)
            ASSERT_EQ(collation(left, right), stockNocase(left, right))
                << left.toStdString() << " vs " << right.toStdString();
}

} // namespace
