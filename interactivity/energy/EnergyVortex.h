// EnergyVortex: one vortex drawn in the air. VorticesManager copies it from its template and sets
// it up on the drawn loop (SetUpVortex: centred on the loop's points, its forward axis along the
// loop's turning axis). A hand position offered within radiusOfInfluence feeds it
// (FeedVortexPosition); a new position, circling in the sense the loop was drawn, makes it gain
// energy this frame, anything else lets it lose 100 ÷ timeToDie per second. At 0 it is destroyed.
// Every frame it drifts towards the centre of the recent hand positions and towards the other
// vortices; its colour, emission and intensity follow the energy where lerpColor / lerpEmission /
// lerpIntensity say so, through one property block of its own shared by its particle renderers.
// ClearVortex fades it to black over timeToDisappear × energy ÷ 100 seconds and then destroys it.
//
// Journal: "Vortex" "Fed" the first time it gains energy, "Starved" when it dies at 0 energy,
// "FadedOut" when its fade has ended (each once).
#pragma once

#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/base/Event.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class EnergyVortex final : public Engine::Component {
public:
    static constexpr const char* COLOR = "_Color";
    static constexpr const char* COLOR_INTENSITY = "_ColorIntensity";

    // ---- authored
    float initialEnergy = 30.0f;
    float radiusOfInfluence = 0.2f;
    int maxVortexPositionsToTrack = 20;
    std::vector<Engine::Ref<Engine::ParticleSystem>> particleSystems;
    bool lerpColor = false;
    bool lerpEmission = false;
    bool lerpIntensity = false;
    Engine::AnimationCurve colorGradientCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Engine::AnimationCurve emissionCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Engine::AnimationCurve intensityCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float intensityChildFall = 0.25f;
    float timeToFullyHeal = 6.0f;
    float timeToDie = 6.0f;
    float samePositionEnergyModifier = 0.8f;
    float newPositionEnergyModifier = 4.0f;
    float timeToDisappear = 3.0f;
    float vortexMovementSpeed = 0.0f;
    float vortexSelfAttractionSpeed = 0.0f;

    // ---- state
    std::vector<Engine::Vector3> vortexPositions;  // oldest first
    Engine::Vector3 currentHandPosition;
    Engine::Vector3 initialAveragePosition;
    Engine::Vector3 initialAverageNormal;
    Engine::Vector3 currentVortexAveragePosition;
    Engine::Vector3 currentAverageNormal;
    std::vector<float> initialRateOverTimes;
    Engine::Color currentVortexColor = Engine::Color::Black();
    float currentEnergy = 0.0f;
    float energyModifier = 0.0f;
    bool isVortexBeingActivated = false;
    bool isVortexDisappearing = false;
    float timerToDisappear = 0.0f;

    Engine::Event<EnergyVortex*> OnVortexDestroy;

    float GetCurrentEnergyT() const { return currentEnergy / 100.0f; }
    const std::vector<Engine::Ref<Engine::ParticleSystemRenderer>>& Renderers() const { return renderers; }

    void SetUpVortex(const std::vector<Engine::Vector3>& handPositions);
    // This vortex when the position lies within its reach, else null.
    EnergyVortex* FeedVortexPosition(const Engine::Vector3& handPosition);
    void ClearVortex();

    // The mean of the points and the normalised sum of the turning normals of consecutive points
    // about `centre` (zero when they cancel out or there are fewer than two points).
    static Engine::Vector3 MeanOf(const std::vector<Engine::Vector3>& points);
    static Engine::Vector3 AverageNormal(const std::vector<Engine::Vector3>& points, const Engine::Vector3& centre);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("initialEnergy", initialEnergy);
        v("radiusOfInfluence", radiusOfInfluence);
        v("maxVortexPositionsToTrack", maxVortexPositionsToTrack);
        v("particleSystems", particleSystems);
        v("lerpColor", lerpColor);
        v("lerpEmission", lerpEmission);
        v("lerpIntensity", lerpIntensity);
        v("colorGradientCurve", colorGradientCurve);
        v("emissionCurve", emissionCurve);
        v("intensityCurve", intensityCurve);
        v("intensityChildFall", intensityChildFall);
        v("timeToFullyHeal", timeToFullyHeal);
        v("timeToDie", timeToDie);
        v("samePositionEnergyModifier", samePositionEnergyModifier);
        v("newPositionEnergyModifier", newPositionEnergyModifier);
        v("timeToDisappear", timeToDisappear);
        v("vortexMovementSpeed", vortexMovementSpeed);
        v("vortexSelfAttractionSpeed", vortexSelfAttractionSpeed);
    }

private:
    void Drift(float dt);
    void FadeStep(float dt);
    void ApplyEnergy();
    void DestroySelf(const char* what);

    std::vector<Engine::Ref<Engine::ParticleSystemRenderer>> renderers;
    Engine::MaterialPropertyBlock propertyBlock;
    int colorPropertyId = 0;
    int intensityPropertyId = 0;
    bool fedOnce = false;
    bool destroying = false;
};

}  // namespace Velmora
