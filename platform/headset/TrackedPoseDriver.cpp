/*
 * Copies one node's tracked pose into the local transform, with position and rotation switched
 * separately.
 */
#include "platform/headset/TrackedPoseDriver.h"

#include "platform/headset/HeadsetRuntime.h"
#include "platform/scene/Transform.h"

namespace Engine {

void TrackedPoseDriver::Update() {
    const TrackedDevice device = HeadsetRuntime::Current().GetDevice(node);
    // Such a snapshot can read zero and identity, which would throw the object to the tracking
    // origin.
    if (!device.valid || !device.tracked) return;
    Transform* t = GetTransform();
    if (trackPosition) t->SetLocalPosition(device.position);
    if (trackRotation) t->SetLocalRotation(device.rotation);
}

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::TrackedPoseDriver);
