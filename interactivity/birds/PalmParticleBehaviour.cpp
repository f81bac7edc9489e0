/*
 * Turns a hand's speed into one factor from 0 to 1 and spreads it over the particle settings:
 * Update finds the speed, and ApplySpeed does the writing and can also be called on its own.
 */
#include "interactivity/birds/PalmParticleBehaviour.h"

#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"

namespace Velmora {

namespace {

float LerpOf(const Engine::Vector2& range, float t) { return Engine::Mathf::Lerp(range.x, range.y, t); }

}  // namespace

void PalmParticleBehaviour::Awake() {
    controller = HandController::GetHand(handType == Hand::Right ? Hand::Right : Hand::Left);
}

void PalmParticleBehaviour::Update() {
    Engine::ParticleSystem* ps = mainParticle.Get();
    if (!ps || !ps->GetGameObject()->ActiveInHierarchy()) return;
    // A hand missing at creation is looked up again each frame until found; meanwhile the speed
    // counts as 0.
    if (!controller) controller = HandController::GetHand(handType == Hand::Right ? Hand::Right : Hand::Left);
    const HandController* hand = controller.Get();
    ApplySpeed(hand ? hand->HandPositionsSpeed() : 0.0f);
}

void PalmParticleBehaviour::ApplySpeed(float handSpeed) {
    // With the defaults, a speed of 0.6 gives t = 0.5, so a start size of 0.015 and a rate over
    // time of 12.5; above 1.0, t stays 1.
    const float t = Engine::Mathf::InverseLerp(minHandMovementSpeed, maxHandMovementSpeed, handSpeed);
    currentSpeedT = t;
    Engine::ParticleSystem* ps = mainParticle.Get();
    if (!ps) return;
    if (modifyParticleGravity) ps->main.gravityModifier = LerpOf(gravityLerpValues, t);
    if (modifyParticleStartSize) ps->main.startSize = LerpOf(startSizeLerpValues, t);
    if (modifyParticleRateOT) ps->emission.rateOverTime = LerpOf(rateOverTimeLerpValues, t);
    if (modifyParticleRateOD) ps->emission.rateOverDistance = LerpOf(rateOverDistanceLerpValues, t);
    if (modifyParticleRadius) ps->shape.radius = LerpOf(radiusLerpValues, t);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::PalmParticleBehaviour);
