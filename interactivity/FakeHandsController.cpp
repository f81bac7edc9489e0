/*
 * Plays gesture demonstrations on a pair of fake hands and keeps the pair in front of the viewer.
 * The gesture methods go through Demonstrate, which records the kind in shown_; NoteFaded watches
 * that field in later frames and clears it once the hands have gone. Update matches the hands to
 * the pause state, then moves the rig, then checks for the fade, and it does so for the registered
 * instance alone.
 */
#include "interactivity/FakeHandsController.h"

#include "camera/CameraController.h"
#include "interactivity/InteractivityManager.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"

namespace Velmora {

void FakeHandsController::Awake() {
    if (instance && instance != this) {
        GetGameObject()->GetWorld()->Destroy(this);
        return;
    }
    instance = this;
}

void FakeHandsController::OnDestroy() {
    // A rejected duplicate is destroyed too, and without this test it would clear the pointer to
    // the controller still in use.
    if (instance == this) instance = nullptr;
}

void FakeHandsController::Update() {
    if (instance != this) return;  // a second controller, on its way out
    FollowPause();
    FollowCamera();
    NoteFaded();
}

Engine::Transform* FakeHandsController::LeftFakeHandPalmBone() const {
    const FakeHand* hand = leftFakeHand.Get();
    return hand ? hand->PalmTransform() : nullptr;
}

Engine::Transform* FakeHandsController::RightFakeHandPalmBone() const {
    const FakeHand* hand = rightFakeHand.Get();
    return hand ? hand->PalmTransform() : nullptr;
}

void FakeHandsController::PlayHandsAnimation(FakeHandsAnimations animationType) {
    switch (animationType) {
        case FakeHandsAnimations::None:
            return;
        case FakeHandsAnimations::VortexAnimation:
            PlayVortexAnimation();
            return;
        case FakeHandsAnimations::EyeAnimation:
            PlayEyeAnimation();
            return;
        case FakeHandsAnimations::ConstellationAnimation:
            PlayConstellationAnimation();
            return;
        case FakeHandsAnimations::Flashlight:
            PlayFlashlightAnimation();
            return;
        case FakeHandsAnimations::FadeOut:
            PlayFadeOutAnimation();
            return;
    }
    // Every known kind returns from inside the switch, so this is reached only by a value outside
    // the enumeration.
    Engine::Log::Error(Engine::LogContext(GetGameObject()), "FakeHandsAnimation setup missing.");
}

void FakeHandsController::Demonstrate(FakeHandsAnimations kind, void (FakeHand::*play)()) {
    if (FakeHand* left = leftFakeHand.Get()) (left->*play)();
    if (FakeHand* right = rightFakeHand.Get()) (right->*play)();
    // A demonstration started before the last one has faded replaces its kind here, so the earlier
    // one never gets a "DemonstrationFaded" note.
    shown_ = kind;
    Engine::Journal::Note(NoteSource(), "FakeHands", "DemonstrationStarted", {{"kind", ToString(kind)}});
}

void FakeHandsController::PlayVortexAnimation() {
    // The kind and the gesture method are passed separately and must agree, since the journal
    // reports the kind while the hands perform the method.
    Demonstrate(FakeHandsAnimations::VortexAnimation, &FakeHand::PlayVortexInteractionAnimation);
}
void FakeHandsController::PlayEyeAnimation() {
    Demonstrate(FakeHandsAnimations::EyeAnimation, &FakeHand::PlayEyeInteractionAnimation);
}
void FakeHandsController::PlayConstellationAnimation() {
    Demonstrate(FakeHandsAnimations::ConstellationAnimation, &FakeHand::PlayConstellationInteractionAnimation);
}
void FakeHandsController::PlayFlashlightAnimation() {
    Demonstrate(FakeHandsAnimations::Flashlight, &FakeHand::PlayFlashlightInteractionAnimation);
}

void FakeHandsController::PlayFadeOutAnimation() {
    // shown_ stays as it is, because NoteFaded still needs the kind to report when the hands have
    // finished fading.
    if (FakeHand* left = leftFakeHand.Get()) left->PlayFadeOutAnimation();
    if (FakeHand* right = rightFakeHand.Get()) right->PlayFadeOutAnimation();
}

void FakeHandsController::FollowPause() {
    const InteractivityManager* manager = InteractivityManager::Instance();
    // With no manager there is no pause state to follow, and the hands keep whatever visibility
    // they have.
    if (!manager) return;
    const bool paused = manager->IsInteractivityPaused();
    for (const Engine::Ref<FakeHand>* ref : {&leftFakeHand, &rightFakeHand}) {
        FakeHand* hand = ref->Get();
        if (!hand) continue;
        // Comparing with the hand's present state means it is told to hide or show on a change and
        // not again in each frame.
        if (paused && !hand->IsHandsHidden()) hand->HideHand();
        else if (!paused && hand->IsHandsHidden()) hand->ShowHands();
    }
}

void FakeHandsController::FollowCamera() {
    const CameraController* controller = CameraController::Instance();
    const Engine::Camera* camera = controller ? controller->MainCamera() : nullptr;
    if (!camera) return;
    const Engine::Transform* eye = camera->GetTransform();
    Engine::Vector3 flatForward = eye->Forward();
    // Dropping the vertical part keeps the rig upright: a forward of (0, -0.6, 0.8) becomes (0, 0,
    // 0.8), so looking down does not tilt the hands.
    flatForward.y = 0.0f;
    const Engine::Vector3 target = eye->LocalPosition() + offset;
    // With the default 0.05 a gap of 1 to a resting target shrinks to 0.95 and then 0.9025. The
    // share is per frame, so the glide is quicker at a higher frame rate.
    positionLerped = Engine::Vector3::Lerp(positionLerped, target, positionLerpSmooth);
    // rotationLerped holds a forward direction, not angles, which is why LookRotation can take it
    // directly below.
    rotationLerped = Engine::Vector3::Lerp(rotationLerped, flatForward, rotationLerpSmooth);
    Engine::Transform* own = GetTransform();
    own->SetLocalPosition(positionLerped);
    // The direction came from the camera's world forward, so it is set as a world rotation, while
    // the position above was read and is set in local space.
    own->SetRotation(Engine::Quaternion::LookRotation(rotationLerped));
}

void FakeHandsController::NoteFaded() {
    if (shown_ == FakeHandsAnimations::None) return;
    for (const Engine::Ref<FakeHand>* ref : {&leftFakeHand, &rightFakeHand})
        if (const FakeHand* hand = ref->Get(); hand && !hand->IsFadingOutOrAsleep()) return;
    Engine::Journal::Note(NoteSource(), "FakeHands", "DemonstrationFaded", {{"kind", ToString(shown_)}});
    // Cleared after the note has used it, which limits the note to one per demonstration.
    shown_ = FakeHandsAnimations::None;
}

const Engine::Component& FakeHandsController::NoteSource() const {
    // Looked up afresh at each note, so a start and its fade go under different managers if the
    // moment changes in between.
    if (const InteractivityManager* manager = InteractivityManager::Instance()) return *manager;
    return *this;
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::FakeHandsController);
VELMORA_METHOD(Velmora::FakeHandsController, PlayHandsAnimation);
VELMORA_METHOD(Velmora::FakeHandsController, PlayVortexAnimation);
VELMORA_METHOD(Velmora::FakeHandsController, PlayEyeAnimation);
VELMORA_METHOD(Velmora::FakeHandsController, PlayConstellationAnimation);
VELMORA_METHOD(Velmora::FakeHandsController, PlayFlashlightAnimation);
VELMORA_METHOD(Velmora::FakeHandsController, PlayFadeOutAnimation);
