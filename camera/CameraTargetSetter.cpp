#include "camera/CameraTargetSetter.h"

#include "camera/CameraController.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void CameraTargetSetter::SetTarget() {
    const Engine::LogContext context(GetGameObject());
    if (!target) {
        Engine::Log::Error(context, "Target point is not set.");
        return;
    }
    CameraController* controller = CameraController::Instance();
    if (!controller) {
        Engine::Log::Error(context, "CameraController instance is null.");
        return;
    }
    controller->CameraSetTarget(target.Get(), false);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraTargetSetter);
VELMORA_METHOD(Velmora::CameraTargetSetter, SetTarget);
