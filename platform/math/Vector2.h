// Two-component float vector (panels, texture coordinates, stick axes). Promises:
//  - a == b means the squared distance is below 1e-10 (so != is its negation);
//  - Normalized() is the zero vector when the magnitude is below 1e-5;
//  - Lerp clamps its factor to 0..1, LerpUnclamped does not;
//  - Angle is unsigned (0..180 degrees) and 0 when either vector is (near) zero; SignedAngle is
//    positive counter-clockwise (from +x towards +y).
#pragma once

#include <cmath>

#include "platform/math/Mathf.h"

namespace Engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() noexcept = default;
    constexpr Vector2(float x_, float y_) noexcept : x(x_), y(y_) {}

    static constexpr Vector2 Zero() noexcept { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() noexcept { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() noexcept { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() noexcept { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() noexcept { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() noexcept { return {1.0f, 0.0f}; }

    // Index 0 is x and every other index is y, so no index reads outside the struct.
    constexpr float operator[](int i) const noexcept { return i == 0 ? x : y; }
    constexpr float& operator[](int i) noexcept { return i == 0 ? x : y; }

    constexpr float SqrMagnitude() const noexcept { return x * x + y * y; }
    float Magnitude() const noexcept { return std::sqrt(SqrMagnitude()); }
    // (3, 4) has magnitude 5 and gives (0.6, 0.8). The test is written as m > 1e-5 so that a NaN
    // magnitude fails it too and ends up as zero.
    Vector2 Normalized() const noexcept {
        const float m = Magnitude();
        return m > 1e-5f ? Vector2(x / m, y / m) : Zero();
    }
    void Normalize() noexcept { *this = Normalized(); }

    constexpr Vector2& operator+=(const Vector2& o) noexcept {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o) noexcept {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) noexcept {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) noexcept {
        x /= s;
        y /= s;
        return *this;
    }

    friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) noexcept { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) noexcept { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(const Vector2& a) noexcept { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(const Vector2& a, float s) noexcept { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator*(float s, const Vector2& a) noexcept { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator/(const Vector2& a, float s) noexcept { return {a.x / s, a.y / s}; }
    // The tolerance makes equality non-transitive: (0, 0) equals (0.000008, 0), which equals
    // (0.000016, 0), yet the first and last differ. Do not rely on it for hashing or for grouping
    // points.
    friend constexpr bool operator==(const Vector2& a, const Vector2& b) noexcept {
        return (a - b).SqrMagnitude() < 1e-10f;
    }

    static constexpr float Dot(const Vector2& a, const Vector2& b) noexcept { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) noexcept { return (a - b).Magnitude(); }
    // A factor outside 0..1 extrapolates along the same line: from (0, 0) to (10, 0), t = 1.5
    // gives (15, 0).
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) noexcept {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) noexcept {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // From (0, 0) towards (3, 4), a step of 2 gives (1.2, 1.6), and a step of 5 or more returns
    // the target itself, without rounding error. A negative step moves away from the target.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) noexcept {
        const Vector2 d = target - current;
        const float sqr = d.SqrMagnitude();
        // The zero test comes first because the division below needs a non-zero distance. The sign
        // of the step is checked separately since squaring loses it: a step of -5 would otherwise
        // count as reaching a target 5 away.
        if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
        return current + d / std::sqrt(sqr) * maxDistanceDelta;
    }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) noexcept { return {a.x * b.x, a.y * b.y}; }
    // Mirror of a direction off a surface with the given (unit) normal.
    static constexpr Vector2 Reflect(const Vector2& direction, const Vector2& normal) noexcept {
        // Direction (1, -1) on normal (0, 1) has dot -1, so (0, 2) is added and the result is (1,
        // 1). The length is kept only when the normal has unit length.
        return direction - 2.0f * Dot(normal, direction) * normal;
    }
    // The vector turned 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) noexcept { return {-v.y, v.x}; }
    // Comparing squares leaves the square root to vectors that need shortening. With maxLength
    // 2.5, (3, 4) is scaled by 0.5 to (1.5, 2). A zero vector never passes the test, so it cannot
    // cause a division by zero.
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) noexcept {
        const float sqr = v.SqrMagnitude();
        if (sqr > maxLength * maxLength) return v * (maxLength / std::sqrt(sqr));
        return v;
    }
    // Works per component, so the result may be neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) noexcept {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) noexcept {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Cross and dot both grow with the product of the two lengths, so atan2 needs no normalised
    // input, and it stays accurate near 0 and 180 degrees, where an arc cosine loses precision.
    static float Angle(const Vector2& from, const Vector2& to) noexcept {
        // The limit applies to the product of the squared lengths, so two short vectors can fall
        // under it together: two of length 0.0001 give 1e-16 and return 0.
        if (from.SqrMagnitude() * to.SqrMagnitude() < 1e-15f) return 0.0f;
        const float cross = from.x * to.y - from.y * to.x;
        return std::atan2(std::fabs(cross), Dot(from, to)) * Mathf::RAD2DEG;
    }
    // From (1, 0) to (0, 1) the cross is 1 and the result is 90; swapping the arguments makes it
    // -90.
    static float SignedAngle(const Vector2& from, const Vector2& to) noexcept {
        const float cross = from.x * to.y - from.y * to.x;
        return Angle(from, to) * Mathf::Sign(cross);
    }
};

}  // namespace Engine
