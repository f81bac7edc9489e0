#include <gtest/gtest.h>

#include <string>

#include "platform/base/RingBuffer.h"

using Engine::RingBuffer;

TEST(RingBuffer, KeepsOrderAcrossTheWrapAndGrowthAndReusesItsStorage) {
    RingBuffer<std::string> q;
    EXPECT_TRUE(q.empty());
    for (int i = 0; i < 6; ++i) q.push_back(std::to_string(i));
    q.pop_front();
    q.pop_front();
    for (int i = 6; i < 10; ++i) q.push_back(std::to_string(i));  // wraps round the 8 slots
    ASSERT_EQ(q.size(), 8u);
    EXPECT_EQ(q.capacity(), 8u);
    for (size_t i = 0; i < q.size(); ++i) EXPECT_EQ(q[i], std::to_string(i + 2));
    EXPECT_EQ(q.front(), "2");
    EXPECT_EQ(q.back(), "9");

    q.push_back("10");  // full: grows, the order kept
    EXPECT_EQ(q.capacity(), 16u);
    for (size_t i = 0; i < q.size(); ++i) EXPECT_EQ(q[i], std::to_string(i + 2));

    // A history that drops one as it takes one stays in its storage.
    for (int i = 11; i < 200; ++i) {
        q.push_back(std::to_string(i));
        q.pop_front();
    }
    EXPECT_EQ(q.capacity(), 16u);
    EXPECT_EQ(q.size(), 9u);
    EXPECT_EQ(q.front(), "191");
    EXPECT_EQ(q.back(), "199");
    q.back() = "last";
    EXPECT_EQ(q[8], "last");
    q.clear();
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.capacity(), 16u);
}
