#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

#include "app/RunSession.h"
#include "content/modules/ILoadingOverlay.h"
#include "platform/base/Log.h"
#include "platform/headset/CompositorLayer.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "ui/VROverlay.h"

using namespace Velmora;
using Engine::Vector3;

namespace {

// The viewer's head (the main camera) and an overlay with its two layers on their own objects.
struct OverlayFixture : ::testing::Test {
    App::RunSession session{App::RunServices{}};
    Engine::World& world = session.World();
    Engine::Camera* camera = nullptr;
    Engine::CompositorLayer* logo = nullptr;
    Engine::CompositorLayer* cube = nullptr;
    VROverlay* overlay = nullptr;

    OverlayFixture() {
        Engine::GameObject* head = world.CreateGameObject("Main Camera");
        head->SetTag(Engine::Camera::MAIN_CAMERA_TAG);
        camera = head->AddComponent<Engine::Camera>();
        logo = world.CreateGameObject("LoadingText")->AddComponent<Engine::CompositorLayer>();
        cube = world.CreateGameObject("LoadingCube")->AddComponent<Engine::CompositorLayer>();
        cube->shape = Engine::OverlayShape::Cubemap;

        Engine::GameObject* object = world.CreateGameObject("VROverlay");
        object->SetActive(false);  // fields first, creation calls when it is activated
        overlay = object->AddComponent<VROverlay>();
        overlay->loadingTextOverlay = logo;
        overlay->loadingCubeOverlay = cube;
        object->SetActive(true);
    }

    void Head(const Vector3& position, const Engine::Quaternion& rotation) {
        camera->GetTransform()->SetPositionAndRotation(position, rotation);
    }
    std::vector<Engine::CompositorLayer*> Shown() { return session.Headset().OverlayLayers(); }
};

}  // namespace

TEST_F(OverlayFixture, LayersAreOffUntilShownAndShowFalseKeepsAnEarlierLogo) {
    EXPECT_EQ(VROverlay::Instance(), overlay);
    EXPECT_EQ(ILoadingOverlay::Instance(), overlay) << "scene start-up hides it through its interface";
    EXPECT_TRUE(Shown().empty()) << "authored on, switched off at creation";

    Head({1, 1.6f, 0}, Engine::Quaternion::Identity());
    overlay->Show(true);
    EXPECT_EQ(Shown(), (std::vector<Engine::CompositorLayer*>{cube, logo}));
    const Vector3 logoAt = logo->GetTransform()->Position();
    EXPECT_EQ(logoAt, Vector3(1, 1.6f, 2));

    // The head turns away; a later Show(false) only makes sure the cube is on.
    Head({1, 1.6f, 0}, Engine::Quaternion::Euler(0, 90, 0));
    overlay->Show(false);
    EXPECT_TRUE(logo->IsShown());
    EXPECT_TRUE(cube->IsShown());
    EXPECT_EQ(logo->GetTransform()->Position(), logoAt) << "the logo stays where it was";

    ILoadingOverlay::Instance()->Hide();
    EXPECT_TRUE(Shown().empty());

    overlay->Show(false);
    EXPECT_EQ(Shown(), (std::vector<Engine::CompositorLayer*>{cube})) << "no logo without asking for it";

    world.Destroy(overlay->GetGameObject());
    world.Step();
    EXPECT_EQ(VROverlay::Instance(), nullptr);
    EXPECT_EQ(ILoadingOverlay::Instance(), nullptr);
}

namespace {
struct LogoCase {
    const char* name;
    Vector3 head;
    Vector3 euler;  // head rotation
    float horizontalDistance;
    Vector3 gazeOnGround;  // horizontal direction from the head to the logo
};
// Case names in test listings, not the bytes of the case.
void PrintTo(const LogoCase& c, std::ostream* os) { *os << c.name; }
struct LogoPlacementTest : OverlayFixture, ::testing::WithParamInterface<LogoCase> {};
}  // namespace

TEST_P(LogoPlacementTest, LogoStandsAlongTheGazeAtEyeHeightFacingTheViewer) {
    const LogoCase& c = GetParam();
    Head(c.head, Engine::Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z));
    overlay->Show(true);

    const Engine::Transform* panel = logo->GetTransform();
    const Vector3 offset = panel->Position() - c.head;
    EXPECT_NEAR(offset.y, 0.0f, 1e-5f) << "at the camera's own height";
    EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.z * offset.z), c.horizontalDistance, 1e-4f);
    EXPECT_NEAR(offset.x, c.gazeOnGround.x * c.horizontalDistance, 1e-4f);
    EXPECT_NEAR(offset.z, c.gazeOnGround.z * c.horizontalDistance, 1e-4f);
    // Turned to the head, then half a turn: its forward runs on from the head through the panel,
    // level, so its front (the side against its forward) faces the viewer.
    const Vector3 forward = panel->Forward();
    EXPECT_NEAR(forward.x, c.gazeOnGround.x, 1e-4f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    EXPECT_NEAR(forward.z, c.gazeOnGround.z, 1e-4f);
    EXPECT_NEAR(panel->Up().y, 1.0f, 1e-4f) << "upright";
}

INSTANTIATE_TEST_SUITE_P(
    Gazes, LogoPlacementTest,
    ::testing::Values(
        LogoCase{"Level", {0, 1.7f, 0}, {0, 0, 0}, 2.0f, {0, 0, 1}},
        LogoCase{"TurnedRight", {2, 1.2f, -1}, {0, 90, 0}, 2.0f, {1, 0, 0}},
        // 60° down: 2 m along the gaze is 1 m out, brought up to eye height.
        LogoCase{"TiltedDown", {0, 1.6f, 0}, {60, 0, 0}, 1.0f, {0, 0, 1}},
        LogoCase{"TiltedUpAndTurnedBack", {0, 1.6f, 0}, {-30, 180, 0}, 2.0f * std::cos(0.5235988f), {0, 0, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlayFixture, WithoutAMainCameraTheLayersStillCoverTheStall) {
    camera->GetGameObject()->SetActive(false);
    logo->GetTransform()->SetPosition({5, 5, 5});
    Engine::CaptureSink log;
    overlay->Show(true);
    EXPECT_EQ(Shown(), (std::vector<Engine::CompositorLayer*>{cube, logo}));
    EXPECT_EQ(logo->GetTransform()->Position(), Vector3(5, 5, 5));
    EXPECT_EQ(log.Messages(Engine::LogLevel::Warning),
              (std::vector<std::string>{"There is no main camera to stand the loading logo in front of"}));
}
