// Item entry keys: Enter carries the caret from the name to the total, the
// quantity sold and the price, and Enter in the price saves the row through the
// navigator's Refresh; the navigator's Insert puts the caret into the name.
#include "LedgerFixture.h"

#include "ledger/Unit1.h"
#include "ledger/Unit2.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

using EnterChain = LedgerRun;

// The move along the fields is tested through real key presses and the key's value through direct
// calls, since a key press does not show the test what a handler left in its Char argument.
TEST_F(EnterChain, EnterMovesTheCaretAlongTheItemFieldsWithoutConsumingTheKey)
{
    start({Item("Болт", 10, 3, 2.5)});
    inSearchWindow([&] {
        const std::vector<std::pair<TDBEdit *, TDBEdit *>> chain = {{Form2->DBEdit1, Form2->DBEdit2},
                                                                    {Form2->DBEdit2, Form2->DBEdit3},
                                                                    {Form2->DBEdit3, Form2->DBEdit4}};
        for (const auto &[from, to] : chain) {
            from->SetFocus();
            pressEnter(from);
            EXPECT_EQ(Form2->ActiveControl(), to) << from->Name().toStdString();
        }
        // The handlers take the key by reference and could change it. They are called with a null
        // sender, so they must not depend on it.
        const std::vector<void (TForm2::*)(TObject *, Char &)> handlers = {
            &TForm2::DBEdit1KeyPress, &TForm2::DBEdit2KeyPress, &TForm2::DBEdit3KeyPress,
            &TForm2::DBEdit4KeyPress};
        for (auto handler : handlers) {
            // Each handler gets a fresh key, so a change made by one cannot affect the check of
            // the next.
            Char key(13);
            event([&] { (Form2->*handler)(nullptr, key); });
            EXPECT_EQ(key, Char(13));
        }
    });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    EXPECT_EQ(storedRow("Болт").at(1).toInt(), 10);
}

TEST_F(EnterChain, InsertThenTheFourFieldsAddsTheItem)
{
    start({Item("Болт", 10, 3, 2.5)});
    inSearchWindow([&] {
        // The caret starts in the total, so finding it in the name afterwards shows that Insert
        // moved it.
        Form2->DBEdit2->SetFocus();
        event([] { Form2->DBNavigator1->BtnClick(nbInsert); });
        EXPECT_EQ(Form1->Table1->State(), dsInsert);
        EXPECT_EQ(Form2->ActiveControl(), Form2->DBEdit1);
        const std::vector<std::pair<TDBEdit *, QString>> entries = {{Form2->DBEdit1, "Шплинт"},
                                                                    {Form2->DBEdit2, "12"},
                                                                    {Form2->DBEdit3, "4"},
                                                                    {Form2->DBEdit4, "1.5"}};
        // The caret is checked before each text is typed, so the entries also prove the order of
        // the fields. Enter in the last one, the price, saves the row and leaves the caret there.
        for (const auto &[edit, text] : entries) {
            EXPECT_EQ(Form2->ActiveControl(), edit);
            type(edit, text);
            pressEnter(edit);
        }
        EXPECT_EQ(Form1->Table1->State(), dsBrowse);
        EXPECT_EQ(Form2->ActiveControl(), Form2->DBEdit4);
    });
    EXPECT_TRUE(m_boxes.empty());
    const auto row = storedRow("Шплинт");
    // The row holds name, total, sold count and price. The size is asserted first because the
    // plain indexing below does not check its bounds.
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[1].toInt(), 12);
    EXPECT_EQ(row[2].toInt(), 4);
    EXPECT_DOUBLE_EQ(row[3].toDouble(), 1.5);
    EXPECT_EQ(m_db->rowCount(), 2);
}

// An insertion in which nothing was typed is dropped when Enter reaches the price: the table
// returns to browsing, no message appears and the count stays 1.
TEST_F(EnterChain, InsertThenEnterThroughEmptyFieldsAddsNoRow)
{
    start({Item("Болт", 10, 3, 2.5)});
    inSearchWindow([&] {
        event([] { Form2->DBNavigator1->BtnClick(nbInsert); });
        for (TDBEdit *edit : {Form2->DBEdit1, Form2->DBEdit2, Form2->DBEdit3, Form2->DBEdit4})
            pressEnter(edit);
        EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_db->rowCount(), 1);
}

// Edit3 lies outside the item fields, so a jump into one of them would show. These buttons use the
// same click handler that moves the caret into the name on Insert.
TEST_F(EnterChain, OtherNavigatorButtonsLeaveTheCaretWhereItWas)
{
    start({Item("Болт", 10, 3), Item("Гайка", 5, 1)});
    inSearchWindow([&] {
        Form2->Edit3->SetFocus();
        for (TNavigateBtn button : {nbNext, nbPrior, nbLast, nbFirst, nbRefresh}) {
            event([&] { Form2->DBNavigator1->BtnClick(button); });
            EXPECT_EQ(Form2->ActiveControl(), Form2->Edit3) << int(button);
        }
    });
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(EnterChain, AnInvalidQuantityKeepsTheCaretWithItsTextSelected)
{
    start({Item("Болт", 10, 3)});
    struct Case {
        // The control comes from a function because the cases are built before inSearchWindow
        // runs; Form2 is read when the case is tried.
        TDBEdit *(*edit)();
        QString text;
        QString field;
    };
    // The first text is made of characters an integer may contain but is not a number. The second
    // is a number, but 99999999999 is far above the 32-bit limit of 2147483647.
    const std::vector<Case> cases = {{[] { return Form2->DBEdit2; }, "1-2", "Vsego"},
                                     {[] { return Form2->DBEdit3; }, "99999999999", "prodali"}};
    inSearchWindow([&] {
        for (const Case &c : cases) {
            m_boxes.clear();
            TDBEdit *edit = c.edit();
            retype(edit, c.text);
            pressEnter(edit);
            ASSERT_EQ(m_boxes.size(), 1u);
            // The box adds no full stop after a closing quote mark.
            EXPECT_EQ(m_boxes[0].text,
                      "'" + c.text + "' is not a valid integer value for field '" + c.field + "'");
            EXPECT_EQ(Form2->ActiveControl(), edit);
            // The refused text stays selected as a whole, so typing replaces it.
            EXPECT_EQ(edit->SelLength(), c.text.size());
            EXPECT_EQ(Form1->Table1->State(), dsEdit);
            // Cancel drops the refused text and ends editing, so the next case starts from a row
            // in dsBrowse.
            event([] { Form1->Table1->Cancel(); });
        }
    });
    EXPECT_EQ(storedRow("Болт").at(1).toInt(), 10);
}

using AddFieldFocus = LedgerRun;

// Four presses add 1 twice in each field: 10 + 2 = 12 and 3 + 2 = 5. With a single item, going to
// the first row after a save changes nothing, so the additions all reach it.
TEST_F(AddFieldFocus, EnterMovesEditTwoToEditThreeAndBack)
{
    start({Item("Болт", 10, 3)});
    inSearchWindow([&] {
        Form2->Edit2->SetText("1");
        Form2->Edit3->SetText("1");
        Form2->Edit2->SetFocus();
        const std::vector<TEdit *> expected = {Form2->Edit3, Form2->Edit2, Form2->Edit3, Form2->Edit2};
        for (TEdit *next : expected) {
            // The key goes to whatever control has the caret at that moment, not to a fixed field,
            // so the loop follows the moves the program makes.
            pressEnter(dynamic_cast<TEdit *>(Form2->ActiveControl()));
            EXPECT_EQ(Form2->ActiveControl(), next);
            EXPECT_TRUE(next->Focused());
            EXPECT_EQ(next->SelLength(), 1); // focus from code selects the whole text
        }
    });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(storedRow("Болт").at(1).toInt(), 12);
    EXPECT_EQ(storedRow("Болт").at(2).toInt(), 5);
}

// Typing digits must not start an addition or put the row into editing. The 12 stays in the field
// and the stored total remains 10.
TEST_F(AddFieldFocus, OtherKeysInTheAddFieldsAreLeftToTheField)
{
    start({Item("Болт", 10, 3)});
    inSearchWindow([&] {
        Form2->Edit2->SetFocus();
        type(Form2->Edit2, "12");
        EXPECT_EQ(Form2->Edit2->Text(), "12");
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit2);
        EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    });
    EXPECT_EQ(storedRow("Болт").at(1).toInt(), 10);
}

namespace {

// Records the buttons DBNavigator1Click receives, then lets the handler run.
struct NavigatorClicks {
    // The original handler is saved before it is replaced, because both the wrapper and the
    // destructor need it.
    NavigatorClicks() : handler(Form2->DBNavigator1->OnClick)
    {
        // The wrapper captures this, so the recorder must stay where it was built for as long as
        // the wrapper is installed.
        Form2->DBNavigator1->OnClick = [this](TObject *sender, TNavigateBtn button) {
            buttons.push_back(button);
            handler(sender, button);
        };
    }
    // Putting the handler back is required: otherwise the navigator would keep a wrapper that
    // points to a destroyed local object.
    ~NavigatorClicks() { Form2->DBNavigator1->OnClick = handler; }
    ENavClick handler;
    std::vector<TNavigateBtn> buttons;
};

const std::vector<StockRow> ThreeItems = {Item("Первая", 10, 1, 1.5), Item("Вторая", 20, 2, 2.5),
                                          Item("Третья", 30, 3, 3.5)};

} // namespace

TEST_F(EnterChain, EnterInThePriceWhileBrowsingRereadsTheRowsAndKeepsTheCurrentOne)
{
    start(ThreeItems);
    inSearchWindow([&] {
        // The table is tried first and the query second, because the search in the second pass
        // switches the mode for what follows.
        for (const bool queryMode : {false, true}) {
            if (queryMode)
                search("Т", true); // Вторая, Третья
            // The second row is taken in both modes, Вторая in the table and Третья in the query
            // result. A refresh that fell back to the first row would then be noticed.
            shownDataSet()->First();
            shownDataSet()->Next();
            const QString current = currentName();
            // The total is changed in the file behind the window's back. The field can show 66 or
            // 77 only if the rows are really read again.
            m_db->exec(QString("UPDATE zakaz SET Vsego = %1 WHERE Name = '%2'")
                           .arg(queryMode ? 77 : 66)
                           .arg(current));
            Form2->DBEdit4->SetFocus();
            // The recorder lives for one pass, so each mode starts with an empty list and the
            // handler is restored in between.
            NavigatorClicks clicks;
            pressEnter(Form2->DBEdit4);
            EXPECT_EQ(clicks.buttons, std::vector<TNavigateBtn>({nbRefresh}));
            EXPECT_EQ(currentName(), current);
            EXPECT_EQ(Form2->DBEdit2->Text(), queryMode ? "77" : "66"); // read again
            EXPECT_EQ(shownDataSet()->State(), dsBrowse);
            EXPECT_EQ(Form2->ActiveControl(), Form2->DBEdit4);
        }
    });
    EXPECT_TRUE(m_boxes.empty());
}

// Enter in the total and in the sold count moves on without saving, and Enter in the price then
// saves the changes of the whole row at once.
TEST_F(EnterChain, ChangingAnExistingItemAndEnterInThePriceSavesIt)
{
    start(ThreeItems);
    inSearchWindow([&] {
        Form1->Table1->MoveBy(1);
        retype(Form2->DBEdit2, "25");
        EXPECT_EQ(Form1->Table1->State(), dsEdit);
        pressEnter(Form2->DBEdit2);
        pressEnter(Form2->DBEdit3);
        // Selecting the old price makes the typed text replace it; otherwise 4.75 would be added
        // to the digits already there.
        Form2->DBEdit4->SelectAll();
        type(Form2->DBEdit4, "4.75");
        pressEnter(Form2->DBEdit4);
        EXPECT_EQ(Form1->Table1->State(), dsBrowse);
        EXPECT_EQ(currentName(), "Вторая");
        EXPECT_EQ(Form2->ActiveControl(), Form2->DBEdit4);
    });
    EXPECT_TRUE(m_boxes.empty());
    const auto row = storedRow("Вторая");
    EXPECT_EQ(row.at(1).toInt(), 25);
    EXPECT_DOUBLE_EQ(row.at(3).toDouble(), 4.75);
}

// Insert has to take the text out of the field and save the row before it opens a blank one, or
// the correction would be lost.
TEST_F(EnterChain, InsertPostsTheUnpostedChangeOfTheCurrentRowFirst)
{
    start(ThreeItems);
    inSearchWindow([&] {
        retype(Form2->DBEdit1, "Исправлена"); // still only in the field, not in the row
        EXPECT_EQ(Form1->Table1->State(), dsEdit);
        NavigatorClicks clicks;
        event([] { Form2->DBNavigator1->BtnClick(nbInsert); });
        EXPECT_EQ(clicks.buttons, std::vector<TNavigateBtn>({nbInsert}));
        EXPECT_EQ(Form1->Table1->State(), dsInsert);
        EXPECT_EQ(Form2->ActiveControl(), Form2->DBEdit1);
        EXPECT_EQ(Form2->DBEdit1->Text(), "");
    });
    EXPECT_TRUE(m_boxes.empty());
    // Three names are stored: the correction is saved, and the blank insertion left open leaves no
    // row behind.
    EXPECT_EQ(storedNames(), QStringList({"Исправлена", "Вторая", "Третья"}));
}

// A failed search in query mode leaves the query closed. Enter in the price still reaches the
// click handler with nbRefresh, but nothing is reopened and no message appears.
TEST_F(EnterChain, EnterInThePriceOnAClosedListOnlyRunsTheNavigatorHandler)
{
    start(ThreeItems);
    inSearchWindow([&] {
        search("Пер");
        m_db->exec("ALTER TABLE zakaz RENAME TO zakaz_old");
        search("Вто");
        ASSERT_EQ(m_boxes.size(), 1u);
        m_boxes.clear();
        ASSERT_FALSE(Form2->Query1->Active());
        Form2->DBEdit4->SetFocus();
        NavigatorClicks clicks;
        pressEnter(Form2->DBEdit4);
        EXPECT_EQ(clicks.buttons, std::vector<TNavigateBtn>({nbRefresh}));
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_FALSE(Form2->Query1->Active());
        EXPECT_EQ(Form2->ActiveControl(), Form2->DBEdit4);
    });
    m_db->exec("ALTER TABLE zakaz_old RENAME TO zakaz");
}

namespace {

// The two cases fail at different steps: a bad price fails when the field is converted, a good one
// when the engine is asked to save the row.
struct RefusedRowCase {
    const char *label;
    QString price;
    bool engineRefuses;
    QString message; // empty: the engine's own, which holds "refused"
};

void PrintTo(const RefusedRowCase &c, std::ostream *os)
{
    *os << c.label << ": price \"" << c.price.toStdString() << '"';
}

class RefusedRow : public LedgerRun, public ::testing::WithParamInterface<RefusedRowCase> {};

} // namespace

// Whichever step fails, the outcome for the user is the same: the 55 typed as total stays in the
// edited row, the price keeps its text and the file still holds 30.
TEST_P(RefusedRow, StaysInEditingWithItsValuesAndTheCaretInThePrice)
{
    const RefusedRowCase &c = GetParam();
    start(ThreeItems);
    if (c.engineRefuses)
        m_db->exec("CREATE TRIGGER refuse BEFORE UPDATE ON zakaz BEGIN SELECT RAISE(ABORT, 'refused'); END");
    inSearchWindow([&] {
        Form1->Table1->MoveBy(2);
        retype(Form2->DBEdit2, "55");
        pressEnter(Form2->DBEdit2);
        pressEnter(Form2->DBEdit3);
        Form2->DBEdit4->SelectAll();
        type(Form2->DBEdit4, c.price);
        NavigatorClicks clicks;
        pressEnter(Form2->DBEdit4);
        ASSERT_EQ(m_boxes.size(), 1u);
        if (c.message.isEmpty())
            EXPECT_TRUE(m_boxes[0].text.contains("refused")) << m_boxes[0].text.toStdString();
        else
            EXPECT_EQ(m_boxes[0].text, c.message);
        // The click handler runs after the button's action has succeeded, so a refused save leaves
        // the list empty.
        EXPECT_TRUE(clicks.buttons.empty());
        EXPECT_EQ(Form1->Table1->State(), dsEdit);
        EXPECT_EQ(currentName(), "Третья");
        EXPECT_EQ(Form1->Table1Vsego->AsInteger(), 55);
        EXPECT_EQ(Form2->DBEdit2->Text(), "55");
        EXPECT_EQ(Form2->DBEdit4->Text(), c.price);
        EXPECT_EQ(Form2->ActiveControl(), Form2->DBEdit4);
        EXPECT_TRUE(Form2->Visible());
    });
    EXPECT_EQ(storedRow("Третья").at(1).toInt(), 30);
}

// With "1..5" the engine is never asked, so the message is known in full. With 4.5 the text comes
// from the engine and is checked for the trigger's word.
INSTANTIATE_TEST_SUITE_P(
    Prices, RefusedRow,
    ::testing::Values(RefusedRowCase{"NotANumber", "1..5", false,
                                     "'1..5' is not a valid floating point value for field 'Cena'"},
                      RefusedRowCase{"EngineRefuses", "4.5", true, ""}),
    [](const ::testing::TestParamInfo<RefusedRowCase> &info) { return std::string(info.param.label); });

// Passing through the fields must not put the row into editing, so the state is checked after each
// press. The price is left out because Enter there refreshes the rows.
TEST_F(EnterChain, EnterWithNothingTypedChangesNoRow)
{
    start(ThreeItems);
    inSearchWindow([&] {
        Form1->Table1->MoveBy(1);
        for (TDBEdit *edit : {Form2->DBEdit1, Form2->DBEdit2, Form2->DBEdit3}) {
            edit->SetFocus();
            pressEnter(edit);
            EXPECT_EQ(Form1->Table1->State(), dsBrowse) << edit->Name().toStdString();
        }
        EXPECT_EQ(Form2->ActiveControl(), Form2->DBEdit4);
        EXPECT_EQ(currentName(), "Вторая");
    });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(storedRow("Вторая").at(1).toInt(), 20);
}

TEST_F(EnterChain, TabWritesTheTypedTextIntoTheRowButPostsNothing)
{
    start(ThreeItems);
    inSearchWindow([&] {
        Form1->Table1->MoveBy(1);
        retype(Form2->DBEdit2, "44");
        // The Tab key is sent as an event to the focused widget, so it takes the same way as a key
        // from the keyboard.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit2); // the tab order, not the Enter chain
        EXPECT_EQ(Form1->Table1->State(), dsEdit);
        EXPECT_EQ(Form1->Table1Vsego->AsInteger(), 44);
        // The file is read while the window is still open: the row in memory already holds 44, but
        // the stored total is 20 because nothing has been posted.
        EXPECT_EQ(storedRow("Вторая").at(1).toInt(), 20);
    });
    EXPECT_TRUE(m_boxes.empty());
}
