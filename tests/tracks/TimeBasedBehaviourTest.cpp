/*
 * Calls clip behaviours directly, with hand-made frame data and no world or player. Recording
 * keeps what Interpolate receives, so the tests can see which normalised time ProcessFrame and
 * OnLeave hand over. The remaining tests treat FlickerFactor and ClipTimeRemainder as plain
 * functions of time and check their periods and edge inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/Random.h"
#include "tracks/TimeBasedBehaviour.h"

namespace Velmora::Tracks {
namespace {

class Recording : public TimeBasedBehaviour {
public:
    void Interpolate(float t) override { written.push_back(t); }
    std::vector<float> written;
};

Engine::FrameInfo At(double local, double length) {
    Engine::FrameInfo info;
    info.localTime = local;
    info.duration = length;
    return info;
}

TEST(TimeBasedBehaviour, WritesTheNormalisedTimeEachFrameAndTheConventionsValueOnLeaving) {
    struct Case {
        const char* name;
        double leftAt;
        bool stillPlaying;
        float written;
    };
    // Each case first processes 2 s of a 4 s clip, which writes 0.5, and then leaves. Leaving
    // while still playing writes 1 on either side of the clip; pausing or stopping writes 0,
    // unless the playhead stands exactly at the end.
    const Case cases[] = {
        {"the playhead moved past the end", 5.0, true, 1.0f},
        {"the playhead moved back before the start", -1.0, true, 1.0f},
        {"paused mid-way", 2.0, false, 0.0f},
        {"stopped mid-way", 1.0, false, 0.0f},
        {"paused exactly at the end", 4.0, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording clip;
        clip.ProcessFrame(At(2.0, 4.0), nullptr);
        clip.OnLeave(At(c.leftAt, 4.0), c.stillPlaying);
        ASSERT_EQ(clip.written.size(), 2u);
        EXPECT_FLOAT_EQ(clip.written[0], 0.5f);
        EXPECT_FLOAT_EQ(clip.written[1], c.written);
    }
}

TEST(TimeBasedBehaviour, FlickerRepeatsEveryPeriodOfItsCurve) {
    // The last key is at 0.5, which makes that the period: 0.6 and 1.1 both come back to 0.1, and
    // 0.75 lands on the peak at 0.25.
    Engine::AnimationCurve flicker({{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}});
    EXPECT_FLOAT_EQ(FlickerFactor(flicker, 0.1f), FlickerFactor(flicker, 0.6f));
    EXPECT_FLOAT_EQ(FlickerFactor(flicker, 0.1f), FlickerFactor(flicker, 1.1f));
    EXPECT_FLOAT_EQ(FlickerFactor(flicker, 0.75f), 1.0f);
    EXPECT_FLOAT_EQ(FlickerFactor(Engine::AnimationCurve::Constant(0, 1, 0), 3.3f), 0.0f);
    EXPECT_FLOAT_EQ(FlickerFactor(Engine::AnimationCurve(), 3.3f), 0.0f);
}

TEST(TimeBasedBehaviour, TheClipTimeRemainderIsFmodBitForBit) {
    Engine::RandomGenerator random(11);
    for (int i = 0; i < 200000; ++i) {
        const float period = i % 3 == 0 ? random.Range(0.01f, 2.0f) : static_cast<float>(random.Range(1, 40)) * 0.05f;
        // Every fifth time is a multiple of the period rounded to float, so its remainder falls
        // near 0 or just below the period, where rounding matters most.
        const float time =
            i % 5 == 0 ? period * static_cast<float>(random.Range(0, 5000)) : random.Range(0.0f, 20000.0f);
        ASSERT_EQ(ClipTimeRemainder(time, period), std::fmod(time, period)) << time << " mod " << period;
    }
    for (const float time : {-1.5f, 0.0f, 1e9f})
        EXPECT_EQ(ClipTimeRemainder(time, 0.3f), std::fmod(time, 0.3f)) << time;
    // NaN compares unequal even to itself, so a zero period needs isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(ClipTimeRemainder(1.0f, 0.0f)));
}

}  // namespace
}  // namespace Velmora::Tracks
