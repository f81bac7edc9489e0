// Random: the run's seeded random source, and the small generator it is made of.
// Promises:
//  - One seed per run (InitState; `velmora play --seed N`, DEFAULT_SEED otherwise). Everything in a
//    run that flickers or varies draws from here (or from a generator seeded from here), never from
//    the clock or the device, so two runs of the same content and viewer with the same seed give the
//    same values, bit for bit, on every platform.
//  - Value / Range / NextUInt draw from the run's main sequence, in call order.
//  - Stream(purpose) is a generator of its own for one purpose, seeded from (seed, purpose): a
//    consumer that draws a lot does not shift what the others draw. Hash(purpose, index) is a value
//    for (seed, purpose, index) without any state, for picks that must not depend on call order.
//  - Reset puts the source back to DEFAULT_SEED (the run session does it between runs).
//  - Nothing here allocates; main thread only for the run's source.
#pragma once

#include <cstdint>

namespace Engine {

// A PCG-32 generator: small, fast, and the same sequence for the same seed everywhere.
class RandomGenerator {
public:
    RandomGenerator() { Seed(0); }
    explicit RandomGenerator(uint32_t seed) { Seed(seed); }

    void Seed(uint32_t seed) noexcept {
        state_ = 0;
        NextUInt();
        state_ += 0x853c49e6748fea9bULL ^ (static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ULL);
        NextUInt();
    }

    uint32_t NextUInt() noexcept {
        const uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + INCREMENT;
        const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    // In 0..1, 1 excluded.
    float Value() noexcept { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }
    // In min..max (max excluded unless min == max).
    float Range(float min, float max) noexcept { return min + (max - min) * Value(); }
    // In minInclusive..maxExclusive - 1; minInclusive when the range is empty.
    int32_t Range(int32_t minInclusive, int32_t maxExclusive) noexcept {
        if (maxExclusive <= minInclusive) return minInclusive;
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        return static_cast<int32_t>(minInclusive + static_cast<int64_t>((NextUInt() * span) >> 32));
    }

private:
    static constexpr uint64_t INCREMENT = 1442695040888963407ULL;
    uint64_t state_ = 0;
};

class Random {
public:
    static constexpr uint32_t DEFAULT_SEED = 1;

    // The run's seed; the main sequence starts over from it.
    static void InitState(uint32_t seed) noexcept;
    static uint32_t GetSeed() noexcept;
    // Back to DEFAULT_SEED, as a fresh process has it.
    static void Reset() noexcept { InitState(DEFAULT_SEED); }

    static uint32_t NextUInt() noexcept;
    static float Value() noexcept;
    static float Range(float min, float max) noexcept;
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive) noexcept;

    // A generator of its own for one purpose (any number its user picks), seeded from the run's seed.
    static RandomGenerator Stream(uint32_t purpose) noexcept;
    // A value for (the run's seed, purpose, index), with no state.
    static uint32_t Hash(uint32_t purpose, uint32_t index) noexcept;
    // The same in 0..1, 1 excluded.
    static float Hash01(uint32_t purpose, uint32_t index) noexcept {
        return static_cast<float>(Hash(purpose, index) >> 8) * (1.0f / 16777216.0f);
    }
};

}  // namespace Engine
