// Data safety: posted rows reach the file before Post returns, refused writes
// change nothing and keep the row in editing, damaged or read-only files give
// the engine's error and never a crash, and the exclusive open keeps other
// programs out while the program's own queries go on.
#include "StockDataSets.h"
#include "common/CaseNames.h"
#include "common/ExternalTool.h"
#include "platform/engine/Engine.h"

#include <QFile>
#include <QProcess>

namespace {

QString engineMessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EDBEngineError &error) {
        return error.Message();
    } catch (const Exception &error) {
        return "other error: " + error.Message();
    }
    return "(no error)";
}

void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

TEST(Durability, APostedRowIsOnDiskWhenPostReturnsWhileQueriesArePartWayThrough)
{
    EngineFixture fixture;
    fixture.insertRows(numberedRows(3000));
    StockTable stock;
    stock.table->Open();
    // Two other results of the same connection stand part-way through their rows.
    StockQuery search;
    search.search("Деталь%");
    search.query->MoveBy(10);
    TQuery report(nullptr);
    report.SetDatabaseName("Zakaz");
    report.SQL()->Assign({"SELECT №, Name, Vsego, prodali, Ostalos,Cena", "FROM zakaz Zakaz", "ORDER BY №"});
    report.Open();
    report.MoveBy(5);

    stock.table->Edit();
    stock.vsego->SetAsInteger(4321);
    stock.table->Post();
    EXPECT_EQ(sqliteTool(fixture, "SELECT Vsego FROM zakaz WHERE \"№\" = 1").out, QString("4321"));

    stock.table->Append();
    stock.name->SetAsString("Шплинт");
    stock.table->Post();
    EXPECT_EQ(sqliteTool(fixture, "SELECT Name FROM zakaz WHERE \"№\" = 3001").out, QString("Шплинт"));

    search.query->Edit();
    search.prodali->SetAsInteger(-12);
    search.query->Post();
    EXPECT_EQ(sqliteTool(fixture, "SELECT prodali FROM zakaz WHERE \"№\" = 11").out, QString("-12"));

    // The queries read on from where they were.
    search.query->Next();
    EXPECT_EQ(search.number->AsInteger(), 12);
    report.Next();
    EXPECT_EQ(report.FieldByName("№")->AsInteger(), 7);
    EXPECT_EQ(report.FieldByName("Vsego")->AsInteger(), 70);

    stock.table->First();
    stock.table->Delete();
    EXPECT_EQ(sqliteTool(fixture, "SELECT count(*) FROM zakaz").out, QString("3000"));
    EXPECT_EQ(sqliteTool(fixture, "SELECT count(*) FROM zakaz WHERE \"№\" = 1").out, QString("0"));
}

TEST(FailedPost, AnInsertRefusedByTheDatabaseStaysInInsertingWithItsValues)
{
    EngineFixture fixture;
    fixture.insertRows(numberedRows(2));
    fixture.exec("CREATE TRIGGER refuse BEFORE INSERT ON zakaz WHEN NEW.Vsego < 0 "
                 "BEGIN SELECT RAISE(ABORT, 'negative total'); END");
    StockTable stock(true);
    stock.table->Open();
    stock.table->Insert();
    stock.name->SetAsString("Винт");
    stock.vsego->SetAsInteger(-5);
    EXPECT_THROW(stock.table->Post(), EDBEngineError);
    EXPECT_EQ(stock.table->State(), dsInsert);
    EXPECT_EQ(stock.name->AsString(), QString("Винт"));
    EXPECT_EQ(stock.vsego->AsInteger(), -5);
    EXPECT_EQ(stock.ostalos->AsInteger(), -5);
    EXPECT_EQ(fixture.rowCount(), 2);

    stock.vsego->SetAsInteger(5);
    stock.table->Post();
    EXPECT_EQ(fixture.rowCount(), 3);
    EXPECT_EQ(stock.number->AsInteger(), 3);
}

// The bytes of a small stock database, damaged in one of several ways.
struct DamageCase {
    const char *label;
    std::function<QByteArray(const QByteArray &)> damage;
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.label;
}

class DamagedFile : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, OpeningOrReadingGivesTheEnginesErrorAndNeverACrash)
{
    EngineFixture fixture;
    fixture.insertRows(numberedRows(3000));
    QFile original(fixture.databasePath());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    ASSERT_GT(bytes.size(), 16 * 4096);
    writeFile(fixture.databasePath(), GetParam().damage(bytes));

    StockTable stock(true);
    const QString message = engineMessageOf([&] {
        stock.table->Open();
        stock.table->Last();
        for (stock.table->First(); !stock.table->Eof(); stock.table->Next()) {
        }
    });
    EXPECT_EQ(message, engine::messages::damagedDatabase(fixture.databasePath())) << GetParam().label;
    EXPECT_FALSE(stock.table->Active() && stock.table->State() != dsBrowse);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    testing::Values(
        DamageCase{"text instead of a database",
                   [](const QByteArray &bytes) {
                       return QByteArray("not a database\n").repeated(bytes.size() / 15);
                   }},
        DamageCase{"garbage after the header",
                   [](const QByteArray &bytes) {
                       QByteArray damaged = bytes;
                       for (qsizetype i = 100; i < damaged.size(); ++i)
                           damaged[i] = char((i * 131 + 7) & 0xff);
                       return damaged;
                   }},
        DamageCase{"garbage in the table's pages",
                   [](const QByteArray &bytes) {
                       QByteArray damaged = bytes;
                       for (qsizetype i = 2 * 4096; i < damaged.size(); ++i)
                           damaged[i] = char((i * 97 + 13) & 0xff);
                       return damaged;
                   }},
        DamageCase{"truncated to half", [](const QByteArray &bytes) { return bytes.left(bytes.size() / 2); }},
        DamageCase{"truncated inside the header", [](const QByteArray &bytes) { return bytes.left(60); }}),
    [](const testing::TestParamInfo<DamageCase> &info) { return case_names::fromWords(info.param.label); });

TEST(ReadOnlyFile, RefusesEveryWriteWithTheEnginesMessageAndChangesNothing)
{
    EngineFixture fixture;
    fixture.insertRows(numberedRows(3));
    QFile::setPermissions(fixture.databasePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    StockTable stock(true);
    stock.table->Open();
    EXPECT_EQ(stock.vsego->AsInteger(), 10);

    stock.table->Edit();
    stock.vsego->SetAsInteger(77);
    EXPECT_EQ(engineMessageOf([&] { stock.table->Post(); }), engine::messages::readOnlyDatabase());
    EXPECT_EQ(stock.table->State(), dsEdit);
    EXPECT_EQ(stock.vsego->AsInteger(), 77);
    stock.table->Cancel();

    stock.table->Insert();
    stock.name->SetAsString("Винт");
    EXPECT_EQ(engineMessageOf([&] { stock.table->Post(); }), engine::messages::readOnlyDatabase());
    EXPECT_EQ(stock.table->State(), dsInsert);
    stock.table->Cancel();

    EXPECT_EQ(engineMessageOf([&] { stock.table->Delete(); }), engine::messages::readOnlyDatabase());
    EXPECT_EQ(stock.number->AsInteger(), 1);

    QFile::setPermissions(fixture.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    stock.table->Close();
    engine::Session::closeAllSessions();
    EXPECT_EQ(fixture.rowCount(), 3);
    EXPECT_EQ(fixture.query("SELECT Vsego FROM zakaz WHERE \"№\" = 1")[0][0].toInt(), 10);
}

TEST(ExclusiveOpen, OtherProgramsAreRefusedWhileTheProgramsOwnQueriesWork)
{
    EngineFixture fixture;
    fixture.insertRows(numberedRows(3));
    StockTable stock(true);
    stock.table->Open();

    const ToolResult tool = sqliteTool(fixture, "SELECT count(*) FROM zakaz");
    EXPECT_NE(tool.exitCode, 0);
    EXPECT_TRUE(tool.err.contains("database is locked")) << tool.err.toStdString();
    const ToolResult second = runTool(LOCK_PROBE_PATH, {"Zakaz", "zakaz"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.out, "EDBEngineError: " + engine::messages::tableLocked("zakaz"));

    // A second program's table open is refused with the locked message.
    TTable other(nullptr);
    other.SetName("Table1");
    other.SetDatabaseName("Zakaz");
    other.SetTableName("zakaz");
    other.SetSessionName("Other");
    EXPECT_EQ(engineMessageOf([&] { other.Open(); }), engine::messages::tableLocked("zakaz"));
    EXPECT_FALSE(other.Active());

    StockQuery search;
    search.search("Деталь%");
    search.query->Last();
    search.query->Edit();
    search.vsego->SetAsInteger(55);
    search.query->Post();
    TQuery report(nullptr);
    report.SetDatabaseName("Zakaz");
    report.SQL()->Assign({"SELECT №, Name, Vsego, prodali, Ostalos,Cena", "FROM zakaz Zakaz", "ORDER BY №"});
    report.Open();
    report.Last();
    EXPECT_EQ(report.FieldByName("Vsego")->AsInteger(), 55);
    stock.table->Refresh();
    stock.table->Last();
    EXPECT_EQ(stock.vsego->AsInteger(), 55);

    // Let go at the end of the run, the file is the other programs' again.
    stock.table->Close();
    search.query->Close();
    report.Close();
    engine::Session::closeAllSessions();
    EXPECT_EQ(sqliteTool(fixture, "SELECT Vsego FROM zakaz WHERE \"№\" = 3").out, QString("55"));
}

TEST(ExclusiveOpen, ATableHeldByAnotherProgramIsReportedLockedAndStaysClosed)
{
    EngineFixture fixture;
    fixture.insertRows(numberedRows(3));
    QProcess tool;
    tool.start("sqlite3", {"-batch", fixture.databasePath()});
    tool.write("BEGIN EXCLUSIVE; UPDATE zakaz SET Vsego = 0; SELECT 'held';\n");
    ASSERT_TRUE(tool.waitForReadyRead(-1));
    ASSERT_EQ(tool.readAllStandardOutput().trimmed(), QByteArray("held"));
    for (bool exclusive : {true, false}) {
        StockTable stock(exclusive);
        EXPECT_EQ(engineMessageOf([&] { stock.table->Open(); }), engine::messages::tableLocked("zakaz"));
        EXPECT_FALSE(stock.table->Active());
    }
    tool.write("ROLLBACK;\n");
    tool.closeWriteChannel();
    tool.waitForFinished(-1);
    StockTable stock(true);
    stock.table->Open();
    EXPECT_EQ(stock.vsego->AsInteger(), 10);
}

} // namespace
