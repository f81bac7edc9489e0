// SetupEditorTimelineInitializationStep (editor pipeline): generates the master timeline for scenes
// that are already open (EditorMasterTimelineGenerator), installs it and points its scene clips at
// the open scenes' players. Until there is a master timeline, or while generation fails, it logs an
// error and tries again on the next frame.
#pragma once

#include <memory>

#include "core/StepsExecution/IStep.h"
#include "timeline/ITimelineGenerator.h"

namespace Velmora {

class SetupEditorTimelineInitializationStep final : public StepsExecution::IStep {
public:
    SetupEditorTimelineInitializationStep();

    std::unique_ptr<ITimelineGenerator> timelineGenerator;

    bool Execute(float deltaTime) override;
};

}  // namespace Velmora
