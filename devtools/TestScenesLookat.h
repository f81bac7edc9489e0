// TestScenesLookat: points the camera at lookAt two seconds of real time after its first frame
// (CameraController::CameraLookAt), once, when a camera controller exists then.
#pragma once

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class TestScenesLookat final : public Engine::Component {
public:
    static constexpr float DELAY_SECONDS = 2.0f;

    Engine::Ref<Engine::Transform> lookAt;

    void Start() override;

    template <class V>
    void Visit(V& v) {
        v("lookAt", lookAt);
    }

private:
    Engine::Routine LookAtLater();
};

}  // namespace Velmora
