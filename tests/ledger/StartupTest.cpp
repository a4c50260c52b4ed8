// Start-up: the seven windows and data modules in the main block's order, each
// in its global, the main window first and the stock table open in table mode.
#include "LedgerFixture.h"

#include "about/Unit3.h"
#include "about/Unit9.h"
#include "ledger/Unit1.h"
#include "ledger/Unit2.h"
#include "ledger/Unit8.h"
#include "report/Unit4.h"
#include "report/Unit5.h"

using StartupOrder = LedgerRun;

TEST_F(StartupOrder, CreatesEveryWindowOnceInTheMainBlocksOrder)
{
    start();
    const std::vector<TComponent *> expected = {Form1, Form4, DataModule5, Form2, Form3, Form8, Form9};
    for (TComponent *global : expected)
        ASSERT_NE(global, nullptr);
    EXPECT_EQ(Application->created(), expected);
    const QStringList classes = {"TForm1", "TForm4", "TDataModule5", "TForm2", "TForm3", "TForm8", "TForm9"};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i]->ClassName(), classes[int(i)]);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(StartupOrder, StartsInTableModeWithTheTableOpenAndTheQueriesClosed)
{
    start({Item("Втулка", 4, 1), Item("Болт", 10, 3), Item("Гайка", 7, 0)});
    EXPECT_TRUE(Form1->Table1->Active());
    EXPECT_TRUE(Form1->Table1->Exclusive());
    EXPECT_EQ(Form1->DataSource1->DataSet(), Form1->Table1);
    EXPECT_FALSE(Form2->Query1->Active());
    EXPECT_FALSE(DataModule5->Query1->Active());
    // Item-number order, first row current.
    EXPECT_EQ(currentName(), "Втулка");
    EXPECT_EQ(shownNames(), QStringList({"Втулка", "Болт", "Гайка"}));
}

TEST_F(StartupOrder, BindsTheOtherWindowsDataControlsToTheSharedDataSource)
{
    start({Item("Болт", 10, 3, 2.5)});
    for (TDBEdit *edit : {Form2->DBEdit1, Form2->DBEdit2, Form2->DBEdit3, Form2->DBEdit4})
        EXPECT_EQ(edit->DataSource(), Form1->DataSource1) << edit->Name().toStdString();
    EXPECT_EQ(Form2->DBNavigator1->DataSource(), Form1->DataSource1);
    EXPECT_EQ(Form8->DBGrid1->DataSource(), Form1->DataSource1);
    EXPECT_EQ(Form1->DBGrid1->DataSource(), Form1->DataSource1);
    EXPECT_EQ(Form2->DBEdit1->Text(), "Болт");
    EXPECT_EQ(Form2->DBEdit2->Text(), "10");
    EXPECT_EQ(Form2->DBEdit3->Text(), "3");
    EXPECT_EQ(Form2->DBEdit4->Text(), "2.5");
}

TEST_F(StartupOrder, ComputesTheRemainingQuantityOfEveryShownRow)
{
    struct Case {
        std::optional<int> vsego, prodali;
        int remaining;
    };
    const std::vector<Case> cases = {{10, 3, 7}, {3, 7, -4}, {{}, 5, -5}, {10, {}, 10}, {{}, {}, 0}};
    std::vector<StockRow> rows;
    for (size_t i = 0; i < cases.size(); ++i)
        rows.push_back(Item(QString("Деталь %1").arg(i), cases[i].vsego, cases[i].prodali));
    start(rows);
    TTable *table = Form1->Table1;
    table->First();
    for (const Case &c : cases) {
        ASSERT_FALSE(table->Eof());
        EXPECT_EQ(Form1->Table1Ostalos->AsInteger(), c.remaining) << table->FieldByName("Name")->AsString().toStdString();
        table->Next();
    }
}

TEST_F(StartupOrder, StoredLayoutsGiveTheWindowsTheirCaptions)
{
    start();
    EXPECT_EQ(Form1->Caption(), "Зорвел версия 0.1");
    EXPECT_EQ(Form2->Caption(), "Поиск");
    EXPECT_EQ(Form8->Caption(), "Выбери меня!!!");
    EXPECT_FALSE(Form2->Button3->Visible());
    EXPECT_FALSE(Form2->Button4->Visible());
    EXPECT_TRUE(Form8->DBGrid1->ReadOnly());
    EXPECT_EQ(Form2->Edit1->Text(), "");
    EXPECT_FALSE(Form2->CheckBox1->Checked());
}
