/*
 * Builds the ranged and curved forms of a particle value and evaluates whichever form the mode
 * selects. Each factory fills only the fields its mode reads. The caller supplies both time and
 * random number, so equal inputs repeat the same result.
 */
#include "platform/particles/MinMaxCurve.h"

#include "platform/math/Mathf.h"

namespace Engine {

MinMaxCurve MinMaxCurve::Between(float min, float max) {
    MinMaxCurve c;
    c.mode = ParticleSystemCurveMode::TwoConstants;
    c.constantMin = min;
    c.constantMax = max;
    return c;
}

MinMaxCurve MinMaxCurve::FromCurve(AnimationCurve curve, float multiplier) {
    MinMaxCurve c;
    c.mode = ParticleSystemCurveMode::Curve;
    c.curve = std::move(curve);
    c.curveMultiplier = multiplier;
    return c;
}

MinMaxCurve MinMaxCurve::BetweenCurves(AnimationCurve min, AnimationCurve max, float multiplier) {
    MinMaxCurve c;
    c.mode = ParticleSystemCurveMode::TwoCurves;
    c.curveMin = std::move(min);
    c.curveMax = std::move(max);
    c.curveMultiplier = multiplier;
    return c;
}

float MinMaxCurve::Evaluate(float time01, float random01) const noexcept {
    switch (mode) {
        case ParticleSystemCurveMode::Constant:
            return constant;
        case ParticleSystemCurveMode::TwoConstants:
            return Mathf::Lerp(constantMin, constantMax, random01);
        case ParticleSystemCurveMode::Curve:
            return curve.Evaluate(time01) * curveMultiplier;
        case ParticleSystemCurveMode::TwoCurves:
            // Samples of 2 and 4 with random01 0.25 blend to 2.5; a multiplier of 3 then gives
            // 7.5.
            return Mathf::Lerp(curveMin.Evaluate(time01), curveMax.Evaluate(time01), random01) * curveMultiplier;
    }
    // Reached only when mode holds a value outside the enum.
    return constant;
}

}  // namespace Engine
