/*
 * Holds an object at an offset from a pivot in two ways: parenting it once, or rewriting its world
 * pose in each late update. Both do nothing while the pivot reference resolves to null.
 */
#include "camera/PivotAttackment.h"

#include "platform/reflect/Registry.h"

namespace Velmora {

void PivotAttackment::SetPivot() {
    Engine::Transform* p = pivot.Get();
    if (!p) return;
    Engine::Transform* t = GetTransform();
    t->SetParent(p, true);
    // The offsets are written after SetParent because local values are measured from the current
    // parent; written earlier, they would refer to the old one.
    t->SetLocalPosition(positionOffset);
    if (rotateWithPivot) t->SetLocalRotation(Engine::Quaternion::Euler(rotationOffset));
}

void PivotAttackment::LateUpdate() {
    Engine::Transform* p = pivot.Get();
    if (!p) return;
    Engine::Transform* t = GetTransform();
    t->SetPosition(p->TransformPoint(positionOffset));
    if (rotateWithPivot) t->SetRotation(p->Rotation() * Engine::Quaternion::Euler(rotationOffset));
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::PivotAttackment);
VELMORA_METHOD(Velmora::PivotAttackment, SetPivot);
