// ParticleRandom: the small, fast, deterministic random source of a particle system (a PCG-32
// generator), and a stateless hash that turns a particle's seed and a purpose into a value in
// 0..1, so per-particle picks stay the same for the particle's whole life. The same seed always
// gives the same sequence, on every platform; nothing here allocates.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"

namespace Engine {

class ParticleRandom {
public:
    ParticleRandom() { Seed(0); }
    explicit ParticleRandom(uint32_t seed) { Seed(seed); }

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
    float Range(float min, float max) noexcept { return min + (max - min) * Value(); }

    // A uniformly distributed unit vector.
    Vector3 OnUnitSphere() noexcept {
        const float z = Range(-1.0f, 1.0f);
        const float phi = Value() * 2.0f * Mathf::PI;
        const float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
        return {r * std::cos(phi), r * std::sin(phi), z};
    }

    // A value in 0..1 for (seed, purpose), without touching any generator state.
    static float Hash01(uint32_t seed, uint32_t purpose) noexcept {
        uint32_t x = seed ^ (purpose * 0x9E3779B9u);
        x ^= x >> 16;
        x *= 0x7feb352du;
        x ^= x >> 15;
        x *= 0x846ca68bu;
        x ^= x >> 16;
        return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
    }

private:
    static constexpr uint64_t INCREMENT = 1442695040888963407ULL;
    uint64_t state_ = 0;
};

}  // namespace Engine
