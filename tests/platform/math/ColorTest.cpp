/*
 * Pins down the arithmetic, HSV conversion and byte conversion of the float Color and the 8-bit
 * Color32. Float results go through ExpectColor, which allows a small error, while Color32 results
 * are compared exactly because truncation to bytes is part of the contract. The HSV and byte
 * conversion tests walk tables of cases, with a trace naming the failing row.
 */
#include "platform/math/Color.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/math/Color32.h"

namespace Engine {
namespace {

// The tolerance is absolute and per channel. EXPECT rather than ASSERT lets one call report every
// channel that differs.
void ExpectColor(const Color& c, const Color& e, float eps = 1e-5f) {
    EXPECT_NEAR(c.r, e.r, eps);
    EXPECT_NEAR(c.g, e.g, eps);
    EXPECT_NEAR(c.b, e.b, eps);
    EXPECT_NEAR(c.a, e.a, eps);
}

TEST(Color, BlendsPerChannel) {
    const Color a(0.2f, 0.4f, 0.6f, 1.0f), b(1.0f, 0.0f, 0.2f, 0.0f);
    ExpectColor(a + b, {1.2f, 0.4f, 0.8f, 1.0f});
    ExpectColor(a - b, {-0.8f, 0.4f, 0.4f, 1.0f});
    ExpectColor(a * b, {0.2f, 0.0f, 0.12f, 0.0f});
    // Scaling by a number includes alpha, so 1 becomes 2 and nothing is clamped.
    ExpectColor(a * 2.0f, {0.4f, 0.8f, 1.2f, 2.0f});
    ExpectColor(a / 2.0f, {0.1f, 0.2f, 0.3f, 0.5f});
    ExpectColor(Color::Lerp(a, b, 0.5f), {0.6f, 0.2f, 0.4f, 0.5f});
    // Lerp limits t to 1, so 4 lands on b; LerpUnclamped extrapolates, so red at t = 2 is 0.2 + 2
    // * 0.8 = 1.8.
    ExpectColor(Color::Lerp(a, b, 4.0f), b);
    ExpectColor(Color::LerpUnclamped(a, b, 2.0f), {1.8f, -0.4f, -0.2f, -1.0f});
    EXPECT_EQ(Color(1, 0, 0).a, 1.0f);
    EXPECT_EQ(Color().a, 0.0f);
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f) == Color::Gray());
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f + 1e-4f) != Color::Gray());
    EXPECT_FLOAT_EQ(Color::White().Grayscale(), 1.0f);
    EXPECT_FLOAT_EQ(Color(1, 0, 0).Grayscale(), 0.299f);
    EXPECT_FLOAT_EQ(Color(0.3f, 2.5f, 0.1f, 9.0f).MaxColorComponent(), 2.5f);
}

TEST(Color, HsvRoundTrip) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // Hue is a fraction of a full turn. For (0.2, 0.4, 0.6) the spread is 0.4, so s = 0.4 / 0.6
    // and h = (4 - 0.5) / 6 = 7/12. Greys have no hue and black no saturation; both must come back
    // as 0.
    for (const Case& c : std::vector<Case>{{{1, 0, 0}, 0, 1, 1},
                                           {{0, 1, 0}, 1.0f / 3, 1, 1},
                                           {{0, 0, 1}, 2.0f / 3, 1, 1},
                                           {{1, 1, 0}, 1.0f / 6, 1, 1},
                                           {{1, 0, 1}, 5.0f / 6, 1, 1},
                                           {{0.5f, 0.5f, 0.5f}, 0, 0, 0.5f},
                                           {{0, 0, 0}, 0, 0, 0},
                                           {{0.2f, 0.4f, 0.6f}, 7.0f / 12, 2.0f / 3, 0.6f},
                                           {{0.9f, 0.1f, 0.3f}, 0.9583333f, 0.8888889f, 0.9f},
                                           {{2.0f, 1.0f, 0.0f}, 1.0f / 12, 1, 2.0f}}) {  // bright colour, v > 1
        SCOPED_TRACE(testing::Message() << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b);
        // Start outside the expected results, so an output left unwritten fails even where 0 is
        // expected.
        float h = -1, s = -1, v = -1;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        ExpectColor(Color::HSVToRGB(h, s, v), {c.rgb.r, c.rgb.g, c.rgb.b, 1.0f});
    }
    // Hue wraps: 1 is red again.
    ExpectColor(Color::HSVToRGB(1.0f, 1, 1), Color::Red());
    ExpectColor(Color::HSVToRGB(1.5f, 1, 1), Color::Cyan());
    // Darkening by value keeps the hue (what fading a section colour does).
    float h, s, v;
    Color::RGBToHSV({0.8f, 0.4f, 0.2f}, h, s, v);
    ExpectColor(Color::HSVToRGB(h, s, v * 0.5f), {0.4f, 0.2f, 0.1f, 1.0f});
}

TEST(Color32, ConversionFromColorClampsAndTruncates) {
    struct Case {
        float channel;
        uint8_t byte;
    };
    // Channels are limited to 0..1, scaled by 255 and cut, not rounded: 0.999 gives 254.745, hence
    // 254. NaN must become 0.
    for (const Case& c : std::vector<Case>{{0.0f, 0},
                                           {0.999f, 254},
                                           {1.0f, 255},
                                           {1.5f, 255},
                                           {-0.1f, 0},
                                           {0.5f, 127},
                                           {0.0039f, 0},
                                           {std::nanf(""), 0}}) {
        SCOPED_TRACE(c.channel);
        const Color32 b(Color(c.channel, c.channel, c.channel, c.channel));
        EXPECT_EQ(b.r, c.byte);
        EXPECT_EQ(b.a, c.byte);
        EXPECT_EQ(Color32::FromColor(Color(0, c.channel, 0, 1)).g, c.byte);
    }
    const Color back = Color32(255, 51, 0, 128).ToColor();
    ExpectColor(back, {1.0f, 0.2f, 0.0f, 128.0f / 255.0f});
    // Every byte survives the trip through a float colour, despite the truncation.
    for (int i = 0; i < 256; ++i) {
        // The counter is an int because a uint8_t would wrap before reaching 256 and never end the
        // loop.
        const uint8_t v = static_cast<uint8_t>(i);
        EXPECT_EQ(Color32(Color32(v, v, v, v).ToColor()), Color32(v, v, v, v)) << i;
    }
}

TEST(Color32, LerpTruncates) {
    const Color32 a(0, 10, 255, 255), b(255, 0, 0, 255);
    EXPECT_EQ(Color32::Lerp(a, b, 0.5f), Color32(127, 5, 127, 255));
    // Falling channels truncate too: 255 * 0.001 = 0.255 becomes 0.
    EXPECT_EQ(Color32::Lerp(a, b, 0.999f), Color32(254, 0, 0, 255));
    EXPECT_EQ(Color32::Lerp(a, b, 7.0f), b);
    // Extrapolated channels saturate instead of wrapping: red reaches 510 and stays at 255, green
    // reaches -10 and stays at 0.
    EXPECT_EQ(Color32::LerpUnclamped(a, b, 2.0f), Color32(255, 0, 0, 255));
    EXPECT_EQ(Color32::LerpUnclamped(a, b, -1.0f), Color32(0, 20, 255, 255));
}

}  // namespace
}  // namespace Engine
