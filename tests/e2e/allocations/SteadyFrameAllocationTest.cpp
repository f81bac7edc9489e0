// A steady frame of the bundled episode allocates nothing on the thread that plays it. A steady
// frame is one with a story scene resident, half a second or more away from any load, unload,
// state change, pack change, signal or journal note (the benchmarks' steady frames). The count
// comes from a replaced global operator new (this program's alone); the loading workers'
// allocations are not counted, and neither is what the frame observer does.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/RunRecorder.h"

namespace {

std::atomic<long> gAllocations{0};
thread_local bool tCounting = false;

}  // namespace

// The replacements pair malloc with free, as they must; g++ cannot see that they are a pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
    if (tCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_ASAN = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UNDER_ASAN = true;
#else
constexpr bool UNDER_ASAN = false;
#endif
#else
constexpr bool UNDER_ASAN = false;
#endif

using Velmora::App::RunRecorder;

struct Frame {
    long allocations = 0;
    int storyScenes = 0;
    bool packsLoading = false;
    size_t activity = 0;
};

size_t Activity(const RunRecorder& r) {
    size_t n = r.States().size() + r.Packs().size() + r.Signals().size() + r.Notes().size() + r.Counters().size();
    for (const auto& s : r.Scenes())
        for (double t : {s.loadStarted, s.loaded, s.started, s.finished, s.unloaded}) n += t != RunRecorder::NONE;
    for (const auto& s : r.States()) n += s.exited != RunRecorder::NONE;
    for (const auto& p : r.Packs())
        for (double t : {p.loadStarted, p.loaded, p.unloaded}) n += t != RunRecorder::NONE;
    return n;
}

TEST(SteadyFrameAllocation, BundledEpisodeSteadyFramesAllocateNothing) {
    if (UNDER_ASAN) GTEST_SKIP() << "routine frames come from the heap under AddressSanitizer";
    Velmora::App::PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    options.timing = false;
    Velmora::App::Player player(options);
    std::vector<Frame> frames;
    frames.reserve(1 << 16);
    long last = 0;
    player.SetFrameObserver([&](const Engine::World&, const RunRecorder& r) {
        tCounting = false;
        Frame f;
        f.allocations = gAllocations.load() - last;
        f.storyScenes = r.StoryScenesResident();
        f.packsLoading = !r.Counters().empty() && r.Counters().back().packsLoading > 0;
        f.activity = Activity(r);
        frames.push_back(f);
        last = gAllocations.load();
        tCounting = true;
    });
    tCounting = true;
    const int exit = player.Run();
    tCounting = false;
    ASSERT_EQ(exit, 0);
    ASSERT_TRUE(player.Summary().chapterFinished);

    constexpr size_t MARGIN = 36;  // half a second of frames at the episode's rate
    size_t steady = 0;
    std::vector<std::string> allocating;
    for (size_t i = MARGIN; i + MARGIN < frames.size(); ++i) {
        const Frame& f = frames[i];
        if (f.storyScenes == 0 || f.packsLoading) continue;
        const Frame& before = frames[i - MARGIN];
        const Frame& after = frames[i + MARGIN];
        if (before.activity != after.activity || before.storyScenes != f.storyScenes ||
            after.storyScenes != f.storyScenes)
            continue;
        ++steady;
        if (f.allocations > 0)
            allocating.push_back("frame " + std::to_string(i) + ": " + std::to_string(f.allocations));
    }
    // Moments, notes and loads make frames unsteady; the rest must still be most of the run.
    EXPECT_GT(steady, frames.size() / 2) << "the run should be mostly steady frames";
    EXPECT_TRUE(allocating.empty()) << allocating.size() << " of " << steady << " steady frames allocate, first "
                                    << allocating.front();
}

}  // namespace
