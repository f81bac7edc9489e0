// A half-line from an origin along a direction. Promises: the direction is normalised whenever it
// is set (a (near) zero direction becomes zero, and such a ray hits nothing);
// GetPoint(d) = origin + direction * d.
#pragma once

#include "platform/math/Vector3.h"

namespace Engine {

class Ray {
public:
    Ray() noexcept = default;
    Ray(const Vector3& origin, const Vector3& direction) noexcept
        : origin_(origin), direction_(direction.Normalized()) {}

    const Vector3& Origin() const noexcept { return origin_; }
    const Vector3& Direction() const noexcept { return direction_; }
    void SetOrigin(const Vector3& origin) noexcept { origin_ = origin; }
    void SetDirection(const Vector3& direction) noexcept { direction_ = direction.Normalized(); }

    Vector3 GetPoint(float distance) const noexcept { return origin_ + direction_ * distance; }

private:
    Vector3 origin_;
    Vector3 direction_ = Vector3::Forward();
};

}  // namespace Engine
