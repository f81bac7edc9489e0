/*
 * Checks how 4x4 matrices are stored, composed, inverted and applied to points. Poses are built
 * with TRS and compared with the same steps done separately by Quaternion and Vector3, so a wrong
 * multiplication order or a transposed layout shows up as a mismatch. Matrices that are not plain
 * poses then cover the general inverse, the divide by w and mirrored scales.
 */
#include "platform/math/Matrix4x4.h"

#include <vector>

#include <gtest/gtest.h>

namespace Engine {
namespace {

void ExpectVec(const Vector3& v, const Vector3& e, float eps = 1e-4f) {
    EXPECT_NEAR(v.x, e.x, eps);
    EXPECT_NEAR(v.y, e.y, eps);
    EXPECT_NEAR(v.z, e.z, eps);
}

void ExpectMatrix(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-4f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], eps) << "element " << i;
}

struct Pose {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// The shared poses need non-zero scales, since the inverse test expects an inverse for each, and
// positive ones keep Rotation and LossyScale free of mirror ambiguity.
const std::vector<Pose> POSES = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-4, 0.5f, 10}, {30, -60, 45}, {2, 3, 0.5f}},
    {{7, -7, 1}, {-80, 200, 10}, {0.1f, 5, 1}},
};

TEST(Matrix4x4, StorageIsColumnMajor) {
    const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    // Element (row, column) sits at m[column * 4 + row], so the translation in column 3 fills
    // m[12] to m[14].
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 1));
    EXPECT_EQ(t.GetPosition(), Vector3(1, 2, 3));
    Matrix4x4 s;
    s.SetColumn(1, {5, 6, 7, 8});
    s.SetRow(3, {0, 0, 0, 2});
    EXPECT_EQ(s(2, 1), 7.0f);
    // SetRow runs after SetColumn and overwrites the shared element (3, 1), which held 8.
    EXPECT_EQ(s(3, 1), 0.0f);
    EXPECT_EQ(s(3, 3), 2.0f);
    EXPECT_EQ(Matrix4x4(), Matrix4x4::Identity());
    EXPECT_EQ(t.Transpose().GetRow(3), Vector4(1, 2, 3, 1));
}

TEST(Matrix4x4, TrsScalesThenRotatesThenMoves) {
    for (const Pose& p : POSES) {
        SCOPED_TRACE(testing::Message() << p.euler.x << " " << p.euler.y << " " << p.euler.z);
        const Quaternion q = Quaternion::Euler(p.euler);
        const Matrix4x4 m = Matrix4x4::TRS(p.position, q, p.scale);
        ExpectMatrix(m, Matrix4x4::Translate(p.position) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(p.scale));
        for (const Vector3& v : std::vector<Vector3>{{1, 0, 0}, {0, -2, 5}, {0.3f, 0.4f, -1}}) {
            const Vector3 scaled = Vector3::Scale(v, p.scale);
            ExpectVec(m.MultiplyPoint3x4(v), p.position + q * scaled);
            ExpectVec(m.MultiplyPoint(v), p.position + q * scaled);
            ExpectVec(m.MultiplyVector(v), q * scaled);
        }
        EXPECT_TRUE(m.Rotation() == q);
        ExpectVec(m.LossyScale(), p.scale);
        // A rotation has determinant 1 and a translation adds nothing, so only the scale remains:
        // 2 * 3 * 0.5 = 3 for the third pose.
        EXPECT_NEAR(m.Determinant(), p.scale.x * p.scale.y * p.scale.z, 1e-3f);
    }
}

TEST(Matrix4x4, InverseRoundTrips) {
    for (const Pose& p : POSES) {
        const Matrix4x4 m = Matrix4x4::TRS(p.position, Quaternion::Euler(p.euler), p.scale);
        const Matrix4x4 inv = m.Inverse();
        ExpectMatrix(m * inv, Matrix4x4::Identity());
        ExpectMatrix(inv * m, Matrix4x4::Identity());
        const Vector3 v(3, -1, 2);
        ExpectVec(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(v)), v);
    }
    // A general matrix (projection-like bottom row), not just a rigid pose.
    Matrix4x4 g;
    // With a bottom row other than (0, 0, 0, 1), an inverse that only handles affine matrices
    // would fail here.
    g.SetRow(0, {2, 1, 0.5f, 3});
    g.SetRow(1, {0.3f, 1, 4, -1});
    g.SetRow(2, {1, -2, 1, 5});
    g.SetRow(3, {0.7f, 0.2f, -1, 1.5f});
    EXPECT_NEAR(g.Determinant(), 3.43f, 1e-4f);
    ExpectMatrix(g * g.Inverse(), Matrix4x4::Identity());
    ExpectMatrix(Matrix4x4::Inverse(g).Inverse(), g);
    // Singular matrices have no inverse: the zero matrix says so.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero());
}

TEST(Matrix4x4, MultiplyPointDividesByW) {
    Matrix4x4 m;
    m.SetRow(3, {0, 0, 1, 0});  // w = z
    // w is 2 for this point, so each component is halved. MultiplyPoint3x4 ignores the bottom row
    // and returns the point undivided.
    ExpectVec(m.MultiplyPoint({2, 4, 2}), {1, 2, 1});
    ExpectVec(m.MultiplyPoint3x4({2, 4, 2}), {2, 4, 2});
    const Vector4 h = m * Vector4(2, 4, 2, 1);
    EXPECT_EQ(h, Vector4(2, 4, 2, 2));
}

TEST(Matrix4x4, RotationOfAMirroredMatrixStaysARotation) {
    const Quaternion q = Quaternion::Euler(20, 40, 60);
    // A matrix alone cannot tell which axis was mirrored: flipping y equals flipping x plus a half
    // turn about z. This case mirrors x and expects the sign back on x, with the rotation
    // unchanged.
    const Matrix4x4 m = Matrix4x4::TRS({0, 0, 0}, q, {-2, 1, 1});
    EXPECT_TRUE(m.Rotation() == q);
    ExpectVec(m.LossyScale(), {-2, 1, 1});
    EXPECT_TRUE(Matrix4x4::Rotate(Quaternion::AngleAxis(90, Vector3::Up())).MultiplyVector(Vector3::Forward()) ==
                Vector3::Right());
}

}  // namespace
}  // namespace Engine
