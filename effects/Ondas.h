// Ondas: wavy ribbons drawn through a particle cloud. Every frame each line renderer of the list
// gets one point per particle (at most _limite), youngest particle first, lifted by a wave that
// scrolls with time; each line has its own phase, a small sideways offset and a colour from the
// gradient that pulses with the wave. With one particle or none, every line is hidden.
//
// For line j of n (timeOffset = 1 / n, time = scaled game time): base = frac(time × velocidad +
// timeOffset × j); e = base^pow; width multiplier = ancho; point k = P + (±j / n × 0.1, e ×
// amplitud × (0.25 h + 1) + ancho × 0.5, 0) with P the k-th youngest particle's position,
// h = sin((j + 1) / 3 × P.z × frecuencia + time × velocidadZ + timeOffset × j), + for odd j and −
// for even; colour (start and end) = the gradient at j / n in 8-bit channels × sin(base × π),
// opaque.
#pragma once

#include <compare>
#include <cstdint>
#include <vector>

#include "platform/anim/Gradient.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

// A particle's age in milliseconds, ordered youngest first (ties by index).
struct Age {
    int id = 0;
    int age = 0;
    friend bool operator<(const Age& a, const Age& b) { return a.age != b.age ? a.age < b.age : a.id < b.id; }
};

// A particle's distance, ordered nearest first (ties by index).
struct Distancia {
    int id = 0;
    int distancia = 0;
    int age = 0;
    friend bool operator<(const Distancia& a, const Distancia& b) {
        return a.distancia != b.distancia ? a.distancia < b.distancia : a.id < b.id;
    }
};

class Ondas final : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> particleSystem;
    std::vector<Engine::Ref<Engine::LineRenderer>> lineRenderer;
    float amplitud = 0.1f;
    float velocidad = 0.5f;
    float frecuencia = 1.0f;
    float velocidadZ = 1.0f;
    float pow = 1.0f;
    float ancho = 0.01f;
    Engine::Gradient colorGradient;
    int _limite = 50;

    // One frame at the given scaled time (what Update does with the world's game time).
    void Draw(float time);

    void Awake() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("particleSystem", particleSystem);
        v("lineRenderer", lineRenderer);
        v("amplitud", amplitud);
        v("velocidad", velocidad);
        v("frecuencia", frecuencia);
        v("velocidadZ", velocidadZ);
        v("pow", pow);
        v("ancho", ancho);
        v("colorGradient", colorGradient);
        v("_limite", _limite);
    }

private:
    std::vector<Age> ages_;  // reserved for the system's maximum particle count at creation
};

}  // namespace Velmora
