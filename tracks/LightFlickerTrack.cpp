/*
 * Extends the plain intensity fade with a second curve, whose factor scales the fade curve before
 * the lerp.
 */
#include "tracks/LightFlickerTrack.h"

#include "platform/reflect/Registry.h"

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> LightIntensityFlickerAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    auto behaviour = MakeFade<LightIntensityFlickerBehaviour>(context, *this, startIntensity, endIntensity, curve);
    behaviour->flickerCurve = ShareCurve(context, *this, flickerCurve);
    return behaviour;
}

void LightIntensityFlickerBehaviour::ProcessFrame(const Engine::FrameInfo& info, Engine::Object* binding) {
    // Must precede the base call, which leads to Interpolate; otherwise the write would use the
    // previous frame's factor.
    flicker = FlickerFactor(flickerCurve, static_cast<float>(info.localTime));
    LightIntensityBehaviour::ProcessFrame(info, binding);
}

// With flicker 0.5, curve 0.8 and intensities 0 to 2, the factor is 0.4 and the light gets 0.8.
void LightIntensityFlickerBehaviour::Interpolate(float t) { Write(flicker * Evaluate(curve, t)); }

}  // namespace Velmora::Tracks

VELMORA_RECORD(Velmora::Tracks::LightIntensityFlickerAsset);
VELMORA_RECORD(Velmora::Tracks::LightFlickerTrack);
