// The printed stock list on a Russian or German desktop, where the C library
// writes numbers with a decimal comma: prices print as the grid shows them, with
// the user's separator, and each page header carries the date and time in the
// C library's own LC_TIME formats of that locale, with no time-zone name.
#include "StockListFixture.h"

#include "common/UserLocale.h"

namespace {

class LocaleStockList : public StockListRun, public ::testing::WithParamInterface<const char *> {
  protected:
    void SetUp() override
    {
        StockListRun::SetUp();
        // The user's formats, not the fixed ones the other report tests print with.
        m_locale = std::make_unique<UserLocale>(GetParam(), ',');
        ASSERT_EQ(m_locale->failure(), "");
        m_now = QDateTime(QDate(2026, 12, 19), QTime(18, 33, 48));
    }
    void TearDown() override
    {
        m_locale.reset(); // before the fixture clears the formats it set
        StockListRun::TearDown();
    }

    std::unique_ptr<UserLocale> m_locale;
};

struct PrintedPrice {
    double value;
    const char *printed;
};

const PrintedPrice PrintedPrices[] = {
    {0.3, "0,3"},   {12.5, "12,5"},         {1050.6, "1050,6"}, {2190, "2190"},
    {1e15, "1E15"}, {1.5e-300, "1,5E-300"}, {-12.5, "-12,5"},   {123456789012.345, "123456789012,345"},
};

TEST_P(LocaleStockList, PricesAndThePageHeaderFollowTheUsersLocale)
{
    std::vector<StockRow> rows;
    for (const PrintedPrice &p : PrintedPrices)
        rows.push_back({"Деталь", 10, 3, p.value, std::nullopt});
    start(rows);
    const std::vector<QRPageRecord> pages = previewPages();
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<QStringList> lines = detailLines(pages[0]);
    ASSERT_EQ(lines.size(), std::size(PrintedPrices) + 1);
    for (size_t i = 0; i < std::size(PrintedPrices); ++i)
        EXPECT_EQ(lines[i + 1].last(), QString::fromUtf8(PrintedPrices[i].printed));
    EXPECT_TRUE(pages[0].texts().contains("19.12.2026 18:33:48"))
        << pages[0].texts().join(" | ").toStdString();
}

TEST_P(LocaleStockList, MidnightPrintsTheDateAlone)
{
    m_now = QDateTime(QDate(2026, 1, 5), QTime(0, 0));
    start({{"Болт", 1, 0, 2.5, std::nullopt}});
    const QStringList texts = previewPages().at(0).texts();
    EXPECT_TRUE(texts.contains("05.01.2026")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("2,5"));
}

TEST_P(LocaleStockList, ThePrintedPdfShowsTheSameTexts)
{
    start({{"Болт", 1, 0, 1050.6, std::nullopt}});
    const QStringList pages = printedPages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("19.12.2026 18:33:48")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("1050,6"));
    EXPECT_FALSE(pages[0].contains("UTC"));
}

INSTANTIATE_TEST_SUITE_P(CommaLocales, LocaleStockList, ::testing::Values("ru_RU.UTF-8", "de_DE.UTF-8"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param).substr(0, 5);
                         });

} // namespace
