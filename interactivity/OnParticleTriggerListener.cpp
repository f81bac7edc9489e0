#include "interactivity/OnParticleTriggerListener.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"

namespace Velmora {

using Engine::ParticleSystemOverlapAction;
using Engine::ParticleSystemTriggerEventType;

namespace {

// The kind's particles from the last pass, copied into the list's own storage.
size_t Fill(const Engine::ParticleSystem& system, ParticleSystemTriggerEventType kind,
            std::vector<Engine::Particle>& list) {
    const auto found = system.TriggerParticles(kind);
    list.assign(found.begin(), found.end());
    return list.size();
}

}  // namespace

OnParticleTriggerListener* OnParticleTriggerListener::AddReceiver(Engine::ParticleSystem* host, IReceiver* receiver) {
    if (!host) return nullptr;
    Engine::GameObject* object = host->GetGameObject();
    auto* listener = object->GetComponent<OnParticleTriggerListener>();
    if (!listener) listener = object->AddComponent<OnParticleTriggerListener>();
    if (receiver) listener->receivers.emplace_back(receiver);
    return listener;
}

void OnParticleTriggerListener::Awake() { TakeSystem(GetComponent<Engine::ParticleSystem>()); }

void OnParticleTriggerListener::TakeSystem(Engine::ParticleSystem* system) {
    particles = system;
    if (!system) return;
    checkInside = system->trigger.inside == ParticleSystemOverlapAction::Callback;
    checkOutside = system->trigger.outside == ParticleSystemOverlapAction::Callback;
    checkEnter = system->trigger.enter == ParticleSystemOverlapAction::Callback;
    checkExit = system->trigger.exit == ParticleSystemOverlapAction::Callback;
}

void OnParticleTriggerListener::OnParticleTrigger(Engine::ParticleSystem& system) {
    // A listener added while its object slept has not been created yet: it takes the system now.
    if (!particles) TakeSystem(&system);
    size_t total = 0;
    if (checkInside) total += Fill(system, ParticleSystemTriggerEventType::Inside, insideParticle);
    if (checkOutside) total += Fill(system, ParticleSystemTriggerEventType::Outside, outsideParticle);
    if (checkEnter) total += Fill(system, ParticleSystemTriggerEventType::Enter, enterParticle);
    if (checkExit) total += Fill(system, ParticleSystemTriggerEventType::Exit, exitParticle);
    if (total == 0) return;
    // By index: a receiver may add another while it is being told (the new one hears the next pass).
    const size_t count = receivers.size();
    for (size_t i = 0; i < count && i < receivers.size(); ++i)
        if (IReceiver* receiver = receivers[i].Get())
            receiver->ReceiveOnParticleTrigger(insideParticle, outsideParticle, enterParticle, exitParticle);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::OnParticleTriggerListener);
