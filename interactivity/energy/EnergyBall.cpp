/*
 * Moves one thrown ball: the launch call stores velocity, offset direction and particle lifetime,
 * and Update advances the ball from them every frame. A velocity of zero stands for not launched.
 */
#include "interactivity/energy/EnergyBall.h"

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/reflect/Registry.h"
#include "platform/time/Time.h"

namespace Velmora {

using Engine::Vector3;

void EnergyBall::SetUpEnergyLaunch(const Vector3& direction, const Vector3& offset, int initialEnergy, float speed) {
    Engine::ParticleSystem* ps = energyParticle.Get();
    particleDuration = ps ? ps->main.startLifetime.constant : 0.0f;
    particlesVelocity = direction.Normalized() * speed;
    directionOffset = offset.Normalized();
    if (ps) {
        // Scales with the energy and drops the fraction: 50 of 100 with a limit of 300 gives 150
        // particles.
        ps->main.maxParticles = static_cast<int>(Engine::Mathf::Lerp(0.0f, static_cast<float>(maxParticlesToEmitt),
                                                                     static_cast<float>(initialEnergy) / 100.0f));
        ps->Play();
    }
}

void EnergyBall::Update() {
    if (particlesVelocity == Vector3()) return;
    const float dt = Engine::Time::DeltaTime();
    lifeTimer += dt;
    // Without a particle lifetime the curve is read at 1, which avoids dividing by zero.
    const float a = velocityAnimationCurve.Evaluate(particleDuration > 0.0f ? lifeTimer / particleDuration : 1.0f);
    Engine::Transform* t = GetTransform();
    // Halfway along the default curve a is 0.5, so forward speed and sideways drift are both at
    // half strength. The sink rate stays constant and does not build up.
    t->SetPosition(t->Position() + particlesVelocity * (a * dt) + Vector3(0.0f, -gravityModifier, 0.0f) * dt +
                   directionOffset * ((1.0f - a) * offSetModifier * dt));
    t->SetRotation(t->Rotation() * Engine::Quaternion::Euler(particlesVelocity * rotationModifier));
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::EnergyBall);
