/*
 * Lays a set of line renderers through the live particles of one system. Update passes game time
 * to Draw, which sorts particle indices by age into ages_ and then runs every line through the
 * positions in that order. The lines share the order and differ by their index j, which shifts
 * phase, sideways offset and colour.
 */
#include "effects/Ondas.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Color32.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace Velmora {

using Engine::Vector3;

void Ondas::Awake() {
    // A negative maximum cast to size_t would become a huge reservation, hence the floor at 0.
    if (const Engine::ParticleSystem* ps = particleSystem.Get())
        ages_.reserve(static_cast<size_t>(std::max(0, ps->main.maxParticles)));
}

void Ondas::Update() { Draw(static_cast<float>(GetGameObject()->GetWorld()->GetClock().GameTime())); }

void Ondas::Draw(float time) {
    const Engine::ParticleSystem* ps = particleSystem.Get();
    if (!ps || lineRenderer.empty()) return;
    const std::span<const Engine::Particle> alive = ps->LiveParticles();
    const int n = static_cast<int>(lineRenderer.size());
    const float timeOffset = 1.0f / static_cast<float>(n);
    const int count = std::min(static_cast<int>(alive.size()), std::max(0, _limite));

    // A line needs two points, so none is shown for fewer particles; the next Draw with two or
    // more enables them again.
    if (alive.size() <= 1) {
        for (const auto& line : lineRenderer)
            if (Engine::LineRenderer* l = line.Get()) l->SetEnabled(false);
        return;
    }
    for (const auto& line : lineRenderer)
        if (Engine::LineRenderer* l = line.Get()) l->SetEnabled(true);

    ages_.clear();
    for (size_t i = 0; i < alive.size(); ++i) {
        // Whole milliseconds, each lifetime truncated before subtracting: 2.0 s at start with 1.25
        // s left gives 2000 - 1250 = 750.
        const Engine::Particle& p = alive[i];
        ages_.push_back({static_cast<int>(i), static_cast<int>(p.startLifetime * 1000.0f) -
                                                  static_cast<int>(p.remainingLifetime * 1000.0f)});
    }
    std::sort(ages_.begin(), ages_.end());

    for (int j = 0; j < n; ++j) {
        Engine::LineRenderer* line = lineRenderer[static_cast<size_t>(j)].Get();
        // A missing line still uses up its j, so the others keep their phase and colour.
        if (!line) continue;
        // With n = 4, j = 1, time 3 and velocidad 0.5, phase is 1.5 + 0.25 = 1.75 and base 0.75; a
        // pow of 2 makes e 0.5625.
        const float phase = time * velocidad + timeOffset * static_cast<float>(j);
        const float base = phase - std::floor(phase);
        const float e = std::pow(base, pow);
        line->widthMultiplier = ancho;
        // Lines fan out to alternating sides: for n = 4 the offsets are 0, 0.025, -0.05 and 0.075.
        const float side = (j % 2 == 1 ? 1.0f : -1.0f) * static_cast<float>(j) / static_cast<float>(n) * 0.1f;
        line->SetPositionCount(count);
        for (int k = 0; k < count; ++k) {
            const Vector3 P = alive[static_cast<size_t>(ages_[static_cast<size_t>(k)].id)].position;
            const float h = std::sin(static_cast<float>(j + 1) / 3.0f * P.z * frecuencia + time * velocidadZ +
                                     timeOffset * static_cast<float>(j));
            line->SetPosition(k,
                              P + Vector3(side, e * amplitud * (0.25f * h + 1.0f) + line->widthMultiplier * 0.5f, 0));
        }
        // g is 0 at both ends of the cycle and 1 in the middle, so a line is black when base wraps
        // from almost 1 back to 0.
        const float g = std::sin(base * Engine::Mathf::PI);
        const Engine::Color32 c(colorGradient.Evaluate(static_cast<float>(j) / static_cast<float>(n)));
        const Engine::Color32 pulsed(static_cast<uint8_t>(static_cast<int>(g * c.r)),
                                     static_cast<uint8_t>(static_cast<int>(g * c.g)),
                                     static_cast<uint8_t>(static_cast<int>(g * c.b)), 255);
        line->startColor = pulsed.ToColor();
        line->endColor = pulsed.ToColor();
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::Ondas);
