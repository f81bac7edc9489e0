// The film-scale episode (tools/gen-episode with its default sizes: per story scene 3,000 objects
// four levels deep, 600 trigger colliders, 30 lights, six particle systems of 500 particles, 240
// animated tracks of three clips, two hand ray casts per frame), generated into a temporary folder.
// Figures are printed, not asserted (goals, on one core: run under `taskset -c 0`):
//  - BM_FilmScaleCheck: `velmora check` on it (goal: under 0.5 s);
//  - BM_FilmScaleEpisode: the whole episode played as `velmora play` plays it: speed_up (goal:
//    200x real time or more), frame_median_us, frame_p99_us, frame_max_us (goal: no frame over
//    2,000 us, scene switches included), frame_max_cpu_us and frames_over_2ms_cpu (the same on the
//    frame thread's CPU clock: on one core the loading workers' time shows in the wall-clock
//    figures of the frames they happened to run in);
//  - BM_FilmScaleSteadyFrame/scenes:N: the frames of that run with N story scenes resident, away
//    from loads, unloads and state changes (see bench/FilmScale.h): median_us, p99_us (goals: p99
//    under 300 us with one scene, 500 us with two) and allocs_per_frame. A steady frame must not
//    allocate: the benchmark fails with its figures when one does.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "FilmScale.h"
#include "app/Check.h"

namespace {

long Allocations() { return gFrameThreadAllocations.load(std::memory_order_relaxed); }

const Bench::RecordedRun* FilmRun(benchmark::State& state) {
    static const Bench::RecordedRun* run = nullptr;
    static std::string error;
    if (!run && error.empty()) {
        const auto& episode = Bench::FilmScaleEpisode();
        if (episode.Path().empty()) {
            error = episode.Error();
        } else {
            static Bench::RecordedRun played = [&episode] {
                const FrameThreadScope frameThread;
                return Bench::PlayRecorded(episode.Path(), &Allocations);
            }();
            run = &played;
            if (played.exitCode != 0) error = fmt::format("velmora play exited with {0}", played.exitCode);
        }
    }
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return run;
}

void BM_FilmScaleCheck(benchmark::State& state) {
    const auto& episode = Bench::FilmScaleEpisode();
    if (episode.Path().empty()) {
        state.SkipWithError(episode.Error().c_str());
        return;
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    int exit = 0;
    for (auto _ : state) exit = Velmora::App::RunCheck({episode.Path().string()}, sink);
    std::fclose(sink);
    if (exit != 0) state.SkipWithError("the film-scale episode has content errors");
}
BENCHMARK(BM_FilmScaleCheck)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FilmScaleEpisode(benchmark::State& state) {
    const Bench::RecordedRun* run = FilmRun(state);
    if (!run) return;
    const auto& s = run->summary;
    for (auto _ : state) state.SetIterationTime(s.wallSeconds);
    state.counters["speed_up"] = s.wallSeconds > 0 ? s.simulatedSeconds / s.wallSeconds : 0.0;
    state.counters["frame_median_us"] = s.frameCost.medianMicros;
    state.counters["frame_p99_us"] = s.frameCost.p99Micros;
    state.counters["frame_max_us"] = s.frameCost.maxMicros;
    // The same on the frame thread's CPU clock, and the frames whose own work passed 2 ms: on one
    // core the loading workers' time shows in the wall-clock figures of the frames they ran in.
    float cpuMax = 0.0f;
    size_t cpuOver = 0;
    // The first frame's figure holds the run's setup as well.
    for (size_t i = 1; i < run->frames.size(); ++i) {
        cpuMax = std::max(cpuMax, run->frames[i].cpuMicros);
        cpuOver += run->frames[i].cpuMicros > 2000.0f;
    }
    // VELMORA_BENCH_FRAMES: list the frames whose own work passed 1.5 ms, to find what they did.
    if (std::getenv("VELMORA_BENCH_FRAMES"))
        for (size_t i = 1; i < run->frames.size(); ++i)
            if (const auto& f = run->frames[i]; f.cpuMicros > 1500.0f)
                std::fprintf(stderr, "frame %zu: cpu %.0f us, wall %.0f us, story scenes %d%s\n", i,
                             static_cast<double>(f.cpuMicros), static_cast<double>(f.micros), f.storyScenes,
                             f.packsLoading ? ", packs loading" : "");
    state.counters["frame_max_cpu_us"] = cpuMax;
    state.counters["frames_over_2ms_cpu"] = static_cast<double>(cpuOver);
    state.counters["frames"] = static_cast<double>(s.frames);
    state.counters["chapter_finished"] = s.chapterFinished ? 1.0 : 0.0;
    state.counters["errors"] = static_cast<double>(s.errors);
    state.counters["warnings"] = static_cast<double>(s.warnings);
    if (!s.chapterFinished) state.SkipWithError("the film-scale episode did not play to the chapter's finish");
}
BENCHMARK(BM_FilmScaleEpisode)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FilmScaleSteadyFrame(benchmark::State& state) {
    const Bench::RecordedRun* run = FilmRun(state);
    if (!run) return;
    Bench::ReportSteadyFrames(state, *run, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_FilmScaleSteadyFrame)
    ->Arg(1)
    ->Arg(2)
    ->ArgNames({"scenes"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
