// Editing rows of the table: Edit, Insert, Append, Post, Cancel, Delete, the
// settling of the current row before moves, failed posts and durability.
#include "StockDataSets.h"

#include <algorithm>

namespace {

// Each test here edits a five-row zakaz table through the dataset, then compares what the fields
// show with what direct SQL finds in the database. SetUp fills the table before opening it and
// attaches a recording link through a data source, so a test can supply half-typed text or read
// the notifications. Most tests position the table with moveTo, change a field, then settle the
// row by Post, Cancel, a move or Close. The database is read beside the dataset, so a value held
// only in the row buffer cannot pass as stored.
class TableEditing : public testing::Test {
  protected:
    void SetUp() override
    {
        fixture.insertRows(numberedRows(5));
        source.SetDataSet(stock.table);
        link.SetDataSource(&source);
        stock.table->Open();
    }
    // The link lets go of the source while the source and the table still exist; members are
    // destroyed only after TearDown, in reverse order of declaration.
    void TearDown() override { link.SetDataSource(nullptr); }
    // Counts rows from the first, so it lands on the given item number only while the numbers run
    // from 1 without gaps. After a delete the rows have to be searched by number instead.
    void moveTo(int number)
    {
        stock.table->First();
        stock.table->MoveBy(number - 1);
    }
    // Reads one column straight from the database. A missing row gives -1, while a NULL column
    // gives 0, so -1 can stand for "no such row" in the delete test.
    int stored(const QString &column, int number)
    {
        auto rows = fixture.query(QString("SELECT %1 FROM zakaz WHERE \"№\" = %2").arg(column).arg(number));
        return rows.empty() ? -1 : rows[0][0].toInt();
    }

    EngineFixture fixture;
    StockTable stock;
    TDataSource source{nullptr};
    RecordingLink link;
};

TEST_F(TableEditing, PostedEditIsDurableWhenPostReturns)
{
    moveTo(3);
    stock.table->Edit();
    EXPECT_EQ(stock.table->State(), dsEdit);
    stock.vsego->SetAsInteger(77);
    stock.table->Post();
    EXPECT_EQ(stock.table->State(), dsBrowse);
    EXPECT_EQ(stored("Vsego", 3), 77);
    // Posting does not move: the edited row is still current, now with the stored value.
    EXPECT_EQ(stock.number->AsInteger(), 3);
    EXPECT_EQ(stock.vsego->AsInteger(), 77);
}

TEST_F(TableEditing, InsertPutsANewRowBeforeTheCurrentOneAndPostKeepsItInNumberOrder)
{
    moveTo(3);
    stock.table->Insert();
    EXPECT_EQ(stock.table->State(), dsInsert);
    // The new row has no number until it is posted.
    EXPECT_TRUE(stock.number->IsNull());
    stock.table->Next(); // settles first: the old current row is current again, then the move
    EXPECT_EQ(stock.number->AsInteger(), 4);
    EXPECT_EQ(fixture.rowCount(), 5); // nothing was typed: the new row was dropped

    // The table has just been on row 4, so the second half starts again from row 3.
    moveTo(3);
    stock.table->Insert();
    stock.name->SetAsString("Шайба");
    stock.table->Post();
    EXPECT_EQ(fixture.rowCount(), 6);
    // The row was inserted before row 3 but gets number 6, and the table is ordered by number, so
    // after Post it is current at the end.
    EXPECT_EQ(stock.number->AsInteger(), 6);
    EXPECT_EQ(stock.name->AsString(), QString("Шайба"));
    // Stepping back reaches 5, which shows that the new row really sits behind the old last one.
    stock.table->Prior();
    EXPECT_EQ(stock.number->AsInteger(), 5);
    // The stored remaining quantity of a new row is left empty.
    EXPECT_TRUE(fixture.query("SELECT Ostalos FROM zakaz WHERE \"№\" = 6")[0][0].isNull());
}

TEST_F(TableEditing, CancelOfAnInsertRemovesTheNewRow)
{
    struct Case {
        bool append;
        int currentAfterCancel;
    };
    // Insert opens the new row beside row 3 and Cancel returns there. Append first goes to the
    // end, so its Cancel leaves row 5 current.
    for (const Case c : {Case{false, 3}, Case{true, 5}}) {
        moveTo(3);
        c.append ? stock.table->Append() : stock.table->Insert();
        stock.vsego->SetAsInteger(1);
        stock.table->Cancel();
        EXPECT_EQ(stock.table->State(), dsBrowse);
        EXPECT_EQ(stock.number->AsInteger(), c.currentAfterCancel) << c.append;
        EXPECT_EQ(fixture.rowCount(), 5);
    }
}

TEST_F(TableEditing, AppendAddsAfterTheLastRow)
{
    // Row 2 is neither end of the table, so both flags are false before the append.
    moveTo(2);
    stock.table->Append();
    EXPECT_FALSE(stock.table->Eof()); // appending is no move: the flags stay as the move left them
    stock.vsego->SetAsInteger(9);
    stock.table->Post();
    EXPECT_EQ(stock.number->AsInteger(), 6);
    // The appended row is the last one, so this move finds nothing further and sets Eof.
    stock.table->Next();
    EXPECT_TRUE(stock.table->Eof());
    EXPECT_EQ(stored("Vsego", 6), 9);
}

TEST_F(TableEditing, DeleteMakesTheNextRowCurrentOrThePreviousAtTheEnd)
{
    struct Case {
        int deleted;
        int current;
    };
    // The cases build on one another: deleting 3 leaves 1, 2, 4, 5 with 4 current; deleting 5
    // finds no next row and falls back to 4; deleting 1 makes 2 current. Rows 2 and 4 remain,
    // hence the final count of 2.
    for (const Case c : {Case{3, 4}, Case{5, 4}, Case{1, 2}}) {
        stock.table->First();
        // Searches by number because earlier cases leave gaps. The Eof test ends the loop if the
        // number is missing, and the assertion below then reports it.
        while (stock.number->AsInteger() != c.deleted && !stock.table->Eof())
            stock.table->Next();
        ASSERT_EQ(stock.number->AsInteger(), c.deleted);
        stock.table->Delete();
        EXPECT_EQ(stock.number->AsInteger(), c.current) << c.deleted;
        EXPECT_EQ(stored("Vsego", c.deleted), -1);
    }
    EXPECT_EQ(fixture.rowCount(), 2);
}

TEST_F(TableEditing, DeleteOfARowBeingInsertedOnlyDropsIt)
{
    // Row 2 is where the table must return once the unposted row is dropped; none of the five
    // stored rows may go with it.
    moveTo(2);
    stock.table->Insert();
    stock.vsego->SetAsInteger(4);
    stock.table->Delete();
    EXPECT_EQ(stock.table->State(), dsBrowse);
    EXPECT_EQ(stock.number->AsInteger(), 2);
    EXPECT_EQ(fixture.rowCount(), 5);
}

TEST_F(TableEditing, SettlingPostsAChangedRowAndCancelsAnUnchangedOne)
{
    struct Case {
        bool change;
        void (TDataSet::*settle)();
        int expectedVsego;
    };
    // The expected value tells whether the edit was posted: 55 is the typed value and 10 the one
    // stored beforehand. The operations are member pointers, so one loop body serves moves,
    // Refresh, Insert and CheckBrowseMode alike.
    const std::vector<Case> cases = {{true, &TDataSet::Next, 55},           {false, &TDataSet::Next, 10},
                                     {true, &TDataSet::Refresh, 55},        {false, &TDataSet::Refresh, 10},
                                     {true, &TDataSet::Insert, 55},         {true, &TDataSet::Last, 55},
                                     {true, &TDataSet::CheckBrowseMode, 55}};
    for (const Case &c : cases) {
        // The Insert case leaves a new row open; it is dropped here so that it cannot affect the
        // next case. In browse state Cancel does nothing.
        stock.table->Cancel();
        // Puts the value back to 10, since an earlier case may have stored 55.
        fixture.exec("UPDATE zakaz SET Vsego = 10 WHERE \"№\" = 1");
        stock.table->First();
        stock.table->Edit();
        if (c.change)
            stock.vsego->SetAsInteger(55);
        (stock.table->*c.settle)();
        EXPECT_EQ(stored("Vsego", 1), c.expectedVsego);
        // Compared with dsEdit and not dsBrowse, because settling by Insert ends in dsInsert.
        EXPECT_NE(stock.table->State(), dsEdit);
    }
}

TEST_F(TableEditing, PostWritesTheTextStillBeingTyped)
{
    stock.table->Edit();
    // The text is held by the link, not yet by the field; Post has to ask the link for it before
    // writing the row.
    link.pendingField = stock.prodali;
    link.pendingText = "8";
    stock.table->Post();
    EXPECT_EQ(stored("prodali", 1), 8);
    EXPECT_TRUE(link.saw("update"));

    // Settling reaches the typed text too, and a typed text alone counts as a change.
    stock.table->Edit();
    link.pendingText = "9";
    // Forgets the first round, so the count below covers this Next alone.
    link.events.clear();
    stock.table->Next();
    EXPECT_EQ(stored("prodali", 1), 9);
    EXPECT_EQ(std::count(link.events.begin(), link.events.end(), "update"), 1); // asked once
}

TEST_F(TableEditing, FailedPostLeavesTheTableUnchangedAndTheRowInEditing)
{
    stock.table->Close();
    // The trigger refuses negative totals only, so the same row can fail with -1 and later pass
    // with 12.
    fixture.exec("CREATE TRIGGER refuse BEFORE UPDATE ON zakaz WHEN NEW.Vsego < 0 "
                 "BEGIN SELECT RAISE(ABORT, 'negative total'); END");
    stock.table->Open();
    stock.table->Edit();
    stock.vsego->SetAsInteger(-1);
    stock.name->SetAsString("Новое имя");
    EXPECT_THROW(stock.table->Post(), EDBEngineError);
    EXPECT_EQ(stock.table->State(), dsEdit);
    // Both typed values survive the failed post, so the user can correct one without typing the
    // other again.
    EXPECT_EQ(stock.vsego->AsInteger(), -1);
    EXPECT_EQ(stock.name->AsString(), QString("Новое имя"));
    EXPECT_EQ(stored("Vsego", 1), 10);
    // A move that needs the post is not made.
    EXPECT_THROW(stock.table->Next(), EDBEngineError);
    // The failed post stops Next before it moves, so row 1 stays current with its edit open.
    EXPECT_EQ(stock.number->AsInteger(), 1);
    EXPECT_EQ(stock.table->State(), dsEdit);

    stock.vsego->SetAsInteger(12);
    stock.table->Post();
    EXPECT_EQ(stored("Vsego", 1), 12);
    // The name typed before the failure is stored by the second post, together with the corrected
    // total.
    EXPECT_EQ(fixture.query("SELECT Name FROM zakaz WHERE \"№\" = 1")[0][0].toString(), QString("Новое имя"));
}

TEST_F(TableEditing, ClosingNeverPosts)
{
    // One round closes during an edit and the other during an insert. Open makes row 1 current
    // again, so the checks after the loop cover both: no sixth row, and the total of row 1 still
    // 10.
    for (bool insert : {false, true}) {
        insert ? stock.table->Insert() : stock.table->Edit();
        stock.vsego->SetAsInteger(1000);
        stock.table->Close();
        EXPECT_EQ(stock.table->State(), dsInactive);
        stock.table->Open();
    }
    EXPECT_EQ(fixture.rowCount(), 5);
    EXPECT_EQ(stored("Vsego", 1), 10);
}

TEST_F(TableEditing, EditAndCancelDoNothingOutsideTheirStates)
{
    stock.table->Edit();
    stock.vsego->SetAsInteger(3);
    stock.table->Edit(); // already editing: the typed value stays
    EXPECT_EQ(stock.vsego->AsInteger(), 3);
    stock.table->Cancel();
    // The second Cancel meets a table already in browse state and must change nothing.
    stock.table->Cancel();
    EXPECT_EQ(stock.table->State(), dsBrowse);
    EXPECT_EQ(stock.vsego->AsInteger(), 10);
    try {
        // Outside editing a field refuses a value, and the message starts with the name of the
        // dataset.
        stock.vsego->SetAsInteger(4);
        FAIL();
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QString("Table1: Dataset not in edit or insert mode"));
    }
}

TEST_F(TableEditing, LinksHearStateAndRowChanges)
{
    // Drops the notifications recorded before Edit, so the whole list can be compared.
    link.events.clear();
    stock.table->Edit();
    stock.vsego->SetAsInteger(5);
    stock.table->Post();
    // The order matters: "update" comes while the row is still being edited, so a link can hand
    // over its text before Post writes, and the second "editing" reports the return to browsing.
    const std::vector<std::string> expected = {"editing", "record *", "record Vsego",
                                               "update",  "editing",  "changed"};
    EXPECT_EQ(link.events, expected);
}

// There is no row to edit, so Edit opens a new one. Fields that were not typed are stored as NULL,
// not as 0 or an empty text.
TEST(EmptyTable, EditStartsAnInsert)
{
    EngineFixture fixture;
    StockTable stock;
    stock.table->Open();
    stock.table->Edit();
    EXPECT_EQ(stock.table->State(), dsInsert);
    stock.prodali->SetAsInteger(7);
    stock.table->Post();
    const auto rows = fixture.query("SELECT prodali, Vsego, Name FROM zakaz");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toInt(), 7);
    EXPECT_TRUE(rows[0][1].isNull());
    EXPECT_TRUE(rows[0][2].isNull());
    EXPECT_FALSE(stock.table->IsEmpty());
}

// Delete needs a row and raises without one. A cancelled insert brings back the empty state, with
// both end flags set.
TEST(EmptyTable, DeleteRaisesAndCancelOfAnInsertLeavesItEmpty)
{
    EngineFixture fixture;
    StockTable stock;
    stock.table->Open();
    try {
        stock.table->Delete();
        FAIL();
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), QString("Table1: Cannot perform this operation on an empty dataset"));
    }
    stock.table->Insert();
    stock.table->Cancel();
    EXPECT_TRUE(stock.table->IsEmpty());
    EXPECT_TRUE(stock.table->Bof());
    EXPECT_TRUE(stock.table->Eof());
}

} // namespace
