// CapsuleCollider: a capsule around `center` (local space) whose axis is the object's local x, y
// or z (`direction` 0, 1 or 2). `height` is the full length including both round ends; the height
// is scaled by the lossy scale along the axis, the radius by the larger absolute scale of the other
// two axes. When the height is at most twice the radius the capsule is a sphere. A direction
// outside 0..2 is reported once and read as y.
#pragma once

#include "platform/physics/Collider.h"

namespace Engine {

class CapsuleCollider final : public Collider {
public:
    static constexpr int X_AXIS = 0;
    static constexpr int Y_AXIS = 1;
    static constexpr int Z_AXIS = 2;

    ShapeValue<Vector3> center;
    ShapeValue<float> radius{0.5f};
    ShapeValue<float> height{2.0f};
    ShapeValue<int> direction{Y_AXIS};

    PhysicsShape WorldShape() const override;
    ShapeInputs Inputs() const override { return {center, Vector3(radius, height, 0), direction}; }
    void Awake() override;

    template <class V>
    void Visit(V& v) {
        v("isTrigger", isTrigger.Edit());
        v("center", center.Edit());
        v("radius", radius.Edit());
        v("height", height.Edit());
        v("direction", direction.Edit());
    }
};

}  // namespace Engine
