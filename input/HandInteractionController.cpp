/*
 * Turns the pointing ray into hover, click, drag and panel calls, once per Update. The ray, the
 * sorted hit list and the nearest hit are stored first, and the later steps read them, so the cast
 * and the sort must come before the dispatch. Nearest depends on that sorted order to find the
 * closest object with a given interface. The stored results remain readable through the getters
 * until the next Update, which is how HandPointerController draws them.
 */
#include "input/HandInteractionController.h"

#include "input/AllControllers.h"
#include "input/HandTracker.h"
#include "input/IInteractable.h"
#include "platform/headset/TrackedHand.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Velmora {

void HandInteractionController::Initialize(AllControllers& controllers, const Config& config,
                                           const ExternalRef& externalRef, Engine::TrackedHand* runtimeHand,
                                           XRInput::HandTracker* input, Engine::Transform* handObject) {
    controllers_ = &controllers;
    config_ = config;
    externalRef_ = externalRef;
    runtimeHand_ = runtimeHand;
    input_ = input;
    handObject_ = handObject;
}

bool HandInteractionController::CanInteract() const {
    if (!interactionEnabled_ || !controllers_ || !controllers_->Tracking.IsTracked()) return false;
    if (controllers_->Tracking.CurrentType() != ControllerType::Hand) return true;
    const Engine::TrackedHand* hand = runtimeHand_.Get();
    // Requiring a non-null pose here lets Update use the pointer pose of a bare hand without
    // checking runtimeHand_ again.
    return hand && hand->IsPointerPoseValid() && hand->PointerPose();
}

const Engine::Transform* HandInteractionController::PointerSource() const {
    if (!controllers_ || !controllers_->Tracking.IsTracked()) return nullptr;
    if (controllers_->Tracking.CurrentType() != ControllerType::Hand) return handObject_.Get();
    const Engine::TrackedHand* hand = runtimeHand_.Get();
    return hand && hand->IsPointerPoseValid() ? hand->PointerPose() : nullptr;
}

template <class I>
I* HandInteractionController::Nearest() const {
    // The first match wins, so the order of the list decides. A nearer object without the
    // interface does not block a farther one: with a plain wall at 1 m and an IHoverable at 2 m,
    // the one at 2 m is returned.
    for (const Engine::RaycastHit& hit : raycastsHit_)
        if (const Engine::GameObject* o = hit.GetGameObject())
            if (I* found = o->GetComponent<I>()) return found;
    return nullptr;
}

void HandInteractionController::Update() {
    if (!input_) return;
    const XRInput::HandTracker& input = *input_;
    canInteract_ = CanInteract();

    if (canInteract_) {
        const Engine::Transform* source = nullptr;
        if (controllers_->Tracking.CurrentType() == ControllerType::Hand) source = runtimeHand_->PointerPose();
        else source = handObject_.Get();
        // Without a source the previous ray stays and is cast again below.
        if (source) ray_ = Engine::Ray(source->Position(), source->Forward());
    }

    hasHit_ = false;
    if (canInteract_) {
        Engine::Physics::RaycastAll(ray_, raycastsHit_, config_.rayDistance, config_.layer);
        hasHit_ = !raycastsHit_.empty();
    } else {
        raycastsHit_.clear();
    }
    if (hasHit_) {
        // Nearest first by squared distance from the origin; insertion sort keeps equal ones in order.
        const Engine::Vector3 origin = ray_.Origin();
        // Squared distances sort like distances and spare a square root: points 3 and 2 away
        // compare as 9 and 4.
        auto key = [&](const Engine::RaycastHit& h) { return (h.point - origin).SqrMagnitude(); };
        for (size_t i = 1; i < raycastsHit_.size(); ++i)
            for (size_t j = i; j > 0 && key(raycastsHit_[j]) < key(raycastsHit_[j - 1]); --j)
                std::swap(raycastsHit_[j], raycastsHit_[j - 1]);
        // Written only on a hit, so afterwards it still holds the last one; callers need HasHit to
        // know whether it is current.
        closestRaycastHit_ = raycastsHit_.front();
    }

    // Hover.
    IHoverable* hovered = hasHit_ ? Nearest<IHoverable>() : nullptr;
    // Comparing with the stored target makes the callbacks fire on a change, not on each frame.
    if (hovered != hoveredObject_.Get()) {
        // The old target is told before hoveredObject_ changes and the new one after, so
        // HoveredObject() names the object being called in both callbacks.
        if (IHoverable* old = hoveredObject_.Get()) old->OnUnhover();
        hoveredObject_ = hovered;
        if (hovered) hovered->OnHover();
    }

    // Press: a click.
    if (hasHit_ && input.TriggerUpTimed())
        if (IInteractable* target = Nearest<IInteractable>()) target->Interact();

    // Drag.
    if (hasHit_ && input.TriggerDown()) {
        IDraggable* target = Nearest<IDraggable>();
        // Stored before DragStart runs, so DraggedObject() already names the target during that
        // call; a refusal clears it again.
        draggedObject_ = target;
        if (target && !target->DragStart(closestRaycastHit_.point)) draggedObject_ = nullptr;
    }
    // Not tied to hasHit_, so a drag survives the ray leaving the object. While the hand cannot
    // interact, Drag receives the last ray taken.
    if (input.Trigger()) {
        if (IDraggable* dragged = draggedObject_.Get())
            if (!dragged->Drag(ray_)) draggedObject_ = nullptr;
    } else if (IDraggable* dragged = draggedObject_.Get()) {
        dragged->Release();
        draggedObject_ = nullptr;
    }

    // Interface panels.
    if (canInteract_)
        if (UIHandler* handler = externalRef_.uiHandler.Get()) {
            if (input.TriggerDown()) handler->SetDominance(true);
            // Passed on even when the physics cast met nothing, so panels do not need a collider
            // hit to receive the ray.
            handler->Raycast(ray_);
            handler->ButtonState(input.Trigger());
        }
}

}  // namespace Velmora
