// Datasets as cursors over a few thousand rows: moves and jumps across window
// boundaries, approximate positions, and the same walks over query results.
#include "StockDataSets.h"

#include <map>

namespace {

constexpr int kRows = 3000;

class Paging : public testing::Test {
  protected:
    void SetUp() override
    {
        fixture.insertGeneratedRows(kRows);
        source.SetDataSet(stock.table);
        grid.SetBufferCount(7);
        grid.SetDataSource(&source);
    }
    void TearDown() override { grid.SetDataSource(nullptr); }
    EngineFixture fixture;
    StockTable stock;
    TDataSource source{nullptr};
    RecordingLink grid;
};

TEST_F(Paging, WalkingForwardAndBackReadsEveryRowInOrder)
{
    stock.table->Open();
    int expected = 1;
    for (; !stock.table->Eof(); stock.table->Next())
        ASSERT_EQ(stock.number->AsInteger(), expected++);
    EXPECT_EQ(expected, kRows + 1);
    for (stock.table->Last(); !stock.table->Bof(); stock.table->Prior())
        ASSERT_EQ(stock.number->AsInteger(), --expected);
    EXPECT_EQ(expected, 1);
}

TEST_F(Paging, LongMovesAndJumpsLandOnTheRightRow)
{
    stock.table->Open();
    struct Jump {
        int moveBy;
        int number;
        int moved;
        bool eof;
        bool bof;
    };
    const std::vector<Jump> jumps = {{1000, 1001, 1000, false, false},
                                     {-999, 2, -999, false, false},
                                     {5000, kRows, kRows - 2, true, false},
                                     {-2998, 2, -2998, false, false},
                                     {-10, 1, -1, false, true},
                                     {8, 9, 8, false, false}};
    for (const Jump &j : jumps) {
        EXPECT_EQ(stock.table->MoveBy(j.moveBy), j.moved) << j.moveBy;
        EXPECT_EQ(stock.number->AsInteger(), j.number) << j.moveBy;
        EXPECT_EQ(stock.table->Eof(), j.eof) << j.moveBy;
        EXPECT_EQ(stock.table->Bof(), j.bof) << j.moveBy;
        EXPECT_LT(grid.ActiveRecord(), grid.BufferCount());
        EXPECT_GE(grid.ActiveRecord(), 0);
    }
}

TEST_F(Paging, ApproximatePositionByKeyRange)
{
    stock.table->Open();
    EXPECT_DOUBLE_EQ(stock.table->ApproxPosition(), 0.0);
    for (double fraction : {0.5, 0.25, 1.0, 0.0, 0.9}) {
        stock.table->MoveToApproxPosition(fraction);
        const int expected = 1 + int(std::llround((kRows - 1) * fraction));
        EXPECT_EQ(stock.number->AsInteger(), expected) << fraction;
        EXPECT_NEAR(stock.table->ApproxPosition(), fraction, 1.0 / kRows);
    }
    // After a jump the cursor still pages on both sides.
    stock.table->MoveToApproxPosition(0.5);
    const int middle = stock.number->AsInteger();
    stock.table->MoveBy(-20);
    EXPECT_EQ(stock.number->AsInteger(), middle - 20);
    EXPECT_EQ(stock.table->KnownRecordCount(), -1); // a table is never counted
}

TEST_F(Paging, QueryResultsWalkBothWaysAcrossTheWindow)
{
    for (bool live : {true, false}) {
        StockQuery search;
        search.query->SetRequestLive(live);
        source.SetDataSet(search.query);
        search.search("Деталь%");
        int expected = 1;
        for (; !search.query->Eof(); search.query->Next())
            ASSERT_EQ(search.number->AsInteger(), expected++);
        EXPECT_EQ(search.query->KnownRecordCount(), kRows);
        expected = kRows;
        for (search.query->Last(); !search.query->Bof(); search.query->MoveBy(-3), expected -= 3)
            ASSERT_EQ(search.number->AsInteger(), expected) << live;
        EXPECT_EQ(search.number->AsInteger(), 1);
        search.query->MoveToApproxPosition(0.5);
        EXPECT_EQ(search.number->AsInteger(), 1 + int(std::llround((kRows - 1) * 0.5)));
        EXPECT_EQ(search.query->MoveBy(-1000), -1000);
        EXPECT_EQ(search.number->AsInteger(), 1 + int(std::llround((kRows - 1) * 0.5)) - 1000);
        source.SetDataSet(nullptr);
    }
}

TEST_F(Paging, LiveQueryPostsWhilePartWayThroughItsRows)
{
    StockQuery search;
    source.SetDataSet(search.query);
    search.search("Деталь%");
    search.query->MoveBy(100);
    search.query->Edit();
    search.vsego->SetAsInteger(-7);
    search.query->Post();
    // The write is committed at once although the result was not read to its end.
    EXPECT_EQ(fixture.query("SELECT Vsego FROM zakaz WHERE \"№\" = 101")[0][0].toInt(), -7);
    EXPECT_EQ(search.number->AsInteger(), 101);
    search.query->Next();
    EXPECT_EQ(search.number->AsInteger(), 102);
    search.query->MoveBy(1000);
    EXPECT_EQ(search.number->AsInteger(), 1102);
    source.SetDataSet(nullptr);
}

// Rows written through a live result that is only part-way read: a delete makes
// the next row current, and reading on finds every row of the result once.
TEST_F(Paging, LiveQueryWritesPartWayThroughKeepEveryOtherRowOnce)
{
    StockQuery search;
    source.SetDataSet(search.query);
    search.search("Деталь%");
    search.query->MoveBy(10);
    ASSERT_EQ(search.number->AsInteger(), 11);
    search.query->Delete();
    EXPECT_EQ(search.number->AsInteger(), 12);

    // A new row that sorts before the rows read so far, one that sorts after them,
    // and a renamed row that moves from before the window to the far end.
    search.query->Insert();
    search.name->SetAsString("Деталь 000000");
    search.query->Post();
    search.query->Insert();
    search.name->SetAsString("Деталь 999999");
    search.query->Post();
    search.query->First();
    search.query->Edit();
    search.name->SetAsString("Деталь 888888");
    search.query->Post();
    EXPECT_EQ(search.number->AsInteger(), 1);

    std::map<int, int> seen;
    for (search.query->First(); !search.query->Eof(); search.query->Next())
        ++seen[search.number->AsInteger()];
    EXPECT_EQ(int(seen.size()), kRows + 1); // one deleted, two inserted
    for (const auto &[number, times] : seen)
        EXPECT_EQ(times, 1) << "row " << number;
    EXPECT_EQ(seen.count(11), 0u);
    EXPECT_EQ(seen.count(kRows + 1), 1u);
    EXPECT_EQ(seen.count(kRows + 2), 1u);
    source.SetDataSet(nullptr);
}

} // namespace
