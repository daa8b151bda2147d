/*
 * Checks that the free list hands an item back only for its exact width and height, refuses items
 * beyond its budget and drops those left unused for a whole call.
 */
#include "engine/text/glyphs/EkSizedFreeList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EkSizedFreeListTest, TakesOnlyTheExactSizeAndKeepsWithinTheBudget)
{
    CEkSizedFreeList<std::string> list(100);
    list.give(10, 5, 50, "a");
    list.give(10, 5, 50, "b");
    // The two items before it use up the budget, 50 + 50 = 100, so even a cost of 1 is refused.
    list.give(10, 6, 1, "over budget");
    std::string out;
    EXPECT_FALSE(list.take(5, 10, out));
    EXPECT_FALSE(list.take(10, 6, out));
    ASSERT_TRUE(list.take(10, 5, out));
    const std::string first = out;
    ASSERT_TRUE(list.take(10, 5, out));
    EXPECT_NE(out, first);
    EXPECT_FALSE(list.take(10, 5, out));
    // What was taken no longer counts against the budget.
    list.give(10, 6, 100, "fits again");
    EXPECT_TRUE(list.take(10, 6, out));
}

TEST(EkSizedFreeListTest, WhatAWholeCallLeavesUnusedGoesAtTheNextCall)
{
    CEkSizedFreeList<std::string> list(1000);
    list.startCall();
    list.give(1, 1, 10, "unused through the next call");
    list.give(2, 2, 10, "taken and given back");
    list.startCall();
    std::string out;
    ASSERT_TRUE(list.take(2, 2, out));
    // Giving it back during this call renews it, so it outlives the next startCall.
    list.give(2, 2, 10, out);
    list.startCall();
    EXPECT_FALSE(list.take(1, 1, out));
    EXPECT_TRUE(list.take(2, 2, out));
    EXPECT_EQ(out, "taken and given back");
}

} // namespace
