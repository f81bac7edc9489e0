// HandHitParticlesExpansionInteraction: answers each touch of the invisible world with an expanding
// ring of particles at the touch point. Play (only with a particlesTemplate) makes two copies of the
// template under this object, each with a cycle as long as incrementCurve (the time of its last
// key), and listens to the current InteractivityManager's OnInvisibleWorldCollision; ShutDown stops
// listening. A touch bursts when interactivity is not paused and at least delayBetweenActivations
// seconds (game time) have passed since the last burst (the first touch bursts at once): the next
// copy in turn is placed at the touch point and played, and grows over the curve's time (its local
// scale is (1, 1, 1) × incrementCurve(t)), its earlier growth cut short. So at most two rings run at
// once and the third reuses the first. Without a template Play and ShutDown do nothing. Each burst
// notes "InvisibleWorld" "RingReleased" (the copy and the point) in the run journal.
#pragma once

#include <array>

#include "interactivity/IInteraction.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/math/Vector3.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class InteractivityManager;

class HandHitParticlesExpansionInteraction final : public Engine::Component, public IInteraction {
public:
    static constexpr int LENGTH = 2;

    // ---- authored
    Engine::Ref<Engine::ParticleSystem> particlesTemplate;
    float delayBetweenActivations = 2.0f;
    Engine::AnimationCurve incrementCurve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);

    void Play() override;
    void ShutDown() override;
    void ActivateHandHitParticleExpansion(Engine::Vector3 position);

    // The copies (null before Play) and the copy the next burst uses.
    Engine::ParticleSystem* Copy(int i) const { return particles[static_cast<size_t>(i)].Get(); }
    int NextIndex() const { return index; }
    bool IsGrowing(int i) const { return sizeRoutines[static_cast<size_t>(i)].Valid(); }
    float MaxTimer() const { return maxTimer; }

    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("particlesTemplate", particlesTemplate);
        v("delayBetweenActivations", delayBetweenActivations);
        v("incrementCurve", incrementCurve);
    }

private:
    Engine::Routine Grow(int i);
    void StopListening();

    float timerBetweenActivations = 0.0f;
    float maxTimer = 0.0f;
    int index = 0;
    std::array<Engine::Ref<Engine::ParticleSystem>, LENGTH> particles;
    std::array<Engine::RoutineHandle, LENGTH> sizeRoutines{};
    Engine::Ref<InteractivityManager> listeningTo;
};

}  // namespace Velmora
