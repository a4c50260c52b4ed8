// A click on a row, or a drag of the scroll bar's thumb, names a row: that row
// becomes current whatever settling the row being left does to the order of the
// rows (a posted new row goes to the end of the table, a dropped one takes the rows
// after it up, a changed item number moves its row). Keys keep moving by distance.
#include "DBControlsFixture.h"
#include "common/CaseNames.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace {

QString partName(int number)
{
    return QString("Деталь %1").arg(number, 2, 10, QChar('0'));
}

std::vector<StockRow> parts(int count)
{
    std::vector<StockRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({partName(i), i, std::nullopt, std::nullopt, std::nullopt});
    return rows;
}

class GridRowChoice : public StockWindowTest {
  protected:
    void fillTable() override { engine->insertRows(parts(10)); }
};

class GridThumbChoice : public StockWindowTest {
  protected:
    void fillTable() override { engine->insertRows(parts(20)); }
};

// What happens to the current row before the click.
enum class Leaving {
    TypedInsert,     // Insert, a name typed into the new row
    UntouchedInsert, // Insert, nothing typed
    NewItemNumber,   // the item number changed: the row moves to the end in "№" order
};

struct RowChoiceCase {
    const char *what;
    Leaving leaving;
    int startRow;       // screen row current before
    bool firstOnItself; // a click on another cell of the row being left comes first
    int clickedRow;     // screen row clicked (in the "Vsego" column)
    int expectedItem;
    int expectedStoredRows;
};

void PrintTo(const RowChoiceCase &c, std::ostream *os)
{
    *os << c.what << ": row " << c.clickedRow << " clicked, item " << c.expectedItem << " expected";
}

class RowChoiceByClick : public GridRowChoice, public testing::WithParamInterface<RowChoiceCase> {};

TEST_P(RowChoiceByClick, TheRowUnderTheMouseBecomesCurrent)
{
    const RowChoiceCase &c = GetParam();
    goToRow(c.startRow);
    switch (c.leaving) {
    case Leaving::TypedInsert:
        gridKey(Qt::Key_Insert);
        grid->SetSelectedIndex(ColName);
        gridType("abc");
        break;
    case Leaving::UntouchedInsert:
        gridKey(Qt::Key_Insert);
        break;
    case Leaving::NewItemNumber:
        grid->SetSelectedIndex(ColNumber);
        gridType("50");
        break;
    }
    if (c.firstOnItself) {
        // The row being left is clicked: it stays current, and stays unsettled.
        const TDataSetState state = table->State();
        clickCell(ColCena, c.startRow);
        EXPECT_EQ(table->State(), state);
        EXPECT_EQ(grid->dataLink()->ActiveRecord(), c.startRow);
        EXPECT_EQ(int(storedRows().size()), 10);
    }
    // The row under the mouse is the one the case names.
    const int current = grid->dataLink()->ActiveRecord();
    grid->dataLink()->SetActiveRecord(c.clickedRow);
    ASSERT_EQ(name->AsString(), partName(c.expectedItem));
    grid->dataLink()->SetActiveRecord(current);

    clickCell(ColVsego, c.clickedRow);

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(currentName(), partName(c.expectedItem));
    EXPECT_EQ(vsego->AsInteger(), c.expectedItem);
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(grid->SelectedIndex(), ColVsego);
    EXPECT_EQ(int(storedRows().size()), c.expectedStoredRows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowChoiceByClick,
    testing::Values(
        RowChoiceCase{"typed insert, click above", Leaving::TypedInsert, 4, false, 2, 3, 11},
        RowChoiceCase{"typed insert, click below", Leaving::TypedInsert, 4, false, 7, 7, 11},
        RowChoiceCase{"typed insert, click the last row", Leaving::TypedInsert, 4, false, 10, 10, 11},
        RowChoiceCase{"typed insert, click on it, then above", Leaving::TypedInsert, 4, true, 1, 2, 11},
        RowChoiceCase{"untouched insert, click below", Leaving::UntouchedInsert, 4, false, 7, 7, 10},
        RowChoiceCase{"untouched insert at the top, click below", Leaving::UntouchedInsert, 0, false, 3, 3,
                      10},
        RowChoiceCase{"new item number, click below", Leaving::NewItemNumber, 2, false, 6, 7, 10}),
    [](const testing::TestParamInfo<RowChoiceCase> &info) { return case_names::fromWords(info.param.what); });

TEST_F(GridThumbChoice, DraggingTheThumbChoosesTheRowItPointedAtBeforeTheSettle)
{
    gridKey(Qt::Key_Insert);
    grid->SetSelectedIndex(ColName);
    gridType("abc");
    QScrollBar *bar = grid->view()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Nine tenths of the way down the item numbers 1..20: item 18. Once the new row
    // is posted as item 21, the same place would be item 19.
    bar->setSliderPosition(bar->maximum() * 9 / 10);
    bar->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(int(storedRows().size()), 21);
    EXPECT_EQ(currentName(), partName(18));
}

} // namespace
