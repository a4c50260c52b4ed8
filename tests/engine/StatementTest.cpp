// Statements: the system's own SQL, bound parameters, metadata and durability.
#include "QtPrinting.h"
#include "common/EngineFixture.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

namespace {

// Runs SQL through the engine's Statement and Connection and checks the results, the column
// details, the errors and what reaches the file. Each test creates an EngineFixture first, then
// opens the connection through stock(); rows are prepared and read back through the fixture, so a
// result does not rest only on the connection under test. Statements follow one cycle: bind, step,
// read the values, and reset before the next round.
std::shared_ptr<engine::Connection> stock()
{
    return engine::Session::named(QStringLiteral("Default")).connection(QStringLiteral("Zakaz"));
}

TEST(StatementTest, RunsTheReportQueryWithTheNumeroColumnUnquoted)
{
    EngineFixture fixture;
    fixture.insertRows({{QStringLiteral("Гайка"), 5, 1, 2.5, 4}, {QStringLiteral("Болт"), 10, 3, 12.5, 7}});
    // SQLite accepts characters above ASCII in a bare name, so № needs no quotes.
    engine::Statement query(
        stock(), QStringLiteral("SELECT №, Name, Vsego, prodali, Ostalos,Cena FROM zakaz Zakaz ORDER BY №"));
    ASSERT_EQ(query.columnCount(), 6);
    EXPECT_EQ(query.columnName(0), QStringLiteral("№"));
    // The origin is the real table, not the alias Zakaz that the query gives it.
    EXPECT_EQ(query.originTable(0), QStringLiteral("zakaz"));
    EXPECT_EQ(query.originColumn(5), QStringLiteral("Cena"));
    EXPECT_EQ(query.declaredType(5), QStringLiteral("REAL"));
    ASSERT_TRUE(query.step());
    // Rows are numbered from 1 as they are inserted, so Гайка comes first here although Болт
    // precedes it by name.
    EXPECT_EQ(query.int64Value(0), 1);
    EXPECT_EQ(query.textValue(1), QStringLiteral("Гайка"));
    EXPECT_EQ(query.value(5), QVariant(2.5));
    ASSERT_TRUE(query.step());
    EXPECT_EQ(query.value(1), QVariant(QStringLiteral("Болт")));
    EXPECT_FALSE(query.step());
}

TEST(StatementTest, BindsParametersAsDataNeverAsText)
{
    EngineFixture fixture;
    // The texts hold quotes, a comment sign, something that looks like a named parameter, LIKE
    // wildcards and letters outside Russian. The null string at the end must stay last, because
    // the checks below treat the last row as the NULL one.
    const QString nasty[] = {
        QStringLiteral("O'Brien's bolt"),          QStringLiteral("a:b :Name ;"),
        QStringLiteral("'; DROP TABLE zakaz; --"), QStringLiteral("\"№\" 100%_"),
        QStringLiteral("ЁЖ ђѓєѕіїјљњћќўџ ґ"),      QString(),
    };
    auto connection = stock();
    engine::Statement insert(connection, QStringLiteral("INSERT INTO zakaz (Name, Vsego) VALUES (?, ?)"));
    for (const QString &name : nasty) {
        // A null QString is turned into an invalid QVariant, which is stored as NULL and not as an
        // empty text.
        insert.bind(1, name.isNull() ? QVariant() : QVariant(name));
        insert.bind(2, 7);
        EXPECT_FALSE(insert.step());
        // SQLite refuses new values on a statement that has been stepped and not reset, so the
        // next round's bind needs this.
        insert.reset();
    }
    const auto rows =
        fixture.query(QStringLiteral("SELECT Name, Vsego FROM zakaz ORDER BY 1 IS NULL, rowid"));
    ASSERT_EQ(rows.size(), std::size(nasty));
    // Rows come back in the order they were inserted, so row i belongs to nasty[i]. The loop stops
    // one short of the end, and the NULL name is checked on its own.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0].toString(), nasty[i]);
        EXPECT_EQ(rows[i][1].toInt(), 7);
    }
    EXPECT_FALSE(rows.back()[0].isValid());

    // A numbered parameter used twice is bound in both places; one past the last is refused.
    engine::Statement twice(connection,
                            QStringLiteral("SELECT count(*) FROM zakaz WHERE Vsego = ?1 OR prodali = ?1"));
    twice.bind(1, 7);
    ASSERT_TRUE(twice.step());
    // All six rows have Vsego 7, so one bind must serve both places to count six. The highest
    // parameter number is 1, which is why binding 2 throws.
    EXPECT_EQ(twice.int64Value(0), qint64(std::size(nasty)));
    EXPECT_THROW(twice.bind(2, 1), EDBEngineError);
}

TEST(StatementTest, RefusesASecondStatementInOneText)
{
    EngineFixture fixture;
    fixture.insertRows({{QStringLiteral("Болт"), 1, 0, 1.0, 1}});
    // SQLite compiles only the first statement of a text and hands back the rest, so without a
    // check the DELETE would be dropped silently. The constructor throws instead; a lone semicolon
    // with blanks after it does not count as a second statement.
    EXPECT_THROW(engine::Statement(stock(), QStringLiteral("SELECT 1; DELETE FROM zakaz")), EDBEngineError);
    EXPECT_NO_THROW(engine::Statement(stock(), QStringLiteral("SELECT 1;  ")));
    EXPECT_EQ(fixture.rowCount(), 1);
}

TEST(StatementTest, PostedRowIsDurableAndNumbersAreNeverReused)
{
    EngineFixture fixture;
    auto connection = stock();
    EXPECT_EQ(
        connection->execute(QStringLiteral("INSERT INTO zakaz (Name) VALUES (?)"), {QStringLiteral("Шайба")}),
        1);
    const qint64 first = connection->lastInsertRowid();
    // A fresh connection of another handle sees the row as soon as execute returns.
    EXPECT_EQ(fixture.query(QStringLiteral("SELECT Name FROM zakaz WHERE № = %1").arg(first))
                  .at(0)
                  .at(0)
                  .toString(),
              QStringLiteral("Шайба"));
    connection->execute(QStringLiteral("DELETE FROM zakaz"));
    connection->execute(QStringLiteral("INSERT INTO zakaz (Name) VALUES (?)"), {QStringLiteral("Винт")});
    // Left to its default, SQLite numbers a new row one above the highest present, so an emptied
    // table would start at 1 again. The new number must exceed even that of the deleted row.
    EXPECT_GT(connection->lastInsertRowid(), first);
    EXPECT_EQ(fixture.query(QStringLiteral("PRAGMA journal_mode")).at(0).at(0).toString(),
              QStringLiteral("delete"));
    // This setting belongs to a connection and not to the file, so it has to be asked through the
    // engine's own.
    engine::Statement sync(connection, QStringLiteral("PRAGMA synchronous"));
    ASSERT_TRUE(sync.step());
    EXPECT_EQ(sync.int64Value(0), 2); // FULL
}

TEST(StatementTest, FailedStatementLeavesTheTableUnchanged)
{
    EngineFixture fixture;
    fixture.exec(QStringLiteral("CREATE TRIGGER no_negative BEFORE UPDATE ON zakaz WHEN NEW.Vsego < 0 "
                                "BEGIN SELECT RAISE(ABORT, 'negative stock'); END"));
    // Taking 3 away gives 1 - 3 = -2, which the trigger rejects, and 5 - 3 = 2, which it would
    // allow. Both rows must keep their old values, since the statement fails as a whole.
    fixture.insertRows({{QStringLiteral("А"), 1, 0, 1.0, 1}, {QStringLiteral("Б"), 5, 0, 1.0, 5}});
    try {
        stock()->execute(QStringLiteral("UPDATE zakaz SET Vsego = Vsego - 3"));
        ADD_FAILURE() << "update went through";
    } catch (const EDBEngineError &error) {
        EXPECT_EQ(error.Message(), engine::messages::statementRejected(QStringLiteral("negative stock")));
    }
    const auto rows = fixture.query(QStringLiteral("SELECT Vsego FROM zakaz ORDER BY №"));
    EXPECT_EQ(rows.at(0).at(0).toInt(), 1);
    EXPECT_EQ(rows.at(1).at(0).toInt(), 5);
}

TEST(SchemaTest, DescribesTheStockTable)
{
    EngineFixture fixture;
    auto connection = stock();
    EXPECT_TRUE(connection->tableExists(QStringLiteral("zakaz")));
    EXPECT_TRUE(connection->tableExists(QStringLiteral("ZAKAZ")));
    EXPECT_FALSE(connection->tableExists(QStringLiteral("zakaz2")));
    const auto columns = connection->columns(QStringLiteral("zakaz"));
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(columns[0].name, QStringLiteral("№"));
    EXPECT_TRUE(columns[0].primaryKey);
    EXPECT_EQ(columns[4].declaredType, QStringLiteral("REAL"));
    EXPECT_EQ(connection->rowidColumn(QStringLiteral("zakaz")), QStringLiteral("№"));
    // № counts as indexed because it is the rowid, by which the table itself is ordered.
    EXPECT_TRUE(connection->hasIndexLedBy(QStringLiteral("zakaz"), QStringLiteral("№")));
    EXPECT_FALSE(connection->hasIndexLedBy(QStringLiteral("zakaz"), QStringLiteral("Name")));

    fixture.exec(QStringLiteral(
        "CREATE TABLE plain (n INTEGER, Name TEXT); CREATE INDEX plain_name ON plain (Name, n)"));
    // Only the first column of an index counts: plain_name leads with Name, so n, its second
    // column, gives false. Column names match in any case.
    EXPECT_TRUE(connection->hasIndexLedBy(QStringLiteral("plain"), QStringLiteral("name")));
    EXPECT_FALSE(connection->hasIndexLedBy(QStringLiteral("plain"), QStringLiteral("n")));
    // INTEGER alone does not make n the rowid; it would have to be the primary key too. A table
    // without such a column gives an empty name.
    EXPECT_EQ(connection->rowidColumn(QStringLiteral("plain")), QString());
}

} // namespace
