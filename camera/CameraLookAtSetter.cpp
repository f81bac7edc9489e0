#include "camera/CameraLookAtSetter.h"

#include "camera/CameraController.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void CameraLookAtSetter::SetLookAt() {
    const Engine::LogContext context(GetGameObject());
    if (!lookAt) {
        Engine::Log::Error(context, "LookAt point is not set.");
        return;
    }
    CameraController* controller = CameraController::Instance();
    if (!controller) {
        Engine::Log::Error(context, "CameraController instance is null.");
        return;
    }
    controller->CameraLookAt(lookAt.Get());
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraLookAtSetter);
VELMORA_METHOD(Velmora::CameraLookAtSetter, SetLookAt);
