/*
 * Turns touch events into particle bursts by cycling through a small set of copies prepared ahead
 * of time. Play builds the copies and subscribes; each accepted event then moves the next copy,
 * plays it and hands its scaling to a Grow routine. Update only advances the clock that spaces
 * bursts apart, while index and sizeRoutines tie each burst to its slot.
 */
#include "interactivity/invisible/HandHitParticlesExpansionInteraction.h"

#include <string>

#include "interactivity/InteractivityManager.h"
#include "platform/assets/Instantiate.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace Velmora {

void HandHitParticlesExpansionInteraction::Update() { timerBetweenActivations += Engine::Time::DeltaTime(); }

void HandHitParticlesExpansionInteraction::Play() {
    const Engine::ParticleSystem* source = particlesTemplate.Get();
    if (!source) return;
    InteractivityManager* manager = InteractivityManager::Instance();
    // Playing again with the same manager must not subscribe twice, or one touch would be handled
    // twice. A changed manager is left before the new one is joined.
    if (manager && listeningTo.Get() != manager) {
        StopListening();
        manager->OnInvisibleWorldCollision.Subscribe(
            this, &HandHitParticlesExpansionInteraction::ActivateHandHitParticleExpansion);
        listeningTo = manager;
    }
    const std::vector<Engine::Keyframe>& keys = incrementCurve.keys();
    maxTimer = keys.empty() ? 0.0f : keys.back().time;
    // Filling the wait in advance lets the first touch pass the delay check.
    timerBetweenActivations = delayBetweenActivations;
    // The two copies are made once: a moment played again bursts with the same two.
    for (size_t i = 0; i < particles.size(); ++i) {
        if (particles[i].Get()) continue;
        Engine::ParticleSystem* copy = Engine::Instantiate(source, GetTransform());
        if (!copy) continue;
        copy->GetGameObject()->SetName(source->GetGameObject()->GetName() + " " + std::to_string(i + 1));
        copy->main.duration = maxTimer;
        // A ring shows only when a touch releases it.
        copy->Stop(Engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        particles[i] = copy;
    }
}

// Only the listening ends here; a burst already playing and its growth routine are not touched.
void HandHitParticlesExpansionInteraction::ShutDown() {
    if (!particlesTemplate.Get()) return;
    StopListening();
}

void HandHitParticlesExpansionInteraction::OnDestroy() { StopListening(); }

void HandHitParticlesExpansionInteraction::StopListening() {
    if (InteractivityManager* manager = listeningTo.Get())
        manager->OnInvisibleWorldCollision.Unsubscribe(
            this, &HandHitParticlesExpansionInteraction::ActivateHandHitParticleExpansion);
    listeningTo = nullptr;
}

void HandHitParticlesExpansionInteraction::ActivateHandHitParticleExpansion(Engine::Vector3 position) {
    if (const InteractivityManager* manager = InteractivityManager::Instance())
        if (manager->IsInteractivityPaused()) return;
    // Dropped touches, paused or too early, return before the reset below, so they do not lengthen
    // the wait.
    if (timerBetweenActivations < delayBetweenActivations) return;
    const int i = index;
    Engine::ParticleSystem* copy = particles[static_cast<size_t>(i)].Get();
    if (!copy) return;
    timerBetweenActivations = 0.0f;
    // The ring starts where the hand touched, wherever this object stands.
    copy->GetTransform()->SetPosition(position);
    copy->Play();
    Engine::RoutineHandle& growth = sizeRoutines[static_cast<size_t>(i)];
    // The older routine has to go first: it would fight the new one over the same scale and, on
    // finishing, clear the new routine's handle.
    if (growth.Valid()) StopRoutine(growth);
    growth = {};
    growth = StartRoutine(Grow(i));
    index = (index + 1) % LENGTH;
    Engine::Journal::Note(*this, "InvisibleWorld", "RingReleased",
                          {{"copy", static_cast<int32_t>(i)}, {"x", position.x}, {"y", position.y}, {"z", position.z}});
}

// The slot number is passed by value, so the routine keeps its slot while index moves on. The copy
// is looked up again on each pass because it may vanish between frames. With maxTimer 1 and frames
// of 0.4 seconds, the scale follows the curve at 0.4, 0.8 and 1.2.
Engine::Routine HandHitParticlesExpansionInteraction::Grow(int i) {
    float timer = 0.0f;
    while (timer < maxTimer) {
        timer += Engine::Time::DeltaTime();
        if (Engine::ParticleSystem* copy = particles[static_cast<size_t>(i)].Get())
            copy->GetTransform()->SetLocalScale(Engine::Vector3::One() * incrementCurve.Evaluate(timer));
        co_await Engine::NextFrame();
    }
    // An empty handle is what makes IsGrowing report false.
    sizeRoutines[static_cast<size_t>(i)] = {};
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::HandHitParticlesExpansionInteraction);
