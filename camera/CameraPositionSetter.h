// CameraPositionSetter: SetPosition() puts the viewer's head on target (CameraPositionOn). Invoked
// from authored reactions; a missing point or controller is logged as an error with this object as
// context, and nothing moves.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class CameraPositionSetter final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> target;

    void SetPosition();

    template <class V>
    void Visit(V& v) {
        v("target", target);
    }
};

}  // namespace Velmora
