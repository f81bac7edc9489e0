/*
 * Orbits cameraParent around the rig's centre eye.
 */
#include "camera/CameraRotator.h"

#include "camera/RigReferenceManager.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void CameraRotator::RotateCamera(float angle, const Engine::Vector3& axis) {
    Engine::Transform* parent = cameraParent.Get();
    RigReferenceManager* rig = RigReferenceManager::Instance();
    Engine::Transform* eye = rig ? rig->CenterEye() : nullptr;
    if (!parent || !eye) return;
    // Pivoting on the eye keeps the viewer in place: with the head 1 unit from the parent's
    // origin, a half turn about that origin would carry it 2 units away.
    parent->RotateAround(eye->Position(), axis, angle);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraRotator);
