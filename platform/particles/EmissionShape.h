// EmissionShape: picks where a new particle starts and which way it goes, for every shape of the
// shape module except MeshSurface (which the system reads from its surface in world space). The
// sample is in the emitter's frame: the shape's position, rotation and scale applied, the
// transform's not yet. Directions are unit vectors (turned by the shape's rotation, not scaled).
// Uniform over the emitting region; nothing allocates.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/particles/ParticleRandom.h"
#include "platform/particles/ParticleSystemModules.h"

namespace Engine {

struct EmissionShapeSample {
    Vector3 position;
    Vector3 direction{0.0f, 0.0f, 1.0f};
};

EmissionShapeSample SampleEmissionShape(const ShapeModule& shape, ParticleRandom& random) noexcept;
// The same with the shape's rotation already made (Quaternion::Euler(shape.rotation)), as a system
// makes it once per step rather than once per particle.
EmissionShapeSample SampleEmissionShape(const ShapeModule& shape, const Quaternion& turn,
                                        ParticleRandom& random) noexcept;

}  // namespace Engine
