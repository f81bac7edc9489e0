// PhysicsShape: a collider's shape in world space and the geometric queries the physics module
// answers on it. Spheres and capsules are a segment with a radius (a sphere's two ends coincide);
// boxes are oriented boxes (centre, three unit axes, half extents). Promises:
//  - Raycast is exact: the first point where the ray enters the surface, at a distance in
//    0..maxDistance (inclusive), with the outward unit normal there. A ray whose origin is strictly
//    inside the shape does not hit it (a ray starting on the surface and entering hits at 0);
//  - ClosestPoint is the point itself when it is inside or on the shape, else the nearest surface point;
//  - Overlap is exact for every pair of kinds (touching counts): segment–segment distances for
//    spheres and capsules, the separating-axis test for two boxes, and for a capsule against a box
//    the minimum of the convex segment-to-box distance, found by golden-section search to well
//    below a micrometre;
//  - Bounds is the tight axis-aligned box around the shape.
// Nothing here allocates.
#pragma once

#include <cstdint>

#include "platform/math/Bounds.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Engine {

struct ShapeHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
};

struct PhysicsShape {
    enum class Kind : uint8_t { Sphere, Capsule, Box };

    Kind kind = Kind::Sphere;
    Vector3 center;                                                           // every kind: the middle of the shape
    Vector3 a, b;                                                             // sphere and capsule: the segment's ends
    float radius = 0.0f;                                                      // sphere and capsule
    Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};  // box: unit axes
    Vector3 halfExtents;                                                      // box: half its size along each axis

    static PhysicsShape Sphere(const Vector3& center, float radius) noexcept;
    static PhysicsShape Capsule(const Vector3& a, const Vector3& b, float radius) noexcept;
    static PhysicsShape Box(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents) noexcept;

    Bounds GetBounds() const noexcept;
    bool Raycast(const Ray& ray, float maxDistance, ShapeHit& hit) const noexcept;
    Vector3 ClosestPoint(const Vector3& point) const noexcept;
    static bool Overlap(const PhysicsShape& s, const PhysicsShape& t) noexcept;
};

}  // namespace Engine
