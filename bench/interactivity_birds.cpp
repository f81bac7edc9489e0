// The lake's flock. BM_FlockStep steps a flock of the lake's two kinds of bird at 200, 2,000 and
// 20,000 birds (the manager's Step alone: neighbour grid, steering, moves, transforms), the flight
// volume growing with the flock so that the birds fly as densely as in the lake (about 210 m³ per
// bird, the birds scattered evenly over it), which is what makes the cost per bird the measure of
// linear growth. Reported: ns_per_bird
// (goal: under 200 ns, the same at every size), neighbours (the mean a bird counts within its
// largest radius) and allocs_per_step (must be 0 once warm: the benchmark fails its own check
// otherwise).
// BM_LakeFrame is a whole world frame of the lake's systems as the scene holds them — 220 birds
// (150 swallows, 70 herons) over 16 spawn points in a 44 × 24 × 44 m volume, the palm particles with
// their behaviour and the hidden feather with its handler under a main camera — and
// BM_LakeFrameWithoutTheSystems the same world without the flock, the palm behaviour and the
// handler: the difference is the system's work (goal: under 100 µs).
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "interactivity/birds/BoidBirds.h"
#include "interactivity/birds/BoidBirdsData.h"
#include "interactivity/birds/BoidBirdsManager.h"
#include "interactivity/birds/EasterEggHandler.h"
#include "interactivity/birds/PalmParticleBehaviour.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace {

using namespace Engine;
using Velmora::BirdsConfiguration;
using Velmora::BoidBirds;
using Velmora::BoidBirdsData;
using Velmora::BoidBirdsManager;

constexpr float FRAME = 1.0f / 72.0f;

// The lake's two kinds (episodes/ep01/assets/Content/Lake/Birds).
std::unique_ptr<BoidBirdsData> Swallow() {
    auto d = std::make_unique<BoidBirdsData>();
    d->cohesionNeighbourRadius = 3;
    d->separationNeighbourRadius = 1;
    d->alignmentNeighbourRadius = 2.5f;
    d->wanderNeighbourRadius = 1.5f;
    d->separationInfluence = 1.6f;
    d->alignmentInfluence = 1.2f;
    d->wanderInfluence = 0.8f;
    d->maxAcceleration = 4;
    d->maxVelocity = 5;
    d->randomVelocityMagnitude = 2;
    d->wanderDistance = 3;
    d->wanderJitter = 2;
    return d;
}
std::unique_ptr<BoidBirdsData> Heron() {
    auto d = std::make_unique<BoidBirdsData>();
    d->cohesionNeighbourRadius = 4;
    d->separationNeighbourRadius = 1.8f;
    d->alignmentNeighbourRadius = 3.5f;
    d->wanderNeighbourRadius = 2;
    d->cohesionInfluence = 0.8f;
    d->separationInfluence = 2;
    d->maxAcceleration = 2;
    d->maxVelocity = 3;
    d->useFOV = true;
    d->fovAngle = 120;
    d->wanderDistance = 4;
    d->wanderJitter = 1;
    return d;
}

struct LakeWorld {
    World world;
    std::unique_ptr<BoidBirdsData> swallow = Swallow();
    std::unique_ptr<BoidBirdsData> heron = Heron();
    BoidBirdsManager* manager = nullptr;

    // birds: 0 for none; the volume is the lake's scaled to keep its density.
    LakeWorld(int birds, bool palmAndEgg, bool scatter = false) {
        world.CreateScene("Story_020_Lake");
        GameObject* head = world.CreateGameObject("Head");
        head->SetTag(Camera::MAIN_CAMERA_TAG);
        head->AddComponent<Camera>();
        head->GetTransform()->SetPosition({1.8f, 1.6f, -3.4f});

        GameObject* palm = world.CreateGameObject("PalmParticles");
        auto* ps = palm->AddComponent<ParticleSystem>();
        ps->main.looping = true;
        ps->main.startLifetime = 0.8f;
        ps->main.startSize = 0.01f;
        ps->main.maxParticles = 64;
        ps->emission.rateOverTime = 12.0f;
        ps->Play();
        if (palmAndEgg) {
            palm->AddComponent<Velmora::PalmParticleBehaviour>()->mainParticle = ps;
            GameObject* egg = world.CreateGameObject("EasterEgg");
            egg->GetTransform()->SetPosition({4.7f, 1.6f, -2.6f});
            GameObject* feather = world.CreateGameObject("GoldenFeather", nullptr, egg->GetTransform());
            feather->AddComponent<MeshRenderer>();
            auto* handler = egg->AddComponent<Velmora::EasterEggHandler>();
            handler->hidden.emplace_back(feather);
            handler->origin = egg->GetTransform();
        }
        if (birds <= 0) return;

        const float scale = std::cbrt(static_cast<float>(birds) / 220.0f);
        GameObject* volume = world.CreateGameObject("FlightVolume");
        auto* box = volume->AddComponent<BoxCollider>();
        box->size = Vector3(44, 24, 44) * scale;
        box->SetEnabled(false);
        GameObject* bird = world.CreateGameObject("Bird");
        BoidBirds* prototype = bird->AddComponent<BoidBirds>();
        bird->AddComponent<MeshRenderer>()->boundsSize = {0.3f, 0.08f, 0.2f};
        bird->SetActive(false);
        manager = world.CreateGameObject("Flock")->AddComponent<BoidBirdsManager>();
        manager->boidBirdTemplate = prototype;
        manager->spawnCollider = box;
        const int swallows = birds * 15 / 22;
        manager->birdsConfigurations.push_back(BirdsConfiguration{swallow.get(), swallows});
        manager->birdsConfigurations.push_back(BirdsConfiguration{heron.get(), birds - swallows});
        manager->amountOfSpawns = std::max(16, static_cast<int>(std::sqrt(static_cast<double>(birds))) + 1);
        manager->Spawn();
        // Spawning stacks T / points birds on each point it uses (at least √T), so a larger flock
        // starts denser; scattered evenly instead, every size flies at the lake's density.
        if (scatter) {
            RandomGenerator random(11);
            const Vector3 half = box->size * 0.5f;
            for (const auto& ref : manager->spawnedAgents)
                ref->position = Vector3(random.Range(-half.x, half.x), random.Range(-half.y, half.y),
                                        random.Range(-half.z, half.z));
        }
    }
};

// The copies are made from an inactive template: activate them as spawned birds of the scene are.
void Activate(BoidBirdsManager& manager) {
    for (const auto& ref : manager.spawnedAgents) ref->GetGameObject()->SetActive(true);
}

void BM_FlockStep(benchmark::State& state) {
    const int birds = static_cast<int>(state.range(0));
    LakeWorld lake(birds, false, true);
    Activate(*lake.manager);
    for (int i = 0; i < 144; ++i) lake.manager->Step(FRAME);  // 2 s: the grid is sized, the flock has mixed
    const long before = gAllocations.load();
    for (auto _ : state) lake.manager->Step(FRAME);
    const long allocs = gAllocations.load() - before;
    const double steps = static_cast<double>(state.iterations());
    state.counters["ns_per_bird"] =
        benchmark::Counter(steps * birds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] = benchmark::Counter(static_cast<double>(allocs) / steps);
    // The mean neighbourhood, for reading the figure: outside the timed loop.
    size_t neighbours = 0;
    for (size_t i = 0; i < lake.manager->spawnedAgents.size(); i += 97) {
        const BoidBirds& b = *lake.manager->spawnedAgents[i];
        neighbours += lake.manager->GetNeighbours(b, b.Config()->MaxNeighbourRadius()).size();
    }
    state.counters["neighbours"] = benchmark::Counter(
        static_cast<double>(neighbours) / static_cast<double>((lake.manager->spawnedAgents.size() + 96) / 97));
    if (allocs > 0) state.SkipWithError("a warm flock step allocated");
}
BENCHMARK(BM_FlockStep)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void LakeFrame(benchmark::State& state, bool withTheSystems) {
    LakeWorld lake(withTheSystems ? 220 : 0, withTheSystems);
    if (lake.manager) Activate(*lake.manager);
    for (int i = 0; i < 144; ++i) lake.world.Step();
    const long before = gAllocations.load();
    for (auto _ : state) lake.world.Step();
    const long allocs = gAllocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    if (allocs > 0) state.SkipWithError("a warm frame of the lake allocated");
}
void BM_LakeFrame(benchmark::State& state) { LakeFrame(state, true); }
void BM_LakeFrameWithoutTheSystems(benchmark::State& state) { LakeFrame(state, false); }
BENCHMARK(BM_LakeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LakeFrameWithoutTheSystems)->Unit(benchmark::kMicrosecond);

}  // namespace
