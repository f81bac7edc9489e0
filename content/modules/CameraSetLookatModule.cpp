/*
 * Hands the authored transform to the camera controller and reports within Execute; each failed
 * check returns at once, so exactly one result is raised per run.
 */
#include "content/modules/CameraSetLookatModule.h"

#include "camera/CameraController.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void CameraSetLookatModule::Execute() {
    if (!lookAt) return Fail("LookAt point is not set.");
    CameraController* controller = CameraController::Instance();
    if (!controller) return Fail("CameraController instance is null.");
    controller->CameraLookAt(lookAt.Get());
    Report(EventQueueSystem::Result::Success);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraSetLookatModule);
