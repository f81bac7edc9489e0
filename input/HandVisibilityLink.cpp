/*
 * Ties this component's enabled flag to the hand's renderer events, from Start until OnDestroy.
 */
#include "input/HandVisibilityLink.h"

#include "platform/reflect/Registry.h"

namespace Velmora {

void HandVisibilityLink::Start() {
    hand_ = HandController::GetHand(handType);
    // Without a hand nothing is subscribed, and the flag stays as it was.
    if (HandController* h = hand_.Get()) {
        h->OnRendererStateChange().Subscribe(this, &HandVisibilityLink::OnRendererStateChange);
        h->OnRendererFadeChange().Subscribe(this, &HandVisibilityLink::OnRendererFadeChange);
    }
}

void HandVisibilityLink::OnDestroy() {
    // The hand may be gone first; if it lives on, it must not keep handlers to this object.
    if (HandController* h = hand_.Get()) {
        h->OnRendererStateChange().Unsubscribe(this, &HandVisibilityLink::OnRendererStateChange);
        h->OnRendererFadeChange().Unsubscribe(this, &HandVisibilityLink::OnRendererFadeChange);
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::HandVisibilityLink);
