// BuildDateCanvasInitializationStep: makes the build-date panel from its template when the settings
// ask for it (showBuildDate) and a template is given. Done at once.
#pragma once

#include "core/StepsExecution/IStep.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class BuildDateCanvasInitializationStep final : public StepsExecution::IStep {
public:
    explicit BuildDateCanvasInitializationStep(Engine::GameObject* buildDateCanvas)
        : buildDateCanvas(buildDateCanvas) {}

    Engine::Ref<Engine::GameObject> buildDateCanvas;

    bool Execute(float deltaTime) override;
};

}  // namespace Velmora
