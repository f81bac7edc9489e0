// MinMaxGradient: a particle colour that is one colour, a random blend between two colours, a
// gradient over a normalised time, a random blend between two gradients at that time, or a random
// point of one gradient. Promises:
//  - Evaluate(time01, random01): Color gives `color`; TwoColors lerp(colorMin, colorMax, random01);
//    Gradient gradient(time01); TwoGradients lerp(gradientMin(time01), gradientMax(time01),
//    random01); RandomColor gradient(random01). random01 is clamped;
//  - a Color or a Gradient converts implicitly to the matching mode;
//  - Evaluate allocates nothing.
#pragma once

#include "platform/anim/Gradient.h"
#include "platform/math/Color.h"

namespace Engine {

enum class ParticleSystemGradientMode { Color, Gradient, TwoColors, TwoGradients, RandomColor };

struct MinMaxGradient {
    ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
    Engine::Color color = Engine::Color::White();
    Engine::Color colorMin = Engine::Color::White();
    Engine::Color colorMax = Engine::Color::White();
    Engine::Gradient gradient;
    Engine::Gradient gradientMin;
    Engine::Gradient gradientMax;

    MinMaxGradient() = default;
    MinMaxGradient(const Engine::Color& c) : color(c) {}  // NOLINT: implicit on purpose
    MinMaxGradient(const Engine::Gradient& g) : mode(ParticleSystemGradientMode::Gradient), gradient(g) {}  // NOLINT

    static MinMaxGradient Between(const Engine::Color& min, const Engine::Color& max);
    static MinMaxGradient Between(const Engine::Gradient& min, const Engine::Gradient& max);
    static MinMaxGradient RandomFrom(const Engine::Gradient& g);

    Engine::Color Evaluate(float time01, float random01 = 0.0f) const noexcept;

    template <class V>
    void Visit(V& v) {
        v("mode", mode);
        v("color", color);
        v("colorMin", colorMin);
        v("colorMax", colorMax);
        v("gradient", gradient);
        v("gradientMin", gradientMin);
        v("gradientMax", gradientMax);
    }
};

}  // namespace Engine
