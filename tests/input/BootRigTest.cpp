/*
 * Loads the bundled episode's boot scene from disk into a run session with frames of 1/72 s and
 * checks the hands it sets up. The first test attaches a viewer script that drives the input,
 * steps through ten seconds of game time, then reads the type changes from the log and the final
 * state from the controllers. The second attaches no viewer and looks at the pointer parts the
 * scene gives each hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/RunSession.h"
#include "input/HandController.h"
#include "input/MyXRInput.h"
#include "platform/assets/SceneLoader.h"
#include "platform/base/Log.h"
#include "platform/headset/ViewerScriptDriver.h"
#include "platform/panels/PointerInputModule.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/World.h"

using namespace Velmora;

namespace {

// The bundled episode's boot scene, played by its hands-switch viewer as `velmora play` would.
TEST(BootRigTest, HandsSwitchViewerTurnsBothControllersIntoTrackedHandsOnce) {
    const std::filesystem::path episode = std::filesystem::path(VELMORA_SOURCE_DIR) / "episodes/ep01";
    std::vector<Engine::ViewerScriptError> errors;
    std::optional<Engine::ViewerScript> script = Engine::ViewerScript::Load(
        episode / "viewers/hands-switch.viewer.json", errors, "viewers/hands-switch.viewer.json");
    // Must stop the test on failure, because the script is dereferenced and moved into the session
    // below.
    ASSERT_TRUE(script.has_value()) << (errors.empty() ? "" : errors[0].ToString());

    App::RunSession session(App::RunServices{episode, 1.0 / 72.0, {}});
    Engine::World& world = session.World();
    session.AttachViewer(std::move(*script));
    // Opened before the scene loads, so the hands' first type changes are among the captured
    // messages.
    Engine::CaptureSink log;

    Engine::ContentDiagnostics diagnostics;
    // A returned scene does not rule out content errors, so the diagnostics are checked
    // separately.
    ASSERT_NE(Engine::SceneLoader::Load(world, "scenes/Boot", &diagnostics), nullptr);
    EXPECT_FALSE(diagnostics.HasErrors());
    ASSERT_NE(HandController::Left(), nullptr);
    ASSERT_NE(HandController::Right(), nullptr);

    while (world.GetClock().GameTime() < 10.0) world.Step();

    std::vector<std::string> changes;
    for (const std::string& m : log.Messages(Engine::LogLevel::Info))
        if (m.find("OnTypeChange") != std::string::npos) changes.push_back(m);
    // Comparing the full list fixes the order, left before right, and the count: each hand changes
    // type exactly twice, so flickering between types would fail.
    EXPECT_EQ(changes,
              (std::vector<std::string>{"Left hand: OnTypeChange(Controller)", "Right hand: OnTypeChange(Controller)",
                                        "Left hand: OnTypeChange(Hand)", "Right hand: OnTypeChange(Hand)"}));
    for (HandController* hand : {HandController::Left(), HandController::Right()}) {
        EXPECT_TRUE(hand->IsInitialized());
        EXPECT_EQ(hand->CurrentType(), ControllerType::Hand);
        EXPECT_TRUE(hand->IsTracked());
    }
    // The rig's camera is the main camera, so the trackers' world poses go through the rig.
    ASSERT_NE(Engine::Camera::Main(), nullptr);
    EXPECT_EQ(XRInput::MyXRInput::cameraRig(), world.Find("Rig")->GetTransform());
    // The right hand ended its strike and hold where the viewer left it, palm in front of the wrist.
    const Engine::Vector3 wrist = world.Find("CameraRig/Rig/RightHand")->GetTransform()->Position();
    EXPECT_GT(HandController::Right()->HandPosition().z, wrist.z);
}

// Every scene can point: the boot scene gives both hands their pointer pieces and panel handlers,
// and holds the panels' pointer module.
TEST(BootRigTest, TheHandsGetTheirPointerPiecesFromTheBootScene) {
    const std::filesystem::path episode = std::filesystem::path(VELMORA_SOURCE_DIR) / "episodes/ep01";
    App::RunSession session(App::RunServices{episode, 1.0 / 72.0, {}});
    Engine::World& world = session.World();
    Engine::ContentDiagnostics diagnostics;
    ASSERT_NE(Engine::SceneLoader::Load(world, "scenes/Boot", &diagnostics), nullptr);
    EXPECT_FALSE(diagnostics.HasErrors());
    // A few frames run before the hands and the pointer module are inspected.
    for (int i = 0; i < 3; ++i) world.Step();
    EXPECT_NE(Engine::PointerInputModule::Current(), nullptr);
    for (HandController* hand : {HandController::Left(), HandController::Right()}) {
        // Also guards the use of the right hand after the loop, since a null here ends the test.
        ASSERT_NE(hand, nullptr);
        const auto& parts = hand->pointerReferences;
        EXPECT_TRUE(parts.pointerDot && parts.pointerDotCenter && parts.pointerLineHand && parts.pointerLineTouch);
        EXPECT_TRUE(hand->interactionExternalRef.uiHandler);
    }
    auto* line = world.Find("HandPointers/RightLine")->GetComponent<Engine::LineRenderer>();
    EXPECT_FALSE(line->IsEnabled());
    // The line is off until this call and is checked one frame later, so the switch need not show
    // before the next step.
    HandController::Right()->ToggleInteractivity(true);
    world.Step();
    EXPECT_TRUE(line->IsEnabled()) << "the right controller draws its line once it may point";
}

}  // namespace
