// The film-scale episode for benchmarks, and what they measure on a whole run of an episode.
//  - FilmScaleEpisode(): tools/gen-episode writes a film-scale copy of the bundled episode (its
//    default sizes, or the options given) into a temporary folder the first time a benchmark asks;
//    the folder is removed when the program ends. Generating needs python3.
//  - PlayRecorded(): plays an episode as `velmora play` does (deterministic loads, quiet) and keeps,
//    for every frame, its cost, the heap allocations made from the end of the previous frame to the
//    end of this one (counted by CountingAllocator.h, which the benchmark program must include
//    first; the frame thread's, so that the loading workers' parsing and freeing, which runs
//    beside the frames, is left out), the story scenes resident and a count of what the run recorded so far.
//  - Steady(): the frames of a run with a given number of story scenes resident, away from every
//    load, unload, state change, pack change (a pack's load begun or done, its unload, or a pack
//    loading at all), signal or journal note by at least half a second on either side (so scene switches and their
//    settling, packs loading asset by asset and the run record's noted moments are left out).
#pragma once

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "platform/scene/World.h"

namespace Bench {

class GeneratedEpisode {
public:
    explicit GeneratedEpisode(const std::string& options) {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-filmscale-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error_ = "no temporary folder for the film-scale episode";
            return;
        }
        path_ = pattern;
        const std::string command = "python3 '" + std::string(VELMORA_SOURCE_DIR) + "/tools/gen-episode' '" +
                                    path_.string() + "' " + options + " >/dev/null";
        if (std::system(command.c_str()) != 0) error_ = "tools/gen-episode failed: " + command;
    }
    ~GeneratedEpisode() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    GeneratedEpisode(const GeneratedEpisode&) = delete;
    GeneratedEpisode& operator=(const GeneratedEpisode&) = delete;

    // Empty when generating failed (see Error).
    std::filesystem::path Path() const { return error_.empty() ? path_ : std::filesystem::path(); }
    const std::string& Error() const { return error_; }

private:
    std::filesystem::path path_;
    std::string error_;
};

// The film-scale episode with the generator's default sizes, made once per program.
inline const GeneratedEpisode& FilmScaleEpisode() {
    static GeneratedEpisode episode("");
    return episode;
}

struct FrameRecord {
    float micros = 0.0f;
    // The frame thread's CPU time from the end of the previous frame to the end of this one: the
    // frame's own work, without the time the loading workers (which share the core when the run
    // is pinned to one) took from it.
    float cpuMicros = 0.0f;
    long allocations = 0;
    int storyScenes = 0;
    bool packsLoading = false;
    size_t activity = 0;  // states, scene events, packs, signals and notes recorded up to this frame
};

struct RecordedRun {
    int exitCode = 0;
    Velmora::App::RunSummary summary;
    std::vector<FrameRecord> frames;
};

inline size_t Activity(const Velmora::App::RunRecorder& r) {
    size_t n = r.States().size() + r.Packs().size() + r.Signals().size() + r.Notes().size() + r.Counters().size();
    for (const auto& s : r.Scenes())
        for (double t : {s.loadStarted, s.loaded, s.started, s.finished, s.unloaded})
            n += t != Velmora::App::RunRecorder::NONE;
    for (const auto& s : r.States()) n += s.exited != Velmora::App::RunRecorder::NONE;
    for (const auto& p : r.Packs())
        n += (p.loadStarted != Velmora::App::RunRecorder::NONE) + (p.loaded != Velmora::App::RunRecorder::NONE) +
             (p.unloaded != Velmora::App::RunRecorder::NONE);
    return n;
}

inline double ThreadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// allocations(): the running count of heap allocations (of the frame thread, see the top).
template <class AllocationCount>
RecordedRun PlayRecorded(const std::filesystem::path& episode, AllocationCount allocations) {
    Velmora::App::PlayOptions options;
    options.episode = episode;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    Velmora::App::Player player(options);
    RecordedRun run;
    run.frames.reserve(1 << 16);
    long last = allocations();
    double lastCpu = ThreadCpuMicros();
    player.SetFrameObserver([&](const Engine::World&, const Velmora::App::RunRecorder& r) {
        const long now = allocations();
        const double cpu = ThreadCpuMicros();
        FrameRecord f;
        f.allocations = now - last;
        f.cpuMicros = static_cast<float>(cpu - lastCpu);
        f.micros = r.Frames().empty() ? 0.0f : r.Frames().back().micros;
        f.storyScenes = r.StoryScenesResident();
        f.packsLoading = !r.Counters().empty() && r.Counters().back().packsLoading > 0;
        f.activity = Activity(r);
        run.frames.push_back(f);
        last = allocations();  // the observer's own work is not the frame's
        lastCpu = ThreadCpuMicros();
    });
    run.exitCode = player.Run();
    run.summary = player.Summary();
    return run;
}

// Indices of the steady frames with `scenes` story scenes resident (see the top).
inline std::vector<size_t> Steady(const RecordedRun& run, int scenes, size_t margin = 36) {
    const auto& f = run.frames;
    std::vector<size_t> out;
    for (size_t i = margin; i + margin < f.size(); ++i) {
        if (f[i].storyScenes != scenes || f[i].packsLoading) continue;
        const FrameRecord& first = f[i - margin];
        const FrameRecord& last = f[i + margin];
        if (first.activity != last.activity || first.storyScenes != scenes || last.storyScenes != scenes) continue;
        out.push_back(i);
    }
    return out;
}

// The q-quantile (0..1) of the frames' costs, by the nearest rank.
inline double Quantile(const RecordedRun& run, const std::vector<size_t>& frames, double q) {
    if (frames.empty()) return 0.0;
    std::vector<float> costs;
    costs.reserve(frames.size());
    for (size_t i : frames) costs.push_back(run.frames[i].micros);
    const size_t k = std::min(costs.size() - 1, static_cast<size_t>(q * static_cast<double>(costs.size() - 1) + 0.5));
    std::nth_element(costs.begin(), costs.begin() + static_cast<std::ptrdiff_t>(k), costs.end());
    return static_cast<double>(costs[k]);
}

// Counters of the steady frames with `scenes` story scenes resident: median_us, p99_us, frames,
// allocs_per_frame; the benchmark fails, with the figures, when one of them allocated. The
// benchmark's time is the frames' total cost.
inline void ReportSteadyFrames(benchmark::State& state, const RecordedRun& run, int scenes) {
    const std::vector<size_t> steady = Steady(run, scenes);
    long allocations = 0, allocating = 0;
    double total = 0;
    for (size_t i : steady) {
        allocations += run.frames[i].allocations;
        allocating += run.frames[i].allocations > 0;
        total += run.frames[i].micros;
    }
    const double median = Quantile(run, steady, 0.5);
    const double p99 = Quantile(run, steady, 0.99);
    const double perFrame =
        steady.empty() ? 0.0 : static_cast<double>(allocations) / static_cast<double>(steady.size());
    for (auto _ : state) state.SetIterationTime(total * 1e-6);
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    state.counters["frames"] = static_cast<double>(steady.size());
    state.counters["allocs_per_frame"] = perFrame;
    if (steady.empty()) {
        state.SkipWithError("the run has no steady frames with that many story scenes resident");
    } else if (allocating > 0) {
        const std::string message = fmt::format(
            "steady frames allocate: {0} of {1} frames, {2:.2f} allocations per frame (median {3:.1f} us, p99 {4:.1f} "
            "us)",
            allocating, steady.size(), perFrame, median, p99);
        state.SkipWithError(message.c_str());
    }
}

}  // namespace Bench
