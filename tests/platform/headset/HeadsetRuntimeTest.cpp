/*
 * Sets up a simulated headset runtime by hand and checks what its readers and the scene components
 * built on it report. The plain runtime tests write node poses, buttons, pinches and connection
 * sets, then read them back; button edges additionally need a RefreshInput call between the write
 * and the read. The hand pose test works on the skeleton definition alone, without a runtime. The
 * rig tests add a world whose components pick up the runtime's state when the world steps.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/headset/CompositorLayer.h"
#include "platform/headset/HandMeshDrawing.h"
#include "platform/headset/HandSkeleton.h"
#include "platform/headset/HandSkeletonDefinition.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/TrackedHand.h"
#include "platform/headset/TrackedPoseDriver.h"
#include "platform/scene/World.h"

using namespace Engine;

namespace {

// scope must be declared before rt, which refers to the runtime it made. That runtime is current
// for the whole test, and the static model setting returns to its earlier value when scope ends.
struct RuntimeTest : ::testing::Test {
    HeadsetRuntimeScope scope;
    HeadsetRuntime& rt = scope.Runtime();
};

TEST_F(RuntimeTest, ScopeMakesAFreshRuntimeCurrentAndRestoresThePreviousOne) {
    // Both settings are moved away from what a fresh runtime reports, so the checks inside the
    // block can tell a new runtime from this one, and the checks after it can tell that this one
    // came back.
    rt.SetInputFocus(false);
    HeadsetRuntime::SetModel(HeadsetModel::Quest);
    {
        HeadsetRuntimeScope inner;
        EXPECT_EQ(&HeadsetRuntime::Current(), &inner.Runtime());
        EXPECT_TRUE(HeadsetRuntime::Current().HasInputFocus());
        EXPECT_EQ(HeadsetRuntime::GetModel(), HeadsetModel::Quest2);
    }
    EXPECT_EQ(&HeadsetRuntime::Current(), &rt);
    EXPECT_FALSE(rt.HasInputFocus());
    EXPECT_EQ(HeadsetRuntime::GetModel(), HeadsetModel::Quest);
}

TEST_F(RuntimeTest, RefreshGivesOneFrameEdgesAndOnlyActiveControllersAnswer) {
    const Controller right = Controller::RightController;
    // Value per refresh, and what IndexTrigger reads: held, down, up. 0.55 itself is not pressed.
    struct Step {
        float value;
        bool held, down, up;
    };
    // Traced through the table: 0.55 leaves the trigger up, 0.6 crosses the threshold and gives
    // held plus down, 1.0 stays held without a new edge, 0.2 gives only up, and the final 0 gives
    // nothing.
    const std::vector<Step> steps = {{0.0f, false, false, false}, {0.55f, false, false, false},
                                     {0.6f, true, true, false},   {1.0f, true, false, false},
                                     {0.2f, false, false, true},  {0.0f, false, false, false}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // The value has to be set before the refresh, since the refresh is what turns a changed
        // value into a down or up edge. Each pass is therefore one frame of input.
        rt.SetFloat(TrackedNode::RightHand, FloatFeature::Trigger, steps[i].value);
        rt.RefreshInput();
        EXPECT_EQ(rt.GetButton(ControllerButton::IndexTrigger, right), steps[i].held);
        EXPECT_EQ(rt.GetButtonDown(ControllerButton::IndexTrigger, right), steps[i].down);
        EXPECT_EQ(rt.GetButtonUp(ControllerButton::IndexTrigger, right), steps[i].up);
        EXPECT_EQ(rt.IndexTriggerReleasedThisFrame(Handedness::Right), steps[i].up);
        EXPECT_FALSE(rt.IndexTriggerReleasedThisFrame(Handedness::Left));
        EXPECT_FALSE(rt.GetButton(ControllerButton::IndexTrigger, Controller::LeftController));
    }

    // Connected but not active: the left controller holds its trigger, yet nobody hears it.
    rt.SetControllers(Controller::RightController, Controller::BothControllers);
    // The call above gives the active set first and the connected set second, so the left
    // controller is connected without being in use.
    rt.SetFloat(TrackedNode::LeftHand, FloatFeature::Trigger, 1.0f);
    rt.RefreshInput();
    EXPECT_FALSE(rt.GetButtonDown(ControllerButton::IndexTrigger, Controller::LeftController));
    // With no controller named, the query covers the active ones. The loop left the right trigger
    // at 0, so a true here could only have come from the left.
    EXPECT_FALSE(rt.GetButton(ControllerButton::IndexTrigger));
    EXPECT_EQ(rt.GetActiveControllers(), Controller::RightController);
}

TEST_F(RuntimeTest, TrackedHandsPressTheirIndexTriggerAndMenuByGesture) {
    rt.SetControllers(Controller::BothHands, Controller::BothHands);
    rt.SetPinch(Handedness::Left, HandFinger::Index, true);
    rt.SetButton(TrackedNode::LeftHand, ButtonFeature::MenuButton, true);
    rt.SetButton(TrackedNode::LeftHand, ButtonFeature::GripButton, true);  // a bare hand has no grip
    rt.RefreshInput();
    EXPECT_TRUE(rt.GetButtonDown(ControllerButton::IndexTrigger, SideOf(Handedness::Left)));
    EXPECT_TRUE(rt.GetButtonDown(ControllerButton::Start, Controller::LeftHand));
    EXPECT_FALSE(rt.GetButton(ControllerButton::GripTrigger));
    EXPECT_FALSE(rt.GetDevice(TrackedNode::LeftHand).GetButton(ButtonFeature::GripButton));
    EXPECT_TRUE(rt.GetDevice(TrackedNode::LeftHand).GetButton(ButtonFeature::MenuButton));

    rt.SetPinch(Handedness::Left, HandFinger::Index, false);
    rt.RefreshInput();
    EXPECT_TRUE(rt.IndexTriggerReleasedThisFrame(Handedness::Left));
    // Nothing changes between the two refreshes, so the second one finds the finger still open and
    // clears the release edge.
    rt.RefreshInput();
    EXPECT_FALSE(rt.IndexTriggerReleasedThisFrame(Handedness::Left)) << "an edge lasts one refresh";
}

TEST_F(RuntimeTest, DeviceAtANodeFollowsWhatIsConnected) {
    rt.SetNodePose(TrackedNode::RightHand, {Vector3(0.2f, 1.2f, 0.3f), Quaternion::Euler(0, 30, 0)});
    // Pose and trigger are written once and stay stored on the node. What a reader gets then
    // depends on the connected device: a controller reports the 0.7, while a hand in the same
    // place reports the pose but a trigger of 0.
    rt.SetFloat(TrackedNode::RightHand, FloatFeature::Trigger, 0.7f);
    struct Case {
        Controller connected;
        bool valid;
        std::string name;
        float trigger;
    };
    const std::vector<Case> cases = {
        {Controller::BothControllers, true, "Simulated Controller - Right", 0.7f},
        {Controller::BothHands, true, "Simulated Hand - Right", 0.0f},
        {Controller::LeftController, false, "", 0.0f},
        {Controller::None, false, "", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.connected));
        rt.SetControllers(c.connected, c.connected);
        // The device is fetched again for each case, after the connection has changed. With
        // nothing connected on the right it is invalid, nameless and untracked, at the zero
        // position with the identity rotation.
        const TrackedDevice d = rt.GetDevice(TrackedNode::RightHand);
        EXPECT_EQ(d.valid, c.valid);
        EXPECT_EQ(d.name, c.name);
        EXPECT_EQ(d.tracked, c.valid);
        EXPECT_EQ(d.position, c.valid ? Vector3(0.2f, 1.2f, 0.3f) : Vector3::Zero());
        EXPECT_EQ(d.rotation, c.valid ? Quaternion::Euler(0, 30, 0) : Quaternion::Identity());
        EXPECT_FLOAT_EQ(d.GetFloat(FloatFeature::Trigger), c.trigger);
    }
    EXPECT_NE(rt.GetDevice(TrackedNode::Head).name.find(HeadsetRuntime::DEVICE_VENDOR), std::string::npos);
    rt.SetHeadsetPresent(false);
    EXPECT_FALSE(rt.GetDevice(TrackedNode::Head).valid);
    EXPECT_FALSE(rt.HasDisplay());
}

TEST_F(RuntimeTest, HandStateIsFilledOnlyWhileConnectedAndPinchesOnlyWhileTracked) {
    HandState s;
    // Filled with junk on purpose: the failed call must empty the list, so a caller reusing one
    // HandState never reads old strengths. Asking for a finger in the empty list gives 0.
    s.pinchStrength = {1, 2, 3, 4, 5};
    EXPECT_FALSE(rt.GetHandState(Handedness::Right, s)) << "controllers in use";
    EXPECT_TRUE(s.pinchStrength.empty());
    EXPECT_FLOAT_EQ(s.PinchStrength(HandFinger::Index), 0.0f);

    rt.SetControllers(Controller::BothHands, Controller::BothHands);
    rt.SetNodePose(TrackedNode::RightHand, {Vector3(0, 1, 0), Quaternion::Euler(0, 90, 0)});
    rt.SetPinch(Handedness::Right, HandFinger::Middle, true);
    rt.SetPinchStrength(Handedness::Right, HandFinger::Middle, 0.9f);
    rt.SetHandConfidence(Handedness::Right, TrackingConfidence::Low);
    ASSERT_TRUE(rt.GetHandState(Handedness::Right, s));
    EXPECT_TRUE(s.IsTracked());
    EXPECT_TRUE(s.IsPointerPoseValid());
    // Low confidence is reported by itself; the hand still counts as tracked and its pinch still
    // reads, as the neighbouring checks show.
    EXPECT_EQ(s.handConfidence, TrackingConfidence::Low);
    EXPECT_TRUE(s.IsPinching(HandFinger::Middle));
    EXPECT_FALSE(s.IsPinching(HandFinger::Index));
    ASSERT_EQ(s.pinchStrength.size(), 5u);
    EXPECT_FLOAT_EQ(s.PinchStrength(HandFinger::Middle), 0.9f);
    // The pointer starts ahead of the wrist along the hand's aim (+x after a quarter turn).
    EXPECT_EQ(s.pointerPose.position, Vector3(0.09f, 1.0f, 0.0f));
    // Forward is +z, and a quarter turn about y carries it to +x. That is why the wrist at (0, 1,
    // 0) gave a pointer start of (0.09, 1, 0).
    EXPECT_EQ(s.pointerPose.Forward(), Vector3::Right());

    rt.SetNodeTracked(TrackedNode::RightHand, false);
    // Losing tracking does not disconnect the hand, so the call still succeeds. The middle pinch
    // and its 0.9 strength were not withdrawn, yet both read as absent while the hand is
    // untracked.
    ASSERT_TRUE(rt.GetHandState(Handedness::Right, s));
    EXPECT_FALSE(s.IsTracked());
    EXPECT_FALSE(s.IsPointerPoseValid());
    EXPECT_FALSE(s.IsPinching(HandFinger::Middle));
    EXPECT_FLOAT_EQ(s.PinchStrength(HandFinger::Middle), 0.0f);
}

TEST_F(RuntimeTest, RecentreRaisesItsEventOncePerRecentreWithThePose) {
    int raised = 0;
    Pose seen;
    // The handler reads the pose from the runtime instead of receiving it, so the runtime must
    // store the new pose before it raises the event.
    rt.onRecentred.Subscribe([&] {
        ++raised;
        seen = rt.RecentredPose();
    });
    const Pose origin{Vector3(1, 0, 2), Quaternion::Euler(0, 45, 0)};
    rt.NotifyRecentred(origin);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(seen, origin);
    EXPECT_EQ(rt.RecentreCount(), 1);
}

TEST_F(RuntimeTest, FoveationAndEyeTextureScale) {
    EXPECT_TRUE(rt.IsFixedFoveatedRenderingSupported());
    rt.SetFixedFoveatedRenderingLevel(FoveationLevel::HighTop);
    EXPECT_EQ(rt.GetFixedFoveatedRenderingLevel(), FoveationLevel::HighTop);

    HeadsetRuntime::SetModel(HeadsetModel::Unknown);
    EXPECT_FALSE(rt.IsFixedFoveatedRenderingSupported());
    rt.SetFixedFoveatedRenderingSupported(false);
    rt.SetFixedFoveatedRenderingLevel(FoveationLevel::Low);
    // The level set while supported survives: the request for Low is dropped, not stored for later
    // or turned into Off.
    EXPECT_EQ(rt.GetFixedFoveatedRenderingLevel(), FoveationLevel::HighTop) << "ignored where unsupported";

    CaptureSink log;
    rt.SetEyeTextureResolutionScale(0.6f);
    EXPECT_FLOAT_EQ(rt.GetEyeTextureResolutionScale(), 0.6f);
    // NaN is listed separately because comparisons with it are false, so a test for values at or
    // below zero would let it through. Each of the three bad values keeps 0.6 and adds one
    // warning; the valid 0.6 adds none.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) rt.SetEyeTextureResolutionScale(bad);
    EXPECT_FLOAT_EQ(rt.GetEyeTextureResolutionScale(), 0.6f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
}

// The simulated hand's poses, for both hands: each finger's pinch brings its tip to the thumb's
// (half a pinch half-way), a fist closes every finger on the palm, curls of 0 are the rest pose.
TEST(HandPoseTest, PinchesMeetTheThumbAndAFistClosesOnThePalm) {
    for (Handedness hand : {Handedness::Left, Handedness::Right}) {
        SCOPED_TRACE(ToString(hand));
        const HandSkeletonDefinition& d = HandSkeletonDefinition::Default(hand);
        const HandBoneRotations rest = d.RestRotations();
        // Distance between a finger's tip and the thumb's tip in hand space under the given bone
        // rotations. The rest distance from the same helper is the yardstick for the half pinch.
        auto apart = [&](const HandBoneRotations& r, HandFinger f) {
            return Vector3::Distance(d.HandSpacePose(FingerTip(f), r).position,
                                     d.HandSpacePose(HandBoneId::ThumbTip, r).position);
        };
        for (HandFinger f : {HandFinger::Index, HandFinger::Middle, HandFinger::Ring, HandFinger::Pinky}) {
            SCOPED_TRACE(ToString(f));
            HandPose pose;
            pose.pinchFinger = f;
            pose.pinch = 1.0f;
            EXPECT_LT(apart(d.Posed(pose), f), 0.001f);
            pose.pinch = 0.5f;
            // The band is relative because fingers differ in length and reach. With a rest
            // distance of 0.1, a half pinch has to leave the tips between 0.02 and 0.08 apart.
            EXPECT_GT(apart(d.Posed(pose), f), 0.2f * apart(rest, f));
            EXPECT_LT(apart(d.Posed(pose), f), 0.8f * apart(rest, f));
            // Only the thumb and the pinching finger move.
            const HandFinger other = f == HandFinger::Index ? HandFinger::Ring : HandFinger::Index;
            EXPECT_EQ(d.Posed(pose)[static_cast<size_t>(FingerBase(other))],
                      rest[static_cast<size_t>(FingerBase(other))]);
        }
        HandPose fist;
        fist.curl = {1, 1, 1, 1, 1};
        const HandBoneRotations r = d.Posed(fist);
        const Vector3 palm = d.HandSpacePose(HandBoneId::Palm).position;
        for (int f = 0; f < HAND_FINGER_COUNT; ++f) {
            const HandBoneId tip = FingerTip(static_cast<HandFinger>(f));
            // Finger 0 is the thumb, which gets the wider limit of 0.08; the other four tips must
            // come within 0.05 of the palm.
            EXPECT_LT(Vector3::Distance(d.HandSpacePose(tip, r).position, palm), f == 0 ? 0.08f : 0.05f)
                << ToString(tip);
            EXPECT_LT(d.HandSpacePose(tip, r).position.y, palm.y) << "curled towards the palm's side";
        }
        EXPECT_EQ(d.Posed(HandPose{}), rest);
        // Leaving out the rotations must mean the rest pose for every bone. The palm position
        // above relies on that shorter form.
        for (int b = 0; b < HAND_BONE_COUNT; ++b)
            EXPECT_EQ(d.HandSpacePose(static_cast<HandBoneId>(b), rest), d.HandSpacePose(static_cast<HandBoneId>(b)));
    }
}

// A small rig: a tracking space with a head and one tracked hand carrying the runtime's components.
struct RigTest : RuntimeTest {
    // The base class is built first and destroyed last, so the runtime is current before the world
    // exists and until after it is gone.
    World world;
    GameObject* space = nullptr;
    GameObject* hand = nullptr;

    RigTest() {
        world.CreateScene("Rig");
        space = world.CreateGameObject("TrackingSpace");
        // The offset of 5 along x keeps tracking space and world space apart, so a component that
        // confused the two would be 5 units out.
        space->GetTransform()->SetPosition(Vector3(5, 0, 0));
        hand = world.CreateGameObject("RightHand", nullptr, space->GetTransform());
        hand->AddComponent<TrackedPoseDriver>()->node = TrackedNode::RightHand;
    }
};

TEST_F(RigTest, PoseDriverAndTrackedHandFollowTheRuntime) {
    auto* tracked = hand->AddComponent<TrackedHand>();
    tracked->hand = Handedness::Right;
    rt.SetControllers(Controller::BothHands, Controller::BothHands);
    rt.SetNodePose(TrackedNode::RightHand, {Vector3(0.2f, 1.3f, 0.4f), Quaternion::Euler(0, 90, 0)});
    rt.SetPinchStrength(Handedness::Right, HandFinger::Index, 0.8f);
    // Components take over the runtime's state during the step, so everything above has to be set
    // before it.
    world.Step();

    EXPECT_EQ(hand->GetTransform()->Position(), Vector3(5.2f, 1.3f, 0.4f));
    EXPECT_TRUE(tracked->IsDataHighConfidence());
    EXPECT_FLOAT_EQ(tracked->GetFingerPinchStrength(HandFinger::Index), 0.8f);
    ASSERT_NE(tracked->PointerPose(), nullptr);
    // The space's 5, the hand's 0.2 and the pointer's lead of 0.09 along +x add up to 5.29. The
    // lead falls on x because the hand is turned by 90 degrees.
    EXPECT_EQ(tracked->PointerPose()->Position(), Vector3(5.29f, 1.3f, 0.4f));
    EXPECT_EQ(tracked->PointerPose()->Forward(), Vector3::Right());

    // Untracked: the driver keeps the last pose, the hand reads untracked.
    rt.SetNodeTracked(TrackedNode::RightHand, false);
    // A clearly different pose is written while the node is untracked; a driver that still
    // followed it would end up at (14, 9, 9).
    rt.SetNodePose(TrackedNode::RightHand, {Vector3(9, 9, 9), Quaternion::Identity()});
    world.Step();
    EXPECT_EQ(hand->GetTransform()->Position(), Vector3(5.2f, 1.3f, 0.4f));
    EXPECT_FALSE(tracked->IsTracked());
    EXPECT_FALSE(tracked->IsPointerPoseValid());
}

TEST_F(RigTest, SkeletonBuildsNamedBonesAndCapsulesOnItsFirstFrame) {
    auto* skeleton = hand->AddComponent<HandSkeleton>();
    skeleton->hand = Handedness::Right;
    EXPECT_FALSE(skeleton->IsInitialized());
    // Until the first step there are no bones, and asking for one gives null, so callers have to
    // check before using the result.
    EXPECT_EQ(skeleton->GetBone(HandBoneId::WristRoot), nullptr);
    world.Step();
    ASSERT_TRUE(skeleton->IsInitialized());
    ASSERT_EQ(skeleton->Bones().size(), static_cast<size_t>(HAND_BONE_COUNT));

    Transform* wrist = skeleton->GetBone(HandBoneId::WristRoot);
    Transform* indexTip = skeleton->GetBone(HandBoneId::IndexTip);
    EXPECT_EQ(wrist->Parent(), hand->GetTransform());
    EXPECT_EQ(indexTip->GetGameObject()->GetName(), "IndexTip");
    EXPECT_EQ(indexTip->Parent(), skeleton->GetBone(HandBoneId::Index3));

    // The palm's centre lies 65 % of the way from the wrist to the middle finger's base.
    const Vector3 w = wrist->Position(), m = skeleton->GetBone(HandBoneId::MiddleBase)->Position();
    EXPECT_EQ(skeleton->GetBone(HandBoneId::Palm)->Position(), w + (m - w) * 0.65f);
    // Right hand: fingers ahead of the wrist, thumb on -x.
    EXPECT_GT(indexTip->LocalPosition().z, 0.0f);
    EXPECT_GT(Vector3::Distance(w, indexTip->Position()), 0.15f);
    EXPECT_LT(skeleton->GetBone(HandBoneId::ThumbTip)->Position().x, w.x);

    // One capsule per finger segment and one for the palm; each object's +z runs along its bone.
    EXPECT_EQ(skeleton->Capsules().size(), 16u);
    for (const HandSkeleton::Capsule& c : skeleton->Capsules()) {
        SCOPED_TRACE(ToString(c.data.bone));
        EXPECT_EQ(c.object->GetTransform()->Parent(), c.bone);
        EXPECT_GT(c.data.radius, 0.0f);
        const Vector3 end = c.bone->TransformPoint(c.data.end);
        // The capsule's centre lies half-way along it, so doubling it from the object's origin
        // reaches the far end: a centre at z 0.02 gives an end at z 0.04. That point must match
        // the bone's own end in world space, apart from rounding.
        const Vector3 viaObject = c.object->GetTransform()->TransformPoint(c.CapsuleCenter() * 2.0f);
        EXPECT_LT(Vector3::Distance(end, viaObject), 1e-5f);
    }
}

TEST_F(RigTest, MeshDrawingAndOverlayLayersFollowTheirEnabledFlags) {
    hand->AddComponent<HandMesh>();
    auto* drawing = hand->AddComponent<HandMeshDrawing>();
    EXPECT_FALSE(drawing->IsDrawing()) << "mesh not ready before its first frame";
    world.Step();
    EXPECT_TRUE(drawing->IsDrawing());
    // No step follows, so the flag has to take effect at once. The overlay layer below is held to
    // the same rule.
    drawing->SetEnabled(false);
    EXPECT_FALSE(drawing->IsDrawing());

    GameObject* logo = world.CreateGameObject("Logo");
    auto* layer = logo->AddComponent<CompositorLayer>();
    logo->GetTransform()->SetPosition(Vector3(0, 1.6f, 2));
    // The layer is listed as soon as the component is added, before any step. The assertion ends
    // the test here if it is not.
    ASSERT_EQ(rt.OverlayLayers().size(), 1u);
    EXPECT_TRUE(layer->IsShown());
    EXPECT_EQ(layer->WorldPose().position, Vector3(0, 1.6f, 2));
    layer->SetEnabled(false);
    EXPECT_TRUE(rt.OverlayLayers().empty());
    EXPECT_FALSE(layer->IsShown());
}

}  // namespace
