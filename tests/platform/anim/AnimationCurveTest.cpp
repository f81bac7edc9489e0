/*
 * Checks how a curve turns a time into a value and how its list of keys is edited. Evaluate has to
 * pick the segment around the time and blend its two keys with their tangents, hold the end values
 * outside the keys, and step where a tangent is infinite. The editing calls have to keep the keys
 * sorted by time, since the choice of segment rests on that order, and report where a key ended
 * up. Each test builds its own curves, so the tests share no state and can run in any order.
 */
#include "platform/anim/AnimationCurve.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace Engine {
namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
// For results that go through the Hermite sum; where a key's value should come back untouched, the
// tests compare exactly.
constexpr float EPS = 1e-5f;

std::vector<float> Times(const AnimationCurve& c) {
    std::vector<float> out;
    for (const Keyframe& k : c.keys()) out.push_back(k.time);
    return out;
}

struct EvalCase {
    const char* what;
    AnimationCurve curve;
    float time;
    float expected;
};

// Expected values worked out by hand from the Hermite basis:
// h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2.
TEST(AnimationCurve, EvaluatesHermiteSegments) {
    // Keys are written as time, value, in-tangent, out-tangent. Tangents are slopes per second, so
    // they are multiplied by the segment's width: for "left out-tangent quarter", s = 0.5 / 2 =
    // 0.25, h10 = 0.140625 and h01 = 0.15625, which gives 0.140625 * 2 * 2 + 0.15625 = 0.71875.
    const std::vector<EvalCase> cases = {
        {"ease-in-out middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease-in-out quarter (h01 only)", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease-in-out three quarters", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.75f, 0.84375f},
        {"ease-in-out falling, wider", AnimationCurve::EaseInOut(0, 1, 2, 0), 0.5f, 0.84375f},
        {"ease-in-out falling middle", AnimationCurve::EaseInOut(0, 1, 2, 0), 1.0f, 0.5f},
        {"linear rising", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        {"linear rising late", AnimationCurve::Linear(0, 0, 2, 4), 1.5f, 3.0f},
        {"linear falling, offset", AnimationCurve::Linear(1, 3, 3, -1), 2.0f, 1.0f},
        {"left out-tangent", AnimationCurve({{0, 0, 0, 2}, {2, 1, 0, 0}}), 1.0f, 1.0f},
        {"left out-tangent quarter", AnimationCurve({{0, 0, 0, 2}, {2, 1, 0, 0}}), 0.5f, 0.71875f},
        {"tangent scaled by interval", AnimationCurve({{0, 0, 0, 1}, {4, 0, 0, 0}}), 2.0f, 0.5f},
        {"right in-tangent, its out ignored", AnimationCurve({{0, 0, 0, 0}, {1, 0, 1, 100}}), 0.5f, -0.125f},
        {"left in-tangent ignored", AnimationCurve({{0, 0, 100, 0}, {1, 1, 0, 0}}), 0.5f, 0.5f},
        {"middle segment of four", AnimationCurve({{0, 0}, {1, 1}, {2, 0}, {3, 5}}), 1.5f, 0.5f},
        {"last segment of four", AnimationCurve({{0, 0}, {1, 1}, {2, 0}, {3, 5}}), 2.5f, 2.5f},
        {"exactly on an inner key", AnimationCurve({{0, 0}, {1, 1}, {2, 0}, {3, 5}}), 2.0f, 0.0f},
        {"constant", AnimationCurve::Constant(0, 1, 3), 0.4f, 3.0f},
    };
    for (const EvalCase& c : cases) {
        // Adds the row's name to a failure, which would otherwise show nothing but numbers.
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, EPS);
    }
}

TEST(AnimationCurve, HoldsEndValuesOutsideItsKeys) {
    const AnimationCurve ease = AnimationCurve::EaseInOut(1, 2, 3, 4);
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 1, 1);  // slope must not extrapolate
    for (float t : {0.0f, 1.0f, -100.0f}) EXPECT_FLOAT_EQ(ease.Evaluate(t), 2.0f) << t;
    for (float t : {3.0f, 3.5f, 1e9f}) EXPECT_FLOAT_EQ(ease.Evaluate(t), 4.0f) << t;
    // Carrying the slope of 1 on would give -1 here and 2 on the next line.
    EXPECT_FLOAT_EQ(linear.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(2.0f), 1.0f);
    // NaN fails every ordered comparison, so it is neither before nor after a key; the curve has
    // to settle it, and gives the first key's value.
    EXPECT_FLOAT_EQ(ease.Evaluate(std::nanf("")), 2.0f);
}

TEST(AnimationCurve, NoKeysGiveZeroAndOneKeyGivesItsValue) {
    const AnimationCurve empty;
    AnimationCurve single;
    // The tangents are not 0, so a curve that used them away from its single key would not stay at
    // 7.
    single.AddKey(Keyframe{2.0f, 7.0f, 5.0f, -5.0f});
    for (float t : {-10.0f, 0.0f, 2.0f, 3.0f, 1e6f}) {
        EXPECT_EQ(empty.Evaluate(t), 0.0f) << t;
        EXPECT_EQ(single.Evaluate(t), 7.0f) << t;
    }
}

TEST(AnimationCurve, InfiniteTangentsHoldTheLeftValue) {
    // An infinite tangent put into the Hermite sum would give infinity or NaN, so such a segment
    // has to be treated as a step. Either end can ask for it, with either sign: the first segment
    // by its left key, the second by its right one.
    const AnimationCurve stepOut({{0, 1, 0, INF}, {1, 5, 0, 0}, {2, 9, -INF, 0}, {3, 0, 0, 0}});
    EXPECT_EQ(stepOut.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(stepOut.Evaluate(0.999f), 1.0f);
    EXPECT_EQ(stepOut.Evaluate(1.0f), 5.0f);  // the next key takes over at its own time
    EXPECT_EQ(stepOut.Evaluate(1.5f), 5.0f);  // right key's -inf in-tangent steps too
    EXPECT_EQ(stepOut.Evaluate(2.0f), 9.0f);
    EXPECT_NEAR(stepOut.Evaluate(2.5f), 4.5f, EPS);  // an ordinary segment after the steps
}

TEST(AnimationCurve, AddKeyKeepsKeysSortedAndReturnsTheIndex) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(2, 20), 0u);
    EXPECT_EQ(c.AddKey(0, 0), 0u);
    EXPECT_EQ(c.AddKey(3, 30), 2u);
    EXPECT_EQ(c.AddKey(1, 10), 1u);
    EXPECT_EQ(Times(c), (std::vector<float>{0, 1, 2, 3}));
    EXPECT_EQ(c.length(), 4u);

    // A second key at an existing time goes after it, which makes a jump.
    EXPECT_EQ(c.AddKey(1, 15), 2u);
    EXPECT_EQ(c[1].value, 10.0f);
    EXPECT_EQ(c[2].value, 15.0f);
    // The segment before the jump ends at the first of the two keys, so its middle is half of 10
    // and not of 15.
    EXPECT_NEAR(c.Evaluate(0.5f), 5.0f, EPS);
    EXPECT_EQ(c.Evaluate(1.0f), 15.0f);
}

TEST(AnimationCurve, MoveAndRemoveKeepOrder) {
    AnimationCurve c({{2, 20}, {0, 0}, {1, 10}});  // the constructor sorts
    ASSERT_EQ(Times(c), (std::vector<float>{0, 1, 2}));

    // Moving a key can change its index: time 0 becomes 5, past 1 and 2, so the key goes from
    // index 0 to 2. The result is where to find it from now on.
    EXPECT_EQ(c.MoveKey(0, Keyframe{5, 50}), std::optional<std::size_t>(2));
    EXPECT_EQ(Times(c), (std::vector<float>{1, 2, 5}));
    EXPECT_EQ(c.MoveKey(1, Keyframe{0.5f, 5}), std::optional<std::size_t>(0));
    EXPECT_EQ(Times(c), (std::vector<float>{0.5f, 1, 5}));
    // With three keys, 3 is the first index out of range: there is no result and the keys stay as
    // they were.
    EXPECT_EQ(c.MoveKey(3, Keyframe{9, 9}), std::nullopt);
    EXPECT_EQ(c.length(), 3u);

    EXPECT_TRUE(c.RemoveKey(1));
    EXPECT_EQ(Times(c), (std::vector<float>{0.5f, 5}));
    EXPECT_FALSE(c.RemoveKey(2));
    EXPECT_EQ(c.length(), 2u);
}

TEST(AnimationCurve, KeysSharingATimeJumpToTheLastOfThem) {
    // Both ends are at time 1, so the slope would be 5 divided by 0; the tangents must still come
    // out finite.
    const AnimationCurve linear = AnimationCurve::Linear(1, 0, 1, 5);
    for (const Keyframe& k : linear.keys()) EXPECT_TRUE(std::isfinite(k.inTangent) && std::isfinite(k.outTangent));
    EXPECT_EQ(linear.Evaluate(0.0f), 0.0f);
    EXPECT_EQ(linear.Evaluate(1.0f), 5.0f);

    // The shared time is also the first one: earlier times hold the first key's 0, while time 1
    // itself already gives the last key's 5.
    const AnimationCurve atStart({{1, 0}, {1, 5}, {2, 5}});
    EXPECT_EQ(atStart.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(atStart.Evaluate(1.0f), 5.0f);
    EXPECT_EQ(atStart.Evaluate(1.5f), 5.0f);
}

}  // namespace
}  // namespace Engine
