// Heap allocations counted through a replaced global operator new, so that benchmarks can report
// the allocations of a steady-state frame (all threads', and the frame thread's alone). Include in exactly one source
// of a benchmark program (each benchmark is one source), since it defines the replacement functions.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};  // on every thread
// On the thread that plays frames: the loading workers' allocations (parsing ahead, freeing what
// was parsed) are not a frame's.
std::atomic<long> gFrameThreadAllocations{0};
thread_local bool tFrameThread = false;

// Marks the calling thread as the one that plays frames, for as long as it lives.
struct FrameThreadScope {
    FrameThreadScope() { tFrameThread = true; }
    ~FrameThreadScope() { tFrameThread = false; }
    FrameThreadScope(const FrameThreadScope&) = delete;
    FrameThreadScope& operator=(const FrameThreadScope&) = delete;
};
}  // namespace

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (tFrameThread) gFrameThreadAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
