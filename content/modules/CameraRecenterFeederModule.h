// CameraRecenterFeederModule: names the scene's recentre point by making cameraRecenterFeeder the
// current feeder (none when the field is unset); logs "Camera recenter feeder module init". Always
// succeeds.
#pragma once

#include "camera/CameraRecenterFeeder.h"
#include "content/modules/SceneInitializationModule.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class CameraRecenterFeederModule : public SceneInitializationModule {
public:
    Engine::Ref<CameraRecenterFeeder> cameraRecenterFeeder;

    void Execute() override;

    template <class V>
    void Visit(V& v) {
        SceneInitializationModule::Visit(v);
        v("cameraRecenterFeeder", cameraRecenterFeeder);
    }
};

}  // namespace Velmora
