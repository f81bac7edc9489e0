/*
 * Tests the input layer from the headset runtime up to the controller models. A test writes raw
 * device state to the runtime, steps the world so that the updater components refresh MyXRInput,
 * and reads the result from its static hand, head and both-hands trackers. Sequences of frames,
 * above all down and up edges that last a single frame, are sampled from inside each frame by
 * Run() through a Probe component; other values are read after a step. What is written to the
 * runtime stays until it is written again, so a press needs an explicit release.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/RunSession.h"
#include "input/HeadsetInputUpdater.h"
#include "input/MyXRController.h"
#include "input/MyXRInput.h"
#include "input/TemporalXRInputUpdater.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"

using namespace Velmora::XRInput;
using Engine::ButtonFeature;
using Engine::Controller;
using Engine::FloatFeature;
using Engine::Handedness;
using Engine::HandFinger;
using Engine::TrackedNode;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// Calls a function in its Update; at the default execution order, so like any ordinary reader.
class Probe final : public Engine::Component {
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// A world whose scene holds the two updaters, created after a reader so only the execution order
// puts the refresh first. The headset is driven directly; frames are 0.05 s unless a test says so.
struct InputTest : ::testing::Test {
    // Declared first because rt and world are references into it. At 0.05 s a frame, the 0.3 s
    // click limit falls on six frames.
    Velmora::App::RunSession session{Velmora::App::RunServices{{}, 0.05, {}}};
    Engine::HeadsetRuntime& rt = session.Headset();
    Engine::World& world = session.World();
    Probe* probe = nullptr;

    InputTest() {
        world.CreateScene("Test");
        probe = world.CreateGameObject("Reader")->AddComponent<Probe>();
        Engine::GameObject* updaters = world.CreateGameObject("XRInput");
        updaters->AddComponent<HeadsetInputUpdater>();
        updaters->AddComponent<TemporalXRInputUpdater>();
    }

    // Steps one frame per entry, applying it to the headset first; records what the reader saw.
    template <class T>
    std::vector<T> Run(const std::vector<std::function<void()>>& inputs, const std::function<T()>& sample) {
        // Ends up with one entry per input, in order. A null input is a frame in which nothing
        // changes on the headset.
        std::vector<T> out;
        for (const auto& input : inputs) {
            if (input) input();
            probe->onUpdate = [&] { out.push_back(sample()); };
            world.Step();
        }
        // The callback refers to locals of this call, so it must be gone before the next step.
        probe->onUpdate = nullptr;
        return out;
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) world.Step();
    }
};

// "D" went down, "H" held, "U" went up, "T" timed click, "-" nothing.
std::string TriggerEdges(const HandTracker& h) {
    // The letters come in a fixed order, so one frame's flags can be compared as a string: a quick
    // release reads UT, and a press frame DH because held is true from the first frame on.
    std::string s = std::string(h.TriggerDown() ? "D" : "") + (h.Trigger() ? "H" : "") + (h.TriggerUp() ? "U" : "") +
                    (h.TriggerUpTimed() ? "T" : "");
    return s.empty() ? "-" : s;
}

TEST_F(InputTest, ControllerTriggerCountsAsPressedOnlyAboveNinetyPercent) {
    struct Case {
        // The bound is exclusive: 0.9 itself is not a press, 0.91 is, while the strength passes
        // through unchanged either way.
        float value;
        bool pressed;
    } cases[] = {{0.0f, false}, {0.5f, false}, {0.9f, false}, {0.91f, true}, {1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        rt.SetFloat(TrackedNode::RightHand, FloatFeature::Trigger, c.value);
        Steps(1);
        EXPECT_FLOAT_EQ(MyXRInput::RightHand().TriggerStrength(), c.value);
        EXPECT_EQ(MyXRInput::RightHand().Trigger(), c.pressed);
        rt.SetFloat(TrackedNode::RightHand, FloatFeature::Trigger, 0.0f);
        Steps(1);
    }
}

TEST_F(InputTest, OnlyAReleaseWithinThreeTenthsOfASecondIsATimedClick) {
    struct Case {
        // 5 frames are 0.25 s and 7 are 0.35 s. Six would land on the 0.3 s limit itself and are
        // left out.
        int heldFrames;  // of 0.05 s
        std::string release;
    } cases[] = {{1, "UT"}, {5, "UT"}, {7, "U"}, {20, "U"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heldFrames);
        std::vector<std::function<void()>> inputs;
        // One press entry, heldFrames - 1 unchanged frames, then the release: with 5 the readings
        // are DH, four times H, UT and a quiet last frame.
        inputs.push_back([&] { rt.SetFloat(TrackedNode::LeftHand, FloatFeature::Trigger, 1.0f); });
        for (int i = 1; i < c.heldFrames; ++i) inputs.push_back(nullptr);
        inputs.push_back([&] { rt.SetFloat(TrackedNode::LeftHand, FloatFeature::Trigger, 0.0f); });
        // One frame more shows that the release edge lasts a single frame.
        inputs.push_back(nullptr);
        const auto frames = Run<std::string>(inputs, [] { return TriggerEdges(MyXRInput::LeftHand()); });
        std::vector<std::string> expected{"DH"};
        for (int i = 1; i < c.heldFrames; ++i) expected.push_back("H");
        expected.push_back(c.release);
        expected.push_back("-");
        EXPECT_EQ(frames, expected);
    }
}

TEST_F(InputTest, TrackedHandPinchIsTheTriggerAndCountsAsDelayedAfterOneSecond) {
    world.GetClock().frameTime = 1.0 / 64.0;  // exact in binary: 64 frames are one second
    rt.SetControllers(Controller::BothHands, Controller::BothHands);
    Steps(2);
    struct Frame {
        std::string trigger;
        bool indexDown, indexUp, indexDelayed, middle;
        float strength;
        bool operator==(const Frame&) const = default;
    };
    auto pinch = [&](bool on) {
        rt.SetPinch(Handedness::Right, HandFinger::Index, on);
        rt.SetPinchStrength(Handedness::Right, HandFinger::Index, on ? 0.8f : 0.1f);
    };
    std::vector<std::function<void()>> inputs{[&] { pinch(true); }};
    // Frame 0 presses, frames 1 to 65 hold, 66 releases and 67 presses again, which makes the 68
    // readings checked below.
    for (int i = 1; i < 66; ++i) inputs.push_back(nullptr);
    inputs.push_back([&] { pinch(false); });
    inputs.push_back([&] { pinch(true); });
    const auto frames = Run<Frame>(inputs, [] {
        const HandTracker& h = MyXRInput::RightHand();
        return Frame{TriggerEdges(h),       h.IndexPinchDown(), h.IndexPinchUp(),
                     h.IndexPinchDelayed(), h.MiddlePinch(),    h.TriggerStrength()};
    });
    ASSERT_EQ(frames.size(), 68u);
    EXPECT_EQ(frames[0], (Frame{"DH", true, false, false, false, 0.8f}));
    EXPECT_EQ(frames[1], (Frame{"H", false, false, false, false, 0.8f}));
    // The press frame counts towards the held time: at index 62 that makes 63 frames, at index 63
    // it is 64 and the second is full.
    EXPECT_FALSE(frames[62].indexDelayed) << "held for 63/64 s";
    EXPECT_TRUE(frames[63].indexDelayed) << "held for one second";
    EXPECT_TRUE(frames[65].indexDelayed);
    // U without T: after more than a second the release is no timed click. The delayed flag falls
    // in the same frame.
    EXPECT_EQ(frames[66], (Frame{"U", false, true, false, false, 0.1f}));
    EXPECT_EQ(frames[67], (Frame{"DH", true, false, false, false, 0.8f})) << "the held time starts again";
    EXPECT_TRUE(MyXRInput::RightHand().GetFingerIsPinching(1));
    EXPECT_FALSE(MyXRInput::RightHand().GetPinchDelayed(0)) << "the thumb has no delayed pinch";
    // The index is 0 for the thumb and 1 for the index finger; one past the fingers, such as 7,
    // gives false instead of failing.
    EXPECT_FALSE(MyXRInput::RightHand().GetFingerIsPinching(7));
}

TEST_F(InputTest, PinchStrengthNeedsExactlyFiveValues) {
    rt.SetControllers(Controller::BothHands, Controller::BothHands);
    rt.SetPinchStrength(Handedness::Left, HandFinger::Ring, 0.6f);
    Steps(1);
    EXPECT_FLOAT_EQ(MyXRInput::LeftHand().GetFingerPinchStrength(3), 0.6f);
    // A hand whose tracking is not connected has no strength list at all.
    rt.SetControllers(Controller::BothControllers, Controller::BothControllers);
    Steps(1);
    EXPECT_TRUE(MyXRInput::LeftHand().HandState().pinchStrength.empty());
    // With an empty list there is nothing at index 3, so the getter has to fall back to 0.
    EXPECT_FLOAT_EQ(MyXRInput::LeftHand().GetFingerPinchStrength(3), 0.0f);
}

TEST_F(InputTest, ThumbstickAngleRunsCounterClockwiseFromTheRight) {
    // The angle lies above 0 and goes up to 360: straight right gives 360, not 0, and so does a
    // centred stick, so the angle alone cannot tell the two apart. Down and right, (1, -1), is 45
    // degrees below the axis, hence 360 - 45 = 315.
    struct Case {
        Vector2 axis;
        float degrees;
    } cases[] = {{{0, 0}, 360}, {{0, 1}, 90}, {{0, -1}, 270}, {{-1, 0}, 180},
                 {{1, 0}, 360}, {{1, 1}, 45}, {{1, -1}, 315}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis.x << "," << c.axis.y);
        rt.SetAxis(TrackedNode::RightHand, Engine::AxisFeature::Primary2DAxis, c.axis);
        Steps(1);
        EXPECT_EQ(MyXRInput::RightHand().Axis(), c.axis);
        EXPECT_NEAR(MyXRInput::RightHand().AxisDeg(), c.degrees, 1e-3f);
    }
}

// The thumbstick's click and touch are two controls: resting the thumb on the stick is no click.
TEST_F(InputTest, ThumbstickClickAndTouchAreSeparateAndOnlyTheClickHasEdges) {
    // Returns a step that Run() calls later, so feature and on are captured by value; the
    // parameters are gone by then.
    auto set = [this](ButtonFeature feature, bool on) {
        return [this, feature, on] { rt.SetButton(TrackedNode::RightHand, feature, on); };
    };
    const auto frames =
        Run<std::string>({set(ButtonFeature::Primary2DAxisTouch, true), set(ButtonFeature::Primary2DAxisClick, true),
                          nullptr, set(ButtonFeature::Primary2DAxisClick, false),
                          set(ButtonFeature::Primary2DAxisTouch, false), set(ButtonFeature::Primary2DAxisClick, true)},
                         [] {
                             const HandTracker& h = MyXRInput::RightHand();
                             return std::string(h.AxisTouch() ? "t" : "") + (h.AxisClickDown() ? "D" : "") +
                                    (h.AxisClick() ? "C" : "") + (h.AxisClickUp() ? "U" : "");
                         });
    // The last entry has a click without a touch: neither is derived from the other. The fourth
    // still shows the touch in the frame in which the click goes up.
    EXPECT_EQ(frames, (std::vector<std::string>{"t", "tDC", "tC", "tU", "", "DC"}));
}

TEST_F(InputTest, DominantHandFollowsTheLastReleaseAndIsSeenOneFrameLate) {
    // dominant is the value decided last, left and right are what the two trackers report; keeping
    // them side by side shows the lag of one frame.
    struct Frame {
        int dominant;
        bool left, right;
        bool operator==(const Frame&) const = default;
    };
    auto press = [&](TrackedNode n, float v) { return [this, n, v] { rt.SetFloat(n, FloatFeature::Trigger, v); }; };
    // The releases come at index 3 (left) and 6 (right). The presses at 2 and 5 change nothing: at
    // 5 the right trigger goes down while the left hand stays dominant.
    const auto frames =
        Run<Frame>({nullptr, nullptr, press(TrackedNode::LeftHand, 1), press(TrackedNode::LeftHand, 0), nullptr,
                    press(TrackedNode::RightHand, 1), press(TrackedNode::RightHand, 0), nullptr},
                   [] {
                       return Frame{MyXRInput::dominantHand(), MyXRInput::LeftHand().IsDominantHand(),
                                    MyXRInput::RightHand().IsDominantHand()};
                   });
    const std::vector<Frame> expected = {
        {1, false, false},  // decided at the end of the first refresh: right, until a release says otherwise
        {1, false, true},  {1, false, true},
        {0, false, true},  // the left trigger is released: left is dominant from the end of this refresh
        {0, true, false},  // … and the trackers show it one frame later
        {0, true, false},  {1, true, false},
        {1, false, true},
    };
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(MyXRInput::lastInputHand(), 1);
}

TEST_F(InputTest, DominantHandOfEachActiveSet) {
    struct Case {
        // active is what is in use, connected what is available. A single active side wins
        // outright, two tracked hands fall back on the last release, and a controller mixed with a
        // hand, or an empty set, has no dominant hand, which is -1.
        Controller active, connected;
        int dominant;
    } cases[] = {
        {Controller::LeftController, Controller::BothControllers, 0},
        {Controller::RightController, Controller::BothControllers, 1},
        {Controller::LeftHand, Controller::BothHands, 0},
        {Controller::RightHand, Controller::BothHands, 1},
        {Controller::BothHands, Controller::BothHands, 0},  // the last release was the left one's
        {Controller::LeftController | Controller::RightHand, Controller::All, -1},
        {Controller::None, Controller::None, -1},
    };
    // The left hand's pinch is released: lastInputHand is 0 from then on.
    rt.SetControllers(Controller::BothHands, Controller::BothHands);
    // Press and release need a step each; set within one frame, the pinch would go unseen.
    rt.SetPinch(Handedness::Left, HandFinger::Index, true);
    Steps(1);
    rt.SetPinch(Handedness::Left, HandFinger::Index, false);
    Steps(1);
    ASSERT_EQ(MyXRInput::lastInputHand(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(Engine::ToString(c.active));
        rt.SetControllers(c.active, c.connected);
        // Nothing is pressed during the loop, so lastInputHand keeps its 0 and the cases do not
        // influence one another.
        Steps(1);
        EXPECT_EQ(MyXRInput::activeControllers(), c.active);
        EXPECT_EQ(MyXRInput::dominantHand(), c.dominant);
    }
    // With only the right hand tracked, the right hand is dominant whatever was released.
    rt.SetControllers(Controller::RightHand, Controller::BothHands);
    // lastInputHand is still 0 here, so the 1 can only come from the active set.
    Steps(1);
    EXPECT_EQ(MyXRInput::dominantHand(), 1);
}

TEST_F(InputTest, KindOfInputFollowsTheActiveSet) {
    // One tracked hand is enough to count as hands, even next to a controller; with nothing active
    // the answer is false.
    struct Case {
        Controller active;
        bool hands;
    } cases[] = {{Controller::BothControllers, false},
                 {Controller::RightHand, true},
                 {Controller::BothHands, true},
                 {Controller::LeftController | Controller::RightHand, true},
                 {Controller::None, false}};
    for (const Case& c : cases) {
        rt.SetControllers(c.active, Controller::All);
        Steps(1);
        EXPECT_EQ(MyXRInput::isHands(), c.hands) << Engine::ToString(c.active);
    }
}

TEST_F(InputTest, NodesWithoutAValidDeviceReadEmptyAndTheHeadStaysActive) {
    // The left hand first gets a full set of values, and its name and grip are checked, so that
    // the empty readings later show a loss and not merely defaults that were left alone.
    rt.SetNodePose(TrackedNode::LeftHand, {{1, 2, 3}, Engine::Quaternion::Euler(0, 90, 0)});
    rt.SetButton(TrackedNode::LeftHand, ButtonFeature::GripButton, true);
    rt.SetFloat(TrackedNode::LeftHand, FloatFeature::Trigger, 1.0f);
    rt.SetAxis(TrackedNode::LeftHand, Engine::AxisFeature::Primary2DAxis, {0.5f, 0.5f});
    Steps(1);
    EXPECT_EQ(MyXRInput::LeftHand().Name(), "Simulated Controller - Left");
    EXPECT_TRUE(MyXRInput::LeftHand().Grip());

    // Starts capturing only now; the last check of the test is that reading a missing device logs
    // nothing.
    Engine::CaptureSink log;
    rt.SetControllers(Controller::None, Controller::None);
    rt.SetHeadsetPresent(false);
    Steps(1);
    const HandTracker& left = MyXRInput::LeftHand();
    EXPECT_EQ(left.Name(), "");
    EXPECT_FALSE(left.isTracked());
    EXPECT_EQ(left.LocalPosition(), Vector3());
    EXPECT_EQ(left.LocalRotation(), Engine::Quaternion::Identity());
    EXPECT_FALSE(left.Grip());
    // The missing grip counts as let go, so readers that wait for the release still get their
    // edge.
    EXPECT_TRUE(left.GripUp());
    EXPECT_FALSE(left.Trigger());
    EXPECT_FLOAT_EQ(left.TriggerStrength(), 0.0f);
    EXPECT_EQ(left.Axis(), Vector2());
    EXPECT_FALSE(MyXRInput::GetButton(TrackedNode::LeftHand, ButtonFeature::GripButton));
    EXPECT_EQ(MyXRInput::GetName(TrackedNode::Head), "");
    EXPECT_TRUE(MyXRInput::Head().IsActive()) << "no vendor head device: always active";
    EXPECT_TRUE(log.Records().empty());
}

TEST_F(InputTest, HeadIsActiveOnlyWithBothFocusesAndReportsItsEdges) {
    struct Frame {
        bool active, activated, disabled;
        bool operator==(const Frame&) const = default;
    };
    // The first frame already reports Activated, as the head was not active before it. Losing
    // either focus gives Disabled for one frame; while the focus stays away, all three flags are
    // false.
    const auto frames =
        Run<Frame>({nullptr, nullptr, [&] { rt.SetVrFocus(false); }, nullptr, [&] { rt.SetVrFocus(true); },
                    [&] { rt.SetInputFocus(false); }, [&] { rt.SetInputFocus(true); }},
                   [] {
                       const HeadTracker& h = MyXRInput::Head();
                       return Frame{h.IsActive(), h.Activated(), h.Disabled()};
                   });
    const std::vector<Frame> expected = {{true, true, false},   {true, false, false}, {false, false, true},
                                         {false, false, false}, {true, true, false},  {false, false, true},
                                         {true, true, false}};
    EXPECT_EQ(frames, expected);
}

TEST_F(InputTest, WorldPosesGoThroughTheCameraRigWithoutItsScale) {
    rt.SetNodePose(TrackedNode::RightHand, {{0.2f, 1.3f, 0.35f}, Engine::Quaternion::Identity()});
    Steps(1);
    EXPECT_EQ(MyXRInput::cameraRig(), nullptr);
    EXPECT_EQ(MyXRInput::RightHand().Position(), Vector3(0.2f, 1.3f, 0.35f))
        << "no main camera: tracking space is the world";

    Engine::GameObject* rig = world.CreateGameObject("Rig");
    rig->GetTransform()->SetPosition({1, 0, 2});
    rig->GetTransform()->SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    // The scale is there to be ignored. Applied, it would put the hand at (1.7, 2.6, 1.6) instead
    // of (1.35, 1.3, 1.8).
    rig->GetTransform()->SetLocalScale({2, 2, 2});
    Engine::GameObject* camera = world.CreateGameObject("Main Camera", nullptr, rig->GetTransform());
    camera->SetTag(Engine::Camera::MAIN_CAMERA_TAG);
    camera->AddComponent<Engine::Camera>();
    Steps(1);
    // The rig is the parent of the camera that carries the main camera tag; the test does not
    // register it anywhere.
    ASSERT_EQ(MyXRInput::cameraRig(), rig->GetTransform());
    const HandTracker& right = MyXRInput::RightHand();
    EXPECT_EQ(right.LocalPosition(), Vector3(0.2f, 1.3f, 0.35f));
    // A quarter turn about y takes +z to +x and +x to -z.
    EXPECT_EQ(right.Position(), Vector3(1.0f + 0.35f, 1.3f, 2.0f - 0.2f));
    EXPECT_EQ(right.Rotation(), Engine::Quaternion::Euler(0, 90, 0));
}

TEST_F(InputTest, BothHandsCombineTheTwoTrackers) {
    rt.SetNodePose(TrackedNode::LeftHand, {{-0.2f, 1.0f, 0.4f}, {}});
    rt.SetNodePose(TrackedNode::RightHand, {{0.4f, 1.2f, 0.2f}, {}});
    auto grip = [this](TrackedNode n, bool on) {
        return [this, n, on] { rt.SetButton(n, ButtonFeature::GripButton, on); };
    };
    const auto frames =
        Run<std::string>({grip(TrackedNode::LeftHand, true), grip(TrackedNode::RightHand, true),
                          [&] {
                              // Calls the returned step at once, so that both changes fall in the
                              // same frame.
                              grip(TrackedNode::LeftHand, false)();
                              grip(TrackedNode::RightHand, false)();
                          },
                          [&] {
                              grip(TrackedNode::LeftHand, true)();
                              grip(TrackedNode::RightHand, true)();
                          }},
                         [] {
                             const BothTracker& b = MyXRInput::BothHands();
                             return std::string(b.BothGrip() ? "G" : "-") + (b.BothGripDown() ? "D" : "-");
                         });
    // In the second frame the right grip joins a left one already down, so both are held but their
    // down edges do not coincide: G without D.
    EXPECT_EQ(frames, (std::vector<std::string>{"--", "G-", "--", "GD"}))
        << "both grips down only in one frame together";
    // The vector is the left position minus the right one: -0.2 - 0.4 = -0.6 in x.
    EXPECT_EQ(MyXRInput::BothHands().LeftToRight(), Vector3(-0.6f, -0.2f, 0.2f));
    // Halfway between the hands: (-0.2 + 0.4) / 2 = 0.1 in x.
    EXPECT_EQ(MyXRInput::BothHands().LocalCenterPosition(), Vector3(0.1f, 1.1f, 0.3f));
}

TEST_F(InputTest, RefreshedExactlyOncePerFrameBeforeOrdinaryComponents) {
    // More updaters than one, of both kinds: the edges must survive, and the runtime refreshes once.
    Engine::GameObject* more = world.CreateGameObject("More");
    // A second refresh in one frame would compare the state with itself and wipe out the down and
    // up edges, which is why the updaters must share one refresh.
    more->AddComponent<HeadsetInputUpdater>();
    more->AddComponent<TemporalXRInputUpdater>();
    more->AddComponent<MyXRController>();
    Steps(1);
    const int64_t refreshes = rt.RefreshCount();
    const auto frames = Run<std::string>(
        {[&] { rt.SetButton(TrackedNode::RightHand, ButtonFeature::PrimaryButton, true); }, nullptr,
         [&] { rt.SetButton(TrackedNode::RightHand, ButtonFeature::PrimaryButton, false); }},
        [] {
            const HandTracker& h = MyXRInput::RightHand();
            return std::string(h.MenuDown() ? "D" : "") + (h.Menu() ? "H" : "") + (h.MenuUp() ? "U" : "");
        });
    EXPECT_EQ(frames, (std::vector<std::string>{"DH", "H", "U"}))
        << "a reader made before the updaters sees this frame's edges";
    EXPECT_EQ(rt.RefreshCount(), refreshes + 3);

    // When the updater that refreshes goes away, another one takes over.
    world.Destroy(world.Find("XRInput"));
    // The handover gets this frame to itself, and counting starts after it. The next frame must
    // then show exactly one refresh again.
    Steps(1);
    const int64_t after = rt.RefreshCount();
    rt.SetButton(TrackedNode::RightHand, ButtonFeature::PrimaryButton, true);
    Steps(1);
    EXPECT_TRUE(MyXRInput::RightHand().MenuDown());
    EXPECT_EQ(rt.RefreshCount(), after + 1);
}

// MyXRController with the bundled episode's controller models.
struct ControllerModelsTest : InputTest {
    Engine::AssetDatabase assets{std::filesystem::path(VELMORA_SOURCE_DIR) / "episodes/ep01"};
    Engine::GameObject* rig = nullptr;
    Engine::Transform* head = nullptr;
    Engine::Transform* left = nullptr;
    Engine::Transform* right = nullptr;

    ControllerModelsTest() {
        rig = world.CreateGameObject("Rig");
        head = world.CreateGameObject("Head", nullptr, rig->GetTransform())->GetTransform();
        left = world.CreateGameObject("Left", nullptr, rig->GetTransform())->GetTransform();
        right = world.CreateGameObject("Right", nullptr, rig->GetTransform())->GetTransform();
    }
    MyXRController* Add(XRControllerType type) {
        Engine::GameObject* go = world.CreateGameObject("XRController");
        go->SetActive(false);  // fields first, then creation
        auto* c = go->AddComponent<MyXRController>();
        c->head = head;
        c->leftHand = left;
        c->rightHand = right;
        c->xRControllerType = type;
        // Activation creates the component with its fields in place. The models are there as soon
        // as this returns: the tests read them without a step.
        go->SetActive(true);
        return c;
    }
};

TEST_F(ControllerModelsTest, SpawnsTheModelsOfItsTypeUnderTheHands) {
    // Left and right have a name each because the models usually differ by side; Vive uses one
    // name for both.
    struct Case {
        XRControllerType type;
        const char* leftModel;
        const char* rightModel;
    } cases[] = {{XRControllerType::TouchRift, "TouchRift_Left", "TouchRift_Right"},
                 {XRControllerType::TouchRiftS, "TouchRiftS_Left", "TouchRiftS_Right"},
                 {XRControllerType::Hands, "Hands_Left", "Hands_Right"},
                 {XRControllerType::Vive, "Vive", "Vive"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.type));
        MyXRController* controller = Add(c.type);
        ASSERT_EQ(MyXRController::Instance(), controller);
        ASSERT_NE(controller->ControllerLeft(), nullptr);
        ASSERT_NE(controller->ControllerRight(), nullptr);
        EXPECT_EQ(controller->ControllerLeft()->GetName(), c.leftModel);
        EXPECT_EQ(controller->ControllerRight()->GetName(), c.rightModel);
        EXPECT_EQ(controller->ControllerLeft()->GetTransform()->Parent(), left);
        EXPECT_EQ(controller->ControllerRight()->GetTransform()->Parent(), right);
        // The models hang under the hand transforms and not under the controller's object, so
        // destroying that object alone would leave them behind for the next case.
        world.Destroy(controller->ControllerLeft());
        world.Destroy(controller->ControllerRight());
        world.Destroy(controller->GetGameObject());
        Steps(1);
        // Destruction clears the instance, which frees the place for the next case.
        EXPECT_EQ(MyXRController::Instance(), nullptr);
    }
}

TEST_F(ControllerModelsTest, ASecondControllerRemovesItselfAndNoneSpawnsNothing) {
    MyXRController* first = Add(XRControllerType::None);
    EXPECT_EQ(first->ControllerLeft(), nullptr);
    MyXRController* second = Add(XRControllerType::None);
    Steps(1);
    EXPECT_EQ(MyXRController::Instance(), first);
    // Both objects carry this name, and the lookup is expected to give the one made first, whose
    // component is still there.
    EXPECT_EQ(world.Find("XRController")->GetComponent<MyXRController>(), first);
    EXPECT_EQ(world.FindObjectsOfType<MyXRController>().size(), 1u) << "only the second's component went";
    (void)second;

    // The instance places the head and hands at their trackers' world poses every frame.
    rt.SetNodePose(TrackedNode::Head, {{0, 1.7f, 0.1f}, Engine::Quaternion::Euler(0, 30, 0)});
    rt.SetNodePose(TrackedNode::LeftHand, {{-0.3f, 1.1f, 0.4f}, {}});
    // One step covers both the refresh and the placing, in that order, so the transforms show the
    // poses of the same frame.
    Steps(1);
    EXPECT_EQ(head->Position(), Vector3(0, 1.7f, 0.1f));
    EXPECT_EQ(head->Rotation(), Engine::Quaternion::Euler(0, 30, 0));
    EXPECT_EQ(left->Position(), Vector3(-0.3f, 1.1f, 0.4f));
}

}  // namespace
