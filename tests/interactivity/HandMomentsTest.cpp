// The hand-fed shader feeders, the small hand interactions and the eye portal, each driven through
// a moment of its own scene's manager over the two hands of the moment rig.

#include <cmath>

#include "camera/RigReferenceManager.h"
#include "core/pause/PauseManager.h"
#include "interactivity/EyePortal.h"
#include "interactivity/HandInteractions.h"
#include "interactivity/feeders/HandShaderFeeders.h"
#include "platform/render/Shader.h"
#include "platform/time/Time.h"
#include "tests/interactivity/MomentRig.h"

using namespace Velmora;
using Engine::Controller;
using Engine::Shader;
using Engine::TrackedNode;
using Engine::Vector3;
using Engine::Vector4;

namespace {

struct HandMomentsTest : ::testing::Test, MomentTesting::MomentRig {
    InteractivityManager* manager = nullptr;

    // Both hands are tracked and placed before any manager exists, mirrored 0.25 either side of
    // the middle, so tests start with the hands 0.5 apart.
    HandMomentsTest() {
        rt.SetControllers(Controller::BothControllers, Controller::BothControllers);
        HandsAt({-0.25f, 1.4f, 0.5f}, {0.25f, 1.4f, 0.5f});
    }
    // These are the poses of the tracked nodes, not of the palms, which sit lower; expectations
    // therefore read HandPosition() rather than the values passed in.
    void HandsAt(Vector3 left, Vector3 right) {
        rt.SetNodePose(TrackedNode::LeftHand, {left, Engine::Quaternion::Identity()});
        rt.SetNodePose(TrackedNode::RightHand, {right, Engine::Quaternion::Identity()});
    }
    // A manager holding the given interactions; a frame so it has subscribed to its own events.
    void Moment(std::vector<IInteraction*> interactions) {
        // Begin and End go through this pointer, which is null until Moment has run, so a test
        // must call Moment first.
        manager = MakeManager("Story_140_GrandMaCave");
        for (IInteraction* i : interactions) manager->sceneInteractions.emplace_back(i);
        Steps(1);
    }
    // Raise runs the listeners before it returns, so several tests check the effect of Begin or
    // End without stepping a frame.
    void Begin() { manager->OnInteractionBegin.Raise(); }
    void End() { manager->OnInteractionEnd.Raise(); }
    // Passing false for active lets a test fill in fields and children before the component wakes;
    // the test then activates the object itself.
    template <class T>
    T* Make(const char* name, bool active = true) {
        Engine::GameObject* o = world.CreateGameObject(name);
        o->SetActive(active);
        return o->AddComponent<T>();
    }
};

}  // namespace

// ---------------------------------------------------------------- feeders

TEST_F(HandMomentsTest, HandsPositionFeederRunsBetweenBeginAndEndAndKeepsItsLastValues) {
    // The feeder needs the rig references to find the hands; the next test leaves them out and
    // nothing is written.
    world.CreateGameObject("Rig")->AddComponent<RigReferenceManager>();
    Moment({});
    auto* feeder = Make<GlobalShaderPositionFeeder>("HandsFeeder");
    feeder->radius = 0.4f;
    feeder->SetEnabled(false);  // authored off: waits for the moment
    // The nines serve as a marker no hand position here can produce, so a single write by the
    // disabled feeder would show.
    Shader::SetGlobalVector(GlobalShaderPositionFeeder::LEFT_POSITION, Vector4(9, 9, 9, 9));
    Steps(3);
    EXPECT_FALSE(feeder->IsEnabled());
    EXPECT_EQ(Shader::GetGlobalVector(GlobalShaderPositionFeeder::LEFT_POSITION).x, 9.0f);
    feeder->SetEnabled(true);  // its first frame binds it to the moment
    Steps(1);

    Begin();
    Steps(2);
    const Vector4 left = Shader::GetGlobalVector(GlobalShaderPositionFeeder::LEFT_POSITION);
    const Vector4 right = Shader::GetGlobalVector(GlobalShaderPositionFeeder::RIGHT_POSITION);
    EXPECT_TRUE(Vector3(left.x, left.y, left.z) == Left().controller->HandPosition());
    EXPECT_TRUE(Vector3(right.x, right.y, right.z) == Right().controller->HandPosition());
    // The fourth component carries the radius beside the position.
    EXPECT_FLOAT_EQ(left.w, 0.4f);

    End();
    EXPECT_FALSE(feeder->IsEnabled());
    // The hands move after the end, so a feeder that still wrote would change x and z.
    HandsAt({-1, 1, 1}, {1, 1, 1});
    Steps(3);
    const Vector4 kept = Shader::GetGlobalVector(GlobalShaderPositionFeeder::LEFT_POSITION);
    EXPECT_EQ(kept.x, left.x) << "a disabled feeder leaves its last values";
    EXPECT_EQ(kept.z, left.z);

    // The feeder is disabled by now, yet its destruction must still remove one listener from each
    // event. Left behind, they would be called on a destroyed component.
    const size_t begins = manager->OnInteractionBegin.Count(), ends = manager->OnInteractionEnd.Count();
    world.Destroy(feeder->GetGameObject());
    Steps(1);
    EXPECT_EQ(manager->OnInteractionBegin.Count(), begins - 1) << "destruction removes both subscriptions";
    EXPECT_EQ(manager->OnInteractionEnd.Count(), ends - 1);
}

TEST_F(HandMomentsTest, HandsPositionFeederWritesNothingWithoutTheRigAndTransformUsageUsesItsName) {
    auto* hands = Make<GlobalShaderPositionFeeder>("HandsFeeder");
    Shader::SetGlobalVector(GlobalShaderPositionFeeder::LEFT_POSITION, Vector4(9, 9, 9, 9));
    Steps(3);
    EXPECT_EQ(Shader::GetGlobalVector(GlobalShaderPositionFeeder::LEFT_POSITION).x, 9.0f) << "no rig references";
    EXPECT_EQ(hands->variableName, GlobalShaderPositionFeeder::DEFAULT_VARIABLE_NAME);

    auto* own = Make<GlobalShaderPositionFeeder>("OwnFeeder");
    own->usage = GlobalShaderPositionFeeder::Usage::TransformPosition;
    // The test calls OnValidate itself. It replaces only the default text, so the second call
    // below leaves _Lantern alone, and that is the name the value is read back under.
    own->OnValidate();
    EXPECT_EQ(own->variableName, "_VariableName") << "authoring renames the default text";
    own->variableName = "_Lantern";
    own->OnValidate();
    own->GetTransform()->SetPosition({1, 2, 3});
    Steps(1);
    const Vector4 v = Shader::GetGlobalVector("_Lantern");
    EXPECT_TRUE(Vector3(v.x, v.y, v.z) == Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(v.w, 0.25f);
}

TEST_F(HandMomentsTest, TouchesTakeTheSlotsInTurnAfterTheDelayAndExpandForTheCurvesLength) {
    Moment({});
    auto* array = Make<GlobalShaderPositionFeederArray>("Hits");
    Steps(1);
    EXPECT_FLOAT_EQ(array->maxTimer, 1.0f);
    const auto touch = [&](Vector3 at) { manager->OnInvisibleWorldCollision.Raise(at); };
    // The fourth component holds the progress of the expansion and is checked separately, so it is
    // left out here.
    const auto slotAt = [&](int slot) {
        return Vector3(array->positions[slot].x, array->positions[slot].y, array->positions[slot].z);
    };

    touch({1, 1, 1});
    EXPECT_TRUE(slotAt(0) == Vector3()) << "a touch in the first two seconds is dropped";
    // From the touch accepted next, at t = 0, the others come at 0.5, 1.0, 2.0 and 4.0 s; those at
    // 0.5 and 1.0 fall inside the two-second wait.
    Seconds(2.0);
    touch({1, 0, 0});
    Seconds(0.5);
    touch({2, 0, 0});
    Seconds(0.5);
    touch({3, 0, 0});
    EXPECT_TRUE(slotAt(0) == Vector3(1, 0, 0)) << "of three touches 0.5 s apart only the first";
    EXPECT_TRUE(slotAt(1) == Vector3()) << "slot 1 untouched";
    Seconds(0.5);  // 1.5 s after the first: its expansion has run its second and ended at 1
    EXPECT_FALSE(array->IsExpanding(0));
    EXPECT_FLOAT_EQ(array->positions[0].w, 1.0f);
    EXPECT_FLOAT_EQ(array->intensities[0], 1.0f);
    Seconds(0.5);
    // Only 1.0 s has passed since the last dropped touch, so a dropped touch does not start the
    // wait anew; it counts from the last accepted one.
    touch({4, 0, 0});
    EXPECT_TRUE(slotAt(1) == Vector3(4, 0, 0)) << "two seconds after the first: slot 1";
    Seconds(0.5);
    EXPECT_GT(array->positions[1].w, 0.0f);
    EXPECT_LT(array->positions[1].w, 1.0f) << "half-way through its expansion";
    Seconds(1.5);
    // There are two slots, so the third accepted touch wraps round from slot 1 to slot 0 and
    // overwrites the first touch, whose expansion has long ended.
    touch({5, 0, 0});
    EXPECT_TRUE(slotAt(0) == Vector3(5, 0, 0)) << "the next accepted touch reuses slot 0";
    EXPECT_LT(array->positions[0].w, 0.01f) << "and restarts its expansion";
    // The touch changes the feeder's own arrays at once; a frame is run before the shader globals
    // are read.
    Steps(1);
    const auto written = Shader::GetGlobalVectorArray(GlobalShaderPositionFeederArray::POSITIONS);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_TRUE(Vector3(written[0].x, written[0].y, written[0].z) == Vector3(5, 0, 0));
    EXPECT_EQ(Shader::GetGlobalFloatArray(GlobalShaderPositionFeederArray::INTENSITIES).size(), 2u);
    const Vector4 ranges = Shader::GetGlobalVector(GlobalShaderPositionFeederArray::RANGESANDVALUES);
    EXPECT_FLOAT_EQ(ranges.w, 0.2f);
}

// ---------------------------------------------------------------- hand interactions

TEST_F(HandMomentsTest, ShutDownBeforePlayLeavesEveryInteractionIdle) {
    auto* particles = Make<HandParticlesInteraction>("Particles");
    auto* colliders = Make<HandColliderInteractionController>("Colliders");
    // Created inactive so that the light and its authored range and angle are in place when the
    // component wakes, reads them and sets the light to zero.
    auto* reveal = Make<LightRevealInteraction>("Reveal", false);
    Engine::Light* light = reveal->GetGameObject()->AddComponent<Engine::Light>();
    light->range = 4.0f;
    light->spotAngle = 50.0f;
    reveal->revealerLights = {light};
    reveal->GetGameObject()->SetActive(true);
    Moment({particles, colliders, reveal});
    Steps(30);
    // End is raised with no Begin before it, and the 8 s that follow outlast the seven-second fade
    // out, so any late effect would have shown.
    End();
    Seconds(8.0);
    EXPECT_FALSE(particles->IsEnabled()) << "particles never played";
    EXPECT_FALSE(Left().controller->OnTrackGain().Contains(particles, &HandParticlesInteraction::PlayParticles));
    EXPECT_FLOAT_EQ(light->range, 0.0f) << "a fade out of a light never faded in stays out";
    Begin();
    // The fade in takes two seconds. Reaching 4 and 50 shows that the earlier fade out did not
    // overwrite the remembered authored values.
    Seconds(2.1);
    EXPECT_TRUE(particles->IsEnabled()) << "a later begin still plays";
    EXPECT_FLOAT_EQ(light->range, 4.0f);
    EXPECT_FLOAT_EQ(light->spotAngle, 50.0f);
}

TEST_F(HandMomentsTest, RevealLightsFadeOnRealTimeAndOverlappingFadesBothWrite) {
    auto* reveal = Make<LightRevealInteraction>("Reveal", false);
    std::vector<Engine::Light*> lights;
    for (int i = 0; i < 2; ++i) {
        Engine::Light* l =
            world.CreateGameObject("Light", nullptr, reveal->GetTransform())->AddComponent<Engine::Light>();
        l->range = 6.0f - static_cast<float>(i);  // only the first light's values count
        l->spotAngle = 40.0f;
        lights.push_back(l);
        reveal->revealerLights.emplace_back(l);
    }
    reveal->GetGameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(reveal->initialRange, 6.0f);
    EXPECT_FLOAT_EQ(lights[1]->range, 0.0f) << "all start at nothing";
    Moment({reveal});
    Begin();
    Seconds(1.0);
    EXPECT_NEAR(lights[0]->range, 3.0f, 0.1f) << "half the range one second into a two-second fade";
    // This light was authored with a range of 5, so half of its own would be 2.5; 3.0 is half of
    // the first light's 6, which both share.
    EXPECT_NEAR(lights[1]->range, 3.0f, 0.1f);
    EXPECT_NEAR(lights[0]->spotAngle, 20.0f, 0.5f);
    // The application pauses: game time stands still, real time goes on, and so does the fade.
    Engine::Time::SetTimeScale(0.0f);
    // With the 1.0 s before the pause this makes 2.1 s, enough to finish the fade only if it
    // counts real time.
    Seconds(1.1);
    EXPECT_FLOAT_EQ(lights[0]->range, 6.0f);
    Engine::Time::SetTimeScale(1.0f);

    End();
    Seconds(3.5);
    EXPECT_NEAR(lights[0]->range, 3.0f, 0.1f) << "half-way through the seven-second fade out";
    // With the manager's list empty, only the direct call to Play below drives the lights.
    manager->sceneInteractions.clear();
    reveal->Play();  // runs alongside the fade out and writes after it each frame
    Seconds(0.5);
    // The fade in is a quarter through, 6 * 0.5 / 2 = 1.5, while the fade out, 4 s in, would give
    // 6 * 3 / 7, about 2.6.
    EXPECT_NEAR(lights[0]->range, 1.5f, 0.1f) << "the later fade writes last";
    Seconds(4.0);
    // The fade in ends 5.5 s into the fade out. From then on the fade out is the only writer and
    // takes the range down to zero at 7 s.
    EXPECT_FLOAT_EQ(lights[0]->range, 0.0f) << "the fade out outlives the fade in and has the last word";
}

TEST_F(HandMomentsTest, CollidersChangeOnlyWithAChangeOfTrackingAfterPlay) {
    auto* colliders = Make<HandColliderInteractionController>("Colliders");
    colliders->handType = Hand::Right;
    Moment({colliders});
    Steps(10);
    // The hand must already be tracked when Play runs, since the first check is that Play alone
    // changes nothing.
    ASSERT_TRUE(Right().controller->IsTracked());
    // ToggleColliders switches the tracked hand's bone colliders.
    ASSERT_FALSE(Right().controller->controllers.Colliders.HandColliders().empty());
    Engine::CapsuleCollider* collider = Right().controller->controllers.Colliders.HandColliders().front().Get();
    const bool before = collider->IsEnabled();
    Begin();
    Steps(5);
    EXPECT_EQ(collider->IsEnabled(), before) << "already tracked at Play: left as it is";
    // Leaving only the left controller makes the right hand lose tracking, the change that
    // switches its colliders off.
    rt.SetControllers(Controller::LeftController, Controller::LeftController);
    Steps(3);
    EXPECT_FALSE(collider->IsEnabled()) << "lost";
    rt.SetControllers(Controller::BothControllers, Controller::BothControllers);
    Steps(3);
    EXPECT_TRUE(collider->IsEnabled()) << "regained";
    End();
    // The same loss as before, now after the end: the collider keeps the enabled state it had when
    // the interaction stopped listening.
    rt.SetControllers(Controller::LeftController, Controller::LeftController);
    Steps(3);
    EXPECT_TRUE(collider->IsEnabled()) << "no longer followed after ShutDown";
}

TEST_F(HandMomentsTest, HandParticlesRestartAtTheHandAfterTrackingIsRegainedAndDriftWhilePaused) {
    Engine::GameObject* parent = world.CreateGameObject("ParticlesParent");
    // The parent stays inactive until its child and fields are set, because the interaction fills
    // its own particle list on waking; the size check below relies on that.
    parent->SetActive(false);
    auto* ps =
        world.CreateGameObject("Sparks", nullptr, parent->GetTransform())->AddComponent<Engine::ParticleSystem>();
    // Without this the system could start by itself, and its playing after Begin would prove
    // nothing.
    ps->main.playOnAwake = false;
    auto* seek = world.CreateGameObject("Follower")->AddComponent<Seek>();
    auto* particles = parent->AddComponent<HandParticlesInteraction>();
    particles->handType = Hand::Left;
    particles->particlesParent = parent;
    particles->seek = seek;
    parent->SetActive(true);
    ASSERT_EQ(particles->particles.size(), 1u);
    Moment({particles});
    Begin();
    // Ten frames give the hand time to initialise, which the assertion below requires before the
    // palm is compared.
    Steps(10);
    ASSERT_TRUE(Left().controller->IsInitialized());
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(seek->Target(), Left().controller->Palm());
    EXPECT_TRUE(parent->GetTransform()->Position() == Left().controller->HandPosition());

    rt.SetControllers(Controller::RightController, Controller::RightController);
    Steps(2);
    // Either outcome counts: the system may have stopped altogether, or still be playing out live
    // particles without emitting new ones.
    EXPECT_TRUE(ps->IsPlaying() == false || !ps->IsEmitting()) << "losing the hand stops the emission";
    // The hand is moved while it is lost, so a restart at the old place would fail the position
    // check.
    HandsAt({-0.6f, 1.0f, 0.2f}, {0.25f, 1.4f, 0.5f});
    rt.SetControllers(Controller::BothControllers, Controller::BothControllers);
    Steps(2);
    EXPECT_TRUE(ps->IsEmitting());
    EXPECT_TRUE(parent->GetTransform()->Position() == Left().controller->HandPosition())
        << "restarted where the hand is now";

    PauseManager::OnApplicationPause.Raise(PauseReason::UserInput);
    // Only the seek target is dropped during a pause; on resuming it is set to the palm again,
    // without a new Begin.
    Steps(1);
    EXPECT_EQ(seek->Target(), nullptr) << "drifts freely during a pause";
    PauseManager::OnApplicationResume.Raise(PauseReason::UserInput);
    Steps(1);
    EXPECT_EQ(seek->Target(), Left().controller->Palm());
    End();
    EXPECT_FALSE(ps->IsEmitting());
}

TEST_F(HandMomentsTest, PointerVisibilityAndFlashlightsSwitchWithTheMoment) {
    auto* pointer = Make<HandPointerInteraction>("Pointer");
    auto* visibility = Make<HandControllerVisibilityInteraction>("Visibility");
    auto* flashlights = Make<FlashlightInteraction>("Flashlights");
    Engine::GameObject* l = world.CreateGameObject("LeftFlashlight");
    Engine::GameObject* r = world.CreateGameObject("RightFlashlight");
    // Both flashlights start off, so finding them active after Begin can only be the work of Play.
    l->SetActive(false);
    r->SetActive(false);
    flashlights->leftFlashlight = l;
    flashlights->rightFlashlight = r;
    Moment({pointer, visibility, flashlights});
    Steps(10);
    Left().controller->ToggleInteractivity(false);
    Right().controller->ToggleInteractivity(false);
    Begin();
    EXPECT_TRUE(Left().controller->ToggleInteractivity(true)) << "Play turned pointing on";
    EXPECT_TRUE(Right().controller->ToggleInteractivity(true));
    EXPECT_TRUE(l->ActiveSelf() && r->ActiveSelf());
    // Pointing and flashlights switch within the call, while visibility is read two frames later,
    // here and again after End.
    Steps(2);
    EXPECT_EQ(Left().controller->CurrentVisibilityState(), HandVisibilityState::FadeInOut);
    EXPECT_EQ(notes.Count("Shown"), 1u);
    End();
    EXPECT_FALSE(Left().controller->ToggleInteractivity(false)) << "ShutDown turned pointing off";
    EXPECT_FALSE(l->ActiveSelf() || r->ActiveSelf());
    Steps(2);
    EXPECT_EQ(Right().controller->CurrentVisibilityState(), HandVisibilityState::NotVisible);
    EXPECT_EQ(notes.Count("Hidden"), 1u);
}

// ---------------------------------------------------------------- eye portal

namespace {

// The constructor already runs Moment with the drawer, so each test starts right before Begin,
// with the portal inactive and the hands 0.5 apart.
struct EyePortalTest : HandMomentsTest {
    EyePortal* portal = nullptr;
    EyeDrawerInteraction* drawer = nullptr;

    EyePortalTest() {
        Engine::GameObject* p = world.CreateGameObject("EyePortal");
        p->SetActive(false);
        portal = p->AddComponent<EyePortal>();
        drawer = Make<EyeDrawerInteraction>("EyeDrawer");
        drawer->eyePortal = portal;
        // Linear curves make the expected values easy to read; the defaults are checked apart.
        drawer->handDistanceToScaleCurve = Engine::AnimationCurve::Linear(0, 0, 1, 0.25f);
        // With this line the scrub time equals the distance between the hands, and the one above
        // makes the scale a quarter of it: at 0.5 they are 0.5 and 0.125.
        drawer->handDistanceToTimelineCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
        Moment({drawer});
    }
    float Scale() const { return portal->GetTransform()->LocalScale().x; }
};

}  // namespace

TEST_F(EyePortalTest, OpensBetweenTheHandsFacingTheViewerAndSmoothsTowardsThePalms) {
    Begin();
    Steps(1);
    ASSERT_TRUE(drawer->isPlaying);
    EXPECT_TRUE(portal->GetGameObject()->ActiveSelf());
    EXPECT_EQ(notes.Count("Opened"), 1u);
    const Vector3 palmL = Left().controller->HandPosition(), palmR = Right().controller->HandPosition();
    // Each frame the points close 10 % of the gap to the palms.
    float gapBefore = Vector3::Distance(drawer->handPosL, palmL);
    // The gap shrinks geometrically and per frame: after these five frames 0.9 to the fifth, about
    // 59 %, is left.
    for (int i = 0; i < 5; ++i) {
        Steps(1);
        const float gap = Vector3::Distance(drawer->handPosL, palmL);
        EXPECT_NEAR(gap, gapBefore * 0.9f, 1e-4f) << "frame " << i;
        gapBefore = gap;
    }
    Seconds(2.0);
    const float distance = Vector3::Distance(palmL, palmR);
    EXPECT_NEAR(drawer->handsDistance, distance, 1e-3f);
    EXPECT_NEAR(Scale(), 0.25f * distance, 1e-3f);
    const Vector3 mid = (palmL + palmR) * 0.5f;
    // The portal has no parent, so its local position can be compared with a midpoint in world
    // space.
    EXPECT_NEAR(Vector3::Distance(portal->GetTransform()->LocalPosition(), mid), 0.0f, 1e-3f);
    // Its face looks along the line of sight, its width along the hands.
    const Vector3 view = (mid - camera->GetTransform()->Position()).Normalized();
    EXPECT_GT(Vector3::Dot(portal->GetTransform()->Forward(), view), 0.99f);
    // The absolute value accepts either direction along the line between the hands; only the
    // alignment is fixed.
    EXPECT_GT(std::fabs(Vector3::Dot(portal->GetTransform()->Right(), (palmR - palmL).Normalized())), 0.99f);
    EXPECT_NEAR(portal->ScrubTime(), distance, 1e-3f) << "looked at squarely: the full distance factor";
    EXPECT_EQ(notes.Count("Opened"), 1u) << "once";
}

TEST_F(EyePortalTest, ViewAlignmentGatesTheTimelineAndTheScrubIsClampedAtItsEnds) {
    // Only the timeline curve changes; it eases from 0 to 1 over a distance of 0 to 1, and the
    // scale stays linear.
    drawer->handDistanceToTimelineCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Begin();
    struct Case {
        Vector3 left, right;
        float expected;
        const char* what;
    };
    // The head is at (0, 1.6, 0). Hands along the line of sight give no face to look at.
    const Case cases[] = {
        {{-0.05f, 1.6f, 0.2f}, {0.05f, 1.6f, 2.0f}, 0.0f, "nearly edge-on"},
        {{-2.0f, 1.6f, 0.5f}, {2.0f, 1.6f, 0.5f}, 1.0f, "square and far apart: clamped at the end"},
        {{0.0f, 1.6f, 0.5f}, {0.0f, 1.6f, 0.5f}, 0.0f, "together: clamped at the start"},
    };
    for (const Case& c : cases) {
        HandsAt(c.left, c.right);
        Seconds(3.0);
        EXPECT_NEAR(portal->ScrubTime(), c.expected, 1e-3f) << c.what;
    }
    // Hands exactly on the line of sight: no face, so no rotation and no timeline.
    HandsAt({0.0f, 1.63f, 0.3f}, {0.0f, 1.63f, 0.9f});  // the palms sit 3 cm below the hands
    Seconds(3.0);
    EXPECT_TRUE(portal->GetTransform()->LocalRotation() == Engine::Quaternion::Identity());
    EXPECT_NEAR(portal->ScrubTime(), 0.0f, 1e-6f);
}

TEST_F(EyePortalTest, ALostHandKeepsThePortalOpenUntilTheDelayThenItsPointDrifts) {
    Begin();
    Seconds(2.0);
    const float open = drawer->handsDistance;
    // Guards the comparisons below: they mean something only if the portal has opened most of the
    // way to the 0.5 between the hands.
    ASSERT_GT(open, 0.4f);
    rt.SetControllers(Controller::LeftController, Controller::LeftController);
    Seconds(1.5);
    EXPECT_NEAR(drawer->handsDistance, open, 1e-3f) << "1.5 s lost: still open";
    // That makes 2.1 s since the loss, just past the two-second delay, so the shrinking has only
    // begun; the next second must carry it further.
    Seconds(0.6);
    const float drifting = drawer->handsDistance;
    EXPECT_LT(drifting, open - 1e-3f) << "after 2 s the lost point drifts";
    Seconds(1.0);
    EXPECT_LT(drawer->handsDistance, drifting);
    rt.SetControllers(Controller::BothControllers, Controller::BothControllers);
    Seconds(3.0);
    // The tolerance is ten times wider than before the loss, as the point is still closing the
    // last of its gap to the palm.
    EXPECT_NEAR(drawer->handsDistance, open, 1e-2f) << "found again: the point returns to the palm";
    EXPECT_EQ(notes.Count("Closed"), 0u) << "a lost hand only shrinks the portal, the moment goes on";
}

TEST_F(EyePortalTest, ShutDownClosesThePortalWithBothHandsTrackedAndNotesItOnce) {
    Begin();
    Seconds(2.0);
    End();
    // The flag is set inside the event itself; from then on the points move together although both
    // hands are still tracked and have not moved.
    EXPECT_TRUE(drawer->fadeOutEye);
    Steps(1);
    EXPECT_LT(drawer->handsDistance,
              Vector3::Distance(Left().controller->HandPosition(), Right().controller->HandPosition()))
        << "the points start converging at once";
    // A long run lets distance, scale and scrub time all come down to nearly zero, and would
    // expose a second Closed note.
    Seconds(30.0);
    EXPECT_LT(drawer->handsDistance, 1e-3f);
    EXPECT_LT(Scale(), 1e-3f);
    EXPECT_LT(portal->ScrubTime(), 1e-3f);
    EXPECT_EQ(notes.Count("Closed"), 1u);
    // The pause event is static and outlives this test's world, so the drawer has to take its own
    // listener off when it shuts down.
    EXPECT_EQ(PauseManager::OnApplicationPause.Count(), 1u) << "only the manager's own reaction is left";
}

TEST_F(EyePortalTest, FrozenWhilePausedAndDisableRewindsAndStopsTheParticles) {
    Begin();
    Seconds(1.0);
    const float scale = Scale();
    PauseManager::OnApplicationPause.Raise(PauseReason::UserInput);
    // The hands go from 0.5 to 2 apart during the pause. Any movement of the points would change
    // the scale, and after resuming it must grow.
    HandsAt({-1, 1.4f, 0.5f}, {1, 1.4f, 0.5f});
    Seconds(1.0);
    EXPECT_FLOAT_EQ(Scale(), scale);
    PauseManager::OnApplicationResume.Raise(PauseReason::UserInput);
    Seconds(1.0);
    EXPECT_GT(Scale(), scale);

    auto* sparks =
        world.CreateGameObject("Sparks", nullptr, portal->GetTransform())->AddComponent<Engine::ParticleSystem>();
    sparks->Play();
    // Disable stops the systems held in this list, so the one created here is added to it by hand.
    portal->particles.emplace_back(sparks);
    portal->Disable();  // no timeline player: nothing to rewind, the particles stop at once
    Steps(1);
    EXPECT_FALSE(sparks->IsEmitting());
}
