/*
 * Builds the box's world shape on demand and registers the type with reflection.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/scene/Transform.h"

namespace Engine {

PhysicsShape BoxCollider::WorldShape() const {
    const Transform* t = GetTransform();
    // Halved into extents from the centre: size 2 at scale 3 gives 3.
    return PhysicsShape::Box(t->TransformPoint(center), t->Rotation(), Vector3::Scale(size, t->LossyScale()) * 0.5f);
}

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::BoxCollider);
