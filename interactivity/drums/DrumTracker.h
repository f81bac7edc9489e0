// DrumTracker: one drum of the scene — its sounds, the colours of its hit effects, the particles it
// plays on a hit and the renderers that vibrate. It raises OnEnableDrum and OnDisableDrum when it
// is enabled and disabled, which switches its hand drum (the invisible hit volume DrumsManager
// makes for it) on and off. The second of drumClips is the one a hit plays; drumColors gives one
// colour per renderer of the hit effect, in the effect's renderer order.
#pragma once

#include <span>
#include <vector>

#include "platform/base/Event.h"
#include "platform/math/Color.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/sound/AudioClip.h"

namespace Velmora {

class DrumTracker final : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::AudioClip>> drumClips;
    std::vector<Engine::Color> drumColors;
    Engine::Ref<Engine::ParticleSystem> hitParticles;
    std::vector<Engine::Ref<Engine::Renderer>> vibrationRenderers;

    Engine::Event<> OnEnableDrum;
    Engine::Event<> OnDisableDrum;

    const std::vector<Engine::Ref<Engine::AudioClip>>& DrumClips() const { return drumClips; }
    std::span<const Engine::Color> GetDrumColors() const { return drumColors; }
    Engine::ParticleSystem* HitParticles() const { return hitParticles.Get(); }
    const std::vector<Engine::Ref<Engine::Renderer>>& VibrationRenderes() const { return vibrationRenderers; }

    void OnEnable() override { OnEnableDrum.Raise(); }
    void OnDisable() override { OnDisableDrum.Raise(); }

    template <class V>
    void Visit(V& v) {
        v("drumClips", drumClips);
        v("drumColors", drumColors);
        v("hitParticles", hitParticles);
        v("vibrationRenderers", vibrationRenderers);
    }
};

}  // namespace Velmora
