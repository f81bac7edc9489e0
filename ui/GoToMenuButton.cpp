/*
 * Passes a button's press on as an application-wide event, so the button needs no reference to
 * whatever carries out the return.
 */
#include "ui/GoToMenuButton.h"

#include "core/ApplicationEvents.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void GoToMenuButton::GoToMenu() { ApplicationEvents::GoToMenu.Raise(); }

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::GoToMenuButton);
VELMORA_METHOD(Velmora::GoToMenuButton, GoToMenu);
