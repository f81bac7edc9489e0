/*
 * Turns each enabling of the object into one immediate CameraLookAt on the live controller, with
 * no retry when none exists yet.
 */
#include "camera/CameraEnableLookAt.h"

#include "camera/CameraController.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Scene.h"

namespace Velmora {

void CameraEnableLookAt::OnEnable() {
    const Engine::Scene* scene = GetGameObject()->GetScene();
    Engine::Log::Info("Camera Enable Look at, scene: {0}", scene ? scene->GetName() : std::string());
    // An unset lookAt arrives as null, which the controller ignores.
    if (CameraController* controller = CameraController::Instance()) controller->CameraLookAt(lookAt.Get());
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraEnableLookAt);
