/*
 * Pins down the arithmetic of the two-, three- and four-component vectors: the handedness of the
 * axes, the tolerance of equality, the cut-offs near zero, angles, blending and the usual
 * geometric helpers. The tests are independent and share just a component-wise comparison helper.
 * Where whole vectors are compared with EXPECT_EQ, the check goes through the vectors' own
 * tolerant operator==, so places that need an exact zero or a chosen tolerance compare components
 * instead.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Engine {
namespace {

// Compares each component on its own with a tolerance the caller can choose, so a failure names
// the component that is off.
void ExpectVec(const Vector3& v, float x, float y, float z, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

TEST(Vector3, LeftHandedAxes) {
    // Right × up = forward holds with these unit axes; the next lines turn the same cycle round,
    // and swapping the operands of any of them would flip the sign.
    EXPECT_EQ(Vector3::Cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    EXPECT_EQ(-Vector3::Right(), Vector3::Left());
    EXPECT_EQ(-Vector3::Up(), Vector3::Down());
    EXPECT_EQ(-Vector3::Forward(), Vector3::Back());
}

TEST(Vector3, EqualityUsesSquaredDistanceBelow1e10) {
    const Vector3 a(1, 2, 3);
    EXPECT_TRUE(a == Vector3(1, 2, 3) + Vector3(9e-6f, 0, 0));     // squared distance 8.1e-11
    EXPECT_FALSE(a == Vector3(1, 2, 3) + Vector3(1.1e-5f, 0, 0));  // 1.21e-10
    EXPECT_TRUE(a != Vector3(1, 2, 3) + Vector3(0, 0, 2e-5f));
    EXPECT_FALSE(a != a);
    EXPECT_TRUE(Vector2(1, 1) == Vector2(1, 1 + 5e-6f));
    // The difference of 2e-5 squares to 4e-10, above the limit of 1e-10, while the 5e-6 of the
    // line before squares to 2.5e-11, below it.
    EXPECT_FALSE(Vector2(1, 1) == Vector2(1, 1 + 2e-5f));
    EXPECT_TRUE(Vector4(1, 1, 1, 1) != Vector4(1, 1, 1, 1.0001f));
}

TEST(Vector3, NormalizedIsZeroBelowAMagnitudeOf1e5) {
    struct Case {
        Vector3 v;
        bool zero;
    };
    // The rows stand on both sides of the limit: 2e-5 is still normalised, 9e-6 is not. The row
    // with three equal parts shows that the length of the whole vector counts, not its largest
    // component.
    for (const Case& c : std::vector<Case>{{{3, 0, 4}, false},
                                           {{2e-5f, 0, 0}, false},
                                           {{9e-6f, 0, 0}, true},
                                           {{5e-6f, 5e-6f, 5e-6f}, true},  // magnitude 8.7e-6
                                           {{0, 0, 0}, true}}) {
        SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z);
        const Vector3 n = c.v.Normalized();
        if (c.zero) {
            // Compared by component because the tolerant operator== would also accept an unchanged
            // 9e-6 as equal to zero.
            EXPECT_EQ(n.x, 0.0f);
            EXPECT_EQ(n.y, 0.0f);
            EXPECT_EQ(n.z, 0.0f);
        } else {
            EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-6f);
        }
        // The in-place form must apply the same cut-off and give the same result as the copying
        // one.
        Vector3 m = c.v;
        m.Normalize();
        EXPECT_EQ(m.x, n.x);
    }
    EXPECT_EQ(Vector2(9e-6f, 0).Normalized().x, 0.0f);
    EXPECT_NEAR(Vector2(3, 4).Normalized().x, 0.6f, 1e-6f);
    EXPECT_EQ(Vector4(0, 9e-6f, 0, 0).Normalized().y, 0.0f);
    EXPECT_NEAR(Vector4(0, 0, 0, 2).Normalized().w, 1.0f, 1e-6f);
}

TEST(Vector3, AngleIsUnsignedAndZeroForZeroVectors) {
    struct Case {
        Vector3 from, to;
        float angle;
    };
    // The row with 0.001 expects atan(0.001) in degrees. Its cosine lies so near 1 that taking the
    // angle from a cosine rounded to float would miss by about 0.001 degrees, more than the
    // tolerance here. In the last two rows the directions are perpendicular, but the lengths
    // multiply to just 3e-8 and 1e-8, and the result is 0 instead of 90.
    for (const Case& c : std::vector<Case>{{{1, 0, 0}, {0, 1, 0}, 90},
                                           {{0, 1, 0}, {1, 0, 0}, 90},
                                           {{1, 0, 0}, {-1, 0, 0}, 180},
                                           {{1, 0, 0}, {1, 1, 0}, 45},
                                           {{2, 0, 0}, {5, 0, 0}, 0},
                                           {{1, 0, 0}, {1, 0.001f, 0}, 0.0572958f},
                                           {{0, 0, 0}, {1, 0, 0}, 0},
                                           {{1, 0, 0}, {0, 3e-8f, 0}, 0},
                                           {{1e-4f, 0, 0}, {0, 1e-4f, 0}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.angle);
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-4f);
    }
    EXPECT_NEAR(Vector2::Angle({1, 0}, {0, -1}), 90, 1e-4f);
    EXPECT_EQ(Vector2::Angle({0, 0}, {0, -1}), 0.0f);
}

TEST(Vector3, SignedAngleFollowsTheAxis) {
    // Turning forward to right about up is positive, like a positive rotation about y.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90, 1e-4f);
    // Reversing the axis reverses the sign, and so does swapping the two directions in the next
    // line.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Down()), -90, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Right(), Vector3::Forward(), Vector3::Up()), -90, 1e-4f);
    // Only the sign comes from the axis; the size is the unsigned angle.
    EXPECT_NEAR(Vector3::SignedAngle({1, 0, 0}, {1, 0, 1}, {0.3f, 5, 0}), -45, 1e-4f);
    // In two dimensions there is no axis to pass: turning from x towards y, anticlockwise with y
    // up, counts as positive.
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, -1}), -90, 1e-4f);
}

TEST(Vector3, LerpClampsAndLerpUnclampedExtrapolates) {
    const Vector3 a(0, 0, 0), b(2, 4, -6);
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(1, 2, -3));
    // The factor is held to the range 0 to 1, so 1.5 ends at b and −1 at a. The unclamped form
    // continues along the line: 0 + 1.5 × (2, 4, −6) = (3, 6, −9).
    EXPECT_EQ(Vector3::Lerp(a, b, 1.5f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1), a);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 1.5f), Vector3(3, 6, -9));
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, -1), Vector3(-2, -4, 6));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 2}, 3), Vector2(2, 2));
    EXPECT_EQ(Vector2::LerpUnclamped({0, 0}, {2, 2}, 3), Vector2(6, 6));
    EXPECT_EQ(Vector4::Lerp({0, 0, 0, 0}, {1, 1, 1, 1}, 2), Vector4(1, 1, 1, 1));
}

TEST(Vector3, VectorOperations) {
    ExpectVec(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), 3, 0, 0);
    // The target is 1 away and the step is 3, so the result stops on the target and does not
    // overshoot.
    ExpectVec(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), 1, 0, 0);
    ExpectVec(Vector3::Scale({1, 2, 3}, {4, 5, 6}), 4, 10, 18);
    // The axis need not have unit length: the dot product 8 divided by the squared length 4 gives
    // 2, and 2 × (0, 2, 0) = (0, 4, 0). A zero axis, in the next line, gives the zero vector and
    // not a division by zero.
    ExpectVec(Vector3::Project({3, 4, 5}, {0, 2, 0}), 0, 4, 0);
    ExpectVec(Vector3::Project({3, 4, 5}, {0, 0, 0}), 0, 0, 0);
    ExpectVec(Vector3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), 3, 0, 5);
    // The part along the normal is turned round: the dot product is −1, so (1, −1, 0) + 2 × (0, 1,
    // 0) = (1, 1, 0).
    ExpectVec(Vector3::Reflect({1, -1, 0}, {0, 1, 0}), 1, 1, 0);
    ExpectVec(Vector3::ClampMagnitude({0, 0, 10}, 2), 0, 0, 2);
    ExpectVec(Vector3::ClampMagnitude({0, 1, 0}, 2), 0, 1, 0);
    ExpectVec(Vector3::Min({1, 5, -2}, {3, -1, 0}), 1, -1, -2);
    ExpectVec(Vector3::Max({1, 5, -2}, {3, -1, 0}), 3, 5, 0);
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5);
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12);
    // Traced through the four operators: (2, 3, 4), then (4, 6, 8), then (4, 6, 0), then (2, 3,
    // 0).
    Vector3 v(1, 2, 3);
    v += Vector3(1, 1, 1);
    v *= 2;
    v -= Vector3(0, 0, 8);
    v /= 2;
    ExpectVec(v, 2, 3, 0);
    EXPECT_EQ(v[0], 2.0f);
    EXPECT_EQ(v[2], 0.0f);
    ExpectVec(Vector3(Vector2(1, 2), 3), 1, 2, 3);
    EXPECT_EQ(ToVector2(Vector3(1, 2, 3)), Vector2(1, 2));
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 1), Vector4(1, 2, 3, 1));
    EXPECT_EQ(ToVector3(Vector4(1, 2, 3, 4)), Vector3(1, 2, 3));
    EXPECT_EQ(Vector2::Perpendicular({1, 0}), Vector2(0, 1));
}

TEST(Vector3, SlerpTurnsDirectionAndBlendsLength) {
    // Direction and length are blended separately. Halfway between x and z is 45 degrees, and
    // halfway between the lengths 1 and 3 is 2, so both components are 2 × 0.7071. A straight
    // blend would give (0.5, 0, 1.5).
    ExpectVec(Vector3::Slerp({1, 0, 0}, {0, 0, 3}, 0.5f), 2 * 0.70710678f, 0, 2 * 0.70710678f);
    ExpectVec(Vector3::Slerp({1, 0, 0}, {0, 0, 3}, 2.0f), 0, 0, 3);
    // Opposite directions do not fix a plane to turn in, so the test accepts any half-way vector
    // of unit length that is perpendicular to x; y and z are left open.
    const Vector3 half = Vector3::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f);
    EXPECT_NEAR(half.Magnitude(), 1, 1e-5f);
    EXPECT_NEAR(half.x, 0, 1e-5f);
}

}  // namespace
}  // namespace Engine
