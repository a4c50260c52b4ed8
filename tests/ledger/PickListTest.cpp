// The pick list: a click on an item's cell makes it current, closes the list
// and leaves the caret in the search window's add field for the total.
#include "LedgerFixture.h"

#include "ledger/Unit1.h"
#include "ledger/Unit2.h"
#include "ledger/Unit8.h"

#include <QTest>

namespace {

const std::vector<StockRow> Parts = {Item("Болт", 10, 3), Item("Гайка", 5, 1), Item("Шайба", 8, 8)};

void clickCell(int column, int row)
{
    TDBGrid *grid = Form8->DBGrid1;
    const QPoint at = grid->cellRect(column, row).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace

using PickList = LedgerRun;

TEST_F(PickList, ClickingAnItemChoosesItClosesTheListAndFocusesTheTotalsAddField)
{
    start(Parts);
    bool listShown = false;
    inSearchWindow(
        [&] {
            Form2->Edit3->SetFocus();
            event([] { Form2->N4Click(Form2->N4); });
            EXPECT_FALSE(Form8->Visible());
            EXPECT_EQ(currentName(), "Гайка");
            EXPECT_EQ(Form2->ActiveControl(), Form2->Edit2);
            // The next amount goes to the chosen item.
            Form2->Edit2->SetText("4");
            pressEnter(Form2->Edit2);
        },
        [&] {
            listShown = Form8->Visible();
            EXPECT_EQ(Form8->DBGrid1->Columns()->Count(), 6);
            clickCell(2, 1);  // "Name" of the second row
            EXPECT_EQ(Form8->ModalResult(), mrCancel);
        });
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(storedRow("Гайка").at(1).toInt(), 9);
}

TEST_F(PickList, ClicksOnTheTitlesOrTheIndicatorDoNotChoose)
{
    start(Parts);
    inSearchWindow(
        [&] {
            Form2->Edit3->SetFocus();
            event([] { Form2->N4Click(Form2->N4); });
            EXPECT_FALSE(Form8->Visible());
            EXPECT_EQ(Form2->ActiveControl(), Form2->Edit3);  // closed as by its close box
        },
        [&] {
            clickCell(2, -1);  // title row
            EXPECT_EQ(Form8->ModalResult(), mrNone);
            EXPECT_EQ(currentName(), "Болт");
            clickCell(-1, 2);  // indicator of the third row: current, not chosen
            EXPECT_EQ(Form8->ModalResult(), mrNone);
            EXPECT_EQ(currentName(), "Шайба");
        });
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PickList, ListsTheSearchResultInQueryMode)
{
    start(Parts);
    QStringList listed;
    inSearchWindow(
        [&] {
            search("а", true);  // Гайка, Шайба
            event([] { Form2->N4Click(Form2->N4); });
            EXPECT_EQ(currentName(), "Шайба");
        },
        [&] {
            EXPECT_EQ(Form8->DBGrid1->DataSet(), Form2->Query1);
            clickCell(0, 1);
        });
    EXPECT_TRUE(m_boxes.empty());
}
