// MinMaxCurve: a particle value that is a constant, a random pick between two constants, a curve
// over a normalised time, or a random blend between two curves. Promises:
//  - Evaluate(time01, random01): Constant gives `constant`; TwoConstants lerp(constantMin,
//    constantMax, random01); Curve curve(time01) × curveMultiplier; TwoCurves
//    lerp(curveMin(time01), curveMax(time01), random01) × curveMultiplier. random01 is clamped;
//  - a float converts to a Constant curve, so `emission.rateOverTime = 12.5f` just works (and
//    drops any curve that was set, as a new value should);
//  - Evaluate allocates nothing.
#pragma once

#include <utility>

#include "platform/anim/AnimationCurve.h"

namespace Engine {

enum class ParticleSystemCurveMode { Constant, Curve, TwoCurves, TwoConstants };

struct MinMaxCurve {
    ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
    float constant = 0.0f;
    float constantMin = 0.0f;
    float constantMax = 0.0f;
    AnimationCurve curve;
    AnimationCurve curveMin;
    AnimationCurve curveMax;
    float curveMultiplier = 1.0f;

    MinMaxCurve() = default;
    MinMaxCurve(float value) : constant(value) {}  // NOLINT: implicit on purpose (see top)

    static MinMaxCurve Between(float min, float max);
    static MinMaxCurve FromCurve(AnimationCurve c, float multiplier = 1.0f);
    static MinMaxCurve BetweenCurves(AnimationCurve min, AnimationCurve max, float multiplier = 1.0f);

    float Evaluate(float time01, float random01 = 0.0f) const noexcept;

    template <class V>
    void Visit(V& v) {
        v("mode", mode);
        v("constant", constant);
        v("constantMin", constantMin);
        v("constantMax", constantMax);
        v("curve", curve);
        v("curveMin", curveMin);
        v("curveMax", curveMax);
        v("curveMultiplier", curveMultiplier);
    }
};

}  // namespace Engine
