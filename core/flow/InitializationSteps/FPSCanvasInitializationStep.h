// FPSCanvasInitializationStep: makes the frame-rate panels the settings ask for — the on-screen one
// (showFPSCanvasOnScreen) and the in-headset one (showFPSCanvasInVR) — from their templates, where
// a template is given. Done at once.
#pragma once

#include "core/StepsExecution/IStep.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class FPSCanvasInitializationStep final : public StepsExecution::IStep {
public:
    FPSCanvasInitializationStep(Engine::GameObject* fpsCanvas, Engine::GameObject* fpsCanvasVR)
        : fpsCanvas(fpsCanvas), fpsCanvasVR(fpsCanvasVR) {}

    Engine::Ref<Engine::GameObject> fpsCanvas;
    Engine::Ref<Engine::GameObject> fpsCanvasVR;

    bool Execute(float deltaTime) override;
};

}  // namespace Velmora
