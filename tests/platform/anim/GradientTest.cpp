/*
 * Checks how a Gradient turns a time into a colour: blending between keys, stepping in Fixed mode,
 * clamping the time, and what SetKeys does to the lists it is given. Expected results are rows of
 * a time and four channels; ExpectSamples evaluates the gradient at the time of a row and passes
 * the colour to ExpectColor for comparison. Colour keys and alpha keys are separate lists, so
 * several rows sit where one list has moved on and the other has not.
 */
#include "platform/anim/Gradient.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace Engine {
namespace {

constexpr float EPS = 1e-5f;

void ExpectColor(const Color& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, EPS);
    EXPECT_NEAR(c.g, g, EPS);
    EXPECT_NEAR(c.b, b, EPS);
    EXPECT_NEAR(c.a, a, EPS);
}

const Color RED(1, 0, 0);
const Color GREEN(0, 1, 0);
const Color BLUE(0, 0, 1);

struct Sample {
    float time;
    float r, g, b, a;
};

void ExpectSamples(const Gradient& g, const std::vector<Sample>& samples) {
    for (const Sample& s : samples) {
        // ExpectColor fails on the same source lines for every row, so the trace is what tells
        // which time was wrong.
        SCOPED_TRACE(testing::Message() << "t = " << s.time);
        ExpectColor(g.Evaluate(s.time), s.r, s.g, s.b, s.a);
    }
}

TEST(Gradient, WithoutKeysIsOpaqueWhite) {
    Gradient empty;
    empty.SetKeys({}, {});
    ExpectSamples(Gradient(), {{0, 1, 1, 1, 1}, {0.5f, 1, 1, 1, 1}, {1, 1, 1, 1, 1}});
    ExpectSamples(empty, {{0, 1, 1, 1, 1}, {0.7f, 1, 1, 1, 1}});
    // Colour and alpha fall back independently.
    ExpectSamples(Gradient({{RED, 0}}, {}), {{0.3f, 1, 0, 0, 1}});
    ExpectSamples(Gradient({}, {{0.25f, 0}}), {{0.3f, 1, 1, 1, 0.25f}});
}

TEST(Gradient, BlendInterpolatesNeighbouringKeys) {
    const Color left(0.2f, 0.4f, 0.6f);
    const Color mid(1.0f, 0.0f, 0.0f);
    const Color right(0.0f, 0.0f, 1.0f);
    // Four colour keys with inner keys at 0.2 / 0.8, alpha rising to 1 at 0.5.
    const Gradient g({{left, 0}, {mid, 0.2f}, {mid, 0.8f}, {right, 1}}, {{0, 0}, {1, 0.5f}});
    // Keys are written value first, then time. At 0.1 the colour is halfway from left to mid, so r
    // = (0.2 + 1.0) / 2 = 0.6, while alpha has gone 0.1 / 0.5 = 0.2 of its own way.
    ExpectSamples(g, {
                         {0.0f, 0.2f, 0.4f, 0.6f, 0.0f},
                         {0.1f, 0.6f, 0.2f, 0.3f, 0.2f},
                         {0.2f, 1.0f, 0.0f, 0.0f, 0.4f},
                         {0.5f, 1.0f, 0.0f, 0.0f, 1.0f},
                         {0.9f, 0.5f, 0.0f, 0.5f, 1.0f},
                         {1.0f, 0.0f, 0.0f, 1.0f, 1.0f},
                     });
    // Keys that do not reach the ends hold their values beyond them.
    ExpectSamples(Gradient({{RED, 0.25f}, {BLUE, 0.75f}}, {{1, 0.5f}}),
                  {{0.0f, 1, 0, 0, 1}, {0.5f, 0.5f, 0, 0.5f, 1}, {1.0f, 0, 0, 1, 1}});
}

TEST(Gradient, FixedTakesTheFirstKeyAtOrAfterTheTime) {
    // A time equal to a key's time still takes that key, so 0.25 is RED and 0.26 is already GREEN.
    // Alpha steps on its own times: 0.2 up to 0.3, then 0.6.
    const Gradient g({{RED, 0.25f}, {GREEN, 0.5f}, {BLUE, 1.0f}}, {{0.2f, 0.3f}, {0.6f, 0.6f}}, GradientMode::Fixed);
    ExpectSamples(g, {
                         {0.0f, 1, 0, 0, 0.2f},
                         {0.25f, 1, 0, 0, 0.2f},
                         {0.26f, 0, 1, 0, 0.2f},
                         {0.3f, 0, 1, 0, 0.2f},
                         {0.31f, 0, 1, 0, 0.6f},
                         {0.5f, 0, 1, 0, 0.6f},
                         {0.51f, 0, 0, 1, 0.6f},
                         {0.7f, 0, 0, 1, 0.6f},  // after the last alpha key: the last
                         {1.0f, 0, 0, 1, 0.6f},
                     });
}

TEST(Gradient, ClampsTheFactor) {
    const Gradient g({{RED, 0}, {BLUE, 1}}, {{0, 0}, {1, 1}});
    ExpectColor(g.Evaluate(-3.0f), 1, 0, 0, 0);
    ExpectColor(g.Evaluate(7.0f), 0, 0, 1, 1);
    // NaN has no order against the ends of the range; it must give the colour at time 0.
    ExpectColor(g.Evaluate(std::nanf("")), 1, 0, 0, 0);
}

TEST(Gradient, ColourKeyAlphaIsNotUsed) {
    const Gradient g({{Color(1, 0, 0, 0.0f), 0}}, {{0.75f, 0}});
    EXPECT_EQ(g.colorKeys()[0].color.a, 1.0f);
    ExpectColor(g.Evaluate(0.5f), 1, 0, 0, 0.75f);
}

TEST(Gradient, SetKeysSortsClampsAndKeepsTheFirstEight) {
    Gradient g;
    // Reordering and clamping still return true: BLUE goes from 1.5 to 1 and ends last, RED from
    // -1 to 0 and comes first.
    EXPECT_TRUE(g.SetKeys({{BLUE, 1.5f}, {RED, -1.0f}, {GREEN, 0.5f}}, {{0.5f, 0.9f}, {1.0f, 0.1f}}));
    ASSERT_EQ(g.colorKeys().size(), 3u);
    EXPECT_EQ(g.colorKeys()[0].time, 0.0f);
    EXPECT_EQ(g.colorKeys()[0].color.r, 1.0f);
    EXPECT_EQ(g.colorKeys()[1].time, 0.5f);
    EXPECT_EQ(g.colorKeys()[2].time, 1.0f);
    EXPECT_EQ(g.colorKeys()[2].color.b, 1.0f);
    EXPECT_EQ(g.alphaKeys()[0].alpha, 1.0f);

    std::vector<GradientColorKey> nine;
    std::vector<GradientAlphaKey> eight;
    // Times fall as i grows, so the key given last would sort first. Cutting after the sort would
    // drop r = 0 instead of r = 8.
    for (int i = 0; i < 9; ++i)
        nine.push_back({Color(static_cast<float>(i), 0, 0), 1.0f - static_cast<float>(i) / 8.0f});
    for (int i = 0; i < 8; ++i) eight.push_back({static_cast<float>(i) / 8.0f, static_cast<float>(i) / 8.0f});
    EXPECT_FALSE(g.SetKeys(nine, eight));
    ASSERT_EQ(g.colorKeys().size(), Gradient::MAX_KEYS);
    // The ninth key as given (r = 8, at time 0) is the one dropped.
    for (const GradientColorKey& k : g.colorKeys()) EXPECT_NE(k.color.r, 8.0f);
    EXPECT_EQ(g.alphaKeys().size(), 8u);
    // Exactly eight keys is within the limit.
    EXPECT_TRUE(g.SetKeys(std::vector<GradientColorKey>(nine.begin(), nine.begin() + 8), eight));
}

}  // namespace
}  // namespace Engine
