// Coroutine frames of routines, recycled by size class. Routines start and end all the time (a
// cool-down per drum hit, a fade per effect), so frames come back to a free list instead of the
// heap. Each thread has its own lists; the blocks stay reachable from them for the life of the
// thread. Frames larger than the biggest class go to the heap as usual. Under AddressSanitizer
// every frame goes to the heap, so a use of a finished routine's frame is still caught.
#include <array>
#include <cstddef>
#include <new>

#include "platform/routines/Routine.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_RECYCLE_FRAMES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_RECYCLE_FRAMES 0
#endif
#endif
#ifndef VELMORA_RECYCLE_FRAMES
#define VELMORA_RECYCLE_FRAMES 1
#endif

namespace Engine::detail {

#if VELMORA_RECYCLE_FRAMES
namespace {

constexpr std::size_t GRANULE = 64;
constexpr std::size_t CLASSES = 32;  // frames up to 2 KiB

struct FreeFrameNode {
    FreeFrameNode* next;
};

// Trivially destructible, so it stays usable while other thread-local and static objects that hold
// routines are destroyed.
thread_local std::array<FreeFrameNode*, CLASSES> freeLists{};

constexpr std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / GRANULE; }

}  // namespace

void* AllocateFrame(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= CLASSES) return ::operator new(size);
    if (FreeFrameNode* node = freeLists[c]) {
        freeLists[c] = node->next;
        return node;
    }
    return ::operator new((c + 1) * GRANULE);
}

void FreeFrame(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = ClassOf(size);
    if (c >= CLASSES) {
        ::operator delete(frame);
        return;
    }
    auto* node = static_cast<FreeFrameNode*>(frame);
    node->next = freeLists[c];
    freeLists[c] = node;
}

#else
void* AllocateFrame(std::size_t size) { return ::operator new(size); }
void FreeFrame(void* frame, std::size_t) noexcept { ::operator delete(frame); }
#endif

}  // namespace Engine::detail
