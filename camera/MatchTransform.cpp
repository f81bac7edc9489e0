/*
 * Samples the target's world pose each LateUpdate and applies the selected parts; without a
 * target, both the object and the last sample stay unchanged.
 */
#include "camera/MatchTransform.h"

#include "platform/reflect/Registry.h"

namespace Velmora {

void MatchTransform::LateUpdate() {
    Engine::Transform* t = target.Get();
    if (!t) return;
    targetPosition = t->Position();
    targetRotation = t->Rotation();
    Engine::Transform* self = GetTransform();
    if (matchPosition) {
        // With only matchRotationY set, target angles (10, 90, 0) become (0, 90, 0), keeping the
        // heading without the tilt.
        const Engine::Vector3 e = targetRotation.EulerAngles();
        self->SetRotation(Engine::Quaternion::Euler(matchRotationX ? e.x : 0.0f, matchRotationY ? e.y : 0.0f,
                                                    matchRotationZ ? e.z : 0.0f));
    }
    if (matchRotation) self->SetPosition(targetPosition);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::MatchTransform);
