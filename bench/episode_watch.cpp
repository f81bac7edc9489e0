// What `velmora play --watch` adds to a frame: reading every watched value at the frame's end, for
// watches whose object is there (a light, a renderer's drawn value, a window, a transform, the
// headset) and for watches whose scene is not loaded (each frame looks for it). Figures are printed,
// not asserted; allocations are counted through a replaced global operator new
// ("allocs_per_frame"), and a steady frame should show 0.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <vector>

#include "app/RunSession.h"
#include "app/Watch.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "tracks/WindowsManager.h"

namespace {

using namespace Velmora;
using namespace Velmora::App;
using Value = WatchTarget::Value;

// Fills in only what the watches here share; the holder, shader id and index keep their defaults,
// so a caller whose value needs one of them sets it on the returned target.
WatchTarget On(const char* scene, const char* path, Value value) {
    WatchTarget t;
    t.argument = path;
    t.scene = scene;
    t.objectPath = path;
    t.value = value;
    return t;
}

// Call it once the timing loop has ended, when the iteration count is final. The inverted rate
// divides elapsed time by iterations times watches: 1,000,000 frames of 5 watches in 0.5 s give
// 0.5 / 5,000,000 s, or 100 ns per watch.
void Report(benchmark::State& state, long before, size_t watches) {
    // Read before the counters are filled, because adding entries to their map allocates through
    // the same operator new.
    const long allocs = gAllocations.load() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
    state.counters["ns_per_watch"] = benchmark::Counter(static_cast<double>(state.iterations() * watches),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The world is never stepped and no value is changed between samples, so the loop times the
// reading alone.
void BM_WatchSampleFramePresent(benchmark::State& state) {
    RunSession session(RunServices{});
    Engine::World& world = session.World();
    Engine::Material material(Engine::Shader::Declare("Bench/Watch"));
    const int glow = Engine::Shader::PropertyToID("_Glow");
    material.SetFloat(glow, 0.5f);
    Engine::Scene* scene = world.CreateScene("Story_Bench");
    Engine::GameObject* root = world.CreateGameObject("Story_Bench", scene);
    Engine::GameObject* lamp = world.CreateGameObject("Lamp", scene, root->GetTransform());
    lamp->AddComponent<Engine::Light>();
    auto* renderer = lamp->AddComponent<Engine::MeshRenderer>();
    renderer->SetSharedMaterial(&material);
    lamp->AddComponent<Tracks::WindowsManager>();

    std::vector<WatchTarget> targets = {
        On("Story_Bench", "Story_Bench/Lamp", Value::LightIntensity),
        On("Story_Bench", "Story_Bench/Lamp", Value::RendererFloat),
        On("Story_Bench", "Story_Bench/Lamp", Value::Window),
        On("Story_Bench", "Story_Bench/Lamp", Value::EulerAngles),
        On("", "", Value::EyeTextureScale),
    };
    // These indices follow the order of the list above: 1 is the renderer's float, 2 the window, 4
    // the headset's value. Reordering the list means changing them too.
    targets[1].shaderId = glow;
    targets[2].index = 12;
    targets[4].holder = WatchTarget::Holder::Headset;
    // Taken before the move below, which hands the vector's contents over.
    const size_t count = targets.size();
    WatchRecord record(std::move(targets));
    double time = 0.0;
    record.Sample(world, time, time);  // the first appearance of each
    const long before = gAllocations.load();
    for (auto _ : state) {
        // One frame at 72 Hz, so each sample carries a later time than the last.
        time += 1.0 / 72.0;
        record.Sample(world, time, time);
        benchmark::ClobberMemory();
    }
    Report(state, before, count);
}
BENCHMARK(BM_WatchSampleFramePresent);

// Two kinds of absence are mixed: the first two watches name scenes that were never created, while
// the third names a scene that exists but holds no object at that path, so its lookup can get past
// the scene.
void BM_WatchSampleFrameAbsent(benchmark::State& state) {
    RunSession session(RunServices{});
    Engine::World& world = session.World();
    for (const char* name : {"Boot", "Story_010_TownSchool", "Story_015_SchoolTransition"}) {
        Engine::Scene* scene = world.CreateScene(name);
        world.CreateGameObject(name, scene);
    }
    std::vector<WatchTarget> targets = {
        On("Story_090_Crime", "Story_090_Crime/Lamp", Value::LightIntensity),
        On("Story_030_TotoHouse", "Story_030_TotoHouse/Probe", Value::ProbeIntensity),
        On("Story_010_TownSchool", "Story_010_TownSchool/Gone", Value::LightRange),
    };
    const size_t count = targets.size();
    WatchRecord record(std::move(targets));
    double time = 0.0;
    // No sample is taken ahead of the count here, so the first one's cost is part of the figures.
    const long before = gAllocations.load();
    for (auto _ : state) {
        time += 1.0 / 72.0;
        record.Sample(world, time, time);
        benchmark::ClobberMemory();
    }
    Report(state, before, count);
}
BENCHMARK(BM_WatchSampleFrameAbsent);

}  // namespace
