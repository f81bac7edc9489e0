/*
 * Turns string activations and explosion particles into sound events, and the head's nearness into
 * a global sound parameter. Start subscribes once; from then on the callbacks drive the events,
 * while Update polls the sections manager each frame. Both kinds of event go through NearerHand,
 * which picks the object to post on. References left empty are skipped or read as zero, so a scene
 * may fill in only part of them.
 */
#include "audio/InteractiveAudioManager.h"

#include <limits>

#include "interactivity/OnParticleTriggerProxy.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Journal.h"
#include "platform/scene/Transform.h"
#include "platform/sound/SoundEmitter.h"

VELMORA_COMPONENT(Velmora::InteractiveAudioManager);

namespace Velmora {

namespace {

float SquaredDistance(const Engine::GameObject* hand, const Engine::Vector3& to) {
    // Infinity lets a present hand win the strict comparison in NearerHand without a separate null
    // case there.
    if (!hand) return std::numeric_limits<float>::infinity();
    return (hand->GetTransform()->Position() - to).SqrMagnitude();
}

}  // namespace

float InteractiveAudioManager::LeftHandDistancePercentage() const {
    const SectionsInteractivityManager* m = sectionsManager.Get();
    // Without a sections manager the getters give 0, the same value a real reading of zero has.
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
    // Guards against a second set of subscriptions, which would post every sound twice.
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
    for (size_t i = 0; i < explosions.size(); ++i) {
        Engine::ParticleSystem* explosion = explosions[i].Get();
        if (!explosion) continue;
        // One call per particle the explosion's trigger pass lists, through a proxy on its object.
        auto* proxy = explosion->GetGameObject()->AddComponent<OnParticleTriggerProxy>();
        proxy->AddParticleTrigger(explosion);
        // The index is captured, not the pointer, and explosions[i] is looked up at each call. The
        // list must therefore not be shortened or reordered after this, or a particle would be
        // converted with another system's space and transform.
        proxy->OnParticleTrigger.Subscribe([self, i](const Engine::Particle& particle) {
            if (InteractiveAudioManager* m = self.Get()) m->OnExplosionParticle(m->explosions[i].Get(), particle);
        });
        ++listened;
    }
    // These count the references that were filled in: with one of the four strings unset, strings
    // is 3.
    Engine::Journal::Note(*this, "Audio", "InteractiveSoundReady", {{"strings", strings}, {"explosions", listened}});
}

// A head value of 0.25 is sent as 25. Without a sections manager nothing is sent, not even 0.
void InteractiveAudioManager::Update() {
    // Fed whether or not the application is paused: the sections work on while paused too.
    if (const SectionsInteractivityManager* m = sectionsManager.Get())
        Engine::Sound::SetRTPCValue(HEAD_DISTANCE_PARAMETER, m->HeadDistancePercentage() * 100.0f);
}

Engine::GameObject* InteractiveAudioManager::NearerHand(const Engine::Vector3& position) const {
    Engine::GameObject* left = leftHand.Get();
    Engine::GameObject* right = rightHand.Get();
    // Squared distances order the same way as real ones, so no root is needed: hands 1 and 2 units
    // away compare as 1 < 4 and the left is chosen. At 4 and 4 the test fails and the right is
    // returned below.
    if (left && SquaredDistance(left, position) < SquaredDistance(right, position)) return left;
    return right ? right : left;
}

void InteractiveAudioManager::OnStringTrigger(const Engine::Vector3& stringPosition) {
    Engine::Sound::PostEvent(STRING_TOUCH_EVENT, NearerHand(stringPosition));
}

void InteractiveAudioManager::ParticleTrigger(const Engine::Vector3& particlePosition) {
    Engine::Sound::PostEvent(EXPLOSION_EVENT, NearerHand(particlePosition));
}

void InteractiveAudioManager::OnExplosionParticle(const Engine::ParticleSystem* system,
                                                  const Engine::Particle& particle) {
    // Particles of a locally simulated system are kept in its own space; the hands are in the world's.
    const bool local = system && system->main.simulationSpace == Engine::ParticleSystemSimulationSpace::Local;
    // A null system counts as not local, so its particle position is used unchanged.
    ParticleTrigger(local ? system->GetTransform()->TransformPoint(particle.position) : particle.position);
}

}  // namespace Velmora
