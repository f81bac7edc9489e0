// A story scene's effect tracks in one frame, as the town at dusk has them: 2,000 renderers, 500
// of them animated at once by renderer property clips (colour, float, both flicker variants and
// texture offset, 100 of each), 20 lights animated by light clips (intensity, colour, flicker and
// range, 5 of each) and one window table of 256 windows drawn by 4 renderers, whose windows a fade
// and a flicker clip switch on. Every clip is on its own track bound to its target, played by one
// timeline player as a scene's timeline is. Reported:
//  - ns_per_clip: the whole world frame divided by the clips under the playhead (goal: under 40 ns);
//  - allocs_per_frame: heap allocations of a steady frame (must be 0: the benchmark fails its own
//    check otherwise).
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"
#include "RendererClipMix.h"

#include <memory>
#include <string>
#include <vector>

#include "core/MaterialPropertyBlockDictionary.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/sequencer/TimelinePlayer.h"
#include "tracks/LightColorTrack.h"
#include "tracks/LightFlickerTrack.h"
#include "tracks/LightRangeTrack.h"
#include "tracks/LightTrack.h"
#include "tracks/RendererTrack.h"
#include "tracks/WindowsTrack.h"

namespace {

using namespace Engine;
using namespace Velmora::Tracks;

constexpr int RENDERERS = 2000;
constexpr int ANIMATED = 500;
constexpr int LIGHTS = 20;
constexpr int WINDOW_RENDERERS = 4;
constexpr double FOREVER = 1.0e6;  // clips stay under the playhead for the whole measurement

const AnimationCurve FLICKER({{0.0f, 0.2f}, {0.1f, 1.0f}, {0.35f, 0.4f}, {0.5f, 0.9f}});

TrackAsset* LightTrackWithClip(TimelineAsset& timeline, int i) {
    const std::string name = "Lamp " + std::to_string(i);
    switch (i % 4) {
        case 0: {
            auto a = std::make_shared<LightIntensityAsset>();
            a->endIntensity = 2.0f;
            auto* t = timeline.CreateTrack<LightTrack>(name);
            t->CreateClip(a, 0.0, FOREVER);
            return t;
        }
        case 1: {
            auto a = std::make_shared<LightColorAsset>();
            a->gradient = Gradient({{Color(1.0f, 0.9f, 0.7f, 1.0f), 0.0f}, {Color(1.0f, 0.5f, 0.2f, 1.0f), 1.0f}}, {});
            auto* t = timeline.CreateTrack<LightColorTrack>(name);
            t->CreateClip(a, 0.0, FOREVER);
            return t;
        }
        case 2: {
            auto a = std::make_shared<LightIntensityFlickerAsset>();
            a->endIntensity = 1.5f;
            a->flickerCurve = FLICKER;
            auto* t = timeline.CreateTrack<LightFlickerTrack>(name);
            t->CreateClip(a, 0.0, FOREVER);
            return t;
        }
        default: {
            auto a = std::make_shared<LightRangeAsset>();
            a->startRange = 4.0f;
            a->endRange = 9.0f;
            auto* t = timeline.CreateTrack<LightRangeTrack>(name);
            t->CreateClip(a, 0.0, FOREVER);
            return t;
        }
    }
}

void BM_SceneEffectClipsFrame(benchmark::State& state) {
    Velmora::MaterialPropertyBlockDictionary::Reset();
    std::vector<std::unique_ptr<Material>> materials;
    for (int m = 0; m < 8; ++m) {
        materials.push_back(std::make_unique<Material>(Shader::Declare("Town/Lit")));
        materials.back()->SetTextureScale("_MainTex", Vector2(1.0f + static_cast<float>(m), 2.0f));
    }
    World world;
    auto timeline = std::make_shared<TimelineAsset>("Town");
    timeline->SetFixedDuration(FOREVER);
    TimelinePlayer* player = world.CreateGameObject("Town")->AddComponent<TimelinePlayer>();
    player->playOnAwake = false;

    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < RENDERERS; ++i) {
        auto* r = world.CreateGameObject("Facade " + std::to_string(i))->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(materials[static_cast<size_t>(i) % materials.size()].get());
        renderers.push_back(r);
    }
    int clips = 0;
    for (int i = 0; i < ANIMATED; ++i, ++clips) {
        auto* track = timeline->CreateTrack<RendererTrack>("Facade " + std::to_string(i));
        track->CreateClip(Bench::RendererClipOfKind(i), 0.0, FOREVER);
        player->SetGenericBinding(track, renderers[static_cast<size_t>(i) * (RENDERERS / ANIMATED)]);
    }
    std::vector<Light*> lights;
    for (int i = 0; i < LIGHTS; ++i, ++clips) {
        lights.push_back(world.CreateGameObject("Lamp " + std::to_string(i))->AddComponent<Light>());
        player->SetGenericBinding(LightTrackWithClip(*timeline, i), lights.back());
    }
    GameObject* town = world.CreateGameObject("Windows");
    auto* windows = town->AddComponent<WindowsManager>();
    for (int i = 0; i < WINDOW_RENDERERS; ++i) {
        auto* r = world.CreateGameObject("Houses " + std::to_string(i))->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(materials[0].get());
        windows->meshRenderers.emplace_back(r);
    }
    auto* windowsTrack = timeline->CreateTrack<WindowsTrack>("Windows");
    auto fade = std::make_shared<WindowsAsset>();
    auto flicker = std::make_shared<WindowsFlickerAsset>();
    for (int w = 0; w < 256; ++w) {
        WindowIDs& ids = w % 3 == 0 ? flicker->windowsIDs : fade->windowsIDs;
        ids.push_back(static_cast<uint8_t>(w));
    }
    flicker->flickerCurve = FLICKER;
    windowsTrack->CreateClip(fade, 0.0, FOREVER);
    windowsTrack->CreateClip(flicker, 0.0, FOREVER);
    player->SetGenericBinding(windowsTrack, windows);
    clips += 2;

    player->SetTimeline(timeline);
    player->Play();
    world.Step();  // graph start: ids resolved, targets and blocks bound
    world.Step();
    const long before = gAllocations.load();
    for (auto _ : state) world.Step();
    const long allocs = gAllocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    state.counters["ns_per_clip"] =
        benchmark::Counter(static_cast<double>(clips) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * clips);
    if (allocs > 0) state.SkipWithError("a steady frame allocated");
    if (!renderers[RENDERERS / ANIMATED]->GetEffectiveFloat("_Glow"))
        state.SkipWithError("the renderer clips wrote nothing");
    if (lights[0]->intensity <= 0.0f) state.SkipWithError("the light clips wrote nothing");
    auto drawn = windows->meshRenderers[0]->GetEffectiveFloatArray(WindowsManager::VISIBILITY);
    if (!drawn || drawn->size() != 256 || (*drawn)[1] <= 0.0f) state.SkipWithError("the window table was not drawn");
}
BENCHMARK(BM_SceneEffectClipsFrame);

}  // namespace
