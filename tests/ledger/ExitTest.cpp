// The end of the run: closing the main window asks nothing and does not save a
// row that is still being edited; a posted row stays.
#include "LedgerFixture.h"

#include "ledger/Unit1.h"
#include "ledger/Unit2.h"

#include <QCloseEvent>
#include <QWidget>

namespace {

// A plain function pointer holds just a lambda without captures, so each way of closing reaches
// the windows through the globals that start() sets.
struct ExitCase {
    const char *label;
    void (*close)();
};

void PrintTo(const ExitCase &c, std::ostream *os)
{
    *os << c.label;
}

class ExitWithoutSaving : public LedgerRun, public ::testing::WithParamInterface<ExitCase> {};

} // namespace

TEST_P(ExitWithoutSaving, DropsTheRowBeingEdited)
{
    start({Item("Болт", 10, 3), Item("Гайка", 5, 1)});
    // Moves from "Болт" to "Гайка", so the row left in edit is the second and the first serves as
    // an untouched neighbour.
    Form1->Table1->Next();
    Form1->Table1->Edit();
    Form1->Table1Name->SetAsString("Не сохранится");
    Form1->Table1Vsego->SetAsInteger(77);
    GetParam().close();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(m_boxes.empty()); // no question
    // The windows are destroyed before the database is read, so a write made while they go down
    // would show in the checks below.
    finish();
    EXPECT_EQ(storedNames(), QStringList({"Болт", "Гайка"}));
    // Element 1 is Vsego: the inserted 5 has to be there, not the 77 set in the abandoned edit.
    EXPECT_EQ(storedRow("Гайка").at(1).toInt(), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ExitWithoutSaving,
    ::testing::Values(ExitCase{"ExitCommand",
                               [] { Application->HandleEvents([] { Form1->N2Click(Form1->N2); }); }},
                      ExitCase{"CloseBox",
                               [] {
                                   Form1->Show();
                                   Form1->widget()->window()->close();
                               }}),
    [](const ::testing::TestParamInfo<ExitCase> &info) { return std::string(info.param.label); });

using ExitAfterPosting = LedgerRun;

TEST_F(ExitAfterPosting, APostedRowStays)
{
    start({Item("Болт", 10, 3), Item("Гайка", 5, 1)});
    Form1->Table1->Next();
    Form1->Table1->Edit();
    Form1->Table1Name->SetAsString("Гайка М10");
    Form1->Table1->Post();
    event([] { Form1->N2Click(Form1->N2); });
    finish();
    EXPECT_EQ(storedNames(), QStringList({"Болт", "Гайка М10"}));
}

TEST_F(ExitAfterPosting, AnUnpostedInsertThroughTheSearchWindowIsDropped)
{
    start({Item("Болт", 10, 3)});
    inSearchWindow([&] {
        event([] { Form2->DBNavigator1->BtnClick(nbInsert); });
        type(Form2->DBEdit1, "Новая");
        pressEnter(Form2->DBEdit1);
        // Enter in the field has not posted the new row, so it is still pending when the search
        // window closes and Exit is chosen. Without this check the test could pass with no row
        // left to drop.
        EXPECT_EQ(Form1->Table1->State(), dsInsert);
    });
    event([] { Form1->N2Click(Form1->N2); });
    finish();
    EXPECT_EQ(storedNames(), QStringList({"Болт"}));
}
