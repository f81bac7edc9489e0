/*
 * Checks which camera counts as the main one, which layers and renderers a camera draws, and which
 * way it faces. The main camera is looked up afresh on each call from the current World, so the
 * tests change tags, components and objects between calls and ask again. Every test builds its own
 * World and makes its cameras through AddCamera.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace Engine {
namespace {

// The default tag makes the camera a candidate for Camera::Main; pass another tag for one that
// Main must skip.
Camera* AddCamera(World& world, const char* name, const char* tag = Camera::MAIN_CAMERA_TAG) {
    GameObject* go = world.CreateGameObject(name);
    go->SetTag(tag);
    return go->AddComponent<Camera>();
}

TEST(CameraMain, FirstEnabledActiveCameraTaggedMainCamera) {
    World world;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* untagged = AddCamera(world, "untagged", "Untagged");
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = AddCamera(world, "first");
    Camera* second = AddCamera(world, "second");
    EXPECT_EQ(Camera::Main(), first);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{untagged, first, second}));

    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    first->SetEnabled(true);  // enabled again, it now comes after the second
    EXPECT_EQ(Camera::Main(), second);

    // An inactive object takes its camera out of the running just as disabling the component does,
    // so the later-placed first is found again.
    second->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), first);
    first->GetGameObject()->SetTag("Untagged");  // the tag is read at each call
    EXPECT_EQ(Camera::Main(), nullptr);
    untagged->GetGameObject()->SetTag(Camera::MAIN_CAMERA_TAG);
    EXPECT_EQ(Camera::Main(), untagged);

    world.Destroy(untagged->GetGameObject());
    EXPECT_EQ(Camera::Main(), untagged);  // destruction happens at the end of the frame
    world.Step();
    EXPECT_EQ(Camera::Main(), nullptr);
    // The tag was kept while the object was inactive, so activating it is enough.
    second->GetGameObject()->SetActive(true);
    EXPECT_EQ(Camera::Main(), second);
}

TEST(CameraMain, OnlyCamerasOfTheCurrentWorld) {
    World older;
    AddCamera(older, "old");
    // The world built last is the current one, although the older one is still alive and holds a
    // tagged camera.
    World current;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* mine = AddCamera(current, "mine");
    EXPECT_EQ(Camera::Main(), mine);
}

TEST(CameraCulling, MaskSelectsLayersAndZeroDrawsNothing) {
    World world;
    Camera* cam = AddCamera(world, "cam");
    GameObject* go = world.CreateGameObject("thing");
    go->SetLayer(5);
    MeshRenderer* r = go->AddComponent<MeshRenderer>();
    EXPECT_TRUE(cam->Draws(*r));
    // Bit n of the mask stands for layer n, so this mask of 32 draws layer 5 and nothing else.
    cam->cullingMask = 1 << 5;
    EXPECT_TRUE(cam->Draws(*r));
    EXPECT_FALSE(cam->DrawsLayer(4));
    cam->cullingMask = ~(1 << 5);
    EXPECT_FALSE(cam->Draws(*r));
    EXPECT_TRUE(cam->DrawsLayer(31));
    cam->cullingMask = 0;
    for (int layer = 0; layer < 32; ++layer) EXPECT_FALSE(cam->DrawsLayer(layer)) << layer;
    cam->cullingMask = Camera::EVERYTHING;
    r->SetEnabled(false);
    EXPECT_FALSE(cam->Draws(*r));
    // Layer 32 has no bit in the mask, so it is refused even with EVERYTHING set.
    EXPECT_FALSE(cam->DrawsLayer(32));
}

TEST(CameraPose, ForwardIsTheTransformsForward) {
    World world;
    Camera* cam = AddCamera(world, "cam");
    // A quarter turn about y carries local +z to world +x, giving a forward of (1, 0, 0) up to
    // rounding.
    cam->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));
    const Vector3 f = cam->Forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace Engine
