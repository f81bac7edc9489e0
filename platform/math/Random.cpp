/*
 * Keeps one process-wide seed and generator behind the static calls. Draws advance that shared
 * generator, so their results depend on call order, while Stream and Hash only read the stored
 * seed and leave the sequence where it was.
 */
#include "platform/math/Random.h"

namespace Engine {

namespace {

struct RunSource {
    uint32_t seed = Random::DEFAULT_SEED;
    RandomGenerator main{Random::DEFAULT_SEED};
};

RunSource& Source() {
    static RunSource source;
    return source;
}

// A 32-bit finaliser (good avalanche: every input bit moves about half the output bits).
uint32_t Mix(uint32_t x) noexcept {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

}  // namespace

void Random::InitState(uint32_t seed) noexcept {
    Source().seed = seed;
    Source().main.Seed(seed);
}

uint32_t Random::GetSeed() noexcept { return Source().seed; }

uint32_t Random::NextUInt() noexcept { return Source().main.NextUInt(); }
float Random::Value() noexcept { return Source().main.Value(); }
float Random::Range(float min, float max) noexcept { return Source().main.Range(min, max); }
int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) noexcept {
    return Source().main.Range(minInclusive, maxExclusive);
}

RandomGenerator Random::Stream(uint32_t purpose) noexcept {
    // Without the inner Mix, seed 1 with purpose 1 and seed 0 with purpose 2 would both give
    // 0x9E3779BB and share a stream.
    return RandomGenerator(Mix(Source().seed ^ Mix(purpose + 0x9E3779B9u)));
}

uint32_t Random::Hash(uint32_t purpose, uint32_t index) noexcept {
    return Mix(Mix(Source().seed ^ Mix(purpose + 0x9E3779B9u)) + index * 0x9E3779B9u);
}

}  // namespace Engine
