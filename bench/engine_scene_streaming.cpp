// Scene switches at film scale, on the main thread. A fixture written in the content format (a
// temporary episode folder): a scene of N objects four levels deep (root, 10 groups, 10 sets per
// group, the rest leaves), every leaf a mesh renderer with one of 8 shared materials, one leaf in
// five a box trigger collider (600 at 3,000 objects), a light on 30 of the sets, six particle
// systems of 500 particles, and on the root a timeline player with its own timeline of 240 tracks
// of three clips each, every track bound to a scene object. Loads use the deterministic latency
// model of the episode settings (2 frames) with its default per-frame budget.
//  - BM_FilmSceneLoad: from the request to the load's completion, then from the unload request to
//    its completion. Each frame is paced by the loading workers (as a real frame rate would give
//    them time), then timed. "worst_ms" is the worst frame's main-thread CPU time (the world step;
//    on a shared machine wall time also counts the time the thread was not running, shown as
//    "worst_wall_ms"), "frames" the frames the load took (request to completion), "total_ms" all
//    its main-thread time, "allocs" its heap allocations; "unload_*" the same for the unload.
//    VELMORA_BENCH_FRAMES=1 prints every frame.
//  - BM_SceneBuildGrowth/N: the same load for N objects (1,000 .. 10,000; one object in five a
//    trigger and one in a hundred a light up to the film scene's 600 and 30, the timeline as it
//    is): "ns_per_object" of main-thread time should stay flat.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/assets/Addressables.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int GROUPS = 10;
constexpr int SETS_PER_GROUP = 10;
constexpr int MATERIALS = 8;
constexpr int TRACKS = 240;
constexpr int CLIPS_PER_TRACK = 3;
constexpr int PARTICLE_SYSTEMS = 6;

std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// The objects of one scene of `objects` objects (at least 1 + GROUPS + GROUPS * SETS_PER_GROUP).
std::string FilmScene(const std::string& name, int objects) {
    const int sets = GROUPS * SETS_PER_GROUP;
    const int leaves = std::max(0, objects - 1 - GROUPS - sets);
    // At most the film scene's 600 triggers: beyond that the trigger pass of the fixed steps, not
    // the loading, would be what grows.
    const int colliders = std::min(objects / 5, 600);
    const int lights = std::max(1, std::min(objects / 100, 30));
    int leaf = 0;
    std::string s = R"({"objects": [{"name": ")" + name +
                    R"(", "components": [{"type": "TimelinePlayer", "timeline": {"asset": "timelines/)" + name +
                    R"("}, "playOnAwake": false, "bindings": [)";
    for (int t = 0; t < TRACKS; ++t) {
        const int g = t % GROUPS, k = (t / GROUPS) % SETS_PER_GROUP;
        s += (t ? "," : "") + std::string(R"({"track": "Anim_)") + std::to_string(t) + R"(", "value": {"ref": ")" +
             name + "/Group" + std::to_string(g) + "/Set" + std::to_string(k) + R"("}})";
    }
    s += R"(]}], "children": [)";
    for (int g = 0; g < GROUPS; ++g) {
        s += g ? "," : "";
        s += R"({"name": "Group)" + std::to_string(g) + R"(", "transform": {"position": [)" + Num(g * 10) +
             R"(, 0, 0]})";
        if (g < PARTICLE_SYSTEMS)
            s +=
                R"(, "components": [{"type": "ParticleSystem", "main": {"maxParticles": 500, "startLifetime": {"constant": 4}, "looping": true},
                    "emission": {"rateOverTime": {"constant": 125}}}])";
        s += R"(, "children": [)";
        for (int k = 0; k < SETS_PER_GROUP; ++k) {
            const int set = g * SETS_PER_GROUP + k;
            s += k ? "," : "";
            s += R"({"name": "Set)" + std::to_string(k) + R"(", "transform": {"position": [0, 0, )" + Num(k * 10) +
                 R"(], "rotation": {"euler": [0, )" + Num(k * 9) + R"(, 0]}})";
            if (set < lights)
                s += R"(, "components": [{"type": "Light", "lightType": "Point", "range": 8, "intensity": 1.5}])";
            s += R"(, "children": [)";
            const int here = leaves / sets + (set < leaves % sets ? 1 : 0);
            for (int l = 0; l < here; ++l, ++leaf) {
                s += l ? "," : "";
                s += R"({"name": "Prop)" + std::to_string(l) + R"(", "transform": {"position": [)" + Num(l % 7) +
                     ", 0.5, " + Num(l / 7) +
                     R"(]}, "components": [{"type": "MeshRenderer", "sharedMaterials": [{"asset": "assets/Film/Mat)" +
                     std::to_string(leaf % MATERIALS) + R"("}], "boundsSize": [1, 1, 1]})";
                if (leaf < colliders) s += R"(, {"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]})";
                s += "]}";
            }
            s += "]}";
        }
        s += "]}";
    }
    s += "]}]}";
    return s;
}

std::string FilmTimeline() {
    std::string s = R"({"type": "TimelineAsset", "tracks": [)";
    for (int t = 0; t < TRACKS; ++t) {
        s += (t ? "," : "") + std::string(R"({"type": "TrackAsset", "name": "Anim_)") + std::to_string(t) +
             R"(", "clips": [)";
        for (int c = 0; c < CLIPS_PER_TRACK; ++c)
            s += (c ? "," : "") + std::string(R"({"start": )") + Num(c * 20 + t * 0.05) +
                 R"(, "duration": 15, "displayName": "Move)" + std::to_string(c) +
                 R"(", "asset": {"type": "NestedPlayerClip", "sourceGameObject": {"exposedName": "prop)" +
                 std::to_string(t) + R"("}, "followTimelinePlayers": false}})";
        s += "]}";
    }
    return s + "]}";
}

// A temporary episode folder holding one film scene per size asked for.
class FilmEpisode {
public:
    FilmEpisode() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-film-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        for (int m = 0; m < MATERIALS; ++m)
            Write(
                "assets/Film/Mat" + std::to_string(m) + ".asset.json",
                R"({"type": "Material", "shader": "Standard", "colors": {"_Color": "#8A9A7B"}, "floats": {"_Glossiness": 0.2}})");
    }
    ~FilmEpisode() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // The key of a film scene of that many objects (written on first use).
    std::string Scene(int objects) {
        const std::string name = "Film" + std::to_string(objects);
        if (written_.emplace(objects, true).second) {
            Write("scenes/" + name + ".scene.json", FilmScene(name, objects));
            Write("timelines/" + name + ".timeline.json", FilmTimeline());
        }
        return "scenes/" + name;
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((path_ / relative).parent_path());
        std::ofstream(path_ / relative, std::ios::binary) << text;
    }
    std::filesystem::path path_;
    std::map<int, bool> written_;
};

FilmEpisode& Episode() {
    static FilmEpisode episode;
    return episode;
}

struct QuietLog : Engine::ILogSink {
    long problems = 0;
    QuietLog() { Engine::Log::AddSink(this); }
    ~QuietLog() override { Engine::Log::RemoveSink(this); }
    void Write(const Engine::LogRecord& record) override {
        if (record.level != Engine::LogLevel::Info && problems++ < 3)
            std::fprintf(stderr, "%s\n", record.message.c_str());
    }
};

struct Span {
    int frames = 0;
    double worst = 0, total = 0;  // main-thread CPU time of the frames (what the machine's load leaves out)
    double worstWall = 0;
    long allocations = 0;
};

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Steps the world until done() holds, timing each frame after the workers have finished what they
// were given (pacing as a real frame rate would).
template <class Done>
Span StepUntil(Engine::World& world, Engine::AddressableSystem& addressables, Done done) {
    Span span;
    while (!done() && span.frames < 10000) {
        addressables.WaitForWorkers();
        const long before = gAllocations.load(std::memory_order_relaxed);
        const auto start = Clock::now();
        const double cpuStart = ThreadSeconds();
        world.Step();
        const double seconds = ThreadSeconds() - cpuStart;
        span.worstWall = std::max(span.worstWall, std::chrono::duration<double>(Clock::now() - start).count());
        span.allocations += gAllocations.load(std::memory_order_relaxed) - before;
        span.worst = std::max(span.worst, seconds);
        span.total += seconds;
        ++span.frames;
        if (std::getenv("VELMORA_BENCH_FRAMES"))
            std::fprintf(stderr, "frame %d: %.3f ms\n", span.frames, seconds * 1e3);
    }
    return span;
}

struct Switch {
    Span load, unload;
    size_t objects = 0;
};

Switch LoadAndUnload(const std::string& key, const std::filesystem::path& root) {
    // A fresh database each time: a switch reads its scene's own timeline and assets.
    Engine::AssetDatabase database(root);
    Engine::World world;
    Engine::AddressableSystem addressables(world, database, Engine::AddressablesOptions{});
    world.Step();
    Switch out;
    Engine::SceneLoadHandle load = addressables.LoadSceneAsync(key, Engine::LoadSceneMode::Additive, true);
    out.load = StepUntil(world, addressables, [&] { return load.IsDone(); });
    out.objects = world.ObjectCount();
    if (!load.IsDone() || !load.Result().Scene().IsLoaded()) return out;
    Engine::SceneLoadHandle unload = addressables.UnloadSceneAsync(load);
    out.unload = StepUntil(world, addressables, [&] { return unload.IsDone(); });
    return out;
}

void Report(benchmark::State& state, const Switch& s, const QuietLog& log) {
    state.counters["frames"] = s.load.frames;
    state.counters["worst_ms"] = s.load.worst * 1e3;
    state.counters["worst_wall_ms"] = s.load.worstWall * 1e3;
    state.counters["total_ms"] = s.load.total * 1e3;
    state.counters["allocs"] = static_cast<double>(s.load.allocations);
    state.counters["unload_frames"] = s.unload.frames;
    state.counters["unload_worst_ms"] = s.unload.worst * 1e3;
    state.counters["objects"] = static_cast<double>(s.objects);
    state.counters["problems"] = static_cast<double>(log.problems);
}

void BM_FilmSceneLoad(benchmark::State& state) {
    QuietLog log;
    const std::string key = Episode().Scene(3000);
    Switch worst;
    for (auto _ : state) {
        Switch s = LoadAndUnload(key, Episode().Path());
        state.SetIterationTime(s.load.total + s.unload.total);
        if (s.load.worst >= worst.load.worst) worst = s;
        if (!s.objects) state.SkipWithError("the scene did not load");
    }
    Report(state, worst, log);
}
BENCHMARK(BM_FilmSceneLoad)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SceneBuildGrowth(benchmark::State& state) {
    QuietLog log;
    const int objects = static_cast<int>(state.range(0));
    const std::string key = Episode().Scene(objects);
    Switch last;
    for (auto _ : state) {
        last = LoadAndUnload(key, Episode().Path());
        state.SetIterationTime(last.load.total);
        if (!last.objects) state.SkipWithError("the scene did not load");
    }
    Report(state, last, log);
    state.counters["ns_per_object"] = last.load.total * 1e9 / objects;
    state.counters["unload_ns_per_object"] = last.unload.total * 1e9 / objects;
}
BENCHMARK(BM_SceneBuildGrowth)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
