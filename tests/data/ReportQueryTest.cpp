// The stock list's query: a read-only result of the whole stock table in item
// number order, with the stored remaining quantity read as it is.
#include "StockDataSets.h"
#include "platform/engine/Engine.h"

#include <QFile>

namespace {

// The report module's query with its six persistent fields.
struct ReportQuery {
    // The constructor leaves the query closed. A test calls reopen() before it reads a row, and by
    // then the six fields are already attached, so the open has to match them against the
    // statement's columns.
    ReportQuery()
    {
        query = new TQuery(&owner);
        query->SetName("Query1");
        query->SetDatabaseName("Zakaz");
        query->SetAutoRefresh(true);
        query->SQL()->Assign(
            {"SELECT №, Name, Vsego, prodali, Ostalos,Cena", "FROM zakaz Zakaz", "ORDER BY №"});
        number = add<TIntegerField>("№");
        name = add<TStringField>("Name");
        name->SetSize(100);
        vsego = add<TIntegerField>("Vsego");
        prodali = add<TIntegerField>("prodali");
        ostalos = add<TIntegerField>("Ostalos");
        cena = add<TFloatField>("Cena");
    }
    // Owner and query must exist before the first call, because the new field is handed to one and
    // attached to the other. The name is set before the field joins the dataset, and it goes
    // through fromUtf8 because "№" is not an ASCII character.
    template <class Field> Field *add(const char *fieldName)
    {
        auto *field = new Field(&owner);
        field->SetFieldName(QString::fromUtf8(fieldName));
        field->SetDataSet(query);
        return field;
    }
    // As the print command does it.
    void reopen()
    {
        // Closing first is what makes the statement run again: setting Active to true on a query
        // that is already open would keep the old rows.
        query->SetActive(false);
        query->SetActive(true);
    }
    // The walk leaves the cursor on the last row, so a caller that needs another row must move
    // there itself. A null stored quantity comes out as 0, because AsInteger has no other way to
    // show it.
    std::vector<std::pair<int, int>> numbersAndStored()
    {
        std::vector<std::pair<int, int>> rows;
        for (query->First(); !query->Eof(); query->Next())
            rows.emplace_back(number->AsInteger(), ostalos->AsInteger());
        return rows;
    }

    // The owner deletes the query and the fields, so the pointers below are plain references and
    // need no cleanup.
    TComponent owner{nullptr};
    TQuery *query = nullptr;
    TIntegerField *number = nullptr;
    TStringField *name = nullptr;
    TIntegerField *vsego = nullptr;
    TIntegerField *prodali = nullptr;
    TIntegerField *ostalos = nullptr;
    TFloatField *cena = nullptr;
};

// The alias pointing at a database without tables, for a table of another shape.
void makeEmptyDatabase(const EngineFixture &fixture)
{
    engine::Configuration::writeAlias("Zakaz", fixture.databasePath());
    // Opening for writing truncates the file or creates it, and SQLite takes a file of zero length
    // as a database without tables. A failed ASSERT here returns from this helper and not from the
    // calling test.
    QFile file(fixture.databasePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(ReportQuery, AnEmptyTableOpensAsAnEmptyResult)
{
    EngineFixture fixture;
    ReportQuery report;
    report.reopen();
    EXPECT_TRUE(report.query->Active());
    EXPECT_TRUE(report.query->IsEmpty());
    EXPECT_TRUE(report.query->Bof());
    EXPECT_TRUE(report.query->Eof());
    EXPECT_FALSE(report.query->CanModify());
}

TEST(ReportQuery, ReadsTheStoredRemainingQuantityUnchangedAfterQuantitiesChange)
{
    EngineFixture fixture;
    // The stored 999 disagrees with 10 - 3 = 7 on purpose, so a recomputed value could not pass
    // for the stored one. The second row stores no remaining quantity.
    fixture.insertRows({{QString("Болт"), 10, 3, 1.5, 999}, {QString("Гайка"), 5, 1, 0.5, std::nullopt}});
    StockTable stock(true);
    stock.table->Open();
    stock.table->Edit();
    stock.vsego->SetAsInteger(40);
    stock.prodali->SetAsInteger(4);
    // The table calculates 40 - 4 = 36 while the edit is still open. Its field is a calculated
    // one, so the Post writes the two quantities and leaves the stored 999 alone.
    EXPECT_EQ(stock.ostalos->AsInteger(), 36);
    stock.table->Post();

    ReportQuery report;
    report.reopen();
    EXPECT_EQ(report.vsego->AsInteger(), 40);
    EXPECT_EQ(report.prodali->AsInteger(), 4);
    EXPECT_EQ(report.ostalos->AsInteger(), 999);
    EXPECT_EQ(report.ostalos->DisplayText(), QString("999"));
    report.query->Next();
    // A missing value stays null with an empty text; it is not filled in with 5 - 1 = 4.
    EXPECT_TRUE(report.ostalos->IsNull());
    EXPECT_EQ(report.ostalos->DisplayText(), QString());
}

TEST(ReportQuery, ListsEveryItemInNumberOrderWhateverTheSearchShows)
{
    EngineFixture fixture;
    fixture.insertRows({{QString("Шайба"), 1, 0, 0.1, 11},
                        {QString("Болт"), 10, 3, 1.5, 12},
                        {QString("Гайка"), 20, 20, 0.5, 13},
                        {QString("болт малый"), 5, 1, 2.0, 14}});
    StockTable stock(true);
    stock.table->Open();
    stock.table->Last();
    // The search window's result, ordered by name and narrowed, stands open part-way.
    StockQuery search;
    search.search("бол%");
    // The pattern matches items 2 and 4 without regard to case, and 2 comes first by name.
    ASSERT_EQ(search.number->AsInteger(), 2);

    ReportQuery report;
    report.reopen();
    const std::vector<std::pair<int, int>> expected = {{1, 11}, {2, 12}, {3, 13}, {4, 14}};
    EXPECT_EQ(report.numbersAndStored(), expected);
    // Walking the report to its end moves neither of the other cursors: the search stays on item 2
    // and the table on item 4.
    EXPECT_EQ(search.number->AsInteger(), 2);
    EXPECT_EQ(stock.number->AsInteger(), 4);
}

TEST(ReportQuery, EachOpenRunsTheStatementAgain)
{
    EngineFixture fixture;
    fixture.insertRows({{QString("Болт"), 10, 3, 1.5, 1}});
    StockTable stock(true);
    stock.table->Open();
    ReportQuery report;
    report.reopen();
    EXPECT_EQ(report.numbersAndStored().size(), 1u);

    stock.table->Append();
    stock.name->SetAsString("Гайка");
    stock.table->Post();
    report.reopen();
    EXPECT_EQ(report.numbersAndStored(), (std::vector<std::pair<int, int>>{{1, 1}, {2, 0}}));
    // The walk ended on item 2, so the 1 expected after the next reopen can come only from the
    // reopening.
    EXPECT_EQ(report.number->AsInteger(), 2);
    report.reopen();
    EXPECT_EQ(report.number->AsInteger(), 1); // reopening makes the first row current

    stock.table->First();
    stock.table->Delete();
    report.reopen();
    EXPECT_EQ(report.numbersAndStored(), (std::vector<std::pair<int, int>>{{2, 0}}));
}

TEST(ReportQuery, AMissingColumnFailsTheOpenAndLeavesTheQueryClosed)
{
    EngineFixture fixture(false);
    makeEmptyDatabase(fixture);
    fixture.exec("CREATE TABLE zakaz (\"№\" INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE, "
                 "Vsego INTEGER, prodali INTEGER, Cena REAL)");
    fixture.exec("INSERT INTO zakaz (Name) VALUES ('Болт')");
    ReportQuery report;
    // The second round shows that a failed open leaves nothing behind that changes the next
    // attempt: it fails with the same message and the query is inactive again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            report.reopen();
            FAIL() << "opened";
        } catch (const EDBEngineError &error) {
            EXPECT_EQ(error.Message(), engine::messages::columnNotFound("Ostalos"));
        }
        EXPECT_FALSE(report.query->Active());
        EXPECT_EQ(report.query->State(), dsInactive);
    }
    // Once the column is there, the next print command opens it.
    fixture.exec("ALTER TABLE zakaz ADD COLUMN Ostalos INTEGER");
    report.reopen();
    EXPECT_EQ(report.name->AsString(), QString("Болт"));
}

TEST(ReportQuery, AColumnOfAnotherKindFailsWithTheTypeMismatch)
{
    EngineFixture fixture(false);
    makeEmptyDatabase(fixture);
    fixture.exec("CREATE TABLE zakaz (\"№\" INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, "
                 "Vsego INTEGER, prodali INTEGER, Ostalos TEXT, Cena REAL)");
    ReportQuery report;
    try {
        // The table has no rows, so the mismatch must come from the declared type of the column
        // and not from a value.
        report.reopen();
        FAIL() << "opened";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(),
                  QString("Query1: Type mismatch for field 'Ostalos', expecting: Integer actual: String"));
    }
    EXPECT_FALSE(report.query->Active());
}

} // namespace
