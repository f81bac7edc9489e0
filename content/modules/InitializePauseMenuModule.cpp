#include "content/modules/InitializePauseMenuModule.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"

namespace Velmora {

void InitializePauseMenuModule::Execute() {
    // Like a missing overlay, a missing menu leaves nothing to set up: the scene's start goes on.
    if (IPauseMenu* menu = pauseMenu.Get()) menu->Init();
    else Engine::Log::Warning(GetGameObject(), "PauseMenu is not set.");
    Report(EventQueueSystem::Result::Success);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::InitializePauseMenuModule);
