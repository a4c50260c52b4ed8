// Quantity adjustment: Enter in an add field adds its amount to the total
// (Edit2) or to the sold count (Edit3) of the current item, saves the row and
// moves the caret to the other add field.
#include "LedgerFixture.h"

#include "ledger/Unit1.h"
#include "ledger/Unit2.h"

#include <climits>

namespace {

// The totals and sold counts differ from row to row, so an amount that lands in the wrong row
// shows in the stored figures. The letter searched for in query mode occurs in the second and
// third names but not in the first.
const std::vector<StockRow> Three = {Item("Первая", 10, 1), Item("Вторая", 20, 2), Item("Третья", 30, 3)};

// In a row from storedRow, column 1 is the total and column 2 the sold count. QVariant::toInt
// turns NULL into 0, so the tests that must tell NULL from zero query the table themselves and use
// isNull. A column past the end makes at throw instead of reading outside the vector.
int storedInt(const std::vector<QVariant> &row, int column)
{
    return row.at(size_t(column)).toInt();
}

} // namespace

// Both query mode tests share the steps below and differ in how the table numbers its rows. The
// caller must have run start with the three items first, because the figures expected here begin
// from 30 and 3.
class QuantityAdjustment : public LedgerRun {
  protected:
    // In query mode: finds "Вторая" and "Третья", steps to "Третья" and adds 5 to
    // its total and 2 to its sold count through the two add fields; both amounts go
    // to that row and reach the file.
    void addBothAmountsToTheThirdInQueryMode()
    {
        // A failed ASSERT returns from the lambda alone, so the checks after inSearchWindow still
        // run and may report further failures that follow from the first.
        inSearchWindow([&] {
            search("Т", true); // Вторая, Третья
            // The amounts are written through the query's own result, so that result has to accept
            // changes before anything is added.
            ASSERT_TRUE(Form2->Query1->CanModify());
            // The second row of the result is used on purpose: a save that went back to the first
            // row would make Вторая current, and the second amount would go there.
            Form2->Query1->Next();
            ASSERT_EQ(currentName(), "Третья");
            Form2->Edit2->SetFocus();
            Form2->Edit2->SetText("5");
            pressEnter(Form2->Edit2);
            // The test sets no focus here, because Enter in Edit2 has already carried the caret to
            // Edit3.
            Form2->Edit3->SetText("2");
            pressEnter(Form2->Edit3);
            EXPECT_EQ(currentName(), "Третья");
            // Ostalos is the total less the sold count and follows both additions: 30 + 5 = 35 and
            // 3 + 2 = 5, which leaves 30.
            EXPECT_EQ(Form2->Query1Ostalos->AsInteger(), 35 - 5);
            EXPECT_EQ(Form2->Query1->State(), dsBrowse);
        });
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(storedInt(storedRow("Третья"), 1), 35);
        EXPECT_EQ(storedInt(storedRow("Третья"), 2), 5);
    }
};

// In table mode the save makes the first row current again, so two amounts entered one after the
// other reach different rows. The 5 goes to Третья, 30 + 5 = 35, and the 2 goes to Первая, 1 + 2 =
// 3. The untouched figures, 3 sold of Третья and the total 10 of Первая, are checked as well.
TEST_F(QuantityAdjustment, TableModeAddsToTheCurrentRowThenTheFirstRowIsCurrent)
{
    start(Three);
    inSearchWindow([&] {
        Form1->Table1->MoveBy(2);
        Form2->Edit2->SetFocus();
        Form2->Edit2->SetText("5");
        pressEnter(Form2->Edit2);
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit3);
        EXPECT_EQ(currentName(), "Первая");
        Form2->Edit3->SetText("2");
        pressEnter(Form2->Edit3);
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit2);
        EXPECT_EQ(Form1->Table1Ostalos->AsInteger(), 10 - 3);
    });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(storedInt(storedRow("Третья"), 1), 35);
    EXPECT_EQ(storedInt(storedRow("Третья"), 2), 3);
    EXPECT_EQ(storedInt(storedRow("Первая"), 1), 10);
    EXPECT_EQ(storedInt(storedRow("Первая"), 2), 3);
}

// Unlike table mode, the row stays current after the first save, so the second amount reaches it
// without another move.
TEST_F(QuantityAdjustment, QueryModeAddsBothAmountsToTheSameRow)
{
    start(Three);
    addBothAmountsToTheThirdInQueryMode();
}

// A table numbered by a unique index on "№" rather than by its rowid: the
// search result still writes the current row.
TEST_F(QuantityAdjustment, QueryModeAddsOnATableNumberedByAnIndexOfItsOwn)
{
    // The table is replaced before start opens it. An INTEGER UNIQUE column is no alias for the
    // rowid in SQLite, and the numbers 30, 4 and 17 differ from the rowids 1, 2 and 3 of a fresh
    // table, so mistaking one for the other would miss the row.
    m_db->exec("DROP TABLE zakaz");
    m_db->exec("CREATE TABLE zakaz (\"№\" INTEGER UNIQUE, Name TEXT COLLATE NOCASE, Vsego INTEGER, "
               "prodali INTEGER, Cena REAL, Ostalos INTEGER);"
               "INSERT INTO zakaz (\"№\", Name, Vsego, prodali) VALUES (30, 'Первая', 10, 1), "
               "(4, 'Вторая', 20, 2), (17, 'Третья', 30, 3)");
    // Called without items, start adds none, and the three rows inserted above are what the search
    // finds.
    start();
    addBothAmountsToTheThirdInQueryMode();
    // Вторая is in the same search result as the changed row, so its total of 20 shows that the
    // write did not spill over to it.
    EXPECT_EQ(storedInt(storedRow("Вторая"), 1), 20);
}

// One text for Edit2 with the total before it and the total expected after it. The label becomes
// part of the test's name, so it must be unique and made of letters and digits.
struct AmountCase {
    const char *label;
    QString text;
    int before;
    std::optional<int> after; // empty: refused with the conversion message
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// AmountCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const AmountCase &c, std::ostream *os)
{
    *os << c.label << ": " << c.before << " + \"" << c.text.toStdString() << '"';
}

class AdjustmentAmounts : public LedgerRun, public ::testing::WithParamInterface<AmountCase> {};

// The row is put into editing before the text is converted. That order explains the two outcomes:
// a good text ends in dsBrowse with the caret in Edit3, a bad one leaves dsEdit with the old total
// still in the field.
TEST_P(AdjustmentAmounts, ConvertsTheAddFieldsWholeText)
{
    const AmountCase &c = GetParam();
    start({Item("Деталь", c.before, 0)});
    inSearchWindow([&] {
        Form2->Edit2->SetFocus();
        Form2->Edit2->SetText(c.text);
        pressEnter(Form2->Edit2);
        // This asks whether a result is expected, not whether it differs from zero, so an expected
        // total of 0 would still count as accepted.
        if (c.after) {
            EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.front().text.toStdString());
            EXPECT_EQ(Form2->ActiveControl(), Form2->Edit3);
            EXPECT_EQ(Form1->Table1->State(), dsBrowse);
        } else {
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(m_boxes[0].text, "'" + c.text + "' is not a valid integer value.");
            EXPECT_EQ(m_boxes[0].icon, MessageIcon::Error);
            EXPECT_EQ(Form2->ActiveControl(), Form2->Edit2);
            EXPECT_EQ(Form1->Table1->State(), dsEdit); // Edit ran, nothing written
            EXPECT_EQ(Form1->Table1Vsego->AsInteger(), c.before);
        }
        EXPECT_EQ(Form2->Edit2->Text(), c.text); // the add field keeps its text
    });
    // A refused text must leave the stored total as it was: "7.5" on 10 has no result, so value_or
    // gives 10.
    EXPECT_EQ(storedInt(storedRow("Деталь"), 1), c.after.value_or(c.before));
}

// Blanks are accepted before the number but not after it, and $ introduces hexadecimal, so $1F
// adds 31. The two limits start from a total of 0 to keep the sum in range as well. 2147483648
// already fails as a text, before any sum is formed, which separates it from the overflow cases
// further down.
INSTANTIATE_TEST_SUITE_P(Texts, AdjustmentAmounts,
                         ::testing::Values(AmountCase{"Plain", "5", 10, 15}, AmountCase{"Minus", "-4", 10, 6},
                                           AmountCase{"Zero", "0", 10, 10},
                                           AmountCase{"LeadingBlanks", "   7", 10, 17},
                                           AmountCase{"Hexadecimal", "$1F", 0, 31},
                                           AmountCase{"Highest", "2147483647", 0, INT_MAX},
                                           AmountCase{"Lowest", "-2147483648", 0, INT_MIN},
                                           AmountCase{"Empty", "", 10, std::nullopt},
                                           AmountCase{"BeyondTheRange", "2147483648", 0, std::nullopt},
                                           AmountCase{"TrailingBlank", "7 ", 10, std::nullopt},
                                           AmountCase{"DecimalSeparator", "7.5", 10, std::nullopt},
                                           AmountCase{"Letter", "7a", 10, std::nullopt}),
                         [](const ::testing::TestParamInfo<AmountCase> &info) {
                             return std::string(info.param.label);
                         });

// The amount here is a valid integer by itself and just the sum is out of range. The sum is kept
// as text because it is looked for in the message and would not fit an int.
struct OverflowCase {
    const char *label;
    int before;
    QString amount;
    QString sum;
    bool sold; // Edit3 / prodali instead of Edit2 / Vsego
};

void PrintTo(const OverflowCase &c, std::ostream *os)
{
    *os << c.label << ": " << c.before << " + \"" << c.amount.toStdString() << "\" ("
        << (c.sold ? "Prodali" : "Vsego") << ')';
}

class AdjustmentOverflow : public LedgerRun, public ::testing::WithParamInterface<OverflowCase> {};

// A sum that a 32-bit quantity cannot hold is refused instead of being stored
// wrapped around into a wrong figure.
TEST_P(AdjustmentOverflow, RefusesTheSumAndWritesNothing)
{
    const OverflowCase &c = GetParam();
    // The starting figure goes into the column under test and the other column gets 0.
    start({Item("Деталь", c.sold ? 0 : c.before, c.sold ? c.before : 0)});
    inSearchWindow([&] {
        TEdit *edit = c.sold ? Form2->Edit3 : Form2->Edit2;
        edit->SetFocus();
        edit->SetText(c.amount);
        pressEnter(edit);
        ASSERT_EQ(m_boxes.size(), 1u);
        // The message has to name both the sum that did not fit and the field it was meant for.
        EXPECT_TRUE(m_boxes[0].text.contains(c.sum)) << m_boxes[0].text.toStdString();
        EXPECT_TRUE(m_boxes[0].text.contains(c.sold ? "'prodali'" : "'Vsego'"))
            << m_boxes[0].text.toStdString();
        EXPECT_EQ(Form2->ActiveControl(), edit);
        EXPECT_EQ((c.sold ? Form1->Table1prodali : Form1->Table1Vsego)->AsInteger(), c.before);
    });
    const auto row = storedRow("Деталь");
    // The stored figure is read as 64 bits, so a value too large for an int would be compared as
    // it is and not cut down first.
    EXPECT_EQ(row.at(c.sold ? 2 : 1).toLongLong(), c.before);
}

// The 32-bit range ends at 2147483647 and -2147483648. The first sum passes the top by 53, the
// second passes the bottom by 52 and the third passes the top by 1.
INSTANTIATE_TEST_SUITE_P(
    Sums, AdjustmentOverflow,
    ::testing::Values(OverflowCase{"TotalAboveTheTop", 2147483600, "100", "2147483700", false},
                      OverflowCase{"TotalBelowTheBottom", -2147483600, "-100", "-2147483700", false},
                      OverflowCase{"SoldAboveTheTop", 2147483647, "1", "2147483648", true}),
    [](const ::testing::TestParamInfo<OverflowCase> &info) { return std::string(info.param.label); });

// The failed attempt leaves the row in dsEdit, and the corrected amount has to work from there. It
// is added once to the unchanged total, 20 + 4 = 24, and brings no second box.
TEST_F(QuantityAdjustment, AnErrorLeavesTheRowInEditingUntilACorrectedAmount)
{
    start(Three);
    inSearchWindow([&] {
        Form1->Table1->MoveBy(1);
        Form2->Edit2->SetFocus();
        Form2->Edit2->SetText("");
        pressEnter(Form2->Edit2);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, "'' is not a valid integer value.");
        EXPECT_EQ(Form1->Table1->State(), dsEdit);
        EXPECT_EQ(currentName(), "Вторая"); // not reopened
        Form2->Edit2->SetText("4");
        pressEnter(Form2->Edit2);
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit3);
    });
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(storedInt(storedRow("Вторая"), 1), 24);
}

// The add fields keep their text after a save, so returning to Edit2 and pressing Enter adds the 3
// once more: 20 + 3 + 3 = 26. Edit3 gets one Enter, 2 + 1 = 3.
TEST_F(QuantityAdjustment, EnterAgainAddsTheSameAmountAgain)
{
    start(Three);
    inSearchWindow([&] {
        search("Вто");
        Form2->Edit2->SetFocus();
        Form2->Edit2->SetText("3");
        Form2->Edit3->SetText("1");
        pressEnter(Form2->Edit2);
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit3);
        pressEnter(Form2->Edit3);
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit2);
        pressEnter(Form2->Edit2);
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit3);
    });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(storedInt(storedRow("Вторая"), 1), 26);
    EXPECT_EQ(storedInt(storedRow("Вторая"), 2), 3);
}

// With no current row the addition starts a new one and counts the missing figure as 0. The
// columns it does not set stay NULL, so the new row has no name and is looked up by its sold
// count.
TEST_F(QuantityAdjustment, AViewWithoutRowsGetsANewRow)
{
    start(Three);
    inSearchWindow([&] {
        search("Нет такой");
        Form2->Edit3->SetFocus();
        Form2->Edit3->SetText("7");
        pressEnter(Form2->Edit3);
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit2);
    });
    EXPECT_TRUE(m_boxes.empty());
    const auto rows = m_db->query("SELECT Name, Vsego, prodali, Cena FROM zakaz WHERE prodali = 7");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0][0].isNull());
    EXPECT_TRUE(rows[0][1].isNull());
    EXPECT_TRUE(rows[0][3].isNull());
    EXPECT_EQ(m_db->rowCount(), 4);
}

TEST_F(QuantityAdjustment, ANameTypedInTheItemFieldIsSavedWithTheNewTotal)
{
    start(Three);
    inSearchWindow([&] {
        retype(Form2->DBEdit1, "Новое имя");
        // Moving the focus writes the typed name into the row. The addition then changes the same
        // edited row, and one save stores the new name together with 10 + 3 = 13.
        Form2->Edit2->SetFocus();
        Form2->Edit2->SetText("3");
        pressEnter(Form2->Edit2);
    });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(storedNames(), QStringList({"Новое имя", "Вторая", "Третья"}));
    EXPECT_EQ(storedInt(storedRow("Новое имя"), 1), 13);
}

// The table mode counterpart of a view without rows: the total becomes 7, while the name and the
// sold count stay NULL and not zero.
TEST_F(QuantityAdjustment, AnEmptyTableGetsANewRow)
{
    start();
    inSearchWindow([&] {
        Form2->Edit2->SetFocus();
        Form2->Edit2->SetText("7");
        pressEnter(Form2->Edit2);
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit3);
        EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    });
    EXPECT_TRUE(m_boxes.empty());
    const auto rows = m_db->query("SELECT Name, Vsego, prodali, Cena FROM zakaz");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0][0].isNull());
    EXPECT_EQ(rows[0][1].toInt(), 7);
    EXPECT_TRUE(rows[0][2].isNull());
}

// The amount joins the insertion already under way and does not start another row, so the count
// goes from 3 to 4. The new row's total is empty and counts as 0, which gives 3.
TEST_F(QuantityAdjustment, ARowBeingInsertedIsSavedWithItsTypedValuesAndTheAmount)
{
    start(Three);
    inSearchWindow([&] {
        search("Т", true); // query mode: Вторая, Третья
        event([] { Form2->DBNavigator1->BtnClick(nbInsert); });
        ASSERT_EQ(Form2->Query1->State(), dsInsert);
        type(Form2->DBEdit1, "Новая");
        Form2->Edit2->SetFocus(); // leaving the name writes it into the row
        Form2->Edit2->SetText("3");
        pressEnter(Form2->Edit2);
        EXPECT_EQ(Form2->Query1->State(), dsBrowse);
        EXPECT_EQ(Form2->ActiveControl(), Form2->Edit3);
    });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(storedInt(storedRow("Новая"), 1), 3);
    EXPECT_EQ(m_db->rowCount(), 4);
}

// An amount of 0 is not skipped: the pending name is saved, the total stays 30 + 0 = 30 and the
// move to the first row happens as after any other amount in table mode.
TEST_F(QuantityAdjustment, ZeroStillSavesTheRowAndMovesToTheFirstRowInTableMode)
{
    start(Three);
    inSearchWindow([&] {
        Form1->Table1->MoveBy(2);
        retype(Form2->DBEdit1, "Третья новая");
        Form2->Edit2->SetFocus();
        Form2->Edit2->SetText("0");
        pressEnter(Form2->Edit2);
        EXPECT_EQ(currentName(), "Первая");
        EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    });
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(storedNames(), QStringList({"Первая", "Вторая", "Третья новая"}));
    EXPECT_EQ(storedInt(storedRow("Третья новая"), 1), 30);
}
