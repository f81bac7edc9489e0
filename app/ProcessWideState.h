// ProcessWideState: every piece of the system that lives for the process rather than for one run —
// static settings, static caches, static events, current-instance pointers — and the one call that
// puts them all back as a fresh process has them. A run session (RunSession) makes that call when it
// starts and when it ends, so a second run in one process starts where the first one did.
//
// Adding a singleton or any other static state: add its line to the table in ProcessWideState.cpp.
// Instances that a component sets when it wakes and clears when it is destroyed go in the second
// table there: they are not reset from outside (their component owns them); one still set when a
// session starts or ends is reported, because it points into a world that is gone.
// Main thread only.
#pragma once

#include <span>

namespace Velmora::App {

struct ProcessWidePiece {
    const char* name;
    void (*reset)();  // back to how a fresh process has it
};

struct ComponentInstance {
    const char* name;
    bool (*isSet)();
};

std::span<const ProcessWidePiece> ProcessWidePieces();
std::span<const ComponentInstance> ComponentInstances();

// Resets every piece, then reports (one error each) the component instances still set.
void ResetProcessWideState();

}  // namespace Velmora::App
