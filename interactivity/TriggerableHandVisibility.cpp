/*
 * Switches both hands between two authored visibility states as the effect starts and stops.
 */
#include "interactivity/TriggerableHandVisibility.h"

#include "input/HandController.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void TriggerableHandVisibility::Play() {
    // Each hand is looked up again on every call and skipped when null, so one missing hand does
    // not keep the other from changing.
    if (HandController* left = HandController::Left()) left->SetVisibility(playVisibilityState, true);
    if (HandController* right = HandController::Right()) right->SetVisibility(playVisibilityState, true);
}

void TriggerableHandVisibility::Stop() {
    if (HandController* left = HandController::Left()) left->SetVisibility(shutDownVisibilityState, false);
    if (HandController* right = HandController::Right()) right->SetVisibility(shutDownVisibilityState, false);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::TriggerableHandVisibility);
