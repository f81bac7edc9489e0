/*
 * Hands a passed marker's signal to its listeners: straight to the binding when that is itself a
 * receiver, otherwise to the receivers on the scene object that the binding is or belongs to.
 */
#include "platform/sequencer/SignalEmitter.h"

#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/sequencer/SignalReceiver.h"

namespace Engine {

VELMORA_RECORD(SignalEmitter);

void SignalEmitter::OnPassed(const MarkerContext& context) const {
    const SignalAsset* asset = signal.Get();
    if (!asset || !context.binding) return;
    // Tested first because a receiver is also a Component; the path below would reach its sibling
    // receivers too.
    if (auto* receiver = dynamic_cast<SignalReceiver*>(context.binding)) {
        if (receiver->IsActiveAndEnabled()) receiver->OnSignal(*asset);
        return;
    }
    GameObject* go = dynamic_cast<GameObject*>(context.binding);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(context.binding)) go = c->GetGameObject();
    if (!go) return;
    // Reactions may add or destroy components; walk by index and re-check each one.
    for (size_t i = 0; i < go->Components().size(); ++i) {
        auto* receiver = dynamic_cast<SignalReceiver*>(go->Components()[i].get());
        if (!receiver || !receiver->IsActiveAndEnabled()) continue;
        Ref<SignalReceiver> alive(receiver);
        receiver->OnSignal(*asset);
        // The scene object may have been destroyed along with the receiver, so its component list
        // is not read again.
        if (!alive) break;
    }
}

}  // namespace Engine
