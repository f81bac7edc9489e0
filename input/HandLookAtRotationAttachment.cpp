/*
 * Copies a hand's look-at rotation onto its own object. Start finds the hand by handType and
 * subscribes Attach and Detach to its tracking events; Update then writes the rotation while
 * attached is set.
 */
#include "input/HandLookAtRotationAttachment.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/Transform.h"

namespace Velmora {

void HandLookAtRotationAttachment::Start() {
    hand = HandController::GetHand(handType);
    if (HandController* h = hand.Get()) {
        h->OnTrackGain().Subscribe(this, &HandLookAtRotationAttachment::Attach);
        h->OnTrackLost().Subscribe(this, &HandLookAtRotationAttachment::Detach);
    }
}

void HandLookAtRotationAttachment::Update() {
    const HandController* h = hand.Get();
    // Set outright, with no easing between frames.
    if (attached && h && h->IsInitialized()) GetTransform()->SetRotation(h->HandLookAtRotation());
}

void HandLookAtRotationAttachment::OnDestroy() {
    // Both subscriptions are removed so that the hand does not call back into a destroyed object.
    if (HandController* h = hand.Get()) {
        h->OnTrackGain().Unsubscribe(this, &HandLookAtRotationAttachment::Attach);
        h->OnTrackLost().Unsubscribe(this, &HandLookAtRotationAttachment::Detach);
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::HandLookAtRotationAttachment);
