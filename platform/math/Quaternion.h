// Rotations as unit quaternions (x, y, z, w), in the engine's left-handed, y-up, +z-forward space;
// angles in degrees. A positive angle about an axis turns clockwise when seen looking along the
// axis: AngleAxis(90, Up()) turns Forward() into Right(). Promises:
//  - a default-constructed quaternion is the identity (Quaternion(0, 0, 0, 0) spells the zero one);
//  - a * b applies b first, then a; q * v rotates v;
//  - Euler(x, y, z) turns about z, then x, then y: Euler(x, y, z) == AngleAxis(y, up) *
//    AngleAxis(x, right) * AngleAxis(z, forward); EulerAngles() gives angles in 0..360 that rebuild
//    the same rotation (x is taken within -90..90 before wrapping; at x = +-90, z is 0);
//  - LookRotation(forward, up) turns +z onto forward with +y as close to up as possible; identity when
//    forward is zero; when forward is parallel to up, the shortest turn from +z onto forward;
//  - FromToRotation is the shortest turn between two directions (identity when either is zero);
//  - Slerp / Lerp clamp t and take the shorter way; the Unclamped forms do not clamp;
//  - a == b when they are the same rotation (|Dot| > 1 - 1e-6, so q and -q are equal).
#pragma once

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"

namespace Engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() noexcept = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) noexcept : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() noexcept { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    static Quaternion AngleAxis(float angleDegrees, const Vector3& axis) noexcept;
    // Angle in degrees (0..360) and unit axis; the identity gives 0 about +x.
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const noexcept;
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees) noexcept;
    static Quaternion Euler(const Vector3& degrees) noexcept { return Euler(degrees.x, degrees.y, degrees.z); }
    Vector3 EulerAngles() const noexcept;
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up()) noexcept;
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to) noexcept;
    // The rotation whose rotated axes are the given orthonormal right, up and forward vectors
    // (the columns of a rotation matrix).
    static Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) noexcept;

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) noexcept {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees of the turn from a to b (0..180).
    static float Angle(const Quaternion& a, const Quaternion& b) noexcept;

    constexpr float SqrMagnitude() const noexcept { return x * x + y * y + z * z + w * w; }
    // Unit length; the identity for a (near) zero quaternion.
    Quaternion Normalized() const noexcept {
        const float m = std::sqrt(SqrMagnitude());
        if (m < 1e-12f) return Identity();
        return {x / m, y / m, z / m, w / m};
    }
    void Normalize() noexcept { *this = Normalized(); }
    static Quaternion Normalize(const Quaternion& q) noexcept { return q.Normalized(); }

    // The opposite rotation (conjugate over squared length; the zero quaternion stays zero).
    constexpr Quaternion Inverse() const noexcept {
        const float sqr = SqrMagnitude();
        if (sqr == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
        const float inv = 1.0f / sqr;
        return {-x * inv, -y * inv, -z * inv, w * inv};
    }
    static constexpr Quaternion Inverse(const Quaternion& q) noexcept { return q.Inverse(); }

    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) noexcept;
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) noexcept {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Normalised linear blend: cheaper than Slerp, not at a steady rate.
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) noexcept {
        const float s = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
        return Quaternion(a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                          a.w + (s * b.w - a.w) * t)
            .Normalized();
    }
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) noexcept {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Turns from towards to by at most maxDegreesDelta, without overshooting.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) noexcept;

    friend constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) noexcept {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) noexcept {
        // v + w t + u x t with t = 2 (u x v): q v q* for a unit q, without building a matrix.
        const Vector3 u(q.x, q.y, q.z);
        const Vector3 t = 2.0f * Vector3::Cross(u, v);
        return v + q.w * t + Vector3::Cross(u, t);
    }
    friend bool operator==(const Quaternion& a, const Quaternion& b) noexcept {
        return std::fabs(Dot(a, b)) > 1.0f - 1e-6f;
    }
};

}  // namespace Engine
