/*
 * Toggles an object each frame by comparing the direction to the camera with this object's forward
 * axis.
 */
#include "camera/CameraAngleActivation.h"

#include "camera/CameraController.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"

namespace Velmora {

void CameraAngleActivation::Update() {
    Engine::GameObject* toggled = objectToToggle.Get();
    if (!toggled) return;
    // The viewer's head-tracked camera; the scene's main camera when there is no rig.
    CameraController* controller = CameraController::Instance();
    Engine::Camera* cam = controller && controller->MainCamera() ? controller->MainCamera() : Engine::Camera::Main();
    if (!cam) return;
    const Engine::Transform* self = GetTransform();
    const Engine::Vector3 d = (cam->Position() - self->Position()).Normalized();
    // The comparison is strict: at activationAngle 0, a camera exactly side-on gives 0 and hides
    // the object.
    const bool show = Engine::Vector3::Dot(self->Forward(), d) > activationAngle;
    // SetActive is called only when the state differs, not every frame.
    if (toggled->ActiveSelf() != show) toggled->SetActive(show);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraAngleActivation);
