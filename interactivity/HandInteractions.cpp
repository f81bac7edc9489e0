/*
 * Switches the hands' particles, pointers, colliders, visibility and lights through Play and
 * ShutDown. The particle and collider parts go on working between the two calls: tracking events
 * from the hand drive them, and their Update reads the manager's pause flag. The pointer part
 * keeps the hands it took at Play for its ShutDown, whereas the visibility part looks them up at
 * both calls. The light part works in a routine that advances once a frame, so its Play and
 * ShutDown return before the fade is done.
 */
#include "interactivity/HandInteractions.h"

#include "interactivity/InteractivityManager.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Journal.h"
#include "platform/time/Time.h"

namespace Velmora {

// ---------------------------------------------------------------- hand particles

void HandParticlesInteraction::Awake() {
    // Being disabled holds back Start, and with it the hand subscriptions, until Play enables the
    // component.
    SetEnabled(false);
    if (Engine::GameObject* parent = particlesParent.Get())
        for (Engine::ParticleSystem* ps : parent->GetComponentsInChildren<Engine::ParticleSystem>(true))
            particles.emplace_back(ps);
}

void HandParticlesInteraction::Start() { StartRoutine(StartWhenHandReady()); }

Engine::Routine HandParticlesInteraction::StartWhenHandReady() {
    HandController* hand = HandController::GetHand(handType);
    handController = hand;
    if (!hand) co_return;
    // Subscribed before the wait below, so a gain or loss that comes while the hand is still
    // initialising is heard too.
    hand->OnTrackGain().Subscribe(this, &HandParticlesInteraction::PlayParticles);
    hand->OnTrackLost().Subscribe(this, &HandParticlesInteraction::ShutDown);
    while (handController.Get() && !handController->IsInitialized()) co_await Engine::NextFrame();
    // The hand may have been destroyed during the wait, which also ends the loop, so the reference
    // is read again.
    if (handController.Get()) PlayParticles();
}

void HandParticlesInteraction::PlayParticles() {
    HandController* hand = handController.Get();
    if (!hand) return;
    GetTransform()->SetPosition(hand->HandPosition());
    if (Seek* follower = seek.Get()) follower->SetTarget(hand->Palm());
    hand->OnControllerTypeChange().Subscribe(this, &HandParticlesInteraction::ChangeSeekTarget);
    for (const auto& ref : particles)
        if (Engine::ParticleSystem* ps = ref.Get()) ps->Play();
}

// The palm is asked for again because the target taken earlier belonged to the previous controller
// kind; the new kind itself is not needed.
void HandParticlesInteraction::ChangeSeekTarget(ControllerType) {
    const HandController* hand = handController.Get();
    Seek* follower = seek.Get();
    if (hand && follower) follower->SetTarget(hand->Palm());
}

// Compares the pause flag with whether the follower has a target and acts only on a mismatch, so
// the target is set once per pause or resume and not every frame.
void HandParticlesInteraction::Update() {
    const HandController* hand = handController.Get();
    const InteractivityManager* manager = InteractivityManager::Instance();
    Seek* follower = seek.Get();
    if (!hand || !hand->IsInitialized() || !manager || !follower) return;
    const bool paused = manager->IsInteractivityPaused();
    if (!paused && !follower->Target()) follower->SetTarget(hand->Palm());
    else if (paused && follower->Target()) follower->SetTarget(nullptr);
}

// Serves both as the end of the moment and as the answer to lost tracking. The gain and loss
// subscriptions stay, so that a later gain can play the particles again.
void HandParticlesInteraction::ShutDown() {
    for (const auto& ref : particles)
        if (Engine::ParticleSystem* ps = ref.Get()) ps->Stop(Engine::ParticleSystemStopBehavior::StopEmitting);
    if (HandController* hand = handController.Get())
        hand->OnControllerTypeChange().Unsubscribe(this, &HandParticlesInteraction::ChangeSeekTarget);
}

void HandParticlesInteraction::OnDestroy() {
    if (HandController* hand = handController.Get()) {
        hand->OnTrackGain().Unsubscribe(this, &HandParticlesInteraction::PlayParticles);
        hand->OnTrackLost().Unsubscribe(this, &HandParticlesInteraction::ShutDown);
        // The kind-change subscriptions point at this object too: none may outlive it.
        while (hand->OnControllerTypeChange().Contains(this, &HandParticlesInteraction::ChangeSeekTarget))
            hand->OnControllerTypeChange().Unsubscribe(this, &HandParticlesInteraction::ChangeSeekTarget);
    }
}

// ---------------------------------------------------------------- pointer

void HandPointerInteraction::Play() {
    leftHandController = HandController::Left();
    rightHandController = HandController::Right();
    if (HandController* right = rightHandController.Get()) right->ToggleInteractivity(true);
    if (HandController* left = leftHandController.Get()) left->ToggleInteractivity(true);
}

// Works on the references Play stored; an end without a begin finds them unset and does nothing.
void HandPointerInteraction::ShutDown() {
    if (HandController* right = rightHandController.Get()) right->ToggleInteractivity(false);
    if (HandController* left = leftHandController.Get()) left->ToggleInteractivity(false);
}

// ---------------------------------------------------------------- colliders

void HandColliderInteractionController::Play() {
    HandController* hand = HandController::GetHand(handType);
    // A hand already followed means the subscriptions exist, so a second Play does not add them
    // twice.
    if (!hand || followed_.Get()) return;
    hand->OnTrackGain().Subscribe(this, &HandColliderInteractionController::Tracked);
    hand->OnTrackLost().Subscribe(this, &HandColliderInteractionController::Lost);
    followed_ = hand;
}

void HandColliderInteractionController::ShutDown() {
    if (HandController* hand = followed_.Get()) {
        hand->OnTrackGain().Unsubscribe(this, &HandColliderInteractionController::Tracked);
        hand->OnTrackLost().Unsubscribe(this, &HandColliderInteractionController::Lost);
    }
    // Clearing the reference lets a later Play subscribe again and makes the repeated call from
    // OnDestroy harmless.
    followed_ = nullptr;
}

void HandColliderInteractionController::Update() {
    const InteractivityManager* manager = InteractivityManager::Instance();
    // Returns before wasTracked is updated, so a change made during a pause is kept for the first
    // frame after it. Tracking lost while paused leaves wasTracked true and isTracked false, and
    // the colliders go off on resume; lost and regained within the pause, both are true and
    // nothing is switched.
    if (manager && manager->IsInteractivityPaused()) return;
    if (wasTracked != isTracked)
        if (HandController* hand = HandController::GetHand(handType)) hand->ToggleColliders(isTracked);
    wasTracked = isTracked;
}

// ---------------------------------------------------------------- visibility

void HandControllerVisibilityInteraction::Play() {
    if (HandController* left = HandController::Left()) left->SetVisibility(playVisibilityState, true);
    if (HandController* right = HandController::Right()) right->SetVisibility(playVisibilityState, true);
}

// Looks the hands up anew, so the state is applied even when Play never ran.
void HandControllerVisibilityInteraction::ShutDown() {
    if (HandController* left = HandController::Left()) left->SetVisibility(shutDownVisibilityState, false);
    if (HandController* right = HandController::Right()) right->SetVisibility(shutDownVisibilityState, false);
}

// ---------------------------------------------------------------- flashlights

void FlashlightInteraction::Play() {
    if (Engine::GameObject* right = rightFlashlight.Get()) right->SetActive(true);
    if (Engine::GameObject* left = leftFlashlight.Get()) left->SetActive(true);
    // Noted whether or not the two objects are set.
    Engine::Journal::Note(*this, "Flashlight", "Shown");
}

void FlashlightInteraction::ShutDown() {
    if (Engine::GameObject* right = rightFlashlight.Get()) right->SetActive(false);
    if (Engine::GameObject* left = leftFlashlight.Get()) left->SetActive(false);
    Engine::Journal::Note(*this, "Flashlight", "Hidden");
}

// ---------------------------------------------------------------- reveal lights

void LightRevealInteraction::Awake() {
    // Must run before SetLights zeroes the lights, or the authored values would be lost. Only the
    // first light is read and Fade gives its values to the whole list; with no first light both
    // stay 0.
    if (!revealerLights.empty())
        if (const Engine::Light* first = revealerLights.front().Get()) {
            initialRange = first->range;
            initialAngle = first->spotAngle;
        }
    SetLights(0.0f, 0.0f);
}

void LightRevealInteraction::SetLights(float range, float angle) {
    for (const auto& ref : revealerLights)
        if (Engine::Light* light = ref.Get()) {
            light->range = range;
            light->spotAngle = angle;
        }
}

// Each fade starts from its own end of the scale, not from the lights' present values. For
// example, with a 7 second fade out, 1.75 seconds in, 5.25 remain: p is 1 - 0.75 = 0.25 and a is
// 0.75, so an initial range of 10 gives 7.5.
Engine::Routine LightRevealInteraction::Fade(bool on) {
    const float duration = on ? timeToFadeIn : timeToFadeOut;
    const double end = Engine::Time::RealtimeSinceStartup() + duration;
    for (double now = Engine::Time::RealtimeSinceStartup(); now <= end; now = Engine::Time::RealtimeSinceStartup()) {
        // The times are subtracted as doubles and only the small difference becomes a float, which
        // keeps precision in long runs. A duration of zero or less counts as finished instead of
        // being divided by.
        const float p = duration > 0.0f ? 1.0f - static_cast<float>(end - now) / duration : 1.0f;
        const float a = on ? p : 1.0f - p;
        SetLights(Engine::Mathf::Lerp(0.0f, initialRange, a), Engine::Mathf::Lerp(0.0f, initialAngle, a));
        co_await Engine::NextFrame();
    }
    // The last frame seldom falls exactly on the end time, so the final values are set outright.
    if (on) SetLights(initialRange, initialAngle);
    else SetLights(0.0f, 0.0f);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::HandParticlesInteraction);
VELMORA_COMPONENT(Velmora::HandPointerInteraction);
VELMORA_COMPONENT(Velmora::HandColliderInteractionController);
VELMORA_COMPONENT(Velmora::HandControllerVisibilityInteraction);
VELMORA_COMPONENT(Velmora::FlashlightInteraction);
VELMORA_COMPONENT(Velmora::LightRevealInteraction);
