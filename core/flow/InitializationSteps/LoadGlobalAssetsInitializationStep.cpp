#include "core/flow/InitializationSteps/LoadGlobalAssetsInitializationStep.h"

#include "content/AssetManager.h"
#include "content/LoadType.h"
#include "platform/base/Log.h"

namespace Velmora {

LoadGlobalAssetsInitializationStep::LoadGlobalAssetsInitializationStep(AssetManagement::AssetPack* pack)
    : globalAssetPack(pack) {
    if (pack) pack->SetIsGlobalAsset(true);
}

LoadGlobalAssetsInitializationStep::~LoadGlobalAssetsInitializationStep() { *alive = false; }

bool LoadGlobalAssetsInitializationStep::Execute(float) {
    if (!isLoading) {
        isLoading = true;
        Engine::Log::Info("Loading global asset pack");
        std::weak_ptr<bool> stillAlive = alive;
        AssetManagement::AssetManager::LoadAssetPack(globalAssetPack.Get(), AssetManagement::LoadType::AllAtOnce,
                                                     [this, stillAlive] {
                                                         auto live = stillAlive.lock();
                                                         if (!live || !*live) return;
                                                         Engine::Log::Info("Global asset pack loaded");
                                                         isLoaded = true;
                                                     });
    }
    return isLoaded;
}

}  // namespace Velmora
