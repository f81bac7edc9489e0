/*
 * Moves an object by steering: Update hands the clock's delta time to Step, which ramps the
 * limits, bends currentVelocity towards the target, moves the object and may end the seek. Step
 * reads the working limits velocity, force and speed, so Awake has to fill them first.
 */
#include "timeline/SeekLogic.h"

#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"

namespace Velmora {

namespace Mathf = Engine::Mathf;
using Engine::Vector3;

void SeekLogic::Awake() {
    velocity = maxVelocity;
    force = maxForce;
    speed = animateAcceleration ? 0.0f : maxSpeed;
    // A follower halted by stopDistance must still pass the end test in Step: with 0.1 and an end
    // distance of 0.05 it could rest at 0.09 and not finish.
    if (stopDistance > seekEndDistance) seekEndDistance = stopDistance;
}

void SeekLogic::SetTarget(Engine::Transform* t) {
    target = t;
    if (t) SetEnabled(true);
}

// State is cleared before the event, so a handler that calls SetTarget starts a new seek that
// stays.
void SeekLogic::EndSeek() {
    SetEnabled(false);
    target = nullptr;
    OnSeekEnded.Raise();
}

// Scales the working limits, not the maxima; a ramp still running overwrites its flagged ones at
// the next Step.
void SeekLogic::SpeedUpSeek(float speedMultiplier) {
    velocity *= speedMultiplier;
    force *= speedMultiplier;
    speed *= speedMultiplier;
}

void SeekLogic::Step(float dt) {
    const Engine::Transform* goal = target.Get();
    if (!goal) return;

    if (animateAcceleration && currentSpeedAnimationTimer <= timeToFullyAccelerate) {
        currentSpeedAnimationTimer += dt;
        // At 0.75 of 1.5 seconds k is 0.5, so a flagged maxSpeed of 0.5 gives 0.25; a zero time
        // takes 1 and avoids the division.
        const float k = timeToFullyAccelerate > 0.0f ? currentSpeedAnimationTimer / timeToFullyAccelerate : 1.0f;
        if (HasFlag(accelerationModulationType, AccelerationModulation::velocity))
            velocity = Mathf::Lerp(0.0f, maxVelocity, k);
        if (HasFlag(accelerationModulationType, AccelerationModulation::force)) force = Mathf::Lerp(0.0f, maxForce, k);
        if (HasFlag(accelerationModulationType, AccelerationModulation::speed)) speed = Mathf::Lerp(0.0f, maxSpeed, k);
    }

    Engine::Transform* self = GetTransform();
    const Vector3 d = goal->Position() - self->Position();
    const float r = d.Magnitude();
    desiredVelocity = d.Normalized() * velocity;
    steering = Vector3::ClampMagnitude(desiredVelocity - currentVelocity, force);
    currentVelocity = Vector3::ClampMagnitude(currentVelocity + steering, speed);
    // At r 0.05 and a threshold of 0.1 the velocity is halved, and the next frame steers from that
    // stored value.
    if (useStopDistance && r < stopDistance) currentVelocity = Vector3::Zero();
    else if (r < proximityTreshHold) currentVelocity = currentVelocity * (r / proximityTreshHold);

    self->SetPosition(self->Position() + currentVelocity * dt);
    if (currentVelocity.SqrMagnitude() > 0.0f && rotateTowardsVelocity) self->SetForward(currentVelocity.Normalized());

    // Measured afresh, since r dates from before the move.
    if (endSeekOnTargetReach && Vector3::Distance(goal->Position(), self->Position()) < seekEndDistance) {
        Engine::Journal::Note(*this, "Seek", "Reached",
                              {{"follower", GetGameObject()->GetName()}, {"target", goal->GetGameObject()->GetName()}});
        EndSeek();
    }
}

void SeekLogic::Update() { Step(GetGameObject()->GetWorld()->GetClock().DeltaTime()); }

}  // namespace Velmora

// Flags: the combinations have names of their own, so content can name any set.
VELMORA_ENUM_ENTRIES(Velmora::AccelerationModulation, {"none", 0}, {"velocity", 1}, {"force", 2}, {"speed", 4},
                     {"velocityForce", 3}, {"velocitySpeed", 5}, {"forceSpeed", 6}, {"all", 7});
VELMORA_COMPONENT(Velmora::SeekLogic);
