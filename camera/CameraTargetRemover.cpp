/*
 * Forwards two reaction-callable ways of ending a ride to the live controller, which holds all the
 * ride state; this component keeps none.
 */
#include "camera/CameraTargetRemover.h"

#include "camera/CameraController.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void CameraTargetRemover::RemoveTarget() {
    CameraController* controller = CameraController::Instance();
    if (!controller) {
        Engine::Log::Error("CameraController is null");
        return;
    }
    controller->CameraRemoveTarget();
}

void CameraTargetRemover::RemoveTargetAndResetPosition() {
    CameraController* controller = CameraController::Instance();
    if (!controller) {
        Engine::Log::Error("CameraController is null");
        return;
    }
    // Only the rig returns to its saved pose; a placement made during the ride moved cameraParent
    // and is not undone, so the viewer can end up elsewhere.
    controller->CameraRemoveTargetAndResetPos();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraTargetRemover);
VELMORA_METHOD(Velmora::CameraTargetRemover, RemoveTarget);
VELMORA_METHOD(Velmora::CameraTargetRemover, RemoveTargetAndResetPosition);
