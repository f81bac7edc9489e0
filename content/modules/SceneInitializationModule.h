// SceneInitializationModule: one small start-up job of a scene, run by the scene's SceneInitializer
// in its event queue. Execute() starts the job; the module raises OnStepFinish (inherited from the
// queue's step) exactly once per Execute with Success or Failure, inside Execute or on a later frame.
#pragma once

#include <string>

#include "core/EventQueueSystem/IStep.h"
#include "core/EventQueueSystem/Result.h"
#include "platform/scene/Component.h"

namespace Velmora {

class SceneInitializationModule : public Engine::Component, public EventQueueSystem::IStep {
public:
    void Execute() override = 0;

    template <class V>
    void Visit(V&) {}

protected:
    void Report(EventQueueSystem::Result result) { OnStepFinish.Raise(result); }
    // Logs the message at error level with the module's object as context, then reports Failure.
    void Fail(const std::string& message);
};

}  // namespace Velmora
