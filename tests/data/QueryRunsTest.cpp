// How often a query runs its statement: a run step followed by the open costs
// one run, and writes through a live result go on reading the same result
// without running its statement again.
#include "StockDataSets.h"
#include "common/StatementRuns.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

constexpr int kRows = 120;

// Names out of number order, in mixed letter case, so that the name order is
// neither the insertion order nor a byte order.
QString partName(int number)
{
    const int n = (number * 37) % kRows;
    static const char *const families[] = {"Деталь", "ДЕТАЛЬ", "деталь", "Болт"};
    return QString("%1 %2").arg(QString::fromUtf8(families[n % 4])).arg(n, 3, 10, QChar('0'));
}

class QueryRuns : public testing::Test {
  protected:
    void SetUp() override
    {
        std::vector<StockRow> rows;
        for (int i = 1; i <= kRows; ++i)
            rows.push_back({partName(i), 10 + i % 7, i % 5, 1.0 * i, 0});
        fixture.insertRows(rows);
        link.SetBufferCount(10); // a small grid: most rows lie beyond the first screen
        source.SetDataSet(search.query);
        link.SetDataSource(&source);
    }
    void TearDown() override { link.SetDataSource(nullptr); }

    // Item numbers of a statement opened straight away, first row to last.
    std::vector<int> freshNumbers(const QString &condition, const QVariant &value)
    {
        StockQuery fresh;
        fresh.query->SQL()->Assign({"SELECT *", "from zakaz", condition, "order by name"});
        if (value.isValid())
            fresh.query->ParamByName("p")->SetAsString(value.toString());
        fresh.query->Open();
        return numbers(fresh);
    }
    // From the current row to the last; just opened, that is every row. (A
    // read-only result runs again to go back to its first row.)
    static std::vector<int> numbers(StockQuery &query)
    {
        std::vector<int> result;
        for (; !query.query->Eof(); query.query->Next())
            result.push_back(query.number->AsInteger());
        return result;
    }
    void runThenKeep(const QString &condition, const QVariant &value)
    {
        search.query->SQL()->Assign({"SELECT *", "from zakaz", condition, "order by name"});
        if (value.isValid())
            search.query->ParamByName("p")->SetAsString(value.toString());
        search.query->ExecSQL();
    }

    EngineFixture fixture;
    StockQuery search;
    TDataSource source{nullptr};
    TDataLink link;
};

TEST_F(QueryRuns, OpenTakesOverTheRunStatementOnlyWhileNothingChanged)
{
    StockTable table;
    table.table->Open();
    struct Case {
        const char *what;
        QString condition;
        QVariant value;
        std::function<void()> between; // after the run step, before the open
        QVariant valueAtOpen;          // the parameter as the open finds it
        int runs;
    };
    const std::vector<Case> cases = {
        {"prefix search", "where Name like :p", QString("дет%"), {}, QString("дет%"), 1},
        {"substring search", "where Name like :p", QString("%1%"), {}, QString("%1%"), 1},
        {"in-stock list", "where vsego>prodali", {}, {}, {}, 1},
        {"no match", "where Name like :p", QString("Ничего%"), {}, QString("Ничего%"), 1},
        {"parameter changed", "where Name like :p", QString("дет%"),
         [&] { search.query->ParamByName("p")->SetAsString("болт%"); }, QString("болт%"), 2},
        {"live setting changed", "where Name like :p", QString("дет%"),
         [&] { search.query->SetRequestLive(false); }, QString("дет%"), 2},
        {"row written on the connection", "where Name like :p", QString("дет%"),
         [&] {
             table.table->First();
             table.table->Edit();
             table.name->SetAsString("Деталь 000 первая");
             table.table->Post();
         },
         QString("дет%"), 2},
        // The run step's row is the first one; a write must not leave it standing.
        {"first row renamed out of the search", "where Name like :p", QString("дет%"),
         [&] {
             table.table->Last(); // the highest number is "Деталь 000", first by name
             table.table->Edit();
             table.name->SetAsString("Болт 999");
             table.table->Post();
         },
         QString("дет%"), 2},
        {"row added that sorts first", "where Name like :p", QString("дет%"),
         [&] {
             table.table->Append();
             table.name->SetAsString("Деталь");
             table.table->Post();
         },
         QString("дет%"), 2},
        {"row added to a search that found none", "where Name like :p", QString("Ничего%"),
         [&] {
             table.table->Append();
             table.name->SetAsString("Ничего лишнего");
             table.table->Post();
         },
         QString("Ничего%"), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        search.query->Close();
        search.query->SetRequestLive(true);
        StatementRuns runs("order by name");
        runThenKeep(c.condition, c.value);
        if (c.between)
            c.between();
        search.query->Open();
        const std::vector<int> shown = numbers(search);
        EXPECT_EQ(runs.count(), c.runs);
        EXPECT_EQ(shown, freshNumbers(c.condition, c.valueAtOpen));
        EXPECT_EQ(search.query->CanModify(), search.query->RequestLive());
    }

    // A run step the engine refuses leaves no earlier statement for the open.
    search.query->Close();
    runThenKeep("where Name like :p", QString("дет%"));
    search.query->SQL()->Assign({"SELECT *", "from nosuch", "order by name"});
    EXPECT_THROW(search.query->ExecSQL(), EDBEngineError);
    EXPECT_THROW(search.query->Open(), EDBEngineError);
    EXPECT_FALSE(search.query->Active());
}

TEST_F(QueryRuns, WritesThroughALiveResultKeepReadingTheSameRun)
{
    const std::vector<int> original = freshNumbers("where Name like :p", QString("%"));
    ASSERT_EQ(original.size(), size_t(kRows));
    struct Case {
        const char *what;
        std::function<void()> write; // on the third row of the result
        std::vector<int> expected;   // item numbers afterwards, first to last
    };
    std::vector<int> withoutThird = original;
    withoutThird.erase(withoutThird.begin() + 2);
    std::vector<int> withNew = original;
    withNew.insert(withNew.begin() + 2, kRows + 1);
    const std::vector<Case> cases = {
        {"quantity added",
         [&] {
             search.query->Edit();
             search.vsego->SetAsInteger(search.vsego->AsInteger() + 5);
             search.query->Post();
         },
         original},
        {"renamed to sort last",
         [&] {
             search.query->Edit();
             search.name->SetAsString("Яя последняя");
             search.query->Post();
         },
         original},
        {"renamed to sort first",
         [&] {
             search.query->Edit();
             search.name->SetAsString("Аа первая");
             search.query->Post();
         },
         original},
        {"deleted", [&] { search.query->Delete(); }, withoutThird},
        {"inserted before it",
         [&] {
             search.query->Insert();
             search.name->SetAsString("Деталь новая");
             search.query->Post();
         },
         withNew},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        search.query->Close();
        fixture.exec("DELETE FROM zakaz");
        fixture.exec("DELETE FROM sqlite_sequence");
        std::vector<StockRow> rows;
        for (int i = 1; i <= kRows; ++i)
            rows.push_back({partName(i), 10 + i % 7, i % 5, 1.0 * i, 0});
        fixture.insertRows(rows);

        StatementRuns runs("order by name");
        runThenKeep("where Name like :p", QString("%"));
        search.query->Open();
        search.query->MoveBy(2);
        ASSERT_EQ(search.number->AsInteger(), original[2]);
        c.write();
        search.query->Last();
        EXPECT_EQ(search.number->AsInteger(), c.expected.back());
        search.query->First();
        EXPECT_EQ(numbers(search), c.expected);
        EXPECT_EQ(runs.count(), 1);
    }
}

// A write through another dataset of the connection stops the result part-way;
// it reads on from a new run of its statement, and takes each row once.
TEST_F(QueryRuns, AWriteBesideAPartlyReadResultNeitherLosesNorDoublesARow)
{
    struct Case {
        const char *what;
        std::function<void(StockTable &)> write; // through the table, after the first screen
    };
    const std::vector<Case> cases = {
        {"row added that sorts first",
         [](StockTable &table) {
             table.table->Append();
             table.name->SetAsString("Деталь");
             table.table->Post();
         }},
        {"row on the first screen renamed to sort last",
         [](StockTable &table) {
             table.table->Last(); // "Деталь 000", first by name
             table.table->Edit();
             table.name->SetAsString("Деталь 999");
             table.table->Post();
         }},
        {"row on the first screen deleted",
         [](StockTable &table) {
             table.table->Last();
             table.table->Delete();
         }},
        {"row on the first screen renamed out of the search",
         [](StockTable &table) {
             table.table->Last();
             table.table->Edit();
             table.name->SetAsString("Болт 999");
             table.table->Post();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        search.query->Close();
        fixture.exec("DELETE FROM zakaz");
        fixture.exec("DELETE FROM sqlite_sequence");
        std::vector<StockRow> rows;
        for (int i = 1; i <= kRows; ++i)
            rows.push_back({partName(i), 10 + i % 7, i % 5, 1.0 * i, 0});
        fixture.insertRows(rows);

        search.query->SetRequestLive(true);
        runThenKeep("where Name like :p", QString("дет%"));
        search.query->Open();
        const std::vector<int> before = freshNumbers("where Name like :p", QString("дет%"));
        std::vector<int> firstScreen;
        for (int i = 0; i < 10; ++i, search.query->Next())
            firstScreen.push_back(search.number->AsInteger());
        ASSERT_EQ(firstScreen, std::vector<int>(before.begin(), before.begin() + 10));
        {
            StockTable table;
            table.table->Open();
            c.write(table);
        }
        std::vector<int> rest = numbers(search);
        std::vector<int> shown = firstScreen;
        shown.insert(shown.end(), rest.begin(), rest.end());

        // Every row of the search as it stands now, each once; the rows shown
        // before the write stay, even one the write took out of the search.
        std::set<int> expected;
        for (int number : freshNumbers("where Name like :p", QString("дет%")))
            expected.insert(number);
        expected.insert(firstScreen.begin(), firstScreen.end());
        const std::vector<int> after(expected.begin(), expected.end());
        std::vector<int> sortedShown = shown;
        std::sort(sortedShown.begin(), sortedShown.end());
        EXPECT_EQ(sortedShown, after);
        EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), shown.size());
    }
}

} // namespace
