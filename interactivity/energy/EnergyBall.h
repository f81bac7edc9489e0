// EnergyBall: a thrown ball of energy. SetUpEnergyLaunch gives it its launch velocity (the
// direction, normalised, × speed), a sideways offset direction and as many particles as its energy
// allows (maxParticlesToEmitt at 100), and plays its particles. From then on it flies: every frame
// it moves by the velocity scaled by velocityAnimationCurve over its normalised life, sinks by
// gravityModifier and drifts along the offset as the curve falls, and spins by the velocity ×
// rotationModifier degrees. A ball never launched stands still. Nothing destroys it.
#pragma once

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Vector3.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class EnergyBall final : public Engine::Component {
public:
    // ---- authored
    Engine::Ref<Engine::ParticleSystem> energyParticle;
    Engine::AnimationCurve velocityAnimationCurve = Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    int maxParticlesToEmitt = 300;
    float gravityModifier = 0.1f;
    float rotationModifier = 1.0f;
    float offSetModifier = 1.0f;

    // ---- state
    Engine::Vector3 particlesVelocity;
    Engine::Vector3 directionOffset;
    float particleDuration = 0.0f;
    float lifeTimer = 0.0f;

    // initialEnergy 0..100.
    void SetUpEnergyLaunch(const Engine::Vector3& direction, const Engine::Vector3& offset, int initialEnergy,
                           float speed);

    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("energyParticle", energyParticle);
        v("velocityAnimationCurve", velocityAnimationCurve);
        v("maxParticlesToEmitt", maxParticlesToEmitt);
        v("gravityModifier", gravityModifier);
        v("rotationModifier", rotationModifier);
        v("offSetModifier", offSetModifier);
    }
};

}  // namespace Velmora
