// Seek: a steering follower that chases its Target and slows down on arrival. Every frame while it
// has a target (d = target − own position): desired = unit(d) × maxSpeed; the velocity changes by
// at most steeringSpeed towards it (a per-frame change, not scaled by time), is limited to maxSpeed,
// then scaled by clamp01(|d| / arrivalDistance); the object turns to face the velocity (world up)
// when rotationLookAtVelocity and the velocity is not zero, and moves by velocity × game delta time.
// No physics is used.
//
// HandSeek: a Seek whose target is the palm of one of the viewer's hands. On its first frame it
// takes the palm (EnableSeek) when the hand is tracked and from then on follows the hand's tracking:
// lost clears the target (DisableSeek), gained takes the palm again.
//
// The journal notes "Seek" "Reached" once each time a follower comes within arrivalDistance of a
// target (again only after the target changes or is lost).
#pragma once

#include "input/Hand.h"
#include "input/HandController.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class Seek : public Engine::Component {
public:
    float maxSpeed = 1.5f;
    float steeringSpeed = 0.3f;
    float arrivalDistance = 0.05f;
    bool rotationLookAtVelocity = true;
    Engine::Vector3 velocity;

    virtual Engine::Transform* Target() const { return target_.Get(); }
    virtual void SetTarget(Engine::Transform* target) { target_ = target; }

    // One frame of steering with the given delta time (what Update does with the game delta time).
    void Steer(float dt);

    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("maxSpeed", maxSpeed);
        v("steeringSpeed", steeringSpeed);
        v("arrivalDistance", arrivalDistance);
        v("rotationLookAtVelocity", rotationLookAtVelocity);
        v("velocity", velocity);
        v("target", target_);
    }

private:
    Engine::Ref<Engine::Transform> target_;
    const Engine::Transform* reached_ = nullptr;  // the target the journal last noted as reached
};

class HandSeek final : public Seek {
public:
    Hand handType = Hand::Left;
    Engine::Ref<Engine::Transform> target;

    Engine::Transform* Target() const override { return target.Get(); }
    void SetTarget(Engine::Transform* t) override { target = t; }
    HandController* GetHand() const { return HandController::GetHand(handType); }

    void EnableSeek();
    void DisableSeek();

    void Start() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("maxSpeed", maxSpeed);
        v("steeringSpeed", steeringSpeed);
        v("arrivalDistance", arrivalDistance);
        v("rotationLookAtVelocity", rotationLookAtVelocity);
        v("velocity", velocity);
        v("handType", handType);
    }

private:
    Engine::Ref<HandController> hand_;  // the one subscribed to
};

}  // namespace Velmora
