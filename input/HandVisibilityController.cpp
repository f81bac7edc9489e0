/*
 * Runs a hand's fades and switches its headset components and colliders by controller kind. Update
 * first settles the state from the fade timer, then shows or hides the renderer from that state,
 * then moves the timer and writes the fade value. The end of a fade is therefore noticed one frame
 * after its last value was written. The three steps share currentState_, lastState_, fadeTimer_
 * and currentFadeCurve_, while SetVisibility and the type-change event alter the state between
 * frames. Initialize must come first, as Update and SetControllerType do nothing until
 * controllers_ is set.
 */
#include "input/HandVisibilityController.h"

#include <algorithm>

#include "input/AllControllers.h"
#include "input/AnimationCurveExtensions.h"
#include "platform/headset/HandMesh.h"
#include "platform/headset/HandMeshDrawing.h"
#include "platform/headset/HandSkeleton.h"
#include "platform/scene/World.h"

namespace Velmora {

namespace {
// Unscaled time keeps fades at normal speed when the game's time scale changes; without a world
// the step is 0 and the fade stands still.
float UnscaledDeltaTime() {
    const Engine::World* world = Engine::World::CurrentOrNull();
    return world ? world->GetClock().UnscaledDeltaTime() : 0.0f;
}
}  // namespace

void HandVisibilityController::Initialize(AllControllers& controllers, const Config& config, Hand hand,
                                          Engine::HandSkeleton* skeleton, Engine::HandMesh* mesh,
                                          Engine::HandMeshDrawing* meshDrawing) {
    controllers_ = &controllers;
    config_ = config;
    hand_ = hand;
    skeleton_ = skeleton;
    mesh_ = mesh;
    meshDrawing_ = meshDrawing;
    currentState_ = config_.initialState;
    // With no curve, MaxFadeTime gives the largest float, so UpdateStatus cannot take the timer
    // for finished before a fade has run.
    currentFadeCurve_ = nullptr;
    fadeInCurveInverse_ = AnimationCurveExtensions::GetInverted(config_.fadeInCurve);
    // The inverse takes a fade value and gives the time at which the fade-out curve has it, which
    // UpdateFade needs to join the two halves of FadeInOut.
    fadeOutCurveInverse_ = AnimationCurveExtensions::GetInverted(config_.fadeOutCurve);
    typeChange_ =
        Engine::Subscription(controllers.Tracking.OnTypeChange, this, &HandVisibilityController::SetControllerType);
    // The event reports only later changes, so the kind that already holds is applied here by
    // hand.
    SetControllerType(controllers.Tracking.CurrentType());
}

float HandVisibilityController::MaxFadeTime() const {
    // The length test also keeps back() from being called on a curve without keys.
    if (!currentFadeCurve_ || currentFadeCurve_->length() == 0) return std::numeric_limits<float>::max();
    return currentFadeCurve_->keys().back().time;
}

void HandVisibilityController::SetVisibility(HandVisibilityState state) {
    using S = HandVisibilityState;
    switch (state) {
        case S::FadeIn:
            // An ignored request returns before the timer reset at the end, so it leaves both
            // state and timer untouched.
            if (currentState_ == S::Visible) return;
            currentState_ = S::FadeIn;
            break;
        case S::FadeOut:
            if (currentState_ == S::NotVisible) return;
            currentState_ = S::FadeOut;
            break;
        case S::FadeInOut:
            // A visible hand has no fade-in left to play, so it goes straight to FadeOut; from the
            // other states the fade-in starts from its beginning.
            currentState_ = currentState_ == S::Visible ? S::FadeOut : S::FadeInOut;
            break;
        case S::NotVisible:
        case S::Visible:
            currentState_ = state;
            break;
    }
    fadeTimer_ = 0.0f;
}

void HandVisibilityController::SetControllerType(ControllerType type) {
    if (!controllers_) return;
    const bool hand = type == ControllerType::Hand;
    if (hand) {
        // The renderer goes off at once, and skipAFrame_ makes the next UpdateRenderer leave it
        // off, so the hand shows again in the second update at the earliest.
        controllers_->Renderer.ToggleRenderer(false);
        if (Engine::Transform* wrist = controllers_->Bones.WristRoot.Get()) {
            wrist->SetLocalPosition(Engine::Vector3());
            wrist->SetLocalRotation(Engine::Quaternion::Identity());
        }
        skipAFrame_ = true;
    }
    if (Engine::HandSkeleton* s = skeleton_.Get()) s->SetEnabled(hand);
    if (Engine::HandMesh* m = mesh_.Get()) m->SetEnabled(hand);
    if (Engine::HandMeshDrawing* d = meshDrawing_.Get()) d->SetEnabled(hand);
    // The two toggles are separate tests, so ControllerType::None turns both collider sets off.
    controllers_->Colliders.ToggleControllerColliders(type == ControllerType::Controller);
    controllers_->Colliders.ToggleHandColliders(hand);
}

void HandVisibilityController::Update() {
    if (!controllers_) return;
    UpdateStatus();
    UpdateRenderer();
    UpdateFade();
}

void HandVisibilityController::UpdateStatus() {
    using S = HandVisibilityState;
    lastState_ = currentState_;
    // Exact float comparison works because UpdateFade clamps the timer to this same value. With a
    // last key at 1.0, a timer of 0.95 plus a step of 0.1 is stored as 1.0, not 1.05, and the next
    // frame matches.
    if (fadeTimer_ != MaxFadeTime()) return;
    if (currentState_ == S::FadeInOut) {
        // The fade-out takes over from the fade-in's end value in the fade step, which runs only
        // while tracked; switching in an untracked frame would lose that hand-over and, with the
        // timer still at the fade-in's end, finish the fade-out at once when the hand returns.
        if (controllers_->Tracking.IsTracked()) currentState_ = S::FadeOut;
    } else if (currentState_ == S::FadeOut) currentState_ = S::NotVisible;
    else if (currentState_ == S::FadeIn) currentState_ = S::Visible;
}

void HandVisibilityController::UpdateRenderer() {
    if (skipAFrame_) {
        skipAFrame_ = false;
        return;
    }
    controllers_->Renderer.ToggleRenderer(currentState_ != HandVisibilityState::NotVisible &&
                                          controllers_->Tracking.IsTracked());
}

void HandVisibilityController::UpdateFade() {
    using S = HandVisibilityState;
    if (!controllers_->Tracking.IsTracked()) return;
    switch (currentState_) {
        case S::FadeIn:
        case S::FadeInOut:
            // This points into config_, so the curve lives as long as this object and changes with
            // its config.
            currentFadeCurve_ = &config_.fadeInCurve;
            break;
        case S::FadeOut:
            // The fade-in part has just ended: go on from the value it reached.
            if (lastState_ == S::FadeInOut)
                fadeTimer_ = fadeOutCurveInverse_.Evaluate(config_.fadeInCurve.Evaluate(fadeTimer_));
            // The curve is switched only after the timer was converted, and before the clamp
            // below, which must use the fade-out's length. With the default curves the fade-in
            // ends at time 1 with value 1, which the fade-out has at time 0, so it starts from
            // there.
            currentFadeCurve_ = &config_.fadeOutCurve;
            break;
        case S::NotVisible:
        case S::Visible:
            return;
    }
    fadeTimer_ = std::min(std::max(fadeTimer_ + UnscaledDeltaTime(), 0.0f), MaxFadeTime());
    controllers_->Renderer.SetFadeValue(currentFadeCurve_->Evaluate(fadeTimer_));
}

}  // namespace Velmora
