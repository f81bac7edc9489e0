// Axis-aligned box given by its centre and extents (half its size). Promises:
//  - Contains and Intersects include the faces;
//  - Encapsulate grows the box just enough to hold a point or another box;
//  - Expand(amount) grows the size (not the extents) by amount on every axis;
//  - IntersectRay is a slab test: true when the ray meets the box in front of its origin, with
//    distance = where it enters (0 when the origin is inside); false leaves distance at 0;
//  - ClosestPoint is the point itself when inside; SqrDistance is 0 inside.
#pragma once

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() noexcept = default;
    constexpr Bounds(const Vector3& center_, const Vector3& size) noexcept : center(center_), extents(size * 0.5f) {}

    constexpr Vector3 Size() const noexcept { return extents * 2.0f; }
    constexpr void SetSize(const Vector3& size) noexcept { extents = size * 0.5f; }
    constexpr Vector3 Min() const noexcept { return center - extents; }
    constexpr Vector3 Max() const noexcept { return center + extents; }
    constexpr void SetMinMax(const Vector3& min, const Vector3& max) noexcept {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    constexpr bool Contains(const Vector3& p) const noexcept {
        const Vector3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    constexpr bool Intersects(const Bounds& o) const noexcept {
        const Vector3 lo = Min(), hi = Max(), olo = o.Min(), ohi = o.Max();
        return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
    }
    constexpr void Encapsulate(const Vector3& p) noexcept { SetMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
    constexpr void Encapsulate(const Bounds& o) noexcept {
        SetMinMax(Vector3::Min(Min(), o.Min()), Vector3::Max(Max(), o.Max()));
    }
    constexpr void Expand(float amount) noexcept { extents += Vector3(amount, amount, amount) * 0.5f; }
    constexpr void Expand(const Vector3& amount) noexcept { extents += amount * 0.5f; }

    constexpr Vector3 ClosestPoint(const Vector3& p) const noexcept {
        return Vector3::Max(Min(), Vector3::Min(p, Max()));
    }
    constexpr float SqrDistance(const Vector3& p) const noexcept { return (ClosestPoint(p) - p).SqrMagnitude(); }

    bool IntersectRay(const Ray& ray, float& distance) const noexcept;
    bool IntersectRay(const Ray& ray) const noexcept {
        float d = 0.0f;
        return IntersectRay(ray, d);
    }

    friend constexpr bool operator==(const Bounds& a, const Bounds& b) noexcept {
        return a.center == b.center && a.extents == b.extents;
    }
};

}  // namespace Engine
