/*
 * Builds transforms from position, rotation and scale, and takes them apart or inverts them again.
 * Storage is column by column: elements 0-2, 4-6 and 8-10 hold the transformed axes, 12-14 the
 * translation. Determinant and Inverse share one set of 2x2 minors, computed in double, while
 * LossyScale and Rotation read the axis columns and agree on how a mirror is reported.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>

namespace Engine {

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) noexcept {
    // The formulas below hold for unit quaternions only. A quarter turn about z has zz = wz = 0.5,
    // so the first column becomes (0, 1, 0): x turns into y. Elements not assigned here keep their
    // default-constructed values.
    const Quaternion q = rotation.Normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r.m[0] = 1.0f - 2.0f * (yy + zz);
    r.m[1] = 2.0f * (xy + wz);
    r.m[2] = 2.0f * (xz - wy);
    r.m[4] = 2.0f * (xy - wz);
    r.m[5] = 1.0f - 2.0f * (xx + zz);
    r.m[6] = 2.0f * (yz + wx);
    r.m[8] = 2.0f * (xz + wy);
    r.m[9] = 2.0f * (yz - wx);
    r.m[10] = 1.0f - 2.0f * (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) noexcept {
    Matrix4x4 r = Rotate(rotation);
    // Scaling whole columns applies the scale before the rotation, along the object's own axes;
    // the translation stays unscaled.
    for (int row = 0; row < 3; ++row) {
        r.m[row] *= scale.x;
        r.m[4 + row] *= scale.y;
        r.m[8 + row] *= scale.z;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

namespace {

// The 2x2 minors of the top two rows (s) and bottom two rows (c), pairing columns
// (0,1) (0,2) (0,3) (1,2) (1,3) (2,3). The determinant and every cofactor are sums of their products.
struct Minors {
    double s[6];
    double c[6];
};

Minors ComputeMinors(const Matrix4x4& a) {
    auto e = [&a](int row, int col) { return static_cast<double>(a(row, col)); };
    Minors k{};
    // DeterminantOf and Inverse index the minors by this order, so it can't change alone.
    const int pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    for (int i = 0; i < 6; ++i) {
        const int p = pairs[i][0], q = pairs[i][1];
        k.s[i] = e(0, p) * e(1, q) - e(0, q) * e(1, p);
        k.c[i] = e(2, p) * e(3, q) - e(2, q) * e(3, p);
    }
    return k;
}

double DeterminantOf(const Minors& k) {
    // Laplace expansion over the top two rows: each s[i] meets c[5 - i], the minor of the two
    // remaining columns.
    return k.s[0] * k.c[5] - k.s[1] * k.c[4] + k.s[2] * k.c[3] + k.s[3] * k.c[2] - k.s[4] * k.c[1] + k.s[5] * k.c[0];
}

}  // namespace

// The cast can underflow to 0 for a matrix Inverse still handles: a uniform scale of 1e-16 has
// determinant 1e-48.
float Matrix4x4::Determinant() const noexcept { return static_cast<float>(DeterminantOf(ComputeMinors(*this))); }

Matrix4x4 Matrix4x4::Inverse() const noexcept {
    const Minors k = ComputeMinors(*this);
    const double det = DeterminantOf(k);
    // Singular or non-finite input yields the zero matrix, which callers can test for.
    if (det == 0.0 || !std::isfinite(det)) return Zero();
    const double inv = 1.0 / det;
    auto e = [this](int row, int col) { return static_cast<double>((*this)(row, col)); };
    const double* s = k.s;
    const double* c = k.c;

    // Adjugate (transposed cofactors), row by row of the result.
    double r[4][4];
    // Result columns 0 and 1 use the bottom minors, columns 2 and 3 the top ones. For a uniform
    // scale of 2, r[0][0] is 4 and det is 8, giving 0.5.
    r[0][0] = e(1, 1) * c[5] - e(1, 2) * c[4] + e(1, 3) * c[3];
    r[0][1] = -e(0, 1) * c[5] + e(0, 2) * c[4] - e(0, 3) * c[3];
    r[0][2] = e(3, 1) * s[5] - e(3, 2) * s[4] + e(3, 3) * s[3];
    r[0][3] = -e(2, 1) * s[5] + e(2, 2) * s[4] - e(2, 3) * s[3];

    r[1][0] = -e(1, 0) * c[5] + e(1, 2) * c[2] - e(1, 3) * c[1];
    r[1][1] = e(0, 0) * c[5] - e(0, 2) * c[2] + e(0, 3) * c[1];
    r[1][2] = -e(3, 0) * s[5] + e(3, 2) * s[2] - e(3, 3) * s[1];
    r[1][3] = e(2, 0) * s[5] - e(2, 2) * s[2] + e(2, 3) * s[1];

    r[2][0] = e(1, 0) * c[4] - e(1, 1) * c[2] + e(1, 3) * c[0];
    r[2][1] = -e(0, 0) * c[4] + e(0, 1) * c[2] - e(0, 3) * c[0];
    r[2][2] = e(3, 0) * s[4] - e(3, 1) * s[2] + e(3, 3) * s[0];
    r[2][3] = -e(2, 0) * s[4] + e(2, 1) * s[2] - e(2, 3) * s[0];

    r[3][0] = -e(1, 0) * c[3] + e(1, 1) * c[1] - e(1, 2) * c[0];
    r[3][1] = e(0, 0) * c[3] - e(0, 1) * c[1] + e(0, 2) * c[0];
    r[3][2] = -e(3, 0) * s[3] + e(3, 1) * s[1] - e(3, 2) * s[0];
    r[3][3] = e(2, 0) * s[3] - e(2, 1) * s[1] + e(2, 2) * s[0];

    Matrix4x4 out;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            const double v = r[row][col] * inv;
            // A tiny nonzero det can make inv infinite; one bad element discards the whole result.
            if (!std::isfinite(v)) return Zero();
            out(row, col) = static_cast<float>(v);
        }
    return out;
}

Vector3 Matrix4x4::LossyScale() const noexcept {
    const Vector3 sx = ToVector3(GetColumn(0));
    const Vector3 sy = ToVector3(GetColumn(1));
    const Vector3 sz = ToVector3(GetColumn(2));
    // A negative triple product means an odd number of flipped axes. Which one flipped can't be
    // recovered, so x takes the sign: scale (1, -2, 3) reads back as (-1, 2, 3).
    const float mirror = Vector3::Dot(Vector3::Cross(sx, sy), sz) < 0.0f ? -1.0f : 1.0f;
    return {sx.Magnitude() * mirror, sy.Magnitude(), sz.Magnitude()};
}

Quaternion Matrix4x4::Rotation() const noexcept {
    Vector3 right = ToVector3(GetColumn(0)).Normalized();
    const Vector3 up = ToVector3(GetColumn(1)).Normalized();
    const Vector3 forward = ToVector3(GetColumn(2)).Normalized();
    // A collapsed axis has no direction to build a basis from.
    if (right.SqrMagnitude() == 0.0f || up.SqrMagnitude() == 0.0f || forward.SqrMagnitude() == 0.0f)
        return Quaternion::Identity();
    // A mirror is not a rotation: fold it into the x axis (matching LossyScale).
    if (Vector3::Dot(Vector3::Cross(right, up), forward) < 0.0f) right = -right;
    return Quaternion::FromBasis(right, up, forward);
}

}  // namespace Engine
