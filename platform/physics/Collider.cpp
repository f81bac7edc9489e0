/*
 * Ties scene membership to enabling and disabling, and casts rays at one collider using a shape
 * built from its current transform, not the scene's kept one.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsScene.h"
#include "platform/physics/RaycastHit.h"

namespace Engine {

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!inScene_) return false;
    ShapeHit h;
    if (!WorldShape().Raycast(ray, maxDistance, h)) return false;
    // Written only after both checks pass, so a miss leaves the caller's hit untouched.
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

int Collider::GetLayer() const { return GetGameObject() ? GetGameObject()->GetLayer() : 0; }

void Collider::OnEnable() { PhysicsScene::Register(this); }

void Collider::OnDisable() { PhysicsScene::Unregister(this); }

}  // namespace Engine
