// Particle: one live particle as GetParticles / SetParticles and the trigger lists hand it out.
// Positions and velocities are in the system's simulation space (the transform's local space, scale
// included, or world space). `velocity` is the particle's own velocity (start speed and gravity);
// velocity over lifetime and noise move the particle on top of it without being stored here.
// Age is startLifetime − remainingLifetime; the particle dies when remainingLifetime reaches 0.
// The current (over-lifetime) size and colour come from ParticleSystem::GetCurrentSize / Color.
// `customData` belongs to scripts: it starts at zero at birth and the system never changes it.
#pragma once

#include <cstdint>

#include "platform/math/Color32.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float remainingLifetime = 0.0f;
    float startLifetime = 0.0f;
    float startSize = 1.0f;
    Color32 startColor{255, 255, 255, 255};
    // Fixed at birth; the particle's own random picks (two-constant ranges, curve blends) come from it.
    uint32_t randomSeed = 0;
    Vector4 customData;
};

}  // namespace Engine
