/*
 * Records SIGINT and SIGTERM in one process-wide variable for the lifetime of a scope object, for
 * other code to poll through Signal.
 */
#include "app/Interrupt.h"

#include <csignal>

namespace Velmora::App {

namespace {

// A volatile sig_atomic_t is what the language lets a handler write.
volatile std::sig_atomic_t gSignal = 0;

extern "C" void OnInterrupt(int signal) { gSignal = signal; }

}  // namespace

InterruptScope::InterruptScope() {
    // Cleared before the handlers go in, so a signal that arrives during installation is kept.
    gSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // The reset is per signal: SIGTERM after a SIGINT is still caught, and its number replaces the
    // first.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
}

InterruptScope::~InterruptScope() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
}

int InterruptScope::Signal() { return gSignal; }

void InterruptScope::Request(int signal) { gSignal = signal; }

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "a signal";
    }
}

}  // namespace Velmora::App
