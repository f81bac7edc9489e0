/*
 * Runs a charge-and-throw cycle on the movement of one hand. Play picks the hand and starts
 * tracking; each Update then places the drawer, waits out the cool-down, and calls UpdateEnergy
 * and CheckThrow in that order, because the second judges the speed and energy the first has just
 * written. A throw clears the energy and both timers, which begins the next cycle. ShutDown stops
 * the tracking and drops the charge but keeps the throw count, so ball numbers go on after another
 * Play.
 */
#include "interactivity/energy/EnergyBallDrawerInteraction.h"

#include <fmt/format.h>
#include <algorithm>
#include <iterator>

#include "interactivity/energy/HandDrawing.h"
#include "platform/assets/Instantiate.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace Velmora {

using Engine::Vector3;

void EnergyBallDrawerInteraction::Awake() {
    if (const Engine::Scene* scene = GetGameObject()->GetScene()) sceneName = scene->GetName();
    debugText.reserve(96);
}

void EnergyBallDrawerInteraction::OnDestroy() { Unsubscribe(); }

void EnergyBallDrawerInteraction::Unsubscribe() {
    if (HandController* c = controller.Get())
        c->OnControllerTypeChange().Unsubscribe(this, &EnergyBallDrawerInteraction::Reparent);
}

void EnergyBallDrawerInteraction::Play() {
    // Starts with the wait already used up: Update spends one permitted frame lifting the timer
    // past the limit and charges from the next. After a throw the timer starts at zero and the
    // full wait applies.
    energyCoolDownTimer = activationCoolDown;
    // Has to run while the controller field still names the old hand; it also keeps a repeated
    // Play from subscribing twice.
    Unsubscribe();
    controller = HandDrawing::DrawingHand(controllerType);
    if (HandController* c = controller.Get())
        c->OnControllerTypeChange().Subscribe(this, &EnergyBallDrawerInteraction::Reparent);
    trackEnergy = true;
    palm = controller ? controller->Palm() : nullptr;
    FollowPalm();
    // Bounds the direction window of the first throw, so movement from before Play does not count.
    lastEnergyReleaseTime = Engine::Time::GameTime();
}

void EnergyBallDrawerInteraction::ShutDown() {
    Unsubscribe();
    trackEnergy = false;
    currentEnergy = 0.0f;
    speedStopTimer = 0.0f;
    energyCoolDownTimer = 0.0f;
    charged = false;
}

// Takes the palm from the controller itself; the type the event carries is not used.
void EnergyBallDrawerInteraction::Reparent(ControllerType) { palm = controller ? controller->Palm() : nullptr; }

// Stands where a child of the palm at local position zero would.
void EnergyBallDrawerInteraction::FollowPalm() {
    // Only the position is taken over, the rotation stays. Without a palm the hand's position
    // serves instead, and without a controller the drawer stays where it is.
    if (const Engine::Transform* p = palm.Get()) GetTransform()->SetPosition(p->Position());
    else if (const HandController* c = controller.Get()) GetTransform()->SetPosition(c->HandPosition());
}

void EnergyBallDrawerInteraction::Update() {
    if (!trackEnergy) return;
    FollowPalm();
    // Comes after FollowPalm, so the drawer keeps to the hand while acting is not allowed; the
    // cool-down timer stands still meanwhile.
    if (!HandDrawing::MayAct(true)) return;
    if (energyCoolDownTimer <= activationCoolDown) {
        energyCoolDownTimer += Engine::Time::DeltaTime();
        return;
    }
    UpdateEnergy();
    CheckThrow();
    ShowDebugText();
}

void EnergyBallDrawerInteraction::UpdateEnergy() {
    const HandController* c = controller.Get();
    if (c && c->IsTracked()) {
        currentSpeed = c->CurrentFrameSpeed();
        // Counted per frame: a steady speed of 1 adds 0.75, so from empty the 34th frame reaches
        // 25.5 and passes the default threshold of 25.
        currentEnergy +=
            currentSpeed > minimumSpeedToAddEnergy ? currentSpeed * energyIncreaseModifier : -energyDecreaseRatio;
        currentEnergy = Engine::Mathf::Clamp(currentEnergy, 0.0f, 100.0f);
    } else {
        currentEnergy = 0.0f;
        currentSpeed = 0.0f;
    }
    const bool enough = currentEnergy > minimumEnergyToActivate;
    // Noted only on the way up; charged must fall back to false before another note is written.
    if (enough && !charged)
        Engine::Journal::Note(sceneName, "EnergyBall", "Charged",
                              {{"drawer", std::string_view(GetGameObject()->GetName())}, {"energy", currentEnergy}});
    charged = enough;
}

void EnergyBallDrawerInteraction::CheckThrow() {
    // The energy must stay above the threshold for the whole rest, and a resting hand loses some
    // each frame. At the default loss of 0.25, a charge of 26 is down to 25 after four frames,
    // which no longer counts and restarts the rest timer.
    if (currentSpeed <= minimumSpeedToReleaseEnergy && currentEnergy > minimumEnergyToActivate) {
        speedStopTimer += Engine::Time::DeltaTime();
        if (speedStopTimer >= timeToDetectRestMovement) {
            Throw();
            // These resets follow Throw because it still needs the charge and the time of the
            // previous release.
            currentEnergy = 0.0f;
            speedStopTimer = 0.0f;
            energyCoolDownTimer = 0.0f;
            charged = false;
            lastEnergyReleaseTime = Engine::Time::GameTime();
        }
    } else {
        speedStopTimer = 0.0f;
    }
}

void EnergyBallDrawerInteraction::Throw() {
    const HandController* c = controller.Get();
    const double now = Engine::Time::GameTime();
    // A throw 0.6 seconds after the last one looks back 0.6 seconds; after 3 seconds the default
    // limit of 1 holds.
    const float window = std::min(maxTimeToleranceForAveragePosition, static_cast<float>(now - lastEnergyReleaseTime));
    const Vector3 direction = c ? c->GetAverageDirection(window) : Vector3();
    // Only the direction of this difference matters, as the launch normalises it.
    const Vector3 offset =
        c ? c->GetPreviousHandPosition(OffsetTimeTolerance) - c->GetPreviousHandPosition() : Vector3();
    // A mean speed of 0.2 becomes 0.75 and one of 3 becomes 1.5; without a controller the ball
    // gets 0.75.
    const float speed = Engine::Mathf::Clamp(c ? c->HandPositionsSpeed() : 0.0f, 0.75f, 1.5f);
    const int energy = static_cast<int>(currentEnergy);
    EnergyBall* ball = nullptr;
    // The ball goes under the drawer's parent, not under the drawer, so it does not move along
    // with the hand.
    if (energyReleaseParticleTemplate)
        ball = Engine::Instantiate(energyReleaseParticleTemplate.Get(), GetTransform()->Position(),
                                   Engine::Quaternion::Identity(), GetTransform()->Parent());
    // Counts throws, even one that produced no ball; its note then carries an empty ball name.
    ++thrown;
    if (ball) {
        ball->GetGameObject()->SetName(fmt::format("Energy Ball {0}", thrown));
        ball->SetUpEnergyLaunch(direction, offset, energy, speed);
    }
    Engine::Journal::Note(sceneName, "EnergyBall", "Thrown",
                          {{"ball", ball ? std::string_view(ball->GetGameObject()->GetName()) : std::string_view()},
                           {"energy", static_cast<int32_t>(energy)},
                           {"speed", speed}});
}

void EnergyBallDrawerInteraction::ShowDebugText() {
    Engine::Text* text = canvasMesh.Get();
    if (!text) return;
    // Clearing keeps the capacity reserved in Awake, so the text is rebuilt each frame in the same
    // buffer.
    debugText.clear();
    fmt::format_to(std::back_inserter(debugText), "Current Speed: {0} \nCurrent Energy: {1} \n", currentSpeed,
                   currentEnergy);
    text->text = debugText;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::EnergyBallDrawerInteraction);
