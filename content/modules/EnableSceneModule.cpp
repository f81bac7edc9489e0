/*
 * Switches on the content of the module's own scene; a missing scene, an empty root list or a null
 * first root is passed over, and success is reported all the same.
 */
#include "content/modules/EnableSceneModule.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Velmora {

void EnableSceneModule::Execute() {
    const Engine::Scene* scene = GetGameObject()->GetScene();
    if (scene && !scene->GetRootGameObjects().empty())
        if (Engine::GameObject* root = scene->GetRootGameObjects().front()) root->SetActive(true);
    Report(EventQueueSystem::Result::Success);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::EnableSceneModule);
