// Queries: statement lines and parameters, ExecSQL, live results whose changes
// reach the stock table, and read-only results.
#include "StockDataSets.h"

namespace {

// Runs queries against a freshly filled zakaz table and checks both sides of each step: what the
// query object shows and what the table then holds. Each test on this fixture starts from the four
// rows of SetUp. Most tests drive the shared search query, while others build a TQuery of their
// own to control its lines, fields or live setting. Changes are read back through the fixture's
// own SQL, so a value that is right only in the query's buffer does not pass.
class SearchQuery : public testing::Test {
  protected:
    void SetUp() override
    {
        // The tests count on these rows being numbered 1 to 4 in this order. The trailing 100 is
        // the stored Ostalos, chosen to differ from Vsego minus prodali (row 2 gives 20 - 20 = 0),
        // so a test can tell the stored value from the calculated one.
        fixture.insertRows({{QString("Болт М8"), 10, 3, 1.5, 100},
                            {QString("Гайка М8"), 20, 20, 0.5, 100},
                            {QString("болт М10"), 5, 1, 2.0, 100},
                            {QString("Шайба O'Brien: 5"), 1, 0, 0.1, 100}});
    }
    // Returns -1 when no row has that number, which is how a test sees that a row is gone.
    int stored(const QString &column, int number)
    {
        auto rows = fixture.query(QString("SELECT %1 FROM zakaz WHERE \"№\" = %2").arg(column).arg(number));
        return rows.empty() ? -1 : rows[0][0].toInt();
    }
    // Moves the cursor and leaves it at the end, so a caller that needs a certain row must
    // position again afterwards.
    std::vector<QString> names()
    {
        std::vector<QString> result;
        for (search.query->First(); !search.query->Eof(); search.query->Next())
            result.push_back(search.name->AsString());
        return result;
    }
    // Declared before the query, so it is constructed first and destroyed last.
    EngineFixture fixture;
    StockQuery search;
};

TEST_F(SearchQuery, LiveResultPostsInsertsAndDeletesReachTheTable)
{
    search.search("%М8");
    ASSERT_TRUE(search.query->CanModify());
    ASSERT_EQ(names(), (std::vector<QString>{"Болт М8", "Гайка М8"}));
    search.query->First();
    search.query->Next();
    ASSERT_EQ(search.number->AsInteger(), 2);
    search.query->Edit();
    search.prodali->SetAsInteger(25);
    // Recalculated while the edit is still pending: 20 - 25 = -5.
    EXPECT_EQ(search.ostalos->AsInteger(), -5);
    search.query->Post();
    EXPECT_EQ(stored("prodali", 2), 25);
    EXPECT_EQ(search.number->AsInteger(), 2); // the row stays where it is
    EXPECT_EQ(stored("Ostalos", 2), 100);     // the stored column is not written

    search.query->Insert();
    search.name->SetAsString("Винт М8");
    search.vsego->SetAsInteger(3);
    search.query->Post();
    // The row takes the next number, 5, on posting, and the cursor stays on it.
    EXPECT_EQ(search.number->AsInteger(), 5);
    EXPECT_EQ(stored("Vsego", 5), 3);
    EXPECT_EQ(search.name->AsString(), QString("Винт М8"));

    search.query->Delete();
    EXPECT_EQ(fixture.rowCount(), 4);
    EXPECT_EQ(stored("Vsego", 5), -1);
    // The new row was inserted in front of row 2, so deleting it makes row 2 current again.
    EXPECT_EQ(search.number->AsInteger(), 2);
}

TEST_F(SearchQuery, PrefixSearchFoldsCyrillicCaseAndOrdersByName)
{
    search.search("болт%");
    // A byte order would put the capital Б first. With case folded the names differ only after
    // "М", where "1" sorts before "8".
    EXPECT_EQ(names(), (std::vector<QString>{"болт М10", "Болт М8"}));
}

TEST_F(SearchQuery, ParameterTextWithQuotesAndColonsIsMatchedAsText)
{
    search.search("%O'Brien: 5%");
    EXPECT_EQ(names(), (std::vector<QString>{"Шайба O'Brien: 5"}));
    // No name holds a double quote: the result is empty, yet the query stays open.
    search.search("%\"%");
    EXPECT_TRUE(search.query->IsEmpty());
    EXPECT_TRUE(search.query->Active());
}

TEST_F(SearchQuery, ChangingTheLinesClosesTheQueryAndKeepsParameterValues)
{
    search.search("Гайка%");
    ASSERT_TRUE(search.query->Active());
    // Even an empty line counts as a change of the statement.
    search.query->SQL()->Add("");
    EXPECT_FALSE(search.query->Active());
    EXPECT_EQ(search.query->ParamByName("Name")->AsString(), QString("Гайка%"));
    search.query->SQL()->Clear();
    // Clearing the lines drops the parameters with their values, so the :name added next starts
    // out empty.
    EXPECT_EQ(search.query->Params()->Count(), 0);
    search.query->SQL()->Add("select * from zakaz where Name like :name");
    EXPECT_EQ(search.query->ParamByName("NAME")->AsString(), QString());
    try {
        search.query->ParamByName("other");
        FAIL();
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QString("Query1: Parameter 'other' not found"));
    }
}

TEST(QueryParameters, NamesOutsideQuotesAndCommentsOnly)
{
    struct Case {
        const char *sql;
        std::vector<QString> names;
    };
    // A repeated name such as :a is listed once, at its first place. The doubled quote in 'it''s
    // :z' does not end the literal, and the double colon in 12::text starts no parameter.
    const std::vector<Case> cases = {
        {"select * from zakaz where Name like :p", {"p"}},
        {"select ':x', \":y\" from zakaz where Name = :a or Vsego = :b or prodali = :a", {"a", "b"}},
        {"select * from zakaz -- :c\nwhere Name = :d /* :e */", {"d"}},
        {"select 'it''s :z' from zakaz where Name = :Имя", {"Имя"}},
        {"select 12::text, 'a' from zakaz", {}},
    };
    for (const Case &c : cases) {
        TParams params;
        params.parseFrom(QString::fromUtf8(c.sql));
        std::vector<QString> names;
        for (int i = 0; i < params.Count(); ++i)
            names.push_back(params[i]->Name());
        EXPECT_EQ(names, c.names) << c.sql;
    }
}

TEST_F(SearchQuery, ExecSqlRunsOnceAndReportsARejectedStatement)
{
    TQuery *query = search.query;
    query->SQL()->Add("update zakaz set Vsego = Vsego + :add where Name like :name");
    query->ParamByName("add")->SetAsInteger(5);
    query->ParamByName("name")->SetAsString("Гайка%");
    query->ExecSQL();
    // 20 + 5 = 25; a second run would have given 30.
    EXPECT_EQ(stored("Vsego", 2), 25);
    EXPECT_FALSE(query->Active());

    query->SQL()->Clear();
    query->SQL()->Add("SELECT *");
    query->SQL()->Add("from nosuch");
    EXPECT_THROW(query->ExecSQL(), EDBEngineError);
    EXPECT_FALSE(query->Active());
    // The open meets the same error itself rather than showing an empty result.
    EXPECT_THROW(query->Open(), EDBEngineError);
    EXPECT_FALSE(query->Active());
}

TEST_F(SearchQuery, ExecSqlRequiresAClosedQuery)
{
    search.search("%");
    try {
        search.query->ExecSQL();
        FAIL();
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QString("Query1: Cannot perform this operation on an open dataset"));
    }
}

TEST_F(SearchQuery, OpeningAgainRunsTheStatementAgain)
{
    search.search("Болт%");
    EXPECT_EQ(names().size(), 2u);
    search.query->Close();
    // Added while the query is closed; the third name can only come from a new run.
    fixture.insertRows({{QString("Болт М12"), 1, 1, 1.0, 0}});
    search.query->Open();
    EXPECT_EQ(names().size(), 3u);
}

TEST_F(SearchQuery, ResultsThatCannotBeLiveAreReadOnly)
{
    // The first case does not ask for a live result. The other two do, but one leaves out the №
    // column and the other selects a calculated column.
    const std::vector<std::pair<bool, QStringList>> cases = {
        {false, {"SELECT №, Name, Vsego, prodali, Ostalos,Cena", "FROM zakaz Zakaz", "ORDER BY №"}},
        {true, {"SELECT Name, Vsego FROM zakaz"}},
        {true, {"SELECT №, Vsego - prodali AS Rest FROM zakaz"}},
    };
    for (const auto &[requestLive, lines] : cases) {
        TQuery query(nullptr);
        query.SetName("Query1");
        query.SetDatabaseName("Zakaz");
        query.SetRequestLive(requestLive);
        query.SQL()->Assign(lines);
        query.Open();
        EXPECT_FALSE(query.CanModify()) << lines.join(' ').toStdString();
        try {
            query.Edit();
            FAIL();
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(error.Message(), QString("Query1: Cannot modify a read-only dataset"));
        }
        EXPECT_THROW(query.Insert(), EDatabaseError);
        EXPECT_THROW(query.Delete(), EDatabaseError);
        // The refused calls must not leave the query in an edit or insert state.
        EXPECT_EQ(query.State(), dsBrowse);
    }
    EXPECT_EQ(fixture.rowCount(), 4);
}

TEST_F(SearchQuery, ReportQueryReadsTheStoredRemainingQuantityInNumberOrder)
{
    TComponent owner(nullptr);
    TQuery *query = new TQuery(&owner);
    query->SetName("Query1");
    query->SetDatabaseName("Zakaz");
    query->SQL()->Assign({"SELECT №, Name, Vsego, prodali, Ostalos,Cena", "FROM zakaz Zakaz", "ORDER BY №"});
    // Fields are created and bound by column name before the open.
    auto *number = new TIntegerField(&owner);
    number->SetFieldName("№");
    number->SetDataSet(query);
    auto *ostalos = new TIntegerField(&owner);
    ostalos->SetFieldName("Ostalos");
    ostalos->SetDataSet(query);
    query->Open();
    std::vector<int> numbers;
    for (; !query->Eof(); query->Next()) {
        numbers.push_back(number->AsInteger());
        // The stored 100, not the difference that the live result calculates.
        EXPECT_EQ(ostalos->AsInteger(), 100);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(SearchQuery, DefaultFieldsFollowTheResultColumns)
{
    TQuery query(nullptr);
    query.SetDatabaseName("Zakaz");
    query.SQL()->Add("SELECT №, Name, Cena FROM zakaz ORDER BY №");
    query.Open();
    ASSERT_EQ(query.FieldCount(), 3);
    // With no fields set up beforehand, the open creates one per result column, and № comes out as
    // an auto-increment field rather than a plain integer.
    EXPECT_EQ(query.Fields()[0]->DataType(), ftAutoInc);
    EXPECT_EQ(query.Fields()[1]->DataType(), ftString);
    EXPECT_EQ(query.Fields()[2]->DataType(), ftFloat);
    EXPECT_EQ(query.FieldByName("name")->AsString(), QString("Болт М8"));
    query.Close();
    // Fields made by the open go away with the close.
    EXPECT_EQ(query.FieldCount(), 0);
}

} // namespace
