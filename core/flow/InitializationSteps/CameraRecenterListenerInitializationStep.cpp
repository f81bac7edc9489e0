/*
 * Connects the headset's recentre event to the camera, checking its conditions again on each poll
 * until they hold.
 */
#include "core/flow/InitializationSteps/CameraRecenterListenerInitializationStep.h"

#include "camera/CameraController.h"
#include "platform/base/Log.h"
#include "platform/headset/HeadsetRuntime.h"
#include "platform/scene/Ref.h"

namespace Velmora {

bool CameraRecenterListenerInitializationStep::Execute(float) {
    Engine::HeadsetRuntime& runtime = Engine::HeadsetRuntime::Current();
    // Tested first, so that an application without the headset runtime is not held up by the two
    // checks below.
    if (!runtime.StartsWithApplication()) return true;
    CameraController* controller = CameraController::Instance();
    if (!controller) {
        Engine::Log::Error("CameraController Instance is null");
        return false;
    }
    if (!runtime.HasDisplay()) {
        Engine::Log::Error("{0}", NO_HEADSET_MESSAGE);
        return false;
    }
    // The runtime may outlive the controller, so the handler holds it weakly.
    Engine::Ref<CameraController> listener(controller);
    // Subscribing comes after all the checks because each retry runs this method from the top; any
    // earlier, every failed poll would add another handler.
    runtime.onRecentred.Subscribe([listener] {
        if (CameraController* camera = listener.Get()) camera->CameraRecenter();
    });
    return true;
}

}  // namespace Velmora
