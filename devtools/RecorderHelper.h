// RecorderHelper: keeps the camera recentred while recording: every frame, when a camera controller
// and a recentering feeder exist, CameraController::CameraRecenter().
#pragma once

#include "platform/scene/Component.h"

namespace Velmora {

class RecorderHelper final : public Engine::Component {
public:
    void Update() override;

    template <class V>
    void Visit(V&) {}
};

}  // namespace Velmora
