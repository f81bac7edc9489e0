/*
 * Runs the scene's interactions from its own two events, so whoever holds the manager can begin or
 * end the moment by raising one. Each handler unsubscribes itself as it runs, which makes it work
 * once, while the pause handlers only set a flag for others to poll.
 */
#include "interactivity/InteractivityManager.h"

#include "core/pause/PauseManager.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Journal.h"

namespace Velmora {

// Set here and not in Start, so the manager can be found before its first frame.
void InteractivityManager::Awake() { instance = this; }

void InteractivityManager::Start() {
    OnInteractionBegin.Subscribe(this, &InteractivityManager::PlayInteractions);
    OnInteractionEnd.Subscribe(this, &InteractivityManager::ShutDownInteractions);
    PauseManager::OnApplicationResume.Subscribe(this, &InteractivityManager::ResumeInteractivity);
    PauseManager::OnApplicationPause.Subscribe(this, &InteractivityManager::PauseInteractivity);
}

// The pause events are static and outlive the manager, so they must not keep pointing at it. The
// begin and end handlers may already have removed themselves.
void InteractivityManager::OnDestroy() {
    OnInteractionBegin.Unsubscribe(this, &InteractivityManager::PlayInteractions);
    OnInteractionEnd.Unsubscribe(this, &InteractivityManager::ShutDownInteractions);
    PauseManager::OnApplicationResume.Unsubscribe(this, &InteractivityManager::ResumeInteractivity);
    PauseManager::OnApplicationPause.Unsubscribe(this, &InteractivityManager::PauseInteractivity);
}

void InteractivityManager::PlayInteractions() {
    // Once per manager: whoever raises the event again reaches only its other listeners.
    OnInteractionBegin.Unsubscribe(this, &InteractivityManager::PlayInteractions);
    // The count is the length of the list, including references that no longer resolve and are
    // skipped below.
    Engine::Journal::Note(*this, "Interactivity", "MomentBegun",
                          {{"interactions", static_cast<int32_t>(sceneInteractions.size())}});
    for (const Engine::Ref<IInteraction>& interaction : sceneInteractions)
        if (IInteraction* i = interaction.Get()) i->Play();
}

void InteractivityManager::ShutDownInteractions() {
    // Removed before the loop, so an interaction that raises the end event from its ShutDown does
    // not start this pass again.
    OnInteractionEnd.Unsubscribe(this, &InteractivityManager::ShutDownInteractions);
    Engine::Journal::Note(*this, "Interactivity", "MomentEnded",
                          {{"interactions", static_cast<int32_t>(sceneInteractions.size())}});
    for (const Engine::Ref<IInteraction>& interaction : sceneInteractions)
        if (IInteraction* i = interaction.Get()) i->ShutDown();
}

void InteractivityManager::PauseInteractivity(PauseReason) {
    isInteractivityPaused_ = true;
    Engine::Log::Info(Engine::LogContext(GetGameObject()), "PauseInteractivity");
}

// The flag is not a count: one resume clears it however many pauses came before.
void InteractivityManager::ResumeInteractivity(PauseReason) {
    isInteractivityPaused_ = false;
    Engine::Log::Info(Engine::LogContext(GetGameObject()), "ResumeInteractivity");
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::InteractivityManager);
