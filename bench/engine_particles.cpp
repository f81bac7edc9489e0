// Particle simulation costs: one system holding about 10,000 live particles, stepped frame by frame
// through the world (emission, ageing, motion, deaths), plain and with every over-lifetime module,
// noise and a trigger volume; a film-scale system grown from 500 to 50,000 particles; seeking a
// driven system back. Figures are printed, not asserted. Allocations are counted through a
// replaced global operator new; a steady-state frame should make none ("allocs_per_frame").
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "platform/particles/ParticleSystem.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace {

using namespace Engine;

enum Setup { PLAIN, ALL_MODULES, WITH_TRIGGER, NOISE_ONLY };

// 5,000 per second living 2 s: 10,000 live particles once warmed up.
ParticleSystem* MakeSystem(World& world, Setup setup) {
    world.BeginDeferredAwake();
    auto* ps = world.CreateGameObject("particles")->AddComponent<ParticleSystem>();
    ps->main.maxParticles = 12000;
    ps->main.startLifetime = 2.0f;
    ps->main.startSpeed = MinMaxCurve::Between(0.5f, 2.0f);
    ps->main.gravityModifier = 0.1f;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 5000.0f;
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.5f;
    if (setup == NOISE_ONLY) {
        ps->noise.enabled = true;
        ps->noise.strength = 0.3f;
        ps->noise.scrollSpeed = 0.2f;
    } else if (setup != PLAIN) {
        ps->velocityOverLifetime.enabled = true;
        ps->velocityOverLifetime.y = MinMaxCurve::Between(-0.2f, 0.2f);
        ps->colorOverLifetime.enabled = true;
        ps->sizeOverLifetime.enabled = true;
        ps->sizeOverLifetime.size = MinMaxCurve::FromCurve(AnimationCurve::EaseInOut(0, 1, 1, 0));
        ps->noise.enabled = true;
        ps->noise.strength = 0.3f;
    }
    if (setup == WITH_TRIGGER) {
        auto* volume = world.CreateGameObject("volume")->AddComponent<SphereCollider>();
        volume->isTrigger = true;
        volume->radius = 1.0f;
        volume->GetTransform()->SetPosition({0.5f, 0, 0});
        ps->trigger.enabled = true;
        ps->trigger.colliders = {volume};
        ps->trigger.enter = ParticleSystemOverlapAction::Callback;
        ps->trigger.exit = ParticleSystemOverlapAction::Callback;
    }
    world.EndDeferredAwake();
    return ps;
}

// Steps the world 3 s to a steady state (storage grown), then a frame per iteration; counts the
// frames' allocations and live particles. Gives the allocations and the particles stepped.
std::pair<long, long> StepSteadyFrames(benchmark::State& state, World& world, const ParticleSystem* ps) {
    for (int i = 0; i < 216; ++i) world.Step();  // 3 s: steady state, storage grown
    long before = gAllocations.load();
    long particles = 0;
    for (auto _ : state) {
        world.Step();
        particles += ps->ParticleCount();
    }
    const long allocs = gAllocations.load() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
    state.counters["live_particles"] = benchmark::Counter(static_cast<double>(particles) / state.iterations());
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    return {allocs, particles};
}

void BM_TenThousandParticlesPerFrame(benchmark::State& state) {
    World world;
    ParticleSystem* ps = MakeSystem(world, static_cast<Setup>(state.range(0)));
    const auto [allocs, particles] = StepSteadyFrames(state, world, ps);
    state.SetItemsProcessed(particles);
}
BENCHMARK(BM_TenThousandParticlesPerFrame)
    ->Arg(PLAIN)
    ->Arg(ALL_MODULES)
    ->Arg(WITH_TRIGGER)
    ->Arg(NOISE_ONLY)
    ->ArgNames({"setup"});

// The particle work of a hand-following cloud: 5,000 live particles (2,500 per second living 2 s)
// with noise, attraction to a moving point, a trigger volume reporting enter, exit and inside, and
// a script pass over the live particles in place (custom data written each frame). A steady frame
// should allocate nothing.
void BM_FiveThousandWithTriggerNoiseAndAttraction(benchmark::State& state) {
    World world;
    world.BeginDeferredAwake();
    Transform* hand = world.CreateGameObject("hand")->GetTransform();
    auto* ps = world.CreateGameObject("cloud")->AddComponent<ParticleSystem>();
    ps->main.maxParticles = 6000;
    ps->main.startLifetime = 2.0f;
    ps->main.startSpeed = MinMaxCurve::Between(0.2f, 0.8f);
    ps->main.startSize = 0.02f;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 2500.0f;
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.3f;
    ps->noise.enabled = true;
    ps->noise.strength = 0.2f;
    ps->noise.scrollSpeed = 0.3f;
    ps->attraction.enabled = true;
    ps->attraction.target = hand;
    ps->attraction.strength = 2.0f;
    ps->attraction.drag = 1.0f;
    auto* volume = world.CreateGameObject("string")->AddComponent<SphereCollider>();
    volume->isTrigger = true;
    volume->radius = 0.25f;
    volume->GetTransform()->SetPosition({0.2f, 0, 0});
    ps->trigger.enabled = true;
    ps->trigger.colliders = {volume};
    ps->trigger.inside = ParticleSystemOverlapAction::Callback;
    ps->trigger.enter = ParticleSystemOverlapAction::Callback;
    ps->trigger.exit = ParticleSystemOverlapAction::Callback;
    world.EndDeferredAwake();
    int frame = 0;
    auto moveAndScript = [&] {
        const float t = static_cast<float>(frame++) / 72.0f;
        hand->SetPosition({0.3f * std::sin(t * 2.0f), 0.1f * std::cos(t * 3.0f), 0.0f});
        for (Particle& p : ps->LiveParticles()) p.customData.x += 1.0f;
    };
    for (int i = 0; i < 216; ++i) {  // 3 s: steady state, storage grown
        moveAndScript();
        world.Step();
    }
    long before = gAllocations.load();
    long particles = 0;
    long reported = 0;
    for (auto _ : state) {
        moveAndScript();
        world.Step();
        particles += ps->ParticleCount();
        reported += static_cast<long>(ps->TriggerParticles(ParticleSystemTriggerEventType::Inside).size());
    }
    long allocs = gAllocations.load() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
    state.counters["live_particles"] = benchmark::Counter(static_cast<double>(particles) / state.iterations());
    state.counters["inside_per_frame"] = benchmark::Counter(static_cast<double>(reported) / state.iterations());
    state.counters["ns_per_particle"] =
        benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(particles);
}
BENCHMARK(BM_FiveThousandWithTriggerNoiseAndAttraction)->Unit(benchmark::kMicrosecond);

// A nested-player clip drives a system of 500 live particles (every module, noise) and the
// timeline seeks back: from 30 s into the clip to a time range(0) + 0.37 seconds earlier (between
// two whole seconds). Each seek must show the same particles as playing there would, so its cost
// is what reaching the earlier time costs.
void BM_SeekBackTimeControlledSystem(benchmark::State& state) {
    World world;
    ParticleSystem* ps = MakeSystem(world, ALL_MODULES);
    ps->main.maxParticles = 600;
    ps->emission.rateOverTime = 250.0f;
    ps->OnControlTimeStart();
    for (int i = 0; i <= 30 * 72; ++i) ps->SetTime(i / 72.0);  // played along up to 30 s
    const double back = static_cast<double>(state.range(0));
    long allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ps->SetTime(30.0);  // forward again (simulated, not measured)
        const long before = gAllocations.load();
        state.ResumeTiming();
        ps->SetTime(30.0 - back - 0.37);
        allocs += gAllocations.load() - before;
    }
    state.counters["allocs_per_seek"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    state.counters["live_particles"] = ps->ParticleCount();
}
// Going forward again between seeks is not measured; fixed iterations keep the run short.
BENCHMARK(BM_SeekBackTimeControlledSystem)
    ->Arg(1)
    ->Arg(10)
    ->ArgNames({"seconds_back"})
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

// Growth: one system as the film-scale episode has them (world space, a sphere, gravity, colour
// over lifetime, noise scrolled over time), holding range(0) live particles. The cost per particle
// should stay the same from 500 to 50,000 (linear growth), and a steady frame allocates nothing.
void BM_ParticlesPerSystem(benchmark::State& state) {
    const int live = static_cast<int>(state.range(0));
    World world;
    world.BeginDeferredAwake();
    auto* ps = world.CreateGameObject("particles")->AddComponent<ParticleSystem>();
    ps->randomSeed = 1000;
    ps->main.startLifetime = 2.0f;
    ps->main.startSpeed = 0.5f;
    ps->main.startSize = 0.05f;
    ps->main.gravityModifier = 0.05f;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.maxParticles = live;
    ps->emission.rateOverTime = static_cast<float>(live) / 2.0f;
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.5f;
    ps->colorOverLifetime.enabled = true;
    ps->noise.enabled = true;
    ps->noise.strength = 0.3f;
    ps->noise.frequency = 0.5f;
    ps->noise.scrollSpeed = 0.2f;
    world.EndDeferredAwake();
    const auto [allocs, particles] = StepSteadyFrames(state, world, ps);
    state.SetComplexityN(live);
    if (allocs != 0) state.SkipWithError("a steady frame allocated");
}
BENCHMARK(BM_ParticlesPerSystem)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(50000)
    ->ArgNames({"particles"})
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
