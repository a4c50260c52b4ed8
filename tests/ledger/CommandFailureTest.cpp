// Failures inside the search window's commands: each ends the command at the
// failing step with its message, the window stays open and what was done
// before stays done.
#include "LedgerFixture.h"

#include "ledger/Unit1.h"
#include "ledger/Unit2.h"
#include "ledger/Unit8.h"

namespace {

// Several tests move to the third row before the failure. A reopened table would stand on its
// first row again, so a current row of Третья shows that no reopening took place.
const std::vector<StockRow> Three = {Item("Первая", 10, 1), Item("Вторая", 20, 2), Item("Третья", 30, 3)};

} // namespace

using CommandFailure = LedgerRun;

// The search fails while its statement runs, before the window switches to the query, so the table
// stays the shown data set with its rows and position.
TEST_F(CommandFailure, ASearchTheEngineRejectsLeavesTheModeAndTheTableAlone)
{
    start(Three);
    inSearchWindow([&] {
        Form1->Table1->MoveBy(2);
        // Renaming makes statements on zakaz fail but keeps the rows, and it can be undone at the
        // end of the test.
        m_db->exec("ALTER TABLE zakaz RENAME TO zakaz_old");
        search("Пер");
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_FALSE(m_boxes[0].text.isEmpty());
        EXPECT_TRUE(Form2->Visible());
        EXPECT_EQ(shownDataSet(), Form1->Table1);
        EXPECT_FALSE(Form2->Query1->Active());
        EXPECT_EQ(Form2->Query1->SQL()->Count(), 4); // holds the new statement
        EXPECT_TRUE(Form1->Table1->Active());
        EXPECT_EQ(currentName(), "Третья"); // not reopened
    });
    m_db->exec("ALTER TABLE zakaz_old RENAME TO zakaz");
}

// Unlike a failed search, this command has already closed the table when the failure comes. The
// table remains the shown data set, but without rows.
TEST_F(CommandFailure, AListWhoseTableIsGoneEndsWithTheTableClosed)
{
    start(Three);
    inSearchWindow([&] {
        m_db->exec("ALTER TABLE zakaz RENAME TO zakaz_old");
        event([] { Form2->N2Click(Form2->N2); });
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_TRUE(Form2->Visible());
        EXPECT_EQ(shownDataSet(), Form1->Table1);
        EXPECT_FALSE(Form1->Table1->Active());
        EXPECT_FALSE(Form2->Query1->Active());
    });
    m_db->exec("ALTER TABLE zakaz_old RENAME TO zakaz");
}

// The first search succeeds and switches to query mode. The second one fails in that mode, so the
// closed query stays the shown data set and the adjustment has no row to work on.
TEST_F(CommandFailure, AQueryModeSearchThatFailsLeavesNoRowsAndAdjustmentsRefused)
{
    start(Three);
    inSearchWindow([&] {
        search("Пер");
        ASSERT_TRUE(m_boxes.empty());
        m_db->exec("ALTER TABLE zakaz RENAME TO zakaz_old");
        search("Вто");
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(shownDataSet(), Form2->Query1);
        EXPECT_FALSE(Form2->Query1->Active());
        // Clearing the boxes lets the next count cover the adjustment alone.
        m_boxes.clear();
        Form2->Edit2->SetFocus();
        Form2->Edit2->SetText("5");
        pressEnter(Form2->Edit2);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, "Query1: Cannot perform this operation on a closed dataset.");
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit2);
    });
    // The table needs its name back before storedRow can look the item up in it.
    m_db->exec("ALTER TABLE zakaz_old RENAME TO zakaz");
    EXPECT_EQ(storedRow("Первая").at(1).toInt(), 10);
}

// The addition gets as far as the save: the sum 30 + 5 = 35 is already in the field when the
// engine refuses it. The steps after the save, going to the first row and moving the caret, are
// not reached, and the file keeps 30.
TEST_F(CommandFailure, ARefusedPostKeepsTheNewSumInEditingAndTheRowCurrent)
{
    start(Three);
    inSearchWindow([&] {
        Form1->Table1->MoveBy(2);
        // The trigger refuses updates but leaves reading alone, so the failure comes at the save
        // and not at an earlier step.
        m_db->exec("CREATE TRIGGER refuse BEFORE UPDATE ON zakaz BEGIN SELECT RAISE(ABORT, 'refused'); END");
        Form2->Edit2->SetFocus();
        Form2->Edit2->SetText("5");
        pressEnter(Form2->Edit2);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_TRUE(m_boxes[0].text.contains("refused")) << m_boxes[0].text.toStdString();
        EXPECT_EQ(Form1->Table1->State(), dsEdit);
        EXPECT_EQ(Form1->Table1Vsego->AsInteger(), 35);
        EXPECT_EQ(currentName(), "Третья");
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit2);
        EXPECT_TRUE(Form2->Visible());
    });
    EXPECT_EQ(storedRow("Третья").at(1).toInt(), 30);
}

TEST_F(CommandFailure, AFailedSearchInQueryModeLeavesEveryControlWithoutRows)
{
    start(Three);
    inSearchWindow([&] {
        search("Пер");
        // The field must show a name first; otherwise the empty texts below would prove nothing.
        ASSERT_EQ(Form2->DBEdit1->Text(), "Первая");
        m_db->exec("ALTER TABLE zakaz RENAME TO zakaz_old");
        search("Вто");
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_TRUE(Form2->Visible());
        EXPECT_EQ(shownDataSet(), Form2->Query1);
        for (TDBEdit *edit : {Form2->DBEdit1, Form2->DBEdit2, Form2->DBEdit3, Form2->DBEdit4})
            EXPECT_EQ(edit->Text(), "") << edit->Name().toStdString();
        for (TNavigateBtn button : {nbFirst, nbNext, nbInsert, nbRefresh})
            EXPECT_FALSE(Form2->DBNavigator1->ButtonEnabled(button)) << int(button);
        // The grids of the main window and of Form8 follow the shown data set too, so they have to
        // point to the same closed query.
        EXPECT_EQ(Form1->DBGrid1->DataSet(), Form2->Query1);
        EXPECT_FALSE(Form1->DBGrid1->DataSet()->Active());
        EXPECT_EQ(Form8->DBGrid1->DataSet(), Form2->Query1);
        // The main table was not reopened by the failed search and still holds its rows.
        EXPECT_TRUE(Form1->Table1->Active());
    });
    m_db->exec("ALTER TABLE zakaz_old RENAME TO zakaz");
}

// The statement itself runs, but the result lacks a column the query's fields
// need: the mode has already switched, the query stays closed and the main
// table is not reopened.
TEST_F(CommandFailure, AnOpenThatFailsAfterTheRunLeavesQueryModeWithoutRows)
{
    start(Three);
    inSearchWindow([&] {
        Form1->Table1->MoveBy(2);
        // The column is dropped after the main table has loaded its rows, so that table stays open
        // with them while the query's new result comes without Cena.
        m_db->exec("ALTER TABLE zakaz DROP COLUMN Cena");
        search("Пер");
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_TRUE(m_boxes[0].text.contains("Cena")) << m_boxes[0].text.toStdString();
        EXPECT_TRUE(Form2->Visible());
        EXPECT_EQ(shownDataSet(), Form2->Query1);
        EXPECT_FALSE(Form2->Query1->Active());
        EXPECT_EQ(Form2->DBEdit1->Text(), "");
        EXPECT_TRUE(Form1->Table1->Active());
        // The row is read from Table1 directly, because currentName follows the shown data set and
        // that is the closed query by now.
        EXPECT_EQ(Form1->Table1Name->AsString(), "Третья"); // not reopened
    });
}
