#include <gtest/gtest.h>

#include <vector>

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
    Engine::AnimationCurve flicker({{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}});
    EXPECT_FLOAT_EQ(FlickerFactor(flicker, 0.1f), FlickerFactor(flicker, 0.6f));
    EXPECT_FLOAT_EQ(FlickerFactor(flicker, 0.1f), FlickerFactor(flicker, 1.1f));
    EXPECT_FLOAT_EQ(FlickerFactor(flicker, 0.75f), 1.0f);
    EXPECT_FLOAT_EQ(FlickerFactor(Engine::AnimationCurve::Constant(0, 1, 0), 3.3f), 0.0f);
    EXPECT_FLOAT_EQ(FlickerFactor(Engine::AnimationCurve(), 3.3f), 0.0f);
}

}  // namespace
}  // namespace Velmora::Tracks
