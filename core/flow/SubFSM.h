// SubFSM: a state that is itself a machine (the play-chapter state). Entering it enters its
// StartState afresh every time; leaving it leaves its active state and forgets it. A request for a
// key it does not hold passes up to the parent machine, which then leaves the whole sub-machine
// and enters the named state. While the sub-machine is not active its own keys still change its
// active state (a listener subscribed for the whole run can request one at any time).
#pragma once

#include <memory>
#include <string>

#include "core/WeakTarget.h"
#include "core/flow/FSMProxy.h"
#include "core/flow/IFSM.h"
#include "core/flow/IState.h"
#include "core/flow/StateMap.h"

namespace Velmora {

class SubFSM : public IFSM, public IState {
public:
    bool AddState(const std::string& stateName, IState* state);
    bool AddState(const std::string& stateName, std::unique_ptr<IState> state);

    const std::string& StartState() const { return startState; }
    void SetStartState(std::string stateName) { startState = std::move(stateName); }

    // Keeps the parent's proxy and starts its own states with a proxy over itself.
    void Init(FSMProxy parentProxy) override;
    void OnStateEnter() override;
    void OnStateUpdate(float deltaTime) override;
    void OnStateExit() override;

    void ChangeState(const std::string& stateName) override;
    void Tick(float deltaTime) { OnStateUpdate(deltaTime); }

    // Its active state; null while the sub-machine itself is not active.
    IState* CurrentState() const { return currentState.Get(); }
    const StateMap& States() const { return states; }

private:
    StateMap states;
    WeakTarget<IState> currentState;
    std::string currentKey;  // for StateChanges
    FSMProxy proxy;          // the parent's
    FSMProxy ownProxy;       // handed to its own states
    std::string startState;
};

}  // namespace Velmora
