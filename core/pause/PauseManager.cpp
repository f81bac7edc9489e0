/*
 * Applies a pause or resume to the clock, the sound engine, the master timeline and the listeners,
 * in that order. isPaused and lastPauseReason record the pause in force and decide which later
 * requests are accepted. A missing sound engine or timeline is skipped.
 */
#include "core/pause/PauseManager.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"
#include "platform/sound/SoundEmitter.h"
#include "platform/sound/SoundEngine.h"
#include "timeline/MasterTimeline.h"

namespace Velmora {

// A later manager replaces an earlier one as the instance.
void PauseManager::Awake() { instance = this; }

void PauseManager::OnDestroy() {
    // Only the current holder clears the pointer, so destroying a replaced manager leaves the
    // newer one reachable.
    if (instance == this) instance = nullptr;
}

void PauseManager::ApplicationPause(PauseReason reason) {
    if (!IsEnabled || isPaused) return;
    // DevInput spares only the clock; sound and timeline stop for every reason.
    if (reason != PauseReason::DevInput) GetGameObject()->GetWorld()->GetClock().SetTimeScale(0.f);
    lastPauseReason = reason;
    isPaused = true;
    if (auto* sound = Engine::Sound::SoundEngine::Current()) {
        // A sound failure is logged and the pause goes on to the timeline and the listeners.
        Engine::Sound::LogSoundFailure(sound->Suspend(false), "Suspend", "render anyway: false");
        Engine::Sound::LogSoundFailure(sound->Render(0.f), "Render", "on pause");
    }
    if (MasterTimeline* timeline = MasterTimeline::Instance()) timeline->Pause();
    // Raised after the state is set, so listeners already see isPaused as true.
    OnApplicationPause.Raise(reason);
    Engine::Log::Info("Application pause with reason: {0}", ToString(reason));
}

void PauseManager::ApplicationResume(PauseReason reason) {
    // With a UserInput pause in force, an AppFocus pause is ignored, and so is the AppFocus resume
    // that follows: putting the headset back on does not end the user's pause. A disabled manager
    // refuses to resume too.
    if (!IsEnabled || !isPaused || reason != lastPauseReason) return;
    // Sets the scale to 1, not to a value remembered from before the pause.
    if (reason != PauseReason::DevInput) GetGameObject()->GetWorld()->GetClock().SetTimeScale(1.f);
    isPaused = false;
    if (auto* sound = Engine::Sound::SoundEngine::Current()) {
        Engine::Sound::LogSoundFailure(sound->WakeupFromSuspend(), "WakeupFromSuspend", "on resume");
        Engine::Sound::LogSoundFailure(sound->Render(0.f), "Render", "on resume");
    }
    if (MasterTimeline* timeline = MasterTimeline::Instance()) timeline->Resume();
    OnApplicationResume.Raise(reason);
    Engine::Log::Info("Application resume with reason: {0}", ToString(reason));
}

// When another reason holds the pause this does nothing, since ApplicationResume refuses the
// request.
void PauseManager::ApplicationPauseResume(PauseReason reason) {
    if (isPaused) ApplicationResume(reason);
    else ApplicationPause(reason);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::PauseManager);
VELMORA_ENUM(Velmora::PauseReason, (AppFocus, UserInput, DevInput));
VELMORA_METHOD(Velmora::PauseManager, ApplicationPause);
VELMORA_METHOD(Velmora::PauseManager, ApplicationResume);
VELMORA_METHOD(Velmora::PauseManager, ApplicationPauseResume);
