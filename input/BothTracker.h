// BothTracker: values derived from the two hand trackers, computed on demand (so always of the
// current frame's refresh).
#pragma once

#include "platform/math/Vector3.h"

namespace Velmora::XRInput {

class BothTracker {
public:
    // Left hand's local position minus the right hand's.
    Engine::Vector3 LeftToRight() const;
    // Mean of the two hands' local positions.
    Engine::Vector3 LocalCenterPosition() const;
    bool BothGrip() const;
    // Both grips went down in the same frame.
    bool BothGripDown() const;
};

}  // namespace Velmora::XRInput
