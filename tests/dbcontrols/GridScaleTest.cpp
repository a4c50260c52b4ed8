// A grid over a large table asks the dataset only for the rows on screen: its data
// link's window is the visible rows, painting reads only those, and moving across
// the table reads a bounded number of rows.
#include "DBControlsFixture.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace {

// The tests watch three numbers the fixture and grid keep: the size of the data link's window, the
// count of painted rows, and calcCount, whose growth stands for rows read. Reads are judged by the
// difference before and after a step, so whatever opening the table cost does not matter. The
// generated rows are numbered from 1 to LargeTableRows, which lets a test tell from the number
// field where the dataset stands.
constexpr int LargeTableRows = 100000;

class LargeGrid : public StockWindowTest {
  protected:
    void fillTable() override { engine->insertGeneratedRows(LargeTableRows); }
};

} // namespace

TEST_F(LargeGrid, DataLinkWindowIsTheVisibleRows)
{
    TDataLink *link = grid->dataLink();
    const int visible = grid->VisibleRowCount();
    EXPECT_GT(visible, 5);
    EXPECT_LT(visible, 30);
    EXPECT_EQ(link->BufferCount(), visible);
    // The table is far longer than the window, so the window is full and the records held equal
    // its size.
    EXPECT_EQ(link->RecordCount(), visible);

    grid->SetHeight(500);
    EXPECT_GT(grid->VisibleRowCount(), visible);
    EXPECT_EQ(link->BufferCount(), grid->VisibleRowCount());
    EXPECT_EQ(link->RecordCount(), grid->VisibleRowCount());
}

TEST_F(LargeGrid, PaintingReadsOnlyTheVisibleRows)
{
    const int before = calcCount;
    grid->viewport()->grab();
    EXPECT_EQ(grid->paintedRowCount(), grid->VisibleRowCount());
    EXPECT_EQ(calcCount, before);                   // painting re-reads no row from the database
    EXPECT_EQ(grid->dataLink()->ActiveRecord(), 0); // the current row is put back
    EXPECT_EQ(number->AsInteger(), 1);
}

TEST_F(LargeGrid, MovesAcrossTheTableReadABoundedNumberOfRows)
{
    struct MoveCase {
        const char *what;
        std::function<void()> move;
    };
    const int visible = grid->VisibleRowCount();
    const std::vector<MoveCase> cases = {
        {"Ctrl+End", [&] { gridKey(Qt::Key_End, Qt::ControlModifier); }},
        {"Page Up", [&] { gridKey(Qt::Key_PageUp); }},
        {"Ctrl+Home", [&] { gridKey(Qt::Key_Home, Qt::ControlModifier); }},
        {"Page Down", [&] { gridKey(Qt::Key_PageDown); }},
        {"scroll bar to the middle",
         [&] {
             QScrollBar *bar = grid->view()->verticalScrollBar();
             bar->setSliderPosition(bar->maximum() / 2);
             bar->triggerAction(QAbstractSlider::SliderMove);
         }},
    };
    // The cases share one dataset and depend on their order: Page Up starts from the last row,
    // Page Down from the first, and the scroll bar case must come last for the checks after the
    // loop.
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = calcCount;
        c.move();
        grid->viewport()->grab();
        // With 12 visible rows, for example, a move and its repaint may read at most 48 rows.
        EXPECT_LE(calcCount - before, 4 * visible);
        EXPECT_EQ(grid->paintedRowCount(), visible);
    }
    // Half way along the bar need only land roughly mid-table, strictly between rows 25000 and
    // 75000.
    EXPECT_GT(number->AsInteger(), LargeTableRows / 4);
    EXPECT_LT(number->AsInteger(), LargeTableRows * 3 / 4);
}

TEST_F(LargeGrid, ScrollBarShowsWhereTheDatasetStands)
{
    QScrollBar *bar = grid->view()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    gridKey(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(number->AsInteger(), LargeTableRows);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(number->AsInteger(), 1);
    EXPECT_EQ(bar->value(), 0);
}
