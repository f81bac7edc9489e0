// Four-component float vector (homogeneous points, shader vectors, matrix columns). Promises:
//  - a == b means the squared distance is below 1e-10 (so != is its negation);
//  - Normalized() is the zero vector when the magnitude is below 1e-5;
//  - Lerp clamps its factor to 0..1, LerpUnclamped does not;
//  - Vector4(v3, w) and ToVector3(v4) convert explicitly (w defaults to 0, ToVector3 drops w).
#pragma once

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"

namespace Engine {

// The w component takes part in every length, product and comparison exactly like the other three,
// so a point stored with w = 1 has that 1 counted in its magnitude. The compound operators change
// the vector in place; the friend operators and static functions return new values and leave their
// inputs alone.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() noexcept = default;
    constexpr Vector4(float x_, float y_, float z_, float w_ = 0.0f) noexcept : x(x_), y(y_), z(z_), w(w_) {}
    // A w left at 0 marks a direction in homogeneous terms, which a translation does not move;
    // pass 1 for a point.
    explicit constexpr Vector4(const Vector3& v, float w_ = 0.0f) noexcept : x(v.x), y(v.y), z(v.z), w(w_) {}

    static constexpr Vector4 Zero() noexcept { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() noexcept { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // The index is not range checked: whatever is not 0, 1 or 2, including a negative number,
    // reads w.
    constexpr float operator[](int i) const noexcept { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    // Same mapping as the const overload, so an out-of-range index writes to w.
    constexpr float& operator[](int i) noexcept { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    constexpr float SqrMagnitude() const noexcept { return x * x + y * y + z * z + w * w; }
    float Magnitude() const noexcept { return std::sqrt(SqrMagnitude()); }
    Vector4 Normalized() const noexcept {
        const float m = Magnitude();
        // Testing for greater than, not less than, also sends a NaN magnitude to the zero vector,
        // and the division is never reached with a zero length.
        return m > 1e-5f ? Vector4(x / m, y / m, z / m, w / m) : Zero();
    }
    void Normalize() noexcept { *this = Normalized(); }

    constexpr Vector4& operator+=(const Vector4& o) noexcept {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(const Vector4& o) noexcept {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vector4& operator*=(float s) noexcept {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    // Divides without a zero check, so the caller must make sure s is not 0.
    constexpr Vector4& operator/=(float s) noexcept {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }

    friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) noexcept {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) noexcept {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a) noexcept { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(const Vector4& a, float s) noexcept {
        return {a.x * s, a.y * s, a.z * s, a.w * s};
    }
    friend constexpr Vector4 operator*(float s, const Vector4& a) noexcept {
        return {a.x * s, a.y * s, a.z * s, a.w * s};
    }
    friend constexpr Vector4 operator/(const Vector4& a, float s) noexcept {
        return {a.x / s, a.y / s, a.z / s, a.w / s};
    }
    // The tolerance is a distance of 1e-5: an x difference of 5e-6 squares to 2.5e-11 and counts
    // as equal, one of 2e-5 squares to 4e-10 and does not. Equality is therefore not transitive
    // and does not suit hashing.
    friend constexpr bool operator==(const Vector4& a, const Vector4& b) noexcept {
        return (a - b).SqrMagnitude() < 1e-10f;
    }

    static constexpr float Dot(const Vector4& a, const Vector4& b) noexcept {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) noexcept { return (a - b).Magnitude(); }
    // A t outside 0..1 extrapolates: from 2 to 6 with t = 1.5 gives 8.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) noexcept {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) noexcept {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Steps along the straight line to target by maxDistanceDelta. From the origin to (10, 0, 0,
    // 0), a delta of 3 gives x = 3, 12 gives the target and -3 gives x = -3.
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) noexcept {
        const Vector4 d = target - current;
        const float sqr = d.SqrMagnitude();
        // The zero test prevents a division by zero below. The sign test is needed because
        // squaring would make a negative delta look like a reachable distance. Returning target
        // itself lets repeated steps end exactly on it.
        if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
        return current + d / std::sqrt(sqr) * maxDistanceDelta;
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) noexcept {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    // Dividing by the squared length means onNormal need not be unit: (3, 4, 0, 0) onto (2, 0, 0,
    // 0) has dot 6 and squared length 4, so 1.5 times onNormal gives (3, 0, 0, 0).
    static constexpr Vector4 Project(const Vector4& v, const Vector4& onNormal) noexcept {
        const float sqr = Dot(onNormal, onNormal);
        if (sqr < 1e-15f) return Zero();
        return onNormal * (Dot(v, onNormal) / sqr);
    }
    // Works per component, so the result can differ from both inputs: x and y of (1, 5) and (3, 2)
    // give (1, 2).
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) noexcept {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) noexcept {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
};

// Drops w.
constexpr Vector3 ToVector3(const Vector4& v) noexcept { return {v.x, v.y, v.z}; }

}  // namespace Engine
