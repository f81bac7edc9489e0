/*
 * Runs small worlds in steps of 0.1 s and checks what the shortcuts and the test movement did to
 * them. The shortcut tests attach a scripted viewer to the session, step past each scripted event
 * and then read the pause manager, the clock or the quit request. The movement tests use no
 * viewer: they set the component's fields, step ten frames and compare the transform with values
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/RunSession.h"
#include "core/pause/PauseManager.h"
#include "devtools/KeyShortcuts.h"
#include "devtools/TestMovement.h"
#include "input/HeadsetInputUpdater.h"
#include "platform/headset/ViewerScript.h"
#include "platform/reflect/ContentDiagnostics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace {

using namespace Engine;
using Velmora::KeyShortcuts;
using Velmora::PauseManager;
using Velmora::PauseReason;
using Velmora::TestMovement;

// A session of frames of 0.1 s with a pause manager, the shortcuts, the headset input and a viewer
// script.
struct Shortcuts : ::testing::Test {
    Velmora::App::RunSession session{Velmora::App::RunServices{{}, 0.1, {}}};
    World& world = session.World();
    PauseManager* pause = nullptr;
    KeyShortcuts* shortcuts = nullptr;

    void SetUp() override {
        GameObject* app = world.CreateGameObject("ApplicationManager");
        pause = app->AddComponent<PauseManager>();
        pause->IsEnabled = true;
        shortcuts = world.CreateGameObject("KeyShortcuts")->AddComponent<KeyShortcuts>();
        // The headset's buttons are read after its input refresh, as the boot scene has it.
        world.CreateGameObject("XRInput")->AddComponent<Velmora::XRInput::HeadsetInputUpdater>();
    }
    // Must run before the first step that should see its events. It returns void because
    // ASSERT_TRUE can only be used in a void function; a script that does not parse fails the test
    // here and nothing is attached.
    void Viewer(const std::string& json) {
        ContentDiagnostics diagnostics;
        std::optional<ViewerScript> script = ViewerScript::Parse(json, "test.viewer.json", diagnostics);
        ASSERT_TRUE(script.has_value());
        session.AttachViewer(std::move(*script));
    }
    // Counts unscaled time, which goes on during a pause that stops game time, so a paused test
    // still reaches its target. The 1e-9 keeps a sum of 0.1 s frames that rounds to just under the
    // target from costing an extra frame. A quit request ends the loop early.
    void Until(double seconds) {
        while (world.GetClock().UnscaledTime() < seconds - 1e-9 && !world.QuitRequested()) world.Step();
    }
};

TEST_F(Shortcuts, TheLeftMenuButtonPausesAndResumesForTheViewerOnlyAndEscapeQuitsEvenWhilePaused) {
    Viewer(R"({"events": [
        {"at": 0.5, "kind": "press", "hand": "left", "button": "menu", "duration": 0.1},
        {"at": 1.5, "kind": "press", "hand": "left", "button": "menu", "duration": 0.1},
        {"at": 2.5, "kind": "press", "hand": "left", "button": "menu", "duration": 0.1},
        {"at": 3.5, "kind": "key", "key": "Escape", "duration": 0.1}
    ]})");
    // Each check comes half a second after its event, when the 0.1 s press is over.
    Until(1.0);
    EXPECT_TRUE(pause->isPaused);
    EXPECT_EQ(pause->lastPauseReason, PauseReason::UserInput);
    Until(2.0);
    EXPECT_FALSE(pause->isPaused);

    // Paused for focus, the viewer's control does not resume it.
    pause->ApplicationPause(PauseReason::AppFocus);
    Until(3.0);
    EXPECT_TRUE(pause->isPaused);
    // The unchanged reason shows that the press at 2.5 s did not pause again under UserInput
    // either.
    EXPECT_EQ(pause->lastPauseReason, PauseReason::AppFocus);
    EXPECT_FALSE(world.QuitRequested());
    Until(4.0);
    EXPECT_TRUE(world.QuitRequested());
}

TEST_F(Shortcuts, DeveloperKeysDoNothingWithoutTheDeveloperOptionAndALaterInstanceRemovesItself) {
    Viewer(R"({"events": [{"at": 0.5, "kind": "key", "key": "Space", "duration": 0.1}]})");
    Until(1.0);
    EXPECT_FALSE(pause->isPaused);

    // Held as a Ref, not a raw pointer, so that it can still be asked after the component is gone
    // and then gives null.
    Ref<KeyShortcuts> second = world.CreateGameObject("More")->AddComponent<KeyShortcuts>();
    world.Step();
    EXPECT_EQ(KeyShortcuts::Instance(), shortcuts);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_NE(world.Find("More"), nullptr) << "only the component goes";
}

TEST_F(Shortcuts, TheDeveloperPauseLeavesGameTimeRunning) {
    // Set through a static call, not on the fixture's instance, so the setting is not tied to this
    // session.
    KeyShortcuts::SetDeveloperShortcuts(true);
    Viewer(R"({"events": [
        {"at": 0.5, "kind": "key", "key": "Space", "duration": 0.1},
        {"at": 2.5, "kind": "key", "key": "Space", "duration": 0.1}
    ]})");
    Until(1.0);
    EXPECT_TRUE(pause->isPaused);
    EXPECT_EQ(pause->lastPauseReason, PauseReason::DevInput);
    const double game = world.GetClock().GameTime();
    Until(2.0);
    // Ten frames of 0.1 s pass between the two readings, all of them paused.
    EXPECT_NEAR(world.GetClock().GameTime() - game, 1.0, 1e-6);
    Until(3.0);
    EXPECT_FALSE(pause->isPaused);
    // Keeps the option from reaching later tests in the same process, such as the one where Space
    // must do nothing.
    KeyShortcuts::ResetProcessState();
}

TEST(TestMovementPaths, CirclesAndLinesAsTheirFormulasSay) {
    struct Case {
        bool circular;
        TestMovement::CircularMovementType type;
        Vector3 expected;  // after 10 frames of 0.1 s from (1, 2, 3), amplitude 2, speed 0.5, frequency π
    };
    // θ = (1 s × 0.5) × π = π/2: cos θ = 0, sin θ = 1. The line: forward (+z) by 1 s × 0.5.
    const Case cases[] = {
        {true, TestMovement::CircularMovementType::XYMovement, {1, 2, 5}},
        {true, TestMovement::CircularMovementType::XZMovement, {1, 2, 5}},
        {false, TestMovement::CircularMovementType::XYMovement, {1, 2, 3.5f}},
    };
    for (const Case& c : cases) {
        // A new session for each case starts the clock and the mover afresh.
        Velmora::App::RunSession session{Velmora::App::RunServices{{}, 0.1, {}}};
        GameObject* go = session.World().CreateGameObject("Mover");
        go->GetTransform()->SetPosition({1, 2, 3});
        auto* m = go->AddComponent<TestMovement>();
        m->circularMovement = c.circular;
        m->circularType = c.type;
        m->amplitude = 2.0f;
        m->linearSpeed = 0.5f;
        m->baseFrequency = 3.14159265f;
        session.World().Step();  // the first frame takes the start position, then moves
        const Vector3 first = go->GetTransform()->Position();
        // Counts from 1 because the first step is already taken, which makes ten in all.
        for (int i = 1; i < 10; ++i) session.World().Step();
        EXPECT_LT((go->GetTransform()->Position() - c.expected).Magnitude(), 1e-4f) << static_cast<int>(c.type);
        // After ten frames both circles are at (1, 2, 5), so only the first frame tells them
        // apart: about (1, 0.025, 3.313) for XY and (-0.975, 2, 3.313) for XZ.
        if (c.circular) {
            // Frame one: θ = 0.05 π, on the circle below (XY) or left of (XZ) the start.
            const float t = 0.05f * 3.14159265f;
            const Vector3 want = c.type == TestMovement::CircularMovementType::XYMovement
                                     ? Vector3(1, 2 - 2 * std::cos(t), 3 + 2 * std::sin(t))
                                     : Vector3(1 - 2 * std::cos(t), 2, 3 + 2 * std::sin(t));
            EXPECT_LT((first - want).Magnitude(), 1e-4f);
        }
    }
}

TEST(TestMovementPaths, TheRotationTurnsByItsAnglesTimesItsSpeedEachFrame) {
    Velmora::App::RunSession session{Velmora::App::RunServices{{}, 0.1, {}}};
    GameObject* go = session.World().CreateGameObject("Spinner");
    auto* m = go->AddComponent<TestMovement>();
    // With the line switched off, the position check at the end sees the rotation alone.
    m->linearMovement = false;
    m->rotation = {0, 3, 0};
    m->speedRotation = 2.0f;
    for (int i = 0; i < 10; ++i) session.World().Step();
    // 10 frames × 3° × 2 = 60°. The frame time is no factor; with it the turn would be 6°.
    EXPECT_NEAR(go->GetTransform()->EulerAngles().y, 60.0f, 1e-3f);
    EXPECT_EQ(go->GetTransform()->Position(), Vector3::Zero());
}

}  // namespace
