// SphereCollider: a sphere of `radius` around `center` (local space). It stays a sphere under
// non-uniform scale: the radius is scaled by the largest absolute axis of the lossy scale.
// A negative radius reads as 0.
#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

class SphereCollider final : public Collider {
public:
    ShapeValue<Vector3> center;
    ShapeValue<float> radius{0.5f};

    PhysicsShape WorldShape() const override;
    ShapeInputs Inputs() const override { return {center, Vector3(radius, 0, 0), 0}; }

    template <class V>
    void Visit(V& v) {
        v("isTrigger", isTrigger.Edit());
        v("center", center.Edit());
        v("radius", radius.Edit());
    }
};

}  // namespace Engine
