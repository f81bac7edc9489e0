// 4x4 float matrix acting on column vectors (M * v), stored column by column: m[column * 4 + row].
// Promises:
//  - a default-constructed matrix is the identity;
//  - a * b applies b first; TRS(t, r, s) = Translate(t) * Rotate(r) * Scale(s), so a point is
//    scaled, then rotated, then moved;
//  - MultiplyPoint divides by the resulting w, MultiplyPoint3x4 ignores the bottom row,
//    MultiplyVector uses the upper 3x3 only (no translation);
//  - Inverse() is the general inverse; a singular (or non-finite) matrix gives the zero matrix;
//  - Rotation() and LossyScale() read a matrix built from translation, rotation and scale without
//    shear; a mirroring matrix (negative determinant) reports the mirror as a negative x scale.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Engine {

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr Matrix4x4() noexcept = default;
    // From four columns.
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3) noexcept
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static constexpr Matrix4x4 Identity() noexcept { return {}; }
    static constexpr Matrix4x4 Zero() noexcept {
        return {Vector4::Zero(), Vector4::Zero(), Vector4::Zero(), Vector4::Zero()};
    }

    constexpr float operator()(int row, int column) const noexcept { return m[column * 4 + row]; }
    constexpr float& operator()(int row, int column) noexcept { return m[column * 4 + row]; }

    constexpr Vector4 GetColumn(int i) const noexcept { return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]}; }
    constexpr void SetColumn(int i, const Vector4& c) noexcept {
        m[i * 4] = c.x;
        m[i * 4 + 1] = c.y;
        m[i * 4 + 2] = c.z;
        m[i * 4 + 3] = c.w;
    }
    constexpr Vector4 GetRow(int i) const noexcept { return {m[i], m[4 + i], m[8 + i], m[12 + i]}; }
    constexpr void SetRow(int i, const Vector4& r) noexcept {
        m[i] = r.x;
        m[4 + i] = r.y;
        m[8 + i] = r.z;
        m[12 + i] = r.w;
    }
    constexpr Vector3 GetPosition() const noexcept { return {m[12], m[13], m[14]}; }

    static constexpr Matrix4x4 Translate(const Vector3& t) noexcept {
        Matrix4x4 r;
        r.m[12] = t.x;
        r.m[13] = t.y;
        r.m[14] = t.z;
        return r;
    }
    static constexpr Matrix4x4 Scale(const Vector3& s) noexcept {
        Matrix4x4 r;
        r.m[0] = s.x;
        r.m[5] = s.y;
        r.m[10] = s.z;
        return r;
    }
    // The rotation matrix of q (normalised first).
    static Matrix4x4 Rotate(const Quaternion& q) noexcept;
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) noexcept;

    float Determinant() const noexcept;
    Matrix4x4 Inverse() const noexcept;
    static Matrix4x4 Inverse(const Matrix4x4& a) noexcept { return a.Inverse(); }
    constexpr Matrix4x4 Transpose() const noexcept {
        Matrix4x4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) r.m[c * 4 + row] = m[row * 4 + c];
        return r;
    }
    static constexpr Matrix4x4 Transpose(const Matrix4x4& a) noexcept { return a.Transpose(); }

    Quaternion Rotation() const noexcept;
    Vector3 LossyScale() const noexcept;

    constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const noexcept {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    constexpr Vector3 MultiplyPoint(const Vector3& p) const noexcept {
        const Vector3 r = MultiplyPoint3x4(p);
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        return w == 1.0f ? r : r / w;
    }
    constexpr Vector3 MultiplyVector(const Vector3& v) const noexcept {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    friend constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) noexcept {
        Matrix4x4 r = Zero();
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) {
                const float bk = b.m[c * 4 + k];
                for (int row = 0; row < 4; ++row) r.m[c * 4 + row] += a.m[k * 4 + row] * bk;
            }
        return r;
    }
    friend constexpr Vector4 operator*(const Matrix4x4& a, const Vector4& v) noexcept {
        return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
                a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
                a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
                a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
    }
    // Exact, element by element.
    friend constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) noexcept = default;
};

}  // namespace Engine
