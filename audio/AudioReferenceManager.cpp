/*
 * Gives authored content one place to look up audio sources and timeline clips. Awake claims the
 * shared instance_ that Instance() hands out, so callers get null until it has run. The lookups
 * only read the authored references, and both can return null, which callers must check.
 */
#include "audio/AudioReferenceManager.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/sequencer/ClipInfo.h"
#include "platform/sequencer/TrackAsset.h"

VELMORA_RECORD(Velmora::AudioPlayableAsset);
VELMORA_COMPONENT(Velmora::AudioReferenceManager);
VELMORA_ENUM_NAMED(Velmora::AudioReferenceManager::NimbrelAudioType, "NimbrelAudioType",
                   (VoiceOver, Bandoneon, Crystal));

namespace Velmora {

void AudioReferenceManager::Awake() {
    // The comparison with this keeps a repeated Awake on the registered manager from destroying
    // it. The return below leaves instance_ pointing at the first one.
    if (instance_.Get() && instance_.Get() != this) {
        Engine::World::Current().Destroy(this);
        return;
    }
    instance_ = this;
}

Engine::AudioClip* AudioReferenceManager::GetClip(std::string_view clipName) const {
    if (const Engine::TimelineAsset* timeline = audioTimeline.Get())
        for (const auto& track : timeline->GetRootTracks())
            for (const auto& clip : track->GetClips()) {
                if (clip->displayName != clipName) continue;
                const auto* audio = clip->GetAsset<AudioPlayableAsset>();
                if (!audio || !audio->clip.Get()) {
                    Engine::Log::Error("The clip asset found by the name '{0}' is not an audio clip asset", clipName);
                    return nullptr;
                }
                return audio->clip.Get();
            }
    Engine::Log::Error("Couldnt find an audio asset by the provided clip name");
    return nullptr;
}

Engine::AudioSource* AudioReferenceManager::GetAudioSourceByType(NimbrelAudioType audioType) const {
    switch (audioType) {
        case NimbrelAudioType::VoiceOver:
            return voiceOverAS.Get();
        case NimbrelAudioType::Bandoneon:
            return bandoneonAS.Get();
        case NimbrelAudioType::Crystal:
            return crystalAS.Get();
    }
    // Reached when the value matches no enumerator, such as 3 cast to the type. A known type whose
    // reference is unset also gives null, through its own case.
    return nullptr;
}

}  // namespace Velmora
