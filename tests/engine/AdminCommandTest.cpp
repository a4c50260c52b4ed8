// The administration command, run as its own process.
#include "ProcessRunner.h"
#include "QtPrinting.h"
#include "common/EngineFixture.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

namespace {

// Each test runs the built administration program as a child process and judges it from outside,
// by its exit code, its output and what it leaves on disk. The tests and the program share only
// the fixture's files, so an alias made by one run must be found by the next through the
// configuration. Exit code 0 means success, 1 a failure reported by the engine and 2 a command
// line the program cannot accept.
ProcessResult admin(const QStringList &arguments)
{
    return runProgram(QStringLiteral(ENGINE_ADMIN_PATH), arguments);
}

TEST(AdminCommandTest, CreatesAliasAndStockTable)
{
    EngineFixture fixture(false);
    // The Cyrillic folder name checks that the path survives the arguments, the configuration file
    // and the printed output unchanged.
    const QString database = fixture.folder() + QStringLiteral("/склад/zakaz.db");
    const ProcessResult created = admin({QStringLiteral("create-alias"), QStringLiteral("Zakaz"), database});
    ASSERT_EQ(created.exitCode, 0) << created.err.toStdString();

    const ProcessResult shown = admin({QStringLiteral("show-alias"), QStringLiteral("Zakaz")});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.out.trimmed(), database);

    const ProcessResult schema = runSqliteTool(database, QStringLiteral("PRAGMA table_info(zakaz)"));
    EXPECT_EQ(schema.out,
              QStringLiteral("0|№|INTEGER|0||1\n1|Name|TEXT|0||0\n2|Vsego|INTEGER|0||0\n"
                             "3|prodali|INTEGER|0||0\n4|Cena|REAL|0||0\n5|Ostalos|INTEGER|0||0\n"));
    // AUTOINCREMENT and the collation do not appear in table_info, so they are looked up in the
    // stored CREATE statement.
    const ProcessResult ddl =
        runSqliteTool(database, QStringLiteral("SELECT sql FROM sqlite_master WHERE name='zakaz'"));
    EXPECT_TRUE(ddl.out.contains(QStringLiteral("AUTOINCREMENT")));
    EXPECT_TRUE(ddl.out.contains(QStringLiteral("COLLATE NOCASE")));
}

TEST(AdminCommandTest, NeverEmptiesAnExistingTable)
{
    EngineFixture fixture;
    fixture.insertRows({{QStringLiteral("Болт"), 10, 3, 1.5, 7}});
    const ProcessResult again =
        admin({QStringLiteral("create-alias"), QStringLiteral("Zakaz"), fixture.databasePath()});
    // Repeating the command on an existing database counts as success, and the row must still be
    // there.
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(fixture.rowCount(), 1);
}

TEST(AdminCommandTest, ReportsFailuresWithExitCodes)
{
    EngineFixture fixture(false);
    const struct {
        QStringList arguments;
        int exitCode;
        const char *inMessage;
    } cases[] = {
        {{QStringLiteral("show-alias"), QStringLiteral("Zakaz")}, 1, "Unknown database alias: Zakaz"},
        {{}, 2, "no command given"},
        {{QStringLiteral("drop-everything")}, 2, "unknown command: drop-everything"},
        {{QStringLiteral("create-alias"), QStringLiteral("Zakaz")}, 2, "needs an alias and a database file"},
        {{QStringLiteral("create-alias"), QStringLiteral("Zakaz"), QStringLiteral("/proc/zorvel/zakaz.db")},
         1,
         "Cannot open the database"},
    };
    for (const auto &c : cases) {
        const ProcessResult result = admin(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.inMessage))) << result.err.toStdString();
    }
    const ProcessResult help = admin({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("create-alias <alias> <database-file>")));
}

} // namespace
