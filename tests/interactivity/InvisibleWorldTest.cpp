// The invisible world: shown once (by the souls' fade-out or the moment's begin), glowing with the
// hands' speed; touches of its trigger volume by the hands' colliders (one per entry, none while
// paused); the rings that answer them (two copies in turn, at the touch point, growing over the
// curve); and the crystal sound's parameters. The hands are the rig's two controllers, each with a
// small collider carrying a HandSpeedProxy, as the boot rig has them.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/MaterialPropertyBlockDictionary.h"
#include "core/pause/PauseManager.h"
#include "input/HandSpeedProxy.h"
#include "interactivity/invisible/HandHitParticlesExpansionInteraction.h"
#include "interactivity/invisible/InvisibleWorldCollisionInteraction.h"
#include "interactivity/invisible/InvisibleWorldVisibilityInteraction.h"
#include "interactivity/invisible/VolumeModifierInteraction.h"
#include "platform/base/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/sound/SoundEngine.h"
#include "tests/interactivity/MomentRig.h"
#include "tests/platform/sound/SoundTestFolder.h"

using namespace Velmora;
using Engine::GameObject;
using Engine::TrackedNode;
using Engine::Vector3;

namespace {

constexpr int LEFT = 0;
constexpr int RIGHT = 1;
// A power of two, so frame times add up without rounding: 32 frames are exactly 0.5 s and 64
// exactly 1 s.
constexpr float FRAME = 1.0f / 64.0f;
const Vector3 SURFACE{0.0f, 1.3f, 0.6f};  // the touch volume's centre: a box 0.2 × 0.2 × 0.1

// Tests write the hands' places into `at` and call Frames, which feeds them to the rig. The Build
// helpers add interactions to the manager's list and so must run before Begin.
struct InvisibleWorldTest : ::testing::Test, MomentTesting::MomentRig {
    Engine::CaptureSink log;
    // Both hands start 0.4 to the side and short of the volume, whose box reaches only 0.1 to
    // either side of its centre.
    std::array<Vector3, 2> at{Vector3(-0.4f, 1.3f, 0.2f), Vector3(0.4f, 1.3f, 0.2f)};
    Engine::Scene* scene = nullptr;
    InteractivityManager* manager = nullptr;
    // Index 0 is "Motes" and index 1 "Dust" in both particle lists, because BuildVisibility
    // appends to them in the same pass.
    std::vector<Engine::ParticleSystem*> systems;
    std::vector<Engine::ParticleSystemRenderer*> particleRenderers;
    std::vector<Engine::MeshRenderer*> meshes;
    InvisibleWorldVisibilityInteraction* visibility = nullptr;
    InvisibleWorldCollisionInteraction* surface = nullptr;
    HandHitParticlesExpansionInteraction* rings = nullptr;
    GameObject* ringsObject = nullptr;
    std::vector<Vector3> touches;
    int intensityId = Engine::Shader::PropertyToID("_ColorIntensity");

    InvisibleWorldTest() {
        for (InputTesting::RigHand& h : hands) {
            // A capsule whose height is twice its radius is a ball, here 4 cm across. The touch
            // points and depths below depend on this size.
            h.touchCollider->radius = 0.02f;
            h.touchCollider->height = 0.04f;
            // The proxy takes its hand from the controller it sits on, so a collider reports the
            // speed of the right hand.
            h.touchCollider->GetGameObject()->AddComponent<HandSpeedProxy>()->handType = h.controller->handType;
        }
        Frames(2);  // the hands start up as controllers
        scene = world.CreateScene("Story_060_InvisibleWorld");
        manager = world.CreateGameObject("InteractivityManager", scene)->AddComponent<InteractivityManager>();
    }

    // Made inactive, filled, then woken: creation calls see the authored fields.
    template <class T>
    T* Add(const char* name, GameObject*& object, Engine::Transform* parent = nullptr) {
        // A child gets no scene of its own, since its parent places it. The object comes back
        // through the reference because the caller must still wake it once its fields are filled.
        object = world.CreateGameObject(name, parent ? nullptr : scene, parent);
        object->SetActive(false);
        return object->AddComponent<T>();
    }

    void BuildVisibility() {
        GameObject* particles = world.CreateGameObject("Particles", scene);
        for (const char* name : {"Motes", "Dust"}) {
            GameObject* go = world.CreateGameObject(name, nullptr, particles->GetTransform());
            auto* system = go->AddComponent<Engine::ParticleSystem>();
            // Playing at once is the harder case: a system that never started would look hidden
            // even if nothing stopped it.
            system->main.playOnAwake = true;  // the world hides them on its first frame all the same
            system->emission.rateOverTime = Engine::MinMaxCurve(20.0f);
            systems.push_back(system);
            particleRenderers.push_back(go->AddComponent<Engine::ParticleSystemRenderer>());
        }
        GameObject* meshParent = world.CreateGameObject("Meshes", scene);
        for (const char* name : {"Crystal_1", "Crystal_2"})
            meshes.push_back(world.CreateGameObject(name, nullptr, meshParent->GetTransform())
                                 ->AddComponent<Engine::MeshRenderer>());
        GameObject* go = nullptr;
        visibility = Add<InvisibleWorldVisibilityInteraction>("Visibility", go);
        visibility->particlesParent = particles;
        visibility->meshRenderersParent = meshParent;
        // Intensity is the minimum plus speed times the multiplier. At 1.5 m/s the particles get 1
        // + 1.5 × 2 = 4 and the meshes 0.5 + 1.5 × 3 = 5, so the two groups cannot be mixed up
        // unnoticed.
        visibility->particlesMinColorIntensity = 1.0f;
        visibility->particlesMovementIntensityMultiplier = 2.0f;
        visibility->meshesMinColorIntensity = 0.5f;
        visibility->meshesMovementIntensityMultiplier = 3.0f;
        go->SetActive(true);
        // The manager plays what its list holds when the begin is raised, so adding the entry
        // after the manager's creation is early enough.
        manager->sceneInteractions.emplace_back(visibility);
    }

    void BuildSurface() {
        GameObject* go = nullptr;
        surface = Add<InvisibleWorldCollisionInteraction>("CrystalSurface", go);
        go->GetTransform()->SetPosition(SURFACE);
        auto* box = go->AddComponent<Engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {0.2f, 0.2f, 0.1f};
        // Woken last, so the component finds its collider in place when it starts.
        go->SetActive(true);
        manager->sceneInteractions.emplace_back(surface);
    }

    void BuildRings(bool withTemplate = true) {
        GameObject* shelf = world.CreateGameObject("Templates");
        // The template's parent is inactive, so the template itself never plays; only copies made
        // from it can.
        shelf->SetActive(false);
        auto* prototype =
            world.CreateGameObject("Ring", nullptr, shelf->GetTransform())->AddComponent<Engine::ParticleSystem>();
        prototype->main.looping = false;
        prototype->main.playOnAwake = false;
        prototype->emission.rateOverTime = Engine::MinMaxCurve(50.0f);
        rings = Add<HandHitParticlesExpansionInteraction>("Rings", ringsObject);
        // Away from the origin and turned: the rings still start at the touch point.
        ringsObject->GetTransform()->SetPosition({2.0f, 0.5f, -1.0f});
        ringsObject->GetTransform()->SetRotation(Engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
        // Without this the template field stays null, which is the case the last ring test needs.
        if (withTemplate) rings->particlesTemplate = prototype;
        // The scale rises from 0 to 2 over one second, so a ring's scale at time t is 2t until the
        // curve ends.
        rings->incrementCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
        ringsObject->SetActive(true);
        manager->sceneInteractions.emplace_back(rings);
    }

    void Listen() {
        // This adds a listener to the event. The ring tests check its listener count and therefore
        // do not call Listen.
        manager->OnInvisibleWorldCollision.Subscribe([this](Vector3 p) { touches.push_back(p); });
    }

    // Both poses are sent again before every step, so a change to `at` takes effect on the next
    // frame and not before.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt.SetNodePose(TrackedNode::LeftHand, {at[LEFT], {}});
            rt.SetNodePose(TrackedNode::RightHand, {at[RIGHT], {}});
            world.Step();
        }
    }
    void Move(int hand, const Vector3& target, float speed) {
        while (at[hand] != target) {
            // MoveTowards never overshoots and lands exactly on the target, which lets the loop
            // compare with !=. The speed must be above 0 or it would not end. At 2 m/s a frame
            // covers 0.03125 m, so 0.3 m takes 10 frames.
            at[hand] = Vector3::MoveTowards(at[hand], target, speed * FRAME);
            Frames(1);
        }
    }
    // The hand is put inside the volume, rests there for a while, and is taken back out.
    void TouchAndLeave(int hand, const Vector3& inside, int restFrames = 30) {
        const Vector3 from = at[hand];
        at[hand] = inside;
        Frames(restFrames);
        at[hand] = from;
        // A few frames outside let the volume see the hand leave; without them the next touch
        // would be a continued stay rather than an entry.
        Frames(3);
    }
    void Begin() { manager->OnInteractionBegin.Raise(); }
    void Pause(bool paused) {
        // These events are static and shared by everything that listens, so a test that pauses has
        // to resume as well.
        if (paused) PauseManager::OnApplicationPause.Raise(PauseReason::DevInput);
        else PauseManager::OnApplicationResume.Raise(PauseReason::DevInput);
    }
    float Intensity(const Engine::Renderer* r) const {
        // The intensity is read from the property block kept under the renderer's instance id, not
        // from its material.
        return MaterialPropertyBlockDictionary::GetProp(r->GetInstanceID()).GetFloat(intensityId);
    }
    // True only when every mesh is enabled and every system emits. With empty lists it is also
    // true, so BuildVisibility has to come first.
    bool WorldShown() const {
        for (const auto* m : meshes)
            if (!m->IsEnabled()) return false;
        for (const auto* s : systems)
            if (!s->IsEmitting()) return false;
        return true;
    }
};

// ---- visibility

TEST_F(InvisibleWorldTest, TheWorldIsShownOnceWhicheverOfTheSoulsFadeOutAndTheMomentsBeginComesFirst) {
    struct Case {
        const char* name;
        bool soulsFirst;
        bool shutDownFirst;
    };
    for (const Case c : {Case{"souls, then the begin", true, false}, Case{"the begin, then the souls", false, false},
                         Case{"an end before either", true, true}}) {
        SCOPED_TRACE(c.name);
        InvisibleWorldTest& t = *this;
        // BuildVisibility appends, so without clearing, index 0 would still mean the previous
        // case's destroyed objects.
        t.systems.clear();
        t.meshes.clear();
        t.particleRenderers.clear();
        // A manager begins and ends once, so each case needs a new one. Being the newest, it is
        // also the current instance.
        t.manager = world.CreateGameObject("InteractivityManager", scene)->AddComponent<InteractivityManager>();
        t.BuildVisibility();
        t.Frames(1);  // first frames: the world hides, the manager and the world listen
        EXPECT_FALSE(meshes[0]->IsEnabled());
        EXPECT_TRUE(systems[0]->IsStopped()) << "played on waking, stopped on the first frame";
        // Cleared so that the count of "Shown" below covers this case alone.
        notes.all.clear();
        if (c.shutDownFirst) {
            // An end with nothing shown must neither show the world nor stop a later signal from
            // showing it.
            manager->OnInteractionEnd.Raise();
            EXPECT_FALSE(WorldShown());
        }
        if (c.soulsFirst) manager->OnSoulParticlesFadeOut.Raise();
        else Begin();
        EXPECT_TRUE(WorldShown());
        EXPECT_EQ(Intensity(meshes[0]), 0.0f) << "the meshes come in dark";
        if (c.soulsFirst) Begin();
        else manager->OnSoulParticlesFadeOut.Raise();
        // A third signal after both have come: still one showing.
        manager->OnSoulParticlesFadeOut.Raise();
        EXPECT_EQ(notes.Count("Shown"), 1u);
        EXPECT_EQ(manager->OnSoulParticlesFadeOut.Count(), 0u) << "it stops listening once shown";

        // The end stops the particles emitting; the meshes stay and the glow stops changing.
        Frames(3);
        if (c.shutDownFirst) visibility->ShutDown();  // the manager ends a moment once
        else manager->OnInteractionEnd.Raise();
        const float glow = Intensity(meshes[1]);
        // Moving at 2 m/s would brighten the meshes if they still followed the hands, so an
        // unchanged glow proves the updates have stopped.
        Move(RIGHT, at[RIGHT] + Vector3(0.0f, 0.3f, 0.0f), 2.0f);
        EXPECT_FALSE(systems[1]->IsEmitting());
        EXPECT_TRUE(meshes[1]->IsEnabled());
        EXPECT_EQ(Intensity(meshes[1]), glow);
        EXPECT_FALSE(visibility->InteractionStarted());
        world.Destroy(visibility->GetGameObject());
        // The step lets the destruction take effect before the next case builds its own world.
        Frames(1);
    }
}

TEST_F(InvisibleWorldTest, TheWorldGlowsWithTheFasterHandsSmoothedSpeedAndHoldsWhileInteractivityIsPaused) {
    BuildVisibility();
    Frames(1);
    Begin();
    Frames(2);
    EXPECT_FLOAT_EQ(Intensity(particleRenderers[0]), 1.0f) << "hands at rest: the minimum";
    EXPECT_FLOAT_EQ(Intensity(meshes[0]), 0.5f);

    // The right hand moves steadily at 1.5 m/s; the left stays. The smoothing halves the distance
    // to the frame speed every frame, so it is there within a few frames.
    const Vector3 end = at[RIGHT] + Vector3(0.0f, 0.0f, 0.9f);
    // 30 frames at 1.5 m/s cover about 0.70 m of the 0.9 m path, so the hand is still at full
    // speed when the values are read.
    for (int i = 0; i < 30; ++i) {
        at[RIGHT] = Vector3::MoveTowards(at[RIGHT], end, 1.5f * FRAME);
        Frames(1);
    }
    EXPECT_NEAR(visibility->CurrentHandSpeed(), 1.5f, 0.01f);
    EXPECT_NEAR(Intensity(particleRenderers[1]), 1.0f + 1.5f * 2.0f, 0.02f);
    EXPECT_NEAR(Intensity(meshes[1]), 0.5f + 1.5f * 3.0f, 0.03f);

    // Paused while the hand's last frame was still a moving one, so the glow has somewhere to fall
    // to if the pause does not hold it.
    Pause(true);
    const float held = Intensity(meshes[0]);
    for (int i = 0; i < 10; ++i) Frames(1);  // the hand stops: nothing changes while paused
    EXPECT_EQ(Intensity(meshes[0]), held);
    Pause(false);
    // Twelve halvings bring 1.5 m/s down to about 0.0004, which adds roughly 0.001 to the meshes'
    // minimum, well within the tolerance.
    Frames(12);
    EXPECT_NEAR(Intensity(meshes[0]), 0.5f, 0.01f) << "at rest again after the resume";
}

// ---- touches

TEST_F(InvisibleWorldTest, AHandTouchesOncePerEntryAtItsPointNearestTheVolumesCentreAndNotBeforePlayOrWhilePaused) {
    BuildSurface();
    Listen();
    Frames(1);
    // The box's front face is at z = 0.55 and the hand goes to z = 0.54. A ball of radius 0.02
    // centred there reaches 0.56, so it overlaps by 1 cm while its centre stays outside.
    const Vector3 inside = SURFACE + Vector3(0.0f, 0.0f, -0.06f);  // the capsule reaches in from the front

    TouchAndLeave(RIGHT, inside);
    EXPECT_TRUE(touches.empty()) << "switched off until the moment plays it";

    Begin();
    at[RIGHT] = inside;
    Frames(60);  // resting inside for about a second: one touch
    ASSERT_EQ(touches.size(), 1u);
    Engine::Collider* hand = Right().touchCollider;
    // The hand has not moved since it entered, so the nearest point worked out now equals the one
    // at the entry. The comparison is exact.
    EXPECT_TRUE(touches[0] == hand->ClosestPoint(SURFACE)) << "the point of the hand nearest the volume's centre";
    EXPECT_LT(touches[0].z, SURFACE.z);
    ASSERT_EQ(notes.Count("Touched"), 1u);

    // The left hand comes in while the right one still rests inside: its entry touches too.
    at[LEFT] = SURFACE + Vector3(-0.06f, 0.0f, -0.06f);
    Frames(5);
    EXPECT_EQ(touches.size(), 2u) << "the stays of the hand already inside do not hide the new entry";
    at[LEFT] = Vector3(-0.4f, 1.3f, 0.2f);
    at[RIGHT] = Vector3(0.4f, 1.3f, 0.2f);
    Frames(3);
    // Both hands have left by now, so this is a fresh entry and must count as the third.
    TouchAndLeave(LEFT, inside, 5);
    EXPECT_EQ(touches.size(), 3u);

    // Paused: an entry then is not kept for later.
    Pause(true);
    TouchAndLeave(LEFT, inside);
    Pause(false);
    // Time for a touch stored during the pause to show up after the resume.
    Frames(10);
    EXPECT_EQ(touches.size(), 3u);

    manager->OnInteractionEnd.Raise();
    TouchAndLeave(LEFT, inside);
    EXPECT_EQ(touches.size(), 3u) << "switched off at the end";
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
}

// ---- rings

TEST_F(InvisibleWorldTest, RingsAlternateBetweenTwoCopiesAtTheTouchPointNoSoonerThanTheDelayAndGrowOverTheCurve) {
    BuildRings();
    Frames(1);
    Begin();
    ASSERT_NE(rings->Copy(0), nullptr);
    ASSERT_NE(rings->Copy(1), nullptr);
    // The template sets no duration, so a value equal to the curve's length comes from preparing
    // the copies.
    EXPECT_FLOAT_EQ(rings->Copy(0)->main.duration, 1.0f) << "the curve's length";
    EXPECT_FALSE(rings->Copy(0)->IsPlaying());

    const Vector3 a(0.1f, 1.2f, 0.5f), b(-0.2f, 1.4f, 0.6f), c(0.0f, 1.0f, 0.4f);
    // Touches are raised on the manager directly, so no volume or hand takes part and the points
    // and times are exact.
    auto touch = [&](const Vector3& p) { manager->OnInvisibleWorldCollision.Raise(p); };
    touch(a);  // the first touch bursts at once
    EXPECT_TRUE(rings->Copy(0)->IsPlaying());
    EXPECT_TRUE(rings->Copy(0)->GetTransform()->Position() == a);
    Frames(32);  // half the curve
    // At 0.5 s the curve gives 1.0. The tolerance of 0.05 allows for one frame more or less, which
    // is 2/64, about 0.03.
    EXPECT_NEAR(rings->Copy(0)->GetTransform()->LocalScale().x, 1.0f, 0.05f);
    touch(b);  // 0.5 s later: too soon
    EXPECT_FALSE(rings->Copy(1)->IsPlaying());
    // 96 frames, or 1.5 s, since the first touch: the one-second curve is over and the scale stays
    // at its last value.
    Frames(64);
    EXPECT_FLOAT_EQ(rings->Copy(0)->GetTransform()->LocalScale().x, 2.0f) << "grown to the curve's end";
    EXPECT_FALSE(rings->IsGrowing(0));

    // 32 + 64 + 40 = 136 frames make 2.125 s since the first ring. The touch refused in between
    // must not have restarted the delay.
    Frames(40);  // past 2 s since the first
    touch(b);
    EXPECT_TRUE(rings->Copy(1)->IsPlaying());
    EXPECT_TRUE(rings->Copy(1)->GetTransform()->Position() == b);
    // 130 frames are just over 2 s, enough for the delay after the second ring.
    Frames(130);
    touch(c);  // the third reuses the first copy and starts its growth again
    EXPECT_TRUE(rings->Copy(0)->GetTransform()->Position() == c);
    EXPECT_TRUE(rings->IsGrowing(0));
    Frames(1);
    // One frame into the new growth the curve gives about 2/64 = 0.03, against the 2.0 left over
    // from the first ring.
    EXPECT_LT(rings->Copy(0)->GetTransform()->LocalScale().x, 0.1f);
    EXPECT_EQ(notes.Count("RingReleased"), 3u);

    // Never more than the two copies, even when the moment plays again.
    rings->Play();
    // Inactive objects are included in the search, so a third copy could not hide by being
    // switched off.
    EXPECT_EQ(ringsObject->GetComponentsInChildren<Engine::ParticleSystem>(true).size(), 2u);
    // Playing twice must not subscribe twice, or one touch would be answered two times.
    EXPECT_EQ(manager->OnInvisibleWorldCollision.Count(), 1u);

    // Paused or shut down: no ring.
    Frames(140);
    Pause(true);
    touch(a);
    Pause(false);
    manager->OnInteractionEnd.Raise();
    touch(a);
    EXPECT_EQ(notes.Count("RingReleased"), 3u);
}

TEST_F(InvisibleWorldTest, WithoutATemplateTheRingsIgnorePlayAndShutDown) {
    BuildRings(false);
    Frames(1);
    Begin();
    EXPECT_EQ(rings->Copy(0), nullptr);
    // With nothing to copy it does not subscribe either, so a touch cannot reach copies that do
    // not exist.
    EXPECT_EQ(manager->OnInvisibleWorldCollision.Count(), 0u);
    manager->OnInteractionEnd.Raise();
    EXPECT_EQ(log.Count(Engine::LogLevel::Error) + log.Count(Engine::LogLevel::Warning), 0u);
}

// ---- the crystal sound

struct CrystalSoundTest : InvisibleWorldTest {
    // The order of these members matters: the engine is built from the folder's root, and the
    // scope makes that engine the current one.
    SoundTests::SoundTestFolder folder;
    Engine::Sound::SoundEngine engine{folder.Root()};
    Engine::Sound::SoundEngineScope current{&engine};
    VolumeModifierInteraction* volume = nullptr;

    CrystalSoundTest() {
        // The bank has to be on disk before it is loaded. Its defaults, 50 and 1, differ from the
        // values expected at rest, 10 and 0.25, so a parameter that was never set is noticed.
        folder.Write("Init.bnk", R"({"parameters": [
            {"name": "Crystal_Volume", "min": 0, "max": 100, "default": 50},
            {"name": "Crystal_Shimmer", "min": 0, "max": 1, "default": 1}]})");
        EXPECT_EQ(engine.LoadInitBank(), Engine::Sound::SoundResult::Success);
        GameObject* go = nullptr;
        volume = Add<VolumeModifierInteraction>("CrystalSound", go);
        volume->minSpeed = 0.05f;
        volume->maxSpeed = 1.0f;
        volume->bumpIntensity = 0.3f;
        VolumeModifierInteraction::MixerValuesToLerp loud;
        loud.name = "Crystal_Volume";
        // The level runs from 0 to 1 and maps onto this range: 10 with the hands at rest, 90 when
        // full.
        loud.minSourceVolume = 10.0f;
        loud.maxSourceVolume = 90.0f;
        VolumeModifierInteraction::MixerValuesToLerp shimmer;
        shimmer.name = "Crystal_Shimmer";
        // The source volumes are left at their defaults, with which the curve's value reaches the
        // parameter unchanged: 0.25 at level 0 and 1 at level 1.
        shimmer.animationCurve = Engine::AnimationCurve::Linear(0.0f, 0.25f, 1.0f, 1.0f);
        volume->mixerValues = {loud, shimmer};
        go->SetActive(true);
        manager->sceneInteractions.emplace_back(volume);
        Frames(1);
    }
    // Reads back from the sound engine, so tests see what was really set and not what the
    // component meant to set.
    float Value(const char* name) const { return engine.GetRTPCValue(name); }
};

TEST_F(CrystalSoundTest, HandsAtRestGiveEachCurvesStartAndAFastHandFillsTheLevel) {
    Frames(5);
    EXPECT_EQ(Value("Crystal_Volume"), 50.0f) << "nothing set before the moment plays";
    Begin();
    Frames(2);
    EXPECT_FLOAT_EQ(Value("Crystal_Volume"), 10.0f);
    EXPECT_FLOAT_EQ(Value("Crystal_Shimmer"), 0.25f) << "the curve's value at level 0";

    const Vector3 end = at[LEFT] + Vector3(0.0f, 0.0f, 2.0f);
    // 60 frames at 2 m/s cover 1.875 m of the 2 m path, so the hand never stops in the loop. Its
    // speed is twice maxSpeed, and the level stops at 1.
    for (int i = 0; i < 60; ++i) {
        at[LEFT] = Vector3::MoveTowards(at[LEFT], end, 2.0f * FRAME);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(volume->Level(), 1.0f);
    EXPECT_FLOAT_EQ(Value("Crystal_Volume"), 90.0f);
    EXPECT_FLOAT_EQ(Value("Crystal_Shimmer"), 1.0f);

    manager->OnInteractionEnd.Raise();
    // The hand now rests for almost two seconds, in which a running component would have let the
    // volume fall towards 10.
    Frames(120);  // switched off: the values stay where they were
    EXPECT_FLOAT_EQ(Value("Crystal_Volume"), 90.0f);
}

TEST_F(CrystalSoundTest, ATouchsBumpMakesTheLevelFollowTheHandsAtTheIncreaseRateInsteadOfFallingAtTheDecreaseRate) {
    Begin();
    // Let the level rise, then stop the hand.
    const Vector3 end = at[LEFT] + Vector3(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 30; ++i) {
        at[LEFT] = Vector3::MoveTowards(at[LEFT], end, 1.0f * FRAME);
        Frames(1);
    }
    Frames(2);  // still: the frame speed is 0 (the history's mean speed is not)
    const float before = volume->Speed();
    // Makes sure there is enough speed to fall; near 0 the two rates could not be told apart.
    ASSERT_GT(before, 0.2f);
    Frames(1);
    const float unbumped = volume->Speed();
    // One frame takes away 1/64 of the distance to 0, leaving about 0.984 of the speed.
    EXPECT_NEAR(unbumped, before * (1.0f - 1.0f * FRAME), 1e-4f) << "towards 0 at the decrease rate";

    manager->OnInvisibleWorldCollision.Raise(Vector3(0, 1, 0));
    // The bump takes its full bumpIntensity inside the raise, before another frame runs.
    EXPECT_FLOAT_EQ(volume->SpeedBump(), 0.3f);
    Frames(1);
    // With the bump up, a frame takes 3/64 of the distance to the hands' speed, which is 0 here,
    // leaving about 0.953. The level therefore drops faster than without the touch.
    EXPECT_NEAR(volume->Speed(), unbumped * (1.0f - 3.0f * FRAME), 1e-4f) << "towards the hands at the increase rate";
    // The bump shrinks by 1/64 of itself in a frame, from 0.3 to about 0.2953.
    EXPECT_NEAR(volume->SpeedBump(), 0.3f * (1.0f - FRAME), 1e-5f) << "the bump decays";
}

TEST_F(CrystalSoundTest, AParameterTheSoundEngineLacksIsLoggedOnceAndTheOthersAreStillSet) {
    VolumeModifierInteraction::MixerValuesToLerp missing;
    missing.name = "No_Such_Parameter";
    // Put first in the list, so giving up at the failed parameter would leave the others unset.
    volume->mixerValues.insert(volume->mixerValues.begin(), missing);
    Begin();
    // Thirty frames would log thirty errors if the failure were not remembered.
    Frames(30);
    EXPECT_FLOAT_EQ(Value("Crystal_Volume"), 10.0f);
    ASSERT_EQ(log.Count(Engine::LogLevel::Error), 1u);
    EXPECT_NE(log.Messages(Engine::LogLevel::Error)[0].find("No_Such_Parameter"), std::string::npos);
}

}  // namespace
