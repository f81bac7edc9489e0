// ConstellationAttractionInteraction: a cloud of particles follows each hand, and a constellation
// glows and emits more the better the viewer points a stretched arm at it.
//
// Disabled at creation (the shoulders are set then: (−x, y, 0) and (x, y, 0) of shoulderDistance,
// in world axes from the centre eye); Play enables it, takes both hands and the rig's centre eye
// and sets up every constellation part (left list, then right); ShutDown disables it. Every frame
// after all updates, while enabled and interactivity is not paused (or there is no manager):
//  - each initialised hand's particles (left, then right) move to a smoothed point: the hand's palm
//    while tracked, else the centre eye plus the hand's last offset from it while tracked, so the
//    cloud of a hand that lost tracking hovers where it was relative to the head; the smoothing is
//    a fixed fraction per frame (handsPositionLerpSpeed);
//  - each initialised hand drives its list of constellation parts with its interaction value:
//    a × r, where a = inverseLerp(angleTolerance, 0, the angle between shoulder→hand and
//    eye→constellation, in degrees) and r = inverseLerp(0, strechedArmLength, shoulder-to-hand
//    distance), the shoulder being the centre eye plus that hand's shoulder offset (the palm
//    position counts whether or not the hand is tracked).
//
// A part's glow ("_ColorIntensity" on its renderer's shared override block) goes towards
// initial × (1 + colorIntensityMultiplier × v) by handsIntensityModulationLerp per frame; its
// emission rate (the constant, or the curve's multiplier with useEmissionCurve) is set to
// initial × (1 + emissionMultiplier × v) at once.
//
// Journal: "Constellation" "Lit" (constellation, hand, value) when a hand's value first reaches
// LIT_VALUE while the constellation is not lit, and "Constellation" "Dimmed" (constellation) once
// both hands are below DIMMED_VALUE again.
#pragma once

#include <vector>

#include "input/HandController.h"
#include "interactivity/IInteraction.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleSystemRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class ConstellationAttractionInteraction final : public Engine::Component, public IInteraction {
public:
    static constexpr float LIT_VALUE = 0.5f;
    static constexpr float DIMMED_VALUE = 0.25f;

    // One particle system of the constellation, driven by one hand.
    struct ConstellationParticleAnimation {
        Engine::Ref<Engine::ParticleSystem> particle;
        bool useColorIntensity = false;
        float colorIntensityMultiplier = 2.0f;
        bool useEmissionMultiplier = false;
        bool useEmissionCurve = false;
        float emissionMultiplier = 2.0f;

        Engine::Ref<Engine::ParticleSystemRenderer> particleRenderer;
        int rendererId = 0;
        Engine::EmissionModule* emission = nullptr;
        float initialColorIntensity = 0.0f;
        float initialEmissionAmount = 0.0f;
        int colorIntensityId = -1;
        float previousIntensity = 0.0f;
        float currentIntensity = 0.0f;

        void SetUp();
        void UpdateParticleBehavior(float interactionIntensity, float modulationIntensitySpeed);

        template <class V>
        void Visit(V& v) {
            v("particle", particle);
            v("useColorIntensity", useColorIntensity);
            v("colorIntensityMultiplier", colorIntensityMultiplier);
            v("useEmissionMultiplier", useEmissionMultiplier);
            v("useEmissionCurve", useEmissionCurve);
            v("emissionMultiplier", emissionMultiplier);
        }
    };

    std::vector<Engine::Ref<Engine::ParticleSystem>> leftHandParticles;
    std::vector<Engine::Ref<Engine::ParticleSystem>> rightHandParticles;
    float handsPositionLerpSpeed = 0.015f;
    float handsIntensityModulationLerp = 0.015f;
    std::vector<ConstellationParticleAnimation> leftConstellationParticles;
    std::vector<ConstellationParticleAnimation> rightConstellationParticles;
    Engine::Ref<Engine::Transform> constelationTransform;
    float angleTolerance = 40.0f;
    Engine::Vector2 shoulderDistance{0.2f, -0.2f};
    float strechedArmLength = 0.4f;

    Engine::Ref<HandController> leftHandController;
    Engine::Ref<HandController> rightHandController;
    Engine::Ref<Engine::Transform> centerEyeCamera;
    Engine::Vector3 leftShoulder;
    Engine::Vector3 rightShoulder;
    Engine::Vector3 leftHandDirectionFromCamera;
    Engine::Vector3 rightHandDirectionFromCamera;
    Engine::Vector3 previousLeftPosition;
    Engine::Vector3 currentLeftPositionValue;
    Engine::Vector3 previousRightPosition;
    Engine::Vector3 currentRightPositionValue;

    void Play() override;
    void ShutDown() override;

    // The interaction value of a hand (0 for a missing or uninitialised one).
    float InteractionValue(Hand hand) const;
    bool IsLit() const { return lit_; }
    // One frame's work (what LateUpdate does when not paused).
    void Animate();

    void Awake() override;
    void LateUpdate() override;

    template <class V>
    void Visit(V& v) {
        v("leftHandParticles", leftHandParticles);
        v("rightHandParticles", rightHandParticles);
        v("handsPositionLerpSpeed", handsPositionLerpSpeed);
        v("handsIntensityModulationLerp", handsIntensityModulationLerp);
        v("leftConstellationParticles", leftConstellationParticles);
        v("rightConstellationParticles", rightConstellationParticles);
        v("constelationTransform", constelationTransform);
        v("angleTolerance", angleTolerance);
        v("shoulderDistance", shoulderDistance);
        v("strechedArmLength", strechedArmLength);
    }

private:
    void MoveHandParticles(const HandController* hand,
                           const std::vector<Engine::Ref<Engine::ParticleSystem>>& particles, Engine::Vector3& previous,
                           Engine::Vector3& current, Engine::Vector3& directionFromCamera);
    float DriveConstellation(const HandController* hand, const Engine::Vector3& shoulderOffset,
                             std::vector<ConstellationParticleAnimation>& parts);
    float InteractionValue(const HandController* hand, const Engine::Vector3& shoulderOffset) const;
    void NoteLight(float leftValue, float rightValue);

    bool lit_ = false;
};

}  // namespace Velmora
