// Name search: the text is a parameter of the statement, matched by LIKE from
// the start of the name or anywhere in it; the search switches to query mode
// and reopens the main table.
#include "LedgerFixture.h"

#include "ledger/Unit1.h"
#include "ledger/Unit2.h"

namespace {

// The names are picked as near misses: "Болт М6" and "болт М8" differ in case, "Гайка болтовая"
// holds "болт" only inside, and "1000 хлопок" stands beside "100% хлопок" for the wildcard. The
// order counts as well, since rows get their item numbers in it: MoveBy(3) from the first row
// lands on "Гайка болтовая", and one test compares the stored names with this very sequence.
const std::vector<StockRow> Catalogue = {
    Item("Шайба 8", 20, 5),       Item("Болт М6", 10, 3),         Item("болт М8", 4, 4),
    Item("Гайка болтовая", 7, 1), Item("O'Neil клапан", 2, 0),    Item("Вал: 12; сталь", 3, 1),
    Item("\"Кольцо\" 40", 6, 2),  Item("  Пробел впереди", 1, 0), Item("Ёлка-фильтр", 5, 5),
    Item("100% хлопок", 9, 0),    Item("1000 хлопок", 9, 0),
};

// One search and the rows it must find. The label also becomes the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct SearchCase {
    const char *label;
    QString text;
    bool anywhere;
    QStringList found; // in name order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SearchCase; without it a failed case would be printed as raw bytes.
void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.label << ": \"" << c.text.toStdString() << (c.anywhere ? "\" anywhere" : "\" at the start");
}

// The parameter comes in through WithParamInterface because LedgerRun already brings the test base
// class; TestWithParam would add a second one.
class NameSearch : public LedgerRun, public ::testing::WithParamInterface<SearchCase> {};

} // namespace

TEST_P(NameSearch, FindsExactlyTheMatchingItems)
{
    const SearchCase &c = GetParam();
    start(Catalogue);
    search(c.text, c.anywhere);
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.front().text.toStdString());
    EXPECT_EQ(shownDataSet(), Form2->Query1);
    QStringList found = shownNames();
    QStringList expected = c.found;
    // Both lists are sorted the same way, so this test judges which rows are found and how often,
    // not their order. A row shown twice still fails it.
    // ResultIsOrderedByNameWithTheFirstRowCurrent checks the order.
    found.sort(Qt::CaseInsensitive);
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(found, expected);
}

// The search adds its own wildcards around the text, and those typed by the user keep their
// meaning. "10%хлопок" at the start becomes the pattern "10%хлопок%": in "100% хлопок" the inner
// wildcard takes "0% ", in "1000 хлопок" it takes "00 ", so both rows match. "олт" at the start
// becomes "олт%" and matches nothing, while "%олт%" finds three rows.
INSTANTIATE_TEST_SUITE_P(
    Texts, NameSearch,
    ::testing::Values(
        SearchCase{"PrefixFoldsCyrillicCase", "БОЛТ", false, {"Болт М6", "болт М8"}},
        SearchCase{"PrefixIsNotSubstring", "олт", false, {}},
        SearchCase{"AnywhereFindsInsideStartAndEnd", "олт", true, {"Болт М6", "болт М8", "Гайка болтовая"}},
        SearchCase{"AnywhereFindsTheEnd", "М8", true, {"болт М8"}},
        SearchCase{"YoIsItsOwnLetter", "ё", false, {"Ёлка-фильтр"}},
        SearchCase{"ApostropheIsData", "O'Neil", false, {"O'Neil клапан"}},
        SearchCase{"ColonAndSemicolonAreData", "Вал: 12;", false, {"Вал: 12; сталь"}},
        SearchCase{"QuoteIsData", "\"Кольцо\"", false, {"\"Кольцо\" 40"}},
        SearchCase{"ParameterMarkerIsData", ":Name", true, {}},
        SearchCase{"BlanksOnlyAreSearchedFor", "  ", false, {"  Пробел впереди"}},
        SearchCase{"PercentStaysAWildcard", "10%хлопок", false, {"100% хлопок", "1000 хлопок"}},
        SearchCase{"UnderscoreStaysAWildcard", "Б_лт", false, {"Болт М6", "болт М8"}},
        SearchCase{"NoMatchLeavesQueryModeWithNoRows", "Нет такой", false, {}}),
    [](const ::testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.label); });

using NameSearchEffects = LedgerRun;

TEST_F(NameSearchEffects, WritesTheListStatementWithTheConditionAsAParameter)
{
    start(Catalogue);
    search("O'Neil");
    const QStringList lines = Form2->Query1->SQL()->Lines();
    // An assertion that ends the test, because the checks below index up to lines[3].
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "SELECT *");
    EXPECT_EQ(lines[1], "from zakaz");
    // The apostrophe would close a quoted SQL literal. The text must therefore be absent from the
    // statement and arrive only as the parameter's value, where the wildcard is appended to it.
    // The parameter's name is left open.
    EXPECT_FALSE(lines[2].contains("O'Neil"));
    EXPECT_TRUE(lines[2].startsWith("where Name like :"));
    EXPECT_EQ(lines[3], "order by name");
    EXPECT_EQ(Form2->Query1->Params()->Count(), 1);
    EXPECT_EQ((*Form2->Query1->Params())[0]->AsString(), "O'Neil%");
}

TEST_F(NameSearchEffects, ResultIsOrderedByNameWithTheFirstRowCurrent)
{
    // Stored as Б, В, А, so that item-number order cannot pass for name order.
    start({Item("Болт Б", 1, 0), Item("Болт В", 1, 0), Item("Болт А", 1, 0)});
    search("Болт");
    EXPECT_EQ(currentName(), "Болт А");
    EXPECT_EQ(shownNames(), QStringList({"Болт А", "Болт Б", "Болт В"}));
}

TEST_F(NameSearchEffects, EmptyTextDoesNothingAtAll)
{
    start(Catalogue);
    Form1->Table1->MoveBy(2);
    Form1->Table1->Edit();
    Form1->Table1Name->SetAsString("Изменено");
    // The first pass goes through the search helper and the second through the Enter handler. The
    // edit begun above stays open across both, so a reopening in either pass would show as a lost
    // change.
    for (const bool byEnter : {false, true}) {
        Form2->Edit1->SetText("");
        if (byEnter)
            event([] {
                Char key(13);
                Form2->Edit1KeyPress(Form2->Edit1, key);
            });
        else
            search("");
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(shownDataSet(), Form1->Table1);
        EXPECT_FALSE(Form2->Query1->Active());
        EXPECT_EQ(Form2->Query1->SQL()->Count(), 2); // the stored "select *" "from zakaz"
        EXPECT_EQ(Form1->Table1->State(), dsEdit);   // no reopen: the change is still there
        EXPECT_EQ(Form1->Table1Name->AsString(), "Изменено");
    }
}

TEST_F(NameSearchEffects, EnterInTheSearchTextSearchesAndIsNotConsumed)
{
    start(Catalogue);
    Form2->Edit1->SetText("Шай");
    Char key(13);
    event([&] { Form2->Edit1KeyPress(Form2->Edit1, key); });
    // The handler takes the key by reference and could clear it to swallow the key press; the
    // value must come back unchanged.
    EXPECT_EQ(key, Char(13));
    EXPECT_EQ(shownNames(), QStringList({"Шайба 8"}));
    Char other('x');
    Form2->Edit1->SetText("Гай");
    // "Гай" would find "Гайка болтовая" if this key started a search, so the unchanged list shows
    // that it did not.
    event([&] { Form2->Edit1KeyPress(Form2->Edit1, other); });
    EXPECT_EQ(shownNames(), QStringList({"Шайба 8"})); // only Enter searches
}

TEST_F(NameSearchEffects, TypedCyrillicTextIsSearchedAsTyped)
{
    start(Catalogue);
    // Runs the whole way through the shown window, with focus, typing and Enter, instead of
    // calling the handler directly. The lower-case text must also survive typing unchanged and
    // still find the capitalised name.
    inSearchWindow([&] {
        Form2->Edit1->SetFocus();
        type(Form2->Edit1, "гайка");
        EXPECT_EQ(Form2->Edit1->Text(), "гайка");
        pressEnter(Form2->Edit1);
        EXPECT_EQ(shownDataSet(), Form2->Query1);
        EXPECT_EQ(currentName(), "Гайка болтовая");
    });
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(NameSearchEffects, ReopensTheMainTableLosingItsUnpostedChange)
{
    start(Catalogue);
    // Leaves "Гайка болтовая" in edit state with a new name. Reopening drops the edit instead of
    // posting it, which shows in three ways below: browse state, the cursor back on the first row,
    // and the old name still stored.
    Form1->Table1->MoveBy(3);
    Form1->Table1->Edit();
    Form1->Table1Name->SetAsString("Не сохранится");
    search("Болт");
    EXPECT_TRUE(Form1->Table1->Active());
    EXPECT_EQ(Form1->Table1->State(), dsBrowse);
    EXPECT_EQ(Form1->Table1Name->AsString(), "Шайба 8"); // first row in item-number order
    EXPECT_EQ(storedNames(), QStringList({"Шайба 8", "Болт М6", "болт М8", "Гайка болтовая", "O'Neil клапан",
                                          "Вал: 12; сталь", "\"Кольцо\" 40", "  Пробел впереди",
                                          "Ёлка-фильтр", "100% хлопок", "1000 хлопок"}));
}

TEST_F(NameSearchEffects, QueryModeOutlastsTheSearchWindow)
{
    start(Catalogue);
    // The result has to live in the query and the shared data source, not in the window's showing.
    // After closing, the main grid still reads the query, and a second showing finds the text, the
    // tick and the rows as they were left.
    inSearchWindow([&] { search("болт", true); });
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(shownDataSet(), Form2->Query1);
    EXPECT_EQ(Form1->DBGrid1->DataSet(), Form2->Query1);
    inSearchWindow([&] {
        EXPECT_EQ(Form2->Edit1->Text(), "болт");
        EXPECT_TRUE(Form2->CheckBox1->Checked());
        EXPECT_EQ(shownDataSet(), Form2->Query1);
    });
    EXPECT_EQ(shownNames(), QStringList({"Болт М6", "болт М8", "Гайка болтовая"}));
}

TEST_F(NameSearchEffects, DropsAnUnpostedChangeOfTheQuerysRow)
{
    start(Catalogue);
    search("Болт");
    // The current row is "Болт М6", the first in name order. The second search must throw this
    // edit away without posting it and without a message box, so the old name has to be found in
    // storage at the end.
    Form2->Query1->Edit();
    Form2->Query1Name->SetAsString("Не сохранится");
    search("Гайка");
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(shownNames(), QStringList({"Гайка болтовая"}));
    EXPECT_FALSE(storedNames().contains("Не сохранится"));
    EXPECT_TRUE(storedNames().contains("Болт М6"));
}

TEST_F(NameSearchEffects, TheTickCountsOnlyAtTheNextSearch)
{
    start(Catalogue);
    search("олт");
    EXPECT_TRUE(shownNames().isEmpty());
    // The pattern is built when a search runs, not when the box is ticked. Until the button is
    // clicked the parameter stays "олт%" and the list stays empty; the click rebuilds it as
    // "%олт%", which finds three rows.
    Form2->CheckBox1->SetChecked(true);
    EXPECT_TRUE(shownNames().isEmpty());
    EXPECT_EQ(Form2->Query1->Params()->Count(), 1);
    EXPECT_EQ((*Form2->Query1->Params())[0]->AsString(), "олт%");
    event([] { Form2->Button1->Click(); });
    EXPECT_EQ(shownNames().size(), 3);
    EXPECT_EQ((*Form2->Query1->Params())[0]->AsString(), "%олт%");
    EXPECT_EQ(Form2->Edit1->Text(), "олт"); // a search does not clear its text
}
