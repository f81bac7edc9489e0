/*
 * Supplies only the range settings; MakeFade fills the behaviour, and the shared fade template
 * does the binding and writing.
 */
#include "tracks/LightRangeTrack.h"

#include "platform/reflect/Registry.h"

namespace Velmora::Tracks {

std::unique_ptr<Engine::ClipBehaviour> LightRangeAsset::CreateBehaviour(const Engine::BehaviourContext& context) const {
    return MakeFade<LightRangeBehaviour>(context, *this, startRange, endRange, rangeCurve);
}

}  // namespace Velmora::Tracks

VELMORA_RECORD(Velmora::Tracks::LightRangeAsset);
VELMORA_RECORD(Velmora::Tracks::LightRangeTrack);
