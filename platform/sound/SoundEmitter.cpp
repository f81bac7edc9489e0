/*
 * Ties scene objects to the current sound engine. An emitter uses its object's instance id as the
 * engine's object id, sends its position on enable, in late update and before a post, and has the
 * engine drop that id on destroy. A listener sends its pose on enable and in late update. The free
 * functions find or add an emitter and go through it, except that a parameter set without an
 * object becomes global. The engine is looked up afresh on each call, so the components hold no
 * pointer to it.
 */
#include "platform/sound/SoundEmitter.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/Transform.h"
#include "platform/sound/SoundEngine.h"

VELMORA_COMPONENT(Engine::Sound::SoundEmitter);
VELMORA_COMPONENT(Engine::Sound::SoundListener);

namespace Engine::Sound {

namespace {

// Without an engine there is nothing to play on; that is reported but not logged (headless tools
// and tests run without sound).
constexpr SoundResult NO_ENGINE = SoundResult::NotInitialized;

}  // namespace

SoundResult LogSoundFailure(SoundResult result, std::string_view call, std::string_view name, std::string_view object) {
    // Success passes through unlogged, so a call can be wrapped without testing its result first.
    if (Succeeded(result)) return result;
    if (object.empty()) Log::Error("Sound call {0} '{1}' failed: {2}", call, name, ToString(result));
    else Log::Error("Sound call {0} '{1}' on {2} failed: {3}", call, name, object, ToString(result));
    return result;
}

GameObjectId SoundEmitter::ObjectId() const noexcept { return ToGameObjectId(GetGameObject()->GetInstanceID()); }

SoundResult SoundEmitter::UpdatePosition() {
    SoundEngine* engine = SoundEngine::Current();
    if (!engine) return NO_ENGINE;
    return engine->SetObjectPosition(ObjectId(), GetTransform()->Position());
}

SoundResult SoundEmitter::PostEvent(std::string_view eventName, PlayingId* out) {
    // Cleared before the first return, so a caller does not read a stale id after a failure.
    if (out) *out = INVALID_PLAYING_ID;
    SoundEngine* engine = SoundEngine::Current();
    if (!engine) return NO_ENGINE;
    // The position goes first so the sound starts where the object is now. If it is refused, for
    // example for a NaN coordinate, the event is not posted.
    if (SoundResult placed = UpdatePosition(); !Succeeded(placed))
        return LogSoundFailure(placed, "SetObjectPosition", eventName, GetGameObject()->GetName());
    PlayingId id = INVALID_PLAYING_ID;
    const SoundResult result = engine->PostEvent(eventName, ObjectId(), &id);
    if (out) *out = id;
    if (!Succeeded(result)) return LogSoundFailure(result, "PostEvent", eventName, GetGameObject()->GetName());
    // Only a started event is noted, and its values are gathered only while the journal records.
    if (Journal::Recording()) NotePosted(*engine, eventName);
    return result;
}

void SoundEmitter::NotePosted(const SoundEngine& engine, std::string_view eventName) {
    // The event, its emitter and the values of the parameters it reads, as they are on this object.
    const SoundEventDefinition* event = engine.FindEvent(eventName);
    const Vector3 at = GetTransform()->Position();
    noteValues_.clear();
    noteValues_.emplace_back("event", eventName);
    noteValues_.emplace_back("emitter", std::string_view(GetGameObject()->GetName()));
    noteValues_.emplace_back("x", at.x);
    noteValues_.emplace_back("y", at.y);
    noteValues_.emplace_back("z", at.z);
    // FindEvent gives null for a name no loaded bank declares; the note then carries just the
    // event, emitter and position.
    if (event)
        for (const std::string& parameter : event->parameters)
            noteValues_.emplace_back(parameter, engine.GetRTPCValue(parameter, ObjectId()));
    Journal::NoteValues(*this, "Sound", "EventPosted", noteValues_);
}

SoundResult SoundEmitter::SetRTPCValue(std::string_view name, float value) {
    SoundEngine* engine = SoundEngine::Current();
    if (!engine) return NO_ENGINE;
    return LogSoundFailure(engine->SetRTPCValue(name, value, ObjectId()), "SetRTPCValue", name,
                           GetGameObject()->GetName());
}

SoundResult SoundEmitter::StopAll() {
    SoundEngine* engine = SoundEngine::Current();
    if (!engine) return NO_ENGINE;
    // The object's name goes in the name slot, since no event or parameter is involved.
    return LogSoundFailure(engine->StopAll(ObjectId()), "StopAll", GetGameObject()->GetName());
}

void SoundEmitter::OnEnable() { UpdatePosition(); }

void SoundEmitter::LateUpdate() { UpdatePosition(); }

void SoundEmitter::OnDestroy() {
    // With no current engine there are no sounds or values left to drop.
    if (SoundEngine* engine = SoundEngine::Current()) engine->UnregisterObject(ObjectId());
}

SoundResult SoundListener::UpdatePose() {
    SoundEngine* engine = SoundEngine::Current();
    if (!engine) return NO_ENGINE;
    const Transform* t = GetTransform();
    return LogSoundFailure(engine->SetListener({t->Position(), t->Forward(), t->Up()}), "SetListener",
                           GetGameObject()->GetName());
}

void SoundListener::OnEnable() { UpdatePose(); }

void SoundListener::LateUpdate() { UpdatePose(); }

SoundEmitter* EmitterOf(GameObject* object) {
    if (!object) return nullptr;
    if (auto* emitter = object->GetComponent<SoundEmitter>()) return emitter;
    return object->AddComponent<SoundEmitter>();
}

SoundResult PostEvent(std::string_view eventName, GameObject* object, PlayingId* out) {
    if (out) *out = INVALID_PLAYING_ID;
    // Refused before EmitterOf, which would return null for it and leave nothing to call through.
    if (!object) return LogSoundFailure(SoundResult::InvalidObject, "PostEvent", eventName, "no object");
    return EmitterOf(object)->PostEvent(eventName, out);
}

SoundResult SetRTPCValue(std::string_view name, float value, GameObject* object) {
    if (object) return EmitterOf(object)->SetRTPCValue(name, value);
    // Without an object there is no emitter to go through, so the engine is called directly.
    SoundEngine* engine = SoundEngine::Current();
    if (!engine) return NO_ENGINE;
    return LogSoundFailure(engine->SetRTPCValue(name, value), "SetRTPCValue", name);
}

}  // namespace Engine::Sound
