/*
 * Splits the wait between Execute, which only registers for ticks, and Tick, which counts and
 * reports.
 */
#include "content/modules/DelayModule.h"

#include "core/RepeatableManager.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void DelayModule::Execute() {
    RepeatableManager* ticker = RepeatableManager::Instance();
    if (!ticker->IsRegistered(this)) ticker->Register(this);
}

void DelayModule::Tick(float deltaTime) {
    timer += deltaTime;
    // With timeToWait 1.0 and frames of 0.4 s, timer reads 0.4, 0.8, 1.2 and the third tick
    // reports; a wait of 0 still takes one tick.
    if (timer < timeToWait) return;
    if (RepeatableManager* ticker = RepeatableManager::InstanceIfAny()) ticker->Unregister(this);
    Report(EventQueueSystem::Result::Success);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::DelayModule);
