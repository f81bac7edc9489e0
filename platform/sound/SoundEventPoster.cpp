/*
 * Ties sound to a scene object's lifetime: enabling the component, or calling Post or Stop on it,
 * becomes a call for its own object, made only after a current engine is found.
 */
#include "platform/sound/SoundEventPoster.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/sound/SoundEmitter.h"
#include "platform/sound/SoundEngine.h"

namespace Engine::Sound {

void SoundEventPoster::OnEnable() {
    if (postOnEnable) Post();
}

SoundResult SoundEventPoster::Post() {
    if (!SoundEngine::Current()) return SoundResult::NotInitialized;
    // Checked after the engine, so an empty name without an engine gives NotInitialized and logs
    // nothing here.
    if (eventName.empty())
        return LogSoundFailure(SoundResult::InvalidName, "PostEvent", "(no event name)", GetGameObject()->GetName());
    return PostEvent(eventName, GetGameObject());
}

SoundResult SoundEventPoster::Stop() {
    if (!SoundEngine::Current()) return SoundResult::NotInitialized;
    return EmitterOf(GetGameObject())->StopAll();
}

}  // namespace Engine::Sound

VELMORA_COMPONENT(Engine::Sound::SoundEventPoster);
VELMORA_METHOD(Engine::Sound::SoundEventPoster, Post);
VELMORA_METHOD(Engine::Sound::SoundEventPoster, Stop);
