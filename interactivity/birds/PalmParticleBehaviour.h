// PalmParticleBehaviour: a hand's palm particles grow and emit more as the hand moves faster. Every
// frame while the particles' object is active in the hierarchy: t = inverseLerp(minHandMovementSpeed,
// maxHandMovementSpeed, the hand's HandPositionsSpeed) (clamped to 0..1) becomes currentSpeedT, and
// each enabled option sets its property to lerp(range min, range max, t): the gravity modifier, the
// start size, the emission rate over time and over distance, the emitter shape's radius. The hand is
// HandController::Right() for handType Right, else Left(), taken at creation and again while missing.
#pragma once

#include "input/Hand.h"
#include "input/HandController.h"
#include "platform/math/Vector2.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class PalmParticleBehaviour final : public Engine::Component {
public:
    Hand handType = Hand::Left;
    Engine::Ref<Engine::ParticleSystem> mainParticle;
    float minHandMovementSpeed = 0.2f;
    float maxHandMovementSpeed = 1.0f;
    bool modifyParticleGravity = false;
    Engine::Vector2 gravityLerpValues{0.001f, 0.0025f};
    bool modifyParticleStartSize = true;
    Engine::Vector2 startSizeLerpValues{0.01f, 0.02f};
    bool modifyParticleRateOT = true;
    Engine::Vector2 rateOverTimeLerpValues{0.0f, 25.0f};
    bool modifyParticleRateOD = true;
    Engine::Vector2 rateOverDistanceLerpValues{40.0f, 150.0f};
    bool modifyParticleRadius = true;
    Engine::Vector2 radiusLerpValues{0.0001f, 0.01f};

    Engine::Ref<HandController> controller;
    float currentSpeedT = 0.0f;

    // Applies a hand speed as a frame does (for the frame's own speed, see Update).
    void ApplySpeed(float handSpeed);

    void Awake() override;
    void Update() override;

    template <class V>
    void Visit(V& v) {
        v("handType", handType);
        v("mainParticle", mainParticle);
        v("minHandMovementSpeed", minHandMovementSpeed);
        v("maxHandMovementSpeed", maxHandMovementSpeed);
        v("modifyParticleGravity", modifyParticleGravity);
        v("gravityLerpValues", gravityLerpValues);
        v("modifyParticleStartSize", modifyParticleStartSize);
        v("startSizeLerpValues", startSizeLerpValues);
        v("modifyParticleRateOT", modifyParticleRateOT);
        v("rateOverTimeLerpValues", rateOverTimeLerpValues);
        v("modifyParticleRateOD", modifyParticleRateOD);
        v("rateOverDistanceLerpValues", rateOverDistanceLerpValues);
        v("modifyParticleRadius", modifyParticleRadius);
        v("radiusLerpValues", radiusLerpValues);
    }
};

}  // namespace Velmora
