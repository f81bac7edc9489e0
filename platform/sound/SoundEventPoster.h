// SoundEventPoster: an authored sound event on a scene object. It posts eventName on its object —
// through the object's SoundEmitter (added when there is none), so the sound plays where the object
// stands and follows it — when it becomes enabled (with postOnEnable) and whenever Post is called
// (an authored reaction: a timeline signal, a button); Stop stops every sound playing on its object.
// An empty name posts nothing. A call the sound engine refuses is logged with its result code (see
// SoundEmitter) and the run goes on; without a current engine nothing happens.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/sound/SoundResult.h"

namespace Engine::Sound {

class SoundEventPoster final : public Component {
public:
    std::string eventName;
    bool postOnEnable = true;

    // The result of the engine's call; NotInitialized without an engine, InvalidName for no name.
    SoundResult Post();
    SoundResult Stop();

    void OnEnable() override;

    template <class V>
    void Visit(V& v) {
        v("eventName", eventName);
        v("postOnEnable", postOnEnable);
    }
};

}  // namespace Engine::Sound
