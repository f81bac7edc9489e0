#include "platform/math/GradientNoise.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace Engine {
namespace {

using GradientNoise::Sample;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(GradientNoise, StaysInRangeVariesAndAveragesZero) {
    for (uint32_t seed : {0u, 1u, 77u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        float lo = 1, hi = -1;
        double sum = 0, sumSq = 0;
        int n = 0;
        for (float y = -40; y < 40; y += 0.173f)
            for (float x = -40; x < 40; x += 0.191f) {
                const float v = Sample(x, y, seed);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                sum += v;
                sumSq += static_cast<double>(v) * v;
                ++n;
            }
        EXPECT_GE(lo, -1.0f);
        EXPECT_LE(hi, 1.0f);
        // Real noise over the whole range, not a constant or a narrow band.
        EXPECT_LT(lo, -0.5f);
        EXPECT_GT(hi, 0.5f);
        EXPECT_NEAR(sum / n, 0.0, 0.03);
        const double spread = std::sqrt(sumSq / n);
        EXPECT_GT(spread, 0.15);
        EXPECT_LT(spread, 0.5);
    }
    // Zero at the lattice points, far out and at negative cells too.
    for (float p : {0.0f, 3.0f, -7.0f, 100000.0f, -4194303.0f}) EXPECT_EQ(Sample(p, -p + 1, 5), 0.0f) << p;
}

TEST(GradientNoise, IsSmoothAcrossCellBorders) {
    // First and second differences taken just left and just right of a border agree (the quintic
    // fade has continuous first and second derivatives), and steps stay small everywhere.
    const float h = 1.0f / 64.0f;  // exact in float, so the points sit symmetrically on the border
    float worstSlope = 0, worstCurve = 0, worstStep = 0;
    for (int cell = -6; cell <= 6; ++cell)
        for (float across = -2.3f; across < 2.3f; across += 0.37f) {
            const float k = static_cast<float>(cell);
            for (int axis = 0; axis < 2; ++axis) {
                auto f = [&](float t) { return axis == 0 ? Sample(t, across, 9) : Sample(across, t, 9); };
                const float left = (f(k) - f(k - h)) / h, right = (f(k + h) - f(k)) / h;
                const float curveLeft = (f(k) - 2 * f(k - h) + f(k - 2 * h)) / (h * h);
                const float curveRight = (f(k + 2 * h) - 2 * f(k + h) + f(k)) / (h * h);
                worstSlope = std::max(worstSlope, std::fabs(left - right));
                worstCurve = std::max(worstCurve, std::fabs(curveLeft - curveRight));
                for (float t = k; t < k + 1; t += 0.01f)
                    worstStep = std::max(worstStep, std::fabs(f(t + 1e-3f) - f(t)));
            }
        }
    EXPECT_LT(worstSlope, 0.15f);
    EXPECT_LT(worstCurve, 4.0f);  // about 1.7 here; a cubic fade (no continuous curvature) gives 11
    EXPECT_LT(worstStep, 0.005f);
}

TEST(GradientNoise, IsDeterministicBatchEqualsScalarAndSeedsDiffer) {
    std::vector<float> xs, ys;
    for (int i = 0; i < 37; ++i) {
        xs.push_back(-50.0f + 2.71f * static_cast<float>(i));
        ys.push_back(13.0f - 0.93f * static_cast<float>(i * i % 17));
    }
    // Awkward inputs: none may crash or give anything outside the range.
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {std::nanf(""), inf, -inf, 1e30f, -1e30f, 4194304.5f, -0.0f}) {
        xs.push_back(v);
        ys.push_back(0.5f);
    }
    for (size_t n : {size_t{1}, size_t{7}, size_t{8}, size_t{9}, xs.size()}) {
        SCOPED_TRACE(n);
        std::vector<float> out(n, 99.0f);
        Sample(xs.data(), ys.data(), out.data(), n, 3);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_TRUE(SameBits(out[i], Sample(xs[i], ys[i], 3))) << i;
            EXPECT_TRUE(out[i] >= -1.0f && out[i] <= 1.0f) << i;
        }
    }
    // Beyond the limit the field is that of the limit; NaN is the lower limit.
    EXPECT_TRUE(SameBits(Sample(1e30f, 0.5f, 3), Sample(GradientNoise::LIMIT, 0.5f, 3)));
    EXPECT_TRUE(SameBits(Sample(std::nanf(""), 0.5f, 3), Sample(-GradientNoise::LIMIT, 0.5f, 3)));

    // Neighbouring seeds give unrelated fields.
    double dot = 0, aa = 0, bb = 0;
    for (float y = 0.25f; y < 30; y += 0.5f)
        for (float x = 0.25f; x < 30; x += 0.5f) {
            const double a = Sample(x, y, 1), b = Sample(x, y, 2);
            dot += a * b;
            aa += a * a;
            bb += b * b;
        }
    EXPECT_LT(std::fabs(dot / std::sqrt(aa * bb)), 0.1);
}

// The field is part of every noisy particle run: a change to it changes runs, so it shows here.
TEST(GradientNoise, KeepsItsValues) {
    struct Case {
        float x, y;
        uint32_t seed;
        float value;
    };
    for (const Case& c : std::vector<Case>{
             {0.5f, 0.5f, 0, 0.040851593f},
             {12.9f, -3.1f, 1, 0.0593376122f},
             {-100.5f, 42.25f, 16, 0.0905492008f},
             {1e5f + 0.5f, 0.25f, 1000, -0.0751392618f},
         })
        EXPECT_EQ(Sample(c.x, c.y, c.seed), c.value) << c.x << ", " << c.y << " seed " << c.seed;
}

}  // namespace
}  // namespace Engine
