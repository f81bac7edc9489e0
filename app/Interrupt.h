// InterruptScope: Ctrl-C (SIGINT) and SIGTERM while a run plays. The handler only stores the
// signal's number (all a handler may safely do); the frame loop reads it between frames and ends
// the run as it would at a limit, so the summary, trace and report of the run so far are written.
// After the first signal the default action is back, so a second one ends a stuck process at once.
#pragma once

#include <signal.h>

namespace Velmora::App {

class InterruptScope {
public:
    // Installs the handlers and forgets any earlier interruption.
    InterruptScope();
    // Puts the earlier handlers back.
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

    // The signal that asked the run to end, 0 when none has.
    static int Signal();
    // As if the signal had arrived (a test ending a run from inside it).
    static void Request(int signal);

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

// "SIGINT", "SIGTERM", or the number.
const char* SignalName(int signal);

}  // namespace Velmora::App
