/*
 * Moves an object towards a target on each update by steering its velocity, and slows it near the
 * target. HandSeek takes a hand's palm as the target while the hand is tracked, and clears it when
 * tracking is lost.
 */
#include "timeline/Seek.h"

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"

namespace Velmora {

using Engine::Vector3;

void Seek::Steer(float dt) {
    const Engine::Transform* target = Target();
    if (!target) {
        // Forgetting the reached target lets the same one be noted again after it has been lost.
        reached_ = nullptr;
        return;
    }
    Engine::Transform* self = GetTransform();
    const Vector3 d = target->Position() - self->Position();
    const float distance = d.Magnitude();
    const Vector3 desired = d.Normalized() * maxSpeed;
    const Vector3 steer = Vector3::ClampMagnitude(desired - velocity, steeringSpeed);
    velocity = Vector3::ClampMagnitude(velocity + steer, maxSpeed);
    // Within arrivalDistance the stored velocity itself shrinks: at distance 0.5 of 2 it is cut to
    // a quarter. An arrivalDistance of 0 or less turns the slowdown off and avoids dividing by
    // zero.
    velocity = velocity * Engine::Mathf::Clamp01(arrivalDistance > 0.0f ? distance / arrivalDistance : 1.0f);
    // A zero velocity has no direction to look along, so the rotation is then kept.
    if (rotationLookAtVelocity && velocity.SqrMagnitude() > 0.0f)
        self->SetRotation(Engine::Quaternion::LookRotation(velocity, Vector3::Up()));
    self->SetPosition(self->Position() + velocity * dt);

    // This uses the distance from before the move, and notes a target once, even if the follower
    // drifts away and comes back.
    if (distance < arrivalDistance && reached_ != target) {
        reached_ = target;
        Engine::Journal::Note(
            *this, "Seek", "Reached",
            {{"follower", GetGameObject()->GetName()}, {"target", target->GetGameObject()->GetName()}});
    }
}

void Seek::Update() { Steer(GetGameObject()->GetWorld()->GetClock().DeltaTime()); }

void HandSeek::EnableSeek() {
    HandController* hand = GetHand();
    target = hand ? hand->Palm() : nullptr;
}

void HandSeek::DisableSeek() { target = nullptr; }

void HandSeek::Start() {
    // The hand is kept so that OnDestroy unsubscribes from the same one that is subscribed to
    // here.
    hand_ = GetHand();
    HandController* hand = hand_.Get();
    if (!hand) {
        DisableSeek();
        return;
    }
    // Only while the hand is tracked: a hand that is not tracked yet is taken when it is.
    if (hand->IsTracked()) EnableSeek();
    else DisableSeek();
    hand->OnTrackLost().Subscribe(this, &HandSeek::DisableSeek);
    hand->OnTrackGain().Subscribe(this, &HandSeek::EnableSeek);
}

void HandSeek::OnDestroy() {
    if (HandController* hand = hand_.Get()) {
        hand->OnTrackLost().Unsubscribe(this, &HandSeek::DisableSeek);
        hand->OnTrackGain().Unsubscribe(this, &HandSeek::EnableSeek);
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::Seek);
VELMORA_COMPONENT(Velmora::HandSeek);
