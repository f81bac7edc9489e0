// The global shader feeders driven by the interactive moment (they read the interactivity
// manager, so they sit with the interactions rather than with the other feeders in effects/).
//
// GlobalShaderPositionFeeder — every frame while enabled, by usage: HandsPositions writes
//   "_LeftPosition" / "_RightPosition" = (palm position, radius), only while the rig and both hands
//   exist; TransformPosition writes variableName = (own world position, radius). On its first
//   frame it binds itself to the manager that exists then (none: never): the moment's begin
//   enables it, its end disables it; before the first moment it runs as authored. Disabled, it
//   writes nothing and the values keep what it last wrote.
// GlobalShaderPositionFeederArray — two expansion slots used in turn for the hands' touches on
//   the invisible world. A touch less than delayBetweenActivations after the last accepted one (or
//   after the feeder started) is dropped; an accepted one restarts that wait, takes the next slot,
//   and runs its expansion: each frame for as long as the longer of the two curves, w =
//   incrementCurve(t) and intensity = intensityCurve(t); the slot keeps its last values after.
//   Every frame it writes "_HitPositions" (2 × vector 4), "_HitIntensities" (2 floats) and
//   "_HitRangesAndValues" (authored, unchanged).
#pragma once

#include <array>
#include <string>

#include "platform/anim/AnimationCurve.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class InteractivityManager;

class GlobalShaderPositionFeeder final : public Engine::Component {
public:
    enum class Usage { HandsPositions = 0, TransformPosition = 1 };

    static constexpr const char* LEFT_POSITION = "_LeftPosition";
    static constexpr const char* RIGHT_POSITION = "_RightPosition";
    static constexpr const char* DEFAULT_VARIABLE_NAME = "Not used when usage is HandsPositions";

    float radius = 0.25f;
    Usage usage = Usage::HandsPositions;
    std::string variableName = DEFAULT_VARIABLE_NAME;
    bool debugMode = false;

    void EnableHandsPositionShaderFeeder() { SetEnabled(true); }
    void DisableHandsPositionShaderFeeder() { SetEnabled(false); }
    void FeedShaderData();
    // What authoring does when the usage changes: the name follows the usage.
    void OnValidate();

    void Awake() override;
    void Start() override;
    void Update() override { FeedShaderData(); }
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("radius", radius);
        v("usage", usage);
        v("variableName", variableName);
        v("debugMode", debugMode);
    }

private:
    Engine::Ref<InteractivityManager> subscribed_;
    int left_ = -1, right_ = -1, variable_ = -1;
};

class GlobalShaderPositionFeederArray final : public Engine::Component {
public:
    static constexpr const char* POSITIONS = "_HitPositions";
    static constexpr const char* INTENSITIES = "_HitIntensities";
    static constexpr const char* RANGESANDVALUES = "_HitRangesAndValues";
    static constexpr int LENGTH = 2;

    float delayBetweenActivations = 2.0f;
    Engine::Vector4 intensityRangesAndValues{1.0f, 1.0f, 1.0f, 0.2f};
    Engine::AnimationCurve incrementCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Engine::AnimationCurve intensityCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    bool debugMode = false;

    // ---- run time
    float timerBetweenActivations = 0.0f;
    float maxTimer = 0.0f;
    int index = 0;
    std::array<Engine::Vector4, LENGTH> positions{};
    std::array<float, LENGTH> intensities{};

    void ActivateHandHitShaderExpansion(Engine::Vector3 position);
    void FeedShaderPositions();
    bool IsExpanding(int slot) const { return expansions_[slot].running; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("delayBetweenActivations", delayBetweenActivations);
        v("intensityRangesAndValues", intensityRangesAndValues);
        v("incrementCurve", incrementCurve);
        v("intensityCurve", intensityCurve);
        v("debugMode", debugMode);
    }

private:
    // One expansion per slot, stepped once a frame after the values are written (a restarted slot
    // starts over; a slot started during this frame takes its next step next frame).
    struct Expansion {
        bool running = false;
        float timer = 0.0f;
        int64_t startFrame = -1;
    };
    void Step(int slot, float dt);

    std::array<Expansion, LENGTH> expansions_{};
    Engine::Ref<InteractivityManager> subscribed_;
    int positions_ = -1, intensities_ = -1, ranges_ = -1;
};

}  // namespace Velmora
