// A data source and the dataset it shows, and a data link and its data source,
// kept by different owners (windows or data modules) and destroyed in either
// order: the survivor lets go of the one that went, and its links follow.
#include "StockDataSets.h"

#include <memory>
#include <string>

namespace {

// A link that records how often it was told that the dataset came or went.
struct CountingLink : TDataLink {
    int activeChanges = 0;
    void ActiveChanged() override { ++activeChanges; }
};

struct LifetimeCase {
    const char *name;
    bool dataSetFirst;
};
void PrintTo(const LifetimeCase &c, std::ostream *out)
{
    *out << c.name;
}

class DataSourceLifetime : public ::testing::TestWithParam<LifetimeCase> {
  protected:
    EngineFixture db;
};

TEST_P(DataSourceLifetime, TheSurvivorLetsGoAndItsLinksFollow)
{
    db.insertRows({{"Болт", 10, 4, 1.5, std::nullopt}});
    auto module = std::make_unique<StockQuery>();
    module->query->SQL()->Add("select * from zakaz");
    module->query->Open();
    auto window = std::make_unique<TComponent>(nullptr);
    auto *source = new TDataSource(window.get());
    source->SetDataSet(module->query);
    CountingLink link;
    link.SetDataSource(source);
    ASSERT_TRUE(link.Active());
    link.activeChanges = 0;

    if (GetParam().dataSetFirst) {
        module.reset();
        EXPECT_EQ(source->DataSet(), nullptr);
        EXPECT_EQ(source->State(), dsInactive);
        EXPECT_EQ(link.DataSet(), nullptr);
        EXPECT_FALSE(link.Active());
        EXPECT_GE(link.activeChanges, 1);
        window.reset();
        EXPECT_EQ(link.DataSource(), nullptr);
    } else {
        window.reset();
        EXPECT_EQ(link.DataSource(), nullptr);
        EXPECT_EQ(link.DataSet(), nullptr);
        EXPECT_EQ(link.activeChanges, 1);
        // The query goes on without the source and is freed with nobody to tell.
        module->query->First();
        EXPECT_EQ(module->name->AsString(), "Болт");
        module.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, DataSourceLifetime,
                         ::testing::Values(LifetimeCase{"TheDataSetsModuleFirst", true},
                                           LifetimeCase{"TheDataSourcesWindowFirst", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A window shows the fields of a closed query of another window (the main
// window's edits and the search window's query): when that window frees the
// query's fields, before the query itself, the edits let go of them at once.
TEST(FieldLifetime, AFieldOfAClosedDataSetThatGoesIsLetGoOfByItsLinks)
{
    EngineFixture db;
    auto module = std::make_unique<StockQuery>();
    TComponent window(nullptr);
    auto *source = new TDataSource(&window);
    source->SetDataSet(module->query);
    TFieldDataLink link;
    link.SetFieldName("Name");
    link.SetDataSource(source);
    ASSERT_EQ(link.Field(), module->name);

    delete module->name;
    module->name = nullptr;
    EXPECT_EQ(link.Field(), nullptr);
    EXPECT_EQ(module->query->FindField("Name"), nullptr);
    module.reset();
    EXPECT_EQ(link.DataSet(), nullptr);
}

} // namespace
