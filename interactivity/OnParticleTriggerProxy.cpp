/*
 * Flattens the four lists of a trigger report into single events, dropping which list a particle
 * came from, so subscribers cannot tell an enter from an exit.
 */
#include "interactivity/OnParticleTriggerProxy.h"

#include "platform/reflect/Registry.h"

namespace Velmora {

void OnParticleTriggerProxy::ReceiveOnParticleTrigger(std::vector<Engine::Particle>& insideParticle,
                                                      std::vector<Engine::Particle>& outsideParticle,
                                                      std::vector<Engine::Particle>& enterParticle,
                                                      std::vector<Engine::Particle>& exitParticle) {
    // Pointers keep the braced list from copying the four vectors.
    for (const std::vector<Engine::Particle>* list : {&insideParticle, &outsideParticle, &enterParticle, &exitParticle})
        for (const Engine::Particle& particle : *list) OnParticleTrigger.Raise(particle);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::OnParticleTriggerProxy);
