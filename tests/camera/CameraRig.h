// A small world with the viewer's rig as the boot scene holds it: a root (the camera controller's
// object), the placement transform below it and the head-tracked camera below that, plus helpers to
// make points in a story scene and to compare geometry with a tolerance. Frames are 1/64 s (exact in
// binary). Each rig is a run session of its own, so the headset, the keyboard and mouse and every
// process-wide piece of the system are fresh for it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/RunSession.h"
#include "camera/CameraController.h"
#include "platform/devices/InputDevices.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"

namespace CameraTesting {

inline constexpr float TOLERANCE = 1e-4f;
inline constexpr double FRAME = 1.0 / 64.0;

inline ::testing::AssertionResult Near(const Engine::Vector3& actual, const Engine::Vector3& expected,
                                       float tolerance = TOLERANCE) {
    const float d = Engine::Vector3::Distance(actual, expected);
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is " << d
                                         << " away from (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

inline ::testing::AssertionResult Near(const Engine::Quaternion& actual, const Engine::Quaternion& expected,
                                       float toleranceDegrees = 0.01f) {
    const float a = Engine::Quaternion::Angle(actual, expected);
    if (a <= toleranceDegrees) return ::testing::AssertionSuccess();
    const Engine::Vector3 e = actual.EulerAngles(), x = expected.EulerAngles();
    return ::testing::AssertionFailure() << "rotation euler (" << e.x << ", " << e.y << ", " << e.z << ") is " << a
                                         << " degrees from (" << x.x << ", " << x.y << ", " << x.z << ")";
}

// Heading of a direction about world up, degrees in (-180, 180]; +z is 0, +x is 90.
inline float Heading(const Engine::Vector3& v) { return std::atan2(v.x, v.z) * Engine::Mathf::RAD2DEG; }

struct CameraRig {
    Velmora::App::RunSession session{Velmora::App::RunServices{{}, FRAME, {}}};
    Engine::World& world = session.World();
    Engine::Scene* story = nullptr;
    Engine::GameObject* root = nullptr;
    Engine::Transform* rig = nullptr;
    Engine::Transform* parent = nullptr;
    Engine::Transform* head = nullptr;
    Engine::Camera* camera = nullptr;
    Velmora::CameraController* controller = nullptr;

    // assign false leaves the controller without its references, so it is refused. beforeController
    // adds components to the boot scene that are older than the controller (earlier in every
    // update order of equal rank).
    explicit CameraRig(bool assign = true, const std::function<void(CameraRig&)>& beforeController = {}) {
        world.CreateScene("Boot");
        world.BeginDeferredAwake();
        root = world.CreateGameObject("CameraRig");
        rig = root->GetTransform();
        parent = world.CreateGameObject("Rig", nullptr, rig)->GetTransform();
        Engine::GameObject* cam = world.CreateGameObject("Main Camera", nullptr, parent);
        cam->SetTag(Engine::Camera::MAIN_CAMERA_TAG);
        head = cam->GetTransform();
        camera = cam->AddComponent<Engine::Camera>();
        camera->cullingMask = 0x5;
        if (beforeController) beforeController(*this);
        controller = root->AddComponent<Velmora::CameraController>();
        if (assign) {
            controller->cameraRig = rig;
            controller->cameraParent = parent;
            controller->mainCamera = camera;
        }
        world.EndDeferredAwake();
        story = world.CreateScene("Story_010_TownSchool");
        world.Step();
    }

    // A point of the story scene with a world pose.
    Engine::Transform* Point(const std::string& name, const Engine::Vector3& position,
                             const Engine::Vector3& euler = {}) {
        Engine::Transform* t = world.CreateGameObject(name, story)->GetTransform();
        t->SetPositionAndRotation(position, Engine::Quaternion::Euler(euler));
        return t;
    }

    // The head as the headset would report it: its pose in the tracking space.
    void SetHead(const Engine::Vector3& localPosition, const Engine::Vector3& localEuler = {}) {
        head->SetLocalPosition(localPosition);
        head->SetLocalRotation(Engine::Quaternion::Euler(localEuler));
    }

    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) world.Step();
    }
};

}  // namespace CameraTesting
