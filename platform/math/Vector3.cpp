#include "platform/math/Vector3.h"

namespace Engine {

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) noexcept {
    const float magA = a.Magnitude();
    const float magB = b.Magnitude();
    if (magA < 1e-5f || magB < 1e-5f) return LerpUnclamped(a, b, t);
    const Vector3 dirA = a / magA;
    const Vector3 dirB = b / magB;
    const float length = Mathf::LerpUnclamped(magA, magB, t);

    const float dot = Mathf::Clamp(Dot(dirA, dirB), -1.0f, 1.0f);
    Vector3 axis = Cross(dirA, dirB);
    float axisLength = axis.Magnitude();
    if (axisLength < 1e-6f) {
        if (dot > 0.0f) return LerpUnclamped(dirA, dirB, t).Normalized() * length;
        // Opposite: any perpendicular will do; take the one nearest to a world axis for stability.
        axis = Cross(dirA, std::fabs(dirA.x) < 0.9f ? Right() : Up());
        axisLength = axis.Magnitude();
    }
    axis = axis / axisLength;
    const float angle = std::atan2(Cross(dirA, dirB).Magnitude(), dot) * t;
    // Rodrigues' rotation of dirA about axis (axis is perpendicular to dirA).
    const Vector3 turned = dirA * std::cos(angle) + Cross(axis, dirA) * std::sin(angle);
    return turned * length;
}

}  // namespace Engine
