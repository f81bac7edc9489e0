// Physics costs as the colliders grow from 100 to 3,000: a scene of boxes, spheres and capsules
// spread over a floor at the same density whatever their number (so the pairs that are near grow
// with the colliders, not with their square), one in five a trigger with a listener, one in fifty
// moving every step, and two hand ray casts per frame (the nearest hit, and every hit into a kept
// vector). One iteration is one frame of exactly one fixed step. The cost should grow linearly
// (the complexity fit, BigO and RMS, is printed after the runs).
// Figures are printed, not asserted. Allocations are counted through a replaced global operator
// new; a steady frame must make none, and one that does fails the benchmark.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ITriggerListener.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"

namespace {

using namespace Engine;

class Counter : public Component, public ITriggerListener {
public:
    long heard = 0;
    void OnTriggerEnter(Collider*) override { ++heard; }
    void OnTriggerStay(Collider*) override { ++heard; }
    void OnTriggerExit(Collider*) override { ++heard; }
};

// A small deterministic generator: the same scene for every run.
struct Lcg {
    uint32_t state = 12345u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

struct Scene {
    std::vector<Transform*> moving;
    std::vector<Vector3> anchors;
    std::vector<Counter*> counters;
    float side = 0.0f;
};

constexpr float SPACING = 1.5f;  // one collider per 1.5 m x 1.5 m of floor
constexpr int MOVING_EVERY = 50;
constexpr int TRIGGER_EVERY = 5;
constexpr int PERIOD = 100;  // steps of one round of the moving colliders

Scene Build(World& world, int count) {
    Scene s;
    Lcg rng;
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    s.side = static_cast<float>(columns) * SPACING;
    for (int i = 0; i < count; ++i) {
        GameObject* go = world.CreateGameObject("c");
        const Vector3 p(static_cast<float>(i % columns) * SPACING + rng.Next(), rng.Next() * 2.0f,
                        static_cast<float>(i / columns) * SPACING + rng.Next());
        go->GetTransform()->SetPosition(p);
        go->GetTransform()->SetRotation(Quaternion::Euler(0, rng.Next() * 90.0f, 0));
        go->SetLayer(i % 7 == 0 ? 5 : 0);
        Collider* c = nullptr;
        switch (i % 3) {
            case 0: {
                auto* box = go->AddComponent<BoxCollider>();
                box->size = Vector3(0.4f + rng.Next(), 0.4f + rng.Next(), 0.4f + rng.Next());
                c = box;
                break;
            }
            case 1: {
                auto* sphere = go->AddComponent<SphereCollider>();
                sphere->radius = 0.2f + rng.Next() * 0.5f;
                c = sphere;
                break;
            }
            default: {
                auto* capsule = go->AddComponent<CapsuleCollider>();
                capsule->radius = 0.15f + rng.Next() * 0.2f;
                capsule->height = 0.6f + rng.Next();
                c = capsule;
                break;
            }
        }
        if (i % TRIGGER_EVERY == 0) {
            c->isTrigger = true;
            s.counters.push_back(go->AddComponent<Counter>());
        }
        if (i % MOVING_EVERY == 1) {
            s.moving.push_back(go->GetTransform());
            s.anchors.push_back(p);
        }
    }
    return s;
}

void Move(Scene& s, int64_t step) {
    const float a = 6.2831853f * static_cast<float>(step % PERIOD) / PERIOD;
    for (size_t i = 0; i < s.moving.size(); ++i)
        s.moving[i]->SetPosition(s.anchors[i] + Vector3(std::cos(a), 0.0f, std::sin(a)) * 0.8f);
}

void BM_PhysicsFrameByColliders(benchmark::State& state) {
    World world;
    world.GetClock().frameTime = Clock::FIXED_DELTA_TIME;
    Scene s = Build(world, static_cast<int>(state.range(0)));
    std::vector<RaycastHit> hits;
    hits.reserve(256);
    int64_t step = 0;
    long found = 0;
    size_t pairs = 0;
    auto frame = [&] {
        Move(s, step++);
        world.Step();
        pairs += PhysicsScene::Find(&world)->TriggerPairCount();
        // Two hands pointing across the floor from the middle of one side.
        const float t = static_cast<float>(step % PERIOD) / PERIOD;
        RaycastHit hit;
        if (Physics::Raycast(Ray({s.side * t, 1.2f, -1.0f}, {0.2f, -0.1f, 1.0f}), hit, 30.0f,
                             LayerMask::Everything().Without(5)))
            ++found;
        found += static_cast<long>(
            Physics::RaycastAll(Ray({s.side * (1.0f - t), 1.0f, -1.0f}, {-0.1f, 0.0f, 1.0f}), hits, 30.0f));
    };
    auto heard = [&] {
        long n = 0;
        for (Counter* c : s.counters) n += c->heard;
        return n;
    };
    for (int i = 0; i < 2 * PERIOD; ++i) frame();  // every scratch list at its full size
    const long heardBefore = heard();
    pairs = 0;
    const long before = gAllocations.load();
    for (auto _ : state) frame();
    const long allocs = gAllocations.load() - before;
    benchmark::DoNotOptimize(found);
    state.SetComplexityN(state.range(0));
    state.counters["colliders"] = static_cast<double>(state.range(0));
    state.counters["pairs_per_step"] = benchmark::Counter(static_cast<double>(pairs) / state.iterations());
    state.counters["callbacks_per_frame"] =
        benchmark::Counter(static_cast<double>(heard() - heardBefore) / state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
    if (allocs != 0) state.SkipWithError("a steady frame allocated");
}
BENCHMARK(BM_PhysicsFrameByColliders)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->ArgNames({"colliders"})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
