/*
 * At creation, copies one set of pointer pieces and an interface handler to each of the two hands.
 * The sides are independent: if one hand is missing, the other is still served.
 */
#include "input/HandPointerParts.h"

#include "input/HandController.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

namespace {
template <class T>
void Fill(Engine::Ref<T>& to, const Engine::Ref<T>& from) {
    // Only an empty target is written, so a piece set on the hand itself wins over the one carried
    // here.
    if (!to) to = from;
}

void Give(HandController* hand, const HandPointerController::ExternalRef& parts,
          const HandInteractionController::ExternalRef& interaction) {
    if (!hand) return;
    Fill(hand->pointerReferences.pointerDot, parts.pointerDot);
    Fill(hand->pointerReferences.pointerDotCenter, parts.pointerDotCenter);
    Fill(hand->pointerReferences.pointerLineHand, parts.pointerLineHand);
    Fill(hand->pointerReferences.pointerLineTouch, parts.pointerLineTouch);
    Fill(hand->interactionExternalRef.uiHandler, interaction.uiHandler);
}
}  // namespace

void HandPointerParts::Awake() {
    Give(HandController::Left(), left, leftInteraction);
    Give(HandController::Right(), right, rightInteraction);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::HandPointerParts);
