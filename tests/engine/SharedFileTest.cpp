// The file shared with other tools: a write is on disk when it returns, whatever
// statements of the connection stand part-way; the exclusive open holds on a
// read-only file; writes and new indexes never leave an index that the stock
// sqlite3 tool finds out of order.
#include "ProcessRunner.h"
#include "QtPrinting.h"
#include "common/EngineFixture.h"
#include "platform/engine/Engine.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Works on one database file from two sides, the engine inside this process and other programs
// started beside it, and compares what each of them sees. A typical test builds an EngineFixture,
// acts through stock(), and then asks the sqlite3 tool about the file through toolOutput(), while
// messageOf() turns an engine refusal into text that can be compared. The read-only tests use the
// lock probe or a second session as the rival for the file. Order matters: sessions are closed
// before the tool's final integrity checks, and the test with its own transaction relies on
// repeated stock() calls reaching the same connection.
std::shared_ptr<engine::Connection> stock()
{
    return engine::Session::named(QStringLiteral("Default")).connection(QStringLiteral("Zakaz"));
}

// A failed run comes back as text starting with "error: ", so a failed expectation shows the
// tool's own message. Trimming drops the last line break only at the ends: "4321\n" becomes
// "4321", while "ok\n10" keeps the break between its two results.
QString toolOutput(const EngineFixture &fixture, const QString &sql)
{
    const ProcessResult result = runSqliteTool(fixture.databasePath(), sql);
    return result.exitCode == 0 ? result.out.trimmed() : QStringLiteral("error: ") + result.err.trimmed();
}

// Success gives the fixed text "(no error)" instead of an empty string, so one comparison covers
// both outcomes. Only Exception and what derives from it is caught; anything else goes on to the
// test framework.
QString messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &error) {
        return error.Message();
    }
    return QStringLiteral("(no error)");
}

// The texts are UTF-8 and are decoded with fromUtf8 where they are used. The label has two uses:
// it ends the test's name, and the test body compares it with "Delete", so renaming that case
// changes what the test expects.
struct WriteCase {
    const char *label;
    const char *sql;
    const char *check;    // run by the sqlite3 tool afterwards
    const char *expected; // what it prints
};

// GoogleTest finds this overload by the argument's type and uses it to describe the case; without
// it the struct would be printed as raw bytes.
void PrintTo(const WriteCase &c, std::ostream *os)
{
    *os << c.label << ": " << c.sql;
}

class CommitBeforeReturn : public testing::TestWithParam<WriteCase> {};

TEST_P(CommitBeforeReturn, AWriteIsOnDiskWhileOtherStatementsStandPartWay)
{
    const WriteCase &c = GetParam();
    EngineFixture fixture;
    // These rows are numbered 1 to 500, which the cases count on: the inserted row is looked up
    // under 501, and deleting one row leaves 499.
    fixture.insertGeneratedRows(500);
    auto connection = stock();
    // Two reads of the same connection that nobody told about the write.
    engine::Statement byNumber(connection, QStringLiteral("SELECT \"№\" FROM zakaz ORDER BY \"№\""));
    engine::Statement byName(connection, QStringLiteral("SELECT Name FROM zakaz ORDER BY name"));
    // Twenty rows of 500 leave both reads well short of their end. They stand part-way in
    // different manners: byNumber is walking the table itself, while byName, with no index on Name
    // to follow, is handing out rows already sorted.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(byNumber.step());
        ASSERT_TRUE(byName.step());
    }
    EXPECT_TRUE(byNumber.busy());

    engine::Statement write(connection, QString::fromUtf8(c.sql));
    // step() tells whether there is a row to read, so a finished write returns false.
    EXPECT_FALSE(write.step());
    // The tool is another process and sees only committed data. It is asked while all three
    // statements still exist, so nothing but the write itself can have caused the commit.
    EXPECT_EQ(toolOutput(fixture, QString::fromUtf8(c.check)), QString::fromUtf8(c.expected));

    // The reads were reset for the write and tell their owner so; they run again.
    EXPECT_FALSE(byNumber.busy());
    EXPECT_FALSE(byName.busy());
    ASSERT_TRUE(byNumber.step());
    // A reset read starts again at the first row, which is № 1, or № 2 once the Delete case has
    // removed the first. Making one side a std::string compares the characters; two plain char
    // pointers would compare addresses.
    EXPECT_EQ(byNumber.int64Value(0), c.label == std::string("Delete") ? 2 : 1);
}

// The Update case touches row 30, which byNumber has not reached after its 20 steps, and the
// Delete case removes row 1, which it has already passed.
INSTANTIATE_TEST_SUITE_P(Cases, CommitBeforeReturn,
                         testing::Values(WriteCase{"Update", "UPDATE zakaz SET Vsego = 4321 WHERE \"№\" = 30",
                                                   "SELECT Vsego FROM zakaz WHERE \"№\" = 30", "4321"},
                                         WriteCase{"Insert", "INSERT INTO zakaz (Name) VALUES ('Шплинт')",
                                                   "SELECT Name FROM zakaz WHERE \"№\" = 501", "Шплинт"},
                                         WriteCase{"Delete", "DELETE FROM zakaz WHERE \"№\" = 1",
                                                   "SELECT count(*) FROM zakaz", "499"}),
                         [](const testing::TestParamInfo<WriteCase> &info) {
                             // GoogleTest takes only letters, digits and underscores here, and
                             // each name just once.
                             return std::string(info.param.label);
                         });

// Without the "read" argument the probe asks for the exclusive lock. It prints "ok" and exits 0 if
// it gets it, or prints the error's class and message and exits 1. A lock it wins ends with its
// process, so a successful call does not block later steps.
ProcessResult secondInstance()
{
    return runProgram(QStringLiteral(LOCK_PROBE_PATH), {QStringLiteral("Zakaz"), QStringLiteral("zakaz")});
}

TEST(ReadOnlyFile, TheExclusiveOpenKeepsASecondInstanceOut)
{
    EngineFixture fixture;
    fixture.insertRows({{QStringLiteral("Болт"), 10, 3, 1.5, 7}});
    // The row has to be inserted before this, while the file can still be written.
    QFile::setPermissions(fixture.databasePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    {
        // The block ends this test's own hold on the connection before closeAllSessions() is
        // called below.
        auto connection = stock();
        connection->acquireExclusive(QStringLiteral("zakaz"));
        const ProcessResult second = secondInstance();
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_EQ(second.out.trimmed(), QStringLiteral("EDBEngineError: ") +
                                            engine::messages::tableLocked(QStringLiteral("zakaz")));
        // Another tool still reads the file; nobody writes it.
        EXPECT_EQ(toolOutput(fixture, QStringLiteral("SELECT Name FROM zakaz")), QStringLiteral("Болт"));
        // Only the exit code is compared, so the tool's wording does not matter; the value read at
        // the end of the test shows that the row was left alone.
        EXPECT_NE(
            runSqliteTool(fixture.databasePath(), QStringLiteral("UPDATE zakaz SET Vsego = 1")).exitCode, 0);
        // The holder must still be able to use its connection after the others have tried the
        // file. A query changes no rows, hence 0.
        EXPECT_EQ(connection->execute(QStringLiteral("SELECT 1")), 0);
    }
    engine::Session::closeAllSessions();
    // Closing lets the next instance in.
    EXPECT_EQ(secondInstance().out.trimmed(), QStringLiteral("ok"));
    QFile::setPermissions(fixture.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    // Vsego is still the 10 it was inserted with, so the refused UPDATE left no trace.
    EXPECT_EQ(toolOutput(fixture, QStringLiteral("PRAGMA integrity_check; SELECT Vsego FROM zakaz")),
              QStringLiteral("ok\n10"));
}

TEST(ReadOnlyFile, ASecondSessionOfTheSameProgramIsKeptOutToo)
{
    EngineFixture fixture;
    QFile::setPermissions(fixture.databasePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    auto first = stock();
    first->acquireExclusive(QStringLiteral("zakaz"));
    // Another session name gives a second connection to the same file within one process. The
    // probe test does not cover this, because POSIX file locks belong to a process and do not by
    // themselves keep two handles of one process apart.
    auto second = engine::Session::named(QStringLiteral("Other")).connection(QStringLiteral("Zakaz"));
    EXPECT_EQ(messageOf([&] { second->acquireExclusive(QStringLiteral("zakaz")); }),
              engine::messages::tableLocked(QStringLiteral("zakaz")));
    // A refused request must not leave the connection believing that it holds the lock.
    EXPECT_FALSE(second->exclusive());
    QFile::setPermissions(fixture.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
}

// An unused index or refused is an empty string, not a null pointer, because the code reads the
// first character to tell whether there is one.
struct EngineWriteCase {
    const char *label;
    const char *index;   // made with the sqlite3 tool first, or empty
    const char *sql;     // run through the engine
    const char *refused; // index named in the refusal, or empty
};

void PrintTo(const EngineWriteCase &c, std::ostream *os)
{
    *os << c.label << ": " << c.sql << (*c.refused ? " refused" : " accepted");
}

// The plain tests further down use the same suite name but do not derive from this class. The
// parameterised ones run under the prefix Cases/, which keeps the two groups apart.
class NocaseOrderWrites : public testing::TestWithParam<EngineWriteCase> {};

TEST_P(NocaseOrderWrites, NoWriteLeavesAnIndexTheStockToolFindsOutOfOrder)
{
    const EngineWriteCase &c = GetParam();
    EngineFixture fixture;
    // The names mix е, ё and Latin letters because the two orders part there. The stock NOCASE
    // folds only A to Z and otherwise compares bytes, so it puts ё (D1 91) after я (D1 8F), while
    // the engine puts it straight after е.
    fixture.insertRows({{QStringLiteral("Гайка"), 1, 0, 1.0, 1},
                        {QStringLiteral("ёрш"), 1, 0, 1.0, 1},
                        {QStringLiteral("Ель"), 1, 0, 1.0, 1},
                        {QStringLiteral("abc"), 1, 0, 1.0, 1}});
    if (*c.index) {
        ASSERT_EQ(runSqliteTool(fixture.databasePath(), QString::fromUtf8(c.index)).exitCode, 0);
    }
    // The case's own statement runs first, and a refusal there skips the inserts. In the accepted
    // cases all six inserts must pass as well, so the index that was let through is also written
    // to.
    const QString message = messageOf([&] {
        stock()->execute(QString::fromUtf8(c.sql));
        for (const char *name : {"ЁЛКА", "ель", "ABC", "Яблоко", "bolt", "Болт"})
            stock()->execute(QStringLiteral("INSERT INTO zakaz (Name) VALUES (?)"),
                             {QString::fromUtf8(name)});
    });
    const QString refused = QString::fromUtf8(c.refused);
    EXPECT_EQ(message, refused.isEmpty() ? QStringLiteral("(no error)")
                                         : engine::messages::nocaseIndex(refused, QStringLiteral("zakaz")));
    engine::Session::closeAllSessions();
    // The tool checks with its own NOCASE, so an index holding entries in the engine's order would
    // be reported here.
    EXPECT_EQ(toolOutput(fixture, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// BINARY compares bytes and Vsego holds numbers, so both programs agree on those two indexes and
// writes go on. In the unique case № makes each key distinct, so duplicate names cannot be what
// causes the refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, NocaseOrderWrites,
    testing::Values(EngineWriteCase{"IndexByTheTool", "CREATE INDEX byName ON zakaz (Name)",
                                    "UPDATE zakaz SET Name = 'юла' WHERE Name = 'abc'", "byName"},
                    EngineWriteCase{"IndexByTheProgram", "", "CREATE INDEX byName ON zakaz (Name)", "byName"},
                    EngineWriteCase{"UniqueIndexByTheProgram", "",
                                    "CREATE UNIQUE INDEX byName ON zakaz (Name, \"№\")", "byName"},
                    EngineWriteCase{"BinaryIndexByTheProgram", "",
                                    "CREATE INDEX byName ON zakaz (Name COLLATE BINARY)", ""},
                    EngineWriteCase{"QuantityIndexByTheTool", "CREATE INDEX byQty ON zakaz (Vsego)",
                                    "DELETE FROM zakaz WHERE Name = 'ABC'", ""}),
    [](const testing::TestParamInfo<EngineWriteCase> &info) { return std::string(info.param.label); });

TEST(NocaseOrderWrites, AnIndexRefusedWhenMadeIsNotLeftBehind)
{
    EngineFixture fixture;
    EXPECT_THROW(stock()->execute(QStringLiteral("CREATE INDEX byName ON zakaz (Name)")), EDBEngineError);
    // The count can be exactly 0 because № is the table's rowid and needs no index of its own.
    EXPECT_EQ(toolOutput(fixture, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'")),
              QStringLiteral("0"));
    // Inside the caller's own transaction the index is undone as well, so even a
    // commit afterwards leaves none.
    stock()->execute(QStringLiteral("BEGIN"));
    // This row must survive the refusal that follows: only the failed CREATE INDEX is undone, not
    // the caller's transaction, so the COMMIT still has the row to write.
    stock()->execute(QStringLiteral("INSERT INTO zakaz (Name) VALUES ('Болт')"));
    EXPECT_THROW(stock()->execute(QStringLiteral("CREATE INDEX byName ON zakaz (Name)")), EDBEngineError);
    stock()->execute(QStringLiteral("COMMIT"));
    EXPECT_EQ(toolOutput(fixture, QStringLiteral("SELECT Name FROM zakaz; PRAGMA integrity_check")),
              QStringLiteral("Болт\nok"));
    EXPECT_EQ(toolOutput(fixture, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'")),
              QStringLiteral("0"));
}

// Rebuilding an index (REINDEX, VACUUM) writes it in the engine's order, so a
// rebuild that takes in an index the stock tool keeps in NOCASE order is refused
// as a write is.
TEST(NocaseOrderWrites, ARebuildOfAnIndexInNocaseOrderIsRefused)
{
    // The list reaches the same index in each way: everything, by index, by table, by collation
    // and with the schema name. The last entry adds a leading blank and lower case, so recognising
    // the statement must not depend on its exact spelling.
    const char *const rebuilds[] = {"REINDEX",        "REINDEX byName",      "REINDEX zakaz",
                                    "REINDEX NOCASE", "REINDEX main.byName", "VACUUM",
                                    " vacuum main"};
    for (const char *rebuild : rebuilds) {
        SCOPED_TRACE(rebuild);
        // Each statement gets a fresh database, so one rebuild cannot affect the next.
        EngineFixture fixture;
        // Names whose Russian order is not the stock tool's byte order.
        fixture.insertRows({{QStringLiteral("Ёлка"), 1, 0, 1.0, 1},
                            {QStringLiteral("гайка"), 1, 0, 1.0, 1},
                            {QStringLiteral("Ель"), 1, 0, 1.0, 1},
                            {QStringLiteral("яблоко"), 1, 0, 1.0, 1},
                            {QStringLiteral("БОЛТ"), 1, 0, 1.0, 1},
                            {QStringLiteral("ёрш"), 1, 0, 1.0, 1}});
        // The tool has to make this index, since the engine refuses to create one in this order.
        ASSERT_EQ(runSqliteTool(fixture.databasePath(), QStringLiteral("CREATE INDEX byName ON zakaz (Name)"))
                      .exitCode,
                  0);
        EXPECT_EQ(messageOf([&] { stock()->execute(QString::fromUtf8(rebuild)); }),
                  engine::messages::nocaseIndex(QStringLiteral("byName"), QStringLiteral("zakaz")));
        engine::Session::closeAllSessions();
        EXPECT_EQ(toolOutput(fixture, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
    // A rebuild of indexes in other orders goes on.
    EngineFixture fixture;
    fixture.insertRows({{QStringLiteral("Болт"), 1, 0, 1.0, 1}});
    ASSERT_EQ(
        runSqliteTool(fixture.databasePath(), QStringLiteral("CREATE INDEX byQty ON zakaz (Vsego)")).exitCode,
        0);
    EXPECT_EQ(messageOf([&] { stock()->execute(QStringLiteral("REINDEX")); }), QStringLiteral("(no error)"));
    // The comment in front must not change how the statement is treated.
    EXPECT_EQ(messageOf([&] { stock()->execute(QStringLiteral("/* tidy */ VACUUM")); }),
              QStringLiteral("(no error)"));
    engine::Session::closeAllSessions();
    EXPECT_EQ(toolOutput(fixture, QStringLiteral("PRAGMA integrity_check; SELECT Name FROM zakaz")),
              QStringLiteral("ok\nБолт"));
}

} // namespace
