// SceneInitializer: the one start-up component of a story scene (and of the menu scene). When the
// application makes the scene current it calls InitializeScene(), which runs the scene's authored
// modules one after another in a fresh event queue:
//  - logs "SceneInitializer InitializeScene: <scene>" (information, the component's object as
//    context), queues every entry of modules in list order (the queue refuses a module listed twice
//    or a missing one with its own error) and starts the queue;
//  - modules that report inside their Execute run back to back in that same call; a module that
//    reports later (a delay) holds the ones behind it;
//  - when the queue ends it logs "The queue execution finished with result: Success" (or "Failure":
//    a failing module ends the queue and the modules after it never start).
// Nothing waits for the modules. Each call drops the previous run's queue and builds a new one, so a
// module still running from that run reports into the new queue only if the new run starts it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "content/modules/SceneInitializationModule.h"
#include "core/EventQueueSystem/EventQueue.h"
#include "core/EventQueueSystem/Result.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class SceneInitializer : public Engine::Component {
public:
    // Run in list order.
    std::vector<Engine::Ref<SceneInitializationModule>> modules;
    // Rebuilt on every run; null before the first.
    std::unique_ptr<EventQueueSystem::EventQueue<SceneInitializationModule>> modulesQueue;

    void InitializeScene();

    // How the last run ended; nothing before the first run and while a run is going on.
    std::optional<EventQueueSystem::Result> LastResult() const { return lastResult_; }

    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("modules", modules);
    }

private:
    void OnQueueFinish(EventQueueSystem::Result result);

    std::optional<EventQueueSystem::Result> lastResult_;
};

}  // namespace Velmora
