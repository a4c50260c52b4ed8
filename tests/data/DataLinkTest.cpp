// Data links: each link's own window over the dataset's buffers, painting rows
// through SetActiveRecord, notifications, and switching a data source's dataset.
#include "StockDataSets.h"

namespace {

class TwoLinks : public testing::Test {
  protected:
    void SetUp() override
    {
        fixture.insertRows(numberedRows(20));
        source.SetDataSet(stock.table);
        grid.SetBufferCount(5);
        grid.SetDataSource(&source);
        edit.SetDataSource(&source);
        stock.table->Open();
    }
    void TearDown() override
    {
        grid.SetDataSource(nullptr);
        edit.SetDataSource(nullptr);
    }
    // Item numbers of the grid's rows, read the way a grid paints them.
    std::vector<int> gridRows()
    {
        std::vector<int> numbers;
        const int active = grid.ActiveRecord();
        for (int i = 0; i < grid.RecordCount(); ++i) {
            grid.SetActiveRecord(i);
            numbers.push_back(stock.number->AsInteger());
            EXPECT_EQ(stock.ostalos->AsInteger(), stock.vsego->AsInteger() - stock.prodali->AsInteger());
        }
        grid.SetActiveRecord(active);
        return numbers;
    }

    EngineFixture fixture;
    StockTable stock;
    TDataSource source{nullptr};
    RecordingLink grid;
    RecordingLink edit;
};

TEST_F(TwoLinks, EachLinkKeepsTheCurrentRowInsideItsWindowAndScrollsMinimally)
{
    struct Step {
        int moveBy; // 0: Last, 100: First
        int gridActive;
        std::vector<int> gridRows;
        const char *gridEvent;
        const char *editEvent;
    };
    const std::vector<Step> steps = {
        {4, 4, {1, 2, 3, 4, 5}, "scrolled 0", "scrolled 4"},
        {1, 4, {2, 3, 4, 5, 6}, "scrolled 1", "scrolled 1"},
        {-4, 0, {2, 3, 4, 5, 6}, "scrolled 0", "scrolled -4"},
        {-1, 0, {1, 2, 3, 4, 5}, "scrolled -1", "scrolled -1"},
        {2, 2, {1, 2, 3, 4, 5}, "scrolled 0", "scrolled 2"},
        {0, 4, {16, 17, 18, 19, 20}, "changed", "changed"},
        {-2, 2, {16, 17, 18, 19, 20}, "scrolled 0", "scrolled -2"},
        {100, 0, {1, 2, 3, 4, 5}, "changed", "changed"},
    };
    for (const Step &s : steps) {
        grid.events.clear();
        edit.events.clear();
        if (s.moveBy == 0)
            stock.table->Last();
        else if (s.moveBy == 100)
            stock.table->First();
        else
            stock.table->MoveBy(s.moveBy);
        EXPECT_EQ(grid.ActiveRecord(), s.gridActive) << s.moveBy;
        EXPECT_EQ(gridRows(), s.gridRows) << s.moveBy;
        EXPECT_EQ(edit.RecordCount(), 1);
        EXPECT_EQ(edit.ActiveRecord(), 0);
        EXPECT_EQ(grid.events, std::vector<std::string>{s.gridEvent}) << s.moveBy;
        EXPECT_EQ(edit.events, std::vector<std::string>{s.editEvent}) << s.moveBy;
    }
}

TEST_F(TwoLinks, PaintingLeavesTheCurrentRowAlone)
{
    stock.table->MoveBy(2);
    gridRows();
    EXPECT_EQ(stock.number->AsInteger(), 3);
    stock.table->Edit();
    stock.vsego->SetAsInteger(1);
    EXPECT_EQ(gridRows(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(stock.vsego->AsInteger(), 1);
}

TEST_F(TwoLinks, GrowingALinkReadsMoreRowsAndShrinkingKeepsTheCurrentOne)
{
    stock.table->MoveBy(3);
    grid.SetBufferCount(8);
    EXPECT_EQ(grid.RecordCount(), 8);
    EXPECT_EQ(stock.number->AsInteger(), 4);
    EXPECT_EQ(gridRows(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    stock.table->Last();
    grid.SetBufferCount(2);
    EXPECT_EQ(stock.number->AsInteger(), 20);
    EXPECT_EQ(gridRows(), (std::vector<int>{19, 20}));
}

TEST_F(TwoLinks, SwitchingTheDataSetNeitherPostsNorOpensAndEveryLinkFollows)
{
    stock.table->Edit();
    stock.vsego->SetAsInteger(123);
    StockQuery search;
    grid.events.clear();
    source.SetDataSet(search.query);
    EXPECT_EQ(stock.table->State(), dsEdit);
    EXPECT_EQ(stock.vsego->AsInteger(), 123);
    EXPECT_FALSE(search.query->Active());
    EXPECT_EQ(grid.events, std::vector<std::string>{"active"});
    EXPECT_FALSE(grid.Active());
    EXPECT_EQ(grid.RecordCount(), 0);

    search.search("Деталь 001%");
    EXPECT_EQ(grid.RecordCount(), 5);
    source.SetDataSet(stock.table);
    EXPECT_TRUE(search.query->Active());
    EXPECT_EQ(stock.table->State(), dsEdit);
    EXPECT_EQ(fixture.query("SELECT Vsego FROM zakaz WHERE \"№\" = 1")[0][0].toInt(), 10);
}

TEST_F(TwoLinks, FieldLinkRebindsByNameWhenTheSourceSwitches)
{
    TFieldDataLink field;
    int changes = 0;
    field.OnDataChange = [&] { ++changes; };
    field.SetFieldName("Vsego");
    field.SetDataSource(&source);
    EXPECT_EQ(field.Field(), stock.vsego);
    stock.table->Next();
    EXPECT_GE(changes, 2);

    StockQuery search;
    search.search("%");
    source.SetDataSet(search.query);
    EXPECT_EQ(field.Field(), search.vsego);
    changes = 0;
    search.query->Edit();
    search.prodali->SetAsInteger(1); // another field: no change for this link
    EXPECT_EQ(changes, 1);           // the Edit itself (every field may show anew)
    search.vsego->SetAsInteger(2);
    EXPECT_EQ(changes, 2);
    search.query->Cancel();
    field.SetDataSource(nullptr);
    EXPECT_EQ(field.Field(), nullptr);
}

TEST_F(TwoLinks, AutomaticEditFollowsTheDataSource)
{
    EXPECT_TRUE(grid.Edit());
    EXPECT_EQ(stock.table->State(), dsEdit);
    stock.table->Cancel();
    source.SetAutoEdit(false);
    EXPECT_FALSE(grid.Edit());
    EXPECT_EQ(stock.table->State(), dsBrowse);
}

TEST_F(TwoLinks, ADisabledSourceTellsItsLinksNothing)
{
    source.SetEnabled(false);
    grid.events.clear();
    stock.table->Next();
    EXPECT_TRUE(grid.events.empty());
}

} // namespace

// Controls leave their data source from destructors, so leaving must not fail
// even when the table has vanished underneath an open dataset.
TEST(DataLinkRemoval, LeavingNeverFailsWhenTheTableIsGone)
{
    EngineFixture fixture;
    fixture.insertRows(numberedRows(3));
    StockTable stock;
    TDataSource source{nullptr};
    source.SetDataSet(stock.table);
    RecordingLink grid;
    grid.SetBufferCount(10);
    grid.SetDataSource(&source);
    RecordingLink edit;
    edit.SetDataSource(&source);
    stock.table->Open();
    fixture.exec("DROP TABLE zakaz");
    EXPECT_NO_THROW(edit.SetDataSource(nullptr));
    EXPECT_NO_THROW(grid.SetDataSource(nullptr));
}
