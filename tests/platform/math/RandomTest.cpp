/*
 * Tests the random numbers of a run, which come from one seed that the whole program shares
 * through static calls, and the separate generators that carry their own state. Plain draws move
 * the shared sequence on, while streams and hashes must come from the seed and a purpose number
 * alone. A fixture puts the shared seed back after the tests that change it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/math/Random.h"

namespace {

using Engine::Random;
using Engine::RandomGenerator;

std::vector<uint32_t> Draw(int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::NextUInt());
    return out;
}

struct RunSeed : ::testing::Test {
    // The seed is static state, so without this a test that sets it would leave its sequence to
    // the tests that run after it.
    ~RunSeed() override { Random::Reset(); }
};

TEST_F(RunSeed, TheSameSeedGivesTheSameValuesAndAnotherSeedOthers) {
    Random::InitState(7);
    const std::vector<uint32_t> first = Draw(16);
    Random::InitState(7);
    EXPECT_EQ(Draw(16), first);
    Random::InitState(8);
    EXPECT_NE(Draw(16), first);
    Random::Reset();
    EXPECT_EQ(Random::GetSeed(), Random::DEFAULT_SEED);
    const std::vector<uint32_t> byDefault = Draw(4);
    Random::InitState(Random::DEFAULT_SEED);
    EXPECT_EQ(Draw(4), byDefault);
}

TEST_F(RunSeed, StreamsAndHashesDependOnTheSeedAndPurposeOnlyNotOnWhatWasDrawnBefore) {
    Random::InitState(42);
    RandomGenerator a = Random::Stream(3);
    const uint32_t hash = Random::Hash(3, 10);
    // Moves the shared sequence on by 100 values; a stream or hash that read that position would
    // now differ.
    Draw(100);
    RandomGenerator again = Random::Stream(3);
    EXPECT_EQ(a.NextUInt(), again.NextUInt());
    EXPECT_EQ(Random::Hash(3, 10), hash);
    EXPECT_NE(Random::Hash(3, 11), hash);
    EXPECT_NE(Random::Hash(4, 10), hash);
    EXPECT_NE(Random::Stream(4).NextUInt(), Random::Stream(3).NextUInt());
    Random::InitState(43);
    EXPECT_NE(Random::Hash(3, 10), hash);
}

TEST(RandomGenerator, RangesStayInsideTheirBounds) {
    RandomGenerator g(5);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 10000; ++i) {
        const float v = g.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        const float r = g.Range(-2.0f, 3.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LT(r, 3.0f);
        // The whole-number overload leaves out its upper bound, so 3 is the largest result. With
        // seven possible values, 10000 rounds are ample to meet both ends.
        const int32_t n = g.Range(-3, 4);
        ASSERT_GE(n, -3);
        ASSERT_LE(n, 3);
        sawLow |= n == -3;
        sawHigh |= n == 3;
    }
    EXPECT_TRUE(sawLow && sawHigh) << "both ends of a whole-number range come up";
    EXPECT_EQ(g.Range(5, 5), 5) << "an empty range gives its start";
}

}  // namespace
