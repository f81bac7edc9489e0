// BoidBirdsManager: the flock of a scene. At creation the first manager becomes Instance(); a later
// one destroys itself. On its first frame it spawns the flock: amountOfSpawns random points in the
// bounds of spawnCollider (drawn from the run's seed), then for each configuration in order and each
// of its birds i a copy of boidBirdTemplate under the manager at spawn point i mod q, with no
// rotation, where q = (all birds) ÷ amountOfSpawns. Authored counts outside 1 ≤ q ≤ amountOfSpawns
// are brought into it, with a warning: q = 0 (fewer birds than points) becomes the number of birds,
// so the birds of a kind take points 0, 1, 2 …; a q above amountOfSpawns becomes amountOfSpawns, so
// no bird starts at a point that was not made. A manager without template, collider or points logs
// why and spawns nothing.
//
// Every frame it steps the whole flock (Step): the birds' positions and velocities at the start of
// the frame are sorted into a uniform grid whose cells are as wide as the largest neighbour radius
// of any kind, so a bird's neighbours come from the 27 cells around it and a step costs time in
// proportion to the flock (at a given density), not to its square. Each bird then steers by the
// neighbours it counts within each rule's radius (inclusive; only those inside its field of view
// when useFOV: the angle between the bird's position taken as a vector from the origin and the way
// to the neighbour at most fovAngle):
//   cohesion   normalised (mean of the neighbours' positions − own position); zero without any
//   separation normalised sum of normalised (own − neighbour) ÷ distance, over neighbours at d > 0
//   alignment  normalised sum of the neighbours' velocities
// and moves (BoidBirds::Move). Birds read the flock as it stood when the frame began, so the result
// does not depend on the order the birds are stepped in. The step allocates nothing once the first
// one has sized the grid. Wandering draws from the manager's own stream of the run's random source
// in spawn order, so two runs with one seed fly alike.
#pragma once

#include <cstdint>
#include <vector>

#include "interactivity/birds/BoidBirds.h"
#include "interactivity/birds/BoidBirdsData.h"
#include "platform/math/Random.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

// One kind of bird of the flock and how many of it.
struct BirdsConfiguration {
    Engine::Ref<BoidBirdsData> data;
    int count = 0;

    template <class V>
    void Visit(V& v) {
        v("data", data);
        v("count", count);
    }
};

class BoidBirdsManager final : public Engine::Component {
public:
    static BoidBirdsManager* Instance() { return instance; }

    // ---- authored
    Engine::Ref<BoidBirds> boidBirdTemplate;
    Engine::Ref<Engine::Collider> spawnCollider;
    std::vector<BirdsConfiguration> birdsConfigurations;
    int amountOfSpawns = 1;

    // ---- run time
    std::vector<Engine::Ref<BoidBirds>> spawnedAgents;

    // The other birds whose positions lie within radius (inclusive) of the agent's, in spawn order.
    std::vector<BoidBirds*> GetNeighbours(const BoidBirds& agent, float radius) const;
    // The maximum corner of spawnCollider's bounds (zero without a collider).
    Engine::Vector3 GetMaxBounds() const;
    const std::vector<Engine::Vector3>& SpawnPoints() const { return spawnPoints; }
    // The step of every bird by dt seconds (Update calls it with the frame's delta).
    void Step(float dt);
    // Spawns the flock now (the first frame does it; a second call does nothing).
    void Spawn();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("boidBirdTemplate", boidBirdTemplate);
        v("spawnCollider", spawnCollider);
        v("birdsConfigurations", birdsConfigurations);
        v("amountOfSpawns", amountOfSpawns);
    }

private:
    static inline BoidBirdsManager* instance = nullptr;

    void BuildGrid();
    int CellCoord(float offset, int axis) const;
    template <class F>
    void ForEachCandidate(const Engine::Vector3& centre, float radius, F&& f) const;

    // The flock as the step reads it, in spawn order (positions and velocities at the frame's start).
    std::vector<BoidBirds*> birds;
    std::vector<Engine::Vector3> positions;
    std::vector<Engine::Vector3> velocities;
    std::vector<Engine::Vector3> spawnPoints;

    // Uniform grid: birds sorted by cell (cellStart[c] .. cellStart[c + 1] in cellItems).
    Engine::Vector3 gridMin;
    float cellSize = 1.0f;      // the largest neighbour radius of the flock's kinds
    float gridCellSize = 1.0f;  // the cells' width this frame (cellSize, or more for a sparse grid)
    int dims[3] = {1, 1, 1};
    std::vector<uint32_t> cellStart;
    std::vector<uint32_t> cellItems;
    std::vector<uint32_t> cellOf;
    std::vector<uint32_t> cellCursor;
    std::vector<Engine::Vector3> sortedPositions;  // positions and velocities in cellItems' order
    std::vector<Engine::Vector3> sortedVelocities;
    bool gridFresh = false;  // the grid holds the birds where they are now

    Engine::RandomGenerator random;
    bool spawned = false;
};

}  // namespace Velmora
