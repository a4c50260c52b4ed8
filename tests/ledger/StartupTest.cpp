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

#include <QApplication>
#include <QKeyEvent>

using StartupOrder = LedgerRun;

TEST_F(StartupOrder, CreatesEveryWindowOnceInTheMainBlocksOrder)
{
    start();
    // Filled only after start(), because the list copies the globals' values and would otherwise
    // hold pointers from before the windows were created.
    const std::vector<TComponent *> expected = {Form1, Form4, DataModule5, Form2, Form3, Form8, Form9};
    // Ends the test on a missing window before ClassName() is called through the pointers below.
    for (TComponent *global : expected)
        ASSERT_NE(global, nullptr);
    // Compares the pointers themselves, so one check covers the order, the number and the
    // identity: an extra window, a window made twice or a global that points elsewhere all fail
    // it.
    EXPECT_EQ(Application->created(), expected);
    const QStringList classes = {"TForm1", "TForm4", "TDataModule5", "TForm2", "TForm3", "TForm8", "TForm9"};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i]->ClassName(), classes[int(i)]);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(StartupOrder, StartsInTableModeWithTheTableOpenAndTheQueriesClosed)
{
    // The names are deliberately out of alphabetical order, so the list checked at the end can
    // only come from the item numbers.
    start({Item("Втулка", 4, 1), Item("Болт", 10, 3), Item("Гайка", 7, 0)});
    EXPECT_TRUE(Form1->Table1->Active());
    // Opening the table exclusively is what makes a second instance fail at start-up.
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
    // All these controls share one data source, so giving it another data set moves every window
    // at once. The pointers are compared first, then the texts, which show that the current row
    // really reaches the edits through that link.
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
    // An absent quantity counts as zero and the result may go negative: 3 in total with 7 sold
    // gives -4, no total with 5 sold gives -5, and two absent values give 0 rather than an empty
    // field.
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
    // The rows come in item-number order, which is the order they were stored in, so the table and
    // the list of cases can be walked side by side.
    table->First();
    for (const Case &c : cases) {
        // Stops when rows are missing; otherwise the remaining cases would be compared with the
        // last row again.
        ASSERT_FALSE(table->Eof());
        EXPECT_EQ(Form1->Table1Ostalos->AsInteger(), c.remaining)
            << table->FieldByName("Name")->AsString().toStdString();
        table->Next();
    }
}

TEST_F(StartupOrder, StoredLayoutsGiveTheWindowsTheirCaptions)
{
    start();
    EXPECT_EQ(Form1->Caption(), "Зорвел версия 0.1");
    EXPECT_EQ(Form2->Caption(), "Поиск");
    EXPECT_EQ(Form8->Caption(), "Выбери меня!!!");
    // These two buttons exist in the layout but stay hidden, which is why the Tab walk below
    // passes over them.
    EXPECT_FALSE(Form2->Button3->Visible());
    EXPECT_FALSE(Form2->Button4->Visible());
    EXPECT_TRUE(Form8->DBGrid1->ReadOnly());
    EXPECT_EQ(Form2->Edit1->Text(), "");
    EXPECT_FALSE(Form2->CheckBox1->Checked());
}

using SearchWindowLayout = LedgerRun;

TEST_F(SearchWindowLayout, PlacesEveryControlWhereTheLayoutPutsIt)
{
    start();
    EXPECT_EQ(Form2->Left(), 285);
    EXPECT_EQ(Form2->Top(), 266);
    // The inner size is compared because it does not depend on how thick the window frame is.
    EXPECT_EQ(Form2->ClientWidth(), 345);
    EXPECT_EQ(Form2->ClientHeight(), 277);
    struct Place {
        TControl *control;
        int left, top, width, height;
    };
    const std::vector<Place> places = {
        {Form2->Label1, 0, 0, 82, 13},         {Form2->Edit1, 0, 16, 329, 21},
        {Form2->Button1, 0, 40, 329, 25},      {Form2->Label2, 0, 64, 22, 13},
        {Form2->DBEdit1, 0, 80, 297, 21},      {Form2->Label3, 0, 104, 30, 13},
        {Form2->DBEdit2, 0, 120, 161, 21},     {Form2->Edit2, 160, 120, 177, 21},
        {Form2->Label4, 0, 144, 44, 13},       {Form2->DBEdit3, 0, 160, 161, 21},
        {Form2->Edit3, 160, 160, 177, 21},     {Form2->Label6, 0, 184, 26, 13},
        {Form2->Button3, 40, 184, 17, 9},      {Form2->Button4, 64, 184, 17, 9},
        {Form2->Label5, 184, 184, 96, 13},     {Form2->DBEdit4, 0, 200, 161, 21},
        {Form2->CheckBox1, 184, 208, 153, 17}, {Form2->DBNavigator1, 0, 224, 340, 49},
    };
    for (const Place &p : places) {
        const std::string name = p.control->Name().toStdString();
        // Left and top are relative to the parent, so the numbers mean something only if each
        // control sits directly on the window.
        EXPECT_EQ(p.control->Parent(), Form2) << name;
        EXPECT_EQ(p.control->Left(), p.left) << name;
        EXPECT_EQ(p.control->Top(), p.top) << name;
        // A label sizes itself to its caption in the font at hand.
        if (auto *label = dynamic_cast<TLabel *>(p.control)) {
            // The loop moves on here, so a label's listed size is not compared: the 82 by 13 of
            // Label1 is only a record, while the 329 by 21 of Edit1 is checked.
            EXPECT_TRUE(label->AutoSize()) << name;
            continue;
        }
        EXPECT_EQ(p.control->Width(), p.width) << name;
        EXPECT_EQ(p.control->Height(), p.height) << name;
    }
    EXPECT_EQ(Form2->Label1->Caption(), "Имя для поиска");
    EXPECT_EQ(Form2->Label5->Caption(), "Прочие настройки:");
    EXPECT_EQ(Form2->Button1->Caption(), "Поиск");
    EXPECT_EQ(Form2->CheckBox1->Caption(), "Искать в середине слова");
    EXPECT_EQ(Form2->DBEdit1->DataField(), "Name");
    EXPECT_EQ(Form2->DBEdit2->DataField(), "Vsego");
    EXPECT_EQ(Form2->DBEdit3->DataField(), "prodali");
    EXPECT_EQ(Form2->DBEdit4->DataField(), "Cena");
    EXPECT_EQ(Form2->Menu(), Form2->MainMenu1);
    // Listed in menu order, as each entry is compared with the menu item at the same position.
    const std::vector<std::pair<TMenuItem *, QString>> items = {
        {Form2->N2, "Выбрать все запчасти,которые есть"},
        {Form2->N3, "...которых нет"},
        {Form2->N4, "Выбрать запчасть из списка"},
        {Form2->N5, "Все записи"}};
    EXPECT_EQ(Form2->N1->Caption(), "Меню настроек");
    // Must hold before the loop, which asks for items 0 to 3.
    ASSERT_EQ(Form2->N1->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Form2->N1->Items(i), items[size_t(i)].first);
        EXPECT_EQ(items[size_t(i)].first->Caption(), items[size_t(i)].second);
    }
}

TEST_F(SearchWindowLayout, HasAFixedFrameWithoutAMaximiseButton)
{
    start();
    EXPECT_EQ(Form2->BorderStyle(), bsSingle);
    EXPECT_EQ(Form2->BorderIcons(), biSystemMenu | biMinimize);
    // The flags are read while the window is shown, because it is a dialog of its owner only for
    // that time and an ordinary window when hidden.
    inSearchWindow([&] {
        QWidget *window = Form2->widget();
        EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(window->minimumSize(), window->maximumSize()); // the user cannot resize it
    });
}

TEST_F(SearchWindowLayout, TabWalksTheTabOrderAndSkipsTheHiddenButtonsAndTheNavigator)
{
    start({Item("Болт", 10, 3)});
    // The walk further down follows from these numbers. From 0 it goes to 1, passes 2 because the
    // navigator is no tab stop, visits 3, 4 and 5, passes 6 and 7 because those buttons are
    // hidden, visits 8 to 11 and wraps round to 0.
    const std::vector<std::pair<TWinControl *, int>> orders = {
        {Form2->Edit1, 0},   {Form2->Button1, 1},   {Form2->DBNavigator1, 2}, {Form2->DBEdit2, 3},
        {Form2->Edit2, 4},   {Form2->Edit3, 5},     {Form2->Button3, 6},      {Form2->Button4, 7},
        {Form2->DBEdit1, 8}, {Form2->CheckBox1, 9}, {Form2->DBEdit3, 10},     {Form2->DBEdit4, 11}};
    for (const auto &[control, order] : orders)
        EXPECT_EQ(control->TabOrder(), order) << control->Name().toStdString();
    EXPECT_FALSE(Form2->DBNavigator1->TabStop());
    inSearchWindow([&] {
        // The first showing focuses the first control in tab order.
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit1);
        const std::vector<TWinControl *> walk = {Form2->Button1, Form2->DBEdit2, Form2->Edit2,
                                                 Form2->Edit3,   Form2->DBEdit1, Form2->CheckBox1,
                                                 Form2->DBEdit3, Form2->DBEdit4, Form2->Edit1};
        for (TWinControl *next : walk) {
            // Fetched anew for each step, since every Tab moves the focus. The key must go to the
            // widget that has it now, and a null pointer must not reach sendEvent.
            QWidget *focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
            // sendEvent delivers the key before it returns, so the new active control can be
            // checked at once, without running the event loop.
            QApplication::sendEvent(focused, &tab);
            EXPECT_EQ(Form2->ActiveControl(), next) << next->Name().toStdString();
        }
        // Tab posts nothing.
        EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    });
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SearchWindowLayout, KeepsItsPlaceAndTheFocusedControlBetweenShowings)
{
    start();
    // Declared outside both showings, to carry the position from the first to the second.
    QPoint movedTo;
    inSearchWindow([&] {
        // Edit3 is chosen because a first showing puts the focus on Edit1; a window that started
        // afresh would be caught by that difference.
        Form2->Edit3->SetFocus();
        Form2->widget()->move(Form2->widget()->pos() + QPoint(40, 30));
        // Read back after the move rather than computed, in case the window system places the
        // window slightly differently.
        movedTo = Form2->widget()->pos();
    });
    inSearchWindow([&] {
        EXPECT_EQ(Form2->widget()->pos(), movedTo);
        EXPECT_EQ(Form2->ClientWidth(), 345);
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit3);
    });
}

using PickListLayout = LedgerRun;

TEST_F(PickListLayout, IsASizeableWindowFilledByItsGrid)
{
    start();
    EXPECT_EQ(Form8->Left(), 192);
    EXPECT_EQ(Form8->Top(), 103);
    EXPECT_EQ(Form8->Width(), 696);
    EXPECT_EQ(Form8->Height(), 480);
    EXPECT_EQ(Form8->BorderStyle(), bsSizeable);
    EXPECT_EQ(Form8->BorderIcons(), biSystemMenu | biMinimize | biMaximize);
    EXPECT_EQ(Form8->DBGrid1->Align(), alClient);
    // The layout gives the outer size, so the grid is compared with whatever inner size the frame
    // leaves.
    EXPECT_EQ(Form8->DBGrid1->Width(), Form8->ClientWidth());
    EXPECT_EQ(Form8->DBGrid1->Height(), Form8->ClientHeight());
    // In the default state the columns follow the fields of the data set instead of a list stored
    // with the grid.
    EXPECT_EQ(Form8->DBGrid1->Columns()->State(), csDefault);
}
