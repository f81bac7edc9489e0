#include "core/PersistAcrossScenes.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"

namespace Velmora {

void PersistAcrossScenes::Awake() {
    Engine::GameObject* go = GetGameObject();
    // Only a root can be kept alive: on a child the engine says so and the child stays with its
    // root (unlike PersistentSceneCleaner, this component does not detach its object).
    go->GetWorld()->DontDestroyOnLoad(go);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::PersistAcrossScenes);
