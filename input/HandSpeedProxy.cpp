/*
 * Answers questions about a hand's collider by passing them to the hand and to the tracker beside
 * it. Both references are cached and looked up again whenever they are empty, so callers need not
 * wait for Start.
 */
#include "input/HandSpeedProxy.h"

#include "input/HandController.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void HandSpeedProxy::Awake() { tracker = GetComponent<PositionTracker>(); }

void HandSpeedProxy::Start() { handController = HandController::GetHand(handType); }

HandController* HandSpeedProxy::FindHand() {
    if (!handController) handController = HandController::GetHand(handType);
    return handController.Get();
}

PositionTracker* HandSpeedProxy::Tracker() {
    if (!tracker) tracker = GetComponent<PositionTracker>();
    if (!tracker && !reportedNoTracker_) {
        // Set before logging, so a caller asking every frame gets one error, while the search
        // itself goes on with each call.
        reportedNoTracker_ = true;
        Engine::Log::Error(GetGameObject(), "HandSpeedProxy on {0}: there is no PositionTracker on its object",
                           GetGameObject()->GetName());
    }
    return tracker.Get();
}

float HandSpeedProxy::GetHandSpeed() {
    const HandController* hand = FindHand();
    return hand ? hand->CurrentFrameSpeed() : 0.0f;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::HandSpeedProxy);
