// The printed stock list: its paging, its lines and what they show, and the
// pages as a PDF printed from the preview.
#include "StockListFixture.h"

namespace {

// Checks the stock list as page records taken from the preview, and at the end as text extracted
// from a printed PDF. Rows go into the temporary table, previewPages() runs the print command and
// collects the pages, and detailLines() groups the texts by the frame around them. The title line
// is framed too, so it counts as a line and comes first on page 1. Expected dates rest on the
// fixture's fixed clock, which one test replaces.
TEST_F(StockListRun, PagesHoldTwentyThreeItemsThenTwentyFour)
{
    struct Case {
        int items;
        std::vector<int> linesPerPage;
    }; // title line counted on page 1
    // Page 1 has room for 24 lines, the titles and 23 items. Item 24 therefore opens page 2, which
    // holds 24 items without titles: 47 = 23 + 24 fills both pages and 48 puts one line on a
    // third.
    const Case cases[] = {{1, {2}}, {23, {24}}, {24, {24, 1}}, {47, {24, 24}}, {48, {24, 24, 1}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.items);
        // Rows of the case before would otherwise add to this one's count.
        m_db.exec("DELETE FROM zakaz");
        m_db.insertGeneratedRows(c.items);
        // The forms are created once, in the first case; later cases reuse them, as the print
        // command reopens the query and so reads the new rows.
        if (!Application)
            start();
        const std::vector<QRPageRecord> pages = previewPages();
        // A wrong page count ends the test here, before the loop could index past the expected
        // lines.
        ASSERT_EQ(pages.size(), c.linesPerPage.size());
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(int(detailLines(pages[i]).size()), c.linesPerPage[i]) << "page " << i + 1;
    }
}

TEST_F(StockListRun, EveryPageHasHeaderFooterAndCreatedText)
{
    startWithItems(24);
    const std::vector<QRPageRecord> pages = previewPages();
    ASSERT_EQ(pages.size(), 2u);
    for (const QRPageRecord &page : pages) {
        const QStringList texts = page.texts();
        EXPECT_TRUE(texts.contains("05.03.2024 14:07:09"));
        EXPECT_TRUE(texts.contains("Зорвел 0.1"));
        EXPECT_TRUE(texts.contains("Программист:Вастор Трелин"));
        EXPECT_EQ(texts.last(), "Создан:"); // printed last, at its fixed place
    }
    EXPECT_TRUE(pages[0].texts().contains("Наименование"));
    EXPECT_FALSE(pages[1].texts().contains("Наименование")); // titles on the first page only

    // Places in tenths of a millimetre from the sheet's corner.
    auto placeOf = [](const QRPageRecord &page, const QString &text) {
        for (const QRPageOp &op : page.ops)
            if (op.kind == QRPageOp::Text && op.text == text)
                return op.rect.topLeft();
        // A missing text gets a place off the sheet, so the comparison fails for that text instead
        // of stopping the test.
        return QPointF(-1, -1);
    };
    struct Place {
        const char *text;
        double left, top;
    };
    const Place places[] = {{"05.03.2024 14:07:09", 1052.5, 100},
                            {"Создан:", 910.17, 105.83},
                            {"Зорвел 0.1", 904.33, 2764.17},
                            {"Программист:Вастор Трелин", 798.5, 2806.5},
                            {"№", 184.67, 248.16},
                            {"Цена", 1772.17, 248.16}};
    for (const Place &p : places) {
        const QPointF at = placeOf(pages[0], QString::fromUtf8(p.text));
        EXPECT_NEAR(at.x(), p.left, 0.05) << p.text;
        EXPECT_NEAR(at.y(), p.top, 0.05) << p.text;
    }
    EXPECT_NEAR(placeOf(pages[1], "Зорвел 0.1").y(), 2764.17, 0.05); // footer at 276.4 mm on every page
}

TEST_F(StockListRun, LinesShowEveryItemOnceInItemNumberOrder)
{
    // Names in reverse alphabetical order; the stored remaining quantity is odd on purpose.
    start({{"Шестерня", 10, 3, 12.5, 777}, {"Болт", 5, 5, 3.0, 777}, {"Амортизатор", 2, 0, 1500.25, 777}});
    const std::vector<QRPageRecord> pages = previewPages();
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<QStringList> lines = detailLines(pages[0]);
    // The title line and three items.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], QStringList({"№", "Наименование", "Всего", "Продали", "Цена"}));
    EXPECT_EQ(lines[1], QStringList({"1", "Шестерня", "10", "3", "12.5"}));
    // Whole prices print without decimals: 3.0 becomes "3", while 12.5 keeps its fraction.
    EXPECT_EQ(lines[2], QStringList({"2", "Болт", "5", "5", "3"}));
    EXPECT_EQ(lines[3], QStringList({"3", "Амортизатор", "2", "0", "1500.25"}));
    EXPECT_FALSE(pages[0].texts().contains("777")); // no remaining-quantity column
}

TEST_F(StockListRun, EmptyValuesPrintNothing)
{
    start({{"Пружина", std::nullopt, 4, std::nullopt, std::nullopt},
           {std::nullopt, 7, std::nullopt, 2.5, std::nullopt}});
    const std::vector<QStringList> lines = detailLines(previewPages().at(0));
    ASSERT_EQ(lines.size(), 3u);
    // An empty value leaves no text operation at all, not an empty string, so the list is shorter:
    // without total and price only the number, the name and the sold quantity remain.
    EXPECT_EQ(lines[1], QStringList({"1", "Пружина", "4"}));
    EXPECT_EQ(lines[2], QStringList({"2", "7", "2.5"}));
}

TEST_F(StockListRun, EmptyTableGivesOnePageWithOneEmptyFramedLine)
{
    start();
    const std::vector<QRPageRecord> pages = previewPages();
    ASSERT_EQ(pages.size(), 1u);
    const std::vector<QStringList> lines = detailLines(pages[0]);
    // The titles and one blank line: with no rows the detail band still prints its frame once.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 5);
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_TRUE(pages[0].texts().contains("Зорвел 0.1"));
}

TEST_F(StockListRun, LongNameIsCoveredByTheTextsAfterIt)
{
    const QString name = QString(100, QChar(0x0428)); // 100 x "Ш", far wider than its column
    start({{name, 12, 4, 9.5, std::nullopt}});
    const QRPageRecord page = previewPages().at(0);
    // -1 means not found yet. The indexes follow the order in which the page is drawn, where later
    // operations cover earlier ones.
    int nameIndex = -1, totalBoxIndex = -1;
    QRectF nameBox, totalBox;
    for (size_t i = 0; i < page.ops.size(); ++i) {
        const QRPageOp &op = page.ops[i];
        if (op.kind == QRPageOp::Text && op.text == name) {
            nameIndex = int(i);
            nameBox = op.rect;
        }
        // Takes the first filled box drawn after the name that starts more than a tenth of a
        // millimetre to its right, which is the box of the next column.
        if (nameIndex >= 0 && totalBoxIndex < 0 && op.kind == QRPageOp::Fill &&
            op.rect.left() > nameBox.left() + 1) {
            totalBoxIndex = int(i);
            totalBox = op.rect;
        }
    }
    ASSERT_GE(nameIndex, 0) << "the whole name prints on one line";
    // A higher index means drawn later, hence on top of the name.
    ASSERT_GT(totalBoxIndex, nameIndex);
    EXPECT_NEAR(totalBox.left(), 1285.33, 0.05);
    EXPECT_GT(nameBox.right(), totalBox.right()); // the white box of the total lies over the name
}

TEST_F(StockListRun, EachPageHeaderReadsTheClockAsItPrints)
{
    startWithItems(30);
    int reads = 0;
    testing_hooks::SetReportClock([&reads] {
        ++reads;
        // The first read gives midnight and any later one 1:00. A clock read once for the whole
        // report would put midnight on both pages, and a second read for page 1 would show there
        // as 1:00.
        return QDateTime(QDate(2024, 3, 5), QTime(0, 0)).addSecs(reads > 1 ? 3600 : 0);
    });
    const std::vector<QRPageRecord> pages = previewPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].texts().contains("05.03.2024")); // midnight: the date alone
    EXPECT_TRUE(pages[1].texts().contains("05.03.2024 1:00:00"));
}

TEST_F(StockListRun, PrintedPdfShowsTheList)
{
    startWithItems(24);
    // The 24 items split as 23 and 1, so item 24 must be missing from the first page and present
    // on the second.
    const QStringList pages = printedPages();
    ASSERT_EQ(pages.size(), 2);
    for (const QString &page : pages) {
        EXPECT_TRUE(page.contains("Создан:")) << page.toStdString();
        EXPECT_TRUE(page.contains("05.03.2024 14:07:09"));
        EXPECT_TRUE(page.contains("Зорвел 0.1"));
        EXPECT_TRUE(page.contains("Программист:Вастор Трелин"));
    }
    EXPECT_TRUE(pages[0].contains("Наименование"));
    EXPECT_TRUE(pages[0].contains("Деталь 000023"));
    EXPECT_FALSE(pages[0].contains("Деталь 000024"));
    EXPECT_TRUE(pages[1].contains("Деталь 000024"));
    EXPECT_FALSE(pages[1].contains("Наименование"));
}

} // namespace
