/*
 * Passes the intensity settings to MakeFade, whose behaviour type is also the base the flicker
 * clips build on.
 */
#include "tracks/LightTrack.h"

#include "platform/reflect/Registry.h"

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> LightIntensityAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    return MakeFade<LightIntensityBehaviour>(context, *this, startIntensity, endIntensity, curve);
}

}  // namespace Velmora::Tracks

VELMORA_RECORD(Velmora::Tracks::LightIntensityAsset);
VELMORA_RECORD(Velmora::Tracks::LightTrack);
