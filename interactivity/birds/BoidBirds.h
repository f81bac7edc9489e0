// BoidBirds: one bird of a flock. It does not move by itself: the flock's manager steps every bird
// once per frame (so neighbour queries see one consistent state of the flock) and calls Move with
// the three steering directions it found among the bird's neighbours.
//
// Move, in order: acceleration = cohesion × cohesionInfluence + separation × separationInfluence +
// alignment × alignmentInfluence + wander × wanderInfluence, its length limited to maxAcceleration;
// velocity += acceleration × dt, limited to maxVelocity; position += velocity × dt; each coordinate
// above the volume's maximum M jumps to −M and each below −M to M (the volume is taken as centred on
// the scene origin). The transform follows in the manager's write-back (ApplyTransform): moved to the
// position and, while the velocity is not zero, turned to look along it.
//
// Wander: wanderTarget += (wanderJitter × dt × a, 0, wanderJitter × dt × b), a and b each −1 or 0
// with equal chance, drawn from the random source the manager passes (the run's seed); then
// normalised × wanderNeighbourRadius; the wander point is the bird's local point wanderTarget +
// (0, 0, wanderDistance) in world space, and the direction is normalised (point − position).
#pragma once

#include "interactivity/birds/BoidBirdsData.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class BoidBirds final : public Engine::Component {
public:
    Engine::Ref<BoidBirdsData> data;
    Engine::Vector3 position;
    Engine::Vector3 velocity;
    Engine::Vector3 acceleration;
    Engine::Vector3 wanderTarget;

    const Engine::Vector3& Position() const { return position; }
    BoidBirdsData* Config() const { return config_; }
    void SetConfig(BoidBirdsData* config);

    // The bird's first frame: position from its transform, a random start velocity inside the
    // sphere of randomVelocityMagnitude.
    void Begin(Engine::RandomGenerator& random);

    struct Steering {
        Engine::Vector3 cohesion;
        Engine::Vector3 separation;
        Engine::Vector3 alignment;
    };
    // One frame of the bird (see the top); maxBounds is the flight volume's maximum corner.
    void Move(const Steering& steering, float dt, const Engine::Vector3& maxBounds, Engine::RandomGenerator& random);
    // The wander direction of this frame (advances wanderTarget).
    Engine::Vector3 Wander(float dt, Engine::RandomGenerator& random);
    // Moves and turns the transform to the bird's state.
    void ApplyTransform();

    void Awake() override;

    template <class V>
    void Visit(V& v) {
        v("data", data);
    }

private:
    BoidBirdsData* config_ = nullptr;  // data, resolved once: the flock step reads it per bird
    Engine::Transform* transform_ = nullptr;
    Engine::Quaternion rotation_;
    Engine::Vector3 scale_{1.0f, 1.0f, 1.0f};
};

}  // namespace Velmora
