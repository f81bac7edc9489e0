// AnimatorController: the authored state machines an Animator plays — parameters shared by all
// layers, and per layer its named states, each with a length, optional named events at times and
// the transitions that leave it, plus the layer's any-state transitions. A configuration asset
// (assets/**/NAME.asset.json, "type": "AnimatorController"); the format is in
// docs/animator-format.md. One controller may be played by many animators; playing never changes it.
//
// Promises:
//  - a state is known by its full name "Layer.State" and its short name "State"; both are hashed
//    with Animator::StringToHash when the controller is built (OnLoaded, or Build for one made in
//    code) and every lookup at run time goes by those hashes;
//  - Build checks what reading cannot and reports each problem with the file and the JSON pointer
//    (into the loading database's collector, else the log); a bad piece is dropped or read as its
//    default and the rest is kept: a transition to an unknown state, on an unknown parameter, with a
//    condition its parameter's type cannot have, or with neither an exit time nor a condition is
//    dropped; a non-positive or non-finite length is read as 1; an event outside 0..length is
//    moved to the nearest end; a duplicate state, layer or parameter name is dropped; an unknown
//    or empty default state is the layer's first state; a layer without states is reported and
//    plays nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"

namespace Engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;  // for Bool only; a trigger always starts unset

    int nameHash = 0;  // made by Build

    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("type", type);
        v("defaultFloat", defaultFloat);
        v("defaultInt", defaultInt);
        v("defaultBool", defaultBool);
    }
};

// If / IfNot: a bool is true / false, a trigger is set (If only). Greater / Less: a float or int
// against threshold. Equals / NotEqual: an int against threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;

    int parameterIndex = -1;  // made by Build

    template <class V>
    void Visit(V& v) {
        v("parameter", parameter);
        v("mode", mode);
        v("threshold", threshold);
    }
};

struct AnimatorStateTransition {
    std::string to;  // the destination state's short name, in the same layer
    bool hasExitTime = false;
    float exitTime = 1.0f;                      // normalised time of the source state from which it may start
    float duration = 0.0f;                      // seconds
    float offset = 0.0f;                        // normalised time at which the destination starts
    bool canTransitionToSelf = false;           // any-state transitions only: may restart the current state
    std::vector<AnimatorCondition> conditions;  // all must hold

    int destination = -1;  // state index, made by Build

    template <class V>
    void Visit(V& v) {
        v("to", to);
        v("hasExitTime", hasExitTime);
        v("exitTime", exitTime);
        v("duration", duration);
        v("offset", offset);
        v("canTransitionToSelf", canTransitionToSelf);
        v("conditions", conditions);
    }
};

// A named moment of a state; the animator calls the receivers on its object with the name.
struct AnimatorStateEvent {
    std::string name;
    float time = 0.0f;  // seconds into the state

    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("time", time);
    }
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::vector<AnimatorStateEvent> events;            // sorted by time by Build
    std::vector<AnimatorStateTransition> transitions;  // tried in this order

    int fullPathHash = 0;   // StringToHash("Layer.State"), made by Build
    int shortNameHash = 0;  // StringToHash("State")

    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("length", length);
        v("loop", loop);
        v("events", events);
        v("transitions", transitions);
    }
};

struct AnimatorControllerLayer {
    std::string name;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;  // tried before the current state's

    int defaultStateIndex = 0;  // made by Build

    template <class V>
    void Visit(V& v) {
        v("name", name);
        v("defaultState", defaultState);
        v("states", states);
        v("anyStateTransitions", anyStateTransitions);
    }
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    // Checks and indexes the controller (see the promises above); call it after building one in
    // code. A layer without states is kept (layer indices stay as authored) and plays nothing.
    void Build();
    void OnLoaded() override { Build(); }

    // -1 when there is none.
    int FindParameter(int nameHash) const;
    int FindLayer(std::string_view name) const;
    // The state of the layer with this full-path or short-name hash; -1 when there is none.
    int FindState(int layer, int hash) const;

    template <class V>
    void Visit(V& v) {
        v("parameters", parameters);
        v("layers", layers);
    }

private:
    void Report(const std::string& at, const std::string& message) const;
    void BuildTransitions(std::vector<AnimatorStateTransition>& list, const AnimatorControllerLayer& layer,
                          const std::string& at);
};

}  // namespace Engine
