// HandRendererController: switches a hand between its two renderers — the tracked hand's skinned
// mesh (kind Hand) and the controller model's (kind Controller) — and writes their fade value into
// the shader value "_ColorMultiply" through a property override block (other values in the
// renderer's block are kept). It drives one kind at a time; for a kind without a renderer (None)
// every operation does nothing and raises no event.
#pragma once

#include "input/ControllerType.h"
#include "platform/base/Event.h"
#include "platform/base/Subscription.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class HandTrackingController;

class HandRendererController {
public:
    static constexpr const char* MATERIAL_PROPERTY = "_ColorMultiply";

    Engine::Event<float> OnFadeChange;
    Engine::Event<bool> OnStateChange;

    // Stores the renderers, resolves the property, follows tracking's kind changes and drives its
    // current kind.
    void Initialize(HandTrackingController& tracking, Engine::SkinnedMeshRenderer* handsRenderer,
                    Engine::SkinnedMeshRenderer* touchsRenderer);

    // handsRenderer for Hand, touchsRenderer for Controller, null otherwise.
    Engine::SkinnedMeshRenderer* GetRenderer(ControllerType type) const;
    // Disables the renderer of the kind driven so far (if any), then drives `type`.
    void SetControllerType(ControllerType type);
    // Writes the fade value and raises OnFadeChange; nothing without a driven renderer.
    void SetFadeValue(float value);
    // Enables or disables the driven renderer and raises OnStateChange; nothing without one.
    void ToggleRenderer(bool status);

    ControllerType controllerType() const { return controllerType_; }
    Engine::SkinnedMeshRenderer* handsRenderer() const { return handsRenderer_.Get(); }
    Engine::SkinnedMeshRenderer* touchsRenderer() const { return touchsRenderer_.Get(); }

private:
    ControllerType controllerType_ = ControllerType::None;
    Engine::Ref<Engine::SkinnedMeshRenderer> handsRenderer_;
    Engine::Ref<Engine::SkinnedMeshRenderer> touchsRenderer_;
    Engine::MaterialPropertyBlock block_;
    int propertyId_ = -1;
    Engine::Subscription typeChange_;
};

}  // namespace Velmora
