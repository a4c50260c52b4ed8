// String lists: content and the change notice.
#include "QtPrinting.h"
#include "platform/rtl/Classes.h"

#include <gtest/gtest.h>

namespace {

// The counter is never reset, so each expected value includes the changes made before it.
TEST(StringsTest, EveryChangeFiresOnChange)
{
    TStrings lines;
    int changes = 0;
    lines.OnChange = [&] { ++changes; };
    lines.Add(QStringLiteral("SELECT *"));
    lines.Add(QStringLiteral("from zakaz"));
    EXPECT_EQ(changes, 2);
    lines.Clear();
    EXPECT_EQ(changes, 3);
    lines.Clear(); // clearing an empty list is still a request to change it
    EXPECT_EQ(changes, 4);
    // Two lines arrive but the count rises by one: the notice belongs to the call, not to the
    // line.
    lines.Assign({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(changes, 5);
    lines.SetText(QStringLiteral("x"));
    EXPECT_EQ(changes, 6);
}

TEST(StringsTest, TextJoinsAndSplitsLines)
{
    TStrings lines;
    lines.Add(QStringLiteral("SELECT *"));
    lines.Add(QStringLiteral("from zakaz"));
    lines.Add(QStringLiteral("where Name like 'Болт%'"));
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines[2], QStringLiteral("where Name like 'Болт%'"));
    // The last line gets its line break too.
    EXPECT_EQ(lines.Text(), QStringLiteral("SELECT *\nfrom zakaz\nwhere Name like 'Болт%'\n"));

    const struct {
        const char *text;
        QStringList expected;
    } cases[] = {
        {"a\nb\n", {"a", "b"}}, {"a\r\nb", {"a", "b"}}, {"a\rb\r\n\nc", {"a", "b", "", "c"}}, {"", {}},
        {"\n", {""}},
    };
    // In "a\rb\r\n\nc" the lone \r ends "a", \r\n counts as one break and ends "b", the next \n
    // ends an empty line, and "c" needs no terminator. Empty text gives no lines, while a single
    // "\n" gives one empty line.
    for (const auto &c : cases) {
        lines.SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(lines.Lines(), c.expected) << c.text;
    }
}

} // namespace
