// HeadTracker: the head node, plus whether the viewer is in the application: IsActive is true while
// the application has both input focus and VR focus when the head device is the headset vendor's
// (its name contains Engine::HeadsetRuntime::DEVICE_VENDOR), and always true for any other head
// device (none included). Activated / Disabled are its edges, each true in one frame.
#pragma once

#include "input/GenericTracker.h"

namespace Velmora::XRInput {

class HeadTracker final : public GenericTracker {
public:
    HeadTracker() : GenericTracker(Engine::TrackedNode::Head) {}

    void Update();

    bool IsActive() const { return isActive_; }
    bool Activated() const { return activated_; }
    bool Disabled() const { return disabled_; }

private:
    bool isActive_ = false;
    bool activated_ = false;
    bool disabled_ = false;
    bool latch_ = false;
};

}  // namespace Velmora::XRInput
