/*
 * Turns the object towards a point chosen afresh each frame, so a destroyed target gives way to
 * the main camera.
 */
#include "camera/LookAtCamera.h"

#include "platform/reflect/Registry.h"
#include "platform/render/Camera.h"

namespace Velmora {

void LookAtCamera::LateUpdate() {
    Engine::Vector3 point;
    if (Engine::Transform* t = target.Get()) point = t->Position();
    else if (Engine::Camera* main = Engine::Camera::Main()) point = main->Position();
    else return;
    Engine::Transform* self = GetTransform();
    // The direction runs from object to point: (0, 0, 2) facing (0, 0, 5) gives (0, 0, 3).
    self->SetRotation(Engine::Quaternion::LookRotation(point - self->Position(), Engine::Vector3::Up()));
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::LookAtCamera);
