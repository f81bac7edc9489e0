/*
 * Runs the layered state machines of an AnimatorController and sends the timed events of their
 * states to components on the same GameObject. Each layer has a cursor into its current state and,
 * while a transition runs, a second one into the source state. A world's animation stage calls
 * Advance, which moves the cursors, fires the events they passed and then looks for a transition
 * to start. Parameter setters only store values, which the transition conditions read on a later
 * check. Public calls go through Sync first, so the run state is rebuilt whenever the controller
 * pointer has changed. Event receivers may call back into the Animator, and epoch_ and the layer's
 * generation reveal that.
 */
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace Engine {

VELMORA_COMPONENT(Animator);

namespace {

// A frame longer than this many loops of a looping state fires the events of its last loops only.
constexpr double MAX_LOOPS_PER_ADVANCE = 16.0;

// The hash is shown only when the caller gave no text: an empty name with id 7 gives "with id 7",
// the name Run gives "'Run'".
std::string Named(std::string_view name, int id) {
    return name.empty() ? fmt::format("with id {0}", id) : fmt::format("'{0}'", name);
}

const char* WithArticle(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float:
            return "a Float";
        case AnimatorControllerParameterType::Int:
            return "an Int";
        case AnimatorControllerParameterType::Bool:
            return "a Bool";
        case AnimatorControllerParameterType::Trigger:
            return "a Trigger";
    }
    // Reached only by a value outside the four cases. With no default label, a compiler can warn
    // when an enumerator is added and not handled.
    return "?";
}

}  // namespace

// Matches the full path or the short name. An info with both hashes zero describes no state, so it
// matches nothing, even a name that hashes to 0.
bool AnimatorStateInfo::IsName(std::string_view name) const {
    if (fullPathHash == 0 && shortNameHash == 0) return false;
    const int hash = Animator::StringToHash(name);
    return hash == fullPathHash || hash == shortNameHash;
}

// ---------------------------------------------------------------- controller and layers

void Animator::SetController(AnimatorController* newController) {
    // Rebuilds even when the same controller is set again, which restarts the layers and puts the
    // parameters back to their defaults.
    controller = newController;
    builtFor_ = controller.Get();
    Rebuild();
}

// Catches a controller assigned directly to the field, without SetController. Only the pointer is
// compared, so a change inside the same controller causes no rebuild. A null result means that
// layers_ and values_ are empty.
const AnimatorController* Animator::Sync() const {
    const AnimatorController* c = controller.Get();
    if (c != builtFor_) {
        // Must come before Rebuild, which reads builtFor_ and not the field.
        builtFor_ = c;
        Rebuild();
    }
    return c;
}

void Animator::Rebuild() const {
    // Tells an Advance or FireEvents further up the call stack that the layers and values it was
    // working on have been replaced.
    ++epoch_;
    const AnimatorController* c = builtFor_;
    layers_.assign(c ? c->layers.size() : 0, LayerRun{});
    values_.assign(c ? c->parameters.size() : 0, Value{});
    if (!c) return;
    for (size_t i = 0; i < c->parameters.size(); ++i) {
        const AnimatorControllerParameter& p = c->parameters[i];
        values_[i].f = p.defaultFloat;
        values_[i].i = p.defaultInt;
        // A trigger starts unset, whatever its defaultBool says.
        values_[i].b = p.type == AnimatorControllerParameterType::Bool && p.defaultBool;
    }
    for (size_t l = 0; l < c->layers.size(); ++l) {
        const AnimatorControllerLayer& layer = c->layers[l];
        if (layer.states.empty()) continue;
        // A negative index becomes a huge size_t and fails the comparison, so one test covers both
        // ends: -1, or 5 with three states, falls back to state 0.
        const size_t index = static_cast<size_t>(layer.defaultStateIndex) < layer.states.size()
                                 ? static_cast<size_t>(layer.defaultStateIndex)
                                 : 0;
        layers_[l].current.state = static_cast<int>(index);
        Enter(layers_[l].current, layer.states[index], 0.0f);
    }
}

int Animator::LayerCount() const {
    Sync();
    return static_cast<int>(layers_.size());
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    const AnimatorController* c = Sync();
    return c ? c->FindLayer(layerName) : -1;
}

// Silent without a controller, an error in the log for a bad index. A non-null result also
// guarantees that builtFor_ is set, which the info getters rely on. The pointer is good only until
// the next rebuild.
const Animator::LayerRun* Animator::Layer(int layer) const {
    const AnimatorController* c = Sync();
    if (!c) return nullptr;
    if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) {
        Log::Error(LogContext(GetGameObject()),
                   "Animator on '{0}': there is no layer {1} (the controller '{2}' has {3})",
                   GetGameObject() ? GetGameObject()->GetName() : GetName(), layer, c->GetName(), layers_.size());
        return nullptr;
    }
    return &layers_[static_cast<size_t>(layer)];
}

// ---------------------------------------------------------------- parameters

int Animator::Parameter(int id, std::string_view name, AnimatorControllerParameterType a,
                        AnimatorControllerParameterType b, const char* wanted) const {
    // Finds the parameter and checks its type against the two accepted ones, a and b; callers that
    // accept one type pass it twice. The index returned fits both the controller's parameters and
    // values_. After -1, setters do nothing and getters return zero or false.
    const AnimatorController* c = Sync();
    if (!c) return -1;
    const std::string& object = GetGameObject() ? GetGameObject()->GetName() : GetName();
    const int index = c->FindParameter(id);
    if (index < 0) {
        Log::Warning(LogContext(GetGameObject()), "Animator on '{0}': the controller '{1}' has no parameter {2}",
                     object, c->GetName(), Named(name, id));
        return -1;
    }
    const AnimatorControllerParameter& p = c->parameters[static_cast<size_t>(index)];
    if (p.type != a && p.type != b) {
        Log::Warning(LogContext(GetGameObject()), "Animator on '{0}': the parameter '{1}' is {2}, not {3}", object,
                     p.name, WithArticle(p.type), wanted);
        return -1;
    }
    return index;
}

// Logs nothing, so it can be used to probe for a parameter that may be absent.
bool Animator::HasParameter(int id) const {
    const AnimatorController* c = Sync();
    return c && c->FindParameter(id) >= 0;
}

void Animator::SetFloat(int id, float value, std::string_view name) {
    using T = AnimatorControllerParameterType;
    if (int i = Parameter(id, name, T::Float, T::Float, "a Float"); i >= 0) values_[static_cast<size_t>(i)].f = value;
}

float Animator::GetFloat(int id, std::string_view name) const {
    using T = AnimatorControllerParameterType;
    const int i = Parameter(id, name, T::Float, T::Float, "a Float");
    return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}

void Animator::SetInteger(int id, int value, std::string_view name) {
    using T = AnimatorControllerParameterType;
    if (int i = Parameter(id, name, T::Int, T::Int, "an Int"); i >= 0) values_[static_cast<size_t>(i)].i = value;
}

int Animator::GetInteger(int id, std::string_view name) const {
    using T = AnimatorControllerParameterType;
    const int i = Parameter(id, name, T::Int, T::Int, "an Int");
    return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}

void Animator::SetBool(int id, bool value, std::string_view name) {
    using T = AnimatorControllerParameterType;
    // Triggers share the b field with bools and are accepted here too, while SetTrigger refuses a
    // Bool.
    if (int i = Parameter(id, name, T::Bool, T::Trigger, "a Bool"); i >= 0) values_[static_cast<size_t>(i)].b = value;
}

bool Animator::GetBool(int id, std::string_view name) const {
    using T = AnimatorControllerParameterType;
    const int i = Parameter(id, name, T::Bool, T::Trigger, "a Bool");
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}

void Animator::SetTrigger(int id, bool set, std::string_view name) {
    using T = AnimatorControllerParameterType;
    // The trigger stays set until a transition that names it in its conditions starts, or until it
    // is cleared by a call.
    if (int i = Parameter(id, name, T::Trigger, T::Trigger, "a Trigger"); i >= 0)
        values_[static_cast<size_t>(i)].b = set;
}

// ---------------------------------------------------------------- states

void Animator::Enter(Cursor& cursor, const AnimatorState& state, float normalizedTime) {
    // Converts from state lengths to the unit of length: 0.25 in a state of length 2 gives 0.5. A
    // negative or NaN start becomes 0.
    cursor.time = static_cast<double>(normalizedTime > 0.0f ? normalizedTime : 0.0f) * state.length;
    // Events before the starting point count as passed. The fresh flag still lets one exactly at
    // the starting point fire, which the half-open window in FireEvents would otherwise miss.
    cursor.firedTo = cursor.time;
    cursor.fresh = true;
}

// Switches at once, without blending, and restarts the state even if it is already the current
// one.
void Animator::Play(int hash, int layer, float normalizedTime, std::string_view name) {
    const AnimatorController* c = Sync();
    const std::string& object = GetGameObject() ? GetGameObject()->GetName() : GetName();
    if (!c) {
        Log::Warning(LogContext(GetGameObject()), "Animator on '{0}': no controller to play the state {1} from", object,
                     Named(name, hash));
        return;
    }
    int foundLayer = -1, found = -1;
    if (layer >= 0) {
        // Layer has already logged the bad index.
        if (Layer(layer) == nullptr) return;
        foundLayer = layer;
        found = c->FindState(layer, hash);
    } else {
        // A negative layer searches the layers in order, and the first one holding the state wins.
        for (size_t l = 0; l < c->layers.size() && found < 0; ++l) {
            found = c->FindState(static_cast<int>(l), hash);
            foundLayer = static_cast<int>(l);
        }
    }
    if (found < 0) {
        Log::Warning(LogContext(GetGameObject()), "Animator on '{0}': the controller '{1}' has no state {2}{3}", object,
                     c->GetName(), Named(name, hash), layer >= 0 ? fmt::format(" in layer {0}", layer) : std::string());
        return;
    }
    LayerRun& run = layers_[static_cast<size_t>(foundLayer)];
    run.current.state = found;
    Enter(run.current, c->layers[static_cast<size_t>(foundLayer)].states[static_cast<size_t>(found)], normalizedTime);
    run.source.state = -1;
    run.inTransition = false;
    // Exit points before the starting time are not made up for, but one exactly at it still counts
    // because of checkFresh.
    run.checkedTo = run.current.time;
    run.checkFresh = true;
    // If this call came from an event receiver, FireEvents sees the new number and stops sending
    // the old state's events.
    ++run.generation;
}

// During a transition this describes the destination, because StartTransition makes it the current
// state right away.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    const LayerRun* run = Layer(layer);
    if (!run || run->current.state < 0) return info;
    const AnimatorState& s =
        builtFor_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run->current.state)];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.shortNameHash;
    info.length = s.length;
    info.loop = s.loop;
    // Not wrapped, so the whole part counts the loops done: time 5 in a state of length 2 gives
    // 2.5.
    info.normalizedTime = static_cast<float>(run->current.time / s.length);
    return info;
}

bool Animator::IsInTransition(int layer) const {
    const LayerRun* run = Layer(layer);
    return run && run->inTransition;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    AnimatorTransitionInfo info;
    const LayerRun* run = Layer(layer);
    if (!run || !run->inTransition) return info;
    // While inTransition is set, source.state is a real index and duration is above zero, so
    // neither the lookup nor the division below needs a check.
    info.sourceFullPathHash =
        builtFor_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(run->source.state)].fullPathHash;
    info.duration = static_cast<float>(run->duration);
    info.normalizedTime = static_cast<float>(run->elapsed / run->duration);
    return info;
}

// ---------------------------------------------------------------- advancing

void Animator::Awake() { Sync(); }

void Animator::OnEnable() {
    World* w = GetGameObject() ? GetGameObject()->GetWorld() : nullptr;
    // A second call in the same world must not subscribe again, or each frame would be advanced
    // twice.
    if (!w || subscribedWorld_ == w) return;
    w->onEvaluateAnimation.Subscribe(this, &Animator::OnAnimationStage);
    subscribedWorld_ = w;
}

void Animator::OnDisable() {
    // Uses the remembered world, not the object's present one, so the call reaches the world that
    // holds the subscription.
    if (subscribedWorld_) subscribedWorld_->onEvaluateAnimation.Unsubscribe(this, &Animator::OnAnimationStage);
    subscribedWorld_ = nullptr;
}

void Animator::OnAnimationStage() { Advance(subscribedWorld_->GetClock().DeltaTime()); }

void Animator::Advance(float deltaTime) {
    if (!Sync()) return;
    // A negative or NaN speed acts as 0. The layers are still processed then, so the events at a
    // state's starting point fire and transitions are checked even when no time passes.
    const double dt = static_cast<double>(deltaTime) * (speed > 0.0f ? speed : 0.0f);
    // Read after Sync, so a rebuild done there is not taken for one caused by a receiver.
    const uint32_t epoch = epoch_;
    for (size_t l = 0; l < layers_.size(); ++l) {
        if (layers_[l].current.state < 0) continue;
        if (layers_[l].inTransition) {
            // The source state keeps playing and firing its events during the blend, ahead of
            // those of the destination.
            layers_[l].source.time += dt;
            const Fired f = FireEvents(l, true);
            if (f == Fired::Stop) return;
            // A receiver has put this layer into another state, which begins to move on the next
            // advance.
            if (f == Fired::LayerChanged) continue;
        }
        layers_[l].current.time += dt;
        const Fired f = FireEvents(l, false);
        if (f == Fired::Stop) return;
        if (f == Fired::LayerChanged) continue;
        LayerRun& run = layers_[l];
        if (run.inTransition) {
            run.elapsed += dt;
            if (run.elapsed >= run.duration) {
                run.inTransition = false;
                run.source.state = -1;
            }
        }
        // A running transition is never interrupted by another one, but the next may start in the
        // same advance that ends it. At most one starts per layer and advance, and time beyond the
        // exit point is not carried into the new state.
        if (!run.inTransition) TryTransition(l);
        if (epoch != epoch_) return;
    }
}

// Sends the events between the last fired time and the cursor's time, excluding the start and
// including the end, so an event on a frame boundary fires once. Going from 0.4 to 0.6 fires an
// event at 0.6, while one at 0.4 went out the time before.
Animator::Fired Animator::FireEvents(size_t layer, bool source) {
    LayerRun& run = layers_[layer];
    Cursor& cursor = source ? run.source : run.current;
    const AnimatorState& state = builtFor_->layers[layer].states[static_cast<size_t>(cursor.state)];
    const double from = cursor.firedTo, to = cursor.time;
    const bool inclusive = cursor.fresh;
    // Marked first, so that what a receiver does next sees the events as fired.
    cursor.firedTo = to;
    cursor.fresh = false;
    if (state.events.empty() || to < from) return Fired::Done;

    const Ref<Animator> self(this);
    const uint32_t epoch = epoch_, generation = run.generation;
    GameObject* object = GetGameObject();
    auto reached = [&](double t) { return (t > from || (inclusive && t >= from)) && t <= to; };
    auto send = [&](const std::string& name) {
        // By index: a receiver may add or remove components.
        for (size_t i = 0; i < object->Components().size(); ++i) {
            Component* c = object->Components()[i].get();
            if (c->IsDestroyRequested()) continue;
            if (auto* receiver = dynamic_cast<IAnimatorEventReceiver*>(c)) {
                receiver->OnAnimatorEvent(name);
                // The order matters: self is tested before any member is read, since a receiver
                // may have destroyed this Animator. The controller comparison catches a field
                // assigned directly, for which no Sync has yet raised epoch_.
                if (!self || epoch != epoch_ || controller.Get() != builtFor_) return Fired::Stop;
                if (layers_[layer].generation != generation) return Fired::LayerChanged;
            }
        }
        return Fired::Done;
    };

    if (!state.loop) {
        for (const AnimatorStateEvent& e : state.events)
            if (reached(e.time))
                if (Fired f = send(e.name); f != Fired::Done) return f;
        return Fired::Done;
    }
    const double length = state.length;
    // Tries each event once per loop touched. With length 2, an event at 0.5 and a move from 1.9
    // to 4.6, k runs from 0 to 2 and gives 0.5, 2.5 and 4.5; the last two fire.
    double first = std::floor(from / length);
    const double last = std::floor(to / length);
    // Events of the skipped loops are dropped for good, since firedTo has already moved to the
    // end. A move from loop 0 to loop 100 starts at loop 84.
    if (last - first > MAX_LOOPS_PER_ADVANCE) first = last - MAX_LOOPS_PER_ADVANCE;
    for (double k = first; k <= last; k += 1.0)
        for (const AnimatorStateEvent& e : state.events)
            if (reached(k * length + e.time))
                if (Fired f = send(e.name); f != Fired::Done) return f;
    return Fired::Done;
}

// All conditions must hold, and then the exit time, if there is one, must be reached. With
// neither, the transition is ready at once.
bool Animator::Ready(const AnimatorStateTransition& t, const AnimatorState& state, const LayerRun& run) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[static_cast<size_t>(c.parameterIndex)];
        const auto type = builtFor_->parameters[static_cast<size_t>(c.parameterIndex)].type;
        const bool isInt = type == AnimatorControllerParameterType::Int;
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                holds = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                holds = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                holds = isInt ? v.i > c.threshold : v.f > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = isInt ? v.i < c.threshold : v.f < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                holds = static_cast<float>(v.i) == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = static_cast<float>(v.i) != c.threshold;
                break;
        }
        if (!holds) return false;
    }
    if (!t.hasExitTime) return true;
    const double exit = t.exitTime;
    // Exit times are measured in state lengths, so the cursor's time is converted before
    // comparing.
    const double now = run.current.time / state.length;
    if (now < exit) return false;
    // Past its exit time a state that does not loop stays eligible, so conditions that come true
    // later can still start the transition.
    if (!state.loop) return true;
    // The first point exit + k (k = 0, 1, …) not yet tried, and whether this advance reached it.
    const double before = run.checkedTo / state.length;
    // With exit 0.75 and a last check at 1.5, the point is 1.75: a cursor at 1.8 passes, one at
    // 1.7 does not. Before the first exit point, max makes the point exit itself.
    double point = exit + std::ceil(std::max(before, exit) - exit);
    // A point exactly at the last check was tried then, so the next loop's is used: 1.75 becomes
    // 2.75. Right after entering a state nothing has been tried, and the point stands.
    if (!run.checkFresh && point <= before) point += 1.0;
    return point <= now;
}

void Animator::TryTransition(size_t layer) {
    LayerRun& run = layers_[layer];
    const AnimatorControllerLayer& authored = builtFor_->layers[layer];
    const AnimatorState& state = authored.states[static_cast<size_t>(run.current.state)];
    const AnimatorStateTransition* chosen = nullptr;
    // Any-state transitions go before the state's own, and in each list the first ready one wins,
    // so the authored order is the priority. Their exit times are measured on the current state.
    for (const AnimatorStateTransition& t : authored.anyStateTransitions) {
        if (t.destination == run.current.state && !t.canTransitionToSelf) continue;
        if (Ready(t, state, run)) {
            chosen = &t;
            break;
        }
    }
    if (!chosen)
        for (const AnimatorStateTransition& t : state.transitions)
            if (Ready(t, state, run)) {
                chosen = &t;
                break;
            }
    // Moves on even when nothing was chosen: a looping state whose conditions fail at an exit
    // point waits for the next loop's. It must precede StartTransition, which sets both fields
    // anew for the destination.
    run.checkedTo = run.current.time;
    run.checkFresh = false;
    if (chosen) StartTransition(layer, *chosen);
}

void Animator::StartTransition(size_t layer, const AnimatorStateTransition& t) {
    // Only triggers named by the chosen transition are used up; others stay set. The values are
    // shared by the layers, so a later layer in the same advance already sees these as cleared.
    for (const AnimatorCondition& c : t.conditions)
        if (builtFor_->parameters[static_cast<size_t>(c.parameterIndex)].type ==
            AnimatorControllerParameterType::Trigger)
            values_[static_cast<size_t>(c.parameterIndex)].b = false;
    LayerRun& run = layers_[layer];
    const AnimatorState& destination = builtFor_->layers[layer].states[static_cast<size_t>(t.destination)];
    run.inTransition = t.duration > 0.0f;
    // Copied before current is overwritten below. The copy keeps its firedTo, so the source's
    // events continue without a gap or a repeat. With no duration the switch is immediate and
    // there is no source to advance.
    run.source = run.inTransition ? run.current : Cursor{};
    run.current.state = t.destination;
    Enter(run.current, destination, t.offset);
    run.elapsed = 0.0;
    run.duration = t.duration;
    run.checkedTo = run.current.time;
    run.checkFresh = true;
    ++run.generation;
}

}  // namespace Engine
