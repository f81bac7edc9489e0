// PlasmaRayManager: ranks the live particles of a particle string every frame by age (youngest
// first) and by distance to the target point (nearest first), in whole milliseconds and
// millimetres, and has each of its plasma rays draw itself from that ranking, in array order. With
// one live particle or none, nothing is drawn and the rays keep what they showed. The buffers are
// sized to the string's maximum particle count at creation: a steady frame allocates nothing.
#pragma once

#include <vector>

#include "effects/Ondas.h"
#include "interactivity/energy/PlasmaRay.h"
#include "platform/math/Vector3.h"
#include "platform/particles/Particle.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class PlasmaRayManager final : public Engine::Component {
public:
    // ---- authored
    std::vector<Engine::Ref<PlasmaRay>> plasmaRays;
    Engine::Ref<Engine::ParticleSystem> stringParticleSystem;
    Engine::Ref<Engine::Transform> destiny;

    // This frame's ranking (empty between frames: the lists are cleared once the rays have drawn).
    const std::vector<Age>& Ages() const { return ages; }
    const std::vector<Distancia>& Distancias() const { return distancias; }
    const std::vector<Engine::Particle>& ParticlesArray() const { return particlesArray; }
    int AliveParticles() const { return aliveParticles; }
    // For the particle of this index: its place in Ages(), its distance in millimetres, its world
    // position (valid while the rays draw).
    int AgeRankOf(int id) const { return ageRank[static_cast<size_t>(id)]; }
    int DistanceOf(int id) const { return distanceMm[static_cast<size_t>(id)]; }
    const Engine::Vector3& WorldPositionOf(int id) const { return worldPositions[static_cast<size_t>(id)]; }

    // One frame's ranking and drawing (what Update does).
    void Rank();

    void Awake() override;
    void Update() override { Rank(); }

    template <class V>
    void Visit(V& v) {
        v("plasmaRays", plasmaRays);
        v("stringParticleSystem", stringParticleSystem);
        v("destiny", destiny);
    }

private:
    void Size(size_t capacity);

    std::vector<Age> ages;
    std::vector<Distancia> distancias;
    std::vector<Engine::Particle> particlesArray;
    std::vector<int> ageRank;
    std::vector<int> distanceMm;
    std::vector<Engine::Vector3> worldPositions;
    int aliveParticles = 0;
};

}  // namespace Velmora
