#include "audio/InteractiveAudioManager.h"

#include <limits>

#include "platform/reflect/Registry.h"
#include "platform/scene/Journal.h"
#include "platform/scene/Transform.h"
#include "platform/sound/SoundEmitter.h"

VELMORA_COMPONENT(Velmora::InteractiveAudioManager);

namespace Velmora {

namespace {

constexpr Engine::ParticleSystemTriggerEventType TRIGGER_KINDS[] = {
    Engine::ParticleSystemTriggerEventType::Inside, Engine::ParticleSystemTriggerEventType::Outside,
    Engine::ParticleSystemTriggerEventType::Enter, Engine::ParticleSystemTriggerEventType::Exit};

float SquaredDistance(const Engine::GameObject* hand, const Engine::Vector3& to) {
    if (!hand) return std::numeric_limits<float>::infinity();
    return (hand->GetTransform()->Position() - to).SqrMagnitude();
}

}  // namespace

float InteractiveAudioManager::LeftHandDistancePercentage() const {
    const SectionsInteractivityManager* m = sectionsManager.Get();
    return m ? m->LeftHandDistancePercentage() : 0.0f;
}

float InteractiveAudioManager::RightHandDistancePercentage() const {
    const SectionsInteractivityManager* m = sectionsManager.Get();
    return m ? m->RightHandDistancePercentage() : 0.0f;
}

float InteractiveAudioManager::HeadDistancePercentage() const {
    const SectionsInteractivityManager* m = sectionsManager.Get();
    return m ? m->HeadDistancePercentage() : 0.0f;
}

void InteractiveAudioManager::Start() { SubscribeToEvents(); }

void InteractiveAudioManager::SubscribeToEvents() {
    if (subscribed_) return;
    subscribed_ = true;
    // The callbacks hold the manager weakly: the strings and explosions may outlive it within the
    // scene's unload, and nothing is ever unsubscribed.
    const Engine::Ref<InteractiveAudioManager> self(this);
    int strings = 0;
    for (const Engine::Ref<IActivatableString>* s :
         {&topLeftString, &bottomLeftString, &topRightString, &bottomRightString}) {
        IActivatableString* string = s->Get();
        if (!string) continue;
        string->SubscribeToActivation(stringActivationThreshold, [self](const Engine::Vector3& at) {
            if (InteractiveAudioManager* m = self.Get()) m->OnStringTrigger(at);
        });
        ++strings;
    }
    int listened = 0;
    for (const Engine::Ref<Engine::ParticleSystem>& e : explosions) {
        Engine::ParticleSystem* explosion = e.Get();
        if (!explosion) continue;
        explosion->onParticleTrigger.Subscribe([self](Engine::ParticleSystem* system) {
            if (InteractiveAudioManager* m = self.Get()) m->OnExplosionTrigger(system);
        });
        ++listened;
    }
    Engine::Journal::Note(*this, "Audio", "InteractiveSoundReady", {{"strings", strings}, {"explosions", listened}});
}

void InteractiveAudioManager::Update() {
    // Fed whether or not the application is paused: the sections work on while paused too.
    if (const SectionsInteractivityManager* m = sectionsManager.Get())
        Engine::Sound::SetRTPCValue(HEAD_DISTANCE_PARAMETER, m->HeadDistancePercentage() * 100.0f);
}

Engine::GameObject* InteractiveAudioManager::NearerHand(const Engine::Vector3& position) const {
    Engine::GameObject* left = leftHand.Get();
    Engine::GameObject* right = rightHand.Get();
    if (left && SquaredDistance(left, position) < SquaredDistance(right, position)) return left;
    return right ? right : left;
}

void InteractiveAudioManager::OnStringTrigger(const Engine::Vector3& stringPosition) {
    Engine::Sound::PostEvent(STRING_TOUCH_EVENT, NearerHand(stringPosition));
}

void InteractiveAudioManager::ParticleTrigger(const Engine::Vector3& particlePosition) {
    Engine::Sound::PostEvent(EXPLOSION_EVENT, NearerHand(particlePosition));
}

void InteractiveAudioManager::OnExplosionTrigger(Engine::ParticleSystem* system) {
    if (!system) return;
    // Particles of a locally simulated system are kept in its own space; the hands are in the world's.
    const bool local = system->main.simulationSpace == Engine::ParticleSystemSimulationSpace::Local;
    const Engine::Transform* space = system->GetTransform();
    for (Engine::ParticleSystemTriggerEventType kind : TRIGGER_KINDS)
        for (const Engine::Particle& p : system->TriggerParticles(kind))
            ParticleTrigger(local ? space->TransformPoint(p.position) : p.position);
}

}  // namespace Velmora
