/*
 * Turns the authored capsule into a world-space segment plus radius, and warns on waking about a
 * bad direction.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/base/Log.h"
#include "platform/scene/Transform.h"

namespace Engine {

void CapsuleCollider::Awake() {
    if (direction < X_AXIS || direction > Z_AXIS)
        Log::Warning(LogContext(GetGameObject()),
                     "CapsuleCollider on '{0}' has direction {1}; expected 0 (x), 1 (y) or 2 (z); using 1 (y)",
                     GetGameObject()->GetName(), direction.Get());
}

PhysicsShape CapsuleCollider::WorldShape() const {
    const Transform* t = GetTransform();
    // Awake only warns and leaves direction as it is, so the fallback is applied on each call.
    const int axis = direction < X_AXIS || direction > Z_AXIS ? Y_AXIS : direction;
    const Vector3 s = t->LossyScale();
    const float along = MaxAbs(s[axis], 0.0f);
    // The modulo wraps to the other two axes: for axis 2 they are 0 and 1.
    const float across = MaxAbs(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = Mathf::Max(radius, 0.0f) * across;
    // Each half gives up one radius to its round end: height 2 and radius 0.5 at scale 1 leave
    // 0.5. At 0 both ends meet in a sphere.
    const float halfSegment = Mathf::Max(height * along * 0.5f - r, 0.0f);
    Vector3 localAxis;
    localAxis[axis] = 1.0f;
    const Vector3 worldAxis = t->Rotation() * localAxis;
    const Vector3 c = t->TransformPoint(center);
    return PhysicsShape::Capsule(c - worldAxis * halfSegment, c + worldAxis * halfSegment, r);
}

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Engine::CapsuleCollider);
