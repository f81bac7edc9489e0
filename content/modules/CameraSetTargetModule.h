// CameraSetTargetModule: makes the camera rig follow target (and its rotation with withRotation).
// Fails, with an error naming what is missing, when target is unset ("Target point is not set.") or
// there is no camera controller ("CameraController instance is null.").
#pragma once

#include "content/modules/SceneInitializationModule.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class CameraSetTargetModule : public SceneInitializationModule {
public:
    Engine::Ref<Engine::Transform> target;
    bool withRotation = false;

    void Execute() override;

    template <class V>
    void Visit(V& v) {
        SceneInitializationModule::Visit(v);
        v("target", target);
        v("withRotation", withRotation);
    }
};

}  // namespace Velmora
