#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/headset/HandSkeleton.h"
#include "platform/headset/HandSkeletonDefinition.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/TrackedPoseDriver.h"
#include "platform/headset/ViewerScriptDriver.h"
#include "platform/panels/Canvas.h"
#include "platform/panels/CurvedPanel.h"
#include "platform/panels/PanelSurface.h"
#include "platform/panels/RectTransform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/World.h"

using namespace Engine;

namespace {

// What the system's headset input updater does: refresh the runtime's controls first every frame.
class InputPump final : public Component {
public:
    static constexpr int EXECUTION_ORDER = -1000;
    void Update() override { HeadsetRuntime::Current().RefreshInput(); }
};

// Frames of 0.1 s: frame n runs at run time n × 0.1 (so an event at 0.25 fires in frame 3).
struct DriverTest : ::testing::Test {
    HeadsetRuntimeScope scope;
    HeadsetRuntime& rt = scope.Runtime();
    World world;
    std::unique_ptr<ViewerScriptDriver> driver;

    DriverTest() {
        world.GetClock().frameTime = 0.1;
        world.CreateScene("Test");
        world.CreateGameObject("Input")->AddComponent<InputPump>();
    }

    void Play(const std::string& json) {
        std::vector<ViewerScriptError> errors;
        std::optional<ViewerScript> script = ViewerScript::Parse(json, "viewers/test.viewer.json", errors);
        ASSERT_TRUE(script.has_value()) << (errors.empty() ? "" : errors[0].ToString());
        driver = std::make_unique<ViewerScriptDriver>(std::move(*script));
        driver->Attach(world);
    }

    // Steps `frames` frames and records sample() after each.
    template <class T>
    std::vector<T> Run(int frames, const std::function<T()>& sample) {
        std::vector<T> out;
        for (int i = 0; i < frames; ++i) {
            world.Step();
            out.push_back(sample());
        }
        return out;
    }
};

std::string Edges(const HeadsetRuntime& rt, ControllerButton b, Controller c) {
    return std::string(rt.GetButtonDown(b, c) ? "D" : "") + (rt.GetButton(b, c) ? "H" : "") +
           (rt.GetButtonUp(b, c) ? "U" : "") +
           (rt.GetButton(b, c) || rt.GetButtonDown(b, c) || rt.GetButtonUp(b, c) ? "" : "-");
}

TEST_F(DriverTest, PressWithDurationGivesPressedHeldReleasedOnTheRightFrames) {
    Play(R"({"events": [
        {"at": 0.25, "kind": "press", "hand": "right", "button": "trigger", "duration": 0.3},
        {"at": 0.71, "kind": "press", "hand": "right", "button": "trigger", "duration": 0.001},
        {"at": 1.05, "kind": "press", "hand": "left", "button": "grip", "duration": 0.1},
        {"at": 1.15, "kind": "press", "hand": "left", "button": "grip", "duration": 0.1}]})");
    const auto frames = Run<std::string>(15, [&] {
        return Edges(rt, ControllerButton::IndexTrigger, Controller::RightController) + "/" +
               Edges(rt, ControllerButton::GripTrigger, Controller::LeftController);
    });
    const std::vector<std::string> expected = {
        "-/-",  "-/-",                 // 0.1, 0.2
        "DH/-", "H/-", "H/-",  "U/-",  // 0.3 pressed … released at 0.6 (ends at 0.55)
        "-/-",                         // 0.7
        "DH/-", "U/-",                 // a press shorter than a frame is still held for one
        "-/-",                         // 1.0
        "-/DH", "-/U", "-/DH", "-/U",  // back to back: the second press waits for a released frame
        "-/-",
    };
    EXPECT_EQ(frames, expected);
}

TEST_F(DriverTest, ReleasedThisFrameIndexTriggerPerHandWithControllersAndHands) {
    Play(R"({"events": [
        {"at": 0.15, "kind": "press", "hand": "left", "button": "trigger", "duration": 0.2},
        {"at": 0.45, "kind": "input", "use": "hands"},
        {"at": 0.55, "kind": "pinch", "hand": "right", "finger": "index", "duration": 0.1}]})");
    const auto frames = Run<std::string>(8, [&] {
        return std::string(rt.IndexTriggerReleasedThisFrame(Handedness::Left) ? "L" : "") +
               (rt.IndexTriggerReleasedThisFrame(Handedness::Right) ? "R" : "") + ".";
    });
    EXPECT_EQ(frames, (std::vector<std::string>{".", ".", ".", "L.", ".", ".", "R.", "."}));
}

TEST_F(DriverTest, ControllersToHandsSwitchUpdatesActiveAndConnectedSets) {
    Play(R"({"events": [
        {"at": 0.05, "kind": "press", "hand": "right", "button": "grip", "duration": 5},
        {"at": 0.25, "kind": "input", "use": "hands"},
        {"at": 0.45, "kind": "input", "use": "controllers", "sides": "left", "connected": "both"},
        {"at": 0.65, "kind": "input", "use": "none"}]})");
    struct Frame {
        Controller active, connected;
        std::string rightName;
        bool rightHandState, rightGrip;
    };
    const auto frames = Run<Frame>(7, [&] {
        HandState s;
        return Frame{rt.GetActiveControllers(), rt.GetConnectedControllers(),
                     std::string(rt.GetDevice(TrackedNode::RightHand).name), rt.GetHandState(Handedness::Right, s),
                     rt.GetDevice(TrackedNode::RightHand).GetButton(ButtonFeature::GripButton)};
    });
    const std::vector<Frame> expected = {
        {Controller::BothControllers, Controller::BothControllers, "Simulated Controller - Right", false, true},
        {Controller::BothControllers, Controller::BothControllers, "Simulated Controller - Right", false, true},
        {Controller::BothHands, Controller::BothHands, "Simulated Hand - Right", true, false},
        {Controller::BothHands, Controller::BothHands, "Simulated Hand - Right", true, false},
        // Back on controllers, but only the left one in use: the grip held before the switch is gone.
        {Controller::LeftController, Controller::BothControllers, "Simulated Controller - Right", false, false},
        {Controller::LeftController, Controller::BothControllers, "Simulated Controller - Right", false, false},
        {Controller::None, Controller::None, "", false, false},
    };
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(frames[i].active, expected[i].active);
        EXPECT_EQ(frames[i].connected, expected[i].connected);
        EXPECT_EQ(frames[i].rightName, expected[i].rightName);
        EXPECT_EQ(frames[i].rightHandState, expected[i].rightHandState);
        EXPECT_EQ(frames[i].rightGrip, expected[i].rightGrip);
    }
}

TEST_F(DriverTest, FocusPresenceTrackingAndConfidenceChangeForTheirDurationThenRestore) {
    Play(R"({"input": "hands", "events": [
        {"at": 0.15, "kind": "focus", "focused": false, "duration": 0.3},
        {"at": 0.25, "kind": "presence", "user": false},
        {"at": 0.35, "kind": "tracking", "node": "leftHand", "tracked": false, "duration": 0.2},
        {"at": 0.45, "kind": "confidence", "hand": "left", "level": "low", "duration": 0.3},
        {"at": 0.55, "kind": "presence", "user": true},
        {"at": 0.65, "kind": "focus", "display": false, "duration": 0.1}]})");
    // Per frame: input focus, display focus, user present, left hand tracked, left confidence high.
    const auto frames = Run<std::string>(9, [&] {
        HandState s;
        rt.GetHandState(Handedness::Left, s);
        std::string f;
        for (bool b : {rt.HasInputFocus(), rt.HasVrFocus(), rt.IsUserPresent(), s.IsTracked(),
                       s.handConfidence == TrackingConfidence::High})
            f += b ? '1' : '0';
        return f;
    });
    EXPECT_EQ(frames, (std::vector<std::string>{"11111", "00111", "00011", "00001", "11000", "11110", "10110", "11111",
                                                "11111"}));
}

TEST_F(DriverTest, RecentreFiresOnceAndMakesTheHeadTheTrackingOrigin) {
    Play(R"({"poses": {"head": {"keys": [{"at": 0, "position": [1, 1.7, 2], "rotation": [10, 90, 0]}]}},
             "events": [{"at": 0.25, "kind": "recentre"}]})");
    int raised = 0;
    Pose headWhenRaised;
    rt.onRecentred.Subscribe([&] {
        ++raised;
        headWhenRaised = rt.GetNodePose(TrackedNode::Head);
    });
    world.Step();
    world.Step();
    EXPECT_EQ(rt.GetNodePose(TrackedNode::Head).position, Vector3(1, 1.7f, 2));
    for (int i = 0; i < 5; ++i) world.Step();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(rt.RecentreCount(), 1);
    EXPECT_EQ(rt.RecentredPose().position, Vector3(1, 0, 2));
    EXPECT_NEAR(Quaternion::Angle(rt.RecentredPose().rotation, Quaternion::Euler(0, 90, 0)), 0.0f, 0.05f);
    // When the notification comes the head already reads from the new origin: above it, facing ahead
    // (only the heading is taken; the head keeps its 10 degrees of pitch).
    EXPECT_EQ(headWhenRaised.position, Vector3(0, 1.7f, 0));
    EXPECT_NEAR(Quaternion::Angle(headWhenRaised.rotation, Quaternion::Euler(10, 0, 0)), 0.0f, 0.05f);
    EXPECT_EQ(rt.GetNodePose(TrackedNode::Head).position, Vector3(0, 1.7f, 0));
}

TEST_F(DriverTest, StoryClockEventsFireWhenTheStoryPassesThemAndOnlyOnce) {
    double story = std::numeric_limits<double>::quiet_NaN();
    Play(R"({"input": "hands",
             "poses": {"head": {"clock": "story", "keys": [{"at": 0, "position": [0, 1.6, 0]}, {"at": 10, "position": [10, 1.6, 0]}]}},
             "events": [{"at": 5, "clock": "story", "kind": "pinch", "hand": "right", "finger": "middle", "duration": 1},
                        {"at": 0.25, "kind": "pinch", "hand": "left", "finger": "index", "duration": 10}]})");
    driver->SetStoryClock([&] { return story; });
    struct Step {
        double story;
        bool middle;
        float headX;
    };
    // No story yet, then 4.9 (not yet), 5 (fires), back to 4 (stays: it ends at story 6), 6.2
    // (ends), and 5.5 again (does not fire twice). Without a story time the head keeps its last.
    const std::vector<Step> steps = {{std::nan(""), false, 0.0f}, {4.9, false, 4.9f},         {5.0, true, 5.0f},
                                     {4.0, true, 4.0f},           {std::nan(""), true, 4.0f}, {6.2, false, 6.2f},
                                     {5.5, false, 5.5f}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i + 1);
        story = steps[i].story;
        world.Step();
        HandState right, left;
        ASSERT_TRUE(rt.GetHandState(Handedness::Right, right));
        ASSERT_TRUE(rt.GetHandState(Handedness::Left, left));
        EXPECT_EQ(right.IsPinching(HandFinger::Middle), steps[i].middle);
        EXPECT_NEAR(rt.GetNodePose(TrackedNode::Head).position.x, steps[i].headX, 1e-4);
        EXPECT_EQ(left.IsPinching(HandFinger::Index), i >= 2) << "the run clock goes on regardless";
    }
}

// A leap (a start at an offset, a jump) passes over what it skips: nothing of it fires at the
// landing, no gesture is aimed at what is gone, a point does not look for its object, and an event
// begun before the leap still ends. A story played past events (also fast) fires them.
TEST_F(DriverTest, ALeapOfTheStoryPassesOverWhatItSkipsAndStillEndsWhatHadBegun) {
    CaptureSink log;
    double story = std::numeric_limits<double>::quiet_NaN();
    uint64_t leaps = 0;
    double leapTo = 0.0;
    Play(R"({"input": "hands",
             "poses": {"rightHand": {"clock": "story", "gestures": [
                 {"at": 3, "kind": "reach", "target": "Gone/Drum", "duration": 0.5}]}},
             "events": [{"at": 1, "clock": "story", "kind": "pinch", "hand": "left", "finger": "index", "duration": 10},
                        {"at": 2, "clock": "story", "kind": "pinch", "hand": "right", "finger": "middle", "duration": 1},
                        {"at": 4, "clock": "story", "kind": "point", "node": "leftHand", "target": "Gone/Lamp", "duration": 20},
                        {"at": 20, "clock": "story", "kind": "pinch", "hand": "right", "finger": "ring", "duration": 1},
                        {"at": 30, "clock": "story", "kind": "pinch", "hand": "right", "finger": "pinky", "duration": 30}]})");
    driver->SetStoryClock([&] { return story; });
    driver->SetStoryLeaps([&] { return ViewerScriptDriver::StoryLeaps{leaps, leapTo}; });
    struct Step {
        double story;
        uint64_t leaps;
        double to;
        bool leftIndex, rightMiddle, rightRing, rightPinky;
    };
    // Started at 1 (a leap there) and first read a little later: the long pinch at 1 begins. A
    // jump to 25 (no story time for a frame, first read at 25.02): what lies between is passed
    // over, the long pinch still ends at 11. A jump back to 0.5 fires nothing again; played on
    // (fast) to 25 and 31, the pinky pinch fires.
    const std::vector<Step> steps = {
        {std::nan(""), 1, 1.0, false, false, false, false}, {1.02, 1, 1.0, true, false, false, false},
        {std::nan(""), 2, 25.0, true, false, false, false}, {25.02, 2, 25.0, false, false, false, false},
        {0.5, 3, 0.5, false, false, false, false},          {25.0, 3, 0.5, false, false, false, false},
        {31.0, 3, 0.5, false, false, false, true}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i + 1);
        story = steps[i].story;
        leaps = steps[i].leaps;
        leapTo = steps[i].to;
        world.Step();
        HandState right, left;
        ASSERT_TRUE(rt.GetHandState(Handedness::Right, right));
        ASSERT_TRUE(rt.GetHandState(Handedness::Left, left));
        EXPECT_EQ(left.IsPinching(HandFinger::Index), steps[i].leftIndex);
        EXPECT_EQ(right.IsPinching(HandFinger::Middle), steps[i].rightMiddle);
        EXPECT_EQ(right.IsPinching(HandFinger::Ring), steps[i].rightRing);
        EXPECT_EQ(right.IsPinching(HandFinger::Pinky), steps[i].rightPinky);
    }
    EXPECT_TRUE(log.Messages(LogLevel::Warning).empty()) << ::testing::PrintToString(log.Messages(LogLevel::Warning));
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << ::testing::PrintToString(log.Messages(LogLevel::Error));
}

// The menu's clock runs only while a menu is shown: its events wait for it, and a point keyed to
// it neither aims nor warns while there is no menu (a run that goes straight to the story).
TEST_F(DriverTest, MenuClockEventsWaitForTheMenuAndItsPointsRestWithoutOne) {
    CaptureSink log;
    double menu = std::numeric_limits<double>::quiet_NaN();
    Play(R"({"events": [
        {"at": 0.3, "clock": "menu", "kind": "point", "node": "rightHand", "target": "Menu/Start", "duration": 1},
        {"at": 0.5, "clock": "menu", "kind": "press", "hand": "right", "button": "trigger", "duration": 0.2}]})");
    driver->SetMenuClock([&] { return menu; });
    for (int i = 0; i < 8; ++i) world.Step();  // no menu: nothing happens, nothing is said
    EXPECT_FALSE(rt.GetButton(ControllerButton::IndexTrigger, Controller::RightController));
    EXPECT_TRUE(log.Messages(LogLevel::Warning).empty()) << log.Messages(LogLevel::Warning).front();

    GameObject* start = world.CreateGameObject("Start", nullptr, world.CreateGameObject("Menu")->GetTransform());
    start->GetTransform()->SetPosition(Vector3(0.2f, 3.3f, 0.35f));  // straight above the right hand
    std::vector<bool> held;
    for (const double t : {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}) {
        menu = t;
        world.Step();
        held.push_back(rt.GetButton(ControllerButton::IndexTrigger, Controller::RightController));
        if (t >= 0.3) {
            EXPECT_NEAR(Vector3::Angle(rt.GetNodePose(TrackedNode::RightHand).Forward(), Vector3::Up()), 0.0f, 0.1f)
                << t;
        }
    }
    EXPECT_EQ(held, (std::vector<bool>{false, false, false, false, false, true, true, false, false}));
    EXPECT_TRUE(log.Messages(LogLevel::Warning).empty());
}

TEST_F(DriverTest, WithoutAStoryClockStoryEventsWaitAndSaySoOnce) {
    CaptureSink log;
    Play(R"({"events": [{"at": 0, "clock": "story", "kind": "focus", "focused": false}]})");
    for (int i = 0; i < 5; ++i) world.Step();
    EXPECT_TRUE(rt.HasInputFocus());
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              (std::vector<std::string>{
                  "viewers/test.viewer.json: parts of this viewer script are keyed to the story clock, but no "
                  "story clock is set; they wait"}));
}

TEST_F(DriverTest, StartAppliesTheModelTheInputAndTheFirstPosesBeforeAnyFrame) {
    Play(R"({"headset": "Quest", "input": "hands",
             "poses": {"leftHand": {"keys": [{"at": 0, "position": [-0.3, 1.1, 0.2]}, {"at": 1, "position": [0, 0, 0]}]}}})");
    EXPECT_EQ(HeadsetRuntime::GetModel(), HeadsetModel::Quest);
    EXPECT_EQ(rt.GetActiveControllers(), Controller::BothHands);
    EXPECT_EQ(rt.GetNodePose(TrackedNode::LeftHand).position, Vector3(-0.3f, 1.1f, 0.2f));
    EXPECT_EQ(rt.GetNodePose(TrackedNode::Head), ViewerScript::DefaultPose(TrackedNode::Head));
    EXPECT_EQ(driver->FramesApplied(), 0);
}

TEST_F(DriverTest, PointTurnsTheHandTowardsTheObjectForItsDuration) {
    CaptureSink log;
    GameObject* space = world.CreateGameObject("TrackingSpace");
    space->GetTransform()->SetPosition(Vector3(3, 0, 0));
    space->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    world.CreateGameObject("Menu");
    GameObject* button = world.CreateGameObject("Button", nullptr, world.Find("Menu")->GetTransform());
    button->GetTransform()->SetPosition(Vector3(6, 1.3f, -0.2f));
    Play(R"({"events": [{"at": 0.05, "kind": "point", "node": "rightHand", "target": "Menu/Button", "duration": 0.2},
                        {"at": 0.05, "kind": "point", "node": "leftHand", "target": "Menu/Nothing", "duration": 0.2}]})");
    driver->SetTrackingSpace([space] { return space->GetTransform(); });
    world.Step();
    // In tracking space the button is at (0.2, 1.3, 3): straight ahead of the right hand at (0.2, 1.3, 0.35).
    const Pose hand = rt.GetNodePose(TrackedNode::RightHand);
    EXPECT_EQ(hand.position, ViewerScript::DefaultPose(TrackedNode::RightHand).position);
    EXPECT_EQ(hand.Forward(), Vector3::Forward());
    EXPECT_NEAR(Quaternion::Angle(hand.rotation, Quaternion::Identity()), 0.0f, 0.05f);

    button->GetTransform()->SetPosition(Vector3(6, 1.3f + 2.65f, -0.2f));  // now 45 degrees up
    world.Step();
    EXPECT_NEAR(Vector3::Angle(rt.GetNodePose(TrackedNode::RightHand).Forward(), Vector3(0, 1, 1)), 0.0f, 0.05f);
    for (int i = 0; i < 2; ++i) world.Step();
    EXPECT_EQ(rt.GetNodePose(TrackedNode::RightHand).rotation, Quaternion::Identity()) << "the point has ended";
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              (std::vector<std::string>{
                  "viewers/test.viewer.json: /events/1: no object \"Menu/Nothing\" to point at; the leftHand "
                  "keeps its pose"}));
}

// Where the scene has put the viewer: the tracking space moved and turned, and the viewer has
// recentred with the head turned. A strike aimed at an object by its path goes through the centre
// of its collider where it stands in the world when the strike starts.
TEST_F(DriverTest, StrikeAimedAtANamedObjectGoesThroughItWhereTheSceneHasPutIt) {
    CaptureSink log;
    GameObject* space = world.CreateGameObject("TrackingSpace");
    space->GetTransform()->SetPosition(Vector3(3, 0, 1));
    space->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject* club = world.CreateGameObject("Club");
    GameObject* drums = world.CreateGameObject("Drums", nullptr, club->GetTransform());
    GameObject* drum = world.CreateGameObject("Drum_2", nullptr, drums->GetTransform());
    drum->GetTransform()->SetPosition(Vector3(3.6f, 0.9f, 0.7f));
    auto* box = drum->AddComponent<BoxCollider>();
    box->size = Vector3(0.3f, 0.1f, 0.3f);
    box->center = Vector3(0, 0.1f, 0);  // the drum's skin, above its pivot
    Play(R"({"poses": {
        "head": {"keys": [{"at": 0, "position": [0.4, 1.6, 0.1], "rotation": [0, 30, 0]}]},
        "rightHand": {"gestures": [{"at": 0.35, "kind": "strike", "target": "Club/Drums/Drum_2", "anchor": "Palm",
                                    "direction": [0, -1, 0], "speed": 2, "distance": 0.3, "through": 0.2, "windUp": 0.2}]},
        "leftHand": {"gestures": [{"at": 0.35, "kind": "touch", "target": "Club/Drums/Nothing", "duration": 0.3}]}},
        "events": [{"at": 0.05, "kind": "recentre"}]})");
    driver->SetTrackingSpace([space] { return space->GetTransform(); });
    const Vector3 palm = HandSkeletonDefinition::Default(Handedness::Right).HandSpacePose(HandBoneId::Palm).position;
    const Pose spacePose{space->GetTransform()->Position(), space->GetTransform()->Rotation()};
    auto palmInWorld = [&] {
        return spacePose.TransformPoint(rt.GetNodePose(TrackedNode::RightHand).TransformPoint(palm));
    };
    const Vector3 skin = drum->GetTransform()->Position() + Vector3(0, 0.1f, 0);

    const auto frames = Run<Vector3>(5, palmInWorld);  // to 0.5: the strike has begun winding up
    const Pose leftAtStart = rt.GetNodePose(TrackedNode::LeftHand);
    drum->GetTransform()->SetPosition(
        Vector3(9, 9, 9));                            // moving it now changes nothing: the aim was taken at the start
    const auto later = Run<Vector3>(4, palmInWorld);  // 0.6 … 0.9
    EXPECT_GT(Vector3::Distance(frames[3], skin), 0.4f) << "before the strike the hand is elsewhere";
    // Wound up 0.3 m above the skin by 0.55, it runs down at 2 m/s.
    EXPECT_LT(Vector3::Distance(later[0], skin + Vector3(0, 0.2f, 0)), 1e-4f);
    EXPECT_LT(Vector3::Distance(later[1], skin), 1e-4f) << "through the skin's centre";
    EXPECT_LT(Vector3::Distance(later[2], skin - Vector3(0, 0.2f, 0)), 1e-4f) << "and 0.2 m on";
    EXPECT_EQ(later[3], later[2]) << "then it stays";
    // A path that names nothing: said once, and the hand keeps its pose.
    EXPECT_EQ(rt.GetNodePose(TrackedNode::LeftHand), leftAtStart);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>{
                  "viewers/test.viewer.json: /poses/leftHand/gestures/0: no object \"Club/Drums/Nothing\" to aim "
                  "the touch at; the leftHand keeps its pose"}));
}

TEST_F(DriverTest, TouchStopsAtTheSurfaceOnTheWayOrGoesToTheCentre) {
    GameObject* ball = world.CreateGameObject("Ball");
    ball->GetTransform()->SetPosition(Vector3(0.2f, 1.3f, 1.0f));
    ball->AddComponent<BoxCollider>()->size = Vector3(0.2f, 0.2f, 0.2f);
    GameObject* plain = world.CreateGameObject("Plain");  // no collider: its position is its centre and its surface
    plain->GetTransform()->SetPosition(Vector3(0.5f, 1.5f, 0.6f));
    Play(R"({"poses": {"rightHand": {"gestures": [
        {"at": 0.05, "kind": "touch", "target": "Ball", "duration": 0.2},
        {"at": 0.45, "kind": "touch", "target": "Ball", "contact": "centre", "duration": 0.2},
        {"at": 0.85, "kind": "touch", "target": "Plain", "offset": [0, 0.1, 0], "duration": 0.1}]}}})");
    const auto frames = Run<Vector3>(10, [&] { return rt.GetNodePose(TrackedNode::RightHand).position; });
    EXPECT_LT(Vector3::Distance(frames[0], Vector3(0.2f, 1.3f, 0.4875f)), 1e-4f)
        << "a quarter of the way to the near face";
    EXPECT_LT(Vector3::Distance(frames[2], Vector3(0.2f, 1.3f, 0.9f)), 1e-4f) << "on the near face";
    EXPECT_LT(Vector3::Distance(frames[6], Vector3(0.2f, 1.3f, 1.0f)), 1e-4f) << "in the centre";
    EXPECT_LT(Vector3::Distance(frames[9], Vector3(0.5f, 1.6f, 0.6f)), 1e-4f) << "the plain object's position, offset";
}

TEST_F(DriverTest, RaiseBringsTheHandsIntoTheHeadsViewAndLowerTakesThemOut) {
    Play(R"({"poses": {"head": {"keys": [{"at": 0, "position": [0.3, 1.7, -0.2], "rotation": [10, 40, 0]}]}},
        "events": [{"at": 0.05, "kind": "raiseHands", "duration": 0.3},
                   {"at": 0.65, "kind": "lowerHands", "duration": 0.3}]})");
    // How far a hand is from the head's line of sight: the cosine an in-sight test compares.
    auto sight = [&](TrackedNode hand) {
        const Pose head = rt.GetNodePose(TrackedNode::Head);
        return Vector3::Dot(head.Forward(), (rt.GetNodePose(hand).position - head.position).Normalized());
    };
    struct Frame {
        float left, right;
        Pose leftPose, rightPose;
    };
    const auto frames = Run<Frame>(10, [&] {
        return Frame{sight(TrackedNode::LeftHand), sight(TrackedNode::RightHand), rt.GetNodePose(TrackedNode::LeftHand),
                     rt.GetNodePose(TrackedNode::RightHand)};
    });
    EXPECT_LT(frames[0].right, 0.75f) << "at the default pose the hands are not in sight of a turned head";
    EXPECT_GT(frames[1].right, frames[0].right);
    const Pose head = rt.GetNodePose(TrackedNode::Head);
    for (int f : {3, 4, 5}) {
        SCOPED_TRACE(f + 1);
        EXPECT_GT(frames[static_cast<size_t>(f)].left, 0.85f);
        EXPECT_GT(frames[static_cast<size_t>(f)].right, 0.85f);
        EXPECT_EQ(frames[static_cast<size_t>(f)].rightPose, ViewerScript::RaisedPose(Handedness::Right, head));
        EXPECT_LT(head.InverseTransformPoint(frames[static_cast<size_t>(f)].leftPose.position).x, -0.1f)
            << "the left on the left";
        EXPECT_GT(head.InverseTransformPoint(frames[static_cast<size_t>(f)].rightPose.position).x, 0.1f);
    }
    EXPECT_LT(frames[9].left, 0.4f) << "far out of sight";
    EXPECT_LT(frames[9].right, 0.4f);
    EXPECT_EQ(frames[9].leftPose, ViewerScript::LoweredPose(Handedness::Left, head));
    EXPECT_LT(frames[9].leftPose.position.y, 1.1f) << "down at the side";
    EXPECT_GT(Vector3::Dot(frames[9].rightPose.Forward(), Vector3::Down()), 0.9f) << "fingers down";
}

// A tracked hand's skeleton bends as the script says: a pinch brings the thumb's and the finger's
// tips together, a hand pose curls the fingers over its transition and back at its end.
TEST_F(DriverTest, FingerPosesBendTheTrackedHandsBones) {
    GameObject* hand = world.CreateGameObject("RightHand");
    hand->AddComponent<TrackedPoseDriver>()->node = TrackedNode::RightHand;
    auto* skeleton = hand->AddComponent<HandSkeleton>();
    skeleton->hand = Handedness::Right;
    Play(R"({"input": "hands", "events": [
        {"at": 0.15, "kind": "pinch", "hand": "right", "finger": "index", "duration": 0.2},
        {"at": 0.45, "kind": "handPose", "hand": "right", "pose": "fist", "transition": 0.2, "duration": 0.5},
        {"at": 1.25, "kind": "pinchStrength", "hand": "right", "finger": "middle", "strength": 0.5, "duration": 0.2}]})");
    auto tips = [&](HandBoneId a, HandBoneId b) {
        return Vector3::Distance(skeleton->GetBone(a)->Position(), skeleton->GetBone(b)->Position());
    };
    struct Frame {
        float index, middle, fist;  // thumb tip to index tip, to middle tip; index tip to palm
    };
    const auto frames = Run<Frame>(15, [&] {
        return Frame{tips(HandBoneId::ThumbTip, HandBoneId::IndexTip),
                     tips(HandBoneId::ThumbTip, HandBoneId::MiddleTip), tips(HandBoneId::IndexTip, HandBoneId::Palm)};
    });
    const Frame open = frames[0];
    EXPECT_GT(open.index, 0.05f);
    EXPECT_LT(frames[1].index, 0.002f) << "pinching: the tips touch";
    EXPECT_EQ(frames[3].index, open.index) << "released: open again";
    EXPECT_LT(frames[4].fist, open.fist) << "curling";
    EXPECT_GT(frames[4].fist, frames[6].fist) << "still on its way";
    EXPECT_LT(frames[6].fist, 0.05f) << "a fist";
    EXPECT_EQ(frames[6].fist, frames[8].fist);
    EXPECT_NEAR(frames[11].fist, open.fist, 1e-5f) << "back open after its duration and transition";
    EXPECT_LT(frames[12].middle, open.middle * 0.75f) << "closing by its strength, without pinching";
    EXPECT_GT(frames[12].middle, 0.01f);
    EXPECT_NEAR(frames[14].middle, open.middle, 1e-5f);
}

// A controller in the left hand and a bare hand on the right; input given side by side changes
// only the sides it names.
TEST_F(DriverTest, EachSideHasItsOwnInput) {
    Play(R"({"events": [
        {"at": 0.05, "kind": "input", "right": "hands"},
        {"at": 0.05, "kind": "press", "hand": "left", "button": "trigger", "duration": 0.3},
        {"at": 0.15, "kind": "pinch", "hand": "right", "finger": "index", "duration": 0.2},
        {"at": 0.45, "kind": "input", "left": {"use": "none", "connected": "controllers"}},
        {"at": 0.65, "kind": "input", "use": "hands"}]})");
    struct Frame {
        Controller active, connected;
        std::string left, right;
        bool leftTrigger, rightTrigger, rightHandState;
    };
    const auto frames = Run<Frame>(7, [&] {
        HandState state;
        return Frame{rt.GetActiveControllers(),
                     rt.GetConnectedControllers(),
                     std::string(rt.GetDevice(TrackedNode::LeftHand).name),
                     std::string(rt.GetDevice(TrackedNode::RightHand).name),
                     rt.GetButton(ControllerButton::IndexTrigger, Controller::LeftController),
                     rt.GetButton(ControllerButton::IndexTrigger, Controller::RightHand),
                     rt.GetHandState(Handedness::Right, state)};
    });
    const Controller mixed = Controller::LeftController | Controller::RightHand;
    const std::vector<Frame> expected = {
        {mixed, mixed, "Simulated Controller - Left", "Simulated Hand - Right", true, false, true},
        {mixed, mixed, "Simulated Controller - Left", "Simulated Hand - Right", true, true, true},
        {mixed, mixed, "Simulated Controller - Left", "Simulated Hand - Right", true, true, true},
        {mixed, mixed, "Simulated Controller - Left", "Simulated Hand - Right", false, false, true},
        // The left controller put down but still connected: the right hand goes on as it was.
        {Controller::RightHand, mixed, "Simulated Controller - Left", "Simulated Hand - Right", false, false, true},
        {Controller::RightHand, mixed, "Simulated Controller - Left", "Simulated Hand - Right", false, false, true},
        {Controller::BothHands, Controller::BothHands, "Simulated Hand - Left", "Simulated Hand - Right", false, false,
         true},
    };
    ASSERT_EQ(frames.size(), expected.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(frames[i].active, expected[i].active);
        EXPECT_EQ(frames[i].connected, expected[i].connected);
        EXPECT_EQ(frames[i].left, expected[i].left);
        EXPECT_EQ(frames[i].right, expected[i].right);
        EXPECT_EQ(frames[i].leftTrigger, expected[i].leftTrigger);
        EXPECT_EQ(frames[i].rightTrigger, expected[i].rightTrigger);
        EXPECT_EQ(frames[i].rightHandState, expected[i].rightHandState);
    }
}

}  // namespace

namespace {

// A curved panel 2 m ahead of the viewer (1 mm a unit, bent on a 1 m radius) with one element on
// its right side: pointing at the element aims at its centre on the bent surface, not at its
// flat position.
struct PanelDriverTest : DriverTest {
    GameObject* element = nullptr;
    PanelDriverTest() {
        GameObject* panel = world.CreateGameObject("Menu");
        auto* rect = panel->AddComponent<RectTransform>();
        rect->SetSizeDelta({2000, 400});
        panel->GetTransform()->SetPosition({0.2f, 1.3f, 2.35f});
        panel->GetTransform()->SetLocalScale({0.001f, 0.001f, 0.001f});
        rect->TakePositionFromTransform();
        panel->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
        panel->AddComponent<CurvedPanel>()->radius = 1000.0f;
        element = world.CreateGameObject("Button", nullptr, panel->GetTransform());
        element->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
        element->GetComponent<RectTransform>()->SetAnchoredPosition({500, 0});
    }
    Vector3 Aim() const { return rt.GetNodePose(TrackedNode::RightHand).Forward(); }
    // The direction from the right hand's default place to a world point.
    static Vector3 Towards(const Vector3& p) {
        return (p - ViewerScript::DefaultPose(TrackedNode::RightHand).position).Normalized();
    }
};

TEST_F(PanelDriverTest, PointingAtAPanelElementAimsAtItsCentreOnTheBentPanel) {
    Play(
        R"({"events": [{"at": 0.05, "kind": "point", "node": "rightHand", "target": "Menu/Button", "duration": 0.5}]})");
    world.Step();
    // Half a radian round the cylinder from the panel's middle.
    const Vector3 centre(0.2f + std::sin(0.5f), 1.3f, 2.35f - (1.0f - std::cos(0.5f)));
    EXPECT_NEAR((PanelSurface::ElementCentre(*element->GetComponent<RectTransform>()) - centre).Magnitude(), 0.0f,
                1e-4);
    EXPECT_NEAR(Vector3::Angle(Aim(), Towards(centre)), 0.0f, 0.05f);
}

TEST_F(PanelDriverTest, DragHoldsThePointingButtonWhileTheAimSlidesAcrossThePanel) {
    Play(R"({"events": [{"at": 0.05, "kind": "drag", "hand": "right", "target": "Menu/Button",
                         "distance": [-0.5, 0], "duration": 1.0}]})");
    std::vector<std::string> trigger;
    std::vector<float> aimX;
    for (int i = 0; i < 13; ++i) {
        world.Step();
        trigger.push_back(Edges(rt, ControllerButton::IndexTrigger, Controller::RightController));
        aimX.push_back(Aim().x);
    }
    EXPECT_EQ(trigger, (std::vector<std::string>{"DH", "H", "H", "H", "H", "H", "H", "H", "H", "H", "U", "-", "-"}));
    // The aim starts at the element's centre and ends half a metre left along the panel, at its middle.
    const Vector3 start(0.2f + std::sin(0.5f), 1.3f, 2.35f - (1.0f - std::cos(0.5f)));
    EXPECT_NEAR(aimX.front(), Towards(start).x, 0.02f);
    for (size_t i = 1; i < 10; ++i) EXPECT_LE(aimX[i], aimX[i - 1] + 1e-6f) << "frame " << i;
    EXPECT_NEAR(aimX[9], Towards({0.2f, 1.3f, 2.35f}).x, 0.02f);
}

TEST_F(PanelDriverTest, ATrackedHandDragsByPinchingWithItsIndex) {
    Play(R"({"input": "hands", "events": [{"at": 0.05, "kind": "drag", "hand": "right", "target": "Menu/Button",
                                          "distance": [0, 0.1], "duration": 0.3}]})");
    std::vector<bool> pinching;
    for (int i = 0; i < 5; ++i) {
        world.Step();
        HandState state;
        rt.GetHandState(Handedness::Right, state);
        pinching.push_back(state.IsPinching(HandFinger::Index));
    }
    EXPECT_EQ(pinching, (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(DriverTest, APausePressesTheLeftMenuButtonBriefly) {
    Play(R"({"events": [{"at": 0.05, "kind": "pause"}, {"at": 0.45, "kind": "pause", "duration": 0.3}]})");
    const auto frames =
        Run<std::string>(9, [&] { return Edges(rt, ControllerButton::Start, Controller::LeftController); });
    EXPECT_EQ(frames, (std::vector<std::string>{"DH", "U", "-", "-", "DH", "H", "H", "U", "-"}));
}

}  // namespace
