// CameraPositionOnModule: puts the viewer's head on targetPosition. Fails, with an error naming
// what is missing, when targetPosition is unset ("TargetPosition point is not set.") or there is no
// camera controller ("CameraController instance is null.").
#pragma once

#include "content/modules/SceneInitializationModule.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class CameraPositionOnModule : public SceneInitializationModule {
public:
    Engine::Ref<Engine::Transform> targetPosition;

    void Execute() override;

    template <class V>
    void Visit(V& v) {
        SceneInitializationModule::Visit(v);
        v("targetPosition", targetPosition);
    }
};

}  // namespace Velmora
