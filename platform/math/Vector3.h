// Three-component float vector in the engine's space: left-handed, y up, +z forward, +x right.
// Cross uses the usual formula, so Cross(Right(), Up()) == Forward(). Promises:
//  - a == b means the squared distance is below 1e-10 (so != is its negation);
//  - Normalized() is the zero vector when the magnitude is below 1e-5;
//  - Lerp clamps its factor to 0..1, LerpUnclamped does not;
//  - Angle is unsigned (0..180 degrees) and 0 when either vector is (near) zero;
//    SignedAngle(from, to, axis) is positive when Cross(from, to) points along axis, so turning
//    forward to right about up is +90 (clockwise seen from above, like a positive rotation about y);
//  - Project onto a (near) zero vector gives zero.
#pragma once

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"

namespace Engine {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() noexcept = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) noexcept : x(x_), y(y_), z(z_) {}
    explicit constexpr Vector3(const Vector2& v, float z_ = 0.0f) noexcept : x(v.x), y(v.y), z(z_) {}

    static constexpr Vector3 Zero() noexcept { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() noexcept { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() noexcept { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() noexcept { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() noexcept { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() noexcept { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() noexcept { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() noexcept { return {0.0f, 0.0f, -1.0f}; }

    constexpr float operator[](int i) const noexcept { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float& operator[](int i) noexcept { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr float SqrMagnitude() const noexcept { return x * x + y * y + z * z; }
    float Magnitude() const noexcept { return std::sqrt(SqrMagnitude()); }
    Vector3 Normalized() const noexcept {
        const float m = Magnitude();
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : Zero();
    }
    void Normalize() noexcept { *this = Normalized(); }

    constexpr Vector3& operator+=(const Vector3& o) noexcept {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(const Vector3& o) noexcept {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) noexcept {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) noexcept {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) noexcept {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) noexcept {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr Vector3 operator-(const Vector3& a) noexcept { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(const Vector3& a, float s) noexcept { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, const Vector3& a) noexcept { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator/(const Vector3& a, float s) noexcept { return {a.x / s, a.y / s, a.z / s}; }
    friend constexpr bool operator==(const Vector3& a, const Vector3& b) noexcept {
        return (a - b).SqrMagnitude() < 1e-10f;
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) noexcept {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) noexcept {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) noexcept { return (a - b).Magnitude(); }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) noexcept {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) noexcept {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Moves at most maxDistanceDelta towards target without overshooting (a negative delta moves away).
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) noexcept {
        const Vector3 d = target - current;
        const float sqr = d.SqrMagnitude();
        if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
        return current + d / std::sqrt(sqr) * maxDistanceDelta;
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) noexcept {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Project(const Vector3& v, const Vector3& onNormal) noexcept {
        const float sqr = Dot(onNormal, onNormal);
        if (sqr < 1e-15f) return Zero();
        return onNormal * (Dot(v, onNormal) / sqr);
    }
    static constexpr Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) noexcept {
        return v - Project(v, planeNormal);
    }
    // Mirror of a direction off a surface with the given (unit) normal.
    static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& normal) noexcept {
        return direction - 2.0f * Dot(normal, direction) * normal;
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) noexcept {
        const float sqr = v.SqrMagnitude();
        if (sqr > maxLength * maxLength) return v * (maxLength / std::sqrt(sqr));
        return v;
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) noexcept {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) noexcept {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static float Angle(const Vector3& from, const Vector3& to) noexcept {
        if (from.SqrMagnitude() * to.SqrMagnitude() < 1e-15f) return 0.0f;
        // atan2 of |cross| and dot keeps small and near-180 angles accurate where acos would not.
        return std::atan2(Cross(from, to).Magnitude(), Dot(from, to)) * Mathf::RAD2DEG;
    }
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) noexcept {
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
    // Spherical interpolation: the direction turns at a steady rate and the length is interpolated
    // linearly; t is clamped. Opposite directions turn through some axis perpendicular to both.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t) noexcept {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t) noexcept;
};

// Drops z.
constexpr Vector2 ToVector2(const Vector3& v) noexcept { return {v.x, v.y}; }

}  // namespace Engine
