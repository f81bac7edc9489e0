/*
 * Starts one asynchronous load and then polls a flag. The first Execute issues the load; the
 * completion callback stores the collection, warms it up and sets isFinished, which Execute
 * returns. isLoading is never cleared, so a failed load is not started again.
 */
#include "core/flow/InitializationSteps/SetupShadersInitializationStep.h"

#include <utility>

#include "platform/base/Log.h"

namespace Velmora {

namespace {
void ReportFailure() { Engine::Log::Error("LoadShaderVarians operation failed"); }
}  // namespace

SetupShadersInitializationStep::SetupShadersInitializationStep(Engine::AddressableKey shaderVariantAsset)
    : shaderVariantAsset(std::move(shaderVariantAsset)) {}

bool SetupShadersInitializationStep::Execute(float) {
    if (!isLoading) {
        isLoading = true;
        Engine::Log::Info("Loading ShaderVariants asset");
        operation = Engine::Addressables::LoadAssetAsync(shaderVariantAsset.key);
        if (!operation.IsValid()) {
            // No addressable system to load with (already logged): this load can never complete.
            ReportFailure();
            return isFinished;
        }
        // The callback captures this, so it is bound through alive. isFinished is read after this
        // line, so a completion that arrives at once already counts.
        operation.Completed(
            alive.Bind([this](const Engine::AssetLoadHandle& handle) { OnShaderVariantsLoaded(handle); }));
    }
    return isFinished;
}

void SetupShadersInitializationStep::OnShaderVariantsLoaded(const Engine::AssetLoadHandle& handle) {
    // The cast gives null for an asset of another type, so a wrong type and a failed load share
    // one path.
    auto* loaded = handle.Status() == Engine::AsyncOperationStatus::Succeeded
                       ? dynamic_cast<Engine::ShaderVariantCollection*>(handle.Result().Get())
                       : nullptr;
    if (!loaded) {
        ReportFailure();
        return;
    }
    collection = loaded;
    Engine::Log::Info("ShaderVariants asset loaded");
    loaded->WarmUp();
    Engine::Log::Info("VariantCollection warmed up: {0}", loaded->IsWarmedUp());
    // Set last, once WarmUp has returned; the IsWarmedUp value is only logged and does not hold
    // the step back.
    isFinished = true;
}

}  // namespace Velmora
