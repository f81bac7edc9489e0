/*
 * Keeps its own object alive across scene loads and, on request, destroys the root objects of the
 * scene that object is in.
 */
#include "core/PersistentSceneCleaner.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"

namespace Velmora {

void PersistentSceneCleaner::Awake() {
    instance = this;
    Engine::GameObject* go = GetGameObject();
    // Detached first, because only a root object can be kept across loads.
    go->GetTransform()->SetParent(nullptr, true);
    go->GetWorld()->DontDestroyOnLoad(go);
}

void PersistentSceneCleaner::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PersistentSceneCleaner::ClearPersistentScene() {
    Engine::GameObject* own = GetGameObject();
    Engine::World* world = own->GetWorld();
    auto roots = own->GetScene()->GetRootGameObjects();
    // The own object is skipped here and destroyed after the others.
    for (Engine::GameObject* root : roots)
        if (root != own) world->Destroy(root);
    world->Destroy(own);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::PersistentSceneCleaner);
VELMORA_METHOD(Velmora::PersistentSceneCleaner, ClearPersistentScene);
