// CameraTargetRemover: ends a ride from authored reactions — RemoveTarget() leaves the viewer where
// the ride took it, RemoveTargetAndResetPosition() puts it back where the ride started. Without a
// controller each logs "CameraController is null" and does nothing.
#pragma once

#include "platform/scene/Component.h"

namespace Velmora {

class CameraTargetRemover final : public Engine::Component {
public:
    void RemoveTarget();
    void RemoveTargetAndResetPosition();
};

}  // namespace Velmora
