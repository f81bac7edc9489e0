/*
 * Turns an authored controller into one that can be run by index and hash. Build settles the
 * parameters first, then in each layer the states, then the transitions, because a transition
 * stores the positions of its destination and of its conditions' parameters, and a later erase
 * would shift them. Pieces that cannot be used are erased and bad numbers replaced, each with a
 * Report that says where. The Find methods are linear scans that give the first match or -1;
 * FindParameter and FindState also resolve names for Build.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

namespace Engine {

VELMORA_ASSET(AnimatorController);
VELMORA_RECORD(AnimatorControllerParameter);
VELMORA_RECORD(AnimatorCondition);
VELMORA_RECORD(AnimatorStateTransition);
VELMORA_RECORD(AnimatorStateEvent);
VELMORA_RECORD(AnimatorState);
VELMORA_RECORD(AnimatorControllerLayer);
VELMORA_ENUM(AnimatorControllerParameterType, (Float, Int, Bool, Trigger));
VELMORA_ENUM(AnimatorConditionMode, (If, IfNot, Greater, Less, Equals, NotEqual));

namespace {

const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float:
            return "Float";
        case AnimatorControllerParameterType::Int:
            return "Int";
        case AnimatorControllerParameterType::Bool:
            return "Bool";
        case AnimatorControllerParameterType::Trigger:
            return "Trigger";
    }
    // Reached only by a value outside the enumerators, so a message can still be formatted.
    return "?";
}

const char* ModeName(AnimatorConditionMode m) {
    switch (m) {
        case AnimatorConditionMode::If:
            return "If";
        case AnimatorConditionMode::IfNot:
            return "IfNot";
        case AnimatorConditionMode::Greater:
            return "Greater";
        case AnimatorConditionMode::Less:
            return "Less";
        case AnimatorConditionMode::Equals:
            return "Equals";
        case AnimatorConditionMode::NotEqual:
            return "NotEqual";
    }
    return "?";
}

// A trigger takes only If, so a transition can wait for it to be set but not for it to be unset.
// The pairs must agree with the text of FittingModes, which is shown when this returns false. A
// type outside the enumerators fits nothing, and the transition is then dropped.
bool ModeFits(AnimatorControllerParameterType type, AnimatorConditionMode mode) {
    using T = AnimatorControllerParameterType;
    using M = AnimatorConditionMode;
    switch (type) {
        case T::Trigger:
            return mode == M::If;
        case T::Bool:
            return mode == M::If || mode == M::IfNot;
        case T::Float:
            return mode == M::Greater || mode == M::Less;
        case T::Int:
            return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEqual;
    }
    return false;
}

const char* FittingModes(AnimatorControllerParameterType type) {
    switch (type) {
        case AnimatorControllerParameterType::Trigger:
            return "If";
        case AnimatorControllerParameterType::Bool:
            return "If or IfNot";
        case AnimatorControllerParameterType::Float:
            return "Greater or Less";
        case AnimatorControllerParameterType::Int:
            return "Greater, Less, Equals or NotEqual";
    }
    return "?";
}

// The finite test turns away infinity, which would pass the comparison alone; NaN fails both.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

}  // namespace

// A controller without a key is reported under its name. The collector is used only while a
// current database has one active, so Build can also run outside a load, with its problems going
// to the log.
void AnimatorController::Report(const std::string& at, const std::string& message) const {
    const std::string file = GetKey().empty() ? GetName() : GetKey() + ".asset.json";
    AssetDatabase* database = AssetDatabase::Current();
    if (ContentDiagnostics* collector = database ? database->ActiveCollector() : nullptr)
        collector->Error(file, at, message);
    else Log::Error("{0}: {1}: {2}", file, at, message);
}

// The result is a position in parameters, the same number a condition keeps in parameterIndex, so
// it holds only while that list is unchanged.
int AnimatorController::FindParameter(int nameHash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// Compares the text, not a hash; of two layers with the same name, the first is found.
int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

// One hash serves both forms: "Base.FadeIn" matches by full path and "FadeIn" by short name. A
// layer out of range, including -1, gives -1 like an unknown state.
int AnimatorController::FindState(int layer, int hash) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) return -1;
    const auto& states = layers[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].fullPathHash == hash || states[i].shortNameHash == hash) return static_cast<int>(i);
    return -1;
}

// Every hash and index is written afresh from the names, so Build must run again after the lists
// or names change. Erasing moves the later elements, so positions taken before it are stale
// afterwards.
void AnimatorController::Build() {
    // Parameters: a name hashes to the id code uses, so two names may not share one.
    for (size_t i = 0; i < parameters.size();) {
        AnimatorControllerParameter& p = parameters[i];
        const std::string at = fmt::format("/parameters/{0}", i);
        // Hashed before the checks because the search below compares hashes. Equal hashes cover
        // both a repeated name and two different names with one id; the names are compared only to
        // choose the message.
        p.nameHash = Animator::StringToHash(p.name);
        std::string problem;
        if (p.name.empty()) problem = "a parameter needs a name";
        for (size_t j = 0; j < i && problem.empty(); ++j)
            if (parameters[j].nameHash == p.nameHash)
                problem = parameters[j].name == p.name
                              ? fmt::format("the parameter '{0}' is listed twice (first at /parameters/{1})", p.name, j)
                              : fmt::format("the parameter '{0}' has the same id as '{1}'; rename one", p.name,
                                            parameters[j].name);
        if (!problem.empty()) {
            Report(at, problem + "; it is left out");
            parameters.erase(parameters.begin() + static_cast<std::ptrdiff_t>(i));
            // The next parameter has moved into position i, so i must not advance.
            continue;
        }
        ++i;
    }

    if (layers.empty()) Report("/layers", "a controller needs at least one layer; it plays nothing");
    for (size_t l = 0; l < layers.size(); ++l) {
        AnimatorControllerLayer& layer = layers[l];
        const std::string at = fmt::format("/layers/{0}", l);
        // The name must be settled before the states are hashed, as it is part of their full path:
        // a nameless third layer becomes "Layer2" and its state "Idle" hashes as "Layer2.Idle".
        if (layer.name.empty()) {
            layer.name = fmt::format("Layer{0}", l);
            Report(at + "/name", fmt::format("a layer needs a name; '{0}' is used", layer.name));
        }
        // A repeated name is only reported. The layer stays, so the indices of the layers after it
        // do not shift.
        for (size_t j = 0; j < l; ++j)
            if (layers[j].name == layer.name)
                Report(at + "/name",
                       fmt::format("the layer name '{0}' is used twice (also /layers/{1}); states are found "
                                   "in the first",
                                   layer.name, j));

        // States, with their hashes; the indices of the kept ones are what transitions point at.
        std::vector<size_t> readAt;  // where each kept state stands in the file
        // s is the position among the kept states, read the position as authored. If state 0 is
        // dropped, the next one is handled at s = 0 but still reported as /states/1, where the
        // author finds it.
        for (size_t s = 0, read = 0; s < layer.states.size(); ++read) {
            AnimatorState& state = layer.states[s];
            const std::string stateAt = fmt::format("{0}/states/{1}", at, read);
            std::string problem;
            if (state.name.empty()) problem = "a state needs a name";
            for (size_t j = 0; j < s && problem.empty(); ++j)
                if (layer.states[j].name == state.name)
                    problem = fmt::format("the state '{0}' is listed twice in the layer", state.name);
            if (!problem.empty()) {
                Report(stateAt + "/name", problem + "; it is left out");
                layer.states.erase(layer.states.begin() + static_cast<std::ptrdiff_t>(s));
                continue;
            }
            state.fullPathHash = Animator::StringToHash(layer.name + "." + state.name);
            state.shortNameHash = Animator::StringToHash(state.name);
            // Must come before the events, whose times are checked against this length.
            if (!Positive(state.length)) {
                Report(stateAt + "/length",
                       fmt::format("expected a length in seconds above 0, got {0}; 1 is used", state.length));
                state.length = 1.0f;
            }
            for (size_t e = 0, readEvent = 0; e < state.events.size(); ++readEvent) {
                AnimatorStateEvent& ev = state.events[e];
                const std::string eventAt = fmt::format("{0}/events/{1}", stateAt, readEvent);
                if (ev.name.empty()) {
                    Report(eventAt + "/name", "an event needs a name; it is left out");
                    state.events.erase(state.events.begin() + static_cast<std::ptrdiff_t>(e));
                    continue;
                }
                // Written as a negated range so that NaN also lands here. With a length of 2, a
                // time of 2.5 moves to 2, while -1 and NaN move to 0.
                if (!(ev.time >= 0.0f && ev.time <= state.length)) {
                    const float moved = ev.time > state.length ? state.length : 0.0f;
                    Report(eventAt + "/time",
                           fmt::format("expected a time within the state's length (0 to {0}), got {1}; "
                                       "{2} is used",
                                       state.length, ev.time, moved));
                    ev.time = moved;
                }
                ++e;
            }
            // The stable sort keeps events with equal times in authored order, including those
            // just moved to the same end.
            std::stable_sort(state.events.begin(), state.events.end(),
                             [](const AnimatorStateEvent& a, const AnimatorStateEvent& b) { return a.time < b.time; });
            readAt.push_back(read);
            ++s;
        }
        if (layer.states.empty()) Report(at + "/states", "the layer has no states; it plays nothing");

        // Stays 0 for a layer without states too, so it is a valid position only when states is
        // not empty.
        layer.defaultStateIndex = 0;
        if (!layer.defaultState.empty()) {
            const int found = FindState(static_cast<int>(l), Animator::StringToHash(layer.defaultState));
            // The name is compared as well because FindState also accepts a full path or a
            // different name with the same hash. The default must therefore be the short name:
            // "Base.Idle" is found by its hash but turned away here.
            if (found >= 0 && layer.states[static_cast<size_t>(found)].name == layer.defaultState) {
                layer.defaultStateIndex = found;
            } else if (!layer.states.empty()) {
                Report(at + "/defaultState", fmt::format("the layer has no state '{0}'; its first state '{1}' is used",
                                                         layer.defaultState, layer.states.front().name));
            }
        }

        // The layer's states are final from here on, so the destinations stored now stay right.
        // Only the transition lists shrink in these calls.
        BuildTransitions(layer.anyStateTransitions, layer, at + "/anyStateTransitions");
        for (size_t s = 0; s < layer.states.size(); ++s)
            BuildTransitions(layer.states[s].transitions, layer,
                             fmt::format("{0}/states/{1}/transitions", at, readAt[s]));
    }
}

void AnimatorController::BuildTransitions(std::vector<AnimatorStateTransition>& list,
                                          const AnimatorControllerLayer& layer, const std::string& at) {
    // As with the states, t counts the kept transitions and read the authored ones, so reports
    // keep pointing at the authored place.
    for (size_t t = 0, read = 0; t < list.size(); ++read) {
        AnimatorStateTransition& tr = list[t];
        const std::string trAt = fmt::format("{0}/{1}", at, read);
        std::string problem;
        std::string where = trAt;
        // Cleared first so that an index from an earlier Build cannot survive. Kept state names
        // are unique and not empty, so at most one state matches, and an empty destination matches
        // none.
        tr.destination = -1;
        for (size_t s = 0; s < layer.states.size(); ++s)
            if (layer.states[s].name == tr.to) tr.destination = static_cast<int>(s);
        if (tr.destination < 0) {
            where = trAt + "/to";
            problem = tr.to.empty() ? std::string("a transition needs a destination state")
                                    : fmt::format("the layer has no state '{0}'", tr.to);
        }
        // Stops at the first problem, so a dropped transition gives one report. A kept one has
        // passed this loop to its end, and each of its conditions has a valid parameterIndex.
        for (size_t c = 0; c < tr.conditions.size() && problem.empty(); ++c) {
            AnimatorCondition& cond = tr.conditions[c];
            cond.parameterIndex = FindParameter(Animator::StringToHash(cond.parameter));
            // The hash alone could lead to another parameter that shares the id, so the name must
            // match too.
            if (cond.parameterIndex < 0 ||
                parameters[static_cast<size_t>(cond.parameterIndex)].name != cond.parameter) {
                where = fmt::format("{0}/conditions/{1}/parameter", trAt, c);
                problem = fmt::format("the controller has no parameter '{0}'", cond.parameter);
            } else if (const auto type = parameters[static_cast<size_t>(cond.parameterIndex)].type;
                       !ModeFits(type, cond.mode)) {
                where = fmt::format("{0}/conditions/{1}/mode", trAt, c);
                problem = fmt::format("the {0} parameter '{1}' takes {2}, not {3}", TypeName(type), cond.parameter,
                                      FittingModes(type), ModeName(cond.mode));
            }
        }
        if (problem.empty() && !tr.hasExitTime && tr.conditions.empty()) {
            where = trAt;
            problem = "a transition needs an exit time or a condition (it would start in every frame)";
        }
        if (!problem.empty()) {
            Report(where, problem + "; the transition is left out");
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(t));
            continue;
        }
        // Runs only for kept transitions. Negative, NaN and infinite values become 0, but there is
        // no upper limit: an exit time of 2.5 stays, which for a looping state lies halfway
        // through its third loop.
        auto nonNegative = [&](float& value, const char* field, const char* what) {
            if (std::isfinite(value) && value >= 0.0f) return;
            Report(fmt::format("{0}/{1}", trAt, field),
                   fmt::format("expected {0} of 0 or more, got {1}; 0 is used", what, value));
            value = 0.0f;
        };
        nonNegative(tr.exitTime, "exitTime", "a normalised time");
        nonNegative(tr.duration, "duration", "a duration in seconds");
        nonNegative(tr.offset, "offset", "a normalised time");
        ++t;
    }
}

}  // namespace Engine
