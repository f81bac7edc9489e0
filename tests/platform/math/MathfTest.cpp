/*
 * Pins the scalar math helpers at their edges: factors outside 0..1, empty or reversed ranges,
 * negative inputs to the wrapping functions, and angles that cross 0. Most checks are tables or
 * single calls with hand-worked results. The noise tests instead sample a wide area and judge
 * range, mean and step size, so they hold for any reasonable noise field and not just for one set
 * of values.
 */
#include "platform/math/Mathf.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace Engine {
namespace {

using namespace Mathf;

TEST(Mathf, LerpClampsItsFactorAndLerpUnclampedDoesNot) {
    struct Case {
        float t, lerp, unclamped;
    };
    for (const Case& c : std::vector<Case>{{-0.5f, 2, 0}, {0, 2, 2}, {0.25f, 3, 3}, {1, 6, 6}, {1.5f, 6, 8}}) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(Lerp(2, 6, c.t), c.lerp);
        EXPECT_FLOAT_EQ(LerpUnclamped(2, 6, c.t), c.unclamped);
    }
}

TEST(Mathf, InverseLerpClampsAndIsZeroForAnEmptyRange) {
    struct Case {
        float a, b, v, expected;
    };
    // The result is (v - a) / (b - a), clamped to 0..1. For the decreasing range, (10 - 40) / (0 -
    // 40) = 0.75. When a equals b the quotient is undefined, so 0 is expected wherever v lies.
    for (const Case& c : std::vector<Case>{{0, 10, 5, 0.5f},
                                           {0, 10, -3, 0},
                                           {0, 10, 12, 1},
                                           {40, 0, 10, 0.75f},  // a decreasing range
                                           {40, 0, 50, 0},
                                           {3, 3, 3, 0},
                                           {3, 3, 100, 0}}) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.v);
        EXPECT_FLOAT_EQ(InverseLerp(c.a, c.b, c.v), c.expected);
    }
}

TEST(Mathf, RepeatAndPingPongWrapNegativeValues) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // Repeat wraps upwards into 0..length, so -4 with length 3 gives 2, where a plain fmod would
    // give -1. PingPong has a period of twice the length: 3.5 is 0.5 past the turn at 3, so it
    // comes back to 2.5.
    for (const Case& c : std::vector<Case>{{0.5f, 3, 0.5f, 0.5f},
                                           {3.5f, 3, 0.5f, 2.5f},
                                           {-0.5f, 3, 2.5f, 0.5f},
                                           {-4, 3, 2, 2},
                                           {7, 3, 1, 1},
                                           {-720.25f, 360, 359.75f, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << c.t << " mod " << c.length);
        EXPECT_NEAR(Repeat(c.t, c.length), c.repeat, 1e-4f);
        EXPECT_NEAR(PingPong(c.t, c.length), c.pingPong, 1e-4f);
    }
    EXPECT_EQ(Repeat(5, 0), 0.0f);  // no NaN from a zero length
}

TEST(Mathf, ApproximatelyIsRelativeWithATinyAbsoluteFloor) {
    EXPECT_TRUE(Approximately(0.1f + 0.2f, 0.3f));
    // These pairs bracket the relative tolerance: a difference of 0.5 in a million passes and 2 in
    // a million fails. Near zero the floor is so small that 1e-9 already differs from 0.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(1e6f, 1e6f + 2.0f));
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Approximately(0.0f, 0.0f));
    EXPECT_TRUE(Approximately(0.0f, -0.0f));
    EXPECT_FALSE(Approximately(0.0f, 1e-9f));
}

TEST(Mathf, ScalarHelpers) {
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_EQ(Clamp(-1.5f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Sign(0.0f), 1.0f);
    EXPECT_EQ(Sign(-2.0f), -1.0f);
    EXPECT_EQ(MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(MoveTowards(0, 2, 3), 2.0f);
    EXPECT_EQ(MoveTowards(5, -10, 3), 2.0f);
    EXPECT_FLOAT_EQ(SmoothStep(0, 10, 0.5f), 5.0f);
    // The curve is t * t * (3 - 2t), so 0.25 gives 0.0625 * 2.5 = 0.15625 of the range.
    EXPECT_FLOAT_EQ(SmoothStep(0, 10, 0.25f), 10 * 0.15625f);
    EXPECT_FLOAT_EQ(SmoothStep(0, 10, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20.0f);
    // 540 wraps to 180, and an exact half turn is reported as +180, not -180.
    EXPECT_FLOAT_EQ(DeltaAngle(0, 540), 180.0f);
    // LerpAngle adds a share of the shortest turn to the start and does not wrap the result: 350 +
    // 20 * 0.5 = 360. In the next line the factor 2 is clamped to 1, giving 10 - 20 = -10.
    EXPECT_FLOAT_EQ(LerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(LerpAngle(10, 350, 2.0f), -10.0f);
    EXPECT_NEAR(90.0f * DEG2RAD, PI / 2, 1e-7f);
    EXPECT_NEAR(PI * RAD2DEG, 180.0f, 1e-4f);
}

TEST(PerlinNoise, StaysInRangeAndVaries) {
    // The limits start at the opposite ends of the range, so the first samples replace them.
    float lo = 1, hi = 0;
    double sum = 0;
    int n = 0;
    for (float y = -20; y < 20; y += 0.173f)
        for (float x = -20; x < 20; x += 0.191f) {
            const float v = PerlinNoise(x, y);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
            ++n;
        }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    // Real noise, not a constant or a narrow band.
    EXPECT_LT(lo, 0.25f);
    EXPECT_GT(hi, 0.75f);
    EXPECT_NEAR(sum / n, 0.5, 0.05);
}

TEST(PerlinNoise, IsDeterministicAndContinuous) {
    const float points[][2] = {{0.3f, 0.7f}, {12.9f, -3.1f}, {-100.5f, 42.25f}, {1e5f + 0.5f, 0.25f}};
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
        EXPECT_EQ(PerlinNoise(p[0], p[1]), PerlinNoise(p[0], p[1]));
    }
    // Gradient noise changes by at most a few times the step, also across cell borders.
    float worst = 0;
    for (float x = -3; x < 3; x += 0.01f)
        for (float y : {-1.999f, -0.5f, 0.001f, 2.5f}) {
            // The step is 0.001, so the limit of 0.005 below allows a slope of at most about 5 per
            // unit. Swapping the arguments in the second check tests the other axis.
            worst = std::max(worst, std::fabs(PerlinNoise(x + 0.001f, y) - PerlinNoise(x, y)));
            worst = std::max(worst, std::fabs(PerlinNoise(y, x + 0.001f) - PerlinNoise(y, x)));
        }
    EXPECT_LT(worst, 0.005f);
    // The lattice points sit at the middle of the range, and neighbouring cells differ.
    EXPECT_FLOAT_EQ(PerlinNoise(3, -7), 0.5f);
    // Both points are the centre of their cell, so equal values would mean that the pattern
    // repeats from cell to cell.
    EXPECT_NE(PerlinNoise(0.5f, 0.5f), PerlinNoise(1.5f, 0.5f));
    EXPECT_EQ(PerlinNoise(std::nanf(""), 1), 0.5f);
}

}  // namespace
}  // namespace Engine
