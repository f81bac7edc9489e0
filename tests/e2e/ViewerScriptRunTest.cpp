// A viewer script keyed to the story, played in the bundled episode as `velmora play --viewer` plays
// it: its events wait for the story's clock, and a `point` or a strike aims where the scene has put
// the viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "input/MyXRInput.h"
#include "platform/base/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "tests/support/TempFolder.h"

using namespace Velmora;
using namespace Velmora::App;

namespace {

// Story_020_Lake plays from 60 s to 95 s of the story; it puts the viewer at its spawn point,
// turned 74° to the right, so tracking space and the world differ by a turn and a shift.
constexpr const char* LAKE_PROP = "Story_020_Lake/Environment/Prop2";
constexpr double POINT_AT = 70.0, POINT_FOR = 3.0, PRESS_AT = 71.5;

struct Sample {
    double run, story;
    bool triggerDown, leftTriggerDown;
    float aimError;       // degrees between the right controller's aim and the prop; NaN without the prop
    std::string hitName;  // the first thing of the scene the aim ray hits, outside the viewer's rig
};

}  // namespace

TEST(ViewerScriptRun, StoryTimedPressAndPointLandInAPlacedScene) {
    Testing::TempFolder folder;
    folder.Write("story.viewer.json", R"({
        "description": "Holds the controllers; in the lake, aims the right one at a prop and clicks.",
        "input": "controllers",
        "events": [
            {"at": 0, "clock": "story", "kind": "press", "hand": "left", "button": "trigger", "duration": 0.1},
            {"at": 70, "clock": "story", "kind": "point", "node": "rightHand", "target": "Story_020_Lake/Environment/Prop2", "duration": 3},
            {"at": 71.5, "clock": "story", "kind": "press", "hand": "right", "button": "trigger", "duration": 0.2}
        ]
    })");
    Engine::CaptureSink log;
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    options.viewer = folder.Path() / "story.viewer.json";
    options.startInMenu = false;  // a script of the test's own, without menu steps
    options.seconds = 80.0;
    Player player(options);

    std::vector<Sample> samples;
    player.SetFrameObserver([&](const Engine::World& constWorld, const RunRecorder& r) {
        auto& world = const_cast<Engine::World&>(constWorld);
        const XRInput::HandTracker& hand = XRInput::MyXRInput::RightHand();
        Sample s{world.GetClock().UnscaledTime(),
                 r.StoryTime(),
                 hand.TriggerDown(),
                 XRInput::MyXRInput::LeftHand().TriggerDown(),
                 NAN,
                 {}};
        if (Engine::GameObject* prop = world.Find(LAKE_PROP)) {
            const Engine::Vector3 origin = hand.Position();
            const Engine::Vector3 aim = hand.Rotation() * Engine::Vector3::Forward();
            s.aimError = Engine::Vector3::Angle(aim, prop->GetTransform()->Position() - origin);
            for (const Engine::RaycastHit& hit : Engine::Physics::RaycastAll(origin, aim)) {
                Engine::Transform* root = hit.GetTransform()->Root();
                if (root->GetGameObject()->GetName() == "CameraRig") continue;  // the controller's own colliders
                s.hitName = hit.GetGameObject()->GetName();
                break;
            }
        }
        samples.push_back(s);
    });
    ASSERT_EQ(player.Run(), 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Warning, "no story clock")) << "the run supplies the story's clock";

    // The press is seen once, by the input, in the frame the story's clock reaches its time.
    std::vector<double> presses;
    for (const Sample& s : samples)
        if (s.triggerDown) presses.push_back(s.story);
    ASSERT_EQ(presses.size(), 1u) << "the story-timed press never reached the input";
    EXPECT_GE(presses[0], PRESS_AT);
    EXPECT_LE(presses[0], PRESS_AT + 2.5 / 72.0);

    // The story's clock has no time before the story plays: an event at 0 waits for its start
    // (two seconds into the run, after start-up), not for the master timeline to exist.
    const auto storyStart = std::find_if(samples.begin(), samples.end(), [](const Sample& s) { return s.story > 0.0; });
    const auto leftPress =
        std::find_if(samples.begin(), samples.end(), [](const Sample& s) { return s.leftTriggerDown; });
    ASSERT_NE(storyStart, samples.end());
    ASSERT_NE(leftPress, samples.end());
    EXPECT_GT(storyStart->run, 1.0);
    EXPECT_NEAR(leftPress->run, storyStart->run, 2.5 / 72.0);

    // While it points (a frame in, to its last frame), the right controller aims at the prop in
    // the turned scene and its ray meets the prop's collider.
    size_t pointing = 0;
    for (const Sample& s : samples) {
        if (s.story < POINT_AT + 0.05 || s.story > POINT_AT + POINT_FOR - 0.05) continue;
        SCOPED_TRACE(testing::Message() << "story time " << s.story);
        ASSERT_FALSE(std::isnan(s.aimError)) << "the lake is playing";
        EXPECT_LT(s.aimError, 0.5f);
        EXPECT_EQ(s.hitName, "Prop2");
        ++pointing;
    }
    EXPECT_GT(pointing, 200u);
    // Before the point and after it the controller is not aimed at the prop.
    const auto before = std::find_if(samples.begin(), samples.end(), [](const Sample& s) { return s.story > 65.0; });
    ASSERT_NE(before, samples.end());
    EXPECT_GT(before->aimError, 10.0f);
}

// A strike aimed at the prop by its path, in the lake that has moved and turned the viewer: the hand
// runs from outside the prop's collider straight through its centre and out the other side.
TEST(ViewerScriptRun, StrikeAimedAtANamedObjectGoesThroughItInAPlacedScene) {
    Testing::TempFolder folder;
    folder.Write("strike.viewer.json", R"({
        "input": "controllers",
        "poses": {"rightHand": {"clock": "story", "gestures": [
            {"at": 70, "kind": "strike", "target": "Story_020_Lake/Environment/Prop2", "speed": 2, "distance": 0.4,
             "through": 0.9, "windUp": 0.3}]}}
    })");
    Engine::CaptureSink log;
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    options.viewer = folder.Path() / "strike.viewer.json";
    options.startInMenu = false;  // a script of the test's own, without menu steps
    options.seconds = 75.0;
    Player player(options);

    struct Sample {
        double story;
        float fromCentre;  // metres from the hand to the prop's centre
        bool inside;       // the hand is inside the prop's collider
    };
    std::vector<Sample> samples;
    player.SetFrameObserver([&](const Engine::World& constWorld, const RunRecorder& r) {
        auto& world = const_cast<Engine::World&>(constWorld);
        const Engine::GameObject* prop = world.Find(LAKE_PROP);
        if (!prop || r.StoryTime() < 69.0 || r.StoryTime() > 72.0) return;
        const auto* box = prop->GetComponent<Engine::BoxCollider>();
        const Engine::Vector3 hand = XRInput::MyXRInput::RightHand().Position();
        samples.push_back({r.StoryTime(), Engine::Vector3::Distance(hand, box->GetBounds().center),
                           Engine::Vector3::Distance(box->ClosestPoint(hand), hand) < 1e-5f});
    });
    ASSERT_EQ(player.Run(), 0);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    ASSERT_FALSE(samples.empty()) << "the lake is playing";

    // Strike: 0.3 s to wind up 0.4 m before the centre, then 1.3 m at 2 m/s (0.65 s).
    const double runStart = 70.3, end = 70.95;
    float closest = 1e9f;
    size_t inside = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(testing::Message() << "story time " << s.story);
        if (s.story < 70.0 || s.story > end + 0.05) {
            EXPECT_FALSE(s.inside) << "outside the strike, the hand is elsewhere";
        }
        if (s.story >= runStart && s.story <= end) closest = std::min(closest, s.fromCentre);
        if (s.inside) ++inside;
    }
    EXPECT_LT(closest, 2.0f / 72.0f) << "the run passes through the prop's centre";
    EXPECT_GT(inside, 20u) << "a metre of prop at 2 m/s";
    EXPECT_GT(samples.back().fromCentre, 0.8f) << "and out the other side";
}
