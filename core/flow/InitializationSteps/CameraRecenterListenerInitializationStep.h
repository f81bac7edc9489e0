// CameraRecenterListenerInitializationStep: makes the viewer's recentre (the headset runtime's
// recentred-view notification) re-aim the camera (CameraController::CameraRecenter). Done at once
// when the headset runtime does not start with the application. Otherwise it waits, saying so
// every frame, for a camera controller ("CameraController Instance is null") and for the
// headset's display (NO_HEADSET_MESSAGE).
#pragma once

#include "core/StepsExecution/IStep.h"

namespace Velmora {

class CameraRecenterListenerInitializationStep final : public StepsExecution::IStep {
public:
    static constexpr const char* NO_HEADSET_MESSAGE = "No headset display found: plug in a headset to go on";

    bool Execute(float deltaTime) override;
};

}  // namespace Velmora
