#include "core/flow/FSMProxy.h"

#include "platform/base/Log.h"

namespace Velmora {

void FSMProxy::StateChangeRequest(const std::string& stateName) const {
    if (!fsm) {
        // A state asked before its machine started it: there is no machine to ask.
        Engine::Log::Error("State change to {0} requested before the state machine was started", stateName);
        return;
    }
    fsm->ChangeState(stateName);
}

}  // namespace Velmora
