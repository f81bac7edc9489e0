// LightProbesTetrahedralizeModule: asks the engine to rebuild its light-probe network in the
// background, so the new scene's probes light moving objects, and succeeds without waiting for it.
#pragma once

#include "content/modules/SceneInitializationModule.h"

namespace Velmora {

class LightProbesTetrahedralizeModule : public SceneInitializationModule {
public:
    void Execute() override;
};

}  // namespace Velmora
