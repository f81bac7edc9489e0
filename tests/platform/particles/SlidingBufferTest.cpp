// The particle list: a vector whose front is dropped without moving the rest.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/math/Random.h"
#include "platform/particles/SlidingBuffer.h"

namespace Engine {
namespace {

// Applies the same edits to the buffer and to a plain vector and compares them after each one. Out
// of 100 picks, 55 push, 30 drop from the front, 10 shrink, 3 assign and 2 clear. The picks are
// hashes of seed and step, so the numbers in a failure message are enough to repeat it.
TEST(SlidingBuffer, MatchesAVectorUnderRandomEditsWithoutGrowingPastItsRoom) {
    constexpr size_t ROOM = 40;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SlidingBuffer<int> buffer;
        buffer.reserve(ROOM);
        // Taken while the buffer is empty and nothing has been dropped, so this is where its
        // storage begins.
        const int* storage = buffer.begin();
        std::vector<int> expected;
        int next = 0;
        for (uint32_t step = 0; step < 2000; ++step) {
            const uint32_t pick = Random::Hash(seed, step) % 100;
            if (pick < 55) {
                // More than ROOM elements would entitle the buffer to reallocate, and the storage
                // checks below would no longer hold.
                if (expected.size() < ROOM) {
                    buffer.push_back(next);
                    expected.push_back(next);
                    ++next;
                }
            } else if (pick < 85) {
                // From 0 to 5, which may be more than there are: dropping 5 of 3 must simply empty
                // the buffer, while the vector needs the clamp.
                const size_t n = Random::Hash(seed + 100, step) % 6;
                buffer.drop_front(n);
                expected.erase(expected.begin(),
                               expected.begin() + static_cast<std::ptrdiff_t>(std::min(n, expected.size())));
            } else if (pick < 95) {
                // At most the current size, so resize shrinks or keeps the length here and does
                // not grow it.
                const size_t n = Random::Hash(seed + 200, step) % (expected.size() + 1);
                buffer.resize(n);
                expected.resize(n);
            } else if (pick < 98) {
                const std::vector<int> fresh{next, next + 1, next + 2};
                next += 3;
                buffer.assign(fresh.begin(), fresh.end());
                expected = fresh;
            } else {
                buffer.clear();
                expected.clear();
            }
            ASSERT_EQ(buffer.size(), expected.size()) << "seed " << seed << " step " << step;
            ASSERT_EQ(std::vector<int>(buffer.begin(), buffer.end()), expected) << "seed " << seed << " step " << step;
            for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(buffer[i], expected[i]);
            // Within its room it slides back instead of reallocating.
            ASSERT_GE(buffer.capacity(), ROOM);
            ASSERT_GE(buffer.begin(), storage);
            // The live range may slide forward, but must stay within 80 elements of where the
            // storage began.
            ASSERT_LE(buffer.end(), storage + 2 * ROOM);
        }
    }
}

TEST(SlidingBuffer, KeepsItsElementsWhenReservingMore) {
    SlidingBuffer<int> buffer;
    buffer.reserve(2);
    for (int i = 0; i < 4; ++i) buffer.push_back(i);
    buffer.drop_front(3);
    // Three elements have been dropped by now, so the move to bigger storage has to start at the
    // live front: 3 must survive, not 0.
    buffer.reserve(100);
    buffer.push_back(9);
    EXPECT_EQ(std::vector<int>(buffer.begin(), buffer.end()), (std::vector<int>{3, 9}));
    EXPECT_GE(buffer.capacity(), 100u);
    buffer.drop_front(10);
    EXPECT_TRUE(buffer.empty());
}

}  // namespace
}  // namespace Engine
