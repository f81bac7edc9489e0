// State: the base of the plain states, which the machine builder creates and the machine owns.
// A plain state that subscribes to events for the whole run unsubscribes in its destructor.
#pragma once

#include "core/flow/IState.h"

namespace Velmora {

class State : public IState {
public:
    void Init(FSMProxy stateProxy) override { proxy = stateProxy; }

protected:
    FSMProxy proxy;
};

}  // namespace Velmora
