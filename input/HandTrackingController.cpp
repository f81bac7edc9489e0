/*
 * Works out each frame what the hand is holding and whether it is tracked, and raises events when
 * either changes. The kind is settled first because the tracking test depends on it. Gain and loss
 * are raised before the kind change, so their listeners run while OnTypeChange listeners have not
 * yet heard of the new kind.
 */
#include "input/HandTrackingController.h"

#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/TrackedHand.h"
#include "platform/scene/GameObject.h"

namespace Velmora {

namespace {
using Engine::Controller;

// A non-empty set with no member outside `kind`.
bool OnlyOf(Controller set, Controller kind) { return set != Controller::None && (set & ~kind) == Controller::None; }
}  // namespace

void HandTrackingController::Initialize(Hand handType, Engine::TrackedHand* runtimeHand) {
    handType_ = handType;
    runtimeHand_ = runtimeHand;
}

void HandTrackingController::Update() {
    SetCurrentType();
    SetTrackingStatus();
    CheckControllerTypeChange();
}

void HandTrackingController::SetCurrentType() {
    const Engine::HeadsetRuntime& runtime = Engine::HeadsetRuntime::Current();
    const Controller active = runtime.GetActiveControllers();
    // A mix of hands and controllers, or an empty set, matches neither test and ends as None.
    if (OnlyOf(active, Controller::BothControllers)) currentType_ = ControllerType::Controller;
    else if (OnlyOf(active, Controller::BothHands))
        currentType_ =
            runtime.IsHandTrackingConnected(ToHandedness(handType_)) ? ControllerType::Hand : ControllerType::None;
    else currentType_ = ControllerType::None;
}

void HandTrackingController::SetTrackingStatus() {
    wasTracked_ = isTracked_;
    switch (currentType_) {
        case ControllerType::Controller: {
            const Controller connected = Engine::HeadsetRuntime::Current().GetConnectedControllers();
            const Controller own = Engine::ControllerOf(ToHandedness(handType_));
            // The set must be both controllers or exactly this hand's own; for the left hand, a
            // set holding only the right one counts as untracked.
            isTracked_ = connected == Controller::BothControllers || connected == own;
            break;
        }
        case ControllerType::Hand: {
            const Engine::TrackedHand* hand = runtimeHand_.Get();
            isTracked_ = hand && hand->IsDataHighConfidence();
            break;
        }
        case ControllerType::None:
            isTracked_ = false;
            break;
    }
    // Only the flag's edges raise events, so going from a tracked controller straight to a tracked
    // bare hand raises neither.
    if (wasTracked_ && !isTracked_) onTrackLost.Raise();
    if (!wasTracked_ && isTracked_) onTrackGain.Raise();
}

void HandTrackingController::CheckControllerTypeChange() {
    if (currentType_ == lastType_) return;
    // Stored before the event is raised, so a handler that leads back here finds the change
    // already dealt with.
    lastType_ = currentType_;
    const Engine::TrackedHand* hand = runtimeHand_.Get();
    Engine::Log::Info(Engine::LogContext(hand ? hand->GetGameObject() : nullptr), "{0} hand: OnTypeChange({1})",
                      ToString(handType_), ToString(currentType_));
    OnTypeChange.Raise(currentType_);
}

}  // namespace Velmora
