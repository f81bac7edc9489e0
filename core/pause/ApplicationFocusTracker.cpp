/*
 * Polls the headset every update and turns a change in its tracked state into a pause or resume
 * request. wasTracked holds the last answer, so a steady state sends nothing.
 */
#include "core/pause/ApplicationFocusTracker.h"

#include "core/pause/PauseManager.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

bool ApplicationFocusTracker::IsTracked() const {
    const Engine::HeadsetRuntime& headset = Engine::HeadsetRuntime::Current();
    return headset.IsHeadsetPresent() && headset.IsUserPresent() && headset.HasInputFocus() && headset.HasVrFocus();
}

// Takes the starting state as the baseline: a headset that is off at the start causes no pause
// until it has been on and comes off again.
void ApplicationFocusTracker::Awake() { wasTracked = IsTracked(); }

void ApplicationFocusTracker::Update() {
    const bool tracked = IsTracked();
    if (tracked == wasTracked) return;
    // Recorded before the manager is looked up, so a change that finds no manager is dropped and
    // not sent later.
    wasTracked = tracked;
    PauseManager* pause = PauseManager::Instance();
    if (!pause) return;
    if (tracked) pause->ApplicationResume(PauseReason::AppFocus);
    else pause->ApplicationPause(PauseReason::AppFocus);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::ApplicationFocusTracker);
