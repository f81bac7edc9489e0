/*
 * Keeps track of which of two renderers stands for the hand and sends fade and visibility writes
 * to that one alone. A kind change arrives through the tracking controller's event and redirects
 * all later writes.
 */
#include "input/HandRendererController.h"

#include "input/HandTrackingController.h"
#include "platform/render/Shader.h"

namespace Velmora {

void HandRendererController::Initialize(HandTrackingController& tracking, Engine::SkinnedMeshRenderer* handsRenderer,
                                        Engine::SkinnedMeshRenderer* touchsRenderer) {
    handsRenderer_ = handsRenderer;
    touchsRenderer_ = touchsRenderer;
    block_.Clear();
    propertyId_ = Engine::Shader::PropertyToID(MATERIAL_PROPERTY);
    typeChange_ = Engine::Subscription(tracking.OnTypeChange, this, &HandRendererController::SetControllerType);
    // The event reports changes only, so the kind already current has to be taken over here.
    SetControllerType(tracking.CurrentType());
}

Engine::SkinnedMeshRenderer* HandRendererController::GetRenderer(ControllerType type) const {
    switch (type) {
        case ControllerType::Hand:
            return handsRenderer_.Get();
        case ControllerType::Controller:
            return touchsRenderer_.Get();
        case ControllerType::None:
            break;
    }
    return nullptr;
}

void HandRendererController::SetControllerType(ControllerType type) {
    // The renderer of the new kind is not enabled here; it stays as it is until ToggleRenderer is
    // called. Passing the kind already driven also switches its renderer off.
    if (Engine::SkinnedMeshRenderer* previous = GetRenderer(controllerType_)) previous->SetEnabled(false);
    controllerType_ = type;
}

void HandRendererController::SetFadeValue(float value) {
    Engine::SkinnedMeshRenderer* renderer = GetRenderer(controllerType_);
    if (!renderer) return;
    // Start from what the renderer holds so values other writers put there stay.
    renderer->GetPropertyBlock(block_);
    block_.SetFloat(propertyId_, value);
    renderer->SetPropertyBlock(block_);
    OnFadeChange.Raise(value);
}

void HandRendererController::ToggleRenderer(bool status) {
    Engine::SkinnedMeshRenderer* renderer = GetRenderer(controllerType_);
    if (!renderer) return;
    renderer->SetEnabled(status);
    OnStateChange.Raise(status);
}

}  // namespace Velmora
