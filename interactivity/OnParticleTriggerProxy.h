// OnParticleTriggerProxy: a receiver of particle trigger reports that turns them into one event
// per particle: OnParticleTrigger(particle) for every particle of the inside list, then the
// outside, enter and exit lists, each in list order. AddParticleTrigger(system) makes it a
// receiver of that system's reports.
#pragma once

#include <vector>

#include "interactivity/OnParticleTriggerListener.h"
#include "platform/base/Event.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/Component.h"

namespace Velmora {

class OnParticleTriggerProxy final : public Engine::Component, public OnParticleTriggerListener::IReceiver {
public:
    Engine::Event<Engine::Particle> OnParticleTrigger;

    void AddParticleTrigger(Engine::ParticleSystem* particleSystem) {
        OnParticleTriggerListener::AddReceiver(particleSystem, this);
    }

    void ReceiveOnParticleTrigger(std::vector<Engine::Particle>& insideParticle,
                                  std::vector<Engine::Particle>& outsideParticle,
                                  std::vector<Engine::Particle>& enterParticle,
                                  std::vector<Engine::Particle>& exitParticle) override;

    template <class V>
    void Visit(V&) {}
};

}  // namespace Velmora
