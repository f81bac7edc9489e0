// ClipCurves: how the effect clips hand their curves to the behaviours they make, and the default
// curves their settings start from. A behaviour shares its clip asset's curve instead of copying it
// (the curve is kept alive with the asset for as long as the behaviour holds it).
#pragma once

#include <memory>

#include "platform/anim/AnimationCurve.h"
#include "platform/sequencer/ClipInfo.h"
#include "platform/sequencer/PlayableAsset.h"

namespace Velmora::Tracks {

using SharedCurve = std::shared_ptr<const Engine::AnimationCurve>;

// The curve, a member of owner, shared with a behaviour that owner makes in this context.
inline SharedCurve ShareCurve(const Engine::BehaviourContext& context, const Engine::PlayableAsset& owner,
                              const Engine::AnimationCurve& curve) {
    if (context.clip && context.clip->asset.get() == &owner) return SharedCurve(context.clip->asset, &curve);
    return std::make_shared<const Engine::AnimationCurve>(curve);  // an asset used outside a timeline
}

// A missing curve reads as 0.
inline float Evaluate(const SharedCurve& curve, float t) { return curve ? curve->Evaluate(t) : 0.0f; }

// From value 0 at time 0 to value 1 at time 1, flat at both ends.
inline Engine::AnimationCurve EaseInOutCurve() { return Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f); }
// Flat at value from time 0 to time 1.
inline Engine::AnimationCurve ConstantCurve(float value) { return Engine::AnimationCurve::Constant(0.0f, 1.0f, value); }

}  // namespace Velmora::Tracks
