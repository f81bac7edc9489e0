/*
 * Checks how the light and reflection probe tracks write to their targets, both through a playing
 * timeline and by feeding the flicker behaviour frame times directly. The fixture adds a lamp to
 * the world of EffectTrackWorld; tests author clips on its timeline, call Start, then step with
 * PlayTo or Frames and read the target. Leaving a clip matters as much as playing it: a fade
 * passed while playing keeps its end value, while one stopped midway returns to its start. The
 * last tests cover unsuitable bindings and clip kinds that a track refuses.
 */
#include <functional>

#include "EffectTrackWorld.h"
#include "platform/base/Log.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ReflectionProbe.h"
#include "tracks/LightColorTrack.h"
#include "tracks/LightFlickerTrack.h"
#include "tracks/LightRangeTrack.h"
#include "tracks/LightTrack.h"
#include "tracks/ReflectionProbeTrack.h"

namespace EffectTrackTest {
namespace {

using namespace Velmora::Tracks;

// The lamp is created after the base class has set up world, which its initialiser needs. Its
// intensity starts at 1, which the wrong-binding test relies on.
struct LightTracks : EffectTrackWorld {
    Light* lamp = world.CreateGameObject("Lamp")->AddComponent<Light>();
};

// The tracks that fade one number of their target from a start to an end value.
struct FadeCase {
    const char* name;
    // Reads the live target at each call, so one case can be checked at several times.
    std::function<float()> read;
    std::function<void(LightTracks&)> author;  // a clip from 1 s to 5 s going from 0 to 3
};

// The readers hold the fixture by reference and the probe by pointer, so the cases must not
// outlive either. Each author function creates its track on whatever timeline the fixture holds
// when it is called, which lets the test swap in a new one per run. Only the end values are set,
// as the start values default to 0.
std::vector<FadeCase> FadeCases(LightTracks& f, ReflectionProbe* probe) {
    return {
        {"light intensity", [&f] { return f.lamp->intensity; },
         [](LightTracks& w) {
             LightIntensityAsset a;
             a.endIntensity = 3.0f;
             w.Clip(w.Track<LightTrack>("Intensity", w.lamp), 1.0, 4.0, a);
         }},
        {"light range", [&f] { return f.lamp->range; },
         [](LightTracks& w) {
             LightRangeAsset a;
             a.endRange = 3.0f;
             w.Clip(w.Track<LightRangeTrack>("Range", w.lamp), 1.0, 4.0, a);
         }},
        {"reflection probe intensity", [probe] { return probe->intensity; },
         [probe](LightTracks& w) {
             ReflectionProbeAsset a;
             a.endIntensity = 3.0f;
             w.Clip(w.Track<ReflectionProbeTrack>("Probe", probe), 1.0, 4.0, a);
         }},
    };
}

TEST_F(LightTracks, FadesReachTheMiddleHalfWayTheEndWhenPassedAndTheStartWhenStoppedMidway) {
    ReflectionProbe* probe = world.CreateGameObject("Probe")->AddComponent<ReflectionProbe>();
    for (const FadeCase& c : FadeCases(*this, probe)) {
        SCOPED_TRACE(c.name);
        for (const bool stop : {false, true}) {
            // A new timeline for each run keeps tracks from earlier runs from writing to the same
            // targets. Its 20 s leave room to play on past the clip's end at 5 s.
            timeline = std::make_shared<TimelineAsset>("Effects");
            timeline->SetFixedDuration(20.0);
            c.author(*this);
            Start();
            // PlayTo counts from the player's present time: 3 / 0.25 gives 12 frames. The clip is
            // then 2 s into its 4 s, so the fade from 0 to 3 stands at 1.5.
            PlayTo(3.0);
            EXPECT_FLOAT_EQ(c.read(), 1.5f);
            if (stop) {
                player->Stop();
                EXPECT_FLOAT_EQ(c.read(), 0.0f) << "a clip interrupted mid-way goes back to its start";
            } else {
                // The clip ends at 5 s, so 5.25 s is the first frame beyond it.
                PlayTo(5.25);
                EXPECT_FLOAT_EQ(c.read(), 3.0f) << "passed while playing: the end value";
                PlayTo(6.0);
                EXPECT_FLOAT_EQ(c.read(), 3.0f) << "nothing restores the earlier value";
            }
            player->Stop();
        }
    }
}

TEST_F(LightTracks, ColourFollowsTheGradientAndGoesBackToItsStartWhenStoppedHalfWay) {
    LightColorAsset a;
    a.gradient = Gradient({{Color(1, 0, 0, 1), 0.0f}, {Color(0, 0, 1, 1), 1.0f}}, {});
    Clip(Track<LightColorTrack>("Colour", lamp), 0.0, 4.0, a);
    Start();
    PlayTo(2.0);
    EXPECT_EQ(lamp->color, Color(0.5f, 0.0f, 0.5f, 1.0f));
    // Stopping at 2 s of 4 s interrupts the clip, so the gradient's colour at 0 is written, not
    // the lamp's colour from before the clip.
    player->Stop();
    EXPECT_EQ(lamp->color, Color(1.0f, 0.0f, 0.0f, 1.0f));
}

// The flicker behaviour on its own, fed the clip times a player would give it.
struct Flicker {
    LightIntensityFlickerBehaviour behaviour;
    Light* light;
    // Mind the argument order: the flicker curve comes before the main curve, and as both have the
    // same type a swap would still compile.
    Flicker(Light* l, float start, float end, AnimationCurve flicker, AnimationCurve curve) : light(l) {
        behaviour.startValue = start;
        behaviour.endValue = end;
        behaviour.curve = std::make_shared<const AnimationCurve>(std::move(curve));
        behaviour.flickerCurve = std::make_shared<const AnimationCurve>(std::move(flicker));
    }
    // Runs one frame at the given clip time and returns what was written to the light. The main
    // curve is a constant 1 in these tests, so the duration does not affect the result.
    float At(double local, double duration = 10.0) {
        FrameInfo info;
        info.localTime = local;
        info.duration = duration;
        behaviour.ProcessFrame(info, light);
        return light->intensity;
    }
};

TEST_F(LightTracks, FlickerRepeatsEveryPeriodOfItsCurveAndStaysBetweenStartAndEnd) {
    // Period 0.2 s: five flickers per second of clip time.
    Flicker f(lamp, 1.0f, 3.0f, AnimationCurve({{0.0f, 1.0f}, {0.07f, 0.2f}, {0.2f, 0.9f}}),
              AnimationCurve::Constant(0, 1, 1));
    // The last key, at 0.2 s, sets the period, so 0.05, 0.25, 0.45, 0.65 and 0.85 s all fall on
    // the same point of the curve. The tolerance allows for rounding in the repeated time.
    const float first = f.At(0.05);
    for (int k = 1; k < 5; ++k) EXPECT_NEAR(f.At(0.05 + 0.2 * k), first, 1e-4f) << "period " << k;
    // Rules out a flicker that passes the loop above merely by being constant.
    EXPECT_NE(f.At(0.1), first);

    // A flicker curve that overshoots both ways still gives values between start and end, and
    // reaches both.
    Flicker wild(lamp, 1.0f, 3.0f, AnimationCurve({{0.0f, -0.5f}, {0.1f, 1.5f}, {0.2f, -0.5f}}),
                 AnimationCurve::Constant(0, 1, 1));
    // Both begin outside the range of 1 to 3 on the far side, so the first sample replaces them.
    float low = 10.0f, high = -10.0f;
    // Samples 2 s in steps of 0.005 s, ten periods of 40 samples. The curve spends part of each
    // period below 0 and above 1, so the limits are met exactly without hitting a key.
    for (int i = 0; i < 400; ++i) {
        const float v = wild.At(i * 0.005);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_FLOAT_EQ(low, 1.0f);
    EXPECT_FLOAT_EQ(high, 3.0f);

    // The default flicker curve (constant 0) keeps the start value.
    Flicker still(lamp, 1.0f, 3.0f, LightIntensityFlickerAsset().flickerCurve, AnimationCurve::Constant(0, 1, 1));
    EXPECT_FLOAT_EQ(still.At(0.3), 1.0f);
}

TEST_F(LightTracks, FlickerWrittenOnLeavingUsesTheFactorOfTheLastEvaluatedFrame) {
    // Flicker 0.5 at 0.05 s, 0 at whole periods: leaving at 10 s (a whole number of periods) with
    // the factor read anew would write the start value.
    Flicker f(lamp, 1.0f, 3.0f, AnimationCurve::Linear(0.0f, 0.0f, 0.1f, 1.0f), AnimationCurve::Constant(0, 1, 1));
    // Halfway up the 0.1 s ramp the factor is 0.5, giving 1 + (3 - 1) * 0.5 = 2.
    EXPECT_FLOAT_EQ(f.At(0.05), 2.0f);
    FrameInfo leave;
    leave.localTime = 10.0;
    leave.duration = 10.0;
    f.behaviour.OnLeave(leave, true);
    EXPECT_FLOAT_EQ(lamp->intensity, 2.0f);
}

TEST_F(LightTracks, ATrackBoundToSomethingElseOrToADestroyedLightChangesNothing) {
    CaptureSink logs;
    LightIntensityAsset a;
    // Equal start and end values make a write show as 5 at any point of the clip.
    a.startIntensity = 5.0f;
    a.endIntensity = 5.0f;
    // The lamp's scene object holds a light, but is not one.
    Clip(Track<LightTrack>("Object", lamp->GetGameObject()), 0.0, 4.0, a);
    auto* sign = world.CreateGameObject("Sign")->AddComponent<MeshRenderer>();
    Clip(Track<LightTrack>("Renderer", sign), 0.0, 4.0, a);
    Light* doomed = world.CreateGameObject("Doomed")->AddComponent<Light>();
    Clip(Track<LightTrack>("Doomed", doomed), 0.0, 4.0, a);
    Start();
    Frames(2);
    EXPECT_FLOAT_EQ(lamp->intensity, 1.0f);
    // The one valid binding proves that the timeline really plays, so the lamp's unchanged 1 is
    // not just a timeline standing still.
    EXPECT_FLOAT_EQ(doomed->intensity, 5.0f);
    // The clip is still active at this point, so the frames that follow and the final Stop both
    // meet a target that is gone.
    world.Destroy(doomed->GetGameObject());
    Frames(3);
    player->Stop();
    EXPECT_EQ(logs.Count(LogLevel::Error), 0u);
}

TEST_F(LightTracks, EachLightTrackTakesItsOwnClipKindOnly) {
    CaptureSink logs;
    // The tracks here need no binding or playback, as a clip's kind is checked when it is created.
    auto* intensity = Track<LightTrack>("Intensity");
    EXPECT_EQ(intensity->CreateClip(std::make_shared<LightIntensityFlickerAsset>(), 0, 1), nullptr)
        << "a flicker clip is not an intensity clip";
    EXPECT_NE(intensity->CreateClip(std::make_shared<LightIntensityAsset>(), 0, 1), nullptr);
    EXPECT_EQ(Track<LightFlickerTrack>("Flicker")->CreateClip(std::make_shared<LightIntensityAsset>(), 0, 1), nullptr);
    EXPECT_EQ(Track<LightRangeTrack>("Range")->CreateClip(std::make_shared<LightColorAsset>(), 0, 1), nullptr);
    EXPECT_EQ(Track<LightColorTrack>("Colour")->CreateClip(std::make_shared<LightRangeAsset>(), 0, 1), nullptr);
    // One error for each of the four refused clips; the accepted one logs none.
    EXPECT_EQ(logs.Count(LogLevel::Error), 4u);

    LightIntensityFlickerAsset flicker;
    flicker.startIntensity = 2.0f;
    // The larger of the two ends counts, whichever it is: first the start at 2, then the end once
    // it is raised to 7.
    EXPECT_FLOAT_EQ(flicker.maxIntensity(), 2.0f);
    flicker.endIntensity = 7.0f;
    EXPECT_FLOAT_EQ(flicker.maxIntensity(), 7.0f);
}

}  // namespace
}  // namespace EffectTrackTest
