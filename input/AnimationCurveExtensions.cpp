/*
 * Builds the inverse of a curve by mirroring its keys.
 */
#include "input/AnimationCurveExtensions.h"

#include <vector>

namespace Velmora {

Engine::AnimationCurve AnimationCurveExtensions::GetInverted(const Engine::AnimationCurve& curve) {
    std::vector<Engine::Keyframe> keys;
    keys.reserve(curve.length());
    // A key at time 0.25 with value 0.8 becomes one at time 0.8 with value 0.25.
    for (const Engine::Keyframe& k : curve.keys()) keys.push_back({k.value, k.time, k.inTangent, k.outTangent});
    return Engine::AnimationCurve(std::move(keys));
}

}  // namespace Velmora
