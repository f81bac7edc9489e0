/*
 * Passes outside calls on as the manager's begin and end events, so that other subscribers hear
 * them as well as the manager, which decides for itself whether its interactions still have to
 * run.
 */
#include "interactivity/InteractivityEventTrigger.h"

#include "interactivity/InteractivityManager.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void InteractivityEventTrigger::StartInteraction() {
    InteractivityManager* manager = InteractivityManager::Instance();
    if (IsEnabled() && manager) manager->OnInteractionBegin.Raise();
}

void InteractivityEventTrigger::StopInteraction() {
    InteractivityManager* manager = InteractivityManager::Instance();
    if (IsEnabled() && manager) manager->OnInteractionEnd.Raise();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::InteractivityEventTrigger);
VELMORA_METHOD(Velmora::InteractivityEventTrigger, StartInteraction);
VELMORA_METHOD(Velmora::InteractivityEventTrigger, StopInteraction);
