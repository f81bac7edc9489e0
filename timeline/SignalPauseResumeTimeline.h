// SignalPauseResumeTimeline: lets a signal pause or resume another timeline player with that
// player's own pause and resume. Scene signal receivers call PauseTimeline / ResumeTimeline as
// authored reactions; both do nothing while `director` is unset.
//   {"type": "SignalPauseResumeTimeline", "director": {"ref": "Scene", "component": "TimelinePlayer"}}
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/TimelinePlayer.h"

namespace Velmora {

class SignalPauseResumeTimeline : public Engine::Component {
public:
    Engine::Ref<Engine::TimelinePlayer> director;

    void PauseTimeline();
    void ResumeTimeline();

    template <class V>
    void Visit(V& v) {
        v("director", director);
    }
};

}  // namespace Velmora
