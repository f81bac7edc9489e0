// States of the tests' own: they record every call into a shared trace and can run a hook inside
// OnStateEnter (to request a change from there).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/flow/ComponentState.h"
#include "core/flow/State.h"

namespace CoreTesting {

using Trace = std::vector<std::string>;

template <class Base>
class TraceStateOf : public Base {
public:
    TraceStateOf(std::string stateName, Trace& sharedTrace) : name(std::move(stateName)), trace(&sharedTrace) {}

    void Init(Velmora::FSMProxy proxy) override {
        Base::Init(proxy);
        trace->push_back(name + ".init");
    }
    void OnStateEnter() override {
        trace->push_back(name + ".enter");
        if (onEnter) {
            onEnter();
            trace->push_back(name + ".enter-returned");
        }
    }
    void OnStateUpdate(float deltaTime) override { updates.push_back(deltaTime); }
    void OnStateExit() override { trace->push_back(name + ".exit"); }

    // Asks this state's machine for a change, as a state does.
    void Request(const std::string& key) { this->proxy.StateChangeRequest(key); }

    std::string name;
    Trace* trace;
    std::function<void()> onEnter;
    std::vector<float> updates;
};

using PlainState = TraceStateOf<Velmora::State>;
using ComponentTraceState = TraceStateOf<Velmora::ComponentState>;

}  // namespace CoreTesting
