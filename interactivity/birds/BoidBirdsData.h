// BoidBirdsData: the weights and limits of one kind of bird of a flock (a configuration asset).
// Radii are metres, influences weigh the four steering directions, the limits are per second
// (velocity) and per second squared (acceleration); fovAngle is in degrees.
#pragma once

#include "platform/assets/Asset.h"

namespace Velmora {

class BoidBirdsData : public Engine::Asset {
public:
    float cohesionNeighbourRadius = 2.0f;
    float separationNeighbourRadius = 1.0f;
    float alignmentNeighbourRadius = 2.0f;
    float wanderNeighbourRadius = 1.0f;
    float cohesionInfluence = 1.0f;
    float separationInfluence = 1.0f;
    float alignmentInfluence = 1.0f;
    float wanderInfluence = 1.0f;
    float maxAcceleration = 2.0f;
    float maxVelocity = 2.0f;
    float randomVelocityMagnitude = 1.0f;
    bool useFOV = false;
    float fovAngle = 120.0f;
    float wanderDistance = 2.0f;
    float wanderJitter = 1.0f;

    // The largest of the three neighbour radii: how far a bird looks for neighbours at all.
    float MaxNeighbourRadius() const;

    template <class V>
    void Visit(V& v) {
        v("cohesionNeighbourRadius", cohesionNeighbourRadius);
        v("separationNeighbourRadius", separationNeighbourRadius);
        v("alignmentNeighbourRadius", alignmentNeighbourRadius);
        v("wanderNeighbourRadius", wanderNeighbourRadius);
        v("cohesionInfluence", cohesionInfluence);
        v("separationInfluence", separationInfluence);
        v("alignmentInfluence", alignmentInfluence);
        v("wanderInfluence", wanderInfluence);
        v("maxAcceleration", maxAcceleration);
        v("maxVelocity", maxVelocity);
        v("randomVelocityMagnitude", randomVelocityMagnitude);
        v("useFOV", useFOV);
        v("fovAngle", fovAngle);
        v("wanderDistance", wanderDistance);
        v("wanderJitter", wanderJitter);
    }
};

}  // namespace Velmora
