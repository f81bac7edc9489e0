/*
 * Starts a position-only ride from an authored reaction.
 */
#include "camera/CameraTargetSetter.h"

#include "camera/CameraController.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void CameraTargetSetter::SetTarget() {
    // The target check matters: passing null on to CameraSetTarget would end a ride in progress
    // instead of changing nothing.
    if (CameraController* controller =
            CameraController::ForCompanion(*this, static_cast<bool>(target), "Target point is not set."))
        controller->CameraSetTarget(target.Get(), false);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraTargetSetter);
VELMORA_METHOD(Velmora::CameraTargetSetter, SetTarget);
