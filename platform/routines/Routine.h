// Routines: C++20 coroutines hosted by a component, resumed by the world's scheduler.
//   Routine Fade() { while (...) { ...; co_await NextFrame(); } co_await WaitForSeconds(0.5f); }
//   auto h = StartRoutine(Fade());
// - A started routine runs at once up to its first wait.
// - NextFrame resumes in the next frame, WaitForSeconds after that much game time (stands still at
//   time scale 0), WaitForSecondsRealtime after real time, EndOfFrame after the frame's late updates,
//   WaitUntil / WaitWhile when a condition holds, co_await Child() runs a routine nested, and
//   co_await handle waits until another routine has ended.
// - Routines resumed in a frame run after that frame's updates, in the order they were started.
// - A routine stops when its host is destroyed or its object is deactivated, or by StopRoutine /
//   StopAllRoutines; stopping a routine from inside itself takes effect at its next wait.
// - An exception escaping a routine is logged as an error and ends that routine only.
// - Write routines as member functions (or free functions taking their data by value): a lambda
//   coroutine reads its captures from the closure object, which must outlive the routine.
// - Coroutine frames are recycled: a finished routine's frame goes to a free list of its size class
//   (per thread) and the next routine of that class takes it, so starting routines in a steady
//   state allocates nothing.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

class Component;
struct RoutineState;

namespace detail {
// The recycling store of coroutine frames (RoutineFrames.cpp).
void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;
}  // namespace detail

struct RoutineHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 = no routine
    bool Valid() const { return generation != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

enum class RoutineWait : uint8_t { None, NextFrame, GameTime, RealTime, EndOfFrame, Condition, Routine };

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;  // the parent when run nested
        std::exception_ptr error;

        static void* operator new(std::size_t size) { return detail::AllocateFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeFrame(frame, size); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // co_await Child(): runs the child inside the awaiting routine and continues when it ends.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    NestedAwaiter operator co_await() & noexcept { return NestedAwaiter{handle_}; }
    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{handle_}; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
// Records what the suspending routine waits for; the scheduler does the rest.
void Suspend(Routine::Handle h, RoutineWait kind, double amount = 0.0, const std::function<bool()>* condition = nullptr,
             RoutineHandle other = {});
// Returns false (do not suspend) when the other routine has already ended.
bool SuspendOnRoutine(Routine::Handle h, RoutineHandle other);
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, RoutineWait::NextFrame); }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, RoutineWait::EndOfFrame); }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, RoutineWait::GameTime, seconds); }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, RoutineWait::RealTime, seconds); }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, RoutineWait::Condition, 0.0, &condition); }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    explicit WaitWhile(std::function<bool()> c) : negated([c = std::move(c)] { return !c(); }) {}
    std::function<bool()> negated;
    bool await_ready() const { return negated(); }
    void await_suspend(Routine::Handle h) const { detail::Suspend(h, RoutineWait::Condition, 0.0, &negated); }
    void await_resume() const noexcept {}
};

// co_await handle: waits until that routine has ended (at once when it already has).
struct RoutineHandleAwaiter {
    RoutineHandle other;
    bool await_ready() const noexcept { return !other.Valid(); }
    bool await_suspend(Routine::Handle h) const { return detail::SuspendOnRoutine(h, other); }
    void await_resume() const noexcept {}
};
inline RoutineHandleAwaiter operator co_await(RoutineHandle h) noexcept { return RoutineHandleAwaiter{h}; }

}  // namespace Engine
