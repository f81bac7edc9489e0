// AudioReferenceManager: a registry, for authored content, of the engine's own audio sources of
// the film (voice-over, bandoneon, crystal) and of the clips of an audio timeline. The first one
// created is Instance; a later one removes itself (the component, not its object).
//  - GetClip(name): the audio clip of the first clip, over the timeline's root tracks in order and
//    each track's clips in order, whose display name is `name`. A clip of that name whose asset is
//    not an AudioPlayableAsset (or holds no clip) logs an error and gives nothing without looking
//    further; no clip of that name logs "Couldnt find an audio asset by the provided clip name".
//  - GetAudioSourceByType(type): the source of the type; nothing for any other value.
#pragma once

#include <memory>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/PlayableAsset.h"
#include "platform/sequencer/TimelineAsset.h"
#include "platform/sound/AudioClip.h"
#include "platform/sound/AudioSource.h"

namespace Velmora {

// The clip asset of an audio clip on a timeline track: which clip it plays. Headless runs play
// nothing from it; it is there to be found by name.
class AudioPlayableAsset : public Engine::PlayableAsset {
public:
    Engine::Ref<Engine::AudioClip> clip;

    std::unique_ptr<Engine::ClipBehaviour> CreateBehaviour(const Engine::BehaviourContext&) const override {
        return nullptr;
    }

    template <class V>
    void Visit(V& v) {
        v("clip", clip);
    }
};

class AudioReferenceManager final : public Engine::Component {
public:
    enum class NimbrelAudioType : int32_t { VoiceOver = 0, Bandoneon = 1, Crystal = 2 };

    Engine::Ref<Engine::AudioSource> voiceOverAS;
    Engine::Ref<Engine::AudioSource> bandoneonAS;
    Engine::Ref<Engine::AudioSource> crystalAS;
    Engine::Ref<Engine::TimelineAsset> audioTimeline;

    static AudioReferenceManager* Instance() { return instance_.Get(); }
    static void ResetInstance() { instance_ = nullptr; }

    Engine::AudioClip* GetClip(std::string_view clipName) const;
    Engine::AudioSource* GetAudioSourceByType(NimbrelAudioType audioType) const;

    void Awake() override;

    template <class V>
    void Visit(V& v) {
        v("voiceOverAS", voiceOverAS);
        v("bandoneonAS", bandoneonAS);
        v("crystalAS", crystalAS);
        v("audioTimeline", audioTimeline);
    }

private:
    static inline Engine::Ref<AudioReferenceManager> instance_;
};

}  // namespace Velmora
