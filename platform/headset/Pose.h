// Pose: a position and a rotation, the unit in which the headset reports where a tracked thing is.
// Composition reads like transforms: Compose(parent, child) is the child's pose expressed in the
// parent's space; Inverse undoes it (Compose(Inverse(p), p) is the identity). No scale anywhere.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Engine {

struct Pose {
    Vector3 position;
    Quaternion rotation;

    static constexpr Pose Identity() noexcept { return {}; }

    Vector3 Forward() const noexcept { return rotation * Vector3::Forward(); }
    Vector3 Up() const noexcept { return rotation * Vector3::Up(); }

    // A point given in this pose's space, in the space this pose is given in.
    Vector3 TransformPoint(const Vector3& p) const noexcept { return position + rotation * p; }
    Vector3 InverseTransformPoint(const Vector3& p) const noexcept { return rotation.Inverse() * (p - position); }

    static Pose Compose(const Pose& parent, const Pose& child) noexcept {
        return {parent.TransformPoint(child.position), parent.rotation * child.rotation};
    }
    static Pose Inverse(const Pose& p) noexcept {
        const Quaternion inv = p.rotation.Inverse();
        return {inv * -p.position, inv};
    }

    friend bool operator==(const Pose& a, const Pose& b) noexcept {
        return a.position == b.position && a.rotation == b.rotation;
    }
};

}  // namespace Engine
