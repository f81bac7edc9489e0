/*
 * Passes the scene's feeder reference on to the shared current-feeder slot and reports within
 * Execute, so later modules already find it set.
 */
#include "content/modules/CameraRecenterFeederModule.h"

#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void CameraRecenterFeederModule::Execute() {
    Engine::Log::Info("Camera recenter feeder module init");
    CameraRecenterFeeder::SetInstance(cameraRecenterFeeder.Get());
    Report(EventQueueSystem::Result::Success);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::CameraRecenterFeederModule);
