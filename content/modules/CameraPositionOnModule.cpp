/*
 * Checks the point first and the controller second, so with both missing only the point is
 * reported; the result is raised within Execute, and the queue need not wait a frame.
 */
#include "content/modules/CameraPositionOnModule.h"

#include "camera/CameraController.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void CameraPositionOnModule::Execute() {
    if (!targetPosition) return Fail("TargetPosition point is not set.");
    CameraController* controller = CameraController::Instance();
    if (!controller) return Fail("CameraController instance is null.");
    controller->CameraPositionOn(targetPosition.Get());
    Report(EventQueueSystem::Result::Success);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraPositionOnModule);
