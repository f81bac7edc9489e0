// Event costs with many subscribers, as when thousands of timeline players enable and each joins
// the world's sequencer stage: N member handlers subscribe and the event is raised once; the same
// N leave again in the order they came (the slowest order for a search from the newest end); and a
// steady raise over N handlers. Figures are printed, not asserted. Allocations are counted through
// a replaced global operator new; a steady raise must make none, and one that does fails the
// benchmark.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <memory>
#include <vector>

#include "platform/base/Event.h"

namespace {

using namespace Engine;

struct Player {
    int evaluated = 0;
    void OnStage() { ++evaluated; }
};

void BM_EventSubscribeNThenRaise(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<Player> players(n);
    for (auto _ : state) {
        Event<> stage;
        for (Player& p : players) stage.Subscribe(&p, &Player::OnStage);
        stage.Raise();
        benchmark::DoNotOptimize(players[n - 1].evaluated);
    }
    state.counters["ns_per_subscribe"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventSubscribeNThenRaise)->Arg(500)->Arg(5000)->ArgNames({"handlers"})->Unit(benchmark::kMicrosecond);

void BM_EventSubscribeNThenUnsubscribeInOrder(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<Player> players(n);
    for (auto _ : state) {
        Event<> stage;
        for (Player& p : players) stage.Subscribe(&p, &Player::OnStage);
        for (Player& p : players) stage.Unsubscribe(&p, &Player::OnStage);
        benchmark::DoNotOptimize(stage.Count());
    }
    state.counters["ns_per_pair"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EventSubscribeNThenUnsubscribeInOrder)
    ->Arg(500)
    ->Arg(5000)
    ->ArgNames({"handlers"})
    ->Unit(benchmark::kMicrosecond);

void BM_EventSteadyRaise(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<Player> players(n);
    Event<> stage;
    for (Player& p : players) stage.Subscribe(&p, &Player::OnStage);
    stage.Raise();
    const long before = gAllocations.load();
    for (auto _ : state) stage.Raise();
    const long allocs = gAllocations.load() - before;
    benchmark::DoNotOptimize(players[0].evaluated);
    state.counters["ns_per_handler"] = benchmark::Counter(static_cast<double>(n) * state.iterations(),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_raise"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
    if (allocs != 0) state.SkipWithError("a steady raise allocated");
}
BENCHMARK(BM_EventSteadyRaise)->Arg(5000)->ArgNames({"handlers"})->Unit(benchmark::kMicrosecond);

}  // namespace
