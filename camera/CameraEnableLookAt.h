// CameraEnableLookAt: whenever its object is enabled, logs "Camera Enable Look at, scene: {0}" and
// places and turns the viewer onto lookAt (CameraLookAt); nothing more without a controller.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class CameraEnableLookAt final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> lookAt;

    void OnEnable() override;

    template <class V>
    void Visit(V& v) {
        v("lookAt", lookAt);
    }
};

}  // namespace Velmora
