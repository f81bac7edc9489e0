/*
 * Builds a queue from the authored module list, runs it and keeps its result for LastResult. The
 * queue is a member because modules may report frames after InitializeScene has returned.
 */
#include "content/modules/SceneInitializer.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace Velmora {

void SceneInitializer::InitializeScene() {
    Engine::GameObject* go = GetGameObject();
    const Engine::Scene* scene = go ? go->GetScene() : nullptr;
    Engine::Log::Info(go, "SceneInitializer InitializeScene: {0}", scene ? scene->GetName() : std::string());

    // The previous run's queue goes first, so it lets go of the module it was waiting for.
    lastResult_.reset();
    modulesQueue = std::make_unique<EventQueueSystem::EventQueue<SceneInitializationModule>>();
    for (const Engine::Ref<SceneInitializationModule>& module : modules) modulesQueue->AddStep(module.Get());
    // Subscribed before Execute: when all modules report immediately, the queue ends inside that
    // call, and a later subscription would miss the result.
    modulesQueue->OnQueueFinish.Subscribe(this, &SceneInitializer::OnQueueFinish);
    modulesQueue->Execute();
}

void SceneInitializer::OnQueueFinish(EventQueueSystem::Result result) {
    lastResult_ = result;
    Engine::Log::Info("The queue execution finished with result: {0}", EventQueueSystem::ToString(result));
}

// Dropping the queue here ends the run with the component, so a module that is still counting no
// longer advances it.
void SceneInitializer::OnDestroy() { modulesQueue.reset(); }

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::SceneInitializer);
VELMORA_METHOD(Velmora::SceneInitializer, InitializeScene);
