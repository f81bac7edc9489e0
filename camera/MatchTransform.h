// MatchTransform: copies parts of a target's world pose every frame after all updates. The flags
// are crossed, as authored content expects: matchPosition drives the rotation — the object takes
// Euler(x, y, z) of the target's world rotation with each axis kept only when its matchRotationX/Y/Z
// flag is set (0 otherwise) — and matchRotation drives the position (the target's world position).
// targetPosition and targetRotation hold the target's pose as last read.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class MatchTransform final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> target;
    bool matchPosition = false;
    bool matchRotation = false;
    bool matchRotationX = false;
    bool matchRotationY = false;
    bool matchRotationZ = false;
    // Run time.
    Engine::Vector3 targetPosition;
    Engine::Quaternion targetRotation = Engine::Quaternion::Identity();

    void LateUpdate() override;

    template <class V>
    void Visit(V& v) {
        v("target", target);
        v("matchPosition", matchPosition);
        v("matchRotation", matchRotation);
        v("matchRotationX", matchRotationX);
        v("matchRotationY", matchRotationY);
        v("matchRotationZ", matchRotationZ);
    }
};

}  // namespace Velmora
