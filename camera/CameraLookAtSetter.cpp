/*
 * Bridges an authored reaction to CameraLookAt on the live controller.
 */
#include "camera/CameraLookAtSetter.h"

#include "camera/CameraController.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void CameraLookAtSetter::SetLookAt() {
    // ForCompanion returns null for an unset point as well as a missing controller, so one test
    // covers both.
    if (CameraController* controller =
            CameraController::ForCompanion(*this, static_cast<bool>(lookAt), "LookAt point is not set."))
        controller->CameraLookAt(lookAt.Get());
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraLookAtSetter);
VELMORA_METHOD(Velmora::CameraLookAtSetter, SetLookAt);
