// LoadGlobalAssetsInitializationStep (build pipeline): loads the global asset pack, all at once, to
// stay for the whole run. Making the step marks the pack global, so no later unload of "everything
// but the global content" touches it. The first call asks the asset manager; every call answers
// isLoaded, which may already be true on that first call (a pack that loads at once, as at Low
// quality).
#pragma once

#include "content/AssetPack.h"
#include "core/StepsExecution/IStep.h"
#include "platform/base/Liveness.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class LoadGlobalAssetsInitializationStep final : public StepsExecution::IStep {
public:
    explicit LoadGlobalAssetsInitializationStep(AssetManagement::AssetPack* globalAssetPack);
    LoadGlobalAssetsInitializationStep(const LoadGlobalAssetsInitializationStep&) = delete;
    LoadGlobalAssetsInitializationStep& operator=(const LoadGlobalAssetsInitializationStep&) = delete;

    Engine::Ref<AssetManagement::AssetPack> globalAssetPack;
    bool isLoading = false;
    bool isLoaded = false;

    bool Execute(float deltaTime) override;

private:
    // The asset manager may call back after the step is gone (the application torn down while loading).
    Engine::Liveness alive;
};

}  // namespace Velmora
