#include "content/modules/InitializePauseMenuModule.h"

#include "platform/reflect/Registry.h"

namespace Velmora {

void InitializePauseMenuModule::Execute() {
    IPauseMenu* menu = pauseMenu.Get();
    if (!menu) return Fail("PauseMenu is not set.");
    menu->Init();
    Report(EventQueueSystem::Result::Success);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::InitializePauseMenuModule);
