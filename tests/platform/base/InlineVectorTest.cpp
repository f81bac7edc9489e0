#include "platform/base/InlineVector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Engine::InlineVector;
using Small = InlineVector<int, 2>;

std::vector<int> Values(const Small& v) { return std::vector<int>(v.begin(), v.end()); }

// Inserting at the front, middle and end, past the inline room, keeps every value in order.
TEST(InlineVector, InsertsInPlaceWithinAndBeyondItsInlineRoom) {
    Small v;
    v.push_back(3);
    v.insert(v.begin(), 1);
    EXPECT_EQ(v.capacity(), 2u);
    v.insert(v.begin() + 1, 2);  // leaves the inline room
    v.push_back(5);
    EXPECT_EQ(v.size(), v.capacity());
    v.insert(v.begin(), v[2]);  // a value of its own, as it grows
    v.insert(v.end() - 1, 4);
    EXPECT_EQ(Values(v), (std::vector<int>{3, 1, 2, 3, 4, 5}));
    EXPECT_GE(v.capacity(), 6u);
    v.clear();
    EXPECT_TRUE(v.empty());
    EXPECT_GE(v.capacity(), 6u) << "clear keeps the storage";
}

// Copies and moves, inline and on the heap, in both directions; the source of a move is empty and usable.
TEST(InlineVector, CopiesAndMovesKeepValuesAndStorage) {
    for (int n : {1, 2, 5}) {
        SCOPED_TRACE(n);
        Small a;
        for (int i = 0; i < n; ++i) a.push_back(i);
        Small copy(a);
        EXPECT_EQ(Values(copy), Values(a));
        Small big;
        for (int i = 0; i < 8; ++i) big.push_back(-i);
        const size_t room = big.capacity();
        big = a;
        EXPECT_EQ(Values(big), Values(a));
        EXPECT_EQ(big.capacity(), room) << "a copy reuses the destination's storage";
        Small moved(std::move(copy));
        EXPECT_EQ(Values(moved), Values(a));
        EXPECT_TRUE(copy.empty());
        copy.push_back(9);
        EXPECT_EQ(Values(copy), (std::vector<int>{9}));
        big = std::move(moved);
        EXPECT_EQ(Values(big), Values(a));
        a.push_back(7);  // the source of the copies is its own
        EXPECT_EQ(big.size(), static_cast<size_t>(n));
    }
}

}  // namespace
