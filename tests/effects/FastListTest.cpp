/*
 * Checks a list that gives up element order for cheap removal, and whose storage grows in steps
 * and is released only by Trim.
 */
#include <gtest/gtest.h>

#include <vector>

#include "effects/FastList.h"

using Velmora::FastList;

// RemoveFast takes a value and RemoveAtFast an index. Removing the value 1 from slot 0 moves 5
// there, giving 5, 2, 3, 4. Valid indices are then 0 to 3, so -1 and 4 change nothing.
TEST(FastList, RemovingMovesTheLastIntoTheHoleAndBadIndicesAreIgnored) {
    FastList<int> list;
    for (int i = 1; i <= 5; ++i) list.Add(i);
    EXPECT_TRUE(list.RemoveFast(1));
    EXPECT_EQ(list.ToArray(), (std::vector<int>{5, 2, 3, 4}));
    list.RemoveAtFast(-1);
    list.RemoveAtFast(4);
    EXPECT_EQ(list.Count(), 4);
    list.RemoveAtFast(3);  // the last: nothing moves
    EXPECT_EQ(list.ToArray(), (std::vector<int>{5, 2, 3}));
    EXPECT_FALSE(list.RemoveFast(42));
    EXPECT_FALSE(list.AddUnique(2));
    EXPECT_TRUE(list.AddUnique(7));
    ASSERT_NE(list.Find([](const int& v) { return v > 4; }), nullptr);
    EXPECT_EQ(*list.Find([](const int& v) { return v > 4; }), 5);
    EXPECT_EQ(list.Find([](const int& v) { return v > 100; }), nullptr);
}

TEST(FastList, GrowsFrom32ByDoublingAndClearKeepsTheStorage) {
    FastList<int> list;
    EXPECT_EQ(list.Capacity(), 0);
    list.Add(0);
    EXPECT_EQ(list.Capacity(), 32);
    // One element is already in, so the last of these is the 33rd and forces the step to 64.
    for (int i = 1; i <= 32; ++i) list.Add(i);
    EXPECT_EQ(list.Capacity(), 64);
    EXPECT_EQ(list[32], 32);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 64);
    list.Trim();
    EXPECT_EQ(list.Capacity(), 0) << "an empty list trims to no storage";
    list.Add(9);
    EXPECT_EQ(list.Capacity(), 32);
}
