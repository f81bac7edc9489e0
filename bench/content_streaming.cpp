// Content streaming costs on the main thread. Figures are printed, not asserted.
//  - BM_OneByOnePackStreamingFrame: one frame while a one-by-one pack of 50 addressable assets
//    streams (a start every 0.3 s of game time, loads completing on later frames), from the request
//    to the pack's completion; "us_per_frame" is the mean, "max_us_per_frame" the worst frame. Arg 0
//    is the deterministic latency model (files read and parsed on the main thread at delivery),
//    arg 1 the real one (read and parsed on the worker pool; the main thread makes the asset).
//  - BM_ActivateLoadedScene1000Objects: activating a scene of 1,000 objects that the real latency
//    model has already read and parsed (loaded without activation): the frame that builds and wakes it.
//  - BM_SceneLoadCompletionFrame: the frame on which an activate-on-load scene of 1,000 objects
//    completes, under each model (arg as above): the worker pool takes the file work off it.
// Allocations are counted through a replaced global operator new ("allocs_per_frame").
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "content/AddressableAsset.h"
#include "content/AssetManager.h"
#include "content/AssetPack.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace Velmora::AssetManagement;

constexpr int PACK_SIZE = 50;
constexpr int SCENE_OBJECTS = 1000;

class BenchEpisode {
public:
    BenchEpisode() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        for (int i = 0; i < PACK_SIZE; ++i) {
            if (i % 2 == 0)
                Write("assets/Streamed/Sky_" + std::to_string(i) + ".asset.json",
                      R"({"type": "Texture", "width": 2048, "height": 1024})");
            else
                Write(
                    "assets/Streamed/Ground_" + std::to_string(i) + ".asset.json",
                    R"({"type": "Material", "shader": "Standard", "colors": {"_Color": "#8A9A7B", "_EmissionColor": "#000000"},
                          "floats": {"_Glossiness": 0.2, "_Metallic": 0.0, "_Cutoff": 0.5},
                          "vectors": {"_WindDirection": [1, 0, 0, 0.5]}, "keywords": ["_EMISSION"]})");
        }
        std::string scene = R"({"objects": [)";
        for (int g = 0; g < SCENE_OBJECTS / 100; ++g) {
            scene += g ? "," : "";
            scene +=
                R"({"name": "Group)" + std::to_string(g) + R"(", "components": [{"type": "Light"}], "children": [)";
            for (int c = 0; c < 99; ++c) {
                scene += c ? "," : "";
                scene +=
                    R"({"name": "Prop)" + std::to_string(c) + R"(", "transform": {"position": [)" + std::to_string(c) +
                    R"(, 0, 1], "rotation": {"euler": [0, 45, 0]}}, "components": [{"type": "MeshRenderer", "castShadows": false})";
                if (c % 5 == 0) scene += R"(, {"type": "BoxCollider"})";
                scene += "]}";
            }
            scene += "]}";
        }
        scene += "]}";
        Write("scenes/Big.scene.json", scene);
    }
    ~BenchEpisode() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((path_ / relative).parent_path());
        std::ofstream(path_ / relative, std::ios::binary) << text;
    }
    std::filesystem::path path_;
};

const BenchEpisode& Episode() {
    static BenchEpisode episode;
    return episode;
}

// Keeps the log quiet: the loads report nothing unless something is wrong.
struct QuietLog : Engine::ILogSink {
    long errors = 0;
    QuietLog() { Engine::Log::AddSink(this); }
    ~QuietLog() override { Engine::Log::RemoveSink(this); }
    void Write(const Engine::LogRecord& record) override {
        if (record.level == Engine::LogLevel::Error && errors++ < 3)
            std::fprintf(stderr, "%s\n", record.message.c_str());
    }
};

Engine::AddressablesOptions Options(int64_t model) {
    return {model ? Engine::LoadLatency::Real : Engine::LoadLatency::Deterministic, 2, 2};
}

// One run of the stream: a fresh database (nothing cached), addressable system and pack.
struct PackStream {
    Engine::AssetDatabase database{Episode().Path()};
    Engine::World world;
    Engine::AddressableSystem addressables;
    std::vector<std::unique_ptr<AddressableAsset>> assets;
    AssetPack pack;
    bool finished = false;

    explicit PackStream(int64_t model) : addressables(world, database, Options(model)) {
        pack.SetName("Pack_Bench");
        for (int i = 0; i < PACK_SIZE; ++i) {
            auto a = std::make_unique<AddressableAsset>();
            const std::string name = (i % 2 == 0 ? "Sky_" : "Ground_") + std::to_string(i);
            a->Setup(name, Engine::AddressableKey{"assets/Streamed/" + name});
            pack.assets.emplace_back(a.get());
            assets.push_back(std::move(a));
        }
        world.Step();  // the ticker and the world are warm before the request
        AssetManager::LoadAssetPack(&pack, LoadType::OneByOne, [this] { finished = true; });
    }
    ~PackStream() { AssetManager::Reset(); }
};

void BM_OneByOnePackStreamingFrame(benchmark::State& state) {
    QuietLog log;
    AssetManager::Reset();
    auto stream = std::make_unique<PackStream>(state.range(0));
    double total = 0.0, worst = 0.0;
    long allocations = 0;
    int64_t frames = 0, streams = 0;
    for (auto _ : state) {
        if (stream->finished) {
            state.PauseTiming();
            stream.reset();
            stream = std::make_unique<PackStream>(state.range(0));
            ++streams;
            state.ResumeTiming();
        }
        // Real loads finish in wall time, which these frames outrun by far: pace each frame by the
        // workers so that every frame sees the completions a real frame rate would.
        if (state.range(0)) stream->addressables.WaitForWorkers();
        const long allocsBefore = gAllocations.load(std::memory_order_relaxed);
        const auto start = Clock::now();
        stream->world.Step();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        allocations += gAllocations.load(std::memory_order_relaxed) - allocsBefore;
        state.SetIterationTime(seconds);
        total += seconds;
        worst = std::max(worst, seconds);
        ++frames;
    }
    state.counters["us_per_frame"] = total / static_cast<double>(frames) * 1e6;
    state.counters["max_us_per_frame"] = worst * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["streams_finished"] = static_cast<double>(streams);
    state.counters["errors"] = static_cast<double>(log.errors);
    state.SetLabel(state.range(0) ? "real" : "deterministic");
}
// About three streams of ~1,080 frames each (50 starts 0.3 s apart at 72 frames per second).
BENCHMARK(BM_OneByOnePackStreamingFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(3300)
    ->Unit(benchmark::kMicrosecond);

void BM_ActivateLoadedScene1000Objects(benchmark::State& state) {
    QuietLog log;
    Engine::AssetDatabase database(Episode().Path());
    Engine::World world;
    Engine::AddressableSystem addressables(world, database, Options(1));
    long allocations = 0;
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Engine::SceneLoadHandle load =
            addressables.LoadSceneAsync("scenes/Big", Engine::LoadSceneMode::Additive, false);
        addressables.WaitForWorkers();
        world.Step();  // the parsed scene is delivered, not built
        Engine::SceneLoadHandle activation = load.Result().ActivateAsync();
        state.ResumeTiming();

        const long allocsBefore = gAllocations.load(std::memory_order_relaxed);
        const auto start = Clock::now();
        world.Step();  // builds and wakes the scene
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        allocations += gAllocations.load(std::memory_order_relaxed) - allocsBefore;

        state.PauseTiming();
        if (!activation.IsDone() || !load.Result().Scene().IsLoaded())
            state.SkipWithError("the scene was not activated");
        objects = world.ObjectCount();
        addressables.UnloadSceneAsync(load);
        world.Step();
        world.Step();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["allocs_per_activation"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["errors"] = static_cast<double>(log.errors);
}
BENCHMARK(BM_ActivateLoadedScene1000Objects)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SceneLoadCompletionFrame(benchmark::State& state) {
    QuietLog log;
    Engine::AssetDatabase database(Episode().Path());
    Engine::World world;
    Engine::AddressableSystem addressables(
        world, database, {state.range(0) ? Engine::LoadLatency::Real : Engine::LoadLatency::Deterministic, 1, 2});
    for (auto _ : state) {
        state.PauseTiming();
        Engine::SceneLoadHandle load = addressables.LoadSceneAsync("scenes/Big", Engine::LoadSceneMode::Additive, true);
        addressables.WaitForWorkers();
        state.ResumeTiming();

        const auto start = Clock::now();
        world.Step();  // the load completes on this frame
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());

        state.PauseTiming();
        if (!load.IsDone()) state.SkipWithError("the load did not complete on the frame after it started");
        addressables.UnloadSceneAsync(load);
        world.Step();
        world.Step();
        state.ResumeTiming();
    }
    state.counters["errors"] = static_cast<double>(log.errors);
    state.SetLabel(state.range(0) ? "real" : "deterministic");
}
BENCHMARK(BM_SceneLoadCompletionFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
