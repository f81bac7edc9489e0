#include "core/PersistAcrossScenes.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"

namespace Velmora {

void PersistAcrossScenes::Awake() {
    Engine::GameObject* go = GetGameObject();
    // Only a root can be kept alive; a child goes with its root.
    if (go->GetTransform()->Parent()) go->GetTransform()->SetParent(nullptr, true);
    go->GetWorld()->DontDestroyOnLoad(go);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::PersistAcrossScenes);
