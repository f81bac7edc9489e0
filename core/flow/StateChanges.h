// StateChanges: every change of state of the application machine and its sub-machines, for reports
// and traces. Entered is raised before the state's OnStateEnter runs, so a change requested inside
// it is seen as entered, exited, then the next one entered. The machine tells the top machine from
// its sub-machines.
#pragma once

#include <string>

#include "core/WeakTarget.h"
#include "core/flow/IState.h"
#include "platform/base/Event.h"

namespace Velmora {

class IFSM;

class StateChanges {
public:
    StateChanges() = delete;
    static inline Engine::Event<const IFSM*, const std::string&> OnStateEntered;
    static inline Engine::Event<const IFSM*, const std::string&> OnStateExited;

    // The two moves every machine makes, reported here. Leave: the current state, if any, is exited
    // and none is held. Switch: the current one is left, then `next` is held under `nextKey` and
    // entered.
    static void Leave(const IFSM* machine, WeakTarget<IState>& current, const std::string& key);
    static void Switch(const IFSM* machine, WeakTarget<IState>& current, std::string& key, IState& next,
                       const std::string& nextKey);
};

}  // namespace Velmora
