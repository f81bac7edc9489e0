/*
 * Reaches the overlay through its interface's static instance, so the module needs no authored
 * reference, and reports success on both paths so that the modules behind it still run.
 */
#include "content/modules/DisableOverlayModule.h"

#include "content/modules/ILoadingOverlay.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"

namespace Velmora {

void DisableOverlayModule::Execute() {
    if (ILoadingOverlay* overlay = ILoadingOverlay::Instance()) overlay->Hide();
    else Engine::Log::Warning(GetGameObject(), "VROverlay instance is null.");
    Report(EventQueueSystem::Result::Success);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::DisableOverlayModule);
