/*
 * Draws what the interaction controller has found: a pointer line from the hand and a dot where
 * the ray hits. It casts nothing itself but reads the ray, the hit and the flags from
 * controllers_->Interaction, so that controller must update first for both to show the same frame.
 * Every branch of Update sets the state of both lines, so a change between bare hand and
 * controller leaves no old line showing.
 */
#include "input/HandPointerController.h"

#include "input/AllControllers.h"
#include "input/HandTracker.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/Transform.h"

namespace Velmora {

void HandPointerController::Initialize(AllControllers& controllers, const ExternalRef& references, const Config& config,
                                       XRInput::HandTracker* input) {
    controllers_ = &controllers;
    references_ = references;
    config_ = config;
    input_ = input;
}

// This and the three forwards below need Initialize to have run, since they use controllers_
// without the check that Update makes.
const Engine::RaycastHit& HandPointerController::ClosestRaycastHit() const {
    return controllers_->Interaction.ClosestRaycastHit();
}
const Engine::Ray& HandPointerController::Ray() const { return controllers_->Interaction.Ray(); }
bool HandPointerController::HasHit() const { return controllers_->Interaction.HasHit(); }
bool HandPointerController::CanInteract() const { return controllers_->Interaction.CanInteractNow(); }

void HandPointerController::Update() {
    if (!controllers_ || !input_) return;
    const HandInteractionController& interaction = controllers_->Interaction;
    const bool canInteract = interaction.CanInteractNow();
    const bool hasHit = interaction.HasHit();
    const bool bareHand = controllers_->Tracking.CurrentType() == ControllerType::Hand;
    const float strength = input_->TriggerStrength();
    HandPointerLine* handLine = references_.pointerLineHand.Get();
    HandPointerLine* touchLine = references_.pointerLineTouch.Get();

    if (canInteract && bareHand) {
        const Engine::Transform* index = controllers_->Bones.IndexTip.Get();
        const Engine::Transform* thumb = controllers_->Bones.ThumbTip.Get();
        // The ray's origin serves as the start until both finger tips are available; then the line
        // starts midway between them, at the pinch.
        Engine::Vector3 position = interaction.Ray().Origin();
        if (index && thumb) position = (index->Position() + thumb->Position()) * 0.5f;
        // The start may lie off the ray, so on a hit the line is aimed afresh to meet the hit
        // point. From (0, 0, 0) to a hit at (0, 0.1, 2) the direction is (0, 0.1, 2), whatever the
        // ray's own direction.
        const Engine::Vector3 direction =
            hasHit ? interaction.ClosestRaycastHit().point - position : interaction.Ray().Direction();
        if (handLine) {
            handLine->SetPositionAndRotation(position, Engine::Quaternion::LookRotation(direction));
            handLine->Trigger(strength);
            handLine->Toggle(true);
        }
        if (touchLine) touchLine->Toggle(false);
    } else if (canInteract) {
        if (touchLine) {
            const Engine::Ray& ray = interaction.Ray();
            touchLine->SetPositionAndRotation(ray.Origin(), Engine::Quaternion::LookRotation(ray.Direction()));
            // This line starts at the ray's origin, so the hit distance is its exact length;
            // without a hit it is 1 long.
            touchLine->Length(hasHit ? interaction.ClosestRaycastHit().distance : 1.0f);
            touchLine->Toggle(true);
        }
        if (handLine) handLine->Toggle(false);
    } else {
        if (handLine) handLine->Toggle(false);
        if (touchLine) touchLine->Toggle(false);
    }

    Engine::Renderer* dot = references_.pointerDot.Get();
    Engine::Renderer* centre = references_.pointerDotCenter.Get();
    // The interaction controller reports a hit only while the hand can interact, so canInteract
    // needs no second test here.
    if (hasHit) {
        const Engine::RaycastHit& hit = interaction.ClosestRaycastHit();
        if (dot) {
            Engine::Transform* t = dot->GetTransform();
            // Turns the dot's forward axis along the surface normal, so it follows the slope of
            // what it rests on.
            t->SetPositionAndRotation(hit.point, Engine::Quaternion::LookRotation(hit.normal));
            // The pinch or trigger strength is the curve's input, and the result scales all three
            // axes alike.
            const float scale = (bareHand ? config_.selectionDotScaleCurveHand : config_.selectionDotScaleCurveTouch)
                                    .Evaluate(strength);
            t->SetLocalScale({scale, scale, scale});
            dot->SetEnabled(true);
        }
        // The threshold itself counts: at 0.7, a strength of exactly 0.7 shows the centre.
        const float threshold = bareHand ? config_.pinchStrengthThresholdHand : config_.pinchStrengthThresholdTouch;
        if (centre) centre->SetEnabled(strength >= threshold);
    } else {
        if (dot) dot->SetEnabled(false);
        if (centre) centre->SetEnabled(false);
    }
}

}  // namespace Velmora
