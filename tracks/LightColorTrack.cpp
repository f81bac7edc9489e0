/*
 * Hands the asset's gradient to the behaviour, which writes the colour read from it straight into
 * the cached light.
 */
#include "tracks/LightColorTrack.h"

#include "platform/reflect/Registry.h"
#include "tracks/FloatFadeBehaviour.h"
#include "tracks/SharedSetting.h"

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> LightColorAsset::CreateBehaviour(const Engine::BehaviourContext& context) const {
    auto behaviour = std::make_unique<LightColorBehaviour>();
    behaviour->gradient = ShareSetting(context, *this, gradient);
    return behaviour;
}

// A binding that is not a light leaves the reference empty, and later calls try again.
void LightColorBehaviour::BindTarget(Engine::Object* binding) { BindOnce(light, binding); }

void LightColorBehaviour::Interpolate(float t) {
    Engine::Light* l = light.Get();
    // Without a light or a gradient the colour keeps its last value.
    if (l && gradient) l->color = gradient->Evaluate(t);
}

}  // namespace Velmora::Tracks

VELMORA_RECORD(Velmora::Tracks::LightColorAsset);
VELMORA_RECORD(Velmora::Tracks::LightColorTrack);
