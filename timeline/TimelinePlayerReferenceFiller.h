// TimelinePlayerReferenceFiller: an authoring aid. Fill points every nested-player clip of
// `director`'s timeline at `target`, through director's reference table (each clip's source key →
// target). It does nothing when either is unset or the director holds no timeline. Offered to
// authors as an authored action: a button or signal reaction calls the registered method "Fill".
//   {"type": "TimelinePlayerReferenceFiller", "director": {"ref": "Scene", "component": "TimelinePlayer"},
//    "target": {"ref": "Scene/Stage"}}
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/TimelinePlayer.h"

namespace Velmora {

class TimelinePlayerReferenceFiller : public Engine::Component {
public:
    Engine::Ref<Engine::TimelinePlayer> director;
    Engine::Ref<Engine::GameObject> target;

    void Fill();

    template <class V>
    void Visit(V& v) {
        v("director", director);
        v("target", target);
    }
};

}  // namespace Velmora
