/*
 * Pins the rotation conventions of Quaternion and its behaviour at degenerate inputs. Most checks
 * turn known vectors and compare where they land, because the four components of a quaternion are
 * hard to judge by eye and have two valid signs for one rotation. The basic turns and the Euler
 * order come first, and the later tests build on them, using AngleAxis and Euler to make the
 * expected rotations. Angles are in degrees throughout.
 */
#include "platform/math/Quaternion.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/math/Mathf.h"

namespace Engine {
namespace {

// On a failure the message adds the other two components, so one line shows the whole vector.
void ExpectVec(const Vector3& v, const Vector3& e, float eps = 1e-5f) {
    EXPECT_NEAR(v.x, e.x, eps) << "y " << v.y << " z " << v.z;
    EXPECT_NEAR(v.y, e.y, eps) << "x " << v.x << " z " << v.z;
    EXPECT_NEAR(v.z, e.z, eps) << "x " << v.x << " y " << v.y;
}

// Same rotation, judged by what it does to the three axes.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float eps = 1e-4f) {
    // Comparing turned axes accepts q and -q as equal, and lets the caller set the tolerance,
    // which operator== does not offer.
    ExpectVec(a * Vector3::Right(), b * Vector3::Right(), eps);
    ExpectVec(a * Vector3::Up(), b * Vector3::Up(), eps);
    ExpectVec(a * Vector3::Forward(), b * Vector3::Forward(), eps);
}

TEST(Quaternion, PositiveTurnAboutYIsClockwiseFromAbove) {
    // Forward is +z and right is +x, so a positive turn about y takes +z to +x and then +x to -z.
    // The other two axes follow the same handedness: x takes up to forward, and z takes right to
    // up.
    const Quaternion q = Quaternion::AngleAxis(90, Vector3::Up());
    ExpectVec(q * Vector3::Forward(), Vector3::Right());
    ExpectVec(q * Vector3::Right(), Vector3::Back());
    ExpectVec(Quaternion::AngleAxis(90, Vector3::Right()) * Vector3::Up(), Vector3::Forward());
    ExpectVec(Quaternion::AngleAxis(90, Vector3::Forward()) * Vector3::Right(), Vector3::Up());
    // The axis need not be unit length.
    ExpectVec(Quaternion::AngleAxis(90, Vector3(0, 7, 0)) * Vector3::Forward(), Vector3::Right());
    // A zero axis cannot be normalised, so the turn is dropped and the vector comes back
    // unchanged.
    ExpectVec(Quaternion::AngleAxis(30, Vector3::Zero()) * Vector3(1, 2, 3), Vector3(1, 2, 3));
}

TEST(Quaternion, EulerTurnsAboutZThenXThenY) {
    struct Case {
        Vector3 euler, v, expected;
    };
    // Hand-worked: each result differs from the one any other order would give.
    for (const Case& c : std::vector<Case>{
             {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
             {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
             {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
             // up -x90-> forward -y90-> right (y first would leave up alone, then x90 -> forward).
             {{90, 90, 0}, Vector3::Up(), Vector3::Right()},
             {{90, 90, 0}, Vector3::Forward(), Vector3::Down()},
             // right -z90-> up -y90-> up (y first: right -> back, then z leaves back).
             {{0, 90, 90}, Vector3::Right(), Vector3::Up()},
             // right -z90-> up -x90-> forward (x first: right stays, then z -> up).
             {{90, 0, 90}, Vector3::Right(), Vector3::Forward()},
         }) {
        SCOPED_TRACE(testing::Message() << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        // The turns are about fixed world axes, z first and y last. For (90, 90, 0), forward goes
        // to down under the x turn, and the y turn leaves down where it is.
        ExpectVec(Quaternion::Euler(c.euler) * c.v, c.expected);
    }
}

TEST(Quaternion, EulerIsTheProductOfAxisTurns) {
    for (const Vector3& e : std::vector<Vector3>{{10, 20, 30}, {-45, 170, 5}, {89, -30, 200}, {300, 45, -60}}) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        // In a product the rightmost factor acts first, so y * x * z written from left to right
        // applies z, then x, then y.
        const Quaternion product = Quaternion::AngleAxis(e.y, Vector3::Up()) *
                                   Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                   Quaternion::AngleAxis(e.z, Vector3::Forward());
        EXPECT_TRUE(Quaternion::Euler(e) == product);
        // This goes through the overload with three floats, while the line above uses the one that
        // takes a vector.
        ExpectSameRotation(Quaternion::Euler(e.x, e.y, e.z), product);
    }
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    // Angles inside the canonical ranges come back as given (wrapped into 0..360).
    for (const Vector3& e : std::vector<Vector3>{{0, 0, 0},
                                                 {10, 20, 30},
                                                 {-45, 170, 5},
                                                 {80, 359, 1},
                                                 {-89, 90, 180},
                                                 {30, -120, -30},
                                                 {0, 180, 0},
                                                 {45, 0, 270}}) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        // Each x here is strictly between -90 and 90, where the angles of a rotation are unique up
        // to full turns. Steeper x values belong in the second table, which compares rotations
        // instead of angles.
        const Vector3 back = Quaternion::Euler(e).EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
            // DeltaAngle compares around the circle: -45 comes back as 315, and a 0 that rounds to
            // just below 360 still counts as equal.
            EXPECT_NEAR(Mathf::DeltaAngle(back[i], e[i]), 0.0f, 2e-3f) << "axis " << i;
        }
    }
    // Any rotation, gimbal lock included, is rebuilt by its angles.
    for (const Vector3& e : std::vector<Vector3>{
             {90, 30, 40}, {-90, 10, 75}, {120, 10, 20}, {270, 300, 10}, {89.99f, 45, 45}, {180, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        const Quaternion q = Quaternion::Euler(e);
        const Vector3 back = q.EulerAngles();
        // x is reported within 90 degrees of level, that is 0..90 or 270..360, with a little room
        // for rounding. An input of (120, 10, 20) therefore returns as the equal rotation (60,
        // 190, 200).
        EXPECT_TRUE(back.x <= 90.01f || back.x >= 269.99f) << back.x;
        // At x = 90 or -90 the y and z turns share one line, so many angle pairs give the same
        // rotation. Only the rebuilt rotation can be compared, with a wider tolerance because
        // precision is poor near the pole.
        ExpectSameRotation(Quaternion::Euler(back), q, 2e-3f);
    }
}

TEST(Quaternion, LookRotation) {
    struct Case {
        Vector3 forward, up;
    };
    for (const Case& c : std::vector<Case>{{{0, 0, 1}, {0, 1, 0}},
                                           {{1, 0, 0}, {0, 1, 0}},
                                           {{0, 0, -5}, {0, 1, 0}},
                                           {{1, 2, 3}, {0, 1, 0}},
                                           {{1, 2, 3}, {1, 0, 0}},
                                           {{0, 3, 0}, {0, 1, 0}},     // parallel to up
                                           {{0, -1, 0}, {0, 1, 0}},    // opposite to up
                                           {{1, 0, 0}, {0, 0, 0}}}) {  // no up at all
        SCOPED_TRACE(testing::Message() << c.forward.x << " " << c.forward.y << " " << c.forward.z);
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        // Parallel or missing up vectors make the cross product zero, and normalising that without
        // a fallback would give NaN.
        EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
        EXPECT_NEAR(q.SqrMagnitude(), 1.0f, 1e-5f);
        ExpectVec(q * Vector3::Forward(), c.forward.Normalized());
        // Up stays in the plane of forward and the wanted up, on the wanted side.
        const Vector3 up = q * Vector3::Up();
        // If forward and up are parallel, or up is zero, they span no plane. The roll is then a
        // free choice, and only the unit length and the forward direction are checked.
        if (Vector3::Cross(c.forward, c.up).SqrMagnitude() > 1e-6f) {
            // The cross product is the normal of the plane through forward and the wanted up, so a
            // zero dot product means that the resulting up lies in that plane. The opposite vector
            // would pass this too, which is why the sign is checked next.
            EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(c.forward.Normalized(), c.up.Normalized()).Normalized()), 0,
                        1e-5f);
            EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
        }
    }
    // Looking right with world up: a quarter turn about y.
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::Right()) == Quaternion::AngleAxis(90, Vector3::Up()));
    // With no direction to look in, the result is the identity.
    const Quaternion zero = Quaternion::LookRotation(Vector3::Zero());
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.w, 1.0f);
}

TEST(Quaternion, FromToRotationIsTheShortestTurn) {
    struct Case {
        Vector3 from, to;
        float angle;
    };
    // The inputs need not be unit length. For the last row the cosine is 1 / (sqrt(2) * sqrt(2)) =
    // 0.5, hence 60 degrees.
    for (const Case& c : std::vector<Case>{{{1, 0, 0}, {0, 1, 0}, 90},
                                           {{0, 0, 2}, {0, 0, 5}, 0},
                                           {{1, 0, 0}, {-3, 0, 0}, 180},
                                           {{0, 1, 0}, {0, -1, 0}, 180},
                                           {{1, 1, 0}, {0, 1, 1}, 60}}) {
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        // For opposite vectors any perpendicular axis gives a valid half turn, so the test checks
        // where the vector lands and the size of the turn, not the axis.
        ExpectVec(q * c.from.Normalized(), c.to.Normalized());
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), c.angle, 1e-3f);
    }
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()) == Quaternion::Identity());
}

TEST(Quaternion, InverseUndoesAndCompositionAppliesRightFirst) {
    const Quaternion q = Quaternion::Euler(30, -70, 110);
    const Vector3 v(1, -2, 0.5f);
    ExpectVec(Quaternion::Inverse(q) * (q * v), v);
    ExpectVec(q.Inverse() * (q * v), v);
    EXPECT_TRUE(q * Quaternion::Inverse(q) == Quaternion::Identity());
    // Inverse of a non-unit quaternion is still the inverse.
    const Quaternion big(q.x * 3, q.y * 3, q.z * 3, q.w * 3);
    // The squared length of big is 9, so the inverse must divide the conjugate by 9. The conjugate
    // alone would give w = 9 here instead of 1.
    const Quaternion one = big * big.Inverse();
    EXPECT_NEAR(one.w, 1.0f, 1e-5f);

    const Quaternion a = Quaternion::AngleAxis(90, Vector3::Up());
    const Quaternion b = Quaternion::AngleAxis(90, Vector3::Right());
    ExpectVec((a * b) * v, a * (b * v));
    // The reverse product would differ: a leaves up alone, and b then takes it to forward.
    ExpectVec((a * b) * Vector3::Up(), Vector3::Right());  // up -b-> forward -a-> right
    // Rotation keeps length.
    EXPECT_NEAR((q * v).Magnitude(), v.Magnitude(), 1e-5f);
}

TEST(Quaternion, SlerpAndLerp) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::AngleAxis(90, Vector3::Up());
    EXPECT_TRUE(Quaternion::Slerp(a, b, 0.5f) == Quaternion::AngleAxis(45, Vector3::Up()));
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 1e-3f);
    // Slerp clamps its factor, so 2 stops at b and -1 at a. SlerpUnclamped carries on at the same
    // rate, and 2 * 90 gives 180 degrees.
    EXPECT_TRUE(Quaternion::Slerp(a, b, 2.0f) == b);
    EXPECT_TRUE(Quaternion::Slerp(a, b, -1.0f) == a);
    EXPECT_TRUE(Quaternion::SlerpUnclamped(a, b, 2.0f) == Quaternion::AngleAxis(180, Vector3::Up()));
    // The shorter way, even when b is given with the opposite sign.
    const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    // Taken literally, negB is a turn of -270 degrees, and halfway there would be -135. Flipping
    // one sign first gives the expected 45.
    EXPECT_TRUE(Quaternion::Slerp(a, negB, 0.5f) == Quaternion::AngleAxis(45, Vector3::Up()));
    // Lerp matches Slerp at the halfway point by symmetry, so the same expected value works for
    // both.
    EXPECT_TRUE(Quaternion::Lerp(a, negB, 0.5f) == Quaternion::AngleAxis(45, Vector3::Up()));
    EXPECT_TRUE(Quaternion::Lerp(a, b, 3.0f) == b);
    // Nearly equal rotations do not divide by zero.
    const Quaternion c = Quaternion::AngleAxis(0.001f, Vector3::Up());
    // The sine of the angle between a and c is almost zero, and the usual slerp weights divide by
    // it.
    const Quaternion mid = Quaternion::Slerp(a, c, 0.5f);
    EXPECT_FALSE(std::isnan(mid.w));
    EXPECT_TRUE(Quaternion::Slerp(a, a, 0.5f) == a);
}

TEST(Quaternion, AngleRotateTowardsAndEquality) {
    const Quaternion a = Quaternion::Euler(0, 10, 0);
    const Quaternion b = Quaternion::Euler(0, 100, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(a, a), 0, 1e-3f);
    // Angle returns the smaller turn, so 270 degrees about y counts as 90 the other way.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(270, Vector3::Up())), 90, 1e-3f);
    // RotateTowards takes its step in degrees. 30 of the 90 between a and b leaves the result 30
    // from a, while a step of 300 stops at b without overshooting.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30, 1e-3f);
    EXPECT_TRUE(Quaternion::RotateTowards(a, b, 300) == b);
    // q and -q are the same rotation.
    EXPECT_TRUE(b == Quaternion(-b.x, -b.y, -b.z, -b.w));
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    // The tolerance of operator== must stay tight enough to tell a single degree from no turn.
    EXPECT_FALSE(Quaternion::Identity() == Quaternion::AngleAxis(1, Vector3::Up()));

    float angle = 0;
    Vector3 axis;
    Quaternion::AngleAxis(40, Vector3(0, 0, -2)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 40, 1e-3f);
    // The axis comes back at unit length although (0, 0, -2) went in.
    ExpectVec(axis, Vector3::Back());
    Quaternion n(0, 0, 0, 3);
    n.Normalize();
    EXPECT_EQ(n.w, 1.0f);
    // A zero quaternion has no direction to keep, so normalising it falls back to w = 1 as in the
    // identity. Default construction gives the same w.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized().w, 1.0f);
    EXPECT_EQ(Quaternion().w, 1.0f);
}

}  // namespace
}  // namespace Engine
