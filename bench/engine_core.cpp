// Engine core costs: component updates, event raises, routine resumes. Figures are printed, not
// asserted. Allocations are counted through a replaced global operator new so that steady-state
// frames can be checked for heap traffic (reported as the "allocs" counter per iteration).
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/base/Event.h"
#include "platform/scene/World.h"

namespace {

using namespace Engine;

// The update is a single float addition, so the time measured is mostly what the world spends
// reaching each component.
class Spinner : public Component {
public:
    float angle = 0.f;
    void Update() override { angle += 1.5f; }
};

void BM_FrameWith10kUpdatingComponents(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) world.CreateGameObject("s")->AddComponent<Spinner>();
    world.Step();  // first frame: starts
    // A second step before the count starts keeps the work of the components' first frame out of
    // the figures.
    world.Step();
    long before = gAllocations.load();
    for (auto _ : state) world.Step();
    long allocs = gAllocations.load() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
    // The rate divides the total updates by the elapsed time and the inversion turns that into
    // time per update: 10,000 components in a 1 ms frame give 100 ns.
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(count) * state.iterations(),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWith10kUpdatingComponents)->Arg(10000);

struct Handler {
    int sum = 0;
    void On(int v) { sum += v; }
};

void BM_EventRaiseWith8Handlers(benchmark::State& state) {
    Event<int> e;
    Handler hs[8];
    // Subscribing comes before the first allocation reading, so only what the raises allocate is
    // counted.
    for (auto& h : hs) e.Subscribe(&h, &Handler::On);
    long before = gAllocations.load();
    for (auto _ : state) {
        e.Raise(1);
        // Makes the compiler treat the handlers' sums as read after each raise, so it cannot merge
        // or drop the additions.
        benchmark::ClobberMemory();
    }
    long allocs = gAllocations.load() - before;
    state.counters["allocs_per_raise"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
    benchmark::DoNotOptimize(hs[0].sum);
}
BENCHMARK(BM_EventRaiseWith8Handlers);

class Host : public Component {};

// Never finishes: each resume adds one and suspends again. The coroutine keeps only the pointer,
// so the int must outlive its last resume.
Routine Forever(int* counter) {
    for (;;) {
        ++*counter;
        co_await NextFrame();
    }
}

void BM_Resume1000Routines(benchmark::State& state) {
    World world;
    Host* host = world.CreateGameObject("host")->AddComponent<Host>();
    int counter = 0;
    for (int i = 0; i < 1000; ++i) host->StartRoutine(Forever(&counter));
    world.Step();
    long before = gAllocations.load();
    for (auto _ : state) world.Step();
    long allocs = gAllocations.load() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
    // The 1000 must match the number of routines started above, as each one resumes once per
    // frame.
    state.counters["ns_per_resume"] =
        benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_Resume1000Routines);

}  // namespace
