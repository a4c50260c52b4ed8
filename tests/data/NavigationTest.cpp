// Beginning and end flags and the current row after sequences of moves, with
// one record buffer and with windows of several (a grid's rows).
#include "StockDataSets.h"
#include "common/CaseNames.h"

namespace {

// Short strings of letters drive a five-row table, and the current row and the end flags are
// checked after the last one. Every sequence runs with several buffer counts, because the size of
// a link's window must not change what the dataset reports. The later tests cover the empty
// dataset, the result of MoveBy, opening and closing, and Refresh. The rule behind them is that a
// flag tells how the last move ended, not merely where the current row lies.
struct MoveCase {
    // F first, L last, N next, P prior, + MoveBy(3), - MoveBy(-3), R refresh;
    // I insert, A append, E edit, C cancel: no moves, so they leave the flags alone
    const char *moves;
    // A new row has no number yet, and an empty field reads as 0.
    int number; // item number of the current row afterwards (0: a new row)
    bool bof;
    bool eof;
};

// "NextPriorPrior" for "NPP": the moves in words.
std::string movesInWords(const char *moves)
{
    std::string words;
    for (const char *m = moves; *m; ++m) {
        switch (*m) {
        case 'F':
            words += "First";
            break;
        case 'L':
            words += "Last";
            break;
        case 'N':
            words += "Next";
            break;
        case 'P':
            words += "Prior";
            break;
        case '+':
            words += "ForwardBy3";
            break;
        case '-':
            words += "BackBy3";
            break;
        case 'R':
            words += "Refresh";
            break;
        case 'I':
            words += "Insert";
            break;
        case 'A':
            words += "Append";
            break;
        case 'E':
            words += "Edit";
            break;
        case 'C':
            words += "Cancel";
            break;
        default:
            words += case_names::spelled(std::string(1, *m));
        }
    }
    // A sequence without moves still needs a word, or its test name would start with the
    // underscore of the suffix.
    return words.empty() ? "NoMoves" : words;
}

void PrintTo(const MoveCase &c, std::ostream *os)
{
    *os << '"' << c.moves << "\": item " << c.number << (c.bof ? ", Bof" : "") << (c.eof ? ", Eof" : "");
}

// Pairs a move sequence with the number of record buffers the link asks for.
class MoveSequence : public testing::TestWithParam<std::tuple<MoveCase, int>> {};

TEST_P(MoveSequence, FlagsAndCurrentRow)
{
    const auto [c, buffers] = GetParam();
    EngineFixture fixture;
    fixture.insertRows(numberedRows(5));
    StockTable stock;
    TDataSource source(nullptr);
    source.SetDataSet(stock.table);
    RecordingLink link;
    // The count is set before the link is attached and the table opened, so the window has its
    // size from the first row on.
    link.SetBufferCount(buffers);
    link.SetDataSource(&source);
    stock.table->Open();
    // Plays the letters in order; they have to match those spelled out in movesInWords.
    for (const char *m = c.moves; *m; ++m) {
        switch (*m) {
        case 'F':
            stock.table->First();
            break;
        case 'L':
            stock.table->Last();
            break;
        case 'N':
            stock.table->Next();
            break;
        case 'P':
            stock.table->Prior();
            break;
        case '+':
            stock.table->MoveBy(3);
            break;
        case '-':
            stock.table->MoveBy(-3);
            break;
        case 'R':
            stock.table->Refresh();
            break;
        case 'I':
            stock.table->Insert();
            break;
        case 'A':
            stock.table->Append();
            break;
        case 'E':
            stock.table->Edit();
            break;
        case 'C':
            stock.table->Cancel();
            break;
        }
    }
    // The buffer count is not in this message, but the test name carries it.
    EXPECT_EQ(stock.number->AsInteger(), c.number) << c.moves;
    EXPECT_EQ(stock.table->Bof(), c.bof) << c.moves;
    EXPECT_EQ(stock.table->Eof(), c.eof) << c.moves;
    link.SetDataSource(nullptr);
}

// "NNNN" reaches row 5 with Eof still false; the fifth Next finds no row and sets it. In the same
// way "NP" is back on row 1 without Bof, and one more Prior sets it. "++" goes from 1 to 4 and
// then only to 5, so falling short of the full distance sets Eof. The windows of 1, 3 and 10 rows
// are smaller and larger than the table.
INSTANTIATE_TEST_SUITE_P(
    Sequences, MoveSequence,
    testing::Combine(testing::Values(MoveCase{"", 1, true, false}, MoveCase{"N", 2, false, false},
                                     MoveCase{"P", 1, true, false}, MoveCase{"NP", 1, false, false},
                                     MoveCase{"NPP", 1, true, false}, MoveCase{"L", 5, false, true},
                                     MoveCase{"LN", 5, false, true}, MoveCase{"LP", 4, false, false},
                                     MoveCase{"NNNN", 5, false, false}, MoveCase{"NNNNN", 5, false, true},
                                     MoveCase{"LF", 1, true, false}, MoveCase{"+", 4, false, false},
                                     MoveCase{"++", 5, false, true}, MoveCase{"L-", 2, false, false},
                                     MoveCase{"L--", 1, true, false}, MoveCase{"NNR", 3, false, false},
                                     MoveCase{"I", 0, true, false}, MoveCase{"NI", 0, false, false},
                                     MoveCase{"LI", 0, false, true}, MoveCase{"A", 0, true, false},
                                     MoveCase{"NA", 0, false, false}, MoveCase{"LA", 0, false, true},
                                     MoveCase{"E", 1, true, false}, MoveCase{"LE", 5, false, true},
                                     MoveCase{"IC", 1, true, false}, MoveCase{"LAC", 5, false, true}),
                     testing::Values(1, 3, 10)),
    [](const testing::TestParamInfo<std::tuple<MoveCase, int>> &info) {
        // The buffer count goes into the name because each sequence occurs once for every count.
        const int buffers = std::get<1>(info.param);
        return movesInWords(std::get<0>(info.param).moves) + "_" + std::to_string(buffers) +
               (buffers == 1 ? "Buffer" : "Buffers");
    });

TEST(EmptyDataSet, StandsAtBothEndsWhateverTheMove)
{
    EngineFixture fixture;
    StockTable stock;
    stock.table->Open();
    EXPECT_TRUE(stock.table->IsEmpty());
    EXPECT_TRUE(stock.table->Bof());
    EXPECT_TRUE(stock.table->Eof());
    // No move can find a row, so both flags stay set whatever the direction.
    for (auto move : {&TDataSet::First, &TDataSet::Next, &TDataSet::Prior, &TDataSet::Last}) {
        (stock.table->*move)();
        EXPECT_TRUE(stock.table->Bof());
        EXPECT_TRUE(stock.table->Eof());
    }
    EXPECT_EQ(stock.table->MoveBy(5), 0);
    // A new row on an empty dataset is no move either: still at both ends.
    for (auto start : {&TDataSet::Insert, &TDataSet::Append, &TDataSet::Edit}) {
        (stock.table->*start)();
        // Edit is in the list too: without a row to edit it starts an insert like the other two.
        EXPECT_EQ(stock.table->State(), dsInsert);
        EXPECT_TRUE(stock.table->Bof());
        EXPECT_TRUE(stock.table->Eof());
        // Drops the new row, so the next start meets an empty dataset again.
        stock.table->Cancel();
    }
}

// The result is signed and stops at the ends: from row 1 the moves go to 3 (2), to 5 (2 of the 10
// asked) and back to 1 (-4). A move by 0 returns 0 and leaves the Bof set by the move before it.
TEST(MoveBy, ReturnsTheDistanceActuallyMoved)
{
    EngineFixture fixture;
    fixture.insertRows(numberedRows(5));
    StockTable stock;
    stock.table->Open();
    EXPECT_EQ(stock.table->MoveBy(2), 2);
    EXPECT_EQ(stock.table->MoveBy(10), 2);
    EXPECT_EQ(stock.table->MoveBy(-10), -4);
    EXPECT_EQ(stock.table->MoveBy(0), 0);
    EXPECT_TRUE(stock.table->Bof());
}

TEST(OpenAndClose, ReopenMakesTheFirstRowCurrentAndOpenTwiceDoesNothing)
{
    EngineFixture fixture;
    fixture.insertRows(numberedRows(5));
    StockTable stock;
    stock.table->Open();
    stock.table->Last();
    // The table is already open, so this must neither reread nor go back to the first row.
    stock.table->Open();
    EXPECT_EQ(stock.number->AsInteger(), 5);
    stock.table->SetActive(false);
    EXPECT_FALSE(stock.table->Active());
    // Reading a field of a closed table gives an empty value and raises nothing.
    EXPECT_TRUE(stock.number->IsNull());
    // SetActive(true) opens like Open, starting again at the first row.
    stock.table->SetActive(true);
    EXPECT_EQ(stock.number->AsInteger(), 1);
    EXPECT_TRUE(stock.table->Bof());
}

TEST(OpenAndClose, OperationsOnAClosedDataSetNameTheDataSet)
{
    EngineFixture fixture;
    StockTable stock;
    // The table is never opened here, so every operation must fail before it touches a row, with
    // the same message.
    for (auto operation : {&TDataSet::Edit, &TDataSet::Next, &TDataSet::Insert, &TDataSet::Post,
                           &TDataSet::Refresh, &TDataSet::Delete}) {
        try {
            (stock.table->*operation)();
            FAIL() << "no error on a closed dataset";
        } catch (const EDatabaseError &error) {
            EXPECT_EQ(error.Message(), QString("Table1: Cannot perform this operation on a closed dataset"));
        }
    }
    // Cancel is the exception: with nothing to cancel it returns quietly, even on a closed
    // dataset.
    EXPECT_NO_THROW(stock.table->Cancel());
}

// Refresh reads the rows again: the current row stays current by its number and
// shows what is stored now; when it is gone, the next row is current.
TEST(Refresh, RereadsTheRowsAndKeepsTheCurrentRowInTableAndQuery)
{
    EngineFixture fixture;
    fixture.insertRows(numberedRows(5));
    StockTable stock;
    stock.table->Open();
    stock.table->MoveBy(2);
    StockQuery search;
    search.search("Деталь%");
    // The table and the query now both stand on row 3, so one loop can check them alike.
    search.query->MoveBy(2);
    ASSERT_EQ(search.number->AsInteger(), 3);

    // These statements go past both datasets, which learn of the changes only through Refresh.
    fixture.exec("UPDATE zakaz SET Vsego = 100 WHERE \"№\" = 3");
    // Removing row 1 moves row 3 from third to second place, so a refresh that kept the position
    // instead of the number would land on row 4.
    fixture.exec("DELETE FROM zakaz WHERE \"№\" = 1");
    for (TDataSet *dataSet : std::vector<TDataSet *>{stock.table, search.query}) {
        dataSet->Refresh();
        EXPECT_EQ(dataSet->FieldByName("№")->AsInteger(), 3);
        EXPECT_EQ(dataSet->FieldByName("Vsego")->AsInteger(), 100);
        // The remaining quantity is worked out again from the new total: 100 - 3 = 97.
        EXPECT_EQ(dataSet->FieldByName("Ostalos")->AsInteger(), 97);
        dataSet->Prior();
        EXPECT_EQ(dataSet->FieldByName("№")->AsInteger(), 2);
        // Row 1 is gone, so this move stays on row 2 and sets Bof.
        dataSet->Prior();
        EXPECT_TRUE(dataSet->Bof());
        // Goes back from row 2 to row 3, which the second half deletes.
        dataSet->MoveBy(1);
    }

    fixture.exec("DELETE FROM zakaz WHERE \"№\" = 3");
    for (TDataSet *dataSet : std::vector<TDataSet *>{stock.table, search.query}) {
        dataSet->Refresh();
        // With number 3 gone, the following row takes its place, and not the one before it.
        EXPECT_EQ(dataSet->FieldByName("№")->AsInteger(), 4);
    }
}

} // namespace
