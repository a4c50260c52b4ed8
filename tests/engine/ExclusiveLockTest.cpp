// The exclusive open is real: other programs are kept out while it is held.
#include "ProcessRunner.h"
#include "QtPrinting.h"
#include "common/EngineFixture.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

namespace {

// The tests take the exclusive lock on a table through the shared connection and then look at it
// from other processes: the sqlite3 tool, which knows nothing of the engine, and a probe program
// that uses the engine. Separate processes are needed because inside this one every caller gets
// the same connection and would not be locked out. The lock belongs to the connection, so it lasts
// until that is closed.
std::shared_ptr<engine::Connection> stock()
{
    return engine::Session::named(QStringLiteral("Default")).connection(QStringLiteral("Zakaz"));
}

// Runs the probe with an alias and a table. With "read" added it only reads; without it, it asks
// for the exclusive lock itself. It prints "ok" or the error's class and message.
ProcessResult probe(const QStringList &arguments)
{
    return runProgram(QStringLiteral(LOCK_PROBE_PATH), arguments);
}

TEST(ExclusiveLockTest, KeepsOtherProgramsOutWhileHolderWorksOn)
{
    EngineFixture fixture;
    fixture.insertRows({{QStringLiteral("Болт"), 10, 3, 1.5, 7}});
    auto connection = stock();
    connection->acquireExclusive(QStringLiteral("zakaz"));
    EXPECT_TRUE(connection->exclusive());

    const ProcessResult tool =
        runSqliteTool(fixture.databasePath(), QStringLiteral("SELECT count(*) FROM zakaz"));
    EXPECT_NE(tool.exitCode, 0);
    EXPECT_TRUE(tool.err.contains(QStringLiteral("database is locked"))) << tool.err.toStdString();

    const ProcessResult reader =
        probe({QStringLiteral("Zakaz"), QStringLiteral("zakaz"), QStringLiteral("read")});
    EXPECT_EQ(reader.exitCode, 1);
    // The refused read reports the lock without a table name, whereas the refused exclusive
    // request below names the table it asked for.
    EXPECT_EQ(reader.out.trimmed(),
              QStringLiteral("EDBEngineError: ") + engine::messages::tableLocked(QString()));

    const ProcessResult second = probe({QStringLiteral("Zakaz"), QStringLiteral("zakaz")});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.out.trimmed(),
              QStringLiteral("EDBEngineError: ") + engine::messages::tableLocked(QStringLiteral("zakaz")));

    // The holder's own statements, through the same shared connection, go on working.
    EXPECT_EQ(connection->execute(QStringLiteral("UPDATE zakaz SET Vsego = Vsego + 5")), 1);
    engine::Statement read(stock(), QStringLiteral("SELECT Vsego FROM zakaz"));
    ASSERT_TRUE(read.step());
    // The row started at 10 and the update added 5, read back through a second call to stock()
    // that shares the holder's connection.
    EXPECT_EQ(read.int64Value(0), 15);
}

TEST(ExclusiveLockTest, ReleasedWhenTheConnectionCloses)
{
    EngineFixture fixture;
    {
        // The pointer lives in its own block so that the test holds no reference when the sessions
        // are closed; one still held would keep the connection, and with it the lock, alive.
        auto connection = stock();
        connection->acquireExclusive(QStringLiteral("zakaz"));
        connection->execute(QStringLiteral("INSERT INTO zakaz (Name) VALUES ('Винт')"));
    }
    engine::Session::closeAllSessions();
    const ProcessResult tool =
        runSqliteTool(fixture.databasePath(), QStringLiteral("SELECT Name FROM zakaz"));
    EXPECT_EQ(tool.exitCode, 0) << tool.err.toStdString();
    // The row written under the lock is there for another program, so closing the connection did
    // not lose it.
    EXPECT_EQ(tool.out, QStringLiteral("Винт\n"));
    EXPECT_EQ(probe({QStringLiteral("Zakaz"), QStringLiteral("zakaz")}).out.trimmed(), QStringLiteral("ok"));
}

TEST(ExclusiveLockTest, RefusedWhileAnotherProgramWrites)
{
    EngineFixture fixture;
    // The sqlite3 tool holds a write transaction open while it waits on its input.
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), fixture.databasePath()});
    // The word "held" is printed only after BEGIN EXCLUSIVE and the insert have run, so reading it
    // proves that the lock is in place without relying on a delay.
    tool.write("BEGIN EXCLUSIVE; INSERT INTO zakaz (Name) VALUES ('x'); SELECT 'held';\n");
    ASSERT_TRUE(tool.waitForReadyRead(-1));
    ASSERT_EQ(tool.readAllStandardOutput().trimmed(), QByteArray("held"));
    try {
        stock()->acquireExclusive(QStringLiteral("zakaz"));
        ADD_FAILURE() << "lock taken while another program writes";
    } catch (const EDBEngineError &error) {
        EXPECT_EQ(error.Message(), engine::messages::tableLocked(QStringLiteral("zakaz")));
    }
    // The rollback ends the transaction, closing the input lets the tool exit, and waiting for
    // that makes sure its lock is gone before the next attempt.
    tool.write("ROLLBACK;\n");
    tool.closeWriteChannel();
    tool.waitForFinished(-1);
    // The refused attempt must not leave the connection marked as exclusive, and the same
    // connection can then take the lock.
    EXPECT_FALSE(
        engine::Session::named(QStringLiteral("Default")).connection(QStringLiteral("Zakaz"))->exclusive());
    stock()->acquireExclusive(QStringLiteral("zakaz"));
    EXPECT_TRUE(stock()->exclusive());
    engine::Statement count(stock(), QStringLiteral("SELECT count(*) FROM zakaz"));
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.int64Value(0), 0); // the other program's insert was rolled back
}

TEST(ExclusiveLockTest, MissingTableIsNamed)
{
    EngineFixture fixture;
    try {
        // A table that does not exist is reported as not found, not as locked.
        stock()->acquireExclusive(QStringLiteral("sklad"));
        ADD_FAILURE();
    } catch (const EDBEngineError &error) {
        EXPECT_EQ(error.Message(), engine::messages::tableNotFound(QStringLiteral("sklad")));
    }
}

} // namespace
