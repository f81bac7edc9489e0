/*
 * Adds up the time colliders spend in the trigger volumes and invokes one authored event when the
 * total reaches a threshold.
 */
#include "interactivity/TriggerEvents.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace Velmora {

void TriggerEvents::SetColliders(bool enabled) {
    for (const Engine::Ref<Engine::Collider>& c : colliders)
        if (Engine::Collider* collider = c.Get()) collider->SetEnabled(enabled);
}

void TriggerEvents::Play() { SetColliders(true); }
void TriggerEvents::ShutDown() { SetColliders(false); }

void TriggerEvents::Dwell(Engine::Collider*) {
    if (isFullyActivated) return;
    timer += GetGameObject()->GetWorld()->GetClock().FixedDeltaTime();
    if (timer >= timeToFullyActivate) {
        // Set before the event goes out, so a listener that leads back into Dwell returns at the
        // top.
        isFullyActivated = true;
        triggerEvents.Invoke();
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::TriggerEvents);
