// CacheSceneDataInitializationStep (editor pipeline): caches every scene's time range and the
// episode's scene order from the master timeline. Waits, with an error every frame, while either
// registry is missing.
#pragma once

#include "core/StepsExecution/IStep.h"

namespace Velmora {

class CacheSceneDataInitializationStep final : public StepsExecution::IStep {
public:
    bool Execute(float deltaTime) override;
};

}  // namespace Velmora
