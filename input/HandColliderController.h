// HandColliderController: the two sets of colliders of a hand — one capsule per bone of the tracked
// hand's skeleton, and the controller model's colliders — switched on and off as a set. The
// headset's skeleton gives each capsule an object but no collider, so Initialize puts a capsule
// collider there (unless one is already there) covering the bone, and a HandSpeedProxy of the
// skeleton's hand (the rig authors the controller colliders' own). Every collider object gets a
// PositionTracker; the controller's colliders become triggers and start disabled. Toggles before
// Initialize do nothing.
#pragma once

#include <vector>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Ref.h"

namespace Engine {
class HandSkeleton;
class Transform;
}  // namespace Engine

namespace Velmora {

class HandColliderController {
public:
    void Initialize(Engine::HandSkeleton* skeleton, Engine::Transform* controllerColliderParent, int layer);

    void ToggleHandColliders(bool state);
    void ToggleControllerColliders(bool state);

    const std::vector<Engine::Ref<Engine::CapsuleCollider>>& HandColliders() const { return handColliders_; }
    const std::vector<Engine::Ref<Engine::Collider>>& controllerColliders() const { return controllerColliders_; }

private:
    std::vector<Engine::Ref<Engine::CapsuleCollider>> handColliders_;
    std::vector<Engine::Ref<Engine::Collider>> controllerColliders_;
};

}  // namespace Velmora
