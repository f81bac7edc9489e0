// The bundled episode played whole, as `velmora play` plays it (deterministic loads, the episode's
// viewer), without console output. Figures are printed, not asserted:
//  - speed_up: simulated seconds per wall second (the goal is at least 1,000x on one core; run
//    under `taskset -c 0` to hold it to one);
//  - frame_median_us, frame_p99_us, frame_max_us: main-thread cost of one frame, scene switches
//    included (goals: 99th percentile under 500 us, no frame over 2,000 us);
//  - chapter_finished (1 when the run reached the chapter's end), errors and warnings logged.
// BM_BundledSteadyFrame/scenes:N: the frames of one run with N story scenes resident, away from
// loads, unloads and state changes (see bench/FilmScale.h): median_us, p99_us and allocs_per_frame.
// A steady frame must not allocate: the benchmark fails with its figures when one does.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <algorithm>

#include <fmt/format.h>

#include "FilmScale.h"
#include "app/Player.h"

namespace {

void BM_PlayBundledEpisode(benchmark::State& state) {
    double speedUp = 0, median = 0, p99 = 0, worst = 0, frames = 0, simulated = 0;
    double finished = 1, errors = 0, warnings = 0;
    for (auto _ : state) {
        Velmora::App::PlayOptions options;
        options.console = false;
        options.progress = false;
        options.printSummary = false;
        options.realIo = state.range(0) != 0;
        Velmora::App::Player player(options);
        if (player.Run() != 0) {
            state.SkipWithError("the episode could not be played");
            return;
        }
        const auto& s = player.Summary();
        state.SetIterationTime(s.wallSeconds);
        speedUp = s.wallSeconds > 0 ? s.simulatedSeconds / s.wallSeconds : 0;
        median = std::max(median, s.frameCost.medianMicros);
        p99 = std::max(p99, s.frameCost.p99Micros);
        worst = std::max(worst, s.frameCost.maxMicros);
        frames = static_cast<double>(s.frames);
        simulated = s.simulatedSeconds;
        finished = std::min(finished, s.chapterFinished ? 1.0 : 0.0);
        errors += static_cast<double>(s.errors);
        warnings += static_cast<double>(s.warnings);
    }
    state.counters["speed_up"] = speedUp;
    state.counters["frame_median_us"] = median;
    state.counters["frame_p99_us"] = p99;
    state.counters["frame_max_us"] = worst;
    state.counters["frames"] = frames;
    state.counters["simulated_s"] = simulated;
    state.counters["chapter_finished"] = finished;
    state.counters["errors"] = errors;
    state.counters["warnings"] = warnings;
    state.SetLabel(state.range(0) ? "real io" : "deterministic io");
}
BENCHMARK(BM_PlayBundledEpisode)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

long Allocations() { return gFrameThreadAllocations.load(std::memory_order_relaxed); }

void BM_BundledSteadyFrame(benchmark::State& state) {
    static const Bench::RecordedRun run = [] {
        const FrameThreadScope frameThread;
        return Bench::PlayRecorded(Velmora::App::BundledEpisode(), &Allocations);
    }();
    if (run.exitCode != 0) {
        state.SkipWithError("the episode could not be played");
        return;
    }
    Bench::ReportSteadyFrames(state, run, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_BundledSteadyFrame)
    ->Arg(1)
    ->Arg(2)
    ->ArgNames({"scenes"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
