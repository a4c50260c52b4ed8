// The grid's mouse: a click on another row settles the row being left (or, when
// that fails, shows why and stays), and the cell-click rules of a read-only grid
// used as a pick list.
#include "DBControlsFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>

namespace {

using GridMouse = StockWindowTest;

// The same window over a table left without rows, for the clicks that have no record to land on.
class EmptyGridMouse : public StockWindowTest {
  protected:
    void fillTable() override {}
};

} // namespace

TEST_F(GridMouse, ClickOnAnotherRowSettlesThenMoves)
{
    // The name is still in the editor when the mouse comes down, so one click has to write the
    // cell, post row 0 and then move to both the row and the column clicked.
    grid->SetSelectedIndex(ColName);
    gridType("Винт М8");
    clickCell(ColVsego, 2);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(storedRows().at(0).at(0), "Винт М8");
    EXPECT_EQ(currentName(), "Шайба Ё");
    EXPECT_EQ(grid->SelectedIndex(), ColVsego);
}

TEST_F(GridMouse, ClickOnAnotherRowWhenSettlingFailsStays)
{
    grid->SetSelectedIndex(ColVsego);
    gridType("1+2"); // every character is one an integer may hold; the whole is no number
    clickCell(ColName, 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("'1+2' is not a valid integer value for field 'Vsego'"));
    // Row and column both stay, though the click named another of each: a half-done move would put
    // the open editor over the wrong cell.
    EXPECT_EQ(currentName(), "Болт М6");
    EXPECT_EQ(table->State(), dsEdit);
    EXPECT_EQ(grid->SelectedIndex(), ColVsego);
    EXPECT_EQ(storedRows().at(0).at(1), "10");
}

TEST_F(GridMouse, ReadOnlyGridCellClickRules)
{
    // One click on a fresh read-only grid. In these cases OnCellClick comes for a left click on a
    // data cell that was not current; the title, the indicator and the right button give none,
    // though the last two still move to the row.
    struct ClickCase {
        const char *what;
        int column; // -1: indicator
        int row;    // -1: title row
        Qt::MouseButton button;
        int expectedClicks;
        const char *expectedName;
        bool editorOpens;
    };
    const ClickCase cases[] = {
        {"title row", ColName, -1, Qt::LeftButton, 0, "Болт М6", false},
        {"indicator of another row", -1, 2, Qt::LeftButton, 0, "Шайба Ё", false},
        {"right button on another row", ColName, 1, Qt::RightButton, 0, "Гайка Ґ", false},
        {"the current cell", ColCena, 0, Qt::LeftButton, 0, "Болт М6", true},
        {"another cell of the current row", ColName, 0, Qt::LeftButton, 1, "Болт М6", false},
        {"a cell of another row", ColVsego, 2, Qt::LeftButton, 1, "Шайба Ё", false},
    };
    for (const ClickCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window makes ColCena on row 0 the current cell again. The fourth case depends on
        // that: a click there opens the editor instead of choosing.
        TearDown();
        SetUp();
        grid->SetReadOnly(true);
        std::vector<TColumn *> clicked;
        grid->OnCellClick = [&](TColumn *column) { clicked.push_back(column); };
        clickCell(c.column, c.row, c.button);
        EXPECT_EQ(int(clicked.size()), c.expectedClicks);
        // The title, indicator, right button and current cell cases leave the list empty, and the
        // indicator's column of -1 would be no valid index.
        if (!clicked.empty()) {
            EXPECT_EQ(clicked[0], grid->Columns()->Items(c.column));
        }
        EXPECT_EQ(currentName(), QString::fromUtf8(c.expectedName));
        EXPECT_EQ(grid->EditorMode(), c.editorOpens);
        if (c.editorOpens) {
            // The grid may open an editor although it is read-only, but the editor then shows the
            // value, 1.5, without taking changes.
            EXPECT_TRUE(grid->inplaceEditor()->isReadOnly());
            EXPECT_EQ(grid->inplaceEditor()->text(), "1.5");
        }
        EXPECT_EQ(table->State(), dsBrowse);
    }
}

TEST_F(GridMouse, AfterTheEditorOpensAClickOnAnotherCellChooses)
{
    grid->SetReadOnly(true);
    int clicks = 0;
    grid->OnCellClick = [&](TColumn *) { ++clicks; };
    // The first click falls on the cell that is already current, so it opens the editor and is not
    // counted. The second one closes that editor and is counted as a choice, without a further
    // click.
    clickCell(ColCena, 0);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(clicks, 0);
    clickCell(ColName, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(grid->SelectedIndex(), ColName);
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(EmptyGridMouse, EmptyListShowsOneBlankRowThatCanBeClicked)
{
    grid->SetReadOnly(true);
    std::vector<TColumn *> clicked;
    grid->OnCellClick = [&](TColumn *column) { clicked.push_back(column); };
    // No records, yet the blank row below takes clicks: the rows that can be clicked are not the
    // same as the records counted.
    EXPECT_EQ(grid->dataLink()->RecordCount(), 0);
    // Grabbing makes the viewport paint now, so the count that follows is of a real painting and
    // shows that the blank row is not counted.
    grid->viewport()->grab();
    EXPECT_EQ(grid->paintedRowCount(), 0);

    clickCell(ColCena, 0); // the current cell: opens the editor, chooses nothing
    EXPECT_TRUE(clicked.empty());
    clickCell(ColName, 0);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0]->FieldName(), "Name");
    clickCell(ColName, 1); // below the blank row: nothing there
    EXPECT_EQ(clicked.size(), 1u);
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(storedRows().size(), 0u);
}

TEST_F(GridMouse, WheelMovesTheCurrentRow)
{
    // An angle of 120 is one notch of a common wheel, and the minus sign turns it downwards: one
    // notch, one row.
    QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &down);
    EXPECT_EQ(currentName(), "Гайка Ґ");
}

TEST_F(GridMouse, IndicatorMarksTheCurrentRowAndItsState)
{
    // Column -1 is the indicator. Each picture is of that one cell, so two pictures of the same
    // row can be compared whole.
    auto indicatorImage = [&](int row) { return grid->viewport()->grab(grid->cellRect(-1, row)).toImage(); };
    auto inked = [](const QImage &image) {
        // The corner pixel stands for the background, and one pixel of another colour counts as a
        // mark. This needs the mark to keep clear of the corner.
        const QRgb face = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != face)
                    return true;
        return false;
    };
    const QImage browse = indicatorImage(0);
    EXPECT_TRUE(inked(browse));
    EXPECT_FALSE(inked(indicatorImage(1)));
    table->Edit();
    const QImage editing = indicatorImage(0);
    // Without this the insert would begin from a row still in edit. The new row then takes screen
    // row 0, so its mark is found in the same cell as the other two.
    table->Cancel();
    table->Insert();
    const QImage inserting = indicatorImage(0);
    EXPECT_TRUE(inked(editing));
    EXPECT_TRUE(inked(inserting));
    // Having some mark is not enough: the three pictures are compared in pairs, so that no two
    // states look the same.
    EXPECT_NE(browse, editing);
    EXPECT_NE(browse, inserting);
    EXPECT_NE(editing, inserting);
}
