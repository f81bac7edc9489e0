// An infinite plane: the points p with Dot(normal, p) + distance == 0, with a unit normal.
// Promises:
//  - the normal is normalised at construction (a zero normal makes a degenerate plane that no ray hits);
//  - Plane(a, b, c) has the normal Cross(b - a, c - a), normalised;
//  - GetDistanceToPoint is signed: positive on the side the normal points to (GetSide true there);
//  - Raycast(ray, enter) sets enter to the distance along the ray to the plane and returns true
//    only for a hit in front of the origin (enter > 0); a ray parallel to the plane gets enter = 0
//    and false; a hit behind the origin gets its negative distance and false.
#pragma once

#include "platform/math/Mathf.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Engine {

class Plane {
public:
    // The ground plane through the origin, facing up.
    Plane() noexcept = default;
    Plane(const Vector3& normal, const Vector3& point) noexcept { SetNormalAndPosition(normal, point); }
    Plane(const Vector3& normal, float distance) noexcept : normal_(normal.Normalized()), distance_(distance) {}
    Plane(const Vector3& a, const Vector3& b, const Vector3& c) noexcept { Set3Points(a, b, c); }

    const Vector3& Normal() const noexcept { return normal_; }
    float Distance() const noexcept { return distance_; }

    void SetNormalAndPosition(const Vector3& normal, const Vector3& point) noexcept {
        normal_ = normal.Normalized();
        distance_ = -Vector3::Dot(normal_, point);
    }
    void Set3Points(const Vector3& a, const Vector3& b, const Vector3& c) noexcept {
        normal_ = Vector3::Cross(b - a, c - a).Normalized();
        distance_ = -Vector3::Dot(normal_, a);
    }
    // Faces the other way; the same points.
    Plane Flipped() const noexcept { return Plane(-normal_, -distance_); }
    void Flip() noexcept { *this = Flipped(); }
    // Moves the plane by the given offset.
    void Translate(const Vector3& offset) noexcept { distance_ -= Vector3::Dot(normal_, offset); }

    float GetDistanceToPoint(const Vector3& point) const noexcept { return Vector3::Dot(normal_, point) + distance_; }
    bool GetSide(const Vector3& point) const noexcept { return GetDistanceToPoint(point) > 0.0f; }
    bool SameSide(const Vector3& a, const Vector3& b) const noexcept {
        const float da = GetDistanceToPoint(a);
        const float db = GetDistanceToPoint(b);
        return (da > 0.0f && db > 0.0f) || (da <= 0.0f && db <= 0.0f);
    }
    Vector3 ClosestPointOnPlane(const Vector3& point) const noexcept {
        return point - normal_ * GetDistanceToPoint(point);
    }

    bool Raycast(const Ray& ray, float& enter) const noexcept {
        const float along = Vector3::Dot(ray.Direction(), normal_);
        const float towards = -Vector3::Dot(ray.Origin(), normal_) - distance_;
        if (Mathf::Approximately(along, 0.0f)) {
            enter = 0.0f;
            return false;
        }
        enter = towards / along;
        return enter > 0.0f;
    }

private:
    Vector3 normal_ = Vector3::Up();
    float distance_ = 0.0f;
};

}  // namespace Engine
