/*
 * Keeps a bird's motion in plain fields and uses the transform only at the ends: Begin reads it,
 * Move changes the fields, ApplyTransform writes position and rotation back. The configuration has
 * to be set before Begin, which otherwise gives a zero start velocity, and Move does nothing
 * without one. Scale is read only in Begin, so a later change of it does not affect wandering.
 */
#include "interactivity/birds/BoidBirds.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/Transform.h"

namespace Velmora {

namespace {

// A point inside the unit ball, uniformly (rejection from the cube).
Engine::Vector3 InsideUnitSphere(Engine::RandomGenerator& random) {
    // The ball fills about 52% of the cube, so a point takes about two tries on average.
    for (;;) {
        const Engine::Vector3 p(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

// The overshoot is dropped: with limit 10, a value of 10.3 becomes -10, not -9.7.
float WrapAxis(float value, float limit) {
    if (value > limit) return -limit;
    if (value < -limit) return limit;
    return value;
}

}  // namespace

void BoidBirds::Awake() {
    transform_ = GetTransform();
    // A configuration already given through SetConfig is kept.
    if (!config_) config_ = data.Get();
}

void BoidBirds::SetConfig(BoidBirdsData* config) {
    data = config;
    config_ = config;
}

void BoidBirds::Begin(Engine::RandomGenerator& random) {
    if (!transform_) transform_ = GetTransform();
    position = transform_->Position();
    rotation_ = transform_->Rotation();
    scale_ = transform_->LocalScale();
    const float magnitude = config_ ? config_->randomVelocityMagnitude : 0.0f;
    velocity = InsideUnitSphere(random) * magnitude;
}

Engine::Vector3 BoidBirds::Wander(float dt, Engine::RandomGenerator& random) {
    const BoidBirdsData& c = *config_;
    // Two whole numbers in -1..0: the walk drifts towards -x and -z, as authored flocks expect.
    const float a = static_cast<float>(random.Range(-1, 1));
    const float b = static_cast<float>(random.Range(-1, 1));
    wanderTarget += Engine::Vector3(c.wanderJitter * dt * a, 0.0f, c.wanderJitter * dt * b);
    // Rescaling keeps the target at a fixed distance, so jitter changes its direction and does not
    // pile up. With radius 1, distance 2 and unit scale, target (-1, 0, 0) gives the local point
    // (-1, 0, 2).
    wanderTarget = wanderTarget.Normalized() * c.wanderNeighbourRadius;
    const Engine::Vector3 local = wanderTarget + Engine::Vector3(0.0f, 0.0f, c.wanderDistance);
    const Engine::Vector3 point = position + rotation_ * Engine::Vector3::Scale(local, scale_);
    return (point - position).Normalized();
}

void BoidBirds::Move(const Steering& steering, float dt, const Engine::Vector3& maxBounds,
                     Engine::RandomGenerator& random) {
    if (!config_) return;
    const BoidBirdsData& c = *config_;
    // Uses the position and rotation left by the previous step, so it must run before both change
    // below.
    const Engine::Vector3 wander = Wander(dt, random);
    acceleration = steering.cohesion * c.cohesionInfluence + steering.separation * c.separationInfluence +
                   steering.alignment * c.alignmentInfluence + wander * c.wanderInfluence;
    acceleration = Engine::Vector3::ClampMagnitude(acceleration, c.maxAcceleration);
    velocity = Engine::Vector3::ClampMagnitude(velocity + acceleration * dt, c.maxVelocity);
    position += velocity * dt;
    position = Engine::Vector3(WrapAxis(position.x, maxBounds.x), WrapAxis(position.y, maxBounds.y),
                               WrapAxis(position.z, maxBounds.z));
    // A zero velocity has no direction to look along, so the last rotation stays.
    if (velocity.SqrMagnitude() > 0.0f) rotation_ = Engine::Quaternion::LookRotation(velocity);
}

void BoidBirds::ApplyTransform() {
    if (!transform_) transform_ = GetTransform();
    transform_->SetPositionAndRotation(position, rotation_);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::BoidBirds);
