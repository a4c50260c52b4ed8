// The engine's messages for what goes wrong with files, tables and statements.
#include "QtPrinting.h"
#include "common/EngineFixture.h"
#include "platform/engine/Engine.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// The tests provoke failures and compare the text of the resulting EDBEngineError with what
// engine::messages builds for the same names. stock() goes through the session, so repeated calls
// share one connection until the sessions are closed; a test that changes the file must close them
// first or ask for the connection only afterwards. messageOf() runs an action and turns the error
// into its text.
std::shared_ptr<engine::Connection> stock()
{
    return engine::Session::named(QStringLiteral("Default")).connection(QStringLiteral("Zakaz"));
}

// An action that raises nothing gives "(no error)", which matches none of the expected messages.
// Exceptions of other types pass through and fail the test.
QString messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EDBEngineError &error) {
        return error.Message();
    }
    return QStringLiteral("(no error)");
}

TEST(EngineErrorsTest, NamesMissingTablesAndColumns)
{
    EngineFixture fixture;
    const struct {
        const char *sql;
        QString message;
    } cases[] = {
        {"SELECT * FROM sklad", engine::messages::tableNotFound(QStringLiteral("sklad"))},
        {"SELECT Kolvo FROM zakaz", engine::messages::columnNotFound(QStringLiteral("Kolvo"))},
        {"SELEKT * FROM zakaz",
         engine::messages::statementRejected(QStringLiteral("near \"SELEKT\": syntax error"))},
        {"", engine::messages::statementRejected(QStringLiteral("the statement is empty"))},
    };
    // The statement is built and dropped without being stepped, so these errors must already arise
    // when it is constructed.
    for (const auto &c : cases)
        EXPECT_EQ(messageOf([&] { engine::Statement(stock(), QString::fromUtf8(c.sql)); }), c.message)
            << c.sql;
    EXPECT_EQ(messageOf([&] { stock()->columns(QStringLiteral("sklad")); }),
              engine::messages::tableNotFound(QStringLiteral("sklad")));
}

TEST(EngineErrorsTest, DamagedFileIsReportedNotCrashed)
{
    EngineFixture fixture(false);
    engine::Configuration::writeAlias(QStringLiteral("Zakaz"), fixture.databasePath());
    // The first content has no SQLite header at all. The second has the correct 16 bytes,
    // including the closing zero, followed by 4080 bytes of filler, 4096 in all, so it fails only
    // after the header string has matched.
    const QByteArray contents[] = {
        QByteArray("this is a text file, not a database\n").repeated(200),
        QByteArray("SQLite format 3").append('\0').append(QByteArray(4080, '\x7f')),
    };
    for (const QByteArray &content : contents) {
        // Without this, the session could hand out a connection opened earlier instead of opening
        // the rewritten file.
        engine::Session::closeAllSessions();
        QFile file(fixture.databasePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closing flushes QFile's buffer, so the engine reads the complete content.
        file.close();
        EXPECT_EQ(messageOf([] { stock(); }), engine::messages::damagedDatabase(fixture.databasePath()));
    }
}

TEST(EngineErrorsTest, ReadOnlyFileRefusesWritesButReads)
{
    EngineFixture fixture;
    fixture.insertRows({{QStringLiteral("Болт"), 10, 3, 1.5, 7}});
    // The row is inserted while the file is still writable, and the connection is asked for only
    // after the change.
    QFile::setPermissions(fixture.databasePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    auto connection = stock();
    engine::Statement read(connection, QStringLiteral("SELECT Name FROM zakaz"));
    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.textValue(0), QStringLiteral("Болт"));
    EXPECT_EQ(messageOf([&] { connection->execute(QStringLiteral("UPDATE zakaz SET Vsego = 11")); }),
              engine::messages::readOnlyDatabase());
    // Write permission comes back before the fixture uses the file again. The value is still 10,
    // so the refused update changed nothing.
    QFile::setPermissions(fixture.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(fixture.query(QStringLiteral("SELECT Vsego FROM zakaz")).at(0).at(0).toInt(), 10);
}

TEST(EngineErrorsTest, MapsResultCodesToTheEngineMessages)
{
    EngineFixture fixture;
    sqlite3 *db = stock()->handle();
    // The codes are passed in directly, so a full disk or a damaged file need not be staged.
    // SQLITE_READONLY_DBMOVED is an extended code, 1032, whose low byte is 8, the plain
    // SQLITE_READONLY, and it must give the same message.
    const struct {
        int code;
        QString message;
    } cases[] = {
        {SQLITE_BUSY, engine::messages::tableLocked(QStringLiteral("zakaz"))},
        {SQLITE_LOCKED, engine::messages::tableLocked(QStringLiteral("zakaz"))},
        {SQLITE_READONLY, engine::messages::readOnlyDatabase()},
        {SQLITE_READONLY_DBMOVED, engine::messages::readOnlyDatabase()},
        {SQLITE_FULL, engine::messages::diskFull()},
        {SQLITE_CORRUPT, engine::messages::damagedDatabase(fixture.databasePath())},
        {SQLITE_NOTADB, engine::messages::damagedDatabase(fixture.databasePath())},
    };
    for (const auto &c : cases)
        EXPECT_EQ(messageOf([&] { engine::raiseEngineError(db, c.code, QStringLiteral("zakaz")); }),
                  c.message)
            << c.code;
    // One message is checked literally, since the comparisons above would follow any change of
    // wording.
    EXPECT_EQ(engine::messages::diskFull(), QStringLiteral("The disk is full; the change was not saved"));
}

} // namespace
