// CameraSetLookatModule: turns the viewer to look along lookAt's horizontal forward. Fails, with an
// error naming what is missing, when lookAt is unset ("LookAt point is not set.") or there is no
// camera controller ("CameraController instance is null.").
#pragma once

#include "content/modules/SceneInitializationModule.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class CameraSetLookatModule : public SceneInitializationModule {
public:
    Engine::Ref<Engine::Transform> lookAt;

    void Execute() override;

    template <class V>
    void Visit(V& v) {
        SceneInitializationModule::Visit(v);
        v("lookAt", lookAt);
    }
};

}  // namespace Velmora
