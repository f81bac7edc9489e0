// DrumHitEffect: one pooled effect of a drum hit — the drum's sound on the engine's own audio source
// and the hit's coloured renderers and particles, following the drum that was hit. DrumsManager
// keeps the pool: it hands out an effect that is not InUse, the hit sets it (SetEffect) and plays
// it (PlayEffect), and the effect frees itself once its sound is over: SoundDuration seconds at
// full volume, then a fade to silence over SoundFadeOffDuration (game time, so a pause holds it).
// Its object carries the audio source and an Attachment; transformToScale is hidden at creation.
// Colours go through the renderers' shared override blocks (MaterialPropertyBlockDictionary).
#pragma once

#include <span>
#include <vector>

#include "camera/Attachment.h"
#include "platform/math/Color.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/sound/AudioClip.h"
#include "platform/sound/AudioSource.h"

namespace Velmora {

class DrumHitEffect final : public Engine::Component {
public:
    static constexpr const char* COLOR = "_Color";

    Engine::Ref<Engine::ParticleSystem> hitParticles;
    Engine::Ref<Engine::Transform> transformToScale;

    bool InUse() const { return inUse; }

    // The sound to play, the drum to follow and the colours of the renderers (one each, in the
    // order of Renderers()); t is the hit's strength.
    void SetEffect(Engine::Transform* attachedTo, Engine::AudioClip* drumClip, float t,
                   std::span<const Engine::Color> colors);
    void PlayEffect();
    // Back to the pool: particles stopped, hidden, free.
    void ResetEffect();

    Engine::AudioSource* AudioPlayer() const { return audioPlayer.Get(); }
    const std::vector<Engine::Ref<Engine::Renderer>>& Renderers() const { return renderers; }

    void Awake() override;

    template <class V>
    void Visit(V& v) {
        v("hitParticles", hitParticles);
        v("transformToScale", transformToScale);
    }

private:
    Engine::Routine ReturnAfterSound();

    Engine::Ref<Engine::AudioSource> audioPlayer;
    Engine::Ref<Attachment> attachment;
    float soundDurationWait = 0.0f;
    float soundFadeOffDuration = 0.0f;
    std::vector<Engine::Ref<Engine::Renderer>> renderers;
    std::vector<Engine::MaterialPropertyBlock*> propertyBlocks;
    int colorId = 0;
    bool inUse = false;
};

}  // namespace Velmora
