/*
 * Holds independent components that steer particles, emission and transforms, mostly by rewriting
 * values every frame. The breathing effect stores each particle's colour while it is newborn and
 * derives every later colour from that copy. The two hand-driven components look their hand up in
 * Start and do nothing in Update while it is missing. NormalVisualizer instead does its gathering
 * once per enabling.
 */
#include "effects/ParticleArtHelpers.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/particles/IEmissionSurface.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace Velmora {

namespace Mathf = Engine::Mathf;
using Engine::Vector3;

namespace {

float GameTime(const Engine::Component& c) {
    return static_cast<float>(c.GetGameObject()->GetWorld()->GetClock().GameTime());
}

bool Newborn(const Engine::Particle& p) { return p.remainingLifetime > 0.99f * p.startLifetime; }

}  // namespace

// ---------------------------------------------------------------- breathing shadow particles

void respiracionParticulasGranSombra::Awake() {
    // Breathe stops at the size of this table, so with no particle system at creation it stays
    // empty and no particle is changed.
    if (const Engine::ParticleSystem* ps = particleSystem.Get())
        coloresOriginales.assign(static_cast<size_t>(std::max(0, ps->main.maxParticles)), Engine::Color32());
}

void respiracionParticulasGranSombra::Update() { Breathe(GameTime(*this)); }

void respiracionParticulasGranSombra::Breathe(float time) {
    Engine::ParticleSystem* ps = particleSystem.Get();
    if (!ps) return;
    std::span<Engine::Particle> alive = ps->LiveParticles();
    const size_t n = std::min(alive.size(), coloresOriginales.size());
    for (size_t i = 0; i < n; ++i) {
        Engine::Particle& p = alive[i];
        if (Newborn(p)) {
            // Taken before any darkening: startColor is overwritten below, and scaling it from its
            // own last value would fade it further each frame.
            coloresOriginales[i] = p.startColor;
            continue;
        }
        // Adding time to both coordinates slides the pattern diagonally. Height is not sampled, so
        // particles above one another share the same noise.
        const float noise =
            std::pow(Engine::Mathf::PerlinNoise(time * vel + p.position.x / tam, time * vel + p.position.z / tam), pow);
        const float c = Mathf::Clamp01(noise * mult + min);
        // Doubling and clamping a turns the sine into a plateau: brightness rises over about the
        // first sixth of the life, holds, and falls over the last sixth.
        const float a = std::sin((1.0f - p.remainingLifetime / p.startLifetime) * 3.14f);
        const int v = static_cast<int>(c * Mathf::Clamp01(2.0f * a) * 255.0f);
        const Engine::Color32& original = coloresOriginales[i];
        // Multiplied before dividing, in int: with c = 0.5 in mid-life v is 127, and a red of 200
        // becomes 200 × 127 / 255 = 99.
        colorete.r = static_cast<uint8_t>(original.r * v / 255);
        colorete.g = static_cast<uint8_t>(original.g * v / 255);
        colorete.b = static_cast<uint8_t>(original.b * v / 255);
        p.startColor = {colorete.r, colorete.g, colorete.b, p.startColor.a};
    }
}

// ---------------------------------------------------------------- size by distance

void ajusteTamañoParticulas::Adjust() {
    Engine::ParticleSystem* ps = particleSystem.Get();
    if (!ps) return;
    for (Engine::Particle& p : ps->LiveParticles()) {
        if (p.remainingLifetime < 0.99f * p.startLifetime) continue;
        // At squared distance 4, mult 0.5 and offset 1, a size of 0.1 becomes 0.3. The result is
        // stored back, so the next newborn frame starts from it. limite must not be negative, as
        // std::clamp needs ordered bounds.
        p.startSize = std::clamp(p.startSize * (p.position.SqrMagnitude() * mult + offset), 0.0f, limite);
    }
}

// ---------------------------------------------------------------- emission by hand speed

void RateOverSpeed::Start() { hand_ = HandController::GetHand(handType); }

float RateOverSpeed::RateFor(const HandController& hand) const {
    if (takeConfidenceIntoAccount && !hand.IsTracked()) return rateOverSpeedMinValue;
    // Speeds below offsetMin give 0 when mult is positive. With offsetMin 0.5, mult 10 and max 8,
    // a speed of 1.5 gives 10, cut to 8. max must not be negative.
    return std::clamp((hand.CurrentFrameSpeed() - offsetMin) * mult, 0.0f, max);
}

void RateOverSpeed::Update() {
    Engine::ParticleSystem* ps = particleSystem.Get();
    const HandController* hand = hand_.Get();
    if (!ps || !hand) return;
    ps->emission.rateOverTime = RateFor(*hand);
}

// ---------------------------------------------------------------- hand projection

void HandProjection::Start() {
    hand_ = HandController::GetHand(handType);
    // Starting at the hand keeps the object from gliding in from the origin when suavidad is below
    // 1.
    if (const HandController* hand = hand_.Get()) smoothed_ = hand->HandPosition();
}

void HandProjection::Update() {
    const HandController* hand = hand_.Get();
    if (!projectionEnabled || !hand) return;
    // suavidad is the share of the remaining gap closed per frame: 1 follows at once, 0.1 trails
    // and depends on the frame rate. While projection is off smoothed_ stands still, so enabling
    // it again resumes from the old place.
    smoothed_ = Vector3::Lerp(smoothed_, hand->HandPosition(), suavidad);
    const Engine::Matrix4x4 m =
        Engine::Matrix4x4::TRS(translation, Engine::Quaternion::Euler(rotation.x, rotation.y, rotation.z), scale);
    const Vector3 p = m.MultiplyPoint3x4(smoothed_);
    Engine::Transform* t = GetTransform();
    const Vector3 own = t->Position();
    t->SetPosition({projectOnX ? p.x : own.x, projectOnY ? p.y : own.y, projectOnZ ? p.z : own.z});
}

// ---------------------------------------------------------------- small ones

void ParticleSystemForcePlay::Awake() { system_ = GetGameObject()->GetComponent<Engine::ParticleSystem>(); }

void ParticleSystemForcePlay::Update() {
    Engine::ParticleSystem* ps = system_.Get();
    // A system that has ended or been stopped starts again on the next Update, so stopping it for
    // good means deactivating the object or this component.
    if (ps && ps->GetGameObject()->ActiveInHierarchy() && !ps->IsPlaying()) ps->Play();
}

void SelfDestruct::Awake() { GetGameObject()->GetWorld()->Destroy(GetGameObject()); }

void TemporalScaleFix::LateUpdate() {
    for (const auto& t : transformsToFixScale)
        if (Engine::Transform* transform = t.Get()) transform->SetLocalScale(desiredScale);
}

void NormalVisualizer::OnEnable() {
    vertices.clear();
    normals.clear();
    std::vector<Engine::EmissionSurfacePoint> points;
    GetGameObject()->ForEachInChildren(true, [&](Engine::Component* c) {
        if (const auto* surface = dynamic_cast<const Engine::IEmissionSurface*>(c)) {
            // The buffer is shared by all surfaces; emptying it keeps one surface's points from
            // being added again with the next.
            points.clear();
            surface->SampleEmissionPoints(points);
            for (const Engine::EmissionSurfacePoint& point : points) {
                // Pushed in pairs, so vertices[i] and normals[i] describe the same point.
                vertices.push_back(point.position);
                normals.push_back(point.normal);
            }
        }
        return false;
    });
    // Removes only this component; the object and its children stay.
    if (vertices.empty()) GetGameObject()->GetWorld()->Destroy(this);
}

void NormalVisualizer::OnDisable() {
    vertices.clear();
    normals.clear();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::respiracionParticulasGranSombra);
VELMORA_COMPONENT(Velmora::ajusteTamañoParticulas);
VELMORA_COMPONENT(Velmora::RateOverSpeed);
VELMORA_COMPONENT(Velmora::HandProjection);
VELMORA_COMPONENT(Velmora::ParticleSystemForcePlay);
VELMORA_COMPONENT(Velmora::SelfDestruct);
VELMORA_COMPONENT(Velmora::TemporalScaleFix);
VELMORA_COMPONENT(Velmora::NormalVisualizer);
VELMORA_COMPONENT(Velmora::LightmappingAutomaticShadowCast);
// Registered as an asset, since it derives from Engine::Asset rather than Component.
VELMORA_ASSET(Velmora::LightingSettings);
