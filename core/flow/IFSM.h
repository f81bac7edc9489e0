// IFSM: a state machine that a state can ask for a change of state by key.
#pragma once

#include <string>

namespace Velmora {

class IFSM {
public:
    virtual ~IFSM() = default;
    virtual void ChangeState(const std::string& stateName) = 0;
};

}  // namespace Velmora
