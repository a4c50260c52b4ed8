// The pace of a long preview: the first page shows at once, the page count on
// the toolbar follows the generation at a bounded rate and is exact when it
// ends, and the clock is read once a page, as its header prints.
#include "StockListFixture.h"

#include "platform/report/QRGenerator.h"
#include "platform/report/QRPageStore.h"

namespace {

struct PacingCase {
    const char *label;
    int msPerPage;                // how far the clock moves while a page is made
    std::vector<int> shownCounts; // the page count painted after each page
};

void PrintTo(const PacingCase &c, std::ostream *os)
{
    *os << c.label << ": " << c.msPerPage << " ms a page";
}

class PreviewPacing : public StockListRun, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(PreviewPacing, PageCountFollowsAtABoundedRate)
{
    const PacingCase &c = GetParam();
    startWithItems(100); // five pages
    std::vector<int> shownPages, shownCounts;
    testing_hooks::SetReportPageHandler([&](QWidget *window, int) {
        auto *preview = dynamic_cast<QRPreviewWindow *>(window);
        ASSERT_NE(preview, nullptr);
        shownPages.push_back(preview->currentPage());
        const QString label = preview->shownPageLabel();
        shownCounts.push_back(label.section(' ', 3).toInt());
        m_now = m_now.addMSecs(c.msPerPage);
    });
    QString finalLabel;
    modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
        finalLabel = preview.shownPageLabel();
        preview.close();
    });
    printCommand();
    EXPECT_EQ(shownPages, std::vector<int>(5, 1)); // the first page at once, and it stays
    EXPECT_EQ(shownCounts, c.shownCounts);
    EXPECT_EQ(finalLabel, "Page 1 of 5");
}

INSTANTIATE_TEST_SUITE_P(Clock, PreviewPacing,
                         ::testing::Values(PacingCase{"Still", 0, {1, 1, 1, 1, 1}},
                                           PacingCase{"Slow", 100, {1, 2, 3, 4, 5}},
                                           PacingCase{"Fast", 40, {1, 1, 1, 4, 4}}),
                         [](const auto &info) { return std::string(info.param.label); });

struct ClockCase {
    int items;
    int pages;
};

void PrintTo(const ClockCase &c, std::ostream *os)
{
    *os << c.items << " items on " << c.pages << (c.pages == 1 ? " page" : " pages");
}

class ClockReads : public StockListRun, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockReads, OncePerPageAsItsHeaderPrints)
{
    const ClockCase &c = GetParam();
    startWithItems(c.items);
    int reads = 0;
    testing_hooks::SetReportClock([&] {
        ++reads;
        return QDateTime(QDate(2024, 3, 5), QTime(10, 0)).addSecs(60 * reads);
    });
    DataModule5->Query1->SetActive(true);
    QRPageStore store;
    QRStoreSink sink(store);
    EXPECT_EQ(QRGenerator(*Form4->QuickRep1).run(sink, {}, false), QRGenerator::Finished);
    ASSERT_EQ(store.count(), c.pages);
    EXPECT_EQ(reads, c.pages);
    for (int page = 0; page < c.pages; ++page) {
        QRPageRecord record;
        ASSERT_TRUE(QRPageRecord::deserialize(store.page(page), record));
        EXPECT_TRUE(record.texts().contains(QString("05.03.2024 10:%1:00").arg(page + 1, 2, 10, QChar('0'))))
            << record.texts().join('|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Items, ClockReads,
                         ::testing::Values(ClockCase{0, 1}, ClockCase{23, 1}, ClockCase{24, 2},
                                           ClockCase{100, 5}),
                         [](const ::testing::TestParamInfo<ClockCase> &info) {
                             return std::to_string(info.param.items) + "Items_" +
                                    std::to_string(info.param.pages) +
                                    (info.param.pages == 1 ? "Page" : "Pages");
                         });

} // namespace
