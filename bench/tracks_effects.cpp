// Effect tracks in a scene's frame: 2,000 renderers, 500 of them animated at once by renderer
// property clips (colour, float, both flicker variants and texture offset, 100 of each, each clip on
// its own track bound to its renderer), played by one timeline player as a scene's timeline is.
// Every renderer draws with one of a few shared materials, as scene renderers do. Reported:
//  - ns_per_clip: the whole world frame divided by the clips under the playhead (goal: under 40 ns);
//  - allocs_per_frame: heap allocations of a steady frame, counted through a replaced operator new.
//    A steady frame must allocate nothing: the benchmark fails its own check if one does.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"
#include "RendererClipMix.h"

#include <memory>
#include <string>
#include <vector>

#include "core/MaterialPropertyBlockDictionary.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "tracks/RendererTrack.h"

namespace {

using namespace Engine;
using namespace Velmora::Tracks;

constexpr int RENDERERS = 2000;
constexpr int ANIMATED = 500;

void BM_RendererPropertyClipsFrame(benchmark::State& state) {
    Velmora::MaterialPropertyBlockDictionary::Reset();
    std::vector<std::unique_ptr<Material>> materials;
    for (int m = 0; m < 8; ++m) {
        materials.push_back(std::make_unique<Material>(Shader::Declare("Town/Lit")));
        materials.back()->SetTextureScale("_MainTex", Vector2(1.0f + static_cast<float>(m), 2.0f));
    }
    World world;
    auto timeline = std::make_shared<TimelineAsset>("Town");
    timeline->SetFixedDuration(1.0e6);
    TimelinePlayer* player = world.CreateGameObject("Town")->AddComponent<TimelinePlayer>();
    player->playOnAwake = false;
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < RENDERERS; ++i) {
        auto* r = world.CreateGameObject("Window " + std::to_string(i))->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(materials[static_cast<size_t>(i) % materials.size()].get());
        renderers.push_back(r);
    }
    for (int i = 0; i < ANIMATED; ++i) {
        auto* track = timeline->CreateTrack<RendererTrack>("Window " + std::to_string(i));
        // Long enough to stay under the playhead for the whole measurement.
        track->CreateClip(Bench::RendererClipOfKind(i), 0.0, 1.0e6);
        player->SetGenericBinding(track, renderers[static_cast<size_t>(i) * (RENDERERS / ANIMATED)]);
    }
    player->SetTimeline(timeline);
    player->Play();
    world.Step();  // graph start: ids resolved, renderers and blocks bound
    world.Step();
    const long before = gAllocations.load();
    for (auto _ : state) world.Step();
    const long allocs = gAllocations.load() - before;
    const double perFrame = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(perFrame);
    state.counters["ns_per_clip"] =
        benchmark::Counter(static_cast<double>(ANIMATED) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * ANIMATED);
    if (allocs > 0) state.SkipWithError("a steady frame allocated");
    if (!renderers[RENDERERS / ANIMATED]->GetEffectiveFloat("_Glow")) state.SkipWithError("the clips wrote nothing");
}
BENCHMARK(BM_RendererPropertyClipsFrame);

}  // namespace
