// RaycastHit: where a ray met a collider: the world point, the outward unit surface normal there,
// the distance from the ray's origin, and the collider (a weak reference: null once destroyed).
#pragma once

#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Engine {

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Ref<Collider> collider;

    Collider* GetCollider() const { return collider.Get(); }
    GameObject* GetGameObject() const { return collider ? collider->GetGameObject() : nullptr; }
    Transform* GetTransform() const { return collider ? collider->GetTransform() : nullptr; }
};

}  // namespace Engine
