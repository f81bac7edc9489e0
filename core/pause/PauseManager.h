// PauseManager: the one place where the experience is paused and resumed. A pause stops game time
// (not for DevInput), suspends the sound engine, freezes the master timeline and tells the listeners
// why; a resume undoes it, but only for the reason that paused. Requests that do not fit the state
// (pausing while paused, resuming while not paused or for another reason, anything while disabled)
// are ignored.
#pragma once

#include "core/PauseReason.h"
#include "platform/base/Event.h"
#include "platform/scene/Component.h"

namespace Velmora {

class PauseManager : public Engine::Component {
public:
    static PauseManager* Instance() { return instance; }

    static inline Engine::Event<PauseReason> OnApplicationPause;
    static inline Engine::Event<PauseReason> OnApplicationResume;

    bool isPaused = false;
    PauseReason lastPauseReason = PauseReason::AppFocus;
    // Pausing and resuming are allowed; the application states switch this (false at creation).
    bool IsEnabled = false;

    void ApplicationPause(PauseReason reason);
    void ApplicationResume(PauseReason reason);
    // Resumes when paused, else pauses.
    void ApplicationPauseResume(PauseReason reason);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline PauseManager* instance = nullptr;
};

}  // namespace Velmora
