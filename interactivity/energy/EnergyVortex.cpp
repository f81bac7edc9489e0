/*
 * Keeps a drawn vortex alive on energy that hand movement feeds and time drains. SetUpVortex
 * places it and records the direction in which it was drawn; FeedVortexPosition compares new hand
 * positions with that and leaves a flag and a modifier for the next Update. Update drifts the
 * vortex, then either fades it out after ClearVortex or changes its energy and shows the result
 * through ApplyEnergy. Both ends, fading and starving, go through DestroySelf.
 */
#include "interactivity/energy/EnergyVortex.h"

#include <algorithm>

#include "interactivity/energy/VorticesManager.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace Velmora {

using Engine::Color;
using Engine::Vector3;

void EnergyVortex::Awake() {
    currentEnergy = initialEnergy;
    initialRateOverTimes.clear();
    renderers.clear();
    // A null system still gets an entry in both lists, so that one index fits all three in
    // ApplyEnergy.
    for (const auto& entry : particleSystems) {
        Engine::ParticleSystem* ps = entry.Get();
        initialRateOverTimes.push_back(ps ? ps->emission.rateOverTime.constant : 0.0f);
        renderers.emplace_back(ps ? ps->GetComponent<Engine::ParticleSystemRenderer>() : nullptr);
    }
    colorPropertyId = Engine::Shader::PropertyToID(COLOR);
    intensityPropertyId = Engine::Shader::PropertyToID(COLOR_INTENSITY);
    // One more than the limit, because a new position is appended before the oldest is removed.
    vortexPositions.reserve(static_cast<size_t>(std::max(0, maxVortexPositionsToTrack)) + 1);
}

void EnergyVortex::OnDestroy() {
    // Raised here and not in DestroySelf, so listeners also hear of a vortex that something else
    // destroyed.
    if (!OnVortexDestroy.Empty()) OnVortexDestroy.Raise(this);
}

Vector3 EnergyVortex::MeanOf(const std::vector<Vector3>& points) {
    // No points would mean dividing by zero.
    if (points.empty()) return Vector3();
    Vector3 sum;
    for (const Vector3& p : points) sum += p;
    return sum / static_cast<float>(points.size());
}

// Adds up the unit normals of neighbouring points around the centre, so each pair weighs the same
// whatever its distance. Around the origin, (1,0,0) followed by (0,1,0) gives (0,0,1), and the
// reverse order gives (0,0,-1): the sign tells the drawing direction. Fewer than two points leave
// the sum at zero.
Vector3 EnergyVortex::AverageNormal(const std::vector<Vector3>& points, const Vector3& centre) {
    Vector3 sum;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        sum += Vector3::Cross(points[i] - centre, points[i + 1] - centre).Normalized();
    return sum.Normalized();
}

void EnergyVortex::SetUpVortex(const std::vector<Vector3>& handPositions) {
    // Mean and normal come from the whole stroke; the limit further down applies only to the
    // positions kept for feeding.
    initialAveragePosition = MeanOf(handPositions);
    initialAverageNormal = AverageNormal(handPositions, initialAveragePosition);
    // The hand positions are world positions; the vortex stands where they were drawn.
    Engine::Transform* t = GetTransform();
    t->SetPosition(initialAveragePosition);
    // A zero normal names no direction to look in, so the rotation is left as it was.
    if (initialAverageNormal != Vector3()) t->SetRotation(Engine::Quaternion::LookRotation(initialAverageNormal));
    const size_t keep = static_cast<size_t>(std::max(0, maxVortexPositionsToTrack));
    // Skips the oldest points: with 50 positions and a limit of 20, copying starts at index 30.
    const size_t from = handPositions.size() > keep ? handPositions.size() - keep : 0;
    vortexPositions.assign(handPositions.begin() + static_cast<std::ptrdiff_t>(from), handPositions.end());
}

EnergyVortex* EnergyVortex::FeedVortexPosition(const Vector3& handPosition) {
    currentHandPosition = handPosition;
    // A hand out of reach gets null and feeds nothing; only currentHandPosition has changed by
    // then.
    if (Vector3::Distance(handPosition, GetTransform()->Position()) > radiusOfInfluence) return nullptr;
    // Compared exactly with the newest stored position, so a repeated one does not push older
    // movement out of the list.
    const bool added = vortexPositions.empty() || handPosition != vortexPositions.back();
    if (added) {
        vortexPositions.push_back(handPosition);
        const size_t keep = static_cast<size_t>(std::max(0, maxVortexPositionsToTrack));
        if (vortexPositions.size() > keep)
            vortexPositions.erase(vortexPositions.begin(),
                                  vortexPositions.begin() + static_cast<std::ptrdiff_t>(vortexPositions.size() - keep));
    }
    energyModifier = added ? newPositionEnergyModifier : samePositionEnergyModifier;
    currentVortexAveragePosition = MeanOf(vortexPositions);
    // Measured around the original centre, not the moving mean, to stay comparable with the normal
    // from SetUpVortex.
    currentAverageNormal = AverageNormal(vortexPositions, initialAveragePosition);
    // A product of zero or more means the hand still circles the way the vortex was drawn;
    // circling the other way turns it negative and gives no energy.
    if (added && Vector3::Dot(initialAverageNormal, currentAverageNormal) >= 0.0f) isVortexBeingActivated = true;
    return this;
}

void EnergyVortex::ClearVortex() {
    isVortexDisappearing = true;
    // A weaker vortex fades faster: 4 seconds at energy 50 become 2. The result overwrites the
    // field, so call this once per vortex.
    timeToDisappear = timeToDisappear * currentEnergy / 100.0f;
}

void EnergyVortex::DestroySelf(const char* what) {
    // Allows one note and one destroy request, whichever end comes first; Update tests the same
    // flag. Update also goes on using the vortex after this returns, so it relies on Destroy
    // leaving the object intact for the rest of the call.
    if (destroying) return;
    destroying = true;
    Engine::Journal::Note(*this, "Vortex", what, {{"vortex", std::string_view(GetGameObject()->GetName())}});
    GetGameObject()->GetWorld()->Destroy(GetGameObject());
}

void EnergyVortex::Drift(float dt) {
    Engine::Transform* t = GetTransform();
    Vector3 position = t->Position();
    position += (currentVortexAveragePosition - position).Normalized() * (vortexMovementSpeed * dt);
    if (const VorticesManager* manager = VorticesManager::Instance()) {
        // Pulls towards the mean of the other vortices: with others at x 2 and 4 the goal is x 3.
        // The vortex leaves itself out, and when it is alone the count of zero skips the division.
        Vector3 sum;
        int others = 0;
        for (const EnergyVortex* v : manager->EnergyVortices()) {
            if (v == this) continue;
            sum += v->GetTransform()->Position();
            ++others;
        }
        if (others > 0)
            position += (sum / static_cast<float>(others) - position).Normalized() * (vortexSelfAttractionSpeed * dt);
    }
    t->SetPosition(position);
}

void EnergyVortex::FadeStep(float dt) {
    timerToDisappear += dt;
    // A fade time of zero, as left by clearing at energy 0, counts as finished at once.
    const float k = timeToDisappear > 0.0f ? timerToDisappear / timeToDisappear : 1.0f;
    propertyBlock.SetColor(colorPropertyId,
                           Color::Lerp(currentVortexColor, Color::Black(), colorGradientCurve.Evaluate(k)));
    for (const auto& r : renderers)
        if (Engine::ParticleSystemRenderer* renderer = r.Get()) renderer->SetPropertyBlock(propertyBlock);
    if (k >= 1.0f) DestroySelf("FadedOut");
}

void EnergyVortex::ApplyEnergy() {
    const float t = currentEnergy / 100.0f;
    if (lerpColor) {
        propertyBlock.Clear();
        currentVortexColor = Color::Lerp(Color::Black(), Color::White(), colorGradientCurve.Evaluate(t));
        propertyBlock.SetColor(colorPropertyId, currentVortexColor);
        for (const auto& r : renderers)
            if (Engine::ParticleSystemRenderer* renderer = r.Get()) renderer->SetPropertyBlock(propertyBlock);
    }
    if (lerpEmission) {
        const float factor = emissionCurve.Evaluate(t);
        for (size_t i = 0; i < particleSystems.size(); ++i)
            if (Engine::ParticleSystem* ps = particleSystems[i].Get())
                ps->emission.rateOverTime = initialRateOverTimes[i] * factor;
    }
    if (lerpIntensity) {
        const float value = intensityCurve.Evaluate(t);
        for (size_t i = 0; i < renderers.size(); ++i) {
            propertyBlock.Clear();
            // The first renderer takes the full value and the others the reduced one: 2 with a
            // fall of 0.5 gives 2 and 1.
            propertyBlock.SetFloat(intensityPropertyId, value * (i == 0 ? 1.0f : intensityChildFall));
            if (Engine::ParticleSystemRenderer* renderer = renderers[i].Get())
                renderer->SetPropertyBlock(propertyBlock);
        }
    }
}

void EnergyVortex::Update() {
    if (destroying) return;
    const float dt = Engine::Time::DeltaTime();
    Drift(dt);
    if (isVortexDisappearing) {
        FadeStep(dt);
        return;
    }
    if (isVortexBeingActivated) {
        // At a modifier of 1, timeToFullyHeal is the time from 0 to 100: 5 seconds give 20 per
        // second, and a modifier of 2 doubles that.
        currentEnergy += dt * 100.0f / timeToFullyHeal * energyModifier;
        // Only the first feeding is noted. The value is clamped for the note because the field
        // itself is clamped further down.
        if (!fedOnce) {
            fedOnce = true;
            Engine::Journal::Note(*this, "Vortex", "Fed",
                                  {{"vortex", std::string_view(GetGameObject()->GetName())},
                                   {"energy", Engine::Mathf::Clamp(currentEnergy, 0.0f, 100.0f)}});
        }
    } else {
        // With timeToDie at 10 the loss is 10 per second, so an energy of 50 lasts 5 seconds
        // without feeding.
        currentEnergy -= dt * 100.0f / timeToDie;
    }
    currentEnergy = Engine::Mathf::Clamp(currentEnergy, 0.0f, 100.0f);
    if (currentEnergy <= 0.0f) DestroySelf("Starved");
    ApplyEnergy();
    // Each feeding lasts for one Update; the hand must feed again before the next or the vortex
    // loses energy.
    isVortexBeingActivated = false;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::EnergyVortex);
