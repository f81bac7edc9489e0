/*
 * Reads the string's particles into buffers indexed by particle, sorts two lists of those indices
 * and lets the rays draw from them within the same call. The order in Rank matters: positions,
 * distances and ranks must be complete before the first Draw, and the lists are emptied only after
 * the last.
 */
#include "interactivity/energy/PlasmaRayManager.h"

#include <algorithm>

#include "platform/reflect/Registry.h"

namespace Velmora {

using Engine::Vector3;

void PlasmaRayManager::Size(size_t capacity) {
    // Buffers written by particle index need their full size, while the two lists are filled with
    // push_back and need only capacity.
    particlesArray.resize(capacity);
    ages.reserve(capacity);
    distancias.reserve(capacity);
    ageRank.resize(capacity);
    distanceMm.resize(capacity);
    worldPositions.resize(capacity);
}

void PlasmaRayManager::Awake() {
    Engine::ParticleSystem* ps = stringParticleSystem.Get();
    Size(ps ? static_cast<size_t>(std::max(0, ps->main.maxParticles)) : 0);
    // The rays receive string and target once, here; a later change to either field reaches Rank
    // but not the rays.
    for (const auto& entry : plasmaRays)
        if (PlasmaRay* ray = entry.Get()) ray->SetPlasmaRay(ps, destiny.Get());
}

void PlasmaRayManager::Rank() {
    const Engine::ParticleSystem* ps = stringParticleSystem.Get();
    const Engine::Transform* target = destiny.Get();
    if (!ps || !target) return;
    // A string whose maximum grew since creation is read in full all the same.
    if (particlesArray.size() < static_cast<size_t>(std::max(0, ps->main.maxParticles)))
        Size(static_cast<size_t>(ps->main.maxParticles));
    aliveParticles = ps->GetParticles(particlesArray.data(), static_cast<int>(particlesArray.size()));
    if (aliveParticles <= 1) return;

    const bool local = ps->main.simulationSpace == Engine::ParticleSystemSimulationSpace::Local;
    const Engine::Transform* space = ps->GetTransform();
    const Vector3 to = target->Position();
    ages.clear();
    distancias.clear();
    for (int i = 0; i < aliveParticles; ++i) {
        const Engine::Particle& p = particlesArray[static_cast<size_t>(i)];
        const Vector3 world = local ? space->TransformPoint(p.position) : p.position;
        worldPositions[static_cast<size_t>(i)] = world;
        const int age = static_cast<int>(p.startLifetime * 1000.0f) - static_cast<int>(p.remainingLifetime * 1000.0f);
        const int mm = static_cast<int>(Vector3::Distance(to, world) * 1000.0f);
        distanceMm[static_cast<size_t>(i)] = mm;
        ages.push_back({i, age});
        distancias.push_back({i, mm, age});
    }
    std::sort(ages.begin(), ages.end());
    std::sort(distancias.begin(), distancias.end());
    // Inverts the sorted list so a ray finds a rank without searching: if ages holds the ids 4, 0,
    // 2, then ageRank[4] is 0 and ageRank[0] is 1.
    for (size_t k = 0; k < ages.size(); ++k) ageRank[static_cast<size_t>(ages[k].id)] = static_cast<int>(k);

    for (const auto& entry : plasmaRays)
        if (PlasmaRay* ray = entry.Get()) ray->Draw(*this);
    ages.clear();
    distancias.clear();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::PlasmaRayManager);
