/*
 * Bridges an authored reaction to CameraPositionOn, leaving error logging to ForCompanion.
 */
#include "camera/CameraPositionSetter.h"

#include "camera/CameraController.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void CameraPositionSetter::SetPosition() {
    // The point is tested here because ForCompanion receives only a flag and the message to log.
    if (CameraController* controller =
            CameraController::ForCompanion(*this, static_cast<bool>(target), "Target point is not set."))
        controller->CameraPositionOn(target.Get());
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraPositionSetter);
VELMORA_METHOD(Velmora::CameraPositionSetter, SetPosition);
