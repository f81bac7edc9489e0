// StateChanges: every change of state of the application machine and its sub-machines, for reports
// and traces. Entered is raised before the state's OnStateEnter runs, so a change requested inside
// it is seen as entered, exited, then the next one entered. The machine tells the top machine from
// its sub-machines.
#pragma once

#include <string>

#include "platform/base/Event.h"

namespace Velmora {

class IFSM;

class StateChanges {
public:
    StateChanges() = delete;
    static inline Engine::Event<const IFSM*, const std::string&> OnStateEntered;
    static inline Engine::Event<const IFSM*, const std::string&> OnStateExited;
};

}  // namespace Velmora
