// EnergyBallDrawerInteraction: the viewer charges energy by moving one hand fast and throws an
// energy ball by bringing it to rest. From Play on, and only while an interactivity manager exists
// and interactivity is not paused, every frame after a cool-down of activationCoolDown:
//  - charge: a tracked hand faster than minimumSpeedToAddEnergy adds its speed ×
//    energyIncreaseModifier, a slower one loses energyDecreaseRatio (per frame, not per second;
//    0..100); a hand that is not tracked has no energy and no speed, so it throws nothing;
//  - throw: with energy above minimumEnergyToActivate, a hand at or below
//    minimumSpeedToReleaseEnergy for timeToDetectRestMovement throws a copy of
//    energyReleaseParticleTemplate from the palm, along the hand's mean direction of the last
//    moments (at most maxTimeToleranceForAveragePosition, never from before the last throw), with
//    a sideways offset from the hand's position OffsetTimeTolerance ago, at the hand's mean speed
//    held to 0.75..1.5; energy, rest time and cool-down start over.
// The drawer stands on the hand's palm (it follows it every frame, and the palm of the hand's new
// kind after a change between controller and tracked hand) and stays in its own scene; the balls
// go next to it ("Energy Ball 1", "Energy Ball 2" …, under the drawer's parent) and go with the scene.
//
// Journal: "EnergyBall" "Charged" when the energy rises past minimumEnergyToActivate, "Thrown" for
// each throw (its ball, energy and speed), in the drawer's scene.
#pragma once

#include <string>

#include "input/ControllerType.h"
#include "input/Hand.h"
#include "input/HandController.h"
#include "interactivity/IInteraction.h"
#include "interactivity/energy/EnergyBall.h"
#include "platform/panels/Text.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class EnergyBallDrawerInteraction final : public Engine::Component, public IInteraction {
public:
    // ---- authored
    Hand controllerType = Hand::Left;
    Engine::Ref<EnergyBall> energyReleaseParticleTemplate;
    Engine::Ref<Engine::Text> canvasMesh;
    float minimumSpeedToAddEnergy = 0.15f;
    float minimumSpeedToReleaseEnergy = 0.145f;
    float minimumEnergyToActivate = 25.0f;
    float energyIncreaseModifier = 0.75f;
    float energyDecreaseRatio = 0.25f;
    float activationCoolDown = 0.5f;
    float timeToDetectRestMovement = 0.1f;
    float maxTimeToleranceForAveragePosition = 1.0f;
    float OffsetTimeTolerance = 0.5f;

    // ---- state
    float currentEnergy = 0.0f;
    float currentSpeed = 0.0f;
    float speedStopTimer = 0.0f;
    float energyCoolDownTimer = 0.0f;
    double lastEnergyReleaseTime = 0.0;
    bool trackEnergy = false;

    HandController* Controller() const { return controller.Get(); }
    int Thrown() const { return thrown; }

    void Play() override;
    void ShutDown() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("controllerType", controllerType);
        v("energyReleaseParticleTemplate", energyReleaseParticleTemplate);
        v("canvasMesh", canvasMesh);
        v("minimumSpeedToAddEnergy", minimumSpeedToAddEnergy);
        v("minimumSpeedToReleaseEnergy", minimumSpeedToReleaseEnergy);
        v("minimumEnergyToActivate", minimumEnergyToActivate);
        v("energyIncreaseModifier", energyIncreaseModifier);
        v("energyDecreaseRatio", energyDecreaseRatio);
        v("activationCoolDown", activationCoolDown);
        v("timeToDetectRestMovement", timeToDetectRestMovement);
        v("maxTimeToleranceForAveragePosition", maxTimeToleranceForAveragePosition);
        v("OffsetTimeTolerance", OffsetTimeTolerance);
    }

private:
    void Reparent(ControllerType newType);
    void FollowPalm();
    void UpdateEnergy();
    void CheckThrow();
    void Throw();
    void ShowDebugText();
    void Unsubscribe();

    Engine::Ref<HandController> controller;
    Engine::Ref<Engine::Transform> palm;
    std::string sceneName;  // notes go under the drawer's scene
    std::string debugText;
    bool charged = false;
    int thrown = 0;
};

}  // namespace Velmora
