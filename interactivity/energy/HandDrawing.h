// What the hand-drawn energy effects (the vortex drawer and the energy-ball drawer) share: which
// hand draws, and whether the moment may act this frame.
#pragma once

#include "input/Hand.h"
#include "input/HandController.h"
#include "interactivity/InteractivityManager.h"

namespace Velmora::HandDrawing {

// The right hand for Hand::Right, else the left (null while that hand does not exist).
inline HandController* DrawingHand(Hand hand) {
    return hand == Hand::Right ? HandController::Right() : HandController::Left();
}

// Interactivity is not paused. Without a manager the vortices still draw (nothing pauses them),
// while the energy balls need one: requireManager says which.
inline bool MayAct(bool requireManager) {
    const InteractivityManager* manager = InteractivityManager::Instance();
    if (!manager) return !requireManager;
    return !manager->IsInteractivityPaused();
}

}  // namespace Velmora::HandDrawing
