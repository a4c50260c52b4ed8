// The never-seeded generator: same sequence every run, values in range.
#include "platform/rtl/Random.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

std::vector<int> draw(int count, int range)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(Random(range));
    return values;
}

TEST(RandomTest, RestartsTheSameSequence)
{
    ResetRandomGenerator();
    const std::vector<int> first = draw(100, 1000);
    ResetRandomGenerator();
    EXPECT_EQ(draw(100, 1000), first);
    // Not a constant sequence.
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 50u);
}

TEST(RandomTest, StaysInRangeAndCoversIt)
{
    ResetRandomGenerator();
    for (int range : {1, 2, 10, 1000, 2147483647}) {
        for (int value : draw(2000, range)) {
            ASSERT_GE(value, 0);
            ASSERT_LT(value, range);
        }
    }
    ResetRandomGenerator();
    int ones = 0;
    for (int value : draw(10000, 2))
        ones += value;
    // The about box's digits: both come up about equally often.
    EXPECT_GT(ones, 4500);
    EXPECT_LT(ones, 5500);
}

TEST(RandomTest, EmptyRangeGivesZero)
{
    for (int range : {0, -1, -100})
        EXPECT_EQ(Random(range), 0);
}

} // namespace
