// Bookmarks name a row, not a place: taken while another row is being inserted
// or edited, they find the same row after that row was posted (a new row goes to
// the end of the table) or dropped (the rows after it move up), in the table and
// in a live query result alike.
#include "StockDataSets.h"

namespace {

enum class Kind { Table, LiveQuery };

struct BookmarkCase {
    const char *what;
    Kind kind;
    bool typed;     // a name given to the new row (posted), else dropped
    int bookmarked; // the item whose bookmark is taken while the new row stands before item 3
};

void PrintTo(const BookmarkCase &c, std::ostream *os)
{
    *os << c.what << ": item " << c.bookmarked << " bookmarked";
}

class BookmarkAcrossSettle : public testing::TestWithParam<BookmarkCase> {
  protected:
    void SetUp() override { fixture.insertRows(numberedRows(8)); }
    EngineFixture fixture;
    StockTable stock;
    StockQuery search;
};

TEST_P(BookmarkAcrossSettle, FindsTheSameRow)
{
    const BookmarkCase &c = GetParam();
    TDataSet *data = c.kind == Kind::Table ? static_cast<TDataSet *>(stock.table) : search.query;
    TField *number = c.kind == Kind::Table ? static_cast<TField *>(stock.number) : search.number;
    TField *name = c.kind == Kind::Table ? static_cast<TField *>(stock.name) : search.name;
    TDataSource source(nullptr);
    source.SetDataSet(data);
    RecordingLink link;
    link.SetBufferCount(10);
    link.SetDataSource(&source);
    if (c.kind == Kind::Table)
        data->Open();
    else
        search.search("Деталь%");
    data->First();
    data->MoveBy(2);
    data->Insert();
    if (c.typed)
        name->SetAsString("Новая");
    // Item n stands at n - 1 above the new row and at n below it.
    const int row = c.bookmarked < 3 ? c.bookmarked - 1 : c.bookmarked;
    link.SetActiveRecord(row);
    ASSERT_EQ(number->AsInteger(), c.bookmarked);
    const TBookmark bookmark = data->GetBookmark();
    link.SetActiveRecord(link.ActiveRecord());
    EXPECT_FALSE(data->GetBookmark().has_value()); // the new row has no identity yet

    data->GotoBookmark(bookmark);

    EXPECT_EQ(data->State(), dsBrowse);
    EXPECT_EQ(number->AsInteger(), c.bookmarked);
    EXPECT_EQ(fixture.rowCount(), c.typed ? 9 : 8);
    EXPECT_FALSE(data->Bof());
    EXPECT_FALSE(data->Eof());
    link.SetDataSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, BookmarkAcrossSettle,
                         testing::Values(BookmarkCase{"TablePostedAbove", Kind::Table, true, 1},
                                         BookmarkCase{"TablePostedBelow", Kind::Table, true, 6},
                                         BookmarkCase{"TableDroppedBelow", Kind::Table, false, 7},
                                         BookmarkCase{"QueryPostedAbove", Kind::LiveQuery, true, 2},
                                         BookmarkCase{"QueryPostedBelow", Kind::LiveQuery, true, 8},
                                         BookmarkCase{"QueryDroppedBelow", Kind::LiveQuery, false, 5}),
                         [](const testing::TestParamInfo<BookmarkCase> &info) {
                             return std::string(info.param.what);
                         });

TEST(Bookmark, AGoneRowOrAnEmptyBookmarkIsNotFound)
{
    EngineFixture fixture;
    fixture.insertRows(numberedRows(3));
    StockTable stock;
    stock.table->Open();
    stock.table->Next();
    const TBookmark second = stock.table->GetBookmark();
    stock.table->Delete();
    ASSERT_EQ(stock.number->AsInteger(), 3);
    for (const TBookmark &bookmark : {second, TBookmark{}}) {
        try {
            stock.table->GotoBookmark(bookmark);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(error.Message(), QString("Table1: Record not found"));
        }
        EXPECT_EQ(stock.number->AsInteger(), 3);
    }
}

} // namespace
