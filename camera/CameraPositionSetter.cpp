#include "camera/CameraPositionSetter.h"

#include "camera/CameraController.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void CameraPositionSetter::SetPosition() {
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
    controller->CameraPositionOn(target.Get());
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraPositionSetter);
VELMORA_METHOD(Velmora::CameraPositionSetter, SetPosition);
