// Quantities at the limits of the 32-bit range: stored and read back exactly, and
// a remaining quantity out of range wraps without stopping the reading of rows.
#include "StockDataSets.h"

#include <limits>

namespace {

// The smallest and largest 32-bit quantities are sent through the fields to the database and back,
// and are then used to make the remaining quantity overflow. The first test checks storage and
// reading separately by closing and reopening the table. The second reads the same rows through
// the table and through the search query, which must agree.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(IntegerLimits, ExtremeQuantitiesAreStoredAndReadBack)
{
    EngineFixture fixture;
    fixture.insertRows({{QString("Болт"), 1, 1, 1.0, std::nullopt}});
    StockTable stock(true);
    stock.table->Open();
    stock.table->Edit();
    stock.vsego->SetAsInteger(kMax);
    // One extreme goes in as a number and the other as text, so both ways into a field meet the
    // limits; the second row swaps them.
    stock.prodali->SetText("-2147483648");
    stock.table->Post();
    stock.table->Append();
    stock.vsego->SetText("-2147483648");
    stock.prodali->SetAsInteger(kMax);
    stock.table->Post();
    EXPECT_EQ(fixture.query("SELECT Vsego, prodali FROM zakaz ORDER BY \"№\""),
              (std::vector<std::vector<QVariant>>{{qlonglong(kMax), qlonglong(kMin)},
                                                  {qlonglong(kMin), qlonglong(kMax)}}));

    // Reopening makes the values come from the database again, not from the rows just edited.
    stock.table->Close();
    stock.table->Open();
    EXPECT_EQ(stock.vsego->AsInteger(), kMax);
    EXPECT_EQ(stock.vsego->DisplayText(), QString("2147483647"));
    EXPECT_EQ(stock.prodali->AsInteger(), kMin);
    EXPECT_EQ(stock.prodali->DisplayText(), QString("-2147483648"));
    stock.table->Next();
    EXPECT_EQ(stock.vsego->AsInteger(), kMin);
    EXPECT_EQ(stock.prodali->AsInteger(), kMax);
}

TEST(IntegerLimits, AnOutOfRangeDifferenceWrapsWhileRowsAreRead)
{
    EngineFixture fixture;
    fixture.insertRows({{QString("Болт 1"), kMax, kMin, 1.0, std::nullopt},
                        {QString("Болт 2"), kMin, kMax, 1.0, std::nullopt},
                        {QString("Болт 3"), kMax, -1, 1.0, std::nullopt},
                        {QString("Болт 4"), 10, 3, 1.0, std::nullopt}});
    // Total minus sold, modulo 2^32: 2147483647 + 2147483648 = 4294967295 gives -1; the reverse
    // gives 1; 2147483647 + 1 wraps to the minimum; 10 - 3 = 7 is in range and shows that reading
    // goes on after the overflows.
    const std::vector<int> expected = {-1, 1, kMin, 7};

    StockTable stock(true);
    stock.table->Open();
    std::vector<int> table;
    // Comparing whole lists also catches a row skipped or a loop that ends early.
    for (; !stock.table->Eof(); stock.table->Next())
        table.push_back(stock.ostalos->AsInteger());
    EXPECT_EQ(table, expected);

    StockQuery search;
    search.search("Болт%");
    std::vector<int> query;
    for (; !search.query->Eof(); search.query->Next())
        query.push_back(search.ostalos->AsInteger());
    EXPECT_EQ(query, expected);
}

} // namespace
