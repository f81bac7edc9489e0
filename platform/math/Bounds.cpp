/*
 * Clips a ray against the box's three pairs of faces in turn; it hits when the spans overlap at or
 * ahead of the origin.
 */
#include "platform/math/Bounds.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const noexcept {
    distance = 0.0f;
    const Vector3& o = ray.Origin();
    const Vector3& d = ray.Direction();
    if (d.SqrMagnitude() == 0.0f) return false;
    const Vector3 lo = Min(), hi = Max();
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const float oa = o[axis], da = d[axis];
        if (std::fabs(da) < 1e-12f) {
            // Parallel to this pair of faces: inside the slab or never.
            if (oa < lo[axis] || oa > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - oa) / da;
        float t1 = (hi[axis] - oa) / da;
        // A negative direction reaches the high face first: origin 3, direction -1 and faces 1 and
        // 2 give 2 and 1, swapped to 1 and 2.
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tNear) tNear = t0;
        if (t1 < tFar) tFar = t1;
        if (tNear > tFar) return false;
    }
    // The whole box is behind the origin.
    if (tFar < 0.0f) return false;
    // An origin inside the box has a negative entry, reported as 0.
    distance = tNear > 0.0f ? tNear : 0.0f;
    return true;
}

}  // namespace Engine
