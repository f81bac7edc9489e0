// BoxCollider: a box of `size` around `center`, both in the object's local space; it turns with
// the object and is stretched by its lossy scale axis by axis.
#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

class BoxCollider final : public Collider {
public:
    ShapeValue<Vector3> center;
    ShapeValue<Vector3> size{Vector3(1.0f, 1.0f, 1.0f)};

    PhysicsShape WorldShape() const override;
    ShapeInputs Inputs() const override { return {center, size, 0}; }

    template <class V>
    void Visit(V& v) {
        v("isTrigger", isTrigger.Edit());
        v("center", center.Edit());
        v("size", size.Edit());
    }
};

}  // namespace Engine
