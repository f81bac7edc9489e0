// Animator: plays an AnimatorController on its object — per layer one current state, its time, and
// the transitions between states; parameters (float, int, bool, trigger) by name or by the id
// StringToHash gives; named state events sent to the receivers on the same object.
//
// Promises:
//  - The animator advances once per frame at the world's animation stage (right after the
//    sequencer, before late updates) by the frame's game delta × speed, while it is enabled and
//    active; it stands still while disabled (and keeps its state), and a time scale of 0 stops its
//    clocks but not its transitions on parameters. Advance(deltaTime) does the same by hand.
//    A frame's advance allocates nothing.
//  - Per layer and advance: the current state's time moves on (and, during a transition, the state
//    it leaves moves on too), their events fire, a transition under way ends once its duration has
//    passed, and then — when none is under way — the first ready transition starts: the layer's
//    any-state transitions first, then the current state's, each in authored order. A transition
//    is ready when all its conditions hold and, with an exit time, when the state has reached it:
//    a non-looping state from the moment its normalised time is at least exitTime, a looping state
//    at exitTime and at the same point of every later loop. At most one transition starts per
//    layer and advance; none starts while another is under way (Play cuts one short).
//  - A trigger stays set until a transition that has it among its conditions starts (or
//    ResetTrigger); that transition consumes it. Layers are evaluated in order, so a trigger that
//    two layers wait for is taken by the first.
//  - The current state is the destination from the moment a transition starts: the state info,
//    IsName and normalised time are the destination's (which starts at the transition's offset);
//    IsInTransition and GetAnimatorTransitionInfo tell about the state being left.
//  - Play(name) jumps at once, without a transition, to a state named by its full name
//    ("Base.FadeIn") or its short name ("FadeIn") in the given layer (-1: the first layer that has
//    it), at the given normalised time; a state already playing restarts. An unknown state is a
//    warning naming the animator's object and the name, and nothing changes.
//  - Events: an event at time t fires in the first advance in which the state's time has reached
//    t (an event at the entry time fires in the first advance after entering); in a looping state
//    it fires in every loop. Each fires once into every component of the animator's object that
//    implements IAnimatorEventReceiver (enabled or not), in component order. Receivers may change
//    the animator (set parameters, Play, destroy it); a change of state stops the events left of
//    that layer's advance.
//  - Parameters: a name or id that the controller lacks, or a setter of the wrong type, is a
//    warning naming the object and nothing changes; a getter then reads 0 / false. A trigger reads
//    and writes as a bool too.
//  - Without a controller (or once its asset is gone) the animator plays nothing and its state
//    info is empty (hashes 0). Setting the controller (SetController, or the field followed by any
//    call) puts every layer at its default state and every parameter at its default.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Engine {

// Implemented by components that hear the named events of the states an Animator on their
// object plays.
class IAnimatorEventReceiver {
public:
    virtual ~IAnimatorEventReceiver() = default;
    virtual void OnAnimatorEvent(std::string_view eventName) = 0;
};

struct AnimatorStateInfo {
    int fullPathHash = 0;
    int shortNameHash = 0;
    float length = 0.0f;          // seconds
    float normalizedTime = 0.0f;  // time in the state / length; the integer part counts loops
    bool loop = false;

    // True when the name is this state's full name ("Base.FadeIn") or its short name ("FadeIn").
    bool IsName(std::string_view name) const;
};

struct AnimatorTransitionInfo {
    int sourceFullPathHash = 0;   // the state being left; 0 when no transition is under way
    float normalizedTime = 0.0f;  // elapsed / duration
    float duration = 0.0f;        // seconds
};

namespace detail {
constexpr std::array<uint32_t, 256> MakeCrc32Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
inline constexpr std::array<uint32_t, 256> CRC32_TABLE = MakeCrc32Table();
}  // namespace detail

class Animator final : public Component {
public:
    Ref<AnimatorController> controller;
    float speed = 1.0f;  // multiplies the game delta; below 0 reads as 0

    // The id of a state or parameter name: the CRC-32 of its bytes, as a signed 32-bit number.
    static constexpr int StringToHash(std::string_view name) noexcept {
        uint32_t c = 0xFFFFFFFFu;
        for (char ch : name) c = detail::CRC32_TABLE[(c ^ static_cast<uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
        return static_cast<int>(~c);
    }

    AnimatorController* GetController() const { return controller.Get(); }
    void SetController(AnimatorController* newController);

    int LayerCount() const;
    // -1 when there is none.
    int GetLayerIndex(std::string_view layerName) const;

    // ---- parameters
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    void SetFloat(int id, float value) { SetFloat(id, value, {}); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name), name); }
    float GetFloat(int id) const { return GetFloat(id, {}); }
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
    void SetInteger(int id, int value) { SetInteger(id, value, {}); }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name), name); }
    int GetInteger(int id) const { return GetInteger(id, {}); }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int id, bool value) { SetBool(id, value, {}); }
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name), name); }
    bool GetBool(int id) const { return GetBool(id, {}); }
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), true, name); }
    void SetTrigger(int id) { SetTrigger(id, true, {}); }
    void ResetTrigger(std::string_view name) { SetTrigger(StringToHash(name), false, name); }
    void ResetTrigger(int id) { SetTrigger(id, false, {}); }
    bool HasParameter(int id) const;

    // ---- states
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f) {
        Play(StringToHash(stateName), layer, normalizedTime, stateName);
    }
    void Play(int stateNameHash, int layer = -1, float normalizedTime = 0.0f) {
        Play(stateNameHash, layer, normalizedTime, {});
    }
    // An out-of-range layer is an error naming the object, with an empty info.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;

    // One advance by deltaTime × speed (seconds of game time).
    void Advance(float deltaTime);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Visit(V& v) {
        v("controller", controller);
        v("speed", speed);
    }

private:
    struct Cursor {
        int state = -1;
        double time = 0.0;     // seconds in the state
        double firedTo = 0.0;  // events up to this time have fired
        bool fresh = true;     // an event exactly at firedTo has not fired yet
    };
    struct LayerRun {
        Cursor current;
        Cursor source;           // the state being left during a transition
        double checkedTo = 0.0;  // exit points up to this time have been tried
        bool checkFresh = true;
        bool inTransition = false;
        double elapsed = 0.0;
        double duration = 0.0;
        uint32_t generation = 0;  // counts state changes, so event receivers' changes are noticed
    };
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    enum class Fired { Done, LayerChanged, Stop };

    void OnAnimationStage();
    // Runs the state of the layers for the controller when it changed; the controller or null.
    const AnimatorController* Sync() const;
    void Rebuild() const;
    void SetFloat(int id, float value, std::string_view name);
    float GetFloat(int id, std::string_view name) const;
    void SetInteger(int id, int value, std::string_view name);
    int GetInteger(int id, std::string_view name) const;
    void SetBool(int id, bool value, std::string_view name);
    bool GetBool(int id, std::string_view name) const;
    void SetTrigger(int id, bool set, std::string_view name);
    void Play(int hash, int layer, float normalizedTime, std::string_view name);
    // The parameter of the id when it has one of the types; else a warning and -1.
    int Parameter(int id, std::string_view name, AnimatorControllerParameterType a, AnimatorControllerParameterType b,
                  const char* wanted) const;
    const LayerRun* Layer(int layer) const;

    static void Enter(Cursor& cursor, const AnimatorState& state, float normalizedTime);
    Fired FireEvents(size_t layer, bool source);
    void TryTransition(size_t layer);
    bool Ready(const AnimatorStateTransition& t, const AnimatorState& state, const LayerRun& run) const;
    void StartTransition(size_t layer, const AnimatorStateTransition& t);

    mutable const AnimatorController* builtFor_ = nullptr;  // compared only, never read through
    mutable std::vector<LayerRun> layers_;
    mutable std::vector<Value> values_;
    mutable uint32_t epoch_ = 0;  // counts rebuilds, so receivers that swap the controller are noticed
    World* subscribedWorld_ = nullptr;
};

}  // namespace Engine
