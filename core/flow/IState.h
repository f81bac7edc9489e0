// IState: a state of the application machine. The machine calls Init once with its proxy when it
// starts, then OnStateEnter / OnStateExit around each stay and OnStateUpdate every frame in between.
// A state asks for a change only through its proxy, and as the last thing it does: the change
// happens inside that call.
#pragma once

#include "core/flow/FSMProxy.h"

namespace Velmora {

class IState {
public:
    virtual ~IState() = default;
    virtual void Init(FSMProxy proxy) = 0;
    virtual void OnStateEnter() = 0;
    virtual void OnStateUpdate(float deltaTime) = 0;
    virtual void OnStateExit() = 0;
};

}  // namespace Velmora
