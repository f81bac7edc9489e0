// CameraTargetSetter: SetTarget() makes the rig follow target, position only
// (CameraSetTarget(target, false)). Invoked from authored reactions; a missing target or controller
// is logged as an error with this object as context, and nothing changes.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class CameraTargetSetter final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> target;

    void SetTarget();

    template <class V>
    void Visit(V& v) {
        v("target", target);
    }
};

}  // namespace Velmora
