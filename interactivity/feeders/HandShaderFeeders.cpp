/*
 * Publishes positions and touch expansions as global shader values. Both components resolve their
 * property ids in Awake, subscribe to the interactivity manager in Start and write to the shaders
 * from Update. The first feeder pushes current positions straight through. The second keeps two
 * slots of state: a touch event fills one slot, Step advances it along the curves, and Update
 * sends both slots out before stepping them, so a value computed in one Update reaches the shaders
 * with the next feed.
 */
#include "interactivity/feeders/HandShaderFeeders.h"

#include <algorithm>
#include <span>

#include "camera/RigReferenceManager.h"
#include "input/HandController.h"
#include "interactivity/InteractivityManager.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"
#include "platform/time/Time.h"

namespace Velmora {

using Engine::Shader;
using Engine::Vector4;

// ---------------------------------------------------------------- positions

void GlobalShaderPositionFeeder::Awake() {
    left_ = Shader::PropertyToID(LEFT_POSITION);
    right_ = Shader::PropertyToID(RIGHT_POSITION);
    // This usage feeds left_ and right_ and leaves variable_ unread, so the name is forced back to
    // the placeholder.
    if (usage == Usage::HandsPositions) variableName = DEFAULT_VARIABLE_NAME;
    variable_ = Shader::PropertyToID(variableName);
}

// A custom name survives only while the usage stays TransformPosition. Switching to HandsPositions
// replaces "_Glow" with the placeholder, and switching back then yields "_VariableName", not
// "_Glow".
void GlobalShaderPositionFeeder::OnValidate() {
    if (usage == Usage::HandsPositions) variableName = DEFAULT_VARIABLE_NAME;
    else if (variableName == DEFAULT_VARIABLE_NAME) variableName = "_VariableName";
    variable_ = Shader::PropertyToID(variableName);
}

void GlobalShaderPositionFeeder::Start() {
    InteractivityManager* manager = InteractivityManager::Instance();
    if (!manager) return;
    manager->OnInteractionBegin.Subscribe(this, &GlobalShaderPositionFeeder::EnableHandsPositionShaderFeeder);
    manager->OnInteractionEnd.Subscribe(this, &GlobalShaderPositionFeeder::DisableHandsPositionShaderFeeder);
    // Remembered so that OnDestroy unsubscribes from this same manager, even if Instance() returns
    // another by then.
    subscribed_ = manager;
}

void GlobalShaderPositionFeeder::OnDestroy() {
    if (InteractivityManager* manager = subscribed_.Get()) {
        manager->OnInteractionBegin.Unsubscribe(this, &GlobalShaderPositionFeeder::EnableHandsPositionShaderFeeder);
        manager->OnInteractionEnd.Unsubscribe(this, &GlobalShaderPositionFeeder::DisableHandsPositionShaderFeeder);
    }
    subscribed_ = nullptr;
}

void GlobalShaderPositionFeeder::FeedShaderData() {
    if (usage == Usage::TransformPosition) {
        Shader::SetGlobalVector(variable_, Vector4(GetTransform()->Position(), radius));
        return;
    }
    const HandController* left = HandController::Left();
    const HandController* right = HandController::Right();
    // Both hands are written or neither, so the shader does not get one fresh position beside one
    // stale one.
    if (!RigReferenceManager::Instance() || !left || !right) return;
    Shader::SetGlobalVector(left_, Vector4(left->HandPosition(), radius));
    Shader::SetGlobalVector(right_, Vector4(right->HandPosition(), radius));
}

// ---------------------------------------------------------------- hits on the invisible world

void GlobalShaderPositionFeederArray::Awake() {
    positions_ = Shader::PropertyToID(POSITIONS);
    intensities_ = Shader::PropertyToID(INTENSITIES);
    ranges_ = Shader::PropertyToID(RANGESANDVALUES);
}

void GlobalShaderPositionFeederArray::Start() {
    InteractivityManager* manager = InteractivityManager::Instance();
    if (!manager) return;
    manager->OnInvisibleWorldCollision.Subscribe(this,
                                                 &GlobalShaderPositionFeederArray::ActivateHandHitShaderExpansion);
    subscribed_ = manager;
    // A curve without keys counts as 0 seconds. Curves ending at 1.0 and 1.5 give a maxTimer of
    // 1.5.
    const auto lastKey = [](const Engine::AnimationCurve& c) { return c.length() ? c.keys().back().time : 0.0f; };
    maxTimer = std::max(lastKey(incrementCurve), lastKey(intensityCurve));
}

void GlobalShaderPositionFeederArray::OnDestroy() {
    if (InteractivityManager* manager = subscribed_.Get())
        manager->OnInvisibleWorldCollision.Unsubscribe(
            this, &GlobalShaderPositionFeederArray::ActivateHandHitShaderExpansion);
    subscribed_ = nullptr;
}

void GlobalShaderPositionFeederArray::FeedShaderPositions() {
    Shader::SetGlobalVectorArray(positions_, std::span<const Vector4>(positions));
    Shader::SetGlobalFloatArray(intensities_, std::span<const float>(intensities));
    Shader::SetGlobalVector(ranges_, intensityRangesAndValues);
}

void GlobalShaderPositionFeederArray::Update() {
    FeedShaderPositions();
    const float dt = Engine::Time::DeltaTime();
    timerBetweenActivations += dt;
    const int64_t frame = Engine::Time::FrameCount();
    // A slot started earlier in this frame already took its step in
    // ActivateHandHitShaderExpansion; without the frame check it would advance by dt twice.
    for (int slot = 0; slot < LENGTH; ++slot)
        if (expansions_[slot].running && expansions_[slot].startFrame != frame) Step(slot, dt);
}

void GlobalShaderPositionFeederArray::ActivateHandHitShaderExpansion(Engine::Vector3 position) {
    // A dropped touch leaves the timer running. With a delay of 2, touches 1.5 and 2.0 seconds
    // after an accepted one are dropped and accepted in turn.
    if (timerBetweenActivations < delayBetweenActivations) return;
    timerBetweenActivations = 0.0f;
    positions[index].x = position.x;
    positions[index].y = position.y;
    positions[index].z = position.z;
    expansions_[index] = Expansion{true, 0.0f, Engine::Time::FrameCount()};
    // Stepping at once replaces the w and intensity left by the slot's previous expansion before
    // the new position is next fed.
    Step(index, Engine::Time::DeltaTime());
    index = (index + 1) % LENGTH;
}

void GlobalShaderPositionFeederArray::Step(int slot, float dt) {
    Expansion& e = expansions_[slot];
    // Catches a maxTimer of 0: the expansion ends without touching w or intensity.
    if (e.timer >= maxTimer) {
        e.running = false;
        return;
    }
    e.timer += dt;
    // The last step may overshoot: with maxTimer 1 and dt 0.4 the curves are read at 0.4, 0.8 and
    // 1.2, then the slot stops.
    positions[slot].w = incrementCurve.Evaluate(e.timer);
    intensities[slot] = intensityCurve.Evaluate(e.timer);
    if (e.timer >= maxTimer) e.running = false;
}

}  // namespace Velmora

VELMORA_ENUM(Velmora::GlobalShaderPositionFeeder::Usage, (HandsPositions, TransformPosition));
VELMORA_COMPONENT(Velmora::GlobalShaderPositionFeeder);
VELMORA_COMPONENT(Velmora::GlobalShaderPositionFeederArray);
VELMORA_METHOD(Velmora::GlobalShaderPositionFeeder, EnableHandsPositionShaderFeeder);
VELMORA_METHOD(Velmora::GlobalShaderPositionFeeder, DisableHandsPositionShaderFeeder);
