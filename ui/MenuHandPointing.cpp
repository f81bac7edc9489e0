/*
 * Switches the pointing of both hands together. The hands are looked up at each call, and ShutDown
 * sets them off rather than restoring an earlier state.
 */
#include "ui/MenuHandPointing.h"

#include "input/HandController.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

namespace {
void SetPointing(bool on) {
    for (HandController* hand : {HandController::Right(), HandController::Left()})
        if (hand) hand->ToggleInteractivity(on);
}
}  // namespace

void MenuHandPointing::Play() { SetPointing(true); }

void MenuHandPointing::ShutDown() { SetPointing(false); }

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::MenuHandPointing);
