// The table's order and the indexes of the file: any index led by "№" that SQLite
// can order the whole table by serves the main table; an index that another tool
// keeps in NOCASE order is refused before the program writes a row, so the file
// never holds an index that the sqlite3 tool finds out of order.
#include "../engine/QtPrinting.h"
#include "StockDataSets.h"
#include "common/ExternalTool.h"
#include "platform/engine/Engine.h"

#include <QProcess>
#include <algorithm>

namespace {

// Replaces the stock table with one made by the sqlite3 tool, as a user would.
void remakeTable(const EngineFixture &fixture, const QString &ddl)
{
    // The DROP fails unless the stock table exists, so the fixture must have made it already.
    // Drop, create and inserts go to the tool in one run, and callers do this before they open a
    // dataset.
    const ToolResult made = sqliteTool(fixture, "DROP TABLE zakaz; " + ddl);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
}

// Turns the outcome of an action into one comparable text, such as "EDatabaseError: Table1: ...",
// so a test checks class and message together. An exception not derived from Exception passes
// through.
QString messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &error) {
        return QString(error.ClassName()) + ": " + error.Message();
    }
    return "(no error)";
}

// The columns after "№", which each table declares for itself. Their order matters: the live
// search test expects the field names in this sequence.
const char *const Columns =
    "Name TEXT COLLATE NOCASE, Vsego INTEGER, prodali INTEGER, Cena REAL, Ostalos INTEGER";

// One way of declaring and indexing "№", with the outcome of opening the main table on it.
struct NumeroIndexCase {
    const char *label;
    const char *numero; // the declaration of "№" in the table
    const char *index;  // made after the table, or empty
    bool accepted;
};

// googletest finds this overload by argument type and uses it to describe the parameter in a
// failure, instead of dumping the bytes of the struct.
void PrintTo(const NumeroIndexCase &c, std::ostream *os)
{
    *os << c.label << ": \"№\" " << c.numero << (*c.index ? "; " : "") << c.index
        << (c.accepted ? " accepted" : " refused");
}

class NumeroIndex : public testing::TestWithParam<NumeroIndexCase> {};

TEST_P(NumeroIndex, AnyIndexLedByTheNumberOrdersTheTable)
{
    const NumeroIndexCase &c = GetParam();
    EngineFixture fixture;
    QString ddl = QString("CREATE TABLE zakaz (\"№\" %1, %2);").arg(QString::fromUtf8(c.numero), Columns);
    // The index is made before the rows go in, so SQLite fills it insert by insert.
    ddl += QString::fromUtf8(c.index);
    // Numbers out of step with the rowid, so the order shown is the index's.
    const int numbers[] = {40, 7, 23, 1, 99, 15, 64, 3, 88, 31, 52, 10};
    // The one argument fills all three places: 40 gives number 40, name "Деталь 40" and Vsego 40.
    for (int n : numbers)
        ddl += QString("INSERT INTO zakaz (\"№\", Name, Vsego) VALUES (%1, 'Деталь %1', %1);").arg(n);
    remakeTable(fixture, ddl);

    StockTable stock;
    const QString message = messageOf([&] { stock.table->Open(); });
    // A refused table must stay closed, and with no rows to walk the rest of the test does not
    // apply.
    if (!c.accepted) {
        EXPECT_EQ(message, QString("EDatabaseError: Table1: No index for fields '№'"));
        EXPECT_FALSE(stock.table->Active());
        return;
    }
    ASSERT_EQ(message, QString("(no error)"));
    // Sorted, the twelve numbers are 1, 3, 7, 10, 15, 23, 31, 40, 52, 64, 88, 99. The positions
    // used below count from 0 in this list.
    std::vector<int> sorted(std::begin(numbers), std::end(numbers));
    std::sort(sorted.begin(), sorted.end());

    std::vector<int> forward;
    for (stock.table->First(); !stock.table->Eof(); stock.table->Next())
        forward.push_back(stock.number->AsInteger());
    EXPECT_EQ(forward, sorted);
    std::vector<int> backward;
    for (stock.table->Last(); !stock.table->Bof(); stock.table->Prior())
        backward.insert(backward.begin(), stock.number->AsInteger());
    EXPECT_EQ(backward, sorted);
    stock.table->First();
    // MoveBy returns the distance really moved. From 1, five steps reach 23 and three back reach
    // 7, at position 2. The request for 100 stops at 99 after 12 - 3 = 9 steps.
    EXPECT_EQ(stock.table->MoveBy(5), 5);
    EXPECT_EQ(stock.number->AsInteger(), sorted[5]);
    EXPECT_EQ(stock.table->MoveBy(-3), -3);
    EXPECT_EQ(stock.number->AsInteger(), sorted[2]);
    EXPECT_EQ(stock.table->MoveBy(100), int(sorted.size()) - 3);
    EXPECT_EQ(stock.number->AsInteger(), sorted.back());

    // A new row gets the next number from the engine and stands last in the order.
    stock.table->Append();
    stock.name->SetAsString("Шайба");
    stock.table->Post();
    // The highest number is 99, so the new row gets 100. For a plain INTEGER column SQLite would
    // store a null here, and its own rowid would be 13, so the number cannot come from either.
    EXPECT_EQ(stock.number->AsInteger(), sorted.back() + 1);
    stock.table->Last();
    EXPECT_EQ(stock.name->AsString(), QString("Шайба"));

    // Deleting a row in the middle leaves its neighbour current.
    stock.table->First();
    // The fifth row, number 15, is deleted. The following row, 23, becomes current, and one step
    // back from it is 10.
    stock.table->MoveBy(4);
    stock.table->Delete();
    EXPECT_EQ(stock.number->AsInteger(), sorted[5]);
    stock.table->Prior();
    EXPECT_EQ(stock.number->AsInteger(), sorted[3]);
    stock.table->Close();
    // Closing the sessions releases the engine's hold on the file before the separate tool process
    // inspects it.
    engine::Session::closeAllSessions();

    const ToolResult check =
        sqliteTool(fixture, "PRAGMA integrity_check; SELECT count(*), max(\"№\") FROM zakaz");
    // One row was added and one deleted, so the count is twelve again, and the highest number is
    // the new 100.
    EXPECT_EQ(check.out, QString("ok\n%1|%2").arg(sorted.size()).arg(sorted.back() + 1))
        << check.err.toStdString();
}

// A descending index is accepted because SQLite can read it backwards. The refused ones cannot
// order the whole table by number: with Vsego in front the numbers are sorted only within equal
// quantities, the partial index lacks the rows up to 10, and an index under another collation does
// not serve the column's own order. The labels become test names, so they must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumeroIndex,
    testing::Values(
        NumeroIndexCase{"RowidAlias", "INTEGER PRIMARY KEY AUTOINCREMENT", "", true},
        NumeroIndexCase{"UniqueIndex", "INTEGER", "CREATE UNIQUE INDEX byNumber ON zakaz (\"№\");", true},
        NumeroIndexCase{"PlainIndex", "INTEGER", "CREATE INDEX byNumber ON zakaz (\"№\");", true},
        NumeroIndexCase{"UniqueColumn", "INTEGER UNIQUE", "", true},
        NumeroIndexCase{"IntPrimaryKey", "INT PRIMARY KEY", "", true},
        NumeroIndexCase{"CompositeLedByNumber", "INTEGER", "CREATE INDEX byNumber ON zakaz (\"№\", Vsego);",
                        true},
        NumeroIndexCase{"DescendingIndex", "INTEGER", "CREATE INDEX byNumber ON zakaz (\"№\" DESC);", true},
        NumeroIndexCase{"NoIndex", "INTEGER", "", false},
        NumeroIndexCase{"NumberSecond", "INTEGER", "CREATE INDEX byVsego ON zakaz (Vsego, \"№\");", false},
        NumeroIndexCase{"PartialIndex", "INTEGER", "CREATE INDEX byNumber ON zakaz (\"№\") WHERE \"№\" > 10;",
                        false},
        NumeroIndexCase{"OtherCollation", "INTEGER", "CREATE INDEX byNumber ON zakaz (\"№\" COLLATE RTRIM);",
                        false}),
    [](const testing::TestParamInfo<NumeroIndexCase> &info) { return std::string(info.param.label); });

// There is no outcome flag here: these are tables that the main table is expected to open on.
struct NumberedTableCase {
    const char *label;
    const char *numero; // the declaration of "№" in the table
    const char *index;  // made after the table, or empty
};

void PrintTo(const NumberedTableCase &c, std::ostream *os)
{
    *os << c.label << ": \"№\" " << c.numero << (*c.index ? "; " : "") << c.index;
}

class LiveSearchOnNumberedTable : public testing::TestWithParam<NumberedTableCase> {
  protected:
    // Runs before each test body. The search member already exists by then but is still closed, so
    // the table is replaced with no result open on it.
    void SetUp() override
    {
        const NumberedTableCase &c = GetParam();
        QString ddl = QString("CREATE TABLE zakaz (\"№\" %1, %2);").arg(QString::fromUtf8(c.numero), Columns);
        ddl += QString::fromUtf8(c.index);
        // Numbers out of step with the rowid, the highest in the middle.
        for (int n : {40, 7, 23, 1, 99, 15, 64, 3, 10})
            ddl += QString("INSERT INTO zakaz (\"№\", Name, Vsego, prodali) VALUES (%1, 'Деталь %1', %1, 1);")
                       .arg(n);
        remakeTable(fixture, ddl);
    }
    // Leaves the cursor at the end of the result, so the tests call First() before they edit.
    std::vector<int> shownNumbers()
    {
        std::vector<int> result;
        for (search.query->First(); !search.query->Eof(); search.query->Next())
            result.push_back(search.number->AsInteger());
        return result;
    }
    // Declared before the search, so it is built first and destroyed last, and the query is gone
    // before its database is.
    EngineFixture fixture;
    StockQuery search;
};

TEST_P(LiveSearchOnNumberedTable, ShowsTheTablesColumnsOnly)
{
    StockTable stock(true);
    stock.table->Open();
    TComponent owner(nullptr);
    // A bare query is used instead of StockQuery because it builds its fields from the result.
    // With persistent fields, a key column that leaked into the result would go unnoticed.
    auto *query = new TQuery(&owner);
    query->SetDatabaseName("Zakaz");
    query->SetRequestLive(true);
    query->SQL()->Assign({"SELECT *", "from zakaz", "where Name like :Name", "order by name"});
    query->ParamByName("Name")->SetAsString("Деталь 1%");
    query->ExecSQL();
    query->Open();
    EXPECT_TRUE(query->CanModify());
    QStringList names;
    for (int i = 0; i < query->FieldCount(); ++i)
        names << query->Fields()[i]->FieldName();
    EXPECT_EQ(names, QStringList({"№", "Name", "Vsego", "prodali", "Cena", "Ostalos"}));
    // By name, "Деталь 1" stands before "Деталь 10" and "Деталь 15".
    EXPECT_EQ(query->FieldByName("№")->AsInteger(), 1);
}

TEST_P(LiveSearchOnNumberedTable, EditsAddsInsertsAndDeletesInTheFile)
{
    // The main table open exclusively, as in the program.
    StockTable stock(true);
    stock.table->Open();
    search.search("Деталь 1%");
    ASSERT_TRUE(search.query->CanModify());
    // The result is in name order, which for these three names is also number order.
    ASSERT_EQ(shownNumbers(), (std::vector<int>{1, 10, 15}));

    // An item's field edited in the result.
    search.query->First();
    search.query->Next();
    search.query->Edit();
    // Item 10 is current here, one step after item 1. The price is later looked for in the file
    // under that number.
    search.cena->SetAsFloat(2.5);
    search.query->Post();
    // Posting must keep the edited row current, since the next step moves on from it.
    EXPECT_EQ(search.number->AsInteger(), 10);

    // A quantity added to the current row, as the search window adds it.
    search.query->Next();
    search.query->Edit();
    search.vsego->SetAsInteger(search.vsego->AsInteger() + 5);
    search.query->Post();
    EXPECT_EQ(search.number->AsInteger(), 15);
    // Item 15 started with Vsego 15 and prodali 1, so after the addition it is 20 - 1 = 19,
    // calculated anew from the posted quantity.
    EXPECT_EQ(search.ostalos->AsInteger(), 19);

    // A new row gets the next number after the highest, as in the main table.
    search.query->Insert();
    search.name->SetAsString("Деталь 1 новая");
    search.vsego->SetAsInteger(3);
    search.query->Post();
    // The highest number in the table is 99, which this search does not show. The next number must
    // therefore come from the whole table and not from the rows of the result.
    EXPECT_EQ(search.number->AsInteger(), 100);

    search.query->First();
    ASSERT_EQ(search.number->AsInteger(), 1);
    search.query->Delete();
    // Deleting the first row makes the row after it current.
    EXPECT_EQ(search.number->AsInteger(), 10);
    // The new row keeps the place where it was inserted, before item 15, and is not moved to its
    // place by name while the result stays open.
    EXPECT_EQ(shownNumbers(), (std::vector<int>{10, 100, 15})); // inserted in front of the current row
    search.query->Close();
    stock.table->Close();
    engine::Session::closeAllSessions();

    // The condition on null numbers would bring up a row that had been written without one. The
    // final count is 9 + 1 - 1 = 9.
    const ToolResult check =
        sqliteTool(fixture, "PRAGMA integrity_check; SELECT \"№\", Name, Vsego, Cena FROM zakaz "
                            "WHERE Name LIKE 'Деталь 1%' OR \"№\" IS NULL ORDER BY \"№\"; "
                            "SELECT count(*) FROM zakaz");
    EXPECT_EQ(check.out, QString("ok\n10|Деталь 10|10|2.5\n15|Деталь 15|20|\n100|Деталь 1 новая|3|\n9"))
        << check.err.toStdString();

    // The main table opens on the file again: every row has its number.
    StockTable reopened;
    EXPECT_EQ(messageOf([&] { reopened.table->Open(); }), QString("(no error)"));
    reopened.table->Last();
    EXPECT_EQ(reopened.number->AsInteger(), 100);
}

// The same seven declarations that the NumeroIndex cases accept, so editing through a search is
// tried on each kind of table that can be opened.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveSearchOnNumberedTable,
    testing::Values(
        NumberedTableCase{"RowidAlias", "INTEGER PRIMARY KEY AUTOINCREMENT", ""},
        NumberedTableCase{"UniqueIndex", "INTEGER", "CREATE UNIQUE INDEX byNumber ON zakaz (\"№\");"},
        NumberedTableCase{"PlainIndex", "INTEGER", "CREATE INDEX byNumber ON zakaz (\"№\");"},
        NumberedTableCase{"UniqueColumn", "INTEGER UNIQUE", ""},
        NumberedTableCase{"IntPrimaryKey", "INT PRIMARY KEY", ""},
        NumberedTableCase{"CompositeLedByNumber", "INTEGER",
                          "CREATE INDEX byNumber ON zakaz (\"№\", Vsego);"},
        NumberedTableCase{"DescendingIndex", "INTEGER", "CREATE INDEX byNumber ON zakaz (\"№\" DESC);"}),
    [](const testing::TestParamInfo<NumberedTableCase> &info) { return std::string(info.param.label); });

// Only a statement that reads the table row for row gets the rowid as its key:
// anything else would write a row that the result does not show as such.
TEST(LiveSearchStatements, OnlyARowForRowSelectOfOneTableIsLive)
{
    EngineFixture fixture;
    // "№" is UNIQUE but no alias of the rowid here: the first row has rowid 1 and number 5. The
    // two rows named "Болт" give DISTINCT and GROUP BY something to merge.
    remakeTable(fixture,
                QString("CREATE TABLE zakaz (\"№\" INTEGER UNIQUE, %1);"
                        "INSERT INTO zakaz (\"№\", Name, Vsego) VALUES (5, 'Болт', 1), (2, 'Болт', 2), "
                        "(9, 'Гайка', 3);")
                    .arg(Columns));
    struct Case {
        bool live;
        const char *sql;
        int rows;
        int fields; // the statement's own columns, never the key read beside them
    };
    // The live cases hide misleading words where a plain text search would trip: a second table in
    // a comment, GROUP BY in a subquery or a comment, FROM inside a quoted alias. In the others a
    // result row does not stand for one row of the table, except in the last, where the column
    // Vsego * 2 has no place to be written to.
    const Case cases[] = {
        {true, "SELECT * FROM zakaz WHERE Name LIKE 'б%' ORDER BY Name, Vsego", 2, 6},
        {true, "select Name, Vsego from \"zakaz\" z -- , zakaz b\nwhere Vsego > 1", 2, 2},
        {true, "SELECT Name FROM zakaz WHERE Vsego IN (SELECT max(Vsego) FROM zakaz GROUP BY Name)", 2, 1},
        {true, "SELECT Name AS \"x FROM y, z\", Cena FROM zakaz /* GROUP BY */ LIMIT 5", 3, 2},
        {false, "SELECT DISTINCT Name FROM zakaz", 2, 1},
        {false, "SELECT Name FROM zakaz GROUP BY Name", 2, 1},
        {false, "SELECT Name FROM zakaz UNION ALL SELECT Name FROM zakaz", 6, 1},
        {false, "SELECT a.Name FROM zakaz a, zakaz b WHERE a.Vsego = b.Vsego", 3, 1},
        {false, "SELECT a.Name FROM zakaz a JOIN zakaz b ON a.Vsego = b.Vsego", 3, 1},
        {false, "SELECT Name FROM (SELECT * FROM zakaz)", 3, 1},
        {false, "SELECT Name, Vsego * 2 FROM zakaz", 3, 2},
    };
    for (const Case &c : cases) {
        // A fresh owner per round deletes the query at the end of it, so no result stays open into
        // the next case.
        TComponent owner(nullptr);
        auto *query = new TQuery(&owner);
        query->SetDatabaseName("Zakaz");
        query->SetRequestLive(true);
        query->SQL()->Assign({QString::fromUtf8(c.sql)});
        query->Open();
        // Asking for a live result on an unsuitable statement is no error: the query still opens
        // with its full rows and merely cannot be modified.
        EXPECT_EQ(query->CanModify(), c.live) << c.sql;
        EXPECT_EQ(query->FieldCount(), c.fields) << c.sql;
        int rows = 0;
        for (query->First(); !query->Eof(); query->Next())
            ++rows;
        EXPECT_EQ(rows, c.rows) << c.sql;
    }
}

TEST(NumeroIndexRows, RowsWithoutANumberAreReportedInsteadOfHidden)
{
    EngineFixture fixture;
    // SQLite counts nulls as distinct from each other, so a UNIQUE column may hold them. The index
    // itself would be accepted, and the refusal comes from the row without a number.
    remakeTable(fixture, QString("CREATE TABLE zakaz (\"№\" INTEGER UNIQUE, %1);"
                                 "INSERT INTO zakaz (\"№\", Name) VALUES (1, 'Болт'), (NULL, 'Гайка');")
                             .arg(Columns));
    StockTable stock;
    EXPECT_EQ(
        messageOf([&] { stock.table->Open(); }),
        QString("EDatabaseError: Table1: Some rows have no value in '№', so they have no place in its order; "
                "number them with the sqlite3 tool"));
    EXPECT_FALSE(stock.table->Active());
}

// The last two members together choose the expected outcome. An index name alone means the index
// message, a name with the flag the constraint message, the flag without a name the CHECK message,
// and neither means that the writes succeed.
struct NocaseIndexCase {
    const char *label;
    const char *name;    // the declaration of "Name"
    const char *index;   // made with the sqlite3 tool
    const char *refused; // the index named in the message, or empty when accepted
    bool constraint;     // a UNIQUE or PRIMARY KEY constraint (a CHECK one when no index is named)
};

void PrintTo(const NocaseIndexCase &c, std::ostream *os)
{
    *os << c.label << ": Name " << c.name << (*c.index ? "; " : "") << c.index
        << (*c.refused ? " refused" : " accepted");
}

class NocaseIndex : public testing::TestWithParam<NocaseIndexCase> {};

// Names whose Russian order differs from the stock NOCASE order, and that differ
// from each other only in case.
const char *const Names[] = {"ёлка", "Ель", "яблоко", "Bolt", "болт", "БОЛТ", "Анкер", "ель", "Шайба", "abc"};

TEST_P(NocaseIndex, AnIndexInNocaseOrderIsRefusedBeforeAnyWrite)
{
    const NocaseIndexCase &c = GetParam();
    EngineFixture fixture;
    // Three rows are in the table before the program opens it, so the count at the end can tell
    // whether a refused write reached the file.
    remakeTable(fixture,
                QString("CREATE TABLE zakaz (\"№\" INTEGER PRIMARY KEY AUTOINCREMENT, Name %1, Vsego "
                        "INTEGER, prodali INTEGER, Cena REAL, Ostalos INTEGER);"
                        "INSERT INTO zakaz (Name, Vsego) VALUES ('Гайка', 1), ('ГАЙКА М8', 2), ('Ёрш', 3);%2")
                    .arg(QString::fromUtf8(c.name), QString::fromUtf8(c.index)));

    StockTable stock(true);
    // Opening, the ten appends and the edit share one action, so the first error ends it and the
    // message is that of the earliest refusal.
    const QString message = messageOf([&] {
        stock.table->Open();
        for (const char *name : Names) {
            stock.table->Append();
            stock.name->SetAsString(QString::fromUtf8(name));
            stock.vsego->SetAsInteger(5);
            stock.table->Post();
        }
        stock.table->First();
        // Changing an existing name moves its entry in an index on names, so the accepted cases
        // cover an update as well as the inserts.
        stock.table->Edit();
        stock.name->SetAsString("юла");
        stock.table->Post();
    });
    const QString index = QString::fromUtf8(c.refused);
    // A CHECK refusal has no index to name, so the name by itself is not enough to recognise a
    // refusal.
    const bool refused = !index.isEmpty() || c.constraint;
    if (!refused)
        EXPECT_EQ(message, QString("(no error)"));
    else if (index.isEmpty())
        EXPECT_EQ(message, "EDBEngineError: " + engine::messages::nocaseCheck("zakaz"));
    else if (c.constraint)
        EXPECT_EQ(message, "EDBEngineError: " + engine::messages::nocaseConstraint(index, "zakaz"));
    else
        EXPECT_EQ(message, "EDBEngineError: " + engine::messages::nocaseIndex(index, "zakaz"));
    stock.table->Close();
    engine::Session::closeAllSessions();

    const ToolResult check = sqliteTool(fixture, "PRAGMA integrity_check; SELECT count(*) FROM zakaz");
    // Refused cases keep the three original rows. Accepted ones have 3 + 10 = 13, as the edit adds
    // none. The integrity check covers the order of the entries in the indexes.
    const int rows = refused ? 3 : 3 + int(std::size(Names));
    EXPECT_EQ(check.out, QString("ok\n%1").arg(rows)) << check.err.toStdString();
}

// What counts is whether NOCASE decides the place or the presence of an entry. A partial index on
// Vsego is refused when its WHERE compares Name under NOCASE or uses LIKE, since that decides
// which rows belong to it. An explicit BINARY overrides the column's collation and is accepted.
// The name sqlite_autoindex_zakaz_1 is the one SQLite itself gives to the index behind the UNIQUE
// constraint.
INSTANTIATE_TEST_SUITE_P(
    Cases, NocaseIndex,
    testing::Values(
        NocaseIndexCase{"ColumnCollation", "TEXT COLLATE NOCASE", "CREATE INDEX byName ON zakaz (Name);",
                        "byName", false},
        NocaseIndexCase{"IndexCollation", "TEXT", "CREATE INDEX byName ON zakaz (Name COLLATE NOCASE);",
                        "byName", false},
        NocaseIndexCase{"UniqueIndex", "TEXT COLLATE NOCASE",
                        "CREATE UNIQUE INDEX byName ON zakaz (Name, Vsego);", "byName", false},
        NocaseIndexCase{"SecondKey", "TEXT", "CREATE INDEX byQty ON zakaz (Vsego, Name COLLATE NOCASE);",
                        "byQty", false},
        NocaseIndexCase{"UniqueConstraint", "TEXT COLLATE NOCASE UNIQUE", "", "sqlite_autoindex_zakaz_1",
                        true},
        NocaseIndexCase{"ExpressionIndex", "TEXT",
                        "CREATE INDEX byUpper ON zakaz (upper(Name) COLLATE NOCASE);", "byUpper", false},
        NocaseIndexCase{"PartialOnNocaseColumn", "TEXT COLLATE NOCASE",
                        "CREATE INDEX byQty ON zakaz (Vsego) WHERE Name > 'Д';", "byQty", false},
        NocaseIndexCase{"PartialWithLike", "TEXT",
                        "CREATE INDEX byQty ON zakaz (Vsego) WHERE Name LIKE 'б%';", "byQty", false},
        NocaseIndexCase{"BinaryIndex", "TEXT COLLATE NOCASE",
                        "CREATE INDEX byName ON zakaz (Name COLLATE BINARY);", "", false},
        NocaseIndexCase{"QuantityIndex", "TEXT COLLATE NOCASE", "CREATE INDEX byQty ON zakaz (Vsego);", "",
                        false},
        NocaseIndexCase{"PartialOnNumbers", "TEXT COLLATE NOCASE",
                        "CREATE INDEX byQty ON zakaz (Vsego) WHERE Vsego > 1;", "", false},
        NocaseIndexCase{"CheckOnNocaseColumn", "TEXT COLLATE NOCASE CHECK (Name < 'я')", "", "", true},
        NocaseIndexCase{"CheckWithLike", "TEXT CHECK (Name NOT LIKE 'ш%')", "", "", true},
        NocaseIndexCase{"CheckOnNumbers", "TEXT COLLATE NOCASE CHECK (Vsego >= 0)", "", "", false}),
    [](const testing::TestParamInfo<NocaseIndexCase> &info) { return std::string(info.param.label); });

TEST(NocaseIndexQueries, ALiveSearchCannotWriteAroundTheRefusal)
{
    EngineFixture fixture;
    fixture.insertRows({{QString("Болт"), 1, 0, 1.0, 1}, {QString("болт м8"), 2, 0, 1.0, 2}});
    // The index names no collation, so it takes the one declared for the column.
    ASSERT_EQ(sqliteTool(fixture, "CREATE INDEX byName ON zakaz (Name)").exitCode, 0);
    StockQuery search;
    search.search("болт%");
    // Reading is still allowed with such an index in the file; the refusal concerns writing.
    ASSERT_TRUE(search.query->Active());
    const QString message = messageOf([&] {
        search.query->Edit();
        search.name->SetAsString("Ёрш");
        search.query->Post();
    });
    EXPECT_EQ(message, "EDBEngineError: " + engine::messages::nocaseIndex("byName", "zakaz"));
    // Drops the edit that the failed Post left pending, so that closing the query has nothing left
    // to write.
    search.query->Cancel();
    search.query->Close();
    engine::Session::closeAllSessions();
    // Ordering by rowid lists the rows as they were inserted, without relying on the name index.
    // Both names must be the original ones.
    EXPECT_EQ(sqliteTool(fixture, "PRAGMA integrity_check; SELECT Name FROM zakaz ORDER BY rowid").out,
              QString("ok\nБолт\nболт м8"));
}

} // namespace
