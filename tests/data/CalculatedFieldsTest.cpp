// The remaining quantity computed by the calculated-field event: for every row
// read, on Edit, and each time a stored field of the edited row gets a value.
#include "StockDataSets.h"
#include "common/CaseNames.h"

namespace {

struct RemainingCase {
    std::optional<int> vsego;
    std::optional<int> prodali;
    int remaining;
    const char *shown;
};

std::string quantityText(const std::optional<int> &quantity)
{
    return quantity ? std::to_string(*quantity) : std::string("Null");
}

void PrintTo(const RemainingCase &c, std::ostream *os)
{
    *os << "Vsego " << quantityText(c.vsego) << ", Prodali " << quantityText(c.prodali) << ": remaining "
        << c.remaining << ", shown \"" << c.shown << '"';
}

class RemainingQuantity : public testing::TestWithParam<RemainingCase> {};

TEST_P(RemainingQuantity, ComputedForEveryRowReadInTableAndQuery)
{
    const RemainingCase c = GetParam();
    EngineFixture fixture;
    fixture.insertRows({{QString("Болт"), c.vsego, c.prodali, 1.0, 999}});

    StockTable stock;
    stock.table->Open();
    EXPECT_EQ(stock.ostalos->AsInteger(), c.remaining);
    EXPECT_EQ(stock.ostalos->DisplayText(), QString(c.shown));

    StockQuery search;
    search.search("Бол%");
    ASSERT_FALSE(search.query->IsEmpty());
    EXPECT_EQ(search.ostalos->AsInteger(), c.remaining);
}

INSTANTIATE_TEST_SUITE_P(Cases, RemainingQuantity,
                         testing::Values(RemainingCase{10, 3, 7, "7"}, RemainingCase{3, 7, -4, "-4"},
                                         RemainingCase{std::nullopt, 5, -5, "-5"},
                                         RemainingCase{10, std::nullopt, 10, "10"},
                                         RemainingCase{std::nullopt, std::nullopt, 0, "0"}),
                         [](const testing::TestParamInfo<RemainingCase> &info) {
                             return "Vsego" + case_names::spelled(quantityText(info.param.vsego)) +
                                    "_Prodali" + case_names::spelled(quantityText(info.param.prodali));
                         });

TEST(RemainingQuantityWhileEditing, FollowsNewValueAtOnceAndCancelRestores)
{
    EngineFixture fixture;
    fixture.insertRows({{QString("Болт"), 10, 3, 1.0, 999}});
    StockTable stock;
    stock.table->Open();
    stock.table->Edit();
    stock.vsego->SetAsInteger(25);
    EXPECT_EQ(stock.ostalos->AsInteger(), 22);
    stock.prodali->SetText("20");
    EXPECT_EQ(stock.ostalos->AsInteger(), 5);
    stock.table->Cancel();
    EXPECT_EQ(stock.vsego->AsInteger(), 10);
    EXPECT_EQ(stock.ostalos->AsInteger(), 7);
    // The stored column is never written by the calculation.
    EXPECT_EQ(fixture.query("SELECT Ostalos FROM zakaz")[0][0].toInt(), 999);
}

TEST(RemainingQuantityWhileEditing, InsertedRowIsEmptyUntilAStoredFieldGetsAValue)
{
    EngineFixture fixture;
    fixture.insertRows({{QString("Болт"), 10, 3, 1.0, std::nullopt}});
    StockTable stock;
    stock.table->Open();
    stock.table->Insert();
    EXPECT_TRUE(stock.ostalos->IsNull());
    EXPECT_EQ(stock.ostalos->DisplayText(), QString());
    stock.name->SetAsString("Гайка");
    EXPECT_FALSE(stock.ostalos->IsNull());
    EXPECT_EQ(stock.ostalos->AsInteger(), 0);
    stock.prodali->SetAsInteger(4);
    EXPECT_EQ(stock.ostalos->AsInteger(), -4);
}

TEST(CalculationMoments, EditCalculatesAndPostRereads)
{
    EngineFixture fixture;
    fixture.insertRows({{QString("Болт"), 10, 3, 1.0, std::nullopt}});
    StockTable stock;
    stock.table->Open();
    const int afterOpen = stock.calculations;
    EXPECT_GE(afterOpen, 1);
    stock.table->Edit();
    EXPECT_EQ(stock.calculations, afterOpen + 1);
    stock.vsego->SetAsInteger(11);
    EXPECT_EQ(stock.calculations, afterOpen + 2);
    stock.table->Post();
    EXPECT_GT(stock.calculations, afterOpen + 2);
    EXPECT_EQ(stock.ostalos->AsInteger(), 8);
}

TEST(CalculationMoments, CalculatedFieldCannotBeModified)
{
    EngineFixture fixture;
    fixture.insertRows({{QString("Болт"), 10, 3, 1.0, std::nullopt}});
    StockTable stock;
    stock.table->Open();
    EXPECT_FALSE(stock.ostalos->CanModify());
    EXPECT_TRUE(stock.vsego->CanModify());
    stock.table->Edit();
    EXPECT_THROW(stock.ostalos->SetAsInteger(5), EDatabaseError);
    EXPECT_EQ(stock.ostalos->AsInteger(), 7);
}

} // namespace
