/*
 * Routes state changes between a nested machine and its parent. Its own states get a proxy to this
 * machine, so their requests reach ChangeState here first. States have to be added before Init to
 * receive that proxy.
 */
#include "core/flow/SubFSM.h"

#include "core/flow/StateChanges.h"

namespace Velmora {

bool SubFSM::AddState(const std::string& stateName, IState* state) { return states.Add(stateName, state); }

bool SubFSM::AddState(const std::string& stateName, std::unique_ptr<IState> state) {
    return states.Add(stateName, std::move(state));
}

void SubFSM::Init(FSMProxy parentProxy) {
    proxy = parentProxy;
    ownProxy = FSMProxy(this);
    states.ForEach([this](const std::string&, IState& state) { state.Init(ownProxy); });
}

// A start key that is not held goes to the parent, like any other request.
void SubFSM::OnStateEnter() { ChangeState(startState); }

void SubFSM::OnStateUpdate(float deltaTime) {
    if (IState* current = currentState.Get()) current->OnStateUpdate(deltaTime);
}

void SubFSM::OnStateExit() { StateChanges::Leave(this, currentState, currentKey); }

void SubFSM::ChangeState(const std::string& stateName) {
    // Looked up before anything is left, so an unknown key does not itself disturb the active
    // state.
    IState* next = states.Find(stateName);
    if (!next) {
        proxy.StateChangeRequest(stateName);
        return;
    }
    // Asking for the key of the active state exits that state and enters it again.
    StateChanges::Switch(this, currentState, currentKey, *next, stateName);
}

}  // namespace Velmora
