// SetupRuntimeTimelineInitializationStep (build pipeline): generates the played master timeline from
// the authored one (RuntimeMasterTimelineGenerator, with the offset at which the next scene starts
// loading) and installs it on the master timeline. Until there is a master timeline, or while
// generation fails, it logs an error and tries again on the next frame.
#pragma once

#include <memory>

#include "core/StepsExecution/IStep.h"
#include "timeline/ITimelineGenerator.h"

namespace Velmora {

class SetupRuntimeTimelineInitializationStep final : public StepsExecution::IStep {
public:
    explicit SetupRuntimeTimelineInitializationStep(double sceneLoadTimeOffset);

    std::unique_ptr<ITimelineGenerator> timelineGenerator;

    bool Execute(float deltaTime) override;
};

}  // namespace Velmora
