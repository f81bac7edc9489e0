#include <gtest/gtest.h>

#include <deque>

#include "platform/base/RingBuffer.h"

using Engine::RingBuffer;

// Against a deque: pushes and pops that wrap round the block many times, and pushes onto a full
// ring, which grow it without losing or reordering anything.
TEST(RingBuffer, KeepsOrderAcrossWrapsAndGrowsWhenFull) {
    RingBuffer<int> ring(4);
    std::deque<int> model;
    int next = 0;
    for (int round = 0; round < 200; ++round) {
        const int pushes = round % 7, pops = round % 5;
        for (int i = 0; i < pushes; ++i) {
            ring.push_back(next);
            model.push_back(next++);
        }
        for (int i = 0; i < pops && !model.empty(); ++i) {
            ring.pop_front();
            model.pop_front();
        }
        ASSERT_EQ(ring.size(), model.size());
        for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(ring[i], model[i]) << "round " << round << ", index " << i;
        if (!model.empty()) {
            EXPECT_EQ(ring.front(), model.front());
            EXPECT_EQ(ring.back(), model.back());
        }
    }
    EXPECT_GE(ring.capacity(), 8u) << "it had to grow";
    const size_t capacity = ring.capacity();
    ring.clear();
    EXPECT_TRUE(ring.empty());
    for (int i = 0; i < static_cast<int>(capacity); ++i) ring.push_back(i);
    EXPECT_EQ(ring.capacity(), capacity) << "a ring within its capacity keeps its block";
}
