// CameraLookAtSetter: SetLookAt() places and turns the viewer onto lookAt (CameraLookAt). Invoked
// from authored reactions; a missing point or controller is logged as an error with this object as
// context, and nothing moves.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class CameraLookAtSetter final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> lookAt;

    void SetLookAt();

    template <class V>
    void Visit(V& v) {
        v("lookAt", lookAt);
    }
};

}  // namespace Velmora
