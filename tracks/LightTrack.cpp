#include "tracks/LightTrack.h"

#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> LightIntensityAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto behaviour = std::make_unique<LightIntensityBehaviour>();
    behaviour->startIntensity = startIntensity;
    behaviour->endIntensity = endIntensity;
    behaviour->intensityCurve = ShareCurve(context, *this, curve);
    return behaviour;
}

void LightIntensityBehaviour::BindTarget(Engine::Object* binding) { BindLight(light, binding); }

void LightIntensityBehaviour::Interpolate(float t) {
    if (Engine::Light* l = light.Get())
        l->intensity = Engine::Mathf::Lerp(startIntensity, endIntensity, Evaluate(intensityCurve, t));
}

}  // namespace Velmora::Tracks

VELMORA_RECORD(Velmora::Tracks::LightIntensityAsset);
VELMORA_RECORD(Velmora::Tracks::LightTrack);
