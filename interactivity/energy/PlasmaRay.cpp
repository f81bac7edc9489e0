/*
 * Turns the manager's ranking into the points and brightness of one wavy line. Draw needs the
 * target given by SetPlasmaRay and must run while the manager's lists are filled, since it looks
 * up rank, distance and position there. Show remembers the visible state, so the journal gets a
 * note when the ray appears, not on each frame.
 */
#include "interactivity/energy/PlasmaRay.h"

#include <algorithm>
#include <cmath>

#include "interactivity/energy/PlasmaRayManager.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Journal.h"
#include "platform/time/Time.h"

namespace Velmora {

using Engine::Vector3;

void PlasmaRay::Awake() {
    // Hidden until it first reaches the target.
    if (Engine::LineRenderer* line = lineRenderer.Get()) line->SetEnabled(false);
}

void PlasmaRay::SetPlasmaRay(Engine::ParticleSystem* particleSystem, Engine::Transform* target) {
    stringParticleSystem = particleSystem;
    destiny = target;
}

void PlasmaRay::Show(bool state, int distance) {
    if (Engine::LineRenderer* line = lineRenderer.Get()) line->SetEnabled(state);
    if (state && !shown)
        Engine::Journal::Note(
            *this, "PlasmaRay", "Fired",
            {{"ray", std::string_view(GetGameObject()->GetName())}, {"distance", static_cast<int32_t>(distance)}});
    shown = state;
}

void PlasmaRay::Draw(const PlasmaRayManager& manager) {
    const std::vector<Age>& ages = manager.Ages();
    const std::vector<Distancia>& distancias = manager.Distancias();
    const Engine::Transform* target = destiny.Get();
    if (ages.empty() || distancias.empty() || !target) return;

    int id = distancias[0].id;
    int a = manager.AgeRankOf(id);
    const int count = static_cast<int>(ages.size());
    // The shift applies in full or not at all: at rank 2 of 5, an offset of 2 moves to rank 4,
    // while 3 falls outside and keeps the nearest particle.
    if (a + idOffset >= 0 && a + idOffset < count) {
        a += idOffset;
        id = ages[static_cast<size_t>(a)].id;
    }
    const int d = manager.DistanceOf(ages[static_cast<size_t>(a)].id);
    if (static_cast<float>(d) >= distThreshold) {
        Show(false, d);
        return;
    }
    Show(true, d);
    Engine::LineRenderer* line = lineRenderer.Get();
    if (!line) return;

    // At 250 mm this gives 15 points; at 40 mm the 2.4 is raised to 3, which also keeps the
    // division by n - 1 valid.
    const int n = static_cast<int>(std::max(static_cast<float>(d) / 100.0f * 6.0f, 3.0f));
    const Vector3 p0 = manager.WorldPositionOf(id);
    const Vector3 p1 = a - 1 >= 0 ? manager.WorldPositionOf(ages[static_cast<size_t>(a - 1)].id) : p0;
    const Engine::ParticleSystem* ps = stringParticleSystem.Get();
    const float rate = ps ? ps->emission.rateOverTime.constant : 0.0f;
    // An age of 1250 ms at 10 particles per second is 12.5 cycles, so phase 0.5 starts the ray
    // halfway from p0 to p1.
    const float cycles = static_cast<float>(ages[static_cast<size_t>(a)].age) / 1000.0f * rate;
    const float phase = cycles - std::floor(cycles);
    const Vector3 s = Vector3::Lerp(p0, p1, phase);
    const Vector3 end = target->Position();
    const float T = static_cast<float>(Engine::Time::GameTime());
    const float offset = static_cast<float>(idOffset);

    line->SetPositionCount(n);
    for (int k = 0; k < n; ++k) {
        const float e = static_cast<float>(k) / static_cast<float>(n - 1);
        const Vector3 base = Vector3::Lerp(s, end, e);
        // The sine fades to zero at both ends, so the wave leaves start and target in place; with
        // desviacion 1 and 200 mm the middle weight is 0.02.
        const float w = desviacion / 10000.0f * std::sin(e * Engine::Mathf::PI) * static_cast<float>(d);
        const float wave = e * sineSize;
        const float travel = T * sineVel + offset;
        line->SetPosition(k, base + w * Vector3(std::sin(wave + travel), std::sin(wave * 1.1f + travel + 0.5f),
                                                std::sin(wave * 1.2f + travel + 1.0f)));
    }
    // Clamping comes before the byte casts, which could not hold a larger product; max keeps a
    // distance of 0 from dividing by zero.
    const float c = Engine::Mathf::Clamp01((1000.0f / static_cast<float>(std::max(d, 1)) + colorOffset) * colorMult);
    const Engine::Color32 lit(static_cast<uint8_t>(c * color.r), static_cast<uint8_t>(c * color.g),
                              static_cast<uint8_t>(c * color.b), 255);
    line->startColor = lit.ToColor();
    line->endColor = lit.ToColor();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::PlasmaRay);
