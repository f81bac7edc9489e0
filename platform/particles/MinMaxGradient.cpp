/*
 * Builds the blended and random forms of a particle colour and evaluates whichever form the mode
 * selects. Each factory copies its colours or gradients into the fields its mode reads and leaves
 * the others at their defaults. No random state is held here: the caller passes the pick in.
 */
#include "platform/particles/MinMaxGradient.h"

#include "platform/math/Mathf.h"

namespace Engine {

MinMaxGradient MinMaxGradient::Between(const Engine::Color& min, const Engine::Color& max) {
    MinMaxGradient g;
    g.mode = ParticleSystemGradientMode::TwoColors;
    g.colorMin = min;
    g.colorMax = max;
    return g;
}

MinMaxGradient MinMaxGradient::Between(const Engine::Gradient& min, const Engine::Gradient& max) {
    MinMaxGradient g;
    g.mode = ParticleSystemGradientMode::TwoGradients;
    g.gradientMin = min;
    g.gradientMax = max;
    return g;
}

MinMaxGradient MinMaxGradient::RandomFrom(const Engine::Gradient& gradient) {
    MinMaxGradient g;
    g.mode = ParticleSystemGradientMode::RandomColor;
    g.gradient = gradient;
    return g;
}

Engine::Color MinMaxGradient::Evaluate(float time01, float random01) const noexcept {
    // Clamped up front because RandomColor uses it as a position along the gradient, not just as a
    // blend weight.
    const float r = Mathf::Clamp01(random01);
    switch (mode) {
        case ParticleSystemGradientMode::Color:
            return color;
        case ParticleSystemGradientMode::TwoColors:
            return Engine::Color::Lerp(colorMin, colorMax, r);
        case ParticleSystemGradientMode::Gradient:
            return gradient.Evaluate(time01);
        case ParticleSystemGradientMode::TwoGradients:
            return Engine::Color::Lerp(gradientMin.Evaluate(time01), gradientMax.Evaluate(time01), r);
        case ParticleSystemGradientMode::RandomColor:
            return gradient.Evaluate(r);
    }
    // Reached only when mode holds a value outside the enum.
    return color;
}

}  // namespace Engine
