// Particle bursts, the camera rig's rotation, components switched on by clips and script values.
#include "EffectTrackWorld.h"
#include "camera/CameraRotator.h"
#include "camera/RigReferenceManager.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "tests/camera/CameraRig.h"
#include "tracks/CameraRotationTrack.h"
#include "tracks/ComponentTrack.h"
#include "tracks/ParticleSystemTrack.h"
#include "tracks/ScriptValueTrack.h"

namespace EffectTrackTest {
namespace {

using namespace Velmora::Tracks;

struct Bursts : EffectTrackWorld {
    ParticleSystem* sparks = nullptr;
    Bursts() {
        sparks = world.CreateGameObject("Sparks")->AddComponent<ParticleSystem>();
        // The system must not emit by itself, or the particle counts below would not be those of
        // the clips.
        sparks->main.playOnAwake = false;
        sparks->emission.enabled = false;
        // The long lifetime and high limit keep every emitted particle alive, so ParticleCount is
        // the sum of all bursts so far.
        sparks->main.startLifetime = MinMaxCurve(100.0f);
        sparks->main.maxParticles = 10000;
    }
};

TEST_F(Bursts, EachEvaluatedFrameEmitsTheCurvesCountAndLeavingEmitsOnceMore) {
    ParticleSystemBurstAsset burst;
    burst.initialEmissionValue = 10;
    burst.endEmissionValue = 20;
    burst.animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
    // An evaluated frame emits a whole number between 10 and 20, so the total depends on the
    // number of frames and not only on the time played.
    Clip(Track<ParticleSystemTrack>("Sparks", sparks), 0.0, 2.0, burst);
    Start();
    Frames(3);  // t = 0.125, 0.25, 0.375: 11.25, 12.5, 13.75 truncated
    EXPECT_EQ(sparks->ParticleCount(), 11 + 12 + 13);
    PlayTo(2.25);  // 0.5, 0.625, 0.75, 0.875 and, on leaving, 1
    // The frame that leaves the clip emits the end value 20 as well, which brings the total to
    // 122.
    EXPECT_EQ(sparks->ParticleCount(), 36 + 15 + 16 + 17 + 18 + 20);
}

TEST_F(Bursts, EmitOneTimeEmitsOnceUntilThePlayheadGoesBack) {
    ParticleSystemBurstAsset burst;
    burst.initialEmissionValue = 5;
    burst.endEmissionValue = 5;
    burst.emitOneTime = true;
    Clip(Track<ParticleSystemTrack>("Sparks", sparks), 1.0, 4.0, burst);
    Start();
    PlayTo(4.0);
    EXPECT_EQ(sparks->ParticleCount(), 5);
    // The clip position falls from 0.75 at time 4.0 to about 0.3 here. Such a step back is what
    // allows a second burst of 5.
    player->SetTime(2.0);  // scrubbed back: armed again
    Frames(1);
    EXPECT_EQ(sparks->ParticleCount(), 10);
    PlayTo(6.0);
    EXPECT_EQ(sparks->ParticleCount(), 10) << "leaving forward does not re-arm";
}

TEST_F(Bursts, WithoutItsParticleSystemABurstNeitherEmitsNorMovesOn) {
    ParticleSystemBurstBehaviour behaviour;
    behaviour.initialEmissionValue = 3;
    behaviour.endEmissionValue = 3;
    // The behaviour takes its curve through a shared pointer, where the asset holds it by value.
    behaviour.animationCurve = std::make_shared<const AnimationCurve>(AnimationCurve::Constant(0, 1, 1));
    behaviour.emitOneTime = true;
    // ProcessFrame is called directly with a hand-made frame, so no player is involved; the clip
    // position is localTime / duration.
    FrameInfo info;
    info.duration = 4.0;
    info.localTime = 2.0;
    behaviour.ProcessFrame(info, nullptr);
    // Had the frame without a target counted as the one emission, the later frame with a particle
    // system would emit nothing.
    EXPECT_FALSE(behaviour.hasEmited);
    EXPECT_FLOAT_EQ(behaviour.lastT, 0.0f);
    info.localTime = 3.0;
    behaviour.ProcessFrame(info, sparks);
    EXPECT_EQ(sparks->ParticleCount(), 3);
    // 3.0 / 4.0 = 0.75; the position is recorded only on frames that have a particle system.
    EXPECT_FLOAT_EQ(behaviour.lastT, 0.75f);
}

TEST(CameraRotationTrack, TurnsTheRigAboutTheEyeByTheCurvesDegreesPerFrame) {
    CameraTesting::CameraRig rig;
    auto* rotator = rig.root->AddComponent<Velmora::CameraRotator>();
    rotator->cameraParent = rig.parent;
    auto* references = rig.root->AddComponent<Velmora::RigReferenceManager>();
    references->centerEye = rig.head;
    // The eye is placed away from the parent's origin, because a turn about that origin would then
    // move it and fail the last check.
    rig.SetHead({0.0f, 1.6f, 0.0f});

    auto timeline = std::make_shared<TimelineAsset>("Transition");
    timeline->SetFixedDuration(10.0);
    CameraRotationAsset turn;
    turn.useXAxis = true;
    // The curve gives degrees per frame, not per second: 72 steps of 0.5 make the 36 degrees
    // expected below.
    turn.xAxisSpeedCurve = AnimationCurve::Constant(0, 1, 0.5f);
    turn.zAxisSpeedCurve = AnimationCurve::Constant(0, 1, 9.0f);  // not used: useZAxis is off
    timeline->CreateTrack<CameraRotationTrack>("Rig")->CreateClip(std::make_shared<CameraRotationAsset>(turn), 0.0,
                                                                  5.0);
    auto* player = rig.world.CreateGameObject("Director", rig.story)->AddComponent<TimelinePlayer>();
    player->playOnAwake = false;
    player->SetTimeline(timeline);
    player->Play();
    const Vector3 eye = rig.head->Position();
    rig.Steps(72);
    EXPECT_TRUE(CameraTesting::Near(rig.parent->Rotation(), Quaternion::AngleAxis(36.0f, Vector3::Right())));
    EXPECT_TRUE(CameraTesting::Near(rig.head->Position(), eye)) << "the eye is the pivot";
}

struct Components : EffectTrackWorld {
    // The light is declared before the track that binds to it, and has to stay so.
    Light* glow = world.CreateGameObject("Glow")->AddComponent<Light>();
    ComponentTrack* track = Track<ComponentTrack>("Glow", glow);
    // Components start enabled, so the light is switched off first; otherwise it would seem to be
    // on because of the clip.
    Components() { glow->SetEnabled(false); }
};

TEST_F(Components, AComponentIsOnDuringItsClipAndOffOnceTheClipIsLeftWhicheverWay) {
    struct Case {
        const char* name;
        // Unlike the property clips, a component clip ends in the same state for every way out, so
        // the cases carry no expected value.
        std::function<void(Components&)> leave;  // from 2 s into the clip (1..5 s)
    };
    const Case cases[] = {
        {"played past its end", [](Components& f) { f.PlayTo(5.5); }},
        {"paused", [](Components& f) { f.player->Pause(); }},
        {"stopped", [](Components& f) { f.player->Stop(); }},
        {"sought before it",
         [](Components& f) {
             f.player->SetTime(0.5);
             f.Frames(1);
         }},
    };
    // Added once, outside the loop: all cases replay this clip, and adding it per case would stack
    // copies on the track.
    Clip(track, 1.0, 4.0, ComponentAsset());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->Stop();
        player->SetTime(0.0);
        Start();
        PlayTo(0.75);
        // 0.75 is still before the clip's start at 1.0, which shows that starting the player alone
        // does not switch the light on.
        EXPECT_FALSE(glow->IsEnabled());
        PlayTo(3.0);
        EXPECT_TRUE(glow->IsEnabled());
        c.leave(*this);
        EXPECT_FALSE(glow->IsEnabled());
    }
}

// Counts the times it is switched off.
class Switched : public Component {
public:
    // The count reveals an off and on again within one frame, which IsEnabled alone would not
    // show.
    int disabled = 0;
    void OnDisable() override { ++disabled; }
};

TEST_F(Components, OfTwoOverlappingClipsTheFirstToEndSwitchesTheComponentOff) {
    auto* switched = world.CreateGameObject("Switched")->AddComponent<Switched>();
    auto* both = Track<ComponentTrack>("Switched", switched);
    Clip(both, 0.0, 2.0, ComponentAsset());
    // Runs from 1.0 to 5.0 and so overlaps the first clip for one second.
    Clip(both, 1.0, 4.0, ComponentAsset());
    Start();
    PlayTo(1.5);
    EXPECT_TRUE(switched->IsEnabled());
    EXPECT_EQ(switched->disabled, 0);
    PlayTo(2.25);
    EXPECT_EQ(switched->disabled, 1) << "the first clip's end switched it off";
    // The second clip began long before this frame, so a clip switches its component on while it
    // plays and not just when it begins.
    EXPECT_TRUE(switched->IsEnabled()) << "and the second clip, still playing, on again";
    PlayTo(5.25);
    EXPECT_EQ(switched->disabled, 2);
    EXPECT_FALSE(switched->IsEnabled());
}

TEST_F(Components, ATransformOrAnObjectIsNotAComponentToSwitch) {
    GameObject* lamp = glow->GetGameObject();
    Clip(Track<ComponentTrack>("Object", lamp), 0.0, 4.0, ComponentAsset());
    // A transform is a component by type, yet it has to be refused as well: leaving the clip would
    // otherwise disable it.
    Clip(Track<ComponentTrack>("Transform", lamp->GetTransform()), 0.0, 4.0, ComponentAsset());
    Start();
    PlayTo(1.0);
    EXPECT_TRUE(lamp->ActiveSelf());
    EXPECT_FALSE(glow->IsEnabled());
    // Leaving is tested too, since that is where a clip switches its target off.
    player->Stop();
    EXPECT_TRUE(lamp->ActiveSelf());
    EXPECT_TRUE(lamp->GetTransform()->IsEnabled());
}

TEST_F(EffectTrackWorld, ScriptValuesFollowTheirCurveUnclamped) {
    auto* receiver = world.CreateGameObject("Receiver")->AddComponent<ScriptValueReceiver>();
    ScriptValueAsset value;
    // The curve rises to 2 and is written as it is: 0.75 * 2 = 1.5. The renderer property clips
    // would stop at 1.
    value.curve = AnimationCurve::Linear(0, 0, 1, 2);
    Clip(Track<ScriptValueTrack>("Value", receiver), 0.0, 4.0, value);
    Start();
    PlayTo(3.0);
    EXPECT_FLOAT_EQ(receiver->Value, 1.5f);
    // The clip ended at 4.0, and the receiver keeps the curve's last value.
    PlayTo(4.5);
    EXPECT_FLOAT_EQ(receiver->Value, 2.0f);
}

}  // namespace
}  // namespace EffectTrackTest
