// PivotAttackment: keeps its object at a fixed offset in a pivot's local space. Every frame after all
// updates, while the pivot exists: world position = the pivot's transform of positionOffset and,
// with rotateWithPivot, world rotation = the pivot's rotation × Euler(rotationOffset). SetPivot()
// makes the object the pivot's child with that offset as its local pose instead.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class PivotAttackment final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> pivot;
    bool rotateWithPivot = true;
    Engine::Vector3 positionOffset;
    // Euler angles, degrees.
    Engine::Vector3 rotationOffset;

    void SetPivot();

    void LateUpdate() override;

    template <class V>
    void Visit(V& v) {
        v("pivot", pivot);
        v("rotateWithPivot", rotateWithPivot);
        v("positionOffset", positionOffset);
        v("rotationOffset", rotationOffset);
    }
};

}  // namespace Velmora
