// ComponentState: the base of the states that are components authored on scene objects; the
// machine refers to them and skips them once they are destroyed.
#pragma once

#include "core/flow/IState.h"
#include "platform/scene/Component.h"

namespace Velmora {

class ComponentState : public Engine::Component, public IState {
public:
    void Init(FSMProxy stateProxy) override { proxy = stateProxy; }

protected:
    FSMProxy proxy;
};

}  // namespace Velmora
