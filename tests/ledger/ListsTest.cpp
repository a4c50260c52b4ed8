// The in-stock and sold-out lists and the way back to all records.
#include "LedgerFixture.h"

#include "ledger/Unit1.h"
#include "ledger/Unit2.h"

namespace {

// Comparing with NULL in SQL yields neither true nor false, so a `where` on either comparison
// leaves out "Гайка" and "Диск". The names are deliberately not in alphabetical order, which tells
// table order from `order by name`.
const std::vector<StockRow> Stock = {
    Item("Втулка", 10, 3),     // 7 left
    Item("Амортизатор", 3, 7), // over-sold
    Item("Болт", 5, 5),        // nothing left
    Item("Гайка", {}, 5),      // no total: in neither list
    Item("Диск", 10, {}),      // nothing sold recorded: in neither list
    Item("Жиклёр", 2, 1),
};

struct ListCase {
    const char *label;
    // A pointer to member, so that one test body can run either list command on Form2.
    void (TForm2::*command)(TObject *);
    const char *condition;
    QStringList names;
};

void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.label << ": " << c.condition;
}

class StockLists : public LedgerRun, public ::testing::WithParamInterface<ListCase> {};

} // namespace

TEST_P(StockLists, ShowTheirItemsByNameInQueryMode)
{
    const ListCase &c = GetParam();
    start(Stock);
    // Two rows on from "Втулка" is "Болт"; the edit begun there has to be dropped by the command,
    // not posted.
    Form1->Table1->MoveBy(2);
    Form1->Table1->Edit();
    Form1->Table1Name->SetAsString("Не сохранится");
    event([&] { (Form2->*c.command)(nullptr); });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Form2->Query1->SQL()->Lines(),
              QStringList({"SELECT *", "from zakaz", c.condition, "order by name"}));
    EXPECT_EQ(shownDataSet(), Form2->Query1);
    EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    // The table is back on its first row although the edit was on the third.
    EXPECT_EQ(Form1->Table1Name->AsString(), "Втулка");
    EXPECT_FALSE(storedNames().contains("Не сохранится"));
    // Comes last because shownNames() walks the dataset and moves its current row.
    EXPECT_EQ(shownNames(), c.names);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, StockLists,
    ::testing::Values(ListCase{"InStock", &TForm2::N2Click, "where vsego>prodali", {"Втулка", "Жиклёр"}},
                      ListCase{"SoldOut", &TForm2::N3Click, "where vsego<=prodali", {"Амортизатор", "Болт"}}),
    [](const ::testing::TestParamInfo<ListCase> &info) { return std::string(info.param.label); });

using AllRecords = LedgerRun;

TEST_F(AllRecords, ReturnsToTableModeAndKeepsTheQueryOpen)
{
    start(Stock);
    event([] { Form2->N3Click(nullptr); });
    // Steps from "Амортизатор" to "Болт", so that a query reopened or rewound by the next command
    // would be noticed by its row.
    Form2->Query1->Next();
    event([] { Form2->N5Click(nullptr); });
    EXPECT_EQ(shownDataSet(), Form1->Table1);
    EXPECT_EQ(Form1->DBGrid1->DataSet(), Form1->Table1);
    EXPECT_TRUE(Form2->Query1->Active());
    EXPECT_EQ(Form2->Query1Name->AsString(), "Болт"); // untouched, still on its row
    EXPECT_EQ(currentName(), "Втулка");
    EXPECT_EQ(shownNames(), QStringList({"Втулка", "Амортизатор", "Болт", "Гайка", "Диск", "Жиклёр"}));
}

TEST_F(AllRecords, InTableModeStillReopensTheTable)
{
    start(Stock);
    // Three rows on is "Гайка", stored without a total. The 99 set below is never posted, so the
    // stored Vsego has to be null still.
    Form1->Table1->MoveBy(3);
    Form1->Table1->Edit();
    Form1->Table1Vsego->SetAsInteger(99);
    event([] { Form2->N5Click(nullptr); });
    EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    EXPECT_EQ(currentName(), "Втулка");
    EXPECT_TRUE(storedRow("Гайка").at(1).isNull());
}

TEST_F(AllRecords, CalculatesTheRemainingQuantityOfQueryRows)
{
    start(Stock);
    event([] { Form2->N3Click(nullptr); });
    EXPECT_EQ(Form2->Query1Name->AsString(), "Амортизатор");
    // Total 3 less 7 sold gives -4: an over-sold item goes below zero and is not cut off at 0.
    EXPECT_EQ(Form2->Query1Ostalos->AsInteger(), -4);
}
