// AnimationCurveExtensions: GetInverted(curve) is a new curve whose keys are the curve's keys with
// time and value exchanged (tangents kept as they are). For a monotonic fade curve it maps a fade
// value back to the time at which the curve reaches it, so one fade can continue where another left
// the value.
#pragma once

#include "platform/anim/AnimationCurve.h"

namespace Velmora {

class AnimationCurveExtensions {
public:
    AnimationCurveExtensions() = delete;

    static Engine::AnimationCurve GetInverted(const Engine::AnimationCurve& curve);
};

}  // namespace Velmora
