/*
 * Turns random draws into the start point and direction of one new particle. Each shape is first
 * sampled unscaled and unrotated around the origin, then a shared tail applies the module's scale,
 * rotation and offset. The draws come from the caller's generator in a fixed order, so reordering
 * them changes what a given seed produces.
 */
#include "platform/particles/EmissionShape.h"

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

namespace Engine {

namespace {

// Normalised distance from the centre for a uniform pick in the emitting shell of a disc (power 2)
// or a ball (power 3): thickness 1 is the whole, 0 the rim only.
float ShellRadius01(float thickness, float u, int power) noexcept {
    // Blending squares or cubes instead of radii keeps the density even. Thickness 0.5 gives inner
    // 0.5, so a disc with u = 0.5 yields sqrt(0.625), about 0.79.
    const float inner = 1.0f - Mathf::Clamp01(thickness);
    if (power == 2) return std::sqrt(Mathf::LerpUnclamped(inner * inner, 1.0f, u));
    return std::cbrt(Mathf::LerpUnclamped(inner * inner * inner, 1.0f, u));
}

}  // namespace

EmissionShapeSample SampleEmissionShape(const ShapeModule& shape, ParticleRandom& random) noexcept {
    return SampleEmissionShape(shape, Quaternion::Euler(shape.rotation), random);
}

EmissionShapeSample SampleEmissionShape(const ShapeModule& shape, const Quaternion& turn,
                                        ParticleRandom& random) noexcept {
    EmissionShapeSample s;
    // A disabled shape draws nothing and skips even the module's offset and rotation.
    if (!shape.enabled) return s;
    const float radius = Mathf::Max(0.0f, shape.radius);
    switch (shape.shapeType) {
        case ParticleSystemShapeType::Sphere:
        case ParticleSystemShapeType::Hemisphere: {
            Vector3 d = random.OnUnitSphere();
            // Folding the lower half upwards keeps the picks uniform without drawing again.
            if (shape.shapeType == ParticleSystemShapeType::Hemisphere) d.z = std::fabs(d.z);
            s.direction = d;
            s.position = d * (radius * ShellRadius01(shape.radiusThickness, random.Value(), 3));
            break;
        }
        case ParticleSystemShapeType::Cone: {
            const float r01 = ShellRadius01(shape.radiusThickness, random.Value(), 2);
            const float phi = random.Value() * 2.0f * Mathf::PI;
            const float c = std::cos(phi), sn = std::sin(phi);
            // The tilt grows with the distance from the axis, so the cone's sides meet the rim's tilt.
            const float tilt = Mathf::Clamp(shape.angle, 0.0f, 90.0f) * r01 * Mathf::DEG2RAD;
            // Starts lie on the flat base disc. With angle 30, a particle at half the radius tilts
            // by 15 degrees.
            s.position = {radius * r01 * c, radius * r01 * sn, 0.0f};
            s.direction = {std::sin(tilt) * c, std::sin(tilt) * sn, std::cos(tilt)};
            break;
        }
        case ParticleSystemShapeType::Box:
            // Braces evaluate left to right, so x, y and z take successive draws in a defined
            // order.
            s.position = {random.Value() - 0.5f, random.Value() - 0.5f, random.Value() - 0.5f};
            s.direction = {0.0f, 0.0f, 1.0f};
            break;
        case ParticleSystemShapeType::Circle: {
            const float r01 = ShellRadius01(shape.radiusThickness, random.Value(), 2);
            const float phi = random.Value() * 2.0f * Mathf::PI;
            s.direction = {std::cos(phi), std::sin(phi), 0.0f};
            s.position = s.direction * (radius * r01);
            break;
        }
        case ParticleSystemShapeType::Edge:
            s.position = {Mathf::LerpUnclamped(-radius, radius, random.Value()), 0.0f, 0.0f};
            s.direction = {0.0f, 1.0f, 0.0f};
            break;
        case ParticleSystemShapeType::MeshSurface:
            break;
    }
    // Scale, then turn, then offset: shape.position itself is neither scaled nor rotated.
    s.position = shape.position + turn * Vector3::Scale(shape.scale, s.position);
    s.direction = turn * s.direction;
    return s;
}

}  // namespace Engine
