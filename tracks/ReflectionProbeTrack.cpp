#include "tracks/ReflectionProbeTrack.h"

#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> ReflectionProbeAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto behaviour = std::make_unique<ReflectionProbeBehaviour>();
    behaviour->startIntensity = startIntensity;
    behaviour->endIntensity = endIntensity;
    behaviour->intensityCurve = ShareCurve(context, *this, curve);
    return behaviour;
}

void ReflectionProbeBehaviour::BindTarget(Engine::Object* binding) {
    if (probe) return;
    if (auto* bound = dynamic_cast<Engine::ReflectionProbe*>(binding)) probe = bound;
}

void ReflectionProbeBehaviour::Interpolate(float t) {
    if (Engine::ReflectionProbe* p = probe.Get())
        p->intensity = Engine::Mathf::Lerp(startIntensity, endIntensity, Evaluate(intensityCurve, t));
}

}  // namespace Velmora::Tracks

VELMORA_RECORD(Velmora::Tracks::ReflectionProbeAsset);
VELMORA_RECORD(Velmora::Tracks::ReflectionProbeTrack);
