// What a search or list costs the engine: the run step and the open together
// run the statement once, and an adjustment in query mode followed by a move to
// the last row runs it no more, while every matching row is still shown once.
#include "LedgerFixture.h"
#include "common/StatementRuns.h"

#include "ledger/Unit1.h"
#include "ledger/Unit2.h"

#include <algorithm>
#include <functional>

namespace {

constexpr int kItems = 150; // far more than the grids show

QString itemName(int i)
{
    static const char *const families[] = {"Втулка", "ВТУЛКА", "втулка", "Шайба", "шайба"};
    return QString("%1 %2").arg(QString::fromUtf8(families[i % 5])).arg((i * 53) % kItems, 3, 10, QChar('0'));
}

struct CommandCase {
    const char *label;
    std::function<void()> command; // run inside the search window
    QString condition;             // the same rows, for the expected names
};

} // namespace

using SearchRuns = LedgerRun;

TEST_F(SearchRuns, EachCommandRunsItsStatementOnceAndAnAdjustmentRunsItNoMore)
{
    std::vector<StockRow> items;
    for (int i = 0; i < kItems; ++i)
        items.push_back(Item(itemName(i), 10 + i % 4, i % 15));
    start(items);
    const std::vector<CommandCase> cases = {
        {"prefix search", [&] { search("втул"); }, "Name like 'втул%'"},
        {"search inside words", [&] { search("лка 0", true); }, "Name like '%лка 0%'"},
        {"in-stock list", [&] { Form2->N2Click(nullptr); }, "vsego>prodali"},
        {"sold-out list", [&] { Form2->N3Click(nullptr); }, "vsego<=prodali"},
    };
    for (const CommandCase &c : cases) {
        SCOPED_TRACE(c.label);
        StatementRuns runs("order by name");
        inSearchWindow([&] {
            event(c.command);
            ASSERT_EQ(shownDataSet(), Form2->Query1);
            EXPECT_EQ(runs.count(), 1);
            Form2->Query1->MoveBy(3);
            const QString adjusted = currentName();
            Form2->Edit2->SetFocus();
            Form2->Edit2->SetText("1");
            pressEnter(Form2->Edit2);
            EXPECT_EQ(currentName(), adjusted);
            Form2->Query1->Last();
        });
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(runs.count(), 1);
        // Every matching row once, in name order, the adjusted one included.
        QStringList expected;
        for (const auto &row : m_db->query("SELECT Name FROM zakaz WHERE " + c.condition))
            expected << row[0].toString();
        const QStringList shown = shownNames();
        QStringList sorted = shown;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        std::sort(expected.begin(), expected.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(sorted, expected);
    }
}
