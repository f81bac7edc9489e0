// OnParticleTriggerListener: hands a particle system's trigger reports to any number of receivers.
// It sits on the particle system's own object; at creation it takes the system and notes which
// kinds of trigger event the system lists (those whose action is Callback). Each time the engine
// reports a trigger pass it fills the list of each listed kind (inside, outside, enter, exit, in
// this order) and, when they hold at least one particle in all, calls ReceiveOnParticleTrigger on
// every receiver in the order they were added, with the four lists. A kind that is not listed
// passes its list untouched (empty unless it was filled before). The lists keep their storage, so
// a steady stream of reports allocates nothing once they have grown.
//
// AddReceiver(host, receiver) is how receivers join: it adds the listener to the host's object
// first when there is none; a missing host does nothing. Receivers that have been destroyed are
// skipped.
#pragma once

#include <vector>

#include "platform/particles/IParticleTriggerListener.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class OnParticleTriggerListener final : public Engine::Component, public Engine::IParticleTriggerListener {
public:
    class IReceiver {
    public:
        virtual ~IReceiver() = default;
        virtual void ReceiveOnParticleTrigger(std::vector<Engine::Particle>& insideParticle,
                                              std::vector<Engine::Particle>& outsideParticle,
                                              std::vector<Engine::Particle>& enterParticle,
                                              std::vector<Engine::Particle>& exitParticle) = 0;
    };

    std::vector<Engine::Ref<IReceiver>> receivers;
    Engine::Ref<Engine::ParticleSystem> particles;
    std::vector<Engine::Particle> insideParticle;
    std::vector<Engine::Particle> outsideParticle;
    std::vector<Engine::Particle> enterParticle;
    std::vector<Engine::Particle> exitParticle;
    bool checkInside = false;
    bool checkOutside = false;
    bool checkEnter = false;
    bool checkExit = false;

    // Adds the receiver to the listener on the host's object (adding the listener when there is
    // none); nothing when the host is missing. Gives the listener, or null.
    static OnParticleTriggerListener* AddReceiver(Engine::ParticleSystem* host, IReceiver* receiver);

    void Awake() override;
    void OnParticleTrigger(Engine::ParticleSystem& system) override;

    template <class V>
    void Visit(V& v) {
        v("receivers", receivers);
    }

private:
    void TakeSystem(Engine::ParticleSystem* system);
};

}  // namespace Velmora
