/*
 * Runs the hand's animator along two paths that share one routine handle: timed demonstrations,
 * and a fade-out that either cuts a demonstration short or plays its state directly. Awake has to
 * hash the authored names before either path is used, because the animator is addressed by hash.
 * Drawing the mesh is separate from animating it, so hiding the hand stops neither the animator
 * nor a running demonstration.
 */
#include "input/FakeHand.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"

namespace Velmora {

namespace {

// A hash of 0 matches no state, so a name that has not been hashed yet cannot match. Testing both
// hashes lets an authored name carry its layer or not: "Base.FadeIn" or "FadeIn".
bool IsState(const Engine::AnimatorStateInfo& info, int hash) {
    return hash != 0 && (info.fullPathHash == hash || info.shortNameHash == hash);
}

}  // namespace

void FakeHand::Awake() {
    using Engine::Animator;
    fadeInHash_ = Animator::StringToHash(FadeInAnimationString);
    fadeOutHash_ = Animator::StringToHash(FadeOutAnimationString);
    sleepHash_ = Animator::StringToHash(SleepAnimationString);
    vortexTriggerHash_ = Animator::StringToHash(vortexTriggerString);
    eyeTriggerHash_ = Animator::StringToHash(eyeTriggerString);
    constellationTriggerHash_ = Animator::StringToHash(constellationTriggerString);
    flashLightTriggerHash_ = Animator::StringToHash(flashLightTriggerString);
    fadeOutTriggerHash_ = Animator::StringToHash(fadeOutTriggerString);
}

void FakeHand::SetRendererDrawn(bool drawn) {
    if (Engine::Renderer* r = fakeHandsMeshRenderer.Get()) r->SetEnabled(drawn);
}

bool FakeHand::IsFadingOutOrAsleep() const {
    const Engine::Animator* animator = handAnimator.Get();
    if (!animator) return true;
    const Engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    return IsState(info, fadeOutHash_) || IsState(info, sleepHash_);
}

bool FakeHand::IsDemonstrating() const {
    // A routine also ends when the object is deactivated, so the handle alone does not tell.
    return animationRoutine_.Valid() && GetGameObject()->GetWorld()->Routines().IsRunning(animationRoutine_);
}

void FakeHand::PlayDemonstration(int trigger) {
    // Left running, the old routine would still set its own gesture and fade-out triggers in the
    // middle of the new demonstration.
    if (IsDemonstrating()) StopRoutine(animationRoutine_);
    animationRoutine_ = {};
    animationRoutine_ = StartRoutine(Demonstration(trigger));
}

// With the default times the gesture trigger is set 2.5 seconds after the start and the fade-out
// trigger at 6.5 seconds. The animator is fetched again after each wait, since the reference may
// have become null meanwhile.
Engine::Routine FakeHand::Demonstration(int trigger) {
    // Kept for PlayFadeOutAnimation, which may stop this routine before it has set the gesture's
    // trigger.
    currentTrigger_ = trigger;
    if (Engine::Animator* animator = handAnimator.Get()) animator->Play(fadeInHash_);
    SetRendererDrawn(true);
    co_await Engine::WaitForSeconds(timeToWaitForFadeIn);
    if (Engine::Animator* animator = handAnimator.Get()) animator->SetTrigger(trigger);
    co_await Engine::WaitForSeconds(timeToWaitForFadeOut);
    if (Engine::Animator* animator = handAnimator.Get()) animator->SetTrigger(fadeOutTriggerHash_);
    // Reached only when the routine runs to its end; whoever stops it early has to reset the
    // handle.
    animationRoutine_ = {};
}

void FakeHand::PlayFadeOutAnimation() {
    Engine::Animator* animator = handAnimator.Get();
    if (!animator) return;
    const Engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    // A fade-out trigger that still reads true has been set but not yet consumed by the animator,
    // so a repeated call is ignored.
    if (IsState(info, fadeOutHash_) || IsState(info, sleepHash_) || animator->GetBool(fadeOutTriggerHash_)) return;
    if (IsDemonstrating()) {
        StopRoutine(animationRoutine_);
        animationRoutine_ = {};
        // Still fading in: the gesture plays once before the hand goes.
        if (IsState(info, fadeInHash_)) animator->SetTrigger(currentTrigger_);
        animator->SetTrigger(fadeOutTriggerHash_);
        return;
    }
    // Without a demonstration the mesh may be undrawn, and the fade-out would then play unseen.
    SetRendererDrawn(true);
    animator->Play(fadeOutHash_);
}

void FakeHand::HideHand() {
    Engine::Log::Info(Engine::LogContext(GetGameObject()), "HideHand");
    const Engine::Renderer* r = fakeHandsMeshRenderer.Get();
    rendererStatusBeforePause_ = r && r->IsEnabled();
    SetRendererDrawn(false);
    isHandsHidden_ = true;
}

void FakeHand::ShowHands() {
    Engine::Log::Info(Engine::LogContext(GetGameObject()), "ShowHands");
    // A mesh that was undrawn when HideHand ran is not switched on here.
    if (rendererStatusBeforePause_) SetRendererDrawn(true);
    isHandsHidden_ = false;
}

void FakeHand::HideRenderer() { SetRendererDrawn(false); }

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::FakeHand);
// The registered methods take no arguments: a gesture is chosen by method, not by passing a
// trigger hash.
VELMORA_METHOD(Velmora::FakeHand, PlayVortexInteractionAnimation);
VELMORA_METHOD(Velmora::FakeHand, PlayEyeInteractionAnimation);
VELMORA_METHOD(Velmora::FakeHand, PlayConstellationInteractionAnimation);
VELMORA_METHOD(Velmora::FakeHand, PlayFlashlightInteractionAnimation);
VELMORA_METHOD(Velmora::FakeHand, PlayFadeOutAnimation);
VELMORA_METHOD(Velmora::FakeHand, HideHand);
VELMORA_METHOD(Velmora::FakeHand, HideRenderer);
VELMORA_METHOD(Velmora::FakeHand, ShowHands);
