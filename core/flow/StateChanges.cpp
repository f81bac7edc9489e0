/*
 * Carries out exits and entries for the machines in one fixed order and raises an event for each.
 * The caller's current state and key come in by reference and are updated here.
 */
#include "core/flow/StateChanges.h"

namespace Velmora {

void StateChanges::Leave(const IFSM* machine, WeakTarget<IState>& current, const std::string& key) {
    // A state that is already destroyed reads as null, so it gets neither an exit call nor an
    // exited event.
    if (IState* state = current.Get()) {
        state->OnStateExit();
        OnStateExited.Raise(machine, key);
    }
    current = WeakTarget<IState>();
}

// Going from A to B runs A's OnStateExit, exited(A), entered(B), then B's OnStateEnter. B is held
// before it is entered, so a change requested inside OnStateEnter leaves B and not A.
void StateChanges::Switch(const IFSM* machine, WeakTarget<IState>& current, std::string& key, IState& next,
                          const std::string& nextKey) {
    Leave(machine, current, key);
    current = WeakTarget<IState>(&next);
    key = nextKey;
    OnStateEntered.Raise(machine, key);
    next.OnStateEnter();
}

}  // namespace Velmora
