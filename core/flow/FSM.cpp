/*
 * Keeps one state active at a time, found by key in a map, and passes each frame's clock delta to
 * it. Init gives the states a proxy that points back at this machine, so a state's request arrives
 * again at ChangeState. ChangeState and OnDestroy both leave the transition to StateChanges, which
 * works on currentState and currentKey.
 */
#include "core/flow/FSM.h"

#include "core/flow/StateChanges.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"

namespace Velmora {

bool FSM::AddState(const std::string& stateName, IState* state) { return states.Add(stateName, state); }

bool FSM::AddState(const std::string& stateName, std::unique_ptr<IState> state) {
    return states.Add(stateName, std::move(state));
}

void FSM::Init() {
    proxy = FSMProxy(this);
    // Every state gets its proxy before the first change, because the start state may already
    // request another state while it is being entered.
    states.ForEach([this](const std::string&, IState& state) { state.Init(proxy); });
    ChangeState(startState);
    SetEnabled(true);
}

void FSM::ChangeState(const std::string& stateName) {
    IState* next = states.Find(stateName);
    if (!next) {
        Engine::Log::Error("Invalid state name: {0}", stateName);
        return;
    }
    StateChanges::Switch(this, currentState, currentKey, *next, stateName);
}

void FSM::Tick(float deltaTime) {
    if (IState* current = currentState.Get()) current->OnStateUpdate(deltaTime);
}

// The machine starts disabled; Init enables it.
void FSM::Awake() { SetEnabled(false); }

void FSM::Update() { Tick(GetGameObject()->GetWorld()->GetClock().DeltaTime()); }

void FSM::OnDestroy() { StateChanges::Leave(this, currentState, currentKey); }

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::FSM);
