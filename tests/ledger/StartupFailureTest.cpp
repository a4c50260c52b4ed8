// Start-up failures run the program's entry in a child process: the error box
// "Application Error" with the error's class, module and address on its first
// line and its message on the second, and exit code 1.
#include "common/EngineFixture.h"
#include "platform/data/DB.h"
#include "platform/engine/Engine.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What the child process reported. The captions and texts run in parallel, one entry of each per
// message box, and an exit code of -1 means that the probe never ended by itself.
struct ProbeResult {
    int exitCode = -1;
    bool started = false;
    QStringList captions;
    QStringList texts;
};

// Runs the probe to its end and parses what it printed. The child gets this process's environment
// plus two settings: the offscreen platform, so that no display is needed, and the fixture's
// configuration path, so that it resolves the alias to the same test database.
ProbeResult RunProbe(const EngineFixture &db)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("LEDGER_ENGINE_CONFIG", db.configPath());
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(STARTUP_PROBE_PATH), {});
    ProbeResult result;
    // A hanging start-up is cut off after 60 seconds. The second wait lets the killed process
    // finish before the QProcess object is destroyed. ADD_FAILURE is used because the ASSERT
    // macros return void and cannot be used in a function that returns a value.
    if (!probe.waitForFinished(60000)) {
        probe.kill();
        probe.waitForFinished();
        ADD_FAILURE() << "the probe did not end";
        return result;
    }
    result.exitCode = probe.exitCode();
    // Skipping empty parts drops the piece after the last line break. A box with an empty text is
    // still kept, as its line holds the "text=" prefix.
    const QStringList lines =
        QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The numbers passed to mid() are the lengths of the prefixes, 8 for "caption=" and 5 for
    // "text=". Lines with no known prefix are ignored, so other output on stdout does no harm.
    for (const QString &line : lines) {
        if (line == "started")
            result.started = true;
        else if (line.startsWith("caption="))
            result.captions << line.mid(8);
        else if (line.startsWith("text="))
            result.texts << line.mid(5).replace("\\n", "\n").replace("\\\\", "\\");
    }
    return result;
}

// One way to spoil the database before start-up. The flag goes to the fixture's constructor, and
// the preparation then runs on the finished fixture, so it can undo or replace what the fixture
// made.
struct FailureCase {
    const char *label;
    bool createDatabase;
    std::function<void(EngineFixture &)> prepare;
    QString errorClass;
    QString messagePart; // the second line holds it
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.label << ": " << c.errorClass.toStdString();
}

class StartupFailure : public ::testing::TestWithParam<FailureCase> {};

} // namespace

TEST_P(StartupFailure, ShowsTheApplicationErrorBoxAndEndsWithExitCodeOne)
{
    const FailureCase &c = GetParam();
    EngineFixture db(c.createDatabase);
    c.prepare(db);
    // Closes what the preparation may have left open in this process, so that the child fails on
    // the prepared fault and not on a file still in use here.
    engine::Session::closeAllSessions();
    const ProbeResult result = RunProbe(db);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(result.started);
    // Ends the test when there is not exactly one box, since texts[0] is read below.
    ASSERT_EQ(result.captions.size(), 1);
    EXPECT_EQ(result.captions[0], "Application Error");
    const QStringList lines = result.texts[0].split('\n');
    ASSERT_EQ(lines.size(), 2) << result.texts[0].toStdString();
    // Captures the class, the module and an address of exactly eight upper-case hexadecimal
    // digits, as in "Exception EDBEngineError in module startup_probe at 0040A1B2." The address
    // differs between builds, so only its form is checked.
    const QRegularExpression first("^Exception (\\w+) in module (\\S+) at ([0-9A-F]{8})\\.$");
    const QRegularExpressionMatch match = first.match(lines[0]);
    ASSERT_TRUE(match.hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(match.captured(1), c.errorClass);
    EXPECT_EQ(match.captured(2), "startup_probe");
    EXPECT_TRUE(lines[1].contains(c.messagePart)) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith('.')) << lines[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Causes, StartupFailure,
    ::testing::Values(
        FailureCase{"AliasMissing", false, [](EngineFixture &) {}, "EDBEngineError", ""},
        FailureCase{"DatabaseMissing", false,
                    [](EngineFixture &db) {
                        // The alias exists here but points into a folder that does not, which
                        // separates this case from the missing alias.
                        engine::Configuration::writeAlias("Zakaz", db.folder() + "/nowhere/zakaz.db");
                    },
                    "EDBEngineError", ""},
        FailureCase{"TableMissing", true, [](EngineFixture &db) { db.exec("DROP TABLE zakaz"); },
                    "EDBEngineError", ""},
        FailureCase{"NoIndexLedByNumber", true,
                    [](EngineFixture &db) {
                        // The table comes back with its columns but without any key or index, so
                        // opening it gets past the table and fails on the index for "№".
                        db.exec("DROP TABLE zakaz");
                        db.exec(
                            "CREATE TABLE zakaz (\"№\" INTEGER, Name TEXT, Vsego INTEGER, prodali INTEGER, "
                            "Cena REAL, Ostalos INTEGER)");
                    },
                    "EDatabaseError", "Table1: No index for fields '№'."},
        FailureCase{"IndexInNocaseOrder", true,
                    [](EngineFixture &db) { db.exec("CREATE INDEX byName ON zakaz (Name)"); },
                    "EDBEngineError", "Index byName of table zakaz orders text by NOCASE"},
        FailureCase{"ColumnMissing", true,
                    [](EngineFixture &db) { db.exec("ALTER TABLE zakaz DROP COLUMN prodali"); },
                    "EDatabaseError", "Table1: Field 'prodali' not found."}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.label); });

// The parameter says whether the database file is made read-only before the table is held.
class StartupWhileHeld : public ::testing::TestWithParam<bool> {};

TEST_P(StartupWhileHeld, ASecondInstanceIsRefusedWhileTheTableIsHeldExclusively)
{
    EngineFixture db;
    const bool readOnly = GetParam();
    // The lock must keep a second instance out even when the file cannot be written.
    if (readOnly)
        QFile::setPermissions(db.databasePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    {
        // The table lives in a block of its own, so its destructor gives up the exclusive hold
        // before the second probe runs. SetExclusive comes before Open because the mode is fixed
        // at opening.
        TTable held(nullptr);
        held.SetDatabaseName("Zakaz");
        held.SetTableName("zakaz");
        held.SetIndexFieldNames("№");
        held.SetExclusive(true);
        held.Open();
        // Without a table that is really open, the refusal checked below would prove nothing.
        ASSERT_TRUE(held.Active());
        const ProbeResult result = RunProbe(db);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(result.started);
        ASSERT_EQ(result.captions.size(), 1);
        EXPECT_EQ(result.captions[0], "Application Error");
        EXPECT_TRUE(result.texts[0].startsWith("Exception EDBEngineError in module startup_probe at "))
            << result.texts[0].toStdString();
        EXPECT_TRUE(result.texts[0].endsWith("\n" + engine::messages::tableLocked("zakaz") + "."))
            << result.texts[0].toStdString();
    }
    engine::Session::closeAllSessions();
    // Once the table is free again the program starts.
    const ProbeResult free = RunProbe(db);
    EXPECT_EQ(free.exitCode, 0);
    EXPECT_TRUE(free.started);
    EXPECT_TRUE(free.captions.isEmpty());
    // Gives the owner back the write access that the read-only run took away.
    QFile::setPermissions(db.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
}

INSTANTIATE_TEST_SUITE_P(Files, StartupWhileHeld, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "ReadOnly" : "Writable");
                         });
