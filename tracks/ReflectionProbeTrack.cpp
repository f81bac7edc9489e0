/*
 * Builds a reflection probe clip's behaviour by handing both intensities and the curve to
 * MakeFade; the behaviour's type alias fixes which member is faded.
 */
#include "tracks/ReflectionProbeTrack.h"

#include "platform/reflect/Registry.h"

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> ReflectionProbeAsset::CreateBehaviour(
    const Engine::BehaviourContext& context) const {
    return MakeFade<ReflectionProbeBehaviour>(context, *this, startIntensity, endIntensity, curve);
}

}  // namespace Velmora::Tracks

VELMORA_RECORD(Velmora::Tracks::ReflectionProbeAsset);
VELMORA_RECORD(Velmora::Tracks::ReflectionProbeTrack);
