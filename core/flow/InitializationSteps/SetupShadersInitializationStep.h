// SetupShadersInitializationStep (build pipeline): loads the shader-variant collection by its
// addressable key and warms it up, so no story frame stalls on a first use. The first call starts
// the load; every call answers isFinished, which is set once the collection has been warmed up.
// A load that fails (or gives something that is no collection) is reported once and the step never
// finishes: the application stays in initialisation.
#pragma once

#include "core/StepsExecution/IStep.h"
#include "platform/assets/Addressables.h"
#include "platform/base/Liveness.h"
#include "platform/reflect/AddressableKey.h"
#include "platform/render/ShaderVariantCollection.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class SetupShadersInitializationStep final : public StepsExecution::IStep {
public:
    explicit SetupShadersInitializationStep(Engine::AddressableKey shaderVariantAsset);
    SetupShadersInitializationStep(const SetupShadersInitializationStep&) = delete;
    SetupShadersInitializationStep& operator=(const SetupShadersInitializationStep&) = delete;

    Engine::AddressableKey shaderVariantAsset;
    bool isLoading = false;
    bool isFinished = false;

    bool Execute(float deltaTime) override;

    // The loaded collection; null until the load has completed well.
    Engine::ShaderVariantCollection* Collection() const { return collection.Get(); }

private:
    void OnShaderVariantsLoaded(const Engine::AssetLoadHandle& handle);

    Engine::AssetLoadHandle operation;
    Engine::Ref<Engine::ShaderVariantCollection> collection;
    // The completion may come after the step is gone (the application torn down while loading).
    Engine::Liveness alive;
};

}  // namespace Velmora
