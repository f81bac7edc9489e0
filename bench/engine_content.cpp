// Content loading costs: parsing a scene file of 1,000 objects, building it into a world, and copying
// a small live subtree. Figures are printed, not asserted.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/SceneLoader.h"
#include "platform/scene/World.h"

namespace {

// A scene of `count` objects in groups of ten under one root each, each with a collider and a renderer.
std::filesystem::path WriteEpisode(int count) {
    auto root = std::filesystem::temp_directory_path() / fmt::format("velmora-bench-content-{}", count);
    std::filesystem::create_directories(root / "scenes");
    std::ofstream f(root / "scenes/Big.scene.json");
    f << "{\"objects\": [";
    for (int g = 0; g < count / 10; ++g) {
        f << (g ? "," : "") << fmt::format("{{\"name\": \"Group{}\", \"children\": [", g);
        for (int i = 0; i < 9; ++i)
            f << (i ? "," : "")
              << fmt::format(
                     "{{\"name\": \"Item{}\", \"transform\": {{\"position\": [{}, 0, {}]}}, \"components\": "
                     "[{{\"type\": \"SphereCollider\", \"radius\": 0.5}}, {{\"type\": \"MeshRenderer\"}}]}}",
                     i, g, i);
        f << "]}";
    }
    f << "]}";
    return root;
}

void BM_ParseSceneOf1000Objects(benchmark::State& state) {
    auto root = WriteEpisode(1000);
    Engine::ContentRoot content(root);
    for (auto _ : state) {
        auto data = Engine::SceneLoader::Parse(content, "scenes/Big");
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ParseSceneOf1000Objects)->Unit(benchmark::kMillisecond);

void BM_BuildSceneOf1000Objects(benchmark::State& state) {
    auto root = WriteEpisode(1000);
    Engine::AssetDatabase assets(root);
    auto data = Engine::SceneLoader::Parse(assets.Root(), "scenes/Big");
    for (auto _ : state) {
        state.PauseTiming();  // making and tearing down the world is not part of building
        auto world = std::make_unique<Engine::World>();
        state.ResumeTiming();
        Engine::Scene* scene = Engine::SceneLoader::Build(*world, *data, &assets);
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildSceneOf1000Objects)->Unit(benchmark::kMillisecond);

void BM_InstantiateTenObjectSubtree(benchmark::State& state) {
    auto root = WriteEpisode(10);
    Engine::AssetDatabase assets(root);
    Engine::World world;
    Engine::Scene* scene = Engine::SceneLoader::Load(world, "scenes/Big");
    Engine::GameObject* original = scene->GetRootGameObjects().front();
    for (auto _ : state) {
        Engine::GameObject* copy = Engine::Instantiate(original, nullptr);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        world.DestroyImmediate(copy);
        world.Step();  // lets the frame's start queue drain, as a running world does
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTenObjectSubtree)->Unit(benchmark::kMicrosecond);

}  // namespace
