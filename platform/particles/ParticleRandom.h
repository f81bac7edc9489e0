// ParticleRandom: the small, fast, deterministic random source of a particle system (the engine's
// PCG-32 generator), and a stateless hash that turns a particle's seed and a purpose into a value in
// 0..1, so per-particle picks stay the same for the particle's whole life. The same seed always
// gives the same sequence, on every platform; nothing here allocates.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/math/Vector3.h"

namespace Engine {

class ParticleRandom : public RandomGenerator {
public:
    using RandomGenerator::RandomGenerator;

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
};

}  // namespace Engine
