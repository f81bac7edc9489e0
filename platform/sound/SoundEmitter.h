// Scene-side ends of the sound engine: SoundEmitter makes a scene object a place sounds play at
// (it follows its object, registered by the object's instance id) and SoundListener puts the
// engine's listener where its object (the camera) is. Both talk to SoundEngine::Current(); with no
// current engine they do nothing and report NotInitialized (not logged).
//
// Promises:
// - An emitter's position is sent when it is enabled, every frame after all updates, and before
//   each event it posts, so a sound starts where the object is at the post.
// - When the emitter goes (destroyed), the engine forgets its object: its sounds stop and its
//   parameter values go.
// - Each event it posts is noted in the journal ("Sound" "EventPosted": the event, the emitter, its
//   position and the value on this object of every parameter the event reads).
// - Every engine call that fails is logged at error level with its result code (LogSoundFailure);
//   the caller goes on.
#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Journal.h"
#include "platform/sound/SoundResult.h"
#include "platform/sound/SoundTypes.h"

namespace Engine {
class GameObject;
}

namespace Engine::Sound {

class SoundEngine;

// Logs a failed call as "Sound call {call} '{name}' on {object} failed: {code}" (object left out
// when empty) and hands the result back, so a caller can write `if (!Succeeded(LogSoundFailure(…)))`.
SoundResult LogSoundFailure(SoundResult result, std::string_view call, std::string_view name,
                            std::string_view object = {});

class SoundEmitter final : public Component {
public:
    GameObjectId ObjectId() const noexcept;

    // Posts the event here; `out` receives the playing id (INVALID_PLAYING_ID when it did not start).
    SoundResult PostEvent(std::string_view eventName, PlayingId* out = nullptr);
    // The parameter's value on this object only.
    SoundResult SetRTPCValue(std::string_view name, float value);
    SoundResult StopAll();
    // Sends the object's position now.
    SoundResult UpdatePosition();

    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void NotePosted(const SoundEngine& engine, std::string_view eventName);

    std::vector<JournalValue> noteValues_;  // kept, so noting a post allocates only the first time
};

class SoundListener final : public Component {
public:
    SoundResult UpdatePose();

    void OnEnable() override;
    void LateUpdate() override;
};

// The emitter on the object, added first when there is none; null for a null object.
SoundEmitter* EmitterOf(GameObject* object);
// Posts the event on the object through its emitter (see EmitterOf). Failures are logged.
SoundResult PostEvent(std::string_view eventName, GameObject* object, PlayingId* out = nullptr);
// The parameter on the object, or globally for a null object. Failures are logged.
SoundResult SetRTPCValue(std::string_view name, float value, GameObject* object = nullptr);

}  // namespace Engine::Sound
