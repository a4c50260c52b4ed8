// A grid that grows or moves needs more rows, and reading them may fail: a query
// whose statement fails on a later step raises the engine's error from inside the
// grid's resize, key or wheel. However the read comes, the error is shown once in
// the application's box, and the grid and the event loop go on.
#include "DBControlsFixture.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <functional>

namespace {

constexpr int StoredRows = 60;
constexpr int FailingRow = 40; // the first row whose reading fails

class GridReadError : public StockWindowTest {
  protected:
    void SetUp() override
    {
        StockWindowTest::SetUp();
        Application = new TApplication(nullptr);
        Application->SetTitleFromProgramFile("zorvel");
        // abs() of the smallest integer overflows: SQLite fails that row's step,
        // after every row before it has been read.
        engine->exec(
            QStringLiteral("update zakaz set Vsego = -9223372036854775808 where \"№\" = %1").arg(FailingRow));
        query = new TQuery(form.get());
        query->SetDatabaseName("Zakaz");
        query->SQL()->Assign({"select \"№\", Name, abs(Vsego) as Vsego from zakaz order by \"№\""});
        querySource = new TDataSource(form.get());
        querySource->SetDataSet(query);
        queryGrid = new TDBGrid(form.get());
        queryGrid->SetParent(form.get());
        queryGrid->SetBounds(0, 420, 400, 100);
        queryGrid->SetDataSource(querySource);
        query->Open();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        form.reset();
        delete Application;
        Application = nullptr;
        StockWindowTest::TearDown();
    }
    void fillTable() override { engine->insertGeneratedRows(StoredRows); }

    TQuery *query = nullptr;
    TDataSource *querySource = nullptr;
    TDBGrid *queryGrid = nullptr;
};

struct ReadCase {
    const char *name;
    bool grows;                                       // the grid grows to need the failing row
    std::function<void(TForm *, TDBGrid *)> reachRow; // puts into the loop what reads the failing row
};

// Read in test listings by its name.
void PrintTo(const ReadCase &readCase, std::ostream *out)
{
    *out << readCase.name;
}

class GridReadErrorShown : public GridReadError, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(GridReadErrorShown, OnceAndTheGridGoesOn)
{
    const int rowsBefore = queryGrid->VisibleRowCount();
    ASSERT_LT(rowsBefore, FailingRow);
    ASSERT_TRUE(boxes.empty());

    GetParam().reachRow(form.get(), queryGrid);
    bool ranAfter = false;
    QMetaObject::invokeMethod(
        qApp, [&ranAfter] { ranAfter = true; }, Qt::QueuedConnection);
    QApplication::processEvents();

    if (GetParam().grows) {
        EXPECT_GT(queryGrid->VisibleRowCount(), FailingRow);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("integer overflow")) << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].caption, "Zorvel");
    EXPECT_EQ(boxes[0].icon, MessageIcon::Error);
    EXPECT_TRUE(ranAfter);

    // The grid paints again, over rows read before the failing one.
    queryGrid->viewport()->grab();
    EXPECT_GT(queryGrid->paintedRowCount(), 0);
    EXPECT_TRUE(queryGrid->widget()->isVisible());
    EXPECT_LT(query->FieldByName("№")->AsInteger(), FailingRow);
}

// The ways the user or the program comes to read more rows: the grid resized
// from code, from a call the loop runs, with its window; a key and the wheel
// that move past the failing row.
INSTANTIATE_TEST_SUITE_P(
    Reads, GridReadErrorShown,
    ::testing::Values(
        ReadCase{"ResizedFromCode", true, [](TForm *, TDBGrid *grid) { grid->SetHeight(1000); }},
        ReadCase{"ResizedFromALoopCall", true,
                 [](TForm *, TDBGrid *grid) {
                     QMetaObject::invokeMethod(
                         qApp, [grid] { grid->SetHeight(1000); }, Qt::QueuedConnection);
                 }},
        ReadCase{"ResizedWithItsWindow", true,
                 [](TForm *window, TDBGrid *grid) {
                     grid->SetAlign(alClient);
                     QMetaObject::invokeMethod(
                         qApp, [window] { window->widget()->resize(900, 1200); }, Qt::QueuedConnection);
                 }},
        ReadCase{"CtrlEnd", false,
                 [](TForm *, TDBGrid *grid) {
                     QCoreApplication::postEvent(
                         grid->view(), new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier));
                 }},
        ReadCase{"Wheel", false,
                 [](TForm *, TDBGrid *grid) {
                     const QPointF pos(20, 20);
                     QCoreApplication::postEvent(
                         grid->viewport(), new QWheelEvent(pos, grid->viewport()->mapToGlobal(pos), QPoint(),
                                                           QPoint(0, -120 * FailingRow), Qt::NoButton,
                                                           Qt::NoModifier, Qt::NoScrollPhase, false));
                 }}),
    [](const ::testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

} // namespace
