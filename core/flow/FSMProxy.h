// FSMProxy: how a state asks the machine that owns it for a change of state. States never call
// each other or their machine directly; each holds the proxy of its own machine.
#pragma once

#include <string>

#include "core/flow/IFSM.h"

namespace Velmora {

class FSMProxy {
public:
    FSMProxy() = default;
    explicit FSMProxy(IFSM* machine) : fsm(machine) {}

    // Asks the machine to change to the state registered under stateName.
    void StateChangeRequest(const std::string& stateName) const;

    IFSM* fsm = nullptr;
};

}  // namespace Velmora
