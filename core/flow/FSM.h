// FSM: the top-level application state machine, a component in the application's first scene.
// It is disabled from creation until Init, so nothing ticks before the machine has started; from
// then on it passes every frame's game-time delta to the active state. Changes are synchronous and
// may nest: a state that requests a change inside its OnStateEnter is exited and the next state is
// entered before that OnStateEnter returns. An unknown key is refused with "Invalid state name: ".
#pragma once

#include <memory>
#include <string>

#include "core/WeakTarget.h"
#include "core/flow/FSMProxy.h"
#include "core/flow/IFSM.h"
#include "core/flow/IState.h"
#include "core/flow/StateMap.h"
#include "platform/scene/Component.h"

namespace Velmora {

class FSM : public Engine::Component, public IFSM {
public:
    // Registers a state under its key; a key registered twice is refused (a builder error).
    // The first form refers to a component state, the second owns a plain state or a sub-machine.
    bool AddState(const std::string& stateName, IState* state);
    bool AddState(const std::string& stateName, std::unique_ptr<IState> state);

    const std::string& StartState() const { return startState; }
    void SetStartState(std::string stateName) { startState = std::move(stateName); }

    // Starts the machine: Init of every state with this machine's proxy in registration order,
    // the change to StartState, then per-frame ticking.
    void Init();
    void ChangeState(const std::string& stateName) override;
    void Tick(float deltaTime);

    // The active state, or null before Init (and when a destroyed component state was active).
    IState* CurrentState() const { return currentState.Get(); }
    const StateMap& States() const { return states; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V&) {}

private:
    StateMap states;
    WeakTarget<IState> currentState;
    std::string currentKey;  // for StateChanges
    std::string startState;
    FSMProxy proxy;
};

}  // namespace Velmora
