#include "tracks/LightRangeTrack.h"

#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "tracks/LightTrack.h"

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> LightRangeAsset::CreateBehaviour(const Engine::BehaviourContext& context) const {
    auto behaviour = std::make_unique<LightRangeBehaviour>();
    behaviour->startRange = startRange;
    behaviour->endRange = endRange;
    behaviour->rangeCurve = ShareCurve(context, *this, rangeCurve);
    return behaviour;
}

void LightRangeBehaviour::BindTarget(Engine::Object* binding) { BindLight(light, binding); }

void LightRangeBehaviour::Interpolate(float t) {
    if (Engine::Light* l = light.Get()) l->range = Engine::Mathf::Lerp(startRange, endRange, Evaluate(rangeCurve, t));
}

}  // namespace Velmora::Tracks

VELMORA_RECORD(Velmora::Tracks::LightRangeAsset);
VELMORA_RECORD(Velmora::Tracks::LightRangeTrack);
