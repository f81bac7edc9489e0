// SeekLogic: a steering follower with separate limits for the desired velocity (`velocity`), the
// steering change per frame (`force`) and the top speed (`speed`), an optional ramp of those limits
// from 0 over timeToFullyAccelerate, a stop distance, a proximity slow-down and an event when the
// target is reached.
//
// At creation the limits start at maxVelocity, maxForce and maxSpeed (speed at 0 when the ramp is
// on) and seekEndDistance is raised to stopDistance when smaller. Every frame while enabled and
// targeted: the ramp step (while the ramp timer has not passed timeToFullyAccelerate: the flagged
// limits are lerp(0, max, timer / time)), one steering step (per frame, not scaled by time), the
// move by currentVelocity × game delta time (forward turned to the velocity when
// rotateTowardsVelocity), and, with endSeekOnTargetReach, EndSeek once the target is nearer than
// seekEndDistance after the move. EndSeek disables the component, clears the target and raises
// OnSeekEnded; setting a target enables the component again (the ramp timer is not reset). Each
// reach that ends the seek is noted in the journal ("Seek" "Reached").
#pragma once

#include <cstdint>

#include "platform/anim/AnimationCurve.h"
#include "platform/base/Event.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

enum class AccelerationModulation : uint32_t { none = 0, velocity = 1, force = 2, speed = 4 };

constexpr AccelerationModulation operator|(AccelerationModulation a, AccelerationModulation b) noexcept {
    return static_cast<AccelerationModulation>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(AccelerationModulation set, AccelerationModulation flag) noexcept {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

class SeekLogic final : public Engine::Component {
public:
    float maxVelocity = 0.5f;
    float maxForce = 0.5f;
    float maxSpeed = 0.5f;
    float proximityTreshHold = 0.1f;
    bool rotateTowardsVelocity = true;
    bool useStopDistance = false;
    float stopDistance = 0.01f;
    bool endSeekOnTargetReach = true;
    float seekEndDistance = 0.05f;
    bool animateAcceleration = false;
    AccelerationModulation accelerationModulationType = AccelerationModulation::none;
    float timeToFullyAccelerate = 1.5f;
    Engine::AnimationCurve accelerationAnimationCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Engine::Ref<Engine::Transform> target;

    // The current limits and motion state.
    float velocity = 0.0f;
    float force = 0.0f;
    float speed = 0.0f;
    Engine::Vector3 currentVelocity;
    Engine::Vector3 desiredVelocity;
    Engine::Vector3 steering;
    float currentSpeedAnimationTimer = 0.0f;

    Engine::Event<> OnSeekEnded;

    Engine::Transform* Target() const { return target.Get(); }
    // Stores the target and, when it is not null, enables the component.
    void SetTarget(Engine::Transform* t);
    bool EndSeekOnTargetReach() const { return endSeekOnTargetReach; }
    void SetEndSeekOnTargetReach(bool on) { endSeekOnTargetReach = on; }

    void EndSeek();
    void SpeedUpSeek(float speedMultiplier);
    // One frame with the given delta time (what Update does with the game delta time).
    void Step(float dt);

    void Awake() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("maxVelocity", maxVelocity);
        v("maxForce", maxForce);
        v("maxSpeed", maxSpeed);
        v("proximityTreshHold", proximityTreshHold);
        v("rotateTowardsVelocity", rotateTowardsVelocity);
        v("useStopDistance", useStopDistance);
        v("stopDistance", stopDistance);
        v("endSeekOnTargetReach", endSeekOnTargetReach);
        v("seekEndDistance", seekEndDistance);
        v("animateAcceleration", animateAcceleration);
        v("accelerationModulationType", accelerationModulationType);
        v("timeToFullyAccelerate", timeToFullyAccelerate);
        v("accelerationAnimationCurve", accelerationAnimationCurve);
        v("target", target);
    }
};

}  // namespace Velmora
