/*
 * Refreshes the head's tracking, then derives the viewer's presence and its edges.
 */
#include "input/HeadTracker.h"

#include "platform/headset/HeadsetRuntime.h"

namespace Velmora::XRInput {

void HeadTracker::Update() {
    GenericTracker::Update();
    const Engine::HeadsetRuntime& runtime = Engine::HeadsetRuntime::Current();
    if (Name().find(Engine::HeadsetRuntime::DEVICE_VENDOR) != std::string::npos)
        isActive_ = runtime.HasInputFocus() && runtime.HasVrFocus();
    else isActive_ = true;
    // isActive_ must be final here, as both edge tests take it along with the shared latch_.
    activated_ = IsDown(isActive_, latch_);
    disabled_ = IsUp(isActive_, latch_);
}

}  // namespace Velmora::XRInput
