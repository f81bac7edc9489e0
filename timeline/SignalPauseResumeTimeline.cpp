/*
 * Forwards a signal's pause or resume to the player in `director`, looked up anew on each call;
 * both methods are registered by name so that authored reactions can reach them.
 */
#include "timeline/SignalPauseResumeTimeline.h"

#include "platform/reflect/Registry.h"

namespace Velmora {

void SignalPauseResumeTimeline::PauseTimeline() {
    if (Engine::TimelinePlayer* d = director.Get()) d->Pause();
}

void SignalPauseResumeTimeline::ResumeTimeline() {
    if (Engine::TimelinePlayer* d = director.Get()) d->Resume();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::SignalPauseResumeTimeline);
VELMORA_METHOD(Velmora::SignalPauseResumeTimeline, PauseTimeline);
VELMORA_METHOD(Velmora::SignalPauseResumeTimeline, ResumeTimeline);
