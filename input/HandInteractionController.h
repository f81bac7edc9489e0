// HandInteractionController: the hand's pointing ray and what it does to the things it meets.
// Pointing is off until ToggleInteractivity(true) (the pause menu and the pointing interaction
// switch it on while they need it); CanInteract also needs the hand tracked and, for a tracked bare
// hand, the runtime's pointer pose valid.
// Every frame (HandController's update, after tracking):
//  1. While the hand can interact, the ray is taken: a bare hand's from its pointer pose, a
//     controller's from the hand's own object (position and forward). Otherwise the last ray stays.
//  2. The ray is cast against every collider within config.rayDistance on config.layer; the hits
//     are kept nearest first (equal distances keep the physics order).
//  3. Hover: the nearest hit whose own object carries an IHoverable is hovered (OnHover once, the
//     previous one OnUnhover); no such hit, or no hit, ends the hover.
//  4. Press: a click (TriggerUpTimed) with a hit calls Interact on the nearest IInteractable.
//  5. Drag: the trigger going down with a hit offers DragStart (at the nearest hit's point) to the
//     nearest IDraggable; while the trigger is held, Drag(ray) keeps it going (false drops it
//     without Release); letting go calls Release. A drag in progress goes on even when pointing
//     is switched off.
//  6. Panels: with an interface handler set and the hand able to interact, the trigger going down
//     makes it dominant; then it gets the ray and the trigger state.
// "Nearest carrying a contract" looks only at the hit collider's own object, never its parents.
#pragma once

#include <vector>

#include "input/IDraggable.h"
#include "input/IHoverable.h"
#include "input/UIHandler.h"
#include "platform/math/Ray.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Ref.h"

namespace Engine {
class TrackedHand;
class Transform;
}  // namespace Engine

namespace Velmora {

struct AllControllers;
namespace XRInput {
class HandTracker;
}

class HandInteractionController {
public:
    struct Config {
        Engine::LayerMask layer = Engine::LayerMask::Everything();
        float rayDistance = 100.0f;

        template <class V>
        void Visit(V& v) {
            v("layer", layer.value);
            v("rayDistance", rayDistance);
        }
    };
    struct ExternalRef {
        Engine::Ref<UIHandler> uiHandler;

        template <class V>
        void Visit(V& v) {
            v("uiHandler", uiHandler);
        }
    };

    void Initialize(AllControllers& controllers, const Config& config, const ExternalRef& externalRef,
                    Engine::TrackedHand* runtimeHand, XRInput::HandTracker* input, Engine::Transform* handObject);
    void Update();

    // Sets interactionEnabled; returns its previous value.
    bool ToggleInteractivity(bool state) {
        const bool previous = interactionEnabled_;
        interactionEnabled_ = state;
        return previous;
    }
    bool interactionEnabled() const { return interactionEnabled_; }
    bool CanInteract() const;

    // Where the ray comes from while the hand is tracked, whether or not pointing is on: a bare
    // hand's pointer pose (null while it is not valid), a controller's own object. Null untracked.
    const Engine::Transform* PointerSource() const;
    const Engine::Ray& Ray() const { return ray_; }
    const Engine::RaycastHit& ClosestRaycastHit() const { return closestRaycastHit_; }
    bool HasHit() const { return hasHit_; }
    bool CanInteractNow() const { return canInteract_; }  // as found by this frame's update
    const std::vector<Engine::RaycastHit>& RaycastsHit() const { return raycastsHit_; }
    IHoverable* HoveredObject() const { return hoveredObject_.Get(); }
    IDraggable* DraggedObject() const { return draggedObject_.Get(); }

private:
    template <class I>
    I* Nearest() const;

    AllControllers* controllers_ = nullptr;
    Config config_;
    ExternalRef externalRef_;
    Engine::Ref<Engine::TrackedHand> runtimeHand_;
    XRInput::HandTracker* input_ = nullptr;
    Engine::Ref<Engine::Transform> handObject_;

    bool interactionEnabled_ = false;
    bool canInteract_ = false;
    Engine::Ray ray_;
    std::vector<Engine::RaycastHit> raycastsHit_;
    Engine::RaycastHit closestRaycastHit_;
    bool hasHit_ = false;
    Engine::Ref<IHoverable> hoveredObject_;
    Engine::Ref<IDraggable> draggedObject_;
};

}  // namespace Velmora
