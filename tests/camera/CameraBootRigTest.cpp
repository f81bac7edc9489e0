#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "app/RunSession.h"
#include "camera/CameraController.h"
#include "camera/CameraRotator.h"
#include "camera/GlobalAttachmentsManager.h"
#include "camera/RigReferenceManager.h"
#include "input/MyXRInput.h"
#include "platform/assets/SceneLoader.h"
#include "platform/base/Log.h"
#include "platform/headset/CompositorLayer.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "tests/camera/CameraRig.h"
#include "ui/VROverlay.h"

using namespace CameraTesting;
using Engine::Quaternion;
using Engine::Vector3;
using Velmora::CameraController;

namespace {

// The bundled episode's boot scene as `velmora play` loads it, with the viewer's head and hands
// away from the tracking-space origin.
struct BootScene {
    Velmora::App::RunSession session{
        Velmora::App::RunServices{std::filesystem::path(VELMORA_SOURCE_DIR) / "episodes/ep01", FRAME, {}}};
    Engine::World& world = session.World();
    Engine::CaptureSink log;
    Engine::Scene* boot = nullptr;

    BootScene() {
        Engine::HeadsetRuntime& rt = session.Headset();
        rt.SetControllers(Engine::Controller::BothControllers, Engine::Controller::BothControllers);
        rt.SetNodePose(Engine::TrackedNode::Head, {{0.4f, 1.6f, -0.2f}, Quaternion::Euler(10, 30, 0)});
        rt.SetNodePose(Engine::TrackedNode::LeftHand, {{-0.25f, 1.1f, 0.3f}, Quaternion::Identity()});
        rt.SetNodePose(Engine::TrackedNode::RightHand, {{0.25f, 1.2f, 0.35f}, Quaternion::Identity()});
        Engine::ContentDiagnostics diagnostics;
        boot = Engine::SceneLoader::Load(world, "scenes/Boot", &diagnostics);
        EXPECT_FALSE(diagnostics.HasErrors());
        world.Step();
    }
};

TEST(CameraBootRigTest, TheBootRigIsWiredForPlacementReferencesAndOverlays) {
    BootScene s;
    ASSERT_NE(s.boot, nullptr);
    CameraController* c = CameraController::Instance();
    ASSERT_NE(c, nullptr);
    Engine::GameObject* root = s.world.Find("CameraRig");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->GetScene()->IsKeepAlive());
    EXPECT_EQ(c->GetGameObject(), root);

    // Root → placement transform → head-tracked camera, which is the main camera and the input's
    // tracking space parent.
    Engine::Transform* placement = c->cameraParent.Get();
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(c->cameraRig.Get(), root->GetTransform());
    EXPECT_EQ(placement->Parent(), root->GetTransform());
    ASSERT_EQ(c->MainCamera(), Engine::Camera::Main());
    Engine::Transform* head = c->MainCamera()->GetTransform();
    EXPECT_EQ(head->Parent(), placement);
    EXPECT_EQ(Velmora::XRInput::MyXRInput::cameraRig(), placement);
    EXPECT_TRUE(Near(head->LocalPosition(), {0.4f, 1.6f, -0.2f}));
    EXPECT_EQ(c->originalCulling, c->MainCamera()->cullingMask);
    auto* rotator = root->GetComponent<Velmora::CameraRotator>();
    ASSERT_NE(rotator, nullptr);
    EXPECT_EQ(rotator->cameraParent.Get(), placement);

    // Eyes on either side of the head, anchors on the tracked hands.
    Velmora::RigReferenceManager* refs = Velmora::RigReferenceManager::Instance();
    ASSERT_NE(refs, nullptr);
    EXPECT_EQ(refs->CenterEye(), head);
    ASSERT_NE(refs->LeftEye(), nullptr);
    ASSERT_NE(refs->RightEye(), nullptr);
    EXPECT_TRUE(Near(refs->LeftEye()->Position(), head->TransformPoint({-0.032f, 0, 0})));
    EXPECT_TRUE(Near(refs->RightEye()->Position(), head->TransformPoint({0.032f, 0, 0})));
    ASSERT_NE(refs->LeftAnchor(), nullptr);
    ASSERT_NE(refs->RightAnchor(), nullptr);
    EXPECT_TRUE(Near(refs->LeftAnchor()->Position(), placement->TransformPoint({-0.25f, 1.1f, 0.3f})));
    EXPECT_TRUE(Near(refs->RightAnchor()->Position(), placement->TransformPoint({0.25f, 1.2f, 0.35f})));
    EXPECT_EQ(refs->leftHand.Get(), s.world.Find("CameraRig/Rig/LeftHand")->GetTransform());
    EXPECT_EQ(refs->rightHand.Get(), s.world.Find("CameraRig/Rig/RightHand")->GetTransform());

    // The rig's transforms are published for other scenes' followers.
    EXPECT_EQ(Velmora::GlobalAttachmentsManager::GetAttachment("CenterEye"), head);
    EXPECT_EQ(Velmora::GlobalAttachmentsManager::GetAttachment("LeftAnchor"), refs->LeftAnchor());
    EXPECT_EQ(Velmora::GlobalAttachmentsManager::GetAttachment("RightHand"), refs->rightHand.Get());

    // The loading overlay's two layers are on the rig and off until shown.
    std::vector<Engine::CompositorLayer*> layers = root->GetComponentsInChildren<Engine::CompositorLayer>(true);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->shape, Engine::OverlayShape::Cubemap);
    EXPECT_EQ(layers[1]->shape, Engine::OverlayShape::Quad);
    for (Engine::CompositorLayer* layer : layers) EXPECT_FALSE(layer->IsShown());
    EXPECT_TRUE(s.session.Headset().OverlayLayers().empty());
    ASSERT_NE(Velmora::VROverlay::Instance(), nullptr);
    EXPECT_EQ(Velmora::VROverlay::Instance()->loadingCubeOverlay.Get(), layers[0]);
    EXPECT_EQ(Velmora::VROverlay::Instance()->loadingTextOverlay.Get(), layers[1]);
}

TEST(CameraBootRigTest, TheLoadingLogoStandsAtTheHeadsHeightAlongItsGazeOnThePlacedRig) {
    BootScene s;
    CameraController* c = CameraController::Instance();
    Velmora::VROverlay* overlay = Velmora::VROverlay::Instance();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(overlay, nullptr);
    // The viewer has been placed in a story scene and looks 30° down.
    s.session.Headset().SetNodePose(Engine::TrackedNode::Head, {{0.4f, 1.6f, -0.2f}, Quaternion::Euler(30, 0, 0)});
    Engine::Transform* spot = s.world.CreateGameObject("Spot", s.world.CreateScene("Story_020_Lake"))->GetTransform();
    spot->SetPositionAndRotation({-4, 2, 6}, Quaternion::Euler(0, 90, 0));
    s.world.Step();
    c->CameraLookAt(spot);
    Engine::Transform* head = c->MainCamera()->GetTransform();
    ASSERT_TRUE(Near(head->Position(), spot->Position()));

    overlay->Show(true);
    Engine::CompositorLayer* logo = overlay->loadingTextOverlay.Get();
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->IsShown());
    EXPECT_TRUE(overlay->loadingCubeOverlay->IsShown());
    // 2 m along a gaze 30° down and to +x, lifted back to the head's height: 2·cos 30° ahead.
    const Vector3 expected = spot->Position() + Vector3(2.0f * std::cos(30.0f * Engine::Mathf::DEG2RAD), 0, 0);
    EXPECT_TRUE(Near(logo->GetTransform()->Position(), expected));
    // Its front faces the viewer: its forward points away from the head.
    EXPECT_TRUE(Near(logo->GetTransform()->Forward(), Vector3(1, 0, 0)));
    overlay->Hide();
    EXPECT_TRUE(s.session.Headset().OverlayLayers().empty());
}

TEST(CameraBootRigTest, LookAtOnTheBootRigStandsTheTrackedHeadOnAStoryPointAndKeepsItThere) {
    BootScene s;
    CameraController* c = CameraController::Instance();
    ASSERT_NE(c, nullptr);
    Engine::Transform* head = c->MainCamera()->GetTransform();
    Engine::Scene* story = s.world.CreateScene("Story_010_TownSchool");
    Engine::Transform* spot = s.world.CreateGameObject("Recenter", story)->GetTransform();
    // The viewer looks 30° right of +z; the point faces back and to the left.
    spot->SetPositionAndRotation({3, 0.5f, 8}, Quaternion::Euler(0, 210, 0));

    c->CameraLookAt(spot);
    EXPECT_TRUE(Near(head->Position(), spot->Position()));
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(Heading(head->Forward()), 210.0f), 0.0f, 0.01f);

    // Tracking keeps writing the same head pose: the placement holds over the next frames.
    s.world.Step();
    s.world.Step();
    EXPECT_TRUE(Near(head->Position(), spot->Position()));
    EXPECT_NEAR(Engine::Mathf::DeltaAngle(Heading(head->Forward()), 210.0f), 0.0f, 0.01f);
}

}  // namespace
