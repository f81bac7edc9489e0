/*
 * Runs coroutines held in numbered slots. Start fills a slot and runs the routine to its first
 * wait; each wait reaches OnSuspend through the state pointer in the promise, and ResumeDue or
 * ResumeEndOfFrame continues the routine later. Ending or stopping only marks the slot, and Sweep
 * then destroys the frame and frees the slot once no pass is iterating.
 */
#include "platform/routines/RoutineScheduler.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/scene/Component.h"

namespace Engine {

namespace detail {

void Suspend(Routine::Handle h, RoutineWait kind, double amount, const std::function<bool()>* condition,
             RoutineHandle other) {
    RoutineState* s = h.promise().state;
    // The leaf is the innermost suspended coroutine, so the next Resume continues there and not at
    // the root.
    s->leaf = h;
    s->scheduler->OnSuspend(*s, kind, amount, condition, other);
}

bool SuspendOnRoutine(Routine::Handle h, RoutineHandle other) {
    RoutineState* s = h.promise().state;
    // Returning false lets the awaiting routine carry on without suspending; a stale handle also
    // ends up here.
    if (!s->scheduler->IsRunning(other)) return false;
    Suspend(h, RoutineWait::Routine, 0.0, nullptr, other);
    return true;
}

}  // namespace detail

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    // The child shares its parent's state, so its waits are recorded in the same slot. Returning
    // its handle starts it directly.
    child.promise().state = parent.promise().state;
    child.promise().continuation = parent;
    parent.promise().state->leaf = child;
    return child;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A nested child passes control back to its parent; only a root, which has no continuation,
    // marks the state done.
    if (p.continuation) {
        p.state->leaf = Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    p.state->done = true;
    return std::noop_coroutine();
}

RoutineScheduler::RoutineScheduler() { active_.reserve(256); }

RoutineScheduler::~RoutineScheduler() {
    // Destroying the root is enough for a child awaited as a temporary, because that Routine lives
    // in the parent's frame.
    for (auto& s : states_)
        if (s.root) s.root.destroy();
}

RoutineState* RoutineScheduler::Lookup(RoutineHandle h) {
    if (!h.Valid() || h.slot >= states_.size()) return nullptr;
    RoutineState& s = states_[h.slot];
    // The generation rejects handles to a reused slot: {3, 1} no longer matches once slot 3 holds
    // generation 2. The root check rejects a slot already swept but not reused.
    return s.generation == h.generation && s.root ? &s : nullptr;
}

const RoutineState* RoutineScheduler::Lookup(RoutineHandle h) const {
    return const_cast<RoutineScheduler*>(this)->Lookup(h);
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    const RoutineState* s = Lookup(h);
    return s && !s->done && !s->stopped;
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
    if (!routine.Valid()) return {};
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(states_.size());
        states_.emplace_back();
        // Every slot may be freed in one sweep: room for that is made as slots are added.
        if (free_.capacity() < states_.size()) free_.reserve(2 * states_.size());
    }
    RoutineState& s = states_[slot];
    uint32_t generation = s.generation + 1;
    // Zero means no routine, so a counter that wraps skips it.
    if (generation == 0) generation = 1;
    s = RoutineState{};
    s.generation = generation;
    s.scheduler = this;
    s.root = routine.Release();
    s.leaf = s.root;
    s.host = host;
    s.hostAnchor = host ? host->GetAnchor() : nullptr;
    // Keeps the anchor alive past its host, so later passes can still see that the target is gone.
    // Sweep releases it.
    detail::Retain(s.hostAnchor);
    s.root.promise().state = &s;
    if (host) host->routineCount_++;
    // Listed before it runs, because Sweep finds finished routines only through this list.
    active_.push_back(slot);
    RoutineHandle handle{slot, generation};
    Resume(s);
    if (passDepth_ == 0) Sweep();
    return handle;
}

void RoutineScheduler::Resume(RoutineState& s) {
    s.wait = RoutineWait::None;
    s.running = true;
    s.leaf.resume();
    s.running = false;
    if (s.done) {
        // Errors of nested children arrive here only if the parent lets them escape its co_await.
        if (s.root.promise().error) {
            try {
                std::rethrow_exception(s.root.promise().error);
            } catch (const std::exception& e) {
                Log::Error(LogContext(s.hostAnchor && s.hostAnchor->target ? s.hostAnchor->target : nullptr),
                           "Routine ended by an error: {0}", e.what());
            } catch (...) {
                Log::Error("Routine ended by an unknown error");
            }
        }
        Finish(s);
    } else if (s.stopped) {
        // A routine stopped during its own step was only flagged; now that it is suspended it can
        // be finished.
        Finish(s);
    }
}

void RoutineScheduler::OnSuspend(RoutineState& s, RoutineWait kind, double amount,
                                 const std::function<bool()>* condition, RoutineHandle other) {
    s.wait = kind;
    s.suspendSerial = serial_++;
    // Points into the awaiter, which stays in the suspended frame until the routine resumes.
    s.condition = condition;
    s.other = other;
    // With gameTime at 10.0 and an amount of 0.5, the routine is due once gameTime reaches 10.5.
    if (kind == RoutineWait::GameTime) s.wakeAt = gameTime + amount;
    else if (kind == RoutineWait::RealTime) s.wakeAt = realTime + amount;
}

void RoutineScheduler::Finish(RoutineState& s) {
    // Frames are destroyed in the sweep, never while a pass may still look at them.
    s.done = true;
    s.wait = RoutineWait::None;
    sweepNeeded_ = true;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    RoutineState* s = Lookup(h);
    if (!s || s->done || s->stopped) return;
    s->stopped = true;
    // A running coroutine must not be destroyed mid-step, so Resume finishes it instead.
    if (!s->running) Finish(*s);
    if (passDepth_ == 0) Sweep();
}

void RoutineScheduler::StopAllFor(const Component* host) {
    if (!host || host->routineCount_ == 0) return;
    for (uint32_t slot : active_) {
        RoutineState& s = states_[slot];
        if (s.host == host && !s.done && !s.stopped) {
            s.stopped = true;
            if (!s.running) Finish(s);
        }
    }
    if (passDepth_ == 0) Sweep();
}

void RoutineScheduler::StopAll() {
    for (uint32_t slot : active_) {
        RoutineState& s = states_[slot];
        if (!s.done && !s.stopped) {
            s.stopped = true;
            if (!s.running) Finish(s);
        }
    }
    if (passDepth_ == 0) Sweep();
}

bool RoutineScheduler::Due(const RoutineState& s) const {
    switch (s.wait) {
        case RoutineWait::NextFrame:
            return true;
        case RoutineWait::GameTime:
            return gameTime >= s.wakeAt;
        case RoutineWait::RealTime:
            return realTime >= s.wakeAt;
        case RoutineWait::Condition:
            return (*s.condition)();
        case RoutineWait::Routine:
            return !IsRunning(s.other);
        case RoutineWait::EndOfFrame:
        case RoutineWait::None:
            return false;
    }
    return false;
}

void RoutineScheduler::ResumeDue(double game, double real) {
    gameTime = game;
    realTime = real;
    const uint64_t passStart = serial_;
    ++passDepth_;
    // Routines started or suspended during this pass wait for a later one.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& s = states_[active_[i]];
        // If the pass began at serial 10, a wait made during it has serial 10 or higher and is
        // skipped.
        if (s.done || s.stopped || s.running || s.suspendSerial >= passStart) continue;
        // The host is destroyed, so the routine ends without another step that could touch it.
        if (s.hostAnchor && !s.hostAnchor->target) {
            Finish(s);
            continue;
        }
        if (Due(s)) Resume(s);
    }
    --passDepth_;
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrame() {
    const uint64_t passStart = serial_;
    ++passDepth_;
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& s = states_[active_[i]];
        if (s.done || s.stopped || s.running || s.wait != RoutineWait::EndOfFrame || s.suspendSerial >= passStart)
            continue;
        Resume(s);
    }
    --passDepth_;
    Sweep();
}

void RoutineScheduler::Sweep() {
    // A frame's destructor can stop routines and re-enter here; the outer loop picks that work up
    // through sweepNeeded_.
    if (sweeping_) return;
    sweeping_ = true;
    while (sweepNeeded_) {
        sweepNeeded_ = false;
        size_t out = 0;
        for (size_t i = 0; i < active_.size(); ++i) {
            uint32_t slot = active_[i];
            RoutineState& s = states_[slot];
            if (s.done && !s.running) {
                // The raw host pointer may be used only while the anchor still has its target.
                if (s.host && s.hostAnchor && s.hostAnchor->target) s.host->routineCount_--;
                detail::Release(s.hostAnchor);
                s.hostAnchor = nullptr;
                if (s.root) dying_.push_back(s.root);
                s.root = {};
                s.leaf = {};
                free_.push_back(slot);
            } else {
                // Compacting in place keeps the start order that passes rely on.
                active_[out++] = slot;
            }
        }
        active_.resize(out);
        // Destroying frames runs destructors of their locals, which may start or stop routines.
        for (size_t i = 0; i < dying_.size(); ++i) dying_[i].destroy();
        dying_.clear();
    }
    sweeping_ = false;
}

}  // namespace Engine
