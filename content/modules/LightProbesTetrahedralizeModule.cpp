/*
 * Starts the probe rebuild and reports at once, so later modules may run before the new network is
 * ready.
 */
#include "content/modules/LightProbesTetrahedralizeModule.h"

#include "platform/reflect/Registry.h"
#include "platform/render/LightProbes.h"

namespace Velmora {

void LightProbesTetrahedralizeModule::Execute() {
    Engine::LightProbes::TetrahedralizeAsync();
    Report(EventQueueSystem::Result::Success);
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::LightProbesTetrahedralizeModule);
