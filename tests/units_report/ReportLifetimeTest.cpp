// The report layout points at the report query of the data module, which the
// end of the run destroys first: the report and its data texts let go of the
// query when it goes, and the query forgets them when the report goes first.
#include "StockListFixture.h"

#include <string>

namespace {

std::vector<TQRDBText *> dataTexts()
{
    return {Form4->QRDBText1, Form4->QRDBText2, Form4->QRDBText3, Form4->QRDBText4, Form4->QRDBText5};
}

TEST_F(StockListRun, WhenTheDataModuleGoesTheReportAndItsTextsReadNoDataSet)
{
    start({{"Болт", 10, 4, 1.5, std::nullopt}});
    ASSERT_EQ(Form4->QuickRep1->DataSet(), DataModule5->Query1);
    for (TQRDBText *text : dataTexts())
        ASSERT_EQ(text->DataSet(), DataModule5->Query1) << text->Name().toStdString();

    delete DataModule5;
    DataModule5 = nullptr;
    EXPECT_EQ(Form4->QuickRep1->DataSet(), nullptr);
    for (TQRDBText *text : dataTexts())
        EXPECT_EQ(text->DataSet(), nullptr) << text->Name().toStdString();
    // The bands and texts of the report are its own and stay.
    EXPECT_EQ(Form4->QuickRep1->bands().size(), 4u);

    delete Form4;
    Form4 = nullptr;
}

TEST_F(StockListRun, WhenTheReportGoesFirstTheQueryGoesOnAndLeavesLater)
{
    start({{"Болт", 10, 4, 1.5, std::nullopt}});
    delete Form4;
    Form4 = nullptr;
    // The query is used and freed with nothing of the report left to tell.
    DataModule5->Query1->SetActive(true);
    EXPECT_EQ(DataModule5->Query1->FieldByName("Name")->AsString(), "Болт");
    DataModule5->Query1->SetActive(false);
    delete DataModule5;
    DataModule5 = nullptr;
}

TEST_F(StockListRun, ABandThatGoesLeavesTheReport)
{
    start();
    const size_t bands = Form4->QuickRep1->bands().size();
    const size_t texts = Form4->QRBand3->texts().size();
    delete Form4->QRDBText1;
    EXPECT_EQ(Form4->QRBand3->texts().size(), texts - 1);
    delete Form4->QRBand3;
    EXPECT_EQ(Form4->QuickRep1->bands().size(), bands - 1);
    for (TQRBand *band : Form4->QuickRep1->bands())
        EXPECT_NE(band->BandType(), rbDetail);
}

} // namespace
