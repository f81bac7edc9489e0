// The scheduler of one world's routines. The world resumes due routines after the frame's updates
// (ResumeDue) and end-of-frame routines after late updates (ResumeEndOfFrame). Nothing is allocated
// while resuming; starting a routine takes a recycled coroutine frame (see Routine.h) once one of its
// size has been freed, and allocates it otherwise.
#pragma once

#include <deque>
#include <vector>

#include "platform/routines/Routine.h"
#include "platform/scene/Object.h"

namespace Engine {

struct RoutineState {
    Routine::Handle root;
    Routine::Handle leaf;  // the innermost running frame, the one to resume
    Component* host = nullptr;
    detail::Anchor* hostAnchor = nullptr;
    RoutineWait wait = RoutineWait::None;
    double wakeAt = 0.0;
    const std::function<bool()>* condition = nullptr;
    RoutineHandle other;
    uint64_t suspendSerial = 0;
    uint32_t generation = 0;
    bool running = false;
    bool stopped = false;
    bool done = false;
    class RoutineScheduler* scheduler = nullptr;
};

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* host, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllFor(const Component* host);
    void StopAll();

    bool IsRunning(RoutineHandle handle) const;
    size_t ActiveCount() const { return active_.size(); }

    // Resumes every routine whose next-frame, time, condition or routine wait is satisfied.
    // The frame's clocks, set at the frame's start so that waits begun anywhere in the frame are
    // measured from this frame's time, not the last one's.
    void SetTime(double game, double real) {
        gameTime = game;
        realTime = real;
    }
    void ResumeDue(double gameTime, double realTime);
    void ResumeEndOfFrame();

    // Called by the awaiters through detail::Suspend.
    void OnSuspend(RoutineState& s, RoutineWait kind, double amount, const std::function<bool()>* condition,
                   RoutineHandle other);

    double gameTime = 0.0;  // as of the last frame start; waits are measured from these
    double realTime = 0.0;

private:
    void Resume(RoutineState& s);
    void Finish(RoutineState& s);
    void Sweep();
    bool Due(const RoutineState& s) const;
    RoutineState* Lookup(RoutineHandle h);
    const RoutineState* Lookup(RoutineHandle h) const;

    std::deque<RoutineState> states_;  // stable addresses: promises point at their state
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  // slots in start order
    std::vector<Routine::Handle> dying_;
    uint64_t serial_ = 1;
    bool sweepNeeded_ = false;
    bool sweeping_ = false;
    int passDepth_ = 0;
};

}  // namespace Engine
