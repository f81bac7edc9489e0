/*
 * Places the sphere in world space; with radius 0.5 and scale (1, -3, 2) the world radius is 1.5.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/scene/Transform.h"

namespace Engine {

PhysicsShape SphereCollider::WorldShape() const {
    const Transform* t = GetTransform();
    const Vector3 s = t->LossyScale();
    return PhysicsShape::Sphere(t->TransformPoint(center), radius * MaxAbs(MaxAbs(s.x, s.y), s.z));
}

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::SphereCollider);
