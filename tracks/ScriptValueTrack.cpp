/*
 * Connects a script value clip to its receiver: the behaviour gets the clip's shared curve,
 * BindTarget caches the receiver, and Interpolate writes the curve's value to it.
 */
#include "tracks/ScriptValueTrack.h"

#include "platform/reflect/Registry.h"

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> ScriptValueAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto behaviour = std::make_unique<ScriptValueBehaviour>();
    behaviour->curve = ShareCurve(context, *this, curve);
    return behaviour;
}

void ScriptValueBehaviour::BindTarget(Engine::Object* binding) {
    // A receiver already cached is kept, even if another binding is passed, until it is gone.
    if (receiver) return;
    if (auto* bound = dynamic_cast<ScriptValueReceiver*>(binding)) receiver = bound;
}

void ScriptValueBehaviour::Interpolate(float t) {
    if (ScriptValueReceiver* r = receiver.Get()) r->Value = Evaluate(curve, t);
}

}  // namespace Velmora::Tracks

VELMORA_COMPONENT(Velmora::Tracks::ScriptValueReceiver);
VELMORA_RECORD(Velmora::Tracks::ScriptValueAsset);
VELMORA_RECORD(Velmora::Tracks::ScriptValueTrack);
