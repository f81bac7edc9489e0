#include "interactivity/birds/BoidBirdsManager.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Instantiate.h"
#include "platform/base/Log.h"
#include "platform/math/Bounds.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace Velmora {

namespace {

// The manager's own stream of the run's random source: the flock draws a lot, and must not shift
// what the rest of the run draws.
constexpr uint32_t BIRDS_RANDOM_PURPOSE = 0xB01DB1D5u;

// Cells never outnumber the birds by much, however small the radii: the grid's clearing and
// prefix sums stay in proportion to the flock. Eight per bird leaves room for the volume's empty
// parts at the lake's density, so the cells stay as wide as the radii.
size_t MaxCells(size_t birds) { return std::max<size_t>(512, birds * 8); }

// Vector3::Angle(from, to) <= fov without the arc tangent: the angle is 0 (inside) when either
// vector is (near) zero, else within fov when the cosine of the angle is at least cos(fov).
bool InFieldOfView(const Engine::Vector3& from, const Engine::Vector3& to, float toSqr, float cosFov) {
    const float fromSqr = from.SqrMagnitude();
    if (fromSqr * toSqr < 1e-15f) return true;
    return Engine::Vector3::Dot(from, to) >= cosFov * std::sqrt(fromSqr * toSqr);
}

}  // namespace

void BoidBirdsManager::Awake() {
    if (instance && instance != this) {
        GetGameObject()->GetWorld()->Destroy(this);
        return;
    }
    instance = this;
    random = Engine::Random::Stream(BIRDS_RANDOM_PURPOSE);
}

void BoidBirdsManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void BoidBirdsManager::Start() { Spawn(); }

void BoidBirdsManager::Update() {
    if (Engine::World* world = GetGameObject()->GetWorld()) Step(world->GetClock().DeltaTime());
}

Engine::Vector3 BoidBirdsManager::GetMaxBounds() const {
    const Engine::Collider* c = spawnCollider.Get();
    return c ? c->GetBounds().Max() : Engine::Vector3::Zero();
}

void BoidBirdsManager::Spawn() {
    if (spawned) return;
    spawned = true;
    const std::string& name = GetGameObject()->GetName();
    BoidBirds* prototype = boidBirdTemplate.Get();
    const Engine::Collider* volume = spawnCollider.Get();
    if (!prototype || !volume || amountOfSpawns < 1) {
        Engine::Log::Error(GetGameObject(), "BoidBirdsManager on {0}: {1}; no bird is spawned", name,
                           !prototype ? "boidBirdTemplate is not set"
                           : !volume  ? "spawnCollider is not set"
                                      : "amountOfSpawns must be 1 or more");
        return;
    }
    const Engine::Bounds bounds = volume->GetBounds();
    const Engine::Vector3 lo = bounds.Min();
    const Engine::Vector3 hi = bounds.Max();
    spawnPoints.clear();
    spawnPoints.reserve(static_cast<size_t>(amountOfSpawns));
    for (int i = 0; i < amountOfSpawns; ++i) {
        const float x = random.Range(lo.x, hi.x);
        const float y = random.Range(lo.y, hi.y);
        const float z = random.Range(lo.z, hi.z);
        spawnPoints.emplace_back(x, y, z);
    }

    int total = 0;
    for (const BirdsConfiguration& c : birdsConfigurations) total += std::max(c.count, 0);
    int q = total / amountOfSpawns;
    if (total > 0 && (q < 1 || q > amountOfSpawns)) {
        const int used = q < 1 ? total : amountOfSpawns;
        Engine::Log::Warning(GetGameObject(),
                             "BoidBirdsManager on {0}: {1} birds over {2} spawn points give {3} points per kind; "
                             "{4} are used",
                             name, total, amountOfSpawns, q, used);
        q = used;
    }

    Engine::Transform* container = GetTransform();
    spawnedAgents.reserve(static_cast<size_t>(total));
    int kinds = 0;
    for (const BirdsConfiguration& c : birdsConfigurations) {
        BoidBirdsData* config = c.data.Get();
        if (!config) {
            if (c.count > 0)
                Engine::Log::Error(GetGameObject(),
                                   "BoidBirdsManager on {0}: a configuration of {1} birds has no data; "
                                   "they are not spawned",
                                   name, c.count);
            continue;
        }
        ++kinds;
        for (int i = 0; i < c.count; ++i) {
            const Engine::Vector3& point = spawnPoints[static_cast<size_t>(i % q)];
            BoidBirds* bird = Engine::Instantiate(prototype, point, Engine::Quaternion::Identity(), container);
            if (!bird) continue;
            bird->SetConfig(config);
            bird->Begin(random);
            spawnedAgents.emplace_back(bird);
        }
    }
    float radius = 0.0f;
    for (const auto& ref : spawnedAgents)
        if (const BoidBirds* b = ref.Get(); b && b->Config())
            radius = std::max(radius, b->Config()->MaxNeighbourRadius());
    cellSize = std::max(radius, 1e-3f);
    Engine::Journal::Note(*this, "Birds", "Spawned",
                          {{"birds", static_cast<int32_t>(spawnedAgents.size())}, {"kinds", kinds}});
}

void BoidBirdsManager::BuildGrid() {
    birds.clear();
    for (const auto& ref : spawnedAgents)
        if (BoidBirds* b = ref.Get(); b && b->Config()) birds.push_back(b);
    const size_t n = birds.size();
    positions.resize(n);
    velocities.resize(n);
    Engine::Vector3 lo = -GetMaxBounds();
    Engine::Vector3 hi = GetMaxBounds();
    for (size_t i = 0; i < n; ++i) {
        positions[i] = birds[i]->position;
        velocities[i] = birds[i]->velocity;
        lo = Engine::Vector3::Min(lo, positions[i]);
        hi = Engine::Vector3::Max(hi, positions[i]);
    }
    gridMin = lo;
    const Engine::Vector3 extent = hi - lo;
    // Cells along an axis, capped before the cast (a volume of non-finite size gets one cell).
    const auto along = [](float e, float size) {
        const float c = std::ceil(e / size);
        return c >= 1.0f ? (c < 65536.0f ? static_cast<int>(c) : 65536) : 1;
    };
    float size = cellSize;
    for (int widen = 0;; ++widen) {
        dims[0] = along(extent.x, size);
        dims[1] = along(extent.y, size);
        dims[2] = along(extent.z, size);
        const size_t cells = static_cast<size_t>(dims[0]) * static_cast<size_t>(dims[1]) * static_cast<size_t>(dims[2]);
        if (cells <= MaxCells(n)) break;
        if (widen == 64) {
            dims[0] = dims[1] = dims[2] = 1;
            break;
        }
        size *= 2.0f;
    }
    gridCellSize = size;
    const size_t cells = static_cast<size_t>(dims[0]) * static_cast<size_t>(dims[1]) * static_cast<size_t>(dims[2]);
    cellStart.assign(cells + 1, 0u);
    cellOf.resize(n);
    cellItems.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const int x = CellCoord(positions[i].x - gridMin.x, 0);
        const int y = CellCoord(positions[i].y - gridMin.y, 1);
        const int z = CellCoord(positions[i].z - gridMin.z, 2);
        const uint32_t c = static_cast<uint32_t>((z * dims[1] + y) * dims[0] + x);
        cellOf[i] = c;
        ++cellStart[c + 1];
    }
    for (size_t c = 0; c < cells; ++c) cellStart[c + 1] += cellStart[c];
    cellCursor.assign(cellStart.begin(), cellStart.end() - 1);
    // In index order within each cell, so a query reads neighbours in spawn order cell by cell; the
    // states are copied in that order too, so that a query reads neighbouring memory.
    for (size_t i = 0; i < n; ++i) cellItems[cellCursor[cellOf[i]]++] = static_cast<uint32_t>(i);
    sortedPositions.resize(n);
    sortedVelocities.resize(n);
    for (size_t k = 0; k < n; ++k) {
        sortedPositions[k] = positions[cellItems[k]];
        sortedVelocities[k] = velocities[cellItems[k]];
    }
    gridFresh = true;
}

int BoidBirdsManager::CellCoord(float offset, int axis) const {
    // Clamped as a float first: a far query (or a non-finite one) must not overflow the cast.
    const float c = std::floor(offset / gridCellSize);
    if (!(c > 0.0f)) return 0;
    const float last = static_cast<float>(dims[axis] - 1);
    return c >= last ? dims[axis] - 1 : static_cast<int>(c);
}

template <class F>
void BoidBirdsManager::ForEachCandidate(const Engine::Vector3& centre, float radius, F&& f) const {
    const int x0 = CellCoord(centre.x - radius - gridMin.x, 0), x1 = CellCoord(centre.x + radius - gridMin.x, 0);
    const int y0 = CellCoord(centre.y - radius - gridMin.y, 1), y1 = CellCoord(centre.y + radius - gridMin.y, 1);
    const int z0 = CellCoord(centre.z - radius - gridMin.z, 2), z1 = CellCoord(centre.z + radius - gridMin.z, 2);
    for (int z = z0; z <= z1; ++z)
        for (int y = y0; y <= y1; ++y) {
            const size_t row = static_cast<size_t>((z * dims[1] + y) * dims[0]);
            const uint32_t begin = cellStart[row + static_cast<size_t>(x0)];
            const uint32_t end = cellStart[row + static_cast<size_t>(x1) + 1];
            // The cells of a row are contiguous in cellItems.
            for (uint32_t k = begin; k < end; ++k) f(k);
        }
}

std::vector<BoidBirds*> BoidBirdsManager::GetNeighbours(const BoidBirds& agent, float radius) const {
    std::vector<BoidBirds*> found;
    if (!spawned || radius < 0.0f) return found;
    auto* self = const_cast<BoidBirdsManager*>(this);
    if (!gridFresh) self->BuildGrid();
    std::vector<uint32_t> indices;
    const Engine::Vector3 centre = agent.position;
    const float r2 = radius * radius;
    ForEachCandidate(centre, radius, [&](uint32_t k) {
        const uint32_t j = cellItems[k];
        if (birds[j] != &agent && (sortedPositions[k] - centre).SqrMagnitude() <= r2) indices.push_back(j);
    });
    std::sort(indices.begin(), indices.end());
    found.reserve(indices.size());
    for (uint32_t j : indices) found.push_back(birds[j]);
    return found;
}

void BoidBirdsManager::Step(float dt) {
    if (!spawned) return;
    if (!gridFresh) BuildGrid();
    const Engine::Vector3 maxBounds = GetMaxBounds();
    const size_t n = birds.size();
    // The rules of a kind, worked out once for each run of birds of that kind (spawn order keeps
    // the kinds together).
    const BoidBirdsData* kind = nullptr;
    float rc2 = 0.0f, rs2 = 0.0f, ra2 = 0.0f, reach = 0.0f, reach2 = 0.0f, cosFov = -1.0f;
    for (size_t i = 0; i < n; ++i) {
        BoidBirds& bird = *birds[i];
        const BoidBirdsData& c = *bird.Config();
        if (&c != kind) {
            kind = &c;
            // A negative radius reaches no neighbour.
            const auto square = [](float r) { return r >= 0.0f ? r * r : -1.0f; };
            rc2 = square(c.cohesionNeighbourRadius);
            rs2 = square(c.separationNeighbourRadius);
            ra2 = square(c.alignmentNeighbourRadius);
            reach = c.MaxNeighbourRadius();
            reach2 = std::max({rc2, rs2, ra2});
            cosFov = std::cos(std::clamp(c.fovAngle, 0.0f, 180.0f) * Engine::Mathf::DEG2RAD);
        }
        const Engine::Vector3 own = positions[i];
        Engine::Vector3 cohesionSum, separationSum, alignmentSum;
        int cohesionCount = 0;
        const uint32_t self = static_cast<uint32_t>(i);
        ForEachCandidate(own, reach, [&](uint32_t k) {
            if (cellItems[k] == self) return;
            const Engine::Vector3& other = sortedPositions[k];
            const Engine::Vector3 toNeighbour = other - own;
            const float d2 = toNeighbour.SqrMagnitude();
            if (d2 > reach2) return;
            if (c.useFOV && !InFieldOfView(own, toNeighbour, d2, cosFov)) return;
            if (d2 <= rc2) {
                cohesionSum += other;
                ++cohesionCount;
            }
            // normalised(own − neighbour) ÷ d is (own − neighbour) ÷ d²: no square root.
            if (d2 <= rs2 && d2 > 0.0f) separationSum -= toNeighbour * (1.0f / d2);
            if (d2 <= ra2) alignmentSum += sortedVelocities[k];
        });
        BoidBirds::Steering steering;
        if (cohesionCount > 0) steering.cohesion = (cohesionSum / static_cast<float>(cohesionCount) - own).Normalized();
        steering.separation = separationSum.Normalized();
        steering.alignment = alignmentSum.Normalized();
        bird.Move(steering, dt, maxBounds, random);
        // Neighbours read the frame's snapshot, not transforms: the bird can move at once, while
        // its memory is at hand.
        bird.ApplyTransform();
    }
    gridFresh = false;
}

}  // namespace Velmora

VELMORA_RECORD(Velmora::BirdsConfiguration);
VELMORA_COMPONENT(Velmora::BoidBirdsManager);
