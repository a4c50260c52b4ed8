// A click on an item in the main window's grid or in the pick list chooses that
// item, in table mode and in query mode, whatever settling the row being left
// (a new row typed into and posted, or an untouched one dropped) does to the
// order of the rows; the next amount then goes to the chosen item.
#include "LedgerFixture.h"
#include "common/CaseNames.h"

#include "ledger/Unit1.h"
#include "ledger/Unit2.h"
#include "ledger/Unit8.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QTest>

namespace {

constexpr int ColName = 2; // in both grids: Cena, №, Name, ...

QString partName(int number)
{
    return QString("Деталь %1").arg(number, 2, 10, QChar('0'));
}

std::vector<StockRow> parts()
{
    std::vector<StockRow> rows;
    for (int i = 1; i <= 30; ++i)
        rows.push_back(Item(partName(i), i));
    return rows;
}

// The screen row of the grid that shows `name`, or -1.
int screenRowOf(TDBGrid *grid, const QString &name)
{
    TDataLink *link = grid->dataLink();
    TField *field = grid->DataSet()->FieldByName("Name");
    const int current = link->ActiveRecord();
    int found = -1;
    for (int row = 0; row < link->RecordCount(); ++row) {
        link->SetActiveRecord(row);
        if (field->AsString() == name)
            found = row;
    }
    link->SetActiveRecord(current);
    return found;
}

void clickName(TDBGrid *grid, const QString &name)
{
    const int row = screenRowOf(grid, name);
    ASSERT_GE(row, 0) << name.toStdString() << " is not on screen";
    const QPoint at = grid->cellRect(ColName, row).center();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

enum class Mode { Table, Query };
enum class Grid { Main, PickList };

struct ChoiceCase {
    const char *what;
    Mode mode;
    Grid grid;
    bool typed;  // a name typed into the new row before the click
    int clicked; // the item clicked
};

void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.what << ": item " << c.clicked << " clicked";
}

class RowChoice : public LedgerRun, public testing::WithParamInterface<ChoiceCase> {
  protected:
    // Item 10 current, then a new row inserted before it by the navigator.
    static void insertBeforeItemTen(TDBNavigator *navigator)
    {
        TDataSet *data = Form1->DataSource1->DataSet();
        data->First();
        data->MoveBy(9);
        ASSERT_EQ(data->FieldByName("Name")->AsString(), partName(10));
        navigator->BtnClick(nbInsert);
        ASSERT_EQ(data->State(), dsInsert);
    }
    static void typeInMainGrid(const QString &text)
    {
        TDBGrid *grid = Form1->DBGrid1;
        grid->SetSelectedIndex(ColName);
        for (const QChar c : text)
            sendKey(grid->EditorMode() ? static_cast<QWidget *>(grid->inplaceEditor()) : grid->view(), 0,
                    Qt::NoModifier, QString(c));
    }
};

TEST_P(RowChoice, TheClickedItemIsChosenAndTakesTheNextAmount)
{
    const ChoiceCase &c = GetParam();
    start(parts());
    const QString clicked = partName(c.clicked);
    if (c.grid == Grid::Main) {
        if (c.mode == Mode::Query)
            inSearchWindow([&] { search("Деталь"); });
        ASSERT_EQ(shownDataSet() == Form2->Query1, c.mode == Mode::Query);
        insertBeforeItemTen(Form1->DBNavigator1);
        if (c.typed)
            typeInMainGrid("abc");
        event([&] { clickName(Form1->DBGrid1, clicked); });
        EXPECT_EQ(currentName(), clicked);
        EXPECT_EQ(shownDataSet()->State(), dsBrowse);
    } else {
        inSearchWindow(
            [&] {
                if (c.mode == Mode::Query)
                    search("Деталь");
                insertBeforeItemTen(Form2->DBNavigator1);
                if (c.typed)
                    type(Form2->DBEdit1, "abc"); // no Enter: still only in the field
                event([] { Form2->N4Click(Form2->N4); });
                EXPECT_FALSE(Form8->Visible());
                EXPECT_EQ(currentName(), clicked);
                EXPECT_EQ(Form2->ActiveControl(), Form2->Edit2);
                Form2->Edit2->SetText("5");
                pressEnter(Form2->Edit2);
            },
            [&] {
                clickName(Form8->DBGrid1, clicked);
                EXPECT_EQ(Form8->ModalResult(), mrCancel);
            });
        EXPECT_EQ(storedRow(clicked).at(1).toInt(), c.clicked + 5);
    }
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(storedNames().size(), c.typed ? 31 : 30);
    if (c.typed) {
        EXPECT_EQ(storedNames().last(), "abc");
        EXPECT_TRUE(storedRow("abc").at(1).isNull()); // the amount went to the clicked item only
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowChoice,
    testing::Values(
        ChoiceCase{"table mode, main grid, typed row, item above", Mode::Table, Grid::Main, true, 5},
        ChoiceCase{"table mode, main grid, typed row, item below", Mode::Table, Grid::Main, true, 14},
        ChoiceCase{"table mode, main grid, untouched row, item below", Mode::Table, Grid::Main, false, 15},
        ChoiceCase{"table mode, pick list, typed name, item above", Mode::Table, Grid::PickList, true, 8},
        ChoiceCase{"table mode, pick list, typed name, item below", Mode::Table, Grid::PickList, true, 12},
        ChoiceCase{"table mode, pick list, untouched row, item below", Mode::Table, Grid::PickList, false,
                   14},
        ChoiceCase{"query mode, main grid, untouched row, item below", Mode::Query, Grid::Main, false, 15},
        ChoiceCase{"query mode, pick list, untouched row, item below", Mode::Query, Grid::PickList, false,
                   12}),
    [](const testing::TestParamInfo<ChoiceCase> &info) { return case_names::fromWords(info.param.what); });

} // namespace
