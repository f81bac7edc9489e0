/*
 * Passes the target and the rotation flag to the camera controller in one call; success means the
 * request was handed over, not that the rig has reached the target.
 */
#include "content/modules/CameraSetTargetModule.h"

#include "camera/CameraController.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void CameraSetTargetModule::Execute() {
    if (!target) return Fail("Target point is not set.");
    CameraController* controller = CameraController::Instance();
    if (!controller) return Fail("CameraController instance is null.");
    controller->CameraSetTarget(target.Get(), withRotation);
    Report(EventQueueSystem::Result::Success);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraSetTargetModule);
