#include "input/GenericTracker.h"

#include "input/MyXRInput.h"
#include "platform/headset/HeadsetRuntime.h"

namespace Velmora::XRInput {

void GenericTracker::Update() {
    // One query for the four values; an invalid device already reads empty / false / zero / identity.
    const Engine::TrackedDevice device = Engine::HeadsetRuntime::Current().GetDevice(node);
    name_.assign(device.valid ? device.name : std::string_view());  // keeps its storage
    isTracked_ = device.valid && device.tracked;
    localPosition_ = device.valid ? device.position : Engine::Vector3();
    localRotation_ = device.valid ? device.rotation : Engine::Quaternion::Identity();
    position_ = MyXRInput::LocalToWorldPosition(localPosition_);
    rotation_ = MyXRInput::LocalToWorldRotation(localRotation_);
}

bool GenericTracker::IsDown(bool value, bool& latch) {
    if (value && !latch) {
        latch = true;
        return true;
    }
    return false;
}

bool GenericTracker::IsUp(bool value, bool& latch) {
    if (!value && latch) {
        latch = false;
        return true;
    }
    return false;
}

}  // namespace Velmora::XRInput
