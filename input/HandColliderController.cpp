/*
 * Gathers a hand's colliders into two lists, one from the skeleton's capsules and one from the
 * objects under the controller's collider parent. Initialize prepares the objects and fills the
 * lists; the toggles then only walk them. Either source may be null, which leaves its list empty.
 */
#include "input/HandColliderController.h"

#include "input/HandSpeedProxy.h"
#include "input/PositionTracker.h"
#include "platform/headset/HandSkeleton.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Velmora {

namespace {
// Reusing a component that is already there keeps a repeated Initialize from stacking duplicates
// on one object.
template <class T>
T* GetOrAdd(Engine::GameObject* go) {
    if (T* existing = go->GetComponent<T>()) return existing;
    return go->AddComponent<T>();
}
}  // namespace

void HandColliderController::Initialize(Engine::HandSkeleton* skeleton, Engine::Transform* controllerColliderParent,
                                        int layer) {
    // Emptied first, so that a repeated call does not list the same collider twice.
    handColliders_.clear();
    controllerColliders_.clear();
    if (skeleton) {
        for (const Engine::HandSkeleton::Capsule& capsule : skeleton->Capsules()) {
            Engine::GameObject* go = capsule.object;
            if (!go) continue;
            go->SetLayer(layer);
            // A collider already on the object keeps its own shape; only a new one takes its
            // measurements from the skeleton's capsule.
            Engine::CapsuleCollider* collider = go->GetComponent<Engine::CapsuleCollider>();
            if (!collider) {
                collider = go->AddComponent<Engine::CapsuleCollider>();
                collider->center = capsule.CapsuleCenter();
                collider->radius = capsule.data.radius;
                collider->height = capsule.Height();
                collider->direction = Engine::CapsuleCollider::Z_AXIS;
            }
            GetOrAdd<PositionTracker>(go);
            // An existing proxy keeps its handType. For a new one the cast relies on both hand
            // enums using the same numbering, 0 for left and 1 for right.
            if (!go->GetComponent<HandSpeedProxy>())
                go->AddComponent<HandSpeedProxy>()->handType = static_cast<Hand>(skeleton->hand);
            handColliders_.emplace_back(collider);
        }
    }
    if (controllerColliderParent) {
        for (Engine::Collider* collider : controllerColliderParent->GetComponentsInChildren<Engine::Collider>()) {
            // As triggers they report overlaps without pushing other bodies.
            collider->isTrigger = true;
            collider->SetEnabled(false);
            GetOrAdd<PositionTracker>(collider->GetGameObject());
            controllerColliders_.emplace_back(collider);
        }
    }
}

void HandColliderController::ToggleHandColliders(bool state) {
    // The lists hold references, so a collider that no longer resolves is skipped.
    for (const auto& c : handColliders_)
        if (Engine::CapsuleCollider* collider = c.Get()) collider->SetEnabled(state);
}

void HandColliderController::ToggleControllerColliders(bool state) {
    for (const auto& c : controllerColliders_)
        if (Engine::Collider* collider = c.Get()) collider->SetEnabled(state);
}

}  // namespace Velmora
