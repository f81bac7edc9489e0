/*
 * Drives the left and right hand controllers through a simulated headset: a test sets controllers,
 * node poses or tracking confidence on `rt`, advances frames with `Steps`, then reads the kind,
 * tracking, visibility, renderers and colliders that result. Changes made on `rt` show up only
 * after a step, while a visibility request changes the state within the call. The first step also
 * initialises the hands, so tests take it before they ask for a visibility or record events. A
 * frame lasts 1/64 s, so a one-second fade is 64 steps. Unless a test says otherwise, both hands
 * start as tracked controllers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/AnimationCurveExtensions.h"
#include "input/PositionTracker.h"
#include "platform/base/Log.h"
#include "tests/input/HandRig.h"

using namespace Velmora;
using Engine::Controller;
using Engine::Handedness;
using Engine::TrackedNode;
using Engine::Vector3;
using InputTesting::HandRig;
using InputTesting::RigHand;
using S = Velmora::HandVisibilityState;

namespace {

// Inheriting the rig lets test bodies use `rt`, `hands` and `Steps` directly. GoogleTest builds a
// new fixture for each test, so no fade timer, subscription or controller setting carries over
// from one test to the next.
struct HandControllerTest : ::testing::Test, HandRig {};

// An empty list gives false for either value of `enabled`, so a check cannot pass merely because
// no colliders were made; a null entry fails it too. A mixed list is false both ways, so ask for
// the state you want with EXPECT_TRUE rather than expecting the opposite state to be false.
bool AllEnabled(const std::vector<Engine::Ref<Engine::CapsuleCollider>>& colliders, bool enabled) {
    for (const auto& c : colliders)
        if (!c || c->IsEnabled() != enabled) return false;
    return !colliders.empty();
}

// The static lookups are checked before the first step and the initialised state after it: a hand
// can be found by side while its kind is still None, so a successful lookup does not mean that the
// hand is ready.
TEST_F(HandControllerTest, RegistersByHandAndInitialisesOnceTheHeadsetHandIsReady) {
    EXPECT_EQ(HandController::Left(), Left().controller);
    EXPECT_EQ(HandController::Right(), Right().controller);
    EXPECT_EQ(HandController::GetHand(Hand::Right), Right().controller);
    EXPECT_FALSE(Left().controller->IsInitialized());
    EXPECT_EQ(Left().controller->CurrentType(), ControllerType::None);

    Steps(1);
    for (RigHand& h : hands) {
        EXPECT_TRUE(h.controller->IsInitialized());
        EXPECT_EQ(h.controller->CurrentType(), ControllerType::Controller);
        EXPECT_TRUE(h.controller->IsTracked());
        // Addresses are compared, not values: the hand must hand out the shared input object of
        // its own side, and a copy would fail here.
        EXPECT_EQ(&h.controller->Input(), h.controller->HandType() == Hand::Left ? &XRInput::MyXRInput::LeftHand()
                                                                                 : &XRInput::MyXRInput::RightHand());
        // The controller's colliders became triggers; on for a controller, the hand's capsules off.
        EXPECT_TRUE(h.touchCollider->isTrigger);
        EXPECT_TRUE(h.touchCollider->IsEnabled());
        EXPECT_TRUE(AllEnabled(h.controller->controllers.Colliders.HandColliders(), false));
        EXPECT_NE(h.touchCollider->GetComponent<PositionTracker>(), nullptr);
    }
    // Each of the skeleton's capsules got a collider covering its bone, on the hand's layer.
    const auto& capsules = Right().skeleton->Capsules();
    // An assertion that ends the test, because the lines below index the first capsule.
    ASSERT_FALSE(capsules.empty());
    const Engine::CapsuleCollider* first = capsules[0].object->GetComponent<Engine::CapsuleCollider>();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->height, capsules[0].Height());
    EXPECT_EQ(first->direction, Engine::CapsuleCollider::Z_AXIS);
    EXPECT_EQ(capsules[0].object->GetLayer(), 9);
    EXPECT_NE(capsules[0].object->GetComponent<PositionTracker>(), nullptr);
}

// A plain TEST, because the fixture builds its rig with the default arguments and this case needs
// `false`. Ten steps, where the normal rig needs one, show that the hand is really waiting and not
// just a frame late.
TEST(HandControllerStartUp, WithoutTheHeadsetsSkeletonAndMeshTheHandStaysUninitialised) {
    HandRig rig(false);
    rig.Steps(10);
    HandController* left = HandController::Left();
    ASSERT_EQ(left, rig.Left().controller);
    EXPECT_FALSE(left->IsInitialized());
    EXPECT_FALSE(left->IsTracked());
    EXPECT_EQ(left->CurrentType(), ControllerType::None);
    left->ToggleColliders(true);  // nothing to switch yet
    // Initialisation turns this flag on in the test above, so false shows that neither the steps
    // nor the ToggleColliders call ran the collider setup.
    EXPECT_FALSE(rig.Left().touchCollider->isTrigger);
    EXPECT_EQ(left->Palm(), rig.Left().controllerPalm) << "not a tracked hand: the controller's palm";
}

TEST_F(HandControllerTest, KindAndTrackingFollowTheActiveAndConnectedSets) {
    struct Side {
        ControllerType type;
        bool tracked;
    };
    struct Case {
        const char* name;
        Controller active, connected;
        Engine::TrackingConfidence leftConfidence;
        Side left, right;
    };
    using C = ControllerType;
    const auto high = Engine::TrackingConfidence::High, low = Engine::TrackingConfidence::Low;
    // The rows pin these rules. An active controller on either side makes both hands Controller,
    // and each side is then tracked only if its own controller is connected. Hands are judged per
    // side, and a hand seen with low confidence keeps the kind Hand but is untracked. A controller
    // active together with a hand gives None on both sides, even with everything connected.
    const Case cases[] = {
        {"both controllers",
         Controller::BothControllers,
         Controller::BothControllers,
         high,
         {C::Controller, true},
         {C::Controller, true}},
        {"only the left controller connected",
         Controller::LeftController,
         Controller::LeftController,
         high,
         {C::Controller, true},
         {C::Controller, false}},
        {"left active, both connected",
         Controller::LeftController,
         Controller::BothControllers,
         high,
         {C::Controller, true},
         {C::Controller, true}},
        {"both hands", Controller::BothHands, Controller::BothHands, high, {C::Hand, true}, {C::Hand, true}},
        {"left hand with low confidence",
         Controller::BothHands,
         Controller::BothHands,
         low,
         {C::Hand, false},
         {C::Hand, true}},
        {"only the right hand connected",
         Controller::RightHand,
         Controller::RightHand,
         high,
         {C::None, false},
         {C::Hand, true}},
        {"a controller and a hand",
         Controller::LeftController | Controller::RightHand,
         Controller::All,
         high,
         {C::None, false},
         {C::None, false}},
        {"nothing", Controller::None, Controller::None, high, {C::None, false}, {C::None, false}},
    };
    Steps(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt.SetControllers(c.active, c.connected);
        // Set again for each row, so that the low confidence of one row does not leak into the
        // rows after it.
        rt.SetHandConfidence(Handedness::Left, c.leftConfidence);
        // The rows share one rig and run in order, so each also tests the change from the row
        // before, which has to be complete after a single step.
        Steps(1);
        EXPECT_EQ(Left().controller->CurrentType(), c.left.type);
        EXPECT_EQ(Left().controller->IsTracked(), c.left.tracked);
        EXPECT_EQ(Right().controller->CurrentType(), c.right.type);
        EXPECT_EQ(Right().controller->IsTracked(), c.right.tracked);
    }
}

TEST_F(HandControllerTest, TrackingEventsComeOnceAndBeforeTheKindChangeOfTheirFrame) {
    std::vector<std::string> events;
    Steps(1);
    HandController& left = *Left().controller;
    // Subscribed after the start-up step, so that nothing raised by initialisation ends up in the
    // list.
    left.OnTrackGain().Subscribe([&] { events.push_back("gain"); });
    left.OnTrackLost().Subscribe([&] { events.push_back("lost"); });
    left.OnControllerTypeChange().Subscribe([&](ControllerType t) { events.push_back(ToString(t)); });

    rt.SetControllers(Controller::BothHands, Controller::BothHands);
    // More steps than the change needs: an event raised again on each frame would appear twice in
    // the list.
    Steps(2);
    rt.SetHandConfidence(Handedness::Left, Engine::TrackingConfidence::Low);  // seen, but not trusted
    Steps(3);
    rt.SetHandConfidence(Handedness::Left, Engine::TrackingConfidence::High);
    Steps(2);
    rt.SetControllers(Controller::None, Controller::None);
    Steps(2);
    // Going from controllers to hands keeps the hand tracked, so it gives "Hand" alone. Low and
    // high confidence give "lost" and "gain" without a change of kind. Only the last change, to
    // None, raises two events in one frame, and there the loss of tracking must come before the
    // new kind.
    EXPECT_EQ(events, (std::vector<std::string>{"Hand", "lost", "gain", "lost", "None"}));
}

TEST_F(HandControllerTest, SwitchingFromControllersToHandsSwapsRenderersCollidersAndEmission) {
    Steps(1);
    for (RigHand& h : hands) h.controller->SetVisibility(S::Visible, false);
    Steps(2);
    RigHand& right = Right();
    ASSERT_TRUE(right.touchRenderer->IsEnabled());
    EXPECT_FALSE(right.handRenderer->IsEnabled());
    EXPECT_EQ(right.particles->shape.meshSurface.Get(), right.touchRenderer);
    EXPECT_FALSE(right.skeleton->IsEnabled());
    EXPECT_FALSE(right.meshDrawing->IsEnabled());

    // Another part's subscriber hears the change after the hand's own reactions.
    bool touchOffWhenHeard = false;
    // The flag starts false and turns true only if the controller's renderer is already off at the
    // time of the call, so the later check fails both when the handler runs too early and when it
    // never runs.
    right.controller->OnControllerTypeChange().Subscribe(
        [&](ControllerType) { touchOffWhenHeard = !right.touchRenderer->IsEnabled(); });

    // Created after the start-up frames, so that the messages compared below belong to the switch
    // to hands and not to the first change to Controller.
    Engine::CaptureSink log;
    rt.SetControllers(Controller::BothHands, Controller::BothHands);
    struct Frame {
        bool touch, hand, touchCollider, handColliders, runtime;
        bool operator==(const Frame&) const = default;
    };
    std::vector<Frame> frames;
    for (int i = 0; i < 3; ++i) {
        Steps(1);
        frames.push_back({right.touchRenderer->IsEnabled(), right.handRenderer->IsEnabled(),
                          right.touchCollider->IsEnabled(),
                          AllEnabled(right.controller->controllers.Colliders.HandColliders(), true),
                          right.skeleton->IsEnabled() && right.mesh->IsEnabled() && right.meshDrawing->IsDrawing()});
    }
    // Colliders and the headset's hand components swap within the switching frame; only the hand
    // renderer comes one frame later, so for that frame neither model is drawn.
    const std::vector<Frame> expected = {
        {false, false, false, true, true},  // the switch: the hand mesh waits a frame
        {false, true, false, true, true},
        {false, true, false, true, true},
    };
    EXPECT_EQ(frames, expected);
    EXPECT_TRUE(touchOffWhenHeard);
    EXPECT_EQ(right.particles->shape.meshSurface.Get(), right.handRenderer);
    EXPECT_EQ(right.particles->shape.shapeType, Engine::ParticleSystemShapeType::MeshSurface);
    std::vector<std::string> changes;
    for (const std::string& m : log.Messages(Engine::LogLevel::Info))
        if (m.find("OnTypeChange") != std::string::npos) changes.push_back(m);
    // Three frames have run, so one message per hand also shows that the change is reported once,
    // the left hand before the right.
    EXPECT_EQ(changes, (std::vector<std::string>{"Left hand: OnTypeChange(Hand)", "Right hand: OnTypeChange(Hand)"}));

    // Nothing in use: no renderer, no colliders, the headset's hand components off, no emission mesh.
    rt.SetControllers(Controller::None, Controller::None);
    Steps(1);
    EXPECT_FALSE(right.handRenderer->IsEnabled());
    EXPECT_FALSE(right.touchRenderer->IsEnabled());
    EXPECT_FALSE(right.touchCollider->IsEnabled());
    EXPECT_TRUE(AllEnabled(right.controller->controllers.Colliders.HandColliders(), false));
    EXPECT_FALSE(right.skeleton->IsEnabled());
    EXPECT_EQ(right.particles->shape.meshSurface.Get(), nullptr);
}

TEST_F(HandControllerTest, VisibilityRequestsFromEachState) {
    // Start states reached by playing fades to their end, so the fade timer is not 0.
    enum class Start { FadedIn, FadedOut, MidFadeIn };
    // Each row gives the state right after the request and whether the fade timer returns to 0. A
    // request for a fade whose end is already reached changes nothing: FadeIn on a faded-in hand
    // stays Visible with its timer untouched. FadeInOut on a faded-in hand skips its first half
    // and becomes FadeOut, but in the middle of a fade-in it stays FadeInOut and starts over.
    struct Case {
        Start start;
        S request;
        S state;
        bool timerRestarts;
    } cases[] = {
        {Start::FadedOut, S::FadeIn, S::FadeIn, true},        {Start::FadedOut, S::FadeOut, S::NotVisible, false},
        {Start::FadedOut, S::FadeInOut, S::FadeInOut, true},  {Start::FadedOut, S::Visible, S::Visible, true},
        {Start::FadedIn, S::FadeIn, S::Visible, false},       {Start::FadedIn, S::FadeInOut, S::FadeOut, true},
        {Start::FadedIn, S::FadeOut, S::FadeOut, true},       {Start::FadedIn, S::NotVisible, S::NotVisible, true},
        {Start::MidFadeIn, S::FadeInOut, S::FadeInOut, true}, {Start::MidFadeIn, S::FadeOut, S::FadeOut, true},
    };
    Steps(1);
    HandController& hand = *Left().controller;
    const HandVisibilityController& visibility = hand.controllers.Visibility;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.start) << " " << ToString(c.request));
        // Forcing NotVisible first gives each row the same starting point, whatever state the
        // previous row left behind.
        hand.SetVisibility(S::NotVisible, false);
        hand.SetVisibility(S::FadeIn, false);
        // A one-second fade writes its last value in frame 64 and the state changes in the frame
        // after it, so 66 steps leave one to spare.
        Steps(66);
        ASSERT_EQ(hand.CurrentVisibilityState(), S::Visible);
        if (c.start != Start::FadedIn) {
            hand.SetVisibility(S::FadeOut, false);
            Steps(66);
            ASSERT_EQ(hand.CurrentVisibilityState(), S::NotVisible);
        }
        // MidFadeIn has also passed through the fade-out above, so this fade starts from
        // NotVisible; 20 steps bring its timer to 20/64 = 0.3125 s.
        if (c.start == Start::MidFadeIn) {
            hand.SetVisibility(S::FadeIn, false);
            Steps(20);
        }
        const float before = visibility.fadeTimer();
        // With a timer of 0, "restarted" and "left alone" would look the same in the last check of
        // the loop.
        ASSERT_GT(before, 0.0f);
        hand.SetVisibility(c.request, false);
        EXPECT_EQ(hand.CurrentVisibilityState(), c.state);
        EXPECT_EQ(visibility.fadeTimer(), c.timerRestarts ? 0.0f : before);
    }
}

TEST_F(HandControllerTest, FadeInOutWithTheDefaultCurvesTakesOneSecondEachWay) {
    Steps(2);
    HandController& hand = *Right().controller;
    std::vector<float> written;
    hand.OnRendererFadeChange().Subscribe([&](float v) { written.push_back(v); });
    hand.SetVisibility(S::FadeInOut, false);
    std::vector<S> states;
    std::vector<bool> drawn;
    // 64 frames in and 64 out, plus two more to see the state reach NotVisible and to catch any
    // value written after the end.
    for (int i = 0; i < 130; ++i) {
        Steps(1);
        states.push_back(hand.CurrentVisibilityState());
        drawn.push_back(Right().touchRenderer->IsEnabled());
    }
    // 64 frames of fade-in, 64 of fade-out, then the renderer goes off.
    ASSERT_EQ(written.size(), 128u);
    // Index 0 is the first step after the request and already holds the curve at 1/64 s: the timer
    // advances before the curve is read. So index i belongs to time (i + 1)/64, which puts the
    // midpoint at 31 and the end at 63.
    EXPECT_NEAR(written[0], Engine::AnimationCurve::EaseInOut(0, 0, 1, 1).Evaluate(1.0f / 64), 1e-6f);
    EXPECT_NEAR(written[31], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(written[63], 1.0f);
    EXPECT_GT(written[64], 0.99f) << "the fade-out continues from full visibility";
    EXPECT_NEAR(written[95], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(written[127], 0.0f);
    for (size_t i = 1; i < 64; ++i) EXPECT_GT(written[i], written[i - 1]) << i;
    // Starts at 65 because index 64 is the first fade-out value; its predecessor at 63 still
    // belongs to the fade-in.
    for (size_t i = 65; i < 128; ++i) EXPECT_LT(written[i], written[i - 1]) << i;
    // The state lags the value by a frame. Index 63 writes 1 while still FadeInOut, and index 64
    // turns to FadeOut and writes that fade's first value. Likewise index 127 writes 0 with the
    // renderer still on, and only index 128 switches it off.
    EXPECT_EQ(states[63], S::FadeInOut);
    EXPECT_EQ(states[64], S::FadeOut);
    EXPECT_EQ(states[127], S::FadeOut);
    EXPECT_EQ(states[128], S::NotVisible);
    EXPECT_TRUE(drawn[127]);
    EXPECT_FALSE(drawn[128]);
    const std::optional<float> value =
        Right().touchRenderer->GetEffectiveFloat(HandRendererController::MATERIAL_PROPERTY);
    ASSERT_TRUE(value.has_value());
    EXPECT_FLOAT_EQ(*value, 0.0f);
}

TEST_F(HandControllerTest, FadesPauseWhileTheHandIsUntracked) {
    Steps(2);
    HandController& hand = *Right().controller;
    hand.SetVisibility(S::FadeIn, false);
    Steps(16);
    const float timer = hand.controllers.Visibility.fadeTimer();
    // 16 steps of 1/64 s.
    EXPECT_FLOAT_EQ(timer, 0.25f);
    // Only the left controller is connected now: the right one is still a controller, but untracked.
    rt.SetControllers(Controller::LeftController, Controller::LeftController);
    Steps(10);
    EXPECT_FALSE(hand.IsTracked());
    EXPECT_EQ(hand.CurrentVisibilityState(), S::FadeIn);
    EXPECT_FLOAT_EQ(hand.controllers.Visibility.fadeTimer(), timer);
    // The state is still FadeIn, but drawing needs tracking as well, so the renderer goes off
    // without the visibility state changing.
    EXPECT_FALSE(Right().touchRenderer->IsEnabled());
    rt.SetControllers(Controller::BothControllers, Controller::BothControllers);
    Steps(1);
    // The ten untracked frames are not made up for: the fade goes on from 0.25 to 0.265625 s,
    // neither restarting nor jumping ahead.
    EXPECT_FLOAT_EQ(hand.controllers.Visibility.fadeTimer(), timer + 1.0f / 64);
    EXPECT_TRUE(Right().touchRenderer->IsEnabled());
    // A direct state change leaves the fade value where it was.
    const float value = *Right().touchRenderer->GetEffectiveFloat(HandRendererController::MATERIAL_PROPERTY);
    hand.SetVisibility(S::Visible, false);
    Steps(3);
    EXPECT_EQ(*Right().touchRenderer->GetEffectiveFloat(HandRendererController::MATERIAL_PROPERTY), value);
}

TEST_F(HandControllerTest, AHandLostAsItsFadeInOutTurnsStillFadesOutWhenItReturns) {
    Steps(2);
    HandController& hand = *Right().controller;
    hand.SetVisibility(S::FadeInOut, false);
    // Stops on the one frame where the timer has reached its end but the turn to FadeOut is still
    // to come, so the hand is lost between the two halves of the fade.
    Steps(64);
    ASSERT_EQ(hand.CurrentVisibilityState(), S::FadeInOut);
    ASSERT_FLOAT_EQ(hand.controllers.Visibility.fadeTimer(), 1.0f) << "the fade-in has just ended";
    rt.SetControllers(Controller::LeftController, Controller::LeftController);
    Steps(5);
    ASSERT_FALSE(hand.IsTracked());
    EXPECT_FALSE(Right().touchRenderer->IsEnabled());

    std::vector<float> written;
    hand.OnRendererFadeChange().Subscribe([&](float v) { written.push_back(v); });
    rt.SetControllers(Controller::BothControllers, Controller::BothControllers);
    Steps(1);
    // The turn waited for the hand: the first tracked step changes the state and already writes
    // the first fade-out value, so the 63 steps after it complete the 64 values.
    EXPECT_EQ(hand.CurrentVisibilityState(), S::FadeOut);
    EXPECT_TRUE(Right().touchRenderer->IsEnabled());
    Steps(63);
    ASSERT_EQ(written.size(), 64u) << "the whole fade-out plays";
    EXPECT_GT(written[0], 0.99f) << "from full visibility";
    EXPECT_NEAR(written[31], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(written[63], 0.0f);
    Steps(1);
    EXPECT_EQ(hand.CurrentVisibilityState(), S::NotVisible);
}

TEST_F(HandControllerTest, InvertedCurveExchangesTimeAndValueOfEachKey) {
    const Engine::AnimationCurve curve({{0.0f, 1.0f, 0.5f, -0.5f}, {2.0f, 0.0f, -1.0f, 0.0f}});
    const Engine::AnimationCurve inverted = AnimationCurveExtensions::GetInverted(curve);
    // Time and value change places while both tangents stay as they were, and the result is in
    // ascending time: the source's second key, at time 2 and value 0, becomes the first, at time 0
    // and value 2.
    EXPECT_EQ(inverted.keys(), (std::vector<Engine::Keyframe>{{0.0f, 2.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.5f, -0.5f}}));
    const Engine::AnimationCurve fadeOut = Engine::AnimationCurve::EaseInOut(0, 1, 1, 0);
    const Engine::AnimationCurve back = AnimationCurveExtensions::GetInverted(fadeOut);
    // Checked at the two ends and the middle only. Since the tangents are carried over unchanged,
    // the swapped curve is not in general an exact inverse between its keys, so other sample
    // values need not meet this tolerance.
    for (float v : {0.0f, 0.5f, 1.0f}) EXPECT_NEAR(fadeOut.Evaluate(back.Evaluate(v)), v, 1e-6f) << v;
}

TEST_F(HandControllerTest, PalmBoneLiesSixtyFivePercentFromTheWristToTheMiddleBase) {
    rt.SetControllers(Controller::BothHands, Controller::BothHands);
    // A position away from the origin and a turn about all three axes, so that mixing up local and
    // world coordinates would show in the comparisons below.
    rt.SetNodePose(TrackedNode::RightHand, {{0.3f, 1.2f, 0.4f}, Engine::Quaternion::Euler(-30, 20, 10)});
    Steps(2);
    HandController& hand = *Right().controller;
    const HandBoneController& bones = hand.controllers.Bones;
    Engine::Transform* palm = hand.Palm();
    ASSERT_NE(palm, nullptr);
    EXPECT_EQ(palm, bones.Palm.Get());
    EXPECT_EQ(palm->GetGameObject()->GetName(), "Palm Bone");
    EXPECT_EQ(palm->Parent(), bones.WristRoot.Get());
    EXPECT_EQ(palm->LocalRotation(), Engine::Quaternion::Identity());
    const Vector3 wrist = bones.WristRoot->Position(), middle = bones.MiddleBase->Position();
    EXPECT_EQ(hand.HandPosition(), wrist + (middle - wrist) * 0.65f);
    // If both bones lay at one point, the 65 % check above would hold for any percentage.
    EXPECT_GT(Vector3::Distance(wrist, middle), 0.05f);
    EXPECT_EQ(hand.HandPalmRotation(), Right().palmRotation->Rotation());
    EXPECT_EQ(bones.IndexTip.Get(), Right().skeleton->GetBone(Engine::HandBoneId::IndexTip));
    EXPECT_EQ(bones.ThumbBase.Get(), Right().skeleton->GetBone(Engine::HandBoneId::ThumbBase));

    rt.SetControllers(Controller::BothControllers, Controller::BothControllers);
    Steps(1);
    // Palm switches with the kind in the same step, and the hand's position and look-at rotation
    // are then taken from the controller's palm instead of the bone.
    EXPECT_EQ(hand.Palm(), Right().controllerPalm);
    EXPECT_EQ(hand.HandPosition(), Right().controllerPalm->Position());
    EXPECT_EQ(hand.HandLookAtRotation(), Right().controllerPalm->Rotation());
}

TEST_F(HandControllerTest, TheParticlesEmitFromTheSurfaceOfTheCurrentKindsMesh) {
    RigHand& right = Right();
    // The two bounds differ in size so that distance alone tells which mesh emitted: half of 0.2
    // is 0.1 and half of 1.0 is 0.5. With no start speed, particles stay where they were born.
    right.handRenderer->boundsSize = {0.2f, 0.2f, 0.2f};
    right.touchRenderer->boundsSize = {1.0f, 1.0f, 1.0f};
    right.particles->main.startSpeed = 0.0f;
    right.particles->main.simulationSpace = Engine::ParticleSystemSimulationSpace::World;
    auto distancesFromTheHand = [&] {
        std::vector<Engine::Particle> particles;
        right.particles->GetParticles(particles);
        std::vector<float> d;
        for (const Engine::Particle& p : particles)
            d.push_back(Vector3::Distance(p.position, right.object->GetTransform()->Position()));
        return d;
    };
    Steps(1);
    right.controller->SetVisibility(S::FadeIn, true);
    Steps(10);
    std::vector<float> d = distancesFromTheHand();
    // Without this an empty list would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_FALSE(d.empty());
    for (float x : d) EXPECT_NEAR(x, 0.5f, 1e-4f) << "on a face of the controller model's bounds";

    rt.SetControllers(Controller::BothHands, Controller::BothHands);
    // Particles born on the controller's mesh, 0.5 away, could still be alive and would fail the
    // 0.1 check.
    right.particles->Clear();
    Steps(10);
    d = distancesFromTheHand();
    ASSERT_FALSE(d.empty());
    for (float x : d) EXPECT_NEAR(x, 0.1f, 1e-4f) << "on a face of the hand mesh's bounds";
}

TEST_F(HandControllerTest, SetVisibilityPlaysTheParticlesOnlyWhenAsked) {
    Steps(1);
    Left().controller->SetVisibility(S::FadeIn, false);
    EXPECT_FALSE(Left().particles->IsPlaying());
    // No step lies between the two requests, so starting the particles and changing the state must
    // both happen inside the call, even for a fade-out asked for before the fade-in has advanced.
    Left().controller->SetVisibility(S::FadeOut, true);
    EXPECT_TRUE(Left().particles->IsPlaying());
    EXPECT_EQ(Left().controller->CurrentVisibilityState(), S::FadeOut);
    EXPECT_FALSE(Left().controller->ToggleInteractivity(true));
    EXPECT_TRUE(Left().controller->ToggleInteractivity(false));
}

}  // namespace
