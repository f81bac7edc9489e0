/*
 * Ties an object's active state to the tracking events of one hand, from Start until the component
 * is destroyed.
 */
#include "input/HandTrackingActivator.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"

namespace Velmora {

void HandTrackingActivator::Start() {
    hand = HandController::GetHand(handType);
    // Without a hand nothing is subscribed, and the object keeps the active state it has.
    if (HandController* h = hand.Get()) {
        h->OnTrackGain().Subscribe(this, &HandTrackingActivator::OnTrackGain);
        h->OnTrackLost().Subscribe(this, &HandTrackingActivator::OnTrackLost);
    }
}

void HandTrackingActivator::OnDestroy() {
    // The hand may be gone before this component, in which case there is nothing to unsubscribe
    // from.
    if (HandController* h = hand.Get()) {
        h->OnTrackGain().Unsubscribe(this, &HandTrackingActivator::OnTrackGain);
        h->OnTrackLost().Unsubscribe(this, &HandTrackingActivator::OnTrackLost);
    }
}

void HandTrackingActivator::OnTrackGain() { GetGameObject()->SetActive(true); }
void HandTrackingActivator::OnTrackLost() { GetGameObject()->SetActive(false); }

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::HandTrackingActivator);
