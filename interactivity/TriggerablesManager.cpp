/*
 * Passes the manager's own enabling and disabling, and the application's pause and resume, on to a
 * list of effects. The pause subscriptions last from OnEnable to OnDisable, so a disabled manager
 * forwards neither. Each pass resolves the references again and skips those that give null.
 */
#include "interactivity/TriggerablesManager.h"

#include "core/pause/PauseManager.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void TriggerablesManager::Subscribe() {
    PauseManager::OnApplicationPause.Subscribe(this, &TriggerablesManager::PauseTriggerables);
    PauseManager::OnApplicationResume.Subscribe(this, &TriggerablesManager::ResumeTriggerables);
}

void TriggerablesManager::Unsubscribe() {
    PauseManager::OnApplicationPause.Unsubscribe(this, &TriggerablesManager::PauseTriggerables);
    PauseManager::OnApplicationResume.Unsubscribe(this, &TriggerablesManager::ResumeTriggerables);
}

void TriggerablesManager::OnEnable() {
    Subscribe();
    for (const Engine::Ref<Triggerable>& t : sceneInteractions)
        if (Triggerable* triggerable = t.Get()) triggerable->Play();
}

void TriggerablesManager::OnDisable() {
    // Removed before the Stop calls, so a pause or resume no longer reaches effects that have been
    // stopped.
    Unsubscribe();
    for (const Engine::Ref<Triggerable>& t : sceneInteractions)
        if (Triggerable* triggerable = t.Get()) triggerable->Stop();
}

// A handler left on these static events would point to a destroyed component.
void TriggerablesManager::OnDestroy() { Unsubscribe(); }

void TriggerablesManager::PauseTriggerables(PauseReason) {
    for (const Engine::Ref<Triggerable>& t : sceneInteractions)
        if (Triggerable* triggerable = t.Get()) triggerable->Pause();
}

void TriggerablesManager::ResumeTriggerables(PauseReason) {
    for (const Engine::Ref<Triggerable>& t : sceneInteractions)
        if (Triggerable* triggerable = t.Get()) triggerable->Resume();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::TriggerablesManager);
