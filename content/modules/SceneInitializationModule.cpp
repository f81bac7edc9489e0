/*
 * Gives the start-up modules one shared failure path, which logs before it reports because raising
 * the result can end the queue within the same call.
 */
#include "content/modules/SceneInitializationModule.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"

namespace Velmora {

void SceneInitializationModule::Fail(const std::string& message) {
    const Engine::LogContext context(GetGameObject());
    Engine::Log::Write(Engine::LogLevel::Error, message, &context);
    Report(EventQueueSystem::Result::Failure);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::SceneInitializationModule);
