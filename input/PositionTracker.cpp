/*
 * Shifts the last recorded world position into previousPosition and records the new one.
 */
#include "input/PositionTracker.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/Transform.h"

namespace Velmora {

void PositionTracker::Update() {
    // This must come first, or the old position would be overwritten before it is kept.
    previousPosition = currentPosition;
    currentPosition = GetTransform()->Position();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::PositionTracker);
